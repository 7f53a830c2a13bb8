// Font files (".ffn", ".pfn") in the layout lib/font/text.h describes: a 34-byte head, the
// character records sorted by code, and one glyph image of 4-bit coverage levels (first pixel of
// a byte in the HIGH nibble) or of 1 bit (first pixel in bit 7).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontGlyph {
    uint16_t code = 0;
    int32_t width = 0, height = 0; // 0..255
    std::vector<uint8_t> levels;   // width x height, rows top first: 0..15 (0..1 for 1 bit)
    int8_t advance = 0, xoffset = 0, yoffset = 0;
};

struct FontHead {
    int8_t xoffset = 0, yoffset = 0;
    int8_t lineheight1 = 0, lineheight2 = 0;
    uint16_t flags = 0;     // bits 0-1 = 2: two-byte codes
    uint16_t codelimit = 0; // 0: the highest code
    bool onebit = false;    // a 1-bit glyph image
    char version = '1';
};

// The font file. Glyphs are sorted by code and packed into rows of a glyph image imagewidth
// pixels wide, each at an even x with a blank column and row between neighbours. Empty
// glyphs take no room (their place is 0, 0).
std::vector<uint8_t> writefont(const FontHead &head, std::vector<FontGlyph> glyphs,
                               int32_t imagewidth = 256);

// Writes the font after checking it with the program's own font check; false when the check or
// the write fails.
bool savefont(const std::string &path, const std::vector<uint8_t> &font);
