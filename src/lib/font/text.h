// Fonts and text: the font format, the current font, the text position and colours, string
// output and measurement.
//
// A font is a file loaded whole into memory (".ffn", ".pfn"), little-endian:
//
//   0   4  "FNT" and a version character
//   10  2  u16 number of character records
//   14  2  u16 flags: bits 0-1 = 2 means two-byte character codes
//   16  1  i8 x offset added to the text position while printing
//   17  1  i8 y offset
//   18  1  i8 first part of the line height
//   19  1  i8 second part (line height = the sum)
//   20  4  u32 offset of the character record table
//   28  4  u32 offset of the glyph image: a shape record of 4-bit coverage (type 0x7a, first pixel
//          of a byte in the HIGH nibble) or of 1 bit (first pixel in bit 7)
//   32  2  u16 code limit: above 255 selects two-byte codes
//   (bytes 4-9, 12-13 and 24-27 are not read)
//
// A character record is 11 bytes, the table sorted by code: u16 code, u8 glyph width, u8 glyph
// height, u16 x and u16 y of the glyph in the glyph image, i8 advance, i8 x offset and i8 y
// offset of the glyph from the pen.
//
// Fonts are outside input: setfont checks the header, the record table and every record's
// rectangle against the glyph image and the font's size before it takes the font.
//
// Main thread only: the text state is global.
#pragma once

#include <cstddef>
#include <cstdint>

struct font; // a font file in memory
struct shape;

constexpr int32_t FONTHEADBYTES = 34;
constexpr int32_t FONTRECORDBYTES = 11;
constexpr int32_t FONTVALID = 100;     // the valid marker once a font is set
constexpr int32_t TEXTEXTENTMAX = 256; // bytes textnextent measures at most

// Record fields.
constexpr int32_t CHARREC_CODE = 0, CHARREC_WIDTH = 2, CHARREC_HEIGHT = 3, CHARREC_X = 4,
                  CHARREC_Y = 6, CHARREC_ADVANCE = 8, CHARREC_XOFFSET = 9, CHARREC_YOFFSET = 10;

// A glyph painter: draws width x height glyph pixels from (glyph x, glyph y) of the glyph image
// with their top-left corner at (x, y) of the current window.
using glyphpainter = void (*)(int32_t x, int32_t y, const shape *image, int32_t glyphx,
                              int32_t glyphy, int32_t width, int32_t height, int32_t rowbytes);

// The text-drawing state.
struct textstaterecord {
    const uint8_t *font;
    size_t fontsize;
    int32_t valid; // FONTVALID once a font is set
    int32_t x, y;  // the text position
    int32_t xoffset, yoffset;
    int32_t lineheight1, lineheight2, lineheight;
    const shape *glyphimage;
    int32_t glyphbits; // 1 or 4
    int32_t glyphrowbytes;
    const uint8_t *records;
    int32_t recordcount;
    int32_t (*reader)(const uint8_t **cursor); // readcharbyte or readcharmapped
    glyphpainter painter;
    int32_t blend;
    uint32_t foreground, background; // pixel values of the window's depth
    uint32_t levelcolours[16];       // opaque pixels from background to 15/16 foreground
    int32_t twobyte;
};
extern textstaterecord textstate;

// The library's built-in font and its size (lib/font/defaultfont.cpp).
extern const font *const defaultfont;
extern const size_t defaultfontsize;

// Clears the text state and registers the shutdown handler that frees the glyph buffer and
// clears the state again. Once.
void initfontstate();

// 1 when the bytes are a font setfont can take; otherwise 0, or with report set, fatal.
int validatefont(const font *f, size_t size, int report);
// Makes the font current (fatal for a font that is not sound) and chooses the glyph painter.
void setfont(const font *f, size_t size);
// Foreground and background pixel values of the current window's depth.
void textcolour(uint32_t foreground, uint32_t background);
void settextpos(int32_t x, int32_t y);
int32_t textheight();

// Prints at the text position, which then stands after the last character. Line feed starts a
// new line at the first character's x; codes 1 to 32 advance by the space's advance.
void fortext(const char *text);
// What the tests of pictures set to see every text printed (none in the program): called with
// the text's ink box in the current window's pixels, max exclusive, before it is painted (phase
// 0) and after (phase 1). Measuring calls nothing; a text without ink is not told.
using textrecorder = void (*)(const char *text, int32_t phase, int32_t minx, int32_t miny,
                              int32_t maxx, int32_t maxy);
extern textrecorder textdrawrecorder;
void fortextat(const char *text, int32_t x, int32_t y);
// The sum of the advances of the first n characters (fewer at the end of the text).
int32_t textnpixels(const char *text, int32_t n);
int32_t textpixels(const char *text);
// The ink box of the first min(n, 256) bytes printed from (0, 0); the width is at least the
// position reached.
void textnextent(const char *text, int32_t n, int32_t *x, int32_t *y, int32_t *width,
                 int32_t *height);
void textextent(const char *text, int32_t *x, int32_t *y, int32_t *width, int32_t *height);

void settextblend(int32_t flag);
int32_t gettextblend();

// The record of a character code, or null. Fatal before a font is set.
const uint8_t *findglyph(int32_t code);
// Bisection over a table sorted by its first u16.
const uint8_t *findcharrecord(int32_t code, const uint8_t *table, int32_t recordsize,
                              int32_t count);
int32_t chartoupper(int32_t c);

// Codes bytes 0x20..0x7f stand for in a two-byte font (the full-width forms).
extern const uint16_t twobytecharmap[96];
