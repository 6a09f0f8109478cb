// Minutes of play as a player plays them, every frame drawn: the whole game in this process,
// started as the headless runner starts it (a scripted run from a fresh installation, silent
// sound) with an offscreen renderer of the canvas's size as its frame target. The player
// (player.h) flies through the patterns, dies now and then, continues while it can and retries
// when it cannot. Goals: the peak resident size, and less than 1 MB of growth from the end of
// the first minute to the last minute.
//
//   WINGBEAT_ENDURANCE_MINUTES  minutes of play (default 3, about half a minute of wall time)
//   WINGBEAT_ENDURANCE_INPUT    a file to write what the player did as an input script, which
//                               `wingbeat --input` plays again in a window, tick for tick
//                               (bench/endurance/window_run.sh)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/endurance/player.h"
#include "engine/core/engine.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/host_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicksPerMinute = 3600;
constexpr int kDefaultMinutes = 3;
constexpr int kMaxMinutes = 600;
// The clock of the scripted run, so that a replay of its script starts from the same second.
constexpr double kClockStartSec = 1700000000;
constexpr int kFingerId = 0;

int minutesToPlay() {
    const char* text = std::getenv("WINGBEAT_ENDURANCE_MINUTES");
    const int minutes = text ? std::atoi(text) : kDefaultMinutes;
    return std::clamp(minutes, 2, kMaxMinutes);  // a first and a last minute
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The moves as input-script lines (docs/headless-runner.md), written when asked for.
class ScriptWriter {
  public:
    explicit ScriptWriter(const char* path) : m_wanted(path && *path) {
        if (m_wanted)
            m_out.open(path);
    }
    bool failed() const { return m_wanted && !m_out; }
    void header(int ticks) {
        if (!m_out.is_open())
            return;
        m_out << "# " << ticks / kTicksPerMinute << " minutes of play by bench_endurance's player\n"
              << "# wingbeat --ticks " << ticks << " --clock " << static_cast<long>(kClockStartSec)
              << " --data-dir EMPTY --input THIS\n";
    }
    void move(long tick, const endurance::Move& move) {
        if (!m_out.is_open())
            return;
        if (move.button.empty())
            m_out << tick << " tap " << move.at.x << ' ' << move.at.y << '\n';
        else
            m_out << tick << " press " << move.button << '\n';
    }

  private:
    bool m_wanted;
    std::ofstream m_out;
};

void BM_MinutesOfPlayDrawingEveryFrame(benchmark::State& state) {
    const int ticks = minutesToPlay() * kTicksPerMinute;
    std::string folder = (fs::temp_directory_path() / "bench-endurance-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ScriptWriter script(std::getenv("WINGBEAT_ENDURANCE_INPUT"));
    script.header(ticks);
    endurance::Player player;
    long firstMinuteKb = 0, lastMinuteKb = 0;
    double seconds = 0;
    for (auto _ : state) {
        const stage::Size canvas = stage::Engine::shared().designSize();
        std::unique_ptr<stage::SdlRenderer> target = stage::SdlRenderer::createOffscreen(
            static_cast<int>(canvas.width), static_cast<int>(canvas.height));
        if (!target) {
            state.SkipWithError("no offscreen renderer");
            break;
        }
        wingbeat::HostOptions options;
        options.resourceRoot = WINGBEAT_PACKAGE_DIR;
        options.dataDir = folder + "/data";
        options.clockSec = kClockStartSec;
        wingbeat::SessionSetup setup;
        setup.framePx = canvas;
        setup.frameTarget = target.get();
        setup.scripted = true;
        wingbeat::HostSession session;
        if (session.start(options, setup) != wingbeat::kExitOk) {
            state.SkipWithError(session.error().c_str());
            break;
        }
        stage::HostRuntime& runtime = session.runtime();
        const auto begin = std::chrono::steady_clock::now();
        std::optional<stage::Vec2> releaseDue;
        for (long tick = 0; tick < ticks; ++tick) {
            if (releaseDue)
                runtime.touch(kFingerId, stage::TouchPhase::Ended, *releaseDue);
            releaseDue.reset();
            if (std::optional<endurance::Move> move = player.next()) {
                runtime.touch(kFingerId, stage::TouchPhase::Began, move->at);
                releaseDue = move->at;
                script.move(tick, *move);
            }
            // As the runner does: whatever the store owes the game arrives before the tick.
            if (!session.waitForStore()) {
                state.SkipWithError("the host's store did not answer");
                break;
            }
            runtime.frame(stage::FrameDrawing::Draw);
            if (tick == kTicksPerMinute)
                firstMinuteKb = residentKb();
            else if (tick >= ticks - kTicksPerMinute && tick % 60 == 0)
                lastMinuteKb = std::max(lastMinuteKb, residentKb());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        if (session.stop() != wingbeat::kExitOk)
            state.SkipWithError("the settings did not reach the disk");
    }
    if (script.failed())
        state.SkipWithError("the input script could not be written");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
    state.counters["growth_MB"] = (lastMinuteKb - firstMinuteKb) / 1024.0;
    state.counters["ticks_per_second"] = seconds > 0 ? ticks / seconds : 0;
    state.counters["flaps"] = static_cast<double>(player.flaps());
    state.counters["continues"] = static_cast<double>(player.continues());
    state.counters["retries"] = static_cast<double>(player.retries());
    state.counters["best_score"] = player.bestScore();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_MinutesOfPlayDrawingEveryFrame)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
