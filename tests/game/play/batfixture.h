// The batter's tests: the sides of the manager's tests with the batter's pad shown to the
// play code by a script (the swing buttons held, the stick, the view) and the camera's view
// recorded.
#pragma once

#include <vector>

#include "game/play/batter.h"
#include "game/play/fixed.h"
#include "game/play/motionroles.h"
#include "sidesfixture.h"

// What the batter's pad shows the play code: the swing buttons held, the stick, the view.
struct PadScript {
    bool normal = false, power = false, bunt = false;
    int32_t direction = 8;
    int32_t farView = 0;
    int32_t cameraView = -1;
};
inline PadScript gPad;

inline int32_t ScriptQuery(const PadRecord *, int32_t family, int32_t action) {
    if (family != 5) return 0;
    return action == 65 ? gPad.normal : action == 67 ? gPad.power : action == 66 ? gPad.bunt : 0;
}
inline int32_t ScriptDirection(const PadRecord *) {
    return gPad.direction;
}
inline int32_t ScriptFarView(const PadRecord *) {
    return gPad.farView;
}
inline void ScriptCamera(int32_t view) {
    gPad.cameraView = view;
}

inline constexpr int32_t kHalf = FX_ONE / 2;
inline constexpr int32_t kStance[4] = {SEQ_BAT_STANCE0, SEQ_BAT_STANCE1, SEQ_BAT_STANCE2,
                                       SEQ_BAT_STANCE3};
inline const std::vector<int32_t> kIdleLists[4] = {{86, 80}, {87, 78, 84}, {75, 81, 83, 91}, {76}};

// The batter is the visitors' slot 3 (roster slot 3), the pitcher the home side's slot 1.
class Bat : public Sides {
protected:
    PadRecord pads[2] = {};

    void SetUp() override {
        Sides::SetUp();
        gPad = PadScript{};
        gPlayHooks.padQuery = ScriptQuery;
        gPlayHooks.padDirection = ScriptDirection;
        gPlayHooks.padFarView = ScriptFarView;
        gPlayHooks.cameraTarget = ScriptCamera;
        BALL_LoadTuning();
        gMatch.pitch.mph = 90;
        gMatch.pitch.averageSpeed[0] = 90;
        BAT_ClearSwing();
    }
    static FieldPlayer *B() { return gMatch.figBatter; }
    static BatterState &S() { return gMatch.batter; }
    static LineupEntry &Entry() { return *B()->lineup; }
    void GivePad(FieldPlayer *f, int slot, uint8_t kind) {
        pads[slot].controlKind = kind;
        pads[slot].figure = f;
        f->pad = &pads[slot];
    }
    static void Ratings(uint32_t power, uint32_t contact, uint32_t quality) {
        SetRating(Entry(), kLineupPower, power);
        SetRating(Entry(), kLineupContact, contact);
        SetRating(Entry(), kLineupSwingQuality, quality);
    }
    static void PlayerId(int16_t id) { gMatch.lineups.playerIds[1][3] = id; }
    // The ball at plate coordinates (lateral u, depth v, height y), moving toward the plate.
    static void BallAt(int32_t u, int32_t v, int32_t y, int32_t speed = 24) {
        BallState &b = gMatch.ball;
        b.ballPos = FieldPoint{FX_Mul(u - v, 46340), y, FX_Mul(u + v, 46340)};
        b.posFx = FixPoint{b.ballPos.x * FX_ONE, y * FX_ONE, b.ballPos.z * FX_ONE};
        b.velFx = FixPoint{FX_Mul(speed * FX_ONE, 46340), 0, -FX_Mul(speed * FX_ONE, 46340)};
        b.plateCross = FieldPoint{0, y, 0};
        b.moving = 1;
        b.ticksLeft = 30;
    }
    // A contact of this kind, timing and lateral miss, solved with the generator at seed.
    static HitSolution Solve(uint32_t seed, uint8_t swing, int32_t timing, int32_t lateral = 0) {
        BatterState &b = S();
        b.swingKind = swing;
        b.swingTiming = timing;
        b.lateralContact = lateral;
        b.contactStrength = kHalf;
        SeedGame(seed);
        BAT_SetHitSpin();
        return BAT_HitSolution(kBatterFacing);
    }
};
