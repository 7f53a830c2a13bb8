// The pad-controlled fielders' chase step, dives and jumps, and where a fielder meets the ball.
#include <gtest/gtest.h>

#include "fieldfixture.h"

namespace {

int32_t gDiveFactor;
void RecordScaled(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame, int32_t factor) {
    RecordAnimSeq(f, sequence, heading, frame);
    gDiveFactor = factor;
}

class PadFielders : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpField();
        gPlayHooks.animSetScaled = RecordScaled;
        gDiveFactor = 0;
    }
    void TearDown() override { StopPlayFixture(); }

    // A ball still in the air, `ticks` from coming down.
    static void BallComingDown(int32_t ticks) {
        PlaceBall(FieldPoint{-900, 200, 1800}, FixPoint{0, -2 << 16, 0}, 1, 1);
        gMatch.ball.ticksLeft = uint16_t(ticks);
    }
};

TEST_F(PadFielders, AComputerChaserDivesOnlyInTheWindow) {
    int32_t shortest = 0, longest = 0;
    FIELD_DiveReach(&shortest, &longest);
    // The fixture's dive carries 200 units: half and four fifths of it.
    ASSERT_EQ(shortest, 100);
    ASSERT_EQ(longest, 160);
    struct Case {
        int32_t ticksLeft, distance, noDive;
        bool pad, dives;
    };
    const Case cases[] = {
        {4, 130, 0, false, true},   {12, 130, 0, false, true}, {3, 130, 0, false, false},
        {13, 130, 0, false, false}, {8, 101, 0, false, true},  {8, 159, 0, false, true},
        {8, 100, 0, false, false},  {8, 160, 0, false, false}, {8, 400, 0, false, false},
        {8, 130, 1, false, false}, // the back-up never dives
        {8, 130, 0, true, false},  // a pad of kind 0 runs for its player
    };
    PadRecord pad{};
    for (const Case &c : cases) {
        SetUp();
        BallComingDown(c.ticksLeft);
        FieldPlayer &lf = *gMatch.figLF;
        const FieldPoint point{lf.posX - c.distance, 0, lf.posZ};
        lf.pad = c.pad ? &pad : nullptr;
        FIELD_ChaseStep(&lf, point, c.noDive);
        const bool dove = (lf.playFlags & PF_DIVING) != 0;
        EXPECT_EQ(dove, c.dives) << c.ticksLeft << " ticks, " << c.distance << " units";
        if (dove) {
            EXPECT_EQ(lf.animSeq, SEQ_DIVE);
            EXPECT_EQ(lf.moving, 0);
        } else {
            EXPECT_GT(lf.moving, 0);
            EXPECT_EQ((FieldPoint{lf.targetX, lf.targetY, lf.targetZ}), point);
        }
        EXPECT_NE(lf.playFlags & PF_CHASESTEP, 0u);
    }
    // A ball already down is run to, even in the window.
    SetUp();
    BallComingDown(8);
    gMatch.ball.notLanded = 0;
    FieldPlayer &lf = *gMatch.figLF;
    FIELD_ChaseStep(&lf, FieldPoint{lf.posX - 130, 0, lf.posZ}, 0);
    EXPECT_EQ(lf.playFlags & PF_DIVING, 0u);
    // Within 16 units he waits for it, facing it.
    SetUp();
    BallComingDown(8);
    FIELD_ChaseStep(&lf, FieldPoint{lf.posX - 15, 0, lf.posZ}, 0);
    EXPECT_EQ(lf.moving, 0);
    EXPECT_EQ(lf.playFlags & PF_DIVING, 0u);
}

TEST_F(PadFielders, ADivingOrJumpingFielderNeitherDivesNorJumps) {
    BallComingDown(8);
    FieldPlayer &ss = *gMatch.figSS;
    ss.runSpeed = PLAY_SpeedFromRating(7);
    FIELD_DiveOrJump(&ss);
    ASSERT_EQ(ss.animSeq, SEQ_DIVE);
    ASSERT_NE(ss.playFlags & PF_DIVING, 0u);
    // The dive's speed factor: 1.6 at the top rating's speed, 0.9 at the lowest and below.
    EXPECT_EQ(gDiveFactor, 45875 + 58982);
    FieldPlayer &tb = *gMatch.fig3B;
    tb.runSpeed = PLAY_SpeedFromRating(0) - 5;
    FIELD_DiveOrJump(&tb);
    EXPECT_EQ(gDiveFactor, 58982);
    const int32_t sounds = gPlayRecord.sounds;
    ss.animSeq = 5; // whatever he plays now stays
    FIELD_DiveOrJump(&ss);
    FIELD_Jump(&ss);
    EXPECT_EQ(ss.animSeq, 5);
    EXPECT_EQ(gPlayRecord.sounds, sounds);

    FieldPlayer &sb = *gMatch.fig2B;
    FIELD_Jump(&sb);
    ASSERT_EQ(sb.animSeq, SEQ_JUMP);
    ASSERT_NE(sb.playFlags & PF_JUMPING, 0u);
    sb.animSeq = 5;
    FIELD_DiveOrJump(&sb);
    FIELD_Jump(&sb);
    EXPECT_EQ(sb.animSeq, 5);
    EXPECT_EQ(sb.playFlags & PF_DIVING, 0u);
}

// The first entry of the path table, from the ball's present tick, that the fielder reaches
// in time; the last entry when none is.
int32_t BruteForceMeeting(FieldPlayer *f, int32_t allowance, int32_t reachOffset) {
    const BallState &b = gMatch.ball;
    const int32_t late = f->delayTicks - reachOffset > 0 ? f->delayTicks - reachOffset : 0;
    const int32_t now = int32_t(b.flightTicks) - b.pathBase;
    for (int32_t k = now < 0 ? 0 : now; k < kBallPathTicks; ++k) {
        const FixPoint &e = b.pathTable[k];
        const FieldPoint p{e.x >> 16, e.y >> 16, e.z >> 16};
        if (PLAY_TicksToReach(f, p) + late - allowance <= k - now) return k;
    }
    return kBallPathTicks - 1;
}

TEST_F(PadFielders, InterceptPointAgainstABruteForceSearch) {
    struct Hit {
        int32_t speed, heading, elevation;
    };
    // A deep fly, a fly to the gap, a liner, a hard grounder and a slow roller.
    const Hit hits[] = {{40, 0x2000, 0x1C00},
                        {36, 0x1000, 0x1800},
                        {30, 0x3000, 0x0600},
                        {28, 0x1400, 0xFE00},
                        {12, 0x2800, 0xFF00}};
    for (const Hit &h : hits) {
        for (int32_t advance : {0, 20, 60}) {
            SetUp();
            BALL_Launch(FieldPoint{0, 64, 0}, h.speed, h.heading, h.elevation);
            for (int32_t t = 0; t < advance && gMatch.ball.moving; ++t) {
                BALL_FlightEvents();
                BALL_ExtendPath();
            }
            for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
                FieldPlayer &f = Fielder(slot);
                for (int32_t delay : {0, 9}) {
                    for (int32_t allowance : {0, 12}) {
                        f.delayTicks = uint8_t(delay);
                        FieldPoint got{};
                        const int32_t ticks = FIELD_InterceptPoint(&f, allowance, &got, 3);
                        const int32_t k = BruteForceMeeting(&f, allowance, 3);
                        const FixPoint &e = gMatch.ball.pathTable[k];
                        const FieldPoint want{e.x >> 16, e.y >> 16, e.z >> 16};
                        EXPECT_EQ(got, want) << "slot " << slot << " hit " << h.heading;
                        EXPECT_EQ(ticks, PLAY_TicksToReach(&f, want) + (delay > 3 ? delay - 3 : 0));
                    }
                }
            }
        }
    }
}

} // namespace
