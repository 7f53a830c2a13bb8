/*
 * Draws textured triangles, quads and spans onto a small canvas painted with one background value,
 * then reads the pixels back and compares them. Many of the textures hold values that tell which
 * column or row a pixel came from, with a background outside those values so that untouched pixels
 * stand out. The triangle and quad tests go through whole draws, while the last test sets up the
 * span, palette and tables itself and calls the span routines directly. Random rounds use fixed
 * seeds, so a failing round number can be run again.
 */
#include "canvas.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/textri.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {

using TexTri = CanvasTest;

// An 8-bit texture whose texels are a function of column and row.
template <class F> Pict texture8(int w, int h, F texel) {
    std::vector<uint32_t> p;
    // Rows are the outer loop, so texel (x, y) lands at index y * w + x; the tests that index
    // texels by hand count on that order.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back(texel(x, y));
    return makepict(SHAPE_8, w, h, p);
}

} // namespace

TEST_F(TexTri, QuadShowsTheInsetTexels) {
    // Corners (0,0), (63,0), (63,63), (0,63) and a 64 x 64 texture: texels 1 to 62 only, in
    // both directions.
    const int32_t corners[8] = {0, 0, 63, 0, 63, 63, 0, 63};
    // Axis 0 stores the column in each texel and axis 1 the row, so one set of expectations covers
    // both directions. Background 200 lies above the largest texel, 63.
    for (int axis = 0; axis < 2; ++axis) {
        Pict t = texture8(64, 64, [axis](int x, int y) { return uint32_t(axis ? y : x); });
        canvas(64, 64, 8, 200);
        drawshapequad(t.get(), corners);
        std::set<uint32_t> seen;
        for (uint32_t v : pixels())
            if (v != 200) seen.insert(v);
        // The set is sorted, so its first and last members are the smallest and largest texel
        // drawn. The top end may be 61 or 62, but 0 and 63 must not appear.
        EXPECT_EQ(*seen.begin(), 1u) << axis;
        EXPECT_LE(*seen.rbegin(), 62u) << axis;
        EXPECT_GE(*seen.rbegin(), 61u) << axis;
    }
}

TEST_F(TexTri, DegenerateTrianglesDrawNothing) {
    Pict t = texture8(8, 8, [](int x, int y) { return uint32_t(x + 8 * y); });
    canvas(32, 32, 8, 255);
    const int32_t tex[6] = {0, 0, 7, 0, 7, 7};
    struct Case {
        int32_t screen[6];
    } cases[] = {
        {{2, 5, 20, 5, 9, 5}},      // three equal y
        {{10, 0, 10, 30, 10, 15}},  // a pixel-thin sliver at the middle row
        {{0, 0, 1600, 10, 0, 20}},  // 1,536 pixels wide or more
        {{0, 0, 20000, 10, 0, 20}}, // beyond 16,383: refused
        {{-20000, 0, 10, 10, 0, 20}},
    };
    // The canvas is not repainted between cases, which works because each one must leave all of it
    // at 255. Texels reach only 7 + 8 * 7 = 63, so a drawn pixel cannot pass for background.
    for (const Case &c : cases) {
        drawtextri(t.get(), tex, c.screen);
        EXPECT_EQ(pixels(), std::vector<uint32_t>(32 * 32, 255));
    }
    // Fixed-point points less than a pixel tall.
    const int32_t ftex[6] = {0, 0, 7 << 16, 0, 0, 7 << 16};
    // The three y values are 5, about 5.46 and about 5.92 in 16.16, so the triangle never reaches
    // row 6.
    const int32_t fscreen[6] = {2 << 16,           5 << 16, 20 << 16,
                                (5 << 16) + 30000, 9 << 16, (5 << 16) + 60000};
    textrifixed(t.get(), ftex, fscreen);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(32 * 32, 255));
}

TEST_F(TexTri, VertexOrderDoesNotMatter) {
    std::mt19937 rng(3);
    // The remainder keeps texels at 249 or less, clear of the 255 background.
    Pict t = texture8(32, 32, [](int x, int y) { return uint32_t((x * 7 + y * 13) % 250); });
    canvas(48, 48, 8, 255);
    // Vertices may lie up to 8 pixels outside the 48 x 48 canvas, so clipped triangles are
    // compared as well as whole ones.
    std::uniform_int_distribution<int32_t> s(-8, 56), u(0, 31);
    for (int round = 0; round < 300; ++round) {
        int32_t screen[6], tex[6];
        for (int i = 0; i < 6; ++i)
            screen[i] = s(rng), tex[i] = u(rng);
        paint(255);
        drawtextri(t.get(), tex, screen);
        const std::vector<uint32_t> first = pixels();
        int order[3] = {0, 1, 2};
        // Starting from the sorted order, this steps through the other five orders and then ends
        // the loop.
        while (std::next_permutation(order, order + 3)) {
            int32_t ps[6], pt[6];
            for (int k = 0; k < 3; ++k) {
                // Screen and texture points move by the same order, so each vertex keeps its own
                // texture point. With order 0, 2, 1 the second vertex takes elements 4 and 5 of
                // both arrays.
                ps[2 * k] = screen[2 * order[k]], ps[2 * k + 1] = screen[2 * order[k] + 1];
                pt[2 * k] = tex[2 * order[k]], pt[2 * k + 1] = tex[2 * order[k] + 1];
            }
            paint(255);
            drawtextri(t.get(), pt, ps);
            ASSERT_EQ(pixels(), first) << round;
        }
    }
}

TEST_F(TexTri, ClippedRowsStartFromTheTexelsCutOff) {
    // A row cut at the clip box's left starts on the texel the whole row has there; the rest
    // step on from it by the span's own offsets, so they stay within a texel of the whole row's.
    // Texels holding their column, then their row, show the distance.
    std::mt19937 rng(5);
    window *w = canvas(100, 100, 8, 255);
    // Vertices stay between 5 and 95, so the first draw is not cut by the 100 x 100 window and can
    // serve as the reference.
    std::uniform_int_distribution<int32_t> s(5, 95), u(0, 31);
    for (int axis = 0; axis < 2; ++axis) {
        Pict t = texture8(32, 32, [axis](int x, int y) { return uint32_t(axis ? y : x); });
        for (int round = 0; round < 150; ++round) {
            int32_t screen[6], tex[6];
            for (int i = 0; i < 6; ++i)
                screen[i] = s(rng), tex[i] = u(rng);
            // The previous round left the small clip box on this window, so the full one has to be
            // put back before the reference draw.
            setcliprect(w, 0, 0, 100, 100);
            setwindow(w);
            paint(255);
            drawtextri(t.get(), tex, screen);
            const std::vector<uint32_t> whole = pixels();
            setcliprect(w, 30, 25, 70, 75);
            setwindow(w);
            paint(255);
            drawtextri(t.get(), tex, screen);
            const std::vector<uint32_t> clipped = pixels();
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    const size_t i = size_t(y * 100 + x);
                    const bool inside = x >= 30 && x < 70 && y >= 25 && y < 75;
                    // A row starts at the box's left edge or just after a background pixel. Being
                    // inside means x is at least 30, so reading the pixel to the left stays in the
                    // same row.
                    const bool rowstart = inside && (x == 30 || whole[i - 1] == 255);
                    if (!inside || whole[i] == 255 || rowstart) {
                        ASSERT_EQ(clipped[i], inside ? whole[i] : 255u)
                            << axis << " " << round << ": " << x << "," << y;
                    } else {
                        // The casts to int keep a difference of -1 from wrapping as unsigned. A
                        // pixel missing from the clipped draw fails here too, since 255 is far
                        // from any texel, 0 to 31.
                        ASSERT_LE(std::abs(int(clipped[i]) - int(whole[i])), 1)
                            << axis << " " << round << ": " << x << "," << y;
                    }
                }
        }
    }
}

TEST_F(TexTri, KeyedTexelsAtEveryDepth) {
    // A 4 x 4 texture whose top-left texels are the key; drawn 1:1 into 4 x 4 pixels.
    struct Case {
        int bpp;
        uint8_t type;
        uint32_t key, ink, background;
    } cases[] = {
        {8, SHAPE_8, 255, 9, 100},
        {16, SHAPE_16, 0, 0x1234, 0xFFFF},
        {15, SHAPE_15, 0, 0x1234, 0x7FFF},
        {32, SHAPE_32, 0, 0xFF123456, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        // The 64 texels form an 8 x 8 texture, and indexes 0, 1, 8 and 9 are its top-left 2 x 2
        // block.
        std::vector<uint32_t> texels(64, c.ink);
        for (int i : {0, 1, 8, 9})
            texels[size_t(i)] = c.key;
        Pict t = makepict(c.type, 8, 8, texels);
        const int32_t corners[8] = {0, 0, 6, 0, 6, 6, 0, 6};
        canvas(8, 8, c.bpp, c.background);
        drawshapequad2(t.get(), corners);
        std::vector<uint32_t> keyed = pixels();
        EXPECT_EQ(keyed[0], c.background);
        // Pixel (5, 5) is well past the key block, so it shows that the keyed draw still writes
        // ordinary texels.
        EXPECT_EQ(keyed[5 * 8 + 5], c.ink);
        paint(c.background);
        drawshapequad(t.get(), corners);
        EXPECT_EQ(pixels()[0], c.key); // the plain form writes the key too
    }
    // A texture of another type is converted for the quad; a triangle is not drawn.
    Pict t = makepict(SHAPE_32, 8, 8, std::vector<uint32_t>(64, 0xFF0000FF));
    canvas(8, 8, 16, 0);
    const int32_t corners[8] = {0, 0, 6, 0, 6, 6, 0, 6};
    drawshapequad(t.get(), corners);
    // Opaque blue 0xFF0000FF becomes 0x001F in 16 bits: 255 >> 3 = 31 in the low five bits.
    EXPECT_EQ(pixels()[3 * 8 + 3], 0x001Fu);
    paint(0);
    const int32_t tex[6] = {0, 0, 7, 0, 7, 7}, screen[6] = {0, 0, 7, 0, 7, 7};
    drawtextri(t.get(), tex, screen);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(64, 0));
}

TEST_F(TexTri, TexturePointsOutsideTheTexture) {
    // A loader refuses them; a draw never reads outside the texture whatever it is given.
    Pict t = texture8(8, 8, [](int x, int y) { return uint32_t(x + 8 * y); });
    const int32_t inside[6] = {0, 0, 7, 0, 7, 7}, outside[6] = {-40, 0, 7, 90, 300, 7};
    EXPECT_TRUE(texpointsinside(t.get(), 3, inside));
    EXPECT_FALSE(texpointsinside(t.get(), 3, outside));
    canvas(32, 32, 8, 255);
    const int32_t screen[6] = {0, 0, 31, 2, 5, 31};
    drawtextri(t.get(), outside, screen);
    // The texture holds 0 to 63, so a value from 64 to 254 could only come from a read outside it.
    for (uint32_t v : pixels())
        ASSERT_TRUE(v == 255 || v < 64) << v;
}

TEST_F(TexTri, SpanFamilyPixelRules) {
    const uint8_t texels[8] = {0, 1, 2, 253, 254, 255, 7, 8};
    int32_t offsets[TEXSPANMAX + 2];
    // A step of 65536 is one texel in 16.16, so offset i is i and each pixel below matches the
    // texel of the same index.
    settexoffsets(offsets, 0, 0, 65536, 0, 0, 8);
    EXPECT_EQ(offsets[7], 7);
    // The span calls below name only a destination and a range; their texels and offsets are the
    // ones set here.
    settexspan(texels, offsets, 8);
    for (int i = 0; i < 256; ++i)
        texpalette16[i] = uint16_t(0x1000 + i);
    uint8_t saved[256], map[256], remap[256];
    getpalettemap(saved);
    // Texel 7 maps to 255 and texel 255 wraps to 0, which lets the expectations tell whether the
    // key is tested before or after mapping. The remap table halves a value, so background 100
    // darkens to 50.
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i == 7 ? 255 : i + 1), remap[i] = uint8_t(i / 2);
    setpalettemap(map);
    uint8_t savedremap[256];
    getremaptable(savedremap);
    setremaptable(remap);

    // Destinations are window offsets: row table plus column table.
    canvas(8, 1, 16, 0xF81F);
    const int32_t at = currentwindow.rowtable[0];
    texspanpal16(at, 0, 8);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0x1000, 0x1001, 0x1002, 0x10FD, 0x10FE, 0x10FF,
                                               0x1007, 0x1008}));
    paint(0xF81F);
    texspanpal16key(at, 0, 8);
    EXPECT_EQ(pixels()[5], 0xF81Fu);
    paint(0xF81F);
    texspanpal16dark(at, 0, 8);
    // 253: three quarters of 0xF81F (31, 0, 31) is (24, 0, 24); 254: half is (15, 0, 15).
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0x1000, 0x1001, 0x1002, 0xC018, 0x780F, 0xF81F,
                                               0x1007, 0x1008}));

    canvas(8, 1, 8, 100);
    const int32_t at8 = currentwindow.rowtable[0];
    // Mapping alone skips nothing: texel 7 is written as 255 and texel 255 as 0.
    texspantrans(at8, 0, 8);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{1, 2, 3, 254, 255, 0, 255, 9}));
    paint(100);
    // The key is tested on the mapped value. Texels 254 and 7 both map to 255 and leave the
    // background, while texel 255 maps to 0 and is written.
    texspankeytrans(at8, 0, 8);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{1, 2, 3, 254, 100, 0, 100, 9}));
    paint(100);
    // No mapping here: 254 sends the pixel already there through the remap table, 100 to 50, and
    // 255 leaves it alone.
    texspanshadow(at8, 0, 8);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0, 1, 2, 253, 50, 100, 7, 8}));
    paint(100);
    // Mapping comes first, so the special values move down by one texel: 253 becomes 254 and
    // darkens, 254 becomes 255 and is skipped.
    texspantransshadow(at8, 0, 8);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{1, 2, 3, 50, 100, 0, 100, 9}));
    // Both tables are shared beyond this test, so the saved copies go back for whatever draws
    // next.
    setpalettemap(saved);
    setremaptable(savedremap);
}
