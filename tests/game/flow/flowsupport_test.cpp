#include "game/flow/flowsupport.h"

#include <gtest/gtest.h>

#include "game/flow/frameloop.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"

namespace {

class FlowSupport : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        GAME_InstallPlayHooks();
        gGameOptions.dhThisGame = 0;
        FLOW_ResetHiddenCodes();
    }
};

TEST_F(FlowSupport, IsGameOver) {
    struct Case {
        const char *what;
        uint8_t inning, innings, limit, batting, outs, home, visitors;
        int32_t over;
    } cases[] = {
        {"early innings: never", 5, 9, 255, 0, 3, 9, 0, 0},
        {"bottom of the ninth, home takes the lead with no outs", 9, 9, 255, 0, 0, 3, 2, 1},
        {"bottom of the ninth, tied, two outs", 9, 9, 255, 0, 2, 2, 2, 0},
        {"bottom of the ninth over, visitors ahead", 9, 9, 255, 0, 3, 1, 2, 1},
        {"bottom of the ninth over, tied: extra innings", 9, 9, 255, 0, 3, 2, 2, 0},
        {"top of the ninth over, home ahead: no bottom half", 9, 9, 255, 1, 3, 4, 2, 1},
        {"top of the ninth over, visitors ahead", 9, 9, 255, 1, 3, 2, 4, 0},
        {"top of the ninth, home ahead, one out", 9, 9, 255, 1, 1, 4, 2, 0},
        {"tenth inning walk-off", 10, 9, 255, 0, 1, 5, 4, 1},
        {"tie at the inning limit ends it", 6, 9, 6, 0, 3, 3, 3, 1},
        {"tie before the limit goes on", 5, 9, 6, 0, 3, 3, 3, 0},
        {"limit inning, visitors ahead after the top", 6, 9, 6, 1, 3, 2, 3, 0},
        {"seven-inning game decided", 7, 7, 255, 1, 3, 1, 0, 1},
    };
    for (const Case &c : cases) {
        gMatch.inning = c.inning;
        gMatch.innings = c.innings;
        gMatch.inningLimit = c.limit;
        gMatch.battingSideNo = c.batting;
        gMatch.outs = c.outs;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        EXPECT_EQ(FLOW_IsGameOver(), c.over) << c.what;
    }
}

TEST_F(FlowSupport, SidesAndBattingOrder) {
    gMatch.battingSideNo = 1;
    gMatch.batterMark = 0x85;
    FLOW_SetSides();
    EXPECT_EQ(gMatch.battingSide, &gMatch.players[10]);
    EXPECT_EQ(gMatch.fieldingSide, &gMatch.players[0]);
    EXPECT_EQ(gMatch.figPitcher, &gMatch.players[1]);
    EXPECT_EQ(gMatch.figCatcher, &gMatch.players[0]);
    EXPECT_EQ(gMatch.fig1B, &gMatch.players[2]);
    EXPECT_EQ(gMatch.fig2B, &gMatch.players[3]);
    EXPECT_EQ(gMatch.fig3B, &gMatch.players[5]); // third base is slot 5, shortstop slot 4
    EXPECT_EQ(gMatch.figSS, &gMatch.players[4]);
    EXPECT_EQ(gMatch.figRF, &gMatch.players[8]);
    EXPECT_EQ(gMatch.plateUmpire, &gMatch.umpires[0]);
    EXPECT_EQ(gMatch.batterMark, 0);
    EXPECT_EQ(gMatch.sidesSet, 1);

    const uint8_t order[10] = {6, 3, 7, 2, 8, 9, 5, 0, 1, 9};
    for (int k = 0; k < 10; ++k)
        gMatch.lineups.battingOrder[1][k] = order[k];
    gMatch.orderPos[1] = 7;
    FLOW_SetBatter();
    EXPECT_EQ(gMatch.figBatter, &gMatch.players[10 + 0]);
    EXPECT_EQ(gMatch.onDeck, &gMatch.players[10 + 1]); // the pitcher bats without the DH
    gGameOptions.dhThisGame = 1;
    FLOW_SetBatter();
    EXPECT_EQ(gMatch.onDeck, &gMatch.players[10 + 9]); // the designated hitter in his place
    EXPECT_EQ(FLOW_LineupFigure(1, 3), &gMatch.players[10 + 3]); // (3 + 7) mod 9 = 1: order[1]
    EXPECT_EQ(FLOW_AdvanceOrder(), 0);
    EXPECT_EQ(gMatch.orderPos[1], 8);
    EXPECT_EQ(FLOW_AdvanceOrder(), 1); // wrapped to the top of the order
    EXPECT_EQ(gMatch.orderPos[1], 0);
    gMatch.lineups.battingOrder[0][0] = 12; // a damaged order names no figure
    EXPECT_EQ(FLOW_LineupFigure(0, 0), nullptr);
}

TEST_F(FlowSupport, FoulsNeverMakeStrikeThreeExceptOnABunt) {
    gMatch.figBatter = &gMatch.players[3];
    struct Case {
        uint8_t strikes, hitKind, after;
        bool out;
    } cases[] = {{1, 1, 1, false}, {3, 1, 2, false}, {3, 5, 3, true}, {2, 5, 2, false}};
    for (const Case &c : cases) {
        gMatch.players[3].idWord = 0;
        gMatch.strikes = c.strikes;
        gMatch.batter.hitKind = c.hitKind;
        FLOW_FoulBall();
        EXPECT_EQ(gMatch.strikes, c.after) << int(c.strikes) << " " << int(c.hitKind);
        EXPECT_EQ((gMatch.players[3].idWord & ID_RETIRED) != 0, c.out);
        // The bunt's strike three retires the batter, whose out call follows the foul.
        EXPECT_STREQ(INGAME_Record().callText, c.out ? "Out" : "Foul");
    }
}

TEST_F(FlowSupport, GroundDistance) {
    EXPECT_EQ(GAME_Distance2D(FieldPoint{0, 0, 0}, FieldPoint{48, 999, 64}), 5u); // 3, 4, 5
    EXPECT_EQ(GAME_Distance2D(FieldPoint{-1440, 0, 1440}, FieldPoint{0, 0, 0}), 127u);
    // Far apart beyond 32-bit squares still answers the root.
    EXPECT_EQ(GAME_Distance2D(FieldPoint{INT32_MIN, 0, 0}, FieldPoint{INT32_MAX, 0, 0}),
              uint32_t((int64_t(INT32_MAX) - INT32_MIN) >> 4));
}

TEST_F(FlowSupport, EventHookGetsItsCode) {
    static int32_t seen;
    seen = -1;
    FLOW_CallEventHook(4); // no hook: nothing
    gMatch.flowEventHook = [](int32_t code) { seen = code; };
    FLOW_CallEventHook(4);
    EXPECT_EQ(seen, 4);
}

// Feeds one pad's words, one a step, with idle steps between them.
void Feed(int pad, const uint16_t *words, int gap) {
    for (const uint16_t *w = words; *w; ++w) {
        gMatch.pads[pad].held = *w;
        FLOW_CheckHiddenCodes();
        gMatch.pads[pad].held = 0;
        for (int i = 0; i < gap; ++i)
            FLOW_CheckHiddenCodes();
    }
}

TEST_F(FlowSupport, HiddenCodesMatchTheirSequences) {
    gMatch.innings = 9;
    gMatch.inning = 3;
    gMatch.battingSideNo = 1;
    const uint32_t sounds = SOUND_State().commands;
    Feed(5, FLOW_HiddenSequence(6), 2); // the home team scores, bottom of the last, three outs
    EXPECT_EQ(gMatch.tally[0][TALLY_RUNS], 1);
    EXPECT_EQ(gMatch.inning, 9);
    EXPECT_EQ(gMatch.battingSideNo, 0);
    EXPECT_EQ(gMatch.outs, 3);
    EXPECT_EQ(gMatch.pendingCode, 0u);
    EXPECT_EQ(SOUND_State().commands, sounds + 1); // the confirmation
    EXPECT_EQ(SOUND_State().lastCode, 100);

    Feed(0, FLOW_HiddenSequence(10), 0);
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);

    // Codes 1 and 2 wait for the pitch.
    Feed(2, FLOW_HiddenSequence(1), 1);
    EXPECT_EQ(gMatch.pendingCode, 1u);
    gMatch.pendingCode = 0;

    // Held on over several steps a word counts once (code 10's words all differ from the one
    // before, so no release is needed between them).
    const uint16_t *seq = FLOW_HiddenSequence(10);
    for (const uint16_t *w = seq; *w; ++w)
        for (int i = 0; i < 5; ++i) {
            gMatch.pads[1].held = *w;
            FLOW_CheckHiddenCodes();
        }
    gMatch.pads[1].held = 0;
    FLOW_CheckHiddenCodes();
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 2);
}

TEST_F(FlowSupport, HiddenCodesRefuseLateAndWrongWords) {
    gMatch.outs = 0;
    const uint16_t *seq = FLOW_HiddenSequence(4);
    ASSERT_NE(seq, nullptr);
    Feed(3, seq, 60); // each word comes 61 steps after the one before: a step too late
    EXPECT_EQ(gMatch.outs, 0);
    uint16_t wrong[8];
    int n = 0;
    for (const uint16_t *w = seq; *w; ++w) {
        if (n == 4) wrong[n++] = 0x8000; // an intruder before the last two
        wrong[n++] = *w;
    }
    wrong[n] = 0;
    Feed(3, wrong, 0);
    EXPECT_EQ(gMatch.outs, 0);
    Feed(3, seq, 59); // 60 steps apart: at the edge of the window
    EXPECT_EQ(gMatch.outs, 3);
    // Two pads' words do not combine into one sequence.
    gMatch.outs = 0;
    uint16_t first[4] = {seq[0], seq[1], seq[2], 0};
    Feed(4, first, 0);
    Feed(6, seq + 3, 0);
    EXPECT_EQ(gMatch.outs, 0);
    EXPECT_EQ(FLOW_HiddenSequence(3), nullptr); // a code that does nothing has no sequence
    // What would spell code 16 (left, right, left, right, then the buttons of 2 and 0) hands
    // play to no replay viewer: play goes on.
    const uint16_t sixteen[] = {PAD_LEFT, PAD_RIGHT, PAD_LEFT, PAD_RIGHT, 0x40, 0x10, 0};
    Feed(3, sixteen, 0);
    EXPECT_EQ(gMatch.replayViewer, 0);
}

} // namespace
