// The pitch cycle: the computer's pick-off rule and its thresholds, the reaction to a called
// pitch, the called strike and ball, whole games pitched by the computer, and the charge of a
// pitch the keyboard holds through the wind-up.
#include "game/flow/pitchcycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/flow/frameloop.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "gameground.h"
#include "leaguegame.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "motionfixture.h"
#include "platform/clock.h"

namespace {

int Count(const char *caption) {
    int n = 0;
    for (const PbypEvent &e : PBYP_Events())
        n += std::string(e.caption) == caption;
    return n;
}

TEST(PickoffRule, TheRunnerWithTheLowestThresholdAtALongEnoughLeadDrawsTheThrow) {
    struct Case {
        const char *what;
        PickoffRunner runners[3];
        uint8_t thresholds[3];
        int32_t base;
    };
    const PickoffRunner none{};
    auto on = [](int32_t lead, int32_t speed, int32_t ticksBack, bool active = true) {
        return PickoffRunner{true, active, lead, speed, ticksBack};
    };
    const Case cases[] = {
        {"nobody on", {none, none, none}, {20, 20, 20}, 15},
        {"a lead long enough", {on(5, 2, 30), none, none}, {20, 20, 20}, 1},
        {"exactly at the threshold", {on(5, 2, 20), none, none}, {20, 20, 20}, 1},
        {"a lead too short", {on(2, 2, 12), none, none}, {20, 20, 20}, 15},
        {"no lead at all", {on(0, 2, 40), none, none}, {20, 20, 20}, 15},
        {"a runner not in play", {on(5, 2, 30, false), none, none}, {20, 20, 20}, 15},
        {"a fast runner's threshold is 15 lower", {on(3, 4, 8), none, none}, {20, 20, 20}, 1},
        {"speed class 3 is not fast", {on(3, 3, 8), none, none}, {20, 20, 20}, 15},
        // 10 - 15 is -5, below any lead; a byte would wrap to 251 and turn the test around.
        {"a low threshold less the allowance", {on(1, 7, 0), none, none}, {10, 10, 10}, 1},
        {"the lowest threshold wins", {on(6, 2, 40), none, on(6, 2, 40)}, {30, 20, 25}, 3},
        {"a tie goes to the first", {on(6, 2, 40), on(6, 2, 40), none}, {25, 25, 25}, 1},
        {"the fast runner is preferred", {on(6, 2, 40), on(6, 5, 40), none}, {25, 25, 25}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FLOW_PickoffCandidateBase(c.runners, c.thresholds), c.base) << c.what;
}

// A block with both sides on the field, for the pitch states run one by one.
class PitchStates : public ::testing::Test {
protected:
    void SetUp() override {
        FieldBothSides();
        gMatch.innings = 9;
        gMatch.inning = 1;
        gMatch.battingSideNo = 0; // the home side bats: the count makes no excitement
        FLOW_SetSides();
        FLOW_SetBatter();
        gMatch.plateUmpire = &gMatch.umpires[0];
        CROWD_InitNoise();
        CROWD_AddLevel(0); // the first change clamps the level to its minimum, 400
        PBYP_ClearEvents();
    }
    void TearDown() override { gGameOptions = GameOptions{}; }
};

TEST(StrikeOutExcitement, TheInningsShareOfTheCrowdsRise) {
    // 400 + inning x 833 / innings, truncated: 492 in the first inning of nine, 1,233 in the
    // last scheduled inning of any game.
    struct Case {
        int inning, innings, rise;
    };
    for (const Case &c :
         {Case{1, 9, 492}, Case{9, 9, 1233}, Case{7, 7, 1233}, Case{3, 7, 757}, Case{12, 9, 1510}})
        EXPECT_EQ(FLOW_StrikeOutExcitement(c.inning, c.innings), c.rise)
            << c.inning << " of " << c.innings;
}

TEST_F(PitchStates, StrikeThreeForTheThirdOutRetiresTheBatterAndTheCrowdRises) {
    gMatch.strikes = 2;
    gMatch.outs = 2;
    gMatch.figBatter->idWord |= ID_ACTIVE;
    RUNNER_RebuildSlots();
    atbat::PhaseStrike();
    EXPECT_EQ(gMatch.strikes, 3);
    EXPECT_EQ(gMatch.outs, 3);
    EXPECT_EQ(gMatch.strikeOutFlag, 1);
    EXPECT_TRUE(gMatch.figBatter->idWord & ID_RETIRED);
    EXPECT_EQ(gMatch.ballHolder, gMatch.figCatcher);
    EXPECT_EQ(gMatch.phaseNumber, PHASE_STEALING);
    EXPECT_STREQ(INGAME_Record().callText, "Strike");
    EXPECT_EQ(Count("NonhitPlay"), 1);
    EXPECT_EQ(Count("RandomScoreComment"), 1);

    // The reaction alone, with the home side batting (no excitement for the count): the crowd
    // rises by the first inning's 492, named for the batting side and so counted half.
    SetUp();
    gMatch.strikes = 3;
    gMatch.outs = 3;
    gMatch.strikeFlag = 1;
    FLOW_PitchReaction();
    EXPECT_EQ(CROWD_Level(), 400 + 492 / 2);
}

TEST_F(PitchStates, TheDefenceGetsReadyThoughTheLastPlaysThrowNamedTheCatcher) {
    // The play ended with the ball in the pitcher's glove and the catcher, off his spot, still
    // named as a throw's receiver: he must still be sent back to his spot.
    FieldPlayer *pitcher = gMatch.figPitcher, *catcher = gMatch.figCatcher;
    const FieldPoint &mound = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + SLOT_CATCHER];
    pitcher->posX = mound.x;
    pitcher->posY = mound.y;
    pitcher->posZ = mound.z;
    BALL_SetHolder(pitcher);
    gMatch.ball.moving = 0;
    const FieldPoint &home = FIELD_BasePoint(0);
    catcher->posX = home.x;
    catcher->posZ = home.z;
    catcher->idWord |= ID_ACTIVE;
    gMatch.throwReceiver = catcher;
    atbat::Go(PHASE_DEFENSEREADY);
    for (int step = 0; step < 600 && gMatch.phaseNumber == PHASE_DEFENSEREADY; ++step) {
        atbat::PhaseDefenseReady();
        PLAY_ActorStep(catcher);
    }
    EXPECT_EQ(FIG_Position(catcher), spot);
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BEGINLEADOFFS);
}

TEST_F(PitchStates, AComputerPitcherThrowsOverOnlyAtALongLeadAndOnlyOnceHisTimeHasCome) {
    FieldPlayer &runner = gMatch.battingSide[3];
    auto leadOff = [&](int32_t units) {
        const FieldPoint &first = FIELD_BasePoint(1);
        runner.idWord = (runner.idWord & ~ID_LEADMASK) | ID_ACTIVE | (3u << ID_LEADSHIFT);
        runner.curBase = runner.moveMode = 1;
        runner.posX = first.x - units; // toward second
        runner.posZ = first.z;
        RUNNER_RebuildSlots();
        gMatch.pickoffFlag = 0;
        gMatch.pickoffBaseChoice = 15;
        gMatch.thrower = nullptr;
        PBYP_ClearEvents();
    };
    for (uint8_t &t : gMatch.pickoffThreshold)
        t = 20;
    gMatch.ballHolder = gMatch.figPitcher;
    const int32_t ticks = RUNNER_TicksFor(&runner, 200);
    ASSERT_GE(ticks, 20);

    // Before the pitcher's deadline nothing happens, whatever the lead.
    gMatch.frameClock = 10;
    gMatch.deadlines[0] = gMatch.deadlines[1] = 100;
    leadOff(200);
    FLOW_ComputerPickoff();
    EXPECT_EQ(gMatch.pickoffFlag, 0);

    // Then a long lead draws the throw to first, counted and commented.
    gMatch.deadlines[0] = gMatch.deadlines[1] = 0;
    FLOW_ComputerPickoff();
    EXPECT_EQ(gMatch.pickoffFlag, 1);
    EXPECT_EQ(gMatch.pickoffBaseChoice, 1);
    EXPECT_EQ(gMatch.throwStarted, 1);
    EXPECT_EQ(gMatch.thrower, gMatch.figPitcher);
    EXPECT_EQ(gMatch.throwReceiver, gMatch.fig1B);
    EXPECT_EQ(gMatch.pickoffAttempts[0], 1);
    ASSERT_EQ(Count("PickoffAttemptComment"), 1);
    EXPECT_EQ(PBYP_Events()[0].args[0], 1);
    EXPECT_EQ(PBYP_Events()[0].args[1], 1);

    // A short lead does not.
    leadOff(40);
    ASSERT_LT(RUNNER_TicksFor(&runner, 40), 20);
    FLOW_ComputerPickoff();
    EXPECT_EQ(gMatch.pickoffFlag, 0);
    EXPECT_EQ(gMatch.pickoffAttempts[0], 1);
    EXPECT_EQ(Count("PickoffAttemptComment"), 0);

    // The pitch set-up draws each base's threshold above what a runner standing near his base
    // needs to get back: a runner one step off is never thrown at.
    FLOW_PrePitchSetup();
    EXPECT_EQ(gMatch.pickoffBaseChoice, 15);
    for (uint8_t t : gMatch.pickoffThreshold)
        EXPECT_GT(int32_t(t), RUNNER_TicksFor(&runner, 40));
}

// The pitch set-up starts both of the computer pitcher's deadlines, so a deadline left from an
// earlier pitch does not let him pitch or throw over before the runners can lead; and it draws
// each base's pick-off threshold above his throw to that base, so a lead he would not beat
// draws no throw, and below a lead no runner can exceed at every pitch.
TEST_F(PitchStates, ThePitchSetUpGivesTheRunnersTimeToLeadAndThrowsOverOnlyAtRiskyLeads) {
    FieldPlayer *pitcher = gMatch.figPitcher;
    ASSERT_NE(pitcher, nullptr);
    ASSERT_EQ(pitcher->pad, nullptr);
    gMatch.frameClock = 5000;
    gMatch.deadlines[0] = gMatch.deadlines[1] = 100; // left from an earlier pitch
    FLOW_PrePitchSetup();
    EXPECT_EQ(PLAY_DeadlinePassed(), 0);
    gMatch.frameClock = 5000 + 80;
    EXPECT_EQ(PLAY_DeadlinePassed(), 0);
    gMatch.frameClock = 5000 + 81; // the first deadline: 80 ticks with no runner moving
    EXPECT_EQ(PLAY_DeadlinePassed(), 1);

    int32_t least[3] = {255, 255, 255}, most[3] = {0, 0, 0};
    for (int pitch = 0; pitch < 200; ++pitch) {
        FLOW_PrePitchSetup();
        for (int i = 0; i < 3; ++i) {
            least[i] = std::min(least[i], int32_t(gMatch.pickoffThreshold[i]));
            most[i] = std::max(most[i], int32_t(gMatch.pickoffThreshold[i]));
        }
    }
    for (int base = 1; base <= 3; ++base) {
        const int32_t throwTicks =
            PLAY_ThrowTicks(pitcher, FIG_Position(pitcher), FIELD_BasePoint(base));
        SCOPED_TRACE("base " + std::to_string(base) + ", throw " + std::to_string(throwTicks));
        EXPECT_GT(throwTicks, 0);
        EXPECT_EQ(least[base - 1], throwTicks + 15);
        EXPECT_EQ(most[base - 1], throwTicks + 39);
    }
}

TEST_F(PitchStates, TheEndOfTheLeadsMakesOnePrePitchCommentAtMost) {
    // At 3-0 the take-the-pitch remark comes on an odd draw; the intentional-walk and the
    // move-the-runner comments may apply as well, but one comment is made at most.
    static const char *const kPrePitch[] = {"PrePitchHitNRun", "PrePitchSacFly",
                                            "PrePitchTakePitch", "PrePitchIntentionalWalk",
                                            "PrePitchMoveRunner"};
    int takes = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SetUp();
        const uint32_t seeds[6] = {seed * 2654435761u, seed * 40503u,      seed * 97u,
                                   seed * 2246822519u, seed * 3266489917u, seed};
        GAME_SetRandState(seeds);
        gMatch.balls = 3;
        gMatch.strikes = 0;
        gMatch.ballHolder = gMatch.figPitcher;
        FieldPlayer &runner = gMatch.battingSide[3];
        runner.idWord |= ID_ACTIVE;
        runner.curBase = runner.moveMode = 1;
        RUNNER_RebuildSlots();
        atbat::PhaseBeginLeadoffs();
        ASSERT_EQ(gMatch.phaseNumber, PHASE_PITCHSETUP) << seed;
        int made = 0;
        for (const char *c : kPrePitch)
            made += Count(c);
        EXPECT_LE(made, 1) << seed;
        takes += Count("PrePitchTakePitch");
    }
    EXPECT_GT(takes, 0);
    EXPECT_LT(takes, 24);
}

TEST_F(PitchStates, AStealingRunnerSilencesThePlainPitchButNotTheFourthBall) {
    FieldPlayer &runner = gMatch.battingSide[3];
    runner.idWord |= ID_ACTIVE;
    runner.curBase = runner.moveMode = 1;
    RUNNER_RebuildSlots();
    ASSERT_NE(RUNNER_FindOnBase(1), nullptr);
    runner.playFlags |= PF_MARKED;
    ASSERT_NE(RUNNER_FindFlagged(nullptr), nullptr);

    gMatch.strikeFlag = 1;
    gMatch.strikes = 1;
    FLOW_PitchReaction();
    EXPECT_TRUE(PBYP_Events().empty());
    EXPECT_EQ(CROWD_Level(), 400);

    gMatch.strikeFlag = 0;
    gMatch.ballFlag = 1;
    gMatch.balls = 4;
    FLOW_PitchReaction();
    EXPECT_EQ(Count("NonhitPlay"), 1);
    EXPECT_EQ(Count("RandomScoreComment"), 1);
    EXPECT_EQ(CROWD_Level(), 1233);
}

// A throw to a base starts a play of its own: the last play's end is no longer on show, so an
// injury on it is not called before this play ends.
TEST_F(PitchStates, AThrowToABaseTakesTheLastPlaysEndOffShow) {
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.simulatedGame = 0;
    OVERLAY_Init();
    gMatch.playOverShown = 1; // left from the last play
    FieldPlayer &runner = gMatch.battingSide[3];
    const FieldPoint &first = FIELD_BasePoint(1);
    runner.idWord = (runner.idWord & ~ID_LEADMASK) | ID_ACTIVE | (3u << ID_LEADSHIFT);
    runner.curBase = runner.moveMode = 1;
    runner.posX = first.x - 200;
    runner.posZ = first.z;
    RUNNER_RebuildSlots();
    for (uint8_t &t : gMatch.pickoffThreshold)
        t = 20;
    gMatch.pickoffBaseChoice = 15;
    gMatch.ballHolder = gMatch.figPitcher;
    gMatch.frameClock = 10; // his deadline has passed
    gMatch.deadlines[0] = gMatch.deadlines[1] = 0;
    atbat::Go(PHASE_PITCHSETUP);
    atbat::PhasePitchSetup();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_PICKOFF);
    EXPECT_EQ(gMatch.betweenPlays, 0);
    EXPECT_EQ(gMatch.playOverShown, 0);

    // The first baseman hurt on the throw: his notice waits, uncalled, for the play's end.
    PBYP_ClearEvents();
    EXPECT_EQ(OVERLAY_AddInjury(FIG_Side(gMatch.fig1B), FIG_RosterSlot(gMatch.fig1B)), 0);
    for (int step = 0; step < 10; ++step)
        OVERLAY_Update();
    EXPECT_NE(OVERLAY_IsActive(OVL_INJURY), 0);
    for (const PbypEvent &e : PBYP_Events())
        EXPECT_STRNE(e.entry, "InjuryCall");
}

// In the catcher's glove, well clear of the batter (a ball within 24 units of him reaches him).
constexpr FieldPoint kPastTheBatter{144, 48, -144};

TEST_F(PitchStates, HiddenCodesMakeTheNextCalledPitchAStrikeOrStrikeThree) {
    // Code 2: the next strike is the third, whatever the count.
    gMatch.pendingCode = 2;
    atbat::PhaseStrike();
    EXPECT_EQ(gMatch.strikes, 3);
    EXPECT_EQ(gMatch.pendingCode, 0u);
    EXPECT_EQ(gMatch.strikeOutFlag, 1);

    // Code 1 turns a pitch out of the zone into a strike and is used up by it.
    SetUp();
    gMatch.ball.moving = 1;
    gMatch.ball.ticksLeft = 0; // the pitch has passed the batter
    gMatch.ball.ballPos = kPastTheBatter;
    gMatch.plate.pitchStrike = 0;
    gMatch.pendingCode = 1;
    atbat::PhaseSwingAway();
    EXPECT_EQ(gMatch.phaseNumber, PHASE_STRIKE);
    EXPECT_EQ(gMatch.pendingCode, 0u);
    SetUp();
    gMatch.ball.moving = 1;
    gMatch.ball.ticksLeft = 0;
    gMatch.ball.ballPos = kPastTheBatter;
    gMatch.plate.pitchStrike = 0;
    atbat::PhaseSwingAway();
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BALL);

    // The fourth ball is a walk.
    SetUp();
    gMatch.balls = 3;
    atbat::PhaseBall();
    EXPECT_EQ(gMatch.balls, 4);
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BATTERWALKED);
}

// Whole games without display, stepped as the frame loop steps them.
class PitchedGames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ground.Enter());
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4;
    }
    void TearDown() override {
        ANIM_FreeMotion();
        ground.Leave();
        gGameOptions = GameOptions{};
    }
    GameGround ground;
};

TEST_F(PitchedGames, EachPitchHasAtMostOnePrePitchCommentAndEveryGameEnds) {
    // The comments of the end of the leads (the bunt comment of the defence's readiness is
    // another matter).
    static const char *const kPrePitch[] = {"PrePitchHitNRun", "PrePitchSacFly",
                                            "PrePitchTakePitch", "PrePitchIntentionalWalk",
                                            "PrePitchMoveRunner"};
    for (uint32_t seed : {3u, 17u, 101u}) {
        gMatch = MatchState{};
        MATCH_UseAreas();
        for (uint8_t &side : gMatch.stats.padSide)
            side = PADSIDE_NONE;
        gMatch.simulatedGame = 1;
        const uint32_t seeds[6] = {seed, 2, 3, 4, 5, 6};
        GAME_SetRandState(seeds);
        FLOW_Init();
        CTRL_SyncPresses(); // as the frame loop starts its frames: earlier presses are not its own
        // These clubs have no ratings and may not score at all: a tie ends the game from the
        // twelfth inning, as a tied game does at the options' inning limit. Such a game takes
        // 460,000 to 510,000 steps (about 1,000 pitches, many of them fouled off).
        gMatch.inningLimit = 12;
        gMatch.steps = 1;
        int worst = 0, thisPitch = 0;
        size_t seen = 0;
        uint32_t steps = 0;
        uint8_t last = gMatch.phaseNumber;
        while (gMatch.endCode == ENDCODE_RUNNING && steps < 800000) {
            gMatch.frameClock.add(1);
            GAME_RunStep();
            ++steps;
            const std::vector<PbypEvent> &events = PBYP_Events();
            for (; seen < events.size(); ++seen)
                for (const char *c : kPrePitch)
                    thisPitch += std::string(events[seen].caption) == c;
            if (gMatch.phaseNumber == PHASE_PITCHSETUP && last != PHASE_PITCHSETUP) {
                worst = std::max(worst, thisPitch);
                thisPitch = 0;
            }
            last = gMatch.phaseNumber;
        }
        EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED) << seed << " " << FLOW_PhaseName(last);
        EXPECT_LE(worst, 1) << seed;
        EXPECT_GT(gMatch.pitchCount[0] + gMatch.pitchCount[1], 100) << seed;
        FLOW_Shutdown();
    }
}

// The computer's hit-and-run is this pitch's: when the plan of the pitch just released is the
// hit-and-run the runner on first is on his way, and a runner on first never goes with second
// taken unless the runner on second goes too (the plan of an earlier pitch, or an earlier
// batter's, once sent him so). Club games of the league, whose ratings call hit-and-runs.
struct ReleaseWatch {
    uint8_t last = 0;
    int hitAndRuns = 0, ledOff = 0, runnerGoesAlone = 0, stale = 0;
};
ReleaseWatch gRelease;

void WatchRelease() {
    ReleaseWatch &w = gRelease;
    const uint8_t phase = gMatch.phaseNumber;
    const bool released =
        w.last == PHASE_PITCHSETUP && phase != PHASE_PITCHSETUP && phase != PHASE_PICKOFF;
    w.last = phase;
    if (!released) return;
    const FieldPlayer *first = gMatch.runners[1], *second = gMatch.runners[2];
    const bool firstGoes = first && (first->playFlags & PF_MARKED);
    if (gMatch.batter.planCode == PLAN_HITRUN) {
        ++w.hitAndRuns;
        w.stale += !firstGoes;
    }
    w.ledOff += firstGoes;
    w.runnerGoesAlone += firstGoes && second && !(second->playFlags & PF_MARKED);
}

class ClubPitches : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
};

TEST_F(ClubPitches, TheRunnerOnFirstGoesOnTheHitAndRunOfThePitchReleased) {
    int hitAndRuns = 0;
    for (int game : {0, 1, 2}) {
        SetUpClubGame(game);
        gRelease = ReleaseWatch{};
        gStepObserver = WatchRelease;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED) << game;
        EXPECT_EQ(gRelease.stale, 0) << game << ": of " << gRelease.hitAndRuns << " hit-and-runs";
        EXPECT_EQ(gRelease.runnerGoesAlone, 0) << game << ": of " << gRelease.ledOff;
        hitAndRuns += gRelease.hitAndRuns;
    }
    EXPECT_GT(hitAndRuns, 2);
}

// The pitches of a club game: once the leads are taken the pitcher comes to his set (sequence
// 112) as soon as what he is playing ends, the set sounds the pitch (sound command 112), and
// the delivery follows. A pitch delivered while he still plays an idle begun during the leads
// comes without the set; any other must have had it (a pitcher stood on the mound in a running
// loop, left from his walk off the field, never came to it). Counted from the end of the leads
// to the release, so a throw to a base (which takes the leads again) starts the count afresh.
struct SetWatch {
    void (*sound)(int32_t, int32_t, int32_t, int32_t) = nullptr; // the game's own
    uint8_t last = 0;
    bool setSeen = false, waiting = false;
    int sounds = 0;
    int deliveries = 0, withSet = 0, stillWaiting = 0, neither = 0;
};
SetWatch gSet;

void CountPitchSound(int32_t code, int32_t value, int32_t a, int32_t b) {
    if (code == 112) ++gSet.sounds;
    gSet.sound(code, value, a, b);
}

void WatchSet() {
    SetWatch &w = gSet;
    if (gPlayHooks.sound != CountPitchSound) {
        w.sound = gPlayHooks.sound;
        gPlayHooks.sound = CountPitchSound;
    }
    const uint8_t phase = gMatch.phaseNumber;
    if (phase == PHASE_DEFENSEREADY || phase == PHASE_BEGINLEADOFFS) {
        w.setSeen = false;
        w.sounds = 0;
    }
    const FieldPlayer *pitcher = gMatch.figPitcher;
    if (phase == PHASE_PITCHSETUP && pitcher) {
        w.setSeen |= pitcher->animSeq == SEQ_PITCHER_SET;
        // Waiting on a sequence that ends: a running loop never would.
        w.waiting =
            pitcher->stepFn == PLAY_StepPitcherSetEntry && !(pitcher->figFlags & FIGFLAG_LOOP);
    }
    if (w.last == PHASE_PITCHSETUP && phase == PHASE_SWINGAWAY) {
        ++w.deliveries;
        if (w.setSeen && w.sounds == 1)
            ++w.withSet;
        else if (!w.setSeen && w.sounds == 0 && w.waiting)
            ++w.stillWaiting;
        else
            ++w.neither;
        if (w.deliveries == 60) gMatch.endCode = ENDCODE_ABANDONED;
    }
    w.last = phase;
}

TEST_F(ClubPitches, ThePitcherComesToHisSetAndSoundsThePitchBeforeHisDelivery) {
    SetUpFreshClubGame(1);
    gSet = SetWatch{};
    gStepObserver = WatchSet;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    gPlayHooks.sound = gSet.sound;
    ASSERT_EQ(gSet.deliveries, 60);
    EXPECT_EQ(gSet.neither, 0);
    EXPECT_EQ(gSet.withSet + gSet.stillWaiting, gSet.deliveries);
    // Most pitches: the idles are short and seldom begin late in the leads.
    EXPECT_GT(gSet.withSet, gSet.stillWaiting);
}

// The keyboard pitches the first pitch of a club game: Ctrl chooses the fastball, then a
// button throws it, let go after a few steps (a tap) or held until the ball leaves the hand.
// The speed is read when the pitch is on its way.
struct ChargeRun {
    uint8_t throwKey = 0;
    int throwSteps = 0; // steps the throwing key is held; 0: until the release
    int step = 0, setupAt = -1, throwAt = -1;
    int kind = -1, mph = -1, most = -1, least = -1;
    int32_t charge = -1;
    // Held alone before the choice: a key that steps the pitcher along the rubber.
    uint8_t rubberKey = 0;
    int rubberOffset = 0; // his offset along the rubber, once he has stepped
};
ChargeRun gCharge;

constexpr uint8_t kCtrlKey = 29, kSpaceKey = 57;
// From the first step of the pitch set-up: the choice's press, a pause, the throw's press.
constexpr int kChooseAt = 30, kChooseSteps = 6, kThrowAt = 48;

void ChargeKeys() {
    ChargeRun &r = gCharge;
    ++r.step;
    const uint8_t phase = gMatch.phaseNumber;
    if (phase == PHASE_PITCHSETUP && r.setupAt < 0) r.setupAt = r.step;
    if (gMatch.play.rubberOffset) r.rubberOffset = gMatch.play.rubberOffset;
    bool choose = false, throwing = false, rubber = false;
    if (r.setupAt >= 0) {
        const int since = r.step - r.setupAt;
        rubber = r.rubberKey && since >= 4 && since < kChooseAt - 4;
        choose = since >= kChooseAt && since < kChooseAt + kChooseSteps;
        // A pitch still in his hand long after the throw never leaves it.
        if (since > kThrowAt + 900) gMatch.endCode = ENDCODE_ABANDONED;
        if (since >= kThrowAt) {
            if (r.throwAt < 0) r.throwAt = r.step;
            throwing = r.throwSteps == 0 || r.step - r.throwAt < r.throwSteps;
        }
    }
    if (phase == PHASE_SWINGAWAY && gMatch.pitch.charge >= 0) {
        // Released this step: the speed, and the kind's range as the release saw it.
        r.kind = gMatch.pitch.kind;
        r.mph = gMatch.pitch.mph;
        r.charge = gMatch.pitch.charge;
        PITCH_SpeedRange(&r.most, &r.least);
        gMatch.endCode = ENDCODE_ABANDONED;
        choose = throwing = false;
    }
    keydowntable[kCtrlKey].store(0);
    keydowntable[r.throwKey].store(throwing ? 1 : 0);
    if (choose) keydowntable[kCtrlKey].store(1);
    if (r.rubberKey) keydowntable[r.rubberKey].store(rubber ? 1 : 0);
}

TEST_F(ClubPitches, APitchButtonHeldThroughTheWindUpThrowsTheKindsTopSpeedATapItsLeast) {
    struct Case {
        const char *what;
        uint8_t key;
        int steps;
    };
    // (Enter, the other pitch button, would end a game without display.)
    const Case cases[] = {{"Ctrl tapped", kCtrlKey, 6},
                          {"Ctrl held", kCtrlKey, 0},
                          {"Space held: it throws, but it is no pitch button", kSpaceKey, 0}};
    ChargeRun runs[3];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].what);
        SetUpFreshClubGame(0);
        gMatch.stats.padSide[0] = 0; // the keyboard pitches for the home side, in the field first
        gCharge = ChargeRun{};
        gCharge.throwKey = cases[k].key;
        gCharge.throwSteps = cases[k].steps;
        gStepObserver = ChargeKeys;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        for (auto &key : keydowntable)
            key.store(0);
        runs[k] = gCharge;
        ASSERT_EQ(runs[k].kind, 0) << "the fastball was not thrown";
        ASSERT_GT(runs[k].most, runs[k].least) << "a pitcher whose speeds differ";
    }
    const ChargeRun &tapped = runs[0], &held = runs[1], &space = runs[2];
    EXPECT_EQ(held.charge, 78643) << "held on every step of the wind-up: 1.2";
    EXPECT_EQ(held.mph, held.most);
    // Five steps held of a wind-up many times longer: a little above the least speed.
    EXPECT_GT(tapped.charge, 0);
    EXPECT_LT(tapped.charge, 65536 / 4);
    EXPECT_LE(tapped.mph, tapped.least + (tapped.most - tapped.least) / 4);
    EXPECT_LT(tapped.mph, held.mph);
    EXPECT_EQ(space.charge, 0);
    EXPECT_EQ(space.mph, space.least);
}

// A person's pitcher stepped along the rubber (1 or 2 held alone in the set-up) stands off his
// spot when he delivers: the fielders sent to their spots at the delivery leave him to his
// wind-up, and the pitch leaves his hand (sent to his spot, he ran there instead, his wind-up
// and its release gone, and the game stood still before the pitch for good).
TEST_F(ClubPitches, APitcherSteppedAlongTheRubberStillPitches) {
    for (const uint8_t key : {uint8_t(2), uint8_t(3)}) {
        SCOPED_TRACE(key == 2 ? "1 held" : "2 held");
        SetUpFreshClubGame(0);
        gMatch.stats.padSide[0] = 0; // the keyboard pitches for the home side, in the field first
        gCharge = ChargeRun{};
        gCharge.throwKey = kCtrlKey;
        gCharge.throwSteps = 6;
        gCharge.rubberKey = key;
        gStepObserver = ChargeKeys;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        for (auto &k : keydowntable)
            k.store(0);
        EXPECT_NE(gCharge.rubberOffset, 0) << "he never stepped along the rubber";
        EXPECT_EQ(gCharge.kind, 0) << "the fastball never left his hand";
        EXPECT_GE(gCharge.charge, 0);
    }
}

// The keyboard is the home side's manager (a slot that takes no figure): on the defence page
// (Page Up held) Down asks for the manager's own pitch, the computer pitcher then waits for it
// with the pitch box posted (a game without display posts without showing), and Ctrl, the
// fastball's button in the box, chooses it. A pitch not thrown in time ends the game.
struct ManagerRun {
    int step = 0, setupAt = -1, boxAt = -1;
    bool called = false;
    int kind = -1;
};
ManagerRun gManager;

constexpr uint8_t kPageUpKey = 73, kDownKey = 80;
constexpr int kManagerSteps = 3000;

void ManagerKeys() {
    ManagerRun &r = gManager;
    ++r.step;
    const uint8_t phase = gMatch.phaseNumber;
    const bool posted = INGAME_Record().lastPosted == OVL_PITCHSELECT;
    INGAME_Record().lastPosted = -1;
    if (phase == PHASE_PITCHSETUP && r.setupAt < 0) r.setupAt = r.step;
    bool page = false, down = false, ctrl = false;
    if (r.setupAt >= 0 && r.kind < 0) {
        const int since = r.step - r.setupAt;
        page = since >= 2 && since < 12;
        down = since >= 6 && since < 8;
        r.called |= gMatch.managerCall == 8;
        if (since >= 12 && r.boxAt < 0 && gMatch.pitch.kind == PITCH_NONE && posted)
            r.boxAt = r.step;
        ctrl = r.boxAt >= 0 && r.step - r.boxAt >= 10 && r.step - r.boxAt < 16;
        if (since > kManagerSteps) gMatch.endCode = ENDCODE_ABANDONED;
    }
    if (phase == PHASE_SWINGAWAY && r.kind < 0) {
        r.kind = gMatch.pitch.kind;
        gMatch.endCode = ENDCODE_ABANDONED;
        page = down = ctrl = false;
    }
    keydowntable[kPageUpKey].store(page ? 1 : 0);
    keydowntable[kDownKey].store(down ? 1 : 0);
    keydowntable[kCtrlKey].store(ctrl ? 1 : 0);
}

TEST_F(ClubPitches, TheManagersOwnPitchIsChosenFromThePitchBox) {
    SetUpFreshClubGame(0);
    gMatch.stats.padSide[0] = 0; // the keyboard manages the home side, in the field first
    gMatch.pads[0].controlKind = 3;
    gManager = ManagerRun{};
    gStepObserver = ManagerKeys;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    for (auto &key : keydowntable)
        key.store(0);
    EXPECT_TRUE(gManager.called) << "Down on the defence page asks for the manager's pitch";
    EXPECT_GE(gManager.boxAt, 0) << "the computer pitcher waited without the pitch box";
    EXPECT_EQ(gManager.kind, 0) << "the box's fastball button chose the pitch thrown";
}

// The keyboard bats for the visitors against the computer's pitcher and holds Alt, the bunt
// button, from early in the pitch set-up: the batter squares to bunt before the pitch. Let go
// while the pitcher still waits, he is pulled back into his stance; held until the pitch comes,
// he bunts at it from that stance.
struct BuntRun {
    int holdSteps = 0; // steps Alt is held from the set-up's third step; 0: until the release
    int step = 0, setupAt = -1;
    int squaredAt = -1, pulledAt = -1, releasedAt = -1;
    int swingKind = -1;
};
BuntRun gBunt;

constexpr uint8_t kAltKey = 56;

void BuntKeys() {
    BuntRun &r = gBunt;
    ++r.step;
    const uint8_t phase = gMatch.phaseNumber;
    const FieldPlayer *batter = gMatch.figBatter;
    if (phase == PHASE_PITCHSETUP && r.setupAt < 0) r.setupAt = r.step;
    bool alt = false;
    if (r.setupAt >= 0 && r.releasedAt < 0) {
        const int since = r.step - r.setupAt;
        alt = since >= 2 && (r.holdSteps == 0 || since < 2 + r.holdSteps);
        if (phase == PHASE_PITCHSETUP && batter) {
            if (batter->animSeq == SEQ_BUNT && r.squaredAt < 0) r.squaredAt = since;
            if (batter->animSeq == SEQ_BATTER_STAND && r.squaredAt >= 0 && r.pulledAt < 0)
                r.pulledAt = since;
        }
        if (phase == PHASE_SWINGAWAY) r.releasedAt = since;
    }
    if (r.releasedAt >= 0) {
        alt = r.holdSteps == 0;
        if (r.step - r.setupAt >= r.releasedAt + 3) {
            r.swingKind = gMatch.batter.swingKind;
            gMatch.endCode = ENDCODE_ABANDONED;
            alt = false;
        }
    }
    keydowntable[kAltKey].store(alt ? 1 : 0);
}

TEST_F(ClubPitches, ThePersonAtBatSquaresToBuntBeforeThePitchAndLettingGoPullsHimBack) {
    struct Case {
        const char *what;
        int holdSteps;
    };
    const Case cases[] = {{"Alt held until the pitch", 0}, {"Alt held for 12 steps", 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUpFreshClubGame(0);
        gMatch.stats.padSide[0] = 1; // the keyboard bats for the visitors, who bat first
        gBunt = BuntRun{};
        gBunt.holdSteps = c.holdSteps;
        gStepObserver = BuntKeys;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        for (auto &key : keydowntable)
            key.store(0);
        const BuntRun &r = gBunt;
        ASSERT_GE(r.releasedAt, 0) << "the pitch never came";
        EXPECT_GE(r.squaredAt, 2) << "he did not square to bunt before the pitch";
        if (c.holdSteps == 0) {
            EXPECT_EQ(r.pulledAt, -1);
            EXPECT_EQ(r.swingKind, SWING_BUNT) << "the pitch was not bunted at";
        } else {
            ASSERT_LT(2 + c.holdSteps, r.releasedAt) << "the pitcher did not wait long enough";
            EXPECT_GT(r.pulledAt, 2 + c.holdSteps - 1) << "pulled back only once Alt was let go";
            EXPECT_NE(r.swingKind, SWING_BUNT);
        }
    }
}

} // namespace
