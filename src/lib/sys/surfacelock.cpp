/*
 * Pairs one process-wide re-entrant mutex with a per-thread count of levels held, and keeps apart
 * from both an atomic flag that can be read without taking the mutex.
 */
#include "lib/sys/surfacelock.h"

#include "lib/sys/fatal.h"
#include "lib/sys/thread.h"

#include <chrono>
#include <mutex>
#include <thread>

static const char kModule[] = "lib/sys/surfacelock";

std::atomic<bool> surfacelockedflag{false};
int32_t (*surfacerelockhook)() = nullptr;

namespace {
// Built on first use, so a static initialiser elsewhere may already lock it.
std::recursive_mutex &displaylock() {
    static std::recursive_mutex lock;
    return lock;
}
thread_local int32_t tdepth = 0;
} // namespace

void lockdisplay() {
    displaylock().lock();
    ++tdepth;
}

bool lockdisplayfor(uint32_t ms) {
    // Tries rather than a timed wait, which not every thread checker can follow.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The try comes before the deadline test, so ms 0 still makes one attempt.
    while (!displaylock().try_lock()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ++tdepth;
    return true;
}

void unlockdisplay() {
    if (tdepth <= 0) return;
    --tdepth;
    displaylock().unlock();
}

int32_t displaylockdepth() {
    return tdepth;
}

int32_t issurfacelocked() {
    return surfacelockedflag.load() ? 1 : 0;
}

int32_t checkunlocked(const char *name) {
    // Other threads pass even while the flag is set.
    if (ismainthread(nullptr) && surfacelockedflag.load()) {
        FATAL(kModule, "%s - DO NOT CALL WITH SURFACE LOCKED\n", name ? name : "");
        return 0;
    }
    return 1;
}
