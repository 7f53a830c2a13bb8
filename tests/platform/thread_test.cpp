#include "platform/thread.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

// ThreadSanitizer: PlatformThreads PlatformEvents

namespace {

struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<bool> ismain{true};
    std::atomic<int> waitresult{99};
    plat::Event *event = nullptr;
};

void waitforevent(void *raw) {
    auto *probe = static_cast<Probe *>(raw);
    probe->ran = true;
    probe->ismain = plat::ismainthread();
    probe->waitresult = plat::waitevents(&probe->event, 1, -1);
}

void sleeplong(void *raw) {
    auto *probe = static_cast<Probe *>(raw);
    probe->ran = true;
    plat::sleepthread(60000);
    probe->waitresult = 0;
}

} // namespace

TEST(PlatformThreads, HeldUntilResumedAndStoppedOutOfAnEndlessWait) {
    Probe probe;
    probe.event = plat::createevent();
    plat::Thread *thread = plat::startthread(waitforevent, &probe, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(plat::threadid(thread), 0u);
    plat::sleepthread(20);
    EXPECT_FALSE(probe.ran.load()) << "a started thread waits for resumethread";
    plat::resumethread(thread);
    plat::requeststop(thread);
    plat::jointhread(thread);
    EXPECT_TRUE(probe.ran.load());
    EXPECT_FALSE(probe.ismain.load());
    EXPECT_EQ(probe.waitresult.load(), -1) << "the stop request ended the wait";
    plat::closeevent(probe.event);
}

TEST(PlatformThreads, StopEndsSleepsOnBothClocks) {
    for (bool virtualclock : {false, true}) {
        plat::usevirtualclock(virtualclock);
        Probe probe;
        plat::Thread *thread = plat::startthread(sleeplong, &probe, 0);
        ASSERT_NE(thread, nullptr);
        plat::resumethread(thread);
        while (!probe.ran.load())
            plat::yieldthread();
        plat::requeststop(thread);
        plat::jointhread(thread);
        EXPECT_EQ(probe.waitresult.load(), 0);
        if (virtualclock) {
            EXPECT_EQ(plat::millis(), 0u) << "a worker's sleep does not move virtual time";
        }
    }
    plat::usevirtualclock(false);
}

TEST(PlatformThreads, EveryThreadHasARecordAndOnlyOneIsMain) {
    EXPECT_TRUE(plat::ismainthread());
    EXPECT_EQ(plat::currentthread(), plat::mainthread());
    bool foreignmain = true;
    plat::Thread *foreign = nullptr;
    std::thread other([&] {
        foreignmain = plat::ismainthread();
        foreign = plat::currentthread();
    });
    other.join();
    EXPECT_FALSE(foreignmain);
    EXPECT_NE(foreign, nullptr);
    EXPECT_NE(foreign, plat::mainthread());
}

TEST(PlatformEvents, WaitForAnyTakesOneAndTimesOut) {
    plat::Event *events[3] = {plat::createevent(), plat::createevent(), plat::createevent()};
    plat::setevent(events[2]);
    plat::setevent(events[1]);
    EXPECT_EQ(plat::waitevents(events, 3, 0), 1) << "the lowest signalled index first";
    EXPECT_EQ(plat::waitevents(events, 3, 0), 2);
    const uint64_t start = plat::millis();
    EXPECT_EQ(plat::waitevents(events, 3, 15), -1);
    EXPECT_GE(plat::millis() - start, 14u);
    for (plat::Event *e : events)
        plat::closeevent(e);
}

// A thread that keeps the sound fed asks for the real-time class: where the answer is yes it runs
// round-robin, and only the thread that asked; where it is no (a process without the right) it
// keeps the class and nice level it had.
TEST(PlatformThreads, RealTimeWhereAllowedElseAsBefore) {
    int policy = -1, after = -1, nicebefore = 0, niceafter = 0;
    bool answered = false;
    std::thread([&] {
        policy = sched_getscheduler(0);
        nicebefore = getpriority(PRIO_PROCESS, 0);
        answered = plat::realtimethread();
        after = sched_getscheduler(0);
        niceafter = getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(policy, SCHED_OTHER);
    if (answered) {
        EXPECT_EQ(after, SCHED_RR);
    } else {
        EXPECT_EQ(after, policy);
        EXPECT_EQ(niceafter, nicebefore);
    }
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the asking thread alone";
    std::printf("real-time class %s here\n", answered ? "granted" : "refused");
}

// Another thread's class raised and put back (what a lock's real-time waiter does to an ordinary
// holder): raised it runs round-robin, lowered it is in the ordinary class at the nice level it
// had; a thread already out of the ordinary class is left alone. Where the process may not, the
// thread is left as it was.
TEST(PlatformThreads, AnotherThreadRaisedAndPutBackAtItsNiceLevel) {
    std::atomic<uint64_t> tid{0};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        setpriority(PRIO_PROCESS, 0, 3);
        tid = plat::threadid(plat::currentthread());
        while (!done)
            std::this_thread::yield();
    });
    while (tid.load() == 0)
        std::this_thread::yield();
    const pid_t id = pid_t(tid.load());
    ASSERT_EQ(getpriority(PRIO_PROCESS, id_t(id)), 3);
    const bool raised = plat::raisethread(tid);
    if (raised) {
        EXPECT_EQ(sched_getscheduler(id), SCHED_RR);
        EXPECT_FALSE(plat::raisethread(tid)) << "already out of the ordinary class";
    } else {
        EXPECT_EQ(sched_getscheduler(id), SCHED_OTHER);
    }
    plat::lowerthread(tid);
    EXPECT_EQ(sched_getscheduler(id), SCHED_OTHER);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(id)), 3) << "its own nice level kept";
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the raising thread untouched";
    EXPECT_FALSE(plat::raisethread(0));
    done = true;
    holder.join();
}
