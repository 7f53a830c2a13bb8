#include "game/present/markings.h"

#include "stadiumfixture.h"

#include "game/present/camstate.h"
#include "game/present/sky.h"
#include "lib/gfx/shape.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/memory.h"
#include "mkdata/teamart.h"

#include <string>

namespace {

using Markings = StadiumTest;

uint8_t Chalk() {
    return uint8_t(rgbtopixel(getargb(181) & 0xFFFFFFu));
}

TEST_F(Markings, AQuadIsVisibleWithAllCornersBeyondTheNearDepthAndOneOnTheScreen) {
    const ScreenPoint on[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const ScreenPoint straddling[4] = {{-10, 10}, {5, 10}, {5, 20}, {-10, 20}};
    const ScreenPoint off[4] = {{-10, 10}, {-5, 10}, {W, 20}, {-10, H}};
    const double far[4] = {10, 10, 10, 10}, near[4] = {10, 3.0, 10, 10};
    EXPECT_EQ(DISPLAY_QuadVisible(far, on), 1);
    EXPECT_EQ(DISPLAY_QuadVisible(far, straddling), 1);
    EXPECT_EQ(DISPLAY_QuadVisible(far, off), 0);
    EXPECT_EQ(DISPLAY_QuadVisible(near, on), 0);
}

TEST_F(Markings, AStripDrawsItsFirstVisibleRunAsOneQuad) {
    // Three quads along +z from the eye: the first reaches behind it, the next two lie ahead.
    const R3dPoint strip[12] = {{-2, -4, -10}, {2, -4, -10}, {2, -4, 12}, {-2, -4, 12},
                                {-2, -4, 12},  {2, -4, 12},  {2, -4, 30}, {-2, -4, 30},
                                {-2, -4, 30},  {2, -4, 30},  {2, -4, 90}, {-2, -4, 90}};
    ScreenPoint screen[12];
    double depths[12];
    DISPLAY_DrawMarkingStrip(12, strip, Straight(), screen, depths);
    // The run's quad: from the second quad's near edge to the third's far edge.
    const int32_t top = screen[10].y, bottom = screen[4].y;
    const uint8_t chalk = Chalk();
    EXPECT_EQ(At(W / 2, (top + bottom) / 2), chalk);
    EXPECT_EQ(At(W / 2, top - 2), kBlank);
    EXPECT_NE(At(W / 2, bottom), kBlank);
    EXPECT_EQ(At(W / 2, bottom + 2), kBlank); // the first quad, reaching behind, is not drawn
}

TEST_F(Markings, TheChalkLiesOnTheFoulLinesAndRoundThePlate) {
    // From behind home, looking down the line to centre field.
    const int32_t eye[3] = {400, 300, -400};
    R3dView v;
    R3D_RotMatrix(&v, -1500 * kR3dAngleUnit, 8192 * kR3dAngleUnit, 0, eye[0], eye[1], eye[2], W, H,
                  0, 0, 6000 * kR3dAngleUnit, 4500 * kR3dAngleUnit);
    DISPLAY_DrawFieldMarkings(v);
    const uint8_t chalk = Chalk();
    EXPECT_GT(Count(chalk), 0);
    // Points on each foul line, 40 and 80 feet out: chalk at their pixels (the strips lie on
    // the foul side of each line, 6.5 units wide).
    for (const R3dPoint &p : {R3dPoint{3.25, 0, 640}, R3dPoint{3.25, 0, 1280},
                              R3dPoint{-640, 0, -3.25}, R3dPoint{-1280, 0, -3.25}}) {
        ScreenPoint s;
        double d;
        R3D_ProjectPoints(1, &p, v, &s, &d);
        ASSERT_GT(d, 0);
        EXPECT_EQ(At(s.x, s.y), chalk) << p.x << ", " << p.z;
    }
    // Fair territory between the lines is left alone.
    const R3dPoint fair{-700, 0, 700};
    ScreenPoint s;
    double d;
    R3D_ProjectPoints(1, &fair, v, &s, &d);
    EXPECT_EQ(At(s.x, s.y), kBlank);
}

// A scoreboard texture of the data set's size, its digits from the data set's in-game art.
// A line between two world points as the camera sees them: on the screen where the points
// project, and not drawn at all when an end lies at the eye or behind it.
TEST_F(Markings, ALineInTheWorldIsDrawnThroughTheCamerasView) {
    CameraState &cam = CAM_Current();
    const CameraState saved = cam;
    cam = CameraState{};
    cam.halfH = kCamHalfH;
    cam.halfV = kCamHalfV;
    cam.eyeZ = -400; // looking along +z from behind home plate, at eye height 0
    const uint8_t colour = 200;
    struct Case {
        const char *what;
        R3dPoint a, b;
        bool drawn;
    };
    const Case cases[] = {
        {"across the view", {-60, 0, 200}, {60, 0, 200}, true},
        {"down the middle, far", {0, -40, 300}, {0, 40, 900}, true},
        {"one end behind the eye", {0, 0, -800}, {0, 20, 200}, false},
        {"one end at the near limit", {0, 0, -397}, {0, 20, 200}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Paint(kBlank);
        DISPLAY_Draw3DLine(c.a, c.b, colour);
        const int32_t n = Count(colour);
        if (!c.drawn) {
            EXPECT_EQ(n, 0);
            continue;
        }
        EXPECT_GT(n, 10);
        // Both ends where the frame's view puts them.
        R3dView v;
        R3D_RotMatrix(&v, 0, 0, 0, 0, 0, -400, W, H, 0, 0, kCamHalfH * kR3dAngleUnit,
                      kCamHalfV * kR3dAngleUnit);
        const R3dPoint ends[2] = {c.a, c.b};
        ScreenPoint p[2];
        double d[2];
        R3D_ProjectPoints(2, ends, v, p, d);
        for (const ScreenPoint &q : p) {
            if (q.x >= 0 && q.x < W && q.y >= 0 && q.y < H) {
                EXPECT_EQ(At(q.x, q.y), colour);
            }
        }
        EXPECT_EQ(At((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2), colour);
    }
    cam = saved;
}

class LineScore : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        art = ingamebank();
        board = createwindowptr(192, 120, 8, 0);
        gLineScore = {};
        gLineScore.texture = board;
        for (int32_t i = 0; i < 10; ++i) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "%04d", int(i));
            gLineScore.digits[i] = locateshape(art.data(), tag);
        }
        gLineScore.digitWidth = shapewidth(gLineScore.digits[0]);
        for (auto &row : gLineScore.cache)
            for (int32_t &c : row)
                c = -1;
        std::memcpy(gLineScore.layout, DISPLAY_BoardLayout(0), 7);
        PaintBoard();
    }
    void TearDown() override {
        gLineScore = {};
        freewindow(board);
        StadiumTest::TearDown();
    }
    void PaintBoard() {
        windowstate saved;
        savewindowstate(&saved);
        setwindow(board);
        Paint(kBlank);
        restorewindowstate(&saved);
    }
    // What a cell at (x, y) shows: the digit whose picture it holds, -1 untouched, -2 other.
    int32_t Cell(int32_t x, int32_t y) {
        windowstate saved;
        savewindowstate(&saved);
        setwindow(board);
        int32_t found = -2;
        bool blank = true;
        for (int32_t j = 0; j < shapeheight(gLineScore.digits[0]); ++j)
            for (int32_t i = 0; i < gLineScore.digitWidth; ++i)
                blank &= At(x + i, y + j) == kBlank;
        for (int32_t d = 0; d < 10 && !blank && found == -2; ++d) {
            const shape *s = gLineScore.digits[d];
            bool same = true;
            for (int32_t j = 0; j < shapeheight(s); ++j)
                for (int32_t i = 0; i < shapewidth(s); ++i)
                    same &= At(x + i, y + j) == shapepixels(s)[j * shapewidth(s) + i];
            if (same) found = d;
        }
        restorewindowstate(&saved);
        return blank ? -1 : found;
    }
    // Every cell of the board: 2 rows of 9 innings, then runs, hits, errors (units, tens).
    std::vector<int32_t> Board() {
        std::vector<int32_t> out;
        const uint8_t *l = gLineScore.layout;
        const int32_t w = gLineScore.digitWidth;
        for (int32_t row = 0; row < 2; ++row) {
            for (int32_t c = 0; c < 9; ++c)
                out.push_back(Cell(l[0] + c * l[1], l[5 + row]));
            for (int32_t t = 0; t < 3; ++t) {
                out.push_back(Cell(l[2 + t], l[5 + row]));
                out.push_back(Cell(l[2 + t] - w, l[5 + row]));
            }
        }
        return out;
    }
    std::vector<uint8_t> art;
    window *board = nullptr;
};

TEST_F(LineScore, TheScoreReadsBackFromTheBoardCellByCell) {
    // The top of the fourth: the visitors bat. Home (row 0) scored 1, 0, 2 in the first three;
    // the visitors (row 1) 0, 3, 0 and now 1 in the fourth; 12 runs' worth of hits.
    gMatch.inning = 4;
    gMatch.battingSideNo = 1;
    const uint8_t home[4] = {1, 0, 2, 0}, away[4] = {0, 3, 0, 1};
    std::memcpy(gMatch.lineScore[0], home, 4);
    std::memcpy(gMatch.lineScore[1], away, 4);
    gMatch.tally[0][TALLY_RUNS] = 3;
    gMatch.tally[0][TALLY_HITS] = 12;
    gMatch.tally[0][TALLY_ERRORS] = 0;
    gMatch.tally[1][TALLY_RUNS] = 4;
    gMatch.tally[1][TALLY_HITS] = 7;
    gMatch.tally[1][TALLY_ERRORS] = 1;
    DISPLAY_DrawLineScore();
    // -1: the board's own picture (innings without a run, tens of 0).
    const std::vector<int32_t> expected = {
        1,  -1, 2,  -1, -1, -1, -1, -1, -1, /* R */ 3, -1, /* H */ 2, 1,  /* E */ 0, -1,
        -1, 3,  -1, 1,  -1, -1, -1, -1, -1, /* R */ 4, -1, /* H */ 7, -1, /* E */ 1, -1};
    EXPECT_EQ(Board(), expected);
}

TEST_F(LineScore, OnlyChangedDigitsAreWrittenAndUnitsAlwaysShow) {
    gMatch.inning = 1;
    gMatch.battingSideNo = 1;
    DISPLAY_DrawLineScore();
    // A fresh game: every units cell shows 0, nothing else is written.
    std::vector<int32_t> fresh(30, -1);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t t = 0; t < 3; ++t)
            fresh[size_t(row * 15 + 9 + 2 * t)] = 0;
    EXPECT_EQ(Board(), fresh);
    // Nothing changed: nothing written.
    PaintBoard();
    DISPLAY_DrawLineScore();
    EXPECT_EQ(Board(), std::vector<int32_t>(30, -1));
    // A run for the visitors in the first: that inning's cell and the runs' units only.
    gMatch.lineScore[1][0] = 1;
    gMatch.tally[1][TALLY_RUNS] = 1;
    DISPLAY_DrawLineScore();
    std::vector<int32_t> one(30, -1);
    one[15] = 1;
    one[15 + 9] = 1;
    EXPECT_EQ(Board(), one);
}

TEST_F(LineScore, AParkWithoutABoardTouchesNothing) {
    gLineScore.texture = nullptr;
    gMatch.inning = 3;
    gMatch.tally[0][TALLY_RUNS] = 5;
    DISPLAY_DrawLineScore();
    EXPECT_EQ(Count(kBlank), W * H); // the current window is untouched too
    gLineScore.texture = board;
    EXPECT_EQ(Board(), std::vector<int32_t>(30, -1));
}

TEST_F(Markings, TheBoardLayoutsAreThoseOfTheParksWithABoard) {
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        const uint8_t *l = DISPLAY_BoardLayout(stadium);
        const bool layout = l[0] || l[1] || l[2];
        EXPECT_EQ(layout, ENV_Record(stadium).tag2 != nullptr) << stadium;
    }
    EXPECT_EQ(DISPLAY_BoardLayout(36), DISPLAY_BoardLayout(0)); // wrapped
    EXPECT_EQ(DISPLAY_BoardLayout(-1), DISPLAY_BoardLayout(35));
}

} // namespace
