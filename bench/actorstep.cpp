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
    StandInBlock();
    gMatch.fieldingSide = &gMatch.players[0];
    gMatch.battingSide = &gMatch.players[kSideSlots];
    gMatch.figPitcher = &gMatch.players[SLOT_PITCHER];
    gMatch.figCatcher = &gMatch.players[SLOT_CATCHER];
    for (int i = 0; i < kFieldPlayers; ++i) {
        const uint32_t slot = uint32_t(i % kSideSlots);
        gMatch.players[i].lineup->words[2] = (slot % 8) << 16 | (slot % 8) << 19;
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
