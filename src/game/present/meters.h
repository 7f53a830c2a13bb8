// The developers' frame-rate bar at the right edge of the game view, drawn while the frame-rate
// switch is on.
//
// Main thread only.
#pragma once

#include <cstdint>

// The frame-rate switch (game flow turns it on and off): 0 off, 1 the bar.
extern uint32_t gFrameRateMeter;
// The tick count of the last metered frame (-1 before the first) and the smoothed rate.
extern int32_t gMeterTicks;
extern double gMeterRate;

void DISPLAY_DrawMeters();
// The bar's length in pixels at a smoothed rate on a screen height.
int32_t DISPLAY_MeterLength(int32_t screenHeight, double rate);
