#include "game/screens/positions.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint16_t Flag1(int p) {
    return uint16_t(1u << (2 * p));
}
constexpr uint16_t Flag2(int p) {
    return uint16_t(2u << (2 * p));
}

// Controllers 0..7: sides and kinds, all present.
PositionsPads Pads(std::initializer_list<int32_t> sides, std::initializer_list<int32_t> kinds) {
    PositionsPads pads{};
    int32_t p = 0;
    for (int32_t side : sides)
        pads.side[p++] = side;
    for (; p < POS_PADS; ++p)
        pads.side[p] = 2;
    p = 0;
    for (int32_t kind : kinds)
        pads.kind[p++] = kind;
    for (int32_t &present : pads.present)
        present = 1;
    return pads;
}

TEST(Positions, CursorsForTheSidesControllersAndAManagerKeepsItsFlags) {
    // Controllers 0 and 2 play side 1; 1 plays side 0; 3 is side 1's manager.
    const PositionsPads pads = Pads({1, 0, 1, 1}, {0, 0, 1, POS_MANAGER});
    uint16_t words[POS_ROWS] = {};
    words[1] = Flag1(2) | Flag2(0); // "P": 2 main, 0 shares
    words[0] = Flag1(3);            // "C": the manager's
    words[4] = Flag2(3) | Flag1(1); // "SS": the manager and the other side's controller
    uint16_t before[POS_ROWS];
    std::memcpy(before, words, sizeof words);
    PositionsState s;
    POSITIONS_Enter(&s, 1, pads, words);
    EXPECT_EQ(s.cursor[0], 0);
    EXPECT_EQ(s.cursor[1], -1) << "the other side's";
    EXPECT_EQ(s.cursor[2], 1);
    EXPECT_EQ(s.cursor[3], -1) << "a manager steers no fielder";
    EXPECT_EQ(s.main[0], 2);
    EXPECT_EQ(s.share[0], 1u);
    EXPECT_EQ(s.main[1], -1) << "the manager's flag is not read";
    // Entering and leaving without input changes nothing.
    POSITIONS_Leave(s, words);
    for (int w = 0; w < POS_ROWS; ++w)
        EXPECT_EQ(words[w], before[w]) << "word " << w;
    // The manager's flags stay whatever the others do.
    POSITIONS_PadWord(&s, 0, FEBTN_DOWN); // row 2 ("1B"): row 1 is 2's
    POSITIONS_PadWord(&s, 2, FEBTN_UP);   // row 0
    POSITIONS_PadWord(&s, 2, FEBTN_UP);   // row 8
    POSITIONS_PadWord(&s, 2, FEBTN_DOWN); // row 0
    POSITIONS_PadWord(&s, 2, FEBTN_DOWN); // row 1 ("C")
    EXPECT_EQ(s.cursor[2], 1);
    POSITIONS_PadWord(&s, 2, FEBTN_ACCEPT2); // shares "C"
    POSITIONS_PadWord(&s, 2, FEBTN_ACCEPT2); // main of "C"
    POSITIONS_Leave(s, words);
    EXPECT_EQ(words[0], Flag1(2)) << "a main controller alone holds flag 1";
    EXPECT_EQ(words[4], before[4]);
}

TEST(Positions, TheActionButtonCyclesShareMainNeither) {
    const PositionsPads pads = Pads({0, 0}, {0, 2});
    uint16_t words[POS_ROWS] = {};
    words[5] = Flag1(0); // "3B": controller 0's
    PositionsState s;
    POSITIONS_Enter(&s, 0, pads, words);
    s.cursor[1] = 4; // "3B"
    struct Step {
        int32_t main;
        uint32_t share;
        uint16_t word;
    };
    const Step steps[] = {{0, 2u, uint16_t(Flag1(0) | Flag2(1))}, {1, 0u, Flag1(1)}, {-1, 0u, 0}};
    for (const Step &step : steps) {
        POSITIONS_PadWord(&s, 1, FEBTN_ACCEPT2);
        EXPECT_EQ(s.main[4], step.main);
        EXPECT_EQ(s.share[4], step.share);
        EXPECT_EQ(s.lastSound, FESOUND_ACCEPT);
        uint16_t out[POS_ROWS];
        std::memcpy(out, words, sizeof out);
        POSITIONS_Leave(s, out);
        EXPECT_EQ(out[5], step.word) << step.main;
    }
}

TEST(Positions, CursorsNeverShareARow) {
    const PositionsPads pads = Pads({0, 0, 0}, {0, 0, 0});
    const uint16_t words[POS_ROWS] = {};
    PositionsState s;
    POSITIONS_Enter(&s, 0, pads, words);
    POSITIONS_PadWord(&s, 0, FEBTN_DOWN);
    EXPECT_EQ(s.cursor[0], 3) << "rows 1 and 2 are held";
    POSITIONS_PadWord(&s, 2, FEBTN_UP);
    EXPECT_EQ(s.cursor[2], 0);
    POSITIONS_PadWord(&s, 2, FEBTN_UP);
    EXPECT_EQ(s.cursor[2], 8) << "wrapping";

    // Eight controllers on rows 1..8: each move lands on the one free row, whichever way.
    const PositionsPads all = Pads({0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
    POSITIONS_Enter(&s, 0, all, words);
    for (int32_t p = 0; p < POS_PADS; ++p)
        s.cursor[p] = p + 1;
    POSITIONS_PadWord(&s, 7, FEBTN_DOWN);
    EXPECT_EQ(s.cursor[7], 0);
    POSITIONS_PadWord(&s, 3, FEBTN_UP);
    EXPECT_EQ(s.cursor[3], 8) << "over rows 3..1 and 0 to the row left free";
    for (int32_t p = 0; p < POS_PADS; ++p)
        for (int32_t q = p + 1; q < POS_PADS; ++q)
            EXPECT_NE(s.cursor[p], s.cursor[q]) << p << "," << q;
}

TEST(Positions, AControllerUnpluggedLeavesItsRowsAndPluggedAgainTakesTheFirstFreeRow) {
    PositionsPads pads = Pads({0, 0}, {0, 0});
    uint16_t words[POS_ROWS] = {};
    words[1] = Flag1(1);
    words[3] = Flag2(1);
    PositionsState s;
    POSITIONS_Enter(&s, 0, pads, words);
    POSITIONS_PadWord(&s, 0, FEBTN_DOWN);
    POSITIONS_PadWord(&s, 0, FEBTN_DOWN); // row 3; row 1 is 1's
    EXPECT_EQ(s.cursor[0], 3);
    pads.present[1] = 0;
    POSITIONS_Presence(&s, pads);
    EXPECT_EQ(s.cursor[1], -1);
    EXPECT_EQ(s.main[0], -1);
    EXPECT_EQ(s.share[3], 0u);
    pads.present[1] = 1;
    POSITIONS_Presence(&s, pads);
    EXPECT_EQ(s.cursor[1], 0) << "the first row no cursor holds";
    // A controller of the other side plugged in gets none.
    pads.present[4] = 0;
    POSITIONS_Presence(&s, pads);
    pads.present[4] = 1;
    POSITIONS_Presence(&s, pads);
    EXPECT_EQ(s.cursor[4], -1);
}

// ---- the screen ----

int32_t gPlugged = 0;

class PositionsScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gMatch = MatchState{};
        gPlugged = 0b11;
        FEServices services = FE_Services();
        services.deviceAvailable = [](int32_t d) { return (gPlugged >> d) & 1; };
        // Device 1 presses what the script holds from tick 40 on; the keyboard the rest.
        services.readDevice = [](int32_t device) -> uint16_t {
            uint16_t word = 0;
            const uint32_t now = timerticks() - Record().start;
            for (const auto &[tick, w] : Record().script)
                if (tick <= now) word = w;
            const bool late = now >= 40 && now < 70;
            return device == (late ? 1 : 0) ? word : 0;
        };
        FE_SetServices(services);
        gFrontSetup = FrontSetup{};
        gFrontSetup.words[0] = 1;
        for (int p = 0; p < 8; ++p)
            GAME_SetPadSide(p, p < 2 ? 1 : 2);
    }
};

// A sharing controller's "X" takes its mode's colour (the choose-controller screen's label
// colour), not its kind's: mode 3's 0x7BFE (blue and more green than red), kind 1's 0xA000
// (red alone). The letter is smoothed over the black ground, so its pixels are shades.
TEST_F(PositionsScreen, AnXIsInTheControllersModeColour) {
    gMatch.pads[1].controlKind = 1;
    gMatch.pads[1].deviceWord =
        (gMatch.pads[1].deviceWord & ~PADDEV_MODEMASK) | (3u << PADDEV_MODESHIFT);
    Tap(45, FEBTN_DOWN);    // controller 1 from "C" to "1B"
    Tap(55, FEBTN_ACCEPT2); // shares "1B"
    Tap(80, FEBTN_ACCEPT);
    POSITIONS_Screen(FESLOT_POSITIONS);
    // The "X" cell of controller 1 on the "1B" row (display pixels).
    int modeShade = 0, kindShade = 0;
    for (int y = 2 * (64 + 16 * 2); y < 2 * (64 + 16 * 3); ++y)
        for (int x = 2 * (22 + 25); x < 2 * (22 + 25 + 20); ++x) {
            const uint8_t *px = displaywindowrec.pixels + displaywindowrec.rowtable[y] +
                                displaywindowrec.columntable[x];
            const uint16_t c = uint16_t(px[0] | px[1] << 8);
            const int red = c >> 11, green = (c >> 6) & 31, blue = c & 31;
            modeShade += blue > 0 && green >= red;
            kindShade += red > green;
        }
    EXPECT_GT(modeShade, 0);
    EXPECT_EQ(kindShade, 0);
}

TEST_F(PositionsScreen, TwoControllersShareOutTheFieldAndConfirmWritesTheMatrix) {
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 1;
    gMatch.padPositionMask[0][2] = 0x5555; // the other side's words stay
    Tap(10, FEBTN_ACCEPT2);                // the keyboard shares "P"
    Tap(20, FEBTN_ACCEPT2);                // and takes it
    Tap(45, FEBTN_DOWN);                   // controller 1 from "C" to "1B"
    Tap(55, FEBTN_ACCEPT2);                // shares "1B"
    Tap(80, FEBTN_ACCEPT);
    POSITIONS_Screen(FESLOT_POSITIONS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
    const uint16_t *words = &gMatch.padPositionMask[1][1];
    EXPECT_EQ(words[POSITIONS_WORD[0]], Flag1(0));
    EXPECT_EQ(words[POSITIONS_WORD[2]], Flag2(1));
    EXPECT_EQ(words[POSITIONS_WORD[1]], 0);
    EXPECT_EQ(gMatch.padPositionMask[0][2], 0x5555);
}

} // namespace
