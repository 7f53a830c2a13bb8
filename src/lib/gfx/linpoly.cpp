// Linearly textured polygons: row tables, edge set-up, the scan and the sixteen span routines.
#include "lib/gfx/linpoly.h"

#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/polyscan.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/texclip.h"
#include "lib/gfx/textri.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

static const char kModule[] = "linpoly";

namespace {

// The power-of-two row tables: for shift s, a zero word and then 4 x 2^s + 2 entries k x 2^s.
// Slots hold each table's index shifted left by 16; 8 and 9 are never built.
constexpr int32_t kTableSpace = 2070;
int32_t tablespace[kTableSpace];
int32_t pow2slots[10] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1};

// The general row table grows with the tallest texture drawn through it.
std::vector<int32_t> generalrows;
int32_t generalrowbytes = -1;
int32_t generalbuilt = 0;

alignas(32) polyedge edgestore[POLYCLIPPOINTS];

// Span state: the texture, its row table, the row's gradients.
const shape *lintexture = nullptr;
const uint8_t *linbase = nullptr;
const int32_t *linrows = nullptr;
int32_t linwidth = 0, linheight = 0;
int32_t lindu = 0, lindv = 0;

using linspanfunc = void (*)(int32_t u, int32_t v, uint8_t *address, int32_t count);

// put(pixel, texel) for every pixel of the run; texels are held inside the texture.
// The span state is read into locals first: the pixel stores could alias it in memory, and the
// loop would read it again for every pixel. The position moves linearly, so when the run's first
// and last pixels sample inside the texture every pixel does, and the loop needs no clamps.
template <int Bytes, class Put>
void linloop(int32_t u, int32_t v, uint8_t *d, int32_t count, Put put) {
    const int32_t du = lindu, dv = lindv, lastcolumn = linwidth - 1, lastrow = linheight - 1;
    const uint8_t *const base = linbase;
    const int32_t *const rows = linrows;
    const auto inside = [](int64_t first, int64_t step, int32_t n, int32_t last) {
        const int64_t end = first + step * (n - 1);
        return first >= 0 && end >= 0 && (first >> 16) <= last && (end >> 16) <= last;
    };
    if (count > 0 && inside(u, du, count, lastcolumn) && inside(v, dv, count, lastrow)) {
        for (int32_t k = 0; k < count; ++k, d += Bytes, u += du, v += dv)
            put(d, base + rows[v >> 16] + (u >> 16) * Bytes);
        return;
    }
    for (int32_t k = 0; k < count; ++k, d += Bytes, u += du, v += dv) {
        const int32_t column = std::clamp(u >> 16, 0, lastcolumn);
        const int32_t row = std::clamp(v >> 16, 0, lastrow);
        put(d, base + rows[row] + column * Bytes);
    }
}

inline void shadow(uint8_t *d, uint8_t texel) {
    if (texel < 254)
        *d = texel;
    else if (texel == 254)
        *d = remaptable[*d];
}

void linspan8(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) { *p = *t; });
}
void linspan8key(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) {
        if (*t != 255) *p = *t;
    });
}
void linspan8shadow(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) { shadow(p, *t); });
}
// Bilinear samples of an ARGB texture blended in, at the pixel's own column and row.
void linspangeneric(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    const window &w = currentwindow;
    const int64_t offset = d - w.pixels;
    const int32_t row = int32_t(offset / w.stride);
    const int32_t bytes = w.bpp == 15 ? 2 : std::max(1, w.bpp / 8);
    const int32_t column = int32_t((offset - int64_t(row) * w.stride) / bytes);
    texspanbilinear(lintexture, u, v, lindu, lindv, column, row, count);
}
void linspan8trans(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) { *p = palettemap[*t]; });
}
void linspan8transkey(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) {
        if (palettemap[*t] != 255) *p = palettemap[*t];
    });
}
void linspan8transshadow(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) { shadow(p, palettemap[*t]); });
}
void linspan8blend(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    if (!texblendtables) return; // no tables, nothing to blend through
    linloop<1>(u, v, d, count, [](uint8_t *p, const uint8_t *t) {
        if (const uint8_t *table = texblendtables[*t]) *p = table[*p];
    });
}
void linspan16(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<2>(u, v, d, count, [](uint8_t *p, const uint8_t *t) { std::memcpy(p, t, 2); });
}
void linspan16key(int32_t u, int32_t v, uint8_t *d, int32_t count) {
    linloop<2>(u, v, d, count, [](uint8_t *p, const uint8_t *t) {
        if (t[0] | t[1]) std::memcpy(p, t, 2);
    });
}

// clang-format off
constexpr linspanfunc kSpans[16] = {
    linspan8, linspan8key, linspan8shadow, linspangeneric,
    linspan8trans, linspan8transkey, linspan8transshadow, linspan8blend,
    linspan16, linspan16key, linspan16key, linspan16key,
    linspan16, linspan16key, linspan16key, linspan16key,
};
// clang-format on

void linedgesetup(polyedge *edge, const polypoint *screen, const polypoint *texture, int32_t i,
                  int32_t j) {
    polyedgesetup(edge, screen, i, j);
    if (edge->rows <= 0) return;
    // The same ordering as the flat set-up: the upper point first, the first given on a tie.
    int32_t top = i, bottom = j;
    if (screen[j].y < screen[i].y) std::swap(top, bottom);
    const float r = reciprocalof(edge->rows);
    edge->ustep = float(double(int64_t(texture[bottom].x) - texture[top].x) * r);
    edge->vstep = float(double(int64_t(texture[bottom].y) - texture[top].y) * r);
    edge->u = texture[top].x;
    edge->v = texture[top].y;
}

// The 16.16 value a biased double holds: its low 32 bits.
inline int32_t whole(double d) {
    return int32_t(uint32_t(int64_t(d)));
}

// One row between the chains: from the forward edge when it is left, else from the backward
// edge when the chains have crossed; clipped to the clip columns.
void linrow(linspanfunc span, int32_t row, polyedge &b, polyedge &f) {
    const window &w = currentwindow;
    const int32_t width = (b.x - (f.x & ~0xffff)) >> 16;
    int32_t start = 0, length = 0, u = 0, v = 0;
    if (width > 0) {
        start = f.x >> 16, length = width;
        u = whole(f.u), v = whole(f.v);
        lindu = int32_t(polyround(double(int64_t(whole(b.u)) - u) * floatreciprocal[width]));
        lindv = int32_t(polyround(double(int64_t(whole(b.v)) - v) * floatreciprocal[width]));
    } else if (width < 0) {
        start = b.x >> 16, length = std::max(1, (f.x - (b.x & ~0xffff)) >> 16);
        u = whole(b.u), v = whole(b.v);
        const float r = reciprocalof(length);
        lindu = int32_t(polyround(double(int64_t(whole(f.u)) - u) * r));
        lindv = int32_t(polyround(double(int64_t(whole(f.v)) - v) * r));
    }
    if (length > 0 && row >= w.miny && row < w.maxy) {
        if (start < w.minx) {
            const int32_t skip = w.minx - start;
            u += int32_t(int64_t(skip) * lindu), v += int32_t(int64_t(skip) * lindv);
            length -= skip, start = w.minx;
        }
        length = std::min(length, w.maxx - start);
        if (length > 0) span(u, v, w.pixels + w.rowtable[row] + w.columntable[start], length);
    }
    b.x += b.xstep, f.x += f.xstep;
    b.u = polyround(b.u + double(b.ustep)), b.v = polyround(b.v + double(b.vstep));
    f.u = polyround(f.u + double(f.ustep)), f.v = polyround(f.v + double(f.vstep));
}

} // namespace

void linpolyinit() {
    int32_t at = 0;
    for (int32_t s = 0; s < 10; ++s) {
        if (pow2slots[s]) continue;
        tablespace[at++] = 0;
        pow2slots[s] = at << 16;
        for (int32_t k = 0; k < 4 * (1 << s) + 2; ++k)
            tablespace[at++] = k << s;
    }
    tablespace[at++] = 0;
    const int32_t remaining = kTableSpace - at;
    if (remaining < 1024) {
        FATAL(kModule,
              "linpoly - LIBRARY ERROR, ROWTABLESPACE NEEDS TO BE LARGER (NEED %d MORE).\n",
              1024 - remaining);
        return;
    }
    polyedges = edgestore;
    initfloatreciprocals();
}

void settexrowtable(int32_t rowbytes, int32_t rows) {
    if (rowbytes != generalrowbytes) {
        generalrowbytes = rowbytes;
        generalbuilt = 0;
    }
    const int32_t need = rows + 2;
    if (generalbuilt >= need) return;
    const int32_t upto = (need + 3) & ~3;
    generalrows.resize(size_t(std::max<int32_t>(upto, int32_t(generalrows.size()))));
    for (int32_t i = generalbuilt; i < upto; ++i)
        generalrows[size_t(i)] = int32_t(std::min<int64_t>(int64_t(i) * rowbytes, INT32_MAX));
    generalbuilt = upto;
}

const int32_t *linpolyrowtable() {
    return linrows;
}
const int32_t *linpolypow2table(int32_t s) {
    if (s < 0 || s > 9 || pow2slots[s] <= 0) return nullptr;
    return &tablespace[pow2slots[s] >> 16];
}
int32_t linpolygeneralrows() {
    return generalbuilt;
}

int32_t linpoly(const shape *s, int32_t n, const polypoint *texture, const polypoint *screen,
                int32_t area, int32_t mode) {
    if (!polyedges) linpolyinit();
    if (!polyedges || n < 1 || n > POLYMAXPOINTS || mode < 0 || mode > 7) return 0;
    const window &w = currentwindow;
    const bool sixteen = w.bpp == 15 || w.bpp == 16;
    // The spans read and write bytes or 16-bit words: other depths are not drawn.
    if (!sixteen && w.bpp != 8) return 0;
    const linspanfunc span = kSpans[(sixteen ? 8 : 0) + mode];
    polybounds b = polygonbounds(n, screen);
    if (polyrejected(b)) return 0;
    const int64_t winding = area ? area : polyorientation(n, screen);
#ifndef NDEBUG
    // Debug builds keep texture points inside the texture (loaders check them).
    polypoint held[POLYMAXPOINTS];
    for (int32_t i = 0; i < n; ++i)
        held[i] = {std::clamp(texture[i].x, 0, std::max(0, shapewidth(s) * 65536 - 1)),
                   std::clamp(texture[i].y, 0, std::max(0, shapeheight(s) * 65536 - 1))};
    texture = held;
#endif
    if (polyneedsclip(b)) {
        if (b.minx < w.minx && (n = cliptexpolyleft(n, &screen, &texture)) < 3) return 0;
        if (b.maxx >= w.maxx && (n = cliptexpolyright(n, &screen, &texture)) < 3) return 0;
        if (b.miny < w.miny && (n = cliptexpolytop(n, &screen, &texture)) < 3) return 0;
        if (b.maxy >= w.maxy && (n = cliptexpolybottom(n, &screen, &texture)) < 3) return 0;
        b = polygonbounds(n, screen);
    }
    int32_t top = b.top;
    if (b.miny == b.maxy) {
        // One row: an edge at each end of it.
        auto end = [&](polyedge &e, int32_t i) {
            e = {double(texture[i].x),
                 double(texture[i].y),
                 0,
                 0,
                 int32_t(uint32_t(screen[i].x) << 16),
                 0,
                 b.miny,
                 1};
        };
        end(polyedges[winding >= 0 ? 0 : 1], b.left);
        end(polyedges[winding >= 0 ? 1 : 0], b.right);
        n = 2, top = 0;
    } else {
        for (int32_t i = 0; i < n; ++i)
            linedgesetup(&polyedges[i], screen, texture, i, i == 0 ? n - 1 : i - 1);
    }

    // Mode 3 samples ARGB texels on 8-bit windows; everything else reads texels of the
    // window's own type.
    const uint8_t want = mode == 3 && !sixteen ? SHAPE_32 : w.type;
    shape *converted = nullptr;
    if (shapetype(s) != want) {
        converted = convertshapetotype(s, want);
        if (!converted) return 0;
        s = converted;
    }
    lintexture = s;
    linbase = shapepixels(s);
    linwidth = std::max(1, shapewidth(s));
    linheight = std::max(1, shapeheight(s));
    const int32_t rowbytes = shaperowbytes(s);
    const int32_t shift = std::countr_zero(uint32_t(rowbytes));
    if (rowbytes > 0 && (rowbytes & (rowbytes - 1)) == 0 && shift <= 7 &&
        linheight <= 4 * rowbytes && pow2slots[shift] > 0) {
        linrows = &tablespace[pow2slots[shift] >> 16];
    } else {
        settexrowtable(rowbytes, linheight);
        linrows = generalrows.data();
    }
    const int32_t result = scanchains(
        b.miny, top, top + 1 == n ? 0 : top + 1, n,
        [span](int32_t row, polyedge &back, polyedge &fwd) { linrow(span, row, back, fwd); });
    if (converted) purgemem(converted);
    return result;
}

int32_t linpolyshape(const shape *s, const polypoint *screen, int32_t area, int32_t mode) {
    const int32_t w = shapewidth(s) * 65536 - 1, h = shapeheight(s) * 65536 - 1;
    const polypoint texture[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return linpoly(s, 4, texture, screen, area, mode);
}

int32_t linpolyptrs(const shape *s, int32_t n, const polypoint *texture,
                    const polypoint *const *screen, int32_t area, int32_t mode) {
    if (n < 1 || n > POLYMAXPOINTS) return 0;
    polypoint local[POLYMAXPOINTS];
    for (int32_t i = 0; i < n; ++i)
        local[i] = *screen[i];
    return linpoly(s, n, texture, local, area, mode);
}
