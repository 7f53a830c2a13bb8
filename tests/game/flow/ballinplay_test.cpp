// The ball in play: the zones of ground points at their boundaries, the announcement of a
// batted ball, and the states from contact to the end of the live play, stepped as the frame
// loop steps them (ball, figures, the computer fielding share, the state) through the real
// fielders and runners on the data set's motion file.
#include "game/flow/ballinplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/flowsupport.h"
#include "game/flow/frameloop.h"
#include "game/flow/pitchcycle.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/play/runnerbits.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "liveplayblock.h"
#include "motionfixture.h"

namespace {

int32_t AngleOf(int32_t x, int32_t z) {
    return (iatan2(-x, z) + 128) & 1023;
}

// A ground point at zone angle a whose ground length (as the zone test measures it) is d: the
// nearest integer points around the circle of radius d, searched outward.
bool PointAt(int32_t a, int32_t d, int32_t &x, int32_t &z) {
    const int32_t h = ((a - 128) & 1023) * 64; // a 16-bit angle from +z toward -x
    const int32_t cx = -int32_t((int64_t(isin(h)) * d) >> 16);
    const int32_t cz = int32_t((int64_t(icos(h)) * d) >> 16);
    for (int32_t r = 0; r <= 40; ++r)
        for (int32_t dx = -r; dx <= r; ++dx)
            for (int32_t dz = -r; dz <= r; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                if (AngleOf(cx + dx, cz + dz) == a &&
                    int32_t(vectorlength2d(cx + dx, cz + dz)) == d) {
                    x = cx + dx;
                    z = cz + dz;
                    return true;
                }
            }
    return false;
}

class HitZones : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        WALL_Clear();
    }
    void TearDown() override { WALL_Clear(); }
    int32_t ZoneAt(int32_t a, int32_t d, uint8_t hitKind) {
        int32_t x = 0, z = 0;
        EXPECT_TRUE(PointAt(a, d, x, z)) << "no point at angle " << a << " length " << d;
        gMatch.batter.hitKind = hitKind;
        return FLOW_ClassifyHitLocation(x, z, 0);
    }
};

TEST_F(HitZones, EachBoundaryOfAngleAndDistance) {
    struct Case {
        int32_t a, d;
        uint8_t kind;
        int32_t zone;
    };
    const uint8_t fly = HIT_FLY, ground = HIT_GROUND;
    const Case cases[] = {
        // Near the plate: anything but a ground ball is 9, in fair or foul ground; a grounder
        // inside the widened fair quarter is -1, outside it the foul zones.
        {256, 448, fly, ZONE_NEAR_PLATE},
        {60, 448, fly, ZONE_NEAR_PLATE},
        {256, 448, ground, ZONE_BEHIND},
        {256, 449, ground, ZONE_UP_MIDDLE},
        {60, 448, ground, ZONE_FOUL},
        // The widened fair quarter: 116 and 396 are outside, 117 and 395 inside on the line.
        {116, 1200, fly, ZONE_FOUL},
        {117, 1200, fly, ZONE_LINE},
        {139, 1200, fly, ZONE_LINE},
        {140, 1200, fly, ZONE_SHORT_Z},
        {372, 1200, fly, ZONE_SHORT_X},
        {373, 1200, fly, ZONE_LINE},
        {395, 1200, fly, ZONE_LINE},
        {396, 1200, fly, ZONE_FOUL},
        // Behind the plate on the -x side: 897..1023; 896 is plain foul ground.
        {896, 1200, fly, ZONE_FOUL},
        {897, 1200, fly, ZONE_BEHIND},
        {1023, 1200, fly, ZONE_BEHIND},
        {0, 1200, fly, ZONE_FOUL},
        // Deep: beyond 2,160, split at 210 and 302; the line zone comes first.
        {209, 2161, fly, ZONE_DEEP_Z},
        {210, 2161, fly, ZONE_DEEP_MIDDLE},
        {301, 2161, fly, ZONE_DEEP_MIDDLE},
        {302, 2161, fly, ZONE_DEEP_X},
        {130, 2161, fly, ZONE_LINE},
        {209, 2160, fly, ZONE_MID_Z},
        // Short of 800 between 190 and 322 is up the middle; from 800 only 241..271 is.
        {191, 790, fly, ZONE_UP_MIDDLE},
        {200, 799, fly, ZONE_UP_MIDDLE},
        {190, 799, fly, ZONE_MID_Z},
        {189, 799, fly, ZONE_SHORT_Z},
        {321, 790, fly, ZONE_UP_MIDDLE},
        {322, 799, fly, ZONE_SHORT_X},
        {191, 800, fly, ZONE_MID_Z},
        {240, 800, fly, ZONE_MID_Z},
        {241, 800, fly, ZONE_UP_MIDDLE},
        {271, 1900, fly, ZONE_UP_MIDDLE},
        {272, 1900, fly, ZONE_MID_X},
        {255, 1200, fly, ZONE_UP_MIDDLE},
        {189, 1200, fly, ZONE_SHORT_Z},
        {190, 1200, fly, ZONE_MID_Z},
        {321, 1200, fly, ZONE_MID_X},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoneAt(c.a, c.d, c.kind), c.zone) << "angle " << c.a << " length " << c.d
                                                     << " kind " << int(c.kind);
}

TEST_F(HitZones, StadiumObjectsInTheWay) {
    WALL_SetRing(kUsualPark, int32_t(std::size(kUsualPark)));
    // Beyond the fence in fair ground, and a fair ball short of it whose point, pushed 160 out,
    // reaches it; in foul ground beyond the stands.
    gMatch.batter.hitKind = HIT_FLY;
    EXPECT_EQ(FLOW_ClassifyHitLocation(-4800, 4800, 0), ZONE_WALL);
    EXPECT_EQ(FLOW_ClassifyHitLocation(-2600, 5150, 0), ZONE_WALL);
    EXPECT_EQ(FLOW_ClassifyHitLocation(-2600, 4900, 0), ZONE_DEEP_Z); // clear of it
    EXPECT_EQ(FLOW_ClassifyHitLocation(1500, 2000, 0), ZONE_FOUL_WALL);
    EXPECT_EQ(FLOW_ClassifyHitLocation(400, 700, 0), ZONE_FOUL);
    EXPECT_EQ(FLOW_ClassifyHitLocation(300, -1200, 0), ZONE_FOUL_WALL); // into the backstop
}

TEST_F(HitZones, KeepAnswersTheLastZoneAndNoPointGivesMinusTwo) {
    gMatch.batter.hitKind = HIT_FLY;
    EXPECT_EQ(FLOW_ClassifyHitLocation(-1500, 1500, 0), ZONE_UP_MIDDLE);
    EXPECT_EQ(FLOW_ClassifyHitLocation(99999, 99999, 1), ZONE_UP_MIDDLE);
    EXPECT_EQ(gMatch.lastZone, ZONE_UP_MIDDLE);

    WALL_SetRing(kUsualPark, int32_t(std::size(kUsualPark)));
    const std::set<int32_t> zones = {-4, -3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::set<int32_t> seen;
    for (uint8_t kind : {HIT_FLY, HIT_GROUND})
        for (int32_t d : {0, 200, 448, 449, 799, 800, 2160, 2161, 4000, 6000})
            for (int32_t a = 0; a < 1024; ++a) {
                const int32_t h = ((a - 128) & 1023) * 64;
                const int32_t x = -int32_t((int64_t(isin(h)) * d) >> 16);
                const int32_t z = int32_t((int64_t(icos(h)) * d) >> 16);
                gMatch.batter.hitKind = kind;
                const int32_t zone = FLOW_ClassifyHitLocation(x, z, 0);
                ASSERT_TRUE(zones.count(zone)) << zone << " at " << x << "," << z;
                EXPECT_EQ(FLOW_ClassifyHitLocation(0, 0, 1), zone);
                seen.insert(zone);
            }
    EXPECT_EQ(seen, zones); // every zone is reached, none other
}

// ---- the states, stepped through the play code ------------------------------------------------

constexpr int32_t kStepLimit = 2000;

class BallInPlay : public LivePlayTest {
protected:
    void SetUp() override {
        LivePlayTest::SetUp();
        if (HasFatalFailure()) return;
        NewLivePlayBlock();
        gMatch.innings = 9;
        gMatch.contactHeight = 88;
        PBYP_ClearEvents();
    }

    static FieldPlayer &Runner(int slot, int base) {
        FieldPlayer &r = gMatch.battingSide[slot];
        r.idWord |= ID_ACTIVE;
        PlaceFigure(r, FIELD_BasePoint(base));
        r.curBase = r.moveMode = uint8_t(base);
        return r;
    }

    // The pitch cycle's part of a contact (the runner slots, the batter off to first), then the
    // batted ball as the test wants it and the contact state's work on the figures: the live
    // play starts in PHASE_BALLISLOOSE.
    void Batted(int32_t hitKind, int32_t speed, int32_t heading, int32_t elevation) {
        RUNNER_RebuildSlots();
        FLOW_SetPhase(PHASE_CONTACTMADE);
        PLAY_SetStartDelays();
        gMatch.batter.hitKind = uint8_t(hitKind);
        BALL_Launch(FieldPoint{0, 88, 0}, speed, heading, elevation);
        RUNNER_SetTarget(gMatch.figBatter, 0, 1, RUNMODE_NORMAL);
        FLOW_SendFieldersAndRunners();
        FLOW_SetPhase(PHASE_BALLISLOOSE);
    }

    // One game step as the frame loop runs it; the phase path gets each new state.
    void Step() {
        GAME_StepBall();
        GAME_StepFigureAnims();
        FLOW_FieldingTick();
        gMatch.phaseHandler();
        if (path.empty() || path.back() != gMatch.phaseNumber) path.push_back(gMatch.phaseNumber);
    }
    // Steps until the play reaches PHASE_ENDPLAY1; the steps it took, or -1 past the limit.
    int32_t PlayOut() {
        path.assign(1, gMatch.phaseNumber);
        for (int32_t step = 1; step <= kStepLimit; ++step) {
            Step();
            if (gMatch.phaseNumber == PHASE_ENDPLAY1) return step;
        }
        return -1;
    }
    std::string Path() const {
        std::string s;
        for (uint8_t n : path)
            s += std::string(s.empty() ? "" : " ") + FLOW_PhaseName(n);
        return s;
    }
    static std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const PbypEvent &e : PBYP_Events())
            out.push_back(e.caption);
        return out;
    }

    std::vector<uint8_t> path;
};

std::vector<uint8_t> Phases(std::initializer_list<uint8_t> list) {
    return std::vector<uint8_t>(list);
}

TEST_F(BallInPlay, AFlyOverTheFenceIsAHomeRunAndEveryRunnerCirclesTheBases) {
    FieldPlayer &onSecond = Runner(2, 2);
    Batted(HIT_FLY, 60, 0x2000, 0x2000);
    gMatch.longBall = 1;
    ASSERT_GT(PlayOut(), 0) << Path();
    EXPECT_EQ(path, Phases({PHASE_BALLISLOOSE, PHASE_HOMERUN, PHASE_HOMERUN2, PHASE_ENDPLAY1}))
        << Path();
    EXPECT_EQ(gMatch.homeRunFlag, 1);
    EXPECT_EQ(gMatch.groundDoubleFlag, 0);
    EXPECT_EQ(gMatch.longBall, 0);
    // Both have come home and are off to the dugout (the runs are scored at the end of play).
    EXPECT_GE(gMatch.figBatter->curBase, 4);
    EXPECT_GE(onSecond.curBase, 4);
    EXPECT_EQ(gMatch.figBatter->moveMode, 5);
    EXPECT_EQ(onSecond.moveMode, 5);
    EXPECT_EQ(gMatch.betweenPlays, 1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Homerun", "PlayHomerComment"}));
    EXPECT_EQ(PBYP_Events()[0].priority, 11);
    EXPECT_EQ(PBYP_Events()[0].args[0], 0); // the bases were not loaded
    EXPECT_EQ(PBYP_Events()[1].priority, 12);
    EXPECT_EQ(PBYP_Events()[1].args[1], 0); // no error on the play
}

TEST_F(BallInPlay, AFoulEndsThePlayAfterTheWatchAndKeepsTwoStrikes) {
    gMatch.strikes = 3; // two before the pitch, and the batted ball
    Batted(HIT_GROUND, 30, -0x0C00, 0x0400);
    const int32_t steps = PlayOut();
    ASSERT_GT(steps, 0) << Path();
    EXPECT_EQ(path.back(), PHASE_ENDPLAY1);
    EXPECT_EQ(gMatch.foulFlag, 1);
    EXPECT_GT(gMatch.foulTimer, 45);
    EXPECT_EQ(gMatch.strikes, 2);
    EXPECT_STREQ(INGAME_Record().callText, "Foul");
}

TEST_F(BallInPlay, ThreeOutsOnAThrowEndTheLivePlayAtOnce) {
    // Two out, a runner on first, a grounder at the shortstop: the force at second is the third
    // out while the batter is still on his way to first.
    gMatch.outs = 2;
    Runner(1, 1);
    const FieldPoint &shortstop = gMatch.landmarks[SLOT_SHORT];
    Batted(HIT_GROUND, 26, iatan2w(-shortstop.x, shortstop.z) & 0xFFFF, 0xFF00);
    path.assign(1, gMatch.phaseNumber);
    bool ended = false;
    for (int32_t step = 0; step < kStepLimit; ++step) {
        Step();
        if (gMatch.outs >= 3) {
            // The step that made the third out ends the live play.
            EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY1) << Path();
            EXPECT_NE(gMatch.figBatter->moving, 0); // still running
            ended = true;
            break;
        }
        ASSERT_NE(gMatch.phaseNumber, PHASE_ENDPLAY1) << "ended with " << int(gMatch.outs)
                                                       << " outs: " << Path();
    }
    ASSERT_TRUE(ended) << Path();
    EXPECT_EQ(path, Phases({PHASE_BALLISLOOSE, PHASE_GOTBALL, PHASE_ENDPLAY1})) << Path();
}

TEST_F(BallInPlay, TheBallBackWithThePitcherEndsThePlay) {
    Batted(HIT_GROUND, 20, 0x2000, 0xFF00); // a comebacker
    ASSERT_GT(PlayOut(), 0) << Path();
    EXPECT_EQ(path.back(), PHASE_ENDPLAY1);
    EXPECT_GT(gMatch.holdCounter, 5);
    EXPECT_EQ(gMatch.ballHolder, gMatch.figPitcher) << Path();
}

// A foul fly into the stands, then the next pitch's set-up and a person's pick-off that he never
// throws: the pitcher who keeps the ball ends the play. The foul's passage over the wall was left
// marked on the ball, and the got-ball state took it for a ball thrown out of play each step, so
// the play stood until he threw.
TEST_F(BallInPlay, APickOffAfterAFoulIntoTheStandsEndsWithThePitcherHoldingTheBall) {
    gPlayHooks.padQuery = [](const PadRecord *, int32_t, int32_t) -> int32_t { return 0; };
    gMatch.strikes = 1;
    Batted(HIT_FLY, 60, -0x0800, 0x2000);
    ASSERT_GT(PlayOut(), 0) << Path();
    ASSERT_EQ(gMatch.foulFlag, 1) << Path();
    ASSERT_EQ(gMatch.ball.overWall, 1) << "the foul did not leave the park";
    FLOW_PrePitchSetup();
    BALL_SetHolder(gMatch.figPitcher);
    BALL_Stop();
    gMatch.pads[0].controlKind = 1; // a person pitches, who throws for himself
    gMatch.figPitcher->pad = &gMatch.pads[0];
    gMatch.pickoffFlag = 1;
    FLOW_SetPhase(PHASE_PICKOFF);
    const int32_t steps = PlayOut();
    ASSERT_GT(steps, 0) << Path();
    EXPECT_EQ(path, Phases({PHASE_PICKOFF, PHASE_GOTBALL, PHASE_ENDPLAY1})) << Path();
    // Ended by his hold (73 steps), not by the throw the computer makes at last for a person who
    // has not thrown in his time (1,646 steps, with the mark left).
    EXPECT_GT(gMatch.holdCounter, 5);
    EXPECT_LT(steps, 200);
    EXPECT_EQ(gMatch.ballHolder, gMatch.figPitcher);
}

TEST_F(BallInPlay, AThrowOutOfTheParkGivesEveryRunnerTheBaseBeyondHisTarget) {
    FieldPlayer &onFirst = Runner(1, 1);
    RUNNER_RebuildSlots();
    FieldPlayer *batter = gMatch.figBatter;
    RUNNER_SetTarget(batter, 0, 1, RUNMODE_NORMAL);
    RUNNER_SetTarget(&onFirst, 1, 2, RUNMODE_NORMAL);
    // A throw from short right, gone over the stands on the first-base side.
    BALL_Throw(FieldPoint{-300, 72, 2400}, FieldPoint{1600, 72, 600}, 26, 0);
    gMatch.ball.overWall = 1;
    FLOW_SetPhase(PHASE_GOTBALL);
    ASSERT_GT(PlayOut(), 0) << Path();
    EXPECT_EQ(path, Phases({PHASE_GOTBALL, PHASE_TAKEONEBASE, PHASE_ENDPLAY1})) << Path();
    EXPECT_EQ(batter->curBase, 2);
    EXPECT_EQ(onFirst.curBase, 3);
    EXPECT_EQ(gMatch.oneBase, 0);
}

TEST_F(BallInPlay, AWalkForcesTheBatterToFirstAndTheRunnerAhead) {
    // The runner on first stands on his base, or is in the middle of a lead step (his
    // animation holds him, so the force cannot start him at once).
    for (const int leadSteps : {0, 3}) {
        SetUp();
        FieldPlayer &onFirst = Runner(1, 1);
        RUNNER_RebuildSlots();
        gMatch.runPhase = RUNPHASE_LEADOFF;
        for (int i = 0; i < leadSteps; ++i) {
            RUNNER_LeadStep(&onFirst);
            for (int t = 0; t < (i + 1 < leadSteps ? 40 : 4); ++t)
                GAME_StepFigureAnims();
        }
        gMatch.balls = 4;
        gMatch.foulFlag = 1; // a foul on an earlier pitch of his
        gMatch.plateUmpire->figFlags |= FIGFLAG_ENDED; // his call is made
        PLAY_BallToPitcher();
        FLOW_SetPhase(PHASE_BATTERWALKED);
        ASSERT_GT(PlayOut(), 0) << Path() << " lead steps " << leadSteps << " runner at "
                                << onFirst.posX << "," << onFirst.posZ << " base "
                                << int(onFirst.curBase) << " mode " << int(onFirst.moveMode)
                                << " fig " << onFirst.figFlags << " seq " << onFirst.animSeq;
        EXPECT_EQ(path, Phases({PHASE_BATTERWALKED, PHASE_BATTERWALKED2, PHASE_ENDPLAY1}))
            << Path();
        EXPECT_EQ(gMatch.figBatter->curBase, 1);
        EXPECT_EQ(onFirst.curBase, 2);
        EXPECT_EQ(gMatch.ballHolder, gMatch.figCatcher);
        EXPECT_EQ(gMatch.runPhase, RUNPHASE_IDLE);
        EXPECT_EQ(gMatch.foulFlag, 0); // the walk is no foul
        EXPECT_STREQ(INGAME_Record().callText, "Walk");
        TearDown();
    }
    SetUp();
}

TEST_F(BallInPlay, ABallThatBouncesOverTheFenceIsAGroundRuleDouble) {
    // A low fence (2.5 feet) that a line drive into the gap clears on its bounce.
    WallVertex low[std::size(kUsualPark)];
    for (size_t i = 0; i < std::size(kUsualPark); ++i) {
        low[i] = kUsualPark[i];
        low[i].height = 40;
    }
    WALL_SetRing(low, int32_t(std::size(low)));
    // Slow outfielders, so the ball gets to the fence.
    for (int slot = SLOT_LEFT; slot <= SLOT_RIGHT; ++slot)
        for (const StatField *f : {&kLineupSpeed, &kLineupReaction})
            STATS_WriteField(gMatch.fieldingSide[slot].lineup->words, *f, 0);
    FieldPlayer &onFirst = Runner(1, 1);
    Batted(HIT_LINE, 45, 0x2000, 0x0C00); // to centre
    ASSERT_GT(PlayOut(), 0) << Path();
    EXPECT_EQ(path, Phases({PHASE_BALLISLOOSE, PHASE_GROUNDDOUBLE, PHASE_ENDPLAY1})) << Path();
    EXPECT_EQ(gMatch.groundDoubleFlag, 1);
    EXPECT_EQ(gMatch.homeRunFlag, 0);
    // Two bases each from where they began: the batter stops at second.
    EXPECT_EQ(gMatch.figBatter->curBase, 2);
    EXPECT_EQ(onFirst.curBase, 3);
}

TEST_F(BallInPlay, AGroundRuleDoubleSendsARunnerPastHisTwoBasesBack) {
    // The runner from first had rounded third for home when the ball bounced over the fence;
    // the batter is on his way to second.
    FieldPlayer &fromFirst = Runner(1, 3);
    RUNNER_RebuildSlots();
    gMatch.runners[1] = &fromFirst; // the slot of the base he began on
    gMatch.runners[3] = nullptr;
    RUNNER_SetTarget(&fromFirst, 3, 4, RUNMODE_NORMAL);
    FieldPlayer &batter = *gMatch.figBatter;
    batter.idWord |= ID_ACTIVE;
    PlaceFigure(batter, FIELD_BasePoint(1));
    batter.curBase = batter.moveMode = 1;
    RUNNER_SetTarget(&batter, 1, 2, RUNMODE_NORMAL);
    gMatch.groundDoubleFlag = 1;
    FLOW_SetPhase(PHASE_GROUNDDOUBLE);
    ASSERT_GT(PlayOut(), 0) << Path() << " batter " << int(batter.curBase) << "/"
                            << int(batter.moveMode) << " runner " << int(fromFirst.curBase) << "/"
                            << int(fromFirst.moveMode);
    for (int step = 0; step < kStepLimit && (fromFirst.moving || batter.moving); ++step)
        Step();
    EXPECT_EQ(fromFirst.curBase, 3);
    EXPECT_EQ(fromFirst.moveMode, 3);
    EXPECT_EQ(batter.curBase, 2);
    EXPECT_EQ(gMatch.tally[gMatch.battingSideNo ? 1 : 0][TALLY_RUNS], 0);
}

TEST_F(BallInPlay, ARunnerFromFirstHomeBeforeTheBallBouncesOverScoresNoRun) {
    // Slow outfielders; the runner from first is most of the way home when a liner to centre is
    // hit, and crosses the plate after it lands, while nobody has had it. Over a low fence it
    // bounds: a ground-rule double, two bases from first is third, and no run is credited. The
    // park's own fence keeps it in: his run counts once a fielder has the ball.
    struct Case {
        const char *what;
        int16_t fence; // the fence's height; -1 as built
        bool groundDouble;
        int runs;
    } cases[] = {
        {"over a low fence on the bounce", 40, true, 0},
        {"kept in by the fence", -1, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WallVertex park[std::size(kUsualPark)];
        for (size_t i = 0; i < std::size(kUsualPark); ++i) {
            park[i] = kUsualPark[i];
            if (c.fence >= 0) park[i].height = c.fence;
        }
        WALL_SetRing(park, int32_t(std::size(park)));
        for (int slot = SLOT_LEFT; slot <= SLOT_RIGHT; ++slot)
            for (const StatField *f : {&kLineupSpeed, &kLineupReaction})
                STATS_WriteField(gMatch.fieldingSide[slot].lineup->words, *f, 0);
        FieldPlayer &fromFirst = Runner(1, 3);
        Batted(HIT_LINE, 45, 0x2000, 0x0C00);
        gMatch.runners[1] = &fromFirst; // the slot of the base he began on
        gMatch.runners[3] = nullptr;
        const FieldPoint &third = FIELD_BasePoint(3);
        PlaceFigure(fromFirst, FieldPoint{third.x * 4 / 5, third.y, third.z * 4 / 5});
        RUNNER_SetTarget(&fromFirst, 3, 4, RUNMODE_NORMAL);
        const int bat = gMatch.battingSideNo ? 1 : 0;
        const int id = FIG_StatsId(&fromFirst);
        const BattingStatRecord &box =
            STATS_Area()->batters[STATS_FigureSide(id)][STATS_FigureSlot(id)].rec[0];
        const uint32_t runsBefore = STATS_BattingField(box, BAT_RUNS);
        path.assign(1, gMatch.phaseNumber);
        int landed = -1, home = -1, held = -1;
        for (int step = 0; step < kStepLimit && gMatch.phaseNumber != PHASE_ENDPLAY1; ++step) {
            Step();
            if (landed < 0 && !gMatch.ball.notLanded) landed = step;
            if (home < 0 && fromFirst.curBase == 4) home = step;
            if (held < 0 && (gMatch.ball.overWall || gMatch.ballHolder)) held = step;
        }
        ASSERT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY1) << Path();
        EXPECT_EQ(std::count(path.begin(), path.end(), PHASE_GROUNDDOUBLE), c.groundDouble ? 1 : 0)
            << Path();
        // The case: home after the ball's landing, before anybody had it or it left the park.
        ASSERT_GE(landed, 0);
        EXPECT_GT(home, landed);
        EXPECT_GT(held, home);
        // The double waited for him back on third; else he has scored.
        if (c.groundDouble) {
            EXPECT_EQ(fromFirst.curBase, 3);
            EXPECT_EQ(fromFirst.moveMode, 3);
        } else {
            EXPECT_GE(fromFirst.curBase, 4);
        }
        EXPECT_EQ(gMatch.tally[bat][TALLY_RUNS], c.runs);
        EXPECT_EQ(gMatch.runsOnPlay, c.runs); // the runs batted in of the end of play
        EXPECT_EQ(gMatch.halfInningRuns, c.runs);
        EXPECT_EQ(STATS_BattingField(box, BAT_RUNS), runsBefore + uint32_t(c.runs));
        const std::vector<std::string> said = Captions();
        EXPECT_EQ(std::count(said.begin(), said.end(), "RunnerScores"), c.runs);
    }
}

// A runner played from a pad who holds "on" through a live play: from the pitcher's delivery
// (the steal-announcement byte set) it sends him on. Taken as a lead step it left him standing
// off his base, and the got-ball state, which ends only with every runner safe, waited on him
// for ever.
TEST_F(BallInPlay, APadRunnersGoInLivePlaySendsHimOn) {
    gPlayHooks.padQuery = [](const PadRecord *, int32_t family, int32_t action) -> int32_t {
        return family == 3 && action == 75 ? 1 : 0; // this runner on
    };
    FieldPlayer &onSecond = Runner(2, 2);
    onSecond.pad = &gMatch.pads[0];
    gMatch.stealAnnounce = 1; // the delivery set it
    const FieldPoint &shortstop = gMatch.landmarks[SLOT_SHORT];
    Batted(HIT_GROUND, 26, iatan2w(-shortstop.x, shortstop.z) & 0xFFFF, 0xFF00);
    ASSERT_GT(PlayOut(), 0) << Path() << "; the runner from second at base "
                            << int(onSecond.curBase) << " bound for " << int(onSecond.moveMode)
                            << ", lead steps " << RunnerLeadCount(&onSecond);
    EXPECT_TRUE(onSecond.curBase >= 3 || (onSecond.idWord & ID_RETIRED))
        << "base " << int(onSecond.curBase);
}

TEST_F(BallInPlay, AThrowThatGetsAwayMakesTheBallLooseAgain) {
    // Errors on: the first throw is forced to knock out of the receiver's glove.
    gGameOptions.errors = 1;
    const FieldPoint &shortstop = gMatch.landmarks[SLOT_SHORT];
    Batted(HIT_GROUND, 26, iatan2w(-shortstop.x, shortstop.z) & 0xFFFF, 0xFF00);
    path.assign(1, gMatch.phaseNumber);
    bool forced = false;
    for (int32_t step = 0; step < kStepLimit && gMatch.phaseNumber != PHASE_ENDPLAY1; ++step) {
        Step();
        if (!forced && gMatch.phaseNumber == PHASE_GOTBALL && gMatch.thrower && gMatch.ball.moving) {
            gMatch.play.forcedOutcome = CATCH_FORCE_KNOCK;
            forced = true;
        }
    }
    ASSERT_TRUE(forced) << Path();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY1) << Path();
    ASSERT_GE(path.size(), 5u) << Path();
    EXPECT_EQ(std::vector<uint8_t>(path.begin(), path.begin() + 4),
              Phases({PHASE_BALLISLOOSE, PHASE_GOTBALL, PHASE_BALLISLOOSE, PHASE_GOTBALL}))
        << Path();
    EXPECT_EQ(gMatch.play.throwResult, 0);
}

TEST_F(BallInPlay, ContactLaunchesTheBallFromThePlateAndCountsAStrike) {
    gMatch.strikes = 1;
    gMatch.batter.forcedHit = 3; // the next contact is a long fly
    gMatch.plate.batOffset[1] = 12;
    gMatch.plate.batOffset[2] = -8;
    gMatch.betweenPlays = 1;
    gMatch.foulFlag = 1; // left from the play before
    RUNNER_RebuildSlots();
    FLOW_SetPhase(PHASE_CONTACTMADE);
    gMatch.phaseHandler();
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BALLISLOOSE);
    EXPECT_EQ(gMatch.strikes, 2);
    EXPECT_EQ(gMatch.batter.hitKind, HIT_FLY);
    EXPECT_EQ(gMatch.ball.flightKind, FLIGHT_BATTED);
    const FieldPoint &home = gMatch.landmarks[LM_BASES];
    EXPECT_EQ(gMatch.ball.launchPos.x, home.x + 12);
    EXPECT_EQ(gMatch.ball.launchPos.y, 88 - 8);
    EXPECT_EQ(gMatch.ball.launchPos.z, home.z + 12);
    EXPECT_EQ((gMatch.figBatter->playFlags & PF_PITCHERMASK) >> PF_PITCHERSHIFT,
              gMatch.figPitcher->idWord & ID_SLOTMASK);
    EXPECT_EQ(gMatch.foulFlag, 0);
    EXPECT_EQ(gMatch.handover, 0);
    EXPECT_EQ(gMatch.betweenPlays, 0);
    ASSERT_EQ(PBYP_Events().size(), 1u); // one word on the ball, at contact
    EXPECT_EQ(PBYP_Events()[0].priority, 6);
}

TEST_F(BallInPlay, ABuntIsAnnouncedWithTheRunnerOnThird) {
    gMatch.batter.hitKind = HIT_BUNT;
    FieldPlayer &third = gMatch.battingSide[3];
    struct Case {
        bool onThird;
        uint8_t moveMode;
        int16_t moving;
        int32_t k;
    };
    for (const Case &c : {Case{false, 0, 0, 0}, Case{true, 3, 0, 1}, Case{true, 4, 0, 1},
                          Case{true, 4, 30, 2}, Case{true, 2, 30, 1}}) {
        PBYP_ClearEvents();
        gMatch.runners[3] = c.onThird ? &third : nullptr;
        third.moveMode = c.moveMode;
        third.moving = c.moving;
        FLOW_AnnounceContact();
        ASSERT_EQ(Captions(), std::vector<std::string>{"AnnounceBunt"});
        const PbypEvent &e = PBYP_Events()[0];
        EXPECT_EQ(e.priority, 6);
        EXPECT_EQ(e.args[0], 1);
        EXPECT_EQ(e.args[1], c.k) << "move mode " << int(c.moveMode) << " moving " << c.moving;
        EXPECT_EQ(e.args[2], GAME_FigurePlayerId(gMatch.figBatter));
    }
    gMatch.batter.hitKind = HIT_NONE;
    PBYP_ClearEvents();
    FLOW_AnnounceContact();
    EXPECT_TRUE(PBYP_Events().empty());
}

TEST_F(BallInPlay, TheContactRemarkByFlightZoneAndTheChasersTime) {
    // No chaser can be timed: always the follow-up, with the flight class and the zone.
    struct Case {
        uint8_t kind;
        FieldPoint landing;
        int32_t flightClass, zone;
    };
    for (const Case &c : {Case{HIT_FLY, {-3300, 0, 3300}, 2, ZONE_DEEP_MIDDLE},
                          Case{HIT_FLY, {-3000, 0, 3000}, 0, ZONE_DEEP_MIDDLE},
                          Case{HIT_POPUP, {-3300, 0, 3300}, 2, ZONE_DEEP_MIDDLE},
                          Case{HIT_POPUP, {-300, 0, 300}, 1, ZONE_NEAR_PLATE}}) {
        PBYP_ClearEvents();
        gMatch.batter.hitKind = c.kind;
        gMatch.ball.landingPos = c.landing;
        FLOW_AnnounceContact();
        ASSERT_EQ(Captions(), std::vector<std::string>{"HitSpecificPitch"});
        EXPECT_EQ(PBYP_Events()[0].argc, 2);
        EXPECT_EQ(PBYP_Events()[0].args[0], c.flightClass);
        EXPECT_EQ(PBYP_Events()[0].args[1], c.zone);
        EXPECT_EQ(gMatch.contactRemark, 1);
    }
    // A deep fly the first chaser cannot reach in the ball's time: the remark on the pitch hit,
    // unless the pre-pitch remark took its second bit.
    gMatch.batter.hitKind = HIT_FLY;
    gMatch.ball.landingPos = FieldPoint{-3300, 0, 3300};
    gMatch.ball.ticksLeft = 100;
    gMatch.chasers[0] = gMatch.figCF;
    gMatch.chaserTicks[0] = 60000;
    gMatch.inning = 4;
    for (uint8_t remark : {0, 2}) {
        PBYP_ClearEvents();
        gMatch.remarkWord = remark;
        FLOW_AnnounceContact();
        ASSERT_EQ(PBYP_Events().size(), 1u);
        const PbypEvent &e = PBYP_Events()[0];
        if (remark == 0) {
            EXPECT_EQ(e.argc, 4);
            EXPECT_EQ(e.args[0], ZONE_DEEP_MIDDLE);
            EXPECT_EQ(e.args[3], 4);
            EXPECT_EQ(gMatch.contactRemark, 2);
        } else {
            EXPECT_EQ(e.argc, 2);
            EXPECT_EQ(gMatch.contactRemark, 1);
        }
    }
}

TEST_F(BallInPlay, AGrounderHeadedIntoTheWallIsALongBall) {
    // A small park: its fence 40 feet down the lines (the grounder is some 850 units out after
    // the 60 ticks).
    const WallVertex small[] = {{800, -800, 128, 0}, {800, 640, 128, 0}, {-640, 640, 128, 0},
                                {-640, -800, 128, 0}};
    WALL_SetRing(small, int32_t(std::size(small)));
    gMatch.batter.hitKind = HIT_GROUND;
    BALL_Launch(FieldPoint{0, 88, 0}, 40, 0x2000, 0xFC00);
    FLOW_AnnounceContact();
    EXPECT_EQ(Captions(), std::vector<std::string>{"Longball"});
    EXPECT_EQ(PBYP_Events()[0].priority, 6);
    EXPECT_EQ(gMatch.longBall, 1);
    EXPECT_EQ(gMatch.lastZone, ZONE_WALL);
    // The same grounder in the big park stays in it.
    WALL_SetRing(kUsualPark, int32_t(std::size(kUsualPark)));
    PBYP_ClearEvents();
    gMatch.longBall = 0;
    BALL_Launch(FieldPoint{0, 88, 0}, 40, 0x2000, 0xFC00);
    FLOW_AnnounceContact();
    EXPECT_EQ(Captions(), std::vector<std::string>{"HitSpecificPitch"});
    EXPECT_EQ(gMatch.longBall, 0);
}

} // namespace

// The runners trot round the bases at the trot's pace and stride while the defence knows the
// ball is gone; the trot ends with the play. Two out: every run of it counts.
TEST_F(BallInPlay, AHomeRunIsTrottedAndTheTrotEndsWithThePlay) {
    gMatch.outs = 2;
    Runner(1, 1);
    Runner(2, 2);
    Batted(HIT_FLY, 60, 0x2000, 0x2000);
    gMatch.longBall = 1;
    path.assign(1, gMatch.phaseNumber);
    for (int32_t step = 0; step < kStepLimit && gMatch.phaseNumber != PHASE_HOMERUN2; ++step) {
        EXPECT_EQ(gMatch.play.homeRunTrot, 0) << "no trot before the ball is gone";
        Step();
    }
    ASSERT_EQ(gMatch.phaseNumber, PHASE_HOMERUN2) << Path();
    EXPECT_EQ(gMatch.play.homeRunTrot, 1);
    FieldPlayer *batter = gMatch.figBatter;
    // A leg he starts in the trot: from first on.
    for (int32_t step = 0; step < kStepLimit && !(batter->curBase >= 1 && batter->moving); ++step)
        Step();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_HOMERUN2);
    ASSERT_GT(batter->moving, 0) << "on his way round";
    EXPECT_EQ(PLAY_RunSpeed(batter), 563900) << "the trot's pace";
    EXPECT_EQ(batter->runAnim, SEQ_RUN_TROT);
    int32_t values[11], order[11];
    EXPECT_EQ(FIELD_JobRequests(values, order), 1) << "no runner play for the fielders";
    EXPECT_EQ(FIELD_DefenceTicksToBase(2, 0), 5000);
    EXPECT_EQ(FIELD_DefenceCase(), 6);

    for (int32_t step = 0; step < 4000 && gMatch.phaseNumber != PHASE_ENDPLAY4; ++step)
        Step();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY4) << Path();
    EXPECT_EQ(gMatch.play.homeRunTrot, 0) << "the trot ends with the play";
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 3) << "a three-run home run with two out";
}
