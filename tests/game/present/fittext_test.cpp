/*
 * Checks how a name is shortened to fit a width, with the measuring function passed in by the
 * caller. The first two tests count one pixel a character, so each limit can be read as a letter
 * count, and the last measures with the jersey lettering's own widths. A text fits only when its
 * width is strictly below the limit.
 */
#include "game/present/fittext.h"

#include "game/present/headjersey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One pixel a character.
int32_t Chars(const char *text) {
    return int32_t(std::strlen(text));
}

TEST(FitText, ShortensByTheInitialThenTheSurnameThenLetters) {
    struct Case {
        const char *name;
        int32_t limit, surnameOnly;
        const char *fitted;
    } cases[] = {
        {"JOHN SMITH", 11, 0, "JOHN SMITH"}, // 10 < 11: whole
        {"JOHN SMITH", 10, 0, "J. SMITH"},
        {"JOHN SMITH", 8, 0, "SMITH"},
        {"JOHN SMITH", 5, 0, "SMIT"},
        {"JOHN SMITH", 11, 1, "SMITH"}, // surname only, although the whole fits
        {"KEN GRIFFEY JR", 14, 0, "K. GRIFFEY JR"},
        {"KEN GRIFFEY Jr", 11, 0, "GRIFFEY Jr"},
        {"KEN GRIFFEY jr", 4, 0, "GRI"},
        {"ICHIRO", 4, 0, "ICH"}, // one word: cut from the end
        {"JOHN SMITH", 0, 0, ""},
        {"JOHN SMITH", -3, 1, ""},
        {" SMITH", 3, 0, " S"}, // a leading space is no break
    };
    for (const Case &c : cases) {
        char out[32];
        // Filled with letters, the buffer holds no terminator, so the text reads right only if the
        // call writes its own.
        std::memset(out, 'x', sizeof out);
        EXPECT_STREQ(DISPLAY_FitText(out, sizeof out, c.name, c.limit, Chars, c.surnameOnly),
                     c.fitted)
            << c.name << " in " << c.limit;
    }
}

TEST(FitText, NeverWritesPastTheDestination) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    const std::string name = "BARTHOLOMEW ALEXANDER";
    // Size 6 leaves room for five letters and the terminator; the limit of 100 plays no part here.
    DISPLAY_FitText(out, 6, name.c_str(), 100, Chars, 0);
    EXPECT_STREQ(out, "BARTH");
    EXPECT_EQ(out[6], 'x');
    DISPLAY_FitText(out, 6, name.c_str(), 4, Chars, 1);
    EXPECT_STREQ(out, "ALE");
}

TEST(FitText, TheJerseyLetteringMeasuresBlanksAndCapitalsOnly) {
    // A blank is 4 wide, and the apostrophe and full stop add nothing.
    EXPECT_EQ(JERSEY_NameWidth("IW M"), 3 + 8 + 4 + 7);
    EXPECT_EQ(JERSEY_NameWidth("O'NEIL."), 5 + 6 + 6 + 3 + 6);
    char out[32];
    EXPECT_STREQ(DISPLAY_FitText(out, sizeof out, "WILLIAM WASHINGTON", 59, JERSEY_NameWidth, 1),
                 "WASHINGTON");
}

} // namespace
