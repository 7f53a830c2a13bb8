// Lines, outline polygons and blended pixels.
#pragma once

#include "lib/gfx/polyfill.h"

#include <cstdint>

// A one-pixel line, both ends included, clipped to the clip box; colour is a pixel value of the
// window's depth.
void drawline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// Polygons whose every row covers the pixels from the leftmost to the rightmost pixel of their
// own outline (outline included). The points follow n as (x, y) argument pairs, or come as an
// array. The plain forms take the second side's extent from its first row outside the first
// side's; the merge forms widen each row by every pixel.
void vectorshape(uint32_t colour, int32_t n, ...);
void vectorshapemerge(uint32_t colour, int32_t n, ...);
void vectorshapelines(uint32_t colour, int32_t n, const polypoint *points);
void vectorshapelinesmerge(uint32_t colour, int32_t n, const polypoint *points);

// One edge of an outline: from the end with the smaller y, and the pixel it takes at each step.
struct vectoredge {
    int32_t x0, y0, x1, y1; // start (the upper end) and end
    int32_t steps;          // pixels
    uint32_t slope;         // minor over major, 0.32
    uint8_t kind;           // 0..9 (below)
};
enum : uint8_t {
    EDGE_HORIZONTALBACK = 0, // a horizontal run given right to left
    EDGE_HORIZONTAL = 1,
    EDGE_VERTICAL = 2,
    EDGE_DIAGONALLEFT = 3,
    EDGE_DIAGONALRIGHT = 4,
    EDGE_STEEPLEFT = 5,
    EDGE_STEEPRIGHT = 6,
    EDGE_SHALLOWLEFT = 7,
    EDGE_SHALLOWRIGHT = 8,
    EDGE_POINT = 9,
};
void setupedge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, vectoredge *edge);
// The leftmost and rightmost pixel of the edge on a row it crosses.
void edgerowextent(const vectoredge &edge, int32_t row, int32_t *left, int32_t *right);
// Draws the edge's own pixels.
void drawedgeline(const vectoredge *edge, uint32_t colour);
// The polygon of n edges set up by setupedge, given in order around the outline (each edge
// meets the next, the last meets the first), filled as vectorshapelines (or ...merge) fills the
// polygon of their vertices, from the edges as they were set up. Edges that do not join into
// one closed outline draw nothing; one edge draws its own pixels.
void vectorshapeedges(uint32_t colour, int32_t n, const vectoredge *const *edges);
void vectorshapeedgesmerge(uint32_t colour, int32_t n, const vectoredge *const *edges);
// Rows first .. first + rows - 1 from left[i] to right[i] inclusive; a row whose right end lies
// left of its left end is skipped.
void fillrowextents(const int32_t *left, const int32_t *right, int32_t first, int32_t rows,
                    uint32_t colour);

// Composites a premultiplied 0xAARRGGBB colour over the pixel (x, y); every channel is held at
// full rather than carried into its neighbour.
void blendpixel(int32_t x, int32_t y, uint32_t colour);
void putblendpixel(int32_t x, int32_t y, uint32_t colour);
