/*
 * Checks how the front end chooses, runs and leaves its screens, how it sets up a game and where
 * it goes when a game is over. The fixture swaps the installed screens for a stub that logs its
 * slot and steps on, so a test can compare the path taken with a list of slots. The path lives in
 * globals: a current list, an index into it, a chosen next slot and an exit flag. Tests write
 * these directly or through the mode and menu calls, then run the loop or a single step. Screen
 * table, services and options are shared too, so the fixture resets them around the tests.
 */
#include "game/frontend/fescreen.h"

#include "game/frontend/fegame.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/gameservices.h"
#include "game/league/leaders.h"
#include "game/league/league.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/schedule.h"
#include "game/league/series.h"
#include "game/league/stats.h"
#include "game/league/writtenleague.h"
#include "game/play/matchstate.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fixmath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The slots the screens ran, in order, and what a screen does when it runs.
std::vector<int32_t> gRan;
// While this is null the stub screen steps along the list itself. Once set, the action replaces
// that step, so it must choose a successor or raise gFrontEndExit, or the loop has nowhere to go.
void (*gAction)(int32_t slot) = nullptr;

// A screen that records its slot and moves on along the current list.
void WalkingScreen(int32_t slot) {
    // The slot is logged before the action runs, so inside an action gRan.size() already counts
    // the current screen: it is 1 during the first run.
    gRan.push_back(slot);
    if (gAction)
        gAction(slot);
    else
        FESCREEN_Next();
}

// For example 6 is binary 110: devices 1 and 2 are present and device 0 is not.
int32_t gAvailable = 1; // devices available: bit d for device d
int32_t Available(int32_t device) {
    return (gAvailable >> device) & 1;
}

// Puts the shared front-end state into a known condition before a test and takes the test's
// callbacks out again afterwards.
class FrontEndDriver : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        MATCH_UseAreas();
        FESCREEN_ResetTable();
        // The table is reset first so that this loop sees the default screens. Slots without a
        // screen stay empty, which the test of slot 7 relies on.
        for (int32_t slot = 1; slot < FE_SCREENSLOTS; ++slot)
            if (FESCREEN_GetScreen(slot)) FESCREEN_SetScreen(slot, WalkingScreen);
        gRan.clear();
        gAction = nullptr;
        gAvailable = 1;
        FEServices services{};
        services.deviceAvailable = Available;
        FE_SetServices(services);
        gMatch = MatchState{};
        // Zeroed options mean league kind 0 and game mode 0, the pair a fresh front end starts
        // from, so a test sets just the bytes it cares about.
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        gFrontEndExit = gDemoRequest = 0;
    }
    void TearDown() override {
        zonefree();
        FESCREEN_ResetTable();
        // Empty services drop the pointers to this file's functions, so nothing set here reaches a
        // later test. The base fixture is torn down last, the reverse of SetUp.
        FE_SetServices({});
        LEAGUE_SetGameServices({});
        LeagueTest::TearDown();
    }
    static void Mode(LeagueKind kind, GameMode mode) {
        gGameOptions.leagueKind = uint8_t(kind);
        gGameOptions.gameMode = uint8_t(mode);
    }
};

// The list depends on league kind, game mode, whether the last game was abandoned and, in a
// season, the post-season bit. An index above 0 means the list is entered part-way: a finished
// derby starts at entry 1 of its results list, an abandoned one at entry 1 of the plain derby
// list.
TEST_F(FrontEndDriver, ModeListsByKindAndMode) {
    struct Case {
        LeagueKind kind;
        GameMode mode;
        int32_t afterAbandon;
        uint32_t postseason; // the season's state bit 5
        const int32_t *list;
        int32_t index;
    } cases[] = {
        {LeagueKind::Single, GameMode::Exhibition, 0, 0, FELIST_EXHIBITION, 0},
        {LeagueKind::Single, GameMode::Exhibition, 1, 0, FELIST_EXHIBITION, 0},
        {LeagueKind::Single, GameMode::AllStar, 0, 0, FELIST_EXHIBITION, 0},
        {LeagueKind::Single, GameMode::Derby, 0, 0, FELIST_DERBYRESULTS, 1},
        {LeagueKind::Single, GameMode::Derby, 1, 0, FELIST_DERBY, 1},
        {LeagueKind::Single, GameMode::Practice, 0, 0, FELIST_PRACTICEAGAIN, 1},
        {LeagueKind::Single, GameMode::Practice, 1, 0, FELIST_PRACTICEAGAIN, 1},
        {LeagueKind::Single, GameMode::Series, 0, 0, FELIST_SERIESOVER, 1},
        {LeagueKind::Single, GameMode::Series, 1, 0, FELIST_EXHIBITION, 0},
        {LeagueKind::Season, GameMode::Season, 0, 0, FELIST_SEASON, 1},
        {LeagueKind::Season, GameMode::Season, 1, 0, FELIST_SEASON, 1},
        {LeagueKind::Season, GameMode::Playoff, 0, 1u << 5, FELIST_POSTSEASON, 3},
        {LeagueKind::Playoffs, GameMode::Playoff, 0, 0, FELIST_PLAYOFFS, 1},
        {LeagueKind::Series, GameMode::Series, 1, 0, FELIST_SERIES, 1},
    };
    for (const Case &c : cases) {
        Mode(c.kind, c.mode);
        // Assigned for every row, so the bit set by the post-season row does not carry over into
        // the rows after it.
        SEASON_GetData()->state = c.postseason;
        FESCREEN_StartModeList(c.afterAbandon);
        EXPECT_EQ(gScreenList, c.list)
            << int(c.kind) << "/" << int(c.mode) << "/" << c.afterAbandon;
        EXPECT_EQ(gScreenListIndex, c.index);
        EXPECT_EQ(FESCREEN_GetNext(), c.list[c.index]);
        EXPECT_EQ(gFrontEndExit, 0);
        EXPECT_EQ(FESCREEN_GetPrevious(), 0);
    }
    // A league kind from a damaged save game starts over with an exhibition.
    gGameOptions.leagueKind = 9;
    // Mode 5 is what FEMODE_StartDerby stores, so this byte alone would be acceptable. It is the
    // bad kind that sends both bytes back to 0.
    gGameOptions.gameMode = 5;
    FESCREEN_StartModeList(0);
    EXPECT_EQ(gScreenList, FELIST_EXHIBITION);
    EXPECT_EQ(gGameOptions.leagueKind, 0);
    EXPECT_EQ(gGameOptions.gameMode, 0);
}

TEST_F(FrontEndDriver, NextPrevAndCredits) {
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_OPTIONS);
    EXPECT_EQ(FESCREEN_Prev(), 0);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_OPTIONS) << "Prev at index 0 chooses nothing";
    EXPECT_EQ(gScreenListIndex, 0);
    // Next steps from the index, not from the chosen screen. With the options screen chosen and
    // the index at 0 it goes to entry 1, slot 22; two more steps reach entry 3, slot 6, and Prev
    // returns to entry 2, slot 21.
    EXPECT_EQ(FESCREEN_Next(), 1);
    EXPECT_EQ(FESCREEN_GetNext(), 22);
    EXPECT_EQ(FESCREEN_Next(), 1);
    EXPECT_EQ(FESCREEN_Next(), 1);
    EXPECT_EQ(FESCREEN_GetNext(), 6);
    EXPECT_EQ(FESCREEN_Prev(), 1);
    EXPECT_EQ(gScreenListIndex, 2);
    EXPECT_EQ(FESCREEN_GetNext(), 21);
    // Credits chosen: Next leaves the choice and the index.
    FESCREEN_Goto(FESLOT_CREDITS);
    EXPECT_EQ(FESCREEN_Next(), 1);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CREDITS);
    EXPECT_EQ(gScreenListIndex, 2);
    // The end of the list ends the front end.
    FESCREEN_Goto(6);
    // Entry 3 is the last of this list. The choice has to leave the credits first, because Next
    // would otherwise hold its place and not reach the end.
    gScreenListIndex = 3;
    EXPECT_EQ(FESCREEN_Next(), 0);
    EXPECT_EQ(gFrontEndExit, 1);
}

// The first argument of FEMODE_StartLeague is one more than the league kind it stores: 2 gives
// kind 1, 4 gives kind 3. The second leaves kind, mode and list alone and changes just the screen
// that comes next.
TEST_F(FrontEndDriver, MenuActionsInstallTheirLists) {
    struct Case {
        int32_t (*action)();
        uint8_t kind, mode;
        const int32_t *list;
        int32_t next;
    } cases[] = {
        {[] { return FEMODE_StartExhibition(); }, 0, 0, FELIST_EXHIBITION, 2},
        {[] { return FEMODE_StartLeague(2, 1); }, 1, 1, FELIST_SEASON, FESLOT_SEASONSETUP},
        {[] { return FEMODE_StartLeague(2, 0); }, 1, 1, FELIST_SEASON, 22},
        {[] { return FEMODE_StartLeague(3, 1); }, 2, 2, FELIST_PLAYOFFS, 12},
        {[] { return FEMODE_StartLeague(3, 0); }, 2, 2, FELIST_PLAYOFFS, 13},
        {[] { return FEMODE_StartLeague(4, 1); }, 3, 3, FELIST_SERIES, 19},
        {[] { return FEMODE_StartLeague(4, 0); }, 3, 3, FELIST_SERIES, 18},
        {[] { return FEMODE_StartDerby(); }, 0, 5, FELIST_DERBY, 17}, // no records: skipped
    };
    for (const Case &c : cases) {
        // Puts the choice on a slot that no row expects, so a next screen left over from the
        // previous row cannot pass.
        FESCREEN_Goto(1);
        EXPECT_EQ(c.action(), 12);
        EXPECT_EQ(gGameOptions.leagueKind, c.kind);
        EXPECT_EQ(gGameOptions.gameMode, c.mode);
        EXPECT_EQ(gScreenList, c.list);
        EXPECT_EQ(FESCREEN_GetNext(), c.next);
    }
    // A season whose post-season has begun continues in it.
    SEASON_GetData()->state = 1u << 5;
    // The same arguments gave mode 1 and the season list in the table above. With bit 5 set they
    // give mode 2 and the post-season list, still entered at slot 22.
    FEMODE_StartLeague(2, 0);
    EXPECT_EQ(gGameOptions.gameMode, 2);
    EXPECT_EQ(gScreenList, FELIST_POSTSEASON);
    EXPECT_EQ(FESCREEN_GetNext(), 22);
    // With a derby record the records screen comes first.
    LEAGUE_GetData()->derby[9].fields[0] = 3;
    // One non-zero field in one entry is enough to count as a record. Without this the derby would
    // start at slot 17, as in the table.
    ASSERT_TRUE(DERBY_HasRecords());
    FEMODE_StartDerby();
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DERBYRECORDS);
}

// Each row gives FE_Run's state argument, the mode beforehand, the code returned and the slots
// run. An empty slot list means FE_Run returned before any screen ran.
TEST_F(FrontEndDriver, RunStates) {
    struct Case {
        uint32_t state;
        GameMode mode;
        int32_t expect;
        std::vector<int32_t> ran;
    } cases[] = {
        // The first call: single games, team select first.
        {0, GameMode::Derby, 1, {2, 2, 6}},
        // After an abandoned derby, its records; after a finished one, its results first.
        {2, GameMode::Derby, 1, {27, 17, 23, 3}},
        {5, GameMode::Derby, 1, {28, 27, 17, 23, 3}},
        {1, GameMode::Derby, 1, {28, 27, 17, 23, 3}},
        // A finished exhibition shows its results; a demonstration sets the next one up.
        {1, GameMode::Exhibition, 6, {}},
        {3, GameMode::Exhibition, 2, {}},
        {4, GameMode::Exhibition, 1, {2, 2, 6}},
        {4, GameMode::Practice, 1, {35, 36}},
    };
    for (const Case &c : cases) {
        // Set again for each row because FE_Run can change it: state 0 drops the derby mode and
        // walks the exhibition screens 2, 2, 6.
        Mode(LeagueKind::Single, c.mode);
        gRan.clear();
        EXPECT_EQ(FE_Run(c.state), c.expect) << c.state << "/" << int(c.mode);
        EXPECT_EQ(gRan, c.ran) << c.state << "/" << int(c.mode);
    }
    // The last row ran with state 4, which keeps the mode it was given. State 0 is the one that
    // puts kind and mode back to 0.
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Practice));
    FE_Run(0);
    EXPECT_EQ(gGameOptions.leagueKind, 0);
    EXPECT_EQ(gGameOptions.gameMode, 0);
}

TEST_F(FrontEndDriver, TheLoopKeepsTeamsInningsAndThePreviousScreen) {
    gGameOptions.lastHomeTeam = 7;
    gGameOptions.lastAwayTeam = 200; // a damaged save game
    gGameOptions.inningsKept = 3;
    // Static because the action is a plain function pointer, so its lambda cannot capture. It has
    // room for the three screens the exhibition list runs.
    static int32_t seenPrevious[3];
    gAction = [](int32_t slot) {
        seenPrevious[gRan.size() - 1] = FESCREEN_GetPrevious();
        EXPECT_EQ(FESCREEN_GetCurrent(), slot);
        if (gRan.size() == 1) {
            // Home team 7 is taken over as stored, while 200 is out of range and becomes team 0.
            // The kept innings setting is copied into the live one before the first screen runs.
            EXPECT_EQ(GAME_GetSideTeam(0), 7);
            EXPECT_EQ(GAME_GetSideTeam(1), 0);
            EXPECT_EQ(gGameOptions.innings, 3);
            // Changes made while a screen runs must come back as the remembered teams and innings
            // once the loop ends, which the checks after FE_Run look for.
            gMatch.stats.sideTeam[0] = 12;
            gMatch.stats.sideTeam[1] = 13;
            gGameOptions.innings = 2;
            // A non-null hook is planted so that the final check proves the run cleared it.
            gMatch.flowEventHook = [](int32_t) {};
        }
        FESCREEN_Next();
    };
    EXPECT_EQ(FE_Run(0), 1);
    EXPECT_EQ(gRan, (std::vector<int32_t>{2, 2, 6}));
    EXPECT_EQ(seenPrevious[0], 0);
    // The walk is 2, 2, 6, so the second and the third screen both follow slot 2. The first has no
    // predecessor and sees 0.
    EXPECT_EQ(seenPrevious[1], 2);
    EXPECT_EQ(seenPrevious[2], 2);
    EXPECT_EQ(gGameOptions.lastHomeTeam, 12);
    EXPECT_EQ(gGameOptions.lastAwayTeam, 13);
    EXPECT_EQ(gGameOptions.inningsKept, 2);
    EXPECT_EQ(gMatch.flowEventHook, nullptr);
}

// The action raises the exit flag without choosing a successor, so the loop stops after one
// screen. The demonstration request turns the result into 2, where a normal end gives 1.
TEST_F(FrontEndDriver, ADemonstrationRequestEndsTheLoopWithAGameSetUp) {
    gAction = [](int32_t) {
        gFrontEndExit = 1;
        gDemoRequest = 1;
    };
    seedrandom(7);
    EXPECT_EQ(FE_Run(0), 2);
    EXPECT_EQ(gRan, (std::vector<int32_t>{2}));
    EXPECT_EQ(gMatch.demoGame, 1);
    // Sides 0 and 1 are the two teams; 2 means the pad plays for neither.
    for (int32_t pad = 0; pad < 8; ++pad)
        EXPECT_EQ(GAME_GetPadSide(pad), 2) << pad;
}

TEST_F(FrontEndDriver, LeastScreensWalkTheWholeTable) {
    // Undoes the stubs installed by SetUp, so the table's own screens run here. They do not write
    // to gRan, which is why it is still empty further down.
    FESCREEN_ResetTable();
    // Every list from its start: each least body moves on, so every list ends.
    for (const int32_t *list :
         {FELIST_EXHIBITION, FELIST_NETWORK, FELIST_SERIES, FELIST_PLAYOFFS, FELIST_SEASON,
          FELIST_POSTSEASON, FELIST_SEASONAWARDS, FELIST_SERIESOVER, FELIST_DERBY,
          FELIST_DERBYRESULTS, FELIST_PRACTICE, FELIST_PRACTICEAGAIN, FELIST_ALLSTAR}) {
        // This call chooses a list and index of its own, so it has to come before the lines that
        // put the list under test in place.
        FESCREEN_StartModeList(0);
        gScreenList = list;
        gScreenListIndex = 0;
        FESCREEN_Goto(list[0]);
        EXPECT_EQ(FESCREEN_Loop(), 1);
    }
    // A screen outside the list goes back to the one before it.
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    gFrontEndExit = 0;
    FESCREEN_SetScreen(2, [](int32_t) {
        gRan.push_back(2);
        FESCREEN_Goto(gRan.size() == 1 ? FESLOT_OPTIONS : FESLOT_CHOOSECONTROLLER);
        // The exhibition list holds slot 2 at entry 1 as well and ends at entry 2. With the index
        // on the last entry the next step ends the loop; from 0 it would run this screen again and
        // spoil the count.
        gScreenListIndex = 2;
    });
    FESCREEN_Goto(2);
    FESCREEN_Loop();
    EXPECT_EQ(gRan, (std::vector<int32_t>{2, 2}));
}

#ifndef NDEBUG
// EXPECT_EXIT runs its statement in a child process, so the screens and lists changed inside do
// not reach the parent or the next check.
TEST_F(FrontEndDriver, BadSlotsAndScreensWithoutSuccessorAreReported) {
    EXPECT_EXIT(FESCREEN_Goto(40), ::testing::ExitedWithCode(3),
                "FESCREEN_Goto - NO SUCH SCREEN SLOT\nslot 40");
    EXPECT_EXIT(
        {
            FESCREEN_SetScreen(8, [](int32_t) {});
            gScreenList = FELIST_EXHIBITION;
            gScreenListIndex = 0;
            FESCREEN_Goto(8);
            FESCREEN_Loop();
        },
        ::testing::ExitedWithCode(3), "FESCREEN_Loop - SCREEN CHOSE NO SUCCESSOR\nslot 8");
    EXPECT_EXIT(
        {
            FESCREEN_Goto(7); // an empty slot
            FESCREEN_Loop();
        },
        ::testing::ExitedWithCode(3), "SCREEN CHOSE NO SUCCESSOR\nslot 7");
}
#endif

// A counter of -1 means no exit is pending. A pending one waits until 12 ticks after the screen
// was entered, then runs down to 0 and sets done; here that takes three calls with 2 ticks elapsed
// in each.
TEST_F(FrontEndDriver, ExitCountdown) {
    FEInput input{};
    int32_t done = 0, counter = -1;
    input.accumulated = 20;
    input.elapsed = 2;
    FESCREEN_FadeLevel(&input, &done, &counter);
    EXPECT_EQ(counter, -1) << "no exit pending";
    counter = FE_EXITSTEPS;
    input.accumulated = 11;
    FESCREEN_FadeLevel(&input, &done, &counter);
    EXPECT_EQ(counter, FE_EXITSTEPS) << "within 12 ticks of the entry nothing moves";
    input.accumulated = 12;
    int frames = 0;
    // The cap turns a countdown that does not finish into a wrong frame count instead of a hang.
    while (!done && frames < 100) {
        EXPECT_EQ(FESCREEN_FadeLevel(&input, &done, &counter), 0);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(counter, 0);
    // A modal box's skip ends the screen at once.
    done = 0;
    counter = -1;
    // Both holds are in place here: no exit is pending and no ticks have passed since entry. The
    // skip overrides them, and the flag is used up so that it does not end the next screen too.
    gFESkipScreen = 1;
    input.accumulated = 0;
    FESCREEN_FadeLevel(&input, &done, &counter);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(gFESkipScreen, 0);
}

// The two slot tests over every slot and around the table's ends, and the pair test's sums.
TEST_F(FrontEndDriver, SlotTests) {
    const std::vector<int32_t> marked = {2, 3, 4, 5, 8, 12, 15, 17, 18, 20, 24, 29, 32, 33};
    std::vector<int32_t> found;
    // Runs past both ends of the table, so slots outside it must come back unmarked rather than be
    // looked up.
    for (int32_t slot = -2; slot <= 41; ++slot)
        if (FESCREEN_IsMarkedSlot(slot)) found.push_back(slot);
    EXPECT_EQ(found, marked);
    const struct {
        // The slot has no say in the result: 0 + 62 with slot 61 still gives 0. The INT32_MIN row
        // adds up to 61 only if 32-bit arithmetic wraps around, and such a sum must not count.
        int32_t a, b, slot, expected;
    } pairs[] = {
        {61, 0, 0, 1},   {30, 31, 7, 1}, {31, 30, 39, 1}, {-1, 62, 2, 1},
        {30, 30, 61, 0}, {60, 0, 1, 0},  {0, 62, 61, 0},  {INT32_MIN + 30, INT32_MIN + 31, 0, 0},
        {0, 0, 0, 0}};
    for (const auto &c : pairs)
        EXPECT_EQ(FESCREEN_PairIs61(c.a, c.b, c.slot), c.expected) << c.a << " + " << c.b;
}

// ---- the game set-up ---------------------------------------------------------------------

TEST_F(FrontEndDriver, SetupPadsDesignatedHitterInningsAndInjuries) {
    struct Case {
        int32_t available; // devices present
        GameMode mode;
        // An argument of -1 leaves the decision to stored options or to the teams: innings -1
        // keeps the preset 2 and injuries -1 keeps 4. Zero is a real value, so injuries 0 does
        // switch the setting to 0.
        int home, homeLeague, dh, innings, injuries;
        // In exhibitions the home team selects the byte: team 3 reads the first, team 20 the
        // second. The season, series and playoff rows expect the opposite of their bytes, so these
        // must not be consulted there. Home league 1 in the playoff row also overrules team 3's
        // own, and an explicit dh of 0 beats everything.
        uint8_t dh0, dh1; // options bytes 36 and 37
        int firstPad;     // the pad on side 0
        // The innings option is an index, not a count: (n - 1) / 2 cut to a whole number. So 9
        // gives 4, 7 gives 3, 5 gives 2, and both 2 and 1 give 0.
        uint8_t expectDh, expectInnings, expectInjuries;
    } cases[] = {
        {1, GameMode::Exhibition, 3, -1, -1, -1, -1, 1, 0, 0, 1, 2, 4},
        {1, GameMode::Exhibition, 20, -1, -1, -1, -1, 1, 0, 0, 0, 2, 4},
        {6, GameMode::Exhibition, 20, -1, -1, 9, 0, 0, 1, 1, 1, 4, 0},
        {4, GameMode::Season, 20, -1, -1, 1, 3, 1, 1, 2, 0, 0, 3},
        {1, GameMode::Series, 3, -1, -1, 7, -1, 0, 0, 0, 1, 3, 4},
        {1, GameMode::Playoff, 3, 1, -1, 5, -1, 1, 1, 0, 0, 2, 4},
        {1, GameMode::Exhibition, 3, -1, 0, 2, -1, 1, 1, 0, 0, 0, 4},
    };
    for (const Case &c : cases) {
        gAvailable = c.available;
        Mode(c.mode == GameMode::Season ? LeagueKind::Season : LeagueKind::Single, c.mode);
        gGameOptions.dhLeague0 = c.dh0;
        gGameOptions.dhLeague1 = c.dh1;
        gGameOptions.innings = 2;
        gGameOptions.injuries = 4;
        // Stale values from an earlier game, planted so that the checks below show the set-up
        // clears them.
        gMatch.endCode = 5;
        gMatch.demoGame = 1;
        FEGAME_Setup(c.home, 11, c.homeLeague, c.dh, c.innings, c.injuries, 99);
        // One pad gets a side, the lowest device present. With devices 1 and 2 available, pad 1
        // takes side 0 and pad 2 stays on side 2.
        for (int32_t pad = 0; pad < 8; ++pad)
            EXPECT_EQ(GAME_GetPadSide(pad), pad == c.firstPad ? 0 : 2) << pad;
        EXPECT_EQ(gGameOptions.dhThisGame, c.expectDh) << c.home << " " << int(c.mode);
        EXPECT_EQ(gGameOptions.innings, c.expectInnings);
        EXPECT_EQ(gGameOptions.injuries, c.expectInjuries);
        EXPECT_EQ(GAME_GetSideTeam(0), c.home);
        EXPECT_EQ(GAME_GetSideTeam(1), 11);
        EXPECT_EQ(GAME_GetStadium(), GAME_TeamHomeStadium(c.home));
        EXPECT_EQ(gMatch.inningLimit, kNoInningLimit);
        EXPECT_EQ(gMatch.endCode, 0);
        EXPECT_EQ(gMatch.demoGame, 0);
        EXPECT_EQ(gMatch.weekday, c.mode == GameMode::Season ? SEASON_TodayWeekday() : 7);
    }
    // No device at all: pad 0 still takes side 0 only when the keyboard is there.
    gAvailable = 0;
    FEGAME_Setup(1, 2, -1, -1, -1, -1, -1);
    for (int32_t pad = 0; pad < 8; ++pad)
        EXPECT_EQ(GAME_GetPadSide(pad), 2);
}

// Teams 29 and 30 lie on either side of the limit between teams with a park and those without.
// All-star and derby games use stadium 8 whatever the home team, while practice stays in the home
// park.
TEST_F(FrontEndDriver, StadiumOfTheGame) {
    struct Case {
        GameMode mode;
        int home;
        int expect;
    } cases[] = {
        {GameMode::Exhibition, 5, GAME_TeamHomeStadium(5)},
        {GameMode::Series, 29, GAME_TeamHomeStadium(29)},
        {GameMode::Exhibition, 30, 8}, // an all-star team has no park of its own
        {GameMode::AllStar, 5, 8},
        {GameMode::Derby, 5, 8},
        {GameMode::Practice, 5, GAME_TeamHomeStadium(5)},
    };
    for (const Case &c : cases) {
        Mode(LeagueKind::Single, c.mode);
        FEGAME_Setup(c.home, 1, -1, -1, -1, -1, -1);
        EXPECT_EQ(GAME_GetStadium(), c.expect) << int(c.mode) << " " << c.home;
    }
}

TEST_F(FrontEndDriver, SkyAndTimeOfDay) {
    struct Case {
        // Only 1 counts as overcast; 5 gives the same result as 0.
        int32_t overcast;
        uint8_t timeOfDay;
        // The result packs two choices: odd values are overcast, and values below 2 are night.
        // Clear with time of day 1 gives 0; overcast with time of day 0 gives 3.
        uint8_t expect; // 255: random between two
    } cases[] = {
        {0, 0, 2}, {0, 1, 0}, {1, 0, 3}, {1, 1, 1}, {5, 0, 2}, {5, 2, 2},
    };
    for (const Case &c : cases) {
        gGameOptions.timeOfDay = c.timeOfDay;
        // 99 is not a result the function produces, so a byte left unwritten shows up.
        gGameOptions.skyTime = 99;
        FEGAME_ResolveOption(c.overcast);
        EXPECT_EQ(gGameOptions.skyTime, c.expect) << c.overcast << " " << int(c.timeOfDay);
    }
    gGameOptions.timeOfDay = 3;
    gGameOptions.skyTime = 99;
    FEGAME_ResolveOption(0);
    EXPECT_EQ(gGameOptions.skyTime, 99) << "an unknown time of day leaves the byte";
    // Random settings resolve independently for every game, with the odds of a random setting.
    int counts[4] = {};
    gGameOptions.skySetting = 2;
    gGameOptions.timeOfDay = 2;
    // A fixed seed gives the same counts on each run, so the odds below cannot fail by chance from
    // one run to the next.
    seedrandom(11);
    constexpr int kGames = 4000;
    for (int i = 0; i < kGames; ++i) {
        FEGAME_Setup(1, 2, -1, -1, -1, -1, -1);
        // Stops the test before an out-of-range value is used as an index into counts.
        ASSERT_LT(gGameOptions.skyTime, 4);
        ++counts[gGameOptions.skyTime];
    }
    // Overcast one game in four; night a quarter of clear games, a third of overcast ones.
    const double overcast = double(counts[1] + counts[3]) / kGames;
    // The margins follow the sample sizes. About 3000 games are clear and 1000 overcast, so the
    // overcast night share scatters about twice as much and gets twice the margin.
    EXPECT_NEAR(overcast, 0.25, 0.03);
    EXPECT_NEAR(double(counts[0]) / (counts[0] + counts[2]), 0.25, 0.03);
    EXPECT_NEAR(double(counts[1]) / (counts[1] + counts[3]), 1.0 / 3, 0.06);
}

TEST_F(FrontEndDriver, DemonstrationGame) {
    gGameOptions.dhLeague0 = 1;
    gGameOptions.dhLeague1 = 0;
    gGameOptions.innings = 4;
    gGameOptions.injuries = 3;
    gGameOptions.lastHomeTeam = 8;
    gGameOptions.lastAwayTeam = 9;
    // Every device is present, yet no pad may be given a side in a demonstration.
    gAvailable = 0xFF;
    seedrandom(1);
    EXPECT_EQ(FEGAME_SetupDemo(), 2);
    // SetupDemo overwrites innings and injuries with 0 for its short game, so the player's own
    // settings must come back from the copy this call restores.
    FEGAME_RestoreDemoOptions();
    EXPECT_EQ(gGameOptions.innings, 4);
    EXPECT_EQ(gGameOptions.injuries, 3);
    EXPECT_EQ(gGameOptions.lastHomeTeam, 8);
    EXPECT_EQ(gGameOptions.lastAwayTeam, 9);
    EXPECT_EQ(gGameOptions.dhLeague0, 1);
    // Several seeds, because one draw could miss a clash of equal teams or a team number of 30 and
    // above.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        seedrandom(seed);
        EXPECT_EQ(FEGAME_SetupDemo(), 2);
        const int home = GAME_GetSideTeam(0), away = GAME_GetSideTeam(1);
        EXPECT_LT(home, 30);
        EXPECT_LT(away, 30);
        EXPECT_NE(home, away);
        EXPECT_EQ(gMatch.demoGame, 1);
        EXPECT_EQ(gGameOptions.innings, 0) << "one inning";
        EXPECT_EQ(gGameOptions.injuries, 0);
        for (int32_t pad = 0; pad < 8; ++pad)
            EXPECT_EQ(GAME_GetPadSide(pad), 2);
    }
}

// ---- after a game ------------------------------------------------------------------------

// The result the series sees: the series' first team wins 3 to 1, at home or away.
void FirstTeamWins(GameResult *out) {
    std::memset(out, 0, sizeof *out);
    // The series counts the game as played before it asks for the result.
    const int side = SERIES_Team1HostsCurrent(SERIES_GetGamesPlayed() - 1) ? 0 : 1;
    out->runs[side] = 3;
    out->runs[1 - side] = 1;
    out->innings = 9;
    // The memset left 0 here, which would name side 0 and slot 0, so the fields are set to -1 to
    // name nobody.
    out->winSide = out->winSlot = out->loseSide = out->loseSlot = -1;
}

// Follows the code returned after a game in each mode: 6 leads to the results, 0 goes straight on
// and 5 marks the end of a stand-alone series.
TEST_F(FrontEndDriver, AfterGameCodes) {
    // An exhibition and an all-star game show their results.
    Mode(LeagueKind::Single, GameMode::Exhibition);
    EXPECT_EQ(FEGAME_AfterGame(), 6);
    Mode(LeagueKind::Single, GameMode::AllStar);
    EXPECT_EQ(FEGAME_AfterGame(), 6);

    // A derby records its batters and goes on at once.
    Mode(LeagueKind::Single, GameMode::Derby);
    gMatch.derby.count = 1;
    gMatch.derby.team[0] = 3;
    gMatch.derby.slot[0] = 2;
    gMatch.derby.homeRuns[0] = 9;
    gMatch.derby.longest[0] = 440;
    EXPECT_EQ(FEGAME_AfterGame(), 0);
    ASSERT_TRUE(DERBY_HasRecords());
    DerbyRecordOut best;
    // Index 0 is the best entry; the only batter recorded must fill it.
    DERBY_GetRecord(0, &best);
    EXPECT_EQ(best.team, 3);
    EXPECT_EQ(best.slot, 2);
    EXPECT_EQ(best.homeRuns, 9);
    EXPECT_EQ(best.longest, 440);

    // Stand-alone playoffs show the results after every game.
    Mode(LeagueKind::Playoffs, GameMode::Playoff);
    EXPECT_EQ(FEGAME_AfterGame(), 6);

    // A stand-alone best-of-three: the first win shows the results; the second ends the series
    // and the front end goes on at the versus screen.
    LeagueGameServices services{};
    services.gameResult = FirstTeamWins;
    LEAGUE_SetGameServices(services);
    SERIES_InitStandalone(3, 4, 3, 4, 9, -1);
    Mode(LeagueKind::Series, GameMode::Series);
    EXPECT_EQ(FEGAME_AfterGame(), 6);
    EXPECT_EQ(gGameOptions.leagueKind, uint8_t(LeagueKind::Series));
    // Each call counts one more game of the series, so the code is taken once and kept. The first
    // call left team one a win ahead; this one gives it the second win it needs.
    const int code = FEGAME_AfterGame();
    EXPECT_EQ(code, 5);
    EXPECT_EQ(gGameOptions.leagueKind, 0);
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Series));
    EXPECT_EQ(gGameOptions.seriesRunning, 0);
    // Kind 0 together with the series mode is what selects the series-over list, entered at entry
    // 1. That is why the kind is cleared while the mode stays: with both cleared the exhibition
    // list would start instead.
    FESCREEN_StartModeList(0);
    EXPECT_EQ(gScreenList, FELIST_SERIESOVER);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_VERSUS);
}

} // namespace
