// Dirty-rectangle zones: a screen that redraws only small parts of its picture shows only those
// parts.
//
// The caller draws a frame into its drawing window (current when the frame is shown), reports
// each changed rectangle as a zone and calls zoneflip: the union of this frame's zones and the
// last frame's is copied to the display (the last frame's too, so that what moved away is shown
// gone), then this frame's zones are erased in the drawing window so that the next frame starts
// from a clean background. The rectangles copied never overlap. Main thread only.
#pragma once

#include <cstdint>

// A zone: bounds all inclusive. An empty zone has its minimums above its maximums.
struct zonerect {
    int32_t minx, miny, maxx, maxy;
};
constexpr int32_t ZONEEMPTYMIN = 0x7FFFFFFF;
constexpr int32_t ZONEEMPTYMAX = -0x7FFFFFFF - 1;

// Starts the manager for n zones a frame (at least 2) with an erase function (null: clear to
// colour 0); the first two flips copy and erase the whole picture. A second call replaces the
// first; the first registers zonefree with the shutdown list.
void zoneinit(void (*erase)(), int32_t n);
void zonefree();
// Forgets every zone; the next flips copy and erase only what is reported.
void zonereset();
// Starts an empty zone; zoneadd grows it to take in a point.
void zonenew();
void zoneadd(int32_t x, int32_t y);
void zoneaddrect(int32_t x, int32_t y, int32_t width, int32_t height);
void zoneflip();
// The default erase: the current clip box cleared to 0.
void zoneclearwindow();

// The rectangles to copy for two lists of zones: pieces that never overlap and together cover
// the zones, in out (capacity entries). When they do not fit, out holds one rectangle that
// bounds them all. Returns the number of rectangles.
int32_t zonecut(const zonerect *first, int32_t firstcount, const zonerect *second,
                int32_t secondcount, zonerect *out, int32_t capacity);
