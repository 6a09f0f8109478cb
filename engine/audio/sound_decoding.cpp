#include "engine/audio/sound_decoding.h"

#include <SDL_audio.h>

#include <algorithm>
#include <vector>

#include "engine/audio/ogg_vorbis_decoder.h"

namespace stage {
namespace {

// Frames decoded at a time: a few milliseconds of sound, a small buffer.
constexpr long kDecodeFrames = 1024;

struct StreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

std::string conversionProblem() {
    return std::string("cannot be converted to the device's format (") + SDL_GetError() + ")";
}

// SDL's converter from a file's channels and rate to the device's. SDL's flush keeps the
// resampler's last frames back, so the end of the input is pushed through with a little silence
// and the output cut to the length the input makes at the device's rate.
class DeviceConverter {
  public:
    static std::unique_ptr<DeviceConverter> make(const OggVorbisDecoder& decoder,
                                                 std::string& error) {
        SDL_AudioStream* stream =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(decoder.channels()),
                               decoder.rateHz(), AUDIO_S16SYS, kDeviceChannels, kDeviceRateHz);
        if (!stream) {
            error = conversionProblem();
            return nullptr;
        }
        return std::unique_ptr<DeviceConverter>(
            new DeviceConverter(stream, decoder.channels(), decoder.rateHz()));
    }

    bool put(const std::int16_t* samples, long frames, std::string& error) {
        const auto bytes = static_cast<int>(frames * m_channels * sizeof(std::int16_t));
        if (SDL_AudioStreamPut(m_stream.get(), samples, bytes) != 0) {
            error = conversionProblem();
            return false;
        }
        m_framesIn += frames;
        return true;
    }

    // The input has ended: what SDL holds back comes out, and no more than the input makes.
    void finish() {
        const std::vector<std::int16_t> silence(
            static_cast<std::size_t>(m_rateHz / kFlushSilencePerSecond * m_channels), 0);
        SDL_AudioStreamPut(m_stream.get(), silence.data(),
                           static_cast<int>(silence.size() * sizeof(std::int16_t)));
        SDL_AudioStreamFlush(m_stream.get());
        m_framesLeft = m_framesIn * kDeviceRateHz / m_rateHz - m_framesOut;
    }
    bool finished() const { return m_framesLeft >= 0; }

    std::size_t available() const {
        const auto ready =
            static_cast<std::int64_t>(SDL_AudioStreamAvailable(m_stream.get()) / kDeviceFrameBytes);
        return static_cast<std::size_t>(finished() ? std::min(ready, m_framesLeft) : ready);
    }

    // Up to `frames` converted frames into `out`; how many.
    std::size_t get(DeviceSample* out, std::size_t frames) {
        const std::size_t count = std::min(frames, available());
        const int got =
            SDL_AudioStreamGet(m_stream.get(), out, static_cast<int>(count * kDeviceFrameBytes));
        const std::size_t taken = got > 0 ? static_cast<std::size_t>(got) / kDeviceFrameBytes : 0;
        m_framesOut += static_cast<std::int64_t>(taken);
        if (finished())
            m_framesLeft -= static_cast<std::int64_t>(taken);
        return taken;
    }

    // Empty, as new, for the input to start over.
    void restart() {
        SDL_AudioStreamClear(m_stream.get());
        m_framesIn = m_framesOut = 0;
        m_framesLeft = -1;
    }

  private:
    // The silence that pushes the end through: a hundredth of a second of input.
    static constexpr int kFlushSilencePerSecond = 100;

    DeviceConverter(SDL_AudioStream* stream, int channels, int rateHz)
        : m_stream(stream), m_channels(channels), m_rateHz(rateHz) {}

    std::unique_ptr<SDL_AudioStream, StreamFree> m_stream;
    int m_channels;
    int m_rateHz;
    std::int64_t m_framesIn = 0;
    std::int64_t m_framesOut = 0;
    // Frames still to give once the input has ended; -1 before.
    std::int64_t m_framesLeft = -1;
};

// Music from its file's bytes: decoded a little ahead of what the mixer asks for, converted.
class OggMusic final : public MusicSource {
  public:
    OggMusic(std::unique_ptr<OggVorbisDecoder> decoder, std::unique_ptr<DeviceConverter> converter)
        : m_decoder(std::move(decoder)),
          m_converter(std::move(converter)),
          m_decoded(static_cast<std::size_t>(kDecodeFrames * m_decoder->channels())) {}

    std::size_t read(DeviceSample* out, std::size_t frames) override {
        while (m_converter->available() < frames && !m_converter->finished()) decodeMore();
        return m_converter->get(out, frames);
    }

    bool rewind() override {
        if (!m_decoder->rewind())
            return false;
        m_converter->restart();
        return true;
    }

  private:
    // The end of the track, or damaged data, ends the input.
    void decodeMore() {
        std::string error;
        const long got = m_decoder->read(m_decoded.data(), kDecodeFrames, error);
        if (got <= 0 || !m_converter->put(m_decoded.data(), got, error))
            m_converter->finish();
    }

    std::unique_ptr<OggVorbisDecoder> m_decoder;
    std::unique_ptr<DeviceConverter> m_converter;
    std::vector<std::int16_t> m_decoded;
};

}  // namespace

std::shared_ptr<const PcmSound> decodeEffect(std::shared_ptr<const std::string> bytes,
                                             std::string& error) {
    std::unique_ptr<OggVorbisDecoder> decoder = OggVorbisDecoder::open(std::move(bytes), error);
    if (!decoder)
        return nullptr;
    const std::int64_t maxFrames = std::int64_t{kMaxEffectSeconds} * decoder->rateHz();
    const std::string tooLong =
        "lasts longer than " + std::to_string(kMaxEffectSeconds) + " s, the longest effect";
    if (decoder->lengthFrames() > maxFrames) {
        error = tooLong;
        return nullptr;
    }
    std::unique_ptr<DeviceConverter> converter = DeviceConverter::make(*decoder, error);
    if (!converter)
        return nullptr;
    std::vector<std::int16_t> decoded(
        static_cast<std::size_t>(kDecodeFrames * decoder->channels()));
    // The last page's length can disagree with the data, so the limit holds while decoding too.
    std::int64_t total = 0;
    for (;;) {
        const long got = decoder->read(decoded.data(), kDecodeFrames, error);
        if (got < 0)
            return nullptr;
        if (got == 0)
            break;
        total += got;
        if (total > maxFrames) {
            error = tooLong;
            return nullptr;
        }
        if (!converter->put(decoded.data(), got, error))
            return nullptr;
    }
    converter->finish();
    auto sound = std::make_shared<PcmSound>();
    sound->samples.resize(converter->available() * kDeviceChannels);
    sound->samples.resize(converter->get(sound->samples.data(), converter->available()) *
                          kDeviceChannels);
    return sound;
}

std::shared_ptr<const CheckedMusic> checkMusic(std::shared_ptr<const std::string> bytes,
                                               std::string& error) {
    std::shared_ptr<const CheckedMusic> music =
        OggVorbisDecoder::pageThrough(std::move(bytes), error);
    // The headers too: a file that pages well but is no Vorbis stream is refused at load.
    return music && OggVorbisDecoder::open(music, error) ? music : nullptr;
}

std::unique_ptr<MusicSource> openMusic(std::shared_ptr<const std::string> bytes,
                                       std::string& error) {
    std::shared_ptr<const CheckedMusic> music =
        OggVorbisDecoder::pageThrough(std::move(bytes), error);
    return music ? openMusic(std::move(music), error) : nullptr;
}

std::unique_ptr<MusicSource> openMusic(std::shared_ptr<const CheckedMusic> music,
                                       std::string& error) {
    std::unique_ptr<OggVorbisDecoder> decoder = OggVorbisDecoder::open(std::move(music), error);
    if (!decoder)
        return nullptr;
    std::unique_ptr<DeviceConverter> converter = DeviceConverter::make(*decoder, error);
    if (!converter)
        return nullptr;
    return std::make_unique<OggMusic>(std::move(decoder), std::move(converter));
}

}  // namespace stage
