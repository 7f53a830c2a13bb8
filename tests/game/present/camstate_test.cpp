/*
 * Tests the camera state: the cubic curves, the timed transitions between views, the masks that
 * leave channels out, the choice among eight heading sectors, and the decoding of pad directions.
 * A transition test sets a state, starts a transition to a target view and advances it by ticks,
 * reading the current state and progress in between. Progress runs from 0 to 65,536 and reads -1
 * once nothing is running. State, masks and sector choice persist between calls, so the order of
 * calls within a test matters.
 */
#include "game/present/camstate.h"

#include <gtest/gtest.h>

#include "game/play/padrecord.h"

namespace {

// Fields not given here are zero, speeds included, so a view made this way starts at rest.
CameraState View(int32_t heading, int32_t pitch, int32_t x, int32_t y, int32_t z) {
    CameraState s{};
    s.heading = heading, s.pitch = pitch;
    s.eyeX = x, s.eyeY = y, s.eyeZ = z;
    s.halfH = kCamHalfH, s.halfV = kCamHalfV;
    return s;
}

class CamState : public ::testing::Test {
protected:
    // Null masks let the eye and both angles take part, undoing what an earlier test may have set.
    void SetUp() override {
        CAM_ResetView();
        CAM_SetTransitionMasks(nullptr, nullptr);
    }
};

TEST_F(CamState, HermiteCubicsRunFromStartToEndWithTheirSlopes) {
    // The arguments are start, end, start slope and end slope; the curve's parameter is 16.16, so
    // 65,536 is its end.
    const CamCubic k = CAM_HermiteCoeffs(1000, 3000, 40, -20);
    EXPECT_EQ(CAM_HermiteValue(k, 0), 1000);
    EXPECT_EQ(CAM_HermiteValue(k, 65536), 3000);
    EXPECT_EQ(CAM_HermiteSlope(k, 0), 40);
    EXPECT_EQ(CAM_HermiteSlope(k, 65536), -20);
    // Without slopes the middle is the middle.
    EXPECT_EQ(CAM_HermiteValue(CAM_HermiteCoeffs(0, 1000, 0, 0), 32768), 500);
}

TEST_F(CamState, ATransitionThatFinishesInOneStepLandsExactlyOnTheTarget) {
    CAM_SetState(nullptr);
    const CameraState target = View(70000, -1000, 500, 300, -800);
    CAM_StartTransition(target);
    EXPECT_EQ(CAM_GetBlendProgress(), 0);
    // A tick adds 256 to the progress here, so 256 ticks make a full run.
    CAM_AdvanceTransition(100);
    EXPECT_EQ(CAM_GetBlendProgress(), 25600);
    CAM_AdvanceTransition(156); // 25,600 + 39,936 = 65,536
    EXPECT_EQ(CAM_GetBlendProgress(), -1);
    const CameraState &c = CAM_Current();
    EXPECT_EQ(c.eyeX, 500);
    EXPECT_EQ(c.eyeY, 300);
    EXPECT_EQ(c.eyeZ, -800);
    EXPECT_EQ(c.heading, 70000 & 0xFFFF);
    EXPECT_EQ(c.pitch, -1000 & 0xFFFF);
}

TEST_F(CamState, AnglesTurnTheShorterWayThroughZero) {
    CameraState from = View(60000, 0, 0, 0, 0);
    CAM_SetState(&from);
    CAM_StartTransition(View(1000, 0, 0, 0, 0));
    int32_t last = CAM_Current().heading;
    // The start is rewritten as -5,536, so the heading climbs 6,536 to 1,000 instead of falling
    // 59,000.
    EXPECT_EQ(last, 60000 - 65536);
    for (int step = 0; step < 255; ++step) {
        CAM_AdvanceTransition(1);
        const int32_t h = CAM_Current().heading;
        EXPECT_GE(h, last) << step; // forward all the way, never back through 32,768
        EXPECT_LE(h, 1000);
        last = h;
    }
    CAM_AdvanceTransition(1);
    EXPECT_EQ(CAM_Current().heading, 1000);
}

TEST_F(CamState, TheSameTargetAgainKeepsTheRunningTransition) {
    CAM_SetState(nullptr);
    const CameraState target = View(8192, -2000, 1000, 500, 1000);
    CAM_StartTransition(target);
    CAM_AdvanceTransition(64);
    const int32_t progress = CAM_GetBlendProgress();
    const CameraState mid = CAM_Current();
    CAM_StartTransition(target);
    EXPECT_EQ(CAM_GetBlendProgress(), progress);
    EXPECT_EQ(CAM_Current().eyeX, mid.eyeX);
    // A new target starts from where the camera is, with its present speed: no jump.
    CAM_StartTransition(View(8192, -2000, 2000, 500, 1000));
    EXPECT_EQ(CAM_GetBlendProgress(), 0);
    EXPECT_EQ(CAM_Current().eyeX, mid.eyeX);
    // Progress restarts at 0 but the speed carries over; the bound of 40 below rules out a leap
    // toward 2,000.
    EXPECT_GT(CAM_Current().velX, 0);
    CAM_AdvanceTransition(1);
    EXPECT_GT(CAM_Current().eyeX, mid.eyeX);
    EXPECT_LT(CAM_Current().eyeX, mid.eyeX + 40);
}

TEST_F(CamState, MasksKeepChannelsOutOfTheTransition) {
    CAM_SetState(nullptr);
    // 1 lets a channel move and 0 holds it: here eye y and the heading stay put.
    static const int32_t eye[3] = {1, 0, 1}, angles[2] = {0, 1};
    CAM_SetTransitionMasks(eye, angles);
    CAM_StartTransition(View(4000, 4000, 1000, 1000, 1000));
    CAM_AdvanceTransition(128);
    EXPECT_GT(CAM_Current().eyeX, 0);
    EXPECT_EQ(CAM_Current().eyeY, 0);
    EXPECT_EQ(CAM_Current().heading, 0);
    EXPECT_GT(CAM_Current().pitch, 0);
    // -1 (the keep mark) leaves a mask as it is.
    CAM_SetTransitionMasks(kCamMaskKeep, nullptr);
    // Only y differs from zero in this target, and the kept eye mask still holds y.
    CAM_StartTransition(View(0, 0, 0, 2000, 0));
    CAM_AdvanceTransition(128);
    EXPECT_EQ(CAM_Current().eyeY, 0);
}

TEST_F(CamState, SectorsHoldTheirChoiceOnTheBorders) {
    // Sectors are 8,192 wide, with borders 2,048 wide between them, such as 4,096 to 6,143 between
    // 7 and 0. On a border the current sector stays if it is one of the two neighbours; otherwise,
    // or with -1 for no choice, the lower side wins.
    struct Case {
        int32_t heading, current, sector;
    } cases[] = {
        {8192, -1, 0}, {0, 5, 7},     {65535, 3, 7},  {30000, 2, 2}, {30000, 3, 3},
        {5000, -1, 7}, {5000, 0, 0},  {5000, 7, 7},   {5000, 3, 7},  // border 2: 7 | 0
        {61440, 6, 6}, {61440, 7, 7}, {61440, -1, 6}, {61440, 2, 6}, // border 30: 6 | 7
        {4097, 0, 0},  {6143, -1, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CAM_SectorLookup(c.heading, c.current), c.sector)
            << c.heading << " " << c.current;
    // The stored choice follows the camera and holds on a border.
    CameraState s = View(8192, 0, 0, 0, 0);
    CAM_SetState(&s);
    EXPECT_EQ(CAM_UpdateSectorChoice(), 0);
    s.heading = 13000; // border sector 6 between 0 and 1
    CAM_SetState(&s);
    EXPECT_EQ(CAM_UpdateSectorChoice(), 0);
    s.heading = 16384;
    CAM_SetState(&s);
    EXPECT_EQ(CAM_UpdateSectorChoice(), 1);
    // The same heading gave 0 before; now it gives 1, because the choice was 1 when the camera
    // came back to the border.
    s.heading = 13000;
    CAM_SetState(&s);
    EXPECT_EQ(CAM_UpdateSectorChoice(), 1);
}

TEST_F(CamState, PadDirectionsDecodeToEighthsAndContradictionsToNone) {
    // Directions count clockwise in eighths from up, and 8 means none. Opposite buttons cancel the
    // whole reading, even with a third one held, and the unrelated bit 0x10 is ignored.
    struct Case {
        uint16_t held;
        int32_t dir;
    } cases[] = {{0, 8},
                 {PAD_UP, 0},
                 {PAD_RIGHT, 2},
                 {PAD_DOWN, 4},
                 {PAD_LEFT, 6},
                 {PAD_UP | PAD_RIGHT, 1},
                 {PAD_DOWN | PAD_RIGHT, 3},
                 {PAD_DOWN | PAD_LEFT, 5},
                 {PAD_UP | PAD_LEFT, 7},
                 {PAD_UP | PAD_DOWN, 8},
                 {PAD_LEFT | PAD_RIGHT, 8},
                 {PAD_UP | PAD_DOWN | PAD_LEFT, 8},
                 {0x10 | PAD_RIGHT, 2}};
    for (const Case &c : cases) {
        PadRecord p{};
        p.held = c.held;
        EXPECT_EQ(CAM_DecodePadDirection(&p), c.dir) << c.held;
    }
}

} // namespace
