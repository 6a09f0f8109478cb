// The real wingbeat-server executable, started as a developer or a service manager starts it:
// it announces its port, refuses a port another server holds, and drains on SIGTERM.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/loopback_game_server.h"

extern char** environ;

namespace server {
namespace {

using testing::kGiveUp;
using testing::RawClient;
using namespace std::chrono_literals;

// One wingbeat-server process, its stdout and stderr read line by line; killed if still
// running at the end of the test.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> extraArguments) {
        int out[2];
        int err[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> args = {WINGBEAT_SERVER_EXE, "--answers",
                                         WINGBEAT_DEFAULT_ANSWERS};
        args.insert(args.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, WINGBEAT_SERVER_EXE, &actions, nullptr, argv.data(),
                              environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = ::fdopen(out[0], "r");
        m_err = ::fdopen(err[0], "r");
    }
    ~ServerProcess() {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        std::fclose(m_out);
        std::fclose(m_err);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The next line the server prints on stdout (or stderr), empty at its end.
    std::string outLine() { return lineOf(m_out); }
    std::string errLine() { return lineOf(m_err); }
    // The port of the start-up line, 0 when the server did not announce one.
    int announcedPort() {
        int port = 0;
        std::sscanf(outLine().c_str(), "wingbeat-server: listening on http://127.0.0.1:%d",
                    &port);
        return port;
    }
    void signal(int number) { ::kill(m_pid, number); }
    // The exit code, or -1 when it has not exited within kGiveUp.
    int exitCode() {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp)
                return -1;
            std::this_thread::sleep_for(5ms);
        }
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    static std::string lineOf(std::FILE* stream) {
        char line[512] = {};
        return std::fgets(line, sizeof line, stream) ? line : "";
    }

    pid_t m_pid = 0;
    bool m_exited = false;
    std::FILE* m_out = nullptr;
    std::FILE* m_err = nullptr;
};

const std::string kTimeRequest = "GET /Web/Time.php HTTP/1.1\r\nHost: t\r\n\r\n";

TEST(ServerProcessTest, ASecondServerOnAPortInUseExits1WithOneLineNamingThePort) {
    ServerProcess first({"--port", "0"});
    const int port = first.announcedPort();
    ASSERT_GT(port, 0);

    ServerProcess second({"--port", std::to_string(port)});
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(second.errLine(), "wingbeat-server: port " + std::to_string(port) +
                                    " on 127.0.0.1 is in use by another program\n");
    EXPECT_EQ(second.errLine(), "");
    EXPECT_EQ(second.outLine(), "");

    // The first still has the port to itself and answers on it.
    RawClient client(port);
    ASSERT_TRUE(client.send(kTimeRequest));
    EXPECT_EQ(client.receiveAtLeast(12).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(ServerProcessTest, SigtermFinishesTheRequestInFlightRefusesNewOnesAndExits0) {
    ServerProcess server({"--port", "0"});
    const int port = server.announcedPort();
    ASSERT_GT(port, 0);

    // Half a request. The server's one loop reads it before it answers the request sent after
    // it, so once that answer is back the server is in the middle of this one.
    RawClient inFlight(port);
    ASSERT_TRUE(inFlight.send("GET /Web/Time.php HTTP/1.1\r\n"));
    RawClient idle(port);
    ASSERT_TRUE(idle.send(kTimeRequest));
    ASSERT_EQ(idle.receiveAtLeast(12).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(server.outLine().find(" GET /Web/Time.php -> 200"), std::string::npos);
    server.signal(SIGTERM);

    // Refused from the moment the server stops accepting, which it does first.
    bool refused = false;
    for (auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
         !refused && std::chrono::steady_clock::now() < giveUp;) {
        refused = !RawClient(port).connected();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(idle.closesWithinGiveUp());

    ASSERT_TRUE(inFlight.send("Host: t\r\n\r\n"));
    const std::string answer = inFlight.answerUntilClosed();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("{\"timestamp\":"), std::string::npos) << answer;

    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_NE(server.outLine().find("GET /Web/Time.php -> 200"), std::string::npos);
    EXPECT_EQ(server.outLine(), "wingbeat-server: stopped\n");
}

}  // namespace
}  // namespace server
