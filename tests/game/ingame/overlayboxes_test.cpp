// The texts and tables of the overlay boxes: ordinals and the line score's window.
#include "game/ingame/overlayboxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/matchstate.h"

namespace {

TEST(OverlayBoxes, OrdinalsTakeThForTheTeens) {
    const std::pair<int, const char *> cases[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},
                                                  {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                  {13, "13th"}, {21, "21ST"}, {112, "112th"}};
    for (const auto &[n, want] : cases) {
        char out[8];
        OVERLAY_OrdinalText(out, sizeof out, n);
        EXPECT_STREQ(out, want) << n;
    }
}

std::vector<int32_t> Row(int side, int from, int to) {
    const OverlayLineScore &s = OVERLAY_LineScore();
    return std::vector<int32_t>(s.values[side] + from, s.values[side] + to);
}

TEST(OverlayBoxes, TheLineScoreShowsTheLastNineInningsAndBlanksWhatIsNotPlayed) {
    gMatch = MatchState{};
    for (int i = 0; i < kLineScoreInnings; ++i) {
        gMatch.lineScore[0][i] = uint8_t(i % 3);
        gMatch.lineScore[1][i] = uint8_t(i % 2);
    }
    gMatch.tally[0][TALLY_RUNS] = 9;
    gMatch.tally[0][TALLY_HITS] = 14;
    gMatch.tally[0][TALLY_ERRORS] = 1;

    // The top of the third: the home side has not batted in it, nothing later is played.
    gMatch.inning = 3;
    gMatch.battingSideNo = 1;
    OVERLAY_PrepareLineScore();
    const OverlayLineScore &s = OVERLAY_LineScore();
    EXPECT_STREQ(s.labels[0], "1");
    EXPECT_STREQ(s.labels[8], "9");
    EXPECT_EQ(Row(0, 0, 9), (std::vector<int32_t>{0, 1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Row(1, 0, 9), (std::vector<int32_t>{0, 1, 0, -1, -1, -1, -1, -1, -1}));
    EXPECT_STREQ(s.labels[9], "R");
    EXPECT_STREQ(s.labels[11], "E");
    EXPECT_EQ(Row(0, 9, 12), (std::vector<int32_t>{9, 14, 1}));

    // The bottom of the twelfth: innings 4 to 12, both sides in.
    gMatch.inning = 12;
    gMatch.battingSideNo = 0;
    OVERLAY_PrepareLineScore();
    EXPECT_STREQ(s.labels[0], "4");
    EXPECT_STREQ(s.labels[8], "12");
    EXPECT_EQ(Row(0, 0, 9), (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2}));

    // A very long game stops at innings 17 to 25, the innings kept.
    gMatch.inning = 30;
    OVERLAY_PrepareLineScore();
    EXPECT_STREQ(s.labels[0], "17");
    EXPECT_STREQ(s.labels[8], "25");
}

} // namespace
