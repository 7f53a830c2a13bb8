// The main window opened on the headless backend for a test, with helpers that wait until the
// window thread has handled everything posted and scripted so far, and drain the key queue.
#pragma once

#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

using Clock = std::chrono::steady_clock;

// Waits on the main thread as the library does, pumping the system tasks; false after 10 s.
template <typename F> bool waitfor(F done) {
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > until) return false;
        systemtask(0);
        plat::idle();
    }
    return true;
}

inline std::atomic<int> gbarriers{0};
inline std::atomic<int> gpaints{0};
inline void countpaint() {
    ++gpaints;
}

inline int32_t barrier(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    ++gbarriers;
    return 1;
}

constexpr uint32_t kBarrier = WINMSG_USER + 900;

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        inittimer(100);
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "Varnoby '98";
        repainthook = countpaint;
        ASSERT_NE(openmainwindow(640, 480, 0), 0u);
        setwinmsghandler(kBarrier, barrier);
        initkeyboard();
        initmouse();
        setcapsstate(false);
        numlockfollow();
        setkeyqueuesize(MAXKEYEVENTS);
        keytranslatemode = false;
    }
    void TearDown() override {
        closemainwindow();
        repainthook = nullptr;
        removekeyhook();
        setfocushook(nullptr);
        setwinmsghandler(kBarrier, nullptr);
        deinittimer();
    }
    // Returns once the window thread has handled everything posted and scripted so far.
    static void settle() {
        int posted = gbarriers.load() + 1, painted = gpaints.load() + 1;
        sendwinmessage(kBarrier, 0, 0, 0);
        plat::WindowEvent e;
        e.type = plat::EventType::Exposed;
        plat::headlesspush(e);
        ASSERT_TRUE(
            waitfor([&] { return gbarriers.load() >= posted && gpaints.load() >= painted; }));
    }
    static std::vector<uint32_t> drain() {
        std::vector<uint32_t> keys;
        while (uint32_t k = nextkeyevent())
            keys.push_back(k);
        return keys;
    }
};
