// The window under a virtual X display, driven by real X events (xdotool): the canvas keeps its
// shape in any window, taps land where they are drawn, and Esc or a lost focus pauses with the
// overlay (the demo has no pause view: the veil alone) until a click resumes the run where it
// stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/image.h"
#include "hosts/desktop/letterbox.h"
#include "tests/desktop/host_process.h"

namespace wingbeat {
namespace {

using testing::readFile;
using testing::readLines;

constexpr stage::Size kCanvas{640, 1136};
constexpr stage::Size kScreen{1920, 1080};
// The demo's sky, and the button its flap handler sits on (design points).
constexpr stage::Color4 kDemoSky{78, 192, 202, 255};
constexpr stage::Vec2 kDemoButton{320, 284};

class WindowLetterboxTest : public testing::HostProcessTest {
  protected:
    void SetUp() override {
        HostProcessTest::SetUp();
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool "
                        ">/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    }

    // Runs the demo host in a window on a 1920x1080 virtual screen with `hostArgs`, while
    // `actions` (shell lines that may use $win, the window's id) run beside it; `before`, a
    // script in the test's folder, runs first (a window manager's start).
    int runWindow(const std::vector<std::string>& hostArgs, const std::string& actions,
                  const std::string& before = "") {
        std::string host = testing::quoted(WINGBEAT_DEMO_HOST);
        for (const std::string& arg :
             {std::string("--data-dir"), path("data").string(), std::string("--resources"),
              path("resources").string(), std::string("--log-file"), path("log.txt").string()})
            host += " " + testing::quoted(arg);
        for (const std::string& arg : hostArgs) host += " " + testing::quoted(arg);
        write("drive.sh",
              (before.empty() ? "" : ". ./" + before + "\n") + "export LSAN_OPTIONS=suppressions=" +
                  testing::quoted(WINGBEAT_LSAN_SUPPRESSIONS) + "\n" + host +
                  " >stdout.txt 2>stderr.txt &\nhost=$!\n"
                  // A loaded machine (a sanitizer build beside the whole suite) can take
                  // seconds to map the window: wait for it, within a bound, before any action.
                  "win=$(timeout 60 xdotool search --sync --name Wingbeat 2>/dev/null | "
                  "head -1)\n" +
                  actions + "\nwait $host\n");
        const std::string command = "cd " + testing::quoted(dir.string()) +
                                    " && xvfb-run -a -s '-screen 0 1920x1080x24' bash drive.sh";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    stage::Image picture(const std::string& name) const {
        std::optional<stage::Image> image = stage::decodeImage(readFile(path(name)), name);
        EXPECT_TRUE(image) << name;
        return image.value_or(stage::Image{});
    }
};

bool sameColour(stage::Color4 a, stage::Color4 b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The smallest rectangle holding every pixel of `colour`, in pixels (origin top-left).
stage::Rect boundsOf(const stage::Image& image, stage::Color4 colour) {
    int left = image.widthPx, top = image.heightPx, right = -1, bottom = -1;
    for (int y = 0; y < image.heightPx; ++y) {
        for (int x = 0; x < image.widthPx; ++x) {
            if (!sameColour(image.pixel(x, y), colour))
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
            static_cast<float>(bottom - top + 1)};
}

stage::Color4 pixelAt(const stage::Image& image, stage::Vec2 windowPoint) {
    return image.pixel(static_cast<int>(windowPoint.x), static_cast<int>(windowPoint.y));
}

// The demo's own tick counter in each trace line (it stands still while the app is away).
std::vector<long> demoTicks(const std::vector<std::string>& trace) {
    std::vector<long> ticks;
    for (const std::string& line : trace) {
        const auto at = line.find("\"ticks\":");
        if (at != std::string::npos)
            ticks.push_back(std::atol(line.c_str() + at + 8));
    }
    return ticks;
}

TEST_F(WindowLetterboxTest, AWideWindowAndFullScreenShowTheWholeCanvasUndistortedAndCentred) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        stage::Size windowPx;
    };
    const Case cases[] = {
        {"a wide window", {"--window-size", "1000x700"}, {1000, 700}},
        {"a tall narrow window", {"--window-size", "300x1000"}, {300, 1000}},
        {"full screen", {"--fullscreen"}, kScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--ticks", "30", "--window-screenshot", "29:shot.png"});
        ASSERT_EQ(runWindow(args, ""), 0) << readFile(path("stderr.txt"));
        const stage::Image shot = picture("shot.png");
        ASSERT_EQ(shot.widthPx, c.windowPx.width);
        ASSERT_EQ(shot.heightPx, c.windowPx.height);
        // The sky fills the canvas to its corners: its bounds are the game area.
        const stage::Rect sky = boundsOf(shot, kDemoSky);
        const stage::Rect expected = Letterbox::fit(kCanvas, c.windowPx).area();
        EXPECT_NEAR(sky.origin.x, expected.origin.x, 1);
        EXPECT_NEAR(sky.origin.y, expected.origin.y, 1);
        EXPECT_NEAR(sky.size.width, expected.size.width, 1);
        EXPECT_NEAR(sky.size.height, expected.size.height, 1);
        // Undistorted: the canvas's shape to within a pixel, and it touches two window edges.
        EXPECT_NEAR(sky.size.width / sky.size.height * kCanvas.height, kCanvas.width,
                    kCanvas.height / sky.size.height);
        EXPECT_TRUE(sky.size.width >= c.windowPx.width - 1 ||
                    sky.size.height >= c.windowPx.height - 1);
        // The bands are the host's, not the game's sky.
        EXPECT_FALSE(sameColour(shot.pixel(0, 0), kDemoSky));
        EXPECT_FALSE(sameColour(shot.pixel(shot.widthPx - 1, shot.heightPx - 1), kDemoSky));
    }
}

// The X window's size as the X server has it: xdotool's shell lines WIDTH= and HEIGHT=.
stage::Size serverWindowSize(const std::string& shellLines) {
    stage::Size size;
    for (const std::string& line : testing::linesOf(shellLines)) {
        if (line.rfind("WIDTH=", 0) == 0)
            size.width = std::stof(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            size.height = std::stof(line.substr(7));
    }
    return size;
}

TEST_F(WindowLetterboxTest, F11SwitchesToTheWholeScreenAndBackWithAndWithoutAWindowManager) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* manager;  // started before the game, or none
        stage::Size firstPx, secondPx;
    };
    const stage::Size window{1000, 700};
    const Case cases[] = {
        {"no window manager", {"--window-size", "1000x700"}, "", kScreen, window},
        {"no window manager, started full screen",
         {"--window-size", "1000x700", "--fullscreen"},
         "",
         window,
         kScreen},
        {"a window manager", {"--window-size", "1000x700"}, "jwm", kScreen, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.manager &&
            std::system((std::string("command -v ") + c.manager + " >/dev/null").c_str()))
            GTEST_SKIP() << c.manager << " is not installed (scripts/packages.txt)";
        std::vector<std::string> args = c.args;
        // F11 a second after the window shows and again at five; the server's idea of the
        // window, and the picture drawn (ticks never run ahead of the wall clock), well after
        // each.
        args.insert(args.end(), {"--ticks", "430", "--window-screenshot", "170:first.png",
                                 "--window-screenshot", "400:second.png"});
        const std::string actions =
            "sleep 1; xdotool key --window $win F11; sleep 1.5\n"
            "xdotool getwindowgeometry --shell $win > first.txt; sleep 2.5\n"
            "xdotool key --window $win F11; sleep 1.5\n"
            "xdotool getwindowgeometry --shell $win > second.txt";
        if (*c.manager)
            write("manager.sh", std::string(c.manager) + " >/dev/null 2>&1 &\nsleep 1\n");
        ASSERT_EQ(runWindow(args, actions, *c.manager ? "manager.sh" : ""), 0)
            << readFile(path("stderr.txt"));
        for (const auto& [shot, geometry, expected] :
             {std::tuple{"first.png", "first.txt", c.firstPx},
              std::tuple{"second.png", "second.txt", c.secondPx}}) {
            const stage::Image picture = this->picture(shot);
            EXPECT_EQ(picture.widthPx, expected.width) << shot << ": the picture drawn";
            EXPECT_EQ(picture.heightPx, expected.height) << shot;
            const stage::Size server = serverWindowSize(readFile(path(geometry)));
            EXPECT_EQ(server.width, expected.width) << geometry << ": the window on the screen";
            EXPECT_EQ(server.height, expected.height) << geometry;
        }
    }
}

TEST_F(WindowLetterboxTest, AClickLandsOnTheButtonWhereItIsDrawn) {
    const stage::Size window{1000, 700};
    const stage::Vec2 button = Letterbox::fit(kCanvas, window).toWindow(kDemoButton);
    const std::string at = std::to_string(static_cast<int>(button.x)) + " " +
                           std::to_string(static_cast<int>(button.y));
    ASSERT_EQ(runWindow({"--window-size", "1000x700", "--ticks", "240", "--trace",
                         path("trace.jsonl").string()},
                        "sleep 1; xdotool mousemove --window $win " + at + " click 1"),
              0)
        << readFile(path("stderr.txt"));
    EXPECT_NE(readFile(path("trace.jsonl")).find("demo:flap"), std::string::npos);
}

TEST_F(WindowLetterboxTest, EscPausesWithTheOverlayAndAClickResumesWhereTheRunStood) {
    const stage::Size window{1000, 700};
    const Letterbox box = Letterbox::fit(kCanvas, window);
    const stage::Vec2 button = box.toWindow(kDemoButton);
    const std::string at = std::to_string(static_cast<int>(button.x)) + " " +
                           std::to_string(static_cast<int>(button.y));
    // Esc after a second, a click on the flap button after four: it resumes and flaps nothing.
    ASSERT_EQ(runWindow({"--window-size", "1000x700", "--ticks", "420", "--trace",
                         path("trace.jsonl").string(), "--window-screenshot", "180:paused.png",
                         "--window-screenshot", "400:resumed.png"},
                        "xdotool windowfocus --sync $win; sleep 1; "
                        "xdotool key --window $win Escape; sleep 3; "
                        "xdotool mousemove --window $win " +
                            at + " click 1"),
              0)
        << readFile(path("stderr.txt"));

    const stage::Vec2 skyPoint = box.toWindow({40, 1000});
    const stage::Image paused = picture("paused.png");
    const stage::Color4 veiled = pixelAt(paused, skyPoint);
    EXPECT_LT(veiled.g, kDemoSky.g * 0.6) << "the game is veiled under the overlay";
    EXPECT_GT(veiled.g, 0);
    EXPECT_TRUE(sameColour(pixelAt(picture("resumed.png"), skyPoint), kDemoSky));

    const std::vector<std::string> trace = readLines(path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 420u);
    EXPECT_EQ(readFile(path("trace.jsonl")).find("demo:flap"), std::string::npos)
        << "the click that resumed reached the game";
    // The game's own ticks: one per frame, a long stand while paused, then on from there.
    const std::vector<long> ticks = demoTicks(trace);
    ASSERT_EQ(ticks.size(), trace.size());
    std::size_t longestStand = 0, stand = 0;
    long standingAt = -1;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        ASSERT_LE(ticks[i] - ticks[i - 1], 1) << "line " << i;
        ASSERT_GE(ticks[i] - ticks[i - 1], 0) << "line " << i;
        stand = ticks[i] == ticks[i - 1] ? stand + 1 : 0;
        if (stand > longestStand)
            longestStand = stand, standingAt = ticks[i];
    }
    EXPECT_GE(longestStand, 60u) << "a second or more paused";
    EXPECT_GT(ticks.back(), standingAt + 60) << "the run went on after the pause";
}

TEST_F(WindowLetterboxTest, LosingTheFocusPausesAndGettingItBackDoesNotResume) {
    ASSERT_EQ(runWindow({"--window-size", "1000x700", "--ticks", "300", "--window-screenshot",
                         "150:away.png", "--window-screenshot", "280:back.png"},
                        "xdotool windowfocus --sync $win; sleep 1; xdotool windowfocus 0; "
                        "sleep 1.5; xdotool windowfocus $win"),
              0)
        << readFile(path("stderr.txt"));
    const Letterbox box = Letterbox::fit(kCanvas, {1000, 700});
    const stage::Vec2 skyPoint = box.toWindow({40, 1000});
    for (const char* shot : {"away.png", "back.png"}) {
        const stage::Color4 veiled = pixelAt(picture(shot), skyPoint);
        EXPECT_LT(veiled.g, kDemoSky.g * 0.6) << shot << ": the veil of the pause overlay";
    }
}

}  // namespace
}  // namespace wingbeat
