#include "game/screens/stadsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/stadiums.h"
#include "game/league/stats.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kCell = 40;

// Right until the view stops moving; the offset reached.
int32_t farright(StadSelState &s) {
    for (int i = 0; i < 20; ++i) {
        STADSEL_Button(&s, FEBTN_RIGHT);
        STADSEL_Slide(&s, 1000);
    }
    return s.offset;
}

TEST(StadiumGrid, TheViewStopsAtColumn9BeforeTheUnlockAndReachesColumn11After) {
    StadSelState s;
    STADSEL_Enter(&s, 0, 0, kCell, 0);
    EXPECT_EQ(farright(s), STADSEL_LOCKEDLIMIT);
    EXPECT_EQ(s.offset + s.column, 9);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 9);
    STADSEL_Unlock(&s);
    EXPECT_EQ(farright(s), STADSEL_UNLOCKEDLIMIT);
    EXPECT_EQ(s.offset + s.column, 11);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 35);
    EXPECT_EQ(s.groupX, -8 * kCell);
}

TEST(StadiumGrid, HiddenParksAreClosedUntilTheUnlock) {
    StadSelState s;
    // Entering with a hidden park current: its column in view, the cursor on it, still closed.
    STADSEL_Enter(&s, 22, 0, kCell, 0);
    EXPECT_EQ(s.offset, 7);
    EXPECT_EQ(s.offset + s.column, 10);
    EXPECT_EQ(s.row, 1);
    EXPECT_FALSE(STADSEL_Enabled(s, 22));
    EXPECT_FALSE(STADSEL_InfoAllowed(s)) << "no information for a hidden park";
    STADSEL_Button(&s, FEBTN_LEFT);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 21) << "the cursor moved within the view to column 9";
    s.column = 3;
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    STADSEL_Unlock(&s);
    EXPECT_TRUE(STADSEL_Enabled(s, 23));
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 22);
    s.column = 0;
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 19);
    EXPECT_TRUE(STADSEL_InfoAllowed(s));
}

TEST(StadiumGrid, TheGridSlidesTwoUnitsATickAndRefusesChoicesMeanwhile) {
    StadSelState s;
    STADSEL_Enter(&s, 3, 0, kCell, 0);
    STADSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.offset, 1);
    EXPECT_EQ(s.slideLeft, -kCell);
    STADSEL_Slide(&s, 3);
    EXPECT_EQ(s.groupX, -6);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(s.choice, 3);
    STADSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.offset, 1) << "left and right wait for the slide";
    STADSEL_Slide(&s, 100);
    EXPECT_EQ(s.groupX, -kCell) << "the last step is what is left";
    EXPECT_EQ(s.slideLeft, 0);
    // The slider jumps several columns: one slide over all of them.
    STADSEL_SetOffset(&s, 5);
    EXPECT_EQ(s.slideLeft, -4 * kCell);
    STADSEL_SetOffset(&s, 0);
    EXPECT_EQ(s.offset, 5) << "the slider waits too";
    STADSEL_Slide(&s, 80);
    EXPECT_EQ(s.groupX, -5 * kCell);
    STADSEL_SetOffset(&s, 99);
    EXPECT_EQ(s.offset, STADSEL_LOCKEDLIMIT);
}

TEST(StadiumGrid, BackKeepsTheOldParkOffLine) {
    StadSelState s;
    STADSEL_Enter(&s, 4, 0, kCell, 0);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 16);
    EXPECT_EQ(STADSEL_Button(&s, FEBTN_BACK), STADSEL_BACK);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 0), 4);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_CONFIRM, 0), 16);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 1), 16) << "a network game keeps the choice";
}

TEST(StadiumGrid, TheJoinerFollowsTheHostAndCannotChoose) {
    StadSelState s;
    STADSEL_Enter(&s, 2, 0, kCell, 1);
    STADSEL_Button(&s, FEBTN_RIGHT);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 2) << "read-only";
    for (int32_t host : {7, 30, 99, -1})
        STADSEL_FollowHost(&s, host);
    EXPECT_EQ(s.choice, 30) << "every block's stadium; damaged numbers ignored";
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 1), 30);
    // Off-line the host's blocks change nothing.
    StadSelState t;
    STADSEL_Enter(&t, 2, 0, kCell, 0);
    STADSEL_FollowHost(&t, 7);
    EXPECT_EQ(t.choice, 2);
}

TEST(StadiumGrid, ThePointerMovesTheCursorOntoOpenParksInView) {
    constexpr int32_t kHeight = 45;
    StadSelState s;
    STADSEL_Enter(&s, 0, 0, kCell, 0);
    const struct {
        int32_t x, y;
        bool hit;
        int32_t row, column;
    } cases[] = {
        {6 + 1, 45 + 1, true, 0, 0},                     // just inside the first picture
        {6, 50, false, 0, 0},                            // its left edge: strict
        {6 + kCell - 6, 50, false, 0, 0},                // its right edge
        {6 + kCell + 10, 45 + kHeight + 10, true, 1, 1}, // row 1, column 1
        {6 + 3 * kCell + 5, 45 + 2 * kHeight + 5, true, 2, 3},
        {6 + 4 * kCell + 5, 50, false, 2, 3}, // column 4 is out of view
        {6 + 5, 45 + 3 * kHeight + 5, false, 2, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(STADSEL_PointAt(&s, c.x, c.y, kHeight), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(s.row, c.row);
        EXPECT_EQ(s.column, c.column);
    }
    // Park 22 current: the view holds columns 7..10, and column 10 is closed until the unlock.
    STADSEL_Enter(&s, 22, 0, kCell, 0);
    ASSERT_EQ(s.offset, 7);
    const int32_t row1 = 45 + kHeight + 5;
    EXPECT_FALSE(STADSEL_PointAt(&s, 6 + 3 * kCell + 5, row1, kHeight)) << "a closed park";
    EXPECT_TRUE(STADSEL_PointAt(&s, 6 + 2 * kCell + 5, row1, kHeight));
    EXPECT_EQ(s.offset + s.column, 9);
    STADSEL_Unlock(&s);
    EXPECT_TRUE(STADSEL_PointAt(&s, 6 + 3 * kCell + 5, row1, kHeight));
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 22);
    STADSEL_SetOffset(&s, 8);
    EXPECT_FALSE(STADSEL_PointAt(&s, 6 + 2 * kCell + 5, row1, kHeight)) << "while sliding";

    const struct {
        int32_t x, y, word;
    } edges[] = {{2, 50, FEBTN_LEFT},
                 {3, 50, 0},
                 {316, 50, FEBTN_RIGHT},
                 {315, 50, 0},
                 {2, 44, 0},
                 {319, 45 + 3 * kHeight - 1, FEBTN_RIGHT},
                 {319, 45 + 3 * kHeight, 0}};
    for (const auto &e : edges)
        EXPECT_EQ(STADSEL_EdgeButton(e.x, e.y, kHeight), e.word) << e.x << "," << e.y;
}

TEST(StadiumGrid, TheBlockCarriesTheHostsStadiumAlone) {
    uint8_t block[56];
    std::memset(block, 0xAA, sizeof block);
    STADSEL_FillBlock(block, 27);
    EXPECT_EQ(block[40], 27);
    EXPECT_EQ(block[52], STADSEL_BLOCKMARKER);
    EXPECT_EQ(block[48], 0) << "never ready";
    EXPECT_EQ(block[4], 0);
    EXPECT_EQ(STADSEL_BlockStadium(block), 27);
    block[52] = 0;
    EXPECT_EQ(STADSEL_BlockStadium(block), -1) << "no block yet";
    block[52] = 0xFF;
    block[53] = 0xFF;
    EXPECT_EQ(STADSEL_BlockStadium(block), 27) << "the network set-up's block";
    block[40] = 36;
    EXPECT_EQ(STADSEL_BlockStadium(block), -1);
}

} // namespace

namespace {

using StadiumSelectScreen = ScreenTest;

TEST_F(StadiumSelectScreen, KeysChooseAParkAndBackKeepsTheOldOne) {
    // Stadium 4: column 4 in view at offset 1, the cursor on it (the view's last column).
    GAME_SetStadium(4);
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    Tap(10, FEBTN_RIGHT);  // the view slides one column
    Tap(60, FEBTN_SELECT); // park 5
    Tap(80, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 5);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_ACCEPT), codes.end());

    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_DOWN);
    Tap(20, FEBTN_SELECT); // park 17
    Tap(30, FEBTN_BACK);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 5) << "back drops the choice";
}

int32_t gFed = 0;

TEST_F(StadiumSelectScreen, TheHiddenSequenceOpensTheLastColumns) {
    GAME_SetStadium(9);
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    StadSelHooks hooks{};
    gFed = 0;
    hooks.feedSequence = [](int32_t word, uint32_t) {
        return int32_t(word == FEBTN_EXTRA1 && ++gFed == 1);
    };
    STADSEL_SetHooks(hooks);
    Tap(10, FEBTN_EXTRA1);
    Tap(20, FEBTN_RIGHT);
    Tap(80, FEBTN_SELECT); // column 10 of row 0: park 10
    Tap(100, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    STADSEL_SetHooks({});
    EXPECT_EQ(gHiddenStadiums, 1);
    EXPECT_EQ(GAME_GetStadium(), 10);
}

} // namespace
