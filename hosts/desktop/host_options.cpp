/*
 * Turns the command line into a HostOptions, or into one message saying why it was refused.
 * parse() reads the arguments from left to right and checks each value as it comes; then it checks
 * the finished set, such as its folders and the options that exclude each other. A refusal is
 * thrown as an OptionError from wherever it is found, and parseHostOptions() turns it into the
 * returned error. The usage text and the choice of server route stand apart from the parsing.
 */
#include "hosts/desktop/host_options.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/files/bounded_file.h"
#include "hosts/desktop/input_limits.h"
#include "hosts/desktop/number_text.h"

namespace wingbeat {
namespace {

namespace fs = std::filesystem;

// Larger than any display we know; keeps SDL from being asked for absurd surfaces.
constexpr std::uint64_t kMaxWindowSidePx = 16384;

// Thrown only inside the parser, turned into ParsedOptions::error below.
struct OptionError {
    std::string message;
};

// Finds a mistyped output path before the run starts. It looks only at the path and its folder and
// opens nothing, so a missing permission shows up only when the file is opened.
void requireWritableFileAt(const std::string& option, const std::string& path) {
    if (path.empty())
        throw OptionError{option + ": the file name is empty"};
    const fs::path parent = fs::path(path).parent_path();
    // With an error_code, a failed lookup returns false instead of throwing a filesystem_error,
    // which parseHostOptions() would not catch.
    std::error_code error;
    // A bare name such as trace.jsonl has an empty parent and means the current folder, so there
    // is nothing to look up.
    if (!parent.empty() && !fs::is_directory(parent, error)) {
        throw OptionError{option + " " + path + ": the folder " + parent.string() +
                          " does not exist"};
    }
    if (fs::is_directory(path, error))
        throw OptionError{option + " " + path + ": is a folder, not a file"};
}

TickOutput readTickOutput(const std::string& option, const std::string& value) {
    // Only the first colon splits, so the file name may hold more of them: 30:out/a:b.png is tick
    // 30 and the file out/a:b.png.
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        throw OptionError{option + " " + value + ": expected TICK:FILE"};
    const auto tick = readTickNumber(value.substr(0, colon));
    if (!tick)
        throw OptionError{option + " " + value + ": '" + value.substr(0, colon) +
                          "' is not a tick number"};
    TickOutput output{*tick, value.substr(colon + 1)};
    requireWritableFileAt(option, output.path);
    return output;
}

// Whether `output` is the same file as `input`: the same device and inode, so a symlink or a hard
// link under another name counts too. An output that does not exist yet is no file at all.
bool isSameFile(const std::string& input, const std::string& output) {
    struct stat inputStat {};
    struct stat outputStat {};
    // Inode numbers are unique only within one device, so both must match. If either stat fails,
    // the files count as different.
    return ::stat(input.c_str(), &inputStat) == 0 && ::stat(output.c_str(), &outputStat) == 0 &&
           inputStat.st_dev == outputStat.st_dev && inputStat.st_ino == outputStat.st_ino;
}

// A run writes its outputs over whatever their files hold: one that is the input script would
// destroy the script it is playing (a recording's bug report, say).
void refuseOutputsOverTheInput(const HostOptions& options) {
    if (options.inputPath.empty())
        return;
    // An empty path here stands for an option that was not given, and the last loop skips it.
    std::vector<std::pair<const char*, std::string>> outputs = {
        {"--record", options.recordPath},
        {"--trace", options.tracePath},
        {"--log-file", options.logFilePath},
    };
    const std::pair<const char*, const std::vector<TickOutput>*> tickOutputs[] = {
        {"--screenshot", &options.screenshots},
        {"--dump-scene", &options.sceneDumps},
        {"--window-screenshot", &options.windowScreenshots},
    };
    for (const auto& [option, list] : tickOutputs) {
        for (const TickOutput& output : *list) outputs.emplace_back(option, output.path);
    }
    for (const auto& [option, path] : outputs) {
        if (!path.empty() && isSameFile(options.inputPath, path)) {
            throw OptionError{std::string(option) + " " + path + ": is the --input script " +
                              options.inputPath + " itself, which it would overwrite"};
        }
    }
}

// Throws an OptionError at the first problem it meets. An option with a single value keeps the
// last one given, while the TICK:FILE options add to their lists.
HostOptions parse(int argc, const char* const* argv, const std::string& defaultResourceRoot) {
    HostOptions options;
    options.resourceRoot = defaultResourceRoot;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the next argument and moves the loop's index past it, so that it is not read as an
        // option itself. It does not look at what it takes: in "--trace --verbose" the trace file
        // is named --verbose.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw OptionError{option + ": a value is missing"};
            return argv[++i];
        };
        if (option == "--help" || option == "-h") {
            // Returns at once, so nothing after it on the command line is read and the checks
            // below the loop are skipped. A bad option before it is still refused.
            options.showHelp = true;
            return options;
        } else if (option == "--version") {
            options.showVersion = true;
            return options;
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--log-file") {
            options.logFilePath = value();
            // Checked at once, so even a name that a later --log-file replaces has to pass.
            requireWritableFileAt(option, options.logFilePath);
        } else if (option == "--fullscreen") {
            options.fullscreen = true;
        } else if (option == "--data-dir") {
            options.dataDir = value();
            if (options.dataDir.empty())
                throw OptionError{"--data-dir: the folder name is empty"};
        } else if (option == "--resources") {
            options.resourceRoot = value();
        } else if (option == "--ticks") {
            // Kept in a variable because the message needs it too, and a second value() call would
            // take another argument.
            const std::string text = value();
            options.ticks = readTickNumber(text);
            if (!options.ticks)
                throw OptionError{"--ticks " + text + ": not a number of ticks"};
        } else if (option == "--input") {
            options.inputPath = value();
        } else if (option == "--trace") {
            options.tracePath = value();
            requireWritableFileAt(option, options.tracePath);
        } else if (option == "--screenshot") {
            options.screenshots.push_back(readTickOutput(option, value()));
        } else if (option == "--dump-scene") {
            options.sceneDumps.push_back(readTickOutput(option, value()));
        } else if (option == "--live-reload") {
            options.liveReload = true;
        } else if (option == "--record") {
            options.recordPath = value();
            requireWritableFileAt(option, options.recordPath);
        } else if (option == "--window-screenshot") {
            options.windowScreenshots.push_back(readTickOutput(option, value()));
        } else if (option == "--clock") {
            const std::string text = value();
            options.clockSec = readFiniteNumber(text);
            if (!options.clockSec)
                throw OptionError{"--clock " + text + ": not a number of seconds"};
            if (*options.clockSec < kEarliestClockSec || *options.clockSec > kLatestClockSec) {
                throw OptionError{"--clock " + text + ": out of range (" +
                                  std::to_string(kEarliestClockSec) + " to " +
                                  std::to_string(kLatestClockSec) + " seconds)"};
            }
        } else if (option == "--server") {
            const std::string text = value();
            const std::optional<std::string> origin = stage::parseServerOrigin(text);
            if (!origin)
                throw OptionError{"--server " + text + ": expected HOST:PORT or http://HOST:PORT"};
            options.serverOrigin = *origin;
        } else if (option == "--window-size") {
            const std::string text = value();
            const auto x = text.find('x');
            // Without an x both sides become nullopt and end in the one refusal below. In 640x1136
            // the x is at index 3, so the sides are read from "640" and "1136".
            const auto width =
                x == std::string::npos ? std::nullopt : readTickNumber(text.substr(0, x));
            const auto height =
                x == std::string::npos ? std::nullopt : readTickNumber(text.substr(x + 1));
            // Zero has to be refused here, because readTickNumber() reads tick numbers, which
            // start at 0.
            if (!width || !height || *width == 0 || *height == 0 || *width > kMaxWindowSidePx ||
                *height > kMaxWindowSidePx) {
                throw OptionError{"--window-size " + text +
                                  ": expected WIDTHxHEIGHT in pixels, e.g. 640x1136"};
            }
            options.windowSizePx =
                stage::Size(static_cast<float>(*width), static_cast<float>(*height));
        } else if (option == "--renderer") {
            const std::string text = value();
            options.renderBackend = stage::parseRenderBackend(text);
            if (!options.renderBackend)
                throw OptionError{"--renderer " + text + ": expected software or accelerated"};
        } else {
            throw OptionError{option + ": unknown option (wingbeat --help lists them)"};
        }
    }

    std::error_code error;
    // Tested after the loop so that the default root is checked too; the message names --resources
    // in both cases.
    if (!fs::is_directory(options.resourceRoot, error)) {
        throw OptionError{"--resources " + options.resourceRoot + ": no such folder"};
    }
    if (!options.inputPath.empty()) {
        // An empty text means no problem. This only looks at the file; a headless run loads the
        // script later with loadInputScript().
        const std::string problem =
            stage::boundedFileProblem(options.inputPath, kMaxInputScriptBytes);
        if (!problem.empty())
            throw OptionError{"--input " + options.inputPath + ": " + problem};
    }
    // Has to wait until the loop is done, since --input may come after the outputs it is compared
    // with.
    refuseOutputsOverTheInput(options);
    if (!options.dataDir.empty()) {
        // The result is ignored because it is also false when the folder already exists. The
        // is_directory test that follows decides, and it refuses a path that is a plain file.
        fs::create_directories(options.dataDir, error);
        if (!fs::is_directory(options.dataDir, error)) {
            throw OptionError{"--data-dir " + options.dataDir + ": cannot be made a folder"};
        }
    }
    // These checks of excluded pairs also wait for the end of the loop, so that --headless counts
    // wherever it stands among the options.
    if (options.headless && !options.windowScreenshots.empty()) {
        throw OptionError{
            "--window-screenshot: there is no window in a --headless run; use --screenshot"};
    }
    if (options.headless && options.liveReload) {
        throw OptionError{"--live-reload: a --headless run reads its content once"};
    }
    if (options.headless && !options.recordPath.empty()) {
        throw OptionError{"--record: a --headless run has no player to record; it plays --input"};
    }
    if (!options.headless && !options.screenshots.empty()) {
        throw OptionError{
            "--screenshot: a window run pictures its own frame; use --window-screenshot"};
    }
    const std::uint64_t ticks = options.ticks.value_or(kDefaultHeadlessTicks);
    // A window run without --ticks has no set end, so no tick can be called out of reach there. A
    // headless run has an end, given or default.
    if (options.headless || options.ticks) {
        for (const auto* outputs :
             {&options.screenshots, &options.sceneDumps, &options.windowScreenshots}) {
            for (const TickOutput& output : *outputs) {
                // Ticks count from 0: with --ticks 100 the last one is 99, so an output at tick
                // 100 is refused.
                if (output.tick >= ticks) {
                    throw OptionError{output.path + ": tick " + std::to_string(output.tick) +
                                      " is never reached (the run ends after " +
                                      std::to_string(ticks) + " ticks)"};
                }
            }
        }
    }
    return options;
}

}  // namespace

const char* hostUsage() {
    // The text is one literal, so the defaults it quotes do not follow the code: the 600 here has
    // to be changed by hand along with kDefaultHeadlessTicks.
    return "usage: wingbeat [options]             play in a window\n"
           "       wingbeat --headless [options]  a scripted run with no display\n"
           "  --headless               offscreen renderer, silent audio, as fast as possible\n"
           "  --data-dir DIR           where the settings and the host's files live\n"
           "                           (default $XDG_DATA_HOME/wingbeat)\n"
           "  --resources DIR          the packaged content (default: the one beside the program)\n"
           "  --ticks N                run N ticks, then exit (headless default 600)\n"
           "  --input FILE             a timed input script\n"
           "  --trace FILE             one JSON line per tick\n"
           "  --screenshot TICK:PNG    the frame drawn at TICK (repeatable)\n"
           "  --dump-scene TICK:JSON   the running scene's nodes at TICK (repeatable)\n"
           "  --clock SECONDS          the wall clock at tick 0, seconds since the epoch\n"
           "  --server HOST:PORT       the game server to ask (default: none is asked)\n"
           "  --window-size WxH        the window in pixels\n"
           "  --window-screenshot TICK:PNG  the window's frame at TICK (repeatable)\n"
           "  --record FILE            write what the player does in the window as an input\n"
           "                           script that --headless plays back the same\n"
           "  --live-reload            pick up scene and XML files the content build rewrites\n"
           "  --renderer software|accelerated  the window's renderer (default software)\n"
           "  --fullscreen             start in full screen (F11 switches)\n"
           "  --verbose                every debug line too (also WINGBEAT_LOG=debug)\n"
           "  --log-file FILE          keep the log there (default for a window:\n"
           "                           $XDG_STATE_HOME/wingbeat/wingbeat.log)\n"
           "  --help, -h               this text\n"
           "  --version                the version of this build\n"
           "docs/headless-runner.md describes each option, the input script and the trace.\n";
}

// The caller gets either the options with an empty message, or no options and the reason. Only
// OptionError is caught; another exception, such as std::bad_alloc, passes through.
ParsedOptions parseHostOptions(int argc, const char* const* argv,
                               const std::string& defaultResourceRoot) {
    try {
        return {parse(argc, argv, defaultResourceRoot), {}};
    } catch (const OptionError& error) {
        return {std::nullopt, error.message};
    }
}

// An empty origin means that --server was not given, and the route then leads nowhere instead of
// to some default server.
stage::HttpRoute serverRouteOf(const HostOptions& options) {
    return options.serverOrigin.empty() ? stage::HttpRoute::nowhere()
                                        : stage::HttpRoute::to(options.serverOrigin);
}

}  // namespace wingbeat
