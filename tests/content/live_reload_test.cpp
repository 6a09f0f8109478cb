// Live reload in the window (under a virtual X display): a pattern file rewritten while the game
// runs shows in the next pattern made from it, and a broken file is refused while the game keeps
// the one it had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image.h"

#if defined(WINGBEAT_HOST) && defined(WINGBEAT_COURSE_INPUT)
namespace {

namespace fs = std::filesystem;

// When things happen in this run (the taps of the whole course keep the bird flying): play
// starts on tick kPlayStartTick, the first pattern (pillar_gap360 at y 660) stands at x 300 on
// kFirstPatternShownTick, the first pillar_gap330 (pattern 8) is read on kGap330ReadTick.
constexpr int kPlayStartTick = 287;
constexpr int kFirstPatternShownTick = 402;
constexpr int kGap330ReadTick = 909;
constexpr int kTicks = kGap330ReadTick + 20;
// The files change once the window has run this long, before any pattern is made.
constexpr int kChangeAtTick = 30;
// A point of the first pattern's upper pillar at kFirstPatternShownTick, design points.
constexpr int kPillarX = 300 + 60, kPillarY = 660 + 300;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(LiveReload, AChangedPatternShowsInTheNextOneMadeAndABrokenFileIsRefused) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1"))
        GTEST_SKIP() << "xvfb-run is not installed (scripts/packages.txt)";
    const fs::path work =
        fs::temp_directory_path() / ("wingbeat-live-reload-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    // The content build's tree, copied so that the test can rewrite it.
    const fs::path package = work / "Resources";
    fs::copy(WINGBEAT_PACKAGE_DIR, package, fs::copy_options::recursive);
    {
        std::ofstream taps(work / "taps.input");
        std::istringstream course(readWhole(WINGBEAT_COURSE_INPUT));
        for (std::string line; std::getline(course, line);) {
            if (!line.empty() && line[0] != '#')
                taps << std::atol(line.c_str()) + kPlayStartTick << line.substr(line.find(' '))
                     << '\n';
        }
    }
    const fs::path trace = work / "trace.jsonl", shot = work / "shot.png";
    std::ofstream(work / "play.sh")
        << quoted(WINGBEAT_HOST) << " --live-reload --resources " << quoted(package)
        << " --data-dir " << quoted(work / "data") << " --clock 1700000000 --ticks " << kTicks
        << " --input " << quoted(work / "taps.input") << " --trace " << quoted(trace)
        << " --window-size 640x1136 --renderer software --window-screenshot "
        << kFirstPatternShownTick << ":" << shot.string() << " > " << quoted(work / "window.log")
        << " 2>&1 &\n"
        << "game=$!\n"
        // The trace grows in its temporary until the run ends (run_outputs.h).
        << "until [ \"$(cat " << quoted(work) << "/.trace.jsonl.partial-* 2>/dev/null | wc -l)\" -ge "
        << kChangeAtTick << " ]; do sleep 0.05; done\n"
        << "cp " << quoted(fs::path(WINGBEAT_LIVE_FIXTURES) / "pillar_gap360.ccbi") << " "
        << quoted(package / "spriteBuilder/pillar_gap360.ccbi") << "\n"
        << "printf 'not a scene file' > " << quoted(package / "spriteBuilder/pillar_gap330.ccbi")
        << "\n"
        << "wait $game\n";
    const std::string window =
        std::string("LSAN_OPTIONS=suppressions=") + quoted(WINGBEAT_LSAN_SUPPRESSIONS) +
        " xvfb-run -a -s '-screen 0 1280x1600x24' sh " + quoted(work / "play.sh");
    const int status = std::system(window.c_str());
    const std::string log = readWhole(work / "window.log");
    ASSERT_EQ(status, 0) << log;

    EXPECT_NE(log.find("live reload: pillar_gap360.ccbi changed"), std::string::npos) << log;
    EXPECT_NE(log.find("live reload: pillar_gap330.ccbi refused"), std::string::npos) << log;

    // The first pattern was made after the change: its pillars are tinted red.
    const auto picture = stage::decodeImage(readWhole(shot), "shot.png");
    ASSERT_TRUE(picture);
    const stage::Color4 pillar = picture->pixel(kPillarX, picture->heightPx - kPillarY);
    EXPECT_GT(pillar.r, 150);
    EXPECT_LT(pillar.g, 80) << "the pillar keeps its lilac: the new file did not show";

    // The broken pillar_gap330 never reached the game: pattern 8 is made from the old one.
    std::vector<std::string> lines;
    std::istringstream traceLines(readWhole(trace));
    for (std::string line; std::getline(traceLines, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), static_cast<std::size_t>(kGap330ReadTick));
    const std::string& read = lines[kGap330ReadTick];
    EXPECT_NE(read.find("read:pillar_gap330.ccbi"), std::string::npos) << read;
    EXPECT_NE(read.find("720.0]"), std::string::npos) << "a new pattern at the start x: " << read;
    fs::remove_all(work);
}

}  // namespace
#endif
