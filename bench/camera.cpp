// The camera and the replay on the data set's camera files: one frame of the camera (view
// selection, transition, director, shot evaluation) while a fly ball is followed in the
// fielding view or a TV shot plays; one recorded replay step; entering a replay over a full
// ring of the smallest records.
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "game/present/replay.h"
#include "lib/sys/memory.h"
#include "mkdata/camwriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    initmemmansize(400, 16 << 20);
    gMatch = MatchState{};
    gMatch.steps = 1;
    const CameraSet set = GameCameraSet();
    CAM_LoadImages(CAMWRITE_DefImage(set.defs), CAMWRITE_PhaseImage(set.phase), "zgamecam.def",
                   "zgamecam.pha");
}

// A fly ball to centre field, the centre fielder running under it, as the frames see it.
void FlyBallFrames(benchmark::State &state, int32_t level, int32_t tv) {
    SetUp();
    gGameOptions.fieldingView = uint8_t(level);
    gGameOptions.tvCamera = uint8_t(tv);
    CAM_InitGame();
    gMatch.chasers[0] = &gMatch.players[17];
    gMatch.players[17].posX = -3200, gMatch.players[17].posZ = 3300;
    gMatch.ball.landingPos = FieldPoint{-3300, 0, 3400};
    gMatch.atBatFlag = 1;
    CAM_AutoSelectView();
    gMatch.atBatFlag = 0;
    int32_t t = 0;
    for (auto _ : state) {
        t = (t + 1) & 255;
        gMatch.ball.ballPos = FieldPoint{-13 * t, 60 + 17 * t - t * t / 14, 13 * t};
        CAM_AutoSelectView();
        CAM_Frame(1);
    }
    benchmark::DoNotOptimize(CAM_Current());
    state.SetLabel(CAM_Record().lastDef ? CAM_Record().lastDef->name : "none");
}

void BM_CameraFrame(benchmark::State &state) {
    FlyBallFrames(state, int32_t(state.range(0)), 0);
}
BENCHMARK(BM_CameraFrame)->Arg(CAMLEVEL_BOXSEAT)->Arg(CAMLEVEL_AERIAL)->Arg(CAMLEVEL_LOCKED);

void BM_CameraFrameTv(benchmark::State &state) {
    FlyBallFrames(state, CAMLEVEL_BOXSEAT, 1);
}
BENCHMARK(BM_CameraFrameTv);

// A step of a play: a few figures and the ball move, the recorder stores a frame every two
// ticks (the other half of the steps only count).
void BM_ReplayRecordStep(benchmark::State &state) {
    SetUp();
    REPLAY_Init();
    REPLAY_Reset();
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        FieldPlayer &p = gMatch.players[n % 20];
        p.posX += 3, p.posZ -= 2, p.animFrame = int32_t(n & 31);
        gMatch.ball.ballPos.x -= 11, gMatch.ball.ballPos.z += 11;
        REPLAY_RecordTicks(1);
    }
    REPLAY_Free();
}
BENCHMARK(BM_ReplayRecordStep);

// The largest ring full of the smallest records (7 bytes: a frame that did not change, not
// even its clock, which recording never makes: the ring's worst case for the walk).
void BM_ReplayEnterFullRing(benchmark::State &state) {
    SetUp();
    REPLAY_Init();
    REPLAY_Reset();
    REPLAY_RecordTicks(2); // the first frame
    const uint8_t *frame = REPLAY_Buffer()->reference;
    for (int i = 0; i < 14517; ++i)
        REPLAY_WriteDelta(frame, frame);
    int32_t frames = 0;
    for (auto _ : state) {
        REPLAY_Enter();
        state.PauseTiming();
        frames = REPLAY_GetEndIndex();
        REPLAY_Leave();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    REPLAY_Free();
}
BENCHMARK(BM_ReplayEnterFullRing)->Unit(benchmark::kMillisecond);

} // namespace
