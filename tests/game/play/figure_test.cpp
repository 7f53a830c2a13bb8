/*
 * Drives the per-play state of the field figures: what a play reset clears, keeps and rebuilds,
 * the reaction delay and aggression it derives, the marks a play leaves on a figure, and the step
 * callback an animation fires. The cases work on the global gMatch, where SetUp ties each figure
 * to a slot, a side and a lineup entry. Most of them dirty some fields, make a call and read the
 * fields back, so the starting values matter as much as the expected ones.
 */
#include "game/play/figure.h"

#include <gtest/gtest.h>

#include "game/play/field.h"
#include "playfixture.h"

namespace {

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        MATCH_UseAreas();
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            // With ten slots a side, figure 13 becomes slot 3 of side 1 and uses entries[1][3].
            // Slot and side also go into idWord, which the reset must carry through.
            p.slot = uint8_t(i % kSideSlots);
            p.idWord = uint32_t(i % kSideSlots) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
            p.lineup = &gMatch.lineups.entries[i / kSideSlots][i % kSideSlots];
        }
        gMatch.battingSideNo = 1; // side 1 bats, side 0 fields
    }
    void TearDown() override { StopPlayFixture(); }
};

TEST_F(Figures, PlayResetClearsItsBitsAndKeepsTheRest) {
    for (FieldPlayer &p : gMatch.players) {
        p.idWord |= 0xFFFFFFC0u; // every bit above the identity
        p.playFlags = 0xFFFFFFFFu;
        p.velX = p.velZ = 99;
        p.moving = 5;
        p.boostTicks = 10;
        p.moveMode = 3;
        p.curBase = 2;
        p.resultCode = p.resultError = p.resultBases = p.resultPhase = p.resultInning = 9;
        p.figPlayer = nullptr;
    }
    for (FigureRecord &u : gMatch.umpires)
        u.umpActive = 1 | UMP_STANCEBIT;
    // Figure 3 alone reads this entry: 6 >> 1 is class 3, and 7 - 3 leaves aggression 4. Figure 13
    // has the same slot on the other side and stays at 7.
    STATS_WriteField(gMatch.lineups.entries[0][3].words, kLineupSpeed, 6); // speed class 3
    PLAY_ResetActors();

    for (int i = 0; i < kFieldPlayers; ++i) {
        const FieldPlayer &p = gMatch.players[i];
        const int slot = i % kSideSlots;
        SCOPED_TRACE(i);
        // Cleared: bits 6-10, 21-24, 29-31. Kept: 11-17, 25-28 and the identity. Rebuilt: 18-20.
        const uint32_t aggression = (i == 3) ? 4 : 7;
        const uint32_t kept = 0x0003F800u | 0x1E000000u;
        EXPECT_EQ(p.idWord, (uint32_t(slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u)) | kept |
                                (aggression << 18));
        EXPECT_EQ(p.playFlags, ~((1u << 5) | (1u << 15) | (1u << 16)));
        EXPECT_EQ(p.velX, 0);
        EXPECT_EQ(p.velZ, 0);
        EXPECT_EQ(p.moving, 0);
        EXPECT_EQ(p.boostTicks, 0);
        EXPECT_EQ(p.moveMode, 7);
        EXPECT_EQ(p.curBase, i < kSideSlots ? 15 : 0); // fielders stand on no base
        EXPECT_EQ(p.resultCode, 0);
        EXPECT_EQ(p.resultError, 0);
        EXPECT_EQ(p.resultBases, 0);
        EXPECT_EQ(p.resultPhase, 0);
        EXPECT_EQ(p.resultInning, 0);
        EXPECT_EQ(p.resultValue, 15);
        EXPECT_EQ(p.figPlayer, &p);
    }
    for (const FigureRecord &u : gMatch.umpires)
        EXPECT_EQ(u.umpActive, 0);
}

TEST_F(Figures, ReactionCountdownIsSlotTimesThreeHalves) {
    // slot * 3 / 2 rounded down, so slot 3 waits 4 and slot 9 waits 13; both sides share the row.
    const uint8_t expected[kSideSlots] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13};
    PLAY_ResetActors();
    for (int i = 0; i < kFieldPlayers; ++i)
        EXPECT_EQ(gMatch.players[i].reactTicks, expected[i % kSideSlots]) << i;
}

TEST_F(Figures, AggressionIsSevenLessTheSpeedClass) {
    FieldPlayer &p = gMatch.players[4];
    // Neighbouring speeds share a class: 4 and 5 both give 7 - 2 = 5.
    for (uint32_t speed = 0; speed < 8; ++speed) {
        STATS_WriteField(p.lineup->words, kLineupSpeed, speed);
        PLAY_SetRunnerAggression(&p);
        EXPECT_EQ((p.idWord >> 18) & 7, 7 - (speed >> 1)) << speed;
    }
    // The last pass left 4 in the bits, so the 7 must come from this call: a figure with no lineup
    // counts as the slowest.
    p.lineup = nullptr;
    PLAY_SetRunnerAggression(&p);
    EXPECT_EQ((p.idWord >> 18) & 7, 7u);
}

TEST_F(Figures, ResultMarks) {
    FieldPlayer *batter = &gMatch.players[12];
    gMatch.figBatter = batter;
    gMatch.play.state = 13;
    gMatch.phaseNumber = 27;
    gMatch.inning = 6;
    gMatch.tally[0][TALLY_RUNS] = 2;
    gMatch.tally[1][TALLY_RUNS] = 2;
    PLAY_ClearPlayResult(batter);
    PLAY_MarkPlayResult(nullptr, 5, 3, 1, 7); // null marks the batter
    EXPECT_EQ(gMatch.lastMarked, batter);
    EXPECT_EQ(batter->resultCode, 5);
    // Bases gather as bits, 1 << (base - 2): base 3 sets 2 here, and the next mark adds 4 for base
    // 4.
    EXPECT_EQ(batter->resultBases, 2);
    EXPECT_EQ(batter->resultError, 2); // the runs tallies are equal
    EXPECT_EQ(batter->resultValue, 7);
    EXPECT_EQ(batter->resultPlayState, 13);
    EXPECT_EQ(batter->resultPhase, 27);
    EXPECT_EQ(batter->resultInning, 6); // the inning beside the state it was marked in

    gMatch.tally[0][TALLY_RUNS] = 3;
    PLAY_MarkPlayResult(batter, -1, 4, 0, -1); // -1 keeps code and value
    EXPECT_EQ(batter->resultCode, 5);
    EXPECT_EQ(batter->resultBases, 2 | 4);
    EXPECT_EQ(batter->resultError, 1);
    EXPECT_EQ(batter->resultValue, 7);
    PLAY_MarkPlayResult(batter, -1, 1, -1, -1); // base 1 marks nothing, error -1 keeps
    EXPECT_EQ(batter->resultBases, 2 | 4);
    EXPECT_EQ(batter->resultError, 1);

    struct {
        uint8_t caught, hitKind, code;
    } byMode[] = {{0, 1, 12}, {1, 1, 10}, {1, 2, 13}, {1, 4, 11}, {1, 3, 12}, {0, 4, 12}};
    // The hit kind counts only together with caughtFly: kind 4 gives 11 when caught and 12 when
    // not. Kind 3 gives 12 even when caught.
    for (auto c : byMode) {
        gMatch.caughtFly = c.caught;
        gMatch.batter.hitKind = c.hitKind;
        PLAY_MarkResultByMode(batter);
        EXPECT_EQ(batter->resultCode, c.code) << int(c.caught) << " " << int(c.hitKind);
    }
    PLAY_ClearPlayResult(batter);
    EXPECT_EQ(batter->resultCode, 0);
    EXPECT_EQ(batter->resultInning, 0);
    EXPECT_EQ(batter->resultBases, 0);
    EXPECT_EQ(batter->resultValue, 15);
}

// The callback is a plain function pointer that gets just the figure, so what it saw is kept in
// globals; the test zeroes the count itself.
int gStepCalls;
FigureHead *gStepFigure;
void CountingStep(FigureHead *f) {
    ++gStepCalls;
    gStepFigure = f;
}

TEST_F(Figures, StepCallbackWaitsForItsFrameOrRunsAtOnceAfterTheEnd) {
    FieldPlayer &p = gMatch.players[2];
    gStepCalls = 0;
    PLAY_AnimSeq(&p, 11, 0, 0);
    PLAY_SetStep(&p, CountingStep, 5);
    EXPECT_EQ(gStepCalls, 0);
    EXPECT_EQ(p.stepFn, CountingStep);
    EXPECT_EQ(p.stepArg, 5);
    FinishAnimation(p); // the sequence ends: the callback fires
    EXPECT_EQ(gStepCalls, 1);
    EXPECT_EQ(gStepFigure, &p);
    EXPECT_EQ(p.stepFn, nullptr);
    PLAY_SetStep(&p, CountingStep, 3); // ended: runs now, installs nothing
    EXPECT_EQ(gStepCalls, 2);
    EXPECT_EQ(p.stepFn, nullptr);
}

TEST_F(Figures, StepNumbersRoundTrip) {
    // Starts as CountingStep, whose number is -1, so a lookup that reports success without writing
    // fn fails the comparison.
    FigureStepFn fn = CountingStep;
    EXPECT_EQ(PLAY_StepNumber(nullptr), 0);
    EXPECT_EQ(PLAY_StepNumber(CountingStep), -1); // not a callback a stored game may hold
    // Walks up from 0, the number of the null callback, to the first one refused. Numbers 0 to 2
    // must exist, and a gap would end the walk early.
    for (int32_t n = 0;; ++n) {
        if (!PLAY_StepByNumber(n, fn)) {
            EXPECT_GE(n, 3);
            break;
        }
        EXPECT_EQ(PLAY_StepNumber(fn), n);
    }
    EXPECT_FALSE(PLAY_StepByNumber(-1, fn));
}

} // namespace
