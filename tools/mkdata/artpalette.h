// The game palette's ranges, a contract between the art files and the palette the game puts
// together from them: stadium 0..69, field 70..95, the shared in-game art 96..99 and
// 228..255, the home team's art 100..182 (181 chalk white in every home file), the away
// team's art 183..227. A picture uses only its own file's range and the shared one; its colour
// table holds the whole 256 entries, its own range filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PaletteRange {
    int32_t first, last; // inclusive
};
constexpr PaletteRange kStadiumRange{0, 69}, kFieldRange{70, 95}, kHomeRange{100, 182},
    kAwayRange{183, 227};
constexpr int32_t kChalkWhite = 181;
// The shared entries the pictures and painters name.
enum : uint8_t {
    PAL_AMBER = 96,  // 96..98 the board digits, bright to dim
    PAL_BOARD = 99,  // the board's black
    PAL_NIGHT = 228, // night sky
    PAL_WHITE = 229,
    PAL_LIGHTGREY = 230,
    PAL_GREY = 231,
    PAL_OVERCAST = 232,
    PAL_SEAM = 233,
    PAL_DARKRED = 234,
    PAL_TAN = 235,
    PAL_BALLDOT = 236,
    PAL_BROWN = 237,
    PAL_DARKBROWN = 238,
    PAL_NAVY = 239,
    PAL_NAVYDARK = 240,
    PAL_SKIN = 241, // 241..243 light to dark
    PAL_GLOVE = 244,
    PAL_BLACK = 245,
    // 246, 248 and 249 dark, middle and light grey (the skies' colours are among them); the
    // rest the overlays' art: the pads' colours and the stamina pieces.
    PAL_DARKGREY = 246,
    PAL_GREEN = 247,
    PAL_MIDGREY = 248,
    PAL_ICONGREY = 249,
    PAL_RED = 250,
    PAL_YELLOW = 251,
    PAL_BLUE = 252,
    PAL_DAY = 253,
    PAL_SILHOUETTE = 254,
    PAL_KEY = 255,
};
// The shared entries as ARGB (the rest 0).
std::vector<uint32_t> sharedpalette();
// True when i is in the shared ranges.
inline bool sharedentry(int32_t i) {
    return (i >= 96 && i <= 99) || i >= 228;
}
// Empty when every 8-bit picture of the bank keeps to range and the shared entries and every
// colour table defines its range (and, for a home file, entry 181 is white); else what breaks.
// One further entry (extra) may be allowed, as the chalk in the inset backgrounds.
std::string checkpaletterange(const std::vector<uint8_t> &bank, PaletteRange range, bool home,
                              int32_t extra = -1);
// The nearest entry of palette (ARGB) in first..last to a 0xRRGGBB colour.
uint8_t nearestinrange(const std::vector<uint32_t> &palette, int32_t first, int32_t last,
                       uint32_t colour);
