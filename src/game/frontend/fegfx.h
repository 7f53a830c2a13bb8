// Picture effects of the front end: the full-screen picture fade of the start-up screens, a
// picture faded inside its own rectangle (the header band's ticker), and masked pictures.
//
// The fade draws its picture once into a 640 x 480 work window and then blends the work window
// into the current window at level/16 brightness, two pixels a step as 32-bit words, with
// shifts, masks and adds only (no multiplication). It needs a 15- or 16-bit display, which the
// front end always has; other depths are refused. Main thread only.
#pragma once

#include <cstdint>

struct shape;

// Level -1: the work window is made and the picture drawn into it; -2: the current page is
// cleared to 0 and the work window freed; 0..16 (higher levels count as 16): one blend step,
// paced to one step a timer tick, the whole screen marked dirty. Returns 0 when refused (no
// work window, or a depth other than 15 and 16 bits), else 1.
int32_t FEGFX_FadePicture(const shape *picture, int32_t level);
// Two pixels (a 32-bit word) at level 0..16: level/16 of each channel, as the sum of the
// halves, quarters, eighths and sixteenths that make it up. 5-6-5 pixels, or 5-5-5 ones.
uint32_t FEGFX_BlendPair(uint32_t pair, int32_t level, int32_t fiveFiveFive);
// Blends pairs pixel pairs (4 bytes each) of a row from source into destination.
void FEGFX_BlendRow(const uint8_t *source, uint8_t *destination, int32_t pairs, int32_t level,
                    int32_t fiveFiveFive);

// The picture at (x, y) (half-resolution) at brightness 255 - level x 255 / 65535, inside its own
// rectangle: level 0 full brightness, 65,535 and 65,536 nothing of the picture (what is under
// it shows), above that nothing is drawn.
struct ShapeRef;
void FEGFX_FadeInRect(const ShapeRef &picture, int32_t x, int32_t y, int32_t level);

// A masked picture: a 16-bit window as wide as the mask (at least minimumWidth) and as tall,
// holding the picture drawn at (x - offset, -b); every pixel whose mask pixel (the mask drawn in
// a scratch window of the same size at (a - offset, 0)) is not 0x0020 becomes 0, transparent.
// Display pixels. The window comes back through out (null on failure) for the caller to draw and
// free; 1 when built, 0 without a mask or memory. The current window is kept.
struct window;
int32_t FEGFX_BuildMaskedPicture(const shape *picture, int32_t x, const shape *mask, window **out,
                                 int32_t a, int32_t b, int32_t offset, int32_t minimumWidth);

// A player's card at (x, y) (half-resolution): a backing of FEGFX_CARDWIDTH x FEGFX_CARDHEIGHT
// in the interface's second frame colour with a highlight rule along its top, the picture (if
// any) at its left inside a dark well, and up to three lines of text beside it, the first (the
// name) in the highlight colour. A null line is skipped. The current text font is used.
constexpr int32_t FEGFX_CARDWIDTH = 114, FEGFX_CARDHEIGHT = 44;
void FEGFX_DrawPlayerCard(const shape *picture, int32_t x, int32_t y, const char *const lines[3]);
