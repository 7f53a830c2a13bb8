// Monotonic time for the library, on the real clock or on a virtual one.
//
// On the virtual clock time stands still until the program waits (idle, sleepms) or a test
// calls advance(); games then run as fast as the processor allows and identically every time.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since the clock started (or since the virtual clock was switched on).
uint64_t millis();
// Microseconds, same origin.
uint64_t micros();

// Switches between the real clock and the virtual clock; the virtual clock starts at 0.
void usevirtualclock(bool on);
bool virtualclock();

// The program's clock from the setting VARNOBY_CLOCK: "virtual" switches to the virtual clock
// (the program then runs as fast as it can, its timer driven by the time its waits pass),
// anything else or nothing keeps the real one. Called once, before the timer starts. True when
// the virtual clock was chosen.
bool useclocksetting();

// Virtual clock only: moves time forward by ms and tells the time listener about each
// millisecond passed. Does nothing on the real clock.
void advance(uint32_t ms);

// Called by waiting loops instead of spinning: a short sleep on the real clock, one
// millisecond of virtual time on the virtual clock.
void idle();

// Sleeps ms milliseconds of the current clock.
void sleepms(uint32_t ms);

// Sleeps until micros() reads at least us. The real clock sleeps to the absolute moment, so
// a periodic loop built on it does not drift; the virtual clock advances to it.
void sleepuntil(uint64_t us);

// The periodic timer's hook into virtual time: called with the new time in milliseconds
// after every step of advance(). Null to remove.
using TimeListener = void (*)(uint64_t nowms);
void setvirtualtimelistener(TimeListener listener);
// The sound device's hook into virtual time, called before the timer's listener at every
// millisecond: the device plays (and hands back what it finished) before the timer's work of
// that millisecond looks at it.
void setvirtualdevicelistener(TimeListener listener);
// A gate before every millisecond of virtual time: called with the moment time is about to
// move to, before time moves and before the listeners; it may block until that moment may come
// (two processes whose clocks keep pace over a link). Null to remove.
void setvirtualgate(TimeListener gate);

} // namespace plat
