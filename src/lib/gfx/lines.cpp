// Lines, outline-filled polygons and blended pixels.
#include "lib/gfx/lines.h"

#include "lib/gfx/blend.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/polyscan.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

// ---- lines ---------------------------------------------------------------------------------

namespace {

void plot(int32_t x, int32_t y, uint32_t colour) {
    const window &w = currentwindow;
    uint8_t *p = w.pixels + w.rowtable[y] + w.columntable[x];
    switch (w.bpp) {
    case 8: *p = uint8_t(colour); break;
    case 15:
    case 16: putle16(p, uint16_t(colour)); break;
    default: writepixel(x, y, colour);
    }
}

} // namespace

void drawline(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (!clipline(&x0, &y0, &x1, &y1)) return;
    int32_t dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) <= std::abs(dy)) {
        // y-major (diagonals too), top end first.
        if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dx = -dx, dy = -dy;
        const int32_t ax = std::abs(dx), step = dx < 0 ? -1 : 1;
        int32_t error = dy / 2;
        for (int32_t x = x0, y = y0; y <= y1; ++y) {
            plot(x, y, colour);
            error -= ax;
            if (error < 0) error += dy, x += step;
        }
    } else {
        if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1), dx = -dx, dy = -dy;
        const int32_t ay = std::abs(dy), step = dy < 0 ? -1 : 1;
        int32_t error = dx / 2;
        for (int32_t x = x0, y = y0; x <= x1; ++x) {
            plot(x, y, colour);
            error -= ay;
            if (error < 0) error += dx, y += step;
        }
    }
}

// ---- edges ---------------------------------------------------------------------------------

namespace {

// Minor over major in 0.32: below 50 from sixteenths of the 16-bit table value (the table of
// k/d for d = 2..49), else rounded.
uint32_t edgeslope(uint32_t minor, uint32_t major) {
    if (major < 50) return ((minor * 65536) / major) << 16;
    const uint64_t num = uint64_t(minor) << 32;
    uint64_t q = num / major;
    if (num % major > major / 2) ++q;
    return uint32_t(q);
}

} // namespace

void setupedge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, vectoredge *edge) {
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    edge->slope = 0;
    if (y0 == y1) {
        edge->kind = x0 == x1 ? EDGE_POINT : x0 < x1 ? EDGE_HORIZONTAL : EDGE_HORIZONTALBACK;
        if (x0 > x1) std::swap(x0, x1);
        edge->steps = x1 - x0 + 1;
    } else {
        const int32_t dy = y1 - y0, dx = x1 - x0, adx = std::abs(dx);
        if (!dx) {
            edge->kind = EDGE_VERTICAL;
            edge->steps = dy + 1;
        } else if (adx == dy) {
            edge->kind = dx < 0 ? EDGE_DIAGONALLEFT : EDGE_DIAGONALRIGHT;
            edge->steps = dy + 1;
        } else if (adx < dy) {
            edge->kind = dx < 0 ? EDGE_STEEPLEFT : EDGE_STEEPRIGHT;
            edge->steps = dy + 1;
            edge->slope = edgeslope(uint32_t(adx), uint32_t(dy));
        } else {
            edge->kind = dx < 0 ? EDGE_SHALLOWLEFT : EDGE_SHALLOWRIGHT;
            edge->steps = adx + 1;
            edge->slope = edgeslope(uint32_t(dy), uint32_t(adx));
        }
    }
    edge->x0 = x0, edge->y0 = y0, edge->x1 = x1, edge->y1 = y1;
}

void edgerowextent(const vectoredge &e, int32_t row, int32_t *left, int32_t *right) {
    const int64_t k = row - e.y0, half = int64_t(1) << 31;
    switch (e.kind) {
    case EDGE_HORIZONTALBACK:
    case EDGE_HORIZONTAL:
    case EDGE_POINT: *left = e.x0, *right = e.x1; return;
    case EDGE_VERTICAL: *left = *right = e.x0; return;
    case EDGE_DIAGONALLEFT: *left = *right = int32_t(e.x0 - k); return;
    case EDGE_DIAGONALRIGHT: *left = *right = int32_t(e.x0 + k); return;
    case EDGE_STEEPRIGHT:
    case EDGE_STEEPLEFT: {
        // Step k sits at floor(x0 +- k x slope + 1/2): halfway goes to the larger x.
        const int64_t moved = k * int64_t(e.slope);
        const int64_t at = (int64_t(e.x0) << 32) + (e.kind == EDGE_STEEPRIGHT ? moved : -moved);
        *left = *right = int32_t((at + half) >> 32);
        return;
    }
    default: {
        // Shallow: step k (x0 +- k) lies on row y0 + floor(k x slope + 1/2); this row holds the
        // steps from the first whose row reaches it to the last before the next row.
        const int64_t s = e.slope, major = e.steps - 1;
        auto firststep = [&](int64_t j) { // the smallest k with k x s + 2^31 >= j x 2^32
            const int64_t need = (j << 32) - half;
            return need <= 0 ? 0 : (need + s - 1) / s;
        };
        const int64_t from = std::clamp<int64_t>(firststep(k), 0, major);
        const int64_t to = std::clamp<int64_t>(firststep(k + 1) - 1, 0, major);
        if (e.kind == EDGE_SHALLOWRIGHT)
            *left = int32_t(e.x0 + from), *right = int32_t(e.x0 + to);
        else
            *left = int32_t(e.x0 - to), *right = int32_t(e.x0 - from);
    }
    }
}

void drawedgeline(const vectoredge *e, uint32_t colour) {
    switch (e->kind) {
    case EDGE_HORIZONTALBACK:
    case EDGE_HORIZONTAL:
    case EDGE_POINT: fillrect(e->x0, e->y0, e->x1 - e->x0 + 1, 1, colour); return;
    case EDGE_VERTICAL: fillrect(e->x0, e->y0, 1, e->y1 - e->y0 + 1, colour); return;
    default:
        for (int32_t row = e->y0; row <= e->y1; ++row) {
            int32_t left, right;
            edgerowextent(*e, row, &left, &right);
            for (int32_t x = left; x <= right; ++x)
                writepixel(x, row, colour);
        }
    }
}

void fillrowextents(const int32_t *left, const int32_t *right, int32_t first, int32_t rows,
                    uint32_t colour) {
    for (int32_t i = 0; i < rows; ++i)
        if (right[i] >= left[i]) // a self-crossing outline can leave a row inside out
            fillrect(left[i], first + i, right[i] - left[i] + 1, 1, colour);
}

// ---- outline-filled polygons ---------------------------------------------------------------

namespace {

// Row extents from the polygon's own top row. Points lie within +-POLYMAXCOORD (farther ones
// are clipped to that band first), so a polygon has at most this many rows.
constexpr int32_t kMaxRows = 2 * POLYMAXCOORD + 2;
int32_t leftends[kMaxRows], rightends[kMaxRows];

struct outline {
    int32_t minx, miny, maxx, maxy, top, bottom;
};

// Top: the smallest y, the last on ties; bottom: the largest y, the first on ties.
outline outlineof(int32_t n, const polypoint *p) {
    outline o{p[0].x, p[0].y, p[0].x, p[0].y, 0, 0};
    for (int32_t i = 1; i < n; ++i) {
        o.minx = std::min(o.minx, p[i].x), o.maxx = std::max(o.maxx, p[i].x);
        if (p[i].y <= o.miny) o.miny = p[i].y, o.top = i;
        if (p[i].y > o.maxy) o.maxy = p[i].y, o.bottom = i;
    }
    return o;
}

// Walks one side from the top vertex to the bottom one (forward or backward in the list), every
// edge that runs downwards, handing each its rows' extents. edgeat(i, j, scratch) gives the
// edge between the neighbouring vertices i and j (set up in scratch, or one made before).
template <class EdgeAt, class Row>
void walkside(int32_t n, const polypoint *p, const outline &o, bool forward, EdgeAt &&edgeat,
              Row &&row) {
    for (int32_t i = o.top; i != o.bottom;) {
        const int32_t j = forward ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
        if (p[j].y > p[i].y) {
            vectoredge scratch;
            const vectoredge &e = edgeat(i, j, scratch);
            bool committed = false, right = false;
            for (int32_t r = e.y0; r <= e.y1; ++r) {
                int32_t l, rr;
                edgerowextent(e, r, &l, &rr);
                row(r - o.miny, l, rr, committed, right);
            }
        }
        i = j;
    }
}

// Fills the outline o of the n vertices p from its edges (edgeat as in walkside): rows, clipped
// to the window's clip rows. The outline must lie within +-POLYMAXCOORD.
template <class EdgeAt>
void fillsides(uint32_t colour, int32_t n, const polypoint *p, const outline &o, bool merge,
               EdgeAt &&edgeat) {
    const window &w = currentwindow;
    const int32_t rows = o.maxy - o.miny + 1;
    std::fill(leftends, leftends + rows, INT32_MAX);
    std::fill(rightends, rightends + rows, INT32_MIN);
    // The first side writes each row's extent; where two of its edges share a row, the later
    // one's stands.
    walkside(n, p, o, true, edgeat, [](int32_t i, int32_t l, int32_t r, bool &, bool &) {
        leftends[i] = l, rightends[i] = r;
    });
    // The second side widens the rows: merging compares every row; committing compares until
    // the edge first lies outside, then keeps writing that side.
    walkside(n, p, o, false, edgeat,
             [merge](int32_t i, int32_t l, int32_t r, bool &committed, bool &right) {
                 if (leftends[i] > rightends[i]) {
                     leftends[i] = l, rightends[i] = r; // a row the first side left empty
                 } else if (committed) {
                     (right ? rightends[i] : leftends[i]) = right ? r : l;
                 } else if (r > rightends[i]) {
                     rightends[i] = r, committed = !merge, right = true;
                 } else if (l < leftends[i]) {
                     leftends[i] = l, committed = !merge, right = false;
                 }
             });
    const int32_t first = std::max(o.miny, w.miny), last = std::min(o.maxy, w.maxy - 1);
    if (last >= first)
        fillrowextents(leftends + (first - o.miny), rightends + (first - o.miny), first,
                       last - first + 1, colour);
}

bool withinband(const outline &o) {
    return o.minx >= -POLYMAXCOORD && o.miny >= -POLYMAXCOORD && o.maxx <= POLYMAXCOORD &&
           o.maxy <= POLYMAXCOORD;
}

// The edge between two neighbouring points, set up in scratch.
const vectoredge &pointedge(const polypoint *p, int32_t i, int32_t j, vectoredge &scratch) {
    setupedge(p[i].x, p[i].y, p[j].x, p[j].y, &scratch);
    return scratch;
}

void vectorfill(uint32_t colour, int32_t n, const polypoint *points, bool merge) {
    if (n < 1 || n > POLYMAXPOINTS) return;
    const window &w = currentwindow;
    outline o = outlineof(n, points);
    if (n == 1) {
        drawline(points[0].x, points[0].y, points[0].x, points[0].y, colour);
        return;
    }
    if (o.maxx < w.minx || o.minx >= w.maxx || o.maxy < w.miny || o.miny >= w.maxy) return;
    // A polygon on one row or one column is its line.
    if (o.maxy == o.miny || o.minx == o.maxx) {
        drawline(o.minx, o.miny, o.maxx, o.maxy, colour);
        return;
    }
    if (!withinband(o)) {
        // Far points: the outline cut to a band wider than any window first.
        n = clippolybox(n, &points, -POLYMAXCOORD, -POLYMAXCOORD, POLYMAXCOORD + 1,
                        POLYMAXCOORD + 1);
        if (n < 3) return;
        o = outlineof(n, points);
        if (o.maxy == o.miny) return;
    }
    fillsides(colour, n, points, o, merge,
              [points](int32_t i, int32_t j, vectoredge &scratch) -> const vectoredge & {
                  return pointedge(points, i, j, scratch);
              });
}

bool sameend(int32_t x, int32_t y, const polypoint &p) {
    return x == p.x && y == p.y;
}
bool hasend(const vectoredge &e, const polypoint &p) {
    return sameend(e.x0, e.y0, p) || sameend(e.x1, e.y1, p);
}

// The outline's vertices from its edges in order around it: vertex i is where edge i meets edge
// i + 1 (edge i runs from vertex i - 1 to vertex i). False when the edges do not join into one
// closed outline.
bool edgevertices(int32_t n, const vectoredge *const *edges, polypoint *out) {
    for (int32_t i = 0; i < n; ++i) {
        const vectoredge &a = *edges[i], &b = *edges[i + 1 == n ? 0 : i + 1];
        const polypoint end{a.x1, a.y1}, start{a.x0, a.y0};
        const bool endshared = hasend(b, end), startshared = hasend(b, start);
        if (!endshared && !startshared) return false;
        // Two edges over one segment share both ends: the one that is not the last vertex.
        if (endshared && startshared)
            out[i] = i > 0 && out[i - 1].x == end.x && out[i - 1].y == end.y ? start : end;
        else
            out[i] = endshared ? end : start;
    }
    // Each edge's two ends are the vertices on either side of it.
    for (int32_t i = 0; i < n; ++i) {
        const vectoredge &e = *edges[i];
        const polypoint &from = out[i == 0 ? n - 1 : i - 1], &to = out[i];
        const bool joined = (sameend(e.x0, e.y0, from) && sameend(e.x1, e.y1, to)) ||
                            (sameend(e.x0, e.y0, to) && sameend(e.x1, e.y1, from));
        if (!joined) return false;
    }
    return true;
}

void edgefill(uint32_t colour, int32_t n, const vectoredge *const *edges, bool merge) {
    if (n < 1 || n > POLYMAXPOINTS || !edges) return;
    for (int32_t i = 0; i < n; ++i)
        if (!edges[i]) return;
    if (n == 1) {
        drawedgeline(edges[0], colour);
        return;
    }
    polypoint points[POLYMAXPOINTS];
    if (!edgevertices(n, edges, points)) return;
    const window &w = currentwindow;
    const outline o = outlineof(n, points);
    if (o.maxx < w.minx || o.minx >= w.maxx || o.maxy < w.miny || o.miny >= w.maxy) return;
    // A polygon on one row or one column is its edges' own pixels.
    if (o.maxy == o.miny || o.minx == o.maxx) {
        for (int32_t i = 0; i < n; ++i)
            drawedgeline(edges[i], colour);
        return;
    }
    // Far points: the outline is cut to the band first, its new edges set up from the cut.
    if (!withinband(o)) {
        vectorfill(colour, n, points, merge);
        return;
    }
    // Edge j joins vertices j - 1 and j: going forward from vertex i that is edge j, backward
    // edge i.
    fillsides(colour, n, points, o, merge,
              [edges, n](int32_t i, int32_t j, vectoredge &) -> const vectoredge & {
                  const bool forward = j == (i + 1 == n ? 0 : i + 1);
                  return *edges[forward ? j : i];
              });
}

void vectorargs(uint32_t colour, int32_t n, va_list args, bool merge) {
    if (n < 1 || n > POLYMAXPOINTS) return;
    polypoint points[POLYMAXPOINTS];
    for (int32_t i = 0; i < n; ++i) {
        points[i].x = va_arg(args, int32_t);
        points[i].y = va_arg(args, int32_t);
    }
    vectorfill(colour, n, points, merge);
}

} // namespace

void vectorshape(uint32_t colour, int32_t n, ...) {
    va_list args;
    va_start(args, n);
    vectorargs(colour, n, args, false);
    va_end(args);
}
void vectorshapemerge(uint32_t colour, int32_t n, ...) {
    va_list args;
    va_start(args, n);
    vectorargs(colour, n, args, true);
    va_end(args);
}
void vectorshapelines(uint32_t colour, int32_t n, const polypoint *points) {
    vectorfill(colour, n, points, false);
}
void vectorshapelinesmerge(uint32_t colour, int32_t n, const polypoint *points) {
    vectorfill(colour, n, points, true);
}
void vectorshapeedges(uint32_t colour, int32_t n, const vectoredge *const *edges) {
    edgefill(colour, n, edges, false);
}
void vectorshapeedgesmerge(uint32_t colour, int32_t n, const vectoredge *const *edges) {
    edgefill(colour, n, edges, true);
}

// ---- blended pixels ------------------------------------------------------------------------

void blendpixel(int32_t x, int32_t y, uint32_t colour) {
    const window &w = currentwindow;
    if (x < w.minx || x >= w.maxx || y < w.miny || y >= w.maxy) return;
    if (w.bpp == 16 && !w.attr) {
        blend16<6>(colour, w.pixels + w.rowtable[y] + w.columntable[x]);
        return;
    }
    const uint32_t a = colour >> 24;
    if (!a) return;
    if (a == 255) {
        writepixel(x, y, rgbtopixel(colour));
        return;
    }
    const uint32_t d = getargb(readpixel(x, y));
    const uint32_t m = 65536 - 256 * a;
    const uint32_t alpha = 255 - (255 - a) * (255 - (d >> 24)) / 255;
    uint32_t out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = ((colour >> shift) & 255) + ((((d >> shift) & 255) * m + 32768) >> 16);
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    writepixel(x, y, rgbtopixel(out));
}

void putblendpixel(int32_t x, int32_t y, uint32_t colour) {
    blendpixel(x, y, colour);
}
