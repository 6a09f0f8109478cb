// sheet-pack: packs images (PNG, or SVG rendered at a scale) into one sprite sheet, written as
// OUT.png and OUT.plist. Each frame is named after its file, with the extension ".png".
//
//   sheet-pack -o img/Ui1 [--scale S] [--padding P] [--max-width W] [--no-trim] IMAGES...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/checked_write.h"
#include "tools/sheet-pack/packer.h"
#include "tools/version/program_version.h"

namespace {

const char kUsage[] =
    "usage: sheet-pack -o OUT [--scale S] [--padding P] [--max-width W] [--no-trim] IMAGES...\n"
    "Packs PNG and SVG images into the sprite sheet OUT.png with its frame list OUT.plist.\n"
    "SVGs are rendered at S times their own size (default 1). Transparent borders are trimmed\n"
    "(the frame list keeps the original size and offset) unless --no-trim is given. Frames are\n"
    "named after their files with the extension .png (art/bird_1.svg -> bird_1.png).\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

// Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole path is kept.
// Only the last extension goes: "art/bird.v2.svg" becomes "bird.v2.png", and "bird" becomes
// "bird.png".
std::string frameName(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    const auto dot = base.find_last_of('.');
    return (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    double scale = 1;
    int padding = 2, maxWidth = 2048;
    bool trim = true;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("sheet-pack");
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            // An option that takes a value matches only if an argument follows it, so a trailing
            // "-o" falls through to the unknown option branch and exits with 2.
            out = argv[++i];
        } else if (arg == "--scale" && i + 1 < argc) {
            // atof and atoi give 0 for text that is not a number, which the range check after the
            // loop turns into the usage message.
            scale = std::atof(argv[++i]);
        } else if (arg == "--padding" && i + 1 < argc) {
            padding = std::atoi(argv[++i]);
        } else if (arg == "--max-width" && i + 1 < argc) {
            maxWidth = std::atoi(argv[++i]);
        } else if (arg == "--no-trim") {
            trim = false;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "sheet-pack: unknown option \"%s\"\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    // Exit code 2 stands for a wrong command line; faults in reading, naming or writing images
    // below give 1.
    if (out.empty() || inputs.empty() || scale <= 0 || padding < 1 || maxWidth < 16) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<sheetpack::Frame> frames;
    for (const auto& path : inputs) {
        std::string error;
        imagekit::Image source = imagekit::load(path, scale, error);
        // A zero width is how a failed load shows; error then holds the text to print.
        if (source.width == 0) {
            std::fprintf(stderr, "sheet-pack: %s\n", error.c_str());
            return 1;
        }
        sheetpack::Frame frame;
        frame.name = frameName(path);
        // The size before trimming is kept beside the trimmed rectangle. A 64x64 image whose
        // visible part is 40x50 at (10, 8) gets trimmed {10, 8, 40, 50} and source size 64x64, so
        // the frame list can still describe the original placement.
        frame.sourceWidth = source.width;
        frame.sourceHeight = source.height;
        frame.trimmed = trim ? imagekit::opaqueBounds(source)
                             : imagekit::PixelRect{0, 0, source.width, source.height};
        if (frame.trimmed.width == 0)
            frame.trimmed = {0, 0, 1, 1};  // a blank image keeps one pixel
        frame.image = imagekit::crop(source, frame.trimmed);
        // Frames are told apart by name alone, and directory and extension play no part in it:
        // a/bird.svg and b/bird.png both make "bird.png" and stop the run before anything is
        // written.
        for (const auto& other : frames) {
            if (other.name == frame.name) {
                std::fprintf(stderr, "sheet-pack: two inputs make the frame \"%s\"\n",
                             frame.name.c_str());
                return 1;
            }
        }
        frames.push_back(std::move(frame));
    }
    int width = 0, height = 0;
    // Sets each frame's x and y and the sheet size. It must run before compose and plistText,
    // which both take the placed frames and that size.
    sheetpack::pack(frames, maxWidth, padding, width, height);
    std::string error;
    // The frame list names the texture without its directory: for "-o img/Ui1" it holds "Ui1.png",
    // while the image itself goes to img/Ui1.png.
    const std::string textureFile = out.substr(out.find_last_of('/') + 1) + ".png";
    // The image is written first, so a failure here returns before the frame list is touched.
    if (!imagekit::savePng(sheetpack::compose(frames, width, height), out + ".png", error)) {
        std::fprintf(stderr, "sheet-pack: %s\n", error.c_str());
        return 1;
    }
    if (!stage::replaceFile(out + ".plist", sheetpack::plistText(frames, textureFile, width, height),
                            error)) {
        std::fprintf(stderr, "sheet-pack: %s.plist %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
