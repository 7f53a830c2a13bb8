// Shape banks: images and colour tables packed into the bank format the library loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One record of a shape's chain: the picture itself or an attached record.
struct ShapeRecord {
    uint8_t type = 0;
    int16_t width = 0, height = 0;    // a colour table keeps its entry count in width
    int16_t centrex = 0, centrey = 0; // a colour table: entries to load, first index
    int16_t posx = 0, posy = 0;
    std::vector<uint8_t> data; // what follows the head (pixel rows, entries, notes)
    bool shorthead = false;    // hot spots and comments: a 4-byte head, then 4 bytes, then data
};

struct ShapeEntry {
    std::string tag;                  // four characters
    std::vector<ShapeRecord> records; // the picture first, then its attached records
};

// Rows of a picture from one value per pixel, row by row: palette indices for the 1-, 4- and
// 8-bit types, 16-bit words for 0x7e, 0x78, 0x6d and 0x42, 0xRRGGBB for 24 bits, ARGB for 32.
// 4-bit rows hold the even pixel in the low nibble, 1-bit rows the first pixel in bit 7; the
// padded family rounds rows up to 16 bits.
std::vector<uint8_t> packshapepixels(uint8_t type, int width, int height,
                                     const std::vector<uint32_t> &pixels);
ShapeRecord makeshapeimage(uint8_t type, int width, int height, const std::vector<uint32_t> &pixels,
                           int centrex = 0, int centrey = 0, int posx = 0, int posy = 0);
// A colour table of the given type from ARGB colours (VGA tables keep the top six bits of each
// channel). load and first default to the whole table from index 0.
ShapeRecord makeclutrecord(uint8_t type, const std::vector<uint32_t> &argb, int load = -1,
                           int first = 0);
// A colour table from its raw entries as they are stored.
ShapeRecord makeclutraw(uint8_t type, int entries, const std::vector<uint8_t> &bytes, int load,
                        int first);
ShapeRecord makehotspots(const std::vector<int16_t> &points);
ShapeRecord makecomment(const std::string &text);

// The bank: header ("SHPI", or "SHPF" when asked, the size, the count and a version word),
// the directory, then each shape's chain, records aligned to 4 bytes.
std::vector<uint8_t> writeshapebank(const std::vector<ShapeEntry> &shapes, bool shpf = false);
// Writes the bank after checking it with the program's own bank check; false when the check or
// the write fails.
bool saveshapebank(const std::string &path, const std::vector<ShapeEntry> &shapes,
                   bool shpf = false);
