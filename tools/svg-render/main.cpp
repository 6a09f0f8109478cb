// svg-render: renders one SVG drawing to a PNG file.
//
//   svg-render IN.svg -o OUT.png [--scale S | --size WxH]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/imagekit/image.h"
#include "tools/version/program_version.h"

namespace {

const char kUsage[] =
    "usage: svg-render IN.svg -o OUT.png [--scale S | --size WxH]\n"
    "Renders an SVG drawing to PNG: at S times its own size (default 1), or stretched to\n"
    "exactly W by H pixels.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

}  // namespace

// Reads the arguments, renders once and saves. Returns 2 for wrong usage and 1 when rendering or
// saving fails.
int main(int argc, char** argv) {
    std::string in, out;
    double scale = 1;
    // Both stay 0 unless `--size` is given, and that zero later selects rendering by scale.
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("svg-render");
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--scale" && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else if (arg == "--size" && i + 1 < argc) {
            // Both numbers must be read and be positive, so "640" and "0x480" are refused. The
            // index has already moved on, so the message shows the value and not the option.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0) {
                std::fprintf(stderr, "svg-render: --size wants WxH, got \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (in.empty()) {
            in = arg;
        } else {
            std::fprintf(stderr, "svg-render: unexpected argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // A scale that is not a number reads as 0 and is refused here, even when `--size` would make
    // it irrelevant.
    if (in.empty() || out.empty() || scale <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    // `--size` wins over `--scale`, whatever their order on the command line.
    imagekit::Image image = width > 0 ? imagekit::renderSvg(in, width, height, error)
                                      : imagekit::load(in, scale, error);
    // A failed render has width 0 and skips saving, so `error` still holds the reason for the
    // first failure.
    if (image.width == 0 || !imagekit::savePng(image, out, error)) {
        std::fprintf(stderr, "svg-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
