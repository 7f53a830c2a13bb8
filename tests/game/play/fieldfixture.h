// The fielders' tests: both sides on the field as SetUpSides leaves them, with the fielding
// side's pointers set, every player a natural at his slot with middling ratings (4), the nine
// fielders in play, no walls, the errors option on, and the ball placed by hand.
#pragma once

#include <gtest/gtest.h>

#include "game/league/options.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "game/play/play.h"
#include "lib/sys/fixmath.h"
#include "playfixture.h"

// The dive's travel as the fixture's motion data has it (units).
constexpr int32_t kFixtureDiveTravel = 200;

inline void RecordTravel(int32_t sequence, int32_t, int32_t, int32_t *x, int32_t *y, int32_t *z,
                         int32_t) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (z) *z = sequence == 13 ? kFixtureDiveTravel : 0;
}

inline void SetPositionCode(FieldPlayer &p, uint32_t code) {
    p.lineup->words[1] = (p.lineup->words[1] & ~(15u << 13)) | (code << 13);
}

inline FieldPlayer &Fielder(int slot) {
    return gMatch.players[slot];
}
inline FieldPlayer &Batting(int slot) {
    return gMatch.players[kSideSlots + slot];
}

inline void SetUpField() {
    StartPlayFixture();
    SetUpSides();
    gPlayHooks.seqTravel = RecordTravel;
    gGameOptions = GameOptions{};
    gGameOptions.errors = 1;
    WALL_Clear();
    RUNNER_CpuClear();
    FieldPlayer *side = gMatch.fieldingSide;
    gMatch.figCatcher = &side[SLOT_CATCHER];
    gMatch.figPitcher = &side[SLOT_PITCHER];
    gMatch.fig1B = &side[SLOT_FIRST];
    gMatch.fig2B = &side[SLOT_SECOND];
    gMatch.figSS = &side[SLOT_SHORT];
    gMatch.fig3B = &side[SLOT_THIRD];
    gMatch.figLF = &side[SLOT_LEFT];
    gMatch.figCF = &side[SLOT_CENTER];
    gMatch.figRF = &side[SLOT_RIGHT];
    for (FieldPlayer &p : gMatch.players) {
        SetPositionCode(p, p.slot);
        for (const StatField *f : {&kLineupSpeed, &kLineupReaction, &kLineupArm, &kLineupFielding})
            SetRating(p, *f, 4);
        p.posFx = p.posX << 16;
        p.posFz = p.posZ << 16;
    }
    for (int slot = 0; slot <= SLOT_RIGHT; ++slot)
        side[slot].idWord |= ID_ACTIVE;
    PLAY_ClearTouches();
    FIELD_InvalidateCandidates();
    gMatch.phaseNumber = 17;
    gMatch.outs = 0;
    const uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
    GAME_SetRandState(seeds);
}

// A ball at the point with the velocity (16.16 units a tick), moving.
inline void PlaceBall(const FieldPoint &at, const FixPoint &velocity, uint8_t kind,
                      uint8_t notLanded) {
    BallState &b = gMatch.ball;
    b.ballPos = b.prevPos = at;
    b.posFx = FixPoint{at.x << 16, at.y << 16, at.z << 16};
    b.velFx = velocity;
    b.flightKind = kind;
    b.notLanded = notLanded;
    b.moving = 1;
    b.overWall = 0;
}

inline void Stand(FieldPlayer &f, const FieldPoint &at) {
    f.posX = f.targetX = at.x;
    f.posY = f.targetY = 0;
    f.posZ = f.targetZ = at.z;
    f.posFx = at.x << 16;
    f.posFz = at.z << 16;
    f.moving = 0;
}

// Stands the figure on the +x side of the point where running to it takes exactly `ticks`.
inline void StandAtTicks(FieldPlayer &f, const FieldPoint &to, int32_t ticks) {
    for (int32_t d = 0; d < 20000; ++d) {
        Stand(f, FieldPoint{to.x + d, 0, to.z});
        if (PLAY_TicksToReach(&f, to) == ticks) return;
    }
    ADD_FAILURE() << "no distance gives " << ticks << " ticks";
}

// A point near the ray from `from` at the heading (16-bit) whose 2D length from it, as
// vectorlength2d gives it, is exactly d (the length is a table's: some values are skipped
// along a line, so the search looks a few units aside).
inline FieldPoint PointAtDistance(const FieldPoint &from, int32_t heading, int32_t d) {
    for (int32_t r = 0; r < 20000; ++r) {
        for (int32_t off = 0; off < 17 * 17; ++off) {
            const FieldPoint p{from.x - int32_t((int64_t(isin(heading)) * r) >> 16) + off % 17 - 8,
                               0,
                               from.z + int32_t((int64_t(icos(heading)) * r) >> 16) + off / 17 - 8};
            if (int32_t(vectorlength2d(p.x - from.x, p.z - from.z)) == d) return p;
        }
    }
    ADD_FAILURE() << "no point at " << d;
    return FieldPoint{};
}
