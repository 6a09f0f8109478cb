// A run played in the window with real mouse clicks, space bar taps and M presses (under a
// virtual X display), recorded with --record, replays headless to the same trace on every tick.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef WINGBEAT_HOST
namespace {

namespace fs = std::filesystem;

// Twelve seconds in the window: play starts after about five, the clicks follow it.
constexpr int kTicks = 720;
constexpr int kClicks = 8;
// After these clicks the player presses M (the sound switch), and after this one the space bar:
// early, within the second before the first pattern reaches the bird, while the HUD is in front.
constexpr int kSoundPresses[] = {1, 2};
constexpr int kSpaceAfterClick = 3;
// Both runs get this same clock value, so the time of day is not a reason for their traces to
// differ.
constexpr char kClock[] = "1700000000";

// A file that cannot be opened gives an empty list, and a newline at the end of the file adds no
// empty last line.
std::vector<std::string> lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Single quotes keep the shell from expanding anything in the path, so the path itself must hold
// no single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(Recording, ARunPlayedInTheWindowWithClicksSpaceAndMReplaysHeadlessToTheSameTrace) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/packages.txt)";
    const fs::path work =
        fs::temp_directory_path() / ("wingbeat-record-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path record = work / "run.input", windowTrace = work / "window.jsonl",
                   headlessTrace = work / "headless.jsonl";
    const std::string common = std::string(" --resources ") + quoted(WINGBEAT_PACKAGE_DIR) +
                               " --clock " + kClock + " --ticks " + std::to_string(kTicks);
    // The player: waits for the window, then for play to start (the window's trace says so),
    // then clicks the middle of the window a few times, a quarter of a second apart, with M and
    // the space bar between the clicks (the keys go to the window under the pointer). The trace
    // grows in its temporary until the run ends (run_outputs.h).
    std::ofstream(work / "play.sh")
        << quoted(WINGBEAT_HOST) << common << " --data-dir " << quoted(work / "window-data")
        << " --window-size 320x568 --renderer software --record " << quoted(record) << " --trace "
        << quoted(windowTrace) << " > " << quoted(work / "window.log") << " 2>&1 &\n"
        << "game=$!\n"
        << "window=$(xdotool search --sync --name Wingbeat | head -1)\n"
        << "waited=0\n"
        << "until grep -q '\"state\":3' " << quoted(work) << "/.window.jsonl.partial-*"
        << " 2>/dev/null || [ $waited -gt 600 ]; do sleep 0.05; waited=$((waited+1)); done\n"
        << "for click in $(seq " << kClicks << "); do\n"
        << "  xdotool mousemove --window $window 160 284 click 1; sleep 0.25\n"
        << "  case $click in " << kSoundPresses[0] << "|" << kSoundPresses[1]
        << ") xdotool key m; sleep 0.25;; esac\n"
        << "  [ $click = " << kSpaceAfterClick << " ] && xdotool key space && sleep 0.25\n"
        << "done\n"
        << "wait $game\n";
    const std::string window =
        std::string("LSAN_OPTIONS=suppressions=") + quoted(WINGBEAT_LSAN_SUPPRESSIONS) +
        " xvfb-run -a -s '-screen 0 1280x1024x24' sh " + quoted(work / "play.sh");
    ASSERT_EQ(std::system(window.c_str()), 0) << std::ifstream(work / "window.log").rdbuf();

    const std::vector<std::string> recorded = lines(record);
    int downs = 0, soundPresses = 0;
    for (const std::string& line : recorded) {
        downs += line.find(" down ") != std::string::npos;
        soundPresses += line.find(" press UseItem@se_enable") != std::string::npos;
    }
    EXPECT_GE(downs, kClicks / 2) << "the clicks reached the recording";
    EXPECT_EQ(soundPresses, static_cast<int>(std::size(kSoundPresses))) << "M reached it";
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), "# ran " + std::to_string(kTicks) + " ticks");

    const std::string replay = std::string("\"") + WINGBEAT_HOST + "\" --headless" + common +
                               " --data-dir " + quoted(work / "headless-data") + " --input " +
                               quoted(record) + " --trace " + quoted(headlessTrace) + " > " +
                               quoted(work / "headless.log") + " 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << std::ifstream(work / "headless.log").rdbuf();

    const std::vector<std::string> shown = lines(windowTrace), replayed = lines(headlessTrace);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kTicks));
    ASSERT_EQ(replayed.size(), shown.size());
    // The game sets the volume as each scene starts; in play only the switch does.
    int flaps = 0, switches = 0;
    bool playing = false;
    for (std::size_t tick = 0; tick < shown.size(); ++tick) {
        ASSERT_EQ(shown[tick], replayed[tick]) << "the runs part at tick " << tick;
        flaps += shown[tick].find("sound:sounds/sfx_wing.ogg") != std::string::npos;
        playing = playing || shown[tick].find("\"state\":3") != std::string::npos;
        switches += playing && shown[tick].find("\"volume:") != std::string::npos;
    }
    EXPECT_GE(flaps, 1) << "the clicks flapped the bird";
    // A machine slow enough to lose the bird before the presses would put the game-over panel
    // over the switch: the replay still matches, but not every press switched.
    EXPECT_GE(switches, 1) << "M switched the sound";
    fs::remove_all(work);
}

}  // namespace
#endif
