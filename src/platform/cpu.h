// The processor's identification instruction and time-stamp counter.
#pragma once

#include <cstdint>

namespace plat {

// Runs the identification instruction for a function number (sub-function 0) and stores its
// four result registers as a, b, c, d. False, with zeros stored, on a processor without it.
bool cpuid(uint32_t function, uint32_t out[4]);

// The time-stamp counter; 0 on a processor without one.
uint64_t readtsc();

// How many processors this process may run on (its affinity mask, which `taskset` narrows, not
// the machine's count); at least 1. Any thread may call it.
uint32_t usableprocessors();

} // namespace plat
