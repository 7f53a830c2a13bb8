// The colour scheme of the screen being entered, the season screens' grid mapping, and two
// upper-case text helpers that screens and the results screens share.
//
// Three schemes, each a four-character title-picture tag and two colours in 16-bit and 15-bit
// pixels: 0 blue (network and modem set-up, exhibitions, playoffs), 1 teal (options, leaders,
// trades, player creation, the home run derby), 2 green (seasons, series, practice).
#pragma once

#include <cstdint>

// Set by the modem set-up screen's loader, cleared by team select; on slots 9 and 10 it turns
// the title picture's tag to "0001".
extern int32_t gFEModemEntered;

// The current screen's scheme 0..2; its tag (five bytes with the NUL) and its two colours for
// 16-bit pixels (pixelFlag nonzero) or 15-bit pixels. Every output may be null.
int32_t FESCREEN_PickColourScheme(char *outTag, uint32_t *outFirst, uint32_t *outSecond,
                                  int32_t pixelFlag);
// The item of cell (row, column) of a six-row, five-column grid: row x 5 + column, in a season
// through the season grid (cells 4 and 19 give 1000, no item).
int32_t MENU_MapChoice(int32_t row, int32_t column);
// a..z to capitals, other bytes kept.
void TEXT_UpperInPlace(char *text);
void TEXT_CopyUpper(const char *source, char *destination);
