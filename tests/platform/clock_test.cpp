/*
 * Checks the platform clock, virtual and real, and the page and memory status calls. Virtual time
 * moves by waits and advances, so those tests compare exact figures, while the real clock is held
 * to bounds. The clock mode, listener and gate are shared by the whole process, so a test that
 * sets one puts it back before it ends.
 */
#include "platform/clock.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <vector>

// ThreadSanitizer: Clocks VirtualClock

namespace {
std::vector<uint64_t> gheard;
void listen(uint64_t now) {
    gheard.push_back(now);
}
} // namespace

TEST(VirtualClock, StandsStillUntilAWait) {
    // Switching the virtual clock on starts it at 0 again, which the exact figures in the later
    // tests rely on.
    plat::usevirtualclock(true);
    EXPECT_EQ(plat::millis(), 0u);
    EXPECT_EQ(plat::millis(), 0u) << "no time passes without a wait";
    plat::idle();
    EXPECT_EQ(plat::millis(), 1u);
    plat::sleepms(250);
    EXPECT_EQ(plat::millis(), 251u);
    plat::usevirtualclock(false);
}

TEST(VirtualClock, ListenerHearsEveryMillisecond) {
    plat::usevirtualclock(true);
    gheard.clear();
    plat::setvirtualtimelistener(listen);
    plat::advance(5);
    plat::setvirtualtimelistener(nullptr);
    // Time still moves here, but with the listener removed the list must end at 5.
    plat::advance(5);
    EXPECT_EQ(gheard, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    plat::usevirtualclock(false);
}

// The gate is asked for each moment before time moves to it, and so before the listener hears
// it; it sees the clock still at the moment before.
std::vector<uint64_t> ggated;
void gate(uint64_t moment) {
    // Each call adds a pair: the moment asked for, then the clock as it stands, such as 1 and 0.
    ggated.push_back(moment);
    ggated.push_back(plat::millis());
    gheard.push_back(0); // the listener's turn comes after
}

TEST(VirtualClock, TheGateIsAskedBeforeEachMillisecond) {
    plat::usevirtualclock(true);
    gheard.clear();
    ggated.clear();
    plat::setvirtualtimelistener(listen);
    plat::setvirtualgate(gate);
    plat::advance(2);
    plat::idle();
    plat::setvirtualgate(nullptr);
    plat::advance(1);
    plat::setvirtualtimelistener(nullptr);
    EXPECT_EQ(ggated, (std::vector<uint64_t>{1, 0, 2, 1, 3, 2}));
    // Each 0 is the gate's mark before a moment is heard. The 4 has none because the gate was
    // removed by then.
    EXPECT_EQ(gheard, (std::vector<uint64_t>{0, 1, 0, 2, 0, 3, 4}));
    plat::usevirtualclock(false);
}

TEST(RealClock, MovesForwardAcrossASleep) {
    plat::usevirtualclock(false);
    uint64_t before = plat::millis();
    plat::sleepms(20);
    uint64_t after = plat::millis();
    EXPECT_GE(after - before, 19u);
    plat::advance(1000); // ignored on the real clock
    // Well under 1000, so an advance that did take effect would show.
    EXPECT_LT(plat::millis() - after, 900u);
}

TEST(Clocks, SleepUntilAnAbsoluteMoment) {
    plat::usevirtualclock(true);
    plat::sleepuntil(1234567);
    // 1234567 is rounded up to 1235 ms, so the sleep does not end early.
    EXPECT_EQ(plat::micros(), 1235000u) << "virtual time moves in whole milliseconds";
    plat::sleepuntil(5); // already past
    EXPECT_EQ(plat::micros(), 1235000u);
    plat::usevirtualclock(false);
    const uint64_t target = plat::micros() + 20000;
    plat::sleepuntil(target);
    EXPECT_GE(plat::micros(), target);
}

TEST(PageMemory, RoundsToPagesAndGuardsBothEnds) {
    size_t rounded = 0;
    auto *p = static_cast<unsigned char *>(plat::pagereserve(100, &rounded));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rounded, plat::pagesize());
    p[0] = 1;
    p[rounded - 1] = 2; // the whole rounded size is usable
    // The death checks write in a child process, so this process and its block live on for the
    // release below.
    EXPECT_DEATH(p[rounded] = 3, "");
    EXPECT_DEATH(p[-1] = 3, "");
    plat::pagerelease(p, rounded);
    EXPECT_EQ(plat::pagereserve(0, &rounded), nullptr);
}

TEST(PlatformMemory, FiguresAreReadAndConsistent) {
    plat::MemoryStatus status;
    ASSERT_TRUE(plat::memorystatus(status));
    EXPECT_GT(status.totalphys, 0u);
    EXPECT_LE(status.availphys, status.totalphys);
    EXPECT_LE(status.freeswap, status.totalswap);
}
