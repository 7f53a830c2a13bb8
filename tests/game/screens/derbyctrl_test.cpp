/*
 * Checks how the entrants of a derby are given controllers, first on the bare state and then
 * through the running screen. The state tests go through DERBYCTRL_Enter, set which devices are
 * present, feed words by DERBYCTRL_DeviceWord or DERBYCTRL_Button, and read the controller of each
 * row, where -1 means none. DERBYCTRL_Leave then carries the result into the entrant block and
 * gMatch. The screen tests script key presses by tick, let DERBYCTRL_Screen run to its exit, and
 * inspect the globals, sounds and pixels it leaves behind.
 */
#include "game/screens/derbyctrl.h"

#include "../league/leaguefixture.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fills the first count rows, each with its own index as team and slot. The controllers stay 0
// from the initialiser, which is also the number of a real device.
DerbyEntryList Entrants(int32_t count) {
    DerbyEntryList e{};
    e.count = uint8_t(count);
    e.outs = DERBY_OUTS;
    for (int32_t i = 0; i < count; ++i) {
        e.team[i] = uint8_t(i);
        e.slot[i] = uint8_t(i);
        e.present[i] = 1;
    }
    return e;
}

TEST(DerbyControllers, OneControllerBatsForThreeEntrantsAndDownStaysOnTheLast) {
    const DerbyEntryList e = Entrants(3);
    DerbyCtrlState s;
    DERBYCTRL_Enter(&s, e);
    s.present[0] = 1;
    // Refused although the list's controllers are all 0: the state starts with nobody assigned,
    // whatever the list holds.
    EXPECT_EQ(DERBYCTRL_Button(&s, e, FEBTN_ACCEPT), DERBYCTRL_NONE);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    // Each press gives the row under the cursor to device 0 and steps down, so the cursor goes 0,
    // 1, 2 and the third press leaves it at 2.
    for (int i = 0; i < 3; ++i)
        DERBYCTRL_DeviceWord(&s, e, 0, FEBTN_ACCEPT2);
    EXPECT_EQ(s.controller[0], 0);
    EXPECT_EQ(s.controller[1], 0);
    EXPECT_EQ(s.controller[2], 0);
    EXPECT_EQ(s.cursor, 2);
    DERBYCTRL_Button(&s, e, FEBTN_DOWN);
    EXPECT_EQ(s.cursor, 2) << "no entrant below the last";
    DERBYCTRL_Button(&s, e, FEBTN_UP);
    EXPECT_EQ(s.cursor, 1);
    // Confirming looks at all the rows, not at the cursor, which stands on row 1 here.
    EXPECT_EQ(DERBYCTRL_Button(&s, e, FEBTN_ACCEPT), DERBYCTRL_CONFIRM);
}

TEST(DerbyControllers, EachCodeOfADevicesOwnWord) {
    const DerbyEntryList e = Entrants(2);
    // held is the row's controller before the word and after the one expected; device is the
    // sender.
    struct Case {
        const char *what;
        int32_t held, device, word, after;
    };
    const Case cases[] = {
        {"action gives", -1, 2, FEBTN_ACTION, 2},
        {"action takes, whoever holds it", 5, 2, FEBTN_ACTION, -1},
        {"left gives, over another", 5, 2, FEBTN_LEFT, 2},
        {"right takes its own", 2, 2, FEBTN_RIGHT, -1},
        {"right leaves another's", 5, 2, FEBTN_RIGHT, 5},
        {"accept keeps another's", 5, 2, FEBTN_ACCEPT2, 5},
        {"an absent device does nothing", -1, 4, FEBTN_LEFT, -1},
    };
    for (const Case &c : cases) {
        DerbyCtrlState s;
        DERBYCTRL_Enter(&s, e);
        // Device 5 is present too, so a row it holds is a valid assignment; device 4 stays absent
        // for the last case.
        s.present[2] = s.present[5] = 1;
        s.controller[0] = c.held;
        DERBYCTRL_DeviceWord(&s, e, c.device, c.word);
        EXPECT_EQ(s.controller[0], c.after) << c.what;
    }
}

TEST(DerbyControllers, AnUnpluggedControllerIsClearedAndConfirmRefusedUntilReplaced) {
    const DerbyEntryList e = Entrants(2);
    DerbyCtrlState s;
    DERBYCTRL_Enter(&s, e);
    s.present[0] = s.present[3] = 1;
    DERBYCTRL_DeviceWord(&s, e, 3, FEBTN_ACCEPT2);
    DERBYCTRL_DeviceWord(&s, e, 0, FEBTN_ACCEPT2);
    s.present[3] = 0;
    // Only the row of the missing device goes back to -1; row 1 keeps device 0.
    DERBYCTRL_DropAbsent(&s);
    EXPECT_EQ(s.controller[0], -1);
    EXPECT_EQ(s.controller[1], 0);
    EXPECT_EQ(DERBYCTRL_Button(&s, e, FEBTN_ACCEPT), DERBYCTRL_NONE);
    // The two accepts moved the cursor off row 0, and a device's word acts on the row under the
    // cursor.
    s.cursor = 0;
    DERBYCTRL_DeviceWord(&s, e, 0, FEBTN_LEFT);
    EXPECT_EQ(DERBYCTRL_Button(&s, e, FEBTN_ACCEPT), DERBYCTRL_CONFIRM);
}

TEST(DerbyControllers, LeavingWritesTheEntrantBlockAndTheGamesTables) {
    DerbyEntryList e = Entrants(2);
    // Row 4 lies beyond the two entrants, so the 6 has to be overwritten with 0 rather than left
    // alone.
    e.controller[4] = 6; // left over from an earlier derby
    DerbyCtrlState s;
    DERBYCTRL_Enter(&s, e);
    s.controller[0] = 3;
    s.controller[1] = 7;
    gMatch = MatchState{};
    DERBYCTRL_Leave(s, &e, false);
    const uint8_t forward[5] = {3, 7, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e.controller[i], forward[i]) << i;
        EXPECT_EQ(gMatch.derby.controller[i], forward[i]) << i;
    }
    // gMatch still holds 3 and 7 from the forward call, so the zeros below show that going back
    // clears them.
    DERBYCTRL_Leave(s, &e, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gMatch.derby.controller[i], 0) << "back drops the assignment";
}

// ---- the screen ----

int32_t gPlugged = 0; // a bit a device

// Runs the real screen with two devices plugged in, 0 and 3, and one script of presses shared
// between them by time.
class DerbyControllerScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
        gMatch = MatchState{};
        gPlugged = 1 | 1 << 3;
        // Works on a copy of the services in use, so the entries not replaced here keep what the
        // base fixture set.
        FEServices services = FE_Services();
        services.deviceAvailable = [](int32_t d) { return (gPlugged >> d) & 1; };
        // Device 3 presses what the script holds from tick 40 on; the keyboard the rest.
        services.readDevice = [](int32_t device) -> uint16_t {
            uint16_t word = 0;
            const uint32_t now = timerticks() - Record().start;
            // The last entry whose tick has come wins, so a script has to be added in tick order.
            for (const auto &[tick, w] : Record().script)
                if (tick <= now) word = w;
            // From tick 40 to 59 the word goes to device 3 and the keyboard reads 0; before and
            // after it is the other way round. A tap's tick therefore also chooses its device.
            const bool late = now >= 40 && now < 60;
            return device == (late ? 3 : 0) ? word : 0;
        };
        FE_SetServices(services);
    }
    void TearDown() override {
        league.reset();
        ScreenTest::TearDown();
    }
    // The two tables give the byte offsets of the row and the column; a pixel is 16 bits, low byte
    // first.
    uint16_t PagePixel(int32_t x, int32_t y) const {
        const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
        return uint16_t(p[0] | p[1] << 8);
    }
    // The share of an entrant row's box (display pixels) in a colour.
    double BoxShare(int32_t row, uint16_t colour) const {
        int32_t hits = 0, all = 0;
        // Rows are 14 units apart from 58, doubled for display pixels: row 1 covers y 144 to 171
        // and x 24 to 259.
        const int32_t top = 2 * (58 + 14 * row);
        for (int32_t y = top; y < top + 28; ++y)
            for (int32_t x = 2 * 12; x < 2 * 130; ++x, ++all)
                hits += PagePixel(x, y) == colour;
        return double(hits) / all;
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(DerbyControllerScreen, TwoDevicesBatForThreeEntrantsAndTheRowsShowTheirColours) {
    gDerbyEntries = Entrants(3);
    gScreenList = FELIST_DERBY;
    gScreenListIndex = 3;
    Tap(10, FEBTN_ACCEPT2); // the keyboard: entrant 0, the cursor to 1
    Tap(20, FEBTN_ACCEPT);  // refused: two have none
    Tap(45, FEBTN_ACCEPT2); // device 3: entrant 1, the cursor to 2
    Tap(70, FEBTN_LEFT);    // the keyboard: entrant 2
    Tap(80, FEBTN_ACCEPT);
    // Returns once the last tap has confirmed, so the checks below see the final state and the
    // last page drawn.
    DERBYCTRL_Screen(FESLOT_CONTROLLERS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_STADIUMSELECT);
    EXPECT_EQ(gDerbyEntries.controller[1], 3);
    EXPECT_EQ(gMatch.derby.controller[1], 3);
    EXPECT_EQ(gMatch.derby.outs, DERBY_OUTS);
    for (uint8_t side : STATS_Area()->padSide)
        EXPECT_EQ(side, 2);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_CANCEL), codes.end());
    // Row 1's box in device 3's colour, rows 0 and 2 in the keyboard's (the names over them).
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_GT(BoxShare(row, DERBYCTRL_ROWCOLOURS[row == 1 ? 3 : 0]), 0.5) << row;
}

TEST_F(DerbyControllerScreen, BackDropsTheAssignmentAndReturnsToTheSetUp) {
    gDerbyEntries = Entrants(2);
    // Seeded with a device that this visit never assigns, so a value carried over would show.
    gDerbyEntries.controller[0] = 3; // an earlier visit's
    gScreenList = FELIST_DERBY;
    gScreenListIndex = 3;
    Tap(10, FEBTN_ACCEPT2);
    Tap(20, FEBTN_BACK);
    DERBYCTRL_Screen(FESLOT_CONTROLLERS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DERBYSETUP);
    EXPECT_EQ(gDerbyEntries.controller[0], 0);
    EXPECT_EQ(gMatch.derby.controller[0], 0);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FESOUND_LEAVE), 1);
}

TEST_F(DerbyControllerScreen, UnpluggedBeforeConfirmTheEntrantMustBeGivenAnother) {
    gDerbyEntries = Entrants(1);
    gScreenList = FELIST_DERBY;
    gScreenListIndex = 3;
    Tap(45, FEBTN_ACTION); // device 3 takes entrant 0
    Tap(65, FEBTN_ACCEPT); // refused: device 3 was pulled out at tick 60
    // Action clears a row that is already held, so this gives him the keyboard only because the
    // absent device 3 was dropped first.
    Tap(75, FEBTN_ACTION); // the keyboard takes him
    Tap(85, FEBTN_ACCEPT);
    // Unplugged by the script's clock: the presence is read every frame.
    FEServices services = FE_Services();
    // Replaces only the presence check, now driven by the clock instead of gPlugged; the scripted
    // readDevice from SetUp stays in place.
    services.deviceAvailable = [](int32_t d) {
        const bool out = timerticks() - Record().start >= 60;
        return d == 0 || (d == 3 && !out) ? 1 : 0;
    };
    FE_SetServices(services);
    DERBYCTRL_Screen(FESLOT_CONTROLLERS);
    EXPECT_EQ(gDerbyEntries.controller[0], 0);
    const std::vector<int32_t> codes = SoundCodes();
    // The refusal at tick 65 has to be heard, while the accept at 85 goes through.
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_CANCEL), codes.end());
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_STADIUMSELECT);
}

} // namespace
