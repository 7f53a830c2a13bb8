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
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

// The mouse from a tick on (ticks from the test's start): where it is, its buttons.
struct PointerStep {
    uint32_t tick;
    int32_t x, y, buttons;
};

struct ScreenRecord {
    std::vector<std::pair<int32_t, int32_t>> sounds;   // code, value
    std::vector<std::pair<uint32_t, uint16_t>> script; // from tick on, the keyboard's word
    std::vector<PointerStep> pointer;                  // applied at each frame
    uint32_t start = 0;
    int32_t frames = 0; // music services: one a frame
};
inline ScreenRecord &Record() {
    static ScreenRecord r;
    return r;
}

// The keyboard as team select leaves it: with the button limit on, the front-end keys beyond the
// first six (here the buttons in `cut`) give nothing until a screen lifts the limit. Returns the
// flag the screen's limit and unlimit services set.
inline bool &ButtonLimitOn() {
    static bool on = true;
    return on;
}
inline void UseTheButtonLimit(uint16_t cut) {
    static uint16_t cutButtons = 0;
    static uint16_t (*scripted)(int32_t) = nullptr;
    cutButtons = cut;
    ButtonLimitOn() = true;
    FEServices services = FE_Services();
    services.limitButtons = [] { ButtonLimitOn() = true; };
    services.unlimitButtons = [] { ButtonLimitOn() = false; };
    scripted = services.readDevice;
    services.readDevice = [](int32_t device) -> uint16_t {
        const uint16_t word = scripted(device);
        return ButtonLimitOn() && (word & cutButtons) ? 0 : word;
    };
    FE_SetServices(services);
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
        services.musicService = [] {
            ++Record().frames;
            const uint32_t now = timerticks() - Record().start;
            const PointerStep *last = nullptr;
            for (const PointerStep &p : Record().pointer)
                if (p.tick <= now) last = &p;
            if (last) mousemoved(last->x, last->y, last->buttons, 0);
        };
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
    // A live mouse that follows Record().pointer, resting at (x, y) until its first step.
    static void UsePointer(int32_t x, int32_t y) {
        initmouse();
        setmouselimits(0, 0, 640, 480);
        mousemoved(x, y, 0, 0);
        gFEInput.live = 1;
    }
    // A click of the left button at (x, y) (display pixels), pressed from tick on for three ticks.
    static void Click(uint32_t tick, int32_t x, int32_t y) {
        Record().pointer.push_back({tick, x, y, 0});
        Record().pointer.push_back({tick + 2, x, y, 1});
        Record().pointer.push_back({tick + 5, x, y, 0});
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
