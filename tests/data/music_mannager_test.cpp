// MusicMannager on the silent audio back end: what it asks of the audio engine, seen in the
// event trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/data/MusicMannager.h"
#include "Classes/data/SettingsKeys.h"
#include "data_test_support.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/event_trace.h"

namespace {

using data_test::DataTest;
using Events = std::vector<std::string>;

// Gives the process-wide audio engine a silent back end and a scratch sound folder, then records
// its events. Tests call MusicMannager and compare the trace. Taking the events also empties the
// record, so each comparison covers just the calls since the previous one.
class MusicMannagerTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        for (const char* name : {"sfx_die", "sfx_hit", "sfx_point", "sfx_swooshing", "sfx_wing",
                                 "sfx_eat", "sfx_turnPage", "bg"}) {
            std::filesystem::create_directories(m_sounds.path / "sounds");
            // The content is plain text, not audio. With the silent back end the files merely have
            // to exist.
            std::ofstream(m_sounds.path / "sounds" / (std::string(name) + ".ogg")) << "silent";
        }
        audio().shutdown();
        audio().useSilentBackend();
        std::string root = m_sounds.str();
        // The resolver holds its own copy of the root, so it doesn't depend on the fixture's
        // members.
        audio().setFileResolver([root](const std::string& name) { return root + "/" + name; });
        audio().setEffectsVolume(1.0f);  // as at launch
        stage::setEventRecording(true);
        // Discards events recorded earlier, so a test's first comparison starts from an empty
        // trace.
        stage::takeRecordedEvents();
    }
    void TearDown() override {
        stage::setEventRecording(false);
        audio().shutdown();
        // The engine outlives the fixture, so the resolver that points into this test's scratch
        // folder is replaced by one that returns names unchanged.
        audio().setFileResolver([](const std::string& name) { return name; });
        DataTest::TearDown();
    }
    static stage::AudioEngine& audio() { return stage::AudioEngine::shared(); }
    static MusicMannager& music() { return *MusicMannager::getInstance(); }

    data_test::ScratchDirectory m_sounds;
};

// The settings store is fresh, so the sound switch has never been stored and counts as off.
TEST_F(MusicMannagerTest, LaunchWithSoundOffMutesEffectsAndStartsNoMusic) {
    music().preLoadMusic();
    EXPECT_EQ(stage::takeRecordedEvents(), Events{"volume:0"});
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    EXPECT_FALSE(audio().isMusicPlaying());

    music().playSounds("sounds/sfx_wing.ogg");
    // Muting works through the volume alone: the effect is still requested and traced, at volume
    // 0.
    EXPECT_EQ(stage::takeRecordedEvents(), Events{"sound:sounds/sfx_wing.ogg"});
    EXPECT_EQ(audio().effectsVolume(), 0.0f) << "heard by nobody";
}

TEST_F(MusicMannagerTest, LaunchWithSoundOnLeavesTheVolumeAlone) {
    // Must be stored before preLoadMusic, which decides by this switch whether to set the volume
    // to 0.
    settings().setBool(SettingsKeys::kSoundSwitch.name, true);
    music().preLoadMusic();
    EXPECT_EQ(stage::takeRecordedEvents(), Events{});
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(MusicMannagerTest, SoundSwitchTurnsTheEffectsVolumeAndTheMusic) {
    music().SetVolume4SE(1.0f);
    music().playBG();
    EXPECT_EQ(stage::takeRecordedEvents(), (Events{"volume:1", "music:play"}));
    EXPECT_TRUE(audio().isMusicPlaying());

    music().SetVolume4SE(0.0f);
    music().stopPlayBG();
    EXPECT_EQ(stage::takeRecordedEvents(), (Events{"volume:0", "music:stop"}));
    EXPECT_FALSE(audio().isMusicPlaying());

    music().SetVolume4SE(0.0f);
    music().stopPlayBG();
    // Repeating the switch-off isn't symmetrical: the volume is set and traced again, while
    // stopping music that isn't playing leaves no event.
    EXPECT_EQ(stage::takeRecordedEvents(), Events{"volume:0"}) << "no music to stop";
}

TEST_F(MusicMannagerTest, EffectsThatWereNotPreloadedPlay) {
    music().preLoadMusic();
    // Drops the "volume:0" event that preloading with the sound off leaves behind.
    stage::takeRecordedEvents();
    music().playSounds("sounds/sfx_eat.ogg");
    music().playSounds("sounds/sfx_turnPage.ogg");
    // A null name is ignored and leaves no event, so the trace below holds two sounds for three
    // calls.
    music().playSounds(nullptr);
    EXPECT_EQ(stage::takeRecordedEvents(),
              (Events{"sound:sounds/sfx_eat.ogg", "sound:sounds/sfx_turnPage.ogg"}));
}

}  // namespace
