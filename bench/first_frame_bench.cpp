// Time to the first drawn frame in a real window: the player is started as a person starts it, and the
// clock runs from the moment the process is spawned to the moment the player says its first frame is
// on screen (its "First frame on screen after N ms" line, written right after the frame is presented).
// Two starts: the default one (the intro video, which leads to the menu) and straight into NewYork.
// Budget: 250 ms. Each launch gets a fresh data folder, so every run is a first start.
//
// It needs a display (under Xvfb: `Xvfb :99 & DISPLAY=:99 build/bench/bench_first_frame`); without one
// every benchmark is skipped. BS_FIRST_FRAME_RUNS sets the launches per start (default 11; the figures
// are the median, fastest and slowest of them); BS_PLAYER runs another build of the player.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* FIRST_FRAME_LINE = "First frame on screen after ";
constexpr double BUDGET_MS = 250;

struct Launch {
    double spawnToFrameMs = 0;  // as measured here, from the spawn
    double playerMs = 0;        // as the player measured it, from its own start
};

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// Starts the player with `extra` arguments and waits for its first-frame line. Empty when it exits
// without one (the reason is in `error`).
std::optional<Launch> LaunchOnce(const std::vector<std::string>& extra, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("bs-first-frame-" + std::to_string(getpid()));
    fs::remove_all(data);
    const char* player = std::getenv("BS_PLAYER");
    std::vector<std::string> args = {player && *player ? player : BS_PLAYER_PATH, "--seconds", "0", "--data-dir",
                                     data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = "no pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        error = "cannot start " + args[0];
        return std::nullopt;
    }
    std::optional<Launch> result;
    std::string text;
    char buffer[4096];
    for (ssize_t n; !result && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
        const size_t at = text.find(FIRST_FRAME_LINE);
        if (at == std::string::npos || text.find('\n', at) == std::string::npos) continue;
        const auto seen = std::chrono::steady_clock::now();
        result = Launch{std::chrono::duration<double, std::milli>(seen - start).count(),
                        std::atof(text.c_str() + at + std::char_traits<char>::length(FIRST_FRAME_LINE))};
    }
    // The rest of what it writes is read so it never blocks on a full pipe while it shuts down.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(data);
    if (!result) error = "the player wrote no first-frame line; it wrote: " + text.substr(0, 400);
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_FirstFrameInWindow(benchmark::State& state, std::vector<std::string> extra) {
    if (!HasDisplay()) {
        state.SkipWithError("no display (DISPLAY or WAYLAND_DISPLAY): skipped");
        return;
    }
    std::vector<double> spawnMs, playerMs;
    for (auto _ : state) {
        std::string error;
        auto launch = LaunchOnce(extra, error);
        if (!launch) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(launch->spawnToFrameMs / 1e3);
        spawnMs.push_back(launch->spawnToFrameMs);
        playerMs.push_back(launch->playerMs);
    }
    state.counters["median_ms"] = Median(spawnMs);
    state.counters["fastest_ms"] = *std::min_element(spawnMs.begin(), spawnMs.end());
    state.counters["slowest_ms"] = *std::max_element(spawnMs.begin(), spawnMs.end());
    state.counters["player_median_ms"] = Median(playerMs);
    state.counters["of_budget"] = Median(spawnMs) / BUDGET_MS;
}

}  // namespace

int main(int argc, char** argv) {
    const char* runsText = std::getenv("BS_FIRST_FRAME_RUNS");
    const int runs = std::max(1, runsText ? std::atoi(runsText) : 11);
    struct Start {
        const char* name;
        std::vector<std::string> args;
    };
    for (const Start& s :
         {Start{"BM_FirstFrameInWindow/Intro", {}}, Start{"BM_FirstFrameInWindow/NewYork", {"--scene", "NewYork"}}})
        benchmark::RegisterBenchmark(s.name, BM_FirstFrameInWindow, s.args)
            ->Iterations(runs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
