// Leads, leans, slides and dives.
#include "game/play/runner.h"

#include <gtest/gtest.h>

#include "game/play/fixed.h"
#include "lib/sys/fixmath.h"
#include "playfixture.h"

namespace {

class Leads : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        SetUpSides();
        RUNNER_CpuClear();
        gMatch.slideTravel = 128;
        gMatch.diveTravel = 160;
    }
    void TearDown() override { StopPlayFixture(); }

    static int32_t LeadCount(const FieldPlayer &r) {
        return int32_t((r.idWord & ID_LEADMASK) >> ID_LEADSHIFT);
    }
    // A runner bound for second, standing `d` units short of it on the line from first.
    static FieldPlayer &ShortOfSecond(int32_t d, int32_t runSpeed) {
        FieldPlayer &r = PutOnBase(1, 1);
        const FieldPoint &second = FIELD_BasePoint(2);
        r.posX = second.x + d;
        r.posZ = second.z;
        r.curBase = 1;
        r.moveMode = 2;
        r.moving = 20;
        r.runSpeed = runSpeed;
        return r;
    }
};

TEST_F(Leads, PadLeadIsAtMostSixStepsWithTheSoundOneTimeInFour) {
    seedrandom(7);
    int32_t shouts = 0;
    const int kTrials = 800;
    for (int trial = 0; trial < kTrials; ++trial) {
        SetUp();
        FieldPlayer &r = PutOnBase(1, 1);
        r.pad = &gMatch.pads[0];
        RUNNER_LeadStep(&r); // the first step walks him to his lead spot
        EXPECT_EQ(LeadCount(r), 1);
        EXPECT_EQ(r.moveMode, 14);
        RunOut(r);
        for (int step = 0; step < 10; ++step) {
            r.animSeq = 39; // the lead stance, between steps
            RUNNER_LeadStep(&r);
        }
        ASSERT_EQ(LeadCount(r), 6);
        if (gPlayRecord.lastSound == 132) ++shouts;
    }
    // One in four (200 expected); 150..250 is more than six standard deviations wide.
    EXPECT_GT(shouts, 150);
    EXPECT_LT(shouts, 250);
}

TEST_F(Leads, StepsOnlyFromTheLeadStance) {
    FieldPlayer &r = PutOnBase(1, 1);
    r.idWord |= 2u << ID_LEADSHIFT;
    r.animSeq = 34; // a step still plays
    RUNNER_LeadStep(&r);
    EXPECT_EQ(LeadCount(r), 2);
    RUNNER_LeadStepBack(&r);
    EXPECT_EQ(LeadCount(r), 2);
    r.animSeq = 39;
    RUNNER_LeadStep(&r);
    EXPECT_EQ(LeadCount(r), 3);
    EXPECT_EQ(r.animSeq, 34);
    EXPECT_EQ(r.nextSeq, 39); // the stance queued after the step
    r.animSeq = 39;
    RUNNER_LeadStepBack(&r);
    EXPECT_EQ(LeadCount(r), 2);
    EXPECT_EQ(r.animSeq, 33);
    // Mirrored lead animations swap the steps and turn the other way.
    r.animSeq = 39;
    r.figFlags |= FIGFLAG_LEFT;
    RUNNER_LeadStep(&r);
    EXPECT_EQ(r.animSeq, 33);
    EXPECT_EQ(r.nextHeading, (FIELD_HeadingTo(FIG_Position(&r), FIELD_BasePoint(2)) - 512) & 1023);
    // From one step the way back is a jog to the bag.
    r.idWord = (r.idWord & ~ID_LEADMASK) | (1u << ID_LEADSHIFT);
    r.posX += 64;
    RUNNER_LeadStepBack(&r);
    EXPECT_EQ(LeadCount(r), 0);
    EXPECT_EQ(r.moveMode, 1);
    EXPECT_EQ(r.runAnim, 41);
}

TEST_F(Leads, LateSlideOnlyBeyond128UnitsAndUnder16Times) {
    struct Case {
        int32_t d;
        bool slides;
    };
    // e = d + 8 must exceed 136 and (e << 16) / 128 stay below 1.6 (e below 204.8).
    const Case cases[] = {{128, false}, {129, true}, {196, true}, {197, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        SetUp();
        FieldPlayer &r = ShortOfSecond(c.d, 400000);
        RUNNER_LateSlide(&r);
        EXPECT_EQ((r.idWord & ID_SLID) != 0, c.slides);
        EXPECT_EQ(r.moving == 0, c.slides);
        if (c.slides) {
            EXPECT_EQ(r.animSeq, 35);
            EXPECT_EQ(r.stepFn, RUNNER_ArriveStep);
            EXPECT_EQ(r.stepArg, 13);
            EXPECT_EQ(gPlayRecord.lastSound, 109);
        }
    }
    SetUp();
    gMatch.slideTravel = 0; // no slide in the motion data: no slide at all
    FieldPlayer &r = ShortOfSecond(150, 400000);
    RUNNER_LateSlide(&r);
    EXPECT_FALSE(r.idWord & ID_SLID);
}

TEST_F(Leads, DiveWindow) {
    // The slowest rated runner dives at 0.9: reach = 160 x 0.9 = 144.
    const int32_t slowest = PLAY_SpeedFromRating(0);
    const int32_t reach = FX_Mul(160, 58982);
    ASSERT_EQ(reach, 144);
    struct Case {
        int32_t d;
        bool dives;
    };
    const Case cases[] = {
        {reach - 16, false}, {reach - 15, true}, {reach + 1, true}, {reach + 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        SetUp();
        FieldPlayer &r = ShortOfSecond(c.d, slowest);
        RUNNER_Dive(&r);
        EXPECT_EQ((r.idWord & ID_DIVED) != 0, c.dives);
        if (c.dives) {
            EXPECT_EQ(r.animSeq, 36);
            EXPECT_EQ(r.stepArg, 10);
            EXPECT_EQ(gPlayRecord.lastSound, 108);
        }
    }
}

TEST_F(Leads, SlideReachGrowsWithSpeedAndIsHeldToItsRange) {
    struct Case {
        int32_t speed, d;
        bool slides;
    };
    const int32_t slowest = PLAY_SpeedFromRating(0), fastest = PLAY_SpeedFromRating(7);
    const Case cases[] = {
        {slowest, 128, true},     // 1.0 x 128
        {slowest, 205, false},    //
        {fastest, 205, true},     // 1.6 x 128 = 204.8
        {fastest, 128, false},    //
        {1281592, 205, true},     // a fixed speed far above the range: still 1.6
        {slowest / 2, 128, true}, // below the range: still 1.0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed * 1000 + c.d);
        SetUp();
        FieldPlayer &r = ShortOfSecond(c.d, c.speed);
        RUNNER_Slide(&r);
        EXPECT_EQ((r.idWord & ID_SLID) != 0, c.slides);
    }
}

TEST_F(Leads, OneSlideOrDiveAPlay) {
    FieldPlayer &r = ShortOfSecond(128, PLAY_SpeedFromRating(0));
    RUNNER_Slide(&r);
    ASSERT_TRUE(r.idWord & ID_SLID);
    r.moving = 5;
    const int32_t sounds = gPlayRecord.sounds;
    r.posX = FIELD_BasePoint(2).x + 144; // in the dive window
    RUNNER_Dive(&r);
    RUNNER_Slide(&r);
    RUNNER_LateSlide(&r);
    EXPECT_FALSE(r.idWord & ID_DIVED);
    EXPECT_EQ(gPlayRecord.sounds, sounds);
    EXPECT_EQ(r.moving, 5);
}

TEST_F(Leads, SlideEndsWithTheRunnersArrival) {
    FieldPlayer &r = ShortOfSecond(128, PLAY_SpeedFromRating(0));
    RUNNER_Slide(&r);
    // The slide's sequence carries him onto the bag; at its arrival frame the runner arrives.
    r.posX = FIELD_BasePoint(2).x;
    FinishAnimation(r);
    EXPECT_EQ(r.curBase, 2);
    EXPECT_EQ(r.figWork7, 2);
}

TEST_F(Leads, DiveBackKeepsTheLead) {
    FieldPlayer &r = PutOnBase(2, 2);
    r.idWord |= 4u << ID_LEADSHIFT;
    r.posX += 100;
    r.figFlags = FIGFLAG_HELD;
    RUNNER_DiveBack(&r);
    EXPECT_EQ(LeadCount(r), 0);
    EXPECT_EQ((r.idWord & ID_KEPTLEADMASK) >> ID_KEPTLEADSHIFT, 4u);
    EXPECT_EQ(r.stepFn, RUNNER_ArriveStep);
    EXPECT_EQ(r.stepArg, 4 + 5);
    EXPECT_EQ(r.moveMode, 2);
    EXPECT_EQ(r.nextSeq, 14);
    EXPECT_EQ(r.nextHeading, 768);
    EXPECT_EQ(r.figFlags, 0u);
}

TEST_F(Leads, LeansOnlyOffTheBag) {
    FieldPlayer &r = PutOnBase(1, 1);
    RUNNER_LeanOn(&r);
    EXPECT_EQ(r.animSeq, 34);
    RUNNER_LeanBack(&r);
    EXPECT_EQ(r.animSeq, 33);
    r.curBase = 0; // not on first to third: nothing
    r.animSeq = 14;
    RUNNER_LeanOn(&r);
    EXPECT_EQ(r.animSeq, 14);
}

} // namespace
