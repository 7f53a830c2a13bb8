// The league's per-player reads: the comparison table of the team set-up screens (every
// player of 32 teams through the roster accessors and the stock decoders), and the decoders
// alone over all 825 stock players.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/teamsel.h"
#include "mkdata/leaguewriter.h"

namespace {

// The written league, loaded as the program holds it at start-up (without the card files).
struct League {
    League() : files(MakeLeagueFiles()) {
        STOCK_UseImage(files.players.data());
        std::memset(&gLeague, 0, sizeof gLeague);
        std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
        ROSTER_ResetToStock();
    }
    LeagueFiles files;
};

const League &TheLeague() {
    static League league;
    return league;
}

void BM_TeamTable(benchmark::State &state) {
    TheLeague();
    int32_t table[kTeamTableRows][kTeamTableColumns];
    for (auto _ : state) {
        TEAMSEL_BuildTeamTable(table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_TeamTable)->Unit(benchmark::kMicrosecond);

void BM_DecodeAllStockPlayers(benchmark::State &state) {
    TheLeague();
    PlayerInfo info;
    RatingsRecord ratings;
    BattingStatRecord batting;
    PitchingStatRecord pitching;
    for (auto _ : state) {
        for (int id = 0; id < kStockPlayers; id++) {
            STOCK_UnpackFlags(id, &info);
            STOCK_GetRatings(id, &ratings);
            STOCK_GetBattingStats(id, &batting);
            STOCK_GetPitchingStats(id, &pitching);
            benchmark::DoNotOptimize(info);
            benchmark::DoNotOptimize(ratings);
            benchmark::DoNotOptimize(batting);
            benchmark::DoNotOptimize(pitching);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStockPlayers);
}
BENCHMARK(BM_DecodeAllStockPlayers)->Unit(benchmark::kMicrosecond);

void BM_PlayerInfoAllRosters(benchmark::State &state) {
    TheLeague();
    PlayerInfo info;
    for (auto _ : state) {
        for (int t = 0; t < kTeams; t++)
            for (int s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(t, s) >= 0; s++) {
                ROSTER_GetPlayerInfo(t, s, &info);
                benchmark::DoNotOptimize(info);
            }
    }
}
BENCHMARK(BM_PlayerInfoAllRosters)->Unit(benchmark::kMicrosecond);

} // namespace
