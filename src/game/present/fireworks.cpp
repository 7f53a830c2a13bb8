/*
 * Runs a repeating cycle of spark bursts and lifts the palette with them. DISPLAY_DrawFireworks
 * drives it once a frame: the start flag makes it save the palette, build the colour table and
 * launch the rockets; after that it counts down their timers, advances and draws the rockets whose
 * time has come, and relaunches burnt-out ones. Each rocket keeps a ring of spark positions,
 * written by DISPLAY_AdvanceRocket and read back as trails by DISPLAY_DrawRocket. The shared state
 * is in gFw, so the setup branch must run first.
 */
#include "game/present/fireworks.h"

#include "game/play/matchstate.h"
#include "game/present/crowdnoise.h"
#include "game/present/dirtyrect.h"
#include "game/present/presenthooks.h"
#include "game/present/presentrand.h"
#include "game/present/r3d.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <climits>
#include <cmath>

int32_t gFireworksStart = 1;

namespace {
FireworksState gFw{};

constexpr int32_t kBangSound = 137;

// From 0 up to but not including 1. The open top bounds the truncated uses: int32_t(Unit() * 13 +
// 4) gives 4 to 16.
double Unit() {
    return double(PRESENT_Random() & 0x7FFF) / 32768.0;
}

// A scheme other than the one the next rocket holds now.
int32_t PickScheme(int32_t i) {
    const int32_t next = gFw.scheme[(i + 1) % kRockets];
    for (;;) {
        const int32_t s = int32_t(PRESENT_Random() % kFireworkSchemes);
        if (s != next) return s;
    }
}
} // namespace

FireworksState &FIREWORKS_State() {
    return gFw;
}

uint32_t FIREWORKS_Colour(int32_t row, int32_t column) {
    // Worked in tenths, so each row drops a tenth of the full value: row 1 gives (2550 - 255) / 10
    // = 229. The subtraction is unsigned, and a row above 10 would wrap.
    const uint32_t hi[4] = {(2400u - 240u * uint32_t(row)) / 10, (200u - 20u * uint32_t(row)) / 10,
                            (2550u - 255u * uint32_t(row)) / 10,
                            (1000u - 100u * uint32_t(row)) / 10};
    // Red, green, pale yellow, yellow.
    switch (column) {
    case 0: return hi[0] << 16 | hi[1] << 8 | hi[1];
    case 1: return hi[1] << 16 | hi[0] << 8 | hi[1];
    case 2: return hi[2] << 16 | hi[2] << 8 | hi[3];
    default: return hi[0] << 16 | hi[0] << 8 | hi[1];
    }
}

void DISPLAY_LaunchRocket(Rocket &r) {
    const double bx = -1200.0 - double(PRESENT_Random() & 0x3FF);
    const double by = 900.0 + double(PRESENT_Random() & 0xFF);
    const double bz = 1200.0 + double(PRESENT_Random() & 0x3FF);
    const double base = Unit() * 15 + 14;
    const int32_t spread = int32_t(Unit() * 13 + 4);
    r.count = 2 * int32_t(PRESENT_Random() % 33) + 33;
    // Fewer sparks flash harder: 33 sparks give 12 plus 0 to 7, 97 sparks give 4 plus 0 to 7.
    r.brightness = 400 / r.count + int32_t(PRESENT_Random() & 7);
    r.gravity = Unit() * 0.06 + 0.07;
    r.drag = Unit() * 0.012 + 0.005;
    r.twinkle = (PRESENT_Random() & 3) == 0 ? Unit() * 0.1 : 0.0;
    r.trail = std::min(2 + int32_t(PRESENT_Random() % 5), kTrailSlots);
    r.slot = 0;
    for (int32_t i = 0; i < r.count; ++i) {
        const double azimuth = Unit() * 2 * M_PI;
        const double polar = std::acos(Unit() * 2 - 1); // even over the sphere
        const double speed = base + Unit() * spread;
        // Filling the whole ring with the burst point keeps the previous flight's positions out of
        // the new trails.
        for (auto &slot : r.pos) {
            slot[i][0] = bx;
            slot[i][1] = by;
            slot[i][2] = bz;
        }
        r.vel[i][0] = speed * std::sin(polar) * std::cos(azimuth);
        r.vel[i][1] = speed * std::cos(polar);
        r.vel[i][2] = speed * std::sin(polar) * std::sin(azimuth);
        r.life[i] = 64 + int32_t(PRESENT_Random() & 63);
    }
}

int32_t DISPLAY_AdvanceRocket(Rocket &r, int32_t ticks) {
    const int32_t previous = r.slot;
    r.slot = (r.slot + 1) % kTrailSlots;
    int32_t alive = 0;
    for (int32_t i = 0; i < r.count; ++i) {
        double p[3] = {r.pos[previous][i][0], r.pos[previous][i][1], r.pos[previous][i][2]};
        // Stepping tick by tick, position before velocity, makes the path independent of how the
        // ticks are split into frames. A spark out of life stays where it stopped.
        for (int32_t t = 0; t < ticks && r.life[i] > 0; ++t) {
            for (int k = 0; k < 3; ++k)
                p[k] += r.vel[i][k];
            r.vel[i][0] -= r.drag * r.vel[i][0];
            r.vel[i][2] -= r.drag * r.vel[i][2];
            r.vel[i][1] -= r.drag * r.vel[i][1] + r.gravity;
            --r.life[i];
        }
        for (int k = 0; k < 3; ++k)
            r.pos[r.slot][i][k] = p[k];
        alive += r.life[i] > 0;
    }
    return alive ? 0 : 1;
}

void DISPLAY_DrawRocket(const R3dView &view, const Rocket &r, int32_t scheme) {
    int32_t minx = INT32_MAX, miny = INT32_MAX, maxx = INT32_MIN, maxy = INT32_MIN;
    for (int32_t a = 0; a < r.trail; ++a) {
        const int32_t slot = (r.slot - a + kTrailSlots) % kTrailSlots;
        R3dPoint world[kSparks];
        ScreenPoint screen[kSparks];
        double depth[kSparks];
        for (int32_t i = 0; i < r.count; ++i)
            world[i] = {r.pos[slot][i][0], r.pos[slot][i][1], r.pos[slot][i][2]};
        R3D_ProjectPoints(r.count, world, view, screen, depth);
        for (int32_t i = 0; i < r.count; ++i) {
            // A spark with 2 ticks left shows only ages 0 and 1, so its trail shortens from the
            // old end as it dies.
            if (r.life[i] <= a || depth[i] <= 3.0) continue;
            const int32_t column = scheme == 4 ? i % 4 : scheme;
            fillrect(screen[i].x, screen[i].y, 2, 2, gFw.colours[a][column]);
            minx = std::min(minx, screen[i].x);
            miny = std::min(miny, screen[i].y);
            maxx = std::max(maxx, screen[i].x + 1);
            maxy = std::max(maxy, screen[i].y + 1);
        }
    }
    // With nothing drawn the limits are still inverted and no rectangle is added. The maxima
    // include the dot's second pixel: one dot at x 10 gives 10 and 11, width 2.
    if (minx <= maxx) DISPLAY_DirtyRectAdd(minx, miny, maxx - minx + 1, maxy - miny + 1);
}

void DISPLAY_DrawFireworks(const R3dView &view) {
    if (gMatch.replayState) return;
    if (gFireworksStart) {
        getpalette(0, 256, gFw.palette);
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t c = 0; c < 4; ++c)
                gFw.colours[row][c] = rgbtopixel(FIREWORKS_Colour(row, c));
        gFw.flash[0] = gFw.flash[1] = gFw.flash[2] = 0;
        // Each choice differs from the scheme the next rocket holds at that moment.
        for (int32_t i = 0; i < kRockets; ++i) {
            gFw.scheme[i] = PickScheme(i);
            DISPLAY_LaunchRocket(gFw.rockets[i]);
        }
        gFw.timer[0] = 0;
        gFw.timer[1] = 30 + int32_t(PRESENT_Random() & 31);
        gFw.timer[2] = 90 + int32_t(PRESENT_Random() & 31);
        gFw.timer[3] = 30 + int32_t(PRESENT_Random() & 31);
        gFw.timer[4] = 90 + int32_t(PRESENT_Random() & 31);
        gFireworksStart = 0;
    }
    const int32_t dt = int32_t(gMatch.steps);
    for (int32_t i = 0; i < kRockets; ++i) {
        gFw.timer[i] -= dt;
        if (gFw.timer[i] > 0) continue;
        // The sparks already move from timer 0; flash and sound wait for -6. Setting -100 closes
        // this window, and the timer only falls until the relaunch, so the burst cannot repeat.
        if (gFw.timer[i] <= -6 && gFw.timer[i] > -100) {
            gFw.timer[i] = -100; // the burst: once
            const double b = gFw.rockets[i].brightness;
            static const uint8_t kChannels[kFireworkSchemes] = {1, 2, 4, 3, 7};
            for (int k = 0; k < 3; ++k)
                if (kChannels[gFw.scheme[i]] & (1 << k)) gFw.flash[k] += b;
            PRESENT_Sound(kBangSound, -1, -1, -1);
            if (gMatch.tally[0][TALLY_RUNS] >= gMatch.tally[1][TALLY_RUNS])
                CROWD_AddExcitement(411, (gMatch.battingSideNo ^ 1) == 0 ? 1 : 0);
        }
        if (DISPLAY_AdvanceRocket(gFw.rockets[i], dt)) {
            gFw.scheme[i] = PickScheme(i);
            DISPLAY_LaunchRocket(gFw.rockets[i]);
            gFw.timer[i] = int32_t(PRESENT_Random() & 31);
        } else {
            DISPLAY_DrawRocket(view, gFw.rockets[i], gFw.scheme[i]);
        }
        // One draw per tick keeps the rate of colour changes independent of the frame rate. The
        // whole burst changes scheme, not single sparks.
        for (int32_t t = 0; t < dt; ++t)
            if (Unit() < gFw.rockets[i].twinkle)
                gFw.scheme[i] = int32_t(PRESENT_Random() % kFireworkSchemes);
    }

    uint32_t pal[256];
    for (int32_t e = 0; e < 256; ++e) {
        // Starting from the saved palette, not the one on display, stops flashes from piling up
        // frame after frame and brings the original colours back once the flash reaches 0. The top
        // byte passes through unchanged.
        const uint32_t c = gFw.palette[e];
        uint32_t out = c & 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const int32_t shift = 16 - 8 * k;
            const double v = double(c >> shift & 255) + gFw.flash[k];
            out |= uint32_t(v > 255 ? 255 : int32_t(v)) << shift;
        }
        pal[e] = out;
    }
    setpalette(0, 256, pal);
    // Faded after use, so a new burst shows at full strength first. At half a unit per tick, 12
    // lasts 24 ticks.
    for (double &f : gFw.flash)
        f = std::max(0.0, f - dt * 0.5);
}
