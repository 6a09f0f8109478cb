/*
 * Drives the process-wide audio engine through its public calls and checks what they leave behind:
 * the recorded event trace, the volume and music state, and the error and warning lines in the
 * log. Tests start on the silent backend, with tone files in a folder of their own; the device
 * tests then open SDL's dummy output on top of the same set-up. The engine, the log sink and the
 * event recording are shared by the whole process, so set-up installs them and tear-down puts them
 * back. Device tests drain main-thread tasks while they poll, because failures and track ends
 * reach the engine that way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "tests/audio/ogg_tone.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

using Events = std::vector<std::string>;

// A resource folder with two effects, a long and a short music track and a file that is not
// audio at all, reached through a resolver the way the game's search path reaches them.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The thread that runs the test takes the main-thread role, since it is also the one that
        // drains the posted tasks.
        markMainThread();
        // The process id keeps test runs side by side apart, and the test name keeps tests of one
        // process apart, so no test finds or deletes the files of another.
        m_root = fs::temp_directory_path() /
                 ("wingbeat_audio_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root / "sounds");
        testing::writeToneOgg(m_root / "sounds/sfx_wing.ogg", 0.05);
        testing::writeToneOgg(m_root / "sounds/sfx_eat.ogg", 0.05);
        testing::writeToneOgg(m_root / "sounds/bg.ogg", 2.0);
        testing::writeToneOgg(m_root / "sounds/jingle.ogg", 0.1);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test asks for it. The name resolves to a real file, which makes decoding fail and not
        // the lookup.
        std::ofstream(m_root / "sounds/broken.ogg") << "this is not a sound";
        testing::writeToneOgg(m_root / "sounds/long.ogg", 2.0);
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone. Each line is copied into a string, because a view need not outlive the
        // call.
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                m_errors.emplace_back(line);
            else if (level == LogLevel::Warning)
                m_warnings.emplace_back(line);
        });
        // The folder path is captured by value, so the resolver does not depend on the fixture's
        // lifetime.
        audio().setFileResolver(
            [root = m_root](const std::string& name) { return (root / name).string(); });
        audio().useSilentBackend();
        // The engine outlives each test, so a volume set by an earlier one has to be put back
        // here.
        audio().setEffectsVolume(1.0f);
        audio().setMusicVolume(1.0f);
        // Recording starts after the volume calls, which would otherwise leave events of their
        // own; taking the events then empties the list, so a test sees just what it caused.
        setEventRecording(true);
        takeRecordedEvents();
    }

    void TearDown() override {
        // The engine closes first, while its resolver, the log sink and the folder still exist.
        audio().shutdown();
        audio().setFileResolver(nullptr);
        setEventRecording(false);
        setLogSink(nullptr);
        // Runs what was posted before the shutdown, so that no leftover task lands in the next
        // test.
        drainMainThreadTasks();
        fs::remove_all(m_root);
    }

    static AudioEngine& audio() { return AudioEngine::shared(); }

    int errorsMentioning(const std::string& name) const { return mentions(m_errors, name); }
    int warningsMentioning(const std::string& name) const { return mentions(m_warnings, name); }
    static int mentions(const std::vector<std::string>& lines, const std::string& name) {
        int count = 0;
        // Adds the result of the comparison, 0 or 1, so a line that names the file twice still
        // counts once.
        for (const auto& line : lines) count += line.find(name) != std::string::npos;
        return count;
    }

    fs::path m_root;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

TEST_F(AudioEngineTest, EveryCallIsRecordedInCallOrderWithTheNameTheGameUsed) {
    audio().preloadEffect("sounds/sfx_wing.ogg");
    audio().playEffect("sounds/sfx_wing.ogg");
    audio().playMusic("sounds/bg.ogg", true);
    audio().setEffectsVolume(0.5f);
    audio().stopMusic();
    // Five calls give four events: the preload leaves none, and the rest keep the order of the
    // calls.
    EXPECT_EQ(takeRecordedEvents(),
              (Events{"sound:sounds/sfx_wing.ogg", "music:play", "volume:0.5", "music:stop"}));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(AudioEngineTest, EffectThatWasNeverPreloadedPlays) {
    audio().playEffect("sounds/sfx_eat.ogg");
    EXPECT_EQ(takeRecordedEvents(), Events{"sound:sounds/sfx_eat.ogg"});
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(AudioEngineTest, EffectsVolumeIsClampedToZeroToOneAndTracedShort) {
    struct Case {
        float set;
        float stored;
        const char* event;
    };
    // The event shows the stored value, not the asked one: 1.7 is kept as 1 and traced as
    // "volume:1". NaN compares false with both bounds, so a plain clamp would let it through; the
    // last row demands 0. The stored values are exact in binary, so they can be compared with
    // plain equality.
    const Case cases[] = {
        {0.5f, 0.5f, "volume:0.5"},
        {1.0f, 1.0f, "volume:1"},
        {0.0f, 0.0f, "volume:0"},
        {0.25f, 0.25f, "volume:0.25"},
        {1.7f, 1.0f, "volume:1"},
        {-0.2f, 0.0f, "volume:0"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, "volume:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        audio().setEffectsVolume(c.set);
        EXPECT_EQ(audio().effectsVolume(), c.stored);
        EXPECT_EQ(takeRecordedEvents(), Events{c.event});
    }
}

TEST_F(AudioEngineTest, MusicPlaysFromPlayUntilStop) {
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().preloadMusic("sounds/bg.ogg");
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().playMusic("sounds/bg.ogg", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    // A stop with nothing playing changes no state but is still recorded: the trace follows the
    // calls, not their effect.
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(takeRecordedEvents(), (Events{"music:play", "music:stop", "music:stop"}));
}

TEST_F(AudioEngineTest, MissingFileIsLoggedOnceAndIgnored) {
    audio().preloadEffect("sounds/missing.ogg");
    for (int i = 0; i < 3; ++i) audio().playEffect("sounds/missing.ogg");
    // The preload and the three plays together give one line, while each play is still traced.
    EXPECT_EQ(errorsMentioning("sounds/missing.ogg"), 1);
    EXPECT_EQ(takeRecordedEvents(), Events(3, "sound:sounds/missing.ogg"));
    audio().playEffect("sounds/sfx_wing.ogg");
    // A file that does load adds no error, so the total stays at the one from the missing name.
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(AudioEngineTest, MusicThatCannotPlayStopsTheTrackBeforeItAndIsLoggedOnce) {
    audio().playMusic("sounds/bg.ogg", true);
    audio().playMusic("sounds/missing_bg.ogg", true);
    // The failed request has already ended bg.ogg, yet the trace below holds three "music:play"
    // and no "music:stop", because the game never called stopMusic().
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().playMusic("sounds/missing_bg.ogg", true);
    EXPECT_EQ(errorsMentioning("sounds/missing_bg.ogg"), 1);
    EXPECT_EQ(takeRecordedEvents(), Events(3, "music:play"));
}

TEST_F(AudioEngineTest, TheMusicHasAVolumeOfItsOwn) {
    audio().setEffectsVolume(0.5f);
    audio().setMusicVolume(0.25f);
    EXPECT_EQ(audio().effectsVolume(), 0.5f);
    EXPECT_EQ(audio().musicVolume(), 0.25f);
    // The first pair fixes the element type of the list, which lets the other two be bare braces.
    for (const auto& [asked, kept] : {std::pair{2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}}) {
        audio().setMusicVolume(asked);
        EXPECT_EQ(audio().musicVolume(), kept) << asked;
    }
    EXPECT_EQ(audio().effectsVolume(), 0.5f);
}

TEST_F(AudioEngineTest, NewResolverGivesAFailedNameAnotherChance) {
    // The tone file exists on disk; it is this resolver that keeps it out of reach, so the failure
    // belongs to the lookup.
    audio().setFileResolver([](const std::string&) { return std::string(); });
    audio().playEffect("sounds/sfx_wing.ogg");
    EXPECT_EQ(errorsMentioning("sounds/sfx_wing.ogg"), 1);
    audio().setFileResolver(
        [root = m_root](const std::string& name) { return (root / name).string(); });
    audio().playEffect("sounds/sfx_wing.ogg");
    EXPECT_EQ(m_errors.size(), 1u);
}

// The dummy driver of SDL mixes in real time without any sound hardware.
class DeviceAudioEngineTest : public AudioEngineTest {
  protected:
    void SetUp() override {
        // The base goes first: it provides the folder, resolver and log sink, and selects the
        // silent backend that init() then replaces.
        AudioEngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL reads the driver name from the environment when it opens audio, so the variable must
        // be set before this call. A skip in SetUp keeps the test body from running, while
        // TearDown still cleans up.
        if (!audio().init())
            GTEST_SKIP() << "SDL's dummy audio driver did not open";
    }

    // Drains main-thread tasks, as ticks would, until `done` or a generous safety limit.
    template <class Done>
    bool tickUntil(Done done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            // The condition is tested before the time, so one that already holds succeeds without
            // a drain or a sleep.
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // No game loop runs here, so tasks posted by other threads would wait forever without
            // this drain.
            drainMainThreadTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(DeviceAudioEngineTest, DeviceBackendRecordsTheSameTraceAsTheSilentOne) {
    EXPECT_FALSE(audio().isSilent());
    audio().preloadEffect("sounds/sfx_wing.ogg");
    audio().playEffect("sounds/sfx_wing.ogg");
    audio().playEffect("sounds/sfx_eat.ogg");
    audio().playMusic("sounds/bg.ogg", true);
    audio().setEffectsVolume(0.5f);
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    // No tick lies between the stop and this check: the state changes within the call, not when
    // the device reacts.
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(takeRecordedEvents(), (Events{"sound:sounds/sfx_wing.ogg", "sound:sounds/sfx_eat.ogg",
                                            "music:play", "volume:0.5", "music:stop"}));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(DeviceAudioEngineTest, FileThatIsNotAudioIsLoggedOnceAndIgnored) {
    // Decoded off the main thread: the failure is heard at the start of a later tick.
    audio().playEffect("sounds/broken.ogg");
    // Asked again while the first load may still be under way, which must not lead to a second
    // error.
    audio().playEffect("sounds/broken.ogg");
    EXPECT_TRUE(tickUntil([this] { return errorsMentioning("sounds/broken.ogg") > 0; }));
    audio().playEffect("sounds/broken.ogg");
    audio().preloadEffect("sounds/broken.ogg");
    // Gives an error from the two calls above the chance to arrive before the lines are counted.
    drainMainThreadTasks();
    EXPECT_EQ(errorsMentioning("sounds/broken.ogg"), 1);
}

TEST_F(DeviceAudioEngineTest, AnEffectBeyondTheLastFreeVoiceIsNotHeardAndThatIsSaidOnce) {
    // Played until it is decoded and every voice sounds it (each play lasts two seconds).
    EXPECT_TRUE(tickUntil([this] {
        // The condition itself plays the sound, once per poll. At about 5 ms a poll, 16 voices
        // fill in roughly 80 ms once the file is decoded, long before the first two-second play
        // ends.
        audio().playEffect("sounds/long.ogg");
        return warningsMentioning("sounds/long.ogg") > 0;
    }));
    for (int more = 0; more < 5; ++more) audio().playEffect("sounds/long.ogg");
    EXPECT_EQ(warningsMentioning("sounds/long.ogg"), 1);
    EXPECT_NE(m_warnings.front().find("all 16 voices were busy"), std::string::npos)
        << m_warnings.front();
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(DeviceAudioEngineTest, TrackThatEndsIsSeenAsStoppedAfterTheDevicePostsItsEnd) {
    audio().playMusic("sounds/jingle.ogg", false);
    EXPECT_TRUE(audio().isMusicPlaying());
    // The track lasts 0.1 s, but the engine goes on reporting it as playing until the posted end
    // is drained.
    EXPECT_TRUE(tickUntil([] { return !AudioEngine::shared().isMusicPlaying(); }));
}

TEST_F(DeviceAudioEngineTest, EndOfAnEarlierTrackDoesNotStopTheNextOne) {
    audio().playMusic("sounds/jingle.ogg", false);
    audio().stopMusic();
    audio().playMusic("sounds/bg.ogg", true);
    // An end posted for the jingle would run here, with bg.ogg already current, and must not be
    // taken for the end of bg.ogg.
    drainMainThreadTasks();
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(DeviceAudioEngineTest, ADeviceOpenedInTheBackgroundTakesOverTheMusicThatPlays) {
    // SetUp has already opened a device; this call goes back to the silent backend until the new
    // one is ready.
    audio().openInBackground();
    EXPECT_TRUE(audio().isSilent());  // at once: the stand-in, no wait for the device
    audio().playMusic("sounds/bg.ogg", true);
    audio().setEffectsVolume(0.5f);
    ASSERT_TRUE(tickUntil([] { return !AudioEngine::shared().isSilent(); }));
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    audio().playEffect("sounds/sfx_wing.ogg");
    EXPECT_TRUE(m_errors.empty());
}

}  // namespace
}  // namespace stage
