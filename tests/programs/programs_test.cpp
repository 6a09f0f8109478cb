// The programs run as a user runs them, each in a scratch folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tools/version/program_version.h"

namespace {

namespace fs = std::filesystem;

struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {WINGBEAT_PROGRAMS};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// Runs `path` with `args` in `dir`; every argument is the test's own text, quoted for the shell.
ProgramRun run(const fs::path& dir, const std::string& path, const std::vector<std::string>& args) {
    std::string command = "cd '" + dir.string() + "' && '" + path + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "stdout.txt"),
            readFile(dir / "stderr.txt")};
}

TEST(Programs, EveryProgramAnswersHelpAndVersion) {
    stage::testing::ScratchDirectory dir("programs");
    for (const Program& program : kPrograms) {
        for (const char* ask : {"--help", "-h"}) {
            const ProgramRun help = run(dir.path, program.path, {ask});
            EXPECT_EQ(help.exitCode, 0) << program.name << " " << ask << ": " << help.errors;
            EXPECT_EQ(help.out.rfind("usage: ", 0), 0u) << program.name << " " << ask;
            EXPECT_NE(help.out.find("--version"), std::string::npos) << program.name;
        }
        const ProgramRun version = run(dir.path, program.path, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << program.name << ": " << version.errors;
        EXPECT_EQ(version.out, std::string(program.name) + " " + wingbeat::programVersion() + "\n");
    }
}

TEST(Programs, TheGameRefusesAContentFolderWithoutItsContent) {
    stage::testing::ScratchDirectory dir("programs");
    fs::create_directories(dir.path / "empty" / "spriteBuilder");
    const ProgramRun refused =
        run(dir.path, kPrograms[0].path, {"--headless", "--ticks", "5", "--resources", "empty"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.errors.find("--resources empty"), std::string::npos) << refused.errors;
    EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1);
}

// The flow of the screenshots (deaths, continues, a purchase, the story), from a fresh
// installation, with or without --verbose.
ProgramRun playFlow(const fs::path& dir, bool verbose) {
    std::vector<std::string> args{"--headless",
                                  "--ticks",
                                  "2012",
                                  "--data-dir",
                                  "data",
                                  "--resources",
                                  WINGBEAT_PACKAGE_DIR,
                                  "--input",
                                  WINGBEAT_FLOW_INPUT,
                                  "--clock",
                                  "1700000000"};
    if (verbose)
        args.push_back("--verbose");
    fs::remove_all(dir / "data");
    return run(dir, kPrograms[0].path, args);
}

TEST(Programs, AHeadlessRunOfTheFlowIsSilentUnlessVerbose) {
    stage::testing::ScratchDirectory dir("programs");
    const ProgramRun quiet = playFlow(dir.path, false);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.errors, "");

    const ProgramRun verbose = playFlow(dir.path, true);
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_EQ(verbose.out, "");
    // The scene files' member assignments, word for word, as debug lines.
    EXPECT_NE(verbose.errors.find("pMemberVariableName = "), std::string::npos);
    // A headless run keeps no log file unless asked.
    EXPECT_FALSE(fs::exists(dir.path / "data" / "wingbeat.log"));
}

// Host texts that a window shows in a message box (the leaderboard here) are debug lines in a
// headless run, never standard output.
TEST(Programs, AHeadlessLeaderboardPressPrintsNothingUnlessVerbose) {
    stage::testing::ScratchDirectory dir("programs");
    {
        std::ofstream script(dir.path / "leaderboard.input");
        script << "300 press UseItem@showLeaderboard\n";
    }
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        std::vector<std::string> args{"--headless", "--ticks", "310", "--data-dir", "data",
                                      "--resources", WINGBEAT_PACKAGE_DIR, "--input",
                                      "leaderboard.input", "--clock", "1700000000"};
        if (verbose)
            args.push_back("--verbose");
        fs::remove_all(dir.path / "data");
        const ProgramRun played = run(dir.path, kPrograms[0].path, args);
        EXPECT_EQ(played.exitCode, 0) << played.errors;
        EXPECT_EQ(played.out, "");
        EXPECT_EQ(played.errors.find("Leaderboard: ") != std::string::npos, verbose)
            << played.errors;
    }
}

}  // namespace
