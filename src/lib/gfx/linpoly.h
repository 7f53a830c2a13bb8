// Linearly textured polygons: a shape mapped onto up to 64 screen points, a 16.16 texture
// point for each, texture coordinates interpolated down the edges and across each row; each
// row drawn by the span routine of the window's depth and the drawing mode.
//
// Modes on 8-bit windows: 0 every texel; 1 texel 255 left out; 2 shadows (texel 254 darkens the
// pixel through the remap table, 255 left out); 3 bilinear blend of an ARGB shape; 4 through
// the palette index map; 5 the same, 255 left out; 6 mode 2's rule on the mapped texel; 7 the
// pixel through the blend table of the texel. On 15- and 16-bit windows mode 0 and 4 write
// every texel and the others leave texel 0 out. Other depths are not drawn.
#pragma once

#include "lib/gfx/polyfill.h"

#include <cstdint>

struct shape;

// Builds the row tables, the edge table and the float reciprocals (once).
void linpolyinit();

// Returns 0 (nothing drawn), 1 (finished) or -1 (stopped where the outline turns upwards), as
// fillpoly. area as fillpoly's (0: worked out).
int32_t linpoly(const shape *s, int32_t n, const polypoint *texture, const polypoint *screen,
                int32_t area, int32_t mode);
// The whole shape onto four screen points, top-left first, then clockwise in the texture.
int32_t linpolyshape(const shape *s, const polypoint *screen, int32_t area, int32_t mode);
int32_t linpolyptrs(const shape *s, int32_t n, const polypoint *texture,
                    const polypoint *const *screen, int32_t area, int32_t mode);

// Makes the general texture row table hold i x rowbytes for i = 0 .. rows + 1.
void settexrowtable(int32_t rowbytes, int32_t rows);

// The row table the last polygon read its texture rows from, and its length (for tests).
const int32_t *linpolyrowtable();
// The power-of-two row table for 2^s byte rows (null for s = 8 and 9, which are never built).
const int32_t *linpolypow2table(int32_t s);
// Rows the general table holds.
int32_t linpolygeneralrows();
