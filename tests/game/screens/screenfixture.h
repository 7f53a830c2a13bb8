// What the screens' tests stand on: the virtual clock with the 100 Hz timer, a memory page and
// a memory display that zoneflip copies between, the keyboard's words from a script, and the
// interface sounds and frames the screen sent. The front end's art is absent: screens draw
// without their pictures.
#pragma once

#include "game/frontend/feart.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/options.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

struct ScreenRecord {
    std::vector<std::pair<int32_t, int32_t>> sounds;   // code, value
    std::vector<std::pair<uint32_t, uint16_t>> script; // from tick on, the keyboard's word
    uint32_t start = 0;
    int32_t frames = 0; // music services: one a frame
};
inline ScreenRecord &Record() {
    static ScreenRecord r;
    return r;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usevirtualclock(true);
        initthreads();
        ASSERT_GT(initmemmansize(400, 16 << 20), 0);
        inittimer(100);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        setfont(defaultfont, defaultfontsize);
        page = createwindowptr(640, 480, 16, 0);
        display = createwindowptr(640, 480, 16, 0);
        ASSERT_TRUE(page && display);
        savedDisplay = displaywindowrec;
        displaywindowrec = *display;
        hiddenwindowptr = page;
        zoneinit(FEMENU_DrawFrameBars, 64);
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        gFEFrameBars = {};
        gFEFrameBars.barEnabled = 1;
        gFEFrameBars.headerShown = 1;
        Record() = ScreenRecord{};
        Record().start = timerticks();
        FEServices services{};
        services.soundCommand = [](int32_t code, int32_t value) {
            Record().sounds.push_back({code, value});
        };
        services.musicService = [] { ++Record().frames; };
        services.readDevice = [](int32_t device) -> uint16_t {
            uint16_t word = 0;
            const uint32_t now = timerticks() - Record().start;
            for (const auto &[tick, w] : Record().script)
                if (device == 0 && tick <= now) word = w;
            return word;
        };
        FE_SetServices(services);
        gFEInput = FEInput{};
        gFEInput.noRepeat = 1;
        FEMENU_Init();
        FESCREEN_ResetTable();
    }
    void TearDown() override {
        FESCREEN_ResetTable();
        FE_SetServices({});
        gFEFrameBars = {};
        zonefree();
        resetwindow();
        hiddenwindowptr = nullptr;
        displaywindowrec = savedDisplay;
        freewindow(page);
        freewindow(display);
        freeglyphpainter();
        textstate = textstaterecord{};
        freerowtable();
        deinittimer();
        restorememman();
        plat::usevirtualclock(false);
    }
    // A press of two ticks from tick on (ticks from the test's start).
    static void Tap(uint32_t tick, uint16_t word) {
        Record().script.push_back({tick, word});
        Record().script.push_back({tick + 2, 0});
    }
    static std::vector<int32_t> SoundCodes() {
        std::vector<int32_t> codes;
        for (const auto &s : Record().sounds)
            codes.push_back(s.first);
        return codes;
    }
    window *page = nullptr;
    window *display = nullptr;
    window savedDisplay{};
};
