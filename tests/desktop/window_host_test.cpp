// The window host under a virtual X display: the window's frame matches the offscreen one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/render/image.h"
#include "tests/desktop/host_process.h"

namespace wingbeat {
namespace {

using testing::HostRun;
using testing::readFile;

// Per colour channel: the window and the offscreen target both use SDL's software renderer, so
// any difference is rounding at edges.
constexpr int kChannelTolerance = 8;
// Share of pixels allowed past the tolerance (anti-aliased edges of the canvas stretch).
constexpr double kMaxDifferingShare = 0.002;

class WindowHostTest : public testing::HostProcessTest {};

TEST_F(WindowHostTest, TheWindowShowsTheSameFrameAsTheOffscreenTarget) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // The same scripted press in both: the pressed button's colour must show in both frames.
    const std::vector<std::string> common{
        "--data-dir",  path("data").string(),
        "--resources", path("resources").string(),
        "--ticks",     "12",
        "--clock",     "1700000000",
        "--input",     write("in.txt", "5 down 320 284\n").string()};
    std::vector<std::string> window = common;
    window.insert(window.end(), {"--window-size", "640x1136", "--renderer", "software",
                                 "--window-screenshot", "8:" + path("window.png").string()});
    const HostRun shown =
        runHost(window, "LSAN_OPTIONS=suppressions=" + testing::quoted(WINGBEAT_LSAN_SUPPRESSIONS) +
                            " xvfb-run -a -s '-screen 0 1280x1600x24'");
    ASSERT_EQ(shown.exitCode, 0) << shown.errors;

    std::vector<std::string> headless = common;
    headless.insert(headless.begin(), "--headless");
    headless.insert(headless.end(), {"--screenshot", "8:" + path("offscreen.png").string()});
    const HostRun drawn = runHost(headless);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.errors;

    const std::optional<stage::Image> a =
        stage::decodeImage(readFile(path("window.png")), "window.png");
    const std::optional<stage::Image> b =
        stage::decodeImage(readFile(path("offscreen.png")), "offscreen.png");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->widthPx, b->widthPx);
    ASSERT_EQ(a->heightPx, b->heightPx);
    const stage::Color4 pressed = a->pixel(320, 1136 - 284);
    EXPECT_EQ(pressed.r, 230);
    EXPECT_EQ(pressed.g, 120);
    long differing = 0;
    for (int y = 0; y < a->heightPx; ++y) {
        for (int x = 0; x < a->widthPx; ++x) {
            const stage::Color4 p = a->pixel(x, y);
            const stage::Color4 q = b->pixel(x, y);
            if (std::abs(p.r - q.r) > kChannelTolerance ||
                std::abs(p.g - q.g) > kChannelTolerance ||
                std::abs(p.b - q.b) > kChannelTolerance) {
                ++differing;
            }
        }
    }
    EXPECT_LE(static_cast<double>(differing) / (a->widthPx * a->heightPx), kMaxDifferingShare)
        << differing << " pixels differ";
}

}  // namespace
}  // namespace wingbeat
