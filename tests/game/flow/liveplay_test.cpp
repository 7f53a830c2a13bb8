// Live plays: the ball, the figures' moves and animation on the data set's motion file, and the
// fielders' and runners' per-step operations in the order the ball-in-play states call them
// (the computer fielding pass on its share of the step units, as the game step runs it), with
// scripted batted balls against a defence of typical ratings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/flow/ballinplay.h"
#include "game/flow/flowsupport.h"
#include "game/flow/frameloop.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "liveplayblock.h"
#include "motionfixture.h"

namespace {

constexpr uint8_t kLoose = 17, kGotBall = 24, kSettled = 25;
constexpr int32_t kSettleSteps = 1200;
// The sweep's bound: its longest plays (a throw that falls short of a relay and rolls on, to be
// chased down again) run past the scripted plays' 1,200 steps; they are counted.
constexpr int32_t kSweepSteps = 1800;

// A throw as the play made it: who threw to whom, and the base chosen.
struct ThrowSeen {
    int thrower, receiver, base;
};

class LivePlay : public LivePlayTest {
protected:
    void SetUp() override {
        LivePlayTest::SetUp();
        if (HasFatalFailure()) return;
        NewHalfInning();
    }
    // A clear game block, both sides on the field with the batter at the plate, the bases empty.
    void NewHalfInning() {
        NewLivePlayBlock();
        // The slide's and the dive's ground, measured on the motion file as the game's set-up
        // measures them: the runners time their slides and dives by them.
        int32_t x = 0, z = 0;
        ANIM_SeqTravel(35, &x, &z);
        gMatch.slideTravel = uint16_t(vectorlength2d(x, z));
        ANIM_SeqTravel(36, &x, &z);
        gMatch.diveTravel = uint16_t(vectorlength2d(x, z));
        throws.clear();
        lastThrower = nullptr;
        offTheWall = false;
    }

    // A runner of the batting side (lineup slot) on a base as the pitch is thrown.
    static FieldPlayer &Runner(int slot, int base, uint32_t speed = 4) {
        FieldPlayer &r = gMatch.battingSide[slot];
        r.idWord |= ID_ACTIVE;
        PlaceFigure(r, FIELD_BasePoint(base));
        r.curBase = r.moveMode = uint8_t(base);
        STATS_WriteField(r.lineup->words, kLineupSpeed, speed);
        return r;
    }

    // The batted ball leaves the bat, and the contact state's work on the figures (its order).
    void Contact(int32_t hitKind, int32_t speed, int32_t heading, int32_t elevation) {
        RUNNER_RebuildSlots();
        gMatch.phaseNumber = 16;
        PLAY_SetStartDelays();
        gMatch.batter.hitKind = uint8_t(hitKind);
        BALL_Launch(FieldPoint{0, 88, 0}, speed, heading, elevation);
        gMatch.play.flyBall = hitKind == 3 || hitKind == 5 ? 0 : 1;
        // Off to first as the swing's follow-through ends.
        RUNNER_SetTarget(gMatch.figBatter, 0, 1, RUNMODE_NORMAL);
        FLOW_SendFieldersAndRunners();
        gMatch.phaseNumber = kLoose;
        gMatch.runPhase = RUNPHASE_RUNFREE;
    }

    // One game step: the ball, the figures, the computer fielders, then the state's own work.
    void Step() {
        GAME_StepBall();
        GAME_StepFigureAnims();
        FLOW_FieldingTick();
        if (gMatch.phaseNumber == kLoose)
            Loose();
        else if (gMatch.phaseNumber == kGotBall)
            GotBall();
        offTheWall = offTheWall || gMatch.ball.struckWall;
        // Every throw, as it is started.
        if (gMatch.thrower && gMatch.thrower != lastThrower) {
            throws.push_back(ThrowSeen{gMatch.thrower->slot,
                                       gMatch.throwReceiver ? gMatch.throwReceiver->slot : -1,
                                       gMatch.play.throwBase});
        }
        lastThrower = gMatch.thrower;
    }
    void Loose() {
        gMatch.runPhase = RUNPHASE_RUNFREE;
        FIELD_PadFielders();
        RUNNER_CpuDecide();
        FIELD_AllFieldersCatch();
        FIELD_Collision();
        RUNNER_Update(0);
        const BallState &b = gMatch.ball;
        if (b.foul && !b.fairForGood) {
            foul = true;
            gMatch.phaseNumber = kSettled;
        } else if (gMatch.ballHolder) {
            FIELD_AssignFielders(2);
            gMatch.phaseNumber = kGotBall;
        }
    }
    void GotBall() {
        FIELD_PadFielders();
        FIELD_MakeThrow();
        FIELD_ReceiveThrow();
        RUNNER_CpuDecide();
        PLAY_TagAttempts();
        RUNNER_Update(0);
        FIELD_Collision();
        // A thrown ball that reaches the ground is loose again (the ball code's mark).
        if (gMatch.play.throwResult == 4) {
            gMatch.play.throwResult = 0;
            FIELD_RankChasers();
            gMatch.phaseNumber = kLoose;
            return;
        }
        if (gMatch.outs >= 3) {
            gMatch.phaseNumber = kSettled;
            return;
        }
        if (gMatch.ball.moving) return;
        FieldPlayer *pitcher = gMatch.figPitcher;
        if (gMatch.ballHolder == pitcher && !pitcher->stepFn && !RUNNER_BatterLeavingHome()) {
            const FieldPoint &mound = gMatch.landmarks[SLOT_PITCHER];
            const bool onSpot = pitcher->posX == mound.x && pitcher->posZ == mound.z;
            if (onSpot) PLAY_PitcherIdle();
            gMatch.holdCounter = int16_t(gMatch.holdCounter + gMatch.steps);
            if (gMatch.holdCounter > 5) {
                if (!onSpot) PLAY_MoveToTarget(pitcher, FIG_Position(pitcher), mound, MOVE_NOJOB);
                gMatch.phaseNumber = kSettled;
            }
        } else {
            gMatch.holdCounter = 0;
        }
    }

    static bool AllStill() {
        if (!FIELD_AllStill()) return false;
        for (int i = 0; i < kSideSlots; ++i) {
            const FieldPlayer &r = gMatch.battingSide[i];
            if ((r.idWord & ID_ACTIVE) && r.moving) return false;
        }
        return true;
    }
    // Steps the play until it has settled (the state machine's end of play, every figure
    // still and the ball held); the steps it took, or -1 past the limit.
    int32_t Play() {
        for (int32_t step = 1; step <= kSettleSteps; ++step) {
            Step();
            if (gMatch.phaseNumber == kSettled && AllStill() && gMatch.ballHolder &&
                !gMatch.ball.moving)
                return step;
        }
        return -1;
    }
    // The 16-bit heading from home to a point.
    static int32_t HeadingTo(const FieldPoint &p) { return iatan2w(-p.x, p.z) & 0xFFFF; }
    static bool Retired(const FieldPlayer &r) { return (r.idWord & ID_RETIRED) != 0; }
    // Where the play stands: the state, the outs, the ball and who has it or throws it, and every
    // figure still moving or a runner of the batting side.
    static std::string Situation() {
        const BallState &b = gMatch.ball;
        auto slot = [](const FieldPlayer *f) { return f ? std::to_string(f->slot) : "none"; };
        std::string s = "state " + std::to_string(gMatch.phaseNumber) + ", outs " +
                        std::to_string(gMatch.outs) + ", ball at (" + std::to_string(b.ballPos.x) +
                        ", " + std::to_string(b.ballPos.y) + ", " + std::to_string(b.ballPos.z) +
                        ") moving " + std::to_string(b.moving) + ", holder " +
                        slot(gMatch.ballHolder) + ", thrower " + slot(gMatch.thrower) +
                        ", receiver " + slot(gMatch.throwReceiver);
        for (const FieldPlayer &f : gMatch.players) {
            const bool runner = FIG_Side(&f) != 0;
            if (!(f.idWord & ID_ACTIVE) || (!f.moving && !runner)) continue;
            s += "\n  " + std::string(runner ? "runner " : "fielder ") + std::to_string(f.slot) +
                 " at (" + std::to_string(f.posX) + ", " + std::to_string(f.posZ) + ") to (" +
                 std::to_string(f.targetX) + ", " + std::to_string(f.targetZ) + ") moving " +
                 std::to_string(f.moving) + ", mode " + std::to_string(f.moveMode) + ", base " +
                 std::to_string(f.curBase) + ", sequence " + std::to_string(f.animSeq) +
                 (runner && !Retired(f) && !RUNNER_IsSafe(const_cast<FieldPlayer *>(&f))
                      ? ", not safe"
                      : "");
        }
        return s;
    }

    bool foul = false;
    bool offTheWall = false; // the batted ball struck the wall before it landed
    std::vector<ThrowSeen> throws;
    const FieldPlayer *lastThrower = nullptr;
};

// The first fielder who handled the ball.
int FirstTouch() {
    return gMatch.touchChain[0] == 0xFFFF ? -1 : gMatch.touchChain[0] & 0xFF;
}
int32_t RunsOf(int side) {
    return gMatch.tally[side][TALLY_RUNS];
}

TEST_F(LivePlay, AGrounderAtTheShortstopIsPlayedToSecondThenToFirst) {
    FieldPlayer &onFirst = Runner(1, 1);
    Contact(3, 26, HeadingTo(gMatch.landmarks[SLOT_SHORT]), 0xFF00);
    ASSERT_GT(Play(), 0) << "the play never settled";
    ASSERT_GE(throws.size(), 2u);
    EXPECT_EQ(throws[0].thrower, SLOT_SHORT);
    EXPECT_EQ(throws[0].base, 2);
    EXPECT_EQ(throws[1].thrower, throws[0].receiver); // the pivot
    EXPECT_EQ(throws[1].base, 1);
    EXPECT_TRUE(Retired(onFirst)); // forced at second
    EXPECT_GE(gMatch.outs, 1);
}

TEST_F(LivePlay, ADeepFlyToCentreScoresTheRunnerFromThirdAfterTheCatch) {
    gMatch.outs = 1;
    FieldPlayer &onThird = Runner(3, 3);
    Contact(1, 40, 0x2000, 0x2000);
    ASSERT_GT(Play(), 0) << "the play never settled";
    EXPECT_NE(gMatch.caughtFly, 0);
    EXPECT_EQ(FirstTouch(), SLOT_CENTER);
    EXPECT_TRUE(Retired(*gMatch.figBatter));
    EXPECT_EQ(gMatch.outs, 2);
    EXPECT_FALSE(Retired(onThird));
    EXPECT_EQ(RunsOf(1), 1); // he tagged up and scored
}

TEST_F(LivePlay, ARunnerOnSecondScoresOrHoldsOnASingleToLeftByTheMargins) {
    // A line drive that drops in front of the left fielder: a fast runner against a slow,
    // weak-armed fielder scores; a slow one against a quick, strong-armed fielder stays.
    struct Case {
        uint32_t runnerSpeed, fielder;
        bool scores;
    };
    for (const Case &c : {Case{7, 0, true}, Case{0, 7, false}}) {
        NewHalfInning();
        FieldPlayer &onSecond = Runner(2, 2, c.runnerSpeed);
        for (const StatField *f : {&kLineupSpeed, &kLineupArm, &kLineupReaction})
            STATS_WriteField(gMatch.figLF->lineup->words, *f, c.fielder);
        Contact(2, 34, 0x3000, 0x0900);
        ASSERT_GT(Play(), 0) << "the play never settled";
        EXPECT_EQ(FirstTouch(), SLOT_LEFT);
        EXPECT_EQ(gMatch.caughtFly, 0); // a hit
        EXPECT_FALSE(Retired(onSecond));
        EXPECT_EQ(RunsOf(1), c.scores ? 1 : 0) << "runner speed " << c.runnerSpeed;
        if (!c.scores) {
            EXPECT_TRUE(onSecond.curBase == 2 || onSecond.curBase == 3);
        }
    }
}

TEST_F(LivePlay, ABallInTheGapComesInThroughARelay) {
    Contact(2, 44, 0x2800, 0x0C00);
    ASSERT_GT(Play(), 0) << "the play never settled";
    ASSERT_GE(throws.size(), 2u);
    EXPECT_GE(throws[0].thrower, SLOT_LEFT); // an outfielder has it
    EXPECT_EQ(throws[0].base, 10);
    const int relay = throws[0].receiver;
    EXPECT_TRUE(relay == SLOT_SECOND || relay == SLOT_SHORT) << relay;
    EXPECT_EQ(throws[1].thrower, relay);
}

TEST_F(LivePlay, APopUpIsCaught) {
    Contact(4, 30, 0x2400, 0x3800);
    ASSERT_GT(Play(), 0) << "the play never settled";
    EXPECT_NE(gMatch.caughtFly, 0);
    EXPECT_LT(FirstTouch(), SLOT_LEFT); // an infielder's ball
    EXPECT_TRUE(Retired(*gMatch.figBatter));
    EXPECT_EQ(gMatch.outs, 1);
}

// Typical plays with their outs and runs: a hard grounder at the shortstop with a runner on
// first and none out is turned into two; a deep fly to right with a runner on third and one out
// is caught and he tags and scores; a liner into the right-centre gap that strikes the wall puts
// nobody out and takes the runner from first to third or home; an infield pop-up is caught.
TEST_F(LivePlay, TypicalPlaysEndWithTheirOutsAndRuns) {
    constexpr int kInfielder = -1, kOutfielder = -2;
    struct Case {
        const char *play;
        int outsBefore, runnerBase; // the runner (lineup slot 1) on that base, 0 for none
        int32_t kind, speed, heading, elevation;
        int fielder; // the first to handle the ball (a slot, kInfielder or kOutfielder)
        int outs, runs;
        bool batterOut, wall; // the batter is put out; the ball strikes the wall
        int runnerReaches;    // the least base the runner ends on (4 home), 0 for no test
    };
    const int32_t toShort = HeadingTo(gMatch.landmarks[SLOT_SHORT]);
    const Case cases[] = {
        {"grounder to short", 0, 1, 3, 32, toShort, 0xFF00, SLOT_SHORT, 2, 0, true, false, 0},
        {"deep fly to right", 1, 3, 1, 38, 0x1000, 0x2000, SLOT_RIGHT, 2, 1, true, false, 0},
        {"liner off the right-centre wall", 0, 1, 2, 40, 0x1800, 0x0C00, kOutfielder, 0, -1,
         false, true, 3},
        {"infield pop-up", 0, 0, 4, 30, 0x2400, 0x3800, kInfielder, 1, 0, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.play);
        NewHalfInning();
        gMatch.outs = uint8_t(c.outsBefore);
        FieldPlayer *runner = c.runnerBase ? &Runner(1, c.runnerBase) : nullptr;
        Contact(c.kind, c.speed, c.heading, c.elevation);
        ASSERT_GT(Play(), 0) << "the play never settled\n" << Situation();
        if (c.fielder == kInfielder) {
            EXPECT_LT(FirstTouch(), SLOT_LEFT);
        } else if (c.fielder == kOutfielder) {
            EXPECT_GE(FirstTouch(), SLOT_LEFT);
        } else {
            EXPECT_EQ(FirstTouch(), c.fielder);
        }
        EXPECT_EQ(offTheWall, c.wall);
        EXPECT_EQ(Retired(*gMatch.figBatter), c.batterOut) << Situation();
        EXPECT_EQ(gMatch.outs, c.outs) << Situation();
        if (c.runs >= 0) {
            EXPECT_EQ(RunsOf(1), c.runs);
        }
        if (c.runnerReaches) {
            ASSERT_NE(runner, nullptr);
            EXPECT_FALSE(Retired(*runner));
            EXPECT_GE(runner->curBase, c.runnerReaches) << Situation();
            EXPECT_EQ(RunsOf(1), runner->curBase >= 4 ? 1 : 0);
        }
    }
}

// A liner off the fence, then the ball held with nothing left to play: the second baseman has
// it on second, the pitcher (who came over for third while the third baseman chased the ball)
// still stands on third, the batter-runner is on first and a runner on second, one out. A ball
// off the wall can no longer be caught for an out, so the runners play the rest of it as free
// runners; were they still tagging up (a rule that ignores the hold flag) every release of the
// throw back to the pitcher would draw them off and every catch on third send them back, and
// the ball would pass between second and third for good.
TEST_F(LivePlay, AfterALinerOffTheFenceTheBallBackToThePitcherOnThirdEndsThePlay) {
    gMatch.play.flyBall = 1; // as the batter's launch of a liner sets it
    BALL_Launch(FieldPoint{0, 88, 0}, 48, 0x2000, 0x0C00);
    for (int tick = 0; tick < 400 && !gMatch.ball.struckWall; ++tick) {
        ASSERT_EQ(gMatch.ball.notLanded, 1) << "the liner landed short of the fence";
        BALL_FlightEvents();
    }
    ASSERT_EQ(gMatch.ball.struckWall, 1) << "the liner never reached the fence";
    EXPECT_EQ(gMatch.ball.notLanded, 0);
    EXPECT_EQ(gMatch.play.flyBall, 0);
    BALL_Stop();

    gMatch.outs = 1;
    gMatch.play.aggressiveness = 1;
    gMatch.batter.hitKind = 2;
    FieldPlayer &batter = *gMatch.figBatter;
    PlaceFigure(batter, FIELD_BasePoint(1));
    batter.curBase = batter.moveMode = batter.figWork7 = 1;
    FieldPlayer &onSecond = Runner(2, 2);
    std::memset(gMatch.runners, 0, sizeof gMatch.runners);
    gMatch.runners[0] = &batter;
    gMatch.runners[2] = &onSecond;
    FieldPlayer *pitcher = gMatch.figPitcher, *second = gMatch.fig2B;
    STATS_WriteField(pitcher->lineup->words, kLineupArm, 6);
    PlaceFigure(*pitcher, FIELD_BasePoint(3));
    PlaceFigure(*second, FIELD_BasePoint(2));
    PlaceFigure(*gMatch.fig1B, FIELD_BasePoint(1));
    gMatch.covers[1] = gMatch.fig1B;
    gMatch.covers[2] = second;
    gMatch.covers[3] = pitcher;
    BALL_SetHolder(second);
    gMatch.ball.ballPos = FieldPoint{second->posX, 64, second->posZ};
    gMatch.phaseNumber = kGotBall;
    gMatch.runPhase = RUNPHASE_RUNFREE;

    ASSERT_GT(Play(), 0) << "the play never settled: " << throws.size() << " throws\n"
                         << Situation();
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_EQ(throws[0].thrower, SLOT_SECOND);
    EXPECT_EQ(throws[0].base, 15); // nothing to play: to the pitcher
    EXPECT_EQ(throws[0].receiver, SLOT_PITCHER);
    EXPECT_EQ(gMatch.ballHolder, pitcher);
    EXPECT_EQ(gMatch.outs, 1);
    EXPECT_TRUE(FIELD_OnBase(&batter, 1));
    EXPECT_TRUE(FIELD_OnBase(&onSecond, 2));
}

// A ground ball foul down the third-base line is dead from the moment it is foul until the next
// pitch: a fielder who has it on a bag puts nobody out. Neither the batter-runner on his way to
// first when the first baseman picks the ball up on the bag, nor, with the bases loaded, the
// runner from second whom the swing forced on and who has gone back to his base when the third
// baseman, holding the ball a stride off third, is placed for the same batter's next pitch (that
// out fell after the play's crediting: no pitcher was credited with it).
TEST_F(LivePlay, AFielderWithAFoulBallOnABagPutsNobodyOut) {
    struct Case {
        const char *what;
        int runners; // on bases 1..runners
        int fielder, base;
        int offX, offZ; // where on the bag he stands
        bool back;      // the runners go back to their bases, then the fielders to their spots
    };
    for (const Case &c :
         {Case{"the first baseman picks it up on first", 0, SLOT_FIRST, 1, 0, 0, false},
          Case{"the third baseman leaves third with it", 3, SLOT_THIRD, 3, -29, -15, true}}) {
        SCOPED_TRACE(c.what);
        NewHalfInning();
        foul = false;
        for (int base = 1; base <= c.runners; ++base)
            Runner(base, base);
        Contact(3, 26, HeadingTo(FieldPoint{-1500, 0, -200}), 0xFF00);
        for (int step = 0; step < kSettleSteps && !foul; ++step)
            Step();
        ASSERT_TRUE(foul) << Situation();
        if (c.back) {
            // The end of the foul play: every runner back on the base he held at the pitch.
            int step = 0;
            while (!RUNNER_StartRunning()) {
                ASSERT_LT(++step, kSettleSteps) << Situation();
                Step();
                RUNNER_Update(1);
            }
        }
        FieldPlayer &holder = gMatch.fieldingSide[c.fielder];
        const FieldPoint &bag = FIELD_BasePoint(c.base);
        PlaceFigure(holder, FieldPoint{bag.x + c.offX, 0, bag.z + c.offZ});
        BALL_Stop();
        BALL_SetHolder(&holder);
        if (c.back)
            FIELD_AssignFielders(1);
        else
            PLAY_HolderOnBase(); // as the pick-up checks his bag
        EXPECT_EQ(gMatch.outs, 0) << Situation();
        for (const FieldPlayer *r : gMatch.runners) {
            if (r) {
                EXPECT_FALSE(Retired(*r)) << "runner from base " << int(r->figWork7);
            }
        }
    }
}

// A slow roller fair toward third, and the runner from third breaking for the plate a step off
// it (a squeeze): he crosses while the ball, short of 1,440 units, may still roll foul, so his
// run waits. Turned toward the first-base side (as a bounce off a bag may turn it) it rolls
// into foul ground: a foul, no run (counted at once, the run stood, and the runner, sent back
// to third with the foul, scored again later or was left on base). Fielded, it is fair and
// the run counts.
TEST_F(LivePlay, ARunWaitsWhileTheBallMayStillRollFoul) {
    for (const bool turned : {true, false}) {
        SCOPED_TRACE(turned ? "turned foul" : "fielded");
        NewHalfInning();
        foul = false;
        FieldPlayer &onThird = Runner(3, 3);
        Contact(3, 14, HeadingTo(FieldPoint{-1400, 0, 200}), 0xFF00);
        PlaceFigure(onThird, FieldPoint{-60, 0, 10});
        RUNNER_SetTarget(&onThird, 3, 4, RUNMODE_NORMAL);
        int step = 0;
        for (; step < kSettleSteps && (onThird.curBase < 4 || gMatch.ball.notLanded); ++step)
            Step();
        ASSERT_EQ(onThird.curBase, 4) << Situation();
        ASSERT_EQ(gMatch.ballHolder, nullptr) << "fielded before he crossed";
        ASSERT_EQ(gMatch.ball.notLanded, 0);
        ASSERT_EQ(gMatch.ball.foul, 0);
        EXPECT_EQ(RunsOf(1), 0) << "the run counted while the ball could still roll foul";
        if (turned) {
            BallState &b = gMatch.ball;
            b.velFx = FixPoint{6 << 16, 0, -(6 << 16)};
            for (; step < kSettleSteps && !foul; ++step)
                Step();
            ASSERT_TRUE(foul) << Situation();
            EXPECT_EQ(RunsOf(1), 0);
        } else {
            for (; step < kSettleSteps && !gMatch.ballHolder; ++step)
                Step();
            ASSERT_NE(gMatch.ballHolder, nullptr) << Situation();
            Step();
            EXPECT_EQ(RunsOf(1), 1) << Situation();
        }
    }
}

// ---- the sweep ------------------------------------------------------------------------------

bool Soak() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

// One batted ball of the sweep.
struct Batted {
    int32_t kind, speed, heading, elevation;
};

// Batted balls of every kind through their speeds and elevations, headings from the first-base
// line to the third-base line, against the bases in each of their eight states with none, one
// or two out. A fair ball that stays in the park settles (all still, the ball held) within the
// sweep's bound with the books whole: the outs made are the batting figures retired, and with
// fewer than three out every other one of them has scored (the runs) or stands still on a base
// of his own. A foul or a ball over the fence is the at-bat machine's to end and is only
// counted. ./test plays every 23rd case; GAME_SOAK=1 plays them all.
TEST_F(LivePlay, EveryPlayOfTheSweepSettlesWithTheBooksWhole) {
    struct Kind {
        int32_t kind;
        std::vector<int32_t> speeds, elevations;
    };
    const Kind kinds[] = {
        {1, {25, 32, 40, 48}, {2730, 5000, 8000}},   // flies
        {2, {20, 30, 40, 50}, {300, 1300, 2500}},    // line drives
        {3, {15, 25, 35, 45}, {-9000, -4000, -600}}, // ground balls
        {4, {15, 25, 35}, {11000, 14000, 17500}},    // pop-ups
    };
    std::vector<Batted> balls;
    for (const Kind &k : kinds)
        for (int32_t speed : k.speeds)
            for (int32_t elevation : k.elevations)
                for (int32_t heading = 0x0200; heading < 0x4000; heading += 0x0800)
                    balls.push_back(Batted{k.kind, speed, heading, elevation});

    const bool soak = Soak();
    const int stride = soak ? 1 : 23;
    int played = 0, settled = 0, slow = 0, fouls = 0, overFence = 0, maxSteps = 0;
    int outsMade[4] = {}, runs = 0;
    int index = 0;
    for (const Batted &ball : balls) {
        for (int bases = 0; bases < 8; ++bases) {
            for (int outs = 0; outs < 3; ++outs, ++index) {
                if (index % stride) continue;
                NewHalfInning();
                foul = false;
                gMatch.outs = uint8_t(outs);
                std::vector<FieldPlayer *> batting{gMatch.figBatter};
                for (int base = 1; base <= 3; ++base)
                    if (bases & (1 << (base - 1))) batting.push_back(&Runner(base, base));
                Contact(ball.kind, ball.speed, ball.heading, ball.elevation);
                ++played;
                const std::string what =
                    "kind " + std::to_string(ball.kind) + " speed " + std::to_string(ball.speed) +
                    " heading " + std::to_string(ball.heading) + " elevation " +
                    std::to_string(ball.elevation) + ", bases " + std::to_string(bases) + ", " +
                    std::to_string(outs) + " out";
                int32_t steps = -1;
                bool left = false;
                for (int32_t step = 1; step <= kSweepSteps; ++step) {
                    Step();
                    if (foul || gMatch.ball.overWall) {
                        left = true;
                        break;
                    }
                    if (gMatch.phaseNumber == kSettled && AllStill() && gMatch.ballHolder &&
                        !gMatch.ball.moving) {
                        steps = step;
                        break;
                    }
                }
                if (left) {
                    ++(foul ? fouls : overFence);
                    continue;
                }
                if (steps < 0) {
                    ADD_FAILURE() << "never settled: " << what << "\n" << Situation();
                    continue;
                }
                if (steps > kSettleSteps) ++slow;
                ++settled;
                maxSteps = std::max(maxSteps, int(steps));
                EXPECT_EQ(FIG_Side(gMatch.ballHolder), 0) << what;

                const int made = gMatch.outs - outs;
                int retired = 0, home = 0;
                int standing[4] = {};
                for (FieldPlayer *r : batting) {
                    if (Retired(*r)) {
                        ++retired;
                    } else if (r->curBase >= 4) {
                        ++home;
                    } else if (r->curBase >= 1) {
                        ++standing[r->curBase];
                        EXPECT_EQ(r->moving, 0) << what;
                        // With three out the runners stop where the third out found them.
                        if (gMatch.outs < 3) {
                            EXPECT_TRUE(FIELD_OnBase(r, r->curBase)) << what;
                        }
                    }
                }
                EXPECT_LE(gMatch.outs, 3) << what;
                EXPECT_EQ(retired, made) << what;
                EXPECT_LE(RunsOf(1), int(batting.size()) - made) << what;
                if (gMatch.outs < 3) {
                    EXPECT_EQ(RunsOf(1), home) << what;
                    for (int base = 1; base <= 3; ++base)
                        EXPECT_LE(standing[base], 1) << "two on base " << base << ": " << what;
                    EXPECT_EQ(retired + home + standing[1] + standing[2] + standing[3],
                              int(batting.size()))
                        << "a runner left between the bases: " << what;
                }
                ++outsMade[std::min(made, 3)];
                runs += RunsOf(1);
            }
        }
    }
    std::printf("  %d plays: %d settled (at most %d steps, %d past %d), %d foul, %d over the "
                "fence; outs made 0/1/2/3: %d/%d/%d/%d; %d runs\n",
                played, settled, maxSteps, slow, kSettleSteps, fouls, overFence, outsMade[0],
                outsMade[1], outsMade[2], outsMade[3], runs);
    // Most of the sweep is in play, and its plays make outs and score runs both.
    EXPECT_GT(settled, played * 3 / 4);
    EXPECT_GT(outsMade[1] + outsMade[2] + outsMade[3], settled / 4);
    EXPECT_GT(runs, 0);
}

} // namespace
