#include "game/present/r3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The camera the game starts with: eye at the origin looking along +z, half-angles of 5,461
// and 4,187 sixty-five-thousandths of a turn, 640 x 480.
R3dView StartView(int32_t width = 640, int32_t offsetX = 0) {
    R3dView v;
    R3D_RotMatrix(&v, 0, 0, 0, 0, 0, 0, width, 480, offsetX, 0, 5461 * kR3dAngleUnit,
                  4187 * kR3dAngleUnit);
    return v;
}

TEST(SceneProjection, PointsOfTheStartCamera) {
    const R3dView v = StartView();
    EXPECT_NEAR(v.sx, 554.3, 0.1);
    EXPECT_NEAR(v.sy, 565.4, 0.1);
    struct Case {
        R3dPoint p;
        ScreenPoint screen;
        double depth;
    };
    const Case cases[] = {
        {{0, 0, 100}, {320, 240}, 100},
        {{10, 10, 100}, {375, 183}, 100}, // up in the world is up on the screen
        {{-10, -10, 200}, {292, 268}, 200},
    };
    for (const Case &c : cases) {
        ScreenPoint s{-1, -1};
        double d = 0;
        R3D_ProjectPoints(1, &c.p, v, &s, &d);
        EXPECT_EQ(s.x, c.screen.x) << c.p.x;
        EXPECT_EQ(s.y, c.screen.y) << c.p.y;
        EXPECT_EQ(d, c.depth);
    }
}

TEST(SceneProjection, ViewRecordOfAnAimedCamera) {
    // Yaw turns the line of sight from +z towards -x; positive pitch tilts it up; view y is
    // the negated height; t = -m eye.
    R3dView v;
    const double a = 0.3, b = 0.5;
    R3D_RotMatrix(&v, a, b, 0, 100, 200, -300, 800, 600, 0, 0, 0.5, 0.4);
    const double s0 = std::sin(a), c0 = std::cos(a), s1 = std::sin(b), c1 = std::cos(b);
    const double want[9] = {c1, 0, s1, -s0 * s1, -c0, s0 * c1, -c0 * s1, s0, c0 * c1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(v.m[i], want[i], 1e-12) << i;
    const R3dPoint eye{100, 200, -300};
    R3dPoint out;
    R3D_TransformPoints(1, &eye, v, &out);
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    EXPECT_NEAR(out.z, 0, 1e-9);
    // The line of sight: a point straight ahead has no view x or y.
    const R3dPoint ahead{100 - c0 * s1 * 50, 200 + s0 * 50, -300 + c0 * c1 * 50};
    R3D_TransformPoints(1, &ahead, v, &out);
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    EXPECT_NEAR(out.z, 50, 1e-9);
}

TEST(SceneProjection, CentreIsCutTowardsZeroAndOffset) {
    EXPECT_EQ(StartView(641).cx, 320);
    EXPECT_EQ(StartView(640, 170).cx, 490);
    R3dView odd;
    R3D_RotMatrix(&odd, 0, 0, 0, 0, 0, 0, 640, 480, -3, -5, 0.5, 0.5);
    EXPECT_EQ(odd.cx, 317);
    EXPECT_EQ(odd.cy, 235);
}

TEST(SceneProjection, HalvesRoundToTheEvenNeighbour) {
    R3dTransform identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    const R3dPoint p[] = {{2.5, -2.5, 0}, {3.5, -3.5, 0}, {0.5, 1.5, 0}, {2.4999, 2.5001, 0}};
    const ScreenPoint want[] = {{2, -2}, {4, -4}, {0, 2}, {2, 3}};
    ScreenPoint s[4];
    R3D_RoundViewXY(4, p, identity, s);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].x, want[i].x) << i;
        EXPECT_EQ(s[i].y, want[i].y) << i;
    }
}

TEST(SceneProjection, DepthAtOrBehindTheEyeStaysDefined) {
    // Depth 0 divides by zero: the screen values are clamped (infinities, and NaN from 0 x
    // infinity, never reach an integer conversion); the depth is still given.
    const R3dView v = StartView();
    const R3dPoint p[] = {{10, 10, 0}, {0, 0, 0}, {-5, 5, 1e-300}, {10, 10, -50}, {1e300, 0, 1}};
    ScreenPoint s[5];
    double d[5];
    R3D_ProjectPoints(5, p, v, s, d);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[3], -50);
    EXPECT_EQ(s[1].x, 320); // NaN lands on the axis
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(std::abs(int64_t(s[i].x) - v.cx), int64_t(1) << 30) << i;
        EXPECT_LE(std::abs(int64_t(s[i].y) - v.cy), int64_t(1) << 30) << i;
    }
    // Behind the eye the point mirrors through the centre, as the perspective divide makes it.
    EXPECT_LT(s[3].x, 320);
    EXPECT_GT(s[3].y, 240);
}

TEST(SceneProjection, CountsOfZeroOrLessWriteNothing) {
    const R3dView v = StartView();
    const R3dPoint p{1, 2, 3};
    const ShortPoint sp{1, 2, 3, 0};
    ScreenPoint s{77, 77};
    double d = 77;
    R3dPoint out{77, 77, 77};
    for (int32_t n : {0, -1}) {
        R3D_ProjectPoints(n, &p, v, &s, &d);
        R3D_TransformPoints(n, &p, v, &out);
        R3D_TransformShortPoints(n, &sp, v, &out);
        R3D_RoundViewXY(n, &p, v, &s);
    }
    EXPECT_EQ(s.x, 77);
    EXPECT_EQ(d, 77);
    EXPECT_EQ(out.x, 77);
}

TEST(SceneProjection, ShortPointsTransformAsDoubles) {
    const R3dTransform t{{0, 0, 1, 0, 2, 0, -1, 0, 0}, {10, 20, 30}};
    const ShortPoint sp[] = {{1, 2, 3, 0xFFFF}, {-32768, 32767, 0, 0}};
    R3dPoint out[2];
    R3D_TransformShortPoints(2, sp, t, out);
    EXPECT_EQ(out[0].x, 13);
    EXPECT_EQ(out[0].y, 24);
    EXPECT_EQ(out[0].z, 29);
    EXPECT_EQ(out[1].x, 10);
    EXPECT_EQ(out[1].y, 20 + 2 * 32767);
    EXPECT_EQ(out[1].z, 30 + 32768);
}

} // namespace
