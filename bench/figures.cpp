// The figures at 640 x 480 on an 8-bit window, with park 0, the shared art, two teams'
// uniforms and the game's motion file of the data set: the draw lists with the posing of 24
// figures, the painting of 24 near figures with a batter's bat and the ball, and the lettering
// of one jersey patch.
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "game/play/stadium.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/drawlists.h"
#include "game/present/figurepaint.h"
#include "game/present/headjersey.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/motiondata.h"

#include "parkfolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool Load() {
    static bool loaded = false;
    if (loaded) return true;
    if (!lowmemadr) initmemmansize(4000, 96 << 20);
    if (!rowtbl) initrow();
    if (!benchpark::WriteParkFolder("bench_figures")) return false;
    // The figures' motion file beside the park.
    std::string error;
    std::vector<uint8_t> motion;
    if (!MOTION_WriteImage(GameMotionDescription(), kGameMotionLayout, motion, error) ||
        !writedatafile(benchpark::gRoot + "/BBMot.mot", motion, DataKind::raw, error))
        return false;
    MATCH_UseAreas();
    GAME_SetStadium(0);
    gMatch.stadiumEnv = &ENV_Record(0);
    STATS_Area()->sideTeam[0] = 1;
    STATS_Area()->sideTeam[1] = 2;
    gMatch.battingSideNo = 1;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 10; ++slot) {
            LineupEntry &e = gMatch.lineups.entries[side][slot];
            e.words[0] = (72u << 25) | (190u << 16);
            e.words[1] = uint32_t(10 + side * 20 + slot) << 3;
            std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "Sam Kowalski");
            gMatch.lineups.playerIds[side][slot] = int16_t(side * 25 + slot);
            FieldPlayer &p = gMatch.players[side * 10 + slot];
            p.figPlayer = &p;
            p.slot = uint8_t(slot);
            p.idWord = (side ? uint32_t(ID_SIDE) : 0u) | uint32_t(slot);
            p.lineup = &e;
        }
    STADIUM_LoadAssets();
    if (ANIM_LoadMotionFile(benchpark::InRoot("BBMot.mot"), 0) != 1) return false;
    MODELBUF_Alloc();
    loaded = MODELBUF_Records() != nullptr;
    return loaded;
}

struct Scene {
    window *target = nullptr;
    R3dView view;
};

// 24 figures in three rows facing away from an eye 200 units behind the first, at depths that
// give near (or, with near set, all near) models.
bool Open(Scene &s, benchmark::State &state, bool near) {
    if (!Load()) {
        state.SkipWithError("the data could not be written or loaded");
        return false;
    }
    gScreenWidth = 640;
    gScreenHeight = 480;
    s.target = createwindowptr(640, 480, 8, 0);
    setwindow(s.target);
    R3D_RotMatrix(&s.view, 0, 0, 0, 0, 70, -200, 640, 480, 0, 0, 0.6, 0.45);
    const int32_t depths[3] = {180, near ? 230 : 420, near ? 260 : 1300};
    const int32_t counts[3] = {5, 8, 11};
    int32_t n = 0;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < counts[r]; ++i, ++n) {
            FigureHead *f = SCENE_Figure(n);
            f->posX = (2 * i - (counts[r] - 1)) * 30;
            f->posY = 0;
            f->posZ = depths[r] - 200;
            ANIM_SetSeq(f, n == 0 ? SEQ_SWING : SEQ_READY, 0, n == 0 ? 5 : 0);
            ANIM_UpdatePose(f);
            if (n < 20)
                gMatch.players[n].idWord |= ID_ACTIVE;
            else
                gMatch.umpires[n - 20].umpActive = 1;
        }
    gMatch.ball.shown = 1;
    gMatch.ball.ballPos = FieldPoint{0, 60, 40};
    JERSEY_UpdateAll();
    return true;
}

void Close(Scene &s) {
    resetwindow();
    freewindow(s.target);
}

void BM_DrawListsAndPosing(benchmark::State &state) {
    Scene s;
    if (!Open(s, state, false)) return;
    const uint32_t none[3] = {0, 0, 0};
    for (auto _ : state) {
        // Every figure's joints rebuilt, as when all of them move.
        for (int32_t n = 0; n < 24; ++n)
            SCENE_Figure(n)->animVisible = 1;
        SCENE_BuildDrawLists(s.view, none);
    }
    Close(s);
}
BENCHMARK(BM_DrawListsAndPosing)->Unit(benchmark::kMillisecond);

void BM_PaintNearFigures(benchmark::State &state) {
    Scene s;
    if (!Open(s, state, true)) return;
    const uint32_t none[3] = {0, 0, 0};
    SCENE_BuildDrawLists(s.view, none);
    gMatch.players[0].figFlags |= FIGFLAG_BAT;
    for (auto _ : state)
        SCENE_DrawFigures(s.view, 0);
    Close(s);
}
BENCHMARK(BM_PaintNearFigures)->Unit(benchmark::kMillisecond);

void BM_LetterOnePatch(benchmark::State &state) {
    Scene s;
    if (!Open(s, state, false)) return;
    for (auto _ : state)
        JERSEY_Letter(&gMatch.players[3], 1);
    Close(s);
}
BENCHMARK(BM_LetterOnePatch)->Unit(benchmark::kMicrosecond);

} // namespace
