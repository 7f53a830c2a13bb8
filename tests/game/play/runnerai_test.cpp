// The computer runners' rules on tables of times, and the per-frame decision step.
#include "game/play/runner.h"
#include "game/play/runnerbits.h"
#include "lib/sys/fixmath.h"

#include <gtest/gtest.h>

#include <string>

#include "playfixture.h"

namespace {

enum : int32_t { STOP = 1, GO = 2, BACK = 3, FORCED = 4, LEANON = 5, LEANBACK = 6 };

struct Expect {
    int32_t decision, style, needed;
};

void Check(const RunnerVerdict &v, const Expect &e) {
    EXPECT_EQ(v.decision, e.decision);
    EXPECT_EQ(v.style, e.style);
    EXPECT_EQ(v.needed, e.needed);
}

TEST(RunnerRules, MarginTablesByAggressiveness) {
    // turn, tag go/off/hold, claim, free go/lean, back, hold, min run, slide back, slide, dive,
    // band, lead T1-T3.
    const int32_t expected[3][17] = {
        {50, -28, 50, 30, -40, 30, 20, 20, 15, 40, 75, 75, 140, 9, -15, -20, -30},
        {50, -18, 65, 50, -26, 45, 30, 20, 15, 40, 75, 75, 140, 18, -14, -23, -32},
        {60, -8, 80, 70, -9, 60, 50, 20, 15, 40, 75, 75, 140, 24, 5, -2, -12},
    };
    for (int l = 0; l < 3; ++l) {
        const RunnerMargins &m = kRunnerMargins[l];
        const int32_t got[17] = {m.turnPenalty, m.tagGo, m.tagOff, m.tagHold, m.claim,     m.freeGo,
                                 m.freeLean,    m.back,  m.hold,   m.minRun,  m.slideBack, m.slide,
                                 m.dive,        m.band,  m.leadT1, m.leadT2,  m.leadT3};
        for (int k = 0; k < 17; ++k)
            EXPECT_EQ(got[k], expected[l][k]) << l << " " << k;
    }
}

// Free run, aggressiveness 1, runner on second unless said. Times not named are far from
// deciding anything: a runner well able to get back (reachBack 200, runBack 100).
struct FreeCase {
    const char *name;
    int32_t base;
    int32_t reachNext, runOn; // mOn = reachNext - runOn
    int32_t reachBack, runBack;
    int32_t gap;
    bool holdAll, nextFree, runsOn;
    Expect expect;
};

const FreeCase kFreeCases[] = {
    // mOn 25: the threshold is -26 - 14 - 10 = -50, and 25 > -50: he goes.
    {"mOn 25 goes", 2, 125, 100, 200, 100, 5000, false, true, true, {GO, 1, 3}},
    {"mOn 25, next base taken", 2, 125, 100, 120, 100, 5000, false, false, true, {STOP, 1, 1}},
    // mOn -54: threshold -55, -54 > -55.
    {"mOn -54 goes", 2, 46, 100, 200, 100, 5000, false, true, true, {GO, 1, 3}},
    // mOn -55: threshold -55 and the test is strict: the back rules decide.
    {"mOn -55 by mBack 100", 2, 45, 100, 200, 100, 5000, false, true, true, {GO, 1, 3}},
    {"mOn -55, mBack 31", 2, 45, 100, 131, 100, 5000, false, true, true, {LEANON, 1, 2}},
    // On third the threshold is 22 lower; on first it is the claim margin alone (-41 here).
    {"third, mOn -59", 3, 41, 100, 100, 100, 5000, false, true, true, {GO, 1, 3}},
    {"first, mOn -40", 1, 60, 100, 100, 100, 5000, false, true, true, {GO, 1, 3}},
    {"first, mOn -41", 1, 59, 100, 100, 100, 5000, false, true, true, {BACK, 1, 3}},
    {"hold", 2, 0, 100, 200, 100, 5000, true, true, true, {BACK, 1, 3}},
    // mBack bands (45, plus the turn penalty 50 when he does not run on): go, lean, stop, back.
    {"mBack 96, standing", 2, 0, 100, 196, 100, 5000, false, true, false, {GO, 1, 3}},
    {"mBack 95, standing", 2, 0, 100, 195, 100, 5000, false, true, false, {LEANON, 1, 2}},
    {"mBack 31", 2, 0, 100, 131, 100, 5000, false, true, true, {LEANON, 1, 2}},
    {"mBack 30", 2, 0, 100, 130, 100, 5000, false, true, true, {STOP, 1, 1}},
    {"mBack 13", 2, 0, 100, 113, 100, 5000, false, true, true, {STOP, 1, 1}},
    {"mBack 12", 2, 0, 100, 112, 100, 5000, false, true, true, {BACK, 1, 3}},
    {"mBack -19", 2, 0, 100, 81, 100, 5000, false, true, true, {BACK, 1, 3}},
    // Beaten back by 20 or more: the next base when it is no further away, else dive back.
    {"mBack -20", 2, 0, 100, 80, 100, 5000, false, true, true, {BACK, 2, 1}},
    {"cut off, try on", 2, 70, 40, 50, 100, 5000, false, false, true, {GO, 2, 1}},
    {"cut off, dive back", 2, 55, 40, 50, 100, 5000, false, false, true, {BACK, 2, 1}},
    // Too close behind the runner ahead to go on: stop, on the third frame it holds.
    {"gap 39", 2, 125, 100, 200, 100, 39, false, true, true, {STOP, 1, 2}},
    {"gap 40", 2, 125, 100, 200, 100, 40, false, true, true, {GO, 1, 3}},
};

TEST(RunnerRules, FreeRun) {
    for (const FreeCase &c : kFreeCases) {
        SCOPED_TRACE(c.name);
        RunnerTimes t{};
        t.reachNext = c.reachNext;
        t.runOn = c.runOn;
        t.reachBack = c.reachBack;
        t.runBack = c.runBack;
        t.gap = c.gap;
        Check(RUNNER_FreeRunRule(t, 1, c.base, c.holdAll, c.nextFree, c.runsOn), c.expect);
    }
}

struct TagCase {
    const char *name;
    int32_t defBack, runBack, defNext, path, runOn;
    bool batter, baseTaken, nextFree;
    Expect expect;
};

// Aggressiveness 1: go -18, off 65 (+50 standing), hold 50 with a band of 18, least run 40.
const TagCase kTagCases[] = {
    // defTicks[b + 1] - pathTicks = -10 > -18: back to tag up.
    {"path -10: tag up", 200, 100, 90, 100, 100, false, false, true, {BACK, 1, 3}},
    {"path -10, next base taken", 200, 100, 90, 100, 100, false, false, false, {GO, 1, 3}},
    {"path -10, the batter", 200, 100, 90, 100, 100, true, false, true, {GO, 1, 3}},
    {"batter, base taken", 200, 100, 0, 100, 100, true, true, true, {BACK, 1, 0}},
    {"ball near his base", 39, 0, 0, 100, 100, false, false, true, {BACK, 1, 3}},
    {"mBack 66: off", 166, 100, 0, 100, 41, false, false, true, {GO, 1, 3}},
    {"mBack 66, 40 to run", 166, 100, 0, 100, 40, false, false, true, {STOP, 1, 1}},
    {"mBack 33: stop", 133, 100, 0, 100, 41, false, false, true, {STOP, 1, 1}},
    {"mBack 32: back", 132, 100, 0, 100, 41, false, false, true, {BACK, 0, 3}},
};

TEST(RunnerRules, TagUp) {
    for (const TagCase &c : kTagCases) {
        SCOPED_TRACE(c.name);
        RunnerTimes t{};
        t.defBack = c.defBack;
        t.runBack = c.runBack;
        t.defNext = c.defNext;
        t.path = c.path;
        t.runOn = c.runOn;
        const RunnerVerdict v = RUNNER_TagUpRule(t, 1, c.batter, c.baseTaken, c.nextFree, true);
        Check(v, c.expect);
        EXPECT_TRUE(v.restart);
    }
    // Standing, he must beat the ball back by the turn penalty more to step off (115); the lean
    // band (68..115) opens.
    RunnerTimes t{};
    t.defBack = 170;
    t.runBack = 100;
    t.runOn = 41;
    t.path = 100;
    Check(RUNNER_TagUpRule(t, 1, false, false, true, false), {LEANON, 1, 1});
    t.defBack = 215;
    Check(RUNNER_TagUpRule(t, 1, false, false, true, false), {LEANON, 1, 1});
    t.defBack = 216;
    Check(RUNNER_TagUpRule(t, 1, false, false, true, false), {GO, 1, 3});
}

TEST(RunnerRules, Steal) {
    struct Case {
        int32_t m, l;
        bool marked, hold;
        Expect expect;
        bool restart;
    };
    const Case cases[] = {
        {-100, 1, true, true, {GO, 2, 0}, true}, // the steal mark goes whatever the times
        {100, 1, false, true, {BACK, 1, 3}, false},
        {-22, 1, false, false, {LEANON, 1, 1}, false}, // T2 = -23
        {-23, 1, false, false, {LEANBACK, 1, 1}, false},
        {-31, 1, false, false, {LEANBACK, 1, 1}, false}, // T3 = -32
        {-32, 1, false, false, {BACK, 1, 3}, false},
        {-1, 2, false, false, {LEANON, 1, 1}, false},
        {-2, 2, false, false, {LEANBACK, 1, 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.m);
        const RunnerVerdict v = RUNNER_StealRule(c.m, c.l, c.marked, c.hold);
        Check(v, c.expect);
        EXPECT_EQ(v.restart, c.restart);
    }
}

// Draws for the lead-off rule, in order.
int32_t gDraws[4];
int gDrawn = 0;
int32_t Scripted() {
    return gDraws[gDrawn++];
}

TEST(RunnerRules, LeadOffThresholdsByAggressiveness) {
    struct Case {
        int32_t l, m;
        int32_t draws[2];
        int32_t step, drawn;
    };
    const Case cases[] = {
        // Above T1 a step out without a draw: T1 = -15, -14, 5.
        {0, -14, {0, 0}, 1, 0},
        {1, -13, {0, 0}, 1, 0},
        {2, 6, {0, 0}, 1, 0},
        // Between T2 and T1: out on a draw below 800, else back on one below 150.
        {0, -15, {799, 0}, 1, 1},
        {0, -15, {800, 149}, -1, 2},
        {0, -15, {800, 150}, 0, 2},
        {2, 5, {799, 0}, 1, 1},
        // Between T3 - 8 and T2: back below 600, else out below 150.
        {1, -23, {599, 0}, -1, 1},
        {1, -39, {600, 149}, 1, 2},
        {1, -39, {600, 150}, 0, 2},
        {2, -19, {700, 700}, 0, 2},
        // At or below T3 - 8 always back: -38, -40, -20.
        {0, -38, {0, 0}, -1, 0},
        {1, -40, {0, 0}, -1, 0},
        {2, -20, {0, 0}, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.l * 1000 + c.m);
        gDraws[0] = c.draws[0];
        gDraws[1] = c.draws[1];
        gDrawn = 0;
        EXPECT_EQ(RUNNER_LeadoffRule(c.m, c.l, Scripted), c.step);
        EXPECT_EQ(gDrawn, c.drawn);
    }
}

class RunnerAi : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        SetUpSides();
        RUNNER_CpuClear();
        gMatch.runners[0] = gMatch.figBatter;
        gMatch.play.aggressiveness = 1;
    }
    void TearDown() override { StopPlayFixture(); }
};

TEST_F(RunnerAi, DecisionTakesEffectAfterItsRepeats) {
    for (int32_t needed : {0, 1, 3}) {
        SCOPED_TRACE(needed);
        RUNNER_CpuClear();
        gRunnerAi.lastDecision[1] = 5;
        int frame = 0;
        bool due = false;
        while (!due && frame < 10) {
            ++frame;
            gRunnerAi.decision[1] = 2;
            gRunnerAi.needed[1] = needed;
            due = RUNNER_DecisionDue(1);
        }
        EXPECT_EQ(frame, needed + 1); // needed 3 acts on the fourth frame, 0 at once
        gRunnerAi.decision[1] = 2;
        EXPECT_TRUE(RUNNER_DecisionDue(1)) << "and on every frame it stays";
        gRunnerAi.decision[1] = 3; // a change starts the count again
        EXPECT_EQ(RUNNER_DecisionDue(1), needed == 0);
    }
}

TEST_F(RunnerAi, ForcedRunnerGoesExceptOnATagUpPlay) {
    FieldPlayer &r = PutOnBase(1, 1);
    r.idWord |= ID_FORCED;
    RUNNER_RunFreeDecide(1, &r);
    EXPECT_EQ(gRunnerAi.decision[1], FORCED);
    gRunnerAi.tagUpPlay = 1;
    gRunnerAi.decision[1] = 0;
    RUNNER_RunFreeDecide(1, &r);
    EXPECT_NE(gRunnerAi.decision[1], FORCED);
    EXPECT_NE(gRunnerAi.decision[1], 0);
}

TEST_F(RunnerAi, OffHisBaseWhileTheBallIsHeldHeGoesBack) {
    // A free runner 10 ticks short of second, the ball 30 ticks from it (mBack 20: the hold
    // band), or 41 (mBack 31: a lean on); the next base far out of reach.
    struct Case {
        int32_t phase, holderSlot;
        uint8_t ballMoving;
        int32_t reachBack, decision;
    };
    const Case cases[] = {
        {24, SLOT_PITCHER, 0, 30, BACK},  {24, SLOT_PITCHER, 0, 41, BACK},
        {24, SLOT_SECOND, 0, 30, BACK},   {24, SLOT_SECOND, 0, 41, BACK},
        {24, SLOT_SECOND, 1, 30, STOP}, // thrown: still in the air
        {24, SLOT_SECOND, 1, 41, LEANON}, {17, SLOT_SECOND, 0, 30, STOP}, // the ball loose
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer &r = PutOnBase(2, 2);
        gMatch.phaseNumber = uint8_t(c.phase);
        gMatch.ballHolder = MATCH_Player(gMatch.battingSideNo ^ 1, c.holderSlot);
        ASSERT_NE(gMatch.ballHolder, nullptr);
        gMatch.ball.moving = c.ballMoving;
        RunnerAiState &ai = gRunnerAi;
        ai.defReachTicks[2] = c.reachBack;
        ai.runBackTicks[2] = 10;
        ai.defReachTicks[3] = 0;
        ai.runOnTicks[2] = 200;
        ai.gapTicks[2] = 16000;
        RUNNER_RunFreeDecide(2, &r);
        EXPECT_EQ(ai.decision[2], c.decision)
            << c.phase << " " << c.holderSlot << " " << int(c.ballMoving) << " " << c.reachBack;
    }
}

TEST_F(RunnerAi, ARunnerSentBackWaitsOnlyWhileHisStopAndTurnPlays) {
    // The runner from third broke for home on a fly, stopped and turned; the catch sends him
    // back. While the turn plays he waits; once it has ended he runs back to third.
    for (bool ended : {false, true}) {
        SetUp();
        FieldPlayer &r = PutOnBase(3, 3);
        r.posX = r.targetX = -486;
        r.posZ = r.targetZ = 13;
        r.moveMode = 4;
        r.moving = 0;
        r.idWord |= ID_RUNNINGBACK;
        r.animSeq = 40;
        r.figFlags = ended ? uint32_t(FIGFLAG_ENDED) : 0u;
        gMatch.runPhase = RUNPHASE_RUNFREE;
        gMatch.phaseNumber = 24;
        RUNNER_CpuDecide();
        EXPECT_EQ(r.moving > 0, ended) << ended;
        EXPECT_EQ(r.moveMode, ended ? 3 : 4) << ended;
    }
}

// Every pad in the batting side's seat answers one action, with its stick at one base.
int32_t gOrderAction = 0;
int32_t gOrderBase = 15;
int32_t OrderQuery(const PadRecord *, int32_t family, int32_t action) {
    return family == 3 && action == gOrderAction ? 1 : 0;
}
int32_t OrderBase(const PadRecord *) {
    return gOrderBase;
}

TEST_F(RunnerAi, OrderBackWithAndWithoutAFlyBall) {
    gPlayHooks.padQuery = OrderQuery;
    gPlayHooks.padBase = OrderBase;
    gMatch.stats.padSide[0] = 1; // a pad seated with the batting side
    gOrderAction = 72;           // every runner back
    gMatch.runPhase = RUNPHASE_RUNFREE;
    gMatch.phaseNumber = 17;

    // A fly ball was hit while he stood on first; he has reached second since.
    FieldPlayer &r = PutOnBase(1, 2);
    gMatch.runners[2] = nullptr;
    gMatch.runners[1] = &r;
    r.figWork6 = 1;
    gMatch.play.flyBall = 1;
    RUNNER_CpuDecide();
    EXPECT_EQ(r.curBase, 1);
    EXPECT_EQ(r.moveMode, 1);
    EXPECT_GT(r.moving, 0);
    EXPECT_TRUE(r.idWord & ID_ORDERED);

    // Without a fly ball his tag base follows him: the same order holds him on second.
    SetUp();
    gPlayHooks.padQuery = OrderQuery;
    gPlayHooks.padBase = OrderBase;
    gMatch.stats.padSide[0] = 1;
    gMatch.runPhase = RUNPHASE_RUNFREE;
    gMatch.phaseNumber = 17;
    FieldPlayer &s = PutOnBase(1, 2);
    gMatch.runners[2] = nullptr;
    gMatch.runners[1] = &s;
    s.figWork6 = 1;
    RUNNER_CpuDecide();
    EXPECT_EQ(s.figWork6, 2);
    EXPECT_EQ(s.curBase, 2);
    EXPECT_EQ(s.moveMode, 2);
}

TEST_F(RunnerAi, OrderReachesARunnerWhoseLeadCounterRuns) {
    gPlayHooks.padQuery = OrderQuery;
    gPlayHooks.padBase = OrderBase;
    gMatch.stats.padSide[3] = 1;
    gMatch.runPhase = RUNPHASE_STEAL;
    FieldPlayer &r = PutOnBase(1, 1);
    r.delayTicks = 30;
    gOrderAction = 73;
    gOrderBase = 2; // second base: the runner from first goes
    RUNNER_CpuDecide();
    EXPECT_EQ(r.moveMode, 2);
    EXPECT_TRUE(r.playFlags & PF_MARKED);

    // No order: his own decision waits for the counter.
    SetUp();
    gMatch.runPhase = RUNPHASE_STEAL;
    FieldPlayer &s = PutOnBase(1, 1);
    s.delayTicks = 30;
    s.playFlags |= PF_MARKED;
    RUNNER_CpuDecide();
    EXPECT_EQ(s.moveMode, 1);
    s.delayTicks = 0;
    RUNNER_CpuDecide();
    EXPECT_EQ(s.moveMode, 2); // the steal is on
}

// The batting side's orders come from whichever of the eight seats it holds, and never from a
// seat of the fielding side or an empty one.
TEST_F(RunnerAi, OrdersComeFromAnySeatOfTheBattingSideOnly) {
    for (int seat = 0; seat < PADCOUNT; ++seat) {
        for (uint8_t side : {uint8_t(0), uint8_t(1), PADSIDE_NONE}) {
            SCOPED_TRACE("seat " + std::to_string(seat) + ", side " + std::to_string(side));
            SetUp();
            gPlayHooks.padQuery = OrderQuery;
            gPlayHooks.padBase = OrderBase;
            gOrderAction = 72; // every runner back
            gMatch.stats.padSide[seat] = side;
            gMatch.runPhase = RUNPHASE_STEAL;
            FieldPlayer &r = PutOnBase(1, 1);
            RUNNER_CpuDecide();
            EXPECT_EQ((r.idWord & ID_ORDERED) != 0, side == gMatch.battingSideNo);
        }
    }
}

// A pad runner's "go": a lead step while the pitcher has not delivered; from the delivery on
// (the steal-announcement byte set, until the play's end clears it) a run to the next base. In
// live play a lead step left him standing off first with the play waiting on him for ever.
TEST_F(RunnerAi, APadRunnersGoIsALeadStepOnlyBeforeTheDelivery) {
    struct Case {
        uint8_t stealAnnounce;
        int32_t phase, runPhase;
        bool runs;
    };
    const Case cases[] = {
        {0, 10, RUNPHASE_LEADOFF, false}, // pitch set-up: a lead step
        {1, 12, RUNPHASE_STEAL, true},    // the pitch on its way
        {2, 17, RUNPHASE_RUNFREE, true},  // the ball in play, the steal announced
        {1, 24, RUNPHASE_RUNFREE, true},  // a fielder holds the ball
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        SetUp();
        gPlayHooks.padQuery = OrderQuery;
        gPlayHooks.padBase = OrderBase;
        gOrderAction = 75; // this runner on
        gMatch.stealAnnounce = c.stealAnnounce;
        gMatch.phaseNumber = uint8_t(c.phase);
        gMatch.runPhase = uint8_t(c.runPhase);
        FieldPlayer &r = PutOnBase(1, 1);
        r.pad = &gMatch.pads[0];
        RUNNER_CpuDecide();
        EXPECT_EQ(r.moveMode, c.runs ? 2 : 14); // second base, or the walk to his lead spot
        EXPECT_GT(r.moving, 0);
        EXPECT_EQ(RunnerLeadCount(&r), c.runs ? 0 : 1);
    }
}

TEST_F(RunnerAi, TrailingRunnerIsHeldBehindOrCalledOut) {
    // Both have passed second; the runner from first, still running, has got further toward
    // third than the runner from second, who stands off the bag. Neither decides this frame.
    for (bool withPad : {false, true}) {
        SCOPED_TRACE(withPad);
        SetUp();
        gMatch.runPhase = RUNPHASE_RUNFREE;
        FieldPlayer &lead = PutOnBase(2, 2);
        lead.posX = -1430;
        lead.posZ = 1000;
        lead.delayTicks = 30;
        FieldPlayer &trail = PutOnBase(1, 1);
        trail.curBase = 2;
        trail.moveMode = 3;
        trail.moving = 10;
        trail.posX = -1430;
        trail.posZ = 900;
        trail.delayTicks = 30;
        if (withPad) trail.pad = &gMatch.pads[0];
        RUNNER_CpuDecide();
        if (withPad) {
            EXPECT_TRUE(trail.idWord & ID_RETIRED); // off both bases: he is out
            EXPECT_EQ(gMatch.outs, 1);
        } else {
            EXPECT_FALSE(trail.idWord & ID_RETIRED);
            EXPECT_EQ(FIG_Position(&trail), FIG_Position(&lead));
            EXPECT_EQ(trail.moving, 11);
        }
    }
}

TEST_F(RunnerAi, ARunnerCalledOutForPassingIsPassedByNobody) {
    // The runner from second has run past the runner on third toward home, off both bases, with
    // a pad in the play: he is out. The runner on third, standing on his bag, then has nobody in
    // play ahead of him to be held behind (the runner on first is far back): he stays put.
    gMatch.runPhase = RUNPHASE_RUNFREE;
    FieldPlayer &first = PutOnBase(1, 1);
    FieldPlayer &third = PutOnBase(3, 3);
    FieldPlayer &passer = PutOnBase(2, 2);
    passer.curBase = 3;
    passer.moveMode = 4;
    passer.moving = 10;
    passer.posX = -700; // 740 past third, 700 short of home
    passer.posZ = 0;
    passer.pad = &gMatch.pads[0];
    for (FieldPlayer *r : {&first, &third, &passer})
        r->delayTicks = 30; // none decides this frame
    RUNNER_CpuDecide();
    EXPECT_TRUE(passer.idWord & ID_RETIRED);
    EXPECT_EQ(gMatch.outs, 1);
    EXPECT_EQ(FIG_Position(&third), FIELD_BasePoint(3));
    EXPECT_EQ(third.moving, 0);
}

TEST_F(RunnerAi, ALeadRunnerDrivenOnByAStealBehindHimStealsToo) {
    // The runner from first steals second; the runner from second, with no mark of his own and
    // times that would send him back, goes on and takes the mark. It outlives the other's
    // arrival on second (which ends that runner's mark), so he keeps going and the end of the
    // pitch finds him stealing instead of sending him back to a base now taken.
    gMatch.runPhase = RUNPHASE_STEAL;
    FieldPlayer &lead = PutOnBase(2, 2);
    lead.moveMode = 3;
    FieldPlayer &behind = PutOnBase(1, 1);
    behind.moveMode = 2;
    behind.playFlags |= PF_MARKED;
    gRunnerAi.defReachTicks[2] = 10; // the ball at second long before he could be back
    gRunnerAi.runBackTicks[2] = 60;
    RUNNER_StealDecide(2, &lead);
    EXPECT_EQ(gRunnerAi.decision[2], GO);
    EXPECT_TRUE(lead.playFlags & PF_MARKED);

    behind.curBase = 2;
    RUNNER_Arrive(&behind);
    ASSERT_FALSE(behind.playFlags & PF_MARKED);
    gRunnerAi.decision[2] = 0;
    RUNNER_StealDecide(2, &lead);
    EXPECT_EQ(gRunnerAi.decision[2], GO);
    EXPECT_EQ(RUNNER_FindFlagged(nullptr), &lead);

    // Without a steal behind him the same times send him back.
    SetUp();
    gMatch.runPhase = RUNPHASE_STEAL;
    FieldPlayer &alone = PutOnBase(2, 2);
    alone.moveMode = 3;
    PutOnBase(1, 1);
    gRunnerAi.defReachTicks[2] = 10;
    gRunnerAi.runBackTicks[2] = 60;
    RUNNER_StealDecide(2, &alone);
    EXPECT_EQ(gRunnerAi.decision[2], BACK);
    EXPECT_FALSE(alone.playFlags & PF_MARKED);
}

// The hold (no runner can gain the next base) is worked out where the steal and free-run rules
// read it, from the times of that frame: a runner standing on first cannot gain second, one a
// stride from second can. In the steal the hold sends the runner on first back where his own
// margin would have him lean on.
TEST_F(RunnerAi, TheHoldIsWorkedOutWhereTheRulesReadIt) {
    for (uint8_t phase : {RUNPHASE_STEAL, RUNPHASE_RUNFREE}) {
        for (bool nearSecond : {false, true}) {
            SCOPED_TRACE(std::to_string(phase) + (nearSecond ? ", near second" : ", on first"));
            SetUp();
            gMatch.runPhase = phase;
            gMatch.phaseNumber = 24;
            FieldPlayer &r = PutOnBase(1, 1);
            if (nearSecond) {
                const FieldPoint &p = FIELD_BasePoint(2);
                r.posX = r.targetX = p.x + 20;
                r.posZ = r.targetZ = p.z - 20;
            }
            RUNNER_CpuPrepare();
            const RunnerAiState &ai = gRunnerAi;
            const bool gains = ai.defReachTicks[2] - ai.runOnTicks[1] > kRunnerMargins[1].hold;
            ASSERT_EQ(gains, nearSecond);
            EXPECT_EQ(ai.holdAll, gains ? 0 : 1);
        }
    }
    // A runner whose times would gain the next base does not count against the hold while the
    // catcher holds the ball, unless he has the steal mark; nor does one who is out.
    struct Case {
        const char *name;
        bool catcherHolds, marked, out;
        int32_t hold;
    };
    const Case cases[] = {
        {"catcher holds", true, false, false, 1},
        {"catcher holds, marked", true, true, false, 0},
        {"out", false, false, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gMatch.runPhase = RUNPHASE_STEAL;
        gMatch.phaseNumber = 24;
        FieldPlayer &r = PutOnBase(1, 1);
        const FieldPoint &p = FIELD_BasePoint(2);
        r.posX = r.targetX = p.x + 20;
        r.posZ = r.targetZ = p.z - 20;
        if (c.catcherHolds) gMatch.ballHolder = gMatch.figCatcher;
        if (c.marked) r.playFlags |= PF_MARKED;
        RUNNER_CpuPrepare(); // his times, weighed in play
        const RunnerAiState &ai = gRunnerAi;
        ASSERT_GT(ai.defReachTicks[2] - ai.runOnTicks[1], kRunnerMargins[1].hold);
        if (c.out) {
            r.idWord |= ID_RETIRED;
            RUNNER_CpuPrepare();
        }
        EXPECT_EQ(ai.holdAll, c.hold);
    }
    SetUp();
    gMatch.runPhase = RUNPHASE_STEAL;
    gMatch.phaseNumber = 24;
    PutOnBase(1, 1);
    RUNNER_CpuPrepare();
    const RunnerAiState &ai = gRunnerAi;
    ASSERT_EQ(ai.holdAll, 1);
    ASSERT_EQ(RUNNER_StealRule(ai.defReachTicks[1] - ai.runBackTicks[1], 1, false, false).decision,
              LEANON);
    RUNNER_CpuDecide();
    EXPECT_EQ(ai.decision[1], BACK);
}

// Each step's times of the runners (kept from the step before while a runner stands) are the
// times worked out afresh, after each change of what they come from.
TEST_F(RunnerAi, EachStepsTimesAreTheRunnersTimesFromWhereHeIs) {
    FieldPlayer &first = PutOnBase(1, 1);
    FieldPlayer &second = PutOnBase(2, 2);
    gMatch.stealAnnounce = 0;
    struct Change {
        const char *what;
        void (*apply)();
    };
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"runner on first leads off a unit", [] { gMatch.runners[1]->posX += 1; }},
        {"runner on first two units toward second", [] { gMatch.runners[1]->posZ += 2; }},
        {"runner on first slower",
         [] { STATS_WriteField(gMatch.runners[1]->lineup->words, kLineupSpeed, 1); }},
        {"runner on second leads off: the gap behind him shrinks",
         [] { gMatch.runners[2]->posX -= 30; }},
        {"runner on first counted on second, standing where he was",
         [] { gMatch.runners[1]->curBase = 2; }},
        {"and back on first", [] { gMatch.runners[1]->curBase = 1; }},
        {"second base moved", [] { gMatch.landmarks[LM_BASES + 2].z += 200; }},
        {"another runner in the slot on the same spot", [] {
             FieldPlayer &other = gMatch.players[kSideSlots + 5];
             FieldPlayer &was = *gMatch.runners[1];
             other.posX = other.targetX = was.posX;
             other.posZ = other.targetZ = was.posZ;
             other.curBase = other.moveMode = was.curBase;
             other.idWord |= ID_ACTIVE;
             STATS_WriteField(other.lineup->words, kLineupSpeed, 7);
             gMatch.runners[1] = &other;
         }},
    };
    (void)first;
    (void)second;
    for (const Change &change : changes) {
        change.apply();
        RUNNER_CpuPrepare();
        const RunnerAiState &ai = gRunnerAi;
        for (int i = 1; i <= 2; ++i) {
            FieldPlayer *r = gMatch.runners[i];
            const int32_t b = r->curBase;
            const FieldPoint &p0 = FIELD_BasePoint(b);
            const FieldPoint &p1 = FIELD_BasePoint(b + 1);
            const int32_t gap =
                i == 1 ? RUNNER_PathCovered(gMatch.runners[2]) - RUNNER_PathCovered(r) : 16000;
            SCOPED_TRACE(std::string(change.what) + ", slot " + std::to_string(i));
            EXPECT_EQ(ai.runOnTicks[i], RUNNER_TicksToBase(r, b + 1));
            EXPECT_EQ(ai.runBackTicks[i], RUNNER_TicksToBase(r, b));
            EXPECT_EQ(ai.pathTicks[i],
                      RUNNER_TicksFor(r, int32_t(vectorlength2d(p1.x - p0.x, p1.z - p0.z))));
            EXPECT_EQ(ai.gapTicks[i], RUNNER_TicksFor(r, gap));
        }
    }
}

} // namespace
