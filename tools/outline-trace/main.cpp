// outline-trace: traces the solid outline of pillar sprites and writes the collision key
// points of every pattern as the game's xml/nodeinfo.xml.
//
//   outline-trace -o nodeinfo.xml [--spacing PTS] [--scale S] [--alpha A] PATTERN:MEMBER=IMAGE...
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/outline-trace/trace.h"
#include "tools/version/program_version.h"

namespace {

const char kUsage[] =
    "usage: outline-trace -o OUT.xml [--spacing PTS] [--scale S] [--alpha A] "
    "PATTERN:MEMBER=IMAGE...\n"
    "Traces the outline of each IMAGE (PNG, or SVG rendered at S times its size; S pixels make\n"
    "one design point) and writes, for every PATTERN scene file, a <ccb name=PATTERN> entry with\n"
    "one <node name=MEMBER> per sprite listing its key points \"x,y\" (design points from the\n"
    "sprite's lower-left corner, y up). Points are at most PTS apart (default 16): choose it no\n"
    "larger than the bird's collision diameter. Pixels with alpha >= A (default 128) are solid.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

std::string format(double v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    double spacing = 16, scale = 1;
    int alpha = 128;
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
        } else {
            const auto colon = arg.find(':'), equals = arg.find('=');
            if (colon == std::string::npos || equals == std::string::npos || equals < colon ||
                colon == 0 || equals == colon + 1 || equals + 1 == arg.size()) {
                std::fprintf(stderr, "outline-trace: \"%s\" is not PATTERN:MEMBER=IMAGE\n%s",
                             arg.c_str(), kUsage);
                return 2;
            }
            sprites[arg.substr(0, colon)][arg.substr(colon + 1, equals - colon - 1)] =
                arg.substr(equals + 1);
        }
    }
    if (out.empty() || sprites.empty() || spacing <= 0 || scale <= 0 || alpha < 1 || alpha > 255) {
        std::fputs(kUsage, stderr);
        return 2;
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
    std::ofstream file(out, std::ios::binary);
    file << xml.str();
    if (!file) {
        std::fprintf(stderr, "outline-trace: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
