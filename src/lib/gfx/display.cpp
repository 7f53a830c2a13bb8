#include "lib/gfx/display.h"

#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/window.h"

#include <array>

int32_t startupdisplayflag = 0;
uint32_t displayoptions = 20;
int32_t displaystate = 0;
int32_t screenwidth = 0, screenheight = 0, screendepthbits = 0;

namespace {

constexpr std::array<uint8_t, 768> makedefaultpalette() {
    // A 3-3-2 colour cube: every index a distinct colour, 0 black and 255 white.
    std::array<uint8_t, 768> p{};
    for (int i = 0; i < 256; ++i) {
        p[size_t(i) * 3 + 0] = uint8_t(((i >> 5) & 7) * 255 / 7);
        p[size_t(i) * 3 + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        p[size_t(i) * 3 + 2] = uint8_t((i & 3) * 255 / 3);
    }
    return p;
}
} // namespace

const std::array<uint8_t, 768> defaultpalette = makedefaultpalette();

void selectdisplaymode(int32_t width, int32_t height, int32_t depth) {
    width = width == 0 ? 640 : width == -1 ? 1024 : width;
    height = height == 0 ? 480 : height == -1 ? 768 : height;
    depth = (depth == 0 || depth == 15) ? 16 : depth == -1 ? 8 : depth;
    dbgprintf(&traceinit, 1, "[INIT] requested mode is %dx%dx%d\n", int(width), int(height),
              int(depth));
    if (displaystate != 7) {
        // The first opening: the window goes again at the end of the program.
        SYS_AddShutdownHandler(restoregraphics);
    }
    if (!openmainwindow(width, height, int32_t(displayoptions & 1))) {
        dbgprintf(&traceinit, 1, "[INIT] all video modes failed\n");
        displaystate = 0;
        graphicsinitialised = 0;
        return;
    }
    displaystate = 7;
    graphicsinitialised = 1;
    screenwidth = width;
    screenheight = height;
    screendepthbits = depth;
}

int32_t displayopen() {
    return displaystate == 7;
}

void restoregraphics() {
    resetwindow();
    dbgprintf(&traceinit, 1, "[INIT] restoring graphics\n");
    closemainwindow();
    displaystate = 0;
    graphicsinitialised = 0;
    dbgprintf(&traceinit, 1, "[INIT] restore completed\n");
}

void pageflip() {}
