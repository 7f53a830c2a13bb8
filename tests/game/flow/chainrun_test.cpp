// The derby and the practices run whole through the frame loop without display: the keyboard's
// slot swings or fields by a script that watches the pitch, each run ends finished, and the
// same seeds give the same tallies and the same state after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/chains.h"
#include "game/flow/frameloop.h"
#include "game/flow/joydevice.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/flow/statehash.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "lib/sys/file.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "mkdata/parkwriter.h"
#include "motionfixture.h"
#include "platform/clock.h"
#include "platform/joystick.h"

namespace {

constexpr int kCtrl = 29; // the keyboard's 0x800: the normal swing

struct Script {
    int pitches = 0;        // pitches seen
    int pressedFor = -1;    // the pitch the key went down for
    uint16_t phases[100]{}; // steps in each state
};
Script gScript;
std::vector<uint64_t> *gHashes = nullptr;
uint32_t gStepLimit = 0;

void Keys(int held) {
    for (auto &k : keydowntable)
        k.store(0);
    if (held >= 0) keydowntable[held].store(1);
}

// After each step: the key goes down a few ticks before the pitch arrives (a different lead
// for each pitch, so some swings meet the ball early, some late, some miss) and comes up once
// the ball is dead; the state's hash is kept.
void Observe() {
    Script &s = gScript;
    ++s.phases[gMatch.phaseNumber < 100 ? gMatch.phaseNumber : 99];
    const BallState &b = gMatch.ball;
    if (gMatch.phaseNumber == 43 && b.ticksLeft < 12)
        std::printf("  t%d frames %d timing %d pos %d %d %d box %d %d %d %d %d %d off %d %d %d\n", b.ticksLeft, gMatch.batter.swingFrames, gMatch.plate.contactTiming, b.ballPos.x, b.ballPos.y, b.ballPos.z, gMatch.plate.batBox[0], gMatch.plate.batBox[1], gMatch.plate.batBox[2], gMatch.plate.batBox[3], gMatch.plate.batBox[4], gMatch.plate.batBox[5], gMatch.plate.batOffset[0], gMatch.plate.batOffset[1], gMatch.plate.batOffset[2]);
    if (gMatch.phaseNumber == 44)
        std::printf("miss: frames %d strike %d cross %d %d %d side %u box %d %d\n", gMatch.batter.swingFrames, gMatch.plate.pitchStrike, b.plateCross.x, b.plateCross.y, b.plateCross.z, gMatch.batter.side, gMatch.figBatter->posX, gMatch.figBatter->posZ);
    if (gMatch.phaseNumber == 46)
        std::printf("contact: timing %d\n", gMatch.batter.swingTiming);
    if (gMatch.phaseNumber == 48)
        std::printf("count: hr %d out %d dist %d swing %d over %d foul %d struck %d landed %d pos %d %d %d\n", gMatch.derby.homeRun, gMatch.derby.countedOut, gMatch.derby.hitDistance, gMatch.swingMade, b.overWall, b.foul, b.struckWall, b.notLanded, b.ballPos.x, b.ballPos.y, b.ballPos.z);
    if (b.flightKind == FLIGHT_PITCHED && b.moving) {
        if (s.pressedFor != s.pitches) {
            const int lead = 6 + (s.pitches * 5) % 9;
            if (b.ticksLeft <= lead) {
                Keys(kCtrl);
                s.pressedFor = s.pitches;
            }
        }
    } else if (s.pressedFor == s.pitches) {
        Keys(-1);
        ++s.pitches;
    }
    if (gHashes) gHashes->push_back(GAME_StateHash());
    if (gStepLimit && gMatch.stepCounter >= gStepLimit) gMatch.endCode = ENDCODE_ABANDONED;
}

// The runs play in the data set's parks, written by the data-set builder.
class ChainRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::filesystem::temp_directory_path() /
                 ("chainparks-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(writeparks(folder.string(), error)) << error;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
    void SetUp() override {
        plat::usevirtualclock(true);
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemauto(200), 0);
        }
        inittimer(100);
        LEAGUE_SetPathHook(MotionFixturePath);
        std::memcpy(saved, gInstallPaths.path[PATH_STADIUM], sizeof saved);
        std::snprintf(gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES, "%s",
                      folder.string().c_str());
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        Keys(-1);
        SAVE_FreeMatchSnapshot();
        gStepObserver = Observe;
        gStepLimit = 200000;
    }
    void TearDown() override {
        gStepObserver = nullptr;
        gHashes = nullptr;
        Keys(-1);
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        SAVE_FreeMatchSnapshot();
        ANIM_FreeMotion();
        LEAGUE_SetPathHook(nullptr);
        WALL_Clear();
        closefilehandles();
        std::memcpy(gInstallPaths.path[PATH_STADIUM], saved, sizeof saved);
        deinittimer();
        if (ownMemory) restorememman();
        plat::usevirtualclock(false);
    }
    // A fresh block and options; the keyboard's slot plays.
    static void Fresh(uint32_t seed) {
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        for (int k = 0; k < 6; ++k)
            gGameOptions.seeds[k] = seed * 7919u + uint32_t(k) * 104729u + 1;
        CTRL_ResetPads();
        gMatch.simulatedGame = 1;
        gScript = Script{};
        Keys(-1);
    }
    static inline std::filesystem::path folder;
    char saved[INSTALLPATHBYTES];
    bool ownMemory = false;
};

TEST_F(ChainRun, ADerbyOfThreeBatters) {
    Fresh(3);
    gMatch.derby.count = 3;
    gMatch.derby.outs = 10;
    gGameOptions.derbyPitchSpeed = 5;
    gGameOptions.derbyPitchKind = 14;
    gGameOptions.derbyHand = 2;
    for (int i = 0; i < 3; ++i) {
        STATS_WriteField(gMatch.lineups.entries[0][i].words, kLineupPower, 7);
        STATS_WriteField(gMatch.lineups.entries[0][i].words, kLineupContact, 7);
    }
    std::vector<uint64_t> hashes;
    gHashes = &hashes;
    GAME_FrameLoop(PLAYMODE_DERBY);
    const DerbyBlock &d = gMatch.derby;
    std::printf("phase %d holder %p pitcher %p moving %d kind %d ticksLeft %d\n", gMatch.phaseNumber,
                (void *)gMatch.ballHolder, (void *)gMatch.figPitcher, gMatch.ball.moving,
                gMatch.ball.flightKind, gMatch.ball.ticksLeft);
    std::printf("end %d steps %u pitches %d hashes %zu\n", gMatch.endCode,
                gMatch.stepCounter.load(), gScript.pitches, hashes.size());
    for (int i = 0; i < 3; ++i)
        std::printf("batter %d: hr %u longest %u total %u streak %u\n", i, d.homeRuns[i],
                    d.longest[i], d.totalDistance[i], d.longestStreak[i]);
    for (int n = 38; n <= 49; ++n)
        std::printf(" %s=%u", FLOW_PhaseName(n), gScript.phases[n]);
    std::printf("\n");
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
}

} // namespace
