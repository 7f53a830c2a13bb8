/*
 * Checks the statistics screen by driving its StatInfoState directly, without drawing. Records are
 * put into one club's roster, STATINFO_BuildTable turns them into rows of values and text, and the
 * tests read the order and figures back. Later tests send buttons and clicks to the same state and
 * follow it between the club grid and the table. A table shows the records as they stood when it
 * was built, so they must be stored first.
 */
#include "game/screens/statinfo.h"

#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/league/leaguefixture.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kClub = 6;

// Finds a statistic's place in the full column list, not in the part scrolled into view; -1 if it
// has no column.
int32_t columnof(int32_t stat) {
    for (int32_t c = 0; c < STATINFO_COLUMNS; ++c)
        if (gStatInfoColumns[c].stat == stat) return c;
    return -1;
}

class StatInfo : public ::testing::Test {
protected:
    LeagueFixture league;
    void SetUp() override { gGameOptions.leagueKind = 1; }
    static bool Pitcher(int32_t slot) {
        PlayerInfo info;
        ROSTER_GetPlayerInfo(kClub, slot, &info);
        return INFO_Position(info) == POS_PITCHER;
    }
    // The table sorted by one statistic (this season's figures).
    StatInfoState Sorted(int32_t stat) {
        StatInfoState s;
        // Start chooses the club, figures and page itself, so the values wanted here must be set
        // after it.
        STATINFO_Start(&s, 0);
        s.club = kClub;
        s.stock = 0;
        s.page = STATINFO_TABLE;
        const int32_t c = columnof(stat);
        // The sorted column is firstColumn + column. The view cannot start later than its last
        // full width, so a column near the end keeps firstColumn at that limit and puts the rest
        // into column; otherwise column is 0. The statistic must have a column, as -1 is not
        // caught.
        s.firstColumn = std::min(c, STATINFO_COLUMNS - STATINFO_COLUMNSSHOWN);
        s.column = c - s.firstColumn;
        STATINFO_BuildTable(&s, 1);
        return s;
    }
};

TEST_F(StatInfo, EraSortsPitchersWithOutsFirstThenWithoutThenEveryoneElse) {
    std::vector<int32_t> pitchers, others;
    // The roster ends at the first slot without a player. Both lists keep slot order, which the
    // checks on ties rely on.
    for (int32_t s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(kClub, s) >= 0; ++s)
        (Pitcher(s) ? pitchers : others).push_back(s);
    ASSERT_GE(pitchers.size(), 4u);
    // The average is 27 * runs / outs: 9 runs in 30 outs give 8.10. The third pitcher gets a
    // record without outs, to show that it ranks like having no record.
    const int32_t outs[] = {30, 27, 0, 60}, runs[] = {9, 3, 0, 2}; // 8.10, 3.00, no outs, 0.89
    for (int i = 0; i < 4; ++i) {
        PitchingStatRecord p{};
        STATS_SetPitchingField(p, PIT_OUTS, uint32_t(outs[i]));
        STATS_SetPitchingField(p, PIT_RUNS, uint32_t(runs[i]));
        ROSTER_PutPitchingStats(kClub, pitchers[size_t(i)], &p);
    }
    const StatInfoState s = Sorted(STAT_ERA);
    const int32_t c = columnof(STAT_ERA);
    EXPECT_EQ(s.table.rows[0].slot, pitchers[3]);
    EXPECT_STREQ(s.table.rows[0].text[c], ".89") << "0.90 less the two truncations' hundredth";
    EXPECT_EQ(s.table.rows[1].slot, pitchers[1]);
    EXPECT_EQ(s.table.rows[2].slot, pitchers[0]);
    // The pitchers without outs next, in roster order, the one given none among them.
    const size_t without = pitchers.size() - 3;
    // 10000 stands in for an average that cannot be worked out, and puts these pitchers behind
    // those with a real one. Negative values go behind even that, so the order is not plainly
    // ascending. With ten pitchers, rows 3 to 9 hold 10000 and row 10 is the first non-pitcher.
    for (size_t i = 0; i < without; ++i)
        EXPECT_EQ(s.table.rows[3 + i].value[c], 10000) << i;
    for (size_t i = 3 + without; i < STATINFO_ROWS; ++i)
        EXPECT_LT(s.table.rows[i].value[c], 0) << "non-pitchers and empty places last";
    EXPECT_EQ(s.table.rows[3 + without].slot, others[0]);
}

TEST_F(StatInfo, EqualAveragesKeepRosterOrderAndPositionsSortDescending) {
    int32_t first = -1, second = -1;
    // The first non-pitcher found goes to first and the next to second, which ends the loop.
    for (int32_t s = 0; s < kRosterSlots && second < 0; ++s)
        if (!Pitcher(s)) (first < 0 ? first : second) = s;
    // Stored in reverse roster order, so a tie settled by the order of writing would fail. Both
    // bat 30 for 100.
    for (int32_t slot : {second, first}) {
        BattingStatRecord b{};
        STATS_SetBattingField(b, BAT_ATBATS, 100);
        STATS_SetBattingField(b, BAT_SINGLES, 30);
        ROSTER_PutBattingStats(kClub, slot, &b);
    }
    StatInfoState s = Sorted(STAT_AVERAGE);
    EXPECT_EQ(s.table.rows[0].slot, first);
    EXPECT_EQ(s.table.rows[1].slot, second);
    EXPECT_STREQ(s.table.rows[0].text[columnof(STAT_AVERAGE)], ".300");

    s = Sorted(STAT_POSITION);
    // One above the highest position, 9, so the first row passes. Empty rows have no position to
    // compare and are skipped.
    int32_t last = 10;
    for (const StatInfoRow &row : s.table.rows) {
        if (row.slot < 0) continue;
        EXPECT_LE(row.value[0], last);
        last = row.value[0];
    }
    EXPECT_EQ(s.table.rows[0].value[0], 9) << "the designated hitters first";
}

TEST_F(StatInfo, TheFiguresToggleKeepsTheScrollAndTheColumn) {
    const int32_t id = ROSTER_GetSlotPlayerId(kClub, 0);
    // Only the stock figures get these 500 at-bats. The season's stay at 0, so the same cell tells
    // which set is shown.
    league.stockBatting(id, 500, 150, 0, 0, 0);
    StatInfoState s;
    STATINFO_Start(&s, 0);
    s.club = kClub;
    s.page = STATINFO_TABLE;
    s.stock = 0;
    STATINFO_BuildTable(&s, 0);
    s.mode = STATINFO_COLUMNMODE;
    // Twelve steps split into six by the cursor, up to the view's last column, and six by
    // scrolling. The ten rows below split the same way, into 7 and 3.
    for (int i = 0; i < 12; ++i)
        STATINFO_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.column, 6);
    EXPECT_EQ(s.firstColumn, 6);
    s.mode = STATINFO_ROWMODE;
    for (int i = 0; i < 10; ++i)
        STATINFO_Button(&s, FEBTN_DOWN);
    EXPECT_EQ(s.row, 7);
    EXPECT_EQ(s.top, 3);
    const int32_t ab = columnof(STAT_ATBATS);
    EXPECT_EQ(s.table.rows[0].value[ab], 0);
    // The toggle builds the table again from the other figures, yet must leave cursor and scroll
    // alone.
    STATINFO_Button(&s, FEBTN_EXTRA2);
    EXPECT_EQ(s.stock, 1);
    EXPECT_EQ(s.table.rows[0].value[ab], 500);
    EXPECT_EQ(s.column, 6);
    EXPECT_EQ(s.firstColumn, 6);
    EXPECT_EQ(s.top, 3);
    EXPECT_EQ(s.row, 7);
}

TEST_F(StatInfo, TheGridChoosesAClubAndBackReturnsToIt) {
    gFrontSetup = FrontSetup{};
    gFrontSetup.words[0] = 11;
    gFrontSetup.words[1] = 22;
    gFrontSetup.words[2] = 5;
    StatInfoState s;
    // Item 70 goes straight to the table of the club in words[1]. No grid lies behind it, so back
    // leaves the screen, while after item 71 back from the table returns to the grid first.
    STATINFO_Start(&s, 70);
    EXPECT_EQ(s.club, 22) << "the second club's item";
    EXPECT_EQ(s.page, STATINFO_TABLE);
    EXPECT_EQ(s.stock, 0);
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_BACK), STATINFO_EXIT);

    gFrontSetup.words[2] = 0;
    STATINFO_Start(&s, 71);
    EXPECT_EQ(s.stock, 1);
    EXPECT_EQ(s.page, STATINFO_GRID);
    STATINFO_Button(&s, FEBTN_RIGHT); // division 1
    STATINFO_Button(&s, FEBTN_DOWN);
    STATINFO_Button(&s, FEBTN_DOWN); // place 2
    // Accept means two things: on the grid it opens the club's table and stays in the screen, on
    // the table it asks for the scouting report.
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_ACCEPT), STATINFO_NONE);
    EXPECT_EQ(s.club, 7);
    EXPECT_EQ(s.page, STATINFO_TABLE);
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_ACCEPT), STATINFO_SCOUT);
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_BACK), STATINFO_NONE);
    EXPECT_EQ(s.page, STATINFO_GRID);
    // In a season the expansion clubs' places cannot be chosen.
    gGameOptions.gameMode = 1;
    s.gridCursor = 4;
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_ACCEPT), STATINFO_NONE);
    EXPECT_EQ(s.page, STATINFO_GRID);
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_BACK), STATINFO_EXIT);
    // The options are global and SetUp sets only leagueKind, so the season mode would carry over
    // into later tests.
    gGameOptions.gameMode = 0;
}

} // namespace

namespace {

TEST_F(StatInfo, ClicksChooseAClubAHeadAndARow) {
    const int32_t y0 = 23;
    StatInfoState s;
    STATINFO_Start(&s, 71);
    s.stock = 0;
    // The central division's third club (the second division of the first league).
    EXPECT_EQ(STATINFO_Click(&s, 8 + 104 + 5, y0 + 2 + 23 + 11 * 2 + 3, y0), STATINFO_NONE);
    EXPECT_EQ(s.club, 7);
    ASSERT_EQ(s.page, STATINFO_TABLE);
    // Heads are 32 wide from x 86, so x 217 falls in index 4. A click on a head also sorts by it.
    STATINFO_Click(&s, 86 + 32 * 4 + 3, y0 + 20, y0); // the fifth head, "BA"
    EXPECT_EQ(s.mode, STATINFO_COLUMNMODE);
    EXPECT_EQ(s.column, 4);
    EXPECT_EQ(s.sorted, 1);
    // Rows are 16 high from y0 + 34, so y 141 is row 5. The click leaves column mode, and accept
    // then acts as it does after the keys.
    STATINFO_Click(&s, 100, y0 + 34 + 16 * 5 + 4, y0);
    EXPECT_EQ(s.mode, STATINFO_ROWMODE);
    EXPECT_EQ(s.row, 5);
    EXPECT_EQ(STATINFO_Button(&s, FEBTN_ACCEPT), STATINFO_SCOUT);
}

} // namespace
