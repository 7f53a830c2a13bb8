// The movie player's work for each frame: a 320 x 240 fly-in as the data set carries it, each
// frame decoded into the player's frame windows and shown on a 640 x 480 16-bit display window
// at double size on every second line, in frames a second.
#include "game/frontend/movie.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/moviescene.h"
#include "mkdata/moviewriter.h"
#include "mkdata/streamwriter.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <vector>

namespace {

void BM_DecodeAndShow(benchmark::State &state) {
    std::vector<StreamChunk> chunks;
    readstreamchunks(makeflyin(5, MOVIE_FLYINFRAMES, nullptr), &chunks);
    std::vector<std::vector<uint8_t>> frames;
    for (const StreamChunk &c : chunks)
        if (c.tag == "MUVf" || c.tag == "pQGT") frames.push_back(writestreamfile({c}));
    std::vector<const uint8_t *> pointers;
    for (const std::vector<uint8_t> &f : frames)
        pointers.push_back(f.data());
    if (initmemmansize(400, 16 << 20) <= 0) {
        state.SkipWithError("no memory");
        return;
    }
    freerowtable();
    rowtblentries = ROWTABLEDEFAULT;
    initrow();
    window *display = createwindowptr(640, 480, 16, 0);
    const window saved = displaywindowrec;
    displaywindowrec = *display;
    int64_t shown = 0;
    for (auto _ : state) {
        const int32_t n = MOVIE_DecodeAndShow(pointers.data(), int32_t(pointers.size()));
        if (n != int32_t(pointers.size())) {
            state.SkipWithError("a frame was not shown");
            break;
        }
        shown += n;
        benchmark::DoNotOptimize(display->pixels);
    }
    displaywindowrec = saved;
    freewindow(display);
    freerowtable();
    restorememman();
    state.SetItemsProcessed(shown);
    state.counters["frames/s"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndShow)->Unit(benchmark::kMillisecond)->Repetitions(benchrepetitions(3));

} // namespace
