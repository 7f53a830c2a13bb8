/*
 * Paints the sky down to the horizon and, apart from that, builds a flat arc of quads. A draw
 * moves the shared cloud drift, finds the row where the sky ends, then fills a plain strip or lays
 * cloud quads over it. The quads come from a dome of rings whose turn and spread follow the drift,
 * which persists between draws.
 */
#include "game/present/sky.h"

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/assetneeds.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/polyfill.h"
#include "lib/gfx/textri.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cmath>

// Both carry 8 fraction bits: x turns the dome, z moves its rings outwards.
CloudDrift gCloudDrift = {0, 0};
const shape *gCloudShapes[4] = {};

namespace {

// 8000 units with 8 fraction bits, two ring spacings of 4000.
constexpr int32_t kDriftWrap = 2048000;
constexpr uint8_t kSkyEntries[4] = {228, 228, 253, 232};
// The pattern's phase: any even value gives the same alternation.
constexpr int32_t kCloudPhase = 0;

// A 16.16 product, rounded.
int64_t Mul16(int64_t a, int64_t b) {
    // Ties go up: 1.5 becomes 2, but -1.5 becomes -1.
    return (a * b + 32768) >> 16;
}

const StadiumEnv &Park() {
    return gMatch.stadiumEnv ? *gMatch.stadiumEnv : ENV_Record(GAME_GetStadium());
}

} // namespace

int32_t SCENE_OnScreen(int32_t x, int32_t y) {
    return x > 0 && x <= gScreenWidth && y > 0 && y <= gScreenHeight ? 1 : 0;
}

// Pitch counts 65536 to the turn. Less than 45 degrees from level, the row is half the height plus
// focal times the tangent, so pitch 0 on 480 rows gives 240. Steeper views are all sky (height) or
// none (0), which also keeps the cosine away from zero.
int32_t SCENE_HorizonRow(int32_t pitch, double focal, int32_t height) {
    const int32_t p = pitch & 0xFFFF;
    if (p < 8192 || p > 57344) {
        // Cut towards zero before the half height is added, as the ground's horizon is, so
        // the two meet on one row.
        const double below = std::trunc(double(isin(p)) * focal / double(icos(p)));
        return int32_t(std::clamp(below + double(height / 2), 0.0, double(height)));
    }
    return p < 32768 ? height : 0;
}

void SCENE_DriftClouds(int32_t windHeading, int32_t windSpeed, int32_t cameraHeading,
                       int32_t ticks) {
    const int32_t angle = windHeading - cameraHeading + 16384;
    const int64_t dx = Mul16(icos(angle), uint32_t(windSpeed) / 34u);
    const int64_t dz = Mul16(isin(angle), uint32_t(windSpeed) / 21u);
    const int64_t t = int64_t(ticks) * 256;
    // 24 bits are one full turn once the 8 fraction bits go, so drift either way wraps without a
    // jump.
    gCloudDrift.x = uint32_t(int64_t(gCloudDrift.x) + Mul16(t, dx)) & 0xFFFFFFu;
    int64_t z = (int64_t(gCloudDrift.z) + Mul16(t, dz)) % kDriftWrap;
    // The remainder of a negative sum is negative; the dome needs z from 0 up.
    if (z < 0) z += kDriftWrap;
    gCloudDrift.z = int32_t(z);
}

void SCENE_CloudDome(R3dPoint out[kCloudRows * kCloudRings]) {
    int32_t d = gCloudDrift.z >> 8;
    // Rings lie 4000 apart, so a drift of 5000 is drawn as 1000.
    if (d > 4000) d -= 4000;
    for (int32_t r = 0; r < kCloudRows; ++r) {
        const int32_t phi = int32_t(gCloudDrift.x >> 8) + 2048 * r;
        const int64_t c = icos(phi), s = isin(phi);
        for (int32_t i = 0; i < kCloudRings; ++i) {
            // With d at 1000, ring 0 has radius 20200 and height -500, ring 1 has 16200 and 1500.
            const int32_t radius = 19200 - 4000 * i + d;
            const int32_t rise = 4000 * i - d;
            // Halves rounded away from zero.
            const int32_t height = rise >= 0 ? (rise + 1) / 2 : -((1 - rise) / 2);
            out[r * kCloudRings + i] =
                R3dPoint{double(Mul16(radius, c)), double(height), double(-Mul16(radius, s))};
        }
    }
}

void SCENE_DrawSky(const R3dView &view, const int32_t camera[7]) {
    const uint32_t kind = gGameOptions.skyTime;
    const uint32_t colour = rgbtopixel(getargb(kSkyEntries[kind < 4 ? kind : 0]) & 0xFFFFFFu);
    // This comes before the early returns, so clouds keep moving while the sky is out of view.
    if (kind != 0)
        SCENE_DriftClouds(gMatch.windHeading, gMatch.windSpeed, camera[0], int32_t(gMatch.steps));

    const int32_t W = gScreenWidth, H = gScreenHeight;
    const int32_t h = SCENE_HorizonRow(camera[1], view.sy, H);
    if (h == 0) return;

    if (gGameOptions.skyQuality != 0 || Park().flags[2] != 0 || !gCloudShapes[0]) {
        const polypoint sky[4] = {{0, 0}, {W, 0}, {W, h}, {0, h}};
        fillpoly(colour, 4, sky, 0, 0);
        return;
    }
    fillrect(0, 0, W, h, colour);
    R3dPoint dome[kCloudRows * kCloudRings];
    ScreenPoint screen[kCloudRows * kCloudRings];
    double depths[kCloudRows * kCloudRings];
    SCENE_CloudDome(dome);
    R3D_ProjectPoints(kCloudRows * kCloudRings, dome, view, screen, depths);
    static const int32_t kTex1[6] = {0, 0, 123, 0, 123, 62};
    static const int32_t kTex2[6] = {0, 0, 123, 62, 0, 62};
    for (int32_t r = 0; r < kCloudRows; ++r) {
        const int32_t next = (r + 1) % kCloudRows;
        for (int32_t k = 0; k < kCloudRings - 1; ++k) {
            // Corners 0 and 1 lie on the inner, higher ring and take the picture's row 0; the two
            // triangles share the diagonal from corner 0 to corner 2.
            const int32_t c[4] = {r * kCloudRings + k + 1, next * kCloudRings + k + 1,
                                  next * kCloudRings + k, r * kCloudRings + k};
            bool near = false, seen = false;
            for (int32_t i : c) {
                near |= depths[i] < 3.0;
                seen |= SCENE_OnScreen(screen[i].x, screen[i].y) != 0;
            }
            if (near || !seen) continue;
            const shape *cloud = gCloudShapes[(r + 2 * k + kCloudPhase) & 3];
            if (!cloud) continue;
            const int32_t t1[6] = {screen[c[0]].x, screen[c[0]].y, screen[c[1]].x,
                                   screen[c[1]].y, screen[c[2]].x, screen[c[2]].y};
            const int32_t t2[6] = {screen[c[0]].x, screen[c[0]].y, screen[c[2]].x,
                                   screen[c[2]].y, screen[c[3]].x, screen[c[3]].y};
            drawtextri(cloud, kTex1, t1);
            drawtextri(cloud, kTex2, t2);
        }
    }
}

R3dPoint *SCENE_MakeCircle() {
    auto *points = static_cast<R3dPoint *>(
        safereservemem("circle", int32_t(kCircleQuads * 4 * sizeof(R3dPoint)), MB_LOW));
    if (!points) return nullptr;
    auto At = [](int32_t rho, int32_t alpha) {
        return R3dPoint{double(-2688 - Mul16(rho, isin(alpha))), 0.0,
                        double(2688 + Mul16(rho, icos(alpha)))};
    };
    constexpr int32_t kInner = 6067, kOuter = 6093;
    for (int32_t n = 1; n <= kCircleQuads; ++n) {
        // A quad's end angle uses the same formula as the next one's start, so the arc has no
        // gaps. It runs from -4758 to 21142, about 142 degrees.
        const int32_t a0 = 25900 * (n - 1) / kCircleQuads - 4758;
        const int32_t a1 = 25900 * n / kCircleQuads - 4758;
        R3dPoint *q = points + (n - 1) * 4;
        q[0] = At(kInner, a0);
        q[1] = At(kOuter, a0);
        q[2] = At(kOuter, a1);
        q[3] = At(kInner, a1);
    }
    return points;
}
