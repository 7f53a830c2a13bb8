// Formatting and ranking a full league: every one of the 69 statistic numbers for each of a
// league's 375 players, then the places in each, as the statistics screens and the leader
// lists do; and the whole all-star pick, which reads every record through the roster code.
// The league is the one the data-set builder writes, its last season taken as this season.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/league/allstar.h"
#include "game/league/league.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "mkdata/leaguewriter.h"

namespace {

struct Player {
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    PlayerInfo info{};
    bool present = false, pitcher = false;
};

const LeagueFiles &league() {
    static const LeagueFiles files = [] {
        LeagueFiles f = MakeLeagueFiles();
        std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
        return f;
    }();
    static bool loaded = false;
    if (!loaded) {
        STOCK_UseImage(files.players.data());
        ROSTER_ResetToStock();
        for (int t = 0; t < 30; ++t)
            for (int s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(t, s) >= 0; ++s) {
                BattingStatRecord b;
                PitchingStatRecord p;
                ROSTER_GetBattingStats(t, s, &b, 1);
                ROSTER_GetPitchingStats(t, s, &p, 1);
                ROSTER_PutBattingStats(t, s, &b);
                ROSTER_PutPitchingStats(t, s, &p);
            }
        loaded = true;
    }
    return files;
}

void BM_FormatAndRankLeague(benchmark::State &state) {
    league();
    std::vector<Player> players(kStatRankMax);
    for (int i = 0; i < kStatRankMax; ++i) {
        Player &p = players[i];
        const int t = i / 25, s = i % 25;
        if (ROSTER_GetSlotPlayerId(t, s) < 0) continue;
        p.present = true;
        ROSTER_GetPlayerInfo(t, s, &p.info);
        ROSTER_GetBattingStats(t, s, &p.batting, 0);
        ROSTER_GetPitchingStats(t, s, &p.pitching, 0);
        p.pitcher = INFO_Position(p.info) == POS_PITCHER;
    }
    int32_t values[kStatRankMax], places[kStatRankMax];
    char text[32];
    for (auto _ : state) {
        for (int n = 0; n < kStatNumbers; ++n) {
            for (int i = 0; i < kStatRankMax; ++i) {
                const Player &p = players[i];
                STATS_FormatStat(text, n, &p.batting, p.pitcher ? &p.pitching : nullptr, &p.info,
                                 &values[i], SPLIT_ALL);
                if (n == STAT_ERA) values[i] = 10000 - values[i];
            }
            STATS_SortIndex(kStatRankMax, values, places);
            benchmark::DoNotOptimize(places);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStatNumbers * kStatRankMax);
}
BENCHMARK(BM_FormatAndRankLeague)->Unit(benchmark::kMicrosecond);

void BM_AllStarRoster(benchmark::State &state) {
    league();
    int32_t ids[25];
    for (auto _ : state) {
        ALLSTAR_PickRoster(ids, 30);
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_AllStarRoster)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The places of one category: 375 values with many ties.
void BM_SortIndex(benchmark::State &state) {
    int32_t source[kStatRankMax], values[kStatRankMax], places[kStatRankMax];
    uint32_t x = 12345;
    for (int32_t &v : source) {
        x = x * 1103515245u + 12345u;
        v = int32_t((x >> 16) % 200);
    }
    for (auto _ : state) {
        std::memcpy(values, source, sizeof values);
        STATS_SortIndex(kStatRankMax, values, places);
        benchmark::DoNotOptimize(places);
    }
}
BENCHMARK(BM_SortIndex)->Unit(benchmark::kMicrosecond);

} // namespace
