// The scene tools' files: an input that is not a small regular file (a device that never ends, a
// folder) is refused with exit code 1, and an output that cannot be written (a full disk, a
// missing folder) fails with exit code 2; either way with one line on stderr naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace stage::testing {
namespace {

namespace fs = std::filesystem;

struct ToolCase {
    const char* what;
    std::string command;  // "DIR" stands for a scratch folder, "SCENE" for a compiled scene file
    int exitCode;
    const char* messagePart;
};

TEST(SceneToolFiles, RefuseInputsThatAreNoSmallFileAndReportOutputsThatCannotBeWritten) {
    const std::string scenec = SCENEC_PATH;
    const std::string view = SCENE_VIEW_PATH;
    const std::string compiled = SCENE_COMPILED_DIR;
    const std::string source = std::string(SCENE_SOURCE_DIR) + "/viewer.json";
    const ToolCase cases[] = {
        {"a dump of a device", scenec + " --dump /dev/zero", 1, "/dev/zero: is not a regular file"},
        {"a dump of a folder", scenec + " --dump DIR", 1, "is a folder, not a file"},
        {"a compile of a device", scenec + " /dev/zero -o DIR/out.ccbi", 1, "not a regular file"},
        {"a compile into a missing folder", scenec + " " + source + " -o DIR/none/out.ccbi", 2,
         "DIR/none/out.ccbi: cannot be written"},
        {"a dump onto a full disk", scenec + " --dump SCENE >/dev/full", 2, "standard output"},
        {"a view of a device", view + " /dev/zero --png DIR/out.png", 1, "not a regular file"},
        {"a view onto a full disk", view + " SCENE --resources DIR --png /dev/full", 2,
         "/dev/full: cannot be written (No space left on device)"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch("scene-tool-files");
        const std::string stderrFile = (scratch.path / "stderr.txt").string();
        std::string command = c.command + " 2>" + stderrFile;
        std::string expected = c.messagePart;
        for (std::string* text : {&command, &expected}) {
            for (auto at = text->find("DIR"); at != std::string::npos; at = text->find("DIR"))
                text->replace(at, 3, scratch.str());
            if (auto at = text->find("SCENE"); at != std::string::npos)
                text->replace(at, 5, compiled + "/viewer.ccbi");
        }
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        std::ifstream in(stderrFile);
        std::stringstream text;
        text << in.rdbuf();
        const std::string errors = text.str();
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
}  // namespace stage::testing
