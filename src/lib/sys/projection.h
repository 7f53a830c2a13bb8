// The 3D projection's screen parameters, and the inverse colour map that turns a colour into
// the nearest palette index.
#pragma once

#include <cstdint>

// Projection parameters, set at start-up. Angles are half-angles on the 1,024-step circle;
// focal lengths are in pixels, the vertical one negative because screen y grows downwards.
extern int32_t projoriginx, projoriginy;      // screen origin
extern int32_t projhalfwidth, projhalfheight; // half the view's size
extern int32_t projcentrex, projcentrey;      // origin + half size
extern int32_t projhangle, projvangle;        // view half-angles
extern int32_t projfocalx, projfocaly;        // focal lengths
extern int32_t projaspect;                    // 16.16, 1.0

// Stores the origin and recomputes the centre.
void setprojectionorigin(int32_t x, int32_t y);
// Half-angles in degrees (converted by degrees * 1024 / 360) and the screen size.
void setprojection(int32_t hdegrees, int32_t vdegrees, int32_t width, int32_t height);
// The same with 1,024-step angles. A vertical angle of 0 derives the vertical focal length from
// the horizontal one and the aspect factor, and the vertical angle from that.
void setprojectionangles(int32_t hangle, int32_t vangle, int32_t width, int32_t height);

// Fills an inverse colour map: a cube of (2^bits)^3 palette indices, indexed by
// (red >> (8 - bits)) << 2 bits | (green >> (8 - bits)) << bits | (blue >> (8 - bits)), each
// cell holding the candidate entry nearest to the cell's centre (the first one on a tie).
// palette: count entries 0xAARRGGBB (count at most 256); work: one 32-bit squared distance per
// cell; candidates: a flag per entry (null: every entry takes part). bits is 1..8; other values
// fill nothing and return 0. Cells no candidate reaches hold 0.
int32_t buildinversetable(int32_t count, int32_t bits, const uint32_t *palette, uint32_t *work,
                          uint8_t *table, const uint8_t *candidates);
