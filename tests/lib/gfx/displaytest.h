// The display over the headless window for the graphics tests: a fixture that opens and closes
// it, and what the screen shows.
#pragma once

#include "gfxtest.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "lib/sys/window.h"
#include "platform/display.h"
#include "platform/window.h"

#include <gtest/gtest.h>

// A 5-6-5 pixel as the screen shows it (each channel's top bits repeated below it).
inline uint32_t shown565(uint32_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The pixel (x, y) of the frame shown last; 0xDEADDEAD outside it.
inline uint32_t framepixel(int32_t x, int32_t y) {
    plat::DisplayFrame f;
    plat::displayframe(f);
    if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 0xDEADDEAD;
    return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
}

// The pixel value at (x, y) of a window (16 bits or fewer), read through a lock.
inline uint32_t windowpixel(window *w, int32_t x, int32_t y) {
    windowstate saved;
    savewindowstate(&saved);
    uint32_t v = 0xDEADDEAD;
    if (selectwindowquiet(w)) {
        const uint8_t *p =
            currentwindow.pixels + currentwindow.rowtable[y] + currentwindow.columntable[x];
        v = currentwindow.bpp == 8 ? p[0] : uint32_t(p[0] | (p[1] << 8));
    }
    restorewindowstate(&saved);
    return v;
}

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "display test";
        displayoptions = 0x14;
        displaypages = 2;
    }
    void TearDown() override {
        restoregraphics();
        plat::setdisplaymodes(nullptr, -1);
        plat::surfacerefuse(0, false);
        displayoptions = 0x05;
        displaypages = 2;
        EXPECT_EQ(displaylockdepth(), 0);
        EXPECT_EQ(plat::surfacecount(), 0) << "every surface was given back";
        plat::setwindowbackend(plat::WindowBackend::Sdl);
    }
    // Opens the display with an option word.
    static void open(uint32_t options, int32_t width = 640, int32_t height = 480,
                     int32_t depth = 16) {
        displayoptions = options;
        selectdisplaymode(width, height, depth);
        ASSERT_TRUE(displayopen());
    }
    // Draws a test picture into the current window: a background and a 10 x 10 square.
    static void picture(uint32_t background, uint32_t square, int32_t x, int32_t y) {
        clearwindow(background);
        fillrect(x, y, 10, 10, square);
    }
};
