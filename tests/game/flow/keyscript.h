// A keyboard played from a script on the timer's ticks, for the front end's device service.
#pragma once

#include "lib/sys/timer.h"

#include <cstdint>
#include <vector>

// From each press's tick on (counted from the script's start), the keyboard's word. The
// fixture owns its script; the device service is a plain function, so it reads the one script
// made current (none: no key down).
class KeyScript {
public:
    struct Press {
        uint32_t tick;
        uint16_t word;
    };
    std::vector<Press> presses;
    uint32_t start = 0;

    // This script is the one the device service reads, afresh from now.
    void MakeCurrent() {
        Restart();
        current = this;
    }
    static const KeyScript *Current() { return current; }
    // No script read any more (a fixture's end).
    static void Release() { current = nullptr; }
    // No presses, counted from now.
    void Restart() {
        presses.clear();
        start = timerticks();
    }
    // A press of one frame's length, then nothing.
    void Tap(uint32_t tick, uint16_t word) {
        presses.push_back({tick, word});
        presses.push_back({tick + 2, 0});
    }
    // The ticks since the script's start.
    uint32_t Elapsed() const { return timerticks() - start; }

    // The device service: the current script's word on the keyboard (device 0), none elsewhere.
    static uint16_t ReadDevice(int32_t device) {
        if (device != 0 || !current) return 0;
        uint16_t word = 0;
        const uint32_t now = current->Elapsed();
        for (const Press &p : current->presses)
            if (p.tick <= now) word = p.word;
        return word;
    }

private:
    static inline KeyScript *current = nullptr;
};
