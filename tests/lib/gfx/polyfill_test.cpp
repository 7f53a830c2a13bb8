#include "canvas.h"
#include "lib/gfx/polyfill.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using PolyFill = CanvasTest;

// Rows of '#' and '.' from a canvas of the given width.
std::vector<uint32_t> rowsof(const std::vector<std::string> &rows, uint32_t ink) {
    std::vector<uint32_t> out;
    for (const std::string &r : rows)
        for (char c : r)
            out.push_back(c == '#' ? ink : 0);
    return out;
}

int32_t fill(std::vector<polypoint> p, int32_t area = 0, uint32_t colour = 7, int32_t mode = 0) {
    return fillpoly(colour, int32_t(p.size()), p.data(), area, mode);
}

} // namespace

TEST_F(PolyFill, SquareInBothWindingsAndWithAnyArea) {
    const std::vector<polypoint> clockwise = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    std::vector<polypoint> counter(clockwise.rbegin(), clockwise.rend());
    canvas(32, 32, 8, 0);
    const std::vector<uint32_t> square =
        expect(32, 32, 0, 10, 10, 10, std::vector<uint32_t>(100, 7));
    EXPECT_EQ(polyorientation(4, clockwise.data()), -1);
    EXPECT_EQ(polyorientation(4, counter.data()), 1);
    // Area worked out, given right, and given wrong: a wrong winding no longer runs spans the
    // wrong way.
    for (int32_t area : {0, -100, 100})
        for (const auto &p : {clockwise, counter}) {
            SCOPED_TRACE(area);
            paint(0);
            EXPECT_EQ(fill(p, area), 1);
            EXPECT_EQ(pixels(), square);
        }
    // Given as pointers.
    const polypoint *ptrs[4] = {&clockwise[0], &clockwise[1], &clockwise[2], &clockwise[3]};
    paint(0);
    EXPECT_EQ(fillpolyptrs(7, 4, ptrs, 0, 0), 1);
    EXPECT_EQ(pixels(), square);
}

TEST_F(PolyFill, DegenerateRejectedAndClippedAway) {
    canvas(16, 12, 8, 0);
    setclip(2, 2, 14, 10);
    const std::vector<uint32_t> empty(16 * 12, 0);
    struct Case {
        std::vector<polypoint> p;
        int32_t result;
    } cases[] = {
        {{{3, 5}, {9, 5}, {12, 5}}, 1},        // one row: nothing, finished
        {{{-9, 3}, {1, 3}, {1, 8}}, 0},        // wholly left of the clip box
        {{{3, 10}, {9, 10}, {6, 14}}, 0},      // top at the clip bottom
        {{{-8, 3}, {2, 6}, {-8, 9}}, 0},       // only a vertex on the left bound
        {{{14, 3}, {20, 3}, {20, 8}}, 0},      // left side on the right bound (outside)
        {{{3, 2}, {9, 2}, {3, 2}, {9, 2}}, 1}, // no height
        {{}, 0},                               // no points
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p.size() ? c.p[0].x : -1);
        EXPECT_EQ(fill(c.p), c.result);
        EXPECT_EQ(pixels(), empty);
    }
    // More points than the library takes, or an unknown mode.
    std::vector<polypoint> many(65, {5, 5});
    EXPECT_EQ(fill(many), 0);
    EXPECT_EQ(fill({{3, 3}, {9, 3}, {9, 8}}, 0, 7, 2), 0);
    EXPECT_EQ(pixels(), empty);
}

TEST_F(PolyFill, ClippedAtEveryBound) {
    // A rectangle reaching past all four sides fills exactly the clip box (the right and
    // bottom bounds are exclusive).
    canvas(16, 12, 8, 0);
    setclip(2, 3, 13, 9);
    EXPECT_EQ(fill({{-5, -5}, {40, -5}, {40, 40}, {-5, 40}}), 1);
    EXPECT_EQ(pixels(), expect(16, 12, 0, 2, 3, 11, std::vector<uint32_t>(11 * 6, 7)));
    // Points far beyond the window's coordinates clip in 64 bits.
    paint(0);
    EXPECT_EQ(fill({{-2000000000, -2000000000}, {2000000000, -5}, {-5, 2000000000}}), 1);
    EXPECT_EQ(pixels(), expect(16, 12, 0, 2, 3, 11, std::vector<uint32_t>(11 * 6, 7)));
}

TEST_F(PolyFill, NotMonotoneStopsWhereTheOutlineRises) {
    canvas(24, 12, 8, 0);
    // The right-hand side goes down to (10,5) and rises again to (20,0).
    EXPECT_EQ(fill({{0, 0}, {10, 5}, {20, 0}, {20, 10}, {0, 10}}), -1);
    EXPECT_EQ(art(0), "........................\n"
                      "##......................\n"
                      "####....................\n"
                      "######..................\n"
                      "########................\n"
                      "........................\n"
                      "........................\n"
                      "........................\n"
                      "........................\n"
                      "........................\n"
                      "........................\n"
                      "........................\n");
}

TEST_F(PolyFill, ConcaveOutlineFromItsReflexCorner) {
    // Listed from the notch, the first corner turns against the outline: the fill is the same.
    canvas(12, 12, 8, 0);
    const std::vector<std::string> want = {"##########..", "#########...", "########....",
                                           "#######.....", "######......", "#####.......",
                                           "######......", "#######.....", "########....",
                                           "#########...", "............", "............"};
    for (int32_t start = 0; start < 5; ++start) {
        std::vector<polypoint> p = {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}};
        std::rotate(p.begin(), p.begin() + start, p.end());
        SCOPED_TRACE(start);
        paint(0);
        EXPECT_EQ(fill(p), 1);
        EXPECT_EQ(pixels(), rowsof(want, 7));
    }
}

TEST_F(PolyFill, DepthsAndTheRemapMode) {
    const std::vector<polypoint> p = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    for (auto [bpp, colour] : {std::pair{16, 0xBEEFu}, {15, 0x7C1Fu}, {32, 0xFF123456u}}) {
        SCOPED_TRACE(bpp);
        canvas(6, 4, bpp, 0);
        EXPECT_EQ(fill(p, 0, colour), 1);
        EXPECT_EQ(pixels(), expect(6, 4, 0, 1, 1, 3, std::vector<uint32_t>(6, colour)));
    }
    // 4- and 24-bit windows have no solid span: nothing is written.
    for (int bpp : {4, 24}) {
        canvas(6, 4, bpp, 0);
        EXPECT_EQ(fill(p, 0, 5), 1);
        EXPECT_EQ(pixels(), std::vector<uint32_t>(24, 0));
    }
    // Mode 1 translates what is there through the remap table and ignores the colour.
    uint8_t saved[256], table[256];
    getremaptable(saved);
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    setremaptable(table);
    canvas(6, 4, 8, 10);
    EXPECT_EQ(fill(p, 0, 99, 1), 1);
    EXPECT_EQ(pixels(), expect(6, 4, 10, 1, 1, 3, std::vector<uint32_t>(6, 245)));
    setremaptable(saved);
}

TEST_F(PolyFill, VertexOrderDoesNotMatter) {
    // Random convex polygons: every starting point and both directions fill the same pixels.
    canvas(40, 40, 8, 0);
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        std::uniform_real_distribution<double> r(3, 25), c(-5, 45), a(0, 6.283);
        const double cx = c(rng), cy = c(rng), radius = r(rng);
        std::vector<double> angles;
        for (int i = 0; i < 3 + round % 8; ++i)
            angles.push_back(a(rng));
        std::sort(angles.begin(), angles.end());
        std::vector<polypoint> p;
        for (double t : angles)
            p.push_back({int32_t(std::lround(cx + radius * std::cos(t))),
                         int32_t(std::lround(cy + radius * std::sin(t)))});
        paint(0);
        fill(p);
        const std::vector<uint32_t> first = pixels();
        for (int reverse = 0; reverse < 2; ++reverse)
            for (size_t start = 0; start < p.size(); ++start) {
                std::vector<polypoint> q = p;
                if (reverse) std::reverse(q.begin(), q.end());
                std::rotate(q.begin(), q.begin() + long(start), q.end());
                paint(0);
                fill(q);
                ASSERT_EQ(pixels(), first) << round << " start " << start << " reverse " << reverse;
            }
    }
}

TEST_F(PolyFill, ClippingMayAddPoints) {
    // A 64-gon cut by all four sides comes out with more than 64 points.
    canvas(100, 80, 8, 0);
    std::vector<polypoint> p;
    for (int i = 0; i < 64; ++i) {
        const double t = i * 6.283185307179586 / 64;
        p.push_back({int32_t(std::lround(50 + 46 * std::cos(t))),
                     int32_t(std::lround(40 + 46 * std::sin(t)))});
    }
    EXPECT_EQ(fill(p), 1);
    const std::vector<uint32_t> got = pixels();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const double d = std::hypot(x + 0.5 - 50, y + 0.5 - 40);
            if (d < 44 || d > 48) {
                ASSERT_EQ(got[size_t(y * 100 + x)], d < 44 ? 7u : 0u) << x << "," << y;
            }
        }
}

TEST_F(PolyFill, EdgesTallerThanAThousandRows) {
    // Edges of 1,024 rows and more take reciprocals beyond the first thousand.
    for (int height : {1024, 1500}) {
        SCOPED_TRACE(height);
        canvas(8, height, 8, 0);
        EXPECT_EQ(fill({{0, 0}, {8, 0}, {8, height}, {0, height}}), 1);
        EXPECT_EQ(pixels(), std::vector<uint32_t>(size_t(8 * height), 7));
        // A slanted edge the full height: the left half of each row, to within a pixel.
        paint(0);
        EXPECT_EQ(fill({{0, 0}, {8, height}, {0, height}}), 1);
        const std::vector<uint32_t> got = pixels();
        for (int y = 0; y < height; ++y) {
            const int ink = int(std::count(got.begin() + y * 8, got.begin() + y * 8 + 8, 7u));
            ASSERT_NEAR(ink, 8.0 * y / height, 1.0) << y;
        }
    }
}

TEST_F(PolyFill, SolidEightBitSpansCoverWhatOtherDepthsCover) {
    // 8-bit solid fills have a path of their own (edges in locals, short spans by overlapping
    // stores): random small and middling polygons, some crossing the clip box, some folded or
    // rising again part way, cover exactly the pixels a 16-bit window's fill covers, and
    // nothing beside them, with the same result.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> size(1, 40), place(-10, 70), sides(3, 8), clip(0, 12);
    for (int round = 0; round < 600; ++round) {
        const int x = place(rng), y = place(rng), w = size(rng), h = size(rng);
        std::uniform_int_distribution<int> dx(0, w), dy(0, h);
        std::vector<polypoint> p;
        for (int i = sides(rng); i > 0; --i)
            p.push_back({x + dx(rng), y + dy(rng)});
        // Every other round inside a clip box smaller than the window.
        const int left = round % 2 ? clip(rng) : 0, top = round % 2 ? clip(rng) : 0;
        const int right = round % 2 ? 64 - clip(rng) : 64, bottom = round % 2 ? 64 - clip(rng) : 64;
        std::vector<uint32_t> cover[2];
        int32_t result[2];
        for (int depth = 0; depth < 2; ++depth) {
            canvas(64, 64, depth ? 16 : 8, 0);
            setclip(left, top, right, bottom);
            result[depth] = fill(p, 0, depth ? 0x1234 : 200);
            cover[depth] = pixels();
            for (uint32_t &v : cover[depth])
                v = v != 0;
        }
        ASSERT_EQ(cover[0], cover[1]) << "round " << round;
        ASSERT_EQ(result[0], result[1]) << "round " << round;
    }
    // Tall edges, whose rounded steps can run past their ends, inside a clip box: edges that
    // move one column over the whole height onto the clip box's sides, up to the height where
    // the 8-bit path starts clamping and past it.
    for (int height : {200, 255, 256, 257, 700, 997, 1500}) {
        std::vector<uint32_t> cover[2];
        for (int depth = 0; depth < 2; ++depth) {
            canvas(16, height + 4, depth ? 16 : 8, 0);
            setclip(3, 1, 13, height + 3);
            for (int k = 0; k < 8; ++k) {
                const uint32_t colour = depth ? 0x1234 : 200;
                fill({{4, 1}, {12, 1}, {13, 1 + height}, {3, 1 + height}}, 0, colour);
                fill({{3 + k % 3, 1}, {13 - k % 2, 1 + height}, {3, 1 + height - k}}, 0, colour);
                fill({{3, 2 + k}, {4, 2 + k}, {3 + k % 2, 1 + height}}, 0, colour);
            }
            cover[depth] = pixels();
            for (uint32_t &v : cover[depth])
                v = v != 0;
        }
        ASSERT_EQ(cover[0], cover[1]) << height;
    }
}

TEST(PolyMaths, RoundingIsNearbyintsHalvesToEven) {
    const double cases[] = {0.0,
                            0.5,
                            1.5,
                            2.5,
                            -0.5,
                            -1.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            1e-300,
                            123456.75,
                            -98765.25,
                            2251799813685247.5, // just under 2^51: the shift still holds
                            -2251799813685247.5,
                            4503599627370497.0, // 2^52 + 1: whole already
                            1e300,
                            -1e300};
    for (double v : cases)
        EXPECT_EQ(polyround(v), std::nearbyint(v)) << v;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> wide(-1e12, 1e12), narrow(-4, 4);
    for (int i = 0; i < 10000; ++i) {
        const double a = wide(rng), b = narrow(rng), c = std::floor(wide(rng)) + 0.5;
        ASSERT_EQ(polyround(a), std::nearbyint(a)) << a;
        ASSERT_EQ(polyround(b), std::nearbyint(b)) << b;
        ASSERT_EQ(polyround(c), std::nearbyint(c)) << c;
    }
}

TEST(PolyMaths, FixedPointHelpers) {
    EXPECT_EQ(fixlerp(0, 100, 32768), 50);
    EXPECT_EQ(fixlerp(0, 3, 32768), 2); // 1.5 rounds up
    EXPECT_EQ(fixlerp(10, -10, 65536), -10);
    EXPECT_EQ(fixlerp(-2000000000, 2000000000, 32768), 0); // the product needs 64 bits
    EXPECT_EQ(fixfraction(5, 0, 10), 32768);
    EXPECT_EQ(fixfraction(1, 0, 3), 21845);
    initfloatreciprocals();
    EXPECT_EQ(floatreciprocal[0], 1.0f);
    EXPECT_EQ(floatreciprocal[3], 1.0f / 3.0f);
    EXPECT_EQ(floatreciprocal[1023], float(1.0 / 1023));
    EXPECT_EQ(floatreciprocal[8192], float(1.0 / 8192));
    // Crossings from the inside point; a point on the bound is its own crossing.
    polypoint out{0, 0};
    EXPECT_EQ(clipedgex({10, 10}, {-10, 30}, &out, 0), 1);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 20);
    EXPECT_EQ(clipedgex({0, 10}, {-10, 30}, &out, 0), 0);
    EXPECT_EQ(clipedgey({10, 10}, {30, -10}, &out, 0), 1);
    EXPECT_EQ(out.x, 20);
    EXPECT_EQ(out.y, 0);
}
