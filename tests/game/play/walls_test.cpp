#include "game/play/walls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/play/fixed.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/heldreport.h"
#include "mkdata/parkwriter.h"

namespace {

// ---- a stadium object written byte by byte from the object layout -------------------------------

void Le16(std::vector<uint8_t> &out, int32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

// A diamond of walls 8,000 units from home (holding every reference point of the field), made
// of four wall faces given in every way the layout allows, a plain face, a reference face, two
// attribute words a face and one skipped record.
std::vector<uint8_t> GoldenObject() {
    std::vector<uint8_t> o;
    Le16(o, 9); // vertices
    Le16(o, 6); // faces
    Le16(o, 2); // attribute words a face
    Le16(o, 1); // skipped 8-byte records
    for (int i = 0; i < 8; ++i)
        o.push_back(0xAB); // not read
    const int32_t v[9][3] = {
        {-8000, 0, 0}, {-8000, 100, 0}, {0, 0, 8000},   {0, 120, 8000}, {8000, 0, 0},
        {8000, 80, 0}, {0, 0, -8000},   {0, 60, -8000}, {5, 7, 9},
    };
    for (const auto &p : v) {
        Le16(o, p[0]);
        Le16(o, p[1]);
        Le16(o, p[2]);
        Le16(o, 0x5555); // not read
    }
    for (int i = 0; i < 8; ++i)
        o.push_back(0xEE); // the skipped record
    auto face = [&o](int32_t corners, int32_t flags, std::initializer_list<int32_t> index) {
        Le16(o, corners);
        Le16(o, flags);
        Le16(o, 0x7777); // not read
        Le16(o, 3);      // texture index
        Le16(o, 0x1111); // the second attribute word
        for (int32_t i : index)
            Le16(o, i);
    };
    face(3, 0x00, {0, 2, 4});           // a plain face of three corners: stepped over
    face(4, 0x40, {0, 2, 3, 1});        // wall A-B: bottoms first
    face(4, 0x40, {5, 2, 3, 4});        // wall B-C: corners in another order
    face(4, 0x80, {8, 0, 2, 4});        // the reference face
    face(5, 0x40, {4, 6, 7, 5, 0});     // wall C-D with a fifth corner, not read
    face(4, 0x40 | 0x01, {0, 6, 7, 1}); // wall D-A written from A: the ring closes at A
    return o;
}

TEST(WallObject, GoldenObjectReadsIntoTheRing) {
    const std::vector<uint8_t> object = GoldenObject();
    EXPECT_EQ(OBJ3D_CheckObject(object.data(), object.size()), nullptr);
    int32_t points[12] = {};
    ASSERT_EQ(OBJ3D_BuildObject(object.data(), object.size(), "golden.3ob", points), 1);
    const WallVertex expected[4] = {
        {-8000, 0, 100, 0}, {0, 8000, 120, 0}, {8000, 0, 80, 0}, {0, -8000, 60, 0}};
    ASSERT_EQ(gWallRing.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gWallRing.vertices[i].x, expected[i].x) << i;
        EXPECT_EQ(gWallRing.vertices[i].z, expected[i].z) << i;
        EXPECT_EQ(gWallRing.vertices[i].height, expected[i].height) << i;
    }
    const int32_t reference[12] = {5, 7, 9, -8000, 0, 0, 0, 0, 8000, 8000, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(points[i], reference[i]) << i;
    // The segment view: segment i runs from vertex i to the next, as high as its higher end.
    ASSERT_EQ(WALL_SegmentCount(), 4);
    FieldPoint a, b;
    WALL_Segment(3, a, b);
    EXPECT_EQ(a, (FieldPoint{0, 100, -8000}));
    EXPECT_EQ(b, (FieldPoint{-8000, 100, 0}));
    WALL_Segment(4, a, b);
    EXPECT_EQ(a, (FieldPoint{}));
    WALL_Clear();
}

TEST(WallObject, DamagedObjectsAreRefused) {
    const std::vector<uint8_t> good = GoldenObject();
    const size_t faces = 16 + 9 * 8 + 8;
    struct Case {
        const char *what;
        size_t offset;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"negative vertex count", 0, {0xFF, 0xFF}},
        {"negative face count", 2, {0x00, 0x80}},
        {"negative attribute count", 4, {0xFE, 0xFF}},
        {"negative skipped count", 6, {0xFF, 0xFF}},
        {"vertices past the end", 0, {0x00, 0x10}},
        {"skipped records past the end", 6, {0x00, 0x40}},
        {"more faces than the data holds", 2, {0x07, 0x00}},
        {"a face of negative corners", faces, {0xFF, 0xFF}},
        {"a huge corner count", faces, {0x00, 0x7F}},
        {"a wall face of three corners", faces + 16, {0x03, 0x00}},
        {"a reference face of two corners", faces + 16 + 18 + 18, {0x02, 0x00}},
        {"a corner index past the vertices", faces + 16 + 10, {0x09, 0x00}},
        {"a negative corner index", faces + 16 + 10, {0xFF, 0xFF}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + c.offset, c.bytes.data(), c.bytes.size());
        EXPECT_NE(OBJ3D_CheckObject(bad.data(), bad.size()), nullptr) << c.what;
    }
    // Every prefix is refused: the last face needs every byte.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(OBJ3D_CheckObject(good.data(), n), nullptr) << n;
    EXPECT_NE(OBJ3D_CheckObject(nullptr, 100), nullptr);
    // More than 1,024 wall vertices: 520 wall faces that never meet bring two each.
    std::vector<uint8_t> many;
    Le16(many, 4 * 520);
    Le16(many, 520);
    Le16(many, 1);
    Le16(many, 0);
    many.resize(16);
    for (int f = 0; f < 520; ++f)
        for (const int32_t p : {0, 1, 2, 3}) {
            Le16(many, 20 * f + (p & 1) * 10);
            Le16(many, p < 2 ? 0 : 90);
            Le16(many, 3000);
            Le16(many, 0);
        }
    for (int f = 0; f < 520; ++f) {
        Le16(many, 4);
        Le16(many, 0x40);
        Le16(many, 0);
        Le16(many, 0);
        for (int32_t p : {0, 1, 3, 2})
            Le16(many, 4 * f + p);
    }
    EXPECT_STREQ(OBJ3D_CheckObject(many.data(), many.size()), "more than 1,024 wall vertices");
    // 500 of them make a ring of 1,000: read.
    putle16(many.data() + 2, 500);
    EXPECT_EQ(OBJ3D_CheckObject(many.data(), many.size()), nullptr);
}

TEST(WallObject, RandomDamageIsRefusedOrReadSafely) {
    const std::vector<uint8_t> good = GoldenObject();
    uint32_t r = 99;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) {
            r = r * 1664525u + 1013904223u;
            bad[(r >> 8) % bad.size()] = uint8_t(r >> 24);
        }
        if (OBJ3D_CheckObject(bad.data(), bad.size())) continue;
        // Whatever it reads, the ring stays within its bounds and every test answers.
        ASSERT_EQ(OBJ3D_BuildObject(bad.data(), bad.size(), "damaged.3ob", nullptr), 1);
        EXPECT_LE(gWallRing.count, kWallVertices);
        OBJ3D_RayHit(FieldPoint{0, 0, 0}, FieldPoint{-9000, 0, 9000}, nullptr, nullptr);
        WALL_DistanceAt(round * 97);
    }
    WALL_Clear();
}

TEST(WallObjectDeathTest, ADamagedParkIsAFatalErrorNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> bad = GoldenObject();
    bad.resize(bad.size() - 3);
    EXPECT_EXIT(OBJ3D_BuildObject(bad.data(), bad.size(), "zashf.viv:ashf.3ob", nullptr),
                ::testing::ExitedWithCode(3),
                "OBJ3D_BuildObject - BAD PARK OBJECT\n'zashf.viv:ashf.3ob': a face beyond");
    // While another report is showing, the build refuses and leaves no walls.
    EXPECT_EXIT(runwhileareportisheld(
                    {{"a damaged park object",
                      [bad] {
                          const std::vector<uint8_t> good = GoldenObject();
                          OBJ3D_BuildObject(good.data(), good.size(), "g", nullptr);
                          return OBJ3D_BuildObject(bad.data(), bad.size(), "b", nullptr) == 0 &&
                                 gWallRing.count == 0;
                      }}}),
                ::testing::ExitedWithCode(3), "a damaged park object: clean");
}

// ---- the tests of the ring ----------------------------------------------------------------------

class Walls : public ::testing::Test {
protected:
    void SetUp() override { WALL_Clear(); }
    void TearDown() override { WALL_Clear(); }
    static void Ring(std::initializer_list<WallVertex> v) {
        WALL_SetRing(std::data(v), int32_t(v.size()));
    }
};

TEST_F(Walls, AnEmptyRingMeetsNothing) {
    FixPoint n{1, 2, 3};
    FieldPoint hit{4, 5, 6};
    EXPECT_EQ(OBJ3D_RayHit(FieldPoint{0, 0, 0}, FieldPoint{-9000, 0, 9000}, &n, &hit), 0);
    EXPECT_EQ(OBJ3D_LineBlocked(FieldPoint{-100, 0, 100}, FieldPoint{100, 0, -100}), 0);
    EXPECT_EQ(WALL_SegmentCrosses(FieldPoint{0, 0, 0}, FieldPoint{-9000, 0, 9000}), 0);
    for (int32_t h = 0; h < 65536; h += 4096)
        EXPECT_EQ(WALL_DistanceAt(h), 4800) << h;
    // The fielders' spots then lie at 2,720 + 2,080 x their depth fraction.
    OBJ3D_InitFielderSpots();
    struct Case {
        int code, k;
        int32_t degrees, fraction;
    } cases[] = {{9, 0, 75, 41943}, {9, 1, 45, 41943},  {1, 1, 45, 28180}, {7, 0, 85, 28180},
                 {16, 2, 15, 0},    {15, 2, 10, 22282}, {11, 0, 65, 28180}};
    for (const Case &c : cases) {
        const int32_t r = 2720 + FX_Mul(2080, c.fraction);
        const int32_t a = (c.degrees << 16) / 360;
        EXPECT_EQ(gFielderSpots.spots[c.code - 1][c.k][0], -FX_Mul(isin(a), r)) << c.code;
        EXPECT_EQ(gFielderSpots.spots[c.code - 1][c.k][1], FX_Mul(icos(a), r)) << c.code;
    }
}

TEST_F(Walls, SegmentCrossings) {
    struct Case {
        FieldPoint p1, p2, p3, p4;
        int32_t result;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, {10, 0, -10}, {10, 0, 10}, 1}, // a cross
        {{0, 0, 0}, {20, 0, 0}, {10, 0, 1}, {10, 0, 10}, 0},   // short of it
        {{0, 0, 0}, {20, 0, 0}, {20, 0, 0}, {30, 0, 10}, 1},   // end on end
        {{0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {10, 0, 10}, 1},   // a T
        {{0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {30, 0, 0}, 2},    // on one line, overlapping
        {{0, 0, 0}, {20, 0, 0}, {21, 0, 0}, {30, 0, 0}, 0},    // on one line, apart
        {{0, 0, 0}, {20, 0, 0}, {0, 0, 5}, {20, 0, 5}, 0},     // parallel
        {{0, 0, 0}, {20, 0, 20}, {0, 0, 20}, {20, 0, 0}, 1},   // diagonals
        {{0, 0, 0}, {20, 0, 20}, {0, 0, 21}, {21, 0, 40}, 0},
        {{-30000, 0, -30000}, {30000, 0, 30000}, {-30000, 0, 30000}, {30000, 0, -30000}, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GEOM_SegmentsCross(c.p1, c.p2, c.p3, c.p4), c.result)
            << c.p3.x << "," << c.p3.z << " " << c.p4.x << "," << c.p4.z;
        EXPECT_EQ(GEOM_SegmentsCross(c.p3, c.p4, c.p1, c.p2), c.result) << "swapped";
        EXPECT_EQ(GEOM_SegmentsCross(c.p2, c.p1, c.p4, c.p3), c.result) << "reversed";
    }
}

TEST_F(Walls, TheFirstWallInRingOrderDecides) {
    // Segment 0 is the far wall (z = 1,000), segment 2 the near one (z = 500).
    Ring({{-100, 1000, 300, 0}, {100, 1000, 300, 0}, {100, 500, 20, 0}, {-100, 500, 20, 0}});
    FixPoint n;
    FieldPoint hit;
    EXPECT_EQ(OBJ3D_RayHit(FieldPoint{0, 50, 0}, FieldPoint{0, 50, 1500}, &n, &hit), 1);
    EXPECT_EQ(hit, (FieldPoint{0, 50, 1000}));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(std::abs(n.z), 65536);
    // A short ray across the near wall alone meets it: over it (20 units) at 50 high.
    EXPECT_EQ(OBJ3D_RayHit(FieldPoint{0, 50, 480}, FieldPoint{0, 50, 520}, &n, &hit), 2);
    EXPECT_EQ(hit.z, 500);
    EXPECT_EQ(std::abs(n.z), 65536);
    // Into it below its top: a strike.
    EXPECT_EQ(OBJ3D_RayHit(FieldPoint{0, 10, 480}, FieldPoint{0, 50, 520}, nullptr, nullptr), 1);
}

// Rays from the open middle of a square ring out to its walls: one unit short meets nothing;
// ending on a wall, along it or at a point of it, meets it.
TEST_F(Walls, RaysFromTheOpenMiddleMeetAWallTheyReach) {
    Ring({{-1000, -1000, 50, 0}, {1000, -1000, 50, 0}, {1000, 1000, 50, 0}, {-1000, 1000, 50, 0}});
    const struct Case {
        FieldPoint a, b;
        bool meets;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 999}, false},     {{0, 0, 0}, {0, 0, 1000}, true},
        {{0, 0, 0}, {-999, 0, 0}, false},    {{0, 0, 0}, {-1000, 0, 0}, true},
        {{0, 0, 0}, {999, 0, -999}, false},  {{0, 0, 0}, {1000, 0, -1000}, true},
        {{0, 0, 1000}, {0, 0, 1000}, true},  {{-5, 0, 999}, {5, 0, 999}, false},
        {{-5, 0, 1000}, {5, 0, 1000}, true}, {{700, 0, 700}, {-700, 0, -700}, false},
        {{999, 0, 0}, {999, 0, 0}, false},   {{1000, 0, 3}, {1000, 0, 3}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OBJ3D_RayHit(c.a, c.b, nullptr, nullptr) != 0, c.meets)
            << c.a.x << "," << c.a.z << " to " << c.b.x << "," << c.b.z;
    // Ends as far out as the coordinates go lie outside every clear disc: across the ring such a
    // ray meets it, far off it meets nothing.
    const FieldPoint low{INT32_MIN, 0, INT32_MIN}, high{INT32_MAX, 0, INT32_MAX};
    EXPECT_NE(OBJ3D_RayHit(low, high, nullptr, nullptr), 0);
    EXPECT_EQ(OBJ3D_RayHit(low, FieldPoint{INT32_MIN, 0, INT32_MIN + 9}, nullptr, nullptr), 0);
}

TEST_F(Walls, ARayThroughASharedVertexMeetsTheFirstSegment) {
    // Segment 0 runs along z = 1,000, segment 1 down x = 100; both end at (100, 1,000).
    Ring({{-100, 1000, 90, 0}, {100, 1000, 90, 0}, {100, 500, 10, 0}, {-100, 500, 10, 0}});
    FixPoint n;
    FieldPoint hit;
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{0, 0, 0}, FieldPoint{200, 0, 2000}, &n, &hit), 0);
    EXPECT_EQ(hit, (FieldPoint{100, 0, 1000}));
    EXPECT_EQ(n.x, 0); // segment 0's normal, not segment 1's (x, 0)
    // Through the vertex that joins the last segment to the first: segment 0 again.
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{0, 0, 0}, FieldPoint{-200, 0, 2000}, &n, &hit), 0);
    EXPECT_EQ(n.x, 0);
}

TEST_F(Walls, HitPointsAndNormals) {
    Ring({{-1000, -1000, 50, 0}, {1000, -1000, 50, 0}, {1000, 1000, 50, 0}, {-1000, 1000, 50, 0}});
    FixPoint n;
    FieldPoint hit;
    // A slanting ray: the hit point lies on the wall line, at the start's height.
    ASSERT_EQ(OBJ3D_RayHit(FieldPoint{900, 30, 0}, FieldPoint{1100, 70, 100}, &n, &hit), 1);
    EXPECT_EQ(hit, (FieldPoint{1000, 30, 50}));
    EXPECT_EQ(std::abs(n.x), 65536);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 0);
    // A ball falling straight down onto the top of a wall line: the hit is where it is.
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{1000, 60, 10}, FieldPoint{1000, 55, 10}, &n, &hit), 0);
    EXPECT_EQ(hit, (FieldPoint{1000, 60, 10}));
    // Along the wall's own line: parallel lines, the hit point is the start.
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{1000, 20, 0}, FieldPoint{1000, 20, 300}, &n, &hit), 0);
    EXPECT_EQ(hit, (FieldPoint{1000, 20, 0}));
    // A slanting wall: the normal is a unit vector across it.
    Ring({{0, 2000, 50, 0}, {2000, 0, 50, 0}, {0, -3000, 50, 0}, {-3000, 0, 50, 0}});
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{0, 0, 0}, FieldPoint{2000, 0, 2000}, &n, &hit), 0);
    EXPECT_NEAR(n.x, n.z, 2);
    EXPECT_NEAR(std::hypot(double(n.x), double(n.z)), 65536, 200);
    // A wall of no length has no normal.
    Ring({{500, 500, 50, 0}, {500, 500, 50, 0}, {-500, -500, 50, 0}});
    ASSERT_NE(OBJ3D_RayHit(FieldPoint{400, 0, 500}, FieldPoint{600, 0, 500}, &n, &hit), 0);
    EXPECT_EQ(n, FixPoint{});
}

TEST_F(Walls, TheCleanUpEndsOnAdversarialRings) {
    // A vertex at home plate (no direction to look along), a zigzag whose vertices sit on their
    // neighbours' middle, a deep notch no point can see into, and random star rings.
    Ring({{0, 0, 50, 0}, {-5000, 5000, 50, 0}, {-6000, 0, 50, 0}});
    EXPECT_LE(WALL_CleanRing(), 7 * 64 * 3);
    std::vector<WallVertex> zigzag;
    for (int i = 0; i < 40; ++i)
        zigzag.push_back(
            WallVertex{int16_t(-3000 + 150 * i), int16_t(i % 2 ? 6000 : -6000), 50, 0});
    WALL_SetRing(zigzag.data(), int32_t(zigzag.size()));
    EXPECT_LE(WALL_CleanRing(), 7 * 64 * 40);
    Ring({{-7000, -7000, 50, 0},
          {7000, -7000, 50, 0},
          {7000, 7000, 50, 0},
          {-20, 7000, 50, 0},
          {-20, -6000, 50, 0},
          {-40, -6000, 50, 0},
          {-40, 7000, 50, 0},
          {-7000, 7000, 50, 0}});
    EXPECT_LE(WALL_CleanRing(), 7 * 64 * 8);
    uint32_t r = 7;
    for (int round = 0; round < 40; ++round) {
        std::vector<WallVertex> v;
        const int n = 3 + round;
        for (int i = 0; i < n; ++i) {
            r = r * 1664525u + 1013904223u;
            const double a = i * 2 * 3.14159265358979 / n;
            const double d = 500 + (r >> 8) % 7000;
            v.push_back(WallVertex{int16_t(std::lround(-std::sin(a) * d)),
                                   int16_t(std::lround(std::cos(a) * d)), 50, 0});
        }
        WALL_SetRing(v.data(), n);
        EXPECT_LE(WALL_CleanRing(), 7 * 64 * n);
        EXPECT_EQ(gWallRing.count, n);
    }
}

// ---- the data set's parks
// -------------------------------------------------------------------------

// The first segment in ring order that a-b crosses, found the long way.
int32_t FirstByScan(const FieldPoint &a, const FieldPoint &b) {
    for (int32_t i = 0; i < WALL_SegmentCount(); ++i) {
        FieldPoint p, q;
        WALL_Segment(i, p, q);
        if (GEOM_SegmentsCross(a, b, p, q)) return i;
    }
    return -1;
}

TEST_F(Walls, EveryParkOfTheDataSetIsClosedAndMetOnceFromHome) {
    for (int32_t stadium = 0; stadium < 36; ++stadium) {
        const ParkDimensions park = parkdimensions(stadium);
        const std::vector<uint8_t> object = parkobject(park);
        ASSERT_EQ(OBJ3D_BuildObject(object.data(), object.size(), "park", nullptr), 1);
        // Nothing for the clean-up to move: the ring is the one written.
        EXPECT_EQ(WALL_CleanRing(), 0) << stadium;
        ASSERT_GT(gWallRing.count, 30);
        for (int32_t h = 0; h < 65536; h += 64) {
            EXPECT_EQ(parkraycrossings(h), 1) << stadium << " at " << h;
            const int32_t d = WALL_DistanceAt(h);
            EXPECT_GT(d, 30 * 16) << stadium << " at " << h; // the stands near home
            EXPECT_LT(d, 421 * 16) << stadium << " at " << h;
        }
        EXPECT_NEAR(WALL_DistanceAt(8192) / 16, park.center, 1) << stadium;
        EXPECT_NEAR(WALL_DistanceAt(40960) / 16, park.backstop, 1) << stadium; // behind home
    }
}

TEST_F(Walls, TheGridAnswersAsTheScanOfTheWholeRing) {
    const std::vector<uint8_t> object = parkobject(parkdimensions(14));
    ASSERT_EQ(OBJ3D_BuildObject(object.data(), object.size(), "park", nullptr), 1);
    uint32_t r = 4242;
    auto next = [&r](int32_t span) {
        r = r * 1664525u + 1013904223u;
        return int32_t((r >> 8) % uint32_t(2 * span + 1)) - span;
    };
    int met = 0;
    for (int i = 0; i < 20000; ++i) {
        const FieldPoint a{next(7000), 30, next(7000)};
        const int32_t reach = i % 4 == 0 ? 3000 : 60; // long rays and one tick's travel
        const FieldPoint b{a.x + next(reach), 30, a.z + next(reach)};
        const int32_t first = FirstByScan(a, b);
        FieldPoint hit, expected;
        const int32_t result = OBJ3D_RayHit(a, b, nullptr, &hit);
        ASSERT_EQ(result != 0, first >= 0) << i;
        if (first < 0) continue;
        ++met;
        // The hit lies on segment first's line.
        FieldPoint p, q;
        WALL_Segment(first, p, q);
        const int64_t cross =
            int64_t(q.x - p.x) * (hit.z - p.z) - int64_t(q.z - p.z) * (hit.x - p.x);
        const double length = std::hypot(double(q.x - p.x), double(q.z - p.z));
        EXPECT_LE(std::abs(double(cross)) / length, 2.0) << i;
        (void)expected;
    }
    EXPECT_GT(met, 500);
}

} // namespace
