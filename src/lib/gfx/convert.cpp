/*
 * Converts shapes between pixel formats and reads pixels of the current window. A conversion is a
 * route of single steps: nextsteptable names the format to make next, and the converter tables
 * hold the row function for that same step, so they must agree cell by cell. convertshapedepth
 * walks the route and builds a new shape for each step. Steps that leave the palette read global
 * lookups that buildlookups must fill first, so conversions share state and cannot be interleaved.
 */
#include "lib/gfx/convert.h"

#include "lib/gfx/palette.h"
#include "lib/gfx/pixel.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <cstring>

static const char kModule[] = "lib/gfx/convert";

uint32_t convlookup32[256];
uint16_t convlookup16[256];
// A palette index from 0 to 255 whose lookup entry is turned to 0; -1, like other values outside
// that range, means none.
int32_t convtransparentindex = -1;

// clang-format off
const uint8_t nextsteptable[CONVERTFORMATS][CONVERTFORMATS] = {
    {0x7a, 0x7b, 0x7e, 0x78, 0x7b, 0x7b, 0x7b, 0x7e},
    {0x7a, 0x7b, 0x7e, 0x78, 0x7f, 0x7d, 0x7d, 0x7e},
    {0x78, 0x78, 0x7e, 0x78, 0x78, 0x7d, 0x7d, 0x42},
    {0x7b, 0x7b, 0x7e, 0x78, 0x7f, 0x7d, 0x7d, 0x7e},
    {0x7d, 0x7d, 0x7d, 0x7d, 0x7f, 0x7d, 0x7d, 0x7d},
    {0x78, 0x78, 0x7e, 0x78, 0x7f, 0x7d, 0x6d, 0x7e},
    {0x7d, 0x7d, 0x7d, 0x7d, 0x7d, 0x7d, 0x6d, 0x7d},
    {0x7e, 0x7e, 0x7e, 0x7e, 0x7e, 0x7e, 0x7e, 0x42},
};
// clang-format on

int shapetypeindex(uint8_t type) {
    // The numbers are the row and column order of nextsteptable and the converter tables. 0x40,
    // 0x41 and 0x43 share the index of a plain type and convert like it. Callers test for -1
    // before they index a table.
    switch (type) {
    case 0x7a:
    case 0x40: return 0;
    case 0x7b:
    case 0x41: return 1;
    case 0x7e: return 2;
    case 0x78: return 3;
    case 0x7f:
    case 0x43: return 4;
    case 0x7d: return 5;
    case 0x6d: return 6;
    case 0x42: return 7;
    default: return -1;
    }
}

// ---- row converters --------------------------------------------------------------------------

namespace {

using u8 = uint8_t;

// Two pixels share a byte, rounded up: 5 pixels copy 3 bytes.
void copy4(const u8 *s, u8 *d, int32_t n) {
    std::memcpy(d, s, size_t(n + 1) / 2);
}
void copy8(const u8 *s, u8 *d, int32_t n) {
    std::memcpy(d, s, size_t(n));
}
void copy16(const u8 *s, u8 *d, int32_t n) {
    std::memcpy(d, s, size_t(n) * 2);
}
void copy24(const u8 *s, u8 *d, int32_t n) {
    std::memcpy(d, s, size_t(n) * 3);
}
void copy32(const u8 *s, u8 *d, int32_t n) {
    std::memcpy(d, s, size_t(n) * 4);
}

// The even pixel sits in the low nibble: byte 0x53 holds 3, then 5.
inline u8 nibble(const u8 *s, int32_t i) {
    return (i & 1) ? u8(s[i >> 1] >> 4) : u8(s[i >> 1] & 15);
}

void c4to8(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        d[i] = nibble(s, i);
}

// Each write keeps the byte's other nibble, so after an odd count the last high nibble is whatever
// the target held. Indices above 15 lose their upper bits: 0x1F is stored as 0xF.
void c8to4(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        u8 &b = d[i >> 1];
        b = (i & 1) ? u8((b & 0x0f) | (s[i] << 4)) : u8((b & 0xf0) | (s[i] & 0x0f));
    }
}

// Writes two pixels per 32-bit store, the first in the low half, which goes to the lower address.
// An odd last pixel is written alone so that the row is not overrun.
void c4to16(const u8 *s, u8 *d, int32_t n) {
    int32_t i = 0;
    for (; i + 1 < n; i += 2, d += 4)
        putle32(d, convlookup16[s[i >> 1] & 15] | (uint32_t(convlookup16[s[i >> 1] >> 4]) << 16));
    if (i < n) putle16(d, convlookup16[s[i >> 1] & 15]);
}

void c8to16(const u8 *s, u8 *d, int32_t n) {
    int32_t i = 0;
    for (; i + 1 < n; i += 2, d += 4)
        putle32(d, convlookup16[s[i]] | (uint32_t(convlookup16[s[i + 1]]) << 16));
    if (i < n) putle16(d, convlookup16[s[i]]);
}

void c8to24(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 3)
        putle24(d, convlookup32[s[i]]);
}

void c8to32(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 4)
        putle32(d, convlookup32[s[i]]);
}

// F converts one pixel. As a template argument it makes each instance a plain row function that
// fits the converter tables.
template <uint16_t (*F)(uint32_t)> void c16to16(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        putle16(d + 2 * i, F(getle16(s + 2 * i)));
}

template <uint32_t (*F)(uint32_t)> void c16to32(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        putle32(d + 4 * i, F(getle16(s + 2 * i)));
}

template <uint16_t (*F)(uint32_t)> void c32to16(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        putle16(d + 2 * i, F(getle32(s + 4 * i)));
}

// The results are indices into paletteshadow, not into a palette carried by the shape. Without an
// inverse table, each pixel costs a nearest-colour search.
void c565to8(const u8 *s, u8 *d, int32_t n) {
    const uint8_t *inverse = inversetable;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t w = getle16(s + 2 * i);
        d[i] = inverse ? inverse[pix565toinverse(w)]
                       : u8(nearestcolour(paletteshadow, pix565torgb(w)));
    }
}

// Stores blue, green, red. The channels are only shifted up, with their low bits left at 0, so
// 0xFFFF becomes F8 FC F8.
void c565to24(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 3) {
        uint32_t w = getle16(s + 2 * i);
        d[0] = u8((w & 0x1f) << 3);
        d[1] = u8(((w >> 5) & 0x3f) << 2);
        d[2] = u8((w >> 11) << 3);
    }
}

void c24to32(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        putle32(d + 4 * i, 0xFF000000u | getle24(s + 3 * i));
}

void c32to24(const u8 *s, u8 *d, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        putle24(d + 3 * i, getle32(s + 4 * i));
}

// These wrappers give the pixel functions the exact signature that the row templates take as F; k
// marks the keyed forms and p the plain ones.
uint16_t to4444(uint32_t c) {
    return pixargbto4444(c);
}
uint16_t k565(uint32_t c) {
    return pixargbto565keyed(c);
}
uint16_t p565(uint32_t c) {
    return pixargbto565(c);
}
uint16_t k555(uint32_t c) {
    return pixargbto555keyed(c);
}
uint16_t p555(uint32_t c) {
    return pixargbto555(c);
}
uint16_t to565(uint32_t w) {
    return pix555to565(w);
}
uint16_t to555(uint32_t w) {
    return pix565to555(w);
}
uint16_t swap555(uint32_t w) {
    return pix555swap(w);
}
uint32_t from565(uint32_t w) {
    return pix565toargb(w);
}
uint32_t from555(uint32_t w) {
    return pix555toargb(w);
}
uint32_t from4444(uint32_t w) {
    return pix4444toargb(w);
}

// One set per kind; the two differ only in the ARGB to 16-bit steps. [source][target], each
// entry the converter of the step nextsteptable[source][target].
#define KEYED_OR_PLAIN(K555, K565)                                                                 \
    {                                                                                              \
        {copy4, c4to8, c4to16, c4to16, c4to8, c4to8, c4to8, c4to16},                               \
            {c8to4, copy8, c8to16, c8to16, c8to24, c8to32, c8to32, c8to16},                        \
            {c16to16<to565>, c16to16<to565>,   copy16,           c16to16<to565>,                   \
             c16to16<to565>, c16to32<from555>, c16to32<from555>, c16to16<swap555>},                \
            {c565to8,  c565to8,          c16to16<to555>,   copy16,                                 \
             c565to24, c16to32<from565>, c16to32<from565>, c16to16<to555>},                        \
            {c24to32, c24to32, c24to32, c24to32, copy24, c24to32, c24to32, c24to32},               \
            {c32to16<K565>, c32to16<K565>, c32to16<K555>,   c32to16<K565>,                         \
             c32to24,       copy32,        c32to16<to4444>, c32to16<K555>},                        \
            {c16to32<from4444>,                                                                    \
             c16to32<from4444>,                                                                    \
             c16to32<from4444>,                                                                    \
             c16to32<from4444>,                                                                    \
             c16to32<from4444>,                                                                    \
             c16to32<from4444>,                                                                    \
             copy16,                                                                               \
             c16to32<from4444>},                                                                   \
            {c16to16<swap555>, c16to16<swap555>, c16to16<swap555>, c16to16<swap555>,               \
             c16to16<swap555>, c16to16<swap555>, c16to16<swap555>, copy16},                        \
    }

// The two tables differ only in the row for 32-bit sources. For palette sources the converters are
// the same, and buildlookups applies keyed when it fills convlookup16.
const rowconverter kKeyed[CONVERTFORMATS][CONVERTFORMATS] = KEYED_OR_PLAIN(k555, k565);
const rowconverter kPlain[CONVERTFORMATS][CONVERTFORMATS] = KEYED_OR_PLAIN(p555, p565);
#undef KEYED_OR_PLAIN

int typebits(uint8_t type) {
    return shapetypebits(type);
}

// Fills the lookups for a palette-indexed source whose step leaves the palette behind.
void buildlookups(const shape *s, uint8_t steptype, int usedisplaypalette, int keyed) {
    // By the display palette, index i takes paletteshadow[palettemap[i]]; otherwise the colours
    // come from the shape itself.
    if (usedisplaypalette) {
        for (int i = 0; i < 256; ++i)
            convlookup32[i] = paletteshadow[palettemap[i]];
    } else {
        getshapepalette(s, convlookup32);
    }
    // Has to come before convlookup16 is derived, so that the 16-bit entry is made from the
    // cleared colour too.
    if (convtransparentindex >= 0 && convtransparentindex < 256)
        convlookup32[convtransparentindex] = 0;
    if (steptype == SHAPE_16)
        for (int i = 0; i < 256; ++i)
            convlookup16[i] =
                keyed ? pixargbto565keyed(convlookup32[i]) : pixargbto565(convlookup32[i]);
    else if (steptype == SHAPE_15)
        for (int i = 0; i < 256; ++i)
            convlookup16[i] =
                keyed ? pixargbto555keyed(convlookup32[i]) : pixargbto555(convlookup32[i]);
}

constexpr uint32_t kGuard = 0x43534850; // "CSHP"

} // namespace

// Serves only targets one step away: 8-bit to 32-bit works, but 4-bit to 32-bit goes through 8
// bits and gives null. The returned function reads the global lookups filled here, so it must be
// used before another call or conversion refills them.
rowconverter getrowconverter(const shape *s, uint8_t target, int keyed) {
    int si = shapetypeindex(shapetype(s)), ti = shapetypeindex(target);
    if (si < 0 || ti < 0 || nextsteptable[si][ti] != target) return nullptr;
    if (typebits(shapetype(s)) <= 8 && typebits(target) > 8) buildlookups(s, target, 0, keyed);
    return (keyed ? kKeyed : kPlain)[si][ti];
}

// Success gives a new block even when the type already matches, as the step is then a copy. The
// caller releases it with purgemem; s is never freed here.
shape *convertshapedepth(const shape *s, uint8_t target, int usedisplaypalette, int keyed) {
    const shape *current = s;
    shape *made = nullptr;
    // The longest route in the table takes four steps, as from 24-bit to 4-bit: 0x7f, 0x7d, 0x78,
    // 0x7b, 0x7a. The limit of ten ends the loop should a changed table go in a circle.
    for (int step = 0; step < 10; ++step) {
        uint8_t type = shapetype(current);
        // A refusal gives back the intermediate shape it made, so the caller holds nothing.
        const auto refuse = [&made]() -> shape * {
            if (made) purgemem(made);
            return nullptr;
        };
        int si = shapetypeindex(type);
        if (si < 0) {
            FATAL(kModule, "convertshapedepth - INVALID SOURCE SHAPE TYPE ($%02x)\n", type);
            return refuse();
        }
        int ti = shapetypeindex(target);
        if (ti < 0) {
            FATAL(kModule, "convertshapedepth - INVALID DESTINATION SHAPE TYPE SPECIFIED ($%02x)\n",
                  target);
            return refuse();
        }
        // Format and converter come from the same cell and belong together. From 0x7e to 0x7a the
        // steps are 0x78, 0x7b and then 0x7a.
        uint8_t steptype = nextsteptable[si][ti];
        rowconverter convert = (keyed ? kKeyed : kPlain)[si][ti];
        int frombits = typebits(type), tobits = typebits(steptype);
        // Indices keep their meaning through the palette-indexed steps (4 to 8 bits and back),
        // but the step's copy carries no colour table: colours come from the caller's shape.
        if (frombits <= 8 && tobits > 8)
            buildlookups(getshapeclut(current) ? current : s, steptype,
                         usedisplaypalette && step == 0, keyed);

        int32_t width = shapewidth(current), height = shapeheight(current);
        // A negative size is treated as empty: the result is a head and the guard, with no rows
        // between.
        if (width < 0) width = 0;
        if (height < 0) height = 0;
        int32_t fromstride = shaperowbytes(current);
        int32_t stride = shaperowbytesfor(steptype, width);
        // Computed in 64 bits so that the test below sees an oversized product before it is cut to
        // 32 bits. The 4 extra bytes hold the guard.
        int64_t size = SHAPEHEADBYTES + int64_t(stride) * height + 4;
        if (size > INT32_MAX) {
            FATAL(kModule, "convertshapedepth - SHAPE TOO LARGE. %dx%dx%d\n", width, height,
                  tobits);
            return refuse();
        }
        char name[32];
        std::snprintf(name, sizeof name, "%dto%d", frombits, tobits);
        auto *next = static_cast<shape *>(safereservemem(name, int32_t(size), gfxmemflags));
        if (!next) return refuse();
        // Zeroing covers bytes the converters do not set, such as row padding and the spare nibble
        // of an odd 4-bit row.
        std::memset(next, 0, size_t(size));
        setshapehead(next, steptype, 0, width, height, shapecentrex(current), shapecentrey(current),
                     shapeposx(current), shapeposy(current));
        // The marker sits right behind the last row. A converter that writes on past the pixels
        // changes it, and the check after the loop then discards the shape.
        uint8_t *guard = shapepixels(next) + int64_t(stride) * height;
        putbe32(guard, kGuard);
        const uint8_t *from = shapepixels(current);
        uint8_t *to = shapepixels(next);
        for (int32_t row = 0; row < height; ++row, from += fromstride, to += stride)
            convert(from, to, width);
        if (getbe32(guard) != kGuard) {
            FATAL(kModule, "convshp - SENTINAL CORRUPTED. %dx%dx%d->%dx%dx%d\n", width, height,
                  frombits, width, height, tobits);
            purgemem(next);
            return refuse();
        }
        // Freed only now, because this step was still reading from it. In the first step made is
        // null and current is the caller's shape, which stays.
        if (made) purgemem(made);
        made = next;
        current = next;
        // The padded types are never produced: their same-depth plain type is as near as the
        // table goes.
        if (steptype == target || ((target & 0xf0) == 0x40 && shapetypeindex(steptype) == ti))
            return made;
    }
    return made;
}

shape *convertshapetotype(const shape *s, uint8_t target) {
    return convertshapedepth(s, target, 0, 1);
}

shape *convertshapetobpp(const shape *s, int bpp) {
    return convertshapedepth(s, shapetypeforbpp(bpp), 0, 1);
}

// Fills the caller's 256 entries and returns the same pointer. Entry 255 ends as 0, whatever the
// palette holds there.
uint32_t *makeputlookup(const shape *s, uint32_t *buffer) {
    uint16_t colours[256];
    getshapepalette16(s, colours);
    for (int i = 0; i < 256; ++i)
        buffer[i] = colours[i];
    buffer[255] = 0;
    return buffer;
}

// ---- pixels of the current window ------------------------------------------------------------

uint32_t getargb(uint32_t value) {
    int bpp = currentwindow.bpp;
    switch (bpp) {
    case 15:
        if (value >= 0x10000)
            FATAL(kModule,
                  "getargb - INVALID 15 BIT COLOUR.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR "
                  "COLOUR %d ($%x).\n",
                  bpp, value, value);
        // Channels are widened by shifting, with low bits and alpha left at 0: 0x7FFF gives
        // 0xF8F8F8. Bit 15 is ignored.
        return (((value >> 10) & 0x1f) << 19) | (((value >> 5) & 0x1f) << 11) |
               ((value & 0x1f) << 3);
    case 16:
        if (value >= 0x10000)
            FATAL(kModule,
                  "getargb - INVALID 16 BIT COLOUR.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR "
                  "COLOUR %d ($%x).\n",
                  bpp, value, value);
        return ((value >> 11) << 19) | (((value >> 5) & 0x3f) << 10) | ((value & 0x1f) << 3);
    case 24:
    case 32: return value;
    default:
        if (value > 255)
            FATAL(kModule,
                  "getargb - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR "
                  "COLOUR INDEX %d ($%x).\n",
                  bpp, value, value);
        // An index out of range gives 0 if the report returns, in place of a read past the 256
        // palette entries.
        return value > 255 ? 0 : paletteshadow[value];
    }
}

uint32_t readpixel(int32_t x, int32_t y) {
    const window &w = currentwindow;
    if (w.bpp != 4 && w.bpp != 8 && w.bpp != 15 && w.bpp != 16 && w.bpp != 24 && w.bpp != 32) {
        FATAL(kModule, "readpixel - INVALID CURRENTWINDOW. BPP %d\n", w.bpp);
        return 0;
    }
    // Outside the clip box the result is 0, which a caller cannot tell from a pixel that holds 0.
    // The test also bounds the indices into rowtable and columntable.
    if (x < w.minx || x >= w.maxx || y < w.miny || y >= w.maxy) return 0;
    // Both tables add byte offsets. At 4 bits a byte holds two pixels, and x & 1 picks the nibble,
    // the low one for even x. The value returned is raw; getargb turns it into a colour.
    const uint8_t *p = w.pixels + w.rowtable[y] + w.columntable[x];
    switch (w.bpp) {
    case 4: return (x & 1) ? uint32_t(*p >> 4) : uint32_t(*p & 15);
    case 8: return *p;
    case 15:
    case 16: return getle16(p);
    case 24: return getle24(p);
    default: return getle32(p);
    }
}

uint32_t readpixelxy(int32_t x, int32_t y) {
    return readpixel(x, y);
}

// Depths not listed, 4 bits included, share index 0.
int depthindex(int bpp) {
    switch (bpp) {
    case 8: return 1;
    case 15: return 2;
    case 16: return 3;
    case 24: return 4;
    case 32: return 5;
    default: return 0;
    }
}
