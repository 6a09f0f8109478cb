/*
 * Encodes mono float samples as one Vorbis stream and writes it out as Ogg pages. Samples go in
 * chunks into the analysis state, which yields blocks; each block becomes packets, and the stream
 * gathers packets into pages that are appended to the file. Every stage is drained before the next
 * chunk goes in. The destination is settled only by the commit at the end.
 */
#include "tools/sfxgen/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "engine/files/checked_write.h"

namespace sfx {
namespace {

// Each libvorbis state lives in one RAII holder, cleared in reverse order of creation.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Tell the destructor which states were set up. When the encoder refuses the settings, the
    // function returns with only info and comment initialised, and clearing the other three would
    // read uninitialised memory.
    bool dspReady = false, blockReady = false, streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (blockReady)
            vorbis_block_clear(&block);
        if (dspReady)
            vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// libogg keeps a page's header and body in two separate buffers; they must be appended in this
// order to form one page.
void writePage(stage::FileReplacement& file, const ogg_page& page) {
    file.append({reinterpret_cast<const char*>(page.header),
                 static_cast<std::size_t>(page.header_len)});
    file.append({reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len)});
}

// Serial number of the single logical stream: fixed for reproducible files.
constexpr int kStreamSerial = 0x57424154;
constexpr float kQuality = 0.4f;
constexpr int kChunkSamples = 4096;

}  // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate,
                    std::string& error) {
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, 1, sampleRate, kQuality) != 0) {
        error = "the encoder refused the settings";
        return false;
    }
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "wingbeat sfxgen");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    enc.dspReady = true;
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.blockReady = true;
    ogg_stream_init(&enc.stream, kStreamSerial);
    enc.streamReady = true;

    // A failed write shows at the commit, which then replaces nothing.
    stage::FileReplacement file(path);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &commentPacket);
    ogg_stream_packetin(&enc.stream, &codePacket);
    ogg_page page;
    // Flush rather than pageout: it forces out a page that is not yet full, so the headers end on
    // their own page and audio starts on a fresh one, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&enc.stream, &page) != 0) {
        writePage(file, page);
    }
    std::size_t position = 0;
    bool ended = false;
    while (!ended) {
        // With 10000 samples the passes take 4096, 4096, 1808 and then 0. Empty input goes
        // straight to the 0 pass, so the stream is still ended properly.
        const std::size_t count = std::min<std::size_t>(kChunkSamples, samples.size() - position);
        if (count == 0) {
            vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
        } else {
            // The encoder was set up with one channel, so only buffer[0] is filled.
            float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(position),
                      samples.begin() + static_cast<std::ptrdiff_t>(position + count), buffer[0]);
            vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
            position += count;
        }
        while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
            vorbis_analysis(&enc.block, nullptr);
            vorbis_bitrate_addblock(&enc.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) != 0) {
                ogg_stream_packetin(&enc.stream, &packet);
                while (ogg_stream_pageout(&enc.stream, &page) != 0) {
                    writePage(file, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // The zero pass is the last one even if pageout held back the final page; the flush below
        // then writes it.
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&enc.stream, &page) != 0) {
        writePage(file, page);
    }
    if (!file.commit(error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace sfx
