// The device really sounds: SDL's "disk" driver writes what the device plays to a file, in real
// time, and the file holds each sound exactly as decoded where it plays and silence where the
// effects are muted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sound_decoding.h"
#include "engine/base/main_thread.h"
#include "tests/audio/ogg_tone.h"

namespace stage {
namespace {

namespace fs = std::filesystem;
using Samples = std::vector<DeviceSample>;

// The frame that holds the first sample that is not silent.
std::size_t firstSound(const Samples& samples) {
    std::size_t at = 0;
    while (at < samples.size() && samples[at] == 0) ++at;
    // Rounds down to the start of the frame so that left and right stay paired: with two channels,
    // a first non-zero sample at 7 gives 6. A buffer of whole frames that is all silence gives its
    // own size.
    return at - at % kDeviceChannels;
}

// Plays through a device that writes to a file, then compares that file with the decoded sounds
// sample by sample. A test calls played() or playedAfterSound() last, since both shut the engine
// down.
class DeviceOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        markMainThread();
        m_root = fs::temp_directory_path() /
                 ("wingbeat_output_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root);
        testing::writeToneOgg(m_root / "effect.ogg", 0.2, 44100, 0.25);
        testing::writeToneOgg(m_root / "music.ogg", 0.3, 44100, 0.1);
        // The output path and both variables have to be in place before init(), because SDL reads
        // them when it opens the device.
        m_output = m_root / "device.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
        audio().setFileResolver(
            [root = m_root](const std::string& name) { return (root / name).string(); });
        if (!audio().init())
            GTEST_SKIP() << "SDL's disk audio driver did not open";
        // At full volume samples pass unscaled, which the exact comparisons rely on.
        audio().setEffectsVolume(1.0f);
        audio().setMusicVolume(1.0f);
    }

    void TearDown() override {
        audio().shutdown();
        audio().setFileResolver(nullptr);
        drainMainThreadTasks();
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(m_root);
    }

    static AudioEngine& audio() { return AudioEngine::shared(); }

    // What the device played, once it has played at least `seconds`; the device is closed.
    Samples played(double seconds) { return playedUntil(seconds, false); }
    // The same, counting from the first sound it played: files load on the device's own
    // worker, so how long after the call a sound begins depends on how busy the machine is.
    Samples playedAfterSound(double seconds) { return playedUntil(seconds, true); }

    Samples playedUntil(double seconds, bool fromFirstSound) {
        // Cut to whole frames before multiplying by the channels, so the wanted count never ends
        // in the middle of a frame.
        const auto wanted = static_cast<std::size_t>(seconds * kDeviceRateHz) * kDeviceChannels;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const Samples now = readOutput();
            const std::size_t from = fromFirstSound ? firstSound(now) : 0;
            // The first test is false while nothing has been heard, as firstSound() then gives the
            // size. It also keeps the unsigned subtraction from going below zero.
            if (from < now.size() && now.size() - from >= wanted)
                break;
            if (std::chrono::steady_clock::now() > giveUp) {
                // Records the failure but goes on, so the caller still gets what was played and
                // its own range checks decide the rest.
                ADD_FAILURE() << "the device played too little";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        audio().shutdown();
        // Read again after closing, as the device went on writing since the last look; the result
        // can be longer than `wanted`.
        return readOutput();
    }

    Samples readOutput() const {
        const auto bytes = testing::readBytes(m_output);
        // The file is read while it grows, so the division drops a sample that is only partly
        // written: 7 bytes of two-byte samples give 3. A file not there yet reads as no bytes and
        // gives no samples.
        Samples samples(bytes ? bytes->size() / sizeof(DeviceSample) : 0);
        if (!samples.empty())
            std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(DeviceSample));
        return samples;
    }

    Samples decoded(const std::string& name) {
        std::string error;
        // The reference is the decoded file, not the sine that was written: Vorbis is lossy, so
        // the two differ.
        const auto sound = decodeEffect(testing::readBytes(m_root / name), error);
        // An ASSERT cannot be used in a function that returns a value, so a failed decode is
        // reported here and an empty buffer returned.
        EXPECT_NE(sound, nullptr) << error;
        return sound ? sound->samples : Samples{};
    }

    fs::path m_root;
    fs::path m_output;
};

// Where `sound` begins in `out`, whose silence before it is the device's.
std::size_t start(const Samples& out, const Samples& sound) {
    // A decoded sound may itself open with zeros, which cannot be told from the device's silence.
    // If output first sounds at 5000 and the sound at 2, it began at 4998.
    return firstSound(out) - firstSound(sound);
}

bool silentFrom(const Samples& samples, std::size_t at) {
    // `at` may equal the size, where the empty range counts as silent, but must not exceed it.
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end(),
                       [](DeviceSample s) { return s == 0; });
}

TEST_F(DeviceOutput, AnEffectIsPlayedExactlyAsDecodedThenSilence) {
    audio().playEffect("effect.ogg");
    const Samples effect = decoded("effect.ogg");
    // The effect lasts 0.2 s, so 0.6 s leaves about 0.4 s in which the silence after it can be
    // checked.
    const Samples out = playedAfterSound(0.6);
    const std::size_t at = start(out, effect);
    // Has to stop the test: std::equal below would read past the end of a shorter output.
    ASSERT_LE(at + effect.size(), out.size()) << "the effect was not heard in full";
    EXPECT_TRUE(
        std::equal(effect.begin(), effect.end(), out.begin() + static_cast<std::ptrdiff_t>(at)));
    EXPECT_TRUE(silentFrom(out, at + effect.size()));
}

TEST_F(DeviceOutput, WhatWasPreloadedWhileTheDeviceOpenedPlaysOnceItIsOpen) {
    audio().openInBackground();
    audio().preloadEffect("effect.ogg");
    audio().preloadMusic("music.ogg");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio().isSilent() && std::chrono::steady_clock::now() < giveUp) {
        // The opened device takes over only as tasks are drained, so a loop that merely slept
        // would run into its limit.
        drainMainThreadTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(audio().isSilent());
    audio().playEffect("effect.ogg");
    const Samples effect = decoded("effect.ogg");
    const Samples out = playedAfterSound(0.6);
    const std::size_t at = start(out, effect);
    ASSERT_LE(at + effect.size(), out.size());
    EXPECT_TRUE(
        std::equal(effect.begin(), effect.end(), out.begin() + static_cast<std::ptrdiff_t>(at)));
}

TEST_F(DeviceOutput, LoopingMusicPlaysTrackAfterTrackWithoutAGap) {
    audio().playMusic("music.ogg", true);
    const Samples track = decoded("music.ogg");
    const Samples out = playedAfterSound(1.2);
    std::size_t at = start(out, track);
    // The second pass is expected on the very next sample after the first, so a gap of even one
    // frame would shift it and fail the comparison.
    for (int pass = 0; pass < 2; ++pass, at += track.size()) {
        SCOPED_TRACE(pass);
        ASSERT_LE(at + track.size(), out.size());
        EXPECT_TRUE(
            std::equal(track.begin(), track.end(), out.begin() + static_cast<std::ptrdiff_t>(at)));
    }
}

TEST_F(DeviceOutput, MutedEffectsAndStoppedMusicAreSilent) {
    audio().setEffectsVolume(0.0f);
    audio().playEffect("effect.ogg");
    audio().playMusic("music.ogg", true);
    audio().stopMusic();
    audio().playEffect("effect.ogg");
    // Counts from the start of the output, as there is no first sound to wait for;
    // playedAfterSound() would run into its 20 s limit.
    EXPECT_TRUE(silentFrom(played(0.4), 0));
}

}  // namespace
}  // namespace stage
