// The fireworks after a win: five rockets burst in turn over the outfield into balls of coloured
// sparks with short trails that slow and fall; each burst flashes the whole palette in its
// colour, bangs and lifts the crowd. Drawn by the frame step while gDrawFireworks is on and the
// pause menu is closed; never during a replay.
//
// Draws from the presentation's stream of the library's generator (PRESENT_Random): neither the
// game's generator nor the library's words the game's flow draws from are touched.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/present/framecalls.h"

struct R3dView;

constexpr int32_t kRockets = 5, kSparks = 100, kTrailSlots = 5, kFireworkSchemes = 5;

struct Rocket {
    int32_t count; // sparks, 33..97
    int32_t slot;  // the newest of the position slots
    double pos[kTrailSlots][kSparks][3];
    double vel[kSparks][3];
    int32_t life[kSparks]; // ticks left
    double gravity, drag, twinkle;
    int32_t brightness; // the strength of the burst's flash
    int32_t trail;      // positions drawn per spark, 2..5
};

struct FireworksState {
    Rocket rockets[kRockets];
    int32_t scheme[kRockets];
    int32_t timer[kRockets];
    uint32_t colours[5][4]; // pixels by age row and scheme column
    double flash[3];        // red, green, blue added to every palette entry
    uint32_t palette[256];  // the palette as it was when the fireworks started
};
FireworksState &FIREWORKS_State();

// Switched on by game flow at a win; the start flag is raised by the display's set-up so the
// first fireworks frame of a game sets everything up.
// gDrawFireworks is the view's layer switch (framecalls.h).
extern int32_t gFireworksStart;

// One frame of fireworks over the frame's ticks (MatchState's steps).
void DISPLAY_DrawFireworks(const R3dView &view);
void DISPLAY_LaunchRocket(Rocket &rocket);
// 1 when no spark has life left.
int32_t DISPLAY_AdvanceRocket(Rocket &rocket, int32_t ticks);
void DISPLAY_DrawRocket(const R3dView &view, const Rocket &rocket, int32_t scheme);
// The colour of a trail position of age row (0 brightest) and column, 0xRRGGBB.
uint32_t FIREWORKS_Colour(int32_t row, int32_t column);
