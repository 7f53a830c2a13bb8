// The statistics screens' work behind one key: opening the scouting view on a club (the report
// file read and the 25 players' reports cut, the 25 pictures loaded from the picture archive),
// one club's 25 x 45 statistic table built and sorted, and one leaders category collected over
// both leagues. The data set is the builder's, written into a temporary folder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "game/frontend/feservices.h"
#include "game/frontend/pict.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stock.h"
#include "game/screens/leadersscr.h"
#include "game/screens/scoutview.h"
#include "game/screens/statinfo.h"
#include "lib/sys/memory.h"
#include "mkdata/feartwriter.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/scoutwriter.h"

#include "benchquick.h"
#include "frontdata.h"

namespace {

// Writes the data set once and loads the league from it.
bool ready() {
    static const bool done = benchfront::WriteFrontData(
        "statscreens_bench", [](const std::string &data, const std::string &frontend) {
            return WriteScoutReports(data, frontend);
        });
    return done;
}

void BM_ScoutViewOpening(benchmark::State &state) {
    if (!ready()) {
        state.SkipWithError("no data set");
        return;
    }
    static ScoutView view;
    int32_t pictures = 0;
    for (auto _ : state) {
        SCOUT_Init(&view, 0, 320, 0, 0);
        SCOUT_SetPlayer(&view, 0, 5, 1, 1);
        SCOUT_LoadReports(&view);
        pictures = 0;
        for (int32_t slot = 0; slot < view.count; ++slot)
            pictures += SCOUT_LoadPicture(&view, slot);
        benchmark::DoNotOptimize(view.lines[24][0][0]);
        SCOUT_FreePictures(&view);
    }
    // What one opening did: the pictures placed and the first player's report lines.
    state.counters["pictures"] = pictures;
    state.counters["lines"] = view.lineCount[0];
}
BENCHMARK(BM_ScoutViewOpening)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchrepetitions(3))
    ->ReportAggregatesOnly();

void BM_StatInfoTableSorted(benchmark::State &state) {
    if (!ready()) {
        state.SkipWithError("no data set");
        return;
    }
    static StatInfoState s;
    STATINFO_Start(&s, 0);
    s.club = 5;
    s.stock = 1;
    s.firstColumn = 38;
    s.column = 6; // ERA, the sort with the most work
    for (auto _ : state) {
        STATINFO_BuildTable(&s, 1);
        benchmark::DoNotOptimize(s.table.rows[0].value[44]);
    }
}
BENCHMARK(BM_StatInfoTableSorted)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchrepetitions(3))
    ->ReportAggregatesOnly();

void BM_LeadersCategoryBothLeagues(benchmark::State &state) {
    if (!ready()) {
        state.SkipWithError("no data set");
        return;
    }
    const int32_t stat = int32_t(state.range(0));
    int32_t teams[LEADERS_ROWS], slots[LEADERS_ROWS];
    for (auto _ : state) {
        LEADERS_CollectTop(teams, slots, stat, 2, 1);
        benchmark::DoNotOptimize(teams[0]);
    }
}
BENCHMARK(BM_LeadersCategoryBothLeagues)
    ->Arg(STAT_AVERAGE)
    ->Arg(STAT_ERA)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchrepetitions(3))
    ->ReportAggregatesOnly();

} // namespace
