/*
 * Paints the ground of a frame into the current window, flat colour beyond the park and texture
 * within it. GROUND_Draw builds a view in the ground's own turned frame, finds from projected
 * outlines which screen rows need which treatment, then traces both ends of each textured row to
 * texels and has a span sampler fill a line buffer for copying. The pictures, fill colour and ring
 * of points round the walls persist between frames. GROUND_SetFieldShapes comes first for a park,
 * and GROUND_SetSkyColour after it, because the former resets the colour.
 */
#include "game/present/ground.h"

#include "game/play/point.h"
#include "game/play/walls.h"
#include "game/present/assetneeds.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t gGroundDoubleLine = 0;

namespace {

constexpr double kC = 0.707106781373095;
constexpr double kThreeQuarterPi = 2.356194490192345;
constexpr double kTexel = 3.2;
constexpr double kRingPush = 1120.0;
constexpr uint32_t kInfieldMask = 0xFC000000u; // the top six bits: outside the 1,024 texels

const uint8_t *gInfield = nullptr;
const uint8_t *gOutfield = nullptr;
uint32_t gFillColour = 0;
bool gRingStale = true;
std::vector<R3dPoint> gRing;
std::vector<ScreenPoint> gRingScreen;
std::vector<double> gRingDepths;
std::vector<int32_t> gRingPairs;
std::vector<uint8_t> gLine;

// The infield picture's edges in the ground frame: x of 1638.4 gives u = -512 + 512 = 0 and
// -1638.4 gives 1024, while z of -2867.2 gives v = -896 + 896 = 0 and 409.6 gives 1024.
const R3dPoint kInfieldRect[4] = {
    {-1638.4, 0, -2867.2}, {-1638.4, 0, 409.6}, {1638.4, 0, 409.6}, {1638.4, 0, -2867.2}};
const int32_t kRectEdges[8] = {0, 1, 1, 2, 2, 3, 3, 0};

// Each wall segment adds its own two points, so point 2i always pairs with 2i + 1 and corners
// shared by neighbours are simply stored twice.
void BuildRing() {
    gRing.clear();
    gRingPairs.clear();
    const int32_t n = WALL_SegmentCount();
    for (int32_t i = 0; i < n; ++i) {
        FieldPoint a, b;
        WALL_Segment(i, a, b);
        for (const FieldPoint &p : {a, b}) {
            const double x = p.x, z = p.z, r = std::sqrt(x * x + z * z);
            // Pushes the point straight away from the origin: (300, 400) has r = 500 and s = 3.24,
            // giving (972, 1296) at r = 1620. A point at the origin has no direction and stays
            // put.
            const double s = r > 0 ? (r + kRingPush) / r : 1.0;
            gRing.push_back(R3dPoint{x * s, 0.0, z * s});
        }
        gRingPairs.push_back(2 * i);
        gRingPairs.push_back(2 * i + 1);
    }
    gRingScreen.resize(gRing.size());
    gRingDepths.resize(gRing.size());
}

// A 16.16 value from its double (already scaled): cut towards zero through 64 bits, then
// wrapped to 32, so a row near the horizon cannot overflow.
uint32_t Fixed(double scaled) {
    double f = std::trunc(scaled);
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    // The negated test also catches NaN, which becomes 0; converting NaN or a value beyond 64 bits
    // to an integer would be undefined.
    if (!(f < kLimit)) f = f != f ? 0 : kLimit;
    if (f < -kLimit) f = -kLimit;
    // Negative texels wrap so that the samplers' masks still work: -1 texel is 0xFFFF0000, whose
    // upper half masked with 127 is column 127 of the tile.
    return uint32_t(uint64_t(int64_t(f)));
}

} // namespace

void GROUND_SetFieldShapes(const void *bank) {
    const shape *infl = locateshape(bank, "infl");
    const shape *outf = locateshape(bank, "outf");
    if (!infl || !outf) return;
    gInfield = shapepixels(infl);
    gOutfield = shapepixels(outf);
    gRingStale = true;
    gFillColour = 0;
}

void GROUND_ClearFieldShapes() {
    gInfield = nullptr;
    gOutfield = nullptr;
}

void GROUND_SetSkyColour(uint32_t pixel) {
    gFillColour = pixel;
}

void GROUND_View(R3dView *ground, const int32_t camera[7], int32_t width, int32_t height) {
    const double x = camera[2], y = camera[3], z = camera[4];
    R3D_RotMatrix(ground, camera[1] * kR3dAngleUnit, camera[0] * kR3dAngleUnit + kThreeQuarterPi,
                  0.0, -(x + z) * kC, y, (x - z) * kC, width, height, 0, 0,
                  camera[5] * kR3dAngleUnit, camera[6] * kR3dAngleUnit);
}

// Setting y = 0 in the projection leaves two linear equations in ground X and Z, a X + b Z = e
// from the column and c X + d Z = f from the row, solved here by Cramer's rule. Points behind the
// eye satisfy them too, so the caller must ask only for rows that show ground.
int32_t GROUND_PointAtPixel(int32_t x, int32_t y, const R3dView &g, R3dPoint *out) {
    const double p = double(x - g.cx), q = double(y - g.cy);
    const double a = g.sx * g.m[0] - p * g.m[6], b = g.sx * g.m[2] - p * g.m[8];
    const double e = p * g.t[2] - g.sx * g.t[0];
    const double c = g.sy * g.m[3] - q * g.m[6], d = g.sy * g.m[5] - q * g.m[8];
    const double f = q * g.t[2] - g.sy * g.t[1];
    const double det = a * d - b * c;
    if (det == 0) return 0;
    const double gx = (e * d - b * f) / det, gz = (a * f - e * c) / det;
    *out = R3dPoint{-gx / kTexel, 0.0, gz / kTexel};
    return 1;
}

void GROUND_OutlineRows(int32_t count, const ScreenPoint *screen, const double *depths,
                        const int32_t *pairs, int32_t *lo, int32_t *hi) {
    // The height arrives in *lo and has to be read before the loop lowers it.
    const int32_t height = *lo;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t a = pairs[2 * i], b = pairs[2 * i + 1];
        const bool ina = depths[a] > 0, inb = depths[b] > 0;
        if (ina && inb) {
            *lo = std::min({*lo, screen[a].y, screen[b].y});
            *hi = std::max({*hi, screen[a].y, screen[b].y});
        } else if (ina || inb) {
            const int32_t y = ina ? screen[a].y : screen[b].y;
            *lo = std::min(*lo, y);
            *hi = std::max(*hi, y);
            // Past the eye's plane a projection comes back from the opposite side, so the visible
            // part runs away from the hidden end's row. With a in front at row 200, depth 10, and
            // b behind at row 150, depth -5, the product is 50 * 15 > 0 and the band reaches the
            // bottom.
            const double dy = double(screen[a].y) - double(screen[b].y);
            if (dy * (depths[a] - depths[b]) < 0)
                *lo = 0;
            else
                *hi = height;
        }
    }
}

void GROUND_SpanInfield(uint8_t *line, int32_t width, GroundSpan s) {
    for (int32_t i = 0; i < width; ++i, s.u += s.du, s.v += s.dv)
        line[i] = gInfield[((s.v >> 16) & 1023) * 1024 + ((s.u >> 16) & 1023)];
}

void GROUND_SpanOutfield(uint8_t *line, int32_t width, GroundSpan s) {
    for (int32_t i = 0; i < width; ++i, s.u += s.du, s.v += s.dv)
        line[i] = gOutfield[((s.v >> 16) & 127) * 128 + ((s.u >> 16) & 127)];
}

void GROUND_SpanMixed(uint8_t *line, int32_t width, GroundSpan s) {
    for (int32_t i = 0; i < width; ++i, s.u += s.du, s.v += s.dv)
        line[i] = ((s.u | s.v) & kInfieldMask) == 0
                      ? gInfield[((s.v >> 16) & 1023) * 1024 + (s.u >> 16)]
                      : gOutfield[((s.v >> 16) & 127) * 128 + ((s.u >> 16) & 127)];
}

void GROUND_Draw(const R3dView &view, const int32_t camera[7]) {
    if (!gInfield || !gOutfield) return;
    const int32_t W = gScreenWidth, H = gScreenHeight;
    if (W <= 0 || H <= 0) return;
    R3dView ground;
    GROUND_View(&ground, camera, W, H);
    if (gRingStale) {
        BuildRing();
        gRingStale = false;
    }

    // The band of rows the park's surroundings cover, from the ring.
    int32_t lo = H, hi = 0;
    if (!gRing.empty()) {
        const int32_t n = int32_t(gRing.size());
        // The ring is in world coordinates and goes through the frame's own view; the infield
        // rectangle below goes through the turned ground view.
        R3D_ProjectPoints(n, gRing.data(), view, gRingScreen.data(), gRingDepths.data());
        GROUND_OutlineRows(n / 2, gRingScreen.data(), gRingDepths.data(), gRingPairs.data(), &lo,
                           &hi);
    }
    lo = std::max(lo, 0);
    hi = std::min(hi, H);

    // The rows that may hold infield texels.
    ScreenPoint rs[4];
    double rd[4];
    R3D_ProjectPoints(4, kInfieldRect, ground, rs, rd);
    int32_t gl = H, gh = 0;
    GROUND_OutlineRows(4, rs, rd, kRectEdges, &gl, &gh);

    // The rows that show ground at all: below the horizon, or above it with the eye under the
    // ground (or the view upside down).
    const double pitch = camera[1] * kR3dAngleUnit;
    const int32_t hy = int32_t(std::tan(pitch) * ground.sy) + H / 2;
    int32_t g0, g1;
    if (std::cos(pitch) * camera[3] < 0) {
        g0 = 0;
        g1 = std::min(hy, H);
    } else {
        g0 = std::max(hy, 0);
        g1 = H;
    }
    if (g1 <= g0) return;

    // Flat colour beyond the surroundings.
    const int32_t topEnd = std::min(lo, g1);
    if (topEnd > g0) fillrect(0, g0, W, topEnd - g0, gFillColour);
    const int32_t bottomStart = std::max(hi, g0);
    if (g1 > bottomStart) fillrect(0, bottomStart, W, g1 - bottomStart, gFillColour);

    // Textured rows: the band, kept to the rows that show ground (a segment crossing the
    // eye's plane may stretch the band past the horizon).
    const int32_t first = std::max(lo, g0), end = std::min(hi, g1);
    if (end <= first) return;
    gLine.resize(size_t((W + 3) & ~3));
    uint8_t *line = gLine.data();
    const window &w = currentwindow;
    const int32_t copy = std::min(W, w.width);
    auto Row = [&](int32_t y) {
        R3dPoint l, r;
        // The right end is taken at x = W, one past the last pixel, so that dividing the
        // difference by W gives the step per pixel.
        if (!GROUND_PointAtPixel(0, y, ground, &l) || !GROUND_PointAtPixel(W, y, ground, &r)) {
            std::fill(line, line + W, uint8_t(gFillColour)); // a ray along the ground
            return;
        }
        l.x += 512, l.z += 896, r.x += 512, r.z += 896;
        constexpr double k = 65536.0;
        const GroundSpan s{Fixed(l.x * k), Fixed(l.z * k), Fixed((r.x - l.x) * k / W),
                           Fixed((r.z - l.z) * k / W)};
        const uint32_t ue = Fixed(r.x * k), ve = Fixed(r.z * k);
        // Cheapest sampler that fits: rows off the infield's outline need no infield test, and a
        // straight run whose two ends both lie inside the picture needs none per pixel.
        if (y < gl || y > gh)
            GROUND_SpanOutfield(line, W, s);
        else if (((s.u | s.v | ue | ve) & kInfieldMask) == 0)
            GROUND_SpanInfield(line, W, s);
        else
            GROUND_SpanMixed(line, W, s);
    };
    auto Put = [&](int32_t y) {
        if (y < w.miny || y >= w.maxy || y >= w.height || copy <= 0) return;
        blockmove(line, w.pixels + w.rowtable[y] + w.columntable[0], size_t(copy));
    };
    int32_t y = first;
    if (gGroundDoubleLine) {
        // Pairs stop short of an odd last row, which the loop below draws alone: rows 100 to 104
        // go as 100-101, 102-103, then 104.
        for (; y < end - 1; y += 2) {
            Row(y);
            Put(y);
            Put(y + 1);
        }
    }
    for (; y < end; ++y) {
        Row(y);
        Put(y);
    }
}
