#include "game/present/figurepaint.h"

#include "figurefixture.h"

#include "game/league/gamelineup.h"
#include "lib/gfx/convert.h"
#include "lib/sys/blockcopy.h"

namespace {

using Painters = FigureTest;

TEST_F(Painters, TheFrontFaceTestFollowsTheWindingAndTheMirror) {
    const ScreenPoint a{0, 0}, right{10, 0}, down{0, 10};
    struct Case {
        ScreenPoint p1, p2;
        int32_t mirror, front;
    } cases[] = {
        {right, down, 0, 0}, // d = 100 > 0: away
        {down, right, 0, 1}, // d = -100: front
        {right, down, 1, 1}, // mirrored: d >= 0 is front
        {down, right, 1, 0},
        {right, {20, 0}, 0, 0}, // degenerate (d = 0): only a mirrored figure shows it
        {right, {20, 0}, 1, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SCENE_FaceFront(a, c.p1, c.p2, c.mirror), c.front)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " m" << c.mirror;
}

// A figure slot over a hand-made model whose vertices are placed directly (no posing).
struct SlotFixture {
    MotionModel model;
    std::vector<R3dPoint> vertices;
    ModelRend slot;
    void Set(const MotionModel &m, double depth) {
        model = m;
        vertices.clear();
        for (const ShortPoint &p : model.vertices)
            vertices.push_back(R3dPoint{double(p.x), double(p.y), depth});
        slot = ModelRend{};
        slot.model = &model;
        slot.capacity = int32_t(vertices.size());
        slot.vertices = vertices.data();
        for (int32_t &m2 : slot.materials)
            m2 = -1;
        slot.materials[0] = 7;
    }
};

TEST_F(Painters, AFigureQuadIsPaintedWholeWhenEitherHalfFacesTheEye) {
    ModelTextureTable[7].image = Solid(50);
    FigureHead figure{};
    SlotFixture s;
    MotionModel m = Square(200);
    const int32_t whole = [&] {
        s.Set(m, 4000);
        SCENE_DrawFigure(s.slot, Measured(), &figure);
        return Count(50);
    }();
    ASSERT_GT(whole, 100);

    // Fold the first triangle's last corner (vertex 2) over: (0, 1, 2) turns away, while
    // (0, 2, 3) still faces the eye. The quad is painted, both halves.
    Paint(kBlank);
    m.vertices[2] = ShortPoint{-300, 0, 0, 0};
    s.Set(m, 4000);
    ScreenPoint p[4];
    double d[4];
    R3D_ProjectPoints(4, s.vertices.data(), Measured(), p, d);
    ASSERT_EQ(SCENE_FaceFront(p[0], p[1], p[2], 0), 0);
    ASSERT_EQ(SCENE_FaceFront(p[0], p[2], p[3], 0), 1);
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    // A point inside the turned-away half only.
    const R3dPoint inFirst{-250, 0, 4000};
    ScreenPoint q;
    double qd;
    R3D_ProjectPoints(1, &inFirst, Measured(), &q, &qd);
    EXPECT_EQ(At(q.x, q.y), 50);

    // Both halves away: nothing; the same figure mirrored shows it.
    Paint(kBlank);
    s.Set(Square(200), 4000);
    std::swap(s.model.quads[0].p[1], s.model.quads[0].p[3]);
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    EXPECT_EQ(Count(50), 0);
    figure.figFlags = FIGFLAG_LEFT;
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    EXPECT_EQ(Count(50), whole);
}

TEST_F(Painters, FacesNearOrBehindTheEyeAndFacesWithoutATextureAreLeftOut) {
    ModelTextureTable[7].image = Solid(50);
    FigureHead figure{};
    SlotFixture s;
    s.Set(Square(200), 4000);
    s.vertices[1].z = 1.0; // one corner at depth 1: its projection is meaningless
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    EXPECT_EQ(Count(50), 0);
    s.Set(Square(200), 4000);
    s.slot.materials[0] = -1; // a material with no texture entry
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    EXPECT_EQ(Count(50), 0);
}

TEST_F(Painters, NearerFacesCoverFartherOnes) {
    // Two squares of one model, the far one listed last; the near one's colour must win where
    // they overlap (the centre).
    ModelTextureTable[7].image = Solid(50);
    ModelTextureTable[8].image = Solid(90);
    MotionModel m = Square(200);
    const MotionModel big = Square(400);
    m.jointCounts = {8};
    for (const ShortPoint &p : big.vertices)
        m.vertices.push_back(p);
    MotionQuad far = m.quads[0];
    for (uint16_t &i : far.p)
        i = uint16_t(i + 4);
    far.material = 1;
    m.quads.push_back(far);
    SlotFixture s;
    s.Set(m, 4000);
    for (int i = 4; i < 8; ++i)
        s.vertices[size_t(i)].z = 6000;
    s.slot.materials[1] = 8;
    FigureHead figure{};
    SCENE_DrawFigure(s.slot, Measured(), &figure);
    EXPECT_EQ(At(W / 2, H / 2), 50);
    EXPECT_GT(Count(90), 0);
}

TEST_F(Painters, TheBallIsAModelUpToItsLimitAndADotBeyond) {
    const uint8_t dot = uint8_t(rgbtopixel(getargb(236)));
    Art(0, "ball", Solid(50));
    gMotion.models[18] = Square(400);
    struct Case {
        int32_t width, height, distance;
        bool model, dot;
    } cases[] = {
        {640, 480, 4799, true, false}, {640, 480, 4800, false, true}, {800, 600, 6399, true, false},
        {800, 600, 6400, false, true}, {640, 480, 63, false, false}, // too near: nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        Paint(kBlank);
        gScreenWidth = c.width;
        gScreenHeight = c.height;
        const int32_t at[3] = {0, 0, c.distance};
        SCENE_DrawBall(Measured(), at);
        EXPECT_EQ(Count(50) > 0, c.model);
        EXPECT_EQ(Count(dot), c.dot ? 4 : 0);
    }
    // A larger ball scale moves the limit out.
    Paint(kBlank);
    gScreenWidth = 640, gScreenHeight = 480;
    gBallScale = 0x20000;
    const int32_t at[3] = {0, 0, 9000};
    SCENE_DrawBall(Measured(), at);
    EXPECT_GT(Count(50), 0);
}

TEST_F(Painters, ABaseIsDrawnOnlyFarEnoughFromTheEye) {
    Art(0, "base", Solid(70));
    gMotion.models[19] = Square(30);
    // The test's base model stands in x-y, facing the eye; a base at (x, z) is drawn about
    // (4x, 0, 4z) at twice the model's size.
    SCENE_DrawBase(Measured(), 0, 79); // depth 316 < 320
    EXPECT_EQ(Count(70), 0);
    SCENE_DrawBase(Measured(), 0, 80);
    EXPECT_GT(Count(70), 0);
}

TEST_F(Painters, TheBallSpinsOnlyWhenItMovesOrSpins) {
    gMatch.steps = 3;
    gMatch.ball.ballPos.y = 8; // at rest on the ground: keeps its angles
    gBallSpin.a = 5, gBallSpin.b = 6, gBallSpin.c = 7;
    SCENE_SpinBall();
    EXPECT_EQ(gBallSpin.a, 5);
    EXPECT_EQ(gBallSpin.b, 6);
    EXPECT_EQ(gBallSpin.c, 7);
    gMatch.ball.ballPos.y = 9;
    SCENE_SpinBall();
    EXPECT_EQ(gBallSpin.a, 5 + 12);
    EXPECT_EQ(gBallSpin.b, 6 + 120);
    EXPECT_EQ(gBallSpin.c, 7 + 3);

    // About an axis: the spin angle runs back by 10 x the rate, the angles stay.
    gMatch.ball.spin = 100;
    gMatch.ball.spinAxis = FixPoint{0, 0x10000, 0};
    SCENE_SpinBall();
    EXPECT_EQ(gBallSpin.spinAngle, 65536 - 1000);
    EXPECT_EQ(gBallSpin.a, 17);
    // A quarter turn about y carries x onto z as the axis-angle rows give it.
    double m[9];
    const int32_t y[3] = {0, 0x10000, 0};
    SCENE_AxisAngleMatrix(y, 16384, m);
    EXPECT_NEAR(m[0], 0, 1e-12);
    EXPECT_NEAR(m[2], -1, 1e-12);
    EXPECT_NEAR(m[6], 1, 1e-12);
    EXPECT_NEAR(m[4], 1, 1e-12);

    // No axis: each angle wobbles by at most one a tick.
    gMatch.ball.spinAxis = FixPoint{0, 0, 0};
    const BallSpin before = gBallSpin;
    SCENE_SpinBall();
    EXPECT_LE(std::abs(gBallSpin.a - before.a), 3);
    EXPECT_LE(std::abs(gBallSpin.b - before.b), 3);
    EXPECT_LE(std::abs(gBallSpin.c - before.c), 3);
}

TEST_F(Painters, BatKindsWearTheirPicturesAndPlayer825ChangesBatsWithoutTouchingHisRecord) {
    EXPECT_STREQ(SCENE_BatTag(0), "bat1");
    EXPECT_STREQ(SCENE_BatTag(1), "bat4");
    EXPECT_STREQ(SCENE_BatTag(2), "bat3");
    EXPECT_STREQ(SCENE_BatTag(3), "bat2");

    LineupEntry entry{};
    STATS_WriteField(entry.words, kLineupBatKind, 1);
    FieldPlayer &p = gMatch.players[0];
    p.figPlayer = &p;
    p.lineup = &entry;
    p.idWord = 3;
    gMatch.lineups.playerIds[0][3] = 100;
    EXPECT_EQ(SCENE_BatKind(&p), 1);

    gMatch.lineups.playerIds[0][3] = 825;
    const char *seen[4];
    for (uint32_t k = 0; k < 4; ++k) {
        gMatch.stepCounter = 20 * k + 19;
        seen[k] = SCENE_BatTag(SCENE_BatKind(&p));
    }
    EXPECT_STREQ(seen[0], "bat1");
    EXPECT_STREQ(seen[1], "bat4");
    EXPECT_STREQ(seen[2], "bat3");
    EXPECT_STREQ(seen[3], "bat2");
    EXPECT_EQ(LINEUP_BatKind(entry), 1u);
}

TEST_F(Painters, ABatterWithoutHisBatPictureIsNotDrawn) {
    ModelTextureTable[7].image = Solid(50);
    SlotFixture s;
    s.Set(Square(200), 4000);
    FieldPlayer &p = gMatch.players[0];
    p.figPlayer = &p;
    SCENE_DrawBatter(s.slot, Measured(), &p);
    EXPECT_EQ(Count(50), 0);
    Art(0, "bat1", Solid(60));
    SCENE_DrawBatter(s.slot, Measured(), &p);
    EXPECT_GT(Count(50), 0);
}

} // namespace
