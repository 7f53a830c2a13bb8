#include "game/present/drawlists.h"

#include "figurefixture.h"

#include "lib/gfx/convert.h"
#include "lib/sys/blockcopy.h"

namespace {

class DrawLists : public FigureTest {
protected:
    void SetUp() override {
        FigureTest::SetUp();
        for (MotionModel &m : gMotion.models)
            Sized(m, 10);
        MODELBUF_Alloc();
        ASSERT_NE(MODELBUF_Records(), nullptr);
    }
    void TearDown() override {
        MODELBUF_Free();
        FigureTest::TearDown();
    }
    static void Sized(MotionModel &m, int32_t vertices) {
        m = MotionModel{};
        m.jointCounts = {uint16_t(vertices)};
        m.vertices.assign(size_t(vertices), ShortPoint{0, 0, 0, 0});
    }
    static FieldPlayer &Show(int32_t n, int32_t x, int32_t z, uint32_t flags = FIGFLAG_FIELDING) {
        FieldPlayer &p = gMatch.players[n];
        p.figPlayer = &p;
        p.idWord = ID_ACTIVE | (n >= 10 ? uint32_t(ID_SIDE) : 0u) | uint32_t(n % 10);
        p.slot = uint8_t(n % 10);
        p.figFlags = flags;
        p.posX = x, p.posY = 0, p.posZ = z;
        return p;
    }
    // The model a figure got in a view, -1 for none.
    static int32_t ModelOf(int32_t n, int32_t view = 0) {
        const ModelRend *slot = SCENE_FigureSlot(n, view);
        return slot ? int32_t(slot->model - gMotion.models.data()) : -1;
    }
    void Build() {
        const uint32_t none[3] = {0, 0, 0};
        SCENE_BuildDrawLists(Measured(), none);
    }
};

TEST_F(DrawLists, WithNoFigureShownTheListsStayEmptyAndTheBallIsStillDrawn) {
    Build();
    for (const auto &list : gFigureDrawLists)
        for (const DrawEntry &e : list)
            EXPECT_EQ(e.kind, DrawEntry::EMPTY);
    gMatch.ball.shown = 1;
    gMatch.ball.ballPos = FieldPoint{0, 0, 5000};
    SCENE_DrawFigures(Measured(), 0);
    EXPECT_EQ(gFigureDrawLists[0][0].kind, DrawEntry::BALL);
    EXPECT_EQ(Count(uint8_t(rgbtopixel(getargb(236)))), 4);
}

TEST_F(DrawLists, TheDetailTierFollowsTheDistanceMeasure) {
    gPlayerDetail = PlayerDetail{10, 25, 80}; // the middle detail option
    struct Case {
        int32_t distance;
        uint32_t flags;
        int32_t model;
    } cases[] = {
        {300, FIGFLAG_FIELDING, -1},
        {383, FIGFLAG_FIELDING, -1}, // too near: not drawn whatever the detail
        {384, FIGFLAG_FIELDING, 0},
        {639, FIGFLAG_FIELDING, 0},
        {640, FIGFLAG_FIELDING, 2},
        {1599, FIGFLAG_FIELDING, 2},
        {1600, FIGFLAG_FIELDING, 5},
        {5119, FIGFLAG_FIELDING, 5},
        {5120, FIGFLAG_FIELDING, 3},
        {639, FIGFLAG_FIELDING | FIGFLAG_CATCHER, 6},
        {640, FIGFLAG_FIELDING | FIGFLAG_CATCHER, 7},
        {1600, FIGFLAG_FIELDING | FIGFLAG_CATCHER, 8},
        {639, 0, 10},
        {640, 0, 12},
        {1600, 0, 14},
        {9000, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        gMatch = MatchState{};
        Show(0, 64, c.distance, c.flags);
        Build();
        EXPECT_EQ(ModelOf(0), c.model);
        const ModelRend *slot = SCENE_FigureSlot(0, 0);
        if (slot) {
            EXPECT_EQ(slot->detail, c.distance >> 2);
        }
    }
}

TEST_F(DrawLists, UmpiresTakeTheirOwnRows) {
    gPlayerDetail = PlayerDetail{10, 25, 80};
    struct Case {
        int32_t distance, plate, base;
    } cases[] = {{600, 16, 10}, {1000, 17, 12}, {2000, 15, 14}, {6000, 3, 3}};
    for (const Case &c : cases) {
        gMatch = MatchState{};
        for (int u = 0; u < 2; ++u) {
            gMatch.umpires[u].umpActive = 1;
            gMatch.umpires[u].posX = 64 + u * 30;
            gMatch.umpires[u].posZ = c.distance;
        }
        Build();
        EXPECT_EQ(ModelOf(20), c.plate) << c.distance;
        EXPECT_EQ(ModelOf(21), c.base) << c.distance;
    }
}

TEST_F(DrawLists, WhenSlotsRunShortTheFarFiguresFallBackOrGoUndrawn) {
    // Twenty near fielders, nearest first by number (each box's left edge on the view's axis:
    // near, a box is wider than the screen and is seen by the corners that fall on it). Only the 14
    // slots of 672 hold a model of 600 vertices.
    for (int32_t m : {0, 2, 5, 3})
        Sized(gMotion.models[size_t(m)], 600);
    for (int32_t n = 0; n < 20; ++n)
        Show(n, 64, 400 + 10 * n);
    Build();
    for (int32_t n = 0; n < 20; ++n)
        EXPECT_EQ(ModelOf(n), n < 14 ? 0 : -1) << n;
    // Farthest first: the six undrawn leave entries 0..5 empty.
    for (int32_t k = 0; k < 20; ++k) {
        EXPECT_EQ(gFigureDrawLists[0][k].kind, k < 6 ? DrawEntry::EMPTY : DrawEntry::FIGURE);
        if (k >= 6) {
            EXPECT_EQ(gFigureDrawLists[0][k].figure, 19 - k);
        }
    }

    // A middle model that fits the 389-vertex slots serves the six.
    Sized(gMotion.models[2], 300);
    Build();
    for (int32_t n = 0; n < 20; ++n)
        EXPECT_EQ(ModelOf(n), n < 14 ? 0 : 2) << n;
}

TEST_F(DrawLists, TheBatterCountsAsVisibleDuringTheAtBatInTheMainViewOnly) {
    FieldPlayer &batter = Show(10, 5000, 1000, 0); // far off to the side of the screen
    gMatch.figBatter = &batter;
    Build();
    EXPECT_EQ(ModelOf(10), -1);
    gMatch.atBatFlag = 1;
    Build();
    EXPECT_EQ(ModelOf(10), 10);
    const uint32_t runners[3] = {1, 0, 0};
    const R3dView insets[3] = {Measured(), Measured(), Measured()};
    SCENE_BuildDrawLists(Measured(), runners, insets, W, H);
    EXPECT_EQ(ModelOf(10, 0), 10);
    EXPECT_EQ(ModelOf(10, 1), -1);
}

TEST_F(DrawLists, TheBallIsPlacedByWorldDepthAgainstTheFigures) {
    auto at = [](int32_t n, int32_t z) {
        gMatch.players[n].posZ = z;
        return DrawEntry{DrawEntry::FIGURE, n};
    };
    DrawEntry list[kDrawListEntries];
    list[2] = at(0, 500);
    list[4] = at(1, 100);
    list[6] = at(2, 50);
    gMatch.ball.ballPos.z = 300;
    SCENE_InsertBall(list);
    EXPECT_EQ(list[2].figure, 0);
    EXPECT_EQ(list[3].kind, DrawEntry::BALL);
    EXPECT_EQ(list[4].kind, DrawEntry::EMPTY);
    EXPECT_EQ(list[5].figure, 1);
    EXPECT_EQ(list[6].kind, DrawEntry::EMPTY);
    EXPECT_EQ(list[7].figure, 2);

    // Beyond every figure: first in the list, drawn behind them all.
    DrawEntry far[kDrawListEntries];
    far[0] = at(0, 500);
    far[1] = at(1, 100);
    gMatch.ball.ballPos.z = 1000;
    SCENE_InsertBall(far);
    EXPECT_EQ(far[0].kind, DrawEntry::BALL);
    EXPECT_EQ(far[1].figure, 0);
    EXPECT_EQ(far[2].figure, 1);
}

TEST_F(DrawLists, FiguresAreDrawnFarthestFirst) {
    // Two fielders one behind the other, each with a full-screen square of its own colour: the
    // near one's colour is left at the centre.
    gMotion.models[0] = Square(2000);
    const uint8_t home = 40, away = 80;
    // Part 0 of a fielder wears his side's "cap ".
    Art(0, "cap ", Solid(home), ART_HOME);
    Art(1, "cap ", Solid(away), ART_AWAY);
    Show(0, 0, 450);
    Show(10, 0, 600);
    Build();
    for (int32_t n : {0, 10}) {
        ModelRend *slot = SCENE_FigureSlot(n, 0);
        ASSERT_NE(slot, nullptr);
        // Stand the square up at the figure's place (nothing posed it: no skeleton).
        for (int32_t i = 0; i < 4; ++i) {
            const ShortPoint &p = slot->model->vertices[size_t(i)];
            slot->vertices[i] = R3dPoint{double(p.x), double(p.y), 4.0 * gMatch.players[n].posZ};
        }
    }
    SCENE_DrawFigures(Measured(), 0);
    EXPECT_EQ(At(W / 2, H / 2), home);
}

} // namespace
