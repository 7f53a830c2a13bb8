// Building the 32 x 32 x 32 inverse colour map of a 256-entry palette, and colour conversion
// through it.
#include "lib/sys/blockcopy.h"
#include "lib/sys/projection.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The C++ standard fixes the mt19937 sequence, so a given seed yields the same palette on every
// run and timings stay comparable. The top byte is 0xFF, with 24 random bits below it.
std::vector<uint32_t> randompalette(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> palette(256);
    for (auto &p : palette)
        p = 0xFF000000u | (rng() & 0xFFFFFF);
    return palette;
}

void BM_buildinversetable(benchmark::State &state) {
    const std::vector<uint32_t> palette = randompalette(1);
    // Five bits a channel give 2^15 = 32768 cells, the size of both table and work. They are
    // allocated outside the loop so that only the build is timed.
    std::vector<uint8_t> table(32768), candidates(256, 1);
    std::vector<uint32_t> work(32768);
    for (auto _ : state) {
        buildinversetable(256, 5, palette.data(), work.data(), table.data(), candidates.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_buildinversetable)->Unit(benchmark::kMillisecond);

// A ramp of greys: few entries, long regions.
void BM_buildinversetable_greys(benchmark::State &state) {
    std::vector<uint32_t> palette(256);
    // Entry i repeats i in its three low bytes, so 0x80 becomes 0x808080; the top byte stays 0,
    // unlike in randompalette.
    for (int i = 0; i < 256; ++i)
        palette[i] = uint32_t(i) * 0x010101u;
    std::vector<uint8_t> table(32768), candidates(256, 1);
    std::vector<uint32_t> work(32768);
    for (auto _ : state) {
        buildinversetable(256, 5, palette.data(), work.data(), table.data(), candidates.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_buildinversetable_greys)->Unit(benchmark::kMillisecond);

void BM_nearestcolour(benchmark::State &state) {
    const std::vector<uint32_t> palette = randompalette(2);
    uint32_t colour = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nearestcolour(palette.data(), colour));
        // The step is odd, so the 24-bit wrap passes through every colour before one repeats: 0,
        // 0x010307, 0x02060E and so on.
        colour = (colour + 0x010307) & 0xFFFFFF;
    }
}
BENCHMARK(BM_nearestcolour);

} // namespace
