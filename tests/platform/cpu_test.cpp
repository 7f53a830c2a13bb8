#include "platform/cpu.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

// The count follows the calling thread's affinity mask: narrowed to one processor it is 1, and
// unnarrowed it is the mask's count, never more than the machine has.
TEST(Cpu, UsableProcessorsFollowTheAffinityMask) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(plat::usableprocessors(), uint32_t(CPU_COUNT(&mine)));
    const unsigned all = std::thread::hardware_concurrency();
    if (all > 0) {
        EXPECT_LE(plat::usableprocessors(), all);
    }
    int first = 0;
    while (!CPU_ISSET(first, &mine))
        ++first;
    uint32_t narrowed = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = plat::usableprocessors();
    }).join();
    EXPECT_EQ(narrowed, 1u);
}
