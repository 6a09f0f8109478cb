/*
 * Checks an Ogg Vorbis file held in memory and decodes it to 16-bit samples through libvorbisfile.
 * Opening first walks every page with libogg and refuses anything but one whole stream, then gives
 * libvorbisfile callbacks that read from the shared bytes, and last checks channels and rate.
 * Reading and rewinding afterwards both work on that same state, so they move one common position
 * and need an opened decoder. Failures come back as a phrase in the caller's error string, except
 * for a failed rewind, which gives only false.
 */
#include "engine/audio/ogg_vorbis_decoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace stage {
namespace {

// The decoder's output order: the machine's own, as the device wants it.
constexpr int kBigEndianSamples = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;
constexpr int kBytesPerSample = 2;
constexpr int kSignedSamples = 1;

// libogg's page reader over the whole file, cleared when it goes.
class PageReader {
  public:
    explicit PageReader(const std::string& bytes) {
        // The whole file is copied into libogg's own buffer: ogg_sync_buffer makes the room, and
        // ogg_sync_wrote must follow the copy, or no page would be found.
        ogg_sync_init(&m_sync);
        char* buffer = ogg_sync_buffer(&m_sync, static_cast<long>(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&m_sync, static_cast<long>(bytes.size()));
    }
    ~PageReader() { ogg_sync_clear(&m_sync); }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // 1: a page; 0: no whole page left; -1: bytes skipped that are no page (or fail its checksum).
    int next(ogg_page& page) { return ogg_sync_pageout(&m_sync, &page); }
    // Meaningful once next() has given 0: bytes then left are too few for a page. Ten stray bytes
    // after the last page, for example, are shorter than a page header, so next() reports 0 and
    // not -1.
    bool hasBytesLeft() const { return m_sync.fill > m_sync.returned; }

  private:
    ogg_sync_state m_sync{};
};

// What is wrong with the file's container; empty when it holds one whole logical stream.
std::string containerProblem(const std::string& bytes) {
    if (bytes.empty())
        return "is empty";
    PageReader reader(bytes);
    ogg_page page;
    bool started = false, ended = false;
    long serial = 0;
    for (;;) {
        const int got = reader.next(page);
        if (got == 0)
            break;
        if (got < 0)
            return started ? "is damaged: a page is broken or fails its checksum"
                           : "is not an Ogg Vorbis file";
        // Tested before the serial number, so a second stream chained after the first is reported
        // here; the check below catches streams whose pages are interleaved.
        if (ended)
            return "holds data after the end of its stream";
        if (!started) {
            if (!ogg_page_bos(&page))
                return "is damaged: it does not begin with a stream's first page";
            serial = ogg_page_serialno(&page);
            started = true;
        } else if (ogg_page_serialno(&page) != serial || ogg_page_bos(&page)) {
            return "holds more than one stream; a sound has one";
        }
        ended = ogg_page_eos(&page) != 0;
    }
    if (!started)
        return "is not an Ogg Vorbis file";
    if (!ended)
        return "is cut short: its stream does not end";
    if (reader.hasBytesLeft())
        return "holds data after the end of its stream";
    return {};
}

std::string openProblem(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "is not an Ogg Vorbis file";
        case OV_EBADHEADER:
            return "is damaged: its Vorbis headers are broken";
        case OV_EVERSION:
            return "uses a Vorbis version this decoder does not know";
        default:
            return "cannot be decoded (Vorbis error " + std::to_string(code) + ")";
    }
}

}  // namespace

// The file's bytes and the read position libvorbisfile moves through them; it holds a pointer
// to this, so the state stays where it was made.
struct OggVorbisDecoder::State {
    std::shared_ptr<const std::string> bytes;
    std::size_t position = 0;
    OggVorbis_File file{};
    bool fileOpen = false;

    // Runs before the members are destroyed, so ov_clear still finds the bytes alive.
    ~State() {
        if (fileOpen)
            ov_clear(&file);
    }

    // Works like fread: only whole items are copied. With 10 bytes left, a size of 4 and a count
    // of 5, it copies 2 items and moves 8 bytes on. The subtraction cannot wrap, because seek
    // keeps the position within the file.
    static std::size_t read(void* to, std::size_t size, std::size_t count, void* source) {
        auto* self = static_cast<State*>(source);
        if (size == 0)
            return 0;
        const std::size_t left = self->bytes->size() - self->position;
        const std::size_t items = std::min(count, left / size);
        std::memcpy(to, self->bytes->data() + self->position, items * size);
        self->position += items * size;
        return items;
    }

    static int seek(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<State*>(source);
        const auto size = static_cast<ogg_int64_t>(self->bytes->size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<ogg_int64_t>(self->position);
        else if (whence == SEEK_END)
            base = size;
        else if (whence != SEEK_SET)
            return -1;
        // Compared before adding, so a huge offset cannot overflow. In 100 bytes at position 30,
        // SEEK_CUR takes offsets from -30 to 70; a refused one leaves the position alone.
        if (offset < -base || offset > size - base)
            return -1;
        self->position = static_cast<std::size_t>(base + offset);
        return 0;
    }

    static long tell(void* source) {
        return static_cast<long>(static_cast<State*>(source)->position);
    }
};

OggVorbisDecoder::OggVorbisDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
OggVorbisDecoder::~OggVorbisDecoder() = default;

std::unique_ptr<OggVorbisDecoder> OggVorbisDecoder::open(std::shared_ptr<const std::string> bytes,
                                                         std::string& error) {
    if (!bytes) {
        error = "is empty";
        return nullptr;
    }
    error = containerProblem(*bytes);
    if (!error.empty())
        return nullptr;
    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);
    // No close callback, since the shared pointer owns the bytes. Seek and tell make the stream
    // seekable, which the total length and rewind() need.
    const ov_callbacks callbacks{&State::read, &State::seek, nullptr, &State::tell};
    // A failed open clears the file itself.
    if (const int code = ov_open_callbacks(state.get(), &state->file, nullptr, 0, callbacks);
        code != 0) {
        error = openProblem(code);
        return nullptr;
    }
    // From here each early return leaves the clearing to ~State.
    state->fileOpen = true;
    const vorbis_info* info = ov_info(&state->file, -1);
    const ogg_int64_t length = ov_pcm_total(&state->file, -1);
    if (!info || length < 0) {
        error = "is damaged: its length cannot be read";
        return nullptr;
    }
    if (info->channels < 1 || info->channels > kMaxChannels) {
        error = "has " + std::to_string(info->channels) + " channels; mono and stereo play";
        return nullptr;
    }
    if (info->rate < kMinRateHz || info->rate > kMaxRateHz) {
        error = "is sampled at " + std::to_string(info->rate) + " Hz, outside " +
                std::to_string(kMinRateHz) + "–" + std::to_string(kMaxRateHz) + " Hz";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it. Only the pointer moves, not the
    // State, so `info` stays valid below.
    std::unique_ptr<OggVorbisDecoder> decoder(new OggVorbisDecoder(std::move(state)));
    decoder->m_channels = info->channels;
    decoder->m_rateHz = static_cast<int>(info->rate);
    decoder->m_lengthFrames = length;
    return decoder;
}

// ov_read may give less than asked, so it is called until `out` is full or the stream ends. For
// 1024 stereo frames of 4 bytes, a first 2048 bytes make 512 frames, and the next call writes from
// byte 2048.
long OggVorbisDecoder::read(std::int16_t* out, long frames, std::string& error) {
    const long frameBytes = static_cast<long>(m_channels) * kBytesPerSample;
    char* to = reinterpret_cast<char*>(out);
    long filled = 0;
    while (filled < frames) {
        int bitstream = 0;
        const long want = (frames - filled) * frameBytes;
        const long got = ov_read(&m_state->file, to + filled * frameBytes,
                                 static_cast<int>(std::min<long>(want, 1 << 20)), kBigEndianSamples,
                                 kBytesPerSample, kSignedSamples, &bitstream);
        if (got == 0)
            break;
        if (got < 0) {
            error = got == OV_HOLE ? "is damaged: its audio data has a gap"
                                   : "is damaged: its audio data cannot be decoded";
            // Frames already decoded in this call are not reported.
            return -1;
        }
        filled += got / frameBytes;
    }
    return filled;
}

bool OggVorbisDecoder::rewind() {
    // The offset is in bytes of the file, not in samples; zero is its very start.
    return ov_raw_seek(&m_state->file, 0) == 0;
}

}  // namespace stage
