// Runners on the data set's motion file: the play code's moves stepped with the figures'
// animation as the frame loop steps them, so the ground a stride covers, the slide's reach and
// the arrival frames are the motion generator's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/flow/frameloop.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/present/anim.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "motionfixture.h"

namespace {

class RunAnim : public ::testing::Test {
protected:
    void SetUp() override {
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        }
        gMatch = MatchState{};
        MATCH_UseAreas();
        const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
        GAME_SetRandState(seeds);
        GAME_InstallPlayHooks();
        // Tall players: their strides are longer than the motion file's own.
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            p.lineup = &gMatch.lineups.entries[i / kSideSlots][i % kSideSlots];
            p.lineup->words[0] = (76u << 25) | (225u << 16); // 6 ft 4, 225 lb
        }
        ASSERT_EQ(ANIM_LoadMotionFile(MotionFixturePath("BBMot.mot"), 0), 1);
        FIELD_InitGeometry();
        gMatch.steps = 1;
        gMatch.inning = 1;
        gMatch.battingSideNo = 1;
        gMatch.fieldingSide = &gMatch.players[0];
        gMatch.battingSide = &gMatch.players[kSideSlots];
        gMatch.figBatter = &gMatch.players[kSideSlots];
        gMatch.figPitcher = &gMatch.players[SLOT_PITCHER];
        gMatch.plateUmpire = &gMatch.umpires[0];
        for (uint8_t &side : gMatch.stats.padSide)
            side = PADSIDE_NONE;
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            p.slot = uint8_t(i % kSideSlots);
            p.idWord = uint32_t(p.slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
            p.lineup = &gMatch.lineups.entries[i / kSideSlots][p.slot];
            p.curBase = i < kSideSlots ? BASE_NONE : 0;
        }
        // The slide and dive reach as the game's set-up takes them.
        int32_t x = 0, z = 0;
        ANIM_SeqTravel(35, &x, &z);
        gMatch.slideTravel = uint16_t(vectorlength2d(x, z));
        ANIM_SeqTravel(36, &x, &z);
        gMatch.diveTravel = uint16_t(vectorlength2d(x, z));
    }
    void TearDown() override {
        ANIM_FreeMotion();
        gPlayHooks = PlayHooks{};
        if (ownMemory) restorememman();
    }

    // One game step of a figure as the frame loop takes it: the move, then the animation.
    static void Step(FieldPlayer &p) {
        PLAY_ActorStep(&p);
        ANIM_StepFigure(&p);
    }
    static FieldPlayer &Runner(int slot, int base, uint32_t speed) {
        FieldPlayer &r = gMatch.players[kSideSlots + slot];
        STATS_WriteField(r.lineup->words, kLineupSpeed, speed);
        const FieldPoint &p = FIELD_BasePoint(base);
        r.posX = p.x;
        r.posZ = p.z;
        r.curBase = r.moveMode = uint8_t(base);
        r.idWord |= ID_ACTIVE;
        gMatch.runners[base < 4 ? base : 0] = &r;
        ANIM_SetSeq(&r, 14, 0, 0);
        return r;
    }
    bool ownMemory = false;
};

TEST_F(RunAnim, BatterRunsToFirstWithHisStrideOnTheGround) {
    for (uint32_t speed : {0u, 4u, 7u}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        FieldPlayer &b = Runner(0, 0, speed);
        const FieldPoint first = FIELD_BasePoint(1);
        b.posX = first.x;
        b.posZ = first.z - 1440; // 1,440 units short of the bag, on its line
        ASSERT_GT(b.strideScale, 65536);
        RUNNER_SetTarget(&b, 0, 1, RUNMODE_NORMAL);
        ASSERT_EQ(b.runAnim, 17);
        const int32_t due = (1440 << 16) / b.runSpeed;

        // Frames the running sequence advances, against the ground the figure covers.
        const MotionSequence &run = gMotion.sequences[17];
        int32_t ticks = 0, frames = 0, lastFrame = -1, fromZ = 0, measured = 0;
        while (b.moving && ticks < 1000) {
            Step(b);
            ++ticks;
            if (b.animSeq != 17 || !b.moving) continue;
            if (lastFrame >= 0) {
                frames += (b.animFrame - lastFrame + run.frameCount) % run.frameCount;
                ++measured;
            } else {
                fromZ = b.posZ;
            }
            lastFrame = b.animFrame;
        }
        EXPECT_NEAR(ticks, due, 2);
        EXPECT_EQ(b.posX, first.x);
        EXPECT_EQ(b.posZ, first.z);
        EXPECT_EQ(b.curBase, 1);
        ASSERT_GT(measured, 100);
        // The stride's ground: frames / frame count passes of travel / 4 units at his scale.
        const double strideGround =
            double(frames) / run.frameCount * run.travelZ / 4.0 * b.strideScale / 65536.0;
        const double ground = double(first.z - fromZ) * measured / (measured + 1);
        EXPECT_NEAR(strideGround / ground, 1.0, 0.05) << strideGround << " vs " << ground;
    }
}

TEST_F(RunAnim, FourBaseTrot) {
    gMatch.play.homeRunTrot = 1;
    FieldPlayer &b = Runner(0, 0, 3);
    int32_t ticks = 0;
    for (int base = 1; base <= 4; ++base) {
        SCOPED_TRACE(base);
        RUNNER_Send(&b, base, RUNMODE_NORMAL);
        EXPECT_EQ(b.runSpeed, 563900);
        EXPECT_EQ(b.runAnim, 16);
        while (b.moving && ticks < 3000) {
            Step(b);
            ++ticks;
        }
        EXPECT_EQ(b.curBase, base);
        EXPECT_TRUE(FIELD_OnBase(&b, base));
        EXPECT_EQ(FIG_Position(&b), FIELD_BasePoint(base));
    }
    // About 5,700 units of base path at 8.6 units a tick.
    EXPECT_NEAR(ticks, (4 * 1420 << 16) / 563900, 40);
    RUNNER_Scores();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
}

TEST_F(RunAnim, SlideEndsOnTheBase) {
    ASSERT_GT(gMatch.slideTravel, 0);
    for (uint32_t speed : {0u, 7u}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        FieldPlayer &r = Runner(1, 1, speed);
        RUNNER_SetTarget(&r, 1, 2, RUNMODE_NORMAL);
        int32_t ticks = 0;
        while (!(r.idWord & ID_SLID) && r.moving && ticks < 1000) {
            RUNNER_Slide(&r); // as a runner told to slide tries each step
            Step(r);
            ++ticks;
        }
        ASSERT_TRUE(r.idWord & ID_SLID);
        EXPECT_EQ(r.animSeq, 35);
        while (!(r.figFlags & FIGFLAG_ENDED) && ticks < 2000) {
            Step(r);
            ++ticks;
        }
        const FieldPoint &second = FIELD_BasePoint(2);
        EXPECT_EQ(r.curBase, 2); // the arrival frame came
        EXPECT_TRUE(FIELD_OnBase(&r, 2));
        EXPECT_LE(vectorlength2d(r.posX - second.x, r.posZ - second.z), 20u)
            << r.posX << " " << r.posZ;
    }
}

TEST_F(RunAnim, DiveEndsOnTheBase) {
    ASSERT_GT(gMatch.diveTravel, 0);
    FieldPlayer &r = Runner(2, 2, 5);
    RUNNER_SetTarget(&r, 2, 3, RUNMODE_NORMAL);
    int32_t ticks = 0;
    while (!(r.idWord & ID_DIVED) && r.moving && ticks < 1000) {
        RUNNER_Dive(&r);
        Step(r);
        ++ticks;
    }
    ASSERT_TRUE(r.idWord & ID_DIVED);
    while (!(r.figFlags & FIGFLAG_ENDED) && ticks < 2000) {
        Step(r);
        ++ticks;
    }
    EXPECT_EQ(r.curBase, 3);
    EXPECT_TRUE(FIELD_OnBase(&r, 3));
}

} // namespace
