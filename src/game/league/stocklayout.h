// How the 825 stock players stand on the built-in rosters. This one rule gives the program its
// built-in stock lists and default lineups, and gives the data-set builder the position and the
// role of every player it writes into the stock-player file, so the two can never disagree.
//
//   ids 0 .. 305     the pitchers of teams 0 .. 29 (teams 0 .. 5 carry 11, the others 10)
//   ids 306 .. 340   the pitchers of the three further teams 32 .. 34 (12, 12, 11)
//   ids 341 .. 784   the position players of teams 0 .. 29 (teams 0 .. 5 carry 14, others 15)
//   ids 785 .. 824   the position players of teams 32 .. 34 (13, 13, 14)
// Within a team the position players run in position-code order (catchers first, the
// designated hitter last) and the pitchers follow, which is the roster ordering key's order.
// The first player of each code is the starter; the first five pitchers are the starters of
// the rotation, the last pitcher is the closer. The all-star teams 30 and 31 take starters and
// aces of their league by the fixed position lists below.
#pragma once

#include <array>
#include <cstdint>

namespace stocklayout_detail {
constexpr int kLeagueTeams = 30;
} // namespace stocklayout_detail

struct StockTeamShape {
    int16_t firstPitcher;
    int16_t pitchers;
    int16_t firstBatter;
    int16_t batters;
};

// Teams 0 .. 29 and 32 .. 34 (entries 30, 31 are the all-star teams: all zero).
constexpr StockTeamShape StockTeamShapeOf(int team) {
    if (team >= 0 && team < 30) {
        int big = team < 6 ? team : 6; // teams before this one that carry 11 pitchers
        int firstPitcher = team * 10 + big;
        int firstBatter = 341 + team * 15 - big;
        int pitchers = team < 6 ? 11 : 10;
        return {int16_t(firstPitcher), int16_t(pitchers), int16_t(firstBatter),
                int16_t(25 - pitchers)};
    }
    if (team >= 32 && team <= 34) {
        constexpr int16_t p[3] = {12, 12, 11};
        constexpr int16_t pf[3] = {306, 318, 330};
        constexpr int16_t b[3] = {13, 13, 14};
        constexpr int16_t bf[3] = {785, 798, 811};
        int i = team - 32;
        return {pf[i], p[i], bf[i], b[i]};
    }
    return {0, 0, 0, 0};
}

// How many position players of each code a team of n position players (13 .. 15) carries,
// by code 0, 2, 3, 4, 5, 6, 7, 8, 9.
constexpr std::array<int, 9> StockPositionCounts(int n) {
    std::array<int, 9> c = {2, 1, 2, 1, 1, 1, 2, 2, 1}; // 13
    if (n >= 14) c[4] = 2;                              // a second third baseman
    if (n >= 15) c[5] = 2;                              // a second left fielder
    return c;
}
constexpr int kStockBatterCodes[9] = {0, 2, 3, 4, 5, 6, 7, 8, 9};

// The team of a stock id (0 .. 29 or 32 .. 34), -1 for others.
constexpr int StockTeamOf(int id) {
    for (int t = 0; t < 35; t++) {
        if (t == 30 || t == 31) continue;
        StockTeamShape s = StockTeamShapeOf(t);
        if ((id >= s.firstPitcher && id < s.firstPitcher + s.pitchers) ||
            (id >= s.firstBatter && id < s.firstBatter + s.batters))
            return t;
    }
    return -1;
}

// The position code of a stock id.
constexpr int StockPositionOf(int id) {
    if (id >= 0 && id <= 340) return 1;
    int t = StockTeamOf(id);
    if (t < 0) return -1;
    StockTeamShape s = StockTeamShapeOf(t);
    std::array<int, 9> c = StockPositionCounts(s.batters);
    int i = id - s.firstBatter;
    for (int k = 0; k < 9; k++) {
        if (i < c[k]) return kStockBatterCodes[k];
        i -= c[k];
    }
    return -1;
}

// The id of the first player of code `code` on team t (its starter), -1 when none.
constexpr int StockStarter(int t, int code) {
    StockTeamShape s = StockTeamShapeOf(t);
    if (code == 1) return s.pitchers ? s.firstPitcher : -1;
    for (int id = s.firstBatter; id < s.firstBatter + s.batters; id++)
        if (StockPositionOf(id) == code) return id;
    return -1;
}

// All-star position lists (stock lists 35 and 36), one code per slot of teams 30 and 31.
constexpr uint16_t kAllStarPositionList[2][25] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2, 9, 2, 3, 3, 4, 4, 5, 7, 7, 6, 8, 8, 6, 9},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 9, 2, 2, 3, 3, 4, 4, 5, 5, 6, 8, 6, 7, 6, 8}};

// The id in slot s of all-star team 30 + league: the k-th pitcher slot takes the ace of team
// (4k + 1) mod 15 of the league, the j-th slot of a fielding code c takes the starter of team
// (3c + 7j + 2) mod 15 (the designated hitter of that team for code 9).
constexpr int StockAllStarId(int league, int slot) {
    const uint16_t *list = kAllStarPositionList[league];
    int code = list[slot];
    int j = 0;
    for (int s = 0; s < slot; s++)
        if (list[s] == code) j++;
    int base = league * 15;
    if (code == 1) return StockStarter(base + (4 * j + 1) % 15, 1);
    return StockStarter(base + (3 * code + 7 * j + 2) % 15, code);
}

// Batting orders by position code (1 = the batter in the pitcher's place). League one keeps its
// designated hitter in the middle of the order, league two bats him ninth.
constexpr int8_t kStockOrders[2][3][9] = {
    {{7, 4, 2, 5, 1, 8, 6, 0, 3}, {3, 7, 5, 2, 1, 6, 8, 4, 0}, {4, 8, 1, 2, 7, 5, 6, 3, 0}},
    {{4, 3, 7, 2, 8, 5, 6, 0, 1}, {7, 3, 8, 5, 2, 6, 0, 4, 1}, {3, 4, 2, 7, 5, 8, 6, 0, 1}}};

// The default batting entry of team t (0 .. 34) at order place i: bits 0-9 the id, 10-15 the
// position code (1 = the designated hitter).
constexpr uint32_t StockDefaultEntry(int t, int i) {
    int code;
    int id = -1;
    if (t == 30 || t == 31) {
        code = kStockOrders[t - 30][t % 3][i];
        int want = code == 1 ? 9 : code;
        for (int s = 0; s < 25 && id < 0; s++)
            if (kAllStarPositionList[t - 30][s] == want) id = StockAllStarId(t - 30, s);
    } else {
        int league = (t < 15 || t >= 32) ? 0 : 1;
        code = kStockOrders[league][t % 3][i];
        id = StockStarter(t, code == 1 ? 9 : code);
    }
    return uint32_t(id & 0x3FF) | (uint32_t(code) << 10);
}

// The batting-order place (0 .. 8) of a stock id in his team's default lineup, -1 when he is
// not in it. The data-set builder draws the lineup's hitters to suit their place.
constexpr int StockOrderPlace(int id) {
    int t = StockTeamOf(id);
    if (t < 0) return -1;
    for (int i = 0; i < 9; i++)
        if (int(StockDefaultEntry(t, i) & 0x3FF) == id) return i;
    return -1;
}

// True when the id stands on an all-star team.
constexpr bool StockIsAllStar(int id) {
    for (int l = 0; l < 2; l++)
        for (int s = 0; s < 25; s++)
            if (StockAllStarId(l, s) == id) return true;
    return false;
}

// The special created-player ids (pictures of kind 2), ended by -1.
constexpr int16_t kSpecialCreatedIds[] = {850, -1};
