#include "game/play/batter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "batfixture.h"
#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/manager.h"
#include "game/play/motionroles.h"
#include "game/play/pitch.h"

namespace {

// ---- the box ------------------------------------------------------------------------------------

TEST_F(Bat, BatBoxBySwingSideAndPlayer) {
    struct Case {
        uint8_t swing, side;
        int16_t id;
        int8_t box[6];
    } cases[] = {
        {SWING_NORMAL, 0, 100, {96, 30, -24, 24, 64, -64}},
        {SWING_POWER, 1, 100, {96, 30, -24, 24, 64, -64}},
        {SWING_NONE, 0, 100, {96, 30, -24, 24, 64, -64}},
        {SWING_BUNT, 0, 100, {94, 30, -40, 8, 48, -48}},
        {SWING_BUNT, 1, 100, {94, 30, -8, 40, 48, -48}},
        {SWING_NORMAL, 0, 812, {112, 16, -48, 48, 80, -80}},
        {SWING_BUNT, 1, 812, {112, 16, -48, 48, 80, -80}},
        {SWING_POWER, 0, 804, {112, 16, -48, 48, 80, -80}},
        {SWING_NORMAL, 0, 810, {96, 30, -24, 112, 64, -64}},
        {SWING_NORMAL, 1, 810, {96, 30, -112, 24, 64, -64}},
        {SWING_BUNT, 0, 810, {94, 30, -40, 112, 48, -48}},
    };
    for (const Case &c : cases) {
        PlayerId(c.id);
        S().swingKind = c.swing;
        S().side = c.side;
        BAT_StanceUpdate();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(gMatch.plate.batBox[i], c.box[i]) << c.id << " " << int(c.swing) << " " << i;
    }
    // Without a batter every kind takes the swing box.
    gMatch.figBatter = nullptr;
    S().swingKind = SWING_BUNT;
    BAT_StanceUpdate();
    EXPECT_EQ(gMatch.plate.batBox[2], -24);
    // Clearing the swing puts the swing box back.
    gMatch.figBatter = B() ? B() : &gMatch.players[13];
    PlayerId(100);
    S().swingKind = SWING_BUNT;
    S().swingFrames = 4;
    S().swinging = 1;
    BAT_ClearSwing();
    EXPECT_EQ(S().swingKind, SWING_NONE);
    EXPECT_EQ(S().swingFrames, 0);
    EXPECT_EQ(S().swinging, 0);
    EXPECT_EQ(gMatch.plate.batBox[0], 96);
}

TEST_F(Bat, TheStickShiftsTheBoxWithinItsLimits) {
    GivePad(B(), 0, 1);
    struct Case {
        uint8_t side;
        int32_t direction;
        int16_t lateral, depth;
    } cases[] = {
        {0, 2, -14, 0},  {0, 6, 24, 0},   {1, 2, -24, 0},   {1, 6, 14, 0},
        {0, 0, 0, -30},  {0, 4, 0, 30},   {1, 1, -24, -30}, {0, 5, 24, 30},
        {1, 3, -24, 30}, {0, 7, 24, -30}, {0, 8, 0, 0},
    };
    for (const Case &c : cases) {
        S().side = c.side;
        BAT_ClearTimers();
        B()->posX = B()->posZ = 0;
        B()->animSeq = SEQ_BAT_STANCE0;
        gPad.direction = c.direction;
        for (int i = 0; i < 60; ++i)
            BAT_StartSwing();
        EXPECT_EQ(gMatch.plate.batOffset[0], c.lateral) << int(c.side) << " " << c.direction;
        EXPECT_EQ(gMatch.plate.batOffset[1], c.depth) << int(c.side) << " " << c.direction;
        // He stands where the box went: its middle is at plate coordinates (-lateral, -depth).
        const double u = (B()->posX + B()->posZ) * 0.70710678;
        const double v = (B()->posZ - B()->posX) * 0.70710678;
        EXPECT_NEAR(u, -c.lateral, 1.0) << c.direction;
        EXPECT_NEAR(v, -c.depth, 1.0) << c.direction;
    }
    // Not while he swings, and not for a batter without a pad.
    BAT_ClearTimers();
    gPad.direction = 2;
    B()->animSeq = SEQ_SWING;
    BAT_StartSwing();
    B()->animSeq = SEQ_SWING_POWER;
    BAT_StartSwing();
    EXPECT_EQ(gMatch.plate.batOffset[0], 0);
    B()->animSeq = SEQ_BAT_STANCE0;
    B()->pad = nullptr;
    BAT_StartSwing();
    EXPECT_EQ(gMatch.plate.batOffset[0], 0);
}

// ---- the swing against the pitch --------------------------------------------------------------

TEST_F(Bat, SwingFramesAgainstContactTiming) {
    GivePad(B(), 0, 0); // kind 0: the timing is the ball's place in the box, unscaled
    constexpr int32_t kUnchanged = 123;
    struct Case {
        uint8_t kind;
        uint8_t frame; // the swing frame this update counts
        int32_t contactTiming;
        int32_t result;
        int32_t timing;
    } cases[] = {
        {SWING_NORMAL, 8, 4 * FX_ONE, 0, FX_ONE},     // the swing went by before the ball
        {SWING_NORMAL, 12, 4 * FX_ONE, 0, FX_ONE},    //
        {SWING_NORMAL, 7, 4 * FX_ONE, 0, kUnchanged}, // still sweeping
        {SWING_NORMAL, 2, -4 * FX_ONE, 0, -FX_ONE},   // the ball went by first
        {SWING_NORMAL, 3, -4 * FX_ONE, 0, kUnchanged},
        {SWING_NORMAL, 3, -FX_ONE, 1, -FX_ONE}, // the sweep starts at the back edge
        {SWING_NORMAL, 3, -FX_ONE + 6554, 0, kUnchanged},
        {SWING_NORMAL, 4, -kHalf, 1, -kHalf},
        {SWING_NORMAL, 5, 0, 1, 0},
        {SWING_NORMAL, 5, 16384, 0, kUnchanged},
        {SWING_NORMAL, 6, -FX_ONE / 4, 1, -FX_ONE / 4},
        {SWING_NORMAL, 7, FX_ONE, 1, FX_ONE},
        {SWING_NORMAL, 7, 2 * FX_ONE, 0, kUnchanged}, // beside the box
        {SWING_POWER, 5, -kHalf, 1, -kHalf},
        {SWING_BUNT, 5, 0, 0, kUnchanged},
        {SWING_BUNT, 6, 64880, 1, 0},
        {SWING_BUNT, 6, FX_ONE, 0, kUnchanged}, // strictly inside
        {SWING_BUNT, 6, -FX_ONE, 0, kUnchanged},
        {SWING_BUNT, 9, -kHalf, 1, 0},
    };
    for (const Case &c : cases) {
        BallAt(0, 0, 40);
        S().swingKind = c.kind;
        S().swinging = 1;
        S().swingFrames = uint8_t(c.frame - 1);
        S().swingTiming = kUnchanged;
        gMatch.plate.contactTiming = c.contactTiming;
        EXPECT_EQ(BAT_SwingUpdate(), c.result) << int(c.kind) << " frame " << int(c.frame);
        EXPECT_EQ(S().swingFrames, c.frame);
        EXPECT_EQ(S().swingTiming, c.timing) << int(c.kind) << " frame " << int(c.frame);
    }
    // The pitch arrives: the swing of frames 1 and 2 was late; the ball is dead.
    for (uint8_t frame : {1, 2, 3}) {
        BallAt(0, 0, 40);
        gMatch.ball.ticksLeft = 0;
        S().swingKind = SWING_NORMAL;
        S().swinging = 1;
        S().swingFrames = uint8_t(frame - 1);
        S().swingTiming = kUnchanged;
        EXPECT_EQ(BAT_SwingUpdate(), -1);
        EXPECT_EQ(gMatch.ball.moving, 0);
        EXPECT_EQ(S().swingTiming, frame <= 2 ? -FX_ONE : kUnchanged) << int(frame);
    }
    // The swing frames stop at 255.
    BallAt(0, 0, 40);
    gMatch.ball.moving = 0;
    S().swingFrames = 255;
    BAT_SwingUpdate();
    EXPECT_EQ(S().swingFrames, 255);
}

TEST_F(Bat, TheTimingScalesByPadKind) {
    struct Case {
        int padKind; // -1 no pad
        int pitcherKind;
        uint8_t mode;
        int32_t contactTiming, timing;
    } cases[] = {
        {0, -1, PLAYMODE_GAME, -kHalf, -kHalf},
        {1, -1, PLAYMODE_GAME, -kHalf, FX_Mul(-kHalf, 91750)},     // x 1.4
        {2, -1, PLAYMODE_GAME, -kHalf, FX_Mul(-kHalf, 104857)},    // x 1.6
        {-1, -1, PLAYMODE_GAME, -kHalf, FX_Mul(-kHalf, 91750)},    // the computer: x 1.4
        {-1, 0, PLAYMODE_GAME, -kHalf, FX_Mul(-kHalf, 91750)},     //
        {2, -1, PLAYMODE_GAME, -52429, -FX_ONE},                   // held at -1
        {2, -1, PLAYMODE_GAME, FX_ONE, FX_ONE},                    //
        {2, -1, PLAYMODE_DERBY, -kHalf, -kHalf},                   // none in the derby
        {-1, -1, PLAYMODE_DERBY, -kHalf, -kHalf},                  //
        {2, -1, PLAYMODE_BATTING, -kHalf, -kHalf},                 // a pad in practice: kind 0
        {-1, 0, PLAYMODE_PITCHING, -kHalf, FX_Mul(-kHalf, 91750)}, // the practice's computer
    };
    for (const Case &c : cases) {
        B()->pad = nullptr;
        gMatch.figPitcher->pad = nullptr;
        if (c.padKind >= 0) GivePad(B(), 0, uint8_t(c.padKind));
        if (c.pitcherKind >= 0) GivePad(gMatch.figPitcher, 1, uint8_t(c.pitcherKind));
        gMatch.playMode = c.mode;
        BallAt(0, 0, 40);
        S().swingKind = SWING_NORMAL;
        S().swinging = 1;
        S().swingFrames = 6; // frame 7: the sweep is at +1
        gMatch.plate.contactTiming = c.contactTiming;
        ASSERT_EQ(BAT_SwingUpdate(), 1);
        EXPECT_EQ(S().swingTiming, c.timing) << c.padKind << " mode " << int(c.mode);
    }
}

TEST_F(Bat, ContactMeasuresAndPadAim) {
    GivePad(B(), 0, 0);
    S().side = 0;
    S().swingKind = SWING_NORMAL;
    BAT_StanceUpdate();
    S().swingFrames = 5;
    gMatch.plate.contactTiming = -kHalf;
    struct Case {
        int32_t u;
        int32_t lateral; // against the box's middle 8 units toward the batter
        int32_t along;   // along the bat, 0 at its least lateral edge
    } cases[] = {{-8, 0, 21845}, {-32, -FX_ONE, 0}, {16, FX_ONE, 54613}, {24, FX_ONE, FX_ONE}};
    for (const Case &c : cases) {
        BallAt(c.u, 0, 40);
        ASSERT_EQ(BAT_MakeContact(), 1);
        EXPECT_NEAR(S().lateralContact, c.lateral, 2200) << c.u;
        EXPECT_NEAR(S().contactStrength, c.along, 2200) << c.u;
        EXPECT_EQ(S().contactHalfTiming, FX_ONE / 4);
    }
    // The other side of the plate leans the other way and reads the bat the other way round.
    S().side = 1;
    BallAt(8, 0, 40);
    BAT_MakeContact();
    EXPECT_NEAR(S().lateralContact, 0, 2200);
    EXPECT_NEAR(S().contactStrength, FX_ONE - 43690, 2200); // 32 of 48 from its least edge
    // The height in the zone: halfway up at its middle.
    gMatch.ball.plateCross.y = (kStrikeZone[0] + kStrikeZone[1]) >> 1;
    BAT_MakeContact();
    EXPECT_EQ(S().contactVertical, FX_ONE / 2);
    gMatch.ball.plateCross.y = 90;
    BAT_MakeContact();
    EXPECT_EQ(S().contactVertical, FX_ONE);
    // A pitcher with a pad against a computer batter: the miss is forgiven a tenth.
    B()->pad = nullptr;
    GivePad(gMatch.figPitcher, 1, 1);
    S().side = 0;
    BallAt(16, 0, 40);
    BAT_MakeContact();
    EXPECT_NEAR(S().lateralContact, 58982, 2200);

    // The stick aims: up high, down low, right toward the first-base line, the far view
    // mirrors left and right; no stick leaves the aim.
    GivePad(B(), 0, 0);
    struct Aim {
        int32_t direction, farView;
        uint8_t high, low, spray;
    } aims[] = {{0, 0, 1, 0, 4}, {1, 0, 1, 0, 1}, {2, 0, 0, 0, 1}, {3, 0, 0, 1, 1},
                {4, 0, 0, 1, 4}, {5, 0, 0, 1, 7}, {6, 0, 0, 0, 7}, {7, 0, 1, 0, 7},
                {2, 1, 0, 0, 7}, {1, 1, 1, 0, 7}, {4, 1, 0, 1, 4}, {8, 0, 1, 1, 6}};
    for (const Aim &a : aims) {
        S().aimHigh = S().aimLow = 1;
        S().spray = 6;
        gPad.direction = a.direction;
        gPad.farView = a.farView;
        BAT_MakeContact();
        EXPECT_EQ(S().aimHigh, a.high) << a.direction << " " << a.farView;
        EXPECT_EQ(S().aimLow, a.low) << a.direction << " " << a.farView;
        EXPECT_EQ(S().spray, a.spray) << a.direction << " " << a.farView;
    }
    // The offense page's take-all plan never meets the ball.
    S().planCode = PLAN_TAKEALL;
    EXPECT_EQ(BAT_MakeContact(), 0);
}

// ---- the pad's swing
// ------------------------------------------------------------------------------

TEST_F(Bat, APadSwingStartsOncePerPitch) {
    GivePad(B(), 0, 1);
    BallAt(0, 300, 40);
    gMatch.plate.contactTiming = 4 * FX_ONE;
    EXPECT_EQ(BAT_SwingUpdate(), 0);
    EXPECT_EQ(S().swinging, 0);
    gPad.power = true;
    gPad.direction = 0;
    gPlayRecord = PlayRecord{};
    EXPECT_EQ(BAT_SwingUpdate(), 0);
    EXPECT_EQ(S().swinging, 1);
    EXPECT_EQ(S().swingKind, SWING_POWER);
    EXPECT_EQ(S().aimHigh, 1); // the stick's aim taken with the swing
    EXPECT_EQ(gMatch.swingMade, 1);
    EXPECT_EQ(B()->animSeq, SEQ_SWING_POWER);
    EXPECT_EQ(B()->heading, kBatterFacing);
    EXPECT_EQ(B()->nextSeq, SEQ_FOLLOW_POWER);
    EXPECT_EQ(gPlayRecord.lastSound, 111);
    // The follow-through ends: the swing is spent, and holding the button swings no more.
    B()->animSeq = SEQ_FOLLOW_POWER;
    B()->figFlags |= FIGFLAG_ENDED;
    EXPECT_EQ(BAT_SwingUpdate(), 0);
    EXPECT_EQ(S().swinging, 0);
    EXPECT_EQ(S().checkSwing, CHECK_SPENT);
    EXPECT_EQ(BAT_SwingUpdate(), 0);
    EXPECT_EQ(S().swinging, 0);
    // A bunt changes the box; from a bunt stance taken before the pitch the bunt still comes.
    S().checkSwing = CHECK_SPENT;
    B()->animSeq = SEQ_BUNT;
    B()->figFlags &= ~FIGFLAG_ENDED;
    gPad = PadScript{};
    gPad.bunt = true;
    EXPECT_EQ(BAT_SwingRequest(), 1);
    EXPECT_EQ(S().swingKind, SWING_BUNT);
    EXPECT_EQ(gMatch.plate.batBox[2], -40);
}

TEST_F(Bat, BeforeThePitch) {
    GivePad(B(), 0, 1);
    // A swing before the pitch plays and spends the swing; a bunt squares him.
    gPad.normal = true;
    BAT_PhaseSwingStart();
    EXPECT_EQ(B()->animSeq, SEQ_SWING);
    EXPECT_EQ(B()->nextSeq, SEQ_FOLLOW);
    EXPECT_EQ(S().checkSwing, CHECK_SPENT);
    B()->animSeq = SEQ_FOLLOW;
    BAT_PhaseSwingStart(); // not while it plays
    EXPECT_EQ(S().checkSwing, CHECK_SPENT);
    B()->figFlags |= FIGFLAG_ENDED;
    gPad = PadScript{};
    BAT_PhaseSwingStart();
    EXPECT_EQ(S().checkSwing, CHECK_CLEAR);

    gPad.bunt = true;
    BAT_PhaseSwingStart();
    EXPECT_EQ(B()->animSeq, SEQ_BUNT);
    EXPECT_EQ(B()->nextSeq, SEQ_NONE);
    B()->figFlags |= FIGFLAG_ENDED;
    BAT_PhaseSwingStart(); // still held: he stays squared
    EXPECT_EQ(B()->animSeq, SEQ_BUNT);
    EXPECT_EQ(S().checkSwing, CHECK_SPENT);
    gPad.bunt = false;
    BAT_PhaseSwingStart();
    EXPECT_EQ(B()->animSeq, SEQ_BATTER_STAND);
    EXPECT_EQ(S().checkSwing, CHECK_CLEAR);
}

// ---- the computer's swing
// -------------------------------------------------------------------------

TEST_F(Bat, TheComputerDoesNotSwingAtWhatHeCannotHit) {
    struct Case {
        const char *why;
        void (*set)();
    } cases[] = {
        {"plan 10", [] { S().planCode = PLAN_NOSWING; }},
        {"contact byte", [] { S().contactMark = 1; }},
        {"still ball", [] { gMatch.ball.moving = 0; }},
        {"pitch-out", [] { gMatch.pitch.kind = 9; }},
        {"no pitch speed", [] { gMatch.pitch.mph = 0; }},
        // Judged at -0.25 the pitch would seem not to move at all.
        {"judged still", [] { gMatch.pitch.mph = 95, gMatch.pitch.averageSpeed[0] = 70; }},
    };
    for (const Case &c : cases) {
        SetUp();
        S().planSwing = INTENT_FULL;
        BallAt(0, 50, 40);
        c.set();
        uint32_t before[6];
        GAME_GetRandState(before);
        EXPECT_EQ(BAT_SwingRequest(), 0) << c.why;
        EXPECT_EQ(DrawsTaken(before), 0) << c.why;
    }
}

TEST_F(Bat, PerceivedSpeed) {
    // A pitch at the fielding side's average is judged as it is.
    for (int32_t average : {60, 85, 101})
        for (int32_t e = 0; e < 8; ++e) {
            gMatch.pitch.mph = gMatch.pitch.averageSpeed[0] = average;
            EXPECT_EQ(BAT_PerceivedSpeed(e, 25 * FX_ONE), 25 * FX_ONE) << average << " " << e;
        }
    // One faster than the average seems slower, the less so the better his eye.
    gMatch.pitch.mph = 95;
    gMatch.pitch.averageSpeed[0] = 88;
    int32_t last = 0;
    for (int32_t e = 0; e < 8; ++e) {
        const int32_t seen = BAT_PerceivedSpeed(e, 25 * FX_ONE);
        EXPECT_LT(seen, 25 * FX_ONE);
        EXPECT_GT(seen, last);
        last = seen;
    }
    // w = 0.05 at the worst eye: 88 + 0.05 x 7 = 88.35; 88.35 / 95 = 0.93 less 1 is -0.07, so
    // the speed is taken 4 x 0.07 = 0.28 down.
    EXPECT_NEAR(BAT_PerceivedSpeed(0, 25 * FX_ONE) / 65536.0, 25 * (1 - 4 * (1 - 88.35 / 95)),
                0.01);
    // The side's average is the fielding side's.
    gMatch.battingSideNo = 0;
    gMatch.pitch.averageSpeed[1] = 95;
    EXPECT_EQ(BAT_PerceivedSpeed(0, 25 * FX_ONE), 25 * FX_ONE);
    // In pitching practice the pitch is what it is.
    gMatch.playMode = PLAYMODE_PITCHING;
    gMatch.pitch.averageSpeed[1] = 60;
    EXPECT_EQ(BAT_PerceivedSpeed(0, 25 * FX_ONE), 25 * FX_ONE);
}

// The pitch 100 units out at 25 units a tick along the depth axis, on the plate's middle line,
// so only its height misses: n = 4 ticks, and the miss D is exact.
class CpuSwing : public Bat {
protected:
    static constexpr int32_t kTakeK[8] = {700, 800, 850, 900, 950, 1000, 1025, 1050};
    void SetUp() override {
        Bat::SetUp();
        S().planSwing = INTENT_FULL;
        S().planCode = PLAN_NONE;
        S().planOffset = 0;
        gMatch.pitch.kind = 1;
    }
    static constexpr int32_t kMiddle = (kStrikeZone[0] + kStrikeZone[1]) >> 1;
    // The pitch y units above the zone's middle; the miss the batter predicts.
    static int32_t Pitch(int32_t above) {
        BallState &b = gMatch.ball;
        b.ballPos = FieldPoint{-71, kMiddle + above, 71};
        b.posFx = FixPoint{-71 * FX_ONE, (kMiddle + above) * FX_ONE, 71 * FX_ONE};
        b.velFx = FixPoint{1158523, 0, -1158523}; // 25 units a tick toward home
        b.moving = 1;
        b.ticksLeft = 30;
        const int32_t n = 4;
        const int64_t v = int64_t(above) * FX_ONE + int64_t(-33554432 / 3600) * n * n / 2;
        return int32_t(std::llabs(v >> 8) >> 8);
    }
    // Over many seeds: the swing comes exactly when the draw after the others exceeds t.
    void ExpectThreshold(int64_t t, int drawsBefore, const char *what) {
        int swings = 0;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            SeedGame(seed);
            const Draws d;
            S().swingFrames = 0;
            S().swinging = 0;
            S().taken = 0;
            const int32_t got = BAT_SwingRequest();
            const bool zeroed = drawsBefore == 1 && (d.v[0] & 0x100);
            const int32_t draw = d.v[drawsBefore];
            EXPECT_EQ(got, draw > (zeroed ? 0 : t) ? 1 : 0) << what << " seed " << seed;
            swings += got;
        }
        EXPECT_GT(swings, 0) << what;
    }
};

TEST_F(CpuSwing, TheTakeThresholdByTheBattersEye) {
    const int32_t miss = Pitch(20);
    ASSERT_EQ(miss, 18);
    for (uint32_t e = 0; e < 8; ++e) {
        SetRating(Entry(), kLineupSwingQuality, e);
        ExpectThreshold(int64_t(miss) * kTakeK[e], 0, "eye");
    }
    SetRating(Entry(), kLineupSwingQuality, 3);
    // Against a pitcher on a kind-0 pad he takes more: k x 1.5.
    GivePad(gMatch.figPitcher, 1, 0);
    ExpectThreshold(int64_t(miss) * 1350, 0, "kind-0 pitcher");
    // Two strikes against a kind-2 pitcher: halved. Not with one strike.
    gMatch.figPitcher->pad->controlKind = 2;
    gMatch.strikes = 1;
    ExpectThreshold(int64_t(miss) * 900, 0, "one strike");
    gMatch.strikes = 2;
    ExpectThreshold(int64_t(miss) * 900 / 2, 0, "two strikes");
    gMatch.figPitcher->pad = nullptr;
    ExpectThreshold(int64_t(miss) * 900, 0, "two strikes, computer pitcher");
    // A bunt is tried on less: halved (and the two halvings add up).
    S().planSwing = INTENT_BUNT;
    ExpectThreshold(int64_t(miss) * 900 / 2, 0, "bunt");
    EXPECT_EQ(S().swingKind, SWING_BUNT); // and his box is the bunt's
    EXPECT_EQ(gMatch.plate.batBox[0], 94);
    // The offense page's swing-and-miss plan always swings.
    S().planSwing = INTENT_SHORT;
    S().planCode = PLAN_TAKEALL;
    ExpectThreshold(0, 0, "plan 9");
    // Close to the plate with the pitch in the zone, a coin (bit 8) may make him swing.
    S().planCode = PLAN_NONE;
    gMatch.ball.ballPos = FieldPoint{-35, kMiddle + 20, 35};
    gMatch.ball.posFx = FixPoint{-35 * FX_ONE, (kMiddle + 20) * FX_ONE, 35 * FX_ONE};
    gMatch.plate.pitchStrike = 1;
    const int64_t v = int64_t(20) * FX_ONE + int64_t(-33554432 / 3600) * 4 / 2; // n = 2
    ExpectThreshold((std::llabs(v >> 8) >> 8) * 900, 1, "coin");
}

TEST_F(CpuSwing, HeWaitsUntilThePitchIsClose) {
    Pitch(0);
    // Ten ticks out: not yet.
    gMatch.ball.ballPos = FieldPoint{-177, 40, 177};
    uint32_t before[6];
    GAME_GetRandState(before);
    EXPECT_EQ(BAT_SwingRequest(), 0);
    EXPECT_EQ(DrawsTaken(before), 0);
    // A bunter decides from eleven ticks out, the others at five (and their offset moves it).
    S().planSwing = INTENT_BUNT;
    gMatch.ball.ballPos = FieldPoint{-194, 40, 194}; // 11 ticks
    BAT_SwingRequest();
    EXPECT_GT(DrawsTaken(before), 0);
    S().planSwing = INTENT_FULL;
    gMatch.ball.ballPos = FieldPoint{-106, 40, 106}; // 6 ticks
    GAME_GetRandState(before);
    BAT_SwingRequest();
    EXPECT_EQ(DrawsTaken(before), 0);
    S().planOffset = -1;
    S().taken = 0;
    BAT_SwingRequest();
    EXPECT_GT(DrawsTaken(before), 0);
}

TEST_F(CpuSwing, APitchHeLetsGoHeLetsGoForGood) {
    // Far above the zone (miss 38 x 900 is beyond every draw): he lets it go at his first look,
    // and at every later step of its flight he looks no more: no draw, no swing.
    Pitch(40);
    uint32_t before[6];
    GAME_GetRandState(before);
    EXPECT_EQ(BAT_SwingRequest(), 0);
    EXPECT_EQ(S().taken, 1);
    const int32_t looked = DrawsTaken(before);
    EXPECT_GT(looked, 0);
    for (int32_t step = 0; step < 4; ++step) {
        gMatch.ball.ballPos.x += 18; // on toward the plate, into the zone's middle
        gMatch.ball.ballPos.z -= 18;
        gMatch.ball.ballPos.y = 40;
        EXPECT_EQ(BAT_SwingRequest(), 0) << step;
    }
    EXPECT_EQ(DrawsTaken(before), looked);
    // The next pitch's set-up lets him look again.
    BAT_ClearSwing();
    EXPECT_EQ(S().taken, 0);
    Pitch(0);
    GAME_GetRandState(before);
    BAT_SwingRequest();
    EXPECT_GT(DrawsTaken(before), 0);
}

// ---- the ball off the bat
// ---------------------------------------------------------------------------

TEST_F(Bat, SpinFromPowerAndWhereTheBatMet) {
    struct Case {
        uint32_t power;
        int32_t along;
        uint8_t side;
        int32_t spin;
    } cases[] = {
        {0, 0, 0, FX_Mul(1700, 45875)},          {7, 0, 0, FX_Mul(3100, 45875)},
        {3, FX_ONE, 0, FX_Mul(2300, 78643)},     {3, kHalf, 1, FX_Mul(2300, 62259)},
        {3, 2 * FX_ONE, 0, FX_Mul(2300, 78643)},
    };
    for (const Case &c : cases) {
        SetRating(Entry(), kLineupPower, c.power);
        S().contactStrength = c.along;
        S().side = c.side;
        S().hitKind = HIT_LINE;
        BAT_SetHitSpin();
        EXPECT_EQ(gMatch.ball.spin, c.spin) << c.power;
        EXPECT_EQ(gMatch.ball.spinAxis, (FixPoint{0, c.side ? -FX_ONE : FX_ONE, 0}));
        EXPECT_EQ(S().hitKind, HIT_NONE);
    }
}

TEST_F(Bat, TheForcedHitIsOneLongFly) {
    Ratings(3, 3, 3);
    S().forcedHit = 3;
    const HitSolution first = Solve(5, SWING_NORMAL, -FX_ONE);
    EXPECT_EQ(first.kind, HIT_FLY);
    EXPECT_EQ(first.elevation, 8192);
    EXPECT_GE(first.speed, 60);
    EXPECT_LE(first.speed, 79);
    EXPECT_EQ(S().forcedHit, 0);
    EXPECT_EQ(gPad.cameraView, 3);
    const HitSolution next = Solve(5, SWING_NORMAL, -FX_ONE);
    EXPECT_LE(next.speed, 55);
    EXPECT_NE(next.elevation, 8192);
}

// The chance of the aimed kind: T = (lo + (hi - lo) q) x 32,767 from the contact rating C and
// the timing quality q. The first draw r below T gives the aimed kind (a fly when aiming high);
// below T / 0.75 a line drive. The best rating on time makes T the whole 32,767 range.
TEST_F(Bat, TheChanceOfTheAimedKind) {
    struct Case {
        uint32_t contact; // the rating's three bits: C - 1
        uint8_t swing;
        int32_t timing;
        double chance; // T by the formula
    } cases[] = {
        {7, SWING_NORMAL, 0, 32767.0},
        {0, SWING_NORMAL, 0, 0.95 * 32767},
        {0, SWING_NORMAL, FX_ONE, 0.05 * 32767},
        {3, SWING_NORMAL, -kHalf, (0.05 + 3 * 0.15 / 7 + (0.9 - 3 * 0.1 / 7) * 0.5) * 32767},
        {3, SWING_POWER, kHalf, (0.05 + 3 * 0.15 / 7 + (0.9 - 3 * 0.1 / 7) * 0.25) * 32767},
    };
    for (const Case &c : cases) {
        Ratings(4, c.contact, 4);
        int aimed = 0, line = 0;
        for (uint32_t seed = 1; seed <= 4000; ++seed) {
            S().aimHigh = 1;
            S().aimLow = 0;
            SeedGame(seed);
            const int32_t r = Draws().v[0];
            const HitSolution h = Solve(seed, c.swing, c.timing);
            if (r < c.chance - 1) {
                EXPECT_EQ(h.kind, HIT_FLY) << "C " << c.contact + 1 << " r " << r;
                ++aimed;
            } else if (r > c.chance + 1 && r * 0.75 < c.chance - 1) {
                EXPECT_EQ(h.kind, HIT_LINE) << "C " << c.contact + 1 << " r " << r;
                ++line;
            }
        }
        EXPECT_GT(aimed, 0);
        if (c.chance < 24000) {
            EXPECT_GT(line, 0) << "C " << c.contact + 1;
        }
    }
}

TEST_F(Bat, TheSpecialBatters) {
    Ratings(4, 4, 4);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        PlayerId(812);
        HitSolution h = Solve(seed, SWING_POWER, 0);
        EXPECT_GE(h.speed, 55);
        EXPECT_LE(h.speed, 74);
        for (int16_t id : {802, 824}) {
            PlayerId(id);
            h = Solve(seed, id == 802 ? SWING_POWER : SWING_BUNT, 0);
            EXPECT_EQ(h.heading, 8192) << id;
            EXPECT_EQ(h.elevation, 364) << id;
            EXPECT_GE(h.speed, 35);
            EXPECT_LE(h.speed, 46);
            EXPECT_EQ(gMatch.ball.spin, 0);
        }
        PlayerId(813);
        S().aimLow = 1;
        h = Solve(seed, SWING_POWER, 0);
        EXPECT_EQ(h.kind, HIT_GROUND);
        EXPECT_EQ(S().hitKind, HIT_GROUND);
        EXPECT_EQ(h.elevation, -9102);
        EXPECT_GE(h.speed, 40);
        EXPECT_LE(h.speed, 51);
        EXPECT_EQ(gMatch.ball.spin, 0);
        // Not without the aim, and not with a normal swing.
        S().aimLow = 0;
        EXPECT_LE(Solve(seed, SWING_POWER, 0).speed, 55);
        S().aimLow = 1;
        EXPECT_NE(Solve(seed, SWING_NORMAL, 0).elevation, -9102);
        S().aimLow = 0;
        // 804 hits the same contact twice as hard.
        PlayerId(100);
        const HitSolution plain = Solve(seed, SWING_NORMAL, kHalf);
        PlayerId(804);
        const HitSolution doubled = Solve(seed, SWING_NORMAL, kHalf);
        EXPECT_EQ(doubled.speed, 2 * plain.speed);
        EXPECT_EQ(doubled.heading, plain.heading);
    }
}

// Where a computer batter's contact goes by its timing (contact rating 1: the spread is +-2.5
// degrees): on time to the middle of the field, a little early to the pull side, a little late
// to the other field, and a contact a third of a box or more off the bat's sweep foul, on the
// side the timing sends it (late: past the other field's line; early: past the pull line); the
// furthest off the sweep turn on round into the ground behind the plate, foul still. Side 1
// mirrors it.
TEST_F(Bat, TheComputersSprayByTiming) {
    enum Where { kOtherField, kMiddle, kPullField, kFoulOther, kFoulPull, kFoulAny };
    struct Case {
        int32_t timing;
        Where where;
    } cases[] = {
        {0, kMiddle},
        {-FX_ONE * 3 / 16, kOtherField},
        {FX_ONE * 3 / 16, kPullField},
        {-FX_ONE * 35 / 100, kFoulOther},
        {FX_ONE * 3 / 10, kFoulPull},
        {-kHalf, kFoulOther},
        {-FX_ONE * 6 / 10, kFoulOther},
        {-FX_ONE, kFoulAny},
        {FX_ONE * 6 / 10, kFoulPull},
        {FX_ONE, kFoulAny},
    };
    Ratings(4, 0, 4);
    for (uint8_t side : {0, 1}) {
        S().side = side;
        for (const Case &c : cases) {
            for (uint32_t seed = 1; seed <= 50; ++seed) {
                S().spray = 4;
                S().aimLow = S().aimHigh = 0;
                const HitSolution h = Solve(seed, SWING_POWER, c.timing);
                // Degrees from the first-base line toward the third, the pull side first.
                const double raw = int16_t(uint16_t(h.heading)) * 360.0 / 65536;
                const double pull = side == 0 ? raw : 90 - raw;
                Where got = pull < 0    ? kFoulOther
                            : pull > 90 ? kFoulPull
                            : pull < 30 ? kOtherField
                            : pull > 60 ? kPullField
                                        : kMiddle;
                if (c.where == kFoulAny && (got == kFoulOther || got == kFoulPull)) got = kFoulAny;
                EXPECT_EQ(got, c.where) << "side " << int(side) << " timing " << c.timing / 65536.0
                                        << " heading " << raw;
            }
        }
    }
}

TEST_F(Bat, TheLaunch) {
    Ratings(5, 5, 5);
    BALL_Stop();
    gPlayRecord = PlayRecord{};
    S().swingKind = SWING_POWER;
    S().swingTiming = 0;
    S().contactStrength = kHalf;
    SeedGame(9);
    uint32_t state[6];
    GAME_GetRandState(state);
    BAT_SetHitSpin();
    const HitSolution expected = BAT_HitSolution(kBatterFacing);
    const int32_t spin = gMatch.ball.spin;
    GAME_SetRandState(state);
    const FieldPoint contact{-6, 88, 6};
    BAT_LaunchHit(contact, kBatterFacing);
    const BallState &b = gMatch.ball;
    EXPECT_EQ(b.flightKind, FLIGHT_BATTED);
    EXPECT_EQ(b.moving, 1);
    EXPECT_EQ(b.launchPos, contact);
    EXPECT_EQ(b.spin, spin);
    EXPECT_EQ(gPlayRecord.lastSound, 122);
    const double speed = std::sqrt(double(b.velFx.x) * b.velFx.x + double(b.velFx.y) * b.velFx.y +
                                   double(b.velFx.z) * b.velFx.z) /
                         65536.0;
    EXPECT_NEAR(speed, expected.speed, 0.05);
    const double heading = std::atan2(-double(b.velFx.x), double(b.velFx.z)) * 32768 / M_PI;
    EXPECT_NEAR(std::fmod(heading + 65536, 65536), expected.heading, 30);
    // The facing turns the spray: a quarter turn more faces down the third-base line.
    GAME_SetRandState(state);
    BAT_SetHitSpin();
    const HitSolution turned = BAT_HitSolution(kBatterFacing + 256);
    EXPECT_EQ(turned.heading, (expected.heading + 16384) & 0xFFFF);
}

// A ball launched up into the air holds the runners' fly-ball byte (they tag up on it with fewer
// than two outs); a ground ball or a bunt does not, and the next pitch clears it.
TEST_F(Bat, ABallHitIntoTheAirIsAFlyBallForTheRunners) {
    Ratings(5, 5, 5);
    int seen[6] = {};
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        BALL_Stop();
        S().swingKind = (seed & 3) == 0 ? SWING_BUNT : SWING_NORMAL;
        S().swingTiming = int32_t(seed % 7) * (FX_ONE / 4) - FX_ONE / 2;
        S().aimLow = (seed & 4) != 0;
        S().contactStrength = kHalf;
        SeedGame(seed);
        gMatch.play.flyBall = seed & 1; // what an earlier play left
        BAT_LaunchHit(FieldPoint{-6, 88, 6}, kBatterFacing);
        const int kind = S().hitKind;
        ASSERT_GE(kind, HIT_FLY);
        ASSERT_LE(kind, HIT_BUNT);
        ++seen[kind];
        const bool up = kind == HIT_FLY || kind == HIT_LINE || kind == HIT_POPUP;
        EXPECT_EQ(gMatch.play.flyBall, up ? 1 : 0) << "kind " << kind << ", seed " << seed;
    }
    for (int kind = HIT_FLY; kind <= HIT_BUNT; ++kind)
        EXPECT_GT(seen[kind], 0) << "kind " << kind << " never launched";
    gMatch.play.flyBall = 1;
    BALL_ReleasePitch(FieldPoint{-685, 80, 685}, FieldPoint{0, 40, 0});
    EXPECT_EQ(gMatch.play.flyBall, 0);
}

// ---- after the pitch
// --------------------------------------------------------------------------------

TEST_F(Bat, HeSettlesAfterThePitch) {
    struct Case {
        int32_t seq;
        bool ended;
        uint8_t mark;
        int32_t result;
        int32_t seqAfter;
        uint8_t markAfter;
    } cases[] = {
        {SEQ_FOLLOW, false, CHECK_SPENT, 0, SEQ_FOLLOW, CHECK_SPENT},
        {SEQ_FOLLOW, true, CHECK_SPENT, 0, SEQ_BAT_STANCE1, CHECK_CLEAR},
        {SEQ_FOLLOW_POWER, true, CHECK_CLEAR, 0, SEQ_BAT_STANCE1, CHECK_CLEAR},
        {SEQ_BRUSH_BACK, true, CHECK_CLEAR, 0, SEQ_BAT_STANCE1, CHECK_CLEAR},
        {SEQ_BUNT, false, CHECK_SPENT, 0, SEQ_BATTER_STAND, CHECK_SPENT},
        {SEQ_BATTER_STAND, true, CHECK_SPENT, 0, SEQ_BAT_SET1, CHECK_CLEAR},
        {SEQ_CHECK_SWING, true, CHECK_CLEAR, 0, SEQ_BAT_SET1, CHECK_CLEAR},
        {SEQ_BAT_STANCE1, false, CHECK_CLEAR, 1, SEQ_BAT_STANCE1, CHECK_CLEAR},
    };
    S().stanceIndex = 5; // folds to stance 1
    for (const Case &c : cases) {
        B()->animSeq = c.seq;
        B()->figFlags = c.ended ? uint32_t(FIGFLAG_ENDED) : 0u;
        B()->stepFn = nullptr;
        S().checkSwing = c.mark;
        EXPECT_EQ(BAT_CheckSwing(), c.result) << c.seq;
        EXPECT_EQ(B()->animSeq, c.seqAfter) << c.seq;
        EXPECT_EQ(S().checkSwing, c.markAfter) << c.seq;
    }
    // Standing in his ended stance he idles, and the idle ends in his stance again.
    for (uint8_t stance = 0; stance < 8; ++stance) {
        S().stanceIndex = stance;
        B()->animSeq = kStance[stance & 3];
        B()->figFlags = FIGFLAG_ENDED;
        EXPECT_EQ(BAT_CheckSwing(), 1);
        bool listed = false;
        for (int32_t idle : kIdleLists[stance & 3])
            listed = listed || idle == B()->animSeq;
        EXPECT_TRUE(listed) << int(stance) << " idle " << B()->animSeq;
        ASSERT_EQ(B()->stepFn, BAT_StanceStep);
        FinishAnimation(*B());
        EXPECT_EQ(B()->animSeq, kStance[stance & 3]);
    }
    // Running to first he has settled; retired, he walks off.
    B()->moving = 5;
    B()->moveMode = 1;
    B()->figFlags = 0;
    EXPECT_EQ(BAT_CheckSwing(), 1);
    B()->moving = 0;
    gMatch.play.batterNotRunning = 1;
    B()->stepFn = nullptr;
    EXPECT_EQ(BAT_CheckSwing(), 1);
    EXPECT_NE(B()->stepFn, nullptr);
    EXPECT_NE(B()->stepFn, BAT_StanceStep);
}

TEST_F(Bat, ReactionsToThePitch) {
    // A reaction is due: one of two sequences, or straight back to his stance.
    int counts[3] = {};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SeedGame(seed);
        const Draws d;
        S().checkSwing = CHECK_REACT;
        S().timer = 40;
        B()->animSeq = SEQ_FOLLOW;
        B()->figFlags = FIGFLAG_ENDED;
        B()->stepFn = nullptr;
        BAT_Reaction();
        const int32_t want = d.v[0] < 13106   ? SEQ_BAT_REACT_B
                             : d.v[0] < 26213 ? SEQ_BAT_REACT_A
                                              : SEQ_BAT_STANCE0;
        EXPECT_EQ(B()->animSeq, want);
        EXPECT_EQ(S().timer, 0);
        counts[want == SEQ_BAT_REACT_B ? 0 : want == SEQ_BAT_REACT_A ? 1 : 2]++;
    }
    for (int c : counts)
        EXPECT_GT(c, 30);
    // Not while he moves, his animation runs or no reaction is due.
    B()->animSeq = SEQ_FOLLOW;
    S().checkSwing = CHECK_CLEAR;
    BAT_Reaction();
    EXPECT_EQ(B()->animSeq, SEQ_FOLLOW);

    // The pitch brushed him: he bails out. It hit him: one of five, the sound of it.
    gPlayRecord = PlayRecord{};
    S().contactMark = 2;
    gMatch.hitBatsman = 1;
    BAT_RandomAnimation();
    EXPECT_EQ(B()->animSeq, SEQ_BRUSH_BACK);
    EXPECT_EQ(S().contactMark, 0);
    EXPECT_EQ(gMatch.hitBatsman, 0); // only brushed: the pitch goes on
    EXPECT_EQ(gPlayRecord.lastSound, 125);
    S().contactMark = 1;
    gMatch.hitBatsman = 1;
    gPlayRecord = PlayRecord{};
    BAT_RandomAnimation();
    EXPECT_EQ(gMatch.hitBatsman, 1); // hit: he takes his base
    EXPECT_GE(B()->animSeq, SEQ_HIT_BY_PITCH_FIRST);
    EXPECT_LE(B()->animSeq, SEQ_HIT_BY_PITCH_FIRST + 4);
    EXPECT_NE(B()->stepFn, nullptr);
    EXPECT_EQ(gPlayRecord.sounds, 2);
    S().contactMark = 0;
    gPlayRecord = PlayRecord{};
    BAT_RandomAnimation();
    EXPECT_EQ(gPlayRecord.sounds, 0);
}

} // namespace

namespace {

// Where a bunt comes to rest, in feet from home, flown with the ball's own flight.
double BuntRest() {
    BallState &b = gMatch.ball;
    for (int t = 0; t < 2000 && b.inFlight; ++t)
        BALL_FlightEvents();
    return std::hypot(b.ballPos.x, b.ballPos.z) / 16.0;
}

TEST_F(Bat, ABuntDiesThirtyToNinetyFeetOut) {
    for (int32_t park : {0, 7}) { // grass and turf
        gMatch.tuning = BALL_TuningFor(park);
        double least = 1e9, most = 0;
        for (uint32_t contact : {0u, 7u})
            for (uint32_t seed = 1; seed <= 300; ++seed) {
                Ratings(4, contact, 4);
                S().spray = 4;
                SeedGame(seed);
                S().swingKind = SWING_BUNT;
                S().swingTiming = 0;
                BAT_LaunchHit(FieldPoint{-10, 88, 10}, kBatterFacing);
                EXPECT_EQ(S().hitKind, HIT_BUNT);
                EXPECT_EQ(gMatch.ball.spin, 0);
                const double feet = BuntRest();
                least = std::min(least, feet);
                most = std::max(most, feet);
            }
        std::printf("  park %d: bunts rest %.0f to %.0f ft out\n", park, least, most);
        EXPECT_GE(least, 30.0) << park;
        EXPECT_LE(most, 90.0) << park;
    }
}

} // namespace
