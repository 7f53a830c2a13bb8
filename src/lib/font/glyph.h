// Glyph painters: put one character's glyph from the font's glyph image into the current window.
//
// 1-bit glyphs set pixels in the foreground colour; 4-bit glyphs are 16 coverage levels (the
// first pixel of a byte in the high nibble, level 0 transparent), drawn either opaque in the 16
// level colours of textcolour or blended: the foreground over what the window holds, through a
// table look-up per pixel on 8-bit windows, by arithmetic on 15- and 16-bit ones, and through
// blendpixel on other depths and wherever the glyph is clipped.
//
// The current text colour table is the glyph buffer (4,160 bytes from the general allocator,
// kept until freeglyphpainter): 16 premultiplied 0xAARRGGBB level colours, then on windows of 8
// bits or less a 16 x 256 blend table (row = level, column = the destination's index). Callers
// that keep tables of their own (the in-game overlays) may point textcolourtable at a copy of
// textcolourtablesize bytes; prepareglyphtables points it back at the glyph buffer.
//
// Main thread only.
#pragma once

#include <cstdint>

struct shape;

constexpr int32_t GLYPHBUFFERBYTES = 4160;
constexpr int32_t GLYPHLEVELBYTES = 64; // the 16 level colours

extern uint8_t *glyphbuffer;
extern const uint8_t *textcolourtable;
extern int32_t textcolourtablesize;

// Reserves the glyph buffer when there is none, prepares the tables and chooses the painter:
// 1-bit glyph images paintglyph1, else the blend flag's painter.
void setglyphpainter();
// Level colours from the foreground and, on windows of 8 bits or less, the blend table (only
// with the blend flag set and a 4-bit glyph image).
void prepareglyphtables();
void freeglyphpainter();

void paintglyph1(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                 int32_t width, int32_t height, int32_t rowbytes);
void paintglyphlevels(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                      int32_t width, int32_t height, int32_t rowbytes);
void paintglyphblend(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                     int32_t width, int32_t height, int32_t rowbytes);

// The 8-bit fast path: width pixels of rows rows, glyph rows glyphrowbytes apart starting at the
// byte whose high nibble is the first pixel, destination rows pitch bytes apart; each pixel
// becomes table[level * 256 + old]. An odd width paints its last pixel alone.
void copyglyph8(uint8_t *destination, int32_t pitch, const uint8_t *table, const uint8_t *glyph,
                int32_t glyphrowbytes, int32_t width, int32_t rows);
