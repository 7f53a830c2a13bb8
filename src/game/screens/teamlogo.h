// A club's logo from the logo archive (zlogos.big of the front end's folder, bank logos.psh),
// for the screens that show one club at a time, and the logo work window the series screens
// draw each logo through. Main thread only.
#pragma once

#include <cstdint>

struct ShapeRef;
struct window;

// Loads the logo archive (its block into *outArchive, which the caller gives back with
// purgemem) and locates the logo of team mod 32 into *outShape (cleared when it is missing).
void TEAMLOGO_Load(int32_t team, void **outArchive, ShapeRef *outShape);

// The league whose emblem a club stands on: league 0 for its clubs (0..14) and its all-star
// team (30), league 1 for the rest.
inline int32_t TEAMLOGO_EmblemLeague(int32_t team) {
    return team <= 14 || team == 30 ? 0 : 1;
}

// The logo work window: 150 x 100 half-resolution units at 16 bits, null without memory.
constexpr int32_t TEAMLOGO_WINDOWWIDTH = 150, TEAMLOGO_WINDOWHEIGHT = 100;
window *TEAMLOGO_CreateWindow();
// The logo drawn centred into the cleared work window, and the window drawn with its top at y
// centred on x (half-resolution units): what is black in it lets the screen show through, so a
// logo smaller than the window covers no more than itself. Without a window the logo is drawn
// directly at the same place; without a logo nothing is drawn.
void TEAMLOGO_DrawThrough(window *work, const ShapeRef &logo, int32_t centreX, int32_t top);
