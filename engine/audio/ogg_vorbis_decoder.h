// Decodes one Ogg Vorbis stream held in memory into 16-bit samples, part by part, so music is
// decoded as it plays and effects are decoded once.
//
//   std::string error;
//   auto decoder = OggVorbisDecoder::open(bytes, error);   // null: `error` says why
//   std::int16_t frames[1024 * 2];
//   long got = decoder->read(frames, 1024, error);         // frames; 0 at the end; -1 damaged
//
// open() pages through the whole container once, and only once: one logical stream from its
// first page to a page that ends it, every page intact. So a file that is cut short, has a
// damaged page, holds several streams or something that is not Vorbis is refused with a reason,
// never half played. Decoding (libvorbis) then takes the pages from the list open() made.
// Mono and stereo streams from 8 to 192 kHz are accepted; what the device needs is converted
// later (sound_decoding.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace stage {

class OggVorbisDecoder {
  public:
    static constexpr int kMinRateHz = 8000;
    static constexpr int kMaxRateHz = 192000;
    static constexpr int kMaxChannels = 2;

    // A file paged through and checked, its bytes shared: music is paged once when it loads and
    // decoded from this every time it plays.
    struct File;
    // Null with `error` set ("is not an Ogg Vorbis file", "is cut short: ...", ...).
    static std::shared_ptr<const File> pageThrough(std::shared_ptr<const std::string> bytes,
                                                   std::string& error);

    // A decoder over `file`, which it shares (a music track keeps its file while it plays); null
    // with `error` set ("is damaged: its Vorbis headers are broken", ...).
    static std::unique_ptr<OggVorbisDecoder> open(std::shared_ptr<const File> file,
                                                  std::string& error);
    // pageThrough, then open.
    static std::unique_ptr<OggVorbisDecoder> open(std::shared_ptr<const std::string> bytes,
                                                  std::string& error);
    ~OggVorbisDecoder();
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    int channels() const { return m_channels; }
    int rateHz() const { return m_rateHz; }
    // Frames the stream holds, as its last page says; read() gives no more.
    std::int64_t lengthFrames() const { return m_lengthFrames; }

    // Decodes up to `frames` frames into `out` (frames × channels() samples, interleaved, in the
    // machine's byte order). The count decoded; 0 at the end of the stream; -1 with `error` set
    // when the audio data is damaged.
    long read(std::int16_t* out, long frames, std::string& error);
    // Back to the first frame; false when the stream cannot seek there.
    bool rewind();

  private:
    struct State;
    explicit OggVorbisDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
    int m_channels = 0;
    int m_rateHz = 0;
    std::int64_t m_lengthFrames = 0;
};

}  // namespace stage
