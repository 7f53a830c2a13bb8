#include "canvas.h"
#include "lib/gfx/texclip.h"
#include "lib/sys/bytes.h"

#include <vector>

namespace {

using TexClip = CanvasTest;

std::vector<polypoint> list(int32_t n, const polypoint *p) {
    return {p, p + n};
}

} // namespace

TEST(Reciprocals, Table) {
    initreciprocals();
    EXPECT_EQ(reciprocaltable[0], 0u);
    EXPECT_EQ(reciprocaltable[1], 1073741825u);
    EXPECT_EQ(reciprocaltable[3], 357913942u);
    EXPECT_EQ(reciprocaltable[1023], 1049602u);
}

TEST(Bilinear, QuarterWeights) {
    // Texels in a 2 x 2 block, rows 8 bytes apart.
    uint8_t texels[16];
    putle32(texels, 0x80402010);      // p00
    putle32(texels + 4, 0x00FF8040);  // p10
    putle32(texels + 8, 0xFF000000);  // p01
    putle32(texels + 12, 0x40404040); // p11
    EXPECT_EQ(sampletexelbilinear(texels, 0, 0, 8), 0x80402010u);
    // fu = 2, fv = 0: the per-byte average of the row's two texels.
    EXPECT_EQ(sampletexelbilinear(texels, 2 << 14, 0, 8),
              ((0x80402010u >> 1) & 0x7f7f7f7f) + ((0x00FF8040u >> 1) & 0x7f7f7f7f));
    // fu = 0, fv = 1: three quarters of p00 and a quarter of p01, each byte truncated per term.
    EXPECT_EQ(sampletexelbilinear(texels, 0, 1 << 14, 8), ((0x80402010u >> 1) & 0x7f7f7f7f) +
                                                              ((0x80402010u >> 2) & 0x3f3f3f3f) +
                                                              ((0xFF000000u >> 2) & 0x3f3f3f3f));
    // fu = fv = 2: a sixteenth-weighted quarter of each.
    uint32_t quarter = 0;
    for (uint32_t p : {0x80402010u, 0x00FF8040u, 0xFF000000u, 0x40404040u})
        quarter += (p >> 2) & 0x3f3f3f3f;
    EXPECT_EQ(sampletexelbilinear(texels, 2 << 14, 2 << 14, 8), quarter);
}

TEST_F(TexClip, BlendedSpanAndScaledDraw) {
    // Opaque texels are written packed, transparent ones leave the pixel. The scaled draw
    // starts on the first texel and ends a sixteenth short of the last (values worked by hand
    // from the quarter weights).
    Pict p = makepict(SHAPE_32, 2, 2, {0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFF00FF00});
    canvas(4, 4, 16, 0x1234);
    texspanbilinear(p.get(), 0, 0, 65536, 0, 0, 0, 2);
    EXPECT_EQ(readpixel(0, 0), 0xF800u);
    EXPECT_EQ(readpixel(1, 0), 0x1234u);
    paint(0);
    drawshapebilinear(p.get(), 0, 0, 4, 4);
    EXPECT_EQ(readpixel(0, 0), 0xF800u);
    EXPECT_EQ(readpixel(0, 3), 0x3817u); // 0xFD3F00BE: nearly opaque, written
    EXPECT_EQ(readpixel(3, 3), 0x0C65u); // 0xCB0F8E2E over black
    // Far outside the shape the samples stay on its edge texels.
    paint(0);
    texspanbilinear(p.get(), -900000, 900000, 0, 0, 0, 0, 1);
    EXPECT_EQ(readpixel(0, 0), 0x001Fu);
    // Too small a scale draws nothing.
    Pict big = makepict(SHAPE_32, 200, 1, std::vector<uint32_t>(200, 0xFFFFFFFF));
    paint(0);
    drawshapebilinear(big.get(), 0, 0, 1, 1);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(16, 0));
}

TEST_F(TexClip, Stages) {
    canvas(100, 100, 8, 0);
    setclip(10, 10, 90, 90);
    const polypoint tri[3] = {{20, 20}, {80, 30}, {40, 70}};
    const polypoint tex[3] = {{0, 0}, {65536, 0}, {0, 65536}};
    // Wholly inside: every stage hands back the same points.
    const polypoint *s = tri, *t = tex;
    int32_t n = cliptexpolyleft(3, &s, &t);
    n = cliptexpolyright(n, &s, &t);
    n = cliptexpolytop(n, &s, &t);
    n = cliptexpolybottom(n, &s, &t);
    EXPECT_EQ(list(n, s), list(3, tri));
    EXPECT_EQ(list(n, t), list(3, tex));

    // Wholly left: nothing left.
    const polypoint left[3] = {{0, 20}, {9, 30}, {2, 70}};
    s = left, t = tex;
    EXPECT_EQ(cliptexpolyleft(3, &s, &t), 0);

    // One vertex exactly on the clip line: no duplicate of it.
    const polypoint on[3] = {{10, 20}, {50, 40}, {-30, 60}};
    s = on, t = tex;
    n = cliptexpolyleft(3, &s, &t);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(list(n, s), (std::vector<polypoint>{{10, 20}, {50, 40}, {10, 50}}));
    // The crossing halfway along (50,40)-(-30,60) carries the halfway texture point.
    EXPECT_EQ(t[2].x, 32768);
    EXPECT_EQ(t[2].y, 32768);
}
