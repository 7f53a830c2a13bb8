/*
 * Checks the table that TEAMSEL_BuildTeamTable fills, where a row is a team and a column holds
 * that team's place, counted from 0. The first six columns rank 30 teams by their figures, and the
 * seventh ranks all 32 rows by name when names are passed. One fixture feeds in figures with a
 * known order, while the last test takes whatever the written league holds and so asks only that
 * places are unique.
 */
#include "game/league/teamsel.h"

#include <gtest/gtest.h>

#include <set>

#include "game/league/roster.h"
#include "game/league/stats.h"
#include "leaguefixture.h"

namespace {

class TeamTable : public ::testing::Test {
protected:
    LeagueFixture league;
    // Stock figures that make team t the t-th best in every key.
    void rankedStockFigures() {
        for (int t = 0; t < 30; ++t) {
            const int batter = ROSTER_GetSlotPlayerId(t, 0);   // slot 0: a catcher
            const int pitcher = ROSTER_GetSlotPlayerId(t, 24); // the last pitcher
            // The varying batting figures fall as t rises and stay above zero: team 29 gets 21, 1
            // and 1.
            league.stockBatting(batter, 100, 50 - t, 30 - t, 30 - t, 0);
            league.stockFielding(batter, 100, 0, t);
            league.stockPitching(pitcher, 500, 10 + t);
        }
    }
};

TEST_F(TeamTable, PlacesByEveryKeyAndOverall) {
    rankedStockFigures();
    int32_t out[kTeamTableRows][kTeamTableColumns];
    TEAMSEL_BuildTeamTable(out);
    for (int t = 0; t < 30; ++t)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(out[t][c], t) << "team " << t << " key " << c;
    for (int t = 30; t < 32; ++t)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(out[t][c], -1);
    for (int t = 0; t < 30; ++t)
        EXPECT_EQ(out[t][6], -1); // no names given
}

TEST_F(TeamTable, NamesGiveTheAlphabeticalPlace) {
    const char *names[32];
    static const char *const kNames[] = {"Bx", "Ab", "Ba", "Aa"};
    for (int t = 0; t < 32; ++t)
        names[t] = kNames[t % 4];
    int32_t out[kTeamTableRows][kTeamTableColumns];
    TEAMSEL_BuildTeamTable(out, names);
    // "Aa" teams first in team order, then "Ab", "Ba", "Bx".
    EXPECT_EQ(out[3][6], 0);
    EXPECT_EQ(out[7][6], 1);
    // Each spelling covers eight of the 32 teams, so team 1, the first "Ab", follows places 0 to
    // 7.
    EXPECT_EQ(out[1][6], 8);
    EXPECT_EQ(out[2][6], 16);
    EXPECT_EQ(out[0][6], 24);
    std::set<int32_t> places;
    for (int t = 0; t < 32; ++t)
        places.insert(out[t][6]);
    EXPECT_EQ(places.size(), 32u);
    // Without figures every team ties: places follow team order.
    for (int t = 0; t < 30; ++t)
        EXPECT_EQ(out[t][0], t);
}

} // namespace

namespace {

TEST_F(WrittenLeague, TeamTableColumnsArePermutations) {
    int32_t out[kTeamTableRows][kTeamTableColumns];
    TEAMSEL_BuildTeamTable(out);
    for (int c = 0; c < 6; ++c) {
        std::set<int32_t> places;
        for (int t = 0; t < 30; ++t)
            places.insert(out[t][c]);
        // Thirty distinct places from 0 to 29 leave no gap or repeat.
        EXPECT_EQ(places.size(), 30u) << c;
        EXPECT_EQ(*places.begin(), 0);
        EXPECT_EQ(*places.rbegin(), 29);
    }
}

} // namespace
