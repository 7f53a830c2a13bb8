/*
 * Reads the processor's identification and time-stamp counter through compiler intrinsics on x86,
 * with fixed answers elsewhere, and counts the processors the scheduler allows.
 */
#include "platform/cpu.h"

#include <sched.h>

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAT_X86 1
#endif

namespace plat {

bool cpuid(uint32_t function, uint32_t out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
#ifdef PLAT_X86
    // The highest function of the leaf range (basic or extended) that function belongs to.
    const unsigned top = __get_cpuid_max(function & 0x80000000u, nullptr);
    if (top == 0) return false;
    // Checked here because Intel processors answer a basic function above the highest with another
    // leaf's data, not zeros.
    if (function > top) return true; // supported instruction, unsupported function: zeros
    unsigned a, b, c, d;
    __cpuid_count(function, 0, a, b, c, d);
    out[0] = a, out[1] = b, out[2] = c, out[3] = d;
    return true;
#else
    (void)function;
    return false;
#endif
}

uint64_t readtsc() {
#ifdef PLAT_X86
    return __rdtsc();
#else
    return 0;
#endif
}

uint32_t usableprocessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return uint32_t(n);
    }
    // Reached when the mask cannot be read; the library may answer 0 for unknown, hence the floor
    // of 1.
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

} // namespace plat
