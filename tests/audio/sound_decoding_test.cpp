// Ogg Vorbis files decoded into the device's format: effects whole, music as it plays.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/ogg_vorbis_decoder.h"
#include "engine/audio/sound_decoding.h"
#include "tests/audio/ogg_tone.h"

namespace stage {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeToneOgg;

// Gives each test a scratch folder of its own. The process id and the test's name are both in the
// folder's name, so test processes running side by side do not write over each other's tones.
class SoundDecoding : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("wingbeat_decoding_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The file is named by its rate alone, so a second tone at the same rate in one test replaces
    // the first on disk. Bytes returned earlier are held in memory and stay as they were.
    std::shared_ptr<const std::string> tone(double seconds, int rateHz, double amplitude = 0.25) {
        const fs::path path = m_root / ("tone_" + std::to_string(rateHz) + ".ogg");
        writeToneOgg(path, seconds, rateHz, amplitude);
        return readBytes(path);
    }

    fs::path m_root;
};

// Loudest magnitude over both channels, 0 for no samples. Each sample is widened to int before its
// sign is dropped.
DeviceSample peak(const std::vector<DeviceSample>& samples) {
    int highest = 0;
    for (DeviceSample s : samples) highest = std::max(highest, std::abs(static_cast<int>(s)));
    return static_cast<DeviceSample>(highest);
}

TEST_F(SoundDecoding, AMonoEffectBecomesStereoFramesOfTheSameLengthAndLevel) {
    std::string error;
    const auto bytes = tone(0.5, 44100);
    const auto sound = decodeEffect(bytes, error);
    ASSERT_NE(sound, nullptr) << error;
    // 0.5 s at 44100 Hz is 22050 frames. The count is exact because the source already has the
    // device's rate.
    EXPECT_EQ(sound->frames(), 22050u);
    // Left and right samples alternate, so frame i sits at 2 * i and 2 * i + 1.
    for (std::size_t i = 0; i < sound->frames(); ++i)
        ASSERT_EQ(sound->samples[2 * i], sound->samples[2 * i + 1]) << i;
    // A quarter of full scale, give or take the encoder's loss.
    EXPECT_NEAR(peak(sound->samples), 0.25 * 32767, 0.03 * 32767);
}

TEST_F(SoundDecoding, AnEffectAtAnotherRateIsResampledToTheDevicesRate) {
    std::string error;
    const auto sound = decodeEffect(tone(0.5, 22050), error);
    ASSERT_NE(sound, nullptr) << error;
    // The source's 11025 frames become about twice as many; the resampler may be up to 64 frames
    // off.
    EXPECT_NEAR(static_cast<double>(sound->frames()), 22050.0, 64.0);
    EXPECT_NEAR(peak(sound->samples), 0.25 * 32767, 0.05 * 32767);
}

TEST_F(SoundDecoding, MusicStreamsTheSameFramesAsTheWholeDecodeAndStartsOverOnRewind) {
    std::string error;
    const auto bytes = tone(1.0, 44100);
    const auto whole = decodeEffect(bytes, error);
    ASSERT_NE(whole, nullptr) << error;
    const auto music = openMusic(bytes, error);
    ASSERT_NE(music, nullptr) << error;
    // The second pass repeats the comparison after rewind(), so a restart that skips or repeats
    // frames fails it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<DeviceSample> streamed;
        // 44100 frames are not a multiple of 333, so at least one read comes back short. Only the
        // frames delivered are appended, and a read of 0 ends the pass.
        DeviceSample part[333 * kDeviceChannels];
        while (const std::size_t got = music->read(part, 333))
            streamed.insert(streamed.end(), part, part + got * kDeviceChannels);
        EXPECT_EQ(streamed, whole->samples);
        ASSERT_TRUE(music->rewind());
    }
}

TEST_F(SoundDecoding, AnEffectLongerThanTheLimitIsRefusedButPlaysAsMusic) {
    std::string error;
    // One second past the limit. The low rate and the silence keep the file small, and the same
    // bytes go to both checks, so the limit is shown to bind effects only.
    const auto bytes = tone(kMaxEffectSeconds + 1, 8000, 0.0);
    EXPECT_EQ(decodeEffect(bytes, error), nullptr);
    EXPECT_EQ(error, "lasts longer than 30 s, the longest effect");
    error.clear();
    EXPECT_TRUE(checkMusic(bytes, error)) << error;
}

TEST_F(SoundDecoding, TheDecoderReportsTheStreamItOpened) {
    std::string error;
    const auto decoder = OggVorbisDecoder::open(tone(0.25, 22050), error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(decoder->channels(), 1);
    EXPECT_EQ(decoder->rateHz(), 22050);
    // 0.25 * 22050 is 5512.5, which writeToneOgg cuts to 5512 samples. The length is counted at
    // the file's own rate, not the device's.
    EXPECT_EQ(decoder->lengthFrames(), 5512);
}

}  // namespace
}  // namespace stage
