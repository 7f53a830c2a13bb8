// The box score's workings over a finished game: the innings its line score shows and the "X"
// of a home side that did not bat, the award's scores and ties, the display order, which rows
// the pages list, and the paging and scrolling keys.
#include "game/screens/boxscore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/fepad.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"

namespace {

int Figure(int side, int slot) {
    return slot | (side << 5);
}

class BoxScore : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        MATCH_UseAreas();
        STATS_ClearBoxes();
        OPTIONS_SetDefaults();
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        for (int side = 0; side < 2; ++side) {
            gMatch.lineups.lineupCount[side] = 12;
            for (int slot = 0; slot < 12; ++slot) {
                std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "P%d%02d Name", side,
                              slot);
                gMatch.stats.pitcherIndex[side][slot] = kNoPitcherIndex;
            }
            // Figure slots 0..8 bat in order and hold roster slots 0..8.
            for (int k = 0; k < 9; ++k) {
                gMatch.lineups.battingOrder[side][k] = uint8_t(k);
                MATCH_Player(side, k)->idWord = uint32_t(Figure(side, k));
            }
        }
    }
    static void Appear(int side, int slot) { STATS_CreditGamePlayed(Figure(side, slot)); }
    static void Credit(int side, int slot, int stat, int times = 1) {
        for (int i = 0; i < times; ++i)
            STATS_CreditBatting(Figure(side, slot), nullptr, stat, 1);
    }
    static void SetPosition(int side, int slot, uint32_t code) {
        LineupEntry *e = LINEUP_Entry(side, slot);
        e->words[1] = (e->words[1] & ~(15u << 13)) | (code << 13);
    }
};

TEST_F(BoxScore, LineScoreShowsTheLastBlockOfNineAndXWhereHomeDidNotBat) {
    const struct {
        int inning;
        int homeBatted;
        int first, last;
        const char *lastHome;
    } cases[] = {{9, 0, 1, 9, "X"},    {9, 1, 1, 9, "2"},    {12, 0, 10, 12, "X"},
                 {10, 1, 10, 10, "2"}, {18, 1, 10, 18, "2"}, {19, 0, 19, 19, "X"}};
    for (const auto &c : cases) {
        gMatch.inning = uint8_t(c.inning);
        gMatch.homeBattedLast = uint8_t(c.homeBatted);
        gMatch.lineScore[0][c.inning - 1] = 2;
        gMatch.lineScore[1][c.inning - 1] = 3;
        gMatch.tally[0][TALLY_RUNS] = 7;
        gMatch.tally[1][TALLY_ERRORS] = 1;
        BoxLineScore ls;
        RESULTS_LineScore(&ls);
        SCOPED_TRACE(c.inning);
        EXPECT_EQ(ls.first, c.first);
        EXPECT_EQ(ls.last, c.last);
        EXPECT_STREQ(ls.cells[0][c.last - c.first], c.lastHome);
        EXPECT_STREQ(ls.cells[1][c.last - c.first], "3");
        EXPECT_EQ(ls.totals[0][0], 7);
        EXPECT_EQ(ls.totals[1][2], 1);
    }
}

TEST_F(BoxScore, AwardGoesToTheHighestScoreAndATieToTheFirstMet) {
    gMatch.tally[0][TALLY_RUNS] = 5;
    gMatch.tally[1][TALLY_RUNS] = 2;
    // Visitors' slot 4: a home run (11). Home slot 2: a home run too, and his side won (+5).
    Appear(1, 4);
    Credit(1, 4, BAT_HOMERUNS);
    Appear(0, 2);
    Credit(0, 2, BAT_HOMERUNS);
    int kind, side, player, position;
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(kind, AWARD_PLAYEROFGAME);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(player, 2);
    // The visitors' man draws level (two stolen bases, two runs more... 11 + 4 + 1 = 16): the
    // visitors are met first, so he keeps it.
    Credit(1, 4, BAT_STOLENBASES, 2);
    Credit(1, 4, BAT_RUNS, 1);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(player, 4);
    // In roster order on one side: a later equal score does not take it.
    Appear(1, 1);
    Credit(1, 1, BAT_HOMERUNS);
    Credit(1, 1, BAT_STOLENBASES, 2);
    Credit(1, 1, BAT_RUNS, 1);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(player, 1);
    // A pitcher's win and strikeouts count; the all-star game names its award.
    SetPosition(0, 0, 1);
    gMatch.stats.pitcherIndex[0][0] = 0;
    Appear(0, 0);
    STATS_CreditPitching(Figure(0, 0), nullptr, PIT_WINS);
    for (int i = 0; i < 7; ++i)
        STATS_CreditPitching(Figure(0, 0), nullptr, PIT_STRIKEOUTS);
    gGameOptions.gameMode = uint8_t(GameMode::AllStar);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(kind, AWARD_ALLSTARMVP);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(player, 0);
    EXPECT_EQ(position, 1);
}

TEST_F(BoxScore, OrderIsTheBattingOrderThenTheOthersBySurname) {
    // The order's nine in figure order 8, 0..7; then three who came in.
    gMatch.lineups.battingOrder[1][0] = 8;
    for (int k = 1; k < 9; ++k)
        gMatch.lineups.battingOrder[1][k] = uint8_t(k - 1);
    std::strcpy(gMatch.lineups.names[1][9], "Zed Adams");
    std::strcpy(gMatch.lineups.names[1][10], "Al Baker");
    std::strcpy(gMatch.lineups.names[1][11], "Bo Adams");
    for (int slot = 9; slot < 12; ++slot)
        Appear(1, slot);
    uint8_t order[kBoxListMax];
    const int n = RESULTS_ListOrder(order, 1);
    EXPECT_EQ(std::vector<int>(order, order + n),
              (std::vector<int>{8, 0, 1, 2, 3, 4, 5, 6, 7, 11, 9, 10}));
    // The batting page lists those who appeared; with the designated hitter, not a pitcher
    // without an at-bat.
    for (int slot = 0; slot < 9; ++slot)
        Appear(1, slot);
    SetPosition(1, 11, 1);
    uint8_t rows[kBoxListMax];
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 12);
    gGameOptions.dhThisGame = 1;
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 11);
    Credit(1, 11, BAT_ATBATS);
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 12);
}

TEST_F(BoxScore, PagingAndScrolling) {
    BoxScoreState s{};
    s.rows = 7; // no more than a view: no scrolling
    RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 0);
    RESULTS_Input(&s, FEBTN_BACK);
    EXPECT_EQ(s.page, 0) << "nothing before the first page";
    s.rows = 10;
    for (int i = 0; i < 5; ++i)
        RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 3) << "down stops at rows - 7";
    RESULTS_Input(&s, FEBTN_UP);
    EXPECT_EQ(s.firstRow, 2);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.firstRow, 0);
    RESULTS_Input(&s, FEBTN_ACCEPT2);
    EXPECT_EQ(s.page, 2);
    RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 0) << "the award page does not scroll";
    EXPECT_EQ(s.done, 0);
    RESULTS_Input(&s, FEBTN_BACK);
    EXPECT_EQ(s.page, 1);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    EXPECT_EQ(s.done, 1) << "next on the award page leaves";
}

} // namespace

#include "screenfixture.h"

namespace {

using BoxScoreScreen = ScreenTest;

// The screen on the memory display with the keys from a script: next twice reaches the award,
// back and next again, next on the award leaves; each step with its sound.
TEST_F(BoxScoreScreen, PagesThroughAndLeavesFromTheAward) {
    gMatch = MatchState{};
    MATCH_UseAreas();
    STATS_ClearBoxes();
    gMatch.inning = 9;
    gMatch.lineups.lineupCount[0] = gMatch.lineups.lineupCount[1] = 9;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 9; ++slot) {
            STATS_CreditGamePlayed(slot | side << 5);
            MATCH_Player(side, slot)->idWord = uint32_t(slot | side << 5);
            gMatch.lineups.battingOrder[side][slot] = uint8_t(slot);
        }
    Tap(40, FEBTN_ACCEPT);
    Tap(80, FEBTN_ACCEPT);
    Tap(120, FEBTN_BACK);
    Tap(160, FEBTN_ACCEPT);
    Tap(200, FEBTN_ACCEPT);
    RESULTS_BoxScore();
    std::vector<int32_t> codes;
    for (int32_t c : SoundCodes())
        if (c != FESOUND_MUSIC && c != FESOUND_MUSICOFF) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int32_t>{FESOUND_ENTER, FESOUND_STEP, FESOUND_STEP, FESOUND_STEP,
                                           FESOUND_STEP, FESOUND_ACCEPT}));
    EXPECT_GT(Record().frames, 200 / 2);
    // A demonstration game shows none.
    Record().sounds.clear();
    gMatch.demoGame = 1;
    RESULTS_BoxScore();
    EXPECT_TRUE(Record().sounds.empty());
}

} // namespace
