// Shadows on an 8-bit memory window: the blob under a figure, the ball's spot and the landing
// marker, by shadow mode and by view (main or inset).
#include "game/present/shadows.h"

#include "stadiumfixture.h"

#include "game/present/anim.h"
#include "game/present/gameview.h"
#include "game/present/pose.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/zone.h"
#include "mkdata/shapewriter.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kFigureDark = 3, kSpotDark = 2; // what the two remap tables turn the ground to

TEST(ShadowSizes, TheSilhouetteKeepsTenToOneSixtyPixelsWithoutOverflow) {
    struct Case {
        int32_t radius;
        int64_t dy, d2;
        int32_t size;
    };
    for (const Case &c :
         {Case{2880, 100, 0, 160},                   // right under the eye
          Case{2880, 0, 0, 160},                     // at the eye
          Case{2880, 100, 100000000, 10},            // far off
          Case{2880, 400, 3000 * 3000 - 160000, 20}, // 2880 x 160 x 400 / 9e6
          Case{960, 400, 1000000 - 160000, 61}, Case{2880, -400, 1000000 - 160000, 160}})
        EXPECT_EQ(SHADOW_SilhouetteSize(c.radius, c.dy, c.d2), c.size)
            << c.radius << " " << c.dy << " " << c.d2;
    // 2,304,000,000 / 25,400,000 = 90: the product alone passes 2^31.
    EXPECT_EQ(SHADOW_SilhouetteSize(2880, 5000, 400000), 90);
}

TEST(ShadowSizes, TheMarkerShrinksFrom384To96AsTheBallComesDown) {
    struct Case {
        int32_t height, half;
    };
    for (const Case &c : {Case{5000, 384}, Case{2880, 384}, Case{1000, 196}, Case{9, 96},
                          Case{0, 96}, Case{-50, 96}})
        EXPECT_EQ(SHADOW_MarkerHalfSize(c.height), c.half) << c.height;
}

class Shadows : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        linpolyinit();
        zoneinit(nullptr, 64);
        picture = writeshapebank(
            {{"PSHD", {makeshapeimage(SHAPE_8, 16, 16, std::vector<uint32_t>(256, 254))}}});
        saved = InGameShapeTable[0];
        InGameShapeTable[0] = InGameShape{};
        InGameShapeTable[0].source = ART_INGAME;
        std::memcpy(InGameShapeTable[0].tag, "PSHD", 4);
        InGameShapeTable[0].image = locateshape(picture.data(), "PSHD");
        std::memset(gStadiumAssets.shadowTable, kFigureDark, 256);
        std::memset(gStadiumAssets.spotTable, kSpotDark, 256);
        gGameOptions.fieldingAid = 1;
        gShadowMode = 0;
        gBallShadowVisible = 0;
        gLandingMarker = 0;
        // A figure 40 feet out, modelled in the main view and in the first-base inset: a
        // board 160 wide and 720 high (x 4) facing the plate, posed where he stands.
        FieldPlayer &p = gMatch.players[3];
        p.posX = 0;
        p.posY = 0;
        p.posZ = 640;
        board.vertices.resize(4);
        board.quads = {MotionQuad{{0, 1, 2, 3}, {}, 0}};
        Stand(p);
        slot = ModelRend{&board, 4, posed};
        p.animWork7 = p.animWork8 = reinterpret_cast<uintptr_t>(&slot);
        gShadowWindow = createwindowptr(160, 160, 8, 0);
        setwindow(screen);
        gShadowRadius = 2880;
        gSunAngle = 0.0; // the shadow falls away from the plate
        gShadowLength = 1.0;
    }
    void Stand(const FieldPlayer &p) {
        const double x = 4.0 * p.posX, y = 4.0 * p.posY, z = 4.0 * p.posZ;
        posed[0] = {x - 80, y, z}, posed[1] = {x - 80, y + 720, z};
        posed[2] = {x + 80, y + 720, z}, posed[3] = {x + 80, y, z};
    }
    void TearDown() override {
        freewindow(gShadowWindow);
        gShadowWindow = nullptr;
        InGameShapeTable[0] = saved;
        zonefree();
        StadiumTest::TearDown();
    }
    // From behind the plate, eye 25 feet up, looking out and down.
    static R3dView Behind() {
        R3dView v;
        R3D_RotMatrix(&v, -0.5, 0, 0, 0, 400, -300, W, H, 0, 0, 0.7, 0.55);
        return v;
    }
    // Close over the figure, looking steeply down at his feet.
    static R3dView Above() {
        R3dView v;
        R3D_RotMatrix(&v, -1.2, 0, 0, 0, 300, 560, W, H, 0, 0, 0.7, 0.55);
        return v;
    }
    std::vector<uint8_t> picture;
    InGameShape saved;
    MotionModel board;
    R3dPoint posed[4];
    ModelRend slot;
};

TEST_F(Shadows, EachModeOnlyOffTakesTheFigureShadowAwayNotTheSpotOrMarker) {
    gBallShadowVisible = 1;
    gMatch.ball.ballPos = FieldPoint{200, 300, 900};
    gLandingMarker = 1;
    gMatch.ball.landingPos = FieldPoint{-200, 0, 1000};
    for (int32_t mode : {-1, 0, 2}) {
        Paint(kBlank);
        gShadowMode = mode;
        DISPLAY_DrawShadows(Behind(), 0);
        EXPECT_EQ(Count(kFigureDark) > 0, mode >= 0) << mode;
        EXPECT_GT(Count(kSpotDark), 0) << mode;
    }
    // The marker alone: Fielding Aid off, or a replay playing, take it away.
    gBallShadowVisible = 0;
    gShadowMode = -1;
    Paint(kBlank);
    DISPLAY_DrawShadows(Behind(), 0);
    const int32_t marker = Count(kSpotDark);
    EXPECT_GT(marker, 0);
    for (int off = 0; off < 2; ++off) {
        gGameOptions.fieldingAid = off ? 1 : 0;
        gMatch.replayState = off ? 1 : 0;
        Paint(kBlank);
        DISPLAY_DrawShadows(Behind(), 0);
        EXPECT_EQ(Count(kSpotDark), 0) << off;
    }
    // And it shrinks as the ball comes down.
    gGameOptions.fieldingAid = 1;
    gMatch.replayState = 0;
    gMatch.ball.ballPos.y = 3000;
    Paint(kBlank);
    DISPLAY_DrawShadows(Behind(), 0);
    EXPECT_GT(Count(kSpotDark), 4 * marker);
}

TEST_F(Shadows, AnInsetShowsItsOwnFiguresShadowsButNoSpotOrMarker) {
    gBallShadowVisible = 1;
    gMatch.ball.ballPos = FieldPoint{200, 300, 900};
    gLandingMarker = 1;
    DISPLAY_DrawShadows(Behind(), 1);
    EXPECT_GT(Count(kFigureDark), 0);
    EXPECT_EQ(Count(kSpotDark), 0);
    // A figure without a model in that inset casts nothing there.
    Paint(kBlank);
    DISPLAY_DrawShadows(Behind(), 2);
    EXPECT_EQ(Count(kFigureDark), 0);
    // Without the shadow picture nothing at all.
    InGameShapeTable[0].image = nullptr;
    DISPLAY_DrawShadows(Behind(), 0);
    EXPECT_EQ(Count(kFigureDark) + Count(kSpotDark), 0);
}

TEST_F(Shadows, TheSilhouetteFallsAlongTheSunAndGrowsWithTheShadowLength) {
    gShadowMode = 2;
    struct Case {
        double angle, length;
    };
    const Case cases[] = {{0.0, 1.0}, {0.0, 2.0}, {1.2, 1.0}};
    int32_t dark[3] = {};
    std::vector<uint8_t> pictures[3];
    for (int i = 0; i < 3; ++i) {
        gSunAngle = cases[i].angle;
        gShadowLength = cases[i].length;
        Paint(kBlank);
        DISPLAY_DrawShadows(Above(), 0);
        dark[i] = Count(kFigureDark);
        for (int32_t y = 0; y < H; ++y) {
            const std::vector<uint8_t> row = Row(y);
            pictures[i].insert(pictures[i].end(), row.begin(), row.end());
        }
    }
    EXPECT_GT(dark[0], 0);
    EXPECT_GT(dark[1], dark[0] * 5 / 4) << "a lower sun throws a longer shadow";
    EXPECT_NE(pictures[2], pictures[0]) << "another sun angle, another shadow";
    // Only the silhouette's pixels darken, not its whole square: a narrower board, on the same
    // square, darkens fewer.
    gSunAngle = 0.0;
    gShadowLength = 1.0;
    for (int i : {0, 1})
        posed[i].x += 60;
    for (int i : {2, 3})
        posed[i].x -= 60;
    Paint(kBlank);
    DISPLAY_DrawShadows(Above(), 0);
    EXPECT_GT(Count(kFigureDark), 0);
    EXPECT_LT(Count(kFigureDark), dark[0] * 2 / 3);
}

TEST_F(Shadows, ASilhouetteWithACornerNearTheEyeIsNotDrawn) {
    gShadowMode = 1;
    // The figure right at the eye's feet: the square under him reaches behind the eye.
    FieldPlayer &p = gMatch.players[3];
    p.posZ = -300;
    Stand(p);
    DISPLAY_DrawShadows(Behind(), 0);
    EXPECT_EQ(Count(kFigureDark), 0);
    EXPECT_EQ(
        DISPLAY_DrawSilhouetteShadow(slot, Behind(), {0, 0, -300}, nullptr, nullptr, 0x10000, 0),
        0);
    // The same board's square out where the figure stood is drawn.
    EXPECT_EQ(
        DISPLAY_DrawSilhouetteShadow(slot, Behind(), {0, 0, 640}, nullptr, nullptr, 0x10000, 0), 1);
}

TEST_F(Shadows, TheBattersBatDarkensTheMainViewOnly) {
    // A skeleton of eight joints, the hand (joint 7) at the board's right edge half way up, and
    // a bat model (a thick one) reaching 400 (x 4) out to either side of it.
    gMotion = MotionFile{};
    gMotion.joints = 8;
    gMotion.models.resize(21);
    MotionModel &bat = gMotion.models[20];
    bat.jointCounts = {4};
    bat.vertices = {{-400, -60, 0, 0}, {-400, 60, 0, 0}, {400, 60, 0, 0}, {400, -60, 0, 0}};
    bat.quads = {MotionQuad{{0, 1, 2, 3}, {}, 0}};
    JointAngles angles[8] = {};
    JointPoint points[8] = {};
    JointTransform hands[8] = {};
    hands[7].m[0] = hands[7].m[4] = hands[7].m[8] = 1.0;
    hands[7].t[0] = 80, hands[7].t[1] = 360, hands[7].t[2] = 4.0 * 640;
    FieldPlayer &p = gMatch.players[3];
    p.skeleton = &gMotion;
    p.boneAngles = angles;
    p.boneAngles2 = points;
    p.boneMatrices = hands;
    gShadowMode = 2;
    int32_t dark[2][2] = {};
    for (int withBat = 0; withBat < 2; ++withBat) {
        p.figFlags = withBat ? uint32_t(FIGFLAG_BAT) : 0u;
        for (int base = 0; base < 2; ++base) {
            Paint(kBlank);
            DISPLAY_DrawShadows(Above(), base);
            dark[withBat][base] = Count(kFigureDark);
        }
    }
    p.skeleton = nullptr;
    p.boneAngles = nullptr;
    p.boneAngles2 = nullptr;
    p.boneMatrices = nullptr;
    gMotion = MotionFile{};
    EXPECT_GT(dark[0][0], 0);
    EXPECT_GT(dark[1][0], dark[0][0] + 20) << "the bat's shadow";
    EXPECT_EQ(dark[1][1], dark[0][1]) << "no bat in an inset";
}

TEST(ShadowSizes, TheMoundLiftsTheSilhouettesCorners) {
    R3dPoint corners[4];
    SHADOW_SilhouetteCorners({-685, 0, 685}, 20, 0x10000, 0, corners);
    for (const R3dPoint &c : corners)
        EXPECT_GT(c.y, 0.0) << c.x << " " << c.z;
    SHADOW_SilhouetteCorners({0, 0, 0}, 20, 0x10000, 0, corners);
    for (const R3dPoint &c : corners)
        EXPECT_EQ(c.y, 0.0);
}

TEST_F(Shadows, ABlobBehindTheEyeIsNotDrawn) {
    const R3dPoint behind{0, 0, 4.0 * -600};
    EXPECT_EQ(DISPLAY_DrawBlobShadow(Behind(), InGameShapeTable[0].image, behind, 192, 0), 0);
    EXPECT_EQ(Count(kFigureDark) + Count(kSpotDark), 0);
}

} // namespace
