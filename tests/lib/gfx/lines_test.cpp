#include "canvas.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Lines = CanvasTest;

// The pixels of the current window that are not the background.
std::set<std::pair<int, int>> inked(uint32_t background) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < currentwindow.height; ++y)
        for (int x = 0; x < currentwindow.width; ++x)
            if (readpixelxy(x, y) != background) out.insert({x, y});
    return out;
}

using Points = std::set<std::pair<int, int>>;

} // namespace

TEST_F(Lines, LinePixels) {
    canvas(16, 8, 8, 0);
    drawline(0, 0, 3, 1, 5);
    EXPECT_EQ(inked(0), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    paint(0);
    drawline(5, 5, 5, 5, 5);
    EXPECT_EQ(inked(0), (Points{{5, 5}}));
    // Either direction plots the same pixels.
    paint(0);
    drawline(0, 0, 10, 3, 5);
    const Points forward = inked(0);
    paint(0);
    drawline(10, 3, 0, 0, 5);
    EXPECT_EQ(inked(0), forward);
    EXPECT_EQ(forward.size(), 11u);
    // Clipped to the clip box, and nothing when it misses.
    paint(0);
    setclip(2, 0, 6, 8);
    drawline(-10, 4, 30, 4, 5);
    EXPECT_EQ(inked(0), (Points{{2, 4}, {3, 4}, {4, 4}, {5, 4}}));
    paint(0);
    drawline(-10, 0, -1, 7, 5);
    EXPECT_TRUE(inked(0).empty());
    // Other depths.
    for (auto [bpp, colour] : {std::pair{16, 0xABCDu}, {32, 0xFF102030u}, {24, 0x405060u}}) {
        canvas(4, 4, bpp, 0);
        drawline(0, 3, 3, 0, colour);
        EXPECT_EQ(readpixel(0, 3), colour);
        EXPECT_EQ(readpixel(3, 0), colour);
        EXPECT_EQ(inked(0).size(), 4u);
    }
}

TEST_F(Lines, OutlineFilledPolygons) {
    canvas(8, 8, 8, 0);
    // The triangle (0,0), (4,0), (0,4): row y holds columns 0 to 4 - y, the slanted side
    // included.
    vectorshape(7, 3, 0, 0, 4, 0, 0, 4);
    EXPECT_EQ(art(0), "#####...\n"
                      "####....\n"
                      "###.....\n"
                      "##......\n"
                      "#.......\n"
                      "........\n"
                      "........\n"
                      "........\n");
    // All points on one column: the line from top to bottom; on one row: the row.
    paint(0);
    vectorshape(7, 3, 3, 1, 3, 6, 3, 4);
    EXPECT_EQ(inked(0), (Points{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}));
    paint(0);
    const polypoint flat[3] = {{1, 2}, {6, 2}, {4, 2}};
    vectorshapelines(7, 3, flat);
    EXPECT_EQ(inked(0), (Points{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
    // Steep and shallow edges round halfway to the larger x.
    vectoredge e;
    setupedge(0, 0, 1, 2, &e);
    EXPECT_EQ(e.kind, EDGE_STEEPRIGHT);
    int32_t l, r;
    edgerowextent(e, 1, &l, &r);
    EXPECT_EQ(std::pair(l, r), std::pair(1, 1));
    setupedge(2, 1, 0, 0, &e); // given bottom first
    EXPECT_EQ(e.kind, EDGE_SHALLOWRIGHT);
    edgerowextent(e, 0, &l, &r);
    EXPECT_EQ(std::pair(l, r), std::pair(0, 0));
    edgerowextent(e, 1, &l, &r);
    EXPECT_EQ(std::pair(l, r), std::pair(1, 2));
    setupedge(9, 3, 2, 3, &e);
    EXPECT_EQ(e.kind, EDGE_HORIZONTALBACK);
    EXPECT_EQ(e.x0, 2);
}

TEST_F(Lines, ClippedOutlineEqualsTheWholeOneMasked) {
    // Random polygons, convex and not, both variants: drawn with a clip box they match the
    // drawing without one, cut to the box.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int32_t> coord(-30, 90), count(3, 9);
    window *w = canvas(60, 60, 8, 0);
    for (int round = 0; round < 400; ++round) {
        std::vector<polypoint> p(size_t(count(rng)));
        for (polypoint &q : p)
            q = {coord(rng), coord(rng)};
        const bool merge = round % 2;
        auto draw = [&] {
            paint(0);
            (merge ? vectorshapelinesmerge : vectorshapelines)(7, int32_t(p.size()), p.data());
            return pixels();
        };
        setcliprect(w, 0, 0, 60, 60);
        setwindow(w);
        const std::vector<uint32_t> whole = draw();
        setcliprect(w, 11, 7, 47, 52);
        setwindow(w);
        const std::vector<uint32_t> clipped = draw();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= 11 && x < 47 && y >= 7 && y < 52;
                ASSERT_EQ(clipped[size_t(y * 60 + x)], inside ? whole[size_t(y * 60 + x)] : 0u)
                    << round << ": " << x << "," << y;
            }
    }
}

namespace {

// The edges of the outline through p in order: edge i from point i - 1 to point i.
std::vector<vectoredge> edgesof(const std::vector<polypoint> &p) {
    std::vector<vectoredge> e(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const polypoint &from = p[i == 0 ? p.size() - 1 : i - 1];
        setupedge(from.x, from.y, p[i].x, p[i].y, &e[i]);
    }
    return e;
}

std::vector<const vectoredge *> pointersto(const std::vector<vectoredge> &e) {
    std::vector<const vectoredge *> out;
    for (const vectoredge &x : e)
        out.push_back(&x);
    return out;
}

} // namespace

TEST_F(Lines, EdgeOutlinesFillAsTheirPoints) {
    // The triangle (0,0), (4,0), (0,4) from its edges: row y holds columns 0 to 4 - y.
    canvas(8, 8, 8, 0);
    const std::vector<vectoredge> triangle = edgesof({{0, 0}, {4, 0}, {0, 4}});
    vectorshapeedges(7, 3, pointersto(triangle).data());
    EXPECT_EQ(art(0), "#####...\n"
                      "####....\n"
                      "###.....\n"
                      "##......\n"
                      "#.......\n"
                      "........\n"
                      "........\n"
                      "........\n");
    // Random outlines, convex and not, some reaching far out, both variants, with and without a
    // clip box: the edges fill exactly as the polygon of their vertices.
    std::mt19937 rng(92);
    std::uniform_int_distribution<int32_t> coord(-30, 90), count(2, 9), far(-3000000, 3000000);
    window *w = canvas(60, 60, 8, 0);
    for (int round = 0; round < 600; ++round) {
        std::vector<polypoint> p(size_t(count(rng)));
        for (polypoint &q : p)
            q = {coord(rng), coord(rng)};
        if (round % 10 == 9) p[0] = {far(rng), far(rng)};
        const bool merge = round % 2;
        if (round % 3 == 0)
            setcliprect(w, 11, 7, 47, 52);
        else
            setcliprect(w, 0, 0, 60, 60);
        setwindow(w);
        const int32_t n = int32_t(p.size());
        paint(0);
        (merge ? vectorshapelinesmerge : vectorshapelines)(7, n, p.data());
        const std::vector<uint32_t> frompoints = pixels();
        paint(0);
        const std::vector<vectoredge> edges = edgesof(p);
        (merge ? vectorshapeedgesmerge : vectorshapeedges)(7, n, pointersto(edges).data());
        ASSERT_EQ(pixels(), frompoints) << "round " << round;
    }
}

TEST_F(Lines, EdgesThatDoNotCloseAnOutlineDrawOnlyWhatTheyAre) {
    const std::vector<vectoredge> square = edgesof({{1, 1}, {6, 1}, {6, 5}, {1, 5}});
    vectoredge stray;
    setupedge(2, 2, 4, 6, &stray);
    vectoredge point;
    setupedge(3, 3, 3, 3, &point);
    struct Case {
        const char *what;
        std::vector<const vectoredge *> edges;
        size_t inked;
    } cases[] = {
        {"the square", {&square[0], &square[1], &square[2], &square[3]}, 30},
        {"an edge left out", {&square[0], &square[1], &square[3]}, 0},
        {"out of order", {&square[0], &square[2], &square[1], &square[3]}, 0},
        {"a stray edge", {&square[0], &square[1], &stray, &square[3]}, 0},
        {"a missing record", {&square[0], &square[1], nullptr, &square[3]}, 0},
        {"one edge: its own pixels", {&stray}, 5},
        {"one point", {&point}, 1},
    };
    canvas(8, 8, 8, 0);
    for (const Case &c : cases) {
        paint(0);
        vectorshapeedges(7, int32_t(c.edges.size()), c.edges.data());
        EXPECT_EQ(inked(0).size(), c.inked) << c.what;
        paint(0);
        vectorshapeedgesmerge(7, int32_t(c.edges.size()), c.edges.data());
        EXPECT_EQ(inked(0).size(), c.inked) << c.what;
    }
    paint(0);
    vectorshapeedges(7, 3, nullptr); // no list: nothing
    EXPECT_TRUE(inked(0).empty());
}

TEST_F(Lines, TallWindowsAndFarPoints) {
    // Rows far below 1,280 and points far outside: rows are counted from the polygon's own top.
    canvas(10, 2000, 8, 0);
    vectorshape(7, 4, 2, 1500, 8, 1500, 8, 1900, 2, 1900);
    EXPECT_EQ(readpixel(2, 1500), 7u);
    EXPECT_EQ(readpixel(8, 1900), 7u);
    EXPECT_EQ(readpixel(5, 1499), 0u);
    EXPECT_EQ(readpixel(5, 1901), 0u);
    EXPECT_EQ(inked(0).size(), size_t(7 * 401));
    // A triangle reaching a billion pixels out covers the window.
    canvas(12, 10, 8, 0);
    vectorshape(7, 3, -1000000000, -1000000000, 1000000000, 0, 0, 1000000000);
    EXPECT_EQ(inked(0).size(), 120u);
}

TEST_F(Lines, SelfCrossingRowsAreSkipped) {
    canvas(6, 3, 8, 0);
    const int32_t left[3] = {1, 4, 2}, right[3] = {3, 1, 2};
    fillrowextents(left, right, 0, 3, 7);
    EXPECT_EQ(art(0), ".###..\n"
                      "......\n"
                      "..#...\n");
    // A bow tie draws without running outside its rows.
    paint(0);
    vectorshape(7, 4, 0, 0, 5, 2, 5, 0, 0, 2);
    for (auto [x, y] : inked(0))
        EXPECT_TRUE(x >= 0 && x < 6 && y >= 0 && y < 3);
}

TEST_F(Lines, BlendedPixels) {
    // 16-bit fast path: alpha under 16 leaves, 240 and up writes, between blends; sums are held
    // at full instead of carrying into the next channel.
    canvas(4, 1, 16, 0x8410); // mid grey (128 in every channel)
    blendpixel(0, 0, 0x0FFFFFFF);
    blendpixel(1, 0, 0xF0F0A050);
    blendpixel(2, 0, 0x80402010);
    blendpixel(3, 0, 0x80FFFFFF);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0x8410, 0xF50A, 0x7AE9, 0xFFFF}));
    blendpixel(4, 0, 0xFFFFFFFF); // outside: nothing
    // Other windows: alpha 0 leaves, 255 writes, between blends with rounding.
    canvas(3, 1, 32, 0xFF808080);
    blendpixel(0, 0, 0x00FFFFFF);
    blendpixel(1, 0, 0xFF112233);
    blendpixel(2, 0, 0x80402010);
    // 0x40 + (0x80 x (65536 - 256 x 128) + 32768) >> 16 = 0x40 + 0x40; alpha 255.
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFF808080, 0xFF112233, 0xFF806050}));
    canvas(1, 1, 32, 0xFFF0F0F0);
    blendpixel(0, 0, 0x80FFFFFF);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFFFFFFFF}));
    putblendpixel(0, 0, 0xFF000000);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFF000000}));
}
