// Ogg Vorbis tones for the audio tests, written with the content pipeline's encoder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sfxgen/ogg_writer.h"

namespace stage::testing {

inline constexpr double kToneHz = 440.0;

// A mono sine tone of `amplitude` (0..1) at `rateHz`; silence when the amplitude is 0.
inline void writeToneOgg(const std::filesystem::path& path, double durationSec, int rateHz = 44100,
                         double amplitude = 0.25) {
    std::vector<float> samples(static_cast<std::size_t>(durationSec * rateHz));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * kToneHz * i / rateHz));
    std::string error;
    ASSERT_TRUE(sfx::writeOggVorbis(path.string(), samples, rateHz, error)) << error;
}

inline std::shared_ptr<const std::string> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::make_shared<const std::string>(out.str());
}

}  // namespace stage::testing
