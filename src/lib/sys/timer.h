// Tick timer, timer callbacks, system tasks and the secondary timer.
//
// The timer thread wakes at a fixed frequency (the program asks for 100 ticks a second); each
// tick advances two counters, runs the tick hook (the sound server) and up to eight timer
// callbacks. Code on the main thread measures time in ticks, waits on them, and pumps the
// system tasks: up to sixteen periodic functions that run only on the main thread. The
// secondary timer thread, woken on every tick too, runs up to eight further callbacks under
// its own lock.
//
// On the virtual clock no timer thread runs: the ticks fall due as virtual time moves and run
// on the thread that moved it. Every wait here moves time through the platform's idle call.
#pragma once

#include <atomic>
#include <cstdint>

using timerfunc = void (*)();
// A system task: receives (argument, ticks late) and returns a code that systemtask ORs.
using systaskfunc = int32_t (*)(int32_t argument, uint32_t late);

// The timer's frequency in ticks a second; 0 while it is off.
extern std::atomic<int32_t> TIMERHZ;

constexpr int MAXTIMERS = 8;
constexpr int MAXSYSTEMTASKS = 16;
constexpr int MAXTIMERFUNCS = 8;

// Starts the timer at frequency (1..10,000) ticks a second and returns after its first tick.
// A bad frequency, or a timer that cannot start or does not tick, is a fatal error.
void inittimer(int32_t frequency);
// Stops it; on return no callback runs any more.
void deinittimer();
bool timerrunning();

// Sets the tick hook (null: none). On return the hook it replaced cannot run again, unless
// called from that hook, whose own pass completes first.
void settimerhook(timerfunc function);
// Adds a callback (once); a full list is a fatal error.
void addtimer(timerfunc function);
// Removes it, moving the later ones down; on return the callback cannot run again (unless
// called from a callback, whose own pass completes first).
void removetimer(timerfunc function);
void cleartimers();
int32_t timercount();
// While held, ticks are skipped entirely (the counters do not move).
void holdtimer();
void releasetimer();

uint32_t timerticks();
// How many milliseconds the tick now running is behind its schedule (0 on time). A timer held
// up (a loaded machine) catches up with ticks 1 ms apart, each a little less behind: a callback
// that must keep to the real clock (a network game's input records) tells them by this.
uint32_t timerbehind();
uint32_t ticksince(uint32_t t);
// Ticks since the previous call.
uint32_t tickdelta();
void resetticks();
void settimeout(uint32_t n);
void waittimeout();
int32_t checktimeout();
// Waits n ticks, pumping the system tasks at least once.
void waitticks(uint32_t n);

void addsystemtask(systaskfunc function, uint32_t period, uint32_t delay);
void removesystemtask(systaskfunc function);
// Runs the due tasks, at most one pass per tick; main thread only. Returns the OR of results.
int32_t systemtask(int32_t argument);
// Pumps the tasks until n ticks passed (0) or a task returns non-zero (that value).
int32_t systemtaskwait(uint32_t n);

// The secondary timer.
void wininittimer();
void winstoptimer();
bool secondtimerrunning();
void addtimerfunc(timerfunc function);
void removetimerfunc(timerfunc function);
void wakesecondtimer();

// The program's shutdown list lives above the library: its start-up sets this to the list's
// add call, and inittimer and wininittimer register their stops through it (null: nothing).
extern void (*shutdownregistrar)(void (*handler)());

// Milliseconds of the monotonic clock.
uint32_t gettickms();

// The schedule of the timer, exposed for its tests: the re-arm step at nowms answers the
// moment (in clock milliseconds) of the next wake. Between inittimer and deinittimer only the
// timer itself calls it.
struct timerschedule {
    uint32_t period;      // 16.16 milliseconds
    uint32_t accumulator; // fraction, low 16 bits
    uint64_t due;         // clock milliseconds
};
uint64_t timerrearm(timerschedule &schedule, uint64_t nowms);
