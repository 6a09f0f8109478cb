// Whatever the bytes, decoding ends: an effect is refused with a reason or comes out within its
// length limit, and music streams to its end or to a bound and starts over.
//
// The checksum of each audio page (every page after the one that ends the three header packets)
// is set right before decoding, so that mutations reach the audio data behind the container
// instead of all failing the checksum (the malformed-files test covers pages that fail it).
// Header pages keep theirs: libvorbis 1.3.7 divides by zero in its residue decoder on some setup
// headers that are well formed, which no damaged file reaches, since its checksum fails.
#include <ogg/ogg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/sound_decoding.h"

namespace {

// A page's fixed header: its segment count at byte 26, then that many lacing values.
constexpr long kPageHeaderBytes = 27;
constexpr long kSegmentCountAt = 26;
constexpr int kVorbisHeaderPackets = 3;
// A lacing value below this ends a packet.
constexpr unsigned char kFullSegment = 255;
// Music frames read per input at most: a second at the device's rate.
constexpr std::size_t kMusicFramesRead = stage::kDeviceRateHz;

// Sets the checksum of every whole audio page found from the start, page after page.
void sealAudioPages(std::string& bytes) {
    std::size_t at = 0;
    int packetsEnded = 0;
    while (at + kPageHeaderBytes <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        auto* header = reinterpret_cast<unsigned char*>(&bytes[at]);
        const long segments = header[kSegmentCountAt];
        const long headerBytes = kPageHeaderBytes + segments;
        if (at + static_cast<std::size_t>(headerBytes) > bytes.size())
            return;
        const bool headerPage = packetsEnded < kVorbisHeaderPackets;
        long bodyBytes = 0;
        for (long i = 0; i < segments; ++i) {
            bodyBytes += header[kPageHeaderBytes + i];
            packetsEnded += header[kPageHeaderBytes + i] < kFullSegment;
        }
        if (at + static_cast<std::size_t>(headerBytes + bodyBytes) > bytes.size())
            return;
        ogg_page page{header, headerBytes, header + headerBytes, bodyBytes};
        if (!headerPage)
            ogg_page_checksum_set(&page);
        at += static_cast<std::size_t>(headerBytes + bodyBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string sealed(reinterpret_cast<const char*>(data), size);
    sealAudioPages(sealed);
    const auto bytes = std::make_shared<const std::string>(std::move(sealed));

    std::string error;
    const auto effect = stage::decodeEffect(bytes, error);
    if (effect == nullptr && error.empty())
        std::abort();  // a refusal always says why
    if (effect && effect->frames() >
                      static_cast<std::size_t>(stage::kMaxEffectSeconds) * stage::kDeviceRateHz + 1)
        std::abort();

    error.clear();
    const auto music = stage::openMusic(bytes, error);
    if (!music) {
        if (error.empty())
            std::abort();
        return 0;
    }
    stage::DeviceSample frames[1024 * stage::kDeviceChannels];
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t total = 0;
        while (total < kMusicFramesRead) {
            const std::size_t got = music->read(frames, 1024);
            if (got == 0)
                break;
            total += got;
        }
        if (!music->rewind())
            break;
    }
    return 0;
}
