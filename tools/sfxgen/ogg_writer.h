// Encodes mono float samples (-1..1) as an Ogg Vorbis file.
#pragma once

#include <string>
#include <vector>

namespace sfx {

// Writes `samples` at `sampleRate` Hz to `path` with quality 0.4 (about 64 kbit/s mono) and a
// fixed stream serial, so the same samples always give the same file. False on failure.
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate,
                    std::string& error);

}  // namespace sfx
