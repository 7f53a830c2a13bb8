// Textured triangles and the texture span routines.
#include "lib/gfx/textri.h"

#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/polyfill.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstring>

// Maps triangles of a shape affinely onto the current window, one horizontal span a row, and holds
// the span routines that copy, colour-key, translate or darken texels. Integer calls widen their
// points to 16.16 and quads split into two such triangles; the triangle code then fills one offset
// table for its widest row and reuses it on each row. Texture base, offset list and byte size are
// globals that the spans read, so they must be set, with at least count offsets filled, before a
// span runs, and a later set-up replaces the earlier one. Depth, pixels and clip box come from the
// current window.
const uint8_t *texspanbase = nullptr;
const int32_t *texspanoffsets = nullptr;
int32_t texspanbytes = 0;
int32_t texoffsettable[TEXSPANMAX + 2];
uint16_t texpalette16[256];
const uint8_t *const *texblendtables = nullptr;

void settexspan(const uint8_t *base, const int32_t *offsets, int32_t bytes) {
    texspanbase = base;
    texspanoffsets = offsets;
    texspanbytes = bytes;
}

void settexblendtables(const uint8_t *const *tables) {
    texblendtables = tables;
}

void settexoffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t width,
                   int32_t length) {
    length = std::clamp(length, 0, TEXSPANMAX);
    // Rounds up to a whole pair, so a length of 5 writes 6 entries; the table needs room for the
    // extra one.
    const int32_t entries = 2 * ((length + 1) >> 1);
    // Each entry is computed from k in 64 bits rather than by repeated adding, so k * du cannot
    // overflow, and the shifts round down for negative coordinates too. With u = 32768, du = 98304
    // (1.5 texels) and no v, the entries are 0, 2, 3, 5.
    for (int32_t k = 0; k < entries; ++k)
        table[k] = int32_t(((u + int64_t(k) * du) >> 16) + ((v + int64_t(k) * dv) >> 16) * width);
}

// ---- span routines -------------------------------------------------------------------------

namespace {

// Runs put(destination pixel, texel) over the span. Texel addresses are held inside the texture
// whatever the offsets say, so bad texture coordinates cannot read outside it.
template <int TexelBytes, int PixelBytes, class Put>
void spanloop(int32_t destination, int32_t texel, int32_t count, Put put) {
    // Without one whole texel there is nothing valid to clamp to, so the span draws nothing. Only
    // the texture side is checked here: the destination must already be clipped by the caller.
    if (texspanbytes < TexelBytes || !texspanbase) return;
    constexpr int shift = TexelBytes == 4 ? 2 : TexelBytes == 2 ? 1 : 0;
    const int64_t last = texspanbytes - TexelBytes;
    uint8_t *d = currentwindow.pixels + destination;
    for (int32_t k = 0; k < count; ++k, d += PixelBytes) {
        int64_t at = texel + (int64_t(texspanoffsets[k]) << shift);
        // For a 32-byte texture of 2-byte texels the last start is 30, so an address of 34 reads
        // at 30 and one of -2 reads at 0.
        at = at < 0 ? 0 : at > last ? last : at;
        put(d, texspanbase + at);
    }
}

template <class Put8, class Put16, class Put32>
void bydepth(int32_t destination, int32_t texel, int32_t count, Put8 put8, Put16 put16,
             Put32 put32) {
    // The window's depth picks both the texel and the pixel size, so the texture set by settexspan
    // must have that same pixel size.
    switch (currentwindow.bpp) {
    case 8: spanloop<1, 1>(destination, texel, count, put8); break;
    case 15:
    case 16: spanloop<2, 2>(destination, texel, count, put16); break;
    case 32: spanloop<4, 4>(destination, texel, count, put32); break;
    default: break; // no other depth has a texture span
    }
}

// 16-bit pixel d darkened to three quarters / a half, without carries between 5-6-5 fields.
inline uint16_t threequarters(uint16_t d) {
    // The mask drops the bits that the shift moves into the field below, leaving a quarter of each
    // field to subtract. 0xFFFF minus 0x39E7 is 0xC618: 31, 63, 31 become 24, 48, 24.
    return uint16_t(d - ((d >> 2) & 0x39E7));
}
inline uint16_t half(uint16_t d) {
    // The mask clears the top bit of each field, where the neighbour's lowest bit lands: 0xFFFF
    // gives 0x7BEF, which is 15, 31, 15.
    return uint16_t((d >> 1) & 0x7BEF);
}

} // namespace

void texspan(int32_t destination, int32_t texel, int32_t count) {
    bydepth(
        destination, texel, count, [](uint8_t *d, const uint8_t *t) { *d = *t; },
        [](uint8_t *d, const uint8_t *t) { std::memcpy(d, t, 2); },
        [](uint8_t *d, const uint8_t *t) { std::memcpy(d, t, 4); });
}
// The processor-specific spans draw the same pixels.
void texspanmmx(int32_t destination, int32_t texel, int32_t count) {
    texspan(destination, texel, count);
}
void texspanp6(int32_t destination, int32_t texel, int32_t count) {
    texspan(destination, texel, count);
}

void texspankey(int32_t destination, int32_t texel, int32_t count) {
    bydepth(
        destination, texel, count,
        [](uint8_t *d, const uint8_t *t) {
            if (*t != 255) *d = *t;
        },
        [](uint8_t *d, const uint8_t *t) {
            // Either byte being non-zero makes the texel visible, which tests the whole 16 bits
            // without an aligned read.
            if (t[0] | t[1]) std::memcpy(d, t, 2);
        },
        [](uint8_t *d, const uint8_t *t) {
            if (getle32(t)) std::memcpy(d, t, 4);
        });
}

void texspanpal16(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 2>(destination, texel, count,
                   [](uint8_t *d, const uint8_t *t) { putle16(d, texpalette16[*t]); });
}
void texspanpal16key(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 2>(destination, texel, count, [](uint8_t *d, const uint8_t *t) {
        if (*t != 255) putle16(d, texpalette16[*t]);
    });
}
void texspanpal16dark(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 2>(destination, texel, count, [](uint8_t *d, const uint8_t *t) {
        // Codes 253 and 254 read the destination back and darken it, so drawing over the same
        // pixel twice darkens it twice. Texel 255 matches no branch and writes nothing.
        if (*t < 253)
            putle16(d, texpalette16[*t]);
        else if (*t == 253)
            putle16(d, threequarters(getle16(d)));
        else if (*t == 254)
            putle16(d, half(getle16(d)));
    });
}

void texspantrans(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 1>(destination, texel, count,
                   [](uint8_t *d, const uint8_t *t) { *d = palettemap[*t]; });
}
void texspankeytrans(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 1>(destination, texel, count, [](uint8_t *d, const uint8_t *t) {
        // The key is tested after translation: a texel is left out when the map sends it to 255,
        // whatever its own value.
        if (palettemap[*t] != 255) *d = palettemap[*t];
    });
}

namespace {
// Values below 254 are plain colours, 254 sends the pixel already in the window through the remap
// table, and 255 falls through untouched.
inline void shadowtexel(uint8_t *d, uint8_t texel) {
    if (texel < 254)
        *d = texel;
    else if (texel == 254)
        *d = remaptable[*d];
}
} // namespace

void texspanshadow(int32_t destination, int32_t texel, int32_t count) {
    spanloop<1, 1>(destination, texel, count,
                   [](uint8_t *d, const uint8_t *t) { shadowtexel(d, *t); });
}
void texspantransshadow(int32_t destination, int32_t texel, int32_t count) {
    // The map is applied first, so 254 and 255 take their special meaning from the translated
    // value, not from the stored texel.
    spanloop<1, 1>(destination, texel, count,
                   [](uint8_t *d, const uint8_t *t) { shadowtexel(d, palettemap[*t]); });
}

// ---- triangles -----------------------------------------------------------------------------

namespace {

// Bytes a pixel of the texture or the window takes for the triangle spans (0: not drawable).
int pixelbytes(int bits) {
    return bits == 32 ? 4 : (bits == 15 || bits == 16) ? 2 : bits == 8 ? 1 : 0;
}

int64_t slope(int64_t difference, int64_t dy) {
    // A flat edge has no height to divide by and gets 0; it spans no rows, so that step is never
    // used to draw. An edge going 3 pixels across in 2 rows gives 98304, or 1.5.
    return dy ? difference * 65536 / dy : 0;
}

// One side of the triangle in 16.16: x on the current row and what to add for the next. The 64-bit
// fields leave room for multiplying the step by many skipped rows.
struct edgewalk {
    int64_t x, step;
};

void texturetriangle(const shape *s, const int32_t *texture, const int32_t *screen, bool keyed) {
    const window &w = currentwindow;
    const int size = pixelbytes(shapetypebits(shapetype(s)));
    // Only pixel sizes are compared, so a 15-bit texture is copied unconverted to a 16-bit window.
    if (!size || size != pixelbytes(w.bpp)) return;
    const int shift = size == 4 ? 2 : size == 2 ? 1 : 0;
    const int32_t width = shapewidth(s), height = shapeheight(s);
    if (width <= 0 || height <= 0) return;
    const texspanfunc span = keyed ? texspankey : texspan;
    settexspan(shapepixels(s), texoffsettable, width * height * size);

    // Bottom: the largest y (a later point only when strictly larger); top likewise.
    int b = 0, t = 0;
    if (screen[3] > screen[1]) b = 1;
    if (screen[5] > screen[2 * b + 1]) b = 2;
    if (screen[3] < screen[1]) t = 1;
    if (screen[5] < screen[2 * t + 1]) t = 2;
    if (t == b) return; // three equal y
    // Top and bottom are two different indices out of 0, 1 and 2, and this yields the third: 0 and
    // 1 give 2, 0 and 2 give 1, 1 and 2 give 0.
    const int m = 3 - (t | b);
    const int64_t xt = screen[2 * t], yt = screen[2 * t + 1], xm = screen[2 * m],
                  ym = screen[2 * m + 1], xb = screen[2 * b], yb = screen[2 * b + 1];
    const int64_t ut = texture[2 * t], vt = texture[2 * t + 1], um = texture[2 * m],
                  vm = texture[2 * m + 1], ub = texture[2 * b], vb = texture[2 * b + 1];

    const int64_t tall = yb - yt;
    if (tall < 65536) return;
    // Where the long edge, top to bottom, crosses the middle vertex's height. The distance from
    // there to the middle vertex is the widest row, and its sign tells which side the middle
    // vertex is on.
    const int64_t xlong = xt + (xb - xt) * (ym - yt) / tall;
    const int64_t across = xm - xlong;
    const int64_t wide = across < 0 ? -across : across;
    // Under one pixel wide, the division by across below would give huge steps; from TEXSPANMAX
    // pixels on, the offset table would be too short.
    if (wide < 65536 || wide >= int64_t(TEXSPANMAX) * 65536) return;
    const int64_t ulong = ub + (ut - ub) * (yb - ym) / tall;
    const int64_t vlong = vb + (vt - vb) * (yb - ym) / tall;
    // An affine map has the same texture step per pixel on every row, so it is measured once on
    // the widest row. The signs cancel when the middle vertex is on the left: -8 texels over -4
    // pixels is still 2 a pixel.
    const int64_t du = (um - ulong) * 65536 / across, dv = (vm - vlong) * 65536 / across;
    const int32_t length = int32_t(wide >> 16) + 1;
    // Offsets are built from a texel's centre (0.5, 0.5), as one table serves rows that start at
    // different fractions; each row adds its own whole-texel start.
    settexoffsets(texoffsettable, 32768, 32768, int32_t(du), int32_t(dv), width, length);
    const int32_t built = 2 * ((length + 1) >> 1);

    const bool middleleft = across < 0;
    edgewalk left{xt, middleleft ? slope(xm - xt, ym - yt) : slope(xb - xt, yb - yt)};
    edgewalk right{xt, middleleft ? slope(xb - xt, yb - yt) : slope(xm - xt, ym - yt)};
    int64_t u = ut, v = vt;
    // u and v belong to the left end of a row, so they follow whichever edge is on the left.
    int64_t ustep = middleleft ? slope(um - ut, ym - yt) : slope(ub - ut, yb - yt);
    int64_t vstep = middleleft ? slope(vm - vt, ym - yt) : slope(vb - vt, yb - yt);

    int32_t row = int32_t(yt >> 16);
    // Draws from the current row up to but not including end. The captured edges and row carry
    // over to the next call, so the upper half must run before the lower.
    auto rows = [&](int32_t end) {
        end = std::min(end, w.maxy);
        if (row < w.miny && row < end) {
            // Rows above the clip box: step the edges past them at once.
            const int64_t k = std::min(w.miny, end) - row;
            left.x += k * left.step, right.x += k * right.step;
            u += k * ustep, v += k * vstep;
            row += int32_t(k);
        }
        for (; row < end; ++row) {
            int32_t start = int32_t(left.x >> 16);
            const int32_t stop = int32_t(right.x >> 16);
            int32_t count = stop - start;
            // With edges at 3 and 20 and a clip box from 5 to 15, the count goes from 17 to 12
            // here and to 10 after the left trim, drawing pixels 5 to 14.
            if (stop > w.maxx) count -= stop - w.maxx;
            int32_t skip = w.minx - start;
            if (skip >= 1) {
                count -= skip;
                start = w.minx;
            } else {
                skip = 0;
            }
            // Keeps the span within the filled part of the table. If skip is beyond it the count
            // drops below 1, so the table is not read at skip either.
            count = std::min(count, built - skip);
            if (count >= 1) {
                // The span reads the table from entry 0 again, so the offset of the clipped pixels
                // is added to the start of the row.
                int64_t first = (u >> 16) + (v >> 16) * width + texoffsettable[skip];
                // Held where its byte offset fits; the spans keep every texel inside.
                first = std::clamp<int64_t>(first, -(int64_t(1) << 28), int64_t(1) << 28);
                span(w.rowtable[row] + w.columntable[start], int32_t(first << shift), count);
            }
            left.x += left.step, right.x += right.step;
            u += ustep, v += vstep;
        }
    };
    rows(int32_t(ym >> 16));
    // The lower half: the short edge starts again at the middle vertex.
    if (middleleft) {
        // The left edge changes here, so u and v restart from the middle vertex with it. In the
        // other case the left edge is the long one and its u and v simply continue.
        left = {xm, slope(xb - xm, yb - ym)};
        u = um, v = vm;
        ustep = slope(ub - um, yb - ym), vstep = slope(vb - vm, yb - ym);
    } else {
        right = {xm, slope(xb - xm, yb - ym)};
    }
    rows(int32_t(yb >> 16));
}

// Integer points to pixel and texel centres in 16.16; false when a coordinate is too far out
// for 16.16 arithmetic.
bool tofixed(const shape *s, const int32_t *texture, const int32_t *screen, int32_t *ftex,
             int32_t *fscreen) {
    // The limit keeps each 16.16 value below 2^30 in size, so the conversion cannot overflow 32
    // bits. One bad coordinate refuses the whole triangle.
    for (int i = 0; i < 6; ++i)
        if (texture[i] < -POLYMAXCOORD || texture[i] > POLYMAXCOORD || screen[i] < -POLYMAXCOORD ||
            screen[i] > POLYMAXCOORD)
            return false;
    for (int i = 0; i < 6; ++i) {
        int32_t t = texture[i];
#ifndef NDEBUG
        // Debug builds keep texture points inside the texture (loaders check them).
        t = std::clamp(t, 0, std::max(0, (i & 1 ? shapeheight(s) : shapewidth(s)) - 1));
#else
        (void)s;
#endif
        // The half puts the point on a centre: 10 becomes 688128, or 10.5.
        ftex[i] = t * 65536 + 32768;
        fscreen[i] = screen[i] * 65536 + 32768;
    }
    return true;
}

void quad(const shape *s, const int32_t *corners,
          void (*triangle)(const shape *, const int32_t *, const int32_t *)) {
    shape *converted = nullptr;
    // The spans copy pixels as they are, so a shape of another type is drawn from a temporary
    // copy, released after both triangles. If the conversion fails nothing is drawn.
    if (shapetype(s) != currentwindow.type) {
        converted = convertshapetotype(s, currentwindow.type);
        if (!converted) return;
        s = converted;
    }
    // The last texel inside the one-texel inset: a width of 64 uses columns 1 to 62.
    const int32_t w = shapewidth(s) - 2, h = shapeheight(s) - 2;
    const int32_t first[6] = {1, 1, w, 1, w, h};
    const int32_t firstscreen[6] = {corners[0], corners[1], corners[2],
                                    corners[3], corners[4], corners[5]};
    // Shares the diagonal from corner 0 to corner 2 with the first triangle. Edges are walked from
    // their upper end, so both triangles compute the same x for it on each row. Range checks are
    // made per triangle: a bad corner 3 refuses this half only.
    const int32_t second[6] = {w, h, 1, h, 1, 1};
    const int32_t secondscreen[6] = {corners[4], corners[5], corners[6],
                                     corners[7], corners[0], corners[1]};
    triangle(s, first, firstscreen);
    triangle(s, second, secondscreen);
    if (converted) purgemem(converted);
}

} // namespace

void textrifixed(const shape *s, const int32_t *texture, const int32_t *screen) {
    texturetriangle(s, texture, screen, false);
}
void textrifixedkey(const shape *s, const int32_t *texture, const int32_t *screen) {
    texturetriangle(s, texture, screen, true);
}

void drawtextri(const shape *s, const int32_t *texture, const int32_t *screen) {
    int32_t ftex[6], fscreen[6];
    if (tofixed(s, texture, screen, ftex, fscreen)) textrifixed(s, ftex, fscreen);
}
void drawtextri2(const shape *s, const int32_t *texture, const int32_t *screen) {
    int32_t ftex[6], fscreen[6];
    if (tofixed(s, texture, screen, ftex, fscreen)) textrifixedkey(s, ftex, fscreen);
}

void drawshapequad(const shape *s, const int32_t *corners) {
    quad(s, corners, drawtextri);
}
void drawshapequad2(const shape *s, const int32_t *corners) {
    quad(s, corners, drawtextri2);
}

bool texpointsinside(const shape *s, int32_t n, const int32_t *points) {
    // Limits are exclusive at the top, so a width of 64 accepts u from 0 to 63. An empty list
    // passes.
    for (int32_t i = 0; i < n; ++i)
        if (points[2 * i] < 0 || points[2 * i] >= shapewidth(s) || points[2 * i + 1] < 0 ||
            points[2 * i + 1] >= shapeheight(s))
            return false;
    return true;
}
