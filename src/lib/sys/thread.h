// Threads, events and mutexes.
//
// The library records which thread is the main one (system tasks and most library calls may
// only run there), starts threads at one of seven priority levels, offers auto-reset events and
// hands out re-entrant mutexes from a fixed pool, so that a freed or never-made mutex is caught
// when it is used.
//
// Threads are stopped cooperatively: removethread asks the thread to stop, which wakes its
// event waits (they return as failed), and waits until the thread's function has returned.
// Thread loops check threadstoprequested().
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {
struct Thread;
}

// A thread record, filled by createthread and owned by the caller.
struct threadrecord {
    plat::Thread *handle;
    uint32_t stacksize;
    int32_t priority;
    int32_t zero;
    uint64_t threadid;
};

// Record arguments: null names the main thread, CURRENTTHREAD the calling thread.
inline threadrecord *const CURRENTTHREAD = reinterpret_cast<threadrecord *>(intptr_t(-1));

// Priority levels.
constexpr int32_t PRIORITY_TIMECRITICAL = 3;
constexpr int32_t PRIORITY_HIGHEST = 2;
constexpr int32_t PRIORITY_ABOVENORMAL = 1;
constexpr int32_t PRIORITY_NORMAL = 0;
constexpr int32_t PRIORITY_BELOWNORMAL = -1;
constexpr int32_t PRIORITY_LOWEST = -2;
constexpr int32_t PRIORITY_IDLE = -3;

using threadfunc = void (*)();

// Notes the calling thread as the main one and sets up the mutex pool (once).
void initthreads();

// Starts function on a new thread at the priority level; fills record (which must outlive the
// thread) and returns 1, or 0 when the system refuses. The stack size 0 takes the default.
int32_t createthread(threadfunc function, uint32_t stacksize, int32_t priority, void *ignored,
                     threadrecord *record);
// Not supported: reports a fatal error.
int32_t createstackthread(threadfunc function, uint32_t stacksize, int32_t priority, void *ignored,
                          threadrecord *record);
// Stops the record's thread (cooperatively) and waits for it to end; CURRENTTHREAD ends the
// caller; null (the main thread) is a fatal error.
void removethread(threadrecord *record);
// Ends the calling thread.
[[noreturn]] void exitthread();
// True on a thread that removethread is stopping.
bool threadstoprequested();

void sleepthread(uint32_t ms);
// Sleeps n ticks of the tick timer (100 a second while it is off).
void sleepticks(uint32_t n);

// Null: is the caller the main thread; CURRENTTHREAD: 1; else is the caller record's thread.
int32_t ismainthread(const threadrecord *record);
int32_t getthreadpriority(const threadrecord *record);
// Any level outside -3..3 sets normal.
void setthreadpriority(threadrecord *record, int32_t level);

// Takes the start-critical-section lock and raises the caller to time-critical; the end call
// puts the level back and releases the lock.
void startcriticalsection();
void endcriticalsection();

// Auto-reset events.
struct eventrecord;
using eventhandle = eventrecord *;
eventhandle createevent();
void setevent(threadrecord *ignored, eventhandle event);
// 1 when signalled now (and clears it), else 0; never waits.
int32_t testevent(eventhandle event);
// Waits without limit; returns 1, or 0 when the calling thread is being stopped.
int32_t waitevent(eventhandle event);
// Waits up to n ticks; 1 when signalled.
int32_t waiteventticks(eventhandle event, uint32_t n);
// Waits for any (at most 64); returns the signalled handle, or 0 on failure.
eventhandle waitevents(int32_t count, const eventhandle *events);
void closeevent(eventhandle event);

// Re-entrant mutexes from the pool of MUTEXPOOLSIZE. Running out is a fatal error. Every queue
// and every lock of a module takes one: the program's start takes 1, a net connection 5 (its
// four queues and its lock), the sound system a few; 128 leave room for several connections,
// the sound queues and the modules still to come.
struct mutexrecord;
constexpr int MUTEXPOOLSIZE = 128;
// The mark a free record carries in its second word: the bytes "EERF".
constexpr uint32_t MUTEXFREEMARK = 1179796805u;
mutexrecord *allocmutex();
// Null: returns 0 and does nothing. A record not allocated from the pool is a fatal error.
int32_t lockmutex(mutexrecord *mutex);
void unlockmutex(mutexrecord *mutex);
void freemutex(mutexrecord *mutex);
// The lock kept in slot, taken from the pool on first use; two threads racing to make it keep
// the first and give the other back.
mutexrecord *allocmutexonce(std::atomic<mutexrecord *> &slot);
// Records in use, and the most in use at once since the program started (for tests and the
// memory map).
int32_t mutexesinuse();
int32_t mutexespeak();

// The last system error seen on the main thread.
void keeplasterror();
void setlasterror(int32_t code);
// The kept code's low 16 bits; with a buffer (at least 40 bytes), a text naming it.
int32_t lasterrortext(char *buffer);

// Set by the display: createthread refuses while it answers true (a thread started then could
// not draw).
extern bool (*surfacelockedquery)();
