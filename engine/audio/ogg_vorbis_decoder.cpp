#include "engine/audio/ogg_vorbis_decoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace stage {
namespace {

constexpr int kVorbisHeaderPackets = 3;
// Decoded samples are floats of full scale ±1; 16-bit samples span ±32768.
constexpr float kSampleScale = 32768.0f;
constexpr int kLowestSample = std::numeric_limits<std::int16_t>::min();
constexpr int kHighestSample = std::numeric_limits<std::int16_t>::max();

// Where one page of the file lies.
struct PageSpan {
    std::size_t headerAt = 0;
    long headerBytes = 0;
    long bodyBytes = 0;
};

std::string headerProblem(int code) {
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

// libogg's page reader over the whole file: finds every page and checks its checksum. The page
// it gives points into the reader's own copy, so only its position in the file is kept.
class PageReader {
  public:
    PageReader() { ogg_sync_init(&m_sync); }
    ~PageReader() { ogg_sync_clear(&m_sync); }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // Hands the file to the reader; false when libogg has no room for it.
    bool take(const std::string& bytes) {
        char* buffer = ogg_sync_buffer(&m_sync, static_cast<long>(bytes.size()));
        if (!buffer)
            return false;
        std::memcpy(buffer, bytes.data(), bytes.size());
        return ogg_sync_wrote(&m_sync, static_cast<long>(bytes.size())) == 0;
    }
    // 1: a page; 0: no whole page left; -1: bytes skipped that are no page (or fail its checksum).
    int next(ogg_page& page) { return ogg_sync_pageout(&m_sync, &page); }
    bool hasBytesLeft() const { return m_sync.fill > m_sync.returned; }
    // Where `page` (just given by next()) starts in the file.
    std::size_t offsetOf(const ogg_page& page) const {
        return static_cast<std::size_t>(page.header - m_sync.data);
    }

  private:
    ogg_sync_state m_sync{};
};

// Pages through the whole file once: one logical stream from its first page to a page that ends
// it, every page intact. The pages in order, or the reason the container is refused.
std::string readPages(const std::string& bytes, std::vector<PageSpan>& pages) {
    if (bytes.empty())
        return "is empty";
    PageReader reader;
    if (!reader.take(bytes))
        return "cannot be read: no memory for its pages";
    ogg_page page;
    bool ended = false;
    long serial = 0;
    for (;;) {
        const int got = reader.next(page);
        if (got == 0)
            break;
        if (got < 0)
            return pages.empty() ? "is not an Ogg Vorbis file"
                                 : "is damaged: a page is broken or fails its checksum";
        if (ended)
            return "holds data after the end of its stream";
        if (pages.empty()) {
            if (!ogg_page_bos(&page))
                return "is damaged: it does not begin with a stream's first page";
            serial = ogg_page_serialno(&page);
        } else if (ogg_page_serialno(&page) != serial || ogg_page_bos(&page)) {
            return "holds more than one stream; a sound has one";
        }
        ended = ogg_page_eos(&page) != 0;
        pages.push_back({reader.offsetOf(page), page.header_len, page.body_len});
    }
    if (pages.empty())
        return "is not an Ogg Vorbis file";
    if (!ended)
        return "is cut short: its stream does not end";
    if (reader.hasBytesLeft())
        return "holds data after the end of its stream";
    return {};
}

}  // namespace

struct OggVorbisDecoder::File {
    std::shared_ptr<const std::string> bytes;
    std::vector<PageSpan> pages;
};

std::shared_ptr<const OggVorbisDecoder::File> OggVorbisDecoder::pageThrough(
    std::shared_ptr<const std::string> bytes, std::string& error) {
    if (!bytes) {
        error = "is empty";
        return nullptr;
    }
    auto file = std::make_shared<File>();
    error = readPages(*bytes, file->pages);
    if (!error.empty())
        return nullptr;
    file->bytes = std::move(bytes);
    return file;
}

// The paged file, and libvorbis's decoding state over it.
struct OggVorbisDecoder::State {
    std::shared_ptr<const File> file;
    // The first page after the header packets, where a rewind starts.
    std::size_t firstAudioPage = 0;
    std::size_t nextPage = 0;
    // Frames given so far, and the most the stream holds (its last page's granule position),
    // beyond which the last block's padding is cut off.
    std::int64_t framesGiven = 0;
    std::int64_t lengthFrames = 0;

    vorbis_info info{};
    vorbis_comment comment{};
    ogg_stream_state stream{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool streamReady = false, decoding = false;

    State() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~State() {
        if (decoding) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        if (streamReady)
            ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::size_t pageCount() const { return file->pages.size(); }
    // The page at `index` as libogg sees it, pointing into the file's bytes (only read).
    ogg_page page(std::size_t index) const {
        const PageSpan& span = file->pages[index];
        auto* header = reinterpret_cast<unsigned char*>(
            const_cast<char*>(file->bytes->data() + span.headerAt));
        return ogg_page{header, span.headerBytes, header + span.headerBytes, span.bodyBytes};
    }

    // Reads the three header packets; empty, or the reason they are refused.
    std::string readHeaders() {
        const ogg_page first = page(0);
        ogg_stream_init(&stream, ogg_page_serialno(&first));
        streamReady = true;
        int headers = 0;
        while (headers < kVorbisHeaderPackets) {
            ogg_packet packet;
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got < 0)
                return "is damaged: its Vorbis headers are broken";
            if (got == 0) {
                if (nextPage == pageCount())
                    return "is cut short: its stream does not end";
                ogg_page next = page(nextPage++);
                ogg_stream_pagein(&stream, &next);
                continue;
            }
            if (const int code = vorbis_synthesis_headerin(&info, &comment, &packet); code != 0)
                return headers == 0 && code == OV_ENOTVORBIS
                           ? headerProblem(code)
                           : headerProblem(code == OV_ENOTVORBIS ? OV_EBADHEADER : code);
            ++headers;
        }
        firstAudioPage = nextPage;
        // A page on which no packet ends carries no position (-1): the last one that does.
        for (std::size_t index = pageCount(); index-- > 0 && lengthFrames == 0;) {
            const ogg_page candidate = page(index);
            lengthFrames = std::max<std::int64_t>(0, ogg_page_granulepos(&candidate));
        }
        return {};
    }

    bool startDecoding() {
        if (vorbis_synthesis_init(&dsp, &info) != 0)
            return false;
        if (vorbis_block_init(&dsp, &block) != 0) {
            vorbis_dsp_clear(&dsp);
            return false;
        }
        decoding = true;
        return true;
    }
};

OggVorbisDecoder::OggVorbisDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
OggVorbisDecoder::~OggVorbisDecoder() = default;

std::unique_ptr<OggVorbisDecoder> OggVorbisDecoder::open(std::shared_ptr<const std::string> bytes,
                                                         std::string& error) {
    std::shared_ptr<const File> file = pageThrough(std::move(bytes), error);
    return file ? open(std::move(file), error) : nullptr;
}

std::unique_ptr<OggVorbisDecoder> OggVorbisDecoder::open(std::shared_ptr<const File> file,
                                                         std::string& error) {
    auto state = std::make_unique<State>();
    state->file = std::move(file);
    error = state->readHeaders();
    if (!error.empty())
        return nullptr;
    const vorbis_info& info = state->info;
    if (info.channels < 1 || info.channels > kMaxChannels) {
        error = "has " + std::to_string(info.channels) + " channels; mono and stereo play";
        return nullptr;
    }
    if (info.rate < kMinRateHz || info.rate > kMaxRateHz) {
        error = "is sampled at " + std::to_string(info.rate) + " Hz, outside " +
                std::to_string(kMinRateHz) + "–" + std::to_string(kMaxRateHz) + " Hz";
        return nullptr;
    }
    if (!state->startDecoding()) {
        error = "is damaged: its Vorbis headers are broken";
        return nullptr;
    }
    std::unique_ptr<OggVorbisDecoder> decoder(new OggVorbisDecoder(std::move(state)));
    decoder->m_channels = decoder->m_state->info.channels;
    decoder->m_rateHz = static_cast<int>(decoder->m_state->info.rate);
    decoder->m_lengthFrames = decoder->m_state->lengthFrames;
    return decoder;
}

long OggVorbisDecoder::read(std::int16_t* out, long frames, std::string& error) {
    State& s = *m_state;
    long filled = 0;
    while (filled < frames) {
        float** pcm = nullptr;
        const int ready = vorbis_synthesis_pcmout(&s.dsp, &pcm);
        if (ready > 0) {
            // The last block decodes past the stream's end: what lies beyond its length is cut.
            const std::int64_t left = std::max<std::int64_t>(0, s.lengthFrames - s.framesGiven);
            const long take = static_cast<long>(
                std::min<std::int64_t>({ready, frames - filled, left}));
            for (long frame = 0; frame < take; ++frame) {
                for (int channel = 0; channel < m_channels; ++channel) {
                    // Rounded to nearest, ties to even: the samples libvorbisfile gives.
                    const long value = std::lrintf(pcm[channel][frame] * kSampleScale);
                    out[(filled + frame) * m_channels + channel] =
                        static_cast<std::int16_t>(std::clamp<long>(value, kLowestSample, kHighestSample));
                }
            }
            filled += take;
            s.framesGiven += take;
            vorbis_synthesis_read(&s.dsp, take > 0 ? static_cast<int>(take) : ready);
            continue;
        }
        ogg_packet packet;
        const int got = ogg_stream_packetout(&s.stream, &packet);
        if (got < 0) {
            error = "is damaged: its audio data has a gap";
            return -1;
        }
        if (got == 0) {
            if (s.nextPage == s.pageCount())
                break;  // the end of the stream
            ogg_page next = s.page(s.nextPage++);
            ogg_stream_pagein(&s.stream, &next);
            continue;
        }
        if (vorbis_synthesis(&s.block, &packet) != 0 ||
            vorbis_synthesis_blockin(&s.dsp, &s.block) != 0) {
            error = "is damaged: its audio data cannot be decoded";
            return -1;
        }
    }
    return filled;
}

bool OggVorbisDecoder::rewind() {
    State& s = *m_state;
    if (ogg_stream_reset(&s.stream) != 0 || vorbis_synthesis_restart(&s.dsp) != 0)
        return false;
    s.nextPage = s.firstAudioPage;
    s.framesGiven = 0;
    return true;
}

}  // namespace stage
