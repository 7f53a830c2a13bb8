/*
 * Prints text in a cell of fixed width by trying the current font, then the smaller box face, then
 * dropping characters from the end until it fits.
 */
#include "game/screens/fittext.h"

#include <cstdio>
#include <cstring>

#include "game/frontend/fetext.h"
#include "lib/font/text.h"

int32_t FITTEXT_Print(int32_t x, int32_t y, const char *text, uint32_t colour, int32_t width) {
    if (!text) return 0;
    FETEXT_NoteCell(x, width, text);
    if (FETEXT_Width(text) <= width) {
        FETEXT_PrintColour(x, y, text, colour);
        return FETEXT_Width(text);
    }
    // The font in use, to select again after the smaller face.
    const font *current = reinterpret_cast<const font *>(textstate.font);
    const size_t currentSize = textstate.fontsize;
    FETEXT_SelectFont(gFEBoxFont);
    char cut[64];
    std::snprintf(cut, sizeof cut, "%s", text);
    // Each pass drops one character and measures again; an empty string ends the loop even when
    // width is zero.
    for (size_t n = std::strlen(cut); n > 0 && FETEXT_Width(cut) > width; --n)
        cut[n - 1] = '\0';
    FETEXT_PrintColour(x, y, cut, colour);
    const int32_t printed = FETEXT_Width(cut);
    if (current) setfont(current, currentSize);
    return printed;
}
