// The in-game text layer: the level switch, colour calls only on change, the positions of the
// aligned forms and the shadow copy.
#include <gtest/gtest.h>

#include "game/present/overlaytext.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> gCalls;

// Puts recording functions in place of the library's text calls, so the tests compare strings and
// need no screen or font.
class OverlayText : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        gOverlayTextCalls.colour = [](uint32_t fg, uint32_t bg) {
            gCalls.push_back("colour " + std::to_string(fg) + "," + std::to_string(bg));
        };
        gOverlayTextCalls.print = [](const char *text, int32_t x, int32_t y) {
            gCalls.push_back(std::string(text) + " at " + std::to_string(x) + "," +
                             std::to_string(y));
        };
        // Every character 7 pixels wide.
        gOverlayTextCalls.width = [](const char *text) {
            return int32_t(std::char_traits<char>::length(text) * 7);
        };
        gOverlayTextLevel = 1;
        // Zero is the starting point for the change checks: a first call with 5, 6 differs from it
        // and so reaches the library.
        gTextColour = gTextBackColour = gTextShadowColour = 0;
    }
    // The calls and the level are globals, so they are put back for whatever test runs next.
    void TearDown() override {
        gOverlayTextCalls = DISPLAY_DefaultTextCalls();
        gOverlayTextLevel = 1;
    }
};

TEST_F(OverlayText, LevelZeroDrawsNothingButStillMeasures) {
    gOverlayTextLevel = 0;
    DISPLAY_Text("abc", 1, 2);
    DISPLAY_TextRight("abc", 100, 2);
    DISPLAY_TextCentredShadow("abc", 50, 2);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(DISPLAY_TextWidth("abc"), 21);
}

TEST_F(OverlayText, ColoursReachTheLibraryOnlyWhenTheyChange) {
    DISPLAY_SetTextColours(5, 6);
    DISPLAY_SetTextColours(5, 6);
    // The shadow colour 9 is dropped along with the call, since the unchanged pair ends the work
    // early; the check below finds it still 0.
    DISPLAY_SetAllTextColours(5, 9, 6); // same foreground and background: no call
    EXPECT_EQ(gCalls, std::vector<std::string>{"colour 5,6"});
    EXPECT_EQ(gTextShadowColour, 0);
    // A new foreground is enough to let the shadow colour through and to make the second library
    // call.
    DISPLAY_SetAllTextColours(4, 9, 6);
    EXPECT_EQ(gTextShadowColour, 9);
    DISPLAY_SetShadowColours(3, 8); // stored only
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gTextBackColour, 8);
}

// At level 2 the shadow forms print twice: first in the shadow colour, 2 right and 2 down, then
// the text itself on top. At level 1 the first copy is left out. The raised forms sit 5 higher, so
// 50 becomes 45, and 47 for their shadow.
TEST_F(OverlayText, AlignedAndShadowedPositions) {
    struct Case {
        void (*draw)(const char *, int32_t, int32_t);
        int32_t level;
        std::vector<std::string> calls;
    };
    // "abcd" is 28 pixels wide: centred 14 to the left, right-aligned 28, so its last column
    // is x - 1.
    const Case cases[] = {
        {DISPLAY_Text, 1, {"abcd at 100,50"}},
        {DISPLAY_TextCentred, 1, {"abcd at 86,50"}},
        {DISPLAY_TextCentredRaised, 1, {"abcd at 86,45"}},
        {DISPLAY_TextRight, 1, {"abcd at 72,50"}},
        {DISPLAY_TextShadow, 1, {"colour 1,2", "abcd at 100,50"}},
        {DISPLAY_TextShadow, 2, {"colour 3,2", "abcd at 102,52", "colour 1,2", "abcd at 100,50"}},
        {DISPLAY_TextRightShadow,
         2,
         {"colour 3,2", "abcd at 74,52", "colour 1,2", "abcd at 72,50"}},
        {DISPLAY_TextCentredRaisedShadow,
         2,
         {"colour 3,2", "abcd at 88,47", "colour 1,2", "abcd at 86,45"}},
    };
    for (const Case &c : cases) {
        // Set directly and not through the setters, so no colour call enters the log. The shadow
        // forms still issue "colour 1,2" although these values already match.
        gTextColour = 1;
        gTextBackColour = 2;
        gTextShadowColour = 3;
        gOverlayTextLevel = c.level;
        gCalls.clear();
        c.draw("abcd", 100, 50);
        EXPECT_EQ(gCalls, c.calls);
    }
    // Odd widths halve toward zero.
    gCalls.clear();
    // The level is still 2 from the last case, yet the plain form prints a single copy and makes
    // no colour call.
    DISPLAY_TextCentred("abc", 100, 0); // 21 / 2 = 10
    EXPECT_EQ(gCalls, std::vector<std::string>{"abc at 90,0"});
}

} // namespace
