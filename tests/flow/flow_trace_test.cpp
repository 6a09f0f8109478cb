// The documented flow pinned: every screen, deaths, continues, a retry, a purchase, the story
// and a new game, played from a fresh installation, must give exactly the trace whose hash sits
// in docs/screenshots/flow/flow.trace-hash. Any change of the game's behaviour changes the
// hash. When the change is meant, write the hash this test prints into that file in the same
// commit and say why the trace changed (docs/headless-runner.md, "The pinned flow"). The window
// host plays the same script under Xvfb and must give the same trace; the Java host's run is
// the test JavaHost.FlowTrace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/closed_port.h"

namespace {

using stage::testing::closedPort;

namespace fs = std::filesystem;

// The flow's length and clock, as flow.input's header says.
constexpr int kFlowTicks = 2012;
constexpr char kFlowClock[] = "1700000000";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// FNV-1a, 64 bits, as 16 lower-case hex digits: short enough to pin, and easy to compute in
// every host's language.
std::string fnv1a64Hex(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string pinnedHash() {
    std::string text = readWhole(WINGBEAT_FLOW_TRACE_HASH);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class DocumentedFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        work = fs::temp_directory_path() /
               ("wingbeat-flow-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "data");
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(work);
    }

    // Plays the flow with `mode` options in front of the common ones; the trace's hash.
    std::string play(const std::string& prefix, const std::string& mode) {
        const fs::path trace = work / "trace.jsonl";
        const std::string command = "cd \"" + work.string() + "\" && " + prefix + " \"" +
                                    WINGBEAT_HOST + "\" " + mode + " --ticks " +
                                    std::to_string(kFlowTicks) + " --clock " + kFlowClock +
                                    " --resources \"" + WINGBEAT_PACKAGE_DIR + "\" --data-dir \"" +
                                    (work / "data").string() + "\" --input \"" +
                                    WINGBEAT_FLOW_INPUT + "\" --trace \"" + trace.string() +
                                    "\" > log.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readWhole(work / "log.txt");
        return fnv1a64Hex(readWhole(trace));
    }

    fs::path work;
};

TEST_F(DocumentedFlow, HeadlessGivesThePinnedTrace) {
    EXPECT_EQ(play("", "--headless"), pinnedHash())
        << "the flow's trace changed; if the change of behaviour is meant, write the new hash "
           "into docs/screenshots/flow/flow.trace-hash in the same commit";
}

// libcurl is loaded with the first request that is sent, and a run that names no server sends
// none. The dynamic loader's own report (LD_DEBUG) lists every library the process loads; a run
// that names a server, on a port where nothing listens, shows that the report sees libcurl.
TEST_F(DocumentedFlow, OnlyARunThatNamesAServerLoadsLibcurl) {
    const fs::path report = work / "loaded";
    const std::string debug = "LD_DEBUG=files LD_DEBUG_OUTPUT=\"" + report.string() + "\"";
    auto loaded = [&] {
        std::string text;
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().filename().string().rfind("loaded.", 0) == 0) {
                text += readWhole(entry.path());
                fs::remove(entry.path());
            }
        }
        return text;
    };

    EXPECT_EQ(play(debug, "--headless"), pinnedHash());
    const std::string withoutServer = loaded();
    EXPECT_NE(withoutServer.find("libSDL2"), std::string::npos) << "no loader report";
    EXPECT_EQ(withoutServer.find("libcurl"), std::string::npos);

    fs::remove_all(work / "data");
    fs::create_directories(work / "data");
    play(debug, "--headless --server 127.0.0.1:" + std::to_string(closedPort()));
    EXPECT_NE(loaded().find("libcurl.so.4"), std::string::npos);
}

#if WINGBEAT_FLOW_WINDOW_RUN
TEST_F(DocumentedFlow, TheWindowUnderXvfbGivesThePinnedTrace) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is needed";
    EXPECT_EQ(play("xvfb-run -a -s '-screen 0 640x1200x24'",
                   "--window-size 320x568 --renderer software"),
              pinnedHash());
}
#endif

}  // namespace
