// The pause menu's main page drawn into an 8-bit window of 640 x 480, as over the game's view: the
// line score above the box, the box with its rows and text, the hint and the pointer, each marked
// for the presentation (the marks are dropped each round, as a frame's flush would).
#include "game/ingame/pausemenu.h"
#include "game/ingame/overlayboxes.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MainPageWithLineScore(benchmark::State &state) {
    initmemmansize(4000, 64 << 20);
    initthreads();
    plat::usevirtualclock(true);
    inittimer(100);
    freerowtable();
    rowtblentries = ROWTABLEDEFAULT;
    initrow();
    currentwindow = {};
    window *draw = createwindowptr(640, 480, 8, 0);
    setwindow(draw);
    gScreenWidth = 640;
    gScreenHeight = 480;
    initfontstate();
    setfont(defaultfont, defaultfontsize);
    gOverlayTextCalls = DISPLAY_DefaultTextCalls();
    gMatch = MatchState{};
    MATCH_UseAreas();
    OPTIONS_SetDefaults();
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.inning = 7;
    for (int i = 0; i < 7; ++i)
        gMatch.lineScore[0][i] = gMatch.lineScore[1][i] = uint8_t(i % 3);
    GAME_SetPadSide(0, 0);
    gPauseCalls = PauseCalls{};
    gPauseCalls.sound = [](int32_t) {};
    PAUSE_Init();
    DISPLAY_DirtyRectInit(500);
    PAUSE_Open(0);
    PAUSE_Update();
    for (auto _ : state) {
        PAUSE_Draw();
        state.PauseTiming();
        DISPLAY_DirtyRectInit(500);
        state.ResumeTiming();
    }
    PAUSE_Close();
    DISPLAY_DirtyRectFree();
    freeglyphpainter();
    resetwindow();
    freewindow(draw);
    freerowtable();
    deinittimer();
    plat::usevirtualclock(false);
    restorememman();
}
BENCHMARK(BM_MainPageWithLineScore)->Unit(benchmark::kMicrosecond);

} // namespace
