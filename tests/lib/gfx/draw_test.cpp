#include "canvas.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using DrawTest = CanvasTest;

// One depth's case: a 3 x 2 picture of the window's own type whose third pixel is the put
// table's transparent value, over a background.
struct DepthCase {
    int bpp;
    uint8_t type;
    uint32_t background;
    std::vector<uint32_t> picture; // pixel 2 is transparent for the put table
    uint32_t fill;
};

const DepthCase kDepths[] = {
    {4, SHAPE_4, 9, {1, 2, 0, 3, 4, 5}, 0xA},
    {8, SHAPE_8, 9, {1, 2, 255, 3, 4, 5}, 0x5A},
    {15, SHAPE_15, 0x7fff, {0x1111, 0x2222, 0, 0x3333, 0x4444, 0x5555}, 0x1234},
    {16, SHAPE_16, 0xffff, {0x1111, 0x2222, 0, 0x3333, 0x4444, 0x5555}, 0xBEEF},
    {24, SHAPE_24, 0xffffff, {0x010203, 0x040506, 0, 0x070809, 0x0a0b0c, 0x0d0e0f}, 0x123456},
    {32,
     SHAPE_32,
     0xffffffff,
     {0xFF010203, 0x80040506, 0x00FFFFFF, 0x01070809, 0xFF0A0B0C, 0xFF0D0E0F},
     0x89ABCDEF},
};

} // namespace

TEST_F(DrawTest, CopyPutAndFillTablesAtEveryDepth) {
    for (const DepthCase &c : kDepths) {
        SCOPED_TRACE(c.bpp);
        Pict p = makepict(c.type, 3, 2, c.picture);
        std::vector<uint32_t> kept = c.picture;
        kept[2] = c.background;

        canvas(6, 4, c.bpp, c.background);
        drawshapexy(p.get(), 2, 1);
        EXPECT_EQ(pixels(), expect(6, 4, c.background, 2, 1, 3, c.picture));

        for (auto draw : {movdflmode, movdflmmx, drawshape}) {
            paint(c.background);
            draw(p.get(), 2, 1);
            EXPECT_EQ(pixels(), expect(6, 4, c.background, 2, 1, 3, c.picture));
        }

        paint(c.background);
        putshape(p.get(), 2, 1);
        EXPECT_EQ(pixels(), expect(6, 4, c.background, 2, 1, 3, kept));

        paint(c.background);
        fillrect(2, 1, 3, 2, c.fill);
        EXPECT_EQ(pixels(), expect(6, 4, c.background, 2, 1, 3,
                                   std::vector<uint32_t>(6, c.bpp == 4 ? c.fill & 15 : c.fill)));
    }
}

TEST_F(DrawTest, WholeWindowDrawsInOneRun) {
    // A picture as wide as the window goes through the single-call path.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 4 * 3; ++i)
        values.push_back(0x100 * i + 7);
    Pict p = makepict(SHAPE_16, 4, 3, values);
    canvas(4, 5, 16, 0);
    drawshapexy(p.get(), 0, 1);
    EXPECT_EQ(pixels(), expect(4, 5, 0, 0, 1, 4, values));
}

TEST_F(DrawTest, GrabThenDrawRestoresAtEveryDepth) {
    for (const DepthCase &c : kDepths) {
        SCOPED_TRACE(c.bpp);
        canvas(6, 4, c.bpp, 0);
        // A different value in every pixel (within the depth).
        const uint32_t mask = c.bpp == 4    ? 15
                              : c.bpp == 8  ? 255
                              : c.bpp <= 16 ? 0xffff
                              : c.bpp == 24 ? 0xffffff
                                            : ~0u;
        std::vector<uint32_t> ramp;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                uint32_t v = (uint32_t(y * 6 + x + 1) * 0x01030507u) & mask;
                writepixel(x, y, v);
                ramp.push_back(v);
            }
        Pict save = makepict(c.type, 3, 2, std::vector<uint32_t>(6, 0));
        drawshapesetpos(save.get(), 2, 1);
        EXPECT_EQ(shapeposx(save.get()), 2);
        EXPECT_EQ(shapeposy(save.get()), 1);
        paint(0);
        drawshapeatpos(save.get());
        std::vector<uint32_t> block;
        for (int y = 1; y < 3; ++y)
            for (int x = 2; x < 5; ++x)
                block.push_back(ramp[size_t(y * 6 + x)]);
        EXPECT_EQ(pixels(), expect(6, 4, 0, 2, 1, 3, block));

        // Centred grabs store the corner they used.
        drawshapecentredsetpos(save.get(), 4, 3);
        EXPECT_EQ(shapeposx(save.get()), 4);
        EXPECT_EQ(shapeposy(save.get()), 3);
    }
}

TEST_F(DrawTest, ClippingInsideHalfAndOutside) {
    // 4 x 3 picture of distinct indices.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 12; ++i)
        values.push_back(i + 1);
    Pict p = makepict(SHAPE_8, 4, 3, values);
    canvas(6, 4, 8, 0);

    struct Case {
        int x, y;
        int clip[4]; // minx, miny, maxx, maxy
        std::vector<uint32_t> want;
    } cases[] = {
        {1, 0, {0, 0, 6, 4}, expect(6, 4, 0, 1, 0, 4, values)},
        // Half out at the top left: rows 1.. and columns 2.. of the picture.
        {-2, -1, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 2, {7, 8, 11, 12})},
        // Half out at the bottom right.
        {4, 2, {0, 0, 6, 4}, expect(6, 4, 0, 4, 2, 2, {1, 2, 5, 6})},
        // A clip box inside the window: min included, max excluded.
        {0, 0, {1, 1, 3, 3}, expect(6, 4, 0, 1, 1, 2, {6, 7, 10, 11})},
        // Wholly outside: beside, below, left of, above, and an empty clip box.
        {6, 0, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        {0, 4, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        {-4, 0, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        {0, -3, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        {0, 0, {3, 0, 2, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        // Far away: no corner arithmetic may wrap.
        {INT32_MAX - 1, INT32_MAX - 1, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
        {INT32_MIN, 0, {0, 0, 6, 4}, expect(6, 4, 0, 0, 0, 1, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        paint(0);
        setclip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        drawshapexy(p.get(), c.x, c.y);
        EXPECT_EQ(pixels(), c.want);
        resetclip();
    }
}

TEST_F(DrawTest, CentredAndAtPositionEntries) {
    Pict p = makepict(SHAPE_8, 2, 1, {5, 6}, {}, 1, 0);
    setshapefield(p.get(), 12, 3);
    setshapefield(p.get(), 14, 2);
    canvas(6, 4, 8, 0);
    drawshapecentred(p.get(), 2, 1);
    EXPECT_EQ(pixels(), expect(6, 4, 0, 1, 1, 2, {5, 6}));
    paint(0);
    putshapeatpos(p.get());
    EXPECT_EQ(pixels(), expect(6, 4, 0, 3, 2, 2, {5, 6}));
}

TEST_F(DrawTest, PutOfPaletteShapesKeepsTheKeyAtEveryDepth) {
    // A full 256-entry table whose entry 255 is an opaque colour: index 255 stays transparent
    // all the same, and the display palette is never touched.
    std::vector<uint32_t> clut(256);
    for (uint32_t i = 0; i < 256; ++i)
        clut[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | 0x40;
    clut[1] = 0xFF103050;
    clut[2] = 0xFF806040;
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = 0xFF000000u | uint32_t(i);
    const uint32_t shadow255 = paletteshadow[255];
    Pict p = makepict(SHAPE_8, 3, 1, {1, 255, 2}, clut);

    struct Case {
        int bpp;
        uint32_t background, one, two;
    } cases[] = {
        {16, 0xffff, 0x118A, 0x8308},       // 5-6-5 of the two colours
        {15, 0x7fff, 0x08ca, 0x4188},       // 5-5-5
        {24, 0xffffff, 0x103050, 0x806040}, // the colours
        {32, 0xffffffff, 0xFF103050, 0xFF806040},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        canvas(3, 1, c.bpp, c.background);
        putshape(p.get(), 0, 0);
        EXPECT_EQ(pixels(), (std::vector<uint32_t>{c.one, c.background, c.two}));
        EXPECT_EQ(paletteshadow[255], shadow255);
    }
    // On an 8-bit window the indices go straight in.
    canvas(3, 1, 8, 77);
    putshape(p.get(), 0, 0);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{1, 77, 2}));

    // A 4-bit shape's key is index 0, also when the conversion takes two whole-shape steps.
    std::vector<uint32_t> clut16(16, 0xFF204060);
    clut16[3] = 0xFF0000FF;
    Pict four = makepict(SHAPE_4, 3, 1, {3, 0, 3}, clut16);
    canvas(3, 1, 32, 0xFF111111);
    const int32_t before = ordinarymemtotal();
    putshape(four.get(), 0, 0);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFF0000FF, 0xFF111111, 0xFF0000FF}));
    EXPECT_EQ(ordinarymemtotal(), before); // the temporary shape went back
}

TEST_F(DrawTest, ConvertingDrawsLeaveNoTemporaryShape) {
    Pict four = makepict(SHAPE_4, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, std::vector<uint32_t>(16, ~0u));
    canvas(4, 4, 32, 0);
    static int reservations;
    reservations = 0;
    auto saved = memreservehook;
    memreservehook = [](int32_t, const char *, int32_t, uint32_t) { ++reservations; };
    const int32_t before = ordinarymemtotal();
    // Wholly outside: nothing converted at all.
    drawshapexy(four.get(), 10, 10);
    putshape(four.get(), -4, 0);
    EXPECT_EQ(reservations, 0);
    // Half visible: converted into a temporary shape that goes back.
    drawshapexy(four.get(), 2, 3);
    EXPECT_GT(reservations, 0);
    EXPECT_EQ(ordinarymemtotal(), before);
    memreservehook = saved;
}

TEST_F(DrawTest, ConvertedRowsWiderThanTheStackArea) {
    // 2,000 ARGB pixels are 8,000 bytes a row: beyond the 5,120-byte stack area of the
    // two-stage conversion.
    constexpr int kWidth = 2000;
    std::vector<uint32_t> values;
    for (int i = 0; i < kWidth; ++i)
        values.push_back(i % 7 == 3 ? 0x00000000u : 0xFF000000u | uint32_t(i * 2654435761u));
    std::vector<uint32_t> rows = values;
    rows.insert(rows.end(), values.begin(), values.end());
    Pict p = makepict(SHAPE_32, kWidth, 2, rows);
    canvas(kWidth, 2, 16, 0x1234);
    putshape(p.get(), 0, 0);
    std::vector<uint32_t> got = pixels();
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < kWidth; ++i) {
            uint32_t c = values[size_t(i)];
            uint32_t want = i % 7 == 3
                                ? 0x1234u
                                : ((c >> 8) & 0xf800) | ((c >> 5) & 0x07e0) | ((c >> 3) & 0x1f);
            if (want == 0 && i % 7 != 3) want = 1; // opaque black keeps off the key
            ASSERT_EQ(got[size_t(y * kWidth + i)], want) << i;
        }
}

TEST_F(DrawTest, DisplaySurfacesDrawRowByRow) {
    // A window over a surface draws a row at a time, checking the lock as it goes; the result
    // is the same as in memory, with and without a row conversion.
    window *memory = canvas(300, 200, 16, 0x1111);
    window video = *memory;
    video.surface = &video;
    // The library installs its own hooks when it starts: they go back as they were, whatever
    // way the test ends (the pointer's and the zones' tests after this one draw through them).
    struct KeepHooks {
        windowsurfacehooks installed = windowsurface;
        ~KeepHooks() { windowsurface = installed; }
    } keep;
    windowsurface.lock = [](window *) { return 1; };
    ASSERT_EQ(setwindow(&video), 1);
    std::vector<uint32_t> values(300 * 200), argb(300 * 200);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = uint32_t(i * 2654435761u) >> 16 | 1;
        argb[i] = i % 3 ? 0xFF000000u | (values[i] << 3) : 0;
    }
    Pict plain = makepict(SHAPE_16, 300, 200, values);
    drawshapexy(plain.get(), 0, 0);
    EXPECT_EQ(pixels(), values);
    Pict keyed = makepict(SHAPE_32, 300, 200, argb);
    putshape(keyed.get(), 0, 0);
    std::vector<uint32_t> got = pixels();
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(got[i], i % 3 ? ((argb[i] >> 8) & 0xf800) | ((argb[i] >> 5) & 0x07e0) |
                                      ((argb[i] >> 3) & 0x1f)
                                : values[i])
            << i;
    resetwindow();
}

TEST_F(DrawTest, FadeLevelsAtEveryDepth) {
    // One premultiplied half-transparent colour, one nearly opaque, one transparent, over a
    // mid-grey background. Expected values worked out by hand from the blend rule:
    // channel = faded + background x (255 - alpha) / 256.
    const std::vector<uint32_t> picture = {0x80402010, 0xFFF0A050, 0x00000000};
    Pict p = makepict(SHAPE_32, 3, 1, picture);
    struct Case {
        int bpp;
        uint32_t background;
        int level;
        std::vector<uint32_t> want;
    } cases[] = {
        {16, 0x8410, 256, {0x7AE9, 0xF50A, 0x8410}},
        {16, 0x8410, 128, {0x7B6C, 0xBC8D, 0x8410}},
        {16, 0x8410, 0, {0x8410, 0x8410, 0x8410}},
        {15, 0x4210, 256, {0x3D69, 0x7A8A, 0x4210}},
        {24, 0x808080, 256, {0x7F5F4F, 0xF0A050, 0x808080}},
        {24, 0x808080, 128, {0x7F6F67, 0xB89068, 0x808080}},
        {32, 0xFF808080, 256, {0xFF7F5F4F, 0xFFF0A050, 0xFF808080}},
        {32, 0xFF808080, 0, {0xFF808080, 0xFF808080, 0xFF808080}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " level " << c.level);
        canvas(3, 1, c.bpp, c.background);
        drawshapefaded(p.get(), 0, 0, c.level);
        EXPECT_EQ(pixels(), c.want);
    }
    // A 4-bit window has no fade: nothing changes.
    canvas(3, 1, 4, 5);
    drawshapefaded(p.get(), 0, 0, 256);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{5, 5, 5}));
}

TEST_F(DrawTest, FadeOnPaletteWindowsGoesThroughThePalette) {
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = 0xFF0000FF; // far from everything used below
    paletteshadow[1] = 0xFF808080;
    paletteshadow[2] = 0xFF7F5F4F;
    paletteshadow[3] = 0xFFF0A050;
    Pict p = makepict(SHAPE_32, 3, 1, {0x80402010, 0xFFF0A050, 0});
    canvas(3, 1, 8, 1);
    drawshapefaded(p.get(), 0, 0, 256);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{2, 3, 1}));
}

TEST_F(DrawTest, FadedPaletteShapeOnSixteenBits) {
    // The 8-to-16 path scales the colour table once: the same results as the ARGB path.
    std::vector<uint32_t> clut(256, 0);
    clut[1] = 0x80402010;
    clut[2] = 0xFFF0A050;
    Pict p = makepict(SHAPE_8, 3, 1, {1, 2, 0}, clut);
    struct Case {
        int level;
        std::vector<uint32_t> want;
    } cases[] = {
        {256, {0x7AE9, 0xF50A, 0x8410}},
        {255, {0x7AE9, 0xF50A, 0x8410}}, // unscaled from 255 up
        {128, {0x7B6C, 0xBC8D, 0x8410}},
        {0, {0x8410, 0x8410, 0x8410}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        canvas(3, 1, 16, 0x8410);
        drawshapefaded(p.get(), 0, 0, c.level);
        EXPECT_EQ(pixels(), c.want);
    }
}

TEST_F(DrawTest, FadedSumsAreHeldAtFull) {
    // Colours that are not premultiplied would carry past 255: they stop at white.
    Pict p = makepict(SHAPE_32, 1, 1, {0x80FFFFFF});
    canvas(1, 1, 32, 0xFFFFFFFF);
    drawshapefaded(p.get(), 0, 0, 256);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFFFFFFFF}));
    canvas(1, 1, 16, 0xFFFF);
    drawshapefaded(p.get(), 0, 0, 256);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFFFF}));
}

TEST_F(DrawTest, FillAndBoxSizes) {
    canvas(8, 6, 8, 0);
    // Nothing for a width or height of zero or below.
    fillrect(1, 1, 0, 3, 9);
    fillrect(1, 1, 3, 0, 9);
    fillrect(1, 1, -2, 3, 9);
    EXPECT_EQ(pixels(), expect(8, 6, 0, 0, 0, 1, {}));
    // Huge rectangles clip without wrapping.
    fillrect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 4);
    EXPECT_EQ(pixels(), expect(8, 6, 0, 0, 0, 1, {}));
    fillrect(-100, 4, INT32_MAX, 5, 4);
    EXPECT_EQ(pixels(), expect(8, 6, 0, 0, 4, 8, std::vector<uint32_t>(16, 4)));

    struct Case {
        int x0, y0, x1, y1;
        const char *want; // rows, '#' drawn
    } cases[] = {
        {2, 2, 2, 2,
         "......../"
         "......../"
         "..#...../"
         "......../"
         "......../"
         "........"},
        {2, 3, 6, 3,
         "......../"
         "......../"
         "......../"
         "..#####./"
         "......../"
         "........"},
        {6, 4, 1, 1,
         "......../"
         ".######./"
         ".#....#./"
         ".#....#./"
         ".######./"
         "........"},
        {-3, -3, 10, 2,
         "......../"
         "......../"
         "########/"
         "......../"
         "......../"
         "........"},
        {3, 0, 4, 5,
         "...##.../"
         "...##.../"
         "...##.../"
         "...##.../"
         "...##.../"
         "...##..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        paint(0);
        drawbox(c.x0, c.y0, c.x1, c.y1, 7);
        std::vector<uint32_t> want;
        for (const char *s = c.want; *s; ++s)
            if (*s != '/') want.push_back(*s == '#' ? 7 : 0);
        EXPECT_EQ(pixels(), want);
    }
}

TEST_F(DrawTest, ClipRectClampsEachBound) {
    window *w = canvas(640, 480, 8, 0);
    setcliprect(w, -5, -5, 9999, 9999);
    EXPECT_EQ(w->minx, 0);
    EXPECT_EQ(w->miny, 0);
    EXPECT_EQ(w->maxx, 640);
    EXPECT_EQ(w->maxy, 480);
    setcliprect(w, 700, 20, 30, -1);
    EXPECT_EQ(w->minx, 640);
    EXPECT_EQ(w->miny, 20);
    EXPECT_EQ(w->maxx, 30);
    EXPECT_EQ(w->maxy, 0);
}

TEST_F(DrawTest, ClipLineCases) {
    canvas(100, 50, 8, 0);
    struct Case {
        int32_t in[4];
        int32_t result;
        int32_t out[4];
    } cases[] = {
        {{3, 4, 90, 40}, 1, {3, 4, 90, 40}},       // inside: untouched
        {{-10, 5, 10, 25}, 1, {0, 15, 10, 25}},    // across the left edge
        {{90, 10, 110, 30}, 1, {90, 10, 99, 20}},  // across the right edge
        {{50, -20, 50, 80}, 1, {50, 0, 50, 49}},   // vertical through both
        {{-10, 60, 20, -30}, 1, {10, 0, 0, 30}},   // across a corner region
        {{-5, -5, -1, 100}, 0, {-5, -5, -1, 100}}, // wholly left
        {{0, 50, 99, 70}, 0, {0, 50, 99, 70}},     // wholly below (max is excluded)
        {{150, 0, 0, 150}, 0, {}},                 // passes the corner
        // Far outside: the products need 64 bits.
        {{-1000000000, -1000000000, 1000000000, 1000000000}, 1, {0, 0, 49, 49}},
        {{INT32_MIN, 10, INT32_MAX, 10}, 1, {0, 10, 99, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3]);
        int32_t x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
        EXPECT_EQ(clipline(&x0, &y0, &x1, &y1), c.result);
        if (c.result || c.out[0] || c.out[1] || c.out[2] || c.out[3]) {
            EXPECT_EQ(x0, c.out[0]);
            EXPECT_EQ(y0, c.out[1]);
            EXPECT_EQ(x1, c.out[2]);
            EXPECT_EQ(y1, c.out[3]);
        }
    }
}

namespace {

// Whether the segment from a to b meets the box [x0, x1) x [y0, y1), by parametric clipping in
// doubles.
bool segmentmeetsbox(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                     double y1) {
    double t0 = 0, t1 = 1;
    const double p[4] = {-(bx - ax), bx - ax, -(by - ay), by - ay};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 < t1;
}

} // namespace

TEST_F(DrawTest, ClipLineAgreesWithTheSegment) {
    // Random segments against a clip box: a clipped segment has both ends inside and on the
    // original line; a refused one does not come well inside the box.
    window *w = canvas(320, 200, 8, 0);
    setcliprect(w, 20, 10, 300, 190);
    setwindow(w);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-2000, 2000);
    int clipped = 0;
    for (int i = 0; i < 50000; ++i) {
        const int32_t ax = coord(rng), ay = coord(rng), bx = coord(rng), by = coord(rng);
        int32_t x0 = ax, y0 = ay, x1 = bx, y1 = by;
        if (clipline(&x0, &y0, &x1, &y1)) {
            ++clipped;
            for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
                ASSERT_TRUE(x >= 20 && x < 300 && y >= 10 && y < 190) << i;
                // Distance from the line through a and b, in pixels (truncation and the
                // exclusive bounds move an end by up to a pixel on each axis).
                const double dx = bx - ax, dy = by - ay;
                const double len = std::hypot(dx, dy);
                if (len > 0) {
                    const double d = std::fabs((x - ax) * dy - (y - ay) * dx) / len;
                    ASSERT_LE(d, 2.5) << i << ": " << ax << "," << ay << " " << bx << "," << by;
                }
            }
        } else {
            ASSERT_FALSE(segmentmeetsbox(ax, ay, bx, by, 22, 12, 298, 188))
                << i << ": " << ax << "," << ay << " " << bx << "," << by;
        }
    }
    EXPECT_GT(clipped, 1000); // the sample does reach both branches
}

TEST(DrawDeathTest, RefusedTransfers) {
    EXPECT_EXIT(
        {
            initrow();
            window *w = createwindowptr(4, 4, 16, 0);
            setwindow(w);
            Pict p = makepict(SHAPE_16, 2, 2, {1, 2, 3, 4});
            shapebytes(p.get())[0] = 0x01;
            drawshapexy(p.get(), 0, 0);
        },
        ::testing::ExitedWithCode(3), "movdfl - INVALID SHAPE TYPE \\(\\$01\\)");
    EXPECT_EXIT(
        {
            initrow();
            window *w = createwindowptr(4, 4, 16, 0);
            setwindow(w);
            Pict p = makepict(SHAPE_32, 2, 2, {1, 2, 3, 4});
            drawshapesetpos(p.get(), 0, 0);
        },
        ::testing::ExitedWithCode(3), "movdfl - GRAB INTO A SHAPE OF ANOTHER TYPE");
}

// A picture whose type byte was damaged into a valid type that no conversion reaches (the
// 1-bit types) is left out where it is drawn, with one message however often it is drawn; the
// window keeps its pixels and the program goes on.
TEST_F(DrawTest, APictureTheWindowCannotTakeIsSkippedWithAMessage) {
    struct Case {
        uint8_t damaged;
        int bpp;
        void (*draw)(const shape *, int32_t, int32_t);
        const char *message;
    } cases[] = {
        {0x44, 16, drawshape, "movdfl - NO CONVERSION FROM $44 TO $78, PICTURE SKIPPED\n"},
        {0x44, 16, putshape, "movdfl - NO CONVERSION FROM $44 TO $78, PICTURE SKIPPED\n"},
        {0x79, 16, drawshape, "movdfl - NO CONVERSION FROM $79 TO $78, PICTURE SKIPPED\n"},
        {0x44, 8, drawshape, "movdfl - NO CONVERSION FROM $44 TO $7b, PICTURE SKIPPED\n"},
        {0x44, 16, [](const shape *s, int32_t x, int32_t y) { drawshapefaded(s, x, y, 128); },
         "movdfl - NO CONVERSION FROM $44 TO $7d, PICTURE SKIPPED\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Pict p = makepict(SHAPE_16, 16, 2, std::vector<uint32_t>(32, 0x1234));
        shapebytes(p.get())[0] = c.damaged;
        canvas(20, 4, c.bpp, 7);
        const std::vector<uint32_t> before = pixels();
        ::testing::internal::CaptureStdout();
        c.draw(p.get(), 2, 1);
        c.draw(p.get(), 3, 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(pixels(), before);
    }
}
