// The calendar's simulation on the builder's league: one simulated game (SIM_PlayGame alone, its
// season set-up outside the timing), and the 2,430 games of a 162-game season simulated day by
// day as the calendar's start simulates them, with the result displays skipped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include "game/flow/simgame.h"
#include "game/league/league.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/screens/schedscr.h"
#include "gamerun/gamerun.h"
#include "lib/sys/memory.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/schedulewriter.h"

namespace {

const std::string &Folder() {
    static const std::string folder = [] {
        static const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("bench_seasoncalendar_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        initmemmansize(400, 8 << 20);
        std::string error = WriteLeagueData(path.string());
        if (error.empty()) error = WriteSchedules(path.string());
        if (error.empty()) writeinstall(path.string(), error);
        STOCK_Free();
        restorememman();
        if (!error.empty()) std::fprintf(stderr, "bench_seasoncalendar: %s\n", error.c_str());
        return path.string();
    }();
    return folder;
}

// The next computer game of the season, set up as the calendar sets it up; false at the end.
bool SetUpNextGame() {
    while (!SEASON_GetOptionBit5()) {
        const int day = SEASON_GetDayIndex();
        for (int slot = 0; slot < kDayGames; ++slot) {
            const uint32_t w = SEASON_GetData()->days[day][slot];
            if (GW_TeamA(w) < 0 || (w & GW_PLAYED)) continue;
            gMatch = MatchState{};
            SEASON_PlayDay(day, slot, 1);
            gMatch.simulatedGame = 1;
            for (int pad = 0; pad < PADCOUNT; ++pad)
                GAME_SetPadSide(pad, PADSIDE_NONE);
            return true;
        }
        SEASON_AdvanceDay();
    }
    return false;
}

void BM_SimulatedGame(benchmark::State &state) {
    if (!RUN_Start(Folder()).empty()) {
        state.SkipWithError("no league");
        return;
    }
    RUN_Seed(81);
    RUN_DealSeason(4);
    int64_t games = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!SetUpNextGame()) RUN_DealSeason(4), SetUpNextGame();
        state.ResumeTiming();
        SIM_PlayGame();
        state.PauseTiming();
        SEASON_AfterGame();
        ++games;
        state.ResumeTiming();
    }
    state.counters["games"] = double(games);
    RUN_Stop();
}
BENCHMARK(BM_SimulatedGame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(benchiterations(2000))
    ->Repetitions(benchrepetitions(3));

void BM_CalendarSeason(benchmark::State &state) {
    if (!RUN_Start(Folder()).empty()) {
        state.SkipWithError("no league");
        return;
    }
    gSchedResultTicks = 0;
    uint32_t seed = 1998;
    int64_t games = 0;
    for (auto _ : state) {
        RUN_Seed(seed++);
        RUN_DealSeason(4);
        // Every game the computer's: the all-star game is nobody's club's and stays a game to
        // play unless given to the computer, as on the calendar.
        for (int d = 0; d < SEASON_GetDayCount(); ++d)
            for (int slot = 0; slot < kDayGames; ++slot)
                SEASON_SetGameFlag(d, slot, 1);
        CalendarView view{};
        while (!SEASON_GetOptionBit5())
            if (SCHEDSCR_SimulateToNextGame(&view)) {
                state.SkipWithError("a game was abandoned");
                return;
            }
        games = 0;
        for (int d = 0; d < SEASON_GetDayCount(); ++d)
            for (uint32_t w : SEASON_GetData()->days[d])
                games += (GW_TeamA(w) >= 0 && (w & GW_PLAYED)) ? 1 : 0;
    }
    state.counters["games"] = double(games);
    RUN_Stop();
}
BENCHMARK(BM_CalendarSeason)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchrepetitions(5));

} // namespace
