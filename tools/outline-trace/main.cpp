// outline-trace: traces the solid outline of every pillar sprite of every pattern and writes
// the collision key points as the game's xml/nodeinfo.xml. A pattern is its scene source: the
// sprites and the drawings they show are read from it, so nothing else lists them.
//
//   outline-trace -o nodeinfo.xml [--spacing PTS] [--scale S] [--alpha A] --art DIR...
//   SCENE.json...
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/checked_write.h"
#include "tools/outline-trace/pattern_sprites.h"
#include "tools/outline-trace/trace.h"
#include "tools/version/program_version.h"

namespace {

const char kUsage[] =
    "usage: outline-trace -o OUT.xml [--spacing PTS] [--scale S] [--alpha A] --art DIR... "
    "SCENE.json...\n"
    "Every SCENE source whose root is a \"BlockLayer\" is a pillar pattern named like the file\n"
    "(pillar_gap300.json: pillar_gap300); other scene files are passed over. Each sprite that is\n"
    "a direct child of a pattern's root, assigned to the root by member name, is traced from the\n"
    "drawing of its frame: frame NAME.png is NAME.svg (rendered at S times its size; S pixels\n"
    "make one design point) or NAME.png in the first --art DIR that has it. The output has a\n"
    "<ccb name=PATTERN> entry per pattern with one <node name=MEMBER> per sprite listing its key\n"
    "points \"x,y\" (design points from the sprite's lower-left corner, y up). Points are at most "
    "PTS apart (default 16): choose it no\n"
    "larger than the bird's collision diameter. Pixels with alpha >= A (default 128) are solid.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

std::string format(double v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

// The drawing of frame `frame` ("NAME.png"): NAME.svg or NAME.png in the first folder with one.
std::string drawingOf(const std::string& frame, const std::vector<std::string>& artFolders) {
    const std::string stem = frame.size() > 4 && frame.compare(frame.size() - 4, 4, ".png") == 0
                                 ? frame.substr(0, frame.size() - 4)
                                 : frame;
    for (const std::string& folder : artFolders) {
        for (const char* extension : {".svg", ".png"}) {
            const std::string path = folder + "/" + stem + extension;
            if (std::ifstream(path).good())
                return path;
        }
    }
    return {};
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    double spacing = 16, scale = 1;
    int alpha = 128;
    std::vector<std::string> artFolders, scenes;
    std::map<std::string, std::map<std::string, std::string>>
        sprites;  // pattern -> member -> image
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("outline-trace");
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--spacing" && i + 1 < argc) {
            spacing = std::atof(argv[++i]);
        } else if (arg == "--scale" && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else if (arg == "--alpha" && i + 1 < argc) {
            alpha = std::atoi(argv[++i]);
        } else if (arg == "--art" && i + 1 < argc) {
            artFolders.emplace_back(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-') {
            scenes.push_back(arg);
        } else {
            std::fprintf(stderr, "outline-trace: unknown argument \"%s\"\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (out.empty() || scenes.empty() || artFolders.empty() || spacing <= 0 || scale <= 0 ||
        alpha < 1 || alpha > 255) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (const std::string& scene : scenes) {
        std::ifstream in(scene, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bool isPattern = false;
        std::vector<outline::PatternSprite> found;
        std::string error;
        if (!in || !outline::readPatternSprites(text.str(), isPattern, found, error)) {
            std::fprintf(stderr, "outline-trace: %s: %s\n", scene.c_str(),
                         in ? error.c_str() : "cannot be read");
            return 2;
        }
        if (isPattern && found.empty()) {
            std::fprintf(stderr, "outline-trace: %s: a pattern without a named pillar sprite\n",
                         scene.c_str());
            return 2;
        }
        for (const outline::PatternSprite& sprite : found) {
            const std::string drawing = drawingOf(sprite.frame, artFolders);
            if (drawing.empty()) {
                std::fprintf(stderr,
                             "outline-trace: %s: sprite %s shows %s, which no --art folder "
                             "draws\n",
                             scene.c_str(), sprite.member.c_str(), sprite.frame.c_str());
                return 2;
            }
            sprites[baseName(scene)][sprite.member] = drawing;
        }
    }
    std::map<std::string, std::vector<outline::Point>> traced;  // each image once
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Made by outline-trace from the pillar art; do not edit by hand. -->\n<nodeinfo>\n";
    for (const auto& [pattern, members] : sprites) {
        xml << "  <ccb name=\"" << pattern << "\">\n";
        for (const auto& [member, image] : members) {
            if (!traced.count(image)) {
                std::string error;
                imagekit::Image pixels = imagekit::load(image, scale, error);
                if (pixels.width == 0) {
                    std::fprintf(stderr, "outline-trace: %s\n", error.c_str());
                    return 1;
                }
                traced[image] = outline::traceOutline(pixels, alpha, spacing, scale);
            }
            xml << "    <node name=\"" << member << "\">";
            for (const auto& p : traced[image])
                xml << "<p>" << format(p.x) << "," << format(p.y) << "</p>";
            xml << "</node>\n";
        }
        xml << "  </ccb>\n";
    }
    xml << "</nodeinfo>\n";
    if (std::string error; !stage::replaceFile(out, xml.str(), error)) {
        std::fprintf(stderr, "outline-trace: %s %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
