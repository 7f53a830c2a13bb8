// The processor's identification instruction and time-stamp counter.
#pragma once

#include <cstdint>

namespace plat {

// Runs the identification instruction for a function number (sub-function 0) and stores its
// four result registers as a, b, c, d. False, with zeros stored, on a processor without it.
bool cpuid(uint32_t function, uint32_t out[4]);

// The time-stamp counter; 0 on a processor without one.
uint64_t readtsc();

} // namespace plat
