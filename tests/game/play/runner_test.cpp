#include "game/play/runner.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "playfixture.h"

namespace {

class Runners : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        SetUpSides();
        RUNNER_CpuClear();
        gMatch.runners[0] = gMatch.figBatter;
        gMatch.figBatter->idWord |= ID_ACTIVE;
    }
    void TearDown() override { StopPlayFixture(); }
};

TEST_F(Runners, ForcedAdvancePushesTheChainAhead) {
    FieldPlayer &b = *gMatch.figBatter;
    FieldPlayer &r1 = PutOnBase(1, 1);
    FieldPlayer &r2 = PutOnBase(2, 2);
    RUNNER_SetTarget(&b, 0, 1, RUNMODE_FORCED);
    for (auto [r, from, to] :
         {std::tuple{&b, 0, 1}, std::tuple{&r1, 1, 2}, std::tuple{&r2, 2, 3}}) {
        EXPECT_TRUE(r->idWord & ID_FORCED);
        EXPECT_EQ(r->curBase, from);
        EXPECT_EQ(r->moveMode, to);
        EXPECT_EQ(r->moving, 1);
        EXPECT_EQ(r->targetZ, FIELD_BasePoint(to).z);
    }
}

TEST_F(Runners, ForcedPushStopsAtHome) {
    // A runner who has scored and still stands on the plate is never pushed on to base 5.
    FieldPlayer &r3 = PutOnBase(3, 3);
    FieldPlayer &scored = PutOnBase(4, 4);
    gMatch.runners[2] = &scored; // still in a slot
    RUNNER_SetTarget(&r3, 3, 4, RUNMODE_FORCED);
    EXPECT_EQ(r3.moveMode, 4);
    EXPECT_EQ(scored.curBase, 4);
    EXPECT_EQ(scored.moveMode, 4);
    EXPECT_EQ(scored.moving, 0);
}

TEST_F(Runners, BoundRunnerKeepsRunningStandingOneRestarts) {
    FieldPlayer &r = PutOnBase(1, 1);
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    PLAY_ActorStep(&r);
    PLAY_ActorStep(&r);
    const FieldPoint there = FIG_Position(&r);
    const int16_t moving = r.moving;
    ASSERT_GT(moving, 1);
    r.idWord |= 3u << ID_LEADSHIFT; // would be cleared by a new start
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    EXPECT_EQ(r.moving, moving);
    EXPECT_EQ(r.idWord & ID_LEADMASK, 3u << ID_LEADSHIFT);
    EXPECT_EQ(FIG_Position(&r), there);

    r.moving = 0; // stopped on the way: the same order starts him again
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    EXPECT_EQ(r.moving, 1);
    EXPECT_EQ(r.idWord & ID_LEADMASK, 0u);

    r.moving = 0; // down in a slide: the slide finishes the move
    r.idWord |= ID_SLID;
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    EXPECT_EQ(r.moving, 0);
}

TEST_F(Runners, SafeOnHisBaseAndTheLaterSlotOwnsASharedBase) {
    FieldPlayer &a = PutOnBase(1, 2); // from first, now on second
    gMatch.runners[1] = &a;
    FieldPlayer &b = PutOnBase(2, 2);
    EXPECT_EQ(RUNNER_IsSafe(&b), 1); // the runner from second keeps it
    EXPECT_EQ(RUNNER_IsSafe(&a), 0);
    b.idWord |= ID_RETIRED; // once the other is out the base is his
    EXPECT_EQ(RUNNER_IsSafe(&a), 1);

    // 40 units off in x and z is on the base, 41 is off.
    FieldPlayer &c = PutOnBase(3, 3);
    c.posX += 40;
    c.posZ += 40;
    EXPECT_EQ(RUNNER_IsSafe(&c), 1);
    c.posZ += 1;
    EXPECT_EQ(RUNNER_IsSafe(&c), 0);

    // Forced on, he is safe only on the next base; sent back, on his own.
    FieldPlayer &f = PutOnBase(5, 1);
    f.idWord |= ID_FORCED;
    EXPECT_EQ(RUNNER_IsSafe(&f), 0);
    f.posX = FIELD_BasePoint(2).x;
    f.posZ = FIELD_BasePoint(2).z;
    EXPECT_EQ(RUNNER_IsSafe(&f), 1);
    f.idWord |= ID_RUNNINGBACK;
    EXPECT_EQ(RUNNER_IsSafe(&f), 0);
}

TEST_F(Runners, ForceChain) {
    struct Case {
        int base[4]; // where the runner of each slot stands; 0 for none (slot 0 is the batter)
        bool forced[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {true, false, false, false}},
        {{0, 1, 0, 3}, {true, true, false, false}},
        {{0, 1, 2, 0}, {true, true, true, false}},
        {{0, 1, 2, 3}, {true, true, true, true}},
        {{0, 0, 2, 3}, {true, false, false, false}},
        // The runner from second stole third on ball four: the chain still forces the runner
        // from third home, but not him, who stands where the force would take him.
        {{0, 1, 3, 3}, {true, true, false, true}},
    };
    for (const Case &c : cases) {
        SetUp();
        for (int slot = 1; slot < 4; ++slot)
            if (c.base[slot]) gMatch.runners[slot] = &PutOnBase(slot, c.base[slot]);
        RUNNER_ResetFlags();
        for (int i = 0; i < 4; ++i) {
            if (FieldPlayer *r = gMatch.runners[i]) {
                EXPECT_EQ((r->idWord & ID_FORCED) != 0, c.forced[i]) << i;
                if (i == 2 && c.base[2] == 3) {
                    EXPECT_EQ(RUNNER_IsSafe(r), 1);
                }
            }
        }
    }
}

TEST_F(Runners, RunScoresOnceWithTheLineScoreAndTotal) {
    FieldPlayer &r = PutOnBase(3, 3);
    RUNNER_SetTarget(&r, 3, 4, RUNMODE_NORMAL);
    RunOut(r);
    EXPECT_EQ(r.curBase, 4);
    EXPECT_EQ((r.playFlags & PF_SCORINGMASK) >> PF_SCORINGSHIFT, 1u); // may score
    gMatch.inning = 3;
    RUNNER_Scores();
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
    EXPECT_EQ(gMatch.lineScore[1][2], 1);
    EXPECT_EQ(gMatch.runsOnPlay, 1);
    EXPECT_EQ(gMatch.halfInningRuns, 1);
    EXPECT_EQ(gMatch.scored, 1);
    EXPECT_STREQ(gPlayRecord.caption, "RunnerScores");
    EXPECT_EQ(STATS_BattingField(gMatch.stats.batters[1][3].rec[0], BAT_RUNS), 1u);

    // Inning 26 keeps no line score; the total stops at 255.
    SetUp();
    FieldPlayer &s = PutOnBase(3, 4);
    gMatch.runners[3] = &s;
    s.playFlags |= 1u << PF_SCORINGSHIFT;
    gMatch.inning = 26;
    gMatch.tally[1][TALLY_RUNS] = 255;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 255);
    for (int i = 0; i < kLineScoreInnings; ++i)
        EXPECT_EQ(gMatch.lineScore[1][i], 0) << i;
    EXPECT_EQ(gMatch.runsOnPlay, 1);

    // Inning 25 is the last one kept, in entry 24.
    SetUp();
    gMatch.runners[3] = &PutOnBase(3, 4);
    gMatch.runners[3]->playFlags |= 1u << PF_SCORINGSHIFT;
    gMatch.inning = 25;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.lineScore[1][24], 1);
}

TEST_F(Runners, ARunChargesThePitcherOfItsRosterSlot) {
    // The visitors go one up: the home pitcher charged with the runner is the loss candidate,
    // and the run is his in the box.
    std::memset(gMatch.stats.pitcherIndex, 0xFF, sizeof gMatch.stats.pitcherIndex);
    gMatch.stats.pitcherIndex[0][7] = 2;
    gMatch.stats.pitcherIndex[1][7] = 3;
    FieldPlayer &r = PutOnBase(3, 4);
    gMatch.runners[3] = &r;
    r.playFlags |= (1u << PF_SCORINGSHIFT) | (7u << PF_PITCHERSHIFT);
    RUNNER_Scores();
    EXPECT_EQ(gMatch.bullpen.lossCandidate[0], 7);
    EXPECT_EQ(STATS_PitchingField(gMatch.stats.pitchers[0][2].rec[0], PIT_RUNS), 1u);
    EXPECT_EQ(STATS_PitchingField(gMatch.stats.pitchers[1][3].rec[0], PIT_RUNS), 0u);

    // A slot beyond the roster (31) names nobody: the candidates are cleared.
    SetUp();
    FieldPlayer &s = PutOnBase(3, 4);
    gMatch.runners[3] = &s;
    gMatch.bullpen.lossCandidate[0] = 5;
    s.playFlags |= (1u << PF_SCORINGSHIFT) | (31u << PF_PITCHERSHIFT);
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
    EXPECT_EQ(gMatch.bullpen.lossCandidate[0], kNoPitcherOfRecord);
}

TEST_F(Runners, NoRunOnAThirdOutForce) {
    FieldPlayer &home = PutOnBase(3, 4);
    gMatch.runners[3] = &home;
    home.playFlags |= 1u << PF_SCORINGSHIFT;
    FieldPlayer &forced = PutOnBase(1, 1);
    forced.idWord |= ID_FORCED; // still on his way to second
    gMatch.outs = 2;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 0);
    forced.idWord &= ~ID_FORCED; // he made it: the run counts
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
}

TEST_F(Runners, NoRunWhileAFlyIsUpOrFoul) {
    FieldPlayer &home = PutOnBase(3, 4);
    gMatch.runners[3] = &home;
    home.playFlags |= 1u << PF_SCORINGSHIFT;
    gMatch.ball.notLanded = 1;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 0);
    gMatch.ball.notLanded = 0;
    gMatch.ball.foul = 1;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 0);
    gMatch.ball.foul = 0;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
}

TEST_F(Runners, ARunOfABallOverTheFenceCountsOnceThePlayIsOver) {
    // The ball was made dead over the fence before it landed; the runner reached home.
    FieldPlayer &home = PutOnBase(0, 4);
    gMatch.runners[0] = &home;
    home.playFlags |= 1u << PF_SCORINGSHIFT;
    gMatch.ball.notLanded = 1;
    gMatch.runPhase = RUNPHASE_RUNFREE;
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 0); // a live play waits for the ball to come down
    gPlayRecord = {};
    gMatch.runPhase = RUNPHASE_IDLE; // the end of play
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
    EXPECT_EQ(gMatch.runsOnPlay, 1);
    EXPECT_EQ(STATS_BattingField(gMatch.stats.batters[1][0].rec[0], BAT_RUNS), 1u);
    EXPECT_EQ(gPlayRecord.comments, 0); // nothing said once the play is over
}

int32_t gGameDecided = 0;
int32_t GameDecided() {
    return gGameDecided;
}

TEST_F(Runners, ThirdOutSignalsThePlateUmpire) {
    gPlayHooks.gameOver = GameDecided;
    FieldPlayer &r = PutOnBase(1, 1);
    gMatch.outs = 1;
    RUNNER_Retire(&r);
    EXPECT_EQ(gMatch.outs, 2);
    EXPECT_EQ(gMatch.outsOnPlay, 1);
    EXPECT_TRUE(r.idWord & ID_RETIRED);
    EXPECT_STREQ(gPlayRecord.callText, "Out"); // the runner's own out call
    RUNNER_Retire(&r);                         // once only
    EXPECT_EQ(gMatch.outs, 2);

    // The third out: the umpire's signal runs at once, or waits for his animation.
    FigureRecord &ump = gMatch.umpires[0];
    gPlayRecord = PlayRecord{};
    ump.figFlags = FIGFLAG_HELD;
    RUNNER_Retire(&PutOnBase(2, 2));
    EXPECT_EQ(gMatch.outs, 3);
    EXPECT_EQ(ump.stepFn, UMP_OutStep);
    FinishAnimation(ump);
    EXPECT_EQ(gPlayRecord.lastSound, 116);
    EXPECT_STREQ(gPlayRecord.callText, "Out");

    SetUp();
    gPlayHooks.gameOver = GameDecided;
    gMatch.outs = 2;
    gGameDecided = 1; // the game is over: no signal
    RUNNER_Retire(&PutOnBase(2, 2));
    EXPECT_EQ(gMatch.umpires[0].stepFn, nullptr);
    gGameDecided = 0;
}

TEST_F(Runners, RetiredBatterWalksOff) {
    FieldPlayer &b = *gMatch.figBatter;
    gMatch.play.batterNotRunning = 1;
    RUNNER_Retire(&b);
    EXPECT_EQ((b.idWord & ID_SLIDEMASK) >> ID_SLIDESHIFT, 2u); // walking
    EXPECT_EQ(b.stepFn, PLAY_StepRetiredToDugout);
    FinishAnimation(b);
    EXPECT_EQ(b.moveMode, 5);
    EXPECT_EQ(b.runAnim, 72);
    RunOut(b);
    EXPECT_EQ(b.posX, gMatch.landmarks[LM_DUGOUT + 1].x);
    EXPECT_FALSE(b.idWord & ID_ACTIVE); // off the field
}

TEST_F(Runners, ArrivalOnANewBase) {
    FieldPlayer &r = PutOnBase(1, 1);
    r.idWord |= ID_FORCED;
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_FORCED);
    RunOut(r);
    EXPECT_EQ(r.curBase, 2);
    EXPECT_EQ(r.figWork7, 2);
    EXPECT_FALSE(r.idWord & ID_FORCED);
    EXPECT_EQ(gMatch.play.runnerAdvanced, 1);
    EXPECT_EQ(r.animSeq, 14); // the queued stance: facing third
    EXPECT_EQ(r.heading, 768);
}

TEST_F(Runners, RunningBackComesHomeBaseByBase) {
    // A runner from first who reached second is ordered back: he returns to first.
    FieldPlayer &r = PutOnBase(1, 2);
    gMatch.runners[2] = nullptr;
    gMatch.runners[1] = &r;
    r.idWord |= ID_RUNNINGBACK;
    gMatch.runPhase = RUNPHASE_RUNFREE;
    int frames = 0;
    while ((r.idWord & ID_RUNNINGBACK) && frames++ < 1000) {
        RUNNER_CpuDecide();
        PLAY_ActorStep(&r);
    }
    EXPECT_EQ(r.curBase, 1);
    EXPECT_EQ(FIG_Position(&r), FIELD_BasePoint(1)); // home again, on the bag
    EXPECT_LT(frames, 400);
}

TEST_F(Runners, PathCovered) {
    FieldPlayer &r = PutOnBase(1, 1);
    EXPECT_EQ(RUNNER_PathCovered(&r), 1440 + 20);
    r.curBase = 2;
    EXPECT_EQ(RUNNER_PathCovered(&r), 4320 - 1420);
    r.curBase = 4;
    EXPECT_EQ(RUNNER_PathCovered(&r), 16000);
    EXPECT_EQ(RUNNER_PathCovered(nullptr), 16000);
}

TEST_F(Runners, TheRunnerBoundForABaseAndTheBatterStillAtHome) {
    FieldPlayer &r1 = PutOnBase(1, 1);
    FieldPlayer &r2 = PutOnBase(2, 2);
    r1.moveMode = 2; // both bound for second: the earlier slot is the one
    EXPECT_EQ(RUNNER_OnBaseRunner(2), &r1);
    r1.idWord |= ID_RETIRED;
    EXPECT_EQ(RUNNER_OnBaseRunner(2), &r2);
    EXPECT_EQ(RUNNER_OnBaseRunner(3), nullptr);

    // First base: the batter on the plate, bound nowhere yet, once the ball is hit.
    FieldPlayer &b = PutOnBase(0, 0);
    b.moveMode = MOVE_NOJOB;
    gMatch.batter.hitKind = 0;
    EXPECT_EQ(RUNNER_OnBaseRunner(1), nullptr);
    gMatch.batter.hitKind = HIT_GROUND;
    EXPECT_EQ(RUNNER_OnBaseRunner(1), &b);
    b.posZ += 41; // off the plate
    EXPECT_EQ(RUNNER_OnBaseRunner(1), nullptr);
}

TEST_F(Runners, LeadStepsLoseTheirLockOthersKeepIt) {
    FieldPlayer &r1 = PutOnBase(1, 1);
    FieldPlayer &r2 = PutOnBase(2, 2);
    FieldPlayer &r3 = PutOnBase(3, 3);
    const int32_t seqs[3] = {33, 34, 38}; // lead step back, lead step out, a stop
    FieldPlayer *rs[3] = {&r1, &r2, &r3};
    for (int i = 0; i < 3; ++i) {
        rs[i]->animSeq = seqs[i];
        rs[i]->figFlags = FIGFLAG_HELD | FIGFLAG_LOOP;
    }
    RUNNER_UnlockLeads();
    EXPECT_EQ(r1.figFlags, uint32_t(FIGFLAG_LOOP));
    EXPECT_EQ(r2.figFlags, uint32_t(FIGFLAG_LOOP));
    EXPECT_EQ(r3.figFlags, uint32_t(FIGFLAG_HELD | FIGFLAG_LOOP));
}

TEST_F(Runners, LeadCountersFromSpeedAndThePitchersHand) {
    FieldPlayer &r1 = PutOnBase(1, 1);
    FieldPlayer &r3 = PutOnBase(3, 3);
    SetRating(r1, kLineupSpeed, 5);
    SetRating(r3, kLineupSpeed, 5);
    RUNNER_ResetLeadCounters();
    EXPECT_EQ(r1.delayTicks, 12 - 5);

    // With the same draws, first and third differ by the pitcher's hand.
    for (uint32_t left : {0u, 1u}) {
        SCOPED_TRACE(left);
        gMatch.figPitcher->lineup->words[1] = left << 20;
        const uint32_t seed[6] = {1, 2, 3, 4, 5, 6};
        GAME_SetRandState(seed);
        int32_t base[3]; // the batter-runner's counter is drawn first
        for (int32_t &v : base) {
            const int32_t extra = GAME_Rand() & 63;
            v = 43 - 10 + (GAME_Rand() & 3) + 3 + (extra <= 5 ? extra : 0);
        }
        GAME_SetRandState(seed);
        RUNNER_CpuLeadChoice();
        EXPECT_EQ(r1.delayTicks, base[1] - (left ? 4 : 2));
        EXPECT_EQ(r3.delayTicks, base[2] - (left ? 3 : 5));
    }
}

TEST_F(Runners, StealChoice) {
    FieldPlayer &r1 = PutOnBase(1, 1);
    FieldPlayer &r2 = PutOnBase(2, 2);
    SetRating(r1, kLineupSpeed, 6);
    gMatch.balls = 3; // three balls and no strike: the manager never sends a runner
    RUNNER_CpuStealChoice();
    EXPECT_FALSE(r1.playFlags & PF_MARKED);
    EXPECT_FALSE(r2.playFlags & PF_MARKED);

    gMatch.batter.planCode = 8; // the manager's steal sign: the runner on first goes
    RUNNER_CpuStealChoice();
    EXPECT_TRUE(r1.playFlags & PF_MARKED);
    EXPECT_FALSE(r2.playFlags & PF_MARKED);
    EXPECT_GE(r1.delayTicks, 32 - 6);
    EXPECT_LE(r1.delayTicks, 32 - 6 + 3);

    SetUp();
    FieldPlayer &a = PutOnBase(2, 2);
    FieldPlayer &p = PutOnBase(3, 3);
    p.pad = &gMatch.pads[0]; // a pad runner decides for himself
    gMatch.outs = 2;
    gMatch.strikes = 2;
    gMatch.balls = 3; // two out, full count: the computer's runners go
    RUNNER_CpuStealChoice();
    EXPECT_TRUE(a.playFlags & PF_MARKED);
    EXPECT_FALSE(p.playFlags & PF_MARKED);
}

// The steal mark ends with the runner's arrival; that he went stays known until the next pitch's
// check, for the crediting of the play.
TEST_F(Runners, ARunnerWhoWentIsKnownToHaveGoneUntilTheNextPitch) {
    FieldPlayer &r1 = PutOnBase(1, 1);
    gMatch.batter.planCode = 8;
    RUNNER_CpuStealChoice();
    ASSERT_TRUE(r1.playFlags & PF_MARKED);
    EXPECT_TRUE(r1.playFlags & PF_WENT);
    r1.moveMode = 2;
    RUNNER_Arrive(&r1);
    EXPECT_FALSE(r1.playFlags & PF_MARKED);
    EXPECT_TRUE(r1.playFlags & PF_WENT);
    RUNNER_PhaseCheck();
    EXPECT_FALSE(r1.playFlags & PF_WENT);
}

TEST_F(Runners, RebuildSlotsFromTheFiguresOnBase) {
    FieldPlayer &r2 = PutOnBase(4, 2);
    FieldPlayer &gone = PutOnBase(5, 4); // scored: not in a slot
    (void)gone;
    // Put out at first and still walking off from it: he holds no base.
    FieldPlayer &out = PutOnBase(6, 1);
    out.idWord |= ID_RETIRED;
    out.moveMode = 5;
    out.moving = 40;
    std::memset(gMatch.runners, 0, sizeof gMatch.runners);
    RUNNER_RebuildSlots();
    EXPECT_EQ(gMatch.runners[0], gMatch.figBatter);
    EXPECT_EQ(gMatch.runners[1], nullptr);
    EXPECT_EQ(gMatch.runners[2], &r2);
    EXPECT_EQ(gMatch.runners[3], nullptr);
    EXPECT_EQ(gMatch.runners[4], nullptr);
    EXPECT_EQ(RUNNER_BasesLoaded(), 0);
    EXPECT_EQ(RUNNER_AnyMoving(), 1);
}

// After a foul the play is undone on the field: the batter who ran to first and the runner he
// pushed on are sent back to the box and to first, and the next pitch finds them there.
TEST_F(Runners, AfterAFoulEveryoneGoesBackToWhereThePitchFoundHim) {
    FieldPlayer &b = *gMatch.figBatter;
    FieldPlayer &r1 = PutOnBase(1, 1);
    gMatch.batterSpot = LM_BOX + 1;
    RUNNER_SetTarget(&b, 0, 1, RUNMODE_FORCED);
    RunOut(b);
    RunOut(r1);
    ASSERT_EQ(b.curBase, 1);
    ASSERT_EQ(r1.curBase, 2);

    EXPECT_EQ(RUNNER_StartRunning(), 0);
    int steps = 0;
    while (!RUNNER_StartRunning() && steps++ < 2000) {
        PLAY_ActorStep(&b);
        PLAY_ActorStep(&r1);
    }
    EXPECT_LT(steps, 2000);
    EXPECT_EQ(b.curBase, MOVE_NOJOB);
    EXPECT_EQ(FIG_Position(&b), gMatch.landmarks[LM_BOX + 1]);
    EXPECT_EQ(b.animSeq, SEQ_BAT_STANCE0); // in his stance again
    EXPECT_EQ(r1.curBase, 1);
    EXPECT_EQ(FIG_Position(&r1), FIELD_BasePoint(1));
    RUNNER_RebuildSlots();
    EXPECT_EQ(gMatch.runners[0], &b);
    EXPECT_EQ(gMatch.runners[1], &r1);
    EXPECT_EQ(gMatch.runners[2], nullptr);

    // A batter out on a foul bunt is left to walk off.
    SetUp();
    FieldPlayer &out = *gMatch.figBatter;
    out.idWord |= ID_RETIRED;
    out.moveMode = 5;
    EXPECT_EQ(RUNNER_StartRunning(), 1);
    EXPECT_EQ(out.moveMode, 5);
}

// A foul called while the batter-runner, past first, is locked in his stop and turn: the
// send-back waits in his run step and his walk to the box cannot start. He is not back until
// the lock ends and he has walked there; the next pitch must not find him on first (in runner
// slots 0 and 1 at once the next foul sent him both ways for ever).
TEST_F(Runners, AfterAFoulALockedBatterRunnerIsWaitedForUntilHeIsInTheBox) {
    FieldPlayer &b = *gMatch.figBatter;
    gMatch.batterSpot = LM_BOX + 1;
    RUNNER_SetTarget(&b, 0, 1, RUNMODE_FORCED);
    RunOut(b);
    ASSERT_EQ(b.curBase, 1);
    RUNNER_SetTarget(&b, 1, 2, RUNMODE_NORMAL);
    for (int i = 0; i < 20; ++i)
        PLAY_ActorStep(&b);
    b.moving = 0;
    b.figFlags |= FIGFLAG_HELD;      // the stop and turn plays
    RUNNER_Send(&b, 1, RUNMODE_NORMAL); // the end of play sends him back: his run step waits
    ASSERT_EQ(b.stepFn, RUNNER_RunStep);

    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RUNNER_StartRunning(), 0) << i;
        PLAY_ActorStep(&b);
    }
    b.stepFn(&b); // the turn ends: the waiting run step starts him
    int steps = 0;
    while (!RUNNER_StartRunning() && steps++ < 2000)
        PLAY_ActorStep(&b);
    EXPECT_LT(steps, 2000);
    EXPECT_EQ(FIG_Position(&b), gMatch.landmarks[LM_BOX + 1]);
    EXPECT_EQ(b.curBase, MOVE_NOJOB);
    RUNNER_RebuildSlots();
    EXPECT_EQ(gMatch.runners[0], &b);
    EXPECT_EQ(gMatch.runners[1], nullptr);
}

TEST_F(Runners, MayTurnStopsOnlyFarFromTheBase) {
    FieldPlayer &r = PutOnBase(1, 1);
    RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
    PLAY_ActorStep(&r);
    EXPECT_EQ(RUNNER_MayTurn(&r), 1);
    EXPECT_EQ(r.moving, 0);
    EXPECT_EQ(r.animSeq, 40);
    EXPECT_EQ(gPlayRecord.lastSound, 110);
    EXPECT_EQ(RUNNER_MayTurn(&r), 0); // standing

    const FieldPoint &second = FIELD_BasePoint(2);
    r.posX = second.x + 60;
    r.posZ = second.z;
    r.moving = 5;
    EXPECT_EQ(RUNNER_MayTurn(&r), 0); // within 80 units of his base: he runs on
}

TEST_F(Runners, EndOfPlaySendsBackEveryRunnerNotStandingOnHisTarget) {
    // The end of the play waits until every runner stands on the base he is bound for.
    struct Case {
        const char *what;
        int offX;        // from first base toward second, when stopped
        bool stopped;    // stopped and turned (as the play ended), or still running on
    };
    const Case cases[] = {
        // Stopped just off first, still within its 40 units: safe there, but bound for
        // second he would never arrive.
        {"stopped on first, bound for second", -32, true},
        {"stopped between first and second", -200, true},
        {"running on to second", -200, false},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer &r = PutOnBase(1, 1);
        RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
        for (int step = 0; r.posX > FIELD_BasePoint(1).x + c.offX && step < 200; ++step)
            PLAY_ActorStep(&r);
        if (c.stopped) {
            ASSERT_EQ(RUNNER_MayTurn(&r), 1) << c.what;
        }
        ASSERT_EQ(r.moveMode, 2) << c.what;
        EXPECT_EQ(RUNNER_SendBackUnsafe(), 0) << c.what;
        EXPECT_EQ(r.moveMode, 1) << c.what;
        RunOut(r);
        EXPECT_EQ(RUNNER_SendBackUnsafe(), 1) << c.what;
        EXPECT_EQ(FIG_Position(&r), FIELD_BasePoint(1)) << c.what;
    }
}

// A double steal on a pitch that is no ball four (first and second, both run): the trail runner
// reaches second; the lead runner, turned back by his own decision or by the end of the play,
// owns second, and the trail runner goes back to first with him. Left on second, the two shared
// it and one was dropped with the slots.
TEST_F(Runners, TheEndOfPlayGivesABaseBackToTheLeadRunnerFromTheTrailRunner) {
    struct Case {
        const char *what;
        bool turnedBack; // the lead runner turned back on his own before the play ended
    };
    const Case cases[] = {
        {"the lead runner already on his way back to second", true},
        {"the lead runner still bound for third", false},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer &r1 = PutOnBase(1, 1);
        FieldPlayer &r2 = PutOnBase(2, 2);
        RUNNER_SetTarget(&r1, 1, 2, RUNMODE_NORMAL);
        RUNNER_SetTarget(&r2, 2, 3, RUNMODE_NORMAL);
        for (int step = 0; step < 2000 && r2.posZ > 400; ++step)
            PLAY_ActorStep(&r2);
        RunOut(r1);
        ASSERT_EQ(r1.curBase, 2) << c.what;
        ASSERT_EQ(r2.curBase, 2) << c.what;
        if (c.turnedBack) {
            ASSERT_EQ(RUNNER_MayTurn(&r2), 1) << c.what;
            RUNNER_Send(&r2, 2, RUNMODE_NORMAL);
        }
        // The end of the play sends back every step until all stand.
        int steps = 0;
        for (; steps < 4000; ++steps) {
            if (RUNNER_SendBackUnsafe() && !r1.moving && !r2.moving) break;
            for (FieldPlayer *f : {&r1, &r2})
                PLAY_ActorStep(f);
        }
        EXPECT_LT(steps, 4000) << c.what;
        EXPECT_EQ(r1.curBase, 1) << c.what;
        EXPECT_EQ(r2.curBase, 2) << c.what;
        EXPECT_EQ(FIG_Position(&r1), FIELD_BasePoint(1)) << c.what;
        EXPECT_EQ(FIG_Position(&r2), FIELD_BasePoint(2)) << c.what;
        RUNNER_RebuildSlots();
        EXPECT_EQ(gMatch.runners[1], &r1) << c.what;
        EXPECT_EQ(gMatch.runners[2], &r2) << c.what;
    }
}

// Ball four as the runners on second and third both run on the pitch (no force: first is
// open). Whoever has not reached the next base goes back to his own; the runner from second who
// has reached third while the runner from third is still short of the plate gives third back
// to him: two on one base, one was dropped with the slots and never scored nor was left on.
TEST_F(Runners, AWalkSendsBackTheRunnersShortOfTheirNextBaseWithoutTwoOnOneBase) {
    struct Case {
        const char *what;
        int32_t secondStopZ; // the runner from second is stopped here (below 0: on third)
        int32_t thirdStopX;  // the runner from third likewise (above 0: he has scored)
        int32_t wantSecond, wantThird;
    };
    const Case cases[] = {
        {"second's runner on third, third's short of the plate", -1, -200, 2, 3},
        {"second's runner on third, third's across the plate", -1, 1, 3, 4},
        {"both halfway", 700, -700, 2, 3},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer &b = *gMatch.figBatter;
        FieldPlayer &r2 = PutOnBase(2, 2);
        FieldPlayer &r3 = PutOnBase(3, 3);
        RUNNER_SetTarget(&r2, 2, 3, RUNMODE_NORMAL);
        RUNNER_SetTarget(&r3, 3, 4, RUNMODE_NORMAL);
        for (int step = 0; step < 2000 && r2.moving && (c.secondStopZ < 0 || r2.posZ > c.secondStopZ);
             ++step)
            PLAY_ActorStep(&r2);
        for (int step = 0; step < 2000 && r3.moving && (c.thirdStopX > 0 || r3.posX < c.thirdStopX);
             ++step)
            PLAY_ActorStep(&r3);
        ASSERT_EQ(r2.curBase, c.secondStopZ < 0 ? 3 : 2) << c.what;
        ASSERT_EQ(r3.curBase, c.thirdStopX > 0 ? 4 : 3) << c.what;

        // The walk: the batter is forced to first, the others settle.
        RUNNER_ResetFlags();
        RUNNER_SetTarget(&b, 0, 1, RUNMODE_FORCED);
        int steps = 0;
        for (; steps < 4000 && (b.moving || r2.moving || r3.moving || !RUNNER_RunnersDone());
             ++steps) {
            RUNNER_ReturnToBases();
            for (FieldPlayer *f : {&b, &r2, &r3})
                PLAY_ActorStep(f);
        }
        EXPECT_LT(steps, 4000) << c.what;
        EXPECT_EQ(b.curBase, 1) << c.what;
        EXPECT_EQ(r2.curBase, c.wantSecond) << c.what;
        EXPECT_EQ(r3.curBase, c.wantThird) << c.what;
        EXPECT_EQ(FIG_Position(&r2), FIELD_BasePoint(c.wantSecond)) << c.what;
        RUNNER_RebuildSlots();
        EXPECT_EQ(gMatch.runners[1], &b) << c.what;
        EXPECT_EQ(gMatch.runners[c.wantSecond], &r2) << c.what;
        if (c.wantThird < 4) {
            EXPECT_EQ(gMatch.runners[c.wantThird], &r3) << c.what;
        }
    }
}

} // namespace
