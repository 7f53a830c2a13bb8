// The game view's presentation over the headless display: the merge and flush of a still
// camera's dirty rectangles, the whole picture presented, and the frame display step's own cost
// with the painters still to come as least bodies.
#include "game/present/gameview.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/framedisplay.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include "gameviewbench.h"

#include <cstdio>
#include <random>

namespace {

// n rectangles a frame, 4 to 19 pixels a side (markers, the ball, pieces of text), scattered
// over the screen (the same ones each run); the last frame's n are merged in too.
void BM_DirtyMergeAndFlush(benchmark::State &state) {
    GameViewBench view(640, 480);
    std::mt19937 random(200);
    const int32_t n = int32_t(state.range(0));
    int32_t rects[2][200][4];
    for (auto &frame : rects)
        for (auto &r : frame) {
            r[0] = int32_t(random() % 620);
            r[1] = int32_t(random() % 460);
            r[2] = 4 + int32_t(random() % 16);
            r[3] = 4 + int32_t(random() % 16);
        }
    gStillFrames = 5;
    size_t pieces = 0;
    int frame = 0;
    int64_t whole = 0; // flushes whose pieces did not fit the list: shown whole
    for (auto _ : state) {
        gFullPresent = 0;
        for (int32_t i = 0; i < n; ++i)
            DISPLAY_DirtyRectAdd(rects[frame][i][0], rects[frame][i][1], rects[frame][i][2],
                                 rects[frame][i][3]);
        DISPLAY_DirtyRectFlush();
        pieces = DISPLAY_DirtyRectMerged().size();
        whole += gFullPresent;
        frame ^= 1;
    }
    state.counters["pieces"] = double(pieces);
    state.counters["whole"] = double(whole) / double(state.iterations());
}
BENCHMARK(BM_DirtyMergeAndFlush)
    ->Arg(1)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The merge alone: the last frame's n rectangles and this frame's n into non-overlapping pieces.
void BM_DirtyMerge(benchmark::State &state) {
    GameViewBench view(640, 480);
    std::mt19937 random(200);
    const int32_t n = int32_t(state.range(0));
    for (int frame = 0; frame < 2; ++frame) {
        for (int32_t i = 0; i < n; ++i)
            DISPLAY_DirtyRectAdd(int32_t(random() % 620), int32_t(random() % 460),
                                 4 + int32_t(random() % 16), 4 + int32_t(random() % 16));
        if (frame == 0) DISPLAY_DirtyRectFlush();
    }
    for (auto _ : state)
        DISPLAY_DirtyRectMergeAll();
    state.counters["pieces"] = double(DISPLAY_DirtyRectMerged().size());
}
BENCHMARK(BM_DirtyMerge)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The whole draw window presented (a moving camera's frame).
void BM_WholePresent(benchmark::State &state) {
    GameViewBench view(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        gFullPresent = 1;
        gStillFrames = 0;
        GAME3D_Present();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WholePresent)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMillisecond);

// One frame display step with a camera standing still: the painters still to come draw nothing
// and the presentation has no rectangles to show.
void BM_FrameStepStill(benchmark::State &state) {
    GameViewBench view(640, 480);
    gGameOptions.crowdQuality = 1;
    DISPLAY_GameFrame();
    DISPLAY_GameFrame();
    for (auto _ : state)
        DISPLAY_GameFrame();
    state.counters["still"] = double(gStillFrames);
}
BENCHMARK(BM_FrameStepStill)->Unit(benchmark::kMicrosecond);

} // namespace
