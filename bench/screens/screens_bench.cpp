// The start-up and flow speed goals:
//  - from the application's launch to the start screen's first drawn frame (launch, one tick,
//    the frame drawn offscreen; caches and settings fresh each time): goal ≤ 200 ms;
//  - a headless run of the flow's input script (start screen, loading, five deaths, a purchase,
//    the story) without screenshots, process start included: goal ≥ 20,000 ticks a second;
//  - a headless run of one tick, process start included: goal ≤ 80 ms;
//  - under a display, the window's start-up to its first presented frame against a plain SDL2
//    program: goal ≤ 1.3×.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/app/GameApp.h"
#include "Classes/data/ResourceManager.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/settings/settings_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The ticks the flow's input script is written for.
constexpr int kFlowTicks = 2012;

std::string freshFolder(const char* name) {
    std::string folder = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Everything a launch reads again: no texture, frame, table or setting left from the last one.
void forgetLaunch(const std::string& settingsDir) {
    stage::Engine::shared().reset();
    stage::AutoreleasePool::framePool().drain();
    stage::TextureCache::shared().removeAll();
    stage::SpriteFrameCache::shared().removeAll();
    ResourceManager* resources = ResourceManager::getInstance();
    resources->m_storyPages.clear();
    resources->m_storyRowPageCounts.clear();
    resources->m_resourceGroups.clear();
    stage::SettingsStore& settings = stage::SettingsStore::shared();
    settings.close();
    std::error_code ignored;
    fs::remove_all(settingsDir, ignored);
    fs::create_directories(settingsDir);
    settings.open(settingsDir);
}

void BM_LaunchToTheStartScreensFirstDrawnFrame(benchmark::State& state) {
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    stage::AudioEngine::shared().useSilentBackend();
    std::unique_ptr<stage::SdlRenderer> renderer = stage::SdlRenderer::createOffscreen(640, 1136);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    const std::string settingsDir = freshFolder("bench-launch");
    stage::FileUtils::shared().setResourceRoot(BENCH_PACKAGE_DIR);
    for (auto _ : state) {
        state.PauseTiming();
        forgetLaunch(settingsDir);
        state.ResumeTiming();
        GameApp app;
        app.launch();
        stage::Engine::shared().tick();
        renderer->beginFrame();
        stage::drawTree(*renderer, stage::Engine::shared().runningScene());
        benchmark::ClobberMemory();
    }
    forgetLaunch(settingsDir);
    stage::SettingsStore::shared().close();
    std::error_code ignored;
    fs::remove_all(settingsDir, ignored);
    stage::setLogSink({});
}
BENCHMARK(BM_LaunchToTheStartScreensFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Starts `program` with `arguments` and the environment `envp` (null-terminated), its output
// and errors going nowhere; `keepFd`, when not negative, becomes the child's descriptor
// `keepFdAs`. The child's id, or -1 when it could not start.
pid_t spawnQuiet(const std::string& program, std::vector<std::string> arguments, char** envp,
                 int keepFd = -1, int keepFdAs = -1) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFdAs);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
}

// Whether the child ended with exit status 0, once it has ended.
bool exitedCleanly(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `program` with `arguments` to its end; whether it started and exited with status 0.
bool runsCleanly(const std::string& program, std::vector<std::string> arguments) {
    const pid_t child = spawnQuiet(program, std::move(arguments), environ);
    return child >= 0 && exitedCleanly(child);
}

void BM_HeadlessFlowWithoutScreenshots(benchmark::State& state) {
    const std::string dataRoot = freshFolder("bench-flow");
    int run = 0;
    for (auto _ : state) {
        const std::string dataDir = dataRoot + "/" + std::to_string(run++);
        const auto begin = std::chrono::steady_clock::now();
        const bool ran = runsCleanly(
            BENCH_RUNNER, {"--headless", "--ticks", std::to_string(kFlowTicks), "--data-dir",
                           dataDir, "--input", BENCH_FLOW_INPUT, "--clock", "1700000000"});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (!ran) {
            state.SkipWithError("the runner failed");
            break;
        }
        state.SetIterationTime(took.count());
    }
    state.counters["ticks_per_second"] = benchmark::Counter(
        static_cast<double>(kFlowTicks) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    std::error_code ignored;
    fs::remove_all(dataRoot, ignored);
}
BENCHMARK(BM_HeadlessFlowWithoutScreenshots)->Unit(benchmark::kMillisecond)->UseManualTime();

double secondsToRun(const std::string& program, std::vector<std::string> arguments) {
    const auto begin = std::chrono::steady_clock::now();
    const bool ran = runsCleanly(program, std::move(arguments));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    return ran ? took.count() : -1;
}

// The whole process of a headless run of one tick from a fresh installation: start, launch,
// the first frame's tick, the final flush, exit.
void BM_HeadlessLaunchToFirstFrame(benchmark::State& state) {
    const std::string dataRoot = freshFolder("bench-first-frame");
    int run = 0;
    for (auto _ : state) {
        const double seconds = secondsToRun(
            BENCH_RUNNER, {"--headless", "--ticks", "1", "--data-dir",
                           dataRoot + "/" + std::to_string(run++), "--clock", "1700000000"});
        if (seconds < 0) {
            state.SkipWithError("the runner failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::error_code ignored;
    fs::remove_all(dataRoot, ignored);
}
BENCHMARK(BM_HeadlessLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// One window program's start-up, both whole processes timed from the moment they are spawned:
// when its first frame was presented (reported by the preloaded probe) and when it had exited.
struct WindowStartUp {
    bool ok = false;
    double firstPresentSec = 0;
    double processSec = 0;
};

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

WindowStartUp timeWindowStartUp(const std::string& program, std::vector<std::string> arguments) {
    WindowStartUp timed;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return timed;
    // The child's end, kept open across exec under a fixed number the probe is told.
    constexpr int kProbeFd = 3;
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + BENCH_FIRST_PRESENT_PROBE,
                                            "BENCH_FIRST_PRESENT_FD=" + std::to_string(kProbeFd)};
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::int64_t spawnedNs = monotonicNs();
    const pid_t child = spawnQuiet(program, std::move(arguments), envp.data(), report[1], kProbeFd);
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return timed;
    }
    // One line, written by the probe at the first present; end of file when there was none.
    char line[32] = {};
    std::size_t length = 0;
    while (length + 1 < sizeof line) {
        const ssize_t got = read(report[0], line + length, sizeof line - 1 - length);
        if (got <= 0 || std::memchr(line + length, '\n', static_cast<std::size_t>(got)))
            break;
        length += static_cast<std::size_t>(got);
    }
    close(report[0]);
    const bool cleanExit = exitedCleanly(child);
    const std::int64_t exitedNs = monotonicNs();
    const long long presentedNs = std::atoll(line);
    timed.ok = cleanExit && presentedNs > spawnedNs;
    timed.firstPresentSec = static_cast<double>(presentedNs - spawnedNs) / 1e9;
    timed.processSec = static_cast<double>(exitedNs - spawnedNs) / 1e9;
    return timed;
}

// Under a display (Xvfb): the game's window from process start to its first presented frame
// (one tick, a fresh installation), beside a plain SDL2 program that opens the same 640×1136
// software window, draws the start screen's three pictures once and exits; run in pairs. A
// preloaded probe reports each program's first SDL_RenderPresent. The iteration time is the
// game's first present; counters "game_ms" / "direct_ms" / "ratio" compare the first presents,
// "game_exit_ms" / "direct_exit_ms" the whole processes (the game also saves its settings and
// closes its sound device on the way out).
void BM_WindowLaunchToFirstPresentedFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    const std::string dataRoot = freshFolder("bench-window-first-frame");
    WindowStartUp gameSum, directSum;
    int run = 0;
    for (auto _ : state) {
        const WindowStartUp game = timeWindowStartUp(
            BENCH_RUNNER, {"--ticks", "1", "--window-size", "640x1136", "--data-dir",
                           dataRoot + "/" + std::to_string(run++), "--clock", "1700000000"});
        const WindowStartUp direct = timeWindowStartUp(
            BENCH_DIRECT_FIRST_FRAME, {std::string(BENCH_PACKAGE_DIR) + "/spriteBuilder"});
        if (!game.ok || !direct.ok) {
            state.SkipWithError("a program failed or presented nothing");
            break;
        }
        for (auto [sum, one] : {std::pair{&gameSum, &game}, std::pair{&directSum, &direct}}) {
            sum->firstPresentSec += one->firstPresentSec;
            sum->processSec += one->processSec;
        }
        state.SetIterationTime(game.firstPresentSec);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_ms"] = gameSum.firstPresentSec / runs * 1e3;
    state.counters["direct_ms"] = directSum.firstPresentSec / runs * 1e3;
    state.counters["ratio"] =
        directSum.firstPresentSec > 0 ? gameSum.firstPresentSec / directSum.firstPresentSec : 0;
    state.counters["game_exit_ms"] = gameSum.processSec / runs * 1e3;
    state.counters["direct_exit_ms"] = directSum.processSec / runs * 1e3;
    std::error_code ignored;
    fs::remove_all(dataRoot, ignored);
}
BENCHMARK(BM_WindowLaunchToFirstPresentedFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
