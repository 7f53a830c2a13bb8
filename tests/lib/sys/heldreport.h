// Holds one fatal report open in its message box, on a thread of its own, while a test drives
// more reports. Each of those returns at once, as it does in the program while a box is up, and
// the code that made it must then fail cleanly: no write out of bounds, no null dereference, no
// division by zero, no wait for ever. For death tests: once the cases have run, the held report
// goes on and ends the process with the fatal status.
#pragma once

#include "lib/sys/fatal.h"
#include "platform/system.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct HeldReportCase {
    const char *name;
    std::function<bool()> failscleanly; // true when the call refused and left everything sound
};

// What runwhileareportisheld prints last when every case failed cleanly.
inline std::string allclean(const std::vector<HeldReportCase> &cases) {
    return std::to_string(cases.size()) + " of " + std::to_string(cases.size()) + " clean";
}

// Prints "name: clean" (or "name: WRONG") for each case and "n of m clean" at the end. A case
// that has not returned after 20 seconds ends the process with status 4. A test usually runs
// each case in a death test of its own, so that one crash does not hide the others.
[[noreturn]] inline void runwhileareportisheld(const std::vector<HeldReportCase> &cases) {
    static std::atomic<int> state{0}; // 1 the held report is showing, 2 let it go on
    static std::atomic<const char *> running{nullptr};
    plat::setmessagesink([](const char *, const char *) {
        state = 1;
        while (state.load() != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread([] { fatalerror("held - THE FIRST REPORT\n"); }).detach();
    while (state.load() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::thread([] {
        const char *seen = nullptr;
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const char *now = running.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (now && std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
                std::fprintf(stderr, "%s: HUNG\n", now);
                std::_Exit(4);
            }
        }
    }).detach();

    size_t clean = 0;
    for (const HeldReportCase &c : cases) {
        running = c.name;
        const bool ok = c.failscleanly();
        running = nullptr;
        clean += ok;
        std::fprintf(stderr, "%s: %s\n", c.name, ok ? "clean" : "WRONG");
    }
    std::fprintf(stderr, "%zu of %zu clean\n", clean, cases.size());
    state = 2;
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
