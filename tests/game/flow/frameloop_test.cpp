#include "game/flow/frameloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/gamerand.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "gameground.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "motionfixture.h"
#include "platform/clock.h"

// ThreadSanitizer: FrameLoopRealTimer

namespace {

// A fresh block for a game the computer plays on both sides: no pad takes part (a side played
// from a pad would wait for its pitcher's buttons), and each side bats its nine fielders in slot
// order (a zeroed order would send the catcher up every time, to bat while he stands on base).
void NewGameBlock() {
    gMatch = MatchState{};
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    for (auto &order : gMatch.lineups.battingOrder)
        for (int k = 0; k < 9; ++k)
            order[k] = uint8_t(k);
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ground.Enter());
        NewGameBlock();
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4; // nine innings
        SAVE_FreeMatchSnapshot();
    }
    void TearDown() override {
        SAVE_FreeMatchSnapshot();
        ANIM_FreeMotion();
        ground.Leave();
    }
    GameGround ground;
};

TEST_F(FrameLoop, SixtyStepsForEveryHundredTicks) {
    std::vector<uint32_t> counted{0};
    for (int tick = 1; tick <= 1000; ++tick) {
        GAME_TimerTick();
        counted.push_back(gMatch.stepCounter);
        EXPECT_EQ(gMatch.frameClock.load(), gMatch.stepCounter.load());
    }
    // The accumulator must pass the rate (strictly) before a step counts, so the very first
    // hundred ticks give 59; every hundred ticks after the first count exactly 60.
    EXPECT_EQ(counted[100], 59u);
    for (int from = 1; from + 100 <= 1000; ++from)
        ASSERT_EQ(counted[from + 100] - counted[from], 60u) << from;
    EXPECT_EQ(counted[1000], 599u);
}

TEST_F(FrameLoop, StepsOfAFrame) {
    struct Case {
        const char *what;
        uint8_t simulated, network, replay;
        uint32_t due;      // steps the timer counted since the last frame
        uint32_t steps;    // the frame's steps
        uint32_t advanced; // how far the step counter moved
    } cases[] = {
        {"a frame of 1/30 s", 0, 0, 0, 2, 2, 2},
        {"a frame that took a second: ten, the rest dropped", 0, 0, 0, 60, 10, 60},
        {"exactly ten", 0, 0, 0, 10, 10, 10},
        {"a network game runs them all", 0, 1, 0, 60, 60, 60},
        {"without display: four, counted here", 1, 0, 0, 0, 4, 4},
        {"without display the timer's count is not used", 1, 0, 0, 30, 4, 34},
        {"nothing due", 0, 0, 0, 0, 0, 0},
        {"a replay shows", 0, 0, 1, 3, 3, 3},
    };
    for (const Case &c : cases) {
        NewGameBlock();
        gMatch.simulatedGame = c.simulated;
        gMatch.networkGame = c.network;
        gMatch.replayState = c.replay;
        gMatch.stepCounter = 1000 + c.due;
        gMatch.stepsSeen = 1000;
        EXPECT_EQ(GAME_CountSteps(), c.steps) << c.what;
        EXPECT_EQ(gMatch.steps, c.steps) << c.what;
        EXPECT_EQ(gMatch.stepCounter - 1000, c.advanced) << c.what;
        EXPECT_EQ(gMatch.replayClock, c.replay ? c.steps : 0u) << c.what;
        if (!c.simulated) {
            EXPECT_EQ(gMatch.stepsSeen, 1000 + c.due) << c.what;
            EXPECT_EQ(GAME_CountSteps(), 0u) << c.what; // nothing new next frame
        }
    }
}

TEST_F(FrameLoop, ReplayRecordsFromThePitchToNinetyStepsAfterThePlay) {
    ReplayRule rule;
    EXPECT_FALSE(GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_PITCHSETUP));
    EXPECT_TRUE(GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_PICKOFF));
    EXPECT_TRUE(GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_SWINGAWAY));
    EXPECT_TRUE(GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_ENDPLAY1));
    int tail = 0;
    while (GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_ENDPLAY2))
        ++tail;
    EXPECT_EQ(tail, 90);
    EXPECT_FALSE(GAME_ReplayStep(rule, PLAYMODE_GAME, PHASE_NEWBATTER1));
    // Derby and practice record every step.
    ReplayRule derby;
    for (uint8_t phase : {0, 10, 40, 99})
        EXPECT_TRUE(GAME_ReplayStep(derby, PLAYMODE_DERBY, phase));
}

uint8_t gStuckPhase;
void StayInPhase() {
    gMatch.phaseNumber = gStuckPhase;
}

TEST_F(FrameLoop, CrowdCueEveryTwoThousandFourHundredAndOneStepsOfAWaitingPitcher) {
    gStuckPhase = PHASE_PITCHSETUP;
    gMatch.phaseHandler = StayInPhase;
    gMatch.steps = 1;
    std::vector<int> cues;
    for (int step = 1; step <= 3000 + 2401 + 10; ++step) {
        const uint32_t before = SOUND_State().commands;
        GAME_RunStep();
        if (SOUND_State().commands != before && SOUND_State().lastCode == 132) cues.push_back(step);
        if (step == 3000) {
            // One step in another state starts the count again.
            gStuckPhase = PHASE_DEFENSEREADY;
            GAME_RunStep();
            gStuckPhase = PHASE_PITCHSETUP;
        }
    }
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0], 2401);
    EXPECT_EQ(cues[1], 3000 + 2401);
}

TEST_F(FrameLoop, ADemonstrationEndsAtTheFirstPlayEndAfter7200Steps) {
    gMatch.demoGame = 1;
    gMatch.simulatedGame = 1;
    // The game's generator from the options' seeds, as the frame loop starts a game: the words
    // an earlier game left would make this one another game.
    GAME_SetRandState(gGameOptions.seeds);
    FLOW_Init();
    gMatch.steps = 1;
    int playEnds = 0;
    uint32_t endedAt = 0;
    bool inPlayEnd = false;
    while (gMatch.endCode == ENDCODE_RUNNING && gMatch.demoSteps < 20000) {
        gMatch.frameClock.add(1); // as the frame loop counts the steps it runs
        GAME_RunStep();
        if (gMatch.endCode != ENDCODE_RUNNING) {
            // It ends at a play's end, though that end may have begun before the time was up
            // and still be waiting for its runners.
            EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY1);
            endedAt = gMatch.demoSteps;
            break;
        }
        // Each play's end counts once, however many steps it waits for its runners.
        const bool entered = gMatch.phaseNumber == PHASE_ENDPLAY1 && !inPlayEnd;
        inPlayEnd = gMatch.phaseNumber == PHASE_ENDPLAY1;
        if (!entered) continue;
        // Every play that reaches its end before the time is up goes on.
        EXPECT_LE(gMatch.demoSteps, 7200u);
        ++playEnds;
    }
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_GT(endedAt, 7200u);
    // Pitches and plays of several batters went on before it (how many fit in the time moves
    // with how long the plays run: a foul runs longer than a called strike).
    EXPECT_GE(playEnds, 10);

    // The whole frame loop ends a demonstration the same way, between plays.
    NewGameBlock();
    gMatch.demoGame = 1;
    gMatch.simulatedGame = 1;
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_GT(gMatch.demoSteps, 7200u);

    // A demonstration whose state never reaches the end of a play runs on.
    NewGameBlock();
    gMatch.demoGame = 1;
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.phaseHandler = StayInPhase;
    gStuckPhase = PHASE_PITCHSETUP;
    for (int i = 0; i < 9000; ++i)
        GAME_RunStep();
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
}

TEST_F(FrameLoop, AGamePlaysToItsEnd) {
    gMatch.simulatedGame = 1;
    gGameOptions.seeds[0] = 7;
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDOFGAME);
    EXPECT_GE(gMatch.inning, 9);
    EXPECT_NE(gMatch.tally[0][TALLY_RUNS], gMatch.tally[1][TALLY_RUNS]); // no ties
    gMatch.innings = 9;
    gMatch.inningLimit = kNoInningLimit;
    gMatch.outs = 3;
    EXPECT_EQ(FLOW_IsGameOver(), 1);
    // The same seeds play the same game.
    const MatchState first = gMatch;
    NewGameBlock();
    gMatch.simulatedGame = 1;
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.inning, first.inning);
    EXPECT_EQ(gMatch.stepCounter.load(), first.stepCounter.load());
    EXPECT_EQ(std::memcmp(gMatch.tally, first.tally, sizeof first.tally), 0);
    EXPECT_EQ(std::memcmp(gMatch.lineScore, first.lineScore, sizeof first.lineScore), 0);
}

int32_t gQuitAtInning;
int32_t QuitAtInning(int32_t, uint32_t) {
    if (gMatch.endCode == ENDCODE_RUNNING && gMatch.inning >= gQuitAtInning)
        gMatch.endCode = ENDCODE_ABANDONED;
    return 0;
}

TEST_F(FrameLoop, ASeasonGameLeftBeforeItsEndIsKeptAndResumed) {
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gQuitAtInning = 3;
    addsystemtask(QuitAtInning, 1, 0);
    GAME_FrameLoop(0);
    ASSERT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    ASSERT_NE(SAVE_GetMatchSnapshot(), nullptr);
    const uint8_t inning = gMatch.inning;
    const uint8_t side = gMatch.battingSideNo;
    uint8_t tally[2][4];
    std::memcpy(tally, gMatch.tally, sizeof tally);

    // The next frame loop goes on where the game stopped.
    NewGameBlock();
    gQuitAtInning = 0;
    GAME_FrameLoop(0);
    removesystemtask(QuitAtInning);
    EXPECT_EQ(gMatch.inning, inning);
    EXPECT_EQ(gMatch.battingSideNo, side);
    EXPECT_EQ(std::memcmp(gMatch.tally, tally, sizeof tally), 0);
    EXPECT_NE(SAVE_GetMatchSnapshot(), nullptr); // left again: kept again

    // A finished game is not kept, nor one of a mode without a return (an exhibition).
    SAVE_FreeMatchSnapshot();
    NewGameBlock();
    gMatch.simulatedGame = 1;
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_EQ(SAVE_GetMatchSnapshot(), nullptr);
    gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
    gQuitAtInning = 0;
    addsystemtask(QuitAtInning, 1, 0);
    NewGameBlock();
    GAME_FrameLoop(0);
    removesystemtask(QuitAtInning);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(SAVE_GetMatchSnapshot(), nullptr);
}

TEST_F(FrameLoop, ANetworkGameWithoutItsLinkIsNeverKept) {
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gGameOptions.networkLink = 1;
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(SAVE_GetMatchSnapshot(), nullptr);
    EXPECT_EQ(gMatch.networkGame, 0);
    EXPECT_EQ(gGameOptions.networkLink, 0);
}

TEST_F(FrameLoop, TheGeneratorsStartFromTheSeeds) {
    // Two seed sets: each game's generator must be found a whole number of draws (at least one:
    // the set-up draws) after its own seeds, and the two games end in different states.
    const uint32_t seedsets[2][6] = {{11, 22, 33, 44, 55, 66}, {12, 22, 33, 44, 55, 66}};
    uint32_t ends[2][6];
    for (int set = 0; set < 2; ++set) {
        const uint32_t *seeds = seedsets[set];
        for (int k = 0; k < 6; ++k)
            gGameOptions.seeds[k] = seeds[k];
        gMatch.endCode = ENDCODE_NONE;
        gQuitAtInning = 0;
        addsystemtask(QuitAtInning, 1, 0); // ends at the first frame's pump
        GAME_FrameLoop(0);
        removesystemtask(QuitAtInning);
        // Replay the draws: the game's generator from the seeds gives what the game drew.
        uint32_t *state = ends[set];
        GAME_GetRandState(state);
        GAME_SetRandState(seeds);
        uint32_t draws = 0;
        uint32_t check[6];
        for (;; ++draws) {
            GAME_GetRandState(check);
            if (std::memcmp(check, state, sizeof check) == 0) break;
            ASSERT_LT(draws, 100000u) << "seed set " << set << " is not where the game started";
            GAME_RandNext();
        }
        EXPECT_GT(draws, 0u) << "seed set " << set << ": the game drew nothing";
    }
    EXPECT_NE(std::memcmp(ends[0], ends[1], sizeof ends[0]), 0);
}

int32_t QuitAfterSixtySteps(int32_t, uint32_t) {
    if (gMatch.endCode == ENDCODE_RUNNING && gMatch.stepCounter >= 60)
        gMatch.endCode = ENDCODE_ABANDONED;
    return 0;
}

// The steps counted on the real timer thread while the main thread runs the frames.
TEST(FrameLoopRealTimer, CountsOnTheTimerThread) {
    const bool ownMemory = !lowmemadr;
    if (ownMemory) {
        ASSERT_GT(initmemauto(200), 0);
    }
    inittimer(100);
    LEAGUE_SetPathHook(MotionFixturePath);
    NewGameBlock();
    gGameOptions = GameOptions{};
    gGameOptions.innings = 4;
    addsystemtask(QuitAfterSixtySteps, 1, 0);
    const uint32_t start = timerticks();
    GAME_FrameLoop(0);
    removesystemtask(QuitAfterSixtySteps);
    const uint32_t ticks = timerticks() - start;
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_GE(gMatch.stepCounter.load(), 60u);
    EXPECT_GE(ticks, 100u); // a second of ticks for sixty steps, and more for the end
    EXPECT_LE(gMatch.stepsSeen, gMatch.stepCounter.load());
    ANIM_FreeMotion();
    LEAGUE_SetPathHook(nullptr);
    deinittimer();
    if (ownMemory) restorememman();
}

} // namespace
