// Command-line options of wingbeat-server.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace server {

inline constexpr int kDefaultPort = 8765;

struct ServerOptions {
    // TCP port; 0 picks a free one (the start-up line says which).
    int port = kDefaultPort;
    // Address to listen on; loopback unless asked, so nothing is exposed by accident.
    std::string bindAddress = "127.0.0.1";
    // Answers file; empty means the default answers of the build or the installation.
    std::string answersPath;
    // Event loops (threads) holding the connections.
    std::size_t threads = 1;
    // Connections one peer address may hold; 0 keeps ServerLimits' default.
    std::size_t maxConnectionsPerAddress = 0;
    // Origins of the web pages that may read the answers; empty means kDefaultAllowedOrigins.
    std::vector<std::string> allowedOrigins;
    bool showHelp = false;
    bool showVersion = false;
};

// Reads `arguments` (without the program name); nothing and `error` set for a bad command line.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

// The usage text, for --help and command-line errors.
const char* serverUsage();

}  // namespace server
