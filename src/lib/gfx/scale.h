// Scaled shapes: a shape stretched or shrunk into any rectangle of the current window, mirrored
// when a size is negative, clipped, converted when its type differs from the window's.
#pragma once

#include <cstdint>

struct shape;

// Into the rectangle with left column x and top row y, |width| x |height| pixels; a negative
// width mirrors left to right, a negative height top to bottom; 0 draws nothing.
void scaleshape(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height);
void scaleshapeto(int32_t width, int32_t height, const shape *s, int32_t x, int32_t y);
// With the shape's centre (scaled) at (x, y).
void scaleshapecentred(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height);
void scaleshapecentredto(int32_t width, int32_t height, const shape *s, int32_t x, int32_t y);
// At the position stored in the shape.
void scaleshapeatpos(const shape *s, int32_t width, int32_t height);
void scaleshapeatposto(int32_t width, int32_t height, const shape *s);
