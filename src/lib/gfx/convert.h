// Pixel-format conversion: the eight convertible formats, the table that chains single-step
// row converters into a path between any two of them, whole-shape conversion, and reading
// pixels of the current window.
#pragma once

#include <cstdint>

struct shape;

// Converts count pixels of one row.
using rowconverter = void (*)(const uint8_t *source, uint8_t *destination, int32_t count);

constexpr int CONVERTFORMATS = 8;
// Format index of a type (0 4-bit, 1 8-bit, 2 5-5-5, 3 5-6-5, 4 24-bit, 5 ARGB, 6 4-4-4-4,
// 7 5-5-5 swapped), -1 for a type that cannot be converted.
int shapetypeindex(uint8_t type);
// The type one step from a format towards another produces.
extern const uint8_t nextsteptable[CONVERTFORMATS][CONVERTFORMATS];

// Lookups of palette-indexed sources: ARGB, and 16-bit for 5-5-5 or 5-6-5 steps.
extern uint32_t convlookup32[256];
extern uint16_t convlookup16[256];
// A palette index the lookups make transparent (ARGB 0) whatever its colour, or -1 for none;
// the transparent put sets it for the length of one draw.
extern int32_t convtransparentindex;

// A new shape of the target type, made in at most four steps through the table (the caller
// frees it with the memory manager). keyed keeps transparency in ARGB to 16-bit steps;
// usedisplaypalette takes palette-indexed colours from the display palette through the index
// map instead of the shape's colour table.
shape *convertshapedepth(const shape *s, uint8_t target, int usedisplaypalette, int keyed);
shape *convertshapetotype(const shape *s, uint8_t target);
shape *convertshapetobpp(const shape *s, int bpp);
// The one-step converter from the shape's type to the target, or null when it takes more
// steps; fills the lookups from the shape's colour table when the step needs them.
rowconverter getrowconverter(const shape *s, uint8_t target, int keyed);
// 256 entries whose low 16 bits are the 5-6-5 colours of the shape's pixels (255 is 0).
uint32_t *makeputlookup(const shape *s, uint32_t *buffer);

// ARGB of a pixel value of the current window's depth.
uint32_t getargb(uint32_t value);
// The pixel at (x, y) of the current window, 0 outside its clip box.
uint32_t readpixel(int32_t x, int32_t y);
uint32_t readpixelxy(int32_t x, int32_t y);
int depthindex(int bpp);
