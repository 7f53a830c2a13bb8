// Sound started for a test: the window thread (headless), the timer on the virtual clock, the
// capture audio device. Time moves only when the test advances it (ten milliseconds a server
// step at 100 ticks a second). A fixture may ask for the real clock instead.
#pragma once

#include "lib/mix/smixer.h"
#include "lib/snd/snd.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <gtest/gtest.h>

class SoundStarted : public ::testing::Test {
protected:
    // On the real clock the timer thread runs the server and SDL's device plays where there
    // is one (SDL's dummy driver under ./test).
    explicit SoundStarted(bool virtualtime = true) : virtualtime(virtualtime) {}
    void SetUp() override {
        plat::usevirtualclock(virtualtime);
        initthreads();
        inittimer(100);
        plat::setwindowbackend(plat::WindowBackend::Headless);
        ASSERT_NE(openmainwindow(640, 480, 0), 0u);
        graphicsinitialised = 1;
        plat::setaudiobackend(virtualtime || !plat::audioavailable() ? plat::AudioBackend::Capture
                                                                     : plat::AudioBackend::Sdl);
        plat::capturetake();
    }
    void TearDown() override {
        SNDrestore();
        sndmixintegerset = true;
        graphicsinitialised = 0;
        closemainwindow();
        deinittimer();
        settimerhook(nullptr);
        plat::setaudiobackend(plat::AudioBackend::Sdl);
        plat::usevirtualclock(false);
    }
    // Server steps: each is ten milliseconds of the virtual clock.
    static void steps(uint32_t n) { plat::advance(10 * n); }

private:
    bool virtualtime;
};
