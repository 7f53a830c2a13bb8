// Whole games without display on the builder's league: the whole-league 162-game season of
// simulated games (its game set-ups, crediting and season days), and one nine-inning game
// played through the frame loop with the play code (processor time; steps a game, ns a step).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include "game/league/stock.h"
#include "gamerun/gamerun.h"
#include "lib/sys/memory.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/motiondata.h"
#include "mkdata/parkwriter.h"
#include "mkdata/schedulewriter.h"

namespace {

// The league, schedules, motion file, install file and parks, laid out as in the data set, written
// once into a temporary folder, removed at the end.
const std::string &Folder() {
    static const std::string folder = [] {
        static const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("bench_wholegames_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        initmemmansize(400, 8 << 20);
        std::string error = WriteLeagueData(path.string());
        if (error.empty()) error = WriteSchedules(path.string());
        if (error.empty()) writemotion(path.string(), error);
        if (error.empty()) writeinstall(path.string(), error);
        if (error.empty()) writeparks(installfolder(path.string(), "STADIUMPATH:"), error);
        STOCK_Free();
        restorememman();
        if (!error.empty()) std::fprintf(stderr, "bench_wholegames: %s\n", error.c_str());
        return path.string();
    }();
    return folder;
}

double ProcessorSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void BM_SimulatedSeason(benchmark::State &state) {
    if (!RUN_Start(Folder()).empty()) {
        state.SkipWithError("no league");
        return;
    }
    uint32_t seed = 1998;
    int64_t games = 0;
    for (auto _ : state) {
        RUN_Seed(seed++);
        RUN_DealSeason(4);
        const SeasonReport r = RUN_PlaySeason(PlayKind::Simulated, false, 0);
        games = r.regular.games;
        benchmark::DoNotOptimize(r.days);
    }
    state.counters["games"] = double(games);
    RUN_Stop();
}
BENCHMARK(BM_SimulatedSeason)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchrepetitions(5));

// One played game per repetition, a different seed and game each time.
void BM_PlayedGame(benchmark::State &state) {
    static uint32_t seed = 1;
    if (!RUN_Start(Folder()).empty()) {
        state.SkipWithError("no league");
        return;
    }
    RUN_Seed(seed);
    RUN_DealSeason(4);
    double seconds = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        RUN_PlaySeasonGame(0, int(seed % 15), PlayKind::Real, false);
        seconds = ProcessorSeconds() - start;
        steps = RUN_StepLog().steps;
    }
    ++seed;
    state.counters["steps"] = double(steps);
    state.counters["ns_a_step"] = steps ? 1e9 * seconds / double(steps) : 0;
    RUN_Stop();
}
BENCHMARK(BM_PlayedGame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchrepetitions(20))
    ->ReportAggregatesOnly(true);

} // namespace
