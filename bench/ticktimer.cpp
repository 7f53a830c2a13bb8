// The tick timer on the real clock: mean tick period and jitter over ten seconds at 100 Hz.
//
// Each tick's moment is taken inside a timer callback (on the timer thread), so the figures are
// what a callback sees: the period is the mean distance between ticks, the jitter the standard
// deviation of those distances, and the worst the largest distance seen.
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr int MAXTICKS = 1200;
uint64_t gstamps[MAXTICKS];
std::atomic<int> gcount{0};

void stamp() {
    const int i = gcount.load(std::memory_order_relaxed);
    if (i < MAXTICKS) {
        gstamps[i] = plat::micros();
        gcount.store(i + 1, std::memory_order_release);
    }
}

void BM_TickPeriodAndJitter(benchmark::State &state) {
    plat::usevirtualclock(false);
    initthreads();
    for (auto _ : state) {
        gcount = 0;
        inittimer(100);
        addtimer(stamp);
        sleepthread(benchquick() ? 1000 : 10000); // the short pass: a second's ticks
        removetimer(stamp);
        deinittimer();
    }
    const int n = gcount.load(std::memory_order_acquire);
    std::vector<double> gaps;
    for (int i = 1; i < n; ++i)
        gaps.push_back(double(gstamps[i] - gstamps[i - 1]) / 1000.0);
    double mean = 0, var = 0;
    for (double g : gaps)
        mean += g;
    mean /= double(gaps.size());
    for (double g : gaps)
        var += (g - mean) * (g - mean);
    var /= double(gaps.size());
    state.counters["ticks"] = double(n);
    state.counters["period_ms"] = mean;
    state.counters["jitter_sd_ms"] = std::sqrt(var);
    state.counters["worst_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["best_ms"] = *std::min_element(gaps.begin(), gaps.end());
}
BENCHMARK(BM_TickPeriodAndJitter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
