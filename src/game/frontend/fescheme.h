// The colour scheme of the screen being entered, the season screens' grid mapping, and two
// upper-case text helpers that screens and the results screens share; beside them a few
// helpers that no screen calls yet (two linear scalings and their inverses, a masked-picture
// starter and a two-shape drawer).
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

// Linear scalings in signed integers with truncating division (worked in 64 bits, so that no
// input overflows on the way): x x 4,272 / 10,000 and its inverse x x 10,000 / 4,272;
// ((x x 10,000 / 100) / 3,281) x 12 and its inverse x x 328,100 / 12 / 10,000.
int32_t FESCREEN_ScaleDown(int32_t x);
int32_t FESCREEN_ScaleUp(int32_t x);
int32_t FESCREEN_ToTwelfths(int32_t x);
int32_t FESCREEN_FromTwelfths(int32_t x);

// Frees the window in *held (when there is one) and builds in its place the masked picture of
// picture at x (FEGFX_BuildMaskedPicture): the mask x - a quarter of the picture's width, 100
// rows of the picture skipped, offset 780 left of x 160 and 900 from there on, at least 120
// wide. The build's result.
struct shape;
struct window;
int32_t FESCREEN_StartMaskedPicture(window **held, const shape *picture, const shape *mask,
                                    int32_t x);

// Entry n of table at (46, y) and entry n of companions at (283 - offset, y), on the
// half-resolution grid (FEDRAW_Shape); a missing shape is left out.
struct ShapeRef;
void FESCREEN_DrawShapePair(const ShapeRef *table, const ShapeRef *companions, int32_t n, int32_t y,
                            int32_t offset);
