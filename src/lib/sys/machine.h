// What the library knows about the machine: the processor's vendor, family and features, its
// clock rate snapped to a nominal value, and the memory figures that size the heap.
//
// Clock rates and memory sizes are 64-bit: today's machines pass 4 GHz and 4 GiB.
#pragma once

#include <cstdint>

namespace plat {
struct MemoryStatus;
}

// ---- processor -----------------------------------------------------------------------------

// Cleared before each identification.
extern char cpuvendor[13]; // "GenuineIntel", "AuthenticAMD", ...
extern int32_t cpufamily, cpumodel, cpustepping;
extern int32_t cpuintel, cpuamd, cpucyrix;
extern int32_t cpupentium; // family 5 or later
extern int32_t cpufamily6; // family 6 or later
extern int32_t cpummx, cputsc, cpucmov;
extern uint64_t cpuspeed; // measured and snapped clock in Hz

// Non-zero when the processor has the identification instruction.
int32_t cpuidsupported();
// The identification instruction's four results in the order a, b, d, c, so that the vendor
// string of function 0 reads in order from out[1].
void cpuidinfo(uint32_t out[4], uint32_t function);
// The division test for processors without the identification instruction; such processors
// do not run this program, so the answer is 0.
int32_t iscyrix();
// Identifies the processor into the globals above; returns 1 when it could be identified.
int32_t getcpuvendor();
// Measures the clock with the tick timer (which must be running: fatal otherwise), snaps it to
// a nominal rate and keeps it in cpuspeed.
uint64_t getcpuspeed();
// Cycles a second from the time-stamp counter, and from a division loop (processors before
// family 5).
uint64_t measurecpucycles();
uint64_t measurecpuloop();
// The nominal rate nearest a measured one: whole MHz snapped to multiples of 30, of 33 1/3 or
// of 75, whichever lies nearest (33 1/3 on a tie, then 30).
uint64_t snapcpuspeed(uint64_t hz);

// ---- memory --------------------------------------------------------------------------------

// Memory trace switch: printmemorystatus prints the figures when non-zero.
extern int32_t memorytrace;
// Where the figures come from (the platform; tests put their own machine here).
extern bool (*memorystatussource)(plat::MemoryStatus &status);

// Reads the figures, prints them when the trace is on and returns the available page-file
// bytes: available physical memory plus free swap.
uint64_t printmemorystatus();
uint64_t totalphysmem();
uint64_t availphysmem();
// Total physical memory less 6 MiB held back for the system (0 when there is less).
uint64_t usablephysmem();

// *a - *b as a signed 32-bit value.
int32_t dworddiff(const uint32_t *a, const uint32_t *b);
