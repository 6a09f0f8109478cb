/*
 * Turns the argument list into ServerOptions in one pass from left to right, stopping at the first
 * bad argument with `error` set. Help and version only raise flags; the other options take the
 * next argument as their value, whatever it looks like, so "--bind --help" sets the address to
 * "--help". A repeated option keeps its last value.
 */
#include "server/server_options.h"

#include <cerrno>
#include <cstdlib>

namespace server {
namespace {

constexpr long kHighestPort = 65535;

// The digit check refuses " 80", "+80" and "80x", which strtol() alone would read as 80. `port` is
// written only on success.
bool readPort(const std::string& text, int& port) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtol() sets errno on overflow but does not clear it, so a leftover error would reject a
    // good number.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // No lower bound is needed, as a minus sign was refused above; 65535 passes and 65536 does
    // not.
    if (errno != 0 || value > kHighestPort)
        return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.showHelp = true;
            continue;
        }
        if (name == "--version") {
            options.showVersion = true;
            continue;
        }
        if (name != "--port" && name != "--bind" && name != "--answers") {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
        // Must come before the ++i below, which would step past the end.
        if (i + 1 == arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (name == "--port") {
            if (!readPort(value, options.port)) {
                error = "--port needs a number from 0 to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--bind") {
            if (value.empty()) {
                error = "--bind needs an address";
                return std::nullopt;
            }
            options.bindAddress = value;
        } else {
            // An empty value is accepted and acts as if the option were absent.
            options.answersPath = value;
        }
    }
    return options;
}

const char* serverUsage() {
    return "usage: wingbeat-server [--port N] [--bind ADDR] [--answers FILE]\n"
           "  --port N        TCP port, 0 for any free one (default 8765)\n"
           "  --bind ADDR     address to listen on (default 127.0.0.1, loopback only)\n"
           "  --answers FILE  JSON file of canned answers (default: answers.json beside the\n"
           "                  executable, or share/wingbeat-server/answers.json in an\n"
           "                  installation)\n"
           "  --help, -h      this text\n"
           "  --version       the version of this build\n";
}

}  // namespace server
