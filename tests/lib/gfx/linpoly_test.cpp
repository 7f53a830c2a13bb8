/*
 * Draws small textured polygons into windows of several depths and checks the pixels they leave,
 * along with the row tables the drawing uses. A test builds a picture with makepict, opens a
 * window over a known background with canvas, draws with linpolyshape (the whole picture on four
 * corners) or linpoly (its own texture points), then reads the window back. Between draws that are
 * compared, paint lays the background down again. The palette map, remap table and blend tables
 * outlive a test, so the one that sets them undoes it before it ends.
 */
#include "canvas.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/textri.h"

#include <algorithm>
#include <vector>

namespace {

using LinPoly = CanvasTest;

// 37 is odd, so in eight bits the values repeat only after 256 texels and neighbours always
// differ; a shifted column shows at once.
std::vector<uint32_t> ramp(int count, uint32_t mask, uint32_t offset = 1) {
    std::vector<uint32_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back((uint32_t(i) * 37 + offset) & mask);
    return v;
}

} // namespace

TEST_F(LinPoly, WholeShapeOneToOne) {
    const polypoint square[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    for (auto [bpp, type, mask] : {std::tuple{8, SHAPE_8, 0xFFu}, {16, SHAPE_16, 0xFFFFu}}) {
        SCOPED_TRACE(bpp);
        std::vector<uint32_t> texels = ramp(32 * 32, mask);
        // Zero is also the background, so a zero texel would look like a pixel never drawn. In
        // eight bits texel 83 comes to one: 83 * 37 + 1 = 3072, a multiple of 256.
        std::replace(texels.begin(), texels.end(), 0u, 1u);
        Pict p = makepict(type, 32, 32, texels);
        canvas(40, 36, bpp, 0);
        EXPECT_EQ(linpolyshape(p.get(), square, 0, 0), 1);
        EXPECT_EQ(pixels(), expect(40, 36, 0, 0, 0, 32, texels));
        // Any starting point of the same outline.
        for (int start = 1; start < 4; ++start) {
            polypoint screen[4];
            // Texture points are 16.16 fixed point. The far corners stop one step short of 32, so
            // their whole part is 31, the last texel.
            const polypoint texture[4] = {
                {0, 0}, {32 * 65536 - 1, 0}, {32 * 65536 - 1, 32 * 65536 - 1}, {0, 32 * 65536 - 1}};
            polypoint tex[4];
            for (int i = 0; i < 4; ++i)
                screen[i] = square[(i + start) % 4], tex[i] = texture[(i + start) % 4];
            paint(0);
            EXPECT_EQ(linpoly(p.get(), 4, tex, screen, 0, 0), 1);
            EXPECT_EQ(pixels(), expect(40, 36, 0, 0, 0, 32, texels)) << start;
        }
    }
}

TEST_F(LinPoly, OneRowAndOnePoint) {
    Pict p = makepict(SHAPE_8, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    canvas(12, 3, 8, 0);
    // All three points share y = 1, yet this flat outline still paints one row. The right end is
    // exclusive: columns 2 to 8 are drawn, seven pixels for seven texels, and the value 8 stays
    // out.
    const polypoint row[3] = {{2, 1}, {9, 1}, {5, 1}};
    const polypoint tex[3] = {{0, 0}, {7 << 16, 0}, {3 << 16, 0}};
    EXPECT_EQ(linpoly(p.get(), 3, tex, row, 0, 0), 1);
    EXPECT_EQ(pixels(), expect(12, 3, 0, 2, 1, 7, {1, 2, 3, 4, 5, 6, 7}));
    paint(0);
    EXPECT_EQ(linpoly(p.get(), 3, tex, row, -5, 0), 1); // either winding
    EXPECT_EQ(pixels(), expect(12, 3, 0, 2, 1, 7, {1, 2, 3, 4, 5, 6, 7}));
    paint(0);
    const polypoint point[1] = {{4, 1}};
    linpoly(p.get(), 1, tex, point, 0, 0);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(36, 0));
}

TEST_F(LinPoly, ModesOnEightBitWindows) {
    // Texels 0..7 then the two special codes; one row drawn over pixels of 100.
    Pict p = makepict(SHAPE_8, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 254, 255});
    const polypoint screen[4] = {{0, 0}, {10, 0}, {10, 1}, {0, 1}};
    // Both tables are global; the copies go back after the loop so that later tests find them as
    // they were.
    uint8_t savedmap[256], savedremap[256], map[256], remap[256];
    getpalettemap(savedmap);
    getremaptable(savedremap);
    // The map turns texel 3 into 255 and texel 255 into 9 (265 wraps at 256), which shows whether
    // a mode looks for the special codes before or after mapping.
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i == 3 ? 255 : i == 254 ? 254 : i + 10), remap[i] = uint8_t(i / 4);
    setpalettemap(map);
    setremaptable(remap);
    static uint8_t tables[256][256];
    static const uint8_t *pointers[256];
    for (int t = 0; t < 256; ++t) {
        pointers[t] = tables[t];
        for (int d = 0; d < 256; ++d)
            tables[t][d] = uint8_t(t + d);
    }
    settexblendtables(pointers);
    // Mode 2 turns code 254 into the remapped background, 100 / 4 = 25, and leaves 100 under code
    // 255. Modes 5 and 6 test the mapped value instead: texel 3 is left out, while texel 255 is
    // drawn as 9. Mode 7 adds texel and background, so 254 + 100 = 354 wraps to 98.
    struct Case {
        int32_t mode;
        std::vector<uint32_t> want;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 254, 255}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 254, 100}},
        {2, {0, 1, 2, 3, 4, 5, 6, 7, 25, 100}},
        {4, {10, 11, 12, 255, 14, 15, 16, 17, 254, 9}},
        {5, {10, 11, 12, 100, 14, 15, 16, 17, 254, 9}},
        {6, {10, 11, 12, 100, 14, 15, 16, 17, 25, 9}},
        {7, {100, 101, 102, 103, 104, 105, 106, 107, 98, 99}},
    };
    canvas(10, 1, 8, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        paint(100);
        EXPECT_EQ(linpolyshape(p.get(), screen, 0, c.mode), 1);
        EXPECT_EQ(pixels(), c.want);
    }
    settexblendtables(nullptr);
    setpalettemap(savedmap);
    setremaptable(savedremap);
}

TEST_F(LinPoly, ModesOnSixteenBitWindows) {
    // Mode 4 writes every texel as mode 0; the others leave texel 0 out as mode 1.
    Pict p = makepict(SHAPE_16, 3, 1, {0x1111, 0, 0x2222});
    const polypoint screen[4] = {{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    canvas(3, 1, 16, 0xFFFF);
    for (int32_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        paint(0xFFFF);
        EXPECT_EQ(linpolyshape(p.get(), screen, 0, mode), 1);
        const uint32_t middle = mode == 0 || mode == 4 ? 0 : 0xFFFF;
        EXPECT_EQ(pixels(), (std::vector<uint32_t>{0x1111, middle, 0x2222}));
    }
    // 24- and 32-bit windows have no linear spans.
    canvas(3, 1, 32, 7);
    EXPECT_EQ(linpolyshape(p.get(), screen, 0, 0), 0);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(3, 7));
}

TEST_F(LinPoly, RowTables) {
    linpolyinit();
    // Power-of-two tables for rows of 1 to 128 bytes; none for 256 and 512.
    for (int32_t s = 0; s < 8; ++s) {
        const int32_t *t = linpolypow2table(s);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t[-1], 0);
        EXPECT_EQ(t[3], 3 << s);
        EXPECT_EQ(t[4 * (1 << s) + 1], (4 * (1 << s) + 1) << s);
    }
    EXPECT_EQ(linpolypow2table(8), nullptr);
    EXPECT_EQ(linpolypow2table(9), nullptr);

    canvas(64, 64, 8, 0);
    const polypoint screen[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    Pict narrow = makepict(SHAPE_8, 128, 4, std::vector<uint32_t>(128 * 4, 9));
    linpolyshape(narrow.get(), screen, 0, 0);
    EXPECT_EQ(linpolyrowtable(), linpolypow2table(7));
    Pict wide = makepict(SHAPE_8, 256, 4, std::vector<uint32_t>(256 * 4, 9));
    linpolyshape(wide.get(), screen, 0, 0);
    const int32_t *general = linpolyrowtable();
    EXPECT_NE(general, linpolypow2table(7));
    EXPECT_EQ(general[3], 3 * 256);
    EXPECT_EQ(linpolygeneralrows(), 8); // rows + 2, in fours
    // The same row length and no more rows reuses it; another length rebuilds it.
    linpolyshape(wide.get(), screen, 0, 0);
    EXPECT_EQ(linpolygeneralrows(), 8);
    // Two rows need no more room than the four before, so it is the new row length that forces the
    // rebuild.
    Pict other = makepict(SHAPE_8, 200, 2, std::vector<uint32_t>(400, 9));
    linpolyshape(other.get(), screen, 0, 0);
    EXPECT_EQ(linpolyrowtable()[3], 3 * 200);
}

TEST_F(LinPoly, TallTexturesUseAGrownRowTable) {
    // 1,100 rows: beyond the thousand-odd rows a fixed general table had.
    std::vector<uint32_t> rows;
    for (int y = 0; y < 1100; ++y)
        rows.push_back(uint32_t(y % 250));
    Pict tall = makepict(SHAPE_8, 1, 1100, rows);
    canvas(4, 1100, 8, 255);
    const polypoint screen[4] = {{0, 0}, {1, 0}, {1, 1100}, {0, 1100}};
    EXPECT_EQ(linpolyshape(tall.get(), screen, 0, 0), 1);
    for (int y = 0; y < 1100; ++y)
        ASSERT_EQ(readpixel(0, y), uint32_t(y % 250)) << y;
}

TEST_F(LinPoly, ClippedAndFarTexturePoints) {
    // A polygon reaching past the window draws only inside the clip box; texture points outside
    // the texture never make a draw read outside it.
    Pict p = makepict(SHAPE_8, 4, 4, std::vector<uint32_t>(16, 5));
    canvas(20, 20, 8, 0);
    setclip(3, 4, 15, 16);
    const polypoint screen[4] = {{-10, -10}, {40, -5}, {30, 40}, {-5, 30}};
    // Every texel is 5, so a pixel of another value inside the clip box would mean a read from
    // outside the texture.
    const polypoint tex[4] = {{-99 << 16, 0}, {99 << 16, -7 << 16}, {4 << 16, 80 << 16}, {0, 0}};
    EXPECT_EQ(linpoly(p.get(), 4, tex, screen, 0, 0), 1);
    EXPECT_EQ(pixels(), expect(20, 20, 0, 3, 4, 12, std::vector<uint32_t>(12 * 12, 5)));
}
