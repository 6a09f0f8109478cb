// wingbeat-server: the reference game server. Serves the server time, the ad settings and the
// command answers of an answers file; see README.md.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <httplib.h>

#include "server/answer_book.h"
#include "server/bounded_http_server.h"
#include "server/game_routes.h"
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
    // Looked at after the whole line is parsed: --help with an unknown option is still an error,
    // and help wins over --version.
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

    // Declared after `answers`, so it is destroyed first; its handlers hold a reference to the
    // book.
    server::BoundedHttpServer http;
    server::installGameRoutes(http, *answers);
    server::logRequestsTo(http, stdout);

    int port = options->port;
    // For port 0 the assigned number replaces `port`, for the start-up line. A failed bind gives
    // -1, which fails the > 0 test.
    bool bound = port == 0 ? (port = http.bind_to_any_port(options->bindAddress)) > 0
                           : http.bind_to_port(options->bindAddress, port);
    if (!bound) {
        // Prints the requested port, since `port` may hold -1 by now.
        std::fprintf(stderr, "wingbeat-server: cannot listen on %s:%d\n",
                     options->bindAddress.c_str(), options->port);
        return kStartError;
    }
    std::printf("wingbeat-server: listening on http://%s:%d (answers %s)\n",
                options->bindAddress.c_str(), port, answersPath.c_str());
    // listen_after_bind() blocks, and piped output is buffered: without the flush, a program
    // waiting for this line would not see it.
    std::fflush(stdout);
    return http.listen_after_bind() ? 0 : kStartError;
}
