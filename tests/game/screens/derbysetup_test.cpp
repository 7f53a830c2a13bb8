/*
 * Tests the derby setup: who may be listed, how entrants are added and removed, and how the screen
 * hands them to the game. The rule tests build the league leaders from batting stats, load a list
 * into a DerbySetupState and send it pad words, clicks or slider values, checking state and
 * entrants after each step. The screen tests queue timed input first, then run the whole screen
 * and read the outcome from globals, sounds and page pixels. Leaders are a snapshot, so they are
 * built after the home runs are set, and a list is loaded before input reaches the state.
 */
#include "game/screens/derbysetup.h"

#include "../league/leaguefixture.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/statrecords.h"
#include "game/play/matchstate.h"
#include "lib/gfx/display.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The record starts zeroed, so the slot's other batting stats are handed over as zero too.
void SetHomeRuns(int32_t team, int32_t slot, uint32_t homeRuns) {
    BattingStatRecord rec{};
    STATS_SetBattingField(rec, BAT_HOMERUNS, homeRuns);
    ROSTER_PutBattingStats(team, slot, &rec);
}

// Keeps the first n players of a club, the other slots emptied.
void ShrinkClub(int32_t team, int32_t n) {
    // A club has slots 0 to 24 and -1 marks an empty one, so n = 0 empties the whole club.
    for (int32_t slot = n; slot < 25; ++slot)
        gLeague.teams[team].slots[slot] = -1;
}

class DerbySetupRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The memory manager has to be up before the league fixture is made. If it fails, the
        // fatal assertion makes gtest skip the test body.
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        league = std::make_unique<LeagueFixture>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the league is released while the memory manager still runs.
        league.reset();
        restorememman();
    }
    std::unique_ptr<LeagueFixture> league;
    DerbyLeagueLeaders leaders{};
};

TEST_F(DerbySetupRules, LeagueLeadersKeepHittersOfAHomeRunInOrderTiesKeepingTheEarlier) {
    DERBYSCR_BuildLeagueLeaders(&leaders);
    EXPECT_EQ(leaders.count[0], 0u) << "at a season's start nobody has hit one";
    EXPECT_EQ(leaders.count[1], 0u);

    SetHomeRuns(3, 4, 12);
    SetHomeRuns(1, 7, 12); // ties 3/4; team 1 is offered first
    SetHomeRuns(2, 0, 30);
    SetHomeRuns(20, 2, 1);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    ASSERT_EQ(leaders.count[0], 3u);
    // Each row is team, slot, home runs. The 30 leads, then the two 12s with team 1 before team 3,
    // although team 3's were set first. Team 20's hitter belongs to the other league's list,
    // checked below.
    const uint32_t expected[3][3] = {{2, 0, 30}, {1, 7, 12}, {3, 4, 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(leaders.rows[0][i].team, expected[i][0]) << i;
        EXPECT_EQ(leaders.rows[0][i].slot, expected[i][1]) << i;
        EXPECT_EQ(leaders.rows[0][i].homeRuns, expected[i][2]) << i;
    }
    ASSERT_EQ(leaders.count[1], 1u);
    EXPECT_EQ(leaders.rows[1][0].team, 20u);

    // At most 25: a 26th equal hitter is not listed, a better one pushes the last off.
    DERBYSCR_ClearLeagueLeaders(&leaders);
    // Slots 0 to 25 are offered with 5 home runs each. The first 25 fill the list and slot 25 is
    // turned away, so slot 24 is last.
    for (int i = 0; i < 26; ++i)
        DERBYSCR_InsertLeagueLeader(&leaders, 0, 0, i, "A", 5);
    EXPECT_EQ(leaders.count[0], 25u);
    EXPECT_EQ(leaders.rows[0][24].slot, 24u);
    // Six beats every 5, so the new hitter goes in at the top and the rest move down one. Slot 24
    // drops out and slot 23 becomes the last row.
    DERBYSCR_InsertLeagueLeader(&leaders, 0, 9, 9, "B", 6);
    EXPECT_EQ(leaders.count[0], 25u);
    EXPECT_EQ(leaders.rows[0][0].team, 9u);
    EXPECT_EQ(leaders.rows[0][24].slot, 23u);
}

TEST(DerbySetupTabs, TabsGiveTheirClubs) {
    // Each row is tab, club position, expected team. Positions need not follow team numbers: on
    // tab 1, position 0 is team 21 and position 1 is team 20. Tabs 3 and 7 hold the all-star
    // squads 31 and 30. Two rows lie outside the valid range: tab 8 gives 32, and position 5 on
    // tab 0 gives 0.
    const int32_t cases[][3] = {{0, 0, 15}, {1, 0, 21}, {1, 1, 20}, {2, 4, 29}, {3, 2, 31},
                                {4, 3, 3},  {6, 4, 14}, {7, 0, 30}, {8, 0, 32}, {0, 5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(DERBYSCR_TabTeam(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

TEST(DerbySetupEntrants, KeptOnlyOnReturnFromTheScreensAfterAForwardExit) {
    struct Case {
        int32_t previous, keep;
        bool kept;
    };
    // Both conditions must hold: an accepted previous screen and the keep flag. Screen 23 passes
    // with the flag and fails without it, while 27, 2 and 3 fail even with it.
    const Case cases[] = {{23, 1, true},  {8, 1, true},  {34, 1, true}, {23, 0, false},
                          {27, 1, false}, {2, 1, false}, {3, 1, false},
                          {FESLOT_CREDITS, 1, true}, {FESLOT_CREDITS, 0, false}};
    for (const Case &c : cases) {
        DerbyEntryList e{};
        e.count = 3;
        e.team[1] = 7;
        e.slot[1] = 4;
        e.present[1] = 1;
        e.controller[1] = 2;
        DERBYSCR_EnterEntrants(&e, c.previous, c.keep);
        EXPECT_EQ(e.present[1], c.kept ? 1 : 0) << c.previous << "," << c.keep;
        EXPECT_EQ(e.team[1], c.kept ? 7 : 0) << c.previous;
        // The count and the outs are reset on both paths: the 3 becomes 0 even when the entrants
        // themselves are kept.
        EXPECT_EQ(e.count, 0);
        EXPECT_EQ(e.outs, DERBY_OUTS);
    }
}

TEST_F(DerbySetupRules, FocusTableRowByRow) {
    SetHomeRuns(15, 3, 9);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    struct Case {
        const char *what;
        int32_t focus;
        bool entrant; // entrant 1 present before the input
        int32_t word;
        int32_t focusAfter, sound, result;
    };
    // After the description come the focus before, whether entrant 1 is present, the word, and
    // then the focus, sound and result expected. A sound of 0 means the word played nothing. Only
    // start with an entrant and back return something that ends the screen; start without one is
    // refused with the cancel sound.
    const Case cases[] = {
        {"accept opens the list", DERBYFOCUS_CLUB, false, FEBTN_ACCEPT2, DERBYFOCUS_PLAYERS,
         FESOUND_ACCEPT, DERBYSETUP_NONE},
        {"action closes the list", DERBYFOCUS_PLAYERS, false, FEBTN_ACTION, DERBYFOCUS_CLUB,
         FESOUND_ACCEPT, DERBYSETUP_NONE},
        {"select without entrants stays", DERBYFOCUS_PLAYERS, false, FEBTN_SELECT,
         DERBYFOCUS_PLAYERS, 0, DERBYSETUP_NONE},
        {"select to the entrants", DERBYFOCUS_PLAYERS, true, FEBTN_SELECT, DERBYFOCUS_ENTRANTS, 0,
         DERBYSETUP_NONE},
        {"select back to the list", DERBYFOCUS_ENTRANTS, true, FEBTN_SELECT, DERBYFOCUS_PLAYERS, 0,
         DERBYSETUP_NONE},
        {"start without entrants", DERBYFOCUS_CLUB, false, FEBTN_ACCEPT, DERBYFOCUS_CLUB,
         FESOUND_CANCEL, DERBYSETUP_NONE},
        {"start with one", DERBYFOCUS_ENTRANTS, true, FEBTN_ACCEPT, DERBYFOCUS_ENTRANTS,
         FESOUND_LEAVE, DERBYSETUP_START},
        {"back", DERBYFOCUS_PLAYERS, false, FEBTN_BACK, DERBYFOCUS_PLAYERS, FESOUND_LEAVE,
         DERBYSETUP_BACK},
        {"down in the list", DERBYFOCUS_PLAYERS, false, FEBTN_DOWN, DERBYFOCUS_PLAYERS, FESOUND_ROW,
         DERBYSETUP_NONE},
    };
    for (const Case &c : cases) {
        // Each row gets a new state, so no focus, cursor or sound carries over from the row
        // before.
        DerbySetupState s;
        DERBYSCR_LoadList(&s, leaders);
        s.focus = c.focus;
        DerbyEntryList e{};
        e.outs = DERBY_OUTS;
        // Entrant 0 stays absent, so the rows with an entrant also show that a gap ahead of him
        // hinders neither select nor start.
        e.present[1] = c.entrant;
        EXPECT_EQ(DERBYSCR_Button(&s, leaders, &e, c.word), c.result) << c.what;
        EXPECT_EQ(s.focus, c.focusAfter) << c.what;
        EXPECT_EQ(s.lastSound, c.sound) << c.what;
    }

    // Tabs wrap both ways; the club keys stop at the ends and move the club slider.
    DerbySetupState s;
    DerbyEntryList e{};
    DERBYSCR_LoadList(&s, leaders);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_PAGELEFT);
    EXPECT_EQ(s.tab, 7);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_PAGERIGHT);
    EXPECT_EQ(s.tab, 0);
    // Six presses from position 0 stop at 4, the last of the tab's five clubs. The slider fraction
    // is position * 65535 / 4 in whole numbers: 65535 at position 4 and 49151 at position 3.
    for (int i = 0; i < 6; ++i)
        DERBYSCR_Button(&s, leaders, &e, FEBTN_RIGHT);
    EXPECT_EQ(s.position, 4);
    EXPECT_EQ(s.clubFraction, 65535);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_LEFT);
    EXPECT_EQ(s.clubFraction, 3 * 65535 / 4);
}

TEST_F(DerbySetupRules, EnteringRemovingAndTheAllStarTabsRealClubs) {
    SetHomeRuns(16, 5, 40);
    SetHomeRuns(16, 2, 20);
    SetHomeRuns(29, 0, 30);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    DerbySetupState s;
    DerbyEntryList e{};
    s.tab = 0;
    s.position = 1; // team 16, sorted by home runs
    DERBYSCR_LoadList(&s, leaders);
    // The rows hold slots in home run order: slot 5 with 40 comes before slot 2 with 20.
    EXPECT_EQ(s.rowSlot[0], 5);
    EXPECT_EQ(s.rowSlot[1], 2);
    s.focus = DERBYFOCUS_PLAYERS;
    DERBYSCR_Button(&s, leaders, &e, FEBTN_ACCEPT2);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_DOWN);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_ACCEPT2);
    // The all-star tab of league 1 enters the leader under his own club.
    DERBYSCR_Button(&s, leaders, &e, FEBTN_PAGERIGHT);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_PAGERIGHT);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_PAGERIGHT);
    ASSERT_EQ(s.tab, 3);
    // The squad's list is the league's leaders: 16/5 with 40, 29/0 with 30, 16/2 with 20. One step
    // down therefore reaches team 29, and the entry must carry 29, not the squad's 31.
    ASSERT_EQ(s.players, 3);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_DOWN);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_ACCEPT2);
    EXPECT_EQ(e.team[2], 29);
    EXPECT_EQ(e.slot[2], 0);
    EXPECT_EQ(DERBYSCR_CountEntrants(e), 3);

    // Remove the middle one, then the last: the cursor goes to the next, else the one before.
    s.focus = DERBYFOCUS_ENTRANTS;
    s.entrant = 1;
    DERBYSCR_Button(&s, leaders, &e, FEBTN_ACTION);
    // Removing clears the entry but does not close the gap: the third entrant stays at index 2 and
    // the cursor moves onto him.
    EXPECT_EQ(e.present[1], 0);
    EXPECT_EQ(e.team[1], 0);
    EXPECT_EQ(s.entrant, 2);
    // Now index 2 goes. Nothing follows it, so the cursor steps back over the gap at 1 to entrant
    // 0.
    DERBYSCR_Button(&s, leaders, &e, FEBTN_ACTION);
    EXPECT_EQ(s.entrant, 0);
    DERBYSCR_Button(&s, leaders, &e, FEBTN_DOWN);
    EXPECT_EQ(s.entrant, 0) << "no entrant below";

    // Five taken: accept enters nothing more; the same player may be entered twice.
    s.focus = DERBYFOCUS_PLAYERS;
    // One entrant is left, so four accepts fill the list to five and the other two change nothing.
    // The list cursor does not move, so all four enter the same player.
    for (int i = 0; i < 6; ++i)
        DERBYSCR_Button(&s, leaders, &e, FEBTN_ACCEPT2);
    EXPECT_EQ(DERBYSCR_CountEntrants(e), 5);
}

TEST_F(DerbySetupRules, ClubsOfThreeFiveAndSixPlayers) {
    ShrinkClub(0, 3);
    ShrinkClub(1, 5);
    ShrinkClub(2, 6);
    ShrinkClub(3, 0);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    struct Case {
        int32_t position, players, lastCursor, lastTop, fraction;
    };
    // The view shows five rows, so the top can reach players - 5. Six players give a top of 1,
    // which is the whole range and thus fraction 65535. With five or fewer nothing scrolls and the
    // fraction stays 0, and the empty club keeps its cursor at 0.
    const Case cases[] = {{0, 3, 2, 0, 0}, {1, 5, 4, 0, 0}, {2, 6, 5, 1, 65535}, {3, 0, 0, 0, 0}};
    DerbySetupState s;
    // Tab 4 holds clubs 0 to 4, so a position here equals the team number shrunk above.
    s.tab = 4;
    DERBYSCR_LoadList(&s, leaders);
    for (const Case &c : cases) {
        DerbyEntryList e{};
        // The club keys reach the club: its own list and range, not the entry's.
        s.focus = DERBYFOCUS_PLAYERS;
        // The state is shared by the cases, so each one moves on from the club before. Positions
        // must rise through the table, since this loop only goes right.
        while (s.position < c.position)
            DERBYSCR_Button(&s, leaders, &e, FEBTN_RIGHT);
        EXPECT_EQ(s.players, c.players) << c.position;
        // A click on the fifth row past a short list's end chooses nothing.
        DERBYSCR_Click(&s, leaders, &e, 20, 102 + 10 * 4 + 5);
        // Rows are 10 high from y = 102, so the click at y = 147 falls on row 4. That row exists
        // for five and six players; for three or none the cursor stays at 0.
        EXPECT_EQ(s.cursor, c.players >= 5 ? 4 : 0) << c.position;
        // More presses than any of these lists has rows, so the cursor must come to rest on the
        // last player.
        for (int i = 0; i < 10; ++i)
            DERBYSCR_Button(&s, leaders, &e, FEBTN_DOWN);
        EXPECT_EQ(s.cursor, c.lastCursor) << c.position;
        EXPECT_EQ(s.top, c.lastTop) << c.position;
        EXPECT_EQ(s.listFraction, c.fraction) << c.position;
        DERBYSCR_Button(&s, leaders, &e, FEBTN_ACCEPT2);
        EXPECT_EQ(DERBYSCR_CountEntrants(e), c.players ? 1 : 0) << "an empty list enters nobody";
    }
}

TEST_F(DerbySetupRules, TheSlidersSetTheClubAndTheViewWithTheCursorInside) {
    ShrinkClub(5, 8);
    ShrinkClub(6, 2);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    DerbySetupState s;
    s.tab = 5;
    DERBYSCR_LoadList(&s, leaders);
    ASSERT_EQ(s.players, 8);
    DERBYSCR_SetListTop(&s, 2);
    EXPECT_EQ(s.top, 0) << "the club panel has no list to scroll";
    s.focus = DERBYFOCUS_PLAYERS;
    DERBYSCR_SetListTop(&s, 2);
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(s.cursor, 2) << "the cursor comes into the view";
    // Eight players leave tops 0 to 3, so top 2 is 2 * 65535 / 3 = 43690.
    EXPECT_EQ(s.listFraction, 2 * 65535 / 3);
    s.cursor = 6;
    // The request for 9 is held to 3. Rows 3 to 7 are then in view, which includes the cursor at
    // 6, so it stays.
    DERBYSCR_SetListTop(&s, 9);
    EXPECT_EQ(s.top, 3) << "at most players - 5";
    EXPECT_EQ(s.cursor, 6);
    // The view returns to rows 0 to 4, so a cursor at 6 is pulled up to 4.
    DERBYSCR_SetListTop(&s, 0);
    EXPECT_EQ(s.cursor, 4) << "the view's last row";
    DERBYSCR_SetClubPosition(&s, leaders, 7);
    EXPECT_EQ(s.position, 4);
    // Position 1 on tab 5 is club 6, shrunk to two players. Changing the club reloads the list.
    DERBYSCR_SetClubPosition(&s, leaders, 1);
    EXPECT_EQ(s.players, 2);
    // A list shorter than the view has no range to scroll, so any top asked for becomes 0 and the
    // fraction stays 0.
    DERBYSCR_SetListTop(&s, 3);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.listFraction, 0);
}

TEST_F(DerbySetupRules, ClicksOnTabsRowsAndEntrants) {
    DERBYSCR_BuildLeagueLeaders(&leaders);
    DerbySetupState s;
    DerbyEntryList e{};
    DERBYSCR_LoadList(&s, leaders);
    // Tabs are 63 wide and lie four to a row, the second row from y = 64. Column 2 of that row is
    // 4 + 2 = tab 6.
    DERBYSCR_Click(&s, leaders, &e, 1 + 63 * 2 + 5, 64 + 5); // tab 6
    EXPECT_EQ(s.tab, 6);
    EXPECT_EQ(s.lastSound, FESOUND_ACCEPT);
    DERBYSCR_Click(&s, leaders, &e, 185 + 5, 102 + 5);
    EXPECT_EQ(s.focus, DERBYFOCUS_CLUB) << "no entrant: the entrant list is not taken";
    DERBYSCR_Click(&s, leaders, &e, 60, 120); // the club panel
    EXPECT_EQ(s.focus, DERBYFOCUS_PLAYERS);
    DERBYSCR_Click(&s, leaders, &e, 20, 112 + 5); // row 1
    EXPECT_EQ(s.cursor, 1);
    EXPECT_EQ(DERBYSCR_CountEntrants(e), 0);
    DERBYSCR_Click(&s, leaders, &e, 20, 112 + 5); // the cursor's row again: accept
    EXPECT_EQ(e.present[0], 1);
    // The entry takes the slot behind the row through rowSlot; the row number itself is not a
    // roster slot.
    EXPECT_EQ(e.slot[0], s.rowSlot[1]);
    DERBYSCR_Click(&s, leaders, &e, 185 + 5, 102 + 5);
    EXPECT_EQ(s.focus, DERBYFOCUS_ENTRANTS);
    DERBYSCR_Click(&s, leaders, &e, 185 + 5, 102 + 5); // the cursor row: remove
    EXPECT_EQ(e.present[0], 0);
    DERBYSCR_Click(&s, leaders, &e, 40, 199); // the list switch
    EXPECT_EQ(s.focus, DERBYFOCUS_CLUB);
}

// ---- the screen ----

class DerbySetupScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
        gMatch = MatchState{};
        // The entrant list is a global that outlives a visit to the screen, so a test must start
        // by emptying it.
        gDerbyEntries = DerbyEntryList{};
        std::memset(gLeague.derby, 0xFF, sizeof gLeague.derby); // no records
        // The frame takes the interface colours of a 16-bit display.
        savedDepth = screendepthbits;
        // The pixel checks below also depend on this depth: they read two bytes for each pixel.
        screendepthbits = 16;
    }
    void TearDown() override {
        // The depth is global too, and later tests would otherwise run with 16 bits.
        screendepthbits = savedDepth;
        league.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<LeagueFixture> league;
    int32_t savedDepth = 0;
};

TEST_F(DerbySetupScreen, KeysEnterTwoBattersAndStartCompactsThemIntoTheGame) {
    gScreenList = FELIST_DERBY;
    gScreenListIndex = 2;
    FESCREEN_SetPrevious(FESLOT_DERBYRECORDS);
    gGameOptions.gameMode = 5;
    Tap(10, FEBTN_PAGELEFT); // tab 7: league 0's clubs by tab 4 after three more
    Tap(20, FEBTN_PAGELEFT);
    Tap(30, FEBTN_PAGELEFT);
    Tap(40, FEBTN_PAGELEFT); // tab 4, club 0
    Tap(50, FEBTN_ACCEPT2);  // open the list
    Tap(60, FEBTN_ACCEPT2);  // the best hitter
    Tap(70, FEBTN_ACCEPT2);  // again, as entrant 1
    Tap(80, FEBTN_DOWN);
    Tap(90, FEBTN_ACCEPT2); // entrant 2
    Tap(100, FEBTN_SELECT); // to the entrants
    Tap(110, FEBTN_DOWN);   // entrant 1
    Tap(120, FEBTN_ACTION); // removed
    Tap(130, FEBTN_ACCEPT);
    DERBYSCR_Setup(FESLOT_DERBYSETUP);
    // Start closes the gap left by entrant 1: the batter at index 2 moves to index 1, index 2 is
    // emptied and the count becomes 2. The controllers screen and the match thus see entrants
    // without holes.
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CONTROLLERS);
    EXPECT_EQ(gDerbyEntries.count, 2);
    EXPECT_EQ(gGameOptions.derbyBatters, 2);
    EXPECT_EQ(gGameOptions.derbyOuts, DERBY_OUTS);
    EXPECT_EQ(gDerbyEntries.present[0], 1);
    EXPECT_EQ(gDerbyEntries.present[1], 1);
    EXPECT_EQ(gDerbyEntries.present[2], 0);
    EXPECT_EQ(gDerbyEntries.team[1], gDerbyEntries.team[0]) << "one club's list";
    EXPECT_NE(gDerbyEntries.slot[0], gDerbyEntries.slot[1]) << "the former entrant 2 moved up";
    // The last picture: the entrant list in focus, its cursor on the third row.
    auto highlighted = [this](int32_t row) {
        // Gives the share of an entrant row's pixels that have the highlight colour. Layout
        // coordinates are doubled to page pixels, so row 2 covers y 244 to 263. Each pixel is put
        // together low byte first.
        int32_t hits = 0, all = 0;
        for (int32_t y = 2 * (102 + 10 * row); y < 2 * (112 + 10 * row); ++y)
            for (int32_t x = 2 * 186; x < 2 * 295; ++x, ++all) {
                const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
                hits += uint16_t(p[0] | p[1] << 8) == gFEInterfaceColours.highlight;
            }
        return double(hits) / all;
    };
    // Removing entrant 1 put the cursor on index 2, so the third row is lit even though start then
    // moves that batter to index 1. The name drawn over the bar covers some of it, hence a limit
    // of one half.
    EXPECT_GT(highlighted(2), 0.5);
    EXPECT_LT(highlighted(0), 0.1);
    // The game's derby tables take the list.
    EXPECT_EQ(gMatch.derby.count, 2);
    EXPECT_EQ(gMatch.derby.outs, DERBY_OUTS);
    EXPECT_EQ(gMatch.derby.slot[1], gDerbyEntries.slot[1]);
    EXPECT_EQ(gMatch.derby.present[1], 1);
    EXPECT_EQ(gMatch.derby.present[2], 0);

    // Back from the controllers keeps them; back from here forgets them next time.
    Record().script.clear();
    // Restarting the recorder drops the first run's taps, so that this visit gets only its own.
    Record().start = timerticks();
    FESCREEN_SetPrevious(FESLOT_CONTROLLERS);
    gScreenListIndex = 2;
    Tap(10, FEBTN_BACK);
    DERBYSCR_Setup(FESLOT_DERBYSETUP);
    EXPECT_EQ(DERBYSCR_CountEntrants(gDerbyEntries), 2);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT) << "no records: the records screen skipped";
    EXPECT_EQ(gScreenListIndex, 0);

    Record().script.clear();
    Record().start = timerticks();
    FESCREEN_SetPrevious(FESLOT_CONTROLLERS);
    gScreenListIndex = 2;
    Tap(10, FEBTN_ACCEPT);
    // Start with an empty list does not leave the screen, so this tap is what ends the run.
    Tap(20, FEBTN_BACK);
    DERBYSCR_Setup(FESLOT_DERBYSETUP);
    // The visit before left by back, so the entrants are dropped although the previous screen is
    // again the controllers.
    EXPECT_EQ(DERBYSCR_CountEntrants(gDerbyEntries), 0);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_CANCEL), codes.end())
        << "start with nobody refused";
}

// A click on a spot where nothing lies, then the page key: the next tab shows (the tab row of
// the last picture differs from a run with the click alone).
TEST_F(DerbySetupScreen, ThePageKeyStillStepsTheTabAfterAClickOnNothing) {
    gScreenList = FELIST_DERBY;
    FESCREEN_SetPrevious(FESLOT_DERBYRECORDS);
    gGameOptions.gameMode = 5;
    // Runs the screen with the same click, with or without the page key, and returns the pixels of
    // the tab area. The recorder and the list index are set anew each time because a visit uses up
    // the one and changes the other.
    auto run = [this](bool withPage) {
        Record() = ScreenRecord{};
        Record().start = timerticks();
        gScreenListIndex = 2;
        UsePointer(320, 40);
        Click(20, 2 * 300, 2 * 90); // right of the tabs, above the entrants
        if (withPage) Tap(40, FEBTN_PAGERIGHT);
        Tap(60, FEBTN_BACK);
        DERBYSCR_Setup(FESLOT_DERBYSETUP);
        std::vector<uint16_t> row;
        for (int32_t y = 2 * 50; y < 2 * 76; ++y)
            for (int32_t x = 0; x < 2 * 256; ++x) {
                const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
                row.push_back(uint16_t(p[0] | p[1] << 8));
            }
        return row;
    };
    // Both runs return the same number of pixels, so they can be compared index by index. The run
    // with the click alone comes first and leaves the tab as it was.
    const std::vector<uint16_t> clicked = run(false), paged = run(true);
    int32_t changed = 0;
    for (size_t i = 0; i < clicked.size(); ++i)
        changed += clicked[i] != paged[i];
    EXPECT_GT(changed, 100) << "another tab lit";
    // Back where it was for the tests after.
    Record() = ScreenRecord{};
    Record().start = timerticks();
    gScreenListIndex = 2;
    // The tab outlives the visit, so one page left undoes the step that the second run took.
    Tap(20, FEBTN_PAGELEFT);
    Tap(40, FEBTN_BACK);
    DERBYSCR_Setup(FESLOT_DERBYSETUP);
}

} // namespace

TEST(DerbySetupLeagueShapes, TheRecordsFollowTheShownTeamsLeague) {
    ShapeRef tables[3][2] = {};
    // Each shape gets its own width as a mark: record 2 of league 1 is 10 * 2 + 1 + 1 = 22. A
    // copied shape can then be traced to its table.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t l = 0; l < 2; ++l)
            tables[i][l].width = 10 * i + l + 1;
    // Teams 0 to 14 and squad 30 use league 0's shapes; 15 to 29, 31 and 32 use league 1's. In the
    // last two rows the team's league is already the current one, so nothing is copied.
    struct Case {
        int32_t team, league; // the league before
        int32_t after;
        bool taken;
    } const cases[] = {
        {0, 1, 0, true},   {14, 1, 0, true},  {15, 0, 1, true},  {29, 0, 1, true},
        {30, 1, 0, true},  {31, 0, 1, true},  {32, 0, 1, true},  {3, 0, 0, false},
        {20, 1, 1, false},
    };
    for (const Case &c : cases) {
        ShapeRef records[3] = {};
        int32_t league = c.league;
        DERBYSCR_SetLeagueShapes(tables, records, c.team, &league);
        EXPECT_EQ(league, c.after) << c.team;
        // The records start with width 0, so a 0 here proves the shape was left alone.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(records[i].width, c.taken ? 10 * i + c.after + 1 : 0)
                << c.team << " record " << i;
    }
}

TEST_F(DerbySetupRules, BatterPicturesOfAClubAndOfASquadsLeaders) {
    SetHomeRuns(17, 3, 9);
    SetHomeRuns(22, 5, 14);
    SetHomeRuns(4, 1, 20);
    DERBYSCR_BuildLeagueLeaders(&leaders);
    DerbyBatterPictures t;
    // An ordinary club lists all its players in slot order, whatever their home runs.
    DERBYSCR_LoadBatterPictures(&t, 6, leaders);
    EXPECT_EQ(t.team, 6);
    ASSERT_EQ(t.count, 25);
    for (int32_t i = 0; i < t.count; ++i) {
        EXPECT_EQ(t.teams[i], 6);
        EXPECT_EQ(t.slots[i], i);
    }
    // League 1's squad: its leaders from their own clubs, most home runs first.
    DERBYSCR_LoadBatterPictures(&t, 31, leaders);
    EXPECT_EQ(t.team, 31);
    // Teams 17 and 22 are in league 1, and 14 home runs put 22 ahead of 17 with 9. Team 4 has the
    // most with 20 but belongs to league 0, so it shows up only for squad 30 below.
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.teams[0], 22);
    EXPECT_EQ(t.slots[0], 5);
    EXPECT_EQ(t.teams[1], 17);
    EXPECT_EQ(t.slots[1], 3);
    DERBYSCR_LoadBatterPictures(&t, 30, leaders);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.teams[0], 4);
    DERBYSCR_FreeBatterPictures(&t);
    EXPECT_EQ(t.count, 0);
    for (void *bank : t.banks)
        EXPECT_EQ(bank, nullptr);
}

TEST_F(DerbySetupScreen, TheTeamsBattersAreDrawnInHomeRunOrder) {
    SetHomeRuns(8, 6, 3);
    SetHomeRuns(8, 2, 11);
    SetHomeRuns(8, 9, 3);
    int32_t order[DERBY_LEADERROWS] = {};
    currentwindow = *page; // drawn into the memory page
    const int32_t n = DERBYSCR_DrawTeamBatters(8, 1, 0, order, 1);
    // The count covers the whole roster, batters without a home run included.
    EXPECT_EQ(n, ROSTER_CountPlayers(8));
    ASSERT_GE(n, 3);
    EXPECT_EQ(order[0], 2);
    // Slots 6 and 9 tie at 3 home runs. Which comes first is left open, so the pair is compared by
    // its smaller and larger slot.
    EXPECT_EQ(std::min(order[1], order[2]), 6) << "the two of 3";
    EXPECT_EQ(std::max(order[1], order[2]), 9);
}

TEST_F(DerbySetupScreen, TheTwoWayPromptTakesLeftOrRightAndConfirms) {
    struct Case {
        std::vector<uint16_t> words;
        // The prompt opens on 1: right changes it to 0 and left back to 1, while up has no effect.
        // Either accept word confirms.
        int32_t chosen;
    } const cases[] = {
        {{FEBTN_ACCEPT}, 1},
        {{FEBTN_RIGHT, FEBTN_ACCEPT2}, 0},
        {{FEBTN_RIGHT, FEBTN_LEFT, FEBTN_ACCEPT}, 1},
        {{FEBTN_UP, FEBTN_RIGHT, FEBTN_ACCEPT}, 0},
    };
    for (const Case &c : cases) {
        Record().script.clear();
        // The sounds are cleared as well as the script, since the whole list is compared at the
        // end of each case.
        Record().sounds.clear();
        Record().start = timerticks();
        uint32_t tick = 30;
        for (uint16_t w : c.words) {
            Tap(tick, w);
            tick += 10;
        }
        EXPECT_EQ(DERBYSCR_ChoosePrompt(nullptr, nullptr, 0, 0, 10, 10), c.chosen);
        // Each left or right adds a step sound and the confirming word one accept. Up is silent,
        // so up, right, accept must give just a step and an accept.
        std::vector<int32_t> expected;
        for (uint16_t w : c.words)
            if (w == FEBTN_LEFT || w == FEBTN_RIGHT) expected.push_back(FESOUND_STEP);
        expected.push_back(FESOUND_ACCEPT);
        EXPECT_EQ(SoundCodes(), expected);
    }
}
