#include "game/play/pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/league/options.h"
#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "lib/sys/fixmath.h"
#include "playfixture.h"

namespace {

// A pad whose answers the test sets: the held buttons by action, the stick, the base, the
// ten-way choice and the far-end view.
struct PadScript {
    bool pressed = false; // any button newly pressed (family 1 action 50)
    bool swing = false, bunt = false, aim = false;
    bool throwToBase = false;
    int32_t direction = 8, base = 15, choice = 13, farView = 0;
};
PadScript gScript;

int32_t ScriptQuery(const PadRecord *, int32_t family, int32_t action) {
    if (family == 1 && action == 50) return gScript.pressed;
    if (family == 5 && action == 65) return gScript.swing;
    if (family == 5 && action == 67) return gScript.bunt;
    if (family == 5 && action == 66) return gScript.aim;
    if (family == 4 && action == 61) return gScript.throwToBase;
    return 0;
}

class Pitch : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        MATCH_UseAreas();
        gGameOptions = GameOptions{};
        gScript = PadScript{};
        gPlayHooks.padQuery = ScriptQuery;
        gPlayHooks.padDirection = [](const PadRecord *) { return gScript.direction; };
        gPlayHooks.padBase = [](const PadRecord *) { return gScript.base; };
        gPlayHooks.padChoice = [](const PadRecord *) { return gScript.choice; };
        gPlayHooks.padFarView = [](const PadRecord *) { return gScript.farView; };
        const uint32_t seeds[6] = {3, 1, 4, 1, 5, 9};
        GAME_SetRandState(seeds);
        Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2});
        FieldPlayer &batter = gMatch.players[kSideSlots + 3];
        batter.idWord = ID_SIDE | 3;
        gMatch.figBatter = &batter;
    }
    void TearDown() override { StopPlayFixture(); }

    // A rested pitcher on side 0 with these ratings by kind and speeds least, most.
    static void Pitcher(std::array<uint32_t, 9> ratings, uint32_t least = 80, uint32_t most = 90) {
        SetUpPitcher(ratings, 0, least, most);
    }
    static void PadPitcher() { gMatch.players[1].pad = &gMatch.pads[0]; }
};

// ---- choosing
// -------------------------------------------------------------------------------------

TEST_F(Pitch, ComputerKindsFollowTheRatings) {
    // 100,000 seeded choices: each kind's share is its rating's share of the total
    // (chi-square, 8 degrees of freedom at 0.1 %); a kind rated 0 is never thrown.
    const uint32_t ratings[9] = {4, 5, 3, 2, 1, 6, 4, 0, 2};
    int32_t counts[9] = {};
    constexpr int32_t kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        PLAY_ResetState();
        PITCH_CpuChoose();
        ASSERT_LE(gMatch.pitch.kind, 8);
        ++counts[gMatch.pitch.kind];
    }
    EXPECT_EQ(counts[7], 0);
    double chi = 0;
    for (int k = 0; k < 9; ++k) {
        if (!ratings[k]) continue;
        const double expected = kDraws * ratings[k] / 27.0;
        chi += (counts[k] - expected) * (counts[k] - expected) / expected;
    }
    EXPECT_LT(chi, 26.1);
    // Rated for nothing: the plain pitch.
    Pitcher(std::array<uint32_t, 9>{});
    PITCH_CpuChoose();
    EXPECT_EQ(gMatch.pitch.kind, 0);
    EXPECT_EQ(PLAY_HasRating(0), 0);
}

TEST_F(Pitch, TheManagersCalls) {
    struct Case {
        uint8_t call;
        uint8_t kind; // 13: whatever the ratings give
        uint8_t callAfter;
        bool wasteCell;
    } cases[] = {{5, 9, 0, false}, {7, 9, 7, false}, {8, 13, 0, false}, {6, 13, 0, true}};
    for (const Case &c : cases) {
        PLAY_ResetState();
        gMatch.managerCall = c.call;
        PITCH_CpuChoose();
        if (c.call == 8)
            EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE) << int(c.call);
        else if (c.kind != 13)
            EXPECT_EQ(gMatch.pitch.kind, c.kind) << int(c.call);
        else
            EXPECT_LE(gMatch.pitch.kind, 8) << int(c.call);
        EXPECT_EQ(gMatch.managerCall, c.callAfter) << int(c.call);
        if (c.wasteCell) {
            EXPECT_GE(gMatch.pitch.cell, 9);
            EXPECT_LE(gMatch.pitch.cell, 16);
        }
        // The manager's word: twice a game draw, the computer's charge.
        EXPECT_EQ(gMatch.pitch.managerWord & 1, 0);
    }
}

TEST_F(Pitch, LocationsByCountModeAndSide) {
    struct Case {
        uint8_t balls, strikes, mode, side;
        int32_t kind; // the batter's pad kind, -1 none
        bool anywhere;
    } cases[] = {
        {0, 0, PLAYMODE_GAME, 0, -1, false}, {3, 1, PLAYMODE_GAME, 0, -1, true},
        {3, 2, PLAYMODE_GAME, 0, -1, false}, {2, 0, PLAYMODE_GAME, 1, -1, false},
        {3, 0, PLAYMODE_GAME, 1, -1, true},  {0, 0, PLAYMODE_BATTING, 0, -1, true},
        {0, 2, PLAYMODE_GAME, 0, 2, true},   {0, 2, PLAYMODE_GAME, 0, 1, false},
    };
    for (const Case &c : cases) {
        gMatch.balls = c.balls;
        gMatch.strikes = c.strikes;
        gMatch.playMode = c.mode;
        gMatch.batter.side = c.side;
        gMatch.pads[3].controlKind = uint8_t(c.kind < 0 ? 0 : c.kind);
        gMatch.figBatter->pad = c.kind < 0 ? nullptr : &gMatch.pads[3];
        bool seen[17] = {};
        for (int i = 0; i < 4000; ++i) {
            PITCH_CpuChoose();
            seen[gMatch.pitch.cell] = true;
        }
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_TRUE(seen[cell]) << cell;
        // Out of the zone only where the count, the mode or the batter allows, and then on
        // the batter's side's cells.
        const bool sideOne[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
        const bool sideZero[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
        for (int cell = 9; cell < 17; ++cell) {
            const bool allowed = c.anywhere && (c.side ? sideOne[cell] : sideZero[cell]);
            EXPECT_EQ(seen[cell], allowed)
                << int(c.balls) << "-" << int(c.strikes) << " cell " << cell;
        }
    }
}

TEST_F(Pitch, APadPitcherChoosesAimsAndCommits) {
    PadPitcher();
    PLAY_ResetState();
    // Nothing pressed: the pitch-choice overlay shows and nothing is chosen.
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gPlayRecord.lastPosted, 5);
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    // A press on a kind he is not rated for chooses nothing.
    gScript.pressed = true;
    gScript.choice = 7;
    gScript.aim = true;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    // The slider, aimed with the aim button up and right: in the zone, cell 1. The press that
    // chose it does not throw it.
    gScript.choice = 5;
    gScript.direction = 1;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, 5);
    EXPECT_EQ(gMatch.pitch.cell, 1);
    // Seen from the far end the stick turns: up-right becomes up-left.
    gScript.pressed = false;
    gScript.farView = 1;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.cell, 7);
    gScript.farView = 0;
    // Without the aim button: out of the zone.
    gScript.aim = false;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.cell, 10);
    // The aim button alone: the middle.
    gScript.aim = true;
    gScript.direction = 8;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.cell, 8);
    // The next press throws it.
    gScript.pressed = true;
    EXPECT_EQ(PITCH_PadSelect(), 1);
    EXPECT_EQ(gMatch.pitch.kind, 5);
    // Letting go of the keys he chose with keeps the choice, the pitch going to the middle.
    gScript.pressed = false;
    gScript.aim = false;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, 5);
    EXPECT_EQ(gMatch.pitch.cell, 17);
    // Once he has aimed afresh, letting go of stick and aim button undoes the choice.
    gScript.direction = 2;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.cell, 11);
    gScript.direction = 8;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    // A throw to a base asks for a pick-off there.
    gScript.throwToBase = true;
    gScript.base = 2;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, 9);
    EXPECT_EQ(gMatch.pickoffFlag, 1);
    EXPECT_EQ(gMatch.pickoffBaseChoice, 2);
}

TEST_F(Pitch, TheComputerWaitsForItsDeadline) {
    gMatch.frameClock = 1000;
    PLAY_SetDeadline(1);
    PLAY_ResetState();
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    gMatch.frameClock = 1081;
    const uint8_t energy = uint8_t(gMatch.lineups.ratings[0][0].words[0]);
    EXPECT_EQ(PITCH_PadSelect(), 1);
    EXPECT_LE(gMatch.pitch.kind, 8);
    EXPECT_EQ(gPlayRecord.lastPosted, -1) << "the computer's own choice shows no pitch box";
    // The pitch tires him (the pitching event of its kind).
    EXPECT_LT(uint8_t(gMatch.lineups.ratings[0][0].words[0]), energy);
    // With the manager's selection, the choice of his side's pad that takes no figure: the
    // pitch box is up while the manager has not chosen.
    PLAY_ResetState();
    gMatch.managerCall = 8;
    gMatch.pads[4].controlKind = 3;
    GAME_SetPadSide(4, 0);
    // Until he chooses, the manager is shown the box of the pitches the pitcher throws.
    gPlayRecord.lastPosted = -1;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    EXPECT_EQ(gPlayRecord.lastPosted, 5);
    gScript.choice = 2;
    gScript.pressed = true;
    EXPECT_EQ(PITCH_PadSelect(), 1);
    EXPECT_EQ(gMatch.pitch.kind, 2);
    // Without the manager's selection the computer shows no box.
    PLAY_ResetState();
    gPlayRecord.lastPosted = -1;
    EXPECT_EQ(PITCH_PadSelect(), 1);
    EXPECT_NE(gPlayRecord.lastPosted, 5);
}

// A computer pitcher shows no pitch box; told by his manager's pad to take its selection ("Select
// Pitch"), he shows it, turning its pages, while the manager chooses, before his deadline too.
TEST_F(Pitch, TheManagersSelectionShowsThePitchBox) {
    Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2}); // eight kinds: two pages
    gMatch.frameClock = 1000;
    PLAY_SetDeadline(1);
    PLAY_ResetState();
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gPlayRecord.lastPosted, -1) << "the computer's own choice shows nothing";
    gMatch.managerCall = 8;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gPlayRecord.lastPosted, -1) << "no manager's pad: nobody to show it to";
    gMatch.pads[4].controlKind = 3;
    GAME_SetPadSide(4, 0);
    const uint8_t first = gMatch.pitch.selection;
    for (int32_t step = 0; step < kPitchBoxPageSteps; ++step)
        EXPECT_EQ(PITCH_PadSelect(), 0);
    EXPECT_EQ(gPlayRecord.lastPosted, 5);
    EXPECT_NE(gMatch.pitch.selection, first) << "the box turned to its next page";
    EXPECT_EQ(gMatch.pitch.kind, PITCH_NONE);
    // Past the deadline he still waits for the manager's pad, then throws its kind.
    gMatch.frameClock = 1081;
    EXPECT_EQ(PITCH_PadSelect(), 0);
    gScript.pressed = true;
    gScript.choice = 6;
    EXPECT_EQ(PITCH_PadSelect(), 1);
    EXPECT_EQ(gMatch.pitch.kind, 6);
}

TEST_F(Pitch, Deadlines) {
    FieldPlayer &runner = gMatch.players[kSideSlots + 5];
    struct Case {
        bool pad, moving;
        int32_t mode;
        uint32_t first, second;
    } cases[] = {
        {true, false, 1, 20, 120},   {true, true, 1, 30, 120}, {false, false, 1, 80, 360},
        {false, true, 1, 180, 360},  {true, false, 0, 20, 7},  {false, true, 0, 180, 7},
        {false, false, 2, 240, 240},
    };
    for (const Case &c : cases) {
        gMatch.players[1].pad = c.pad ? &gMatch.pads[0] : nullptr;
        runner.curBase = c.moving ? 2 : 0;
        gMatch.runners[1] = &runner;
        gMatch.frameClock = 5000;
        gMatch.deadlines[1] = 5007;
        PLAY_SetDeadline(c.mode);
        EXPECT_EQ(gMatch.deadlines[0], 5000 + c.first) << c.mode;
        EXPECT_EQ(gMatch.deadlines[1], c.mode == 0 ? 5007 : 5000 + c.second) << c.mode;
    }
    gMatch.deadlines[0] = gMatch.deadlines[1] = 6000;
    gMatch.frameClock = 6000;
    EXPECT_EQ(PLAY_DeadlinePassed(), 0);
    gMatch.frameClock = 6001;
    EXPECT_EQ(PLAY_DeadlinePassed(), 1);
    gMatch.frameClock = 100;
    gMatch.playMode = PLAYMODE_PITCHING; // pitching practice never waits
    EXPECT_EQ(PLAY_DeadlinePassed(), 1);
}

// ---- speed and aim
// --------------------------------------------------------------------------------

TEST_F(Pitch, SpeedRanges) {
    // A rested pitcher: his ratings (110 when both are 0, 75 for a kind without speeds) times
    // 1.1, to the nearest mile an hour.
    struct Case {
        uint32_t least, most;
        int32_t kind;
        double expectLeast, expectMost;
    } cases[] = {
        {80, 90, 1, 88, 99},
        {0, 0, 1, 121, 121},
        {80, 90, 13, 82.5, 82.5},
        {70, 95, 9, 77, 104.5}, // a pitch-out reads the plain pitch's speeds
    };
    for (const Case &c : cases) {
        Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2}, c.least, c.most);
        gMatch.pitch.kind = uint8_t(c.kind);
        int32_t most = 0, least = 0;
        PITCH_SpeedRange(&most, &least);
        EXPECT_NEAR(least, c.expectLeast, 0.5) << c.kind;
        EXPECT_NEAR(most, c.expectMost, 0.5) << c.kind;
    }
    // A spent pitcher loses 12 % of each; a low condition in the simulation setting 10 % more.
    gMatch.lineups.ratings[0][0].words[0] &= ~0xFFu;
    gMatch.pitch.kind = 1;
    int32_t most = 0, least = 0;
    Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2}, 80, 90);
    gMatch.lineups.ratings[0][0].words[0] &= ~0xFFu;
    PITCH_SpeedRange(&most, &least);
    EXPECT_NEAR(most, 90 * 1.1 * (1 - 0.12 * (1 - PITCH_Effectiveness() / 65536.0)), 1);
    EXPECT_LT(most, 99);
    gGameOptions.simulation = 1;
    const int32_t tired = most;
    PITCH_SpeedRange(&most, &least); // condition 0: times 0.9
    EXPECT_NEAR(most, tired * 0.9, 1);
}

TEST_F(Pitch, ChargeSpeedAndTheMissOfAnOverChargedPitch) {
    PadPitcher();
    // The button held on every frame of the wind-up: 1.2, the top speed and the over-charge
    // miss.
    PLAY_ResetState();
    gMatch.pitch.kind = 1;
    gMatch.pitch.cell = 8;
    gScript.swing = true;
    for (int i = 0; i < 30; ++i)
        PITCH_ChargeTick();
    PITCH_Compute();
    EXPECT_EQ(gMatch.pitch.charge, 78643);
    EXPECT_EQ(gMatch.pitch.mph, 99);
    EXPECT_EQ(gMatch.pitch.units, (99 - 30) * 25 / 64);
    EXPECT_EQ(PITCH_AverageSpeed(0), 99); // the side's first pitch sets its average
    // Held for half the wind-up: half way between the speeds.
    PLAY_ResetState();
    gMatch.pitch.kind = 1;
    for (int i = 0; i < 30; ++i) {
        gScript.swing = i % 2 == 0;
        PITCH_ChargeTick();
    }
    gScript.swing = false;
    PITCH_Compute();
    EXPECT_EQ(gMatch.pitch.charge, 32768);
    EXPECT_EQ(gMatch.pitch.mph, 88 + FX_Mul(11, 32768));
    EXPECT_EQ(PITCH_AverageSpeed(0), FX_Mul(99, 58982) + FX_Mul(gMatch.pitch.mph, 6554));
    // Nothing counted: charge 0, the least speed; never below 40 mph.
    PLAY_ResetState();
    gMatch.pitch.kind = 1;
    PITCH_Compute();
    EXPECT_EQ(gMatch.pitch.charge, 0);
    EXPECT_EQ(gMatch.pitch.mph, 88);
    Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2}, 20, 25);
    PadPitcher();
    PLAY_ResetState();
    gMatch.pitch.kind = 1;
    PITCH_Compute();
    EXPECT_EQ(gMatch.pitch.mph, 40);
    EXPECT_GT(gMatch.pitch.units, 0);
    // A computer pitcher's charge is his manager's word.
    gMatch.players[1].pad = nullptr;
    Pitcher(std::array<uint32_t, 9>{4, 5, 3, 2, 1, 6, 4, 0, 2}, 80, 90);
    PLAY_ResetState();
    gMatch.pitch.kind = 1;
    gMatch.pitch.managerWord = 49152;
    PITCH_Compute();
    EXPECT_EQ(gMatch.pitch.charge, 49152);
    EXPECT_EQ(gMatch.pitch.mph, 88 + FX_Mul(11, 49152));
}

TEST_F(Pitch, TheMissGrowsWithFatigueAndOverChargeAndShrinksWithTheRating) {
    // The widest miss seen over many pitches is one less than the spread.
    auto widest = [](uint32_t rating, uint8_t energy, int32_t charge) {
        Pitcher(std::array<uint32_t, 9>{rating, rating, rating, rating, rating, rating, rating,
                                        rating, rating});
        GameRatings &r = gMatch.lineups.ratings[0][0];
        r.words[0] = (r.words[0] & ~0xFFu) | energy;
        int32_t most = 0;
        for (int i = 0; i < 3000; ++i) {
            PLAY_ResetState();
            gMatch.pitch.kind = 1;
            gMatch.pitch.cell = 8; // the middle: the offset is the miss alone
            gMatch.pitch.charge = charge;
            PITCH_Compute();
            const int32_t d = int32_t(std::lround(
                std::hypot(double(gMatch.pitch.aimOffset[0]), double(gMatch.pitch.aimOffset[1]))));
            most = std::max(most, d);
        }
        return most;
    };
    EXPECT_EQ(widest(7, 255, 65536), 3 - 1 + 0);
    EXPECT_NEAR(widest(0, 255, 65536), 24 - 1, 1);
    EXPECT_NEAR(widest(4, 255, 65536), 9 - 1, 1);
    // Spent: the fatigue part nearly whole.
    const int32_t spent = widest(4, 0, 65536);
    EXPECT_NEAR(spent, 9 + 33 - 1 - 3, 3);
    // Over-charged: the over-charge part on top.
    EXPECT_NEAR(widest(4, 255, 78643), 9 + 64 - 1, 1);
    // In and out of the zone the aim lies 13 and 24 units from the middle (with no miss at
    // all for the best pitcher it would be exact; the miss stays under his spread of 3).
    Pitcher(std::array<uint32_t, 9>{7, 7, 7, 7, 7, 7, 7, 7, 7});
    for (uint8_t cell : {0, 2, 9, 13}) {
        PLAY_ResetState();
        gMatch.pitch.kind = 1;
        gMatch.pitch.cell = cell;
        PITCH_Compute();
        const double d =
            std::hypot(double(gMatch.pitch.aimOffset[0]), double(gMatch.pitch.aimOffset[1]));
        EXPECT_NEAR(d, cell < 9 ? 13 : 24, 3) << int(cell);
    }
}

TEST_F(Pitch, TheStockMaster) {
    // The stock player 821 is rated 7 in every pitch; his speeds are the kind's base speed
    // (a draw of 8 either way) times 1.1, and he steers even the knuckleball, twice as hard.
    struct Case {
        int32_t kind, base;
    } cases[] = {{1, 100}, {2, 55}, {4, 60}, {9, 155}, {11, 140}, {13, 100}};
    gMatch.lineups.playerIds[0][1] = 821;
    for (const Case &c : cases) {
        gMatch.pitch.kind = uint8_t(c.kind);
        EXPECT_EQ(PITCH_KindRating(c.kind), 7) << c.kind;
        for (int i = 0; i < 50; ++i) {
            int32_t most = 0, least = 0;
            PITCH_SpeedRange(&most, &least);
            for (int32_t v : {most, least}) {
                EXPECT_GE(v, int32_t(std::floor((c.base - 8) * 1.1))) << c.kind;
                EXPECT_LE(v, int32_t(std::ceil((c.base + 7) * 1.1))) << c.kind;
            }
        }
    }
    auto steerOnce = [](int32_t id) {
        gMatch.lineups.playerIds[0][1] = int16_t(id);
        PadPitcher();
        gMatch.pitch = PitchState{};
        gMatch.pitch.kind = 4;
        gMatch.pitch.mph = 75;
        BALL_Place(FieldPoint{-600, 80, 600}, 1);
        gScript.direction = 2;
        PITCH_Steer();
        return gMatch.pitch.steer[0];
    };
    EXPECT_EQ(steerOnce(100), 0); // anyone else: no steering of the knuckleball
    const int32_t master = steerOnce(821);
    gMatch.lineups.playerIds[0][1] = 100;
    gMatch.pitch.kind = 5; // a slider from a pitcher rated 6 in it
    gMatch.pitch.steer[0] = 0;
    PITCH_Steer();
    EXPECT_GT(master, 0);
    EXPECT_GT(master, 2 * gMatch.pitch.steer[0]);
}

// ---- steering
// -------------------------------------------------------------------------------------

TEST_F(Pitch, SteeringAddsUpExactly) {
    PadPitcher();
    gMatch.pitch.kind = 5;
    gMatch.pitch.mph = 85;
    BALL_Place(FieldPoint{-600, 80, 600}, 1);
    gMatch.ball.velFx = FixPoint{20 * FX_ONE, 0, -20 * FX_ONE};
    gMatch.ball.ticksLeft = 40;
    const FixPoint start = gMatch.ball.velFx;
    int64_t across = 0, up = 0;
    const int32_t directions[] = {1, 1, 2, 3, 8, 7, 0, 5, 4, 6, 6, 3};
    for (int32_t d : directions) {
        gScript.direction = d;
        PITCH_Steer();
        across += FX_Mul(gMatch.pitch.steer[0], 46340);
        up += gMatch.pitch.steer[1];
    }
    // Every 256th of the accumulated steering is in the velocity or in the carried fraction.
    const FixPoint &v = gMatch.ball.velFx;
    EXPECT_EQ(int64_t(v.x - start.x) * 256 + gMatch.pitch.steerFraction[0], across);
    EXPECT_EQ(int64_t(v.z - start.z) * 256 + gMatch.pitch.steerFraction[0], across);
    EXPECT_EQ(int64_t(v.y - start.y) * 256 + gMatch.pitch.steerFraction[1], up);
    EXPECT_NE(across, 0);
    // No steering for the knuckleball, and a ball at rest clears the accumulators and draws
    // the computer's start (25 .. 54) and direction (0 .. 8).
    gMatch.pitch.kind = 4;
    const FixPoint kept = gMatch.ball.velFx;
    PITCH_Steer();
    EXPECT_EQ(gMatch.ball.velFx, kept);
    BALL_Stop();
    PITCH_Steer();
    EXPECT_EQ(gMatch.pitch.steer[0], 0);
    EXPECT_EQ(gMatch.pitch.steerFraction[1], 0);
    EXPECT_GE(gMatch.pitch.cpuSteerStart, 25);
    EXPECT_LE(gMatch.pitch.cpuSteerStart, 54);
    EXPECT_LE(gMatch.pitch.cpuSteerDirection, 8);
}

TEST_F(Pitch, TheComputerSteersLateInTheFlight) {
    gMatch.pitch.kind = 6;
    gMatch.pitch.mph = 80;
    gMatch.pitch.cpuSteerStart = 20;
    gMatch.pitch.cpuSteerDirection = 2;
    BALL_Place(FieldPoint{-600, 80, 600}, 1);
    gMatch.ball.ticksLeft = 30;
    PITCH_Steer();
    EXPECT_EQ(gMatch.pitch.steer[0], 0); // not yet
    gMatch.ball.ticksLeft = 19;
    PITCH_Steer();
    EXPECT_GT(gMatch.pitch.steer[0], 0);
    EXPECT_EQ(gMatch.pitch.steer[1], 0);
}

TEST_F(Pitch, TheBatterContactMarkByDistance) {
    FieldPlayer &batter = *gMatch.figBatter;
    batter.posX = 100;
    batter.posZ = 0;
    gMatch.pitch.kind = 4;
    // Within 12 units the pitch reaches him (1); from 12 to 23 it brushes him (2) with a chance
    // of (d + 1) / 24, else reaches him; from 24 nothing.
    struct Case {
        int32_t distance;
        bool one, two;
    } cases[] = {{11, true, false}, {12, true, true}, {23, false, true}, {24, false, false}};
    for (const Case &c : cases) {
        bool seen[3] = {};
        for (int i = 0; i < 400; ++i) {
            gMatch.batter.contactMark = 0;
            gMatch.hitBatsman = 0;
            BALL_Place(FieldPoint{100 - c.distance, 40, 0}, 1);
            PITCH_Steer();
            seen[gMatch.batter.contactMark] = true;
            // The pitch states read the pitch that reached him by the hit-batsman flag.
            EXPECT_EQ(gMatch.hitBatsman, gMatch.batter.contactMark != 0) << c.distance;
        }
        EXPECT_EQ(seen[1], c.one) << c.distance;
        EXPECT_EQ(seen[2], c.two) << c.distance;
        EXPECT_EQ(seen[0], !c.one && !c.two) << c.distance;
    }
    // A pitch he swung at reaches him all the same, but is no hit batsman: a strike.
    gMatch.swingMade = 1;
    gMatch.batter.contactMark = 0;
    BALL_Place(FieldPoint{95, 40, 0}, 1);
    PITCH_Steer();
    EXPECT_EQ(gMatch.batter.contactMark, 1);
    EXPECT_EQ(gMatch.hitBatsman, 0);
    gMatch.swingMade = 0;
    // In his power swing, or once the pitch is a strike, no mark.
    BALL_Place(FieldPoint{95, 40, 0}, 1);
    batter.animSeq = 61;
    gMatch.batter.contactMark = 0;
    PITCH_Steer();
    EXPECT_EQ(gMatch.batter.contactMark, 0);
    batter.animSeq = 1;
    gMatch.batter.contactMark = 1;
    gMatch.hitBatsman = 1;
    gMatch.plate.pitchStrike = 1;
    PITCH_Steer();
    EXPECT_EQ(gMatch.batter.contactMark, 0);
    EXPECT_EQ(gMatch.hitBatsman, 0); // a strike is no hit batsman
}

} // namespace
