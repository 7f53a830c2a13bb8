// The derby's and practice's screens one after another through the front end's loop, driven by
// the keyboard alone, from the menu's choice to the game they set up.
#include "../league/leaguefixture.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/screens/derbysetup.h"
#include "game/screens/screens.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class ModeChains : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
        gMatch = MatchState{};
        std::memset(gLeague.derby, 0xFF, sizeof gLeague.derby); // no derby records
        FEServices services = FE_Services();
        services.deviceAvailable = [](int32_t d) { return d == 0 ? 1 : 0; };
        FE_SetServices(services);
        gDerbyEntries = DerbyEntryList{};
        gFrontSetup = FrontSetup{};
        gFrontEndExit = 0;
        SCREENS_Install();
    }
    void TearDown() override {
        gFrontEndExit = 0;
        league.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(ModeChains, ADerbyFromTheMenuThroughSetUpControllersAndStadiumToItsStart) {
    GAME_SetStadium(7);
    Tap(20, FEBTN_ACCEPT2);  // set-up: the club's list
    Tap(40, FEBTN_ACCEPT2);  // its best hitter
    Tap(60, FEBTN_ACCEPT);   // start
    Tap(110, FEBTN_ACCEPT2); // controllers: the keyboard bats for him
    Tap(130, FEBTN_ACCEPT);  // confirm
    Tap(180, FEBTN_ACCEPT);  // stadium select: confirm
    FEMODE_StartDerby();
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DERBYSETUP) << "no records: the records screen skipped";
    FESCREEN_Loop();
    EXPECT_EQ(gFrontEndExit, 1);
    EXPECT_EQ(gGameOptions.gameMode, 5);
    EXPECT_EQ(gGameOptions.derbyBatters, 1);
    EXPECT_EQ(gMatch.derby.count, 1);
    EXPECT_EQ(gMatch.derby.outs, DERBY_OUTS);
    // The club is whichever the set-up screen kept from its last visit.
    EXPECT_EQ(gMatch.derby.team[0], gDerbyEntries.team[0]);
    EXPECT_EQ(gMatch.derby.slot[0], gDerbyEntries.slot[0]);
    EXPECT_LT(gMatch.derby.team[0], 30);
    EXPECT_EQ(gMatch.derby.present[0], 1);
    EXPECT_EQ(gMatch.derby.controller[0], 0);
    EXPECT_EQ(GAME_GetStadium(), 7);
    EXPECT_LT(timerticks() - Record().start, 400u);
}

TEST_F(ModeChains, ABattingPracticeFromTheKindScreenToItsStart) {
    gGameOptions.lastHomeTeam = 12; // side 0's club as the loop starts
    Tap(20, FEBTN_RIGHT);           // kind: batting
    Tap(40, FEBTN_ACCEPT);          // on
    Tap(90, FEBTN_DOWN);            // set-up: the focus from "TYPE OF PITCH" to the club row
    Tap(100, FEBTN_ACCEPT);         // start: the controller box
    Tap(120, FEBTN_LEFT);           // the keyboard chosen (the box's focus to CANCEL)
    Tap(130, FEBTN_LEFT);           // (and back to OKAY)
    Tap(140, FEBTN_ACCEPT);
    gScreenList = FELIST_PRACTICE;
    gScreenListIndex = 0;
    FESCREEN_Next();
    FESCREEN_Loop();
    EXPECT_EQ(gFrontEndExit, 1);
    EXPECT_EQ(gGameOptions.gameMode, 7);
    EXPECT_EQ(gMatch.practice.kind, 5u);
    EXPECT_EQ(gMatch.practice.club, 12u);
    EXPECT_EQ(gMatch.practice.limit, 25);
    EXPECT_EQ(gMatch.practice.pad, 0);
    EXPECT_EQ(GAME_GetStadium(), 23);
    EXPECT_EQ(gFrontSetup.practiceInfo, nullptr);
}

} // namespace
