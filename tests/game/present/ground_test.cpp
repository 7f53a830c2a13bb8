#include "game/present/ground.h"

#include "stadiumfixture.h"

#include "game/play/walls.h"
#include "game/present/sky.h"
#include "lib/gfx/shape.h"
#include "mkdata/shapewriter.h"

#include <cmath>
#include <random>

namespace {

constexpr uint8_t kInfield = 10, kOutfield = 20, kFill = 30;
constexpr double kK = kR3dAngleUnit;

// A field bank of one colour each: every infield texel kInfield, every outfield one kOutfield.
std::vector<uint8_t> FieldBank() {
    return writeshapebank(
        {{"infl",
          {makeshapeimage(SHAPE_8, 1024, 1024, std::vector<uint32_t>(1024 * 1024, kInfield))}},
         {"outf",
          {makeshapeimage(SHAPE_8, 128, 128, std::vector<uint32_t>(128 * 128, kOutfield))}}});
}

// A square ring of walls 5,000 units out from home each way.
void SquareRing() {
    const WallVertex ring[4] = {
        {5000, 5000, 160, 0}, {-5000, 5000, 160, 0}, {-5000, -5000, 160, 0}, {5000, -5000, 160, 0}};
    WALL_SetRing(ring, 4);
}

class Ground : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        bank = FieldBank();
        GROUND_SetFieldShapes(bank.data());
        GROUND_SetSkyColour(kFill);
        gGroundDoubleLine = 0;
        SquareRing();
    }
    void TearDown() override {
        WALL_Clear();
        StadiumTest::TearDown();
    }
    // The camera words and the scene view they make.
    static R3dView View(const int32_t c[7]) {
        R3dView v;
        R3D_RotMatrix(&v, c[1] * kK, c[0] * kK, 0, c[2], c[3], c[4], W, H, 0, 0, c[5] * kK,
                      c[6] * kK);
        return v;
    }
    std::vector<uint8_t> bank;
};

TEST_F(Ground, APixelTracedBackProjectsOntoItself) {
    std::mt19937 rng(66);
    int32_t checked = 0;
    for (int32_t round = 0; round < 200; ++round) {
        const int32_t c[7] = {int32_t(rng() % 65536),
                              -int32_t(rng() % 9000) - 200, // looking down a little or a lot
                              int32_t(rng() % 4000) - 2000,
                              int32_t(rng() % 3000) + 50,
                              int32_t(rng() % 4000) - 2000,
                              6000,
                              4500};
        R3dView g;
        GROUND_View(&g, c, W, H);
        for (int32_t k = 0; k < 20; ++k) {
            const int32_t x = int32_t(rng() % W), y = int32_t(rng() % H);
            R3dPoint p;
            if (!GROUND_PointAtPixel(x, y, g, &p)) continue;
            // Back into the ground frame; only points in front of the eye are on the picture.
            const R3dPoint ground = {-p.x * 3.2, 0, p.z * 3.2};
            ScreenPoint s;
            double depth;
            R3D_ProjectPoints(1, &ground, g, &s, &depth);
            if (depth <= 0) continue;
            EXPECT_EQ(s.x, x) << round;
            EXPECT_EQ(s.y, y) << round;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(Ground, ARayAlongTheGroundHasNoPoint) {
    const int32_t level[7] = {0, 0, 0, 100, 0, 6000, 4500};
    R3dView g;
    GROUND_View(&g, level, W, H);
    R3dPoint p{1, 2, 3};
    EXPECT_EQ(GROUND_PointAtPixel(10, H / 2, g, &p), 0);
    EXPECT_EQ(p.x, 1); // untouched
    EXPECT_EQ(GROUND_PointAtPixel(10, H / 2 + 1, g, &p), 1);
}

TEST_F(Ground, ALevelCameraPaintsFromHalfTheScreenDown) {
    const int32_t c[7] = {8192, 0, -300, 96, 300, 6000, 4500};
    GROUND_Draw(View(c), c);
    for (int32_t y = 0; y < H; ++y) {
        const std::vector<uint8_t> row = Row(y);
        const bool untouched = std::count(row.begin(), row.end(), kBlank) == W;
        EXPECT_EQ(untouched, y < H / 2) << y;
    }
    // Near the eye the rows are the infield's, far off the outfield's or the fill beyond the
    // walls.
    EXPECT_EQ(Row(H - 1), std::vector<uint8_t>(W, kInfield));
}

TEST_F(Ground, EachPixelTakesTheTextureItsGroundPointLiesIn) {
    // From high behind home, looking down at the infield's edge: rows of infield only, of
    // outfield only, and rows that cross from one to the other.
    const int32_t c[7] = {8192, -6000, 900, 1400, -900, 7000, 5200};
    GROUND_Draw(View(c), c);
    R3dView g;
    GROUND_View(&g, c, W, H);
    int32_t mixed = 0, infieldOnly = 0, outfieldOnly = 0;
    for (int32_t y = 0; y < H; ++y) {
        R3dPoint p;
        if (!GROUND_PointAtPixel(0, y, g, &p)) continue;
        int32_t in = 0, out = 0;
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t v = At(x, y);
            if (v == kFill || v == kBlank) continue;
            in += v == kInfield;
            out += v == kOutfield;
            // Where the pixel's own ground point lies, away from the square's edge.
            bool inside[2];
            for (int32_t s = 0; s < 2; ++s) {
                GROUND_PointAtPixel(x + s, y, g, &p);
                const double u = p.x + 512, w = p.z + 896;
                inside[s] = u >= 0 && u < 1024 && w >= 0 && w < 1024;
            }
            if (inside[0] == inside[1]) {
                EXPECT_EQ(v, inside[0] ? kInfield : kOutfield) << x << ", " << y;
            }
        }
        mixed += in > 0 && out > 0;
        infieldOnly += in == W;
        outfieldOnly += out == W;
    }
    EXPECT_GT(mixed, 0);
    EXPECT_GT(infieldOnly, 0);
    EXPECT_GT(outfieldOnly, 0);
}

TEST_F(Ground, SkyAndGroundMeetOnOneRowAtAnyPitch) {
    gGameOptions.skyQuality = 1; // plain sky
    for (int32_t pitch : {-5000, -2500, -700, -1, 0, 1, 333, 700, 2500, 5000}) {
        Paint(kBlank);
        const int32_t c[7] = {8192, pitch, -200, 120, 200, 6000, 4500};
        SCENE_DrawSky(View(c), c);
        GROUND_Draw(View(c), c);
        EXPECT_EQ(Count(kBlank), 0) << pitch;
    }
}

TEST_F(Ground, RowsBeyondTheWallsAreFlatFill) {
    // Level, looking out from home: between the horizon and the far wall's foot lies ground
    // beyond the ring, filled flat.
    const int32_t c[7] = {8192, 0, 0, 400, 0, 6000, 4500};
    GROUND_Draw(View(c), c);
    EXPECT_EQ(Row(H / 2), std::vector<uint8_t>(W, kFill));
    EXPECT_NE(Row(H - 1), std::vector<uint8_t>(W, kFill));
}

TEST_F(Ground, DoubleLinesRepeatEachComputedRowAndAnOddLastRowStandsAlone) {
    const int32_t c[7] = {8192, -3000, 0, 800, 0, 6000, 4500};
    GROUND_Draw(View(c), c);
    std::vector<std::vector<uint8_t>> single;
    for (int32_t y = 0; y < H; ++y)
        single.push_back(Row(y));
    // The textured band: the rows that are neither fill nor untouched.
    int32_t lo = -1, hi = -1;
    for (int32_t y = 0; y < H; ++y)
        if (single[size_t(y)] != std::vector<uint8_t>(W, kFill) &&
            single[size_t(y)] != std::vector<uint8_t>(W, kBlank)) {
            if (lo < 0) lo = y;
            hi = y + 1;
        }
    ASSERT_GE(lo, 0);
    Paint(kBlank);
    gGroundDoubleLine = 1;
    GROUND_Draw(View(c), c);
    gGroundDoubleLine = 0;
    for (int32_t y = lo; y + 1 < hi; y += 2) {
        EXPECT_EQ(Row(y), single[size_t(y)]) << y;
        EXPECT_EQ(Row(y + 1), single[size_t(y)]) << y + 1;
    }
    if ((hi - lo) % 2) {
        EXPECT_EQ(Row(hi - 1), single[size_t(hi - 1)]);
    }
}

TEST_F(Ground, ASegmentCrossingTheEyesPlaneStretchesTheBandByItsDirection) {
    // Point 1 in front at row 50; point 0 behind the eye, projected above (or below) it.
    const struct {
        int32_t behindY;
        int32_t lo, hi;
    } cases[] = {
        {10, 50, H}, // (50 - 10) x (2 - (-1)) > 0: the band reaches the bottom
        {90, 0, 50}, // < 0: the band reaches the top
    };
    for (const auto &c : cases) {
        const ScreenPoint s[2] = {{20, c.behindY}, {30, 50}};
        const double d[2] = {-1, 2};
        const int32_t pair[2] = {0, 1};
        int32_t lo = H, hi = 0;
        GROUND_OutlineRows(1, s, d, pair, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.behindY;
        EXPECT_EQ(hi, c.hi) << c.behindY;
    }
    // Both behind: no rows; both in front: their span.
    const ScreenPoint s[2] = {{0, 40}, {0, 70}};
    const int32_t pair[2] = {0, 1};
    int32_t lo = H, hi = 0;
    const double behind[2] = {-1, -2}, front[2] = {1, 2};
    GROUND_OutlineRows(1, s, behind, pair, &lo, &hi);
    EXPECT_EQ(lo, H);
    EXPECT_EQ(hi, 0);
    GROUND_OutlineRows(1, s, front, pair, &lo, &hi);
    EXPECT_EQ(lo, 40);
    EXPECT_EQ(hi, 70);
}

} // namespace
