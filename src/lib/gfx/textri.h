// Textured triangles: a triangle of a shape mapped affinely onto a triangle of the current
// window, one span a row, with the texture span routines the scaled-shape drawer shares.
//
// The texture's pixel size must match the window's: 1 byte (8 bits), 2 (15 and 16) or 4 (32).
// Points are pixel centres; a triangle covers the rows from its top vertex's row up to but not
// including its bottom vertex's row, and on each row the pixels from floor(left x) up to but
// not including floor(right x).
#pragma once

#include <cstdint>

struct shape;

// Spans of up to this many pixels (wider triangles are not drawn).
constexpr int32_t TEXSPANMAX = 1536;

// ---- span state --------------------------------------------------------------------------

// The texture's pixels, the per-pixel texel offsets of the current span and the texture's size
// in bytes (no texel outside it is ever read).
extern const uint8_t *texspanbase;
extern const int32_t *texspanoffsets;
extern int32_t texspanbytes;
extern int32_t texoffsettable[TEXSPANMAX + 2];
// 16-bit pixels of 8-bit texels on 16-bit windows (texspanpal16 and its twins).
extern uint16_t texpalette16[256];
// 256 pointers to 256-byte blend tables (set by the caller; nothing in the library does).
extern const uint8_t *const *texblendtables;

void settexspan(const uint8_t *base, const int32_t *offsets, int32_t bytes);
void settexblendtables(const uint8_t *const *tables);
// Entries in pairs, 2 x ((length + 1) / 2) of them: entry k is the texel offset of pixel k,
// ((u + k du) >> 16) + ((v + k dv) >> 16) x width. length is at most TEXSPANMAX.
void settexoffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t width,
                   int32_t length);

// A span routine: count pixels from the window's pixel base + destination offset; pixel k takes
// the texel at texture base + texel byte offset + offset table[k] (in texels).
using texspanfunc = void (*)(int32_t destination, int32_t texel, int32_t count);

void texspan(int32_t destination, int32_t texel, int32_t count);
void texspanmmx(int32_t destination, int32_t texel, int32_t count);
void texspanp6(int32_t destination, int32_t texel, int32_t count);
// Texel 255 (8 bits) or 0 (16 and 32 bits) leaves the window alone.
void texspankey(int32_t destination, int32_t texel, int32_t count);
// 8-bit texels on 16-bit windows through texpalette16: all; all but 255; and the darkening twin
// (253 three quarters, 254 half of the destination, 255 left alone).
void texspanpal16(int32_t destination, int32_t texel, int32_t count);
void texspanpal16key(int32_t destination, int32_t texel, int32_t count);
void texspanpal16dark(int32_t destination, int32_t texel, int32_t count);
// 8-bit windows through the palette index map (translation) and the remap table (shadows).
void texspantrans(int32_t destination, int32_t texel, int32_t count);
void texspankeytrans(int32_t destination, int32_t texel, int32_t count);
void texspanshadow(int32_t destination, int32_t texel, int32_t count);
void texspantransshadow(int32_t destination, int32_t texel, int32_t count);

// ---- triangles ---------------------------------------------------------------------------

// Integer points (x0, y0, x1, y1, x2, y2): texture points in texels, screen points in pixels,
// each coordinate within +-16,383 (others are refused).
void drawtextri(const shape *s, const int32_t *texture, const int32_t *screen);
// The same, leaving colour-keyed texels out.
void drawtextri2(const shape *s, const int32_t *texture, const int32_t *screen);
// 16.16 point lists.
void textrifixed(const shape *s, const int32_t *texture, const int32_t *screen);
void textrifixedkey(const shape *s, const int32_t *texture, const int32_t *screen);

// The whole shape, inset by one texel on every side, onto four corners (eight integers): corner
// 0 takes the top-left, then top-right, bottom-right, bottom-left. Shapes of another type than
// the window's are converted for the draw.
void drawshapequad(const shape *s, const int32_t *corners);
void drawshapequad2(const shape *s, const int32_t *corners);

// Texture points (n integer u, v pairs) inside the shape: what a loader checks before it
// accepts texture coordinates from a file.
bool texpointsinside(const shape *s, int32_t n, const int32_t *points);
