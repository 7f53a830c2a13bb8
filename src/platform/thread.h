// Threads, the main thread's identity, priorities and auto-reset events.
//
// Threads are started held: the creator fills in its records, then lets the thread run. They
// are stopped cooperatively: a stop request wakes every event wait of that thread, which then
// returns at once, and the thread's own loop ends.
//
// On the virtual clock a wait on the main thread moves virtual time forward (through idle())
// until it is over, so that ticks driven by the clock can signal what it waits for; waits on
// other threads block for real and read virtual time for their limits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct Thread;
using ThreadFunction = void (*)(void *argument);

// Starts a thread held before its function; null when the system refuses. The stack size is
// raised to a safe minimum (0 takes the default).
Thread *startthread(ThreadFunction function, void *argument, size_t stacksize);
// Lets a held thread run.
void resumethread(Thread *thread);
// Asks the thread to stop and wakes its waits; the thread itself decides when to end.
void requeststop(Thread *thread);
// True when the calling thread was asked to stop.
bool stoprequested();
// Waits until the thread has ended and frees its record. Not on the thread itself.
void jointhread(Thread *thread);
// Lets the thread end on its own; its record is freed when it does.
void detachthread(Thread *thread);
// Ends the calling thread (its stack unwinds).
[[noreturn]] void exitthread();

// The calling thread (every thread has a record, including ones this layer did not start).
Thread *currentthread();
// The kernel's id of the thread.
uint64_t threadid(const Thread *thread);

// The main thread: the one that started the process, until setmainthread names the caller.
void setmainthread();
bool ismainthread();
Thread *mainthread();

// Priority levels -3 (idle) to 3 (time-critical), 0 normal. Best effort: the level is always
// recorded, the system's scheduling changes only where the process may change it.
void setthreadpriority(Thread *thread, int level);
int threadpriority(const Thread *thread);
// Puts the calling thread in the system's real-time round-robin class at its lowest priority,
// above every thread of the ordinary class however busy the machine: for the threads that keep
// the sound device fed (the timer's, which runs the sound server, and the audio pump), whose
// late pass is heard as a gap. False where the process may not (the thread keeps its level).
bool realtimethread();
// Priority inheritance by hand, for a lock whose real-time waiter does not block but leaves its
// work to the holder: raises the thread with that kernel id from the ordinary class into the
// real-time one (as realtimethread), false when it is in another class already or the process
// may not; lowerthread puts a thread so raised back in the ordinary class at its own nice level.
// Any thread may call them.
bool raisethread(uint64_t tid);
void lowerthread(uint64_t tid);
// Whether the thread with that kernel id runs in the real-time class.
bool realtimeclass(uint64_t tid);

// Gives up the rest of the time slice.
void yieldthread();
// Sleeps ms milliseconds of the current clock (see the note at the top for the virtual clock);
// ends early when the thread is asked to stop.
void sleepthread(uint32_t ms);

// Auto-reset events: a wait that sees the event signalled clears it.
struct Event;
Event *createevent();
void closeevent(Event *event);
void setevent(Event *event);
// True, and cleared, when signalled now; never waits.
bool testevent(Event *event);
// Waits for any of count events; the index of the one taken, -1 when timeoutms (-1: no limit)
// passed or the calling thread was asked to stop.
int waitevents(Event *const *events, int count, int32_t timeoutms);

} // namespace plat
