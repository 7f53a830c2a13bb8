#include "game/play/movement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "game/league/options.h"
#include "game/play/walls.h"
#include "lib/sys/fixmath.h"
#include "playfixture.h"

namespace {

class Movement : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        SetUpSides();
        gGameOptions.autoFielding = 0;
    }
    void TearDown() override {
        WALL_Clear();
        StopPlayFixture();
    }

    static FieldPlayer &Fielder(int slot) { return gMatch.players[slot]; }
    static FieldPlayer &Batter(int slot) { return gMatch.players[kSideSlots + slot]; }
    // Gives the figure pad k of control kind `kind` (seated on the figure's side).
    static void GivePad(FieldPlayer &p, int k, uint8_t kind) {
        gMatch.pads[k].controlKind = kind;
        gMatch.pads[k].figure = &p;
        gMatch.stats.padSide[k] = uint8_t(FIG_Side(&p));
        p.pad = &gMatch.pads[k];
    }
};

// 16.16 of rating r: (r x 56,164 x 25,631) >> 16 rounded by the highest dropped bit, plus
// 333,214, worked by hand. Rating 7's product leaves 26,564 / 65,536, so it rounds down.
TEST_F(Movement, SpeedFromRatingFollowsTheFormula) {
    const int32_t expected[8] = {333214, 355180, 377145, 399111, 421077, 443042, 465008, 486973};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(PLAY_SpeedFromRating(r), expected[r]) << r;
}

struct SpeedCase {
    const char *name;
    bool runner;
    int slot;
    uint32_t speed, condition;
    int padKind; // -1 none
    int16_t boost;
    bool derby;
    uint8_t hitKind;
    uint8_t outfieldOption;
    int batterPadKind; // -1 none
    int32_t expected;
};

// Expected speeds are (a x m) worked out by hand from the rules: a runner starts from
// m = 0.5, a = 384,477 and adds his rating's speed; a fielder starts from m = 1.0.
const SpeedCase kSpeedCases[] = {
    // (384,477 + 486,973) x 0.5.
    {"runner 7, no pad", true, 1, 7, 0, -1, 0, false, 0, 0, -1, 435725},
    {"runner 7, condition 10", true, 1, 7, 10, -1, 0, false, 0, 0, -1, 435725},
    {"runner 7, condition 11: a x 0.75", true, 1, 7, 11, -1, 0, false, 0, 0, -1, 326794},
    {"runner 4, kind 0: +51,263", true, 1, 4, 0, 0, 0, false, 0, 0, -1, 428409},
    {"runner 4, kind 1", true, 1, 4, 0, 1, 0, false, 0, 0, -1, 402777},
    {"runner 4, kind 1, boost: +102,527", true, 1, 4, 0, 1, 10, false, 0, 0, -1, 454041},
    {"runner 4, kind 2, boost: +51,263", true, 1, 4, 0, 2, 10, false, 0, 0, -1, 428409},
    {"runner 4, derby: +51,263", true, 1, 4, 0, -1, 0, true, 0, 0, -1, 428409},
    // Fielders: a human defence (the fielder's pad on his side) keeps m from the pad alone.
    {"fielder kind 0: x 1.1", false, 2, 4, 0, 0, 0, false, 0, 0, -1, 463181},
    {"fielder kind 1: x 1.05", false, 2, 4, 0, 1, 0, false, 0, 0, -1, 442126},
    {"fielder kind 2", false, 2, 4, 0, 2, 0, false, 0, 0, -1, 421077},
    {"fielder kind 2, boost: +153,791", false, 2, 4, 0, 2, 10, false, 0, 0, -1, 574868},
    {"fielder condition 30: a x 0.5", false, 2, 4, 30, 2, 0, false, 0, 0, -1, 210539},
    {"fielder kind 2, bunt: +43,574", false, 2, 4, 0, 2, 0, false, 5, 0, -1, 464651},
    // A computer defence: x 1.05 without a pad, then x 0.9 (batter without a pad or kind 1)
    // or x 0.85 (batter kind 0).
    {"computer defence, batter without pad", false, 2, 4, 0, -1, 0, false, 0, 0, -1, 397908},
    {"computer defence, batter kind 0", false, 2, 4, 0, -1, 0, false, 0, 0, 0, 375806},
    {"computer defence, derby: x 1.1", false, 2, 4, 0, -1, 0, true, 0, 0, -1, 416862},
    // Outfielders: x 0.92 with the outfield option 0, x 0.97 otherwise; no bunt bonus.
    {"outfielder, option 0", false, 7, 4, 0, 2, 0, false, 5, 0, -1, 387390},
    {"outfielder, option 1", false, 7, 4, 0, 2, 0, false, 0, 1, -1, 408439},
};

TEST_F(Movement, RunSpeedByRatingPadBoostAndCondition) {
    for (const SpeedCase &c : kSpeedCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FieldPlayer &p = c.runner ? Batter(c.slot) : Fielder(c.slot);
        SetRating(p, kLineupSpeed, c.speed);
        SetRating(p, kLineupCondition, c.condition);
        if (c.padKind >= 0) GivePad(p, 0, uint8_t(c.padKind));
        if (c.batterPadKind >= 0) GivePad(*gMatch.figBatter, 1, uint8_t(c.batterPadKind));
        p.boostTicks = c.boost;
        gMatch.playMode = c.derby ? PLAYMODE_DERBY : PLAYMODE_GAME;
        gMatch.batter.hitKind = c.hitKind;
        gGameOptions.autoFielding = c.outfieldOption;
        EXPECT_EQ(PLAY_RunSpeed(&p), c.expected);
    }
}

TEST_F(Movement, FixedSpeedsThePitcherAndTheFastPlayers) {
    FieldPlayer &runner = Batter(1);
    SetRating(runner, kLineupSpeed, 4);
    runner.idWord |= 1u << ID_SLIDESHIFT;
    EXPECT_EQ(PLAY_RunSpeed(&runner), 179423); // sliding
    runner.idWord &= ~ID_SLIDEMASK;
    gMatch.play.homeRunTrot = 1;
    EXPECT_EQ(PLAY_RunSpeed(&runner), 563900);
    gMatch.play.homeRunTrot = 0;
    for (auto [kind, speed] : {std::pair{3u, 1281592}, std::pair{4u, 1025274}}) {
        runner.playFlags = kind << 1;
        EXPECT_EQ(PLAY_RunSpeed(&runner), speed);
        EXPECT_EQ(runner.playFlags, kind << 1) << "a fixed speed keeps its kind";
    }
    runner.playFlags = 5u << 1; // not a fixed kind: cleared when the speed is worked out
    EXPECT_EQ(PLAY_RunSpeed(&runner), 402777);
    EXPECT_EQ(runner.playFlags & PF_SPEEDKINDMASK, 0u);

    // The pitcher always runs as rating 7, whatever his own.
    FieldPlayer &pitcher = Fielder(SLOT_PITCHER);
    GivePad(pitcher, 0, 2);
    SetRating(pitcher, kLineupSpeed, 0);
    EXPECT_EQ(PLAY_RunSpeed(&pitcher), 486973);

    const std::pair<int16_t, int32_t> fast[] = {
        {802, 2 * 402777}, {810, 2 * 402777}, {811, 3 * 402777}, {813, 402777 + 201388}};
    for (auto [id, speed] : fast) {
        gMatch.lineups.playerIds[1][1] = id;
        EXPECT_EQ(PLAY_RunSpeed(&runner), speed) << id;
    }
}

TEST_F(Movement, ThrowSpeedByArm) {
    FieldPlayer &f = Fielder(SLOT_SHORT);
    SetRating(f, kLineupArm, 0);
    EXPECT_EQ(FIELD_ThrowSpeed(&f), 20);
    SetRating(f, kLineupArm, 7);
    EXPECT_EQ(FIELD_ThrowSpeed(&f), 28);
    EXPECT_EQ(FIELD_ThrowSpeed(nullptr), 24); // arm 4
}

TEST_F(Movement, ThrowTicks) {
    FieldPlayer &f = Fielder(SLOT_SHORT);
    SetRating(f, kLineupArm, 4); // 24 a tick, 23 in flight
    const FieldPoint here = FIG_Position(&f);
    EXPECT_EQ(PLAY_ThrowTicks(&f, here, here), 0);
    const FieldPoint near{f.posX, 0, f.posZ + 230};
    EXPECT_EQ(PLAY_ThrowTicks(&f, here, near), 10);
    // Beyond a throw on the fly (plus 160) the ball bounces in: 20 more.
    const int32_t far = BALL_ThrowRange(24) + 161;
    const FieldPoint beyond{f.posX, 0, f.posZ + far};
    EXPECT_EQ(PLAY_ThrowTicks(&f, here, beyond), int32_t(vectorlength2d(0, far)) / 23 + 20);
}

TEST(RunTime, WithinIsTheDividedTimeComparedWithoutTheDivision) {
    struct Case {
        int64_t n;
        int32_t speed;
        int64_t ticks;
    };
    // Times that divide out exactly, one short and one over, no time left, and the largest
    // distance a time below 2^30 ticks allows.
    const int32_t odd = 366072;
    const Case cases[] = {
        {int64_t(7) << 16, 65536, 7},       {int64_t(7) << 16, 65536, 6},
        {(int64_t(7) << 16) - 1, 65536, 6}, {(int64_t(8) << 16) - 1, 65536, 7},
        {int64_t(40) * odd, odd, 40},       {int64_t(40) * odd, odd, 39},
        {int64_t(41) * odd - 1, odd, 40},   {int64_t(41) * odd, odd, 40},
        {0, odd, 0},                        {0, odd, -1},
        {1, odd, -1},                       {(int64_t(1) << 30) * odd - 1, odd, (1 << 30) - 1},
        {(int64_t(1) << 30) * odd - 1, odd, (1 << 30) - 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PLAY_TimeWithin(c.n, c.speed, c.ticks), c.n / c.speed <= c.ticks)
            << c.n << " / " << c.speed << " <= " << c.ticks;
}

TEST_F(Movement, StartDelays) {
    for (uint32_t reaction = 0; reaction < 8; ++reaction) {
        SCOPED_TRACE(reaction);
        const int32_t fielder[8] = {50, 46, 42, 38, 34, 29, 25, 21}; // (12 - r) x 4.2
        SetRating(Fielder(4), kLineupReaction, reaction);
        SetRating(Batter(2), kLineupReaction, reaction);
        gMatch.batter.hitKind = 0;
        PLAY_SetStartDelays();
        EXPECT_EQ(Fielder(4).delayTicks, fielder[reaction]);
        EXPECT_EQ(Batter(2).delayTicks, 14 - int32_t(reaction));
        gMatch.batter.hitKind = 5; // a bunt: a sixteenth
        PLAY_SetStartDelays();
        EXPECT_EQ(Fielder(4).delayTicks, fielder[reaction] / 16);
        EXPECT_EQ(Batter(2).delayTicks, (14 - int32_t(reaction)) / 16);
    }
    gMatch.batter.hitKind = 0;
    Batter(2).playFlags |= PF_MARKED; // a stealing runner is off at once
    PLAY_SetStartDelay(&Batter(2));
    EXPECT_EQ(Batter(2).delayTicks, 0);
}

// Each count runs down by the step's ticks to zero whether it runs alone or with the other, and a
// figure with neither running keeps both at zero.
TEST_F(Movement, StartCountsRunDownAloneOrTogether) {
    struct Case {
        uint8_t delay, react, delayAfter, reactAfter;
    };
    gMatch.steps = 2;
    for (const Case c : {Case{5, 0, 3, 0}, Case{0, 5, 0, 3}, Case{1, 7, 0, 5}, Case{0, 0, 0, 0},
                         Case{255, 2, 253, 0}}) {
        FieldPlayer &f = Fielder(4);
        f.delayTicks = c.delay;
        f.reactTicks = c.react;
        f.moving = 0;
        PLAY_ActorStep(&f);
        EXPECT_EQ(f.delayTicks, c.delayAfter) << int(c.delay) << "," << int(c.react);
        EXPECT_EQ(f.reactTicks, c.reactAfter) << int(c.delay) << "," << int(c.react);
    }
}

TEST_F(Movement, BatterRunnerReachesFirstInTheTicksHisSpeedGives) {
    for (uint32_t speed : {0u, 4u, 7u}) {
        SCOPED_TRACE(speed);
        SetUp();
        FieldPlayer &b = *gMatch.figBatter;
        SetRating(b, kLineupSpeed, speed);
        // 1,440 units short of first base, on its line.
        const FieldPoint first = FIELD_BasePoint(1);
        b.posX = first.x;
        b.posZ = first.z - 1440;
        gMatch.runners[0] = &b;
        RUNNER_SetTarget(&b, 0, 1, RUNMODE_NORMAL);
        ASSERT_EQ(b.moving, 1);
        const int32_t due = (1440 << 16) / b.runSpeed;
        const int32_t steps = RunOut(b);
        EXPECT_NEAR(steps, due, 2);
        EXPECT_EQ(b.posX, first.x);
        EXPECT_EQ(b.posZ, first.z);
        EXPECT_EQ(b.curBase, 1);
        EXPECT_EQ(b.figWork7, 1);
    }
}

TEST_F(Movement, ArrivalSnapsOnlyTheLastFewUnits) {
    // A figure quick enough to stop up to 58 units short: the last step snaps only within 32.
    FieldPlayer &f = Fielder(SLOT_SECOND);
    gMatch.lineups.playerIds[0][SLOT_SECOND] = 811; // three times
    for (auto [distance, snapped] : {std::pair{140, true}, std::pair{150, false}}) {
        SCOPED_TRACE(distance);
        f.posX = -1000;
        f.posZ = 1000;
        f.idWord &= ~ID_ACTIVE;
        f.playFlags = 3u << 1; // speed kind 3: 19.5 units a tick, x 3
        PLAY_MoveToTarget(&f, FIG_Position(&f), FieldPoint{-1000, 0, 1000 + distance}, 9);
        RunOut(f);
        EXPECT_EQ(f.moving, 0);
        EXPECT_EQ(f.posZ == 1000 + distance, snapped) << f.posZ;
        EXPECT_LE(std::abs(f.posZ - (1000 + distance)), 58);
    }
}

TEST_F(Movement, WallsStopTheMoveAndTheSnap) {
    // A wall across the line at z = 1,125, between the fast fielder's last step (1,117) and his
    // target (1,140): he arrives short and is not pulled through it.
    const WallVertex wall[2] = {{-1100, 1125, 200, 0}, {-900, 1125, 200, 0}};
    WALL_SetRing(wall, 2);
    FieldPlayer &f = Fielder(SLOT_SECOND);
    gMatch.lineups.playerIds[0][SLOT_SECOND] = 811;
    f.posX = -1000;
    f.posZ = 1000;
    f.playFlags = 3u << 1;
    PLAY_MoveToTarget(&f, FIG_Position(&f), FieldPoint{-1000, 0, 1140}, 9);
    EXPECT_TRUE(f.playFlags & PF_PATHBLOCKED);
    RunOut(f);
    EXPECT_EQ(f.posZ, 1117);

    // Bound beyond it, the step that would cross it is taken back and he stands there.
    f.idWord &= ~ID_ACTIVE;
    f.posZ = 1000;
    f.playFlags = 3u << 1;
    PLAY_MoveToTarget(&f, FIG_Position(&f), FieldPoint{-1000, 0, 1600}, 9);
    RunOut(f);
    EXPECT_EQ(f.moving, 0);
    EXPECT_EQ(f.posZ, 1117);
    EXPECT_EQ(f.targetZ, 1117);
}

TEST_F(Movement, MoveToOwnPointStopsFieldersOnly) {
    FieldPlayer &f = Fielder(SLOT_SHORT);
    PLAY_MoveToTarget(&f, FIG_Position(&f), FieldPoint{-1800, 0, 1400}, 8);
    PLAY_ActorStep(&f);
    ASSERT_GT(f.moving, 0);
    const FieldPoint here = FIG_Position(&f);
    PLAY_MoveToTarget(&f, here, here, 9);
    // The fielder's arrival ran with the new mode (9: face the batter), and he stands.
    EXPECT_EQ(f.moving, 0);
    EXPECT_EQ(f.curBase, 9);
    EXPECT_EQ(f.moveMode, BASE_NONE);
    EXPECT_EQ(f.animSeq, 14);
    EXPECT_EQ(f.heading, FIELD_HeadingTo(here, FIG_Position(gMatch.figBatter)));

    FieldPlayer &r = Batter(1);
    r.posX = -20;
    r.posZ = 1420;
    r.curBase = 1;
    gMatch.runners[1] = &r;
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    PLAY_ActorStep(&r);
    const int16_t moving = r.moving;
    const FieldPoint there = FIG_Position(&r);
    PLAY_MoveToTarget(&r, there, there, 3);
    EXPECT_EQ(r.moving, moving);
    EXPECT_EQ(r.moveMode, 2);
    EXPECT_EQ(r.targetX, FIELD_BasePoint(2).x);
}

// The running sequence's rate from the sequence table: a pass covering travel / 4 units at
// this figure's scale over frames at rate / 10 frames a second.
struct Timing {
    int32_t travel = 0, rate = 0, frames = 0;
    int32_t setSequence = -1, setFrame = -1, setRate = -1;
};
Timing gTiming;
int32_t TimingOf(int32_t, int32_t *travel, int32_t *rate, int32_t *frames) {
    *travel = gTiming.travel;
    *rate = gTiming.rate;
    *frames = gTiming.frames;
    return 1;
}
void RecordSet(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame, int32_t rate,
               int32_t) {
    gTiming.setSequence = sequence;
    gTiming.setFrame = frame;
    gTiming.setRate = rate;
    RecordAnimSeq(f, sequence, heading, frame);
}

TEST_F(Movement, RunAnimationRateMatchesTheGround) {
    gPlayHooks.seqTiming = TimingOf;
    gPlayHooks.animSet = RecordSet;
    FieldPlayer &f = Fielder(SLOT_SECOND);
    f.runAnim = 17;
    f.runSpeed = 435725;
    f.strideScale = 0x10000;
    struct Case {
        int32_t travel, rate, frames;
        int16_t moving;
        bool queued;
        int32_t expectedRate, expectedFrame;
    };
    // L = 800 x 65,536 / 2,400 = 21,845; L2 = 300 x L / 20 = 327,675: 435,725 / L2 in 16.16.
    const int32_t rate = int32_t((int64_t(435725) << 16) / 327675);
    const Case cases[] = {
        {800, 300, 20, 1, false, rate, 0},
        // Queued: 100 ticks at 30 frames a second are 50 frames, x 1.33 = 66; 66 mod 20 = 6.
        {800, 300, 20, 100, true, rate, 20 - 1 - 6},
        {800, 300, 0, 1, false, 0, 0},  // no frames: no timing change
        {0, 300, 20, 1, false, 0, 0},   // no travel
        {-800, 300, 20, 1, false, 0, 0} // travelling backward: no timing change
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.travel * 1000 + c.frames);
        gTiming = Timing{c.travel, c.rate, c.frames};
        f.animSeq = -1;
        f.moving = c.moving;
        f.nextSeq = c.queued ? 14 : SEQ_NONE;
        f.figFlags = FIGFLAG_HELD;
        PLAY_StartRunAnim(&f, 300);
        EXPECT_EQ(gTiming.setSequence, 17);
        EXPECT_EQ(gTiming.setRate, c.expectedRate);
        EXPECT_EQ(gTiming.setFrame, c.expectedFrame);
        EXPECT_EQ(f.figFlags & FIGFLAG_HELD, 0u);
        EXPECT_EQ(f.heading, 300);
    }
    // Already running without a queued sequence: only the heading turns.
    gTiming.setSequence = -1;
    f.nextSeq = SEQ_NONE;
    PLAY_StartRunAnim(&f, 900);
    EXPECT_EQ(gTiming.setSequence, -1);
    EXPECT_EQ(f.heading, 900);
}

// A fielder sent from (-1,000, 1,000) to kRunningTarget on his run (mode 9), with the timing
// hooks above recording; his bearing to the target in `bearing`.
const FieldPoint kRunningTarget{-400, 0, 1300};
void SendRunning(FieldPlayer &f, int32_t *bearing) {
    gPlayHooks.seqTiming = TimingOf;
    gPlayHooks.animSet = RecordSet;
    gTiming = Timing{800, 300, 20};
    f.idWord &= ~ID_ACTIVE;
    f.posX = -1000;
    f.posZ = 1000;
    PLAY_MoveToTarget(&f, FIG_Position(&f), kRunningTarget, 9);
    ASSERT_EQ(f.animSeq, f.runAnim);
    *bearing = FIELD_HeadingTo(FIG_Position(&f), kRunningTarget) & 1023;
}

// A step that finds a running figure off his bearing: with nothing queued he only turns; with a
// sequence queued his run starts again (in step with it), and a figure whose sequence is not his
// run's has it started.
TEST_F(Movement, StepTurnsARunningFigureOrStartsHisRunAgain) {
    FieldPlayer &f = Fielder(SLOT_SECOND);
    struct Case {
        bool queued, otherSequence, restarted;
    };
    for (const Case c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(c.queued * 10 + c.otherSequence);
        int32_t bearing = 0;
        ASSERT_NO_FATAL_FAILURE(SendRunning(f, &bearing));
        f.heading = (bearing + 7) & 1023;
        f.nextSeq = c.queued ? 14 : SEQ_NONE;
        if (c.otherSequence) f.animSeq = f.runAnim + 1;
        gTiming.setSequence = -1;
        PLAY_ActorStep(&f);
        EXPECT_EQ(f.heading, bearing);
        EXPECT_EQ(gTiming.setSequence, c.restarted ? f.runAnim : -1);
        EXPECT_EQ(f.animSeq, f.runAnim);
    }
}

// A move sent again toward the target the figure already runs to keeps the move (target, mode,
// speed, ticks left) but is not idle: he turns to his bearing, and with a sequence queued his
// run starts again at the frame that ends it on a whole pass from the ticks he has left, so the
// frame follows `moving` from one step to the next (the end-of-play spots are sent every step).
TEST_F(Movement, AMoveSentAgainTurnsHimAndKeepsAQueuedRunInStep) {
    FieldPlayer &f = Fielder(SLOT_SECOND);
    const FieldPoint target = kRunningTarget;
    int32_t bearing = 0;
    ASSERT_NO_FATAL_FAILURE(SendRunning(f, &bearing));
    // With stride scale 1.0 the rate is 87,146 (as in RunAnimationRateMatchesTheGround).
    f.runSpeed = 435725;
    f.strideScale = 0x10000;
    struct Case {
        bool queued;
        int16_t moving;
        int32_t expectedFrame; // -1: his run is not set again
    };
    // Queued: 100 ticks are 50 frames at 300 / 600 a tick, x 1.33 = 66, 66 mod 20 = 6: frame 13;
    // 104 ticks are 52 frames, x 1.33 = 69: frame 10.
    for (const Case c : {Case{true, 100, 13}, Case{true, 104, 10}, Case{false, 104, -1}}) {
        SCOPED_TRACE(c.moving * 10 + c.queued);
        f.moving = c.moving;
        f.nextSeq = c.queued ? 14 : SEQ_NONE;
        f.animSeq = f.runAnim;
        f.animFrame = 5;
        f.heading = (bearing + 7) & 1023;
        gTiming.setSequence = -1;
        PLAY_MoveToTarget(&f, FIG_Position(&f), target, 9);
        EXPECT_EQ(f.heading, bearing);
        EXPECT_EQ(gTiming.setSequence, c.expectedFrame < 0 ? -1 : f.runAnim);
        EXPECT_EQ(f.animFrame, c.expectedFrame < 0 ? 5 : c.expectedFrame);
        EXPECT_TRUE((FieldPoint{f.targetX, f.targetY, f.targetZ} == target));
        EXPECT_EQ(f.moving, c.moving);
        EXPECT_EQ(f.moveMode, 9);
        EXPECT_EQ(f.runSpeed, 435725);
    }
}

TEST_F(Movement, StandingSequenceByPhase) {
    FieldPlayer &f = Fielder(SLOT_THIRD);
    struct Case {
        uint8_t phase;
        bool chaser, landed, receiver;
        int32_t expected;
    };
    const Case cases[] = {
        {0, false, false, false, 14},  {12, false, false, false, 3}, // swing away
        {17, true, true, false, 3},    {17, true, false, false, 28}, // loose ball
        {17, false, true, false, 28},  {24, false, false, true, 3},  // got ball
        {24, false, false, false, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        gMatch.phaseNumber = c.phase;
        gMatch.chasers[0] = c.chaser ? &f : nullptr;
        gMatch.ball.notLanded = c.landed ? 0 : 1;
        gMatch.throwReceiver = c.receiver ? &f : nullptr;
        f.animSeq = -1;
        f.moving = 5;
        FIELD_StandFacing(&f, 200);
        EXPECT_EQ(f.animSeq, c.expected);
        EXPECT_EQ(f.heading, 200);
        EXPECT_EQ(f.moving, 0);
        EXPECT_EQ(f.moveMode, BASE_NONE);
    }
    // The catcher while he receives the pitch crouches instead.
    FieldPlayer &c = Fielder(SLOT_CATCHER);
    gMatch.phaseNumber = 0;
    gMatch.play.catcherReceiving = 1;
    FIELD_StandFacing(&c, 128);
    EXPECT_EQ(c.animSeq, 136);
    EXPECT_EQ(c.stepFn, PLAY_StepCatcherCrouch);
    EXPECT_EQ(gMatch.play.catcherReceiving, 0);
}

TEST_F(Movement, StepCallbacksKeepTheirStoredNumbers) {
    // The numbers are part of the stored game: never renumbered.
    const std::pair<FigureStepFn, int32_t> fixed[] = {
        {nullptr, 0},           {UMP_OutStep, 1},           {RUNNER_WaitStep, 3},
        {PLAY_StepToDugout, 5}, {PLAY_StepBatterStands, 9}, {RUNNER_RunStep, 11},
        {PLAY_StepRelease, 18}, {RUNNER_ArriveStep, 20},
    };
    for (auto [fn, number] : fixed) {
        EXPECT_EQ(PLAY_StepNumber(fn), number);
        FigureStepFn back = UMP_SafeStep;
        ASSERT_TRUE(PLAY_StepByNumber(number, back));
        EXPECT_EQ(back, fn);
    }
    for (int32_t n = 0; n < 64; ++n) {
        FigureStepFn fn = nullptr;
        if (!PLAY_StepByNumber(n, fn)) {
            EXPECT_GE(n, 21);
            continue;
        }
        EXPECT_EQ(PLAY_StepNumber(fn), n) << "every stored number reads back to itself";
    }
}

TEST_F(Movement, PitcherThrowTimesSpreadAroundTheThrow) {
    FieldPlayer &pitcher = *gMatch.figPitcher;
    const FieldPoint from = FIG_Position(&pitcher);
    for (int round = 0; round < 50; ++round) {
        PLAY_PitcherThrowTimes();
        for (int base = 0; base < 4; ++base) {
            const int32_t t =
                PLAY_ThrowTicks(&pitcher, from, FIELD_BasePoint(base)) + (base == 2 ? 25 : 15);
            EXPECT_GE(gMatch.play.pitcherThrowTimes[base], t - 14);
            EXPECT_LE(gMatch.play.pitcherThrowTimes[base], t + 14);
        }
    }
}

TEST_F(Movement, BoostRestartsTheMoveAtTheNewSpeed) {
    FieldPlayer &r = Batter(1);
    SetRating(r, kLineupSpeed, 4);
    GivePad(r, 0, 1);
    gMatch.runners[1] = &r;
    r.posX = -20;
    r.posZ = 1420;
    r.curBase = 1;
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    EXPECT_EQ(r.runSpeed, 402777);
    r.boostTicks = 3;
    PLAY_ActorStep(&r);
    EXPECT_EQ(r.runSpeed, 454041); // boosted
    PLAY_ActorStep(&r);
    PLAY_ActorStep(&r); // the boost runs out
    EXPECT_EQ(r.boostTicks, 0);
    EXPECT_EQ(r.runSpeed, 402777);
}

} // namespace
