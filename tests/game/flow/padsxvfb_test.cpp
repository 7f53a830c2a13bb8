// The real input path under Xvfb with the SDL backend: keys the X server delivers to the
// program's window reach a slot's pad word through the window thread, and a virtual SDL
// joystick's buttons reach a slot by its button-count map.
//
// The keys travel through the X server and the window thread on the real clock.
// RealClock: PadsUnderXvfb
#include "game/flow/joydevice.h"
#include "game/flow/pads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "game/play/matchstate.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/joystick.h"
#include "platform/window.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

namespace {

const char kTitle[] = "pads under Xvfb";

template <typename F> bool WaitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        systemtask(0);
        plat::idle();
    }
    return true;
}

// One step's reading; the slot's held word.
uint16_t Read(int slot) {
    CTRL_ReadPads();
    return gMatch.pads[slot].held;
}

} // namespace

// Run by the test below inside Xvfb.
TEST(PadsUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    initthreads();
    inittimer(100);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    windowtitle = kTitle;
    ASSERT_NE(openmainwindow(640, 480, 0), 0u) << "no window";
    gMatch = MatchState{};
    CTRL_ResetPads();

    // A key through the X server, the window thread and the key-down table to slot 0.
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    uint64_t window = 0;
    char title[256] = "";
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }));
    testsupport::xfocus(window);
    ASSERT_TRUE(testsupport::xsendkey(window, "Return", true));
    ASSERT_TRUE(WaitFor([] { return keystate(28) != 0; })) << "the key never arrived";
    std::printf("slot 0 in a game: %#x\n", Read(0));
    std::printf("keyboard in the front end: %#x\n", JOY_ReadDevice(0, 0));
    Read(0);
    std::printf("held over, pressed: %#x\n", gMatch.pads[0].pressed);
    testsupport::xsendkey(window, "Return", false);
    ASSERT_TRUE(WaitFor([] { return keystate(28) == 0; }));
    std::printf("released: %#x\n", Read(0));
    testsupport::xdriverclose();

    // A ten-button virtual joystick becomes device 1, read by slot 1.
    const int32_t stick = plat::joystickaddvirtual(10, 2);
    ASSERT_GE(stick, 0) << "SDL made no virtual joystick";
    JOY_Reset();
    CTRL_ResetPads();
    std::printf("devices: %d, buttons %d, class %d\n", JOY_DeviceCount(), JOY_DeviceButtons(1),
                JOY_DeviceClass(1));
    plat::joystickvirtualbutton(stick, 0, true);
    std::printf("button 1: %#x\n", Read(1));
    plat::joystickvirtualbutton(stick, 0, false);
    plat::joystickvirtualbutton(stick, 1, true);
    std::printf("button 2: %#x\n", Read(1));
    plat::joystickvirtualbutton(stick, 1, false);
    plat::joystickvirtualbutton(stick, 9, true);
    std::printf("button 10: %#x\n", Read(1));
    plat::joystickvirtualbutton(stick, 9, false);
    // The button let go is read before the stick moves: SDL's virtual joystick sends one
    // update's axes before its buttons, so a push in the same gap as the release would come
    // with the button still down.
    std::printf("button 10 let go: %#x\n", Read(1));
    plat::joystickvirtualaxis(stick, 0, 0);
    std::printf("stick left: %#x\n", Read(1));
    plat::joystickremovevirtual(stick);
    closemainwindow();
    std::printf("done\n");
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(PadsUnderXvfb, KeysAndAVirtualJoystickReachTheSlots) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("PadsUnderXvfb.DISABLED_Child", 120);
    for (const char *line :
         {"slot 0 in a game: 0x10\n", "keyboard in the front end: 0x80\n",
          "held over, pressed: 0\n", "released: 0\n", "devices: 2, buttons 10, class 4\n",
          "button 1: 0x10\n", "button 2: 0x800\n", "button 10: 0x80\n", "button 10 let go: 0\n",
          "stick left: 0x8\n", "done\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
