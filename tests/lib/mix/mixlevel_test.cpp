/*
 * Checks the level arithmetic against tables of cases: a pan split into left and right levels,
 * rates and cents turned into a playback step, and surround levels from an angle or a direction.
 * The calls build on no earlier call, so the cases can stand in any order. Angles count 0x10000 to
 * the full turn.
 */
#include "lib/mix/mixlevel.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MixLevel, PanSplit) {
    struct Case {
        int32_t pan, level, left, right;
    } cases[] = {
        {64, 100, 100, 100}, {0, 100, 100, 0},   {127, 100, 0, 100},
        {32, 100, 100, 50},  {96, 127, 61, 127}, {63, 127, 127, 125},
    };
    // Pan 64 leaves both sides at the full level, and moving away lowers only the far side: pan 32
    // at level 100 gives the right 100 * 32 / 64 = 50, and pan 96 at 127 gives the left 127 * 31 /
    // 64 = 61, rounded down.
    for (const Case &c : cases) {
        int32_t l, r;
        iSNDpansplit(c.pan, c.level, &l, &r);
        EXPECT_EQ(l, c.left) << c.pan;
        EXPECT_EQ(r, c.right) << c.pan;
    }
}

TEST(MixLevel, RateStep) {
    // The step is 16.16 fixed point, so 0x10000 is one source frame per output frame. 1200 cents
    // are an octave and double it. A source rate of 0 gives step 0.
    EXPECT_EQ(iSNDmixstep(22050, 22050, 0), 0x10000u);
    EXPECT_EQ(iSNDmixstep(11025, 22050, 0), 0x8000u);
    EXPECT_EQ(iSNDmixstep(44100, 22050, 0), 0x20000u);
    EXPECT_EQ(iSNDmixstep(22050, 22050, 1200), 0x20000u);
    EXPECT_EQ(iSNDmixstep(22050, 22050, -1200), 0x8000u);
    const uint32_t fifth = iSNDmixstep(22050, 22050, 700);
    EXPECT_NEAR(fifth / 65536.0, std::exp2(700 / 1200.0), 1e-4);
    EXPECT_EQ(iSNDmixstep(0, 22050, 0), 0u);
    EXPECT_NEAR(iSNDcentstoratio(1), 1.000578, 1e-6);
    EXPECT_NEAR(iSNDcentstoratio(2048), 3.264058, 1e-6);
    // Opposite shifts must cancel, here at 4095 cents either way.
    EXPECT_NEAR(iSNDcentstoratio(4095) * iSNDcentstoratio(-4095), 1.0, 1e-12);
}

TEST(MixLevel, SurroundByAngle) {
    struct Case {
        int32_t angle, level, left, right;
    } cases[] = {
        {0, 127, 127, 127},              // ahead
        {0x4000, 127, 0, 127},           // a quarter turn right
        {0x8000, 127, 63, 60},           // behind
        {0xC000, 127, 127, 0},           // a quarter turn left
        {0x4000 + 0x10000, 127, 0, 127}, // only the low 16 bits count
        {0, 64, 64, 64},
    };
    // Directly behind, the two sides are not equal: 63 on the left and 60 on the right. 0x14000
    // keeps only 0x4000 and so matches the quarter turn.
    for (const Case &c : cases) {
        int32_t l, r;
        EXPECT_EQ(iSNDsurroundpan(c.angle, c.level, &l, &r), 0);
        EXPECT_EQ(l, c.left) << c.angle;
        EXPECT_EQ(r, c.right) << c.angle;
    }
    // The table: full ahead, falling to silence at a quarter turn, 127 from index 83 on.
    EXPECT_EQ(sndsurroundtable[0], 127);
    EXPECT_EQ(sndsurroundtable[29], 0);
    EXPECT_EQ(sndsurroundtable[35], 0);
    EXPECT_EQ(sndsurroundtable[64], 63);
    for (int i = 83; i < 128; ++i)
        EXPECT_EQ(sndsurroundtable[i], 127) << i;
}

TEST(MixLevel, SurroundByDirection) {
    struct Case {
        int32_t azimuth, elevation, level, left, right;
    } cases[] = {
        {0, 0, 90, 90, 90},                                // ahead: both at the level
        {0x8000, 0, 90, 45, 45},                           // behind: half
        {0x4000, 0, 90, 0, 120},                           // right: 4/3 on that side
        {0xC000, 0, 90, 120, 0}, {0x4000, 0, 127, 0, 127}, // capped at 127
        {0, 0x4000, 90, 60, 60}, // straight up: as far from ahead as from behind
    };
    // To the right, 90 * 4 / 3 = 120, while 127 * 4 / 3 = 169 is cut to 127. Straight up gives 60,
    // between the 90 ahead and the 45 behind.
    for (const Case &c : cases) {
        int32_t l, r;
        EXPECT_EQ(iSNDsurround3d(c.azimuth, c.elevation, c.level, &l, &r), 0);
        EXPECT_EQ(l, c.left) << c.azimuth << "/" << c.elevation;
        EXPECT_EQ(r, c.right) << c.azimuth << "/" << c.elevation;
    }
}
