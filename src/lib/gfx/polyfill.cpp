// Flat polygons: clip passes, edge set-up, the two-chain scan and the span fillers.
#include "lib/gfx/polyfill.h"

#include "lib/gfx/linpoly.h"
#include "lib/gfx/polyscan.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

polyedge *polyedges = nullptr;
float floatreciprocal[FLOATRECIPROCALS];

namespace {

bool reciprocalsbuilt = false;
uint32_t fillcolour = 0;

// The four clip passes' buffers.
polypoint clipbuffers[4][POLYCLIPPOINTS];

} // namespace

void initfloatreciprocals() {
    if (reciprocalsbuilt) return;
    floatreciprocal[0] = 1.0f;
    for (int32_t n = 1; n < FLOATRECIPROCALS; ++n)
        floatreciprocal[n] = float(1.0 / n);
    reciprocalsbuilt = true;
}

float reciprocalof(int32_t n) {
    return n >= 0 && n < FLOATRECIPROCALS ? floatreciprocal[n] : float(1.0 / n);
}

int32_t fixlerp(int32_t a, int32_t b, int32_t t) {
    return int32_t(a + (((int64_t(b) - a) * t + 32768) >> 16));
}

int32_t fixfraction(int64_t c, int64_t a, int64_t b) {
    const int64_t d = b - a, q = (c - a) / d, r = (c - a) % d;
    return int32_t(q * 65536 + (r * 65536) / d);
}

int64_t polyorientation(int32_t n, const polypoint *points) {
    // Twice the enclosed area, exactly (the products need more than 64 bits for far points);
    // negated, so that clockwise on the screen is negative.
    __int128 sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const polypoint &p = points[i], &q = points[i + 1 == n ? 0 : i + 1];
        sum += __int128(p.x) * q.y - __int128(q.x) * p.y;
    }
    return sum > 0 ? -1 : sum < 0 ? 1 : 0;
}

polybounds polygonbounds(int32_t n, const polypoint *points) {
    polybounds b{points[0].x, points[0].y, points[0].x, points[0].y, 0, 0, 0};
    for (int32_t i = 1; i < n; ++i) {
        const polypoint &p = points[i];
        if (p.y < b.miny) b.miny = p.y, b.top = i;
        b.maxy = std::max(b.maxy, p.y);
        if (p.x < b.minx) b.minx = p.x, b.left = i;
        if (p.x > b.maxx) b.maxx = p.x, b.right = i;
    }
    return b;
}

bool polyrejected(const polybounds &b) {
    const window &w = currentwindow;
    return b.miny >= w.maxy || b.maxy < w.miny || b.minx >= w.maxx || b.maxx < w.minx;
}

// ---- clipping ------------------------------------------------------------------------------

int32_t clipedgex(polypoint a, polypoint b, polypoint *out, int32_t c) {
    const int32_t t = fixfraction(c, a.x, b.x);
    out->y = fixlerp(a.y, b.y, t);
    if (c == a.x && out->y == a.y) return 0;
    out->x = c;
    return 1;
}

// The same with the axes exchanged.
int32_t clipedgey(polypoint a, polypoint b, polypoint *out, int32_t c) {
    polypoint o = swapxy(*out);
    const int32_t result = clipedgex(swapxy(a), swapxy(b), &o, c);
    *out = swapxy(o);
    return result;
}

namespace {

// One pass: the loop of points against one bound, each crossing computed from the inside point
// so that an edge shared by two polygons is cut at the same place in either direction.
template <class Inside, class Cross>
int32_t clippass(int32_t n, const polypoint **points, polypoint *buffer, Inside inside,
                 Cross cross) {
    const polypoint *in = *points;
    int32_t count = 0;
    auto emit = [&](polypoint p) {
        if (count < POLYCLIPPOINTS) buffer[count] = p;
        ++count;
    };
    for (int32_t i = 0; i < n; ++i) {
        const polypoint p = in[i], q = in[i + 1 == n ? 0 : i + 1];
        const bool pin = inside(p), qin = inside(q);
        polypoint crossing;
        if (!pin && qin) {
            if (cross(q, p, &crossing)) emit(crossing);
        } else if (pin && !qin) {
            emit(p);
            if (cross(p, q, &crossing)) emit(crossing);
        } else if (pin) {
            emit(p);
        }
    }
    *points = buffer;
    return count <= POLYCLIPPOINTS ? count : 0;
}

} // namespace

namespace {

// The four sides of a clip box: a point is inside at or right of (below) the left (top) bound
// and left of (above) the right (bottom) one.
enum class clipside { left, right, top, bottom };

int32_t clipat(int32_t n, const polypoint **points, clipside side, int32_t c) {
    const bool onx = side == clipside::left || side == clipside::right;
    const bool low = side == clipside::left || side == clipside::top;
    return clippass(
        n, points, clipbuffers[int(side)],
        [=](polypoint p) {
            const int32_t v = onx ? p.x : p.y;
            return low ? v >= c : v < c;
        },
        [=](polypoint a, polypoint b, polypoint *o) {
            return onx ? clipedgex(a, b, o, c) : clipedgey(a, b, o, c);
        });
}

} // namespace

int32_t clippolyleft(int32_t n, const polypoint **points) {
    return clipat(n, points, clipside::left, currentwindow.minx);
}
int32_t clippolyright(int32_t n, const polypoint **points) {
    return clipat(n, points, clipside::right, currentwindow.maxx);
}
int32_t clippolytop(int32_t n, const polypoint **points) {
    return clipat(n, points, clipside::top, currentwindow.miny);
}
int32_t clippolybottom(int32_t n, const polypoint **points) {
    return clipat(n, points, clipside::bottom, currentwindow.maxy);
}

int32_t clippolybox(int32_t n, const polypoint **points, int32_t minx, int32_t miny, int32_t maxx,
                    int32_t maxy) {
    const polybounds b = polygonbounds(n, *points);
    if (b.minx < minx && (n = clipat(n, points, clipside::left, minx)) < 3) return 0;
    if (b.maxx >= maxx && (n = clipat(n, points, clipside::right, maxx)) < 3) return 0;
    if (b.miny < miny && (n = clipat(n, points, clipside::top, miny)) < 3) return 0;
    if (b.maxy >= maxy && (n = clipat(n, points, clipside::bottom, maxy)) < 3) return 0;
    return n;
}

// ---- edges and spans -----------------------------------------------------------------------

void polyedgesetup(polyedge *edge, const polypoint *points, int32_t i, int32_t j) {
    polypoint top = points[i], bottom = points[j];
    if (bottom.y < top.y) std::swap(top, bottom);
    edge->rows = bottom.y - top.y;
    edge->toprow = top.y;
    if (edge->rows <= 0) return;
    edge->x = int32_t(uint32_t(top.x) << 16);
    edge->xstep =
        int32_t(polyround(double((int64_t(bottom.x) - top.x) * 65536) * reciprocalof(edge->rows)));
}

void polyspanfill(uint8_t *address, int32_t count) {
    switch (currentwindow.bpp) {
    case 8: blockfill8(address, size_t(count), uint8_t(fillcolour)); break;
    case 15:
    case 16: blockfill16(address, size_t(count) * 2, uint16_t(fillcolour)); break;
    case 32: blockfill(address, size_t(count) * 4, fillcolour); break;
    default: break; // 4 and 24 bits: nothing
    }
}

void polyspanremap(uint8_t *address, int32_t count) {
    // Index translation means nothing at other depths.
    if (currentwindow.bpp == 8) xlatbuf(address, size_t(count));
}

namespace {

using polyspanfunc = void (*)(uint8_t *, int32_t);
constexpr polyspanfunc kSpanModes[2] = {polyspanfill, polyspanremap};
// The span routine of the current fill.
polyspanfunc polyspan = polyspanfill;

// The rows of a flat polygon: between the two chains' x, whichever is left (a wrong winding
// cannot run a span past its row), inside the clip columns. span(address, count) draws a row.
// The window's bounds and tables and the edges' x are held in locals for a run of rows: the
// spans' byte stores could alias them in memory.
template <class Span>
int32_t scanflat(int32_t row, int32_t backward, int32_t forward, int32_t n, Span span) {
    const window &w = currentwindow;
    const int32_t minx = w.minx, maxx = w.maxx, miny = w.miny, maxy = w.maxy;
    uint8_t *const pixels = w.pixels;
    const int32_t *const rows = w.rowtable, *const columns = w.columntable;
    return scanruns(row, backward, forward, n,
                    [&](int32_t r, int32_t count, polyedge &b, polyedge &f) {
                        int32_t bx = b.x, fx = f.x;
                        const int32_t bstep = b.xstep, fstep = f.xstep;
                        for (; count > 0; --count, ++r) {
                            int32_t left = fx >> 16, right = bx >> 16;
                            if (right < left) std::swap(left, right);
                            left = std::max(left, minx);
                            right = std::min(right, maxx);
                            if (right > left && r >= miny && r < maxy)
                                span(pixels + rows[r] + columns[left], right - left);
                            bx += bstep;
                            fx += fstep;
                        }
                        b.x = bx;
                        f.x = fx;
                    });
}

// A solid 8-bit span (count at least 1) written in place: the spans of small polygons are a few
// pixels, where the call to the library's fill costs more than its stores. Spans of up to three
// pixels take three byte stores, shorter than 16 two overlapping stores.
inline void spanfill8(uint8_t *a, int32_t count, uint8_t colour) {
    // Three bytes first: the spans of a model's faces are mostly one to three pixels.
    if (count <= 3) {
        a[0] = colour;
        a[count - 1] = colour;
        a[count / 2] = colour;
        return;
    }
    if (count >= 16) {
        std::memset(a, colour, size_t(count));
        return;
    }
    const uint64_t p8 = 0x0101010101010101ull * colour;
    if (count >= 8) {
        std::memcpy(a, &p8, 8);
        std::memcpy(a + count - 8, &p8, 8);
    } else {
        const uint32_t p4 = uint32_t(p8);
        std::memcpy(a, &p4, 4);
        std::memcpy(a + count - 4, &p4, 4);
    }
}

// One edge of a solid fill: polyedge's x, step and rows without the texture's fields.
struct flatedge {
    int32_t x, xstep, rows, toprow;
};

// A solid 8-bit polygon whose points lie in the clip box (after clipping): the same edges and
// the same walk of the two chains as polyedgesetup and scanruns, pixel for pixel, with the
// edges in locals and the window's tables in registers. Most of the polygons filled are small
// (a model's faces, a few pixels a row), where the edge table's set-up and the general scan's
// bookkeeping cost more than the spans. Fixed: 3 or 4 points known when compiled (the faces of
// models), 0 any count.
template <int32_t Fixed>
int32_t fillsolid8(uint8_t colour, int32_t given, const polypoint *points, int32_t top, int32_t row,
                   int32_t height) {
    const int32_t n = Fixed ? Fixed : given;
    const bool tall = height > 256;
    flatedge e[POLYCLIPPOINTS];
    for (int32_t i = 0; i < n; ++i) {
        polypoint a = points[i], b = points[i == 0 ? n - 1 : i - 1];
        if (b.y < a.y) std::swap(a, b);
        flatedge &d = e[i];
        d.rows = b.y - a.y;
        d.toprow = a.y;
        d.x = int32_t(uint32_t(a.x) << 16);
        // polyround's sum without its range test: the points lie in the clip box, so the
        // product stays far under 2^51, and the sum's low word is the rounded step.
        const double step =
            double((int64_t(b.x) - a.x) * 65536) * reciprocalof(d.rows) + 6755399441055744.0;
        uint64_t bits;
        std::memcpy(&bits, &step, sizeof bits);
        d.xstep = d.rows > 0 ? int32_t(uint32_t(bits)) : 0;
    }
    const window &w = currentwindow;
    const int32_t minx = w.minx, maxx = w.maxx, miny = w.miny, maxy = w.maxy;
    uint8_t *const pixels = w.pixels;
    const int32_t *const rows = w.rowtable, *const columns = w.columntable;
    int32_t backward = top, forward = top + 1 == n ? 0 : top + 1;
    for (;;) {
        while (e[backward].rows <= 0) {
            backward = backward == 0 ? n - 1 : backward - 1;
            if (backward == forward) return 1;
            if (row > e[backward].toprow) return -1;
        }
        while (e[forward].rows <= 0) {
            forward = forward == n - 1 ? 0 : forward + 1;
            if (row > e[forward].toprow) return -1;
        }
        flatedge &b = e[backward], &f = e[forward];
        const int32_t count = std::min(b.rows, f.rows);
        b.rows -= count;
        f.rows -= count;
        // The points lie in the clip box, so the rows do: a run outside it is a fault.
        if (row < miny || row + count > maxy) return -1;
        int32_t bx = b.x, fx = f.x;
        const int32_t bstep = b.xstep, fstep = f.xstep;
        const auto span = [&](auto clamped) {
            for (const int32_t end = row + count; row < end; ++row) {
                int32_t left = std::min(fx, bx) >> 16, right = std::max(fx, bx) >> 16;
                if constexpr (clamped) {
                    left = std::max(left, minx);
                    right = std::min(right, maxx);
                }
                bx += bstep;
                fx += fstep;
                if (right <= left) continue;
                spanfill8(pixels + rows[row] + columns[left], right - left, colour);
            }
        };
        // Each step rounds by at most half a unit (and the float reciprocal's error), so over
        // an edge of r rows the x strays by less than r / 2 units, less than the r-th of a
        // pixel's 65,536 that one step of a slanted edge moves while r is at most 256: until
        // then an edge's rows keep between its ends' columns, which lie in the clip box. On
        // taller edges the rounded steps can run a pixel past an end, so the spans are clamped.
        if (tall)
            span(std::true_type{});
        else
            span(std::false_type{});
        b.x = bx;
        f.x = fx;
    }
}

} // namespace

// The two scans differ only in which chain a row starts from; since a row runs from whichever
// chain is left, both are one loop.
int32_t polyscanfwd(int32_t row, int32_t backward, int32_t forward, int32_t n) {
    return scanflat(row, backward, forward, n, polyspan);
}
int32_t polyscanback(int32_t row, int32_t backward, int32_t forward, int32_t n) {
    return scanflat(row, backward, forward, n, polyspan);
}

// ---- the filler ----------------------------------------------------------------------------

bool polyneedsclip(const polybounds &b) {
    const window &w = currentwindow;
    return b.minx < w.minx || b.maxx >= w.maxx || b.miny < w.miny || b.maxy >= w.maxy;
}

int32_t fillpoly(uint32_t colour, int32_t n, const polypoint *points, int32_t, int32_t mode) {
    if (!polyedges) linpolyinit();
    if (n < 1 || n > POLYMAXPOINTS || mode < 0 || mode > 1) return 0;
    polyspan = kSpanModes[mode];
    fillcolour = colour;
    polybounds b = polygonbounds(n, points);
    if (polyrejected(b)) return 0;
    if (polyneedsclip(b)) {
        const window &w = currentwindow;
        if (!(n = clippolybox(n, &points, w.minx, w.miny, w.maxx, w.maxy))) return 0;
        b = polygonbounds(n, points);
    }
    // Rows run between the chains whichever side each is on, so the winding (area) changes
    // nothing here. A solid fill of an 8-bit window, the usual case, has a path of its own.
    if (mode == 0 && currentwindow.bpp == 8) {
        const uint8_t c = uint8_t(colour);
        const int32_t height = b.maxy - b.miny;
        switch (n) {
        case 3: return fillsolid8<3>(c, n, points, b.top, b.miny, height);
        case 4: return fillsolid8<4>(c, n, points, b.top, b.miny, height);
        default: return fillsolid8<0>(c, n, points, b.top, b.miny, height);
        }
    }
    for (int32_t i = 0; i < n; ++i)
        polyedgesetup(&polyedges[i], points, i, i == 0 ? n - 1 : i - 1);
    const int32_t forward = b.top + 1 == n ? 0 : b.top + 1;
    return scanflat(b.miny, b.top, forward, n, polyspan);
}

int32_t fillpolyptrs(uint32_t colour, int32_t n, const polypoint *const *points, int32_t area,
                     int32_t mode) {
    if (n < 1 || n > POLYMAXPOINTS) return 0;
    polypoint local[POLYMAXPOINTS];
    for (int32_t i = 0; i < n; ++i)
        local[i] = *points[i];
    return fillpoly(colour, n, local, area, mode);
}
