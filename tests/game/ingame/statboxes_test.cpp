// What the stat boxes and the strategy menus choose to show: the stamina bar's length, the
// runner markers, the due-up rows, the menus the held buttons open and the pitch columns.
#include "game/ingame/statboxes.h"
#include "game/ingame/strategymenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/pitch.h"

namespace {

// The fill is held at both ends: zero energy still gives 1 unit, and 200 over a 127-pixel bar
// gives 127.
TEST(StatBoxes, TheStaminaBarFillsAtLeastOneUnitAndNoMoreThanTheBar) {
    // Class 3: full energy 127 over a bar of 127 pixels.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {64, 64}, {127, 127}, {200, 127}};
    for (const auto &[energy, want] : cases)
        EXPECT_EQ(OVERLAY_StaminaFill(127, energy, 3), want) << energy;
    // The class in the third argument changes how far a given energy goes: 31 is already enough to
    // fill a 100-unit bar for class 0.
    EXPECT_EQ(OVERLAY_StaminaFill(100, 31, 0), 100) << "a rested class-0 pitcher fills his bar";
}

// The markers are two runs of six numbers, 35 to 40 for false and 41 to 46 for true. The second
// argument plus one is the step into the run, so -1 takes the first number and (true, 2) gives 41
// + 3 = 44.
TEST(StatBoxes, RunnerMarkersAreHollowAwayFromABaseAndColouredByThePad) {
    EXPECT_EQ(OVERLAY_RunnerMarker(false, -1), 35);
    EXPECT_EQ(OVERLAY_RunnerMarker(false, 0), 36);
    EXPECT_EQ(OVERLAY_RunnerMarker(false, 4), 40);
    EXPECT_EQ(OVERLAY_RunnerMarker(true, -1), 41);
    EXPECT_EQ(OVERLAY_RunnerMarker(true, 2), 44);
    // Unclamped, 9 would give 41 + 10 = 51; anything above 4 is held to the run's last number, 46.
    EXPECT_EQ(OVERLAY_RunnerMarker(true, 9), 46) << "modes past the last colour take it";
}

TEST(StatBoxes, TheDueUpRowsWrapAndShowTheDesignatedHitter) {
    gMatch = MatchState{};
    // The first query expects the order without a designated hitter, and dhThisGame is a global
    // that this test sets further down, so the defaults come first.
    OPTIONS_SetDefaults();
    const uint8_t order[10] = {7, 3, 5, 2, 8, 6, 0, 4, 1, 9};
    std::copy(order, order + 10, gMatch.lineups.battingOrder[1]);
    // Starting at index 7, the three rows read entries 7, 8 and 0, which hold 4, 1 and 7. The wrap
    // comes after the ninth entry, so the tenth is not a turn at bat.
    gMatch.orderPos[1] = 7;
    int32_t slots[3];
    OVERLAY_DueUpSlots(1, slots);
    EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), (std::vector<int32_t>{4, 1, 7}));
    // Only the row that showed 1 changes, to 9; the rows before and after it keep their slots.
    gGameOptions.dhThisGame = 1;
    OVERLAY_DueUpSlots(1, slots);
    EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), (std::vector<int32_t>{4, 9, 7}));
}

// The last two values are the average and the longest distance. With no home run there is nothing
// to divide by, so both must be a dash and not "0 ft".
TEST(StatBoxes, TheDerbyBoxShowsADashWithoutAHomeRun) {
    gMatch = MatchState{};
    gMatch.derby.current = 2;
    gMatch.derby.batterOuts = 4;
    char values[4][24];
    OVERLAY_DerbyValues(values);
    EXPECT_STREQ(values[0], "0");
    EXPECT_STREQ(values[1], "4");
    EXPECT_STREQ(values[2], "-");
    EXPECT_STREQ(values[3], "-");
    // The average drops its fraction: 1201 feet over 3 home runs is 400.33, shown as "400 ft". The
    // figures are read at index 2 because derby.current is 2.
    gMatch.derby.homeRuns[2] = 3;
    gMatch.derby.totalDistance[2] = 1201;
    gMatch.derby.longest[2] = 437;
    OVERLAY_DerbyValues(values);
    EXPECT_STREQ(values[2], "400 ft");
    EXPECT_STREQ(values[3], "437 ft");
}

TEST(StrategyMenus, HeldButtonsPickTheMenu) {
    EXPECT_EQ(OVERLAY_OffenseMenuFor(0), -1);
    EXPECT_EQ(OVERLAY_OffenseMenuFor(0x0600), 0) << "both buttons: the swing menu";
    EXPECT_EQ(OVERLAY_OffenseMenuFor(0x0400), 1);
    EXPECT_EQ(OVERLAY_OffenseMenuFor(0x0200), 2);
    // Bits outside the two menu buttons do not disturb the choice.
    EXPECT_EQ(OVERLAY_OffenseMenuFor(0x0601), 0);
    // The first mask is tried before the second: 0x2000 alone opens menu 1, but 0x3000, which also
    // holds that bit, opens menu 0.
    EXPECT_EQ(OVERLAY_DefenseMenuFor(0x3000, 0), 0) << "any bit of the first mask";
    EXPECT_EQ(OVERLAY_DefenseMenuFor(0x2000, 0), 1);
    EXPECT_EQ(OVERLAY_DefenseMenuFor(0x0200, 0), -1) << "pick-offs only for controller kind 3";
    EXPECT_EQ(OVERLAY_DefenseMenuFor(0x0200, 3), 2);
    EXPECT_EQ(OVERLAY_DefenseMenuFor(0x0400, 3), 3);
    EXPECT_STREQ(OVERLAY_OffenseMenu(0)[0], "\x87 Normal Swing");
    EXPECT_STREQ(OVERLAY_DefenseMenu(1)[7], "Grn/3/X  Prep for Bunt");
    // The eight entries end in a null pointer, so a reader can walk the list without a count. A
    // menu number past the last gives null for the whole list.
    EXPECT_EQ(OVERLAY_DefenseMenu(1)[8], nullptr);
    EXPECT_EQ(OVERLAY_OffenseMenu(3), nullptr);
}

// Turns the chosen type numbers into abbreviations so that failures read as pitch names. Just the
// first n entries of types are read, since the array is not initialised and a pitcher may have
// fewer than four types.
std::vector<std::string> Columns(const uint8_t throws[9], int32_t offset) {
    int32_t types[4];
    const int32_t n = OVERLAY_PitchColumns(throws, offset, types);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; ++i)
        out.push_back(kPitchAbbreviations[types[i]]);
    return out;
}

// The offset is a type number, not a count of pitches. This pitcher throws types 0, 2, 4, 5 and 8,
// so offset 5 starts at SLDR, goes on to SPLT and wraps to FAST and CHNG.
TEST(StrategyMenus, FivePitchTypesPageFourAtATimeAndWrap) {
    const uint8_t five[9] = {1, 0, 1, 0, 1, 1, 0, 0, 1};
    using V = std::vector<std::string>;
    EXPECT_EQ(Columns(five, 0), (V{"FAST", "CHNG", "KNCL", "SLDR"}));
    EXPECT_EQ(Columns(five, 5), (V{"SLDR", "SPLT", "FAST", "CHNG"}));
    EXPECT_EQ(Columns(five, 8), (V{"SPLT", "FAST", "CHNG", "KNCL"}));
    const uint8_t three[9] = {0, 0, 1, 0, 0, 0, 1, 0, 1};
    EXPECT_EQ(Columns(three, 6), (V{"CHNG", "CURV", "SPLT"})) << "four or fewer ignore the page";
    const uint8_t one[9] = {0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(Columns(one, 0), (V{"SLDR"}));
}

// The box's pages in turn, from the first until it comes round to it again.
std::vector<std::vector<std::string>> Pages(const uint8_t throws[9]) {
    // Offset 0 is both the start and the sign that the turn is complete, so the body runs before
    // the test. The limit of ten pages makes a next-page rule that never returns to 0 fail the
    // comparison instead of hanging the test.
    std::vector<std::vector<std::string>> pages;
    int32_t offset = 0;
    do {
        pages.push_back(Columns(throws, offset));
        offset = PITCH_BoxNextPage(throws, offset);
    } while (offset != 0 && pages.size() < 10);
    return pages;
}

TEST(StrategyMenus, ThePagesInTurnShowEveryKindAndComeRoundToTheFirst) {
    using P = std::vector<std::vector<std::string>>;
    // The flags in throws stand in the order FAST, MFST, CHNG, SINK, KNCL, SLDR, CURV, SCRB, SPLT.
    // Without a fastball the turn must still end on offset 0, not on the first kind's own number,
    // or Pages would not stop there.
    struct Case {
        const char *what;
        uint8_t throws[9];
        P pages;
    };
    const Case cases[] = {
        {"seven kinds: the second page wraps to the fastball",
         {1, 1, 0, 0, 1, 1, 1, 1, 1},
         {{"FAST", "MFST", "KNCL", "SLDR"}, {"CURV", "SCRB", "SPLT", "FAST"}}},
        {"five kinds",
         {1, 0, 1, 0, 1, 1, 0, 0, 1},
         {{"FAST", "CHNG", "KNCL", "SLDR"}, {"SPLT", "FAST", "CHNG", "KNCL"}}},
        {"eight kinds: two pages end to end",
         {1, 1, 1, 1, 1, 1, 1, 1, 0},
         {{"FAST", "MFST", "CHNG", "SINK"}, {"KNCL", "SLDR", "CURV", "SCRB"}}},
        {"all nine: three pages",
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         {{"FAST", "MFST", "CHNG", "SINK"},
          {"KNCL", "SLDR", "CURV", "SCRB"},
          {"SPLT", "FAST", "MFST", "CHNG"}}},
        {"no fastball: the first page starts at his first kind",
         {0, 0, 0, 0, 1, 1, 1, 1, 1},
         {{"KNCL", "SLDR", "CURV", "SCRB"}, {"SPLT", "KNCL", "SLDR", "CURV"}}},
        {"four kinds: one page", {0, 1, 0, 1, 0, 1, 0, 0, 1}, {{"MFST", "SINK", "SLDR", "SPLT"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pages(c.throws), c.pages) << c.what;
}

TEST(StrategyMenus, PitchButtonLabelsByLayoutAndView) {
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(0, false, 0), "Ctrl");
    // The literal is split because a hex escape takes in every hex digit after it: the C of "Ctrl"
    // would otherwise become part of the escape, as would the A of "Alt".
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(2, false, 6), "\x87"
                                                        "Ctrl");
    // Mirroring changes the leading byte and not the word: type 6 changes its byte, and type 7 now
    // has the one type 6 had.
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(2, true, 6), "\x86"
                                                       "Ctrl");
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(2, true, 7), "\x87"
                                                       "Ctrl");
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(4, false, 3), "\x89"
                                                        "GRN");
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(4, true, 7), "\x87"
                                                       "YEL");
    EXPECT_STREQ(OVERLAY_PitchButtonLabel(5, false, 8), "\x88"
                                                        "Alt");
    // A left-handed pitcher: the curve and the screwball swap labels, in either view; the
    // other types keep theirs.
    for (bool mirrored : {false, true})
        for (int32_t t = 0; t < 9; ++t) {
            // Types 6 and 7 trade places and the rest map to themselves, so the right-handed label
            // of the partner is the expected text.
            const int32_t other = t == 6 ? 7 : t == 7 ? 6 : t;
            EXPECT_STREQ(OVERLAY_PitchButtonLabel(0, mirrored, t, true),
                         OVERLAY_PitchButtonLabel(0, mirrored, other))
                << t;
            EXPECT_STREQ(OVERLAY_PitchButtonLabel(4, mirrored, t, true),
                         OVERLAY_PitchButtonLabel(4, mirrored, other))
                << t;
        }
    // The loop would also pass if both types had the same label; this shows that the swap really
    // changes something.
    EXPECT_STRNE(OVERLAY_PitchButtonLabel(0, false, 6, true),
                 OVERLAY_PitchButtonLabel(0, false, 6));
}

} // namespace
