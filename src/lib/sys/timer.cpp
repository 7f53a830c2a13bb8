#include "lib/sys/timer.h"

#include "lib/sys/fatal.h"
#include "lib/sys/thread.h"
#include "platform/clock.h"
#include "platform/thread.h"

#include <algorithm>
#include <array>
#include <mutex>

static const char kModule[] = "lib/sys/timer";

std::atomic<int32_t> TIMERHZ{0};
void (*shutdownregistrar)(void (*)()) = nullptr;

namespace {

// ---- timer state --------------------------------------------------------------------------

std::atomic<bool> grunning{false};
std::atomic<bool> gselfstopping{false}; // a callback on the timer thread is stopping the timer
bool gvirtualmode = false; // chosen by inittimer; read by deinittimer on the same thread
timerschedule gschedule{}; // touched only by whoever runs the ticks
std::atomic<uint64_t> gnextwake{0};
threadrecord gtimerthread{};

// Counter A (system-task clock, never reset) and counter B (timerticks). Written only by the
// ticks; read anywhere.
std::atomic<uint32_t> gticksa{0};
std::atomic<uint32_t> gticksb{0};
// How far the running tick is behind its schedule, in milliseconds.
std::atomic<uint32_t> gbehindms{0};
std::atomic<int32_t> ghold{0};

std::atomic<timerfunc> ghook{nullptr};
std::array<std::atomic<timerfunc>, MAXTIMERS> gcallbacks{};
// Held by a tick for its whole pass and by every edit of the list, so that an edit never
// meets a pass half way and a removed callback cannot run once removetimer returns.
// Re-entrant: a callback may edit the list.
std::recursive_mutex &listlock() {
    static std::recursive_mutex *lock = new std::recursive_mutex; // outlives a running timer
    return *lock;
}

// Set on the thread running a tick pass (a callback editing the list must not wait for it).
thread_local bool tintick = false;
thread_local bool tontimerthread = false;

// Main-thread only: the deadline and the last tickdelta reading.
std::atomic<uint32_t> gdeadline{0};
std::atomic<uint32_t> glastdelta{0};

// ---- system tasks -------------------------------------------------------------------------

struct SystemTask {
    systaskfunc function = nullptr;
    uint32_t period = 0;
    uint32_t due = 0;
    bool busy = false;
    uint32_t generation = 0; // changes on every add or remove of this slot
};
std::array<SystemTask, MAXSYSTEMTASKS> gtasks;
// Tasks may be added from any thread (the window thread queues its quit this way); they run
// only on the main thread, outside this lock.
std::recursive_mutex &tasklock() {
    static std::recursive_mutex *lock = new std::recursive_mutex;
    return *lock;
}
bool gtasksran = false;
uint32_t glastrun = 0; // main thread only

// ---- secondary timer ----------------------------------------------------------------------

// The secondary lock is made once and kept: callers on any thread can then take it without
// racing a stop that frees it. It guards the list, the running flag and every pass.
std::atomic<mutexrecord *> gsecondlock{nullptr};
std::atomic<bool> gsecondrunning{false};
std::array<std::atomic<timerfunc>, MAXTIMERFUNCS> gsecondfuncs{};
std::atomic<bool> gsecondthreaded{false}; // real clock: a thread runs the passes
// Guards the wake event and thread record against the ticks that signal it.
std::mutex &secondcontrol() {
    static std::mutex *lock = new std::mutex;
    return *lock;
}
eventhandle gsecondwake = nullptr; // guarded by secondcontrol()
threadrecord gsecondthread{};      // guarded by secondcontrol()
thread_local bool tinsecondpass = false;
thread_local bool tsecondstopped = false; // the pass's own callbacks stopped the timer

// ---- helpers ------------------------------------------------------------------------------

int findfunc(const std::array<std::atomic<timerfunc>, 8> &list, timerfunc function) {
    for (int i = 0; i < int(list.size()); ++i) {
        timerfunc f = list[i].load();
        if (!f) return -1;
        if (f == function) return i;
    }
    return -1;
}

int countfuncs(const std::array<std::atomic<timerfunc>, 8> &list) {
    int n = 0;
    while (n < int(list.size()) && list[n].load())
        ++n;
    return n;
}

// Removes slot i, moving the later entries down one.
void dropslot(std::array<std::atomic<timerfunc>, 8> &list, int i) {
    for (; i + 1 < int(list.size()); ++i)
        list[i].store(list[i + 1].load());
    list[list.size() - 1].store(nullptr);
}

// Runs each callback of a snapshot of the list that is still listed when its turn comes: one
// call per callback and pass, none for a callback removed during the pass.
void runlist(const std::array<std::atomic<timerfunc>, 8> &list) {
    std::array<timerfunc, 8> snapshot{};
    const int n = countfuncs(list);
    for (int i = 0; i < n; ++i)
        snapshot[i] = list[i].load();
    for (int i = 0; i < n; ++i)
        if (snapshot[i] && findfunc(list, snapshot[i]) >= 0) snapshot[i]();
}

bool ticksreached(uint32_t target) {
    return int32_t(gticksb.load() - target) >= 0;
}

// A wait on a stopped timer is reported and ends rather than spinning for ever.
bool running(const char *message) {
    if (grunning.load()) return true;
    FATAL(kModule, "%s", message);
    return false;
}

// ---- the ticks ----------------------------------------------------------------------------

void runtick() {
    if (ghold.load() == 0) {
        std::lock_guard<std::recursive_mutex> hold(listlock());
        tintick = true;
        gticksb.fetch_add(1);
        gticksa.fetch_add(1);
        if (timerfunc hook = ghook.load()) hook();
        runlist(gcallbacks);
        tintick = false;
    }
}

// Virtual clock: ticks fall due as time moves, on the thread that moves it.
// The list lock also covers the schedule here, so a stop on another thread waits for it.
void virtualtick(uint64_t nowms) {
    if (!grunning.load() || nowms < gnextwake.load()) return;
    {
        std::lock_guard<std::recursive_mutex> hold(listlock());
        if (!grunning.load()) return;
        gbehindms.store(nowms > gschedule.due ? uint32_t(nowms - gschedule.due) : 0u);
        gnextwake.store(timerrearm(gschedule, nowms));
        runtick();
    }
    wakesecondtimer(); // outside the list lock, as on the timer thread
}

constexpr uint64_t SLICEUS = 20000; // the timer thread notices a stop within this

void timerthread() {
    tontimerthread = true;
    // The tick runs the sound server, which keeps the output fed: a tick held up by the rest of
    // a busy machine is heard as a gap once the output's queue has run dry (the wave driver's
    // 350 ms went silent for up to a third of a second with every core busy). Where the system
    // allows it the thread runs in the real-time class, above every ordinary thread; elsewhere
    // it keeps its time-critical level.
    plat::realtimethread();
    uint64_t wake = gnextwake.load();
    while (grunning.load() && !threadstoprequested()) {
        const uint64_t wakeus = wake * 1000u;
        uint64_t now = plat::micros();
        if (now < wakeus) {
            plat::sleepuntil(std::min(wakeus, now + SLICEUS));
            continue;
        }
        const uint64_t nowms = plat::millis();
        gbehindms.store(nowms > gschedule.due ? uint32_t(nowms - gschedule.due) : 0u);
        wake = timerrearm(gschedule, nowms);
        runtick();
        wakesecondtimer();
    }
}

} // namespace

// ---- timer --------------------------------------------------------------------------------

uint64_t timerrearm(timerschedule &s, uint64_t nowms) {
    s.accumulator += s.period;
    s.due += s.accumulator >> 16;
    s.accumulator &= 0xFFFF;
    int64_t delay = int64_t(s.due) - int64_t(nowms) - 1;
    if (delay < -1000)
        s.due = nowms + 1; // more than a second late (a suspended machine): start afresh
    if (delay < 1) delay = 1;
    return nowms + uint64_t(delay);
}

void inittimer(int32_t frequency) {
    deinittimer();
    while (gselfstopping.load())
        plat::yieldthread();
    if (frequency < 1 || frequency > 10000) {
        FATAL(kModule, "inittimer - BAD TIMER FREQUENCY SPECIFIED %d\n", frequency);
        return;
    }
    gschedule.period = uint32_t(65536000u / uint32_t(frequency));
    gschedule.accumulator = 0;
    gticksb.store(0);
    if (gschedule.period < 65536u) {
        FATAL(kModule, "inittimer - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n");
        return;
    }
    gvirtualmode = plat::virtualclock();
    TIMERHZ.store(frequency);
    if (shutdownregistrar) {
        // The secondary timer's stop too: it may start on any thread, and only the main thread
        // edits the shutdown list.
        shutdownregistrar(deinittimer);
        shutdownregistrar(winstoptimer);
    }

    // The first wake: due now, then one re-arm step.
    const uint64_t now = plat::millis();
    gschedule.due = now;
    gnextwake.store(timerrearm(gschedule, now));
    grunning.store(true);
    if (gvirtualmode) {
        plat::setvirtualtimelistener(virtualtick);
    } else if (!createthread(timerthread, 0, PRIORITY_TIMECRITICAL, nullptr, &gtimerthread)) {
        grunning.store(false);
        TIMERHZ.store(0);
        FATAL(kModule, "inittimer - FAILED TO CREATE TIMER THREAD.\n");
        return;
    }

    // Wait for the first tick. A timer that does not tick would leave every wait spinning for
    // ever, so it is an error. A loaded machine gets a generous limit.
    const uint32_t before = gticksb.load();
    const uint64_t limit = std::max<uint64_t>(10000u / uint32_t(frequency), 2000u);
    const uint64_t start = plat::millis();
    while (gticksb.load() == before && plat::millis() - start < limit)
        plat::sleepms(1);
    if (gticksb.load() == before) {
        deinittimer();
        FATAL(kModule, "inittimer - TIMER DID NOT START.\n");
    }
}

void deinittimer() {
    // Stopped by one of its own callbacks, the timer thread puts its state away while another
    // thread may already see the timer off: a new inittimer waits for it.
    const bool own = tontimerthread;
    if (own) gselfstopping.store(true);
    if (!grunning.exchange(false)) {
        if (own) gselfstopping.store(false);
        return;
    }
    TIMERHZ.store(0);
    if (gvirtualmode) {
        plat::setvirtualtimelistener(nullptr);
    } else if (gtimerthread.handle) {
        if (own) {
            // The loop ends after this pass, even when a new timer has started by then.
            plat::requeststop(gtimerthread.handle);
            plat::detachthread(gtimerthread.handle);
            gtimerthread.handle = nullptr;
        } else {
            removethread(&gtimerthread);
        }
    }
    // A tick already under way on another thread (virtual clock) finishes before this returns.
    if (!tintick) {
        std::lock_guard<std::recursive_mutex> hold(listlock());
    }
    gschedule = timerschedule{};
    ghold.store(0);
    if (own) gselfstopping.store(false);
}

bool timerrunning() {
    return grunning.load();
}

void settimerhook(timerfunc function) {
    // A tick holds the list lock while it runs the hook: on return the old hook has ended.
    std::lock_guard<std::recursive_mutex> hold(listlock());
    ghook.store(function);
}

void addtimer(timerfunc function) {
    if (!function) return;
    std::lock_guard<std::recursive_mutex> hold(listlock());
    if (findfunc(gcallbacks, function) >= 0) return;
    const int n = countfuncs(gcallbacks);
    if (n >= MAXTIMERS) {
        FATAL(kModule, "addtimer - LIST FULL.  MAX %d ENTRIES\n", MAXTIMERS);
        return;
    }
    gcallbacks[n].store(function);
}

void removetimer(timerfunc function) {
    std::lock_guard<std::recursive_mutex> hold(listlock());
    int i = findfunc(gcallbacks, function);
    if (i >= 0) dropslot(gcallbacks, i);
}

void cleartimers() {
    // The fatal reporter calls this from any thread, possibly while a callback hangs: it waits
    // a little for a pass to end, then clears regardless (the slots are atomic).
    std::unique_lock<std::recursive_mutex> hold(listlock(), std::defer_lock);
    for (int tries = 0; tries < 20000 && !hold.try_lock(); ++tries)
        plat::yieldthread(); // no sleep: on the virtual clock that would run ticks

    for (auto &slot : gcallbacks)
        slot.store(nullptr);
}

int32_t timercount() {
    return countfuncs(gcallbacks);
}

void holdtimer() {
    ghold.fetch_add(1);
}

void releasetimer() {
    int32_t held = ghold.load();
    while (held > 0 && !ghold.compare_exchange_weak(held, held - 1)) {
    }
}

uint32_t timerbehind() {
    return gbehindms.load();
}

uint32_t timerticks() {
    return gticksb.load();
}

uint32_t ticksince(uint32_t t) {
    return gticksb.load() - t;
}

uint32_t tickdelta() {
    const uint32_t now = gticksb.load();
    return now - glastdelta.exchange(now);
}

void resetticks() {
    gticksb.store(0);
}

void settimeout(uint32_t n) {
    gdeadline.store(gticksb.load() + n);
}

void waittimeout() {
    while (!ticksreached(gdeadline.load())) {
        if (!running("waittimeout - TIMER IS NOT RUNNING.\n")) return;
        plat::idle();
    }
}

int32_t checktimeout() {
    return gticksb.load() >= gdeadline.load() ? 1 : 0;
}

void waitticks(uint32_t n) {
    const uint32_t target = gticksb.load() + n;
    for (;;) {
        systemtask(0);
        if (ticksreached(target)) return;
        if (!running("waitticks - TIMER IS NOT RUNNING.\n")) return;
        plat::idle();
    }
}

uint32_t gettickms() {
    return uint32_t(plat::millis());
}

// ---- system tasks -------------------------------------------------------------------------

void addsystemtask(systaskfunc function, uint32_t period, uint32_t delay) {
    if (!function) return;
    std::lock_guard<std::recursive_mutex> hold(tasklock());
    SystemTask *slot = nullptr;
    for (SystemTask &t : gtasks)
        if (t.function == function) {
            slot = &t;
            break;
        }
    if (!slot)
        for (SystemTask &t : gtasks)
            if (!t.function) {
                slot = &t;
                slot->busy = false;
                break;
            }
    if (!slot) {
        FATAL(kModule, "addsystemtask - LIST FULL\n");
        return;
    }
    slot->function = function;
    slot->period = period;
    slot->due = gticksa.load() + delay;
    ++slot->generation;
}

void removesystemtask(systaskfunc function) {
    if (!function) return;
    std::lock_guard<std::recursive_mutex> hold(tasklock());
    for (SystemTask &t : gtasks)
        if (t.function == function) {
            t.function = nullptr;
            ++t.generation;
            return;
        }
}

int32_t systemtask(int32_t argument) {
    if (!plat::ismainthread()) {
        FATAL(kModule,
              "systemtask - DO NOT, REPEAT NOT, CALL THIS FROM THREADS OTHER THAN THE MAIN ONE!\n");
        return 0;
    }
    const uint32_t now = gticksa.load();
    if (gtasksran && now == glastrun) return 0;
    gtasksran = true;
    glastrun = now;

    int32_t result = 0;
    for (SystemTask &t : gtasks) {
        systaskfunc function;
        uint32_t late, generation;
        {
            std::lock_guard<std::recursive_mutex> hold(tasklock());
            if (!t.function || t.busy || int32_t(now - t.due) < 0) continue;
            t.busy = true;
            function = t.function;
            late = now - t.due;
            generation = t.generation;
        }
        result |= function(argument, late);
        std::lock_guard<std::recursive_mutex> hold(tasklock());
        if (t.generation == generation) t.due = gticksa.load() + t.period;
        if (t.function == function) t.busy = false;
    }
    return result;
}

int32_t systemtaskwait(uint32_t n) {
    const uint32_t target = gticksb.load() + n;
    for (;;) {
        if (int32_t result = systemtask(0)) return result;
        if (ticksreached(target)) return 0;
        if (!running("systemtaskwait - TIMER IS NOT RUNNING.\n")) return 0;
        plat::idle();
    }
}

// ---- secondary timer ----------------------------------------------------------------------
//
// Lock order: the secondary lock, then the control lock; nothing waits for the secondary lock
// while holding the control lock, so callbacks may add, remove and stop freely.

namespace {

mutexrecord *secondlock() {
    static std::once_flag once;
    std::call_once(once, [] { gsecondlock.store(allocmutex()); });
    return gsecondlock.load();
}

// One pass under the secondary lock. True when a callback stopped the secondary timer.
bool secondpass() {
    mutexrecord *lock = gsecondlock.load();
    lockmutex(lock);
    if (gsecondrunning.load()) {
        tinsecondpass = true;
        runlist(gsecondfuncs);
        tinsecondpass = false;
    }
    const bool stopped = tsecondstopped;
    tsecondstopped = false;
    unlockmutex(lock);
    return stopped;
}

void secondthread() {
    eventhandle wake;
    {
        std::lock_guard<std::mutex> hold(secondcontrol());
        wake = gsecondwake;
    }
    for (;;) {
        if (!waitevent(wake) || !gsecondrunning.load())
            return; // stopped from outside: the stopper joins and cleans up
        if (secondpass()) {
            // Stopped by its own callback: nobody joins this thread.
            closeevent(wake);
            plat::detachthread(plat::currentthread());
            return;
        }
    }
}

} // namespace

void wininittimer() {
    mutexrecord *lock = secondlock();
    lockmutex(lock);
    if (!gsecondrunning.load()) {
        if (shutdownregistrar && plat::ismainthread()) shutdownregistrar(winstoptimer);
        gsecondthreaded = !plat::virtualclock();
        bool failed = false;
        if (gsecondthreaded) {
            eventhandle wake = createevent();
            {
                std::lock_guard<std::mutex> hold(secondcontrol());
                gsecondwake = wake;
            }
            gsecondrunning.store(true);
            if (!createthread(secondthread, 0, PRIORITY_HIGHEST, nullptr, &gsecondthread)) {
                gsecondrunning.store(false);
                std::lock_guard<std::mutex> hold(secondcontrol());
                gsecondwake = nullptr;
                closeevent(wake);
                failed = true;
            }
        } else {
            gsecondrunning.store(true);
        }
        if (failed) {
            unlockmutex(lock);
            FATAL(kModule, "wininittimer - FAILED TO CREATE SECONDARY TIMER`S THREAD.\n");
            return;
        }
    }
    unlockmutex(lock);
}

void winstoptimer() {
    mutexrecord *lock = gsecondlock.load();
    if (!lock) return;
    eventhandle wake = nullptr;
    threadrecord thread{};
    lockmutex(lock); // a pass under way on another thread ends first
    const bool wasrunning = gsecondrunning.exchange(false);
    if (wasrunning) {
        std::lock_guard<std::mutex> hold(secondcontrol());
        wake = gsecondwake;
        gsecondwake = nullptr;
        thread = gsecondthread;
        gsecondthread = threadrecord{};
    }
    unlockmutex(lock);
    if (!wasrunning) return;
    if (tinsecondpass) {
        // Stopped by one of its own callbacks: the pass's thread cleans up when it is over.
        tsecondstopped = true;
        return;
    }
    if (thread.handle) removethread(&thread);
    closeevent(wake);
}

bool secondtimerrunning() {
    return gsecondrunning.load();
}

void addtimerfunc(timerfunc function) {
    if (!function) return;
    wininittimer();
    mutexrecord *lock = secondlock();
    lockmutex(lock);
    if (findfunc(gsecondfuncs, function) < 0) {
        const int n = countfuncs(gsecondfuncs);
        if (n < MAXTIMERFUNCS) gsecondfuncs[n].store(function);
    }
    unlockmutex(lock);
}

void removetimerfunc(timerfunc function) {
    mutexrecord *lock = gsecondlock.load();
    if (!lock) return;
    lockmutex(lock);
    bool empty = false;
    int i = findfunc(gsecondfuncs, function);
    if (i >= 0) {
        dropslot(gsecondfuncs, i);
        empty = countfuncs(gsecondfuncs) == 0;
    }
    unlockmutex(lock);
    if (empty) winstoptimer();
}

void wakesecondtimer() {
    if (!gsecondrunning.load()) return;
    if (!gsecondthreaded) {
        // Virtual clock: the pass runs on the thread that moved time.
        if (!tinsecondpass) secondpass();
        return;
    }
    std::lock_guard<std::mutex> hold(secondcontrol());
    if (gsecondwake) setevent(nullptr, gsecondwake);
}
