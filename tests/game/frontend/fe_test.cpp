#include "game/frontend/fe.h"

#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

int32_t giveup(int32_t, uint32_t) {
    std::fprintf(stderr, "the front end never saw the Escape key\n");
    plat::exitprocess(9);
}

} // namespace

// Escape ends the stand-in front end however short the press: here the key has gone down and
// up again before the front end first looks, as a quick tap between two of its ticks does.
TEST(FrontEndDeathTest, AQuickEscapeTapEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            initthreads();
            inittimer(100);
            plat::setwindowbackend(plat::WindowBackend::Headless);
            if (!openmainwindow(640, 480, 0)) std::exit(1);
            initkeyboard();
            SYS_AddShutdownHandler([] { std::fprintf(stderr, "ended through the list\n"); });
            plat::headlesskey(1, false, true, 27);
            plat::headlesskey(1, false, false);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!peekkeyevent() || keystate(1)) {
                if (std::chrono::steady_clock::now() > until) std::exit(2);
                systemtask(0);
                plat::idle();
            }
            addsystemtask(giveup, 1, 300);
            FE_Run(0, 0);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "ended through the list");
}
