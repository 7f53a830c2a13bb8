#include "canvas.h"
#include "lib/gfx/scale.h"

#include <vector>

namespace {

using Scale = CanvasTest;

// A picture whose every pixel holds its own column and row.
Pict numbered(uint8_t type, int w, int h) {
    std::vector<uint32_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back(uint32_t(y * 256 + x + 1));
    return makepict(type, w, h, p);
}

} // namespace

TEST_F(Scale, DoubledMirroredAndClipped) {
    Pict p = numbered(SHAPE_16, 32, 24);
    canvas(64, 48, 16, 0);
    scaleshape(p.get(), 0, 0, 64, 48);
    std::vector<uint32_t> doubled = pixels();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(doubled[size_t(y * 64 + x)], uint32_t((y / 2) * 256 + x / 2 + 1))
                << x << "," << y;

    // Negative sizes mirror: column 0 takes source column 31, row 0 source row 23.
    paint(0);
    scaleshape(p.get(), 0, 0, -32, -24);
    EXPECT_EQ(readpixel(0, 0), uint32_t(23 * 256 + 31 + 1));
    EXPECT_EQ(readpixel(31, 23), 1u);
    EXPECT_EQ(readpixel(32, 0), 0u);

    // Half outside the clip box: the visible part keeps the unclipped mapping.
    paint(0);
    setclip(10, 7, 50, 30);
    scaleshape(p.get(), -6, -3, 64, 48);
    resetclip();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 7 && y < 30;
            const uint32_t want = uint32_t(((y + 3) / 2) * 256 + (x + 6) / 2 + 1);
            ASSERT_EQ(readpixel(x, y), inside ? want : 0u) << x << "," << y;
        }

    // Nothing for a zero size or a rectangle wholly outside.
    paint(0);
    scaleshape(p.get(), 0, 0, 0, 48);
    scaleshape(p.get(), 0, 0, 64, 0);
    scaleshape(p.get(), 64, 0, 10, 10);
    scaleshape(p.get(), -10, 0, 10, 10);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(64 * 48, 0));
}

TEST_F(Scale, RowsWiderThanTheOffsetTable) {
    // 2,000 visible columns: drawn in pieces, every column from its own source column.
    Pict p = numbered(SHAPE_16, 250, 2);
    canvas(2000, 2, 16, 0);
    scaleshape(p.get(), 0, 0, 2000, 2);
    for (int x = 0; x < 2000; ++x)
        ASSERT_EQ(readpixel(x, 1), uint32_t(256 + x / 8 + 1)) << x;
}

TEST_F(Scale, ConvertedAndPaletteShapes) {
    // 8 bits on 16 through the picture's colour table; other mismatches convert.
    std::vector<uint32_t> clut(256, 0xFF000000);
    clut[1] = 0xFFFF0000;
    clut[2] = 0xFF00FF00;
    Pict eight = makepict(SHAPE_8, 2, 1, {1, 2}, clut);
    canvas(4, 1, 16, 0);
    scaleshapeto(4, 1, eight.get(), 0, 0);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xF800, 0xF800, 0x07E0, 0x07E0}));
    canvas(4, 1, 32, 0);
    scaleshape(eight.get(), 0, 0, 4, 1);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));
    // 24- and 4-bit windows have no span: nothing.
    canvas(4, 1, 24, 0);
    scaleshape(eight.get(), 0, 0, 4, 1);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(4, 0));
}

TEST_F(Scale, CentredAndAtPosition) {
    Pict p = makepict(SHAPE_8, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {}, 2, 1);
    canvas(12, 6, 8, 0);
    // Centre (2, 1) of a picture scaled 2x lands on (6, 3): the top-left at (2, 1).
    scaleshapecentred(p.get(), 6, 3, 8, 4);
    EXPECT_EQ(readpixel(2, 1), 1u);
    EXPECT_EQ(readpixel(9, 4), 8u);
    EXPECT_EQ(readpixel(1, 1), 0u);
    // Mirrored: the far side is measured from the other edge, (4 - 2) x 2 to the right.
    paint(0);
    scaleshapecentredto(-8, 4, p.get(), 6, 3);
    EXPECT_EQ(readpixel(2, 1), 4u);
    EXPECT_EQ(readpixel(9, 1), 1u);
    paint(0);
    setshapefield(p.get(), 12, 5);
    setshapefield(p.get(), 14, 2);
    scaleshapeatposto(4, 2, p.get());
    EXPECT_EQ(readpixel(5, 2), 1u);
    EXPECT_EQ(readpixel(8, 3), 8u);
}
