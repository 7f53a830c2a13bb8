// Shadows on an 8-bit memory window: the blob under a figure, the ball's spot and the landing
// marker, by shadow mode and by view (main or inset).
#include "game/present/shadows.h"

#include "stadiumfixture.h"

#include "game/present/anim.h"
#include "game/present/gameview.h"
#include "game/present/pose.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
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

// A figure of many faces: a grid of quads whose corners are shaken (some cells split into
// triangles, one cell crossed into a bow tie), posed standing at a place, so that the
// silhouette's faces meet, overlap and run at every slope.
struct RaggedFigure {
    static constexpr int kColumns = 12, kRows = 10;
    MotionModel model;
    std::vector<R3dPoint> posed;
    ModelRend slot;
    RaggedFigure() {
        const auto at = [](int r, int c) { return uint16_t(r * (kColumns + 1) + c); };
        model.vertices.assign((kColumns + 1) * (kRows + 1), ShortPoint{});
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if ((r * 7 + c * 3) % 5 == 0) {
                    model.triangles.push_back({{at(r, c), at(r + 1, c), at(r + 1, c + 1)}, 0, {}});
                    model.triangles.push_back({{at(r, c), at(r + 1, c + 1), at(r, c + 1)}, 0, {}});
                } else if (r == 4 && c == 6) {
                    model.quads.push_back(
                        {{at(r, c), at(r + 1, c + 1), at(r + 1, c), at(r, c + 1)}, {}, 0});
                } else {
                    model.quads.push_back(
                        {{at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)}, {}, 0});
                }
            }
    }
    void Stand(FigureHead &f, int32_t x, int32_t z) {
        f.posX = x, f.posY = 0, f.posZ = z;
        posed.resize(model.vertices.size());
        uint32_t seed = 12345;
        const auto shake = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return double(int32_t(seed >> 16 & 0x3F) - 32);
        };
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                posed[size_t(r * (kColumns + 1) + c)] = {
                    4.0 * x - 80 + 160.0 * c / kColumns + shake() / 4,
                    720.0 * r / kRows + (r ? shake() : 0), 4.0 * z + shake()};
        slot = ModelRend{&model, int32_t(posed.size()), posed.data()};
        f.animWork7 = reinterpret_cast<uintptr_t>(&slot);
    }
};

// 64-bit FNV-1a over the screen and the whole shadow work window, on from h.
uint64_t PicturePrint(uint64_t h = 14695981039346656037ull) {
    const auto add = [&h](uint8_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int32_t y = 0; y < currentwindow.height; ++y)
        for (int32_t x = 0; x < currentwindow.width; ++x)
            add(uint8_t(readpixel(x, y)));
    for (int32_t y = 0; y < gShadowWindow->height; ++y)
        for (int32_t x = 0; x < gShadowWindow->width; ++x)
            add(gShadowWindow->pixels[gShadowWindow->rowtable[y] + gShadowWindow->columntable[x]]);
    return h;
}

// The pictures below were drawn face by face with the library's polygon fill; any change to how
// the silhouettes are filled or laid down must leave every pixel of them as it was: the screen
// after the frame's shadows, then the work window after each figure's silhouette alone.
TEST_F(Shadows, ThePicturesStayPixelForPixel) {
    static RaggedFigure figures[3];
    struct Scene {
        const char *name;
        int32_t mode;
        double angle, length;
        int32_t x, z, dx, dz; // the first figure's place and the step to the next's
        R3dView (*view)();
        uint64_t print;
    };
    const auto above = [] { return Above(); };
    const auto behind = [] { return Behind(); };
    // On the mound, looked down on from short left.
    const auto mound = [] {
        R3dView v;
        R3D_RotMatrix(&v, -0.9, 0.5, 0, -500, 500, 400, W, H, 0, 0, 0.7, 0.55);
        return v;
    };
    // So close that the shadows run off the screen's right and bottom edges and fill the
    // work window to its edges.
    const auto close = [] {
        R3dView v;
        R3D_RotMatrix(&v, -1.0, -0.9, 0, 40, 260, 520, W, H, 0, 0, 0.7, 0.55);
        return v;
    };
    const Scene scenes[] = {
        {"noon", 2, 0.0, 0.4, -40, 640, 40, 20, +above, 0xef399556674d418bull},
        {"late afternoon", 2, 0.6, 1.2, -40, 640, 40, 20, +above, 0xd31ec6025fcb7894ull},
        {"from behind", 1, 2.2, 0.8, -120, 700, 90, -30, +behind, 0x68879e6d98fc8472ull},
        {"blobs, spot and marker", 0, 0.6, 1.2, -120, 700, 90, -30, +behind, 0xbcf6a126c049570dull},
        {"on the mound", 2, 0.9, 1.5, -685, 685, 30, 30, +mound, 0x6af2ff7a0f0052cbull},
        {"clipped at the edges", 2, 3.9, 2.5, -60, 640, 60, -20, +close, 0x419a2dd0fb7bd9d1ull},
    };
    gBallShadowVisible = 1;
    gMatch.ball.ballPos = FieldPoint{100, 400, 800};
    gLandingMarker = 1;
    gMatch.ball.landingPos = FieldPoint{-150, 0, 900};
    gMatch.players[3].animWork7 = 0;
    for (const Scene &s : scenes) {
        for (int i = 0; i < 3; ++i)
            figures[i].Stand(gMatch.players[i], s.x + s.dx * i, s.z + s.dz * i);
        gShadowMode = s.mode;
        gSunAngle = s.angle;
        gShadowLength = s.length;
        Paint(kBlank);
        setwindow(gShadowWindow);
        fillrect(0, 0, 160, 160, 7);
        setwindow(screen);
        DISPLAY_DrawShadows(s.view(), 0);
        EXPECT_GT(Count(kFigureDark), 0) << s.name;
        uint64_t print = PicturePrint();
        R3dView v = s.view();
        for (double &t : v.t)
            t *= 4.0;
        for (int i = 0; s.mode > 0 && i < 3; ++i) {
            const FieldPlayer &p = gMatch.players[i];
            EXPECT_EQ(DISPLAY_DrawSilhouetteShadow(figures[i].slot, v, {p.posX, p.posY, p.posZ},
                                                   nullptr, nullptr, p.animBaseSpeed, 0),
                      1)
                << s.name << " " << i;
            print = PicturePrint(print);
        }
        EXPECT_EQ(print, s.print) << s.name << std::hex << " 0x" << print;
    }
    for (int i = 0; i < 3; ++i)
        gMatch.players[i].animWork7 = 0;
}

} // namespace
