// The mixer on known buffers: what comes out for the effects, the music, the volume, the clip
// and the voice limit, frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/voice_mixer.h"

namespace stage {
namespace {

using Samples = std::vector<DeviceSample>;

// A sound whose left and right samples are `left` and `right`, `frames` frames long.
std::shared_ptr<const PcmSound> constantSound(std::size_t frames, DeviceSample left,
                                              DeviceSample right) {
    auto sound = std::make_shared<PcmSound>();
    for (std::size_t i = 0; i < frames; ++i) {
        sound->samples.push_back(left);
        sound->samples.push_back(right);
    }
    return sound;
}

// Frame i of the ramp holds (i + 1, -(i + 1)).
std::shared_ptr<const PcmSound> rampSound(std::size_t frames) {
    auto sound = std::make_shared<PcmSound>();
    for (std::size_t i = 0; i < frames; ++i) {
        sound->samples.push_back(static_cast<DeviceSample>(i + 1));
        // Negated as an int, because negating the unsigned i + 1 would wrap to a huge value. The
        // frame count must stay within 32767 for the ramp to fit a sample.
        sound->samples.push_back(static_cast<DeviceSample>(-static_cast<int>(i + 1)));
    }
    return sound;
}

// Music from a buffer, counting its rewinds; a track that cannot rewind ends its loop.
class BufferMusic final : public MusicSource {
  public:
    BufferMusic(Samples samples, bool canRewind = true, int* rewinds = nullptr)
        : m_samples(std::move(samples)), m_canRewind(canRewind), m_rewinds(rewinds) {}
    std::size_t read(DeviceSample* out, std::size_t frames) override {
        // A read shorter than asked marks the end of the track. With 300 frames, two reads of 256
        // give 256 and then 44, and the next gives 0.
        const std::size_t count = std::min(frames, (m_samples.size() - m_at) / kDeviceChannels);
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_at), count * kDeviceChannels,
                    out);
        m_at += count * kDeviceChannels;
        return count;
    }
    bool rewind() override {
        // Counted before the refusal below, so an attempt that fails shows up in the count too.
        if (m_rewinds)
            ++*m_rewinds;
        if (!m_canRewind)
            return false;
        m_at = 0;
        return true;
    }

  private:
    Samples m_samples;
    // A position in samples, not frames; it moves by whole frames and so stays on a left sample.
    std::size_t m_at = 0;
    bool m_canRewind;
    // Not owned and may be null; the counter has to outlive the source.
    int* m_rewinds;
};

std::unique_ptr<MusicSource> musicOf(const std::shared_ptr<const PcmSound>& sound,
                                     bool canRewind = true, int* rewinds = nullptr) {
    // The source gets a copy of the samples, so the mixer can read it after the sound is gone.
    return std::make_unique<BufferMusic>(sound->samples, canRewind, rewinds);
}

Samples mix(VoiceMixer& mixer, std::size_t frames) {
    Samples out(frames * kDeviceChannels, 12345);  // overwritten, never added to
    mixer.mix(out.data(), frames);
    return out;
}

Samples concat(std::initializer_list<Samples> parts) {
    Samples all;
    for (const Samples& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(VoiceMixer, NothingPlayingMixesSilence) {
    VoiceMixer mixer;
    EXPECT_EQ(mix(mixer, 700), Samples(1400, 0));
}

TEST(VoiceMixer, AnEffectSoundsAsDecodedAcrossCallsAndBlocksThenItsVoiceIsFree) {
    VoiceMixer mixer;
    // Each frame has a value of its own, so a frame dropped, repeated or swapped at a block or
    // call border shows up in the comparison.
    const auto ramp = rampSound(1000);
    ASSERT_TRUE(mixer.playEffect(ramp));
    EXPECT_EQ(mixer.voicesPlaying(), 1u);
    // 700 + 700 frames: the ramp's 1000 frames, then silence; blocks of 256 inside each call.
    const Samples out = concat({mix(mixer, 700), mix(mixer, 700)});
    Samples expected = ramp->samples;
    // Of the 1400 frames, the first 1000 are the ramp and the last 400 are zeros.
    expected.resize(1400 * kDeviceChannels, 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(mixer.voicesPlaying(), 0u);
}

TEST(VoiceMixer, EffectsVolumeScalesEveryEffectButNotTheMusic) {
    struct Case {
        float volume;
        DeviceSample effect;  // what an effect sample of 1000 becomes
    };
    // The last two cases lie outside 0..1 and behave as the nearest bound: 2.0 leaves 1000 as it
    // is and -1.0 mutes it.
    for (const Case c : {Case{1.0f, 1000}, Case{0.5f, 500}, Case{0.25f, 250}, Case{0.0f, 0},
                         Case{2.0f, 1000}, Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.volume);
        VoiceMixer mixer;
        mixer.setEffectsVolume(c.volume);
        mixer.playEffect(constantSound(4, 1000, -1000));
        EXPECT_EQ(mix(mixer, 4), constantSound(4, c.effect, -c.effect)->samples);
        // The four-frame effect has ended by now, so this mix holds the music alone, at 300
        // whatever the effects volume.
        mixer.playMusic(musicOf(constantSound(4, 300, 300)), false);
        EXPECT_EQ(mix(mixer, 4), Samples(8, 300));
    }
}

TEST(VoiceMixer, VoicesAddUpAndASumPast16BitsIsTurnedDownNotClippedThenComesBack) {
    VoiceMixer mixer;
    mixer.playEffect(constantSound(1, 100, 200));
    mixer.playEffect(constantSound(1, -30, -50));
    EXPECT_EQ(mix(mixer, 1), (Samples{70, 150})) << "a sum inside 16 bits is exact";

    mixer.playEffect(constantSound(2, 20000, -20000));
    mixer.playEffect(constantSound(2, 20000, -20000));
    mixer.playEffect(constantSound(1, -5000, 5000));
    // Frame 0: ±35000, frame 1: ±40000; each frame is turned down just enough to fit, both
    // channels alike (no flattened top: the gain follows the loudest frame).
    EXPECT_EQ(mix(mixer, 2), (Samples{32767, -32767, 32767, -32767}));
    // 32767 / 40000 is about 0.819, the gain that the louder second frame needed.
    EXPECT_NEAR(mixer.limiterGain(), 32767.0 / 40000.0, 1e-4);

    // Right after, a quiet sound is softer; once the release has passed it is exact again.
    mixer.playEffect(constantSound(1, 1000, -2000));
    const Samples soft = mix(mixer, 1);
    // 1000 × 0.819 is 819 and -2000 × 0.819 is -1638. The tolerance leaves room for the gain,
    // which is already on its way back up.
    EXPECT_NEAR(soft[0], 819, 2);
    EXPECT_NEAR(soft[1], -1638, 2);
    // Twelve release times of silence let the gain climb back. It must then be exactly 1, since
    // samples are expected unchanged again below.
    mix(mixer, static_cast<std::size_t>(12 * VoiceMixer::kLimiterReleaseSec * kDeviceRateHz));
    EXPECT_EQ(mixer.limiterGain(), 1.0f);
    mixer.playEffect(constantSound(1, 1000, -2000));
    EXPECT_EQ(mix(mixer, 1), (Samples{1000, -2000}));
}

TEST(VoiceMixer, MusicPlaysAtTheMusicVolumeUnderEffectsAtTheirs) {
    VoiceMixer mixer;
    mixer.setMusicVolume(0.5f);
    mixer.setEffectsVolume(0.25f);
    mixer.playMusic(musicOf(constantSound(2, 1000, -1000)), false);
    mixer.playEffect(constantSound(2, 400, 400));
    // Left is 1000 × 0.5 + 400 × 0.25 = 600, right is -500 + 100 = -400.
    EXPECT_EQ(mix(mixer, 1), (Samples{600, -400}));
    // The volume acts on a track already playing: in the next frame the music adds nothing and the
    // effect's 100 is left.
    mixer.setMusicVolume(0.0f);
    EXPECT_EQ(mix(mixer, 1), (Samples{100, 100}));
}

TEST(VoiceMixer, SixteenEffectsSoundAtOnceAndAPlayBeyondIsNotHeard) {
    VoiceMixer mixer;
    for (std::size_t i = 0; i < VoiceMixer::kMaxVoices; ++i)
        ASSERT_TRUE(mixer.playEffect(constantSound(2, 10, 10))) << i;
    // With all the voices taken the new sound is refused and no older one gives way: the mix is 16
    // × 10 = 160, where replacing a voice would give 1150.
    EXPECT_FALSE(mixer.playEffect(constantSound(2, 1000, 1000)));
    EXPECT_EQ(mix(mixer, 1), (Samples{160, 160}));
    // Once voices end, plays are heard again.
    mix(mixer, 1);
    EXPECT_TRUE(mixer.playEffect(constantSound(1, 7, 7)));
    EXPECT_EQ(mix(mixer, 1), (Samples{7, 7}));
    // Voices are free here, so it is the missing or empty sound itself that is turned down.
    EXPECT_FALSE(mixer.playEffect(nullptr));
    EXPECT_FALSE(mixer.playEffect(std::make_shared<PcmSound>()));
}

TEST(VoiceMixer, LoopingMusicStartsOverWithoutAGapAndPlaysUnderEffects) {
    VoiceMixer mixer;
    const auto track = rampSound(300);
    mixer.playMusic(musicOf(track), true);
    mixer.playEffect(constantSound(1, 1000, 1000));
    // 500 + 400 frames are three passes of 300. The first call ends inside the second pass, and
    // the second call ends exactly where the third does.
    const Samples out = concat({mix(mixer, 500), mix(mixer, 400)});
    Samples expected = concat({track->samples, track->samples, track->samples});
    // The one-frame effect touches only the first left and right sample.
    expected[0] += 1000;
    expected[1] += 1000;
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(mixer.isMusicPlaying());
    // Starting over is not an end, so a looping track raises no end notice.
    EXPECT_FALSE(mixer.takeMusicEnded());
}

TEST(VoiceMixer, MusicThatDoesNotLoopEndsOnceFollowedBySilence) {
    VoiceMixer mixer;
    const auto track = rampSound(300);
    mixer.playMusic(musicOf(track), false);
    Samples expected = track->samples;
    expected.resize(500 * kDeviceChannels, 0);
    EXPECT_EQ(mix(mixer, 500), expected);
    EXPECT_FALSE(mixer.isMusicPlaying());
    EXPECT_TRUE(mixer.takeMusicEnded());
    // Taking the notice clears it, so one end is reported once.
    EXPECT_FALSE(mixer.takeMusicEnded());
    EXPECT_EQ(mix(mixer, 10), Samples(20, 0));
}

TEST(VoiceMixer, ALoopThatCannotStartOverOrHoldsNothingEnds) {
    int rewinds = 0;
    VoiceMixer cannotRewind;
    cannotRewind.playMusic(musicOf(rampSound(10), false, &rewinds), true);
    // The track has 10 frames, so the mix of 20 needs a rewind halfway; its refusal ends the music
    // and is not tried again.
    mix(cannotRewind, 20);
    EXPECT_EQ(rewinds, 1);
    EXPECT_TRUE(cannotRewind.takeMusicEnded());

    rewinds = 0;
    VoiceMixer empty;
    empty.playMusic(musicOf(std::make_shared<PcmSound>(), true, &rewinds), true);
    EXPECT_EQ(mix(empty, 20), Samples(40, 0));
    // The rewind succeeds but the next read still gives nothing. The mixer has to give up after
    // that one attempt, or the mix would never return.
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(empty.isMusicPlaying());
    EXPECT_TRUE(empty.takeMusicEnded());
}

TEST(VoiceMixer, StoppedOrReplacedMusicIsHandedBackAndNoLongerHeard) {
    VoiceMixer mixer;
    mixer.playMusic(musicOf(constantSound(100, 5, 5)), true);
    EXPECT_EQ(mix(mixer, 1), (Samples{5, 5}));
    // The call returns the source it replaces, so the caller decides where that one is destroyed.
    EXPECT_NE(mixer.playMusic(musicOf(constantSound(100, 9, 9)), true), nullptr);
    EXPECT_EQ(mix(mixer, 1), (Samples{9, 9}));
    EXPECT_NE(mixer.stopMusic(), nullptr);
    EXPECT_FALSE(mixer.isMusicPlaying());
    // A stop that was asked for is not an end, so no notice follows.
    EXPECT_FALSE(mixer.takeMusicEnded());
    EXPECT_EQ(mix(mixer, 1), (Samples{0, 0}));
    // With no music left there is nothing to hand back.
    EXPECT_EQ(mixer.stopMusic(), nullptr);
}

}  // namespace
}  // namespace stage
