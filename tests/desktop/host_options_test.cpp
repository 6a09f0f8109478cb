/*
 * Checks how a command line becomes host options, by calling parseHostOptions directly instead of
 * starting the host. The result holds either options or a one-line error, so the tests look at
 * options first and read the values after that. Parsing touches the file system: it makes the data
 * folder and looks at the paths it is given, which is why the tests use real files in the scratch
 * folder. Accepted lines come first, then outputs that would overwrite the input script, then a
 * table of refused lines.
 */
#include "hosts/desktop/host_options.h"

#include <gtest/gtest.h>

#include "tests/desktop/host_process.h"

namespace wingbeat {
namespace {

namespace fs = std::filesystem;

class HostOptionsTest : public testing::HostProcessTest {
  protected:
    // Puts a program name in front, as the system does, and passes the scratch "resources" folder
    // as the default resource root. SetUp has created that folder, so a line without --resources
    // does not fail for lack of one.
    ParsedOptions parse(std::vector<std::string> args) const {
        std::vector<const char*> argv{"wingbeat"};
        // The pointers refer to the strings in args, which is this function's own copy and lives
        // until the parser has returned.
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        return parseHostOptions(static_cast<int>(argv.size()), argv.data(),
                                (dir / "resources").string());
    }
};

TEST_F(HostOptionsTest, ReadsEveryOptionOfAHeadlessRun) {
    const ParsedOptions parsed =
        parse({"--headless", "--data-dir", path("data").string(), "--ticks", "120", "--input",
               write("in.txt", "").string(), "--trace", path("t.jsonl").string(), "--screenshot",
               "10:" + path("a.png").string(), "--screenshot", "20:" + path("b.png").string(),
               "--dump-scene", "30:" + path("d.json").string(), "--clock", "1700000000.5"});
    // ASSERT, since the next line dereferences options; the parser's own message explains a
    // failure.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const HostOptions& options = *parsed.options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.ticks, 120u);
    EXPECT_EQ(options.resourceRoot, (dir / "resources").string());
    // A repeated --screenshot adds to the list instead of replacing the earlier one, and the order
    // of the line is kept.
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[1].tick, 20u);
    EXPECT_EQ(options.screenshots[1].path, path("b.png").string());
    ASSERT_EQ(options.sceneDumps.size(), 1u);
    EXPECT_EQ(options.sceneDumps[0].tick, 30u);
    // An exact comparison works because a half has an exact binary form.
    EXPECT_EQ(options.clockSec, 1700000000.5);
    EXPECT_EQ(options.serverOrigin, "");
    // Parsing itself made this folder: SetUp creates only the scratch folder and its "resources".
    EXPECT_TRUE(fs::is_directory(path("data")));
}

TEST_F(HostOptionsTest, RequestsGoOnlyToTheServerTheRunNames) {
    const std::string timeUrl = "http://127.0.0.1:8765/Web/Time.php";
    // An empty command line is valid, and then no server is named.
    const ParsedOptions none = parse({});
    ASSERT_TRUE(none.options) << none.error;
    // Without --server the route gives no address at all, so the request has nowhere to go, not
    // even to the server in its own URL.
    EXPECT_EQ(serverRouteOf(*none.options).apply(timeUrl), std::nullopt);

    const ParsedOptions named = parse({"--server", "localhost:9000"});
    ASSERT_TRUE(named.options) << named.error;
    EXPECT_EQ(named.options->serverOrigin, "http://localhost:9000");
    // Only the origin is exchanged: "/Web/Time.php" is kept and now follows localhost:9000.
    EXPECT_EQ(serverRouteOf(*named.options).apply(timeUrl), "http://localhost:9000/Web/Time.php");
}

TEST_F(HostOptionsTest, TheClockMayBeAnyTimeFrom1970ToTheEndOfYear9999) {
    // Both ends are accepted: 253402300799 is the last second of 9999 in UTC. The refused table
    // below holds -1 and 1e19, outside either end.
    for (const char* clock : {"0", "253402300799"}) {
        const ParsedOptions parsed = parse({"--clock", clock});
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->clockSec, std::stod(clock));
    }
}

TEST_F(HostOptionsTest, ReadsTheWindowOptions) {
    // A window run, as --headless is absent; with it, --window-screenshot would be refused.
    const ParsedOptions parsed =
        parse({"--window-size", "320x568", "--renderer", "accelerated", "--fullscreen",
               "--window-screenshot", "5:" + path("w.png").string()});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->headless);
    // Width comes first: "320x568" is 320 wide and 568 high.
    EXPECT_EQ(parsed.options->windowSizePx, stage::Size(320, 568));
    EXPECT_EQ(parsed.options->renderBackend, stage::RenderBackend::Accelerated);
    EXPECT_TRUE(parsed.options->fullscreen);
}

TEST_F(HostOptionsTest, ReadsTheLogOptions) {
    const ParsedOptions parsed = parse({"--verbose", "--log-file", path("w.log").string()});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->verbose);
    EXPECT_EQ(parsed.options->logFilePath, path("w.log").string());
    // Off unless asked for.
    EXPECT_FALSE(parse({}).options->verbose);
}

TEST_F(HostOptionsTest, HelpAndVersionAnswerWhateverElseTheLineHolds) {
    // Asked for help, the host checks nothing else: the rest may be what the user got wrong.
    for (const char* ask : {"--help", "-h", "--version"}) {
        // Wrong arguments stand on both sides of the question, so neither an earlier nor a later
        // one may win. "DIR" is not replaced in this test; it is simply a relative path to
        // nothing.
        const ParsedOptions parsed = parse({"--resources", "DIR/none", ask, "--bogus"});
        ASSERT_TRUE(parsed.options) << ask << ": " << parsed.error;
        EXPECT_EQ(parsed.options->showHelp, std::string(ask) != "--version") << ask;
        EXPECT_EQ(parsed.options->showVersion, std::string(ask) == "--version") << ask;
    }
}

TEST_F(HostOptionsTest, TheUsageNamesEveryOption) {
    const std::string usage = hostUsage();
    for (const char* option :
         {"--headless", "--data-dir", "--resources", "--ticks", "--input", "--trace",
          "--screenshot", "--dump-scene", "--clock", "--server", "--window-size", "--window-screenshot",
          "--renderer", "--fullscreen", "--verbose", "--log-file", "--help", "--version"}) {
        // The space or comma marks the end of the name, so a longer option that merely starts the
        // same does not count as listed.
        const bool listed = usage.find(std::string(option) + " ") != std::string::npos ||
                            usage.find(std::string(option) + ",") != std::string::npos;
        EXPECT_TRUE(listed) << option;
    }
}

// An output that is the input script, under its own name or another, would overwrite the script
// the run plays: refused before anything is written.
TEST_F(HostOptionsTest, NoOutputMayBeTheInputScriptUnderAnyName) {
    const std::string script = "60 tap 320 568\n";
    const fs::path input = write("bug.input", script);
    fs::create_symlink(input, path("link.input"));
    fs::create_hard_link(input, path("hard.input"));
    // Four names for one file: its plain path, the path with a "." step, a symbolic link and a
    // hard link. Resolving paths would settle the first three, but a hard link is an equal name of
    // its own, so it takes a comparison of the files themselves.
    const std::string sameNames[] = {input.string(), (dir / "." / "bug.input").string(),
                                     path("link.input").string(), path("hard.input").string()};
    for (const std::string& same : sameNames) {
        for (const char* option : {"--record", "--trace", "--log-file"}) {
            const ParsedOptions parsed = parse({"--input", input.string(), option, same});
            EXPECT_FALSE(parsed.options) << option << " " << same;
            EXPECT_NE(parsed.error.find("is the --input script"), std::string::npos)
                << parsed.error;
        }
        // Tried apart from the loop above because the value carries a tick: the file name has to
        // be split off "1:" before it can be compared.
        const ParsedOptions dump =
            parse({"--input", input.string(), "--dump-scene", "1:" + same});
        EXPECT_FALSE(dump.options) << same;
    }
    // Through the link the other way round, too.
    EXPECT_FALSE(parse({"--input", path("link.input").string(), "--record", input.string()})
                     .options);
    // None of the refused lines emptied or changed the script on the way.
    EXPECT_EQ(testing::readFile(input), script);

    // The same text in a second file, which already exists: what counts is whether it is the same
    // file, not what it holds, and an existing output is no reason to refuse.
    write("other.input", script);
    const ParsedOptions apart =
        parse({"--input", input.string(), "--record", path("other.input").string()});
    EXPECT_TRUE(apart.options) << apart.error;
}

// One command line the parser must refuse, with the text its error has to contain.
struct BadOptionCase {
    const char* what;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    const char* messagePart;
};

// The overload for BadRunCase does not fit this type, so it needs its own to be named in failures.
void PrintTo(const BadOptionCase& c, std::ostream* os) {
    *os << c.what;
}

// Inherits parse() and the scratch folder, and adds the table row as parameter.
class BadHostOptionTest : public HostOptionsTest,
                          public ::testing::WithParamInterface<BadOptionCase> {};

TEST_P(BadHostOptionTest, IsRefusedWithALineNamingIt) {
    // An ordinary file, for the case that names it as the data folder.
    write("file", "");
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        // The folder's path is known only at run time, so the table writes DIR for it;
        // "x:DIR/a.png" keeps its "x:".
        if (auto at = arg.find("DIR"); at != std::string::npos)
            arg.replace(at, 3, dir.string());
        args.push_back(arg);
    }
    const ParsedOptions parsed = parse(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(GetParam().messagePart), std::string::npos) << parsed.error;
    // The message must hold no line break, or the host would print more than the one line that
    // BadHeadlessRunTest allows.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// Each row is meant to break one rule, and the text it expects tells that refusal from others. Ten
// ticks run from 0 to 9, so a dump at 10 is never reached, and 70000 is above 65535, the highest
// port. The last two rows are a pair: --screenshot needs a headless run and --window-screenshot
// needs a window.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHostOptionTest,
    ::testing::Values(
        BadOptionCase{"an unknown option", {"--headles"}, "--headles: unknown option"},
        BadOptionCase{"a missing value", {"--headless", "--ticks"}, "--ticks: a value is missing"},
        BadOptionCase{"ticks that are no number", {"--ticks", "ten"}, "--ticks ten"},
        BadOptionCase{"negative ticks", {"--ticks", "-5"}, "--ticks -5"},
        BadOptionCase{
            "a screenshot without its tick", {"--screenshot", "DIR/a.png"}, "expected TICK:FILE"},
        BadOptionCase{"a screenshot tick that is no number",
                      {"--screenshot", "x:DIR/a.png"},
                      "'x' is not a tick"},
        BadOptionCase{"a screenshot into a missing folder",
                      {"--screenshot", "1:DIR/none/a.png"},
                      "does not exist"},
        BadOptionCase{"a dump past the last tick",
                      {"--headless", "--ticks", "10", "--dump-scene", "10:DIR/d.json"},
                      "never reached"},
        BadOptionCase{"a trace into a folder", {"--trace", "DIR"}, "is a folder"},
        BadOptionCase{"a clock that is no number", {"--clock", "noon"}, "--clock noon"},
        BadOptionCase{"a clock past year 9999", {"--clock", "1e19"}, "--clock 1e19: out of range"},
        BadOptionCase{"a clock before 1970", {"--clock", "-1"}, "--clock -1: out of range"},
        BadOptionCase{"a server with a path", {"--server", "127.0.0.1:8765/Web"}, "--server"},
        BadOptionCase{"a server port out of range", {"--server", "localhost:70000"}, "--server"},
        BadOptionCase{"a missing resource folder", {"--resources", "DIR/none"}, "--resources"},
        BadOptionCase{"an unreadable script", {"--input", "DIR/none.txt"}, "--input"},
        BadOptionCase{"a script that is a folder", {"--input", "DIR"}, "is a folder, not a file"},
        BadOptionCase{"a script that never ends", {"--input", "/dev/zero"}, "not a regular file"},
        BadOptionCase{"a data folder that is a file", {"--data-dir", "DIR/file"}, "--data-dir"},
        BadOptionCase{
            "a window size with no height", {"--window-size", "640"}, "--window-size 640"},
        BadOptionCase{"an unknown renderer", {"--renderer", "magic"}, "--renderer magic"},
        BadOptionCase{
            "a log file in a missing folder", {"--log-file", "DIR/none/w.log"}, "does not exist"},
        BadOptionCase{"an offscreen screenshot in a window",
                      {"--screenshot", "1:DIR/a.png"},
                      "use --window-screenshot"},
        BadOptionCase{"a window screenshot without a window",
                      {"--headless", "--window-screenshot", "1:DIR/w.png"},
                      "no window"}));

}  // namespace
}  // namespace wingbeat
