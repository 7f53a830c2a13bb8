/*
 * Wraps the platform layer's threads and events in the library's own records and handles, and
 * builds re-entrant mutexes on a fixed pool. A thread starts from a small heap block, has its
 * record filled before it is let run, and ends through a stop request followed by a join. Mutex
 * records move between a free list and their users, and a mark in each record tells the two apart
 * at every lock, unlock and free. The critical section sits on top of both: it takes one pooled
 * mutex, then changes the caller's priority.
 */
#include "lib/sys/thread.h"

#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"
#include "platform/thread.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>

static const char kModule[] = "lib/sys/thread";

bool (*surfacelockedquery)() = nullptr;

// ---- threads ------------------------------------------------------------------------------

namespace {

// Carries the function through the platform's void pointer argument. It lives on the heap because
// createthread may return before the new thread has read it.
struct StartBlock {
    threadfunc function;
};

void runthread(void *raw) {
    // Copied out and freed before the call, because the function may end in exitthread and never
    // come back here.
    threadfunc function = static_cast<StartBlock *>(raw)->function;
    delete static_cast<StartBlock *>(raw);
    function();
}

// Gives null for a record whose thread was removed, so callers test the result.
plat::Thread *threadof(const threadrecord *record) {
    if (!record) return plat::mainthread();
    if (record == CURRENTTHREAD) return plat::currentthread();
    return record->handle;
}

// The product is taken in 64 bits so that a large n does not overflow, and fractions are dropped:
// at 60 Hz, 90 ticks give 1500 ms and 1 tick gives 16. With the timer off TIMERHZ is 0 and 100
// stands in, so 5 ticks give 50 ms.
uint32_t tickstoms(uint32_t n) {
    const int32_t hz = TIMERHZ.load();
    return uint32_t(uint64_t(n) * 1000u / uint64_t(hz > 0 ? hz : 100));
}

} // namespace

void initthreads() {
    static std::once_flag once;
    // Later calls change nothing, so the first caller stays the main thread.
    std::call_once(once, [] {
        plat::setmainthread();
        mutexesinuse(); // sets the pool up
    });
}

int32_t createthread(threadfunc function, uint32_t stacksize, int32_t priority, void *,
                     threadrecord *record) {
    if (surfacelockedquery && surfacelockedquery()) {
        FATAL(kModule, "createthread - UNLOCK DDRAW SURFACE BEFORE CALLING.\n");
        return 0;
    }
    if (!function || !record) return 0;
    auto *start = new StartBlock{function};
    plat::Thread *thread = plat::startthread(runthread, start, stacksize);
    if (!thread) {
        // The thread never started, so runthread will not free the block.
        delete start;
        return 0;
    }
    if (priority < PRIORITY_IDLE || priority > PRIORITY_TIMECRITICAL) priority = PRIORITY_NORMAL;
    // The record is complete before resumethread, so the new function can already use it, for
    // instance to compare its own handle in ismainthread.
    record->handle = thread;
    record->stacksize = stacksize;
    record->priority = priority;
    record->zero = 0;
    record->threadid = plat::threadid(thread);
    plat::setthreadpriority(thread, priority);
    plat::resumethread(thread);
    plat::yieldthread();
    return 1;
}

int32_t createstackthread(threadfunc, uint32_t, int32_t, void *, threadrecord *) {
    FATAL(kModule, "createstackthread - NOT SUPPORTED ON THIS PLATFORM, USE CREATETHREAD.\n");
    return 0;
}

void removethread(threadrecord *record) {
    if (!record) {
        FATAL(kModule, "removethread - CANNOT REMOVE THE MAIN THREAD.\n");
        return;
    }
    // A thread cannot join itself. The CURRENTTHREAD test must come first, since that value is no
    // real address and must not be dereferenced; exitthread does not return, so the lines below
    // never see it.
    if (record == CURRENTTHREAD || record->handle == plat::currentthread()) exitthread();
    // A null handle means the thread was already removed, which makes a second call harmless.
    if (!record->handle) return;
    plat::requeststop(record->handle);
    plat::jointhread(record->handle);
    record->handle = nullptr;
}

void exitthread() {
    plat::exitthread();
}

bool threadstoprequested() {
    return plat::stoprequested();
}

void sleepthread(uint32_t ms) {
    plat::sleepthread(ms);
}

void sleepticks(uint32_t n) {
    plat::sleepthread(tickstoms(n));
}

int32_t ismainthread(const threadrecord *record) {
    if (!record) return plat::ismainthread() ? 1 : 0;
    if (record == CURRENTTHREAD) return 1;
    return record->handle && record->handle == plat::currentthread() ? 1 : 0;
}

int32_t getthreadpriority(const threadrecord *record) {
    plat::Thread *thread = threadof(record);
    return thread ? plat::threadpriority(thread) : PRIORITY_NORMAL;
}

void setthreadpriority(threadrecord *record, int32_t level) {
    if (level < PRIORITY_IDLE || level > PRIORITY_TIMECRITICAL) level = PRIORITY_NORMAL;
    plat::Thread *thread = threadof(record);
    if (!thread) return;
    plat::setthreadpriority(thread, level);
    // Only a real record keeps a copy of the level; null and CURRENTTHREAD have no storage to
    // write to.
    if (record && record != CURRENTTHREAD) record->priority = level;
}

// ---- start-critical-section lock ----------------------------------------------------------

namespace {

std::atomic<mutexrecord *> gcriticallock{nullptr};
// Guarded by gcriticallock: nesting depth on the owning thread and the level to restore.
int32_t gcriticaldepth = 0;
int32_t gcriticalsaved = PRIORITY_NORMAL;

} // namespace

mutexrecord *allocmutexonce(std::atomic<mutexrecord *> &slot) {
    mutexrecord *lock = slot.load(std::memory_order_acquire);
    if (lock) return lock;
    mutexrecord *made = allocmutex();
    // When another thread has filled the slot first, the failed exchange loads that thread's mutex
    // into lock, which is what the last line returns after the spare goes back to the pool.
    if (slot.compare_exchange_strong(lock, made, std::memory_order_acq_rel)) return made;
    freemutex(made);
    return lock;
}

void startcriticalsection() {
    mutexrecord *lock = allocmutexonce(gcriticallock);
    lockmutex(lock);
    // The level is saved on the outermost entry only, so nested sections and callers already
    // at time-critical get back exactly the level they came with.
    if (gcriticaldepth++ == 0) {
        // Read before the raise, and under the lock, because all threads share this one variable.
        gcriticalsaved = getthreadpriority(CURRENTTHREAD);
        if (gcriticalsaved != PRIORITY_TIMECRITICAL)
            setthreadpriority(CURRENTTHREAD, PRIORITY_TIMECRITICAL);
    }
}

void endcriticalsection() {
    mutexrecord *lock = gcriticallock.load(std::memory_order_acquire);
    if (!lock) {
        FATAL(kModule, "endcriticalsection - CALLED WITHOUT A STARTCRITICALSECTION CALL.\n");
        return;
    }
    // Nested sections count 2, 1, 0 and only the step to 0 restores the level. This happens before
    // the unlock, since the next owner overwrites gcriticalsaved.
    if (gcriticaldepth > 0 && --gcriticaldepth == 0)
        setthreadpriority(CURRENTTHREAD, gcriticalsaved);
    unlockmutex(lock);
}

// ---- events -------------------------------------------------------------------------------
//
// The library's handles are the platform's events under a name of the library's own.

namespace {
plat::Event *platevent(eventhandle event) {
    return reinterpret_cast<plat::Event *>(event);
}
} // namespace

eventhandle createevent() {
    return reinterpret_cast<eventhandle>(plat::createevent());
}

void setevent(threadrecord *, eventhandle event) {
    plat::setevent(platevent(event));
}

int32_t testevent(eventhandle event) {
    return plat::testevent(platevent(event)) ? 1 : 0;
}

int32_t waitevent(eventhandle event) {
    if (!event) return 0;
    plat::Event *e = platevent(event);
    // The result is an index into the list, so 0 is the single event and a negative value a failed
    // wait.
    return plat::waitevents(&e, 1, -1) == 0 ? 1 : 0;
}

int32_t waiteventticks(eventhandle event, uint32_t n) {
    if (!event) return 0;
    plat::Event *e = platevent(event);
    const uint32_t ms = tickstoms(n);
    // The clamp keeps the cast from turning negative: at 1000 Hz, 4294967295 ticks would become
    // -1, which waits without limit.
    return plat::waitevents(&e, 1, int32_t(ms > INT32_MAX ? INT32_MAX : ms)) == 0 ? 1 : 0;
}

eventhandle waitevents(int32_t count, const eventhandle *events) {
    if (!events || count <= 0) return nullptr;
    constexpr int MAXWAIT = 64;
    plat::Event *list[MAXWAIT];
    const int n = count < MAXWAIT ? int(count) : MAXWAIT;
    for (int i = 0; i < n; ++i)
        list[i] = platevent(events[i]);
    int taken = plat::waitevents(list, n, -1);
    // The list keeps the caller's order, so the index also picks the caller's handle.
    return taken >= 0 ? events[taken] : nullptr;
}

void closeevent(eventhandle event) {
    if (event) plat::closeevent(platevent(event));
}

// ---- mutex pool ---------------------------------------------------------------------------

struct mutexrecord {
    uint32_t serial;            // how often this record was handed out
    std::atomic<uint32_t> mark; // MUTEXFREEMARK while free
    mutexrecord *next;          // free-list link
    // Raw storage, because the mutex is constructed by allocmutex and destroyed by freemutex; each
    // new holder gets a fresh one.
    alignas(std::recursive_mutex) unsigned char section[sizeof(std::recursive_mutex)];

    std::recursive_mutex &lock() {
        return *std::launder(reinterpret_cast<std::recursive_mutex *>(section));
    }
};

namespace {

struct MutexPool {
    mutexrecord records[MUTEXPOOLSIZE];
    mutexrecord *free = nullptr;
    int32_t used = 0;
    int32_t peak = 0; // the most in use at once
    // Mutexes are made by several threads (the window thread makes its own), so the free list
    // has its own lock.
    std::mutex lock;

    MutexPool() {
        // Counting down leaves records[0] at the head of the free list, so it is handed out first.
        for (int i = MUTEXPOOLSIZE - 1; i >= 0; --i) {
            records[i].serial = 0;
            records[i].mark.store(MUTEXFREEMARK);
            records[i].next = free;
            free = &records[i];
        }
    }
};

MutexPool &pool() {
    static MutexPool *instance = new MutexPool; // never destroyed: locks outlive exit()
    return *instance;
}

// A record of the pool that is in use, or null (the message names the caller's complaint).
mutexrecord *checked(mutexrecord *mutex, const char *format) {
    MutexPool &p = pool();
    const uintptr_t at = reinterpret_cast<uintptr_t>(mutex);
    const uintptr_t first = reinterpret_cast<uintptr_t>(&p.records[0]);
    // Works on the address alone, so a stray pointer is not read. The remainder test also refuses
    // addresses inside a record: first plus 4 leaves 4 and fails.
    const bool inpool =
        at >= first && at < first + sizeof p.records && (at - first) % sizeof(mutexrecord) == 0;
    if (!inpool || mutex->mark.load(std::memory_order_acquire) == MUTEXFREEMARK) {
        FATAL(kModule, format, static_cast<void *>(mutex));
        return nullptr;
    }
    return mutex;
}

} // namespace

mutexrecord *allocmutex() {
    MutexPool &p = pool();
    mutexrecord *record;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        record = p.free;
        if (record) {
            p.free = record->next;
            p.peak = std::max(p.peak, ++p.used);
            record->next = nullptr;
            ++record->serial;
            new (record->section) std::recursive_mutex;
            // Stored last with release order; a thread that reads the cleared mark in checked also
            // sees the constructed mutex.
            record->mark.store(0, std::memory_order_release);
        }
    }
    // Reported after the guard's scope has ended, so p.lock is not held meanwhile. If the reporter
    // returns, the caller gets null.
    if (!record) FATAL(kModule, "allocmutex - OUT OF MUTEXES.  MAX %d\n", MUTEXPOOLSIZE);
    return record;
}

int32_t lockmutex(mutexrecord *mutex) {
    if (!mutex) return 0;
    if (!checked(mutex, "lockmutex - ATTEMPTING TO LOCK AN UNALLOCATED MUTEX (%p).\n")) return 0;
    // Waits without holding p.lock, so a contended mutex does not stop other threads from
    // allocating or freeing.
    mutex->lock().lock();
    return 1;
}

void unlockmutex(mutexrecord *mutex) {
    if (!mutex) return;
    if (!checked(mutex, "unlockmutex - ATTEMPTING TO UNLOCK AN UNALLOCATED MUTEX (%p).\n")) return;
    mutex->lock().unlock();
}

void freemutex(mutexrecord *mutex) {
    if (!mutex) return;
    MutexPool &p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    // Checked under p.lock, so of two threads freeing the same record only one passes and it
    // enters the free list once.
    if (!checked(mutex, "freemutex - FREEING AN UNALLOCATED MUTEX (%p).\n")) return;
    // No thread may still hold or wait for the mutex here, as destroying it then is undefined.
    mutex->lock().~recursive_mutex();
    mutex->mark.store(MUTEXFREEMARK, std::memory_order_release);
    mutex->next = p.free;
    p.free = mutex;
    --p.used;
}

int32_t mutexesinuse() {
    MutexPool &p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return p.used;
}

int32_t mutexespeak() {
    MutexPool &p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return p.peak;
}

// ---- last error ---------------------------------------------------------------------------

namespace {
std::atomic<int32_t> glasterror{0};
}

void keeplasterror() {
    const int code = errno;
    // A zero leaves the earlier code in place, and errors of other threads are not kept.
    if (code && plat::ismainthread()) glasterror.store(code);
}

void setlasterror(int32_t code) {
    if (code && plat::ismainthread()) glasterror.store(code);
}

int32_t lasterrortext(char *buffer) {
    // The mask limits the code to 0..65535, so -1 reads as 65535. At most five digits make the
    // text 30 characters, which fits the 40 bytes with its terminator.
    const int32_t code = glasterror.load() & 0xFFFF;
    if (buffer) std::snprintf(buffer, 40, "[%5d] sorry, not implemented", code);
    return code;
}
