// The derby's and practice's screens one after another through the front end's loop, driven by
// the keyboard alone, from the menu's choice to the game they set up.
// Each test in a process of its own: after the suite's other tests in one process, the credits'
// road stopped at team select instead of going on to choose controller.
// OwnProcess: ModeChains
#include "../league/leaguefixture.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/screens/derbysetup.h"
#include "game/screens/screens.h"
#include "lib/sys/mouse.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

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

// The user of the credits road, acting on what the screens show: the strip's OPTIONS on the derby
// set-up, the box scrolled to its end with the pointer, CREDITS, then keys. It notes each screen
// the front end enters.
struct CreditsRoad {
    int32_t step = 0, lastScreen = -1, frames = 0, pressed = 0, pressX = 0, pressY = 0;
    std::string screens; // the slots entered, in order
    bool escapeOnSetup = false;
};
CreditsRoad gRoad;

// The pointer moved to (x, y), pressed over the next frames and let go.
void Press(int32_t x, int32_t y) {
    gRoad.pressX = x;
    gRoad.pressY = y;
    gRoad.pressed = 6;
}

void Key(uint16_t word) {
    const uint32_t now = timerticks() - Record().start;
    Record().script.push_back({now + 1, word});
    Record().script.push_back({now + 4, 0});
}

void CreditsRoadFrame() {
    CreditsRoad &r = gRoad;
    if (r.pressed) {
        --r.pressed;
        mousemoved(r.pressX, r.pressY, r.pressed >= 2 && r.pressed <= 4 ? 1 : 0, 0);
    }
    const int32_t screen = FESCREEN_GetCurrent();
    if (screen != r.lastScreen) {
        r.screens += std::to_string(screen) + " ";
        r.lastScreen = screen;
        r.frames = 0;
    }
    ++r.frames;
    if (r.pressed) return;
    switch (r.step) {
    case 0: // a batter entered (the club's list, its best hitter), then the strip's OPTIONS
        if (screen == FESLOT_DERBYSETUP && (r.frames == 20 || r.frames == 40))
            Key(FEBTN_ACCEPT2);
        if (screen == FESLOT_DERBYSETUP && r.frames == 70) {
            const MenuRow &row = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(screen))];
            for (int32_t i = 0; i < row.columnCount; ++i)
                if (row.columns[i] == 77)
                    Press(2 * (160 + FEMENU_ColumnOffset(row.columnCount, i)), 2 * 225);
            ++r.step;
        }
        break;
    case 1: // the box's slider to its end
        if (FEMENU_BoxState() == FEBOX_OPTIONS) {
            const Slider &sl = gFEQuickOptions.slider;
            Press(2 * (sl.trackX + sl.trackWidth / 2), 2 * (sl.trackY + sl.trackHeight - 1));
            ++r.step;
        }
        break;
    case 2: // CREDITS
        if (gFEQuickOptions.first == FEOPTIONS_ROWS - FEOPTIONS_SHOWN) {
            const ShapeButton &b = gFEQuickOptions.rowButtons[12][0];
            Press(2 * (b.x + b.width / 2), 2 * (b.y + b.height / 2));
            ++r.step;
        }
        break;
    case 3: // Escape on the credits
        if (screen == FESLOT_CREDITS && r.frames == 30) {
            Key(FEBTN_BACK);
            ++r.step;
        }
        break;
    case 4: // back on the set-up: Escape there first, or at once Return
        if (screen != FESLOT_CREDITS && r.frames == 30) {
            if (r.escapeOnSetup && screen == FESLOT_DERBYSETUP) {
                Key(FEBTN_BACK);
                break;
            }
            Key(FEBTN_ACCEPT);
            ++r.step;
        }
        break;
    default: // wherever Return led: the front end ends there
        if (r.frames % 30 == 0) {
            gFrontEndExit = 1;
            if (screen == FESLOT_CREDITS) Key(FEBTN_ACCEPT);
            gFESkipScreen = 1;
        }
        break;
    }
}

TEST_F(ModeChains, CreditsFromTheOptionsBoxComeBackToTheScreenAndReturnGoesOnFromThere) {
    initmouse();
    setmouselimits(0, 0, 640, 480);
    mousemoved(0, 0, 0, 0);
    gFEInput.live = 1;
    FEServices services = FE_Services();
    services.musicService = CreditsRoadFrame;
    FE_SetServices(services);
    for (const bool escapeOnSetup : {false, true}) {
        gRoad = CreditsRoad{};
        gRoad.escapeOnSetup = escapeOnSetup;
        Record().script.clear();
        Record().start = timerticks();
        gFrontEndExit = 0;
        FEMODE_StartDerby();
        FESCREEN_Loop();
        std::printf("screens: %s\n", gRoad.screens.c_str());
        EXPECT_GE(gRoad.step, 5) << gRoad.screens;
        // The credits once, then the set-up again; Return never leads to the credits again
        // (after Escape to team select it goes on to choose controller).
        EXPECT_EQ(gRoad.screens.rfind("17 32 17 ", 0), 0u) << gRoad.screens;
        EXPECT_EQ(gRoad.screens.find("32 ", 6), std::string::npos) << gRoad.screens;
        if (escapeOnSetup) {
            EXPECT_EQ(gRoad.screens, "17 32 17 2 6 ");
        } else {
            // The batter entered before the credits is still there: Return starts the derby's
            // controllers.
            EXPECT_EQ(gRoad.screens.rfind("17 32 17 23 ", 0), 0u) << gRoad.screens;
        }
    }
    gFEInput.live = 0;
}

} // namespace
