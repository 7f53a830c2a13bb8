// The fireworks on an 8-bit memory window: rockets' ranges and motion, the bursts' flash, bang
// and cheer, the colour schemes, and nothing during a replay.
#include "game/present/fireworks.h"

#include "stadiumfixture.h"

#include "game/present/crowdnoise.h"
#include "game/present/presenthooks.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/zone.h"

#include <cmath>
#include <vector>

namespace {

std::vector<int32_t> gSounds;

class Fireworks : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        // Two entries near the top, so a flash would overflow them.
        const uint32_t bright[2] = {0xFFFFFFFFu, 0xFFFAF0E6u};
        setpalette(200, 2, bright);
        gSounds.clear();
        gPresentHooks.sound = [](int32_t code, int32_t a, int32_t, int32_t) {
            gSounds.push_back(code);
            gSounds.push_back(a);
        };
        CROWD_InitNoise();
        CROWD_AddLevel(-10000);
        gFireworksStart = 1;
        zoneinit(nullptr, 16); // the game display's dirty rectangles
    }
    void TearDown() override {
        zonefree();
        gPresentHooks = PresentHooks{};
        StadiumTest::TearDown();
    }
    // From behind home plate towards the left-field corner, where the rockets burst.
    static R3dView OverTheOutfield() {
        R3dView v;
        R3D_RotMatrix(&v, 0.35, 0.785, 0, 0, 100, 0, W, H, 0, 0, 0.9, 0.7);
        return v;
    }
};

TEST(FireworksColours, FiveFadingRowsOfFourColours) {
    struct Case {
        int32_t row, column;
        uint32_t rgb;
    };
    for (const Case &c :
         {Case{0, 0, 0xF01414}, Case{0, 1, 0x14F014}, Case{0, 2, 0xFFFF64}, Case{0, 3, 0xF0F014},
          Case{1, 2, 0xE5E55A}, Case{2, 0, 0xC01010}, Case{4, 3, 0x90900C}, Case{3, 2, 0xB2B246}})
        EXPECT_EQ(FIREWORKS_Colour(c.row, c.column), c.rgb) << c.row << " " << c.column;
}

TEST(FireworksRockets, ALaunchStaysInItsRangesAndTheSparksFallAndStop) {
    for (int n = 0; n < 50; ++n) {
        Rocket r{};
        DISPLAY_LaunchRocket(r);
        ASSERT_GE(r.count, 33);
        ASSERT_LE(r.count, 97);
        EXPECT_EQ(r.count % 2, 1);
        EXPECT_GE(r.trail, 2);
        EXPECT_LE(r.trail, 5);
        EXPECT_GE(r.gravity, 0.07);
        EXPECT_LT(r.gravity, 0.13);
        EXPECT_GE(r.drag, 0.005);
        EXPECT_LT(r.drag, 0.017);
        EXPECT_LT(r.twinkle, 0.1);
        EXPECT_GE(r.pos[0][0][0], -1200 - 1023);
        EXPECT_LE(r.pos[0][0][0], -1200);
        for (int32_t i = 0; i < r.count; ++i) {
            ASSERT_GE(r.life[i], 64);
            ASSERT_LE(r.life[i], 127);
            const double speed = std::sqrt(r.vel[i][0] * r.vel[i][0] + r.vel[i][1] * r.vel[i][1] +
                                           r.vel[i][2] * r.vel[i][2]);
            ASSERT_GE(speed, 14 - 1e-9);
            ASSERT_LT(speed, 14 + 15 + 17);
        }
    }

    // One spark: a tick moves it by its velocity, then drag and gravity slow it.
    Rocket r{};
    r.count = 1;
    r.gravity = 0.1;
    r.drag = 0.01;
    r.vel[0][0] = 10;
    r.vel[0][1] = 20;
    r.life[0] = 3;
    EXPECT_EQ(DISPLAY_AdvanceRocket(r, 1), 0);
    EXPECT_EQ(r.slot, 1);
    EXPECT_DOUBLE_EQ(r.pos[1][0][0], 10);
    EXPECT_DOUBLE_EQ(r.pos[1][0][1], 20);
    EXPECT_DOUBLE_EQ(r.vel[0][0], 9.9);
    EXPECT_DOUBLE_EQ(r.vel[0][1], 20 - 0.2 - 0.1);
    EXPECT_DOUBLE_EQ(r.pos[0][0][0], 0);       // the older slot keeps the trail
    EXPECT_EQ(DISPLAY_AdvanceRocket(r, 5), 1); // two ticks of life left: it stops after them
    EXPECT_EQ(r.life[0], 0);
    EXPECT_DOUBLE_EQ(r.pos[2][0][0], 10 + 9.9 + 9.801);
}

TEST_F(Fireworks, ABurstFlashesWithoutOverflowBangsAndLiftsAWinningCrowd) {
    FireworksState &f = FIREWORKS_State();
    for (int32_t &s : f.scheme)
        s = 2;
    gMatch.tally[0][TALLY_RUNS] = 5;
    gMatch.tally[1][TALLY_RUNS] = 3;
    gMatch.steps = 6; // rocket 0 waits 0 ticks: this frame takes it to -6, the burst
    DISPLAY_DrawFireworks(OverTheOutfield());
    EXPECT_EQ(gFireworksStart, 0);
    // Each choice differs from the next rocket's scheme at that moment.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(f.scheme[i], 2) << i;
    EXPECT_NE(f.scheme[4], f.scheme[0]);
    ASSERT_EQ(gSounds, (std::vector<int32_t>{137, -1}));
    // The cheer names the side opposite the fielders, which is always the batting side: halved.
    EXPECT_EQ(CROWD_Level(), 400 + 205);
    EXPECT_EQ(f.timer[0], -100);

    const double flash = f.flash[0] + f.flash[1] + f.flash[2];
    EXPECT_GT(flash, 0);
    uint32_t pal[256];
    getpalette(0, 256, pal);
    for (uint32_t c : pal)
        for (int shift : {0, 8, 16})
            ASSERT_LE(c >> shift & 255, 255u);
    EXPECT_EQ(pal[200] & 0xFFFFFF, 0xFFFFFFu);
    // The saved palette is the base: a flash channel that is on lifts entry 201 to the cap or by
    // the flash, one that is off leaves it.
    for (int k = 0; k < 3; ++k) {
        const uint32_t base = f.palette[201] >> (16 - 8 * k) & 255;
        const uint32_t now = pal[201] >> (16 - 8 * k) & 255;
        const double used = f.flash[k] > 0 ? f.flash[k] + 3.0 : 0.0; // before this frame's fade
        EXPECT_EQ(now, std::min<uint32_t>(255, base + uint32_t(used))) << k;
    }

    // Half a unit a tick off each channel; the burst happened once.
    const double before[3] = {f.flash[0], f.flash[1], f.flash[2]};
    gMatch.steps = 4;
    gSounds.clear();
    f.timer[1] = f.timer[2] = f.timer[3] = f.timer[4] = 1000;
    DISPLAY_DrawFireworks(OverTheOutfield());
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(f.flash[k], std::max(0.0, before[k] - 2.0)) << k;
    EXPECT_TRUE(gSounds.empty());
}

TEST_F(Fireworks, TheSparksAreDrawnOverTheOutfieldAndNothingDuringAReplay) {
    gMatch.replayState = 1;
    gMatch.steps = 10;
    DISPLAY_DrawFireworks(OverTheOutfield());
    EXPECT_EQ(gFireworksStart, 1);
    EXPECT_EQ(Count(kBlank), W * H);

    gMatch.replayState = 0;
    gMatch.tally[1][TALLY_RUNS] = 1; // the visitors lead: no cheer
    int32_t drawn = 0;
    for (int frame = 0; frame < 20 && !drawn; ++frame) {
        gMatch.steps = frame ? 2 : 8;
        Paint(kBlank);
        DISPLAY_DrawFireworks(OverTheOutfield());
        drawn = W * H - Count(kBlank);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(CROWD_Level(), 400);
}

} // namespace
