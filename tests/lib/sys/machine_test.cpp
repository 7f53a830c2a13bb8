#include "lib/sys/machine.h"

#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The clock is measured against the tick timer on the real clock: a busy machine delays the
// ticks, so the test runs apart from the others (and alone again, should load fail it).
// RealClock: Machine.ClockFromTheCounterAgainstTheTickTimer

TEST(Machine, SnapsToTheNearestNominalRate) {
    struct Case {
        uint64_t measured, want;
    };
    const Case cases[] = {
        {199'000'000, 200'000'000},     // 210, 200, 225: the 33 1/3 grid is nearest
        {89'000'000, 90'000'000},       // 90, 100, 75: the 30 grid
        {166'400'000, 166'000'000},     // whole MHz first
        {148'000'000, 150'000'000},     // 150 on the 30 and the 75 grid
        {3'600'000'000, 3'600'000'000}, // today's clocks
        {4'321'000'000, 4'320'000'000}, // beyond 32 bits
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(snapcpuspeed(c.measured), c.want) << c.measured;
}

#if defined(__x86_64__) || defined(__i386__)
TEST(Machine, IdentifiesThisProcessor) {
    ASSERT_EQ(cpuidsupported(), 1);
    ASSERT_EQ(getcpuvendor(), 1);
    uint32_t regs[4], raw[4];
    cpuidinfo(regs, 0);
    EXPECT_EQ(std::memcmp(cpuvendor, &regs[1], 12), 0) << "the vendor reads in order from word 1";
    EXPECT_EQ(std::strlen(cpuvendor), 12u);
    EXPECT_EQ(cpuintel + cpuamd + cpucyrix,
              std::string(cpuvendor) == "GenuineIntel" || std::string(cpuvendor) == "AuthenticAMD"
                  ? 1
                  : 0);
    // Words in the order a, b, d, c.
    cpuidinfo(regs, 1);
    ASSERT_TRUE(plat::cpuid(1, raw));
    EXPECT_EQ(regs[0], raw[0]);
    EXPECT_EQ(regs[1], raw[1]);
    EXPECT_EQ(regs[2], raw[3]);
    EXPECT_EQ(regs[3], raw[2]);
    EXPECT_EQ(cpufamily, int32_t((raw[0] >> 8) & 15));
    // Every 64-bit x86 processor is family 6 or later (15 for the other vendor) with MMX, the
    // time-stamp counter and conditional moves.
    EXPECT_EQ(cpupentium, 1);
    EXPECT_EQ(cpufamily6, 1);
    EXPECT_EQ(cpummx, 1);
    EXPECT_EQ(cputsc, 1);
    EXPECT_EQ(cpucmov, 1);
    EXPECT_EQ(iscyrix(), 0);
}

// The snapped clock agrees with the counter's rate measured over real time here.
TEST(Machine, ClockFromTheCounterAgainstTheTickTimer) {
    plat::usevirtualclock(false);
    inittimer(100);
    const uint64_t hz = getcpuspeed();
    deinittimer();
    const uint64_t t0 = plat::micros(), c0 = plat::readtsc();
    plat::sleepms(200);
    const uint64_t c1 = plat::readtsc(), t1 = plat::micros();
    const double rate = double(c1 - c0) * 1e6 / double(t1 - t0);
    EXPECT_EQ(hz % 1'000'000, 0u);
    EXPECT_EQ(hz, cpuspeed);
    EXPECT_NEAR(double(hz), rate, rate * 0.2)
        << "a busy machine delays ticks; the second-smallest round mostly hides it";
}
#endif

TEST(MachineDeathTest, ClockNeedsTheTimer) {
    EXPECT_EXIT(getcpuspeed(), ::testing::ExitedWithCode(3),
                "getcpuspeed - INITTIMER REQUIRED TO DETERMINE CLOCK RATE\n");
}

namespace {

plat::MemoryStatus gmachine;
bool fakestatus(plat::MemoryStatus &status) {
    status = gmachine;
    return true;
}

std::string logrow(int row) {
    std::string text;
    for (int col = 0; col < LOGCOLUMNS; ++col) {
        const uint8_t ch = logbuffer()[(row * LOGCOLUMNS + col) * 2];
        text += ch ? char(ch) : ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class MachineMemory : public ::testing::Test {
protected:
    void SetUp() override { memorystatussource = fakestatus; }
    void TearDown() override {
        memorystatussource = plat::memorystatus;
        memorytrace = 0;
    }
};

} // namespace

TEST_F(MachineMemory, UsableIsTotalLessSixMiB) {
    gmachine = {32ull << 20, 20ull << 20, 0, 0};
    EXPECT_EQ(usablephysmem(), 27'262'976u);
    gmachine.totalphys = 5ull << 20;
    EXPECT_EQ(usablephysmem(), 0u) << "less than the system's share";
}

// Today's figures pass 4 GiB: nothing wraps.
TEST_F(MachineMemory, PageFileIsAvailablePlusFreeSwapIn64Bits) {
    gmachine = {32ull << 30, 6ull << 30, 8ull << 30, 3ull << 30};
    EXPECT_EQ(printmemorystatus(), 9ull << 30);
    EXPECT_EQ(totalphysmem(), 32ull << 30);
    EXPECT_EQ(availphysmem(), 6ull << 30);
    EXPECT_EQ(usablephysmem(), (32ull << 30) - 6291456);

    setloglevel(2);
    formatlog("\x0c");
    printmemorystatus();
    EXPECT_EQ(logrow(0), "") << "the trace is off by default";
    memorytrace = 1;
    printmemorystatus();
    EXPECT_EQ(logrow(0), "memoryload         81");
    EXPECT_EQ(logrow(1), "total phys 34359738368");
    EXPECT_EQ(logrow(2), "avail phys 6442450944");
    EXPECT_EQ(logrow(3), "total page 42949672960");
    EXPECT_EQ(logrow(4), "avail page 9663676416");
    formatlog("\x0c");
}

TEST(Machine, RealMemoryFiguresAreSane) {
    const uint64_t total = totalphysmem();
    EXPECT_GT(total, 16ull << 20);
    EXPECT_LE(availphysmem(), total);
}

TEST(Machine, DwordDiffIsSigned32) {
    const uint32_t values[][3] = {
        {1, 2, uint32_t(-1)}, {0, 0xFFFFFFFF, 1}, {0x80000000, 0, 0x80000000}};
    for (auto &v : values)
        EXPECT_EQ(dworddiff(&v[0], &v[1]), int32_t(v[2]));
}
