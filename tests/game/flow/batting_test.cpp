// The batter and the fielders' switch on the real pads: keys held on the keyboard reach slot 0
// through the device layer and the per-step reading, the play code asks them through the hooks
// game flow installs, and a real pitch flies through the plate test.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "../play/sidesfixture.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/frameloop.h"
#include "game/flow/joydevice.h"
#include "game/flow/pads.h"
#include "game/flow/viewanswers.h"
#include "game/league/options.h"
#include "game/play/fixed.h"
#include "game/play/play.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyinput.h"
#include "platform/joystick.h"

namespace {

constexpr int kCtrl = 29;  // the keyboard's 0x800: the normal swing
constexpr int kSpace = 57; // 0x20: switch

class PadPlay : public Sides {
protected:
    void SetUp() override {
        Sides::SetUp();
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        Keys();
        gGameOptions.networkLink = 0;
        CTRL_SetInputFlag(0);
        ViewAnswers(0, 0, 0);
        CTRL_ResetPads();
        GAME_InstallPlayHooks();
        FIELD_InitGeometry();
        BALL_LoadTuning();
        gMatch.fieldingSide = MATCH_Player(0, 0);
        gMatch.battingSide = MATCH_Player(1, 0);
    }
    void TearDown() override {
        Keys();
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        gPlayHooks = PlayHooks{};
        Sides::TearDown();
    }
    static void Keys(int held = -1) {
        for (auto &k : keydowntable)
            k.store(0);
        if (held >= 0) keydowntable[held].store(1);
    }
    static int32_t HeadingOfBall() {
        const FixPoint &v = gMatch.ball.velFx;
        return iatan2w(-(v.x >> 8), v.z >> 8) & 0xFFFF;
    }
};

struct Swing {
    int pressAt; // the step the key goes down, counted from the release
    int result;  // 1 contact, -1 the pitch went by
    int32_t timing;
    int32_t heading;
};

class PadSwings : public PadPlay {
protected:
    void SetUp() override {
        PadPlay::SetUp();
        gMatch.stats.padSide[0] = 1; // slot 0, the keyboard, bats
        CTRL_LinkFigure(gMatch.figBatter, &gMatch.pads[0]);
        gMatch.pads[0].controlKind = 2;
        SetRating(*gMatch.figBatter->lineup, kLineupContact, 0); // a narrow spread
        SetRating(*gMatch.figBatter->lineup, kLineupPower, 4);
    }
    // One pitch down the middle; the swing key goes down at step pressAt and stays down.
    Swing Pitch(int pressAt, uint8_t side) {
        BatterState &b = gMatch.batter;
        b = BatterState{};
        b.side = side;
        b.spray = 4;
        BAT_ClearTimers();
        BAT_ClearSwing();
        gMatch.swingMade = 0;
        gMatch.pitch.kind = 1;
        gMatch.pitch.mph = 90;
        gMatch.pitch.units = 24;
        gMatch.pitch.averageSpeed[0] = 90;
        SeedGame(3);
        Keys();
        CTRL_ReadPads();
        BALL_ReleasePitch(FieldPoint{-640, 90, 640}, FieldPoint{0, 40, 0});
        Swing out{pressAt, 0, 0, 0};
        for (int step = 0; step < 200 && out.result == 0; ++step) {
            Keys(step >= pressAt ? kCtrl : -1);
            CTRL_ReadPads();
            BALL_Update();
            out.result = BAT_SwingUpdate();
        }
        out.timing = b.swingTiming;
        if (out.result == 1) {
            BAT_LaunchHit(FieldPoint{-10, 88, 10}, kBatterFacing);
            out.heading = HeadingOfBall();
        }
        return out;
    }
};

TEST_F(PadSwings, TimedSwingsMeetThePitchEarlyOnesPullLateOnesGoTheOtherWay) {
    for (uint8_t side : {0, 1}) {
        std::vector<Swing> swings;
        for (int at = 0; at < 60; ++at)
            swings.push_back(Pitch(at, side));
        const Swing *well = nullptr, *early = nullptr, *late = nullptr;
        std::printf("  side %u: key down at step, result, timing, heading (degrees)\n  ", side);
        for (const Swing &s : swings) {
            if (s.result == 1)
                std::printf(" %d:%+.2f/%.0f", s.pressAt, s.timing / 65536.0,
                            int16_t(s.heading) * 360.0 / 65536);
            if (s.result != 1) continue;
            if (!early || s.timing > early->timing) early = &s;
            if (!late || s.timing < late->timing) late = &s;
            if (!well || std::abs(s.timing) < std::abs(well->timing)) well = &s;
        }
        std::printf("\n");
        ASSERT_NE(well, nullptr) << "no swing met the pitch";
        // A swing at the right moment meets it on time.
        EXPECT_LT(std::abs(well->timing), 26214);
        // The earliest contacts are early and pulled, the latest late and to the other field:
        // a batter on side 0 pulls toward the third-base line (headings above centre field's
        // 8,192), one on side 1 toward the first-base line.
        ASSERT_GT(early->timing, 32768);
        ASSERT_LT(late->timing, -32768);
        EXPECT_LT(early->pressAt, late->pressAt);
        const int32_t pull = side == 0 ? 1 : -1;
        // Angles are taken about centre field: a ball pulled far foul goes back past the plate.
        const auto fromCentre = [](int32_t h) { return int32_t(int16_t(uint16_t(h - 8192))); };
        EXPECT_GT(pull * fromCentre(early->heading), 2000) << "early";
        EXPECT_LT(pull * fromCentre(late->heading), -2000) << "late";
        // Far too early or far too late, the bat misses: the pitch goes by.
        EXPECT_EQ(swings.front().result, -1);
        EXPECT_EQ(swings.back().result, -1);
    }
}

// A pitch of 80 miles an hour or more through the bottom of the strike zone stays inside the bat
// box (whose floor is 30 units up) until it crosses the plate, so the bat's sweep can meet it on
// time; with the zone's floor below the box's the low strikes dropped out through it first and
// were seldom met. (Slower pitches drop more steeply and can still leave it early.)
TEST_F(PadSwings, ALowStrikeStaysInTheBatsReachToThePlate) {
    constexpr int32_t kLowestStrike = kStrikeZoneMiddle - 13; // the lowest in-zone cell
    ASSERT_GE(kLowestStrike, kStrikeZone[1]);
    for (int32_t mph : {80, 90, 98}) {
        gMatch.batter = BatterState{};
        BAT_ClearTimers();
        BAT_ClearSwing();
        gMatch.pitch.kind = 1;
        gMatch.pitch.mph = mph;
        gMatch.pitch.units = (mph - 30) * 25 >> 6;
        BALL_PitchThrough(FieldPoint{-640, 90, 640}, FieldPoint{0, kLowestStrike, 0});
        bool entered = false, crossed = false;
        for (int step = 0; step < 200 && gMatch.ball.moving && !crossed; ++step) {
            BALL_Update();
            const int32_t t = gMatch.plate.contactTiming;
            if (t >= -FX_ONE && t <= FX_ONE) entered = true;
            if (entered && t <= 0) crossed = true;
            // Beside the box between its front edge and the plate: out of the bat's reach.
            if (entered && !crossed) {
                EXPECT_NE(t, 2 * FX_ONE) << mph << " mph, step " << step;
            }
        }
        EXPECT_TRUE(crossed) << mph << " mph";
    }
}

TEST_F(PadPlay, TheSwitchButtonTakesThePadToTheFielderUnderAFlyBall) {
    gMatch.stats.padSide[0] = 0; // the keyboard fields
    CTRL_FindFirstOfEachSide();
    for (int slot = 0; slot < kSideSlots; ++slot) {
        FieldPlayer *f = MATCH_Player(0, slot);
        const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + slot];
        f->posX = spot.x;
        f->posZ = spot.z;
        f->idWord |= ID_ACTIVE; // every fielder took his job when the ball was hit
    }
    CTRL_LinkFigure(gMatch.figPitcher, &gMatch.pads[0]);
    // A high fly to right field, 15 degrees off the first-base line.
    BALL_Launch(FieldPoint{-10, 88, 10}, 36, 2730, 7282);
    for (int t = 0; t < 20; ++t)
        BALL_FlightEvents();
    ASSERT_GT(gMatch.ball.ballPos.y, 96);
    Keys(kSpace);
    CTRL_ReadPads();
    CTRL_FielderSwitchStep();
    FieldPlayer *right = MATCH_Player(0, SLOT_RIGHT);
    EXPECT_EQ(gMatch.pads[0].figure, right);
    EXPECT_EQ(right->pad, &gMatch.pads[0]);
    EXPECT_EQ(gMatch.figPitcher->pad, nullptr);
    // Held on, the key is not pressed again: he stays.
    gMatch.ball.landingPos = gMatch.landmarks[int(LM_SPOTS) + SLOT_LEFT];
    CTRL_ReadPads();
    CTRL_FielderSwitchStep();
    EXPECT_EQ(gMatch.pads[0].figure, right);
}

} // namespace
