// A small league for the statistics tests: a stock-player image whose records carry each
// player's position code (and any stock figures a test writes), the built-in rosters, zero
// season records and a season block the tests fill.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/league.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"
#include "mkdata/leaguewriter.h"

class LeagueFixture {
public:
    LeagueFixture() : image_(kStockFileSize, 0) {
        for (int id = 0; id < kStockPlayers; ++id)
            put(id, 8, 15, 18, uint32_t(StockPositionOf(id)));
        std::memset(&gLeague, 0, sizeof gLeague);
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
        STOCK_UseImage(image_.data());
        ROSTER_ResetToStock();
    }
    ~LeagueFixture() { STOCK_Free(); }

    // Stock figures, written where the stock decoder reads them.
    void stockBatting(int id, uint32_t atBats, uint32_t singles, uint32_t triples,
                      uint32_t homeRuns, uint32_t walks) {
        put(id, 26, 18, 27, atBats);
        put(id, 27, 0, 8, singles);
        put(id, 27, 20, 24, triples);
        put(id, 28, 0, 6, homeRuns);
        put(id, 28, 7, 14, walks);
    }
    void stockFielding(int id, uint32_t putOuts, uint32_t assists, uint32_t errors) {
        put(id, 31, 10, 20, putOuts);
        put(id, 31, 21, 29, assists);
        put(id, 32, 0, 6, errors);
    }
    void stockPitching(int id, uint32_t outs, uint32_t runs) {
        put(id, 37, 16, 31, outs);
        put(id, 40, 0, 15, runs);
    }

    // Season block: standings and the season's options.
    static void standings(int team, int wins, int losses, int gamesPlayed) {
        StandingsEntry &e = SEASON_GetData()->standings[team];
        e.wins = uint8_t(wins);
        e.losses = uint8_t(losses);
        e.games = uint8_t(gamesPlayed);
    }
    static void seasonOptions(int gamesPerTeam, int inningsPerGame) {
        SeasonData &s = *SEASON_GetData();
        s.counters[1] = uint8_t(gamesPerTeam);
        s.options = (s.options & ~(15u << 13)) | (uint32_t(inningsPerGame & 15) << 13);
    }

    // Bytes of a stock record as they stand, from byte `offset` on.
    void bytes(int id, size_t offset, std::initializer_list<uint8_t> values) {
        std::copy(values.begin(), values.end(),
                  image_.begin() + std::ptrdiff_t(size_t(id) * kStockRecordSize + offset));
    }

private:
    void put(int id, int word, int a, int b, uint32_t v) {
        uint8_t *p = image_.data() + size_t(id) * kStockRecordSize + 4 * word;
        uint32_t w;
        std::memcpy(&w, p, 4);
        const uint32_t mask = (b - a + 1 >= 32 ? 0xFFFFFFFFu : ((1u << (b - a + 1)) - 1)) << a;
        w = (w & ~mask) | ((v << a) & mask);
        std::memcpy(p, &w, 4);
    }
    std::vector<uint8_t> image_;
};

// The league the data-set builder writes, its last season taken as this season's figures.
class WrittenLeague : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = MakeLeagueFiles();
        std::memset(&gLeague, 0, sizeof gLeague);
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
        STOCK_UseImage(files_.players.data());
        ROSTER_ResetToStock();
        LeagueFixture::seasonOptions(162, 9);
        for (int t = 0; t < 30; ++t) {
            LeagueFixture::standings(t, 81, 81, 162);
            for (int s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(t, s) >= 0; ++s) {
                BattingStatRecord b;
                PitchingStatRecord p;
                ROSTER_GetBattingStats(t, s, &b, 1);
                ROSTER_GetPitchingStats(t, s, &p, 1);
                ROSTER_PutBattingStats(t, s, &b);
                ROSTER_PutPitchingStats(t, s, &p);
            }
        }
        gGameOptions.leagueKind = 1;
    }
    void TearDown() override { STOCK_Free(); }
    LeagueFiles files_;
};
