// wingbeat-server: the reference game server. Serves the server time, the ad settings and the
// command answers of an answers file; see README.md.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "server/answer_book.h"
#include "server/game_server.h"
#include "server/server_options.h"
#include "tools/version/program_version.h"

namespace {

// Scripts can tell a bad command line (2) from an answers file or address that could not be used
// (1).
constexpr int kUsageError = 2;
constexpr int kStartError = 1;

// answers.json beside the executable (the build tree), else where an installation keeps it
// (PREFIX/share/wingbeat-server beside PREFIX/bin).
std::string defaultAnswersPath() {
    namespace fs = std::filesystem;
    // The error_code overloads keep file system errors from throwing; a failed exists() counts as
    // false.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "answers.json";
    const fs::path beside = self.parent_path() / "answers.json";
    // For /opt/w/bin/wingbeat-server this gives /opt/w/share/wingbeat-server/answers.json. The
    // path beside the executable wins when it exists, and also when neither does.
    const fs::path installed =
        self.parent_path().parent_path() / "share" / "wingbeat-server" / "answers.json";
    return fs::exists(beside, ec) || !fs::exists(installed, ec) ? beside.string()
                                                                : installed.string();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = server::parseServerOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "wingbeat-server: %s\n%s", error.c_str(), server::serverUsage());
        return kUsageError;
    }
    if (options->showHelp) {
        std::fputs(server::serverUsage(), stdout);
        return 0;
    }
    if (options->showVersion) {
        wingbeat::printProgramVersion("wingbeat-server");
        return 0;
    }
    std::string answersPath =
        options->answersPath.empty() ? defaultAnswersPath() : options->answersPath;
    auto answers = server::AnswerBook::load(answersPath, error);
    if (!answers) {
        std::fprintf(stderr, "wingbeat-server: %s\n", error.c_str());
        return kStartError;
    }

    server::GameServerConfig config;
    config.threads = options->threads;
    if (options->maxConnectionsPerAddress > 0)
        config.limits.maxConnectionsPerAddress = options->maxConnectionsPerAddress;
    if (!options->allowedOrigins.empty())
        config.allowedOrigins = options->allowedOrigins;
    config.logFd = STDOUT_FILENO;
    server::GameServer gameServer(*answers, std::move(config));
    if (!gameServer.listen(options->bindAddress, options->port, error)) {
        std::fprintf(stderr, "wingbeat-server: %s\n", error.c_str());
        return kStartError;
    }
    // A client that goes away mid-answer is an error of that write, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);
    gameServer.drainOnSignals();
    std::printf("wingbeat-server: listening on http://%s:%d (answers %s)\n",
                options->bindAddress.c_str(), gameServer.port(), answersPath.c_str());
    std::fflush(stdout);
    gameServer.run();
    std::printf("wingbeat-server: stopped\n");
    return 0;
}
