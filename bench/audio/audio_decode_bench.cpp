// Decoding the game's sounds: the engine's decoder (OggVorbisDecoder: the container paged and
// checked once, libvorbis over the page list) against the plain libvorbisfile program over the
// same bytes in memory, and an effect made ready for the mixer whole (decodeEffect: the decode
// and SDL's conversion to the device's format). The two decoders give the same samples: the
// benchmark checks that before it times them.
//
//   build/dev/bench/audio/bench_audio
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/ogg_vorbis_decoder.h"
#include "engine/audio/sound_decoding.h"

namespace {

using Samples = std::vector<std::int16_t>;
constexpr long kChunkFrames = 1024;

std::shared_ptr<const std::string> packagedSound(const char* name) {
    std::ifstream in(std::string(WINGBEAT_SOUNDS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::make_shared<const std::string>(bytes.str());
}

Samples decodeWithEngine(const std::shared_ptr<const std::string>& bytes) {
    std::string error;
    auto decoder = stage::OggVorbisDecoder::open(bytes, error);
    Samples all;
    if (!decoder)
        return all;
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(kChunkFrames * decoder->channels()));
    for (long got; (got = decoder->read(chunk.data(), kChunkFrames, error)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * decoder->channels());
    return all;
}

// The plain program: libvorbisfile reading the bytes from memory.
struct MemoryFile {
    const std::string* bytes;
    std::size_t at = 0;
};

Samples decodeWithVorbisfile(const std::shared_ptr<const std::string>& bytes) {
    MemoryFile source{bytes.get()};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, size_t size, size_t count, void* from) -> size_t {
        auto* file = static_cast<MemoryFile*>(from);
        const std::size_t items =
            size == 0 ? 0 : std::min(count, (file->bytes->size() - file->at) / size);
        std::memcpy(to, file->bytes->data() + file->at, items * size);
        file->at += items * size;
        return items;
    };
    OggVorbis_File file;
    Samples all;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return all;
    char chunk[4096];
    int section = 0;
    for (long got; (got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) > 0;) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk);
        all.insert(all.end(), samples, samples + got / 2);
    }
    ov_clear(&file);
    return all;
}

const char* const kSounds[] = {"sfx_wing.ogg", "sfx_die.ogg", "bg.ogg"};

template <Samples (*Decode)(const std::shared_ptr<const std::string>&)>
void BM_Decode(benchmark::State& state) {
    const auto bytes = packagedSound(kSounds[state.range(0)]);
    const Samples engine = decodeWithEngine(bytes);
    if (engine.empty() || engine != decodeWithVorbisfile(bytes)) {
        state.SkipWithError("the two decoders do not give the same samples");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Decode(bytes));
    state.SetLabel(kSounds[state.range(0)]);
    state.counters["samples"] = static_cast<double>(engine.size());
}

void BM_EngineDecoder(benchmark::State& state) {
    BM_Decode<decodeWithEngine>(state);
}
void BM_PlainVorbisfile(benchmark::State& state) {
    BM_Decode<decodeWithVorbisfile>(state);
}
BENCHMARK(BM_EngineDecoder)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVorbisfile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// An effect made ready for the mixer, as the load worker does on the first play.
void BM_DecodeEffectForTheMixer(benchmark::State& state) {
    const auto bytes = packagedSound(kSounds[state.range(0)]);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(stage::decodeEffect(bytes, error));
    state.SetLabel(kSounds[state.range(0)]);
}
BENCHMARK(BM_DecodeEffectForTheMixer)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Music checked at load, then a track opened to play.
void BM_CheckAndOpenMusic(benchmark::State& state) {
    const auto bytes = packagedSound("bg.ogg");
    std::string error;
    for (auto _ : state) {
        auto music = stage::checkMusic(bytes, error);
        benchmark::DoNotOptimize(stage::openMusic(music, error));
    }
}
BENCHMARK(BM_CheckAndOpenMusic)->Unit(benchmark::kMillisecond);

}  // namespace
