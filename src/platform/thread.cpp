#include "platform/thread.h"

#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

struct Thread {
    pthread_t handle{};
    std::atomic<uint64_t> tid{0};
    std::atomic<bool> stop{false};
    std::atomic<int> level{0};
    ThreadFunction function = nullptr;
    void *argument = nullptr;
    // Start gate: the thread publishes its id, then waits for resumethread.
    std::mutex gate;
    std::condition_variable gatecv;
    bool published = false;
    bool go = false;
    // Bit 1: the function has returned; bit 2: nobody will join. Whoever sets the second bit
    // of a detached thread frees the record.
    std::atomic<int> ending{0};
};

struct Event {
    bool signalled = false; // guarded by eventlock()
};

namespace {

constexpr size_t MIN_STACK = 1u << 20; // sanitizer builds need deep stacks
constexpr int ENDED = 1;
constexpr int DETACHED = 2;

// Every event shares one lock and one condition: waits for several events and stop requests
// then need no further bookkeeping, and the few wakes a second this program makes cost nothing.
// Never destroyed: threads still waiting while the process exits must not meet a dead lock.
std::mutex &eventlock() {
    static std::mutex *lock = new std::mutex;
    return *lock;
}
std::condition_variable &eventwake() {
    static std::condition_variable *wake = new std::condition_variable;
    return *wake;
}

thread_local Thread *tcurrent = nullptr;
thread_local Thread tforeign; // the record of a thread this layer did not start

std::atomic<Thread *> gmain{nullptr};

uint64_t kerneltid() {
    return uint64_t(syscall(SYS_gettid));
}

// Nice values for the levels -3..3.
constexpr int kNice[7] = {19, 10, 5, 0, -5, -10, -15};

void applylevel(Thread *thread, int level) {
    if (level < -3 || level > 3) level = 0;
    thread->level.store(level);
    if (uint64_t tid = thread->tid.load())
        setpriority(PRIO_PROCESS, id_t(tid), kNice[level + 3]); // best effort
}

// Runs the thread's function; ending bookkeeping sits in a destructor so exitthread (which
// unwinds the stack) passes through it too.
struct EndMark {
    Thread *thread;
    ~EndMark() {
        if (thread->ending.fetch_or(ENDED) & DETACHED) delete thread;
    }
};

void *trampoline(void *raw) {
    Thread *thread = static_cast<Thread *>(raw);
    tcurrent = thread;
    {
        std::unique_lock<std::mutex> hold(thread->gate);
        thread->tid.store(kerneltid());
        thread->published = true;
        thread->gatecv.notify_all();
        thread->gatecv.wait(hold, [&] { return thread->go; });
    }
    // No level is applied here: the id is published before the creator returns, so every level
    // set since has reached the system already, and applying the level read here could put back
    // one the creator has replaced meanwhile.
    EndMark mark{thread};
    thread->function(thread->argument);
    return nullptr;
}

// Marks the process's first thread as the main one before anything else runs.
[[maybe_unused]] const bool gmainset = [] {
    setmainthread();
    return true;
}();

} // namespace

Thread *startthread(ThreadFunction function, void *argument, size_t stacksize) {
    if (!function) return nullptr;
    Thread *thread = new Thread;
    thread->function = function;
    thread->argument = argument;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::max(stacksize, MIN_STACK));
    int failed = pthread_create(&thread->handle, &attr, trampoline, thread);
    pthread_attr_destroy(&attr);
    if (failed) {
        delete thread;
        return nullptr;
    }
    std::unique_lock<std::mutex> hold(thread->gate);
    thread->gatecv.wait(hold, [&] { return thread->published; });
    return thread;
}

void resumethread(Thread *thread) {
    if (!thread) return;
    std::lock_guard<std::mutex> hold(thread->gate);
    thread->go = true;
    thread->gatecv.notify_all();
}

void requeststop(Thread *thread) {
    if (!thread) return;
    thread->stop.store(true);
    std::lock_guard<std::mutex> hold(eventlock());
    eventwake().notify_all();
}

bool stoprequested() {
    return currentthread()->stop.load();
}

void jointhread(Thread *thread) {
    if (!thread || thread == currentthread()) return;
    resumethread(thread); // a thread never let go would never end
    pthread_join(thread->handle, nullptr);
    delete thread;
}

void detachthread(Thread *thread) {
    if (!thread) return;
    resumethread(thread);
    pthread_detach(thread->handle);
    if (thread->ending.fetch_or(DETACHED) & ENDED) delete thread;
}

void exitthread() {
    pthread_exit(nullptr);
}

Thread *currentthread() {
    if (!tcurrent) {
        tforeign.tid.store(kerneltid());
        tforeign.handle = pthread_self();
        tcurrent = &tforeign;
    }
    return tcurrent;
}

uint64_t threadid(const Thread *thread) {
    return thread ? thread->tid.load() : 0;
}

void setmainthread() {
    gmain.store(currentthread());
}

bool ismainthread() {
    return currentthread() == gmain.load();
}

Thread *mainthread() {
    return gmain.load();
}

void setthreadpriority(Thread *thread, int level) {
    applylevel(thread ? thread : currentthread(), level);
}

bool realtimethread() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
}

bool raisethread(uint64_t tid) {
    if (tid == 0 || sched_getscheduler(pid_t(tid)) != SCHED_OTHER) return false;
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    return sched_setscheduler(pid_t(tid), SCHED_RR, &param) == 0;
}

void lowerthread(uint64_t tid) {
    if (tid == 0 || sched_getscheduler(pid_t(tid)) != SCHED_RR) return;
    // The ordinary class again; the thread's nice level was kept while it was raised.
    sched_param param{};
    sched_setscheduler(pid_t(tid), SCHED_OTHER, &param);
}

bool realtimeclass(uint64_t tid) {
    const int policy = sched_getscheduler(pid_t(tid));
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

int threadpriority(const Thread *thread) {
    return (thread ? thread : currentthread())->level.load();
}

void yieldthread() {
    sched_yield();
}

namespace {

// Waits on the shared condition for up to one real millisecond, or until woken.
void napwoken(std::unique_lock<std::mutex> &hold) {
    eventwake().wait_for(hold, std::chrono::milliseconds(1));
}

int takeone(Event *const *events, int count) {
    for (int i = 0; i < count; ++i)
        if (events[i] && events[i]->signalled) {
            events[i]->signalled = false;
            return i;
        }
    return -1;
}

} // namespace

void sleepthread(uint32_t ms) {
    Thread *self = currentthread();
    if (virtualclock()) {
        if (self == gmain.load()) {
            sleepms(ms);
            return;
        }
        const uint64_t until = millis() + ms;
        std::unique_lock<std::mutex> hold(eventlock());
        while (!self->stop.load() && virtualclock() && millis() < until)
            napwoken(hold);
        return;
    }
    std::unique_lock<std::mutex> hold(eventlock());
    eventwake().wait_for(hold, std::chrono::milliseconds(ms), [&] { return self->stop.load(); });
}

Event *createevent() {
    return new Event;
}

void closeevent(Event *event) {
    std::lock_guard<std::mutex> hold(eventlock());
    delete event;
}

void setevent(Event *event) {
    if (!event) return;
    std::lock_guard<std::mutex> hold(eventlock());
    event->signalled = true;
    eventwake().notify_all();
}

bool testevent(Event *event) {
    if (!event) return false;
    std::lock_guard<std::mutex> hold(eventlock());
    return takeone(&event, 1) == 0;
}

int waitevents(Event *const *events, int count, int32_t timeoutms) {
    if (!events || count <= 0) return -1;
    Thread *self = currentthread();
    if (virtualclock()) {
        const uint64_t start = millis();
        auto expired = [&] { return timeoutms >= 0 && millis() - start >= uint64_t(timeoutms); };
        if (self == gmain.load()) {
            // Time moves only while the main thread waits: move it here, a millisecond a turn.
            for (;;) {
                {
                    std::lock_guard<std::mutex> hold(eventlock());
                    int taken = takeone(events, count);
                    if (taken >= 0) return taken;
                }
                if (self->stop.load() || expired()) return -1;
                idle();
            }
        }
        std::unique_lock<std::mutex> hold(eventlock());
        for (;;) {
            int taken = takeone(events, count);
            if (taken >= 0) return taken;
            if (self->stop.load() || expired()) return -1;
            napwoken(hold);
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    std::unique_lock<std::mutex> hold(eventlock());
    for (;;) {
        int taken = takeone(events, count);
        if (taken >= 0) return taken;
        if (self->stop.load()) return -1;
        if (timeoutms < 0)
            eventwake().wait(hold);
        else if (eventwake().wait_until(hold, deadline) == std::cv_status::timeout) {
            taken = takeone(events, count);
            return taken;
        }
    }
}

} // namespace plat
