#include "game/present/meters.h"

#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/timer.h"

#include <algorithm>

uint32_t gFrameRateMeter = 0;
int32_t gMeterTicks = -1;
double gMeterRate = 0.0;

int32_t DISPLAY_MeterLength(int32_t screenHeight, double rate) {
    return int32_t(double(int32_t(screenHeight * 0.5)) * rate * 0.02);
}

void DISPLAY_DrawMeters() {
    if (!gFrameRateMeter) return;
    const int32_t now = int32_t(timerticks());
    if (gMeterTicks == -1) {
        gMeterTicks = now;
        return;
    }
    const int32_t dt = now - gMeterTicks;
    gMeterTicks = now;
    const double rate = dt ? 100.0 / dt : 100.0;
    gMeterRate = rate != 0.0 && gMeterRate != 0.0 ? 1.0 / (0.08 / rate + 0.92 / gMeterRate) : rate;

    // A vertical bar standing on the bottom edge, between 0.95 and 0.97 of the width, in a
    // frame reaching up to 0.3 of the height; half the height is 50 frames a second, and a
    // scale line marks every 10.
    const int32_t w = int32_t(gScreenWidth), h = int32_t(gScreenHeight);
    const int32_t left = int32_t(w * 0.95), right = w - int32_t(w * 0.03);
    const int32_t bottom = h - 1, top = int32_t(h * 0.3);
    const int32_t length = std::min(DISPLAY_MeterLength(h, gMeterRate), bottom - top);
    const uint32_t bar = rgbtopixel(0xFFFF50), scale = rgbtopixel(0xAA0000),
                   frame = rgbtopixel(0x0000AA);
    if (length > 0) fillrect(left + 1, bottom - length, right - left - 1, length, bar);
    for (int32_t fps = 10;; fps += 10) {
        const int32_t y = bottom - DISPLAY_MeterLength(h, fps);
        if (y <= top) break;
        drawline(left, y, right, y, scale);
    }
    drawbox(left, top, right, bottom, frame);
    DISPLAY_DirtyRectAdd(left - 2, top - 2, right - left + 5, bottom - top + 5);
}
