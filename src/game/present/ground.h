// The playing field, painted row by row as a textured plane: each screen row that shows ground
// is traced back onto y = 0 at its two ends and walked in 16.16 steps through the park's
// 1,024 x 1,024 infield picture and a 128 x 128 outfield tile repeated everywhere else. Rows
// of ground beyond the ring round the park's walls get a flat colour.
//
// The ground frame is turned 45 degrees from the world frame so the texture's columns run from
// home plate to centre field: X = -(x + z) c, Z = (x - z) c (c = sqrt 1/2); texel u = -X / 3.2
// + 512, v = Z / 3.2 + 896 (3.2 field units a texel; home plate at texel 512, 896).
//
// Main thread only; draws into the current window, which must be 8 bits a pixel.
#pragma once

#include <cstdint>

#include "game/present/r3d.h"

// Each computed row serves two screen rows when set (Low field quality; the frame step copies
// it in every frame).
extern int32_t gGroundDoubleLine;

// Takes "infl" and "outf" of the park's field bank (fatal when missing), rebuilds the ring at
// the next draw and makes the fill colour 0.
void GROUND_SetFieldShapes(const void *bank);
// Forgets the field pictures (their bank is being freed): the ground draws nothing until the
// next GROUND_SetFieldShapes.
void GROUND_ClearFieldShapes();
void GROUND_SetSkyColour(uint32_t pixel);
// camera: heading, pitch, eye x, y, z, horizontal and vertical half-angles (16-bit turns).
void GROUND_Draw(const R3dView &view, const int32_t camera[7]);
// The view the ground is traced through, in the ground frame (W, H the screen size).
void GROUND_View(R3dView *ground, const int32_t camera[7], int32_t width, int32_t height);
// The ground point under a pixel, in texels without the (512, 896) offset: (-X / 3.2, 0,
// Z / 3.2). 0 when the pixel's ray runs parallel to the ground (nothing written), else 1.
int32_t GROUND_PointAtPixel(int32_t x, int32_t y, const R3dView &ground, R3dPoint *out);
// The rows [lo, hi) that outline segments (count pairs of point indexes a, b) cover on a screen
// height rows high, with a segment that crosses the eye's plane reaching the top or the bottom by
// the direction its projection runs. Starts from lo = height, hi = 0; not clamped.
void GROUND_OutlineRows(int32_t count, const ScreenPoint *screen, const double *depths,
                        const int32_t *pairs, int32_t *lo, int32_t *hi);

// The row state the span samplers walk: start texel and steps, 16.16 (wrapping).
struct GroundSpan {
    uint32_t u, v, du, dv;
};
void GROUND_SpanInfield(uint8_t *line, int32_t width, GroundSpan s);
void GROUND_SpanOutfield(uint8_t *line, int32_t width, GroundSpan s);
void GROUND_SpanMixed(uint8_t *line, int32_t width, GroundSpan s);
