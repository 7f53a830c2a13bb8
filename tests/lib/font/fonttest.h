// Text tests: fonts written byte by byte from the format's table, and windows to draw into.
#pragma once

#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/gfxtest.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

struct GoldenRecord {
    uint16_t code;
    uint8_t width, height;
    uint16_t x, y;
    int8_t advance, xoffset, yoffset;
};

// A font: the 34-byte head, the records at 36, the glyph image (a shape record) after them.
// image holds one value per pixel (4-bit levels, or 0/1 for a 1-bit image), rows top first.
inline std::vector<uint8_t> goldenfont(const std::vector<GoldenRecord> &records, int width,
                                       int height, const std::vector<uint8_t> &image,
                                       uint16_t flags = 0, uint16_t codelimit = 127,
                                       bool onebit = false, int8_t ascent = 10,
                                       int8_t descent = 3) {
    const size_t recordat = 36;
    const size_t imageat = recordat + records.size() * 11;
    const int bits = onebit ? 1 : 4;
    const int rowbytes = (bits * width + 7) / 8;
    std::vector<uint8_t> f(imageat + 16 + size_t(rowbytes * height), 0);
    std::memcpy(f.data(), "FNT1", 4);
    putle16(f.data() + 10, uint16_t(records.size()));
    putle16(f.data() + 14, flags);
    f[18] = uint8_t(ascent);
    f[19] = uint8_t(descent);
    putle32(f.data() + 20, uint32_t(recordat));
    putle32(f.data() + 28, uint32_t(imageat));
    putle16(f.data() + 32, codelimit);
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t *r = f.data() + recordat + i * 11;
        const GoldenRecord &g = records[i];
        putle16(r, g.code);
        r[2] = g.width;
        r[3] = g.height;
        putle16(r + 4, g.x);
        putle16(r + 6, g.y);
        r[8] = uint8_t(g.advance);
        r[9] = uint8_t(g.xoffset);
        r[10] = uint8_t(g.yoffset);
    }
    uint8_t *head = f.data() + imageat;
    head[0] = onebit ? 0x79 : 0x7a;
    putle16(head + 4, uint16_t(width));
    putle16(head + 6, uint16_t(height));
    uint8_t *pixels = head + 16;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t v = image[size_t(y * width + x)];
            uint8_t &b = pixels[y * rowbytes + x * bits / 8];
            if (onebit)
                b |= v ? uint8_t(0x80 >> (x & 7)) : 0;
            else
                b |= uint8_t((v & 15) << ((x & 1) ? 0 : 4));
        }
    return f;
}

// A font in a heap block of exactly its size, so that a read past it is caught.
struct HeldFont {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    explicit HeldFont(const std::vector<uint8_t> &f)
        : bytes(new uint8_t[f.size()]), size(f.size()) {
        std::memcpy(bytes.get(), f.data(), f.size());
    }
    const font *get() const { return reinterpret_cast<const font *>(bytes.get()); }
    void select() const { setfont(get(), size); }
};

// Each test starts with the text state cleared, fresh row tables and its windows freed after.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshrowtable();
        freeglyphpainter();
        textstate = textstaterecord{};
        std::memset(paletteshadow, 0, sizeof paletteshadow);
    }
    void TearDown() override {
        freeglyphpainter();
        textstate = textstaterecord{};
        for (window *w : windows)
            freewindow(w);
        currentwindow = {};
        freerowtable();
    }
    window *canvas(int width, int height, int bpp, uint32_t background) {
        window *w = createwindowptr(width, height, bpp, 0);
        windows.push_back(w);
        setwindow(w);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                writepixel(x, y, background);
        return w;
    }
    std::vector<window *> windows;
};
