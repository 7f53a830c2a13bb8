#include "game/present/camshot.h"

#include <gtest/gtest.h>

#include "game/play/matchstate.h"
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "mkdata/camwriter.h"

namespace {

class CamShot : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        CAM_ResetView();
        CAM_SetTransitionMasks(nullptr, nullptr);
        CAM_Record() = CameraRecord{};
        CAM_Record().dirty = 1;
        CAM_WorkingState() = CameraState{};
    }
    // The pitcher as anchor P at (100, 50, 200); the ball straight out along +z, so the
    // direction from P to the ball is heading 0 and its sine and cosine are exact.
    static void StraightOut(int32_t reach) {
        gMatch.figPitcher = &gMatch.players[1];
        gMatch.players[1].posX = 100, gMatch.players[1].posY = 50, gMatch.players[1].posZ = 200;
        gMatch.ball.ballPos = FieldPoint{100, 50, 200 + reach};
    }
};

// Every eye mode against values worked out by hand: v = 300 on every axis, fraction 0.25.
TEST_F(CamShot, EyeModesPlaceTheEyeRelativeToTheAnchorAndTheBall) {
    struct Case {
        int32_t mode, reach;
        FieldPoint eye;
    } cases[] = {
        {0, 1000, {300, 300, 300}},  {1, 1000, {400, 350, 1500}}, // ball + v
        {2, 1000, {100, 50, 1500}},  // ball + v x (sin h1, sin e1, cos h1)
        {3, 1000, {375, 338, 1200}}, // ball x 0.75 + v
        {4, 1000, {100, 350, 650}},  // P + (dist x 0.75 - v) along h1; y: P y + dy x 0.75 + v
        {5, 1000, {100, 50, -100}},  // P + v x (sin h1, -sin e1, -cos h1)
        {6, 1000, {400, 350, 500}},  // P + v
        {7, 1000, {100, 350, 500}},  // P + v x (sin h2, 1, cos h2), h2 from (100, 0, -800) to P
        {8, 1000, {100, 350, 650}},  // as mode 4 below the 2,080 cap
        {4, 4000, {100, 350, 2900}}, // 4,000 x 0.75 - 300
        {8, 4000, {100, 350, 1980}}, // min(3,000, 2,080) - 300
    };
    for (const Case &c : cases) {
        SetUp();
        StraightOut(c.reach);
        CameraDef d = CAMWRITE_BlankDef("eye");
        d.anchorRef = CAMREF_PITCHER;
        d.anchor[0] = 100, d.anchor[1] = 0, d.anchor[2] = -800;
        for (int a = 0; a < 3; ++a) {
            d.eye[a] = 300;
            d.eyeFrac[a] = 16384;
            d.eyeMode[a] = c.mode;
        }
        CAM_ApplyDef(&d, 1);
        const CameraState &s = CAM_Current();
        EXPECT_EQ(s.eyeX, c.eye.x) << "mode " << c.mode << " reach " << c.reach;
        EXPECT_EQ(s.eyeY, c.eye.y) << "mode " << c.mode << " reach " << c.reach;
        EXPECT_EQ(s.eyeZ, c.eye.z) << "mode " << c.mode << " reach " << c.reach;
        // Set at once: no definition of the no-smoothing values moves the eye afterwards.
        CAM_ApplyDef(&d, 3);
        EXPECT_EQ(CAM_Current().eyeZ, c.eye.z);
    }
}

// Heading and pitch modes from an eye at (0, 100, 0): A (the ball) lies at heading 8,192 and
// level; B (the pitcher) at heading -8,192.
TEST_F(CamShot, HeadingModesAimTheCamera) {
    struct Case {
        int32_t mode;
        bool withB;
        int32_t heading, pitch;
    } cases[] = {
        {0, false, 1234, -500 & 0xFFFF}, // the values
        {1, false, 0, 0},                // the fixed point (0, 100, 1,000)
        {2, false, 8192, 0},             // A
        {4, false, 8192 + 1234, (0 - 500) & 0xFFFF},
        {5, false, 0, 0}, // A + (1,000, 0, 0)
        {7, false, 8192, 0},
        {8, true, 0, 0},     // the midpoint (0, 100, 1,000)
        {8, false, 8192, 0}, // A alone
        {9, false, 8192 + 1234, (0 - 500) & 0xFFFF},
        {10, false, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.ball.ballPos = FieldPoint{-1000, 100, 1000};
        if (c.withB) {
            gMatch.figPitcher = &gMatch.players[1];
            gMatch.players[1].posX = 1000, gMatch.players[1].posY = 100,
            gMatch.players[1].posZ = 1000;
        }
        CameraDef d = CAMWRITE_BlankDef("aim");
        d.eye[1] = 100;
        d.lookRefA = CAMREF_BALL;
        d.lookRefB = CAMREF_PITCHER;
        d.look[0] = c.mode == 1 ? 0 : 1000, d.look[1] = c.mode == 1 ? 100 : 0, d.look[2] = 1000;
        d.headingValue = 1234, d.pitchValue = -500;
        d.headingMode = d.pitchMode = c.mode;
        CAM_ApplyDef(&d, 1);
        EXPECT_EQ(CAM_Current().heading, c.heading) << "mode " << c.mode;
        EXPECT_EQ(CAM_Current().pitch, c.pitch) << "mode " << c.mode;
    }
}

// Heading mode 6 over the arc 0..16,384 (middle 8,192): the aim toward A is pushed by the push
// factor times its place in the arc (-1 .. 1), then held inside the arc.
TEST_F(CamShot, TheArcPushAndTheArcHold) {
    struct Case {
        FieldPoint a;
        int32_t factor, heading;
    } cases[] = {
        {{-1000, 100, 1000}, 0x2000, 8192}, // the middle: no push
        {{-1000, 100, 0}, 0x2000, 8192},    // the arc's end: pushed back by 8,192 x 1.0
        {{-1000, 100, 0}, 0x1000, 12288},   // by 4,096
        {{-1000, 100, -1000}, 0, 16384},    // past the end: held at it
        {{1000, 100, 1000}, 0, 0},          // past the start, nearer it: held at it
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.ball.ballPos = c.a;
        CameraDef d = CAMWRITE_BlankDef("arc");
        d.eye[1] = 100;
        d.lookRefA = CAMREF_BALL;
        d.headingMode = d.pitchMode = 6;
        d.headingValue = c.factor;
        d.arcStart[0] = 0, d.arcEnd[0] = 16384;
        CAM_ApplyDef(&d, 1);
        EXPECT_EQ(CAM_Current().heading, c.heading) << c.a.x << "," << c.a.z;
        EXPECT_EQ(CAM_Current().pitch, 0);
    }
}

TEST_F(CamShot, AimingBetweenTwoPointsKeepsTheFirstInView) {
    gMatch.ball.ballPos = FieldPoint{-1000, 100, 1000};
    gMatch.figPitcher = &gMatch.players[1];
    gMatch.players[1].posX = 1000, gMatch.players[1].posY = 100, gMatch.players[1].posZ = 1000;
    CameraDef d = CAMWRITE_BlankDef("between");
    d.eye[1] = 100;
    d.lookRefA = CAMREF_BALL;
    d.lookRefB = CAMREF_PITCHER;
    d.headingMode = d.pitchMode = 3;
    // The pair is remembered when the shot is applied afresh and aimed at from then on.
    CAM_ApplyDef(&d, 1);
    CAM_Record().dirty = 1;
    CAM_ApplyDef(&d, 1);
    // The midpoint lies 8,192 from A: held to 7,000 from A's heading.
    EXPECT_EQ(CAM_Current().heading, 8192 - 7000);
    // Without B, straight at A.
    gMatch.figPitcher = nullptr;
    CAM_Record().dirty = 1;
    CAM_ApplyDef(&d, 1);
    CAM_Record().dirty = 1;
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(CAM_Current().heading, 8192);
}

TEST_F(CamShot, HalfAnglesFrameTheShot) {
    gMatch.ball.ballPos = FieldPoint{-1000, 100, 1000};
    CameraDef d = CAMWRITE_BlankDef("frame");
    d.eye[1] = 100;
    d.lookRefA = CAMREF_BALL;
    d.lookRefB = CAMREF_PITCHER;
    d.headingMode = d.pitchMode = 8;
    d.zoom = 3 * 65536;
    // One of the two points absent: 3,640 whatever the zoom.
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(CAM_Current().halfH, 3640);
    EXPECT_EQ(CAM_Current().halfV, (3640 * 50244 + 32768) >> 16);
    // The fixed half-angles scale with the zoom; the framing sizes are raised in place.
    d.headingMode = d.pitchMode = 2;
    d.zoom = 0x8000;
    CAM_Record().dirty = 1;
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(CAM_Current().halfH, (5461 + 1) / 2);
    EXPECT_EQ(CAM_Current().halfV, (4187 + 1) / 2);
    d.headingMode = 7;
    d.look[0] = 10, d.look[1] = 0, d.look[2] = 20;
    CAM_Record().dirty = 1;
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(d.look[0], 80);
    EXPECT_EQ(d.look[2], 160);
    // 1,414 away, held to 160: atan2(80, 160).
    EXPECT_NEAR(CAM_Current().halfH, 4836, 8);
}

TEST_F(CamShot, SpringsSmoothOnlyWhereTheyMay) {
    gMatch.ball.ballPos = FieldPoint{-1000, 400, 1000};
    CameraDef d = CAMWRITE_BlankDef("spring");
    for (int a = 0; a < 3; ++a) {
        d.eyeMode[a] = 2;
        d.eye[a] = 500;
        d.eyeSpring1[a] = d.eyeSpring2[a] = 0;
        d.eyeVelLow[a] = -50;
        d.eyeVelHigh[a] = 50;
    }
    CAM_ApplyDef(&d, 1);
    const CameraState &s = CAM_Current();
    // x and z of modes 2 and 4 are set directly; y follows its spring, held to 50 a sub-step.
    EXPECT_EQ(s.eyeX, -1000 + ((500 * 46341 + 32768) >> 16));
    EXPECT_GT(s.eyeY, 0);
    EXPECT_LT(s.eyeY, 400);
    const int32_t y1 = s.eyeY;
    CAM_ApplyDef(&d, 1);
    EXPECT_GT(CAM_Current().eyeY, y1);
}

TEST_F(CamShot, TheSpringRunsAtMostSixtySubSteps) {
    for (int32_t ticks : {7, 8, 100})
        EXPECT_EQ(CAM_SpringStep(1000, 0, 0, -1000, 1000, ticks),
                  CAM_SpringStep(1000, 0, 0, -1000, 1000, 6));
    EXPECT_NE(CAM_SpringStep(1000, 0, 0, -1000, 1000, 5),
              CAM_SpringStep(1000, 0, 0, -1000, 1000, 6));
    EXPECT_EQ(CAM_SpringStep(1000, 0, 37, -1000, 1000, 0), 0);
    // Pulled toward the target, the speed held within its limits.
    const int32_t dv = CAM_SpringStep(1000, 0, 0, -1000, 1000, 1);
    EXPECT_LT(dv, 0);
    EXPECT_EQ(CAM_SpringStep(100000, 0, 0, -25, 25, 6), -25);
    EXPECT_GT(CAM_SpringStep(-1000, 0, 0, -1000, 1000, 1), 0);
}

TEST_F(CamShot, ArcsHoldAnglesAndUnwrapTakesTheShortWay) {
    struct Clamp {
        int32_t angle, start, end, result;
    } clamps[] = {
        {3000, 1000, 5000, 3000},   {30000, 1000, 5000, 5000},   {40000, 1000, 5000, 1000},
        {500, 1000, 5000, 1000},    {63000, 60000, 5000, 63000}, {2000, 60000, 5000, 2000},
        {20000, 60000, 5000, 5000}, {50000, 60000, 5000, 60000}, {65536 + 3000, 1000, 5000, 3000},
    };
    for (const Clamp &c : clamps)
        EXPECT_EQ(CAM_ClampArc(c.angle, c.start, c.end), c.result) << c.angle;
    struct Unwrap {
        int32_t angle, reference, result;
    } unwraps[] = {
        {100, 65000, 65636}, {65000, 100, -536}, {1000, 900, 1000},    {100, 65600, 65636},
        {65500, -40, -36},   {70000, 100, 4464}, {-60000, 5000, 5536}, {32768, 0, 32768},
    };
    for (const Unwrap &u : unwraps)
        EXPECT_EQ(CAM_UnwrapAngle(u.angle, u.reference), u.result) << u.angle << " " << u.reference;
}

TEST_F(CamShot, ATransitionCarriesTheMovingChannelsAndTheRestIsEvaluated) {
    gMatch.ball.ballPos = FieldPoint{-1000, 100, 1000};
    CameraDef d = CAMWRITE_BlankDef("move");
    d.eye[0] = 2000, d.eye[1] = 600, d.eye[2] = -2000;
    d.eyeMove = 1;
    d.rate = 4 << 16;
    d.lookRefA = CAMREF_BALL;
    d.headingMode = d.pitchMode = 2;
    CAM_ApplyDef(&d, 1); // a new shot: the eye moves there by a transition
    EXPECT_EQ(CAM_GetBlendProgress(), 0);
    EXPECT_EQ(CAM_Record().rate, uint32_t(4 << 16));
    CAM_AdvanceTransition(8);
    const CameraState mid = CAM_Current();
    EXPECT_GT(mid.eyeX, 0);
    EXPECT_LT(mid.eyeX, 2000);
    // Evaluated again while the eye moves: the eye is left to the transition, the angles
    // follow the ball.
    gMatch.ball.ballPos = FieldPoint{1000, 100, 1000};
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(CAM_Current().eyeX, mid.eyeX);
    EXPECT_NE(CAM_GetBlendProgress(), -1);
    int32_t h, p;
    {
        CameraState look = CAM_Current();
        CAM_AimAt(look, gMatch.ball.ballPos);
        h = look.heading & 0xFFFF, p = look.pitch & 0xFFFF;
    }
    EXPECT_EQ(CAM_Current().heading & 0xFFFF, h);
    EXPECT_EQ(CAM_Current().pitch & 0xFFFF, p);
    CAM_AdvanceTransition(8);
    EXPECT_GT(CAM_Current().eyeX, mid.eyeX);
    EXPECT_EQ(CAM_Current().heading & 0xFFFF, h); // the transition moves the eye alone
    // With cut-next set the same shot cuts.
    CAM_Record().dirty = 1;
    CAM_Record().cutNext = 1;
    CAM_ApplyDef(&d, 1);
    EXPECT_EQ(CAM_GetBlendProgress(), -1);
    EXPECT_EQ(CAM_Current().eyeX, 2000);
    EXPECT_EQ(CAM_Record().cutNext, 0);
}

} // namespace
