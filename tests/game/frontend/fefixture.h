// What several front-end tests stand on: a 640 x 480 16-bit page over a fresh memory manager
// and row table, and the interface sounds the front end sent.
#pragma once

#include "game/frontend/feservices.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"

#include <gtest/gtest.h>

#include <vector>

// The sounds sent through the front end's services since the last Record().
inline std::vector<int32_t> &SoundsSent() {
    static std::vector<int32_t> sent;
    return sent;
}
inline void RecordSounds() {
    SoundsSent().clear();
    FEServices services{};
    services.soundCommand = [](int32_t code, int32_t) { SoundsSent().push_back(code); };
    FE_SetServices(services);
}

// The page is selected as the current window; the default font and a zone manager are up.
class FrontEndPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(200, 16 << 20), 0);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        setfont(defaultfont, defaultfontsize);
        zoneinit(nullptr, 16);
        page = createwindowptr(640, 480, 16, 0);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(setwindow(page));
        clearwindow(0);
    }
    void TearDown() override {
        resetwindow();
        freewindow(page);
        zonefree();
        freeglyphpainter(); // the text colours' buffer
        textstate = textstaterecord{};
        freerowtable();
        restorememman();
    }
    uint32_t At(int32_t x, int32_t y) const {
        const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
        return uint32_t(p[0] | p[1] << 8);
    }
    window *page = nullptr;
};
