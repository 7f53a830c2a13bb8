// The benchmarks' short pass: with GAME_BENCH_QUICK set in the environment (the tests' run of
// every benchmark program, `ctest -L bench`), each benchmark runs once, so that one that no
// longer runs to its end is seen, without the repetitions and long runs its figures need.
#pragma once

#include <cstdint>
#include <cstdlib>

inline bool benchquick() {
    static const bool quick = std::getenv("GAME_BENCH_QUICK") != nullptr;
    return quick;
}
// What a benchmark registers: its own figure, or once in the short pass.
inline int64_t benchiterations(int64_t n) {
    return benchquick() ? 1 : n;
}
inline int benchrepetitions(int n) {
    return benchquick() ? 1 : n;
}
// The least time a measurement takes (seconds): as short as one iteration in the short pass.
inline double benchmintime(double seconds) {
    return benchquick() ? 1e-9 : seconds;
}
