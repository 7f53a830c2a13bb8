// The computer fielders' pass and the computer runners' decisions during a live ball: a fly to
// the left-centre gap with runners on every base, the ball stepped on as the game steps it, so
// the path table, the chasers and the jobs are those of a real play. The presentation's hooks
// are stand-ins that keep the sequence state.
#include "game/flow/flowsupport.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "playstandins.h"

#include <benchmark/benchmark.h>

namespace {

void SetSequenceAt(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame) {
    StandInSetSequence(f, sequence, heading, frame, 0, 0);
}

void SetUpPlay() {
    gGameOptions = GameOptions{};
    StandInBlock();
    gPlayHooks.animSeq = SetSequenceAt;
    WALL_Clear();
    RUNNER_CpuClear();
    BALL_SetFlightPointer();
    BALL_LoadTuning();
    FLOW_SetSides();
    gMatch.playMode = PLAYMODE_GAME;
    // Every player a natural at his slot with middling ratings; the nine fielders in play.
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        const int slot = i % kSideSlots;
        p.lineup->words[1] = uint32_t(slot) << 13;
        p.lineup->words[2] = 4u << 7 | 4u << 13 | 4u << 16 | 4u << 19;
        p.animSpeed = 0x10000;
        p.posFx = p.posX << 16;
        p.posFz = p.posZ << 16;
        if (i < kSideSlots && slot <= SLOT_RIGHT) p.idWord |= ID_ACTIVE;
    }
    // The batter and a runner on each base.
    for (int base = 0; base < 4; ++base) {
        FieldPlayer &r = gMatch.players[kSideSlots + base];
        const FieldPoint &p = FIELD_BasePoint(base);
        r.posX = r.targetX = p.x;
        r.posZ = r.targetZ = p.z;
        r.curBase = r.moveMode = uint8_t(base);
        r.idWord |= ID_ACTIVE;
    }
    RUNNER_RebuildSlots();
    RUNNER_ResetFlags();
    PLAY_ClearTouches();
    gMatch.batter.hitKind = 1;
    gMatch.play.flyBall = 1;
    BALL_Launch(FieldPoint{0, 88, 0}, 38, 0x2800, 0x1800);
    FIELD_RankChasers();
    gMatch.phaseNumber = 17;
    gMatch.runPhase = RUNPHASE_RUNFREE;
    // Into the flight, the runners on their way.
    for (int t = 0; t < 30; ++t) {
        BALL_FlightEvents();
        for (FieldPlayer &p : gMatch.players)
            PLAY_ActorStep(&p);
        if (t % 6 == 0) {
            FIELD_InvalidateCandidates();
            FIELD_PositionFielders();
        }
        RUNNER_CpuDecide();
    }
}

// A computer fielding pass as the game step runs it: the candidate list marked stale, then the
// jobs and the fielders' moves.
void BM_ComputerFieldingPass(benchmark::State &state) {
    SetUpPlay();
    for (auto _ : state) {
        FIELD_InvalidateCandidates();
        FIELD_PositionFielders();
    }
    state.counters["ticksLeft"] = gMatch.ball.ticksLeft;
}
BENCHMARK(BM_ComputerFieldingPass)->Unit(benchmark::kNanosecond);

// The computer runners' decisions with runners on every base while the fly is in the air
// (the defence's times to the four bases, with and without the chaser's reach, each pass), the
// candidate list cached as on five steps in six.
void BM_RunnerCpuDecideBasesLoaded(benchmark::State &state) {
    SetUpPlay();
    for (auto _ : state)
        RUNNER_CpuDecide();
    int32_t runners = 0;
    for (FieldPlayer *r : gMatch.runners)
        runners += r ? 1 : 0;
    state.counters["runners"] = runners;
}
BENCHMARK(BM_RunnerCpuDecideBasesLoaded)->Unit(benchmark::kNanosecond);

// The same on the step right after a fielding pass, when the candidate list is worked out anew.
void BM_RunnerCpuDecideFreshCandidates(benchmark::State &state) {
    SetUpPlay();
    for (auto _ : state) {
        FIELD_InvalidateCandidates();
        RUNNER_CpuDecide();
    }
}
BENCHMARK(BM_RunnerCpuDecideFreshCandidates)->Unit(benchmark::kNanosecond);

} // namespace
