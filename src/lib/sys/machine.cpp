/*
 * Identifies the processor, measures its clock rate and reads the machine's memory figures.
 * getcpuspeed drives the first two: it identifies the processor if that has not been done, picks a
 * measurement by family and snaps the result to a nominal rate. Both measurements count against
 * the tick timer, so it has to run first. The results stay in globals that getcpuvendor clears,
 * cpuspeed included, so a later identification discards the measured speed. The memory functions
 * keep nothing and ask memorystatussource again on each call.
 */
#include "lib/sys/machine.h"

#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

static const char kModule[] = "lib/sys/machine";

char cpuvendor[13];
int32_t cpufamily, cpumodel, cpustepping;
int32_t cpuintel, cpuamd, cpucyrix;
int32_t cpupentium, cpufamily6;
int32_t cpummx, cputsc, cpucmov;
uint64_t cpuspeed;

static bool identified = false;

// ---- processor -----------------------------------------------------------------------------

int32_t cpuidsupported() {
    uint32_t regs[4];
    return plat::cpuid(0, regs) ? 1 : 0;
}

void cpuidinfo(uint32_t out[4], uint32_t function) {
    uint32_t regs[4];
    plat::cpuid(function, regs);
    out[0] = regs[0], out[1] = regs[1], out[2] = regs[3], out[3] = regs[2];
}

int32_t iscyrix() {
    return 0;
}

int32_t getcpuvendor() {
    std::memset(cpuvendor, 0, sizeof cpuvendor);
    cpufamily = cpumodel = cpustepping = 0;
    cpuintel = cpuamd = cpucyrix = 0;
    cpupentium = cpufamily6 = 0;
    cpummx = cputsc = cpucmov = 0;
    cpuspeed = 0;
    // Set even when identification fails below, so getcpuspeed does not try again.
    identified = true;
    if (!cpuidsupported()) {
        cpucyrix = iscyrix();
        return 0;
    }
    uint32_t regs[4];
    cpuidinfo(regs, 0);
    // Twelve bytes go into the 13 that were cleared above, which leaves the terminating zero that
    // strcmp needs.
    std::memcpy(cpuvendor, &regs[1], 12); // b, d, c: the vendor string in order
    if (regs[0] >= 1) {
        cpuidinfo(regs, 1);
        const uint32_t signature = regs[0], features = regs[2];
        // Takes the base fields alone, without the extended family and model. A signature of
        // 0x000306A9 gives family 6, model 10 and stepping 9.
        cpufamily = int32_t((signature >> 8) & 15);
        cpumodel = int32_t((signature >> 4) & 15);
        cpustepping = int32_t(signature & 15);
        cpupentium = cpufamily >= 5;
        cpufamily6 = cpufamily >= 6;
        cpummx = (features >> 23) & 1;
        cputsc = (features >> 4) & 1;
        cpucmov = (features >> 15) & 1;
    }
    cpuintel = !std::strcmp(cpuvendor, "GenuineIntel");
    cpuamd = !std::strcmp(cpuvendor, "AuthenticAMD");
    cpucyrix = !std::strcmp(cpuvendor, "CyrixInstead");
    return 1;
}

namespace {

// The second smallest of the kept rounds (the smallest when only one was kept).
uint64_t secondsmallest(std::vector<uint64_t> rounds) {
    // Taking the second smallest drops one freak low value as well as rounds stretched by
    // interruptions: 10, 12, 50 and 11 give 11.
    std::sort(rounds.begin(), rounds.end());
    if (rounds.empty()) return 0;
    return rounds.size() >= 2 ? rounds[1] : rounds[0];
}

} // namespace

uint64_t measurecpucycles() {
    const int32_t hz = TIMERHZ.load();
    const uint32_t wait = std::max<uint32_t>(1, uint32_t(hz / 5));
    std::vector<uint64_t> rounds;
    for (int round = 0; round < 5; ++round) {
        // Waiting for one tick first starts the count close to a tick's edge, so the wait that
        // follows covers nearly whole ticks.
        waitticks(1);
        const uint64_t start = plat::readtsc();
        waitticks(wait);
        const uint64_t cycles = plat::readtsc() - start;
        if (round > 0 && cycles > 0) // the first round warms up
            rounds.push_back(cycles);
    }
    // Scales by the ticks really waited, since hz / 5 is cut to a whole number. At 18 Hz the wait
    // is 3 ticks and the factor 18 / 3 = 6, not 5. Multiplying first keeps the precision.
    return secondsmallest(rounds) * uint64_t(hz) / wait;
}

uint64_t measurecpuloop() {
    const int32_t hz = TIMERHZ.load();
    const uint32_t wait = std::max<uint32_t>(1, uint32_t(hz / 4));
    std::vector<uint64_t> rounds;
    // volatile makes the compiler carry out each division instead of dropping or precomputing it.
    volatile int32_t dividend = 0x5555AAAA, divisor = 33, sink = 0;
    for (int round = 0; round < 5; ++round) {
        waitticks(1);
        const uint32_t start = timerticks();
        uint64_t count = 0;
        // The unsigned difference stays right when the tick counter wraps.
        while (timerticks() - start < wait) {
            sink = dividend / divisor;
            ++count;
            if (plat::virtualclock()) // virtual time moves only while waiting
                plat::idle();
        }
        if (round > 0 && count > 0) rounds.push_back(count);
    }
    (void)sink;
    // The factor depends on the family. Family 6 is tested first because cpupentium is set for it
    // as well.
    double f = 33 * 1.7696985141611276e-6;
    if (cpufamily6)
        f = 233 * 1.7743360390183594e-7;
    else if (cpupentium)
        f = 90 * 6.382602557253541e-7;
    else if (cpucyrix)
        f = 166 * 3.451746652841271e-7;
    const float product = float(double(secondsmallest(rounds)) * 4 * f);
    return uint64_t(std::floor(double(product) * 1000000.0));
}

uint64_t snapcpuspeed(uint64_t hz) {
    // Works in whole MHz. For 92 the candidates are a = 90, b = 100 and c = 75, and 90 wins with a
    // distance of 2. The 0.1 added in b keeps a product that lands just under a whole number from
    // being cut to the one below.
    const int64_t m = int64_t(hz / 1000000);
    const int64_t a = 30 * ((m + 15) / 30);
    const int64_t b =
        int64_t(std::floor(100.0 / 3 * std::floor((double(m) + 16.667) * 0.03) + 0.1));
    const int64_t c = 75 * int64_t(std::floor((double(m) + 37.5) / 75));
    int64_t choice = b;
    if (std::llabs(a - m) < std::llabs(choice - m)) choice = a;
    if (std::llabs(c - m) < std::llabs(choice - m)) choice = c;
    return uint64_t(choice) * 1000000;
}

uint64_t getcpuspeed() {
    if (TIMERHZ.load() == 0) {
        FATAL(kModule, "getcpuspeed - INITTIMER REQUIRED TO DETERMINE CLOCK RATE\n");
        return 0;
    }
    // Must come before the measurement: it sets the family flags that choose the method, and it
    // clears cpuspeed.
    if (!identified) getcpuvendor();
    const uint64_t measured = cpupentium ? measurecpucycles() : measurecpuloop();
    cpuspeed = snapcpuspeed(measured);
    return cpuspeed;
}

// ---- memory --------------------------------------------------------------------------------

int32_t memorytrace = 0;
bool (*memorystatussource)(plat::MemoryStatus &status) = plat::memorystatus;

namespace {

plat::MemoryStatus readstatus() {
    // Zeroed first, so a null source yields all-zero figures.
    plat::MemoryStatus status{};
    if (memorystatussource) memorystatussource(status);
    return status;
}

} // namespace

uint64_t printmemorystatus() {
    const plat::MemoryStatus s = readstatus();
    const uint64_t totalpage = s.totalphys + s.totalswap;
    const uint64_t availpage = s.availphys + s.freeswap;
    if (memorytrace) {
        // The minimum keeps the unsigned subtraction from wrapping if more is available than the
        // total. A total of 8000 with 2000 available gives a load of 75.
        const long long load =
            s.totalphys ? (long long)((s.totalphys - std::min(s.availphys, s.totalphys)) * 100 /
                                      s.totalphys)
                        : 0;
        debuglog("memoryload %10lld\n", load);
        debuglog("total phys %10lld\n", (long long)s.totalphys);
        debuglog("avail phys %10lld\n", (long long)s.availphys);
        debuglog("total page %10lld\n", (long long)totalpage);
        debuglog("avail page %10lld\n", (long long)availpage);
        // A 64-bit process is bounded by what can be committed, not by its address space.
        debuglog("total virt %10lld\n", (long long)totalpage);
        debuglog("avail virt %10lld\n", (long long)availpage);
    }
    return availpage;
}

uint64_t totalphysmem() {
    return readstatus().totalphys;
}
uint64_t availphysmem() {
    return readstatus().availphys;
}

uint64_t usablephysmem() {
    constexpr uint64_t kSystemShare = 6291456;
    const uint64_t total = totalphysmem();
    // Compared first because the unsigned subtraction would wrap on a small total; 8 MiB leaves 2
    // MiB.
    return total > kSystemShare ? total - kSystemShare : 0;
}

int32_t dworddiff(const uint32_t *a, const uint32_t *b) {
    // Subtracts unsigned, where wrapping is defined, and then reads the result as signed: 2 and 5
    // give -3. The sign shows the order of the two values only while they lie less than 2^31
    // apart.
    return int32_t(*a - *b);
}
