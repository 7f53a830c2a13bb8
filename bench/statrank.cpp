// Formatting and ranking a full league: every one of the 69 statistic numbers for each of a
// league's 375 players, then the places in each, as the statistics screens and the leader
// lists do; and the whole all-star pick, which reads every record through the roster code.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/league/allstar.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"

namespace {

struct Player {
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    PlayerInfo info{};
    bool pitcher = false;
};

std::vector<Player> makeLeague() {
    std::mt19937 rng(99);
    auto draw = [&](int lo, int hi) { return uint32_t(lo + int(rng() % uint32_t(hi - lo + 1))); };
    std::vector<Player> players(kStatRankMax);
    for (int i = 0; i < kStatRankMax; ++i) {
        Player &p = players[i];
        p.pitcher = i % 25 >= 15;
        p.info.words[1] = uint32_t(p.pitcher ? 1 : i % 10) << 13;
        const uint32_t ab = draw(0, 650);
        STATS_SetBattingField(p.batting, BAT_GAMES, draw(0, 162));
        STATS_SetBattingField(p.batting, BAT_ATBATS, ab);
        STATS_SetBattingField(p.batting, BAT_SINGLES, ab * draw(10, 22) / 100);
        STATS_SetBattingField(p.batting, BAT_DOUBLES, ab * draw(2, 6) / 100);
        STATS_SetBattingField(p.batting, BAT_HOMERUNS, ab * draw(0, 7) / 100);
        STATS_SetBattingField(p.batting, BAT_WALKS, ab * draw(4, 14) / 100);
        STATS_SetBattingSplitField(p.batting, BAT_ATBATS, ab * 7 / 10);
        STATS_SetPitchingField(p.pitching, PIT_OUTS, draw(0, 700));
        STATS_SetPitchingField(p.pitching, PIT_RUNS, draw(0, 120));
        STATS_SetPitchingField(p.pitching, PIT_WINS, draw(0, 20));
        STATS_SetPitchingField(p.pitching, PIT_LOSSES, draw(0, 15));
    }
    return players;
}

void BM_FormatAndRankLeague(benchmark::State &state) {
    const std::vector<Player> players = makeLeague();
    int32_t values[kStatRankMax], places[kStatRankMax];
    char text[32];
    for (auto _ : state) {
        for (int n = 0; n < kStatNumbers; ++n) {
            for (int i = 0; i < kStatRankMax; ++i) {
                const Player &p = players[i];
                STATS_FormatStat(text, n, &p.batting, p.pitcher ? &p.pitching : nullptr, &p.info,
                                 &values[i], 0);
                if (n == 34) values[i] = 10000 - values[i];
            }
            STATS_SortIndex(kStatRankMax, values, places);
            benchmark::DoNotOptimize(places);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStatNumbers * kStatRankMax);
}
BENCHMARK(BM_FormatAndRankLeague)->Unit(benchmark::kMicrosecond);

void BM_AllStarRoster(benchmark::State &state) {
    std::vector<uint8_t> image(kStockFileSize, 0);
    for (int id = 0; id < kStockPlayers; ++id) {
        uint8_t *w = image.data() + size_t(id) * kStockRecordSize + 4 * 8;
        uint32_t v;
        std::memcpy(&v, w, 4);
        v |= uint32_t(StockPositionOf(id)) << 15;
        std::memcpy(w, &v, 4);
    }
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    STOCK_UseImage(image.data());
    ROSTER_ResetToStock();
    const std::vector<Player> players = makeLeague();
    for (int t = 0; t < 15; ++t)
        for (int s = 0; s < 25; ++s) {
            ROSTER_PutBattingStats(t, s, &players[t * 25 + s].batting);
            if (ROSTER_GetSlotPlayerId(t, s) <= 340)
                ROSTER_PutPitchingStats(t, s, &players[t * 25 + s].pitching);
        }
    int32_t ids[25];
    for (auto _ : state) {
        ALLSTAR_PickRoster(ids, 30);
        benchmark::DoNotOptimize(ids);
    }
    STOCK_Free();
}
BENCHMARK(BM_AllStarRoster)->Unit(benchmark::kMillisecond);

} // namespace
