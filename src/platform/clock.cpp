/*
 * Tells time in microseconds, either from the system's monotonic clock or from a counter that
 * advance() moves. The waiting functions test the switch first: on the virtual clock they pass
 * their wait to advance(), which steps one millisecond at a time and calls the gate, then the
 * device listener, then the timer's listener. A mutex admits one advance() at a time, and the
 * hooks run while it is held, so a hook must not wait on this clock itself.
 */
#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <time.h>

namespace plat {

namespace {

std::atomic<bool> gvirtual{false};
std::atomic<uint64_t> gvirtualus{0};
std::atomic<TimeListener> glistener{nullptr};
std::atomic<TimeListener> gdevicelistener{nullptr};
std::atomic<TimeListener> ggate{nullptr};
// Serialises advance() so listeners see time move in order even when two threads wait.
std::mutex gadvancelock;

uint64_t monotonicorigin() {
    static const uint64_t origin = [] {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
    }();
    return origin;
}

uint64_t realmicros() {
    // Taken before the reading below, so the first call cannot subtract an origin later than its
    // own time.
    const uint64_t origin = monotonicorigin();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u - origin;
}

} // namespace

uint64_t micros() {
    return gvirtual.load() ? gvirtualus.load() : realmicros();
}

uint64_t millis() {
    return micros() / 1000u;
}

void usevirtualclock(bool on) {
    gvirtualus.store(0);
    gvirtual.store(on);
}

bool virtualclock() {
    return gvirtual.load();
}

bool useclocksetting() {
    const char *setting = std::getenv("VARNOBY_CLOCK");
    if (!setting || std::strcmp(setting, "virtual") != 0) return false;
    usevirtualclock(true);
    return true;
}

void advance(uint32_t ms) {
    if (!gvirtual.load()) return;
    std::lock_guard<std::mutex> hold(gadvancelock);
    for (uint32_t i = 0; i < ms; ++i) {
        // With the counter at 4000 the gate gets 5; only when it returns does the counter become
        // 5000, and both listeners then get 5.
        if (TimeListener gate = ggate.load()) gate(gvirtualus.load() / 1000u + 1);
        uint64_t now = gvirtualus.fetch_add(1000) + 1000;
        if (TimeListener device = gdevicelistener.load()) device(now / 1000u);
        if (TimeListener listener = glistener.load()) listener(now / 1000u);
    }
}

void idle() {
    if (gvirtual.load()) {
        advance(1);
        return;
    }
    timespec ts{0, 500000};
    nanosleep(&ts, nullptr);
}

void sleepms(uint32_t ms) {
    if (gvirtual.load()) {
        advance(ms);
        return;
    }
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in ts, so the loop sleeps just the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void sleepuntil(uint64_t us) {
    if (gvirtual.load()) {
        // The switch is tested again each round: off the virtual clock advance() does nothing and
        // the loop would not end.
        while (gvirtual.load() && gvirtualus.load() < us)
            advance(1);
        return;
    }
    const uint64_t at = monotonicorigin() + us;
    timespec ts{time_t(at / 1000000u), long(at % 1000000u) * 1000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void setvirtualtimelistener(TimeListener listener) {
    glistener.store(listener);
}

void setvirtualdevicelistener(TimeListener listener) {
    gdevicelistener.store(listener);
}

void setvirtualgate(TimeListener gate) {
    ggate.store(gate);
}

} // namespace plat
