// SIGTERM, SIGINT and SIGHUP end a run of the built host as closing its window does: the loop
// stops, the settings get their final flush, and the exit code says a signal ended the run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/settings_store.h"
#include "engine/settings/sqlite_handle.h"
#include "hosts/desktop/host_options.h"
#include "tests/desktop/host_process.h"

extern char** environ;

namespace wingbeat {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::readFile;

// Long enough that only a signal ends the run.
constexpr const char* kEndlessTicks = "1000000000";
// How long the test waits for a run to reach the point it is signalled at, and to end after it.
constexpr auto kPatience = std::chrono::seconds(20);

// A run of the host that the test signals: a shell script writes its own process id, then
// becomes the host (exec), so the id is the host's and the host keeps the shell's signal
// dispositions (a background job's would ignore SIGINT). The run is ended, and reaped, when the
// object goes, whatever the test did.
class SignalledRun {
  public:
    SignalledRun(const fs::path& dir, const std::string& prefix, const std::string& hostLine)
        : m_dir(dir) {
        for (const char* left : {"pid.txt", "stderr.txt", "stdout.txt"}) fs::remove(dir / left);
        std::ofstream(dir / "run.sh")
            << "echo $$ >pid.txt\nexec " << hostLine << " >stdout.txt 2>stderr.txt\n";
        const std::string command =
            "cd " + testing::quoted(dir.string()) + " && exec " + prefix + " sh run.sh";
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        EXPECT_EQ(
            posix_spawn(&m_spawned, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
    }
    ~SignalledRun() {
        if (m_spawned <= 0)
            return;
        if (m_host > 0)
            kill(m_host, SIGKILL);
        kill(m_spawned, SIGKILL);
        waitpid(m_spawned, nullptr, 0);
    }
    SignalledRun(const SignalledRun&) = delete;
    SignalledRun& operator=(const SignalledRun&) = delete;

    // Waits until the host's stderr holds `text`; false past kPatience.
    bool awaitError(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (readFile(m_dir / "stderr.txt").find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(milliseconds(10));
        }
        m_host = std::atoi(readFile(m_dir / "pid.txt").c_str());
        return m_host > 0;
    }
    bool signal(int number) const { return m_host > 0 && kill(m_host, number) == 0; }
    // The run's exit code once it has ended, or -1 when it did not exit by itself within
    // kPatience (the destructor then ends it).
    int exitCode() {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        while (waitpid(m_spawned, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(milliseconds(10));
        }
        m_spawned = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() const { return readFile(m_dir / "stderr.txt"); }

  private:
    fs::path m_dir;
    pid_t m_spawned = 0;
    pid_t m_host = 0;
};

class StopSignalsTest : public testing::HostProcessTest {
  protected:
    // Plays a press of the demo's flap button in a run that only a signal ends, while another
    // program holds the settings file's lock: the flap's value cannot be saved during the run,
    // so only the final flush after the signal, once the lock goes, brings it to the file.
    // Returns the run's exit code.
    int flapThenSignal(int signal, const std::string& prefix, const std::string& modeArgs) {
        const std::string data = path("data").string();
        fs::remove_all(data);
        {
            stage::SettingsStore made;
            EXPECT_TRUE(made.open(data));
            made.setInt("demo_flaps", 0);
            EXPECT_TRUE(made.close());
        }
        int result = SQLITE_OK;
        stage::SqliteConnection other = stage::openSqliteConnection(data + "/settings.db", result);
        EXPECT_EQ(stage::executeSqlite(other.get(), "BEGIN IMMEDIATE"), SQLITE_OK);

        const std::string hostLine =
            testing::quoted(WINGBEAT_DEMO_HOST) + " " + modeArgs + " --data-dir " +
            testing::quoted(data) + " --resources " + testing::quoted(path("resources").string()) +
            " --ticks " + kEndlessTicks + " --input " +
            testing::quoted(write("in.txt", "3 press demo@flap\n").string());
        SignalledRun run(dir, prefix, hostLine);
        // The store's one line for a flush that met the lock: the flap is pending.
        if (!run.awaitError("they stay pending")) {
            ADD_FAILURE() << "the flap's flush never met the lock: " << run.errors();
            return -1;
        }
        EXPECT_TRUE(run.signal(signal));
        // The final flush waits for the lock a bounded time; let it meet the lock first.
        std::this_thread::sleep_for(milliseconds(200));
        EXPECT_EQ(stage::executeSqlite(other.get(), "ROLLBACK"), SQLITE_OK);
        other.reset();
        const int code = run.exitCode();
        EXPECT_EQ(run.errors().find("could not be saved"), std::string::npos) << run.errors();

        stage::SettingsStore after;
        EXPECT_TRUE(after.open(data));
        EXPECT_EQ(after.getInt("demo_flaps"), 1) << "the flap reached the file at the end";
        return code;
    }
};

TEST_F(StopSignalsTest, EachSignalEndsAHeadlessRunWithTheFinalFlushAndExitCode5) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EQ(flapThenSignal(signal, "", "--headless"), kExitStoppedBySignal);
    }
}

TEST_F(StopSignalsTest, SigtermEndsAWindowRunWithTheFinalFlushAndExitCode5) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string xvfb =
        "env LSAN_OPTIONS=suppressions=" + testing::quoted(WINGBEAT_LSAN_SUPPRESSIONS) +
        " xvfb-run -a -s '-screen 0 640x1136x24'";
    EXPECT_EQ(flapThenSignal(SIGTERM, xvfb, "--window-size 320x568"), kExitStoppedBySignal);
}

}  // namespace
}  // namespace wingbeat
