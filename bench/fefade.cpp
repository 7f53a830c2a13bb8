// The front end's picture fade: one blend step of a whole 640 x 480 16-bit page (two pixels a
// 32-bit word, shifted and masked copies added) at a level of each kind, in pixels a second.
#include "game/frontend/fegfx.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480, kPitch = 2 * kWidth;

void BlendPage(benchmark::State &state) {
    const int32_t level = int32_t(state.range(0)), fiveFiveFive = int32_t(state.range(1));
    std::vector<uint8_t> work(size_t(kPitch) * kHeight), page(work.size());
    for (size_t i = 0; i < work.size(); ++i)
        work[i] = uint8_t(i * 2654435761u >> 24);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            FEGFX_BlendRow(work.data() + size_t(y) * kPitch, page.data() + size_t(y) * kPitch,
                           kWidth / 2, level, fiveFiveFive);
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// Level 15 adds all four copies, 8 one, 16 is a plain copy; 5-6-5 and 5-5-5 pixels.
BENCHMARK(BlendPage)->Args({15, 0})->Args({8, 0})->Args({16, 0})->Args({15, 1})->Repetitions(
    benchrepetitions(3));

} // namespace
