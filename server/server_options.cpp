/*
 * Reads the command line into a ServerOptions in one pass from left to right, stopping at the
 * first mistake with a single line in `error`. Flags without a value are handled first, then the
 * name is checked, then its value is taken and tested by the helper for its kind. Only the form of
 * a value is judged here: whether an address can be bound or an answers file read shows later,
 * when main() uses it.
 */
#include "server/server_options.h"

#include <cerrno>
#include <cstdlib>

namespace server {
namespace {

constexpr long kHighestPort = 65535;
// More loops than this is a typing error, not a machine.
constexpr long kMostThreads = 256;
// More connections per address than one process can hold is a typing error too.
constexpr long kMostPerAddress = 1'000'000;

// Nine digits at most, so the value stays below 1,000,000,000 and strtol() cannot overflow even a
// 32-bit long. Zero passes the digit test but fails the range. `count` may hold an out-of-range
// number when this returns false, so use it only after true.
bool readCount(const std::string& text, long highest, long& count) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::strtol(text.c_str(), nullptr, 10);
    return count >= 1 && count <= highest;
}

// "http://host[:port]" or "https://...", as a browser sends it in Origin, or "*".
bool isOrigin(const std::string& text) {
    if (text == "*")
        return true;
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (text.compare(0, prefix.size(), prefix) == 0 && text.size() > prefix.size() &&
            text.find_first_of("/ \r\n\t", prefix.size()) == std::string::npos) {
            return true;
        }
    }
    return false;
}

// Unlike readCount() this accepts 0, which asks for any free port. The digit test turns away "-1",
// "+80" and " 80", all of which strtol() would take.
bool readPort(const std::string& text, int& port) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The length is not capped here, so a very long number is caught through errno; strtol() sets
    // it on overflow but does not clear it on success.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value > kHighestPort)
        return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

// Expects the arguments without the program name. `error` is written only when the result is
// empty.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Reading goes on after a help or version flag, so "--help --port x" still ends in the
        // error about the port.
        if (name == "--help" || name == "-h") {
            options.showHelp = true;
            continue;
        }
        if (name == "--version") {
            options.showVersion = true;
            continue;
        }
        // Checked before a value is asked for, so a misspelt last option is reported as unknown
        // rather than as lacking a value. It also leaves --answers as the only name that can reach
        // the final else.
        if (name != "--port" && name != "--bind" && name != "--answers" && name != "--threads" &&
            name != "--allow-origin" && name != "--max-per-address") {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
        if (i + 1 == arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like: "--port --help"
        // complains about the number "--help" and shows no help.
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
        } else if (name == "--threads") {
            long threads = 0;
            if (!readCount(value, kMostThreads, threads)) {
                error = "--threads needs a number from 1 to " + std::to_string(kMostThreads) +
                        ", not \"" + value + "\"";
                return std::nullopt;
            }
            // A repeated option overwrites the earlier value, so the last one wins; only
            // --allow-origin gathers its values.
            options.threads = static_cast<std::size_t>(threads);
        } else if (name == "--max-per-address") {
            long most = 0;
            if (!readCount(value, kMostPerAddress, most)) {
                error = "--max-per-address needs a number from 1 to " +
                        std::to_string(kMostPerAddress) + ", not \"" + value + "\"";
                return std::nullopt;
            }
            // main() applies this only when above 0, and readCount() lets no 0 through, so a given
            // value takes effect.
            options.maxConnectionsPerAddress = static_cast<std::size_t>(most);
        } else if (name == "--allow-origin") {
            if (!isOrigin(value)) {
                error = "--allow-origin needs an origin such as http://127.0.0.1:8080 (or *), "
                        "not \"" + value + "\"";
                return std::nullopt;
            }
            // Once one origin is given, main() uses this list in place of the default origins, not
            // in addition to them.
            options.allowedOrigins.push_back(value);
        } else {
            // An empty value is accepted here, and main() then looks for its default file.
            options.answersPath = value;
        }
    }
    return options;
}

// The defaults are spelled out by hand, so they must be changed together with the code: the 256,
// for one, repeats ServerLimits::maxConnectionsPerAddress.
const char* serverUsage() {
    return "usage: wingbeat-server [--port N] [--bind ADDR] [--answers FILE] [--threads N]\n"
           "                      [--allow-origin ORIGIN]... [--max-per-address N]\n"
           "  --port N        TCP port, 0 for any free one (default 8765)\n"
           "  --bind ADDR     address to listen on (default 127.0.0.1, loopback only)\n"
           "  --answers FILE  JSON file of canned answers (default: answers.json beside the\n"
           "                  executable, or share/wingbeat-server/answers.json in an\n"
           "                  installation)\n"
           "  --threads N     event loops holding the connections (default 1)\n"
           "  --allow-origin ORIGIN\n"
           "                  a web page origin that may read the answers, as the browser sends\n"
           "                  it (http://host:port), or * for any; repeat for more. Default:\n"
           "                  http://127.0.0.1:8080 and http://localhost:8080\n"
           "  --max-per-address N\n"
           "                  connections one peer address may hold (default 256); behind a\n"
           "                  proxy every connection comes from the proxy's address\n"
           "  --help, -h      this text\n"
           "  --version       the version of this build\n";
}

}  // namespace server
