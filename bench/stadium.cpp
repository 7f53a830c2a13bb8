// The stadium's background layers on an 8-bit window of 640 x 480 and 1280 x 1024, from the
// fielding view (high behind home, looking out), with park 0 of the data set loaded: the
// ground, the park's objects at High (linear polygons) and Low (quads) stadium quality, the
// cloud dome, and the markings with the line score.
#include "game/play/stadium.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/present/assetneeds.h"
#include "game/present/ground.h"
#include "game/present/markings.h"
#include "game/present/objects3d.h"
#include "game/present/sky.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "parkfolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const int32_t kCamera[7] = {8192, -3000, 1100, 1400, -1100, 6500, 4900};

struct Park {
    window *target = nullptr;
    R3dView view;
};

// Park 0's archive, the skies, the shared art and two teams' art in a folder, loaded.
bool LoadPark() {
    static bool loaded = false;
    if (loaded) return true;
    if (!lowmemadr) initmemmansize(4000, 96 << 20);
    if (!rowtbl) initrow();
    if (!benchpark::WriteParkFolder("bench_stadium")) return false;
    MATCH_UseAreas();
    GAME_SetStadium(0);
    gMatch.stadiumEnv = &ENV_Record(0);
    STATS_Area()->sideTeam[0] = 1;
    STATS_Area()->sideTeam[1] = 2;
    gGameOptions.skyTime = 2;
    STADIUM_LoadAssets();
    loaded = gStadiumAssets.stadiumObject != nullptr;
    return loaded;
}

bool Open(Park &p, benchmark::State &state) {
    if (!LoadPark()) {
        state.SkipWithError("the park could not be written or loaded");
        return false;
    }
    const int32_t w = int32_t(state.range(0)), h = w == 640 ? 480 : 1024;
    gScreenWidth = w;
    gScreenHeight = h;
    p.target = createwindowptr(w, h, 8, 0);
    setwindow(p.target);
    R3D_RotMatrix(&p.view, kCamera[1] * kR3dAngleUnit, kCamera[0] * kR3dAngleUnit, 0, kCamera[2],
                  kCamera[3], kCamera[4], w, h, 0, 0, kCamera[5] * kR3dAngleUnit,
                  kCamera[6] * kR3dAngleUnit);
    return true;
}

void Close(Park &p) {
    resetwindow();
    freewindow(p.target);
}

void BM_GroundSingleLine(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    gGroundDoubleLine = 0;
    for (auto _ : state)
        GROUND_Draw(p.view, kCamera);
    Close(p);
}
BENCHMARK(BM_GroundSingleLine)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_GroundDoubleLine(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    gGroundDoubleLine = 1;
    for (auto _ : state)
        GROUND_Draw(p.view, kCamera);
    gGroundDoubleLine = 0;
    Close(p);
}
BENCHMARK(BM_GroundDoubleLine)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_StadiumHigh(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    for (auto _ : state) {
        OBJ_DrawLinForward(gStadiumAssets.moundObject, p.view, 3.0);
        OBJ_DrawLinBackward(gStadiumAssets.stadiumObject, p.view, 3.0);
    }
    Close(p);
}
BENCHMARK(BM_StadiumHigh)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_StadiumLow(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    for (auto _ : state) {
        OBJ_DrawQuadForward(gStadiumAssets.moundObject, p.view, 3.0);
        OBJ_DrawQuadBackward(gStadiumAssets.stadiumObject, p.view, 3.0);
    }
    Close(p);
}
BENCHMARK(BM_StadiumLow)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_Clouds(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    gGameOptions.skyQuality = 0;
    gMatch.steps = 1;
    gMatch.windSpeed = 12 << 16;
    for (auto _ : state)
        SCENE_DrawSky(p.view, kCamera);
    Close(p);
}
BENCHMARK(BM_Clouds)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

// The markings, and the board with one inning's digit changed every frame.
void BM_MarkingsAndBoard(benchmark::State &state) {
    Park p;
    if (!Open(p, state)) return;
    gMatch.inning = 9;
    gMatch.battingSideNo = 0;
    uint8_t runs = 0;
    for (auto _ : state) {
        gMatch.lineScore[0][3] = runs = uint8_t((runs + 1) % 10);
        DISPLAY_DrawFieldMarkings(p.view);
        DISPLAY_DrawLineScore();
    }
    Close(p);
}
BENCHMARK(BM_MarkingsAndBoard)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

} // namespace
