#include "game/screens/credits.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CreditsTable, EveryIllustrationIsShownAndTheTableEnds) {
    const CreditsEntry *t = CREDITS_Table();
    const int32_t rows = CREDITS_Rows(t);
    EXPECT_GE(rows, 90);
    EXPECT_LE(rows, 130);
    std::set<int32_t> pictures;
    for (int32_t i = 0; i < rows; ++i) {
        if (t[i].role && std::strlen(t[i].role) < 2) pictures.insert(t[i].picture);
        // The lines end at x 133: eighteen capitals of the credits' font fit on the left.
        for (const char *text : {t[i].role, t[i].name})
            if (text) {
                EXPECT_LE(std::strlen(text), 18u) << text;
            }
    }
    EXPECT_EQ(pictures.size(), size_t(CREDITS_PICTURES));
    EXPECT_EQ(*pictures.begin(), 0);
    EXPECT_EQ(*pictures.rbegin(), CREDITS_PICTURES - 1);
}

TEST(CreditsTable, LayoutAtAnOffset) {
    CreditsEntry table[] = {
        {"", nullptr, 3, 0, 0},
        {"ROLE", "NAME", 0, 0, 0},
        {"", nullptr, 9, 0, 0},
        {nullptr, nullptr, 0, 0, 0},
    };
    // The first marker at 81: its picture at once, and the whole screen redrawn.
    CreditsView v = CREDITS_Layout(table, 0, 0, 0);
    EXPECT_EQ(v.current, 3);
    EXPECT_EQ(v.switched, 1);
    EXPECT_EQ(v.lines, 2); // role at 185, name at 198
    EXPECT_EQ(v.end, 0);
    // The second marker (at 211) takes over when it comes within 94 of the offset ...
    EXPECT_EQ(CREDITS_Layout(table, 117, 3, 0).current, 3);
    v = CREDITS_Layout(table, 118, 3, 0);
    EXPECT_EQ(v.current, 9);
    EXPECT_EQ(v.switched, 0);
    // ... and redraws the whole screen when it reaches the top of the text area.
    EXPECT_EQ(CREDITS_Layout(table, 130, 9, 0).switched, 1);
    // Lines outside rows 81..198 are not printed.
    EXPECT_EQ(CREDITS_Layout(table, 105, 3, 0).lines, 1);
    EXPECT_EQ(CREDITS_Layout(table, 118, 3, 0).lines, 0);
    // The end: the position after the last row (315) at most 81 above the offset.
    EXPECT_EQ(CREDITS_Layout(table, 233, 9, 0).end, 0);
    EXPECT_EQ(CREDITS_Layout(table, 234, 9, 0).end, 1);
    CreditsEntry empty[] = {{nullptr, nullptr, 0, 0, 0}};
    EXPECT_EQ(CREDITS_Layout(empty, 0, 0, 0).end, 1);
}

class CreditsScreen : public ScreenTest {
protected:
    static int32_t gCalls;
    static void Caller(int32_t) {
        if (++gCalls == 1)
            FESCREEN_Goto(FESLOT_CREDITS);
        else
            gFrontEndExit = 1;
    }
    // Runs the credits from team select; the number of the credits' frames.
    int32_t Run(CreditsEntry *table) {
        gCalls = 0;
        CREDITS_SetTable(table);
        FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
        FESCREEN_SetScreen(FESLOT_CREDITS, CREDITS_Screen);
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        gFrontEndExit = 0;
        FESCREEN_Loop();
        CREDITS_SetTable(nullptr);
        EXPECT_EQ(gCalls, 2); // back where the credits were called from
        return Record().frames;
    }
};
int32_t CreditsScreen::gCalls = 0;

TEST_F(CreditsScreen, TheTextScrollsTwentyUnitsASecondAndTheScreenEndsElevenFramesAfter) {
    // One line at 81: it has left when the offset is 13, 65 ticks (a frame a tick) in.
    CreditsEntry table[] = {{"ONE LINE", nullptr, 0, 0, 0}, {nullptr, nullptr, 0, 0, 0}};
    EXPECT_EQ(Run(table), 65 + 11);
    EXPECT_GT(table[0].roleWidth, 0); // filled at the first showing
    // Its header bar is back on, and the menu music.
    EXPECT_EQ(gFEFrameBars.barEnabled, 1);
    const auto &s = Record().sounds;
    ASSERT_GE(s.size(), 6u);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 3),
              (std::vector<int32_t>{FESOUND_ENTER, FESOUND_MUSICOFF, FESOUND_MUSIC}));
    EXPECT_EQ(s[2].second, 4);
    EXPECT_EQ(std::vector<int32_t>(codes.end() - 3, codes.end()),
              (std::vector<int32_t>{FESOUND_LEAVE, FESOUND_MUSICOFF, FESOUND_MUSIC}));
    EXPECT_EQ(s.back().second, 3);
}

TEST_F(CreditsScreen, AnEmptyTableEndsAfterElevenFrames) {
    CreditsEntry empty[] = {{nullptr, nullptr, 0, 0, 0}};
    EXPECT_EQ(Run(empty), 11);
}

TEST_F(CreditsScreen, AcceptOrBackEndsItAtOnce) {
    for (uint16_t word : {uint16_t(FEBTN_ACCEPT), uint16_t(FEBTN_BACK), uint16_t(FEBTN_ACCEPT2)}) {
        Record().frames = 0;
        Record().script.clear();
        Record().start = timerticks();
        Tap(30, word);
        EXPECT_LE(Run(CREDITS_Table()), 32) << word;
        EXPECT_GE(Record().frames, 29) << word;
    }
}

} // namespace
