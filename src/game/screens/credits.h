// The credits screen, slot 32: the list of the game's makers scrolls upward over a fixed frame,
// the illustration beside the text changing at marked places, with its own music. It runs
// without the header bar and returns to the screen that called it.
//
// The text scrolls 20 half-resolution units a second (one unit every 5 ticks) through the text
// area, rows 81..198; the screen ends by itself 11 frames after the last line has left the top,
// or at once on accept or back. Main thread only.
#pragma once

#include <cstdint>

// One row of the credits: a role line and a name line, each optional. A role of fewer than two
// characters is a picture marker instead: from there on the illustration is picture number
// picture (0..7 the first series, 8..15 the second). The widths (half-resolution) are filled in
// at the first showing. The table ends with a row whose two texts are both null.
struct CreditsEntry {
    const char *role;
    const char *name;
    int16_t picture;
    int16_t roleWidth, nameWidth;
};

constexpr int32_t CREDITS_PICTURES = 16;
constexpr int32_t CREDITS_TOP = 81, CREDITS_BOTTOM = 198;
constexpr int32_t CREDITS_ENDFRAMES = 10; // frames the end is reported before the screen ends
constexpr int32_t CREDITS_TICKSPERUNIT = 5;

// The game's own table, and the one the screen shows (tests give it another).
CreditsEntry *CREDITS_Table();
void CREDITS_SetTable(CreditsEntry *table);
int32_t CREDITS_Rows(const CreditsEntry *table);

// What one drawing at scroll offset s did.
struct CreditsView {
    int32_t current;  // the illustration shown
    int32_t switched; // the illustration changed at this offset (the whole screen redrawn)
    int32_t lines;    // lines printed in the text area
    int32_t end;      // the position after the last row, less s, is at most 81
};
// Lays the table out at offset s from the current illustration; prints the lines when draw is
// set (the widths must be filled).
CreditsView CREDITS_Layout(CreditsEntry *table, int32_t s, int32_t current, int32_t draw);
void CREDITS_FillWidths(CreditsEntry *table);

void CREDITS_Screen(int32_t slot);
