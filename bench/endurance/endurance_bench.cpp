// Ten minutes of play (36,000 ticks) in the real headless runner: a tap every 25 ticks at the
// game-over panel's Retry button, which during play lands on the full-screen flap button. The
// bird climbs into the pillars, the run ends, the panel opens, the tap retries: well over a
// hundred game overs and retries. Goals: peak resident memory ≤ 100 MB, and less than 1 MB of
// growth from the end of the first minute to the last minute.
//
// The runner is a child process; its resident size is sampled from /proc while the trace it
// writes (one line per tick) says how far it has got.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 36000;  // ten minutes at 60 ticks a second
constexpr int kMinuteTicks = 3600;
constexpr int kTapEveryTicks = 25;
constexpr int kFirstTapTick = 200;  // the gameplay scene is up by then
// The Retry button's centre on the game-over panel, in design points (y up).
constexpr int kRetryX = 445, kRetryY = 443;

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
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

// Counts the trace lines written so far, reading only what is new since the last call.
class TraceFollower {
  public:
    explicit TraceFollower(std::string path) : m_path(std::move(path)) {}
    long ticks() {
        if (!m_file.is_open())
            m_file.open(m_path, std::ios::binary);
        if (!m_file.is_open())
            return 0;
        m_file.clear();
        char buffer[1 << 16];
        while (m_file.read(buffer, sizeof buffer) || m_file.gcount() > 0) {
            m_lines += std::count(buffer, buffer + m_file.gcount(), '\n');
            if (m_file.eof())
                break;
        }
        return m_lines;
    }

  private:
    std::string m_path;
    std::ifstream m_file;
    long m_lines = 0;
};

struct Sample {
    long tick;
    long residentKb;
};

void BM_TenMinutesOfPlayWithGameOversAndRetries(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "bench-endurance-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string script = folder + "/taps.input", trace = folder + "/trace.jsonl";
    {
        std::ofstream taps(script);
        for (int tick = kFirstTapTick; tick < kTicks; tick += kTapEveryTicks)
            taps << tick << " tap " << kRetryX << ' ' << kRetryY << '\n';
    }
    double peakMb = 0, growthMb = 0, gameOvers = 0, seconds = 0;
    for (auto _ : state) {
        std::vector<std::string> arguments = {BENCH_RUNNER, "--headless",
                                              "--ticks",    std::to_string(kTicks),
                                              "--data-dir", folder + "/data",
                                              "--input",    script,
                                              "--trace",    trace,
                                              "--clock",    "1700000000"};
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const auto begin = std::chrono::steady_clock::now();
        const int started = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (started != 0) {
            state.SkipWithError("the runner did not start");
            break;
        }
        TraceFollower follower(trace);
        std::vector<Sample> samples;
        int status = 0;
        rusage usage{};
        while (wait4(child, &status, WNOHANG, &usage) == 0) {
            const long kb = residentKb(child);
            if (kb > 0)
                samples.push_back({follower.ticks(), kb});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the runner failed");
            break;
        }
        // The end of the first minute, against the largest size seen in the last one.
        long firstMinuteKb = 0, lastMinuteKb = 0;
        for (const Sample& s : samples) {
            if (s.tick <= kMinuteTicks)
                firstMinuteKb = s.residentKb;
            if (s.tick >= kTicks - kMinuteTicks)
                lastMinuteKb = std::max(lastMinuteKb, s.residentKb);
        }
        peakMb = usage.ru_maxrss / 1024.0;
        growthMb =
            firstMinuteKb > 0 && lastMinuteKb > 0 ? (lastMinuteKb - firstMinuteKb) / 1024.0 : -1;
        std::ifstream lines(trace);
        std::string line;
        gameOvers = 0;
        while (std::getline(lines, line))
            gameOvers += line.find("read:Box_GameEnd.ccbi") != std::string::npos;
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["growth_MB"] = growthMb;
    state.counters["game_overs"] = gameOvers;
    state.counters["ticks_per_second"] = seconds > 0 ? kTicks / seconds : 0;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_TenMinutesOfPlayWithGameOversAndRetries)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
