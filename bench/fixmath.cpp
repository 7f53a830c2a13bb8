// The integer maths the play code calls every step: sine, arctangent, square root, lengths,
// the random generator and the pair sort of the fielders.
#include "lib/sys/fixmath.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_isin(benchmark::State &state) {
    int32_t a = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(isin(a += 977));
}
BENCHMARK(BM_isin);

void BM_iatan2w(benchmark::State &state) {
    int32_t x = 12345, y = -6789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(iatan2w(x, y));
        x = x * 5 + 3, y ^= x >> 7;
    }
}
BENCHMARK(BM_iatan2w);

void BM_isqrt(benchmark::State &state) {
    uint32_t v = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(isqrt(v = v * 1664525u + 1013904223u));
}
BENCHMARK(BM_isqrt);

void BM_vectorlength2d(benchmark::State &state) {
    int32_t a = 1440, b = -300;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vectorlength2d(a, b));
        a = (a * 7 + 11) & 0xFFFF, b = (b * 3 + 5) & 0x7FFF;
    }
}
BENCHMARK(BM_vectorlength2d);

void BM_randomnum(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(randomnum());
}
BENCHMARK(BM_randomnum);

// Eleven pairs, as the fielder job allocator sorts them.
void BM_shellsortpairs11(benchmark::State &state) {
    int32_t keys[11], values[11];
    uint32_t seed = 7;
    for (auto _ : state) {
        for (int i = 0; i < 11; ++i)
            keys[i] = int32_t((seed = seed * 1664525u + 1013904223u) >> 20), values[i] = i;
        shellsortpairs(11, keys, values);
        benchmark::DoNotOptimize(keys[0]);
    }
}
BENCHMARK(BM_shellsortpairs11);

} // namespace
