#include "fonttest.h"
#include "lib/gfx/convert.h"
#include "lib/sys/blockcopy.h"

#include <random>

namespace {

// One glyph, code 65, 16 x 3: row 0 the levels 0..15, rows 1 and 2 a scatter of levels.
std::vector<uint8_t> levelsfont(bool onebit = false) {
    std::vector<uint8_t> image(16 * 3);
    std::mt19937 random(9);
    for (int x = 0; x < 16; ++x) {
        image[size_t(x)] = onebit ? uint8_t(x & 1) : uint8_t(x);
        image[size_t(16 + x)] = onebit ? uint8_t(random() & 1) : uint8_t(random() % 16);
        image[size_t(32 + x)] = onebit ? uint8_t(random() & 1) : uint8_t(random() % 16);
    }
    return goldenfont({{32, 0, 0, 0, 0, 4, 0, 0}, {65, 16, 3, 0, 0, 17, 0, 0}}, 16, 3, image, 0,
                      127, onebit);
}

uint32_t at16(const window *w, int x, int y) {
    return getle16(w->pixels + w->rowtable[y] + w->columntable[x]);
}

class Glyph : public FontTest {};

TEST_F(Glyph, LevelZeroKeepsThePixelAndLevelFifteenIsTheForeground) {
    const HeldFont f(levelsfont());
    for (uint32_t foreground : {0xFFFFu, 0xF81Fu, 0x07E0u, 0x0001u}) {
        window *w = canvas(32, 8, 16, 0x1234);
        f.select();
        textcolour(foreground, 0);
        fortextat("A", 2, 1);
        EXPECT_EQ(at16(w, 2, 1), 0x1234u) << "level 0";
        EXPECT_EQ(at16(w, 2 + 15, 1), foreground) << "level 15";
        EXPECT_EQ(at16(w, 1, 1), 0x1234u);
        EXPECT_EQ(at16(w, 18, 1), 0x1234u);
    }
}

// A heap that ends takes the glyph buffer with it: text painted in a heap started after it
// comes out the same, from a buffer of the new heap's own.
TEST_F(Glyph, TextInAHeapStartedAfterTheLastOneEndedPaintsTheSame) {
    const HeldFont f(levelsfont());
    uint32_t painted[2][3][16];
    for (int heap = 0; heap < 2; ++heap) {
        window *w = createwindowptr(32, 8, 16, 0);
        setwindow(w);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                writepixel(x, y, 0x1234);
        f.select();
        settextblend(1);
        textcolour(0xF81F, 0);
        fortextat("A", 2, 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 16; ++x)
                painted[heap][y][x] = at16(w, 2 + x, 1 + y);
        freewindow(w);
        currentwindow = {};
        freerowtable();
        restorememman();
        ASSERT_GT(initmemmansize(4000, 64 << 20), 0);
        freshrowtable();
    }
    EXPECT_EQ(std::memcmp(painted[0], painted[1], sizeof painted[0]), 0);
    EXPECT_NE(painted[1][0][15], 0x1234u) << "level 15 painted";
}

// A glyph across the clip box's edge goes pixel by pixel; the pixels inside match the same
// glyph drawn where it fits whole, and nothing outside the clip box changes.
TEST_F(Glyph, TheClippedPathEqualsTheFastPathInside) {
    const HeldFont f(levelsfont());
    window *whole = canvas(40, 10, 16, 0x39E7);
    f.select();
    textcolour(0xFD20, 0);
    fortextat("A", 10, 2);
    window *clipped = canvas(40, 10, 16, 0x39E7);
    f.select();
    textcolour(0xFD20, 0);
    setclip(0, 3, 18, 10); // cuts the glyph's first row and its right half
    fortextat("A", 10, 2);
    int changed = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x < 18 && y >= 3;
            EXPECT_EQ(at16(clipped, x, y), inside ? at16(whole, x, y) : 0x39E7u) << x << "," << y;
            changed += at16(whole, x, y) != 0x39E7u;
        }
    EXPECT_GT(changed, 20);
}

TEST_F(Glyph, FifteenBitWindowsBlendInTheirOwnFormat) {
    const HeldFont f(levelsfont());
    window *w = canvas(32, 8, 15, 0x4210); // 5-5-5 grey 16
    f.select();
    textcolour(0x7FFF, 0);
    fortextat("A", 0, 0);
    EXPECT_EQ(at16(w, 0, 0), 0x4210u);
    EXPECT_EQ(at16(w, 15, 0), 0x7FFFu);
    // Level 8: alpha 136, the foreground 248 (31 widened) at 8/15: 132; the grey 128 faded:
    // 128 * (255 - 136) / 256 = 59; 191 keeps its top five bits: 23.
    const uint32_t c = 23;
    EXPECT_EQ(at16(w, 8, 0), (c << 10) | (c << 5) | c);
}

TEST_F(Glyph, OpaqueLevelsWithoutTheBlendFlag) {
    const HeldFont f(levelsfont());
    window *w = canvas(32, 8, 16, 0x0841);
    f.select();
    textcolour(0xFFFF, 0x001F);
    settextblend(0);
    fortextat("A", 4, 4);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(at16(w, 4 + x, 4), x == 0 ? 0x0841u : textstate.levelcolours[x]) << x;
}

TEST_F(Glyph, OneBitGlyphsSetTheForeground) {
    const HeldFont f(levelsfont(true));
    window *w = canvas(32, 8, 16, 0);
    f.select();
    EXPECT_EQ(textstate.painter, paintglyph1);
    textcolour(0xABCD, 0);
    fortextat("A", 1, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(at16(w, 1 + x, 1), (x & 1) ? 0xABCDu : 0u) << x;
}

TEST_F(Glyph, EightBitWindowsBlendThroughTheTable) {
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = uint32_t(i) * 0x010101u;
    const HeldFont f(levelsfont());
    window *w = canvas(32, 8, 8, 40);
    f.select();
    textcolour(rgbtopixel(0xFFFFFF), 0);
    const uint8_t *table = textcolourtable + GLYPHLEVELBYTES;
    ASSERT_EQ(textcolourtablesize, GLYPHBUFFERBYTES);
    for (int d = 0; d < 256; ++d)
        ASSERT_EQ(table[d], d) << "level 0 keeps every index";
    fortextat("A", 3, 2);
    const auto at8 = [w](int x, int y) { return w->pixels[w->rowtable[y] + w->columntable[x]]; };
    EXPECT_EQ(at8(3, 2), 40);
    EXPECT_EQ(at8(3 + 15, 2), rgbtopixel(0xFFFFFF));
    for (int x = 1; x < 15; ++x) {
        EXPECT_GT(at8(3 + x, 2), 40) << x;
        EXPECT_LE(at8(3 + x, 2), at8(3 + x + 1, 2)) << "brighter with each level";
    }
    // Table entries: the palette index nearest to the destination faded by the level's alpha
    // plus the level's colour.
    const uint32_t white =
        paletteshadow[rgbtopixel(0xFFFFFF)] & 255; // 254 and 255 are not candidates
    const uint32_t a = 255 * 8 / 15, c = white * 8 / 15;
    const uint32_t grey = std::min<uint32_t>(255, 40 * (255 - a) / 255 + c);
    EXPECT_EQ(table[8 * 256 + 40], rgbtopixel(grey * 0x010101u));
}

// The 8-bit fast path with an odd width paints the last pixel alone: the pixel after the glyph
// keeps its value even when the glyph image holds ink there.
TEST_F(Glyph, OddWidthsStopAtTheLastPixel) {
    uint8_t table[16 * 256];
    for (int k = 0; k < 16; ++k)
        for (int d = 0; d < 256; ++d)
            table[k * 256 + d] = uint8_t(k ? 200 + k : d);
    const uint8_t glyph[2 * 2] = {0x12, 0x3F, 0x45, 0x6F}; // 3 pixels a row, the 4th inked
    for (int width : {1, 3}) {
        // Rows of exactly width + 1 bytes: the byte after the glyph is a sentinel.
        std::vector<uint8_t> destination(size_t((width + 1) * 2), 7);
        copyglyph8(destination.data(), width + 1, table, glyph, 2, width, 2);
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < width; ++x) {
                const int level = (glyph[row * 2 + x / 2] >> ((x & 1) ? 0 : 4)) & 15;
                EXPECT_EQ(destination[size_t(row * (width + 1) + x)], 200 + level);
            }
            EXPECT_EQ(destination[size_t(row * (width + 1) + width)], 7) << "width " << width;
        }
    }
    // The whole glyph at a window's last column: no byte past the window is touched (the
    // window's pixels end there; the sanitizers watch).
    const HeldFont f(goldenfont({{65, 3, 1, 0, 0, 4, 0, 0}}, 4, 1, {15, 15, 15, 15}));
    window *w = canvas(3, 1, 8, 9);
    f.select();
    textcolour(1, 0);
    fortextat("A", 0, 0);
    EXPECT_NE(w->pixels[0], 9);
}

TEST_F(Glyph, OtherDepthsBlendPixelByPixel) {
    const HeldFont f(levelsfont());
    window *w = canvas(32, 8, 32, 0xFF102030);
    f.select();
    textcolour(0xFFFFFFFF, 0);
    fortextat("A", 0, 0);
    const auto at32 = [w](int x, int y) {
        return getle32(w->pixels + w->rowtable[y] + w->columntable[x]);
    };
    EXPECT_EQ(at32(0, 0), 0xFF102030u);
    EXPECT_EQ(at32(15, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Level 8: alpha 136; each channel = 136 + ((channel * (65536 - 256 * 136) + 32768) >> 16).
    const auto blend = [](uint32_t d) { return 136 + ((d * (65536 - 256 * 136) + 32768) >> 16); };
    EXPECT_EQ(at32(8, 0) & 0xFFFFFF, blend(0x10) << 16 | blend(0x20) << 8 | blend(0x30));
}

} // namespace
