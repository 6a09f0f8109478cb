// The desktop host's command line.
//
//   wingbeat [--headless] [--data-dir DIR] [--resources DIR] [--ticks N] [--input FILE]
//            [--trace FILE] [--screenshot TICK:PNG]... [--dump-scene TICK:JSON]...
//            [--clock SECONDS] [--server HOST:PORT] [--window-screenshot TICK:PNG]...
//            [--window-size WIDTHxHEIGHT] [--record FILE] [--live-reload]
//            [--renderer software|accelerated] [--fullscreen] [--verbose] [--log-file FILE]
//   wingbeat --help | --version
//
// Without --headless a window opens and runs in real time until it is closed (or for --ticks
// ticks). docs/headless-runner.md is the user's description of every option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/http_route.h"
#include "engine/render/sdl_renderer.h"

namespace wingbeat {

// "TICK:PATH": something to write at the end of tick TICK.
struct TickOutput {
    std::uint64_t tick = 0;
    std::string path;
};

struct HostOptions {
    bool headless = false;
    std::string dataDir;  // empty: the settings store's default place
    std::string resourceRoot;
    std::optional<std::uint64_t> ticks;  // headless default: kDefaultHeadlessTicks
    std::string inputPath;
    std::string tracePath;
    std::vector<TickOutput> screenshots;
    std::vector<TickOutput> sceneDumps;
    std::vector<TickOutput> windowScreenshots;
    // A window run writes what the player did there as an input script (input_recorder.h).
    std::string recordPath;
    // A window run picks up scene and XML files the content build rewrites (live_reload.h).
    bool liveReload = false;
    std::optional<double> clockSec;  // kEarliestClockSec .. kLatestClockSec
    // The game server every request goes to ("http://HOST:PORT"); empty: no request is sent.
    std::string serverOrigin;
    std::optional<stage::RenderBackend> renderBackend;
    // Window pixels; none: 80 % of the display's height at the canvas's aspect ratio.
    std::optional<stage::Size> windowSizePx;
    bool fullscreen = false;
    bool verbose = false;     // every debug line on stderr and in the log file
    std::string logFilePath;  // empty: the window's default log file, none headless
    // --help or --version: print and exit; nothing else of the command line is checked.
    bool showHelp = false;
    bool showVersion = false;
};

// The host's exit codes (docs/headless-runner.md).
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,            // the host could not start (no renderer, no window, the app failed)
    kExitBadInput = 2,          // an option, a script line or a path is wrong
    kExitNoPressTarget = 3,     // a script's press found no visible button of that name
    kExitSettingsNotSaved = 4,  // the run ended but its settings did not reach the disk
    kExitStoppedBySignal = 5,   // SIGTERM, SIGINT or SIGHUP ended the run; its settings are saved
};

// Ten seconds of play when --ticks is not given to a headless run.
inline constexpr std::uint64_t kDefaultHeadlessTicks = 600;

struct ParsedOptions {
    std::optional<HostOptions> options;
    std::string error;  // one line, set when options is empty
};

// The usage text --help prints: every option, one line each.
const char* hostUsage();

// Reads argv[1..]. `defaultResourceRoot` is the packaged tree the build made. Checks every value
// and every path (folders exist or can be made, files can be read or written); the first
// problem is the error.
ParsedOptions parseHostOptions(int argc, const char* const* argv,
                               const std::string& defaultResourceRoot);

// Where the game's requests go: to the --server, or (none named) nowhere, so that a run never
// depends on whatever happens to listen at the address the game's configuration names.
stage::HttpRoute serverRouteOf(const HostOptions& options);

}  // namespace wingbeat
