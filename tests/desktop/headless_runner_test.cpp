// The runner's contract, through the built demo host: exit codes, trace lines, screenshots and
// scene dumps. The demo shows a button "demo@flap" (240×96 points, centred at (320, 284), yellow,
// orange while pressed) that records "demo:flap" and saves the count of flaps ("demo_flaps")
// when pressed, a hidden button "demo@hidden",
// records "demo:purchase(N)" (N the plays, "none" for an answer that says nothing usable) for
// each purchase result, and adds {"demo": {"clock", "ticks"}} to every trace line.
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

#include "engine/render/image.h"
#include "engine/settings/settings_store.h"
#include "engine/settings/sqlite_handle.h"
#include "tests/desktop/host_process.h"
#include "tests/support/small_disk.h"

namespace wingbeat {
namespace {

// The same instant as the "--clock 1700000000" that runScript passes. The expected times below are
// computed from it, so the two must change together.
constexpr double kClockSec = 1'700'000'000;

namespace fs = std::filesystem;
using testing::HostRun;
using testing::readFile;
using testing::readLines;

// One test may run the host several times: all its runs share the scratch folder, so settings
// saved by one run are there for the next, while the parsed trace is replaced by each run.
class HeadlessRunnerTest : public testing::HostProcessTest {
  protected:
    // Runs `ticks` ticks with `script`, tracing; returns the run and parses the trace.
    HostRun runScript(const std::string& script, int ticks, std::vector<std::string> extra = {}) {
        // These options go after the caller's, and runHeadless puts its own in front of both. A
        // caller's --data-dir therefore follows the default one, and the full-disk test counts on
        // the later value winning.
        extra.insert(extra.end(),
                     {"--ticks", std::to_string(ticks), "--input", write("in.txt", script).string(),
                      "--trace", path("trace.jsonl").string(), "--clock", "1700000000"});
        // The call returns once the host has exited, so the trace file read below is complete.
        const HostRun run = runHeadless(extra);
        // Without this a second run in the same test would append its lines after the first run's,
        // and an index into the trace would no longer be a tick.
        trace.clear();
        for (const std::string& line : readLines(path("trace.jsonl"))) {
            // A rapidjson Document cannot be copied, so it is made in place and then parsed there.
            trace.emplace_back();
            trace.back().Parse(line.c_str());
            // EXPECT and not ASSERT: GoogleTest's fatal checks return without a value, which does
            // not compile in a function that returns a HostRun.
            EXPECT_FALSE(trace.back().HasParseError()) << line;
            EXPECT_TRUE(trace.back().IsObject()) << line;
        }
        return run;
    }
    // The events of trace line `tick`.
    std::vector<std::string> eventsOf(int tick) const {
        std::vector<std::string> events;
        // at() throws when the run stopped before this tick, so a run that ended early fails the
        // test instead of reading past the end.
        for (const auto& event : trace.at(tick)["events"].GetArray())
            events.push_back(event.GetString());
        return events;
    }
    // The first tick whose events hold `event`, or none.
    std::optional<int> tickOf(const std::string& event) const {
        // Takes the index for the tick number, which holds because the host writes one line per
        // tick from 0 on.
        for (int tick = 0; tick < static_cast<int>(trace.size()); ++tick) {
            for (const std::string& seen : eventsOf(tick)) {
                if (seen == event)
                    return tick;
            }
        }
        // An empty optional equals no number, so a comparison such as EXPECT_EQ(tickOf(...), 2)
        // fails plainly when the event never came.
        return std::nullopt;
    }

    // The trace of the latest runScript, with line N at index N; empty when the host left no trace
    // file.
    std::vector<rapidjson::Document> trace;
};

TEST_F(HeadlessRunnerTest, WritesOneJsonLinePerTickNumberedFromZero) {
    const HostRun run = runScript("", 30);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(trace.size(), 30u);
    for (int tick = 0; tick < 30; ++tick) {
        EXPECT_EQ(trace[tick]["tick"].GetInt(), tick);
        EXPECT_STREQ(trace[tick]["scene"].GetString(), "DemoLayer");
        EXPECT_TRUE(trace[tick]["events"].IsArray());
        // A tick is a sixtieth of a second of game clock: tick 29 must read kClockSec + 0.4833.
        // Doubles of this size are about 0.24 microseconds apart and the check allows four such
        // steps, so rounding passes but a clock one tick off does not.
        EXPECT_DOUBLE_EQ(trace[tick]["demo"]["clock"].GetDouble(), kClockSec + tick / 60.0);
    }
    EXPECT_EQ(eventsOf(0), std::vector<std::string>{"scene:DemoLayer"});
    // The settings file is there although this run pressed nothing.
    EXPECT_TRUE(fs::exists(path("data") / "settings.db"));
}

TEST_F(HeadlessRunnerTest, DeliversTapsPressesAndPurchasesBeforeTheirTick) {
    // Comments may fill a script line or end one, and two entries may share a tick. The tap at
    // tick 5 is far outside the button.
    const HostRun run = runScript(R"(# the button sits at (200..440, 236..332)
3 tap 320 284
5 tap 20 20        # the sky: nothing
8 press demo@flap
8 purchase {"itemCount":2}
9 purchase thanks!
)",
                                  12);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(eventsOf(3), std::vector<std::string>{"demo:flap"});
    EXPECT_TRUE(eventsOf(5).empty());
    // Order within a tick is not script order: the press is written first, yet the purchase result
    // is recorded before the flap.
    EXPECT_EQ(eventsOf(8), (std::vector<std::string>{"demo:purchase(2)", "demo:flap"}));
    // "thanks!" is not JSON. It still reaches the game as an answer without a usable count, and
    // the run ends with code 0.
    EXPECT_EQ(eventsOf(9), std::vector<std::string>{"demo:purchase(none)"});
}

TEST_F(HeadlessRunnerTest, DownMoveAndUpAreSeparatePhases) {
    // Pressed at 2, dragged off at 3 and back at 4: one touch down only.
    const HostRun run = runScript(
        "2 down 320 284\n3 move 320 900\n4 move 320 284\n6 up 320 284\n7 down 320 284\n", 9);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The flap belongs to the down, not the up: it is traced at 2, while the finger lifts at 6.
    EXPECT_EQ(tickOf("demo:flap"), 2);
    // The up at 6 ended the first touch, so this down is a new one with its own flap.
    EXPECT_EQ(eventsOf(7), std::vector<std::string>{"demo:flap"});
}

TEST_F(HeadlessRunnerTest, TheBackgroundFreezesTheGameButNotTheClock) {
    const HostRun run =
        runScript("4 background\n5 press demo@flap\n10 foreground\n20 clock +3600\n", 22);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Ticks 0 to 3 ran before the background entry of tick 4, which makes four.
    EXPECT_EQ(trace[3]["demo"]["ticks"].GetInt(), 4);
    EXPECT_EQ(trace[9]["demo"]["ticks"].GetInt(), 4);  // no tick ran from 4 to 9
    // Counting resumes where it stopped: the tick of the foreground entry is the fifth the game
    // runs, although it is the eleventh line of the trace.
    EXPECT_EQ(trace[10]["demo"]["ticks"].GetInt(), 5);
    EXPECT_EQ(tickOf("demo:flap"), 10);  // the press waited for the loop to run again
    EXPECT_DOUBLE_EQ(trace[9]["demo"]["clock"].GetDouble(), kClockSec + 9 / 60.0);
    EXPECT_DOUBLE_EQ(trace[20]["demo"]["clock"].GetDouble(), kClockSec + 3600 + 20 / 60.0);
}

TEST_F(HeadlessRunnerTest, APressWithoutItsButtonStopsTheRunWithCode3) {
    const HostRun run = runScript("2 tap 1 1\n6 press UseItem@continue\n", 20);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("in.txt:2"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("UseItem@continue"), std::string::npos) << run.errors;
    EXPECT_EQ(trace.size(), 6u);  // ticks 0..5 ran and were traced
}

TEST_F(HeadlessRunnerTest, SettingsThatCannotBeSavedAtTheEndExitWithCode4AndOneLine) {
    ASSERT_EQ(runScript("", 2).exitCode, 0) << "makes the settings file";
    // Another program keeps the file locked for the whole run.
    int result = SQLITE_OK;
    // Stays open to the end of the test. The lock lives in its transaction, so the ROLLBACK below
    // frees the file without closing the connection.
    stage::SqliteConnection other =
        stage::openSqliteConnection((path("data") / "settings.db").string(), result);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, before anything is written. Others can
    // still read, so the host loads its settings and plays, and fails when it saves.
    ASSERT_EQ(stage::executeSqlite(other.get(), "BEGIN IMMEDIATE"), SQLITE_OK);
    const HostRun run = runScript("3 press demo@flap\n", 10);
    EXPECT_EQ(run.exitCode, 4) << run.errors;
    const std::vector<std::string> lines = testing::linesOf(run.errors);
    // Exactly one line may report the failed save, and it must give both the moment and the cause.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("when it closed") != std::string::npos &&
                                       line.find("locked") != std::string::npos;
                            }),
              1)
        << run.errors;
    ASSERT_EQ(stage::executeSqlite(other.get(), "ROLLBACK"), SQLITE_OK);
    EXPECT_EQ(runScript("3 press demo@flap\n", 10).exitCode, 0) << "saved once the lock is gone";
}

// A returning player whose disk is full plays on with the stored progress: warned once at the
// start, and the end's exit code and line name the full disk.
TEST_F(HeadlessRunnerTest, AFullDiskStillPlaysAndEndsWithExitCode4NamingIt) {
    // Small enough to be filled quickly, and separate from the scratch folder, where the trace and
    // stderr must still be written while this disk is full.
    stage::testing::SmallDisk disk(512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::vector<std::string> onTheDisk = {"--data-dir", (disk.root() / "data").string()};
    // Has to come before fill(): it creates the settings file while there is room, so the next run
    // has stored progress to read.
    ASSERT_EQ(runScript("3 press demo@flap\n", 10, onTheDisk).exitCode, 0);
    disk.fill();
    const HostRun run = runScript("3 press demo@flap\n", 10, onTheDisk);
    EXPECT_EQ(run.exitCode, 4) << run.errors;
    EXPECT_EQ(tickOf("demo:flap"), 3) << "the run was played";
    const std::vector<std::string> lines = testing::linesOf(run.errors);
    // ASSERT, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u) << run.errors;
    EXPECT_NE(lines[0].find("is full: the stored progress is read, but nothing will be saved"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("lost: the disk is full"), std::string::npos) << lines[1];
}

TEST_F(HeadlessRunnerTest, ASecondCopyOnTheSameDataFolderRefusesToStartAndSaysWhy) {
    // Held open by the test process itself while the host runs, so the host finds the folder
    // taken.
    stage::SettingsStore first;
    ASSERT_TRUE(first.open(path("data").string()));
    const HostRun run = runScript("3 press demo@flap\n", 10);
    // Code 1 sets a refused start apart from a bad command line or script (2), a press that finds
    // no button (3) and settings that were not saved (4).
    EXPECT_EQ(run.exitCode, 1);
    // One line, and none that says the run goes on with its settings in memory.
    const std::vector<std::string> lines = testing::linesOf(run.errors);
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_NE(lines[0].find("in use by another running copy"), std::string::npos) << lines[0];
    // The holder is this test, so the process number in the message must be the test's own.
    EXPECT_NE(lines[0].find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << lines[0];
    // The refused run left no flap in the store that owns the folder.
    EXPECT_EQ(first.getInt("demo_flaps"), 0);
}

TEST_F(HeadlessRunnerTest, AHiddenButtonCannotBePressed) {
    const HostRun run = runScript("0 press demo@flap\n1 press demo@hidden\n", 4);
    // A button that exists but is hidden ends the run with the same code as one that is absent.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(tickOf("demo:flap"), 0);  // a press before the first tick finds the launched scene
    EXPECT_NE(run.errors.find("demo@hidden"), std::string::npos) << run.errors;
}

// One command line the host must refuse, with the text its error has to contain.
struct BadRunCase {
    const char* what;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    const char* script;             // written to DIR/in.txt
    const char* messagePart;
};

// GoogleTest finds this through the type's namespace and prints the case by its description;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const BadRunCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface adds only the parameter, since the fixture already derives from
// ::testing::Test. The leading colons matter: inside wingbeat a plain "testing" means
// wingbeat::testing.
class BadHeadlessRunTest : public HeadlessRunnerTest,
                           public ::testing::WithParamInterface<BadRunCase> {};

TEST_P(BadHeadlessRunTest, ExitsWithCode2AndOneLine) {
    write("in.txt", GetParam().script);
    // A regular file, so that a data folder below it, DIR/file/data, cannot be created.
    write("file", "");
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        // Replaces the first DIR wherever it stands, so a tick in front survives: "5:DIR/a.png"
        // becomes "5:", the folder and "/a.png".
        if (auto at = arg.find("DIR"); at != std::string::npos)
            arg.replace(at, 3, dir.string());
        args.push_back(arg);
    }
    // Not runScript, which would add its own --ticks, --input and --trace and so change the case
    // under test.
    const HostRun run = runHeadless(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(GetParam().messagePart), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

// Writes to /dev/full fail with "No space left on device" although it opens normally, so those
// cases reach the write itself. /dev/zero never reports an end, so reading it as a script would
// not finish. Five ticks are numbered 0 to 4, which puts a screenshot at 5 out of reach. 1e308 is
// still a finite double, so that clock jump is refused for its size, not its spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeadlessRunTest,
    ::testing::Values(
        BadRunCase{"an unknown option", {"--tick", "5"}, "", "--tick: unknown option"},
        BadRunCase{"ticks that are no number", {"--ticks", "5x"}, "", "--ticks 5x"},
        BadRunCase{"a bad script line",
                   {"--input", "DIR/in.txt"},
                   "1 tap 1 1\n2 hop 3 4\n",
                   "in.txt:2: 'hop'"},
        BadRunCase{"a missing script", {"--input", "DIR/none.txt"}, "", "--input"},
        BadRunCase{"a script that never ends",
                   {"--input", "/dev/zero"},
                   "",
                   "--input /dev/zero: is not a regular file"},
        BadRunCase{"a script that is a folder", {"--input", "DIR"}, "", "is a folder"},
        BadRunCase{"a clock jump past any date",
                   {"--input", "DIR/in.txt"},
                   "3 clock +1e308\n",
                   "in.txt:1: clock +1e308"},
        BadRunCase{"a clock too far ahead", {"--clock", "1e19"}, "", "--clock 1e19"},
        BadRunCase{"a screenshot on a full disk",
                   {"--ticks", "3", "--screenshot", "1:/dev/full"},
                   "",
                   "--screenshot 1:/dev/full: cannot be written"},
        BadRunCase{"a scene dump on a full disk",
                   {"--ticks", "3", "--dump-scene", "2:/dev/full"},
                   "",
                   "--dump-scene 2:/dev/full: cannot be written"},
        BadRunCase{"a trace on a full disk",
                   {"--ticks", "3", "--trace", "/dev/full"},
                   "",
                   "--trace /dev/full: cannot be written (No space left on device)"},
        BadRunCase{
            "a trace in a missing folder", {"--trace", "DIR/none/t.jsonl"}, "", "does not exist"},
        BadRunCase{"a screenshot tick that is never reached",
                   {"--ticks", "5", "--screenshot", "5:DIR/a.png"},
                   "",
                   "never reached"},
        BadRunCase{
            "a data folder that cannot be made", {"--data-dir", "DIR/file/data"}, "", "--data-dir"},
        BadRunCase{"a missing resource root", {"--resources", "DIR/none"}, "", "--resources"}));

TEST_F(HeadlessRunnerTest, WritesTheScreenshotOfTheFrameDrawnAtItsTick) {
    // The shots at 2 and 4 lie on either side of the touch at 3. No up follows, so the button is
    // still held when the second is taken.
    const HostRun run = runScript("3 down 320 284\n", 6,
                                  {"--screenshot", "2:" + path("up.png").string(), "--screenshot",
                                   "4:" + path("down.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char* name : {"up.png", "down.png"}) {
        const std::optional<stage::Image> image = stage::decodeImage(readFile(path(name)), name);
        ASSERT_TRUE(image) << name;
        // One pixel per design point, which lets the check below use the button's coordinates
        // directly. Only y is turned over, as image rows count from the top: 1136 - 284 is row
        // 852.
        ASSERT_EQ(image->widthPx, 640);
        ASSERT_EQ(image->heightPx, 1136);
        // The button's middle: design (320, 284) is pixel (320, 1136 - 284).
        const stage::Color4 button = image->pixel(320, 1136 - 284);
        const stage::Color4 expected = std::string(name) == "up.png"
                                           ? stage::Color4{250, 200, 60, 255}
                                           : stage::Color4{230, 120, 40, 255};
        EXPECT_EQ(button.r, expected.r) << name;
        EXPECT_EQ(button.g, expected.g) << name;
        EXPECT_EQ(button.b, expected.b) << name;
    }
}

TEST_F(HeadlessRunnerTest, DumpsTheSceneTreeWithEveryNodesLook) {
    const HostRun run = runScript("", 3, {"--dump-scene", "1:" + path("scene.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    rapidjson::Document dump;
    dump.Parse(readFile(path("scene.json")).c_str());
    ASSERT_FALSE(dump.HasParseError());
    EXPECT_EQ(dump["tick"].GetInt(), 1);
    EXPECT_STREQ(dump["scene"].GetString(), "DemoLayer");
    const auto& root = dump["root"];
    EXPECT_STREQ(root["class"].GetString(), "Scene");
    const auto& layer = root["children"][0];
    EXPECT_STREQ(layer["class"].GetString(), "DemoLayer");
    // Will point into dump, which must outlive it.
    const rapidjson::Value* button = nullptr;
    // Looks the button up by name, so the layer may gain or reorder children without breaking the
    // test.
    for (const auto& child : layer["children"].GetArray()) {
        if (std::string(child["name"].GetString()) == "demo@flap")
            button = &child;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ((*button)["class"].GetString(), "ControlButton");
    // The dump gives -1 for this button's tag.
    EXPECT_EQ((*button)["tag"].GetInt(), -1);
    EXPECT_DOUBLE_EQ((*button)["position"]["x"].GetDouble(), 320);
    EXPECT_DOUBLE_EQ((*button)["position"]["y"].GetDouble(), 284);
    EXPECT_TRUE((*button)["visible"].GetBool());
    EXPECT_EQ((*button)["opacity"].GetInt(), 255);
    // Its two backgrounds: the normal one shown, the pressed one hidden.
    ASSERT_EQ((*button)["children"].Size(), 2u);
    EXPECT_TRUE((*button)["children"][0]["visible"].GetBool());
    EXPECT_FALSE((*button)["children"][1]["visible"].GetBool());
}

}  // namespace
}  // namespace wingbeat
