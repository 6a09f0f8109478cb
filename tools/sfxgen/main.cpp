// sfxgen: synthesises a sound from a recipe and writes it as Ogg Vorbis.
//
//   sfxgen RECIPE.json -o OUT.ogg
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/sfxgen/ogg_writer.h"
#include "tools/sfxgen/synth.h"
#include "tools/version/program_version.h"

namespace {

// Shown on stdout when asked for with --help, and on stderr with exit code 2 when the arguments
// are wrong.
const char kUsage[] =
    "usage: sfxgen RECIPE.json -o OUT.ogg\n"
    "Synthesises the sound a recipe describes (voices, or a looping note score) and writes it\n"
    "as mono Ogg Vorbis at 44.1 kHz. The recipe format is described in tools/sfxgen/synth.h.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

// Appends the file to text in blocks of up to 4096 bytes, without clearing what is there. Binary
// mode keeps the bytes as they are, with no line-end translation. An empty file gives true and
// adds nothing.
bool readFile(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return true;
}

}  // namespace

// Exit codes: 0 for success, --help and --version, 1 when reading, rendering or writing fails, 2
// for a wrong command line.
int main(int argc, char** argv) {
    const char* recipePath = nullptr;
    const char* outPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            wingbeat::printProgramVersion("sfxgen");
            return 0;
        }
        // Takes the following argument as the output path, so -o may stand before or after the
        // recipe; if it is repeated, the last path counts.
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            outPath = argv[++i];
        } else if (!recipePath) {
            recipePath = argv[i];
        } else {
            std::fprintf(stderr, "sfxgen: unexpected argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!recipePath || !outPath) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string recipe;
    if (!readFile(recipePath, recipe)) {
        std::fprintf(stderr, "sfxgen: cannot read %s\n", recipePath);
        return 1;
    }
    std::vector<float> samples;
    std::string error;
    // The whole sound is rendered into memory before the output path is used, so a faulty recipe
    // leaves an existing output file alone.
    if (!sfx::render(recipe, samples, error)) {
        std::fprintf(stderr, "sfxgen: %s: %s\n", recipePath, error.c_str());
        return 1;
    }
    if (!sfx::writeOggVorbis(outPath, samples, sfx::kSampleRate, error)) {
        std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
