// What the textured polygons stand on: the integer reciprocal table, bilinear sampling of ARGB
// shapes with its blended span, and the clip stages of polygons whose points carry texture
// coordinates.
#pragma once

#include "lib/gfx/polyfill.h"

#include <cstdint>

struct shape;

// Entry 0 is 0, entry n is 2^30 / n + 1 (truncated).
constexpr int32_t RECIPROCALS = 1024;
extern uint32_t reciprocaltable[RECIPROCALS];
void initreciprocals();

// An ARGB value from the texel at address (rowbytes a row), its right neighbour, the one below
// and the one below-right, weighted in quarters by the top two bits of u's and v's fractions;
// a zero fraction does not read that neighbour.
uint32_t sampletexelbilinear(const uint8_t *texel, int32_t u, int32_t v, int32_t rowbytes);
// count pixels from (x, y) rightwards sampled at (u, v), (u + du, v + dv), ... from a 32-bit
// ARGB shape and blended into the window (the shape's colours count as premultiplied). Samples
// never leave the shape.
void texspanbilinear(const shape *s, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x,
                     int32_t y, int32_t count);
// The whole shape scaled to width x height (a negative width mirrors) at (x, y).
void drawshapebilinear(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height);

// Clip stages: the screen points against one side of the clip box, texture points carried
// along; the lists are replaced by the stage's own buffers. The new count, or 0 when the result
// would not fit.
int32_t cliptexpolyleft(int32_t n, const polypoint **screen, const polypoint **texture);
int32_t cliptexpolyright(int32_t n, const polypoint **screen, const polypoint **texture);
int32_t cliptexpolytop(int32_t n, const polypoint **screen, const polypoint **texture);
int32_t cliptexpolybottom(int32_t n, const polypoint **screen, const polypoint **texture);
// The crossing of the edge from inside point a to outside point b with x = c (y = c), texture
// interpolated: 1 with the point written, 0 when it is a itself.
int32_t clipedgeatx(polypoint a, polypoint b, polypoint ta, polypoint tb, polypoint *out,
                    polypoint *textureout, int32_t c);
int32_t clipedgeaty(polypoint a, polypoint b, polypoint ta, polypoint tb, polypoint *out,
                    polypoint *textureout, int32_t c);
