// The runner insets on an 8-bit memory window: which camera, corner and picture each base
// takes by the camera's point of view, the frame, and nothing of the inset's painters outside it.
#include "game/present/insets.h"

#include "stadiumfixture.h"

#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/zone.h"
#include "mkdata/shapewriter.h"

#include <vector>

namespace {

constexpr uint8_t kPainted = 9, kBackground = 77;
int32_t gFigureCalls = 0, gStillSeen = -1;
int32_t gStill = 0;

class Insets : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        linpolyinit();
        zoneinit(nullptr, 64);
        bank = writeshapebank(
            {{"001i", {makeshapeimage(SHAPE_8, 16, 8, std::vector<uint32_t>(128, kBackground))}}});
        for (int32_t k = 0; k < 5; ++k) {
            saved[k] = InGameShapeTable[130 + k];
            InGameShapeTable[130 + k].image = locateshape(bank.data(), "001i");
        }
        // A 40 x 24 inset on the 160 x 120 screen: anchors right, left, bottom, left, right.
        gInsetEnv = InsetEnv{
            40,      24,     {116, 4, 60, 4, 116}, {48, 48, 94, 48, 48}, &answer, &gStill, nullptr,
            nullptr, nullptr};
        gInsetEnv.figures = [](const R3dView &, int32_t base) {
            ++gFigureCalls;
            gStillSeen = gStill;
            EXPECT_EQ(base, 1);
            fillrect(0, 0, W, H, kPainted); // as much as it can: the clip must hold it in
        };
        gFigureCalls = 0;
        gStill = 5;
    }
    void TearDown() override {
        for (int32_t k = 0; k < 5; ++k)
            InGameShapeTable[130 + k] = saved[k];
        gInsetEnv = InsetEnv{0, 0, {}, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
        zonefree();
        StadiumTest::TearDown();
    }
    std::vector<uint8_t> bank;
    InGameShape saved[5];
    int32_t answer = 0;
};

TEST_F(Insets, APointOfViewFlipSwapsFirstAndThirdBasesSidesAndPictures) {
    struct Case {
        int32_t answer, base, x, y, picture;
    };
    for (const Case &c :
         {Case{0, 0, 116, 48, 130}, Case{0, 1, 60, 94, 132}, Case{0, 2, 4, 48, 133},
          Case{1, 0, 4, 48, 131}, Case{1, 1, 60, 94, 132}, Case{1, 2, 116, 48, 134}}) {
        answer = c.answer;
        DISPLAY_SetupRunnerInsets();
        const RunnerInset &r = INSET_Record(c.base);
        EXPECT_EQ(r.cornerX, c.x) << c.answer << " " << c.base;
        EXPECT_EQ(r.cornerY, c.y) << c.answer << " " << c.base;
        EXPECT_EQ(r.picture, c.picture) << c.answer << " " << c.base;
    }
    // The second base's camera is the same either way; the first base's is not.
    answer = 0;
    DISPLAY_SetupRunnerInsets();
    const R3dView first0 = INSET_Record(0).view, second0 = INSET_Record(1).view;
    answer = 1;
    DISPLAY_SetupRunnerInsets();
    EXPECT_NE(first0.t[0], INSET_Record(0).view.t[0]);
    EXPECT_EQ(second0.t[0], INSET_Record(1).view.t[0]);
}

TEST_F(Insets, NoFlagDrawsNothing) {
    DISPLAY_SetupRunnerInsets();
    const uint32_t none[3] = {0, 0, 0};
    DISPLAY_DrawRunnerInsets(none, Straight());
    EXPECT_EQ(Count(kBlank), W * H);
    EXPECT_EQ(gFigureCalls, 0);
    EXPECT_EQ(gStill, 5);
}

TEST_F(Insets, AFramedInsetWhosePaintersStayInsideIt) {
    DISPLAY_SetupRunnerInsets();
    const uint32_t first[3] = {1, 0, 0};
    DISPLAY_DrawRunnerInsets(first, Straight());
    EXPECT_EQ(gFigureCalls, 1);
    EXPECT_EQ(gStillSeen, 0); // the painters inside see a fresh picture
    EXPECT_EQ(gStill, 5);     // and the count comes back
    const int32_t x = 116, y = 48, w = 40, h = 24;
    int32_t inside = 0;
    for (int32_t py = 0; py < H; ++py)
        for (int32_t px = 0; px < W; ++px) {
            const uint8_t v = At(px, py);
            const bool in = px >= x && px < x + w && py >= y && py < y + h;
            if (v == kPainted) {
                ASSERT_TRUE(in) << px << " " << py;
                ++inside;
            }
            // Beyond the frame the main picture is untouched.
            if (px < x - 4 || px > x + w + 4 || py < y - 2 || py > y + h + 2) {
                ASSERT_EQ(v, kBlank) << px << " " << py;
            }
        }
    EXPECT_GT(inside, (w - 1) * (h - 1));
    // The frame: black 4 pixels to the left of the inset and 2 above it.
    for (int32_t d = 1; d <= 4; ++d)
        EXPECT_EQ(At(x - d, y + h / 2), 0) << d;
    EXPECT_EQ(At(x + w / 2, y - 2), 0);
    // The clip is the main picture's again.
    EXPECT_EQ(currentwindow.minx, 0);
    EXPECT_EQ(currentwindow.maxx, W);
}

TEST_F(Insets, TheBackgroundFillsTheInsetWhenTheFiguresAreOff) {
    const uint32_t off = 0;
    gInsetEnv.drawFigures = &off;
    DISPLAY_SetupRunnerInsets();
    const uint32_t first[3] = {1, 0, 0};
    DISPLAY_DrawRunnerInsets(first, Straight());
    EXPECT_EQ(gFigureCalls, 0);
    EXPECT_EQ(At(116 + 20, 48 + 12), kBackground);
    EXPECT_EQ(At(4 + 20, 48 + 12), kBlank); // the third base's inset was not asked for
}

} // namespace
