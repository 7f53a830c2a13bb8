// One game step of figure movement: PLAY_ActorStep for all twenty players with half of them
// running (seven fielders chasing across the field, three runners on the bases), as the frame
// loop calls it before the figures' animation advances. The presentation's hooks are stand-ins
// that keep the sequence state, so the running sequence is restarted only when it must be.
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "playstandins.h"

#include <benchmark/benchmark.h>

namespace {

void SetUpGame() {
    gMatch = MatchState{};
    gPlayHooks = PlayHooks{};
    gPlayHooks.animSet = StandInSetSequence;
    gPlayHooks.animQueue = StandInQueueSequence;
    gPlayHooks.seqTiming = StandInRunTiming;
    MATCH_UseAreas();
    FIELD_InitGeometry();
    gMatch.battingSideNo = 1;
    gMatch.fieldingSide = &gMatch.players[0];
    gMatch.battingSide = &gMatch.players[kSideSlots];
    gMatch.figPitcher = &gMatch.players[SLOT_PITCHER];
    gMatch.figCatcher = &gMatch.players[SLOT_CATCHER];
    gMatch.figBatter = &gMatch.players[kSideSlots];
    gMatch.steps = 1;
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        const int slot = i % kSideSlots;
        p.figPlayer = &p;
        p.slot = uint8_t(slot);
        p.idWord = uint32_t(slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][slot];
        p.strideScale = p.animBaseSpeed = p.animRate = 0x10000;
        p.nextSeq = SEQ_NONE;
        p.animSeq = 14;
        p.lineup->words[2] = uint32_t(slot % 8) << 16 | uint32_t(slot % 8) << 19;
        const FieldPoint &spot = i < kSideSlots ? gMatch.landmarks[slot] : FIELD_BasePoint(0);
        p.posX = p.targetX = spot.x;
        p.posZ = p.targetZ = spot.z;
        p.curBase = i < kSideSlots ? BASE_NONE : 0;
        p.moveMode = MOVE_NOJOB;
    }
}

// The running half: fielders 2..8 run to the far side of the field and back, three runners
// round the bases.
void KeepRunning() {
    for (int slot = SLOT_FIRST; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer &f = gMatch.players[slot];
        if (f.moving) continue;
        const FieldPoint to{f.posX < -2000 ? -600 : -4200, 0, f.posZ < 2000 ? 3800 : 600};
        PLAY_MoveToTarget(&f, FieldPoint{f.posX, f.posY, f.posZ}, to, 9);
    }
    for (int slot = 1; slot <= 3; ++slot) {
        FieldPlayer &r = gMatch.players[kSideSlots + slot];
        if (r.moving) continue;
        const int32_t to = r.curBase >= 4 ? 1 : r.curBase + 1;
        if (r.curBase >= 4) {
            const FieldPoint &home = FIELD_BasePoint(0);
            r.posX = home.x;
            r.posZ = home.z;
            r.curBase = 0;
        }
        gMatch.runners[slot] = &r;
        PLAY_MoveToTarget(&r, FieldPoint{r.posX, r.posY, r.posZ}, FIELD_BasePoint(to), to);
    }
}

// Arrivals are rare (a run lasts hundreds of steps); the check for them and the new move when
// one comes are counted in.
void BM_ActorStepTwentyPlayers(benchmark::State &state) {
    SetUpGame();
    for (auto _ : state) {
        KeepRunning();
        for (FieldPlayer &p : gMatch.players)
            PLAY_ActorStep(&p);
    }
    int32_t moving = 0;
    for (const FieldPlayer &p : gMatch.players)
        moving += p.moving ? 1 : 0;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_ActorStepTwentyPlayers)->Unit(benchmark::kNanosecond);

} // namespace
