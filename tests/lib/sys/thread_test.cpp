/*
 * Exercises threads, events, mutexes and the last error value, partly with real threads and partly
 * on a virtual clock that makes waits exact. Worker functions take no arguments, so they talk to
 * the tests through globals: atomics where both sides touch them at once, or a plain counter under
 * a mutex. A test sets these up before createthread and reads final results after removethread,
 * which joins the thread. Misuse is checked in child processes that must exit with code 3.
 */
#include "lib/sys/thread.h"

#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

// ThreadSanitizer: Threads ThreadsDeathTest Events Mutexes MutexesDeathTest LastError

namespace {

// Death tests that start threads re-run the test in a fresh process instead of forking this
// one (whose timer and threads are global).
struct ThreadsafeDeaths {
    // Initialised before the constructor body runs, so it holds the style that was in force before
    // the change.
    std::string saved = GTEST_FLAG_GET(death_test_style);
    ThreadsafeDeaths() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~ThreadsafeDeaths() { GTEST_FLAG_SET(death_test_style, saved); }
};

// The whole address, as the reports print it.
std::string address(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// ---- a worker that waits for work until it is stopped --------------------------------------

threadrecord gworker{};
// Must exist before a worker starts and may be closed only after removethread, because the worker
// waits on it.
eventhandle gwork = nullptr;
std::atomic<int> gjobs{0};
std::atomic<bool> gworkerclean{false};
// Start at -1, which is neither answer of ismainthread, so a worker that never ran cannot pass the
// checks.
std::atomic<int> gworkermain{-1}, gworkerself{-1};

// Counts a job only when waitevent reports a signal. A wait that ends without one, as when the
// thread is asked to stop, goes back to the loop condition and leaves the count alone.
void worker() {
    gworkermain = ismainthread(nullptr);
    gworkerself = ismainthread(&gworker);
    while (!threadstoprequested()) {
        if (waitevent(gwork)) ++gjobs;
    }
    gworkerclean = true; // reached only by a cooperative stop
}

} // namespace

TEST(Threads, WorkerRunsOffTheMainThreadAndStopsCooperatively) {
    initthreads();
    EXPECT_EQ(ismainthread(nullptr), 1);
    EXPECT_EQ(ismainthread(CURRENTTHREAD), 1);
    gwork = createevent();
    gjobs = 0;
    gworkerclean = false;
    ASSERT_EQ(createthread(worker, 0, PRIORITY_ABOVENORMAL, nullptr, &gworker), 1);
    EXPECT_NE(gworker.threadid, 0u);
    EXPECT_EQ(gworker.priority, PRIORITY_ABOVENORMAL);
    EXPECT_EQ(ismainthread(&gworker), 0) << "the main thread is not the worker";
    // Signals do not add up, so each round waits for the count to move before sending the next
    // one. The spin limit turns a lost signal into a failed check instead of a hang.
    for (int i = 0; i < 3; ++i) {
        const int before = gjobs.load();
        setevent(nullptr, gwork);
        for (int spin = 0; spin < 2000 && gjobs.load() == before; ++spin)
            sleepthread(1);
        EXPECT_EQ(gjobs.load(), before + 1);
    }
    // Nothing signals gwork here, so the stop request itself has to get the worker out of its
    // wait.
    removethread(&gworker);
    EXPECT_TRUE(gworkerclean.load()) << "the worker left its loop itself";
    EXPECT_EQ(gworker.handle, nullptr);
    EXPECT_EQ(gworkermain.load(), 0);
    EXPECT_EQ(gworkerself.load(), 1);
    closeevent(gwork);
}

// The worker only keeps a thread alive whose level can be changed; gwork is never signalled. In
// the table, 7 comes straight after -3 and must read 0, which shows that an unknown level sets
// normal and does not leave the old level in place.
TEST(Threads, PriorityLevelsReadBackAndOddLevelsMeanNormal) {
    threadrecord record{};
    gwork = createevent();
    ASSERT_EQ(createthread(worker, 64 * 1024, 9, nullptr, &record), 1);
    EXPECT_EQ(getthreadpriority(&record), PRIORITY_NORMAL) << "level 9 is not a level";
    struct Case {
        int32_t set, read;
    };
    const Case cases[] = {{3, 3},   {2, 2},   {1, 1}, {0, 0},  {-1, -1},
                          {-2, -2}, {-3, -3}, {7, 0}, {-4, 0}, {15, 0}};
    for (const Case &c : cases) {
        setthreadpriority(&record, c.set);
        EXPECT_EQ(getthreadpriority(&record), c.read) << c.set;
    }
    removethread(&record);
    closeevent(gwork);
}

TEST(Threads, CriticalSectionRaisesTheCallerAndPutsItBack) {
    initthreads();
    // Gives a known level to come back to, whatever ran before on this thread.
    setthreadpriority(nullptr, PRIORITY_NORMAL);
    startcriticalsection();
    EXPECT_EQ(getthreadpriority(CURRENTTHREAD), PRIORITY_TIMECRITICAL);
    startcriticalsection(); // nested: the outer level is kept
    endcriticalsection();
    EXPECT_EQ(getthreadpriority(CURRENTTHREAD), PRIORITY_TIMECRITICAL);
    endcriticalsection();
    EXPECT_EQ(getthreadpriority(nullptr), PRIORITY_NORMAL);
}

namespace {
std::atomic<int> gself{0};
// If removethread returned for the calling thread, gself would end as 2, and the test would see it
// after the join.
void quitsitself() {
    gself = 1;
    removethread(CURRENTTHREAD);
    gself = 2; // never reached
}
} // namespace

TEST(Threads, ThreadEndsItself) {
    threadrecord record{};
    gself = 0;
    ASSERT_EQ(createthread(quitsitself, 0, 0, nullptr, &record), 1);
    removethread(&record); // joins a thread that has ended
    EXPECT_EQ(gself.load(), 1);
}

TEST(ThreadsDeathTest, MisuseIsFatal) {
    // Children re-run this test from its start, so they also make the surfacelockedquery
    // assignment below before their own createthread call.
    ThreadsafeDeaths style;
    EXPECT_EXIT(removethread(nullptr), ::testing::ExitedWithCode(3),
                "removethread - CANNOT REMOVE THE MAIN THREAD.\n");
    EXPECT_EXIT(createstackthread(worker, 0, 0, nullptr, &gworker), ::testing::ExitedWithCode(3),
                "createstackthread - NOT SUPPORTED ON THIS PLATFORM, USE CREATETHREAD.\n");
    EXPECT_EXIT(endcriticalsection(), ::testing::ExitedWithCode(3),
                "endcriticalsection - CALLED WITHOUT A STARTCRITICALSECTION CALL.\n");
    surfacelockedquery = [] { return true; };
    EXPECT_EXIT(createthread(worker, 0, 0, nullptr, &gworker), ::testing::ExitedWithCode(3),
                "createthread - UNLOCK DDRAW SURFACE BEFORE CALLING.\n");
    // The query is global; left set, it would make later createthread calls in this process fatal.
    surfacelockedquery = nullptr;
}

// ---- events -------------------------------------------------------------------------------

TEST(Events, AutoResetAndWaitForAny) {
    eventhandle a = createevent(), b = createevent();
    EXPECT_EQ(testevent(a), 0);
    setevent(nullptr, a);
    setevent(nullptr, a); // two signals are one
    EXPECT_EQ(testevent(a), 1);
    EXPECT_EQ(testevent(a), 0) << "a wait that sees the signal clears it";
    setevent(nullptr, b);
    const eventhandle both[] = {a, b};
    // Returns the handle that was signalled, here the second in the array, since a was already
    // cleared by testevent.
    EXPECT_EQ(waitevents(2, both), b);
    // With a count of zero there is nothing to wait for, and the result is null.
    EXPECT_EQ(waitevents(0, both), nullptr);
    setevent(nullptr, a);
    EXPECT_EQ(waitevent(a), 1);
    closeevent(a);
    closeevent(b);
}

// Waiting moves the virtual clock: 5 ticks of 10 ms bring it to 50, and 3 more to 80. The last
// wait finds the event already signalled, so the clock stays at 80.
TEST(Events, TimedWaitsOnTheVirtualClockTakeExactlyTheirTicks) {
    plat::usevirtualclock(true);
    eventhandle e = createevent();
    EXPECT_EQ(waiteventticks(e, 5), 0);
    EXPECT_EQ(plat::millis(), 50u) << "5 ticks at the default 100 a second";
    sleepticks(3);
    EXPECT_EQ(plat::millis(), 80u);
    setevent(nullptr, e);
    EXPECT_EQ(waiteventticks(e, 5), 1);
    EXPECT_EQ(plat::millis(), 80u);
    closeevent(e);
    plat::usevirtualclock(false);
}

namespace {
eventhandle gtickevent = nullptr;
int gtickeventcount = 0;
// Timer handler that signals on calls 10, 20 and so on, so the count must start from 0 for the
// first signal to come after ten ticks.
void signalevery10() {
    if (++gtickeventcount % 10 == 0) setevent(nullptr, gtickevent);
}
} // namespace

TEST(Events, MainThreadWaitLetsVirtualTicksSignalIt) {
    plat::usevirtualclock(true);
    inittimer(100);
    gtickevent = createevent();
    gtickeventcount = 0;
    addtimer(signalevery10);
    const uint32_t before = timerticks();
    EXPECT_EQ(waitevent(gtickevent), 1) << "no real thread signals it: time must move";
    EXPECT_EQ(timerticks() - before, 10u);
    // The handler goes first, so that no tick can signal the event once it is closed.
    removetimer(signalevery10);
    deinittimer();
    closeevent(gtickevent);
    plat::usevirtualclock(false);
}

TEST(Events, RealTimedWaitGivesUp) {
    plat::usevirtualclock(false);
    eventhandle e = createevent();
    const uint64_t start = plat::millis();
    EXPECT_EQ(waiteventticks(e, 3), 0);
    // 3 ticks are 30 ms; the bound is 29 because both readings are whole milliseconds. There is no
    // upper bound, as a busy machine may wake the thread late.
    EXPECT_GE(plat::millis() - start, 29u);
    closeevent(e);
}

// ---- mutexes ------------------------------------------------------------------------------

namespace {
mutexrecord *gcountlock = nullptr;
// Deliberately not atomic, so that only the lock keeps increments from being lost.
int gshared = 0; // guarded by gcountlock
void addmany() {
    for (int i = 0; i < 20000; ++i) {
        lockmutex(gcountlock);
        // The same thread may lock again without blocking, but it takes both unlocks below before
        // another thread can get in.
        lockmutex(gcountlock); // re-entrant
        ++gshared;
        unlockmutex(gcountlock);
        unlockmutex(gcountlock);
    }
}
} // namespace

TEST(Mutexes, GuardSharedStateAcrossThreads) {
    gcountlock = allocmutex();
    ASSERT_NE(gcountlock, nullptr);
    gshared = 0;
    threadrecord a{}, b{};
    ASSERT_EQ(createthread(addmany, 0, 0, nullptr, &a), 1);
    ASSERT_EQ(createthread(addmany, 0, 0, nullptr, &b), 1);
    addmany();
    // Both joins must come before gshared is read without the lock and before the mutex is freed.
    // Three callers with 20000 rounds each give 60000.
    removethread(&a);
    removethread(&b);
    EXPECT_EQ(gshared, 60000);
    // All three calls accept null; the lock reports 0.
    EXPECT_EQ(lockmutex(nullptr), 0);
    unlockmutex(nullptr);
    freemutex(nullptr);
    freemutex(gcountlock);
}

TEST(Mutexes, PoolRunsDryAtItsSizeAndFreedOnesComeBack) {
    ThreadsafeDeaths style;
    std::vector<mutexrecord *> taken;
    // Fills up from the current use instead of counting from zero, since some records may already
    // be taken.
    while (mutexesinuse() < MUTEXPOOLSIZE)
        taken.push_back(allocmutex());
    freemutex(taken.back());
    // Only one record is free at this point, so it has to be the one just given back.
    mutexrecord *again = allocmutex();
    EXPECT_EQ(again, taken.back()) << "a freed record is handed out again";
    taken.back() = again;
    EXPECT_EXIT(allocmutex(), ::testing::ExitedWithCode(3),
                "allocmutex - OUT OF MUTEXES.  MAX " + std::to_string(MUTEXPOOLSIZE) + "\n");
    EXPECT_EQ(mutexespeak(), MUTEXPOOLSIZE);
    for (mutexrecord *m : taken)
        freemutex(m);
}

// A forked child has the same memory layout, so the address built into the expected text here
// matches the one the child prints; a re-run process could place the record elsewhere.
TEST(MutexesDeathTest, UseAfterFreeIsCaughtWithTheAddress) {
    // The message carries the address, so the child is a fork of this process (the default).
    mutexrecord *m = allocmutex();
    freemutex(m);
    EXPECT_EXIT(lockmutex(m), ::testing::ExitedWithCode(3),
                "lockmutex - ATTEMPTING TO LOCK AN UNALLOCATED MUTEX \\(" + address(m) + "\\).\n");
    EXPECT_EXIT(unlockmutex(m), ::testing::ExitedWithCode(3),
                "unlockmutex - ATTEMPTING TO UNLOCK AN UNALLOCATED MUTEX \\(" + address(m) +
                    "\\).\n");
    EXPECT_EXIT(freemutex(m), ::testing::ExitedWithCode(3),
                "freemutex - FREEING AN UNALLOCATED MUTEX \\(" + address(m) + "\\).\n");
    // A pointer that never came from the pool is caught the same way, without reading it.
    static int notamutex[8];
    EXPECT_EXIT(lockmutex(reinterpret_cast<mutexrecord *>(notamutex)), ::testing::ExitedWithCode(3),
                "ATTEMPTING TO LOCK AN UNALLOCATED MUTEX");
}

// ---- last error ---------------------------------------------------------------------------

TEST(LastError, KeptOnTheMainThreadOnly) {
    initthreads();
    char text[40];
    // Reads back as 5 because the bit above the low 16 is dropped.
    setlasterror(0x10005);
    EXPECT_EQ(lasterrortext(text), 5);
    EXPECT_STREQ(text, "[    5] sorry, not implemented");
    setlasterror(0); // 0 keeps the last one
    EXPECT_EQ(lasterrortext(nullptr), 5);
    threadrecord t{};
    ASSERT_EQ(createthread([] { setlasterror(99); }, 0, 0, nullptr, &t), 1);
    // The join makes sure the other thread has already set 99 when the value is read.
    removethread(&t);
    EXPECT_EQ(lasterrortext(nullptr), 5) << "other threads' errors are not kept";
}
