/*
 * Packs rendered glyphs into one font file held in memory, and saves such a file once it passes
 * the font check. The glyphs are sorted by code, given places in a shared picture, and then
 * written twice by the same index: as a record and as pixels. The buffer is laid out as head,
 * records, picture, with the head holding the byte offsets of the other two.
 */
#include "mkdata/fontwriter.h"

#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"

#include <algorithm>
#include <fstream>

std::vector<uint8_t> writefont(const FontHead &head, std::vector<FontGlyph> glyphs,
                               int32_t imagewidth) {
    // Sorting comes before placement because gx, gy and the records all share the glyph's index;
    // equal codes keep the caller's order.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const FontGlyph &a, const FontGlyph &b) { return a.code < b.code; });
    // Shelves: glyphs left to right at even x, a new shelf when the row is full.
    std::vector<int32_t> gx(glyphs.size(), 0), gy(glyphs.size(), 0);
    int32_t x = 0, y = 0, shelf = 0, widest = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph &g = glyphs[i];
        // A glyph without ink takes no room in the picture but still gets a record, so its advance
        // is kept.
        if (g.width <= 0 || g.height <= 0) continue;
        // A glyph wider than imagewidth still gets placed, at the start of a shelf, and widens the
        // picture.
        if (x > 0 && x + g.width > imagewidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        gx[i] = x;
        gy[i] = y;
        x += (g.width + 2) & ~1; // a blank column, and the next glyph on an even x
        shelf = std::max(shelf, g.height);
        widest = std::max(widest, gx[i] + g.width);
    }
    // At least 1 x 1, even when no glyph has ink.
    const int32_t width = std::max(widest, 1), height = std::max(y + shelf, 1);
    const int32_t bits = head.onebit ? 1 : 4;
    const int32_t rowbytes = (bits * width + 7) / 8;

    const size_t recordat = 36; // the head, rounded up to 4
    const size_t imageat = (recordat + glyphs.size() * FONTRECORDBYTES + 3) & ~size_t(3);
    std::vector<uint8_t> font(imageat + SHAPEHEADBYTES + size_t(rowbytes) * size_t(height), 0);
    font[0] = 'F';
    font[1] = 'N';
    font[2] = 'T';
    font[3] = uint8_t(head.version);
    putle16(font.data() + 10, uint16_t(glyphs.size()));
    putle16(font.data() + 14, head.flags);
    font[16] = uint8_t(head.xoffset);
    font[17] = uint8_t(head.yoffset);
    font[18] = uint8_t(head.lineheight1);
    font[19] = uint8_t(head.lineheight2);
    putle32(font.data() + 20, uint32_t(recordat));
    putle32(font.data() + 28, uint32_t(imageat));
    // A codelimit of 0 means the highest code among the glyphs.
    uint16_t limit = head.codelimit;
    for (const FontGlyph &g : glyphs)
        if (!head.codelimit) limit = std::max(limit, g.code);
    putle16(font.data() + 32, limit);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph &g = glyphs[i];
        uint8_t *r = font.data() + recordat + i * FONTRECORDBYTES;
        putle16(r + CHARREC_CODE, g.code);
        r[CHARREC_WIDTH] = uint8_t(std::max(g.width, 0));
        r[CHARREC_HEIGHT] = uint8_t(std::max(g.height, 0));
        putle16(r + CHARREC_X, uint16_t(gx[i]));
        putle16(r + CHARREC_Y, uint16_t(gy[i]));
        r[CHARREC_ADVANCE] = uint8_t(g.advance);
        r[CHARREC_XOFFSET] = uint8_t(g.xoffset);
        r[CHARREC_YOFFSET] = uint8_t(g.yoffset);
    }

    shape *image = reinterpret_cast<shape *>(font.data() + imageat);
    setshapehead(image, head.onebit ? SHAPE_1 : SHAPE_4, 0, width, height, 0, 0, 0, 0);
    uint8_t *pixels = shapepixels(image);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph &g = glyphs[i];
        for (int32_t row = 0; row < g.height; ++row)
            for (int32_t col = 0; col < g.width; ++col) {
                const uint8_t v = g.levels[size_t(row) * size_t(g.width) + size_t(col)];
                const int32_t px = gx[i] + col;
                // At 4 bits, px 3 falls in byte 12 / 8 = 1, low half; even columns take the high
                // half. OR-ing works because the buffer starts zeroed and glyphs never overlap.
                uint8_t &b = pixels[size_t(gy[i] + row) * size_t(rowbytes) + size_t(px * bits / 8)];
                if (head.onebit) {
                    if (v) b |= uint8_t(0x80 >> (px & 7));
                } else {
                    b |= uint8_t((v & 15) << ((px & 1) ? 0 : 4));
                }
            }
    }
    return font;
}

bool savefont(const std::string &path, const std::vector<uint8_t> &font) {
    // Checked before the file is opened, so a rejected font leaves an existing file untouched.
    if (!validatefont(reinterpret_cast<const ::font *>(font.data()), font.size(), 0)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(font.data()), std::streamsize(font.size()));
    return bool(out);
}
