#include "game/present/meters.h"

#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/timer.h"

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

    // A vertical bar growing up from half the screen's height, at the right edge; scale lines
    // every 10 frames a second; the frame around the scale's full height.
    const int32_t w = int32_t(gScreenWidth), h = int32_t(gScreenHeight);
    const int32_t left = int32_t(w * 0.95), right = w - int32_t(w * 0.03) + 2;
    const int32_t base = int32_t(h * 0.5), top = int32_t(h * 0.3);
    const int32_t length = DISPLAY_MeterLength(h, gMeterRate);
    const int32_t barTop = std::max(base - length, 0);
    const uint32_t bar = rgbtopixel(0xFFFF50), scale = rgbtopixel(0xAA0000),
                   frame = rgbtopixel(0x0000AA);
    if (base > barTop) fillrect(left + 1, barTop, right - left - 1, base - barTop, bar);
    for (int32_t r = 10; r <= 100; r += 10) {
        const int32_t y = base - DISPLAY_MeterLength(h, r);
        if (y >= top) drawline(left, y, right, y, scale);
    }
    drawbox(left, std::min(top, barTop), right, base, frame);
    DISPLAY_DirtyRectAdd(left - 2, std::min(top, barTop) - 2, right - left + 5,
                         base - std::min(top, barTop) + 5);
}
