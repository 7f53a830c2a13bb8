// Shape drawing: movdfl, the draw tables and their row routines, and the calls built on them.
#include "lib/gfx/draw.h"

#include "lib/gfx/blend.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstring>

static const char kModule[] = "lib/gfx/draw";

uint32_t fillpattern = 0;

namespace {

using u8 = uint8_t;

// ---- copies: one routine per pixel size; the processor-specific tables share them ----------

// 4-bit rows: whole bytes, then the even pixel of a last half byte (its low nibble).
void copy4(const u8 *s, u8 *d, int32_t n) {
    dwordcopy(s, d, size_t(n) / 2);
    if (n & 1) d[n / 2] = u8((d[n / 2] & 0xf0) | (s[n / 2] & 0x0f));
}
void copy8(const u8 *s, u8 *d, int32_t n) {
    dwordcopy(s, d, size_t(n));
}
void copy16(const u8 *s, u8 *d, int32_t n) {
    copypixels16(s, d, size_t(n));
}
void copy24(const u8 *s, u8 *d, int32_t n) {
    copypixels24(s, d, size_t(n));
}
void copy32(const u8 *s, u8 *d, int32_t n) {
    copypixels32(s, d, size_t(n));
}

// ---- transparent puts ---------------------------------------------------------------------

void put4(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        u8 v = (i & 1) ? u8(s[i >> 1] >> 4) : u8(s[i >> 1] & 15);
        if (!v) continue;
        u8 &b = d[i >> 1];
        b = (i & 1) ? u8((b & 0x0f) | (v << 4)) : u8((b & 0xf0) | v);
    }
}
void put8(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (s[i] != 0xff) d[i] = s[i];
}
void put16(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 2, d += 2)
        if (s[0] | s[1]) d[0] = s[0], d[1] = s[1];
}
void put24(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 3, d += 3)
        if (s[0] | s[1] | s[2]) d[0] = s[0], d[1] = s[1], d[2] = s[2];
}
void put32(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4, d += 4)
        if (s[3]) std::memcpy(d, s, 4);
}

// ---- fade and blend from ARGB --------------------------------------------------------------

u8 faderamp[256];
int32_t ramplevel = -1;
uint32_t fadelookup[256]; // the 8-to-16 path's scaled colour table

void setramp(int32_t level) {
    if (level == ramplevel) return;
    for (int i = 0; i < 256; ++i)
        faderamp[i] = u8(i * level / 256);
    ramplevel = level;
}

uint32_t ramped(uint32_t c) {
    return uint32_t(faderamp[c >> 24]) << 24 | uint32_t(faderamp[(c >> 16) & 255]) << 16 |
           uint32_t(faderamp[(c >> 8) & 255]) << 8 | faderamp[c & 255];
}

void fade8(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4) {
        uint32_t c = ramped(getle32(s));
        // A pixel faded to nothing leaves the window alone at every depth.
        if (!(c >> 24)) continue;
        d[i] = u8(rgbtopixel(blendrgb(c, getargb(d[i]))));
    }
}
void fade15(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4, d += 2)
        blend16<5>(ramped(getle32(s)), d);
}
void fade16(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4, d += 2)
        blend16<6>(ramped(getle32(s)), d);
}
void fade24(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4, d += 3) {
        uint32_t c = ramped(getle32(s));
        if (c >> 24) putle24(d, blendrgb(c, getle24(d)));
    }
}
void fade32(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, s += 4, d += 4) {
        uint32_t c = ramped(getle32(s));
        if (c >> 24) putle32(d, 0xFF000000u | blendrgb(c, getle32(d)));
    }
}
// 8-bit shape on a 16-bit window: the colour table was scaled once, per call.
void fadedrow8to16(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 2)
        blend16<6>(fadelookup[s[i]], d);
}

// ---- grabs: the window row back into the shape ---------------------------------------------

void grab4(const u8 *s, u8 *d, int32_t n) {
    u8 *into = const_cast<u8 *>(s);
    blockmove(d, into, size_t(n) / 2);
    if (n & 1) into[n / 2] = u8((into[n / 2] & 0xf0) | (d[n / 2] & 0x0f));
}
void grab8(const u8 *s, u8 *d, int32_t n) {
    blockmove(d, const_cast<u8 *>(s), size_t(n));
}
void grab16(const u8 *s, u8 *d, int32_t n) {
    blockmove(d, const_cast<u8 *>(s), size_t(n) * 2);
}
void grab24(const u8 *s, u8 *d, int32_t n) {
    blockmove(d, const_cast<u8 *>(s), size_t(n) * 3);
}
void grab32(const u8 *s, u8 *d, int32_t n) {
    blockmove(d, const_cast<u8 *>(s), size_t(n) * 4);
}

// ---- fills with fillpattern ---------------------------------------------------------------

void fill4(const u8 *, u8 *d, int32_t n) {
    blockfill(d, size_t(n) / 2, fillpattern);
    if (n & 1) d[n / 2] = u8((d[n / 2] & 0xf0) | (fillpattern & 0x0f));
}
void fill8(const u8 *, u8 *d, int32_t n) {
    blockfill(d, size_t(n), fillpattern);
}
void fill16(const u8 *, u8 *d, int32_t n) {
    blockfill(d, size_t(n) * 2, fillpattern);
}
void fill24(const u8 *, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 3)
        putle24(d, fillpattern);
}
void fill32(const u8 *, u8 *d, int32_t n) {
    blockfill(d, size_t(n) * 4, fillpattern);
}

int storagebits(int bits) {
    return bits == 15 ? 16 : bits;
}

drawrowfunc routinefordepth(const drawtable &t, int bpp) {
    switch (bpp) {
    case 4: return t.routine4;
    case 8: return t.routine8;
    case 15: return t.routine15;
    case 16: return t.routine16;
    case 24: return t.routine24;
    case 32: return t.routine32;
    default: return nullptr; // no table draws into 1-bit windows
    }
}

// The two stages of a row conversion, run through the library's row-filter call (its work area
// moves to the heap for rows wider than its stack area).
rowconverter stageconverter;
drawrowfunc stageroutine;
int32_t runconverter(const uint8_t *source, uint8_t *destination, int32_t count) {
    stageconverter(source, destination, count);
    return count;
}
int32_t runroutine(const uint8_t *source, uint8_t *destination, int32_t count) {
    stageroutine(source, destination, count);
    return count;
}

// Pixels between two checks of a display surface's lock.
constexpr int32_t kRelockPixels = 40000;

// Runs routine over the part of a width x height rectangle at (x, y) that lies in the current
// clip box. source: the rectangle's first pixel (null for fills), rows stride bytes apart,
// sourcebits bits a pixel. With a converter the rows go through it first.
void transfer(const uint8_t *source, int32_t stride, int sourcebits, int64_t x, int64_t y,
              int64_t width, int64_t height, drawrowfunc routine, rowconverter converter) {
    const window &w = currentwindow;
    if (!routine || width <= 0 || height <= 0) return;
    int64_t left = std::max<int64_t>(x, w.minx), right = std::min<int64_t>(x + width, w.maxx);
    int64_t top = std::max<int64_t>(y, w.miny), bottom = std::min<int64_t>(y + height, w.maxy);
    if (right <= left || bottom <= top) return;
    const int32_t count = int32_t(right - left), rows = int32_t(bottom - top);
    const int32_t dx = int32_t(left), dy = int32_t(top);
    sourcebits = storagebits(sourcebits);
    const uint8_t *from = source;
    if (from) from += (top - y) * stride + (left - x) * sourcebits / 8;

    if (converter) {
        RowRoutine savedfilter = rowfilter, savedroutine = rowroutine;
        stageconverter = converter;
        stageroutine = routine;
        rowfilter = runconverter;
        rowroutine = runroutine;
        int32_t drawn = 0;
        for (int32_t r = 0; r < rows; ++r, from += stride) {
            stackhookcall(from, w.pixels + w.rowtable[dy + r] + w.columntable[dx], count);
            drawn += count;
            if (w.surface && drawn > kRelockPixels) {
                if (!ensuresurfacelock()) break;
                drawn = 0;
            }
        }
        rowfilter = savedfilter;
        rowroutine = savedroutine;
        return;
    }
    if (w.surface) {
        // A display surface: one row at a time, its lock checked every so many pixels (the
        // window's pixel base is read again each row).
        int32_t drawn = 0;
        for (int32_t r = 0; r < rows; ++r) {
            routine(from, w.pixels + w.rowtable[dy + r] + w.columntable[dx], count);
            if (from) from += stride;
            drawn += count;
            if (drawn > kRelockPixels) {
                if (!ensuresurfacelock()) return;
                drawn = 0;
            }
        }
        return;
    }
    uint8_t *to = w.pixels + w.rowtable[dy] + w.columntable[dx];
    const int windowbits = storagebits(w.bpp);
    const bool wholesource = !from || (count == width && int64_t(stride) * 8 == count * sourcebits);
    const bool wholewindow =
        count == w.width && int64_t(w.stride) * 8 == int64_t(count) * windowbits &&
        w.rowtable[dy + rows - 1] - w.rowtable[dy] == int64_t(rows - 1) * w.stride;
    if (wholesource && wholewindow) {
        routine(from, to, count * rows);
        return;
    }
    for (int32_t r = 0; r < rows; ++r) {
        routine(from, w.pixels + w.rowtable[dy + r] + w.columntable[dx], count);
        if (from) from += stride;
    }
}

bool validshapetype(uint8_t type) {
    return !(type & SHAPE_PACKED) && shapetypetable[type & 0x7f];
}

// Nothing of a shape at (x, y) lies inside the current clip box.
bool outsideclip(const shape *s, int64_t x, int64_t y) {
    const window &w = currentwindow;
    return std::min<int64_t>(x + shapewidth(s), w.maxx) <= std::max<int64_t>(x, w.minx) ||
           std::min<int64_t>(y + shapeheight(s), w.maxy) <= std::max<int64_t>(y, w.miny);
}

// Fills a rectangle given in 64 bits, so no corner arithmetic can wrap.
void fillarea(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour) {
    switch (currentwindow.bpp) {
    case 4: fillpattern = (colour & 15) * 0x11111111u; break;
    case 8: fillpattern = (colour & 255) * 0x01010101u; break;
    case 15:
    case 16: fillpattern = (colour & 0xffff) * 0x10001u; break;
    default: fillpattern = colour;
    }
    drawtable &t = filldrawtable;
    transfer(nullptr, 0, 0, x, y, w, h,
             t.override ? t.override : routinefordepth(t, currentwindow.bpp), nullptr);
}

} // namespace

// clang-format off
drawtable plaindrawtable = {copy4, copy8, copy16, copy16, copy24, copy32, nullptr, 2, 0};
drawtable fpudrawtable = {copy4, copy8, copy16, copy16, copy24, copy32, nullptr, 2, 0};
drawtable mmxdrawtable = {copy4, copy8, copy16, copy16, copy24, copy32, nullptr, 2, 0};
drawtable putdrawtable = {put4, put8, put16, put16, put24, put32, nullptr, 0, 0};
drawtable effectsdrawtable = {nullptr, fade8, fade15, fade16, fade24, fade32, nullptr, 3, SHAPE_32};
drawtable grabdrawtable = {grab4, grab8, grab16, grab16, grab24, grab32, nullptr, 0, 0};
drawtable filldrawtable = {fill4, fill8, fill16, fill16, fill24, fill32, nullptr, 0, 0};
// clang-format on

void movdfl(const shape *s, int32_t x, int32_t y, drawtable *table) {
    const uint8_t type = shapetype(s);
    if (!validshapetype(type)) {
        FATAL(kModule, "movdfl - INVALID SHAPE TYPE ($%02x)\n", type);
        return;
    }
    const uint8_t required = uint8_t(table->sourcetype ? table->sourcetype : currentwindow.type);
    if (!required) {
        FATAL(kModule, "movdfl - INVALID TARGET (WINDOW) TYPE %d\n", required);
        return;
    }
    drawrowfunc routine =
        table->override ? table->override : routinefordepth(*table, currentwindow.bpp);
    // Nothing visible, or nothing this table can do at this depth: no conversion either.
    if (!routine || outsideclip(s, x, y)) return;

    const shape *from = s;
    shape *temporary = nullptr;
    rowconverter converter = nullptr;
    if (!table->override && type != required) {
        if (table == &grabdrawtable) {
            // The conversion would grab into a copy that is thrown away.
            FATAL(kModule, "movdfl - GRAB INTO A SHAPE OF ANOTHER TYPE ($%02x, WINDOW $%02x)\n",
                  type, required);
            return;
        }
        if (shapetypeindex(type) < 0 || shapetypeindex(required) < 0) {
            // A picture of a type this window cannot take (one changed byte of a bank makes
            // one) is left out, not the end of the program; told once while it is drawn again.
            static const shape *told = nullptr;
            if (told != s)
                debugprintf("movdfl - NO CONVERSION FROM $%02x TO $%02x, PICTURE SKIPPED\n", type,
                            required);
            told = s;
            return;
        }
        const int keyed = table->mode != 2;
        if (rowconverter one = getrowconverter(s, required, keyed)) {
            if (table->mode == 2)
                routine = one; // the plain converter writes straight into the window
            else
                converter = one;
        } else {
            temporary = convertshapedepth(s, required, table->mode == 1, keyed);
            if (!temporary) return;
            from = temporary;
        }
    }
    transfer(shapepixels(from), shaperowbytes(from), shapetypebits(shapetype(from)), x, y,
             shapewidth(from), shapeheight(from), routine, converter);
    if (temporary) purgemem(temporary);
}

// ---- families ------------------------------------------------------------------------------

// Each table's calls: at (x, y), at the shape's own position, centred on (x, y).
static void movdflatpos(const shape *s, drawtable *table) {
    movdfl(s, shapeposx(s), shapeposy(s), table);
}
static void movdflcentred(const shape *s, int32_t x, int32_t y, drawtable *table) {
    movdfl(s, x - shapecentrex(s), y - shapecentrey(s), table);
}

void drawshape(const shape *s, int32_t x, int32_t y) {
    movdfl(s, x, y, &plaindrawtable);
}
void drawshapexy(const shape *s, int32_t x, int32_t y) {
    movdfl(s, x, y, &plaindrawtable);
}
void drawshapeatpos(const shape *s) {
    movdflatpos(s, &plaindrawtable);
}
void drawshapecentred(const shape *s, int32_t x, int32_t y) {
    movdflcentred(s, x, y, &plaindrawtable);
}

void movdflmode(const shape *s, int32_t x, int32_t y) {
    movdfl(s, x, y, &fpudrawtable);
}
void movdflmodeatpos(const shape *s) {
    movdflatpos(s, &fpudrawtable);
}
void movdflmodecentred(const shape *s, int32_t x, int32_t y) {
    movdflcentred(s, x, y, &fpudrawtable);
}

void movdflmmx(const shape *s, int32_t x, int32_t y) {
    movdfl(s, x, y, &mmxdrawtable);
}
void movdflmmxatpos(const shape *s) {
    movdflatpos(s, &mmxdrawtable);
}
void movdflmmxcentred(const shape *s, int32_t x, int32_t y) {
    movdflcentred(s, x, y, &mmxdrawtable);
}

void putshape(const shape *s, int32_t x, int32_t y) {
    const int bits = shapetypebits(shapetype(s));
    putdrawtable.override = nullptr;
    putdrawtable.sourcetype = 0;
    // The transparent index becomes transparent in whatever colour lookup the conversion
    // builds; the palette itself is left alone.
    if (bits > 0 && bits <= 8) convtransparentindex = bits == 4 ? 0 : 255;
    if (bits == 8 && currentwindow.bpp == 16) {
        makeputlookup(s, putlookup);
        putdrawtable.override = putrow8to16;
        putdrawtable.sourcetype = SHAPE_8;
    }
    movdfl(s, x, y, &putdrawtable);
    putdrawtable.override = nullptr;
    putdrawtable.sourcetype = 0;
    convtransparentindex = -1;
}
void putshapexy(const shape *s, int32_t x, int32_t y) {
    putshape(s, x, y);
}
void putshapeatpos(const shape *s) {
    putshape(s, shapeposx(s), shapeposy(s));
}

void drawshapefaded(const shape *s, int32_t x, int32_t y, int32_t level) {
    // Levels beyond 256 would push channels past a byte.
    level = std::clamp(level, 0, 256);
    effectsdrawtable.override = nullptr;
    effectsdrawtable.sourcetype = SHAPE_32;
    if (shapetypebits(shapetype(s)) == 8 && currentwindow.bpp == 16) {
        uint32_t colours[256];
        const uint32_t *table = getshapepalette(s, colours);
        for (int i = 0; i < 256; ++i) {
            uint32_t c = table[i];
            if (level < 255)
                c = (((c >> 24) * level / 256) << 24) | ((((c >> 16) & 255) * level / 256) << 16) |
                    ((((c >> 8) & 255) * level / 256) << 8) | ((c & 255) * level / 256);
            fadelookup[i] = c;
        }
        effectsdrawtable.override = fadedrow8to16;
        effectsdrawtable.sourcetype = SHAPE_8;
    } else {
        setramp(level);
    }
    movdfl(s, x, y, &effectsdrawtable);
    effectsdrawtable.override = nullptr;
    effectsdrawtable.sourcetype = SHAPE_32;
}
void drawshapefadedatpos(const shape *s, int32_t level) {
    drawshapefaded(s, shapeposx(s), shapeposy(s), level);
}
void drawshapefadedcentred(const shape *s, int32_t x, int32_t y, int32_t level) {
    drawshapefaded(s, x - shapecentrex(s), y - shapecentrey(s), level);
}

void drawshapesetpos(shape *s, int32_t x, int32_t y) {
    movdfl(s, x, y, &grabdrawtable);
    setshapefield(s, 12, x);
    setshapefield(s, 14, y);
}
void drawshapesetposatpos(shape *s) {
    drawshapesetpos(s, shapeposx(s), shapeposy(s));
}
void drawshapecentredsetpos(shape *s, int32_t x, int32_t y) {
    drawshapesetpos(s, x - shapecentrex(s), y - shapecentrey(s));
}

// ---- rectangles and lines ------------------------------------------------------------------

void fillrect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    fillarea(x, y, w, h, colour);
}

void drawbox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const int64_t width = int64_t(x1) - x0 + 1, inner = int64_t(y1) - y0 - 1;
    fillarea(x0, y0, width, 1, colour);
    fillarea(x1, int64_t(y0) + 1, 1, inner, colour);
    fillarea(x0, int64_t(y0) + 1, 1, inner, colour);
    fillarea(x0, y1, width, 1, colour);
}

void setcliprect(window *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    w->minx = std::clamp(x0, 0, w->width);
    w->maxx = std::clamp(x1, 0, w->width);
    w->miny = std::clamp(y0, 0, w->height);
    w->maxy = std::clamp(y1, 0, w->height);
}

int32_t clipline(int32_t *px0, int32_t *py0, int32_t *px1, int32_t *py1) {
    const window &w = currentwindow;
    const int64_t minx = w.minx, miny = w.miny, maxx = w.maxx, maxy = w.maxy;
    auto inside = [&](int64_t x, int64_t y) {
        return x >= minx && x < maxx && y >= miny && y < maxy;
    };
    int64_t x0 = *px0, y0 = *py0, x1 = *px1, y1 = *py1;
    if (inside(x0, y0) && inside(x1, y1)) return 1;
    if ((x0 >= maxx && x1 >= maxx) || (x0 < minx && x1 < minx) || (y0 >= maxy && y1 >= maxy) ||
        (y0 < miny && y1 < miny))
        return 0;
    // Products in 64 bits: coordinates far outside the window must not wrap.
    if (x1 < x0) std::swap(x0, x1), std::swap(y0, y1);
    if (x0 < minx && x0 != x1) {
        y0 += (y1 - y0) * (minx - x0) / (x1 - x0);
        x0 = minx;
    }
    if (x1 >= maxx && x0 != x1) {
        y1 = y0 + (y1 - y0) * (maxx - x0) / (x1 - x0);
        x1 = maxx - 1;
    }
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    if (y0 < miny && y0 != y1) {
        x0 += (x1 - x0) * (miny - y0) / (y1 - y0);
        y0 = miny;
    }
    if (y1 >= maxy && y0 != y1) {
        x1 = x0 + (maxy - y0) * (x1 - x0) / (y1 - y0);
        y1 = maxy - 1;
    }
    // Every value lies between the old ends or on the box, so it fits again.
    *px0 = int32_t(x0), *py0 = int32_t(y0), *px1 = int32_t(x1), *py1 = int32_t(y1);
    return inside(x0, y0) && inside(x1, y1);
}
