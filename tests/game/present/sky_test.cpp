#include "game/present/sky.h"

#include "stadiumfixture.h"

#include "lib/gfx/shape.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

#include <cmath>

namespace {

using Sky = StadiumTest;

TEST_F(Sky, TheHorizonRowByPitch) {
    const double focal = 124.0;
    const struct {
        int32_t pitch, row;
    } cases[] = {
        {0, H / 2},
        {65536, H / 2}, // a whole turn is level again
        {8192, H},      // an eighth of a turn up: all sky
        {20000, H},
        {32767, H},
        {32768, 0}, // steeply down: no sky
        {45000, 0},
        {57344, 0},
        {57345, 0}, // within an eighth of level again: the formula, clamped at the top
        {1000, H / 2 + int32_t(isin(1000) * focal / icos(1000))},
        {64536, H / 2 + int32_t(isin(64536) * focal / icos(64536))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SCENE_HorizonRow(c.pitch, focal, H), c.row) << c.pitch;
}

TEST_F(Sky, PlainSkyFillsDownToTheHorizon) {
    gGameOptions.skyQuality = 1; // not the highest: no clouds
    gGameOptions.skyTime = 2;    // afternoon: palette entry 253
    const uint8_t sky = uint8_t(rgbtopixel(0xfdfdfd));
    R3dView v;
    const struct { int32_t pitch, rows; } cases[] = {{0, H / 2}, {8192, H}, {32768, 0}, {40000, 0}};
    for (const auto &c : cases) {
        Paint(kBlank);
        const int32_t cam[7] = {0, c.pitch, 0, 100, 0, 6000, 4500};
        R3D_RotMatrix(&v, c.pitch * kR3dAngleUnit, 0, 0, 0, 100, 0, W, H, 0, 0,
                      6000 * kR3dAngleUnit, 4500 * kR3dAngleUnit);
        SCENE_DrawSky(v, cam);
        EXPECT_EQ(Count(sky), c.rows * W) << c.pitch;
        EXPECT_EQ(Count(kBlank), (H - c.rows) * W) << c.pitch;
    }
}

TEST_F(Sky, DriftFollowsTheWindOnlyUnderAnOpenSky) {
    gGameOptions.skyQuality = 1;
    gMatch.windHeading = 4000;
    gMatch.windSpeed = 20 << 16;
    gMatch.steps = 3;
    const int32_t cam[7] = {0, 0, 0, 100, 0, 6000, 4500};
    const R3dView v = Straight();
    gCloudDrift = {0, 0};
    gGameOptions.skyTime = 0; // a clear night: the clouds stand still
    SCENE_DrawSky(v, cam);
    EXPECT_EQ(gCloudDrift.x, 0u);
    EXPECT_EQ(gCloudDrift.z, 0);
    gGameOptions.skyTime = 2;
    SCENE_DrawSky(v, cam);
    EXPECT_NE(gCloudDrift.x, 0u);
    EXPECT_NE(gCloudDrift.z, 0);
    // Wind blowing the other way takes z below 0: it wraps to the top of its range.
    gCloudDrift = {0, 100};
    SCENE_DriftClouds(4000 + 32768, 20 << 16, 0, 3);
    EXPECT_GT(gCloudDrift.z, 2048000 - 200000);
    EXPECT_LT(gCloudDrift.z, 2048000);
    gCloudDrift = {0xFFFFF0u, 0};
    SCENE_DriftClouds(16384, 40 << 16, 0, 50);
    EXPECT_LT(gCloudDrift.x, 1u << 24); // kept to 24 bits
}

TEST_F(Sky, TheDomeRepeatsWhenItsRingsHaveMovedOneRingOut) {
    R3dPoint before[kCloudRows * kCloudRings], after[kCloudRows * kCloudRings];
    gCloudDrift = {0x123400u, 0};
    SCENE_CloudDome(before);
    gCloudDrift.z = 4000 << 8; // the rings 4,000 further out
    SCENE_CloudDome(after);
    for (int32_t r = 0; r < kCloudRows; ++r)
        for (int32_t i = 0; i + 1 < kCloudRings; ++i) {
            const R3dPoint &a = before[r * kCloudRings + i], &b = after[r * kCloudRings + i + 1];
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
        }
    // Past 4,000 the offset starts again from the inside: one step on from the wrap is the
    // dome with no offset moved one step.
    gCloudDrift.z = (4000 << 8) + 256;
    SCENE_CloudDome(after);
    gCloudDrift.z = 256;
    SCENE_CloudDome(before);
    EXPECT_EQ(after[7].x, before[7].x);
    EXPECT_EQ(after[7].y, before[7].y);
}

TEST_F(Sky, CloudCellsTooNearTheEyeAreNotPainted) {
    gGameOptions.skyQuality = 0;
    gGameOptions.skyTime = 2;
    gMatch.stadiumEnv = &ENV_Record(0); // open: no roof
    // Four cloud pictures of one value each.
    std::vector<uint8_t> pixels(124 * 63, 200);
    shape *pictures[4];
    std::vector<std::vector<uint8_t>> banks;
    for (int32_t i = 0; i < 4; ++i) {
        auto *block = static_cast<uint8_t *>(safereservemem("cloud", 16 + 124 * 63, 0));
        pictures[i] = reinterpret_cast<shape *>(block);
        setshapehead(pictures[i], SHAPE_8, 0, 124, 63, 0, 0, 0, 0);
        std::fill(block + 16, block + 16 + 124 * 63, uint8_t(200 + i));
        gCloudShapes[i] = pictures[i];
    }
    const int32_t up[7] = {0, 4000, 0, 100, 0, 6000, 4500}; // looking a little up
    R3dView v;
    R3D_RotMatrix(&v, 4000 * kR3dAngleUnit, 0, 0, 0, 100, 0, W, H, 0, 0, 6000 * kR3dAngleUnit,
                  4500 * kR3dAngleUnit);
    SCENE_DrawSky(v, up);
    int32_t clouds = 0;
    for (uint8_t c = 200; c < 204; ++c)
        clouds += Count(c);
    EXPECT_GT(clouds, 0);
    // An eye up among the clouds: the cells round it are too near and stay unpainted, so
    // fewer cloud pixels show.
    Paint(kBlank);
    const int32_t among[7] = {0, 4000, 0, 9000, 0, 6000, 4500};
    R3D_RotMatrix(&v, 4000 * kR3dAngleUnit, 0, 0, 0, 9000, 0, W, H, 0, 0, 6000 * kR3dAngleUnit,
                  4500 * kR3dAngleUnit);
    SCENE_DrawSky(v, among);
    int32_t near = 0;
    for (uint8_t c = 200; c < 204; ++c)
        near += Count(c);
    EXPECT_LT(near, clouds);
    for (int32_t i = 0; i < 4; ++i) {
        gCloudShapes[i] = nullptr;
        purgemem(pictures[i]);
    }
}

TEST_F(Sky, TheCircleIs26QuadsOfAnArcFromItsFirstAngleToItsLast) {
    R3dPoint *c = SCENE_MakeCircle();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(memblocksize(c), 2496);
    auto At = [](int32_t rho, int32_t a) {
        return R3dPoint{double(-2688 - ((int64_t(rho) * isin(a) + 32768) >> 16)), 0,
                        double(2688 + ((int64_t(rho) * icos(a) + 32768) >> 16))};
    };
    const R3dPoint first = At(6067, -4758), last = At(6067, 21142);
    EXPECT_EQ(c[0].x, first.x);
    EXPECT_EQ(c[0].z, first.z);
    EXPECT_EQ(c[103].x, last.x);
    EXPECT_EQ(c[103].z, last.z);
    for (int32_t q = 0; q < kCircleQuads; ++q) {
        // Inner, outer, outer, inner: 26 units across at both ends; consecutive quads share
        // their edges.
        EXPECT_NEAR(std::hypot(c[q * 4 + 1].x - c[q * 4].x, c[q * 4 + 1].z - c[q * 4].z), 26, 1.5);
        if (q) {
            EXPECT_EQ(c[q * 4].x, c[q * 4 - 1].x);
            EXPECT_EQ(c[q * 4 + 1].z, c[q * 4 - 2].z);
        }
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(c[q * 4 + k].y, 0);
    }
    purgemem(c);
}

} // namespace
