/*
 * Holds the current 256-colour palette in paletteshadow and converts colours between it, 6-bit VGA
 * triples, RGB triples, ARGB words and the colour tables attached to shapes. The setters clip the
 * requested range, write the shadow, then call setdisplaypalette with that range. setclut decodes
 * a table and ends in one of those setters, while the getshapepalette functions decode into a
 * caller's buffer and leave the shadow alone. The inverse table and the tint tables are built on
 * request from the palette they are given, and both consult candidatemask. remaptable and
 * palettemap are plain index tables that the 8-bit polygon spans read as they draw.
 */
#include "lib/gfx/palette.h"

#include "lib/gfx/pixel.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/projection.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstring>

static const char kModule[] = "lib/gfx/palette";

// Entries are 0xAARRGGBB. rgbpalette and vgapalette force alpha to 0xFF, while setpalette stores
// the caller's alpha unchanged.
uint32_t paletteshadow[256];
int32_t displaypalettecalls = 0;
// Channel factors in 16.16, where 0x10000 leaves a channel as it is. maketinttable overwrites them
// and they stay set afterwards, so a later direct call to closestvgaindex uses the last tint.
int32_t tintred = 0x10000, tintgreen = 0x10000, tintblue = 0x10000;
int32_t tintgrey = 0;

namespace {

struct initialmasks {
    // Runs during static initialisation, before which the masks and palettemap are all zero.
    // Entries 254 and 255 can then be remapped but are never picked as a match, and palettemap
    // starts as the identity.
    initialmasks() {
        std::memset(candidatemask, 1, 256);
        candidatemask[254] = candidatemask[255] = 0;
        std::memset(remapmask, 1, 256);
        for (int i = 0; i < 256; ++i)
            palettemap[i] = uint8_t(i);
    }
};

// Keeps a (first, count) range inside the 256 entries. False when nothing is left.
bool cliprange(int32_t &first, int32_t &count) {
    // A negative start uses up part of the count: first -10 with count 30 becomes first 0 with
    // count 20. Callers save the old first, because the difference tells them how many source
    // entries to skip.
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (first >= 256 || count <= 0) return false;
    // first is within 0..255 by now, so the limit is at least 1 and a true result always means a
    // non-empty range.
    count = std::min(count, 256 - first);
    return true;
}

uint8_t vgato8(uint8_t x) {
    // Scales 0..63 to 0..255 with rounding, so 63 gives 255 and 32 gives 130. The two high bits of
    // the input are ignored.
    return uint8_t(((x & 63) * 255 + 32) / 63);
}
uint8_t rgbtovga(uint8_t x) {
    return uint8_t((x * 63 + 128) / 255);
}

} // namespace

uint8_t candidatemask[256];
uint8_t remapmask[256];
uint8_t palettemap[256];
static initialmasks initmasks;

// clang-format off
uint8_t remaptable[256] = {
    0x00,0x9e,0x6e,0x7e,0x2e,0xbe,0x3e,0x08,0x1e,0x8d,0x6a,0x7c,0xdf,0xbc,0x4c,0x18,
    0x18,0x19,0x19,0x1a,0x08,0x08,0x1c,0x1c,0x1c,0x1d,0x1e,0x1e,0x1f,0x1f,0x1f,0x00,
    0x19,0xc9,0xca,0xcb,0xdf,0xdf,0x2c,0x2c,0x2d,0x2d,0x2e,0x2e,0x2f,0x2f,0x2f,0x00,
    0x18,0x19,0x19,0xc9,0xc9,0xca,0xca,0xca,0x3c,0x3d,0xcc,0x3e,0xce,0x3f,0x3f,0x1f,
    0x18,0x18,0x18,0x19,0x4c,0x4c,0x4c,0x4c,0x4c,0x4d,0x4d,0x4e,0x4e,0x4f,0xcf,0x1f,
    0x18,0x18,0x19,0x19,0x5c,0x5c,0x5c,0x5c,0x5d,0x5d,0x5e,0x5e,0x5f,0x5f,0x1f,0x1f,
    0x18,0x69,0x6a,0x6a,0x6b,0x6b,0x6c,0x6d,0x6d,0x6d,0x5f,0x5f,0x6f,0x6f,0x6f,0x1f,
    0x18,0x19,0x19,0x69,0x7c,0x7c,0x7c,0x7c,0x7d,0x7d,0x7e,0x7e,0x7f,0x7f,0x8f,0x8f,
    0x19,0x19,0x1a,0x1a,0x08,0x8b,0x8c,0x8c,0x8d,0x8d,0x8e,0x8e,0x8f,0x8f,0x8f,0x8f,
    0x19,0x1a,0x08,0x1c,0x1d,0x8e,0x9c,0x9c,0x9d,0x9d,0x9e,0x9f,0x9f,0x9f,0x9f,0x00,
    0x19,0x19,0x1a,0x08,0x08,0xac,0xac,0xac,0xad,0xad,0xae,0xae,0xaf,0xaf,0xaf,0x00,
    0x18,0x19,0x19,0x1a,0xbc,0xbc,0xbc,0xbd,0xbd,0xbe,0xbe,0xbf,0xbf,0xaf,0xaf,0xaf,
    0x18,0x19,0x1a,0x1a,0xcb,0xcc,0xcc,0xcd,0xcd,0xce,0xce,0xcf,0xcf,0x1f,0x1f,0x1f,
    0x19,0x19,0xc9,0xca,0xca,0xcb,0xcb,0xcb,0xcc,0xcc,0xcc,0xcd,0x3e,0x3e,0x3f,0x3f,
    0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,
    0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0xbc,0x18,
};
// clang-format on

// ---- palette setters -------------------------------------------------------------------------

void setpalette(int32_t first, int32_t count, const uint32_t *entries) {
    int32_t from = first;
    if (!cliprange(first, count)) return;
    // entries belongs to the unclipped first, so a start of -10 reads from entries + 10. The
    // shadow is written before the display call, which receives only the range and no colours.
    std::memcpy(paletteshadow + first, entries + (first - from), size_t(count) * 4);
    setdisplaypalette(nullptr, first, count);
}

void rgbpalette(int32_t first, int32_t count, const uint8_t *entries) {
    int32_t from = first;
    if (!cliprange(first, count)) return;
    const uint8_t *e = entries + 3 * (first - from);
    for (int32_t i = 0; i < count; ++i, e += 3)
        paletteshadow[first + i] = 0xFF000000u | (e[0] << 16) | (e[1] << 8) | e[2];
    setdisplaypalette(nullptr, first, count);
}

void vgapalette(int32_t first, int32_t count, const uint8_t *entries) {
    int32_t from = first;
    if (!cliprange(first, count)) return;
    const uint8_t *e = entries + 3 * (first - from);
    // Repeats the top two of the six bits at the bottom: 32 becomes 128 | 2 = 130 and 63 becomes
    // 255. The result can differ by one from vgato8, as for 11, which gives 44 here and 45 there.
    auto widen = [](uint8_t x) { return uint32_t(((x * 4) | (x >> 4)) & 0xff); };
    for (int32_t i = 0; i < count; ++i, e += 3)
        paletteshadow[first + i] =
            0xFF000000u | (widen(e[0]) << 16) | (widen(e[1]) << 8) | widen(e[2]);
    setdisplaypalette(nullptr, first, count);
}

void getpalette(int32_t first, int32_t count, uint32_t *out) {
    int32_t from = first;
    // Slots of out that correspond to indices outside the palette are left untouched.
    if (cliprange(first, count))
        std::memcpy(out + (first - from), paletteshadow + first, size_t(count) * 4);
}

// Packs the clipped entries from the start of out, three bytes each, and returns the position just
// after them. An empty range returns out itself.
uint8_t *getrgbpalette(int32_t first, int32_t count, uint8_t *out) {
    if (!cliprange(first, count)) return out;
    argbtorgb(count, paletteshadow + first, out);
    return out + 3 * count;
}

// ---- colour tables ---------------------------------------------------------------------------

uint32_t clutentrytoargb(uint8_t type, const uint8_t *e, int32_t index) {
    // Only the VGA and RGB formats use this: their entry 255 becomes fully transparent and the
    // others opaque. The remaining formats ignore index.
    uint32_t alpha = index == 255 ? 0 : 0xFF000000u;
    switch (type) {
    case CLUT_VGA: return alpha | (vgato8(e[0]) << 16) | (vgato8(e[1]) << 8) | vgato8(e[2]);
    case CLUT_RGB: return alpha | (e[0] << 16) | (e[1] << 8) | e[2];
    case CLUT_555X: return pix555toargb(pix555swap(getle16(e)));
    case CLUT_565: return pix565toargb(getle16(e));
    case CLUT_ARGB: return getle32(e);
    case CLUT_565A: {
        // The colour sits in the low 16 bits and alpha in the top byte, so the alpha from the 565
        // conversion is masked off and replaced.
        uint32_t v = getle32(e);
        return (v & 0xFF000000u) | (pix565toargb(v) & 0x00FFFFFFu);
    }
    default: return 0;
    }
}

// Entries a colour table holds, at most 256.
static int32_t clutcount(const shape *clut) {
    return std::clamp(shapewidth(clut), 0, 256);
}

void setclut(const shape *clut) {
    if (!clut) {
        FATAL(kModule, "setclut - NULL SHAPE POINTER ILLEGAL\n");
        return;
    }
    uint8_t type = shapetype(clut);
    if (type != CLUT_VGA && type != CLUT_RGB && type != CLUT_ARGB && type != CLUT_555X &&
        type != CLUT_565) {
        FATAL(kModule, "setclut - INVALID CLUT TYPE ($%02x)\n", type);
        return;
    }
    // The load count and first index come from the file: keep them inside the palette and
    // inside the entries the table holds.
    int32_t first = shapecentrey(clut), count = shapecentrex(clut);
    // Must come before the clipping, so that the count is limited by the table's own entries first
    // and by the palette second.
    count = std::min(count, clutcount(clut));
    // Taken before cliprange resets first to 0. With first -16 and count 32, skip is 16 and the
    // clipped range is 0..15, loaded from table entries 16..31.
    int32_t skip = first < 0 ? -first : 0;
    if (!cliprange(first, count)) return;
    const uint8_t *e = shapepixels(clut) + size_t(skip) * clutentrybytes(type);
    switch (type) {
    case CLUT_VGA: vgapalette(first, count, e); break;
    case CLUT_RGB: rgbpalette(first, count, e); break;
    default: {
        // cliprange has limited count to 256, so the array cannot overrun. Of the accepted types,
        // those reaching this branch have four-byte ARGB or two-byte entries, hence the two
        // strides below.
        uint32_t argb[256];
        for (int32_t i = 0; i < count; ++i)
            argb[i] = type == CLUT_ARGB ? getle32(e + 4 * i) : clutentrytoargb(type, e + 2 * i, 0);
        setpalette(first, count, argb);
    }
    }
}

const uint32_t *getshapepalette(const shape *s, uint32_t *buffer) {
    const shape *clut = getshapeclut(s);
    if (!clut) {
        std::memcpy(buffer, paletteshadow, sizeof paletteshadow);
        return buffer;
    }
    uint8_t type = shapetype(clut);
    int32_t count = clutcount(clut);
    int32_t bytes = clutentrybytes(type);
    // A table may hold fewer than 256 entries; the rest read as transparent black.
    std::fill(buffer, buffer + 256, 0u);
    const uint8_t *e = shapepixels(clut);
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = clutentrytoargb(type, e + i * bytes, i);
    return buffer;
}

const uint16_t *getshapepalette16(const shape *s, uint16_t *buffer) {
    const shape *clut = getshapeclut(s);
    if (!clut) {
        for (int i = 0; i < 256; ++i)
            buffer[i] = pixargbto565keyed(paletteshadow[i]);
        // Index 255 is forced to 0 whatever colour the palette has there, matching the texel value
        // that the keyed 16-bit spans leave out.
        buffer[255] = 0;
        return buffer;
    }
    uint8_t type = shapetype(clut);
    int32_t count = clutcount(clut);
    int32_t bytes = clutentrybytes(type);
    const uint8_t *e = shapepixels(clut);
    std::fill(buffer, buffer + 256, uint16_t(0));
    for (int32_t i = 0; i < count; ++i, e += bytes) {
        switch (type) {
        case CLUT_565: buffer[i] = getle16(e); break;
        // Takes just the low 16 bits, dropping the alpha byte; e still advances by the full entry
        // size.
        case CLUT_565A: buffer[i] = getle16(e); break;
        case CLUT_555X: buffer[i] = pix555swap(getle16(e)); break;
        default: buffer[i] = pixargbto565keyed(clutentrytoargb(type, e, i));
        }
    }
    return buffer;
}

// ---- entry converters ------------------------------------------------------------------------

void vgapaltorgb(int32_t count, const uint8_t *source, uint32_t *destination) {
    for (int32_t i = 0; i < count; ++i)
        destination[i] = clutentrytoargb(CLUT_VGA, source + 3 * i, i);
}

void rgbtovgapal(int32_t count, const uint8_t *source, uint8_t *destination) {
    for (int32_t i = 0; i < 3 * count; ++i)
        destination[i] = rgbtovga(source[i]);
}

void rgbtoargbpal(int32_t count, const uint8_t *source, uint32_t *destination) {
    for (int32_t i = 0; i < count; ++i)
        destination[i] = clutentrytoargb(CLUT_RGB, source + 3 * i, i);
}

void argbtovgapal(int32_t count, const uint32_t *source, uint8_t *destination) {
    for (int32_t i = 0; i < count; ++i, destination += 3) {
        destination[0] = rgbtovga(uint8_t(source[i] >> 16));
        destination[1] = rgbtovga(uint8_t(source[i] >> 8));
        destination[2] = rgbtovga(uint8_t(source[i]));
    }
}

void argbtorgb(int32_t count, const uint32_t *source, uint8_t *destination) {
    for (int32_t i = 0; i < count; ++i, destination += 3) {
        destination[0] = uint8_t(source[i] >> 16);
        destination[1] = uint8_t(source[i] >> 8);
        destination[2] = uint8_t(source[i]);
    }
}

// ---- inverse table ---------------------------------------------------------------------------

uint8_t *makeinversetable(const uint32_t *palette) {
    auto *table =
        static_cast<uint8_t *>(safereservemem0("inversetbl", INVERSETABLEBYTES, gfxmemflags));
    auto *work =
        static_cast<uint32_t *>(safereservemem0("inversetmp", INVERSETABLEBYTES * 4, gfxmemflags));
    // Both blocks are needed. The work block is released in either case, and a table without one
    // is released too, so the caller gets a finished table that it owns, or null.
    if (table && work) buildinversetable(256, 5, palette, work, table, candidatemask);
    if (work) purgemem(work);
    if (!work && table) {
        purgemem(table);
        table = nullptr;
    }
    return table;
}

uint8_t *makeinversetablevga(const uint8_t *vgapalette) {
    uint32_t argb[256];
    vgapaltorgb(256, vgapalette, argb);
    return makeinversetable(argb);
}

void freeinversetable() {
    if (inversetable) purgemem(const_cast<uint8_t *>(inversetable));
    // Clearing the pointer makes a repeated call do nothing.
    inversetable = nullptr;
}

int updateinversetable() {
    // The old table goes first, so a failed build leaves inversetable null and returns 0. The
    // palette setters here do not call this function themselves.
    freeinversetable();
    inversetable = makeinversetable(paletteshadow);
    return inversetable ? 1 : 0;
}

// ---- tint and shade --------------------------------------------------------------------------

static int32_t scalechannel(int32_t channel, int32_t factor) {
    int64_t product = int64_t(channel) * factor;
    // Rounds to nearest by adding bit 15 of the product: 21 with factor 0x8000 gives 10.5, which
    // becomes 11.
    return int32_t(product >> 16) + ((product & 0x8000) ? 1 : 0);
}

int32_t closestvgaindex(int32_t index, const uint8_t *vga) {
    const uint8_t *e = vga + 3 * (index & 255);
    int32_t r = scalechannel(e[0], tintred), g = scalechannel(e[1], tintgreen),
            b = scalechannel(e[2], tintblue);
    if (tintgrey) r = g = b = (r + g + b) / 3;
    r = std::min(r, 63);
    g = std::min(g, 63);
    b = std::min(b, 63);
    if (tintgrey) r = g = b = (r + g + b) / 3;
    // Finds the smallest 2·dr² + 3·dg² + db² over the candidates; differences of 3, 2 and 1 give
    // 18 + 12 + 1 = 31. Partial sums that already reach the best are dropped early. Equal
    // distances keep the lower index, and 0 is returned when no candidate is nearer than 9999.
    int32_t best = 9999, found = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (!candidatemask[i]) continue;
        const uint8_t *c = vga + 3 * i;
        int32_t dr = r - c[0], dg = g - c[1], db = b - c[2];
        int32_t d = 2 * dr * dr;
        if (d >= best) continue;
        d += 3 * dg * dg;
        if (d >= best) continue;
        d += db * db;
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

uint8_t *maketinttable(int32_t red, int32_t green, int32_t blue, const uint8_t *vga,
                       uint8_t *table) {
    tintred = red;
    tintgreen = green;
    tintblue = blue;
    tintgrey = 0;
    for (int32_t i = 0; i < 256; ++i)
        if (remapmask[i]) table[i] = uint8_t(closestvgaindex(i, vga));
    return table;
}

uint8_t *makeshadetable(int32_t factor, const uint8_t *vga, uint8_t *table) {
    // Equal factors darken or brighten without shifting the hue: 0x8000 turns (40, 20, 10) into
    // (20, 10, 5) before the nearest match is sought.
    return maketinttable(factor, factor, factor, vga, table);
}

// ---- masks, remap table and index map --------------------------------------------------------

void setremapmasks(const uint8_t *remap, const uint8_t *candidates) {
    // A null argument keeps that mask as it is. Tables already made by maketinttable do not
    // change; the new masks count from the next build.
    if (remap) std::memcpy(remapmask, remap, 256);
    if (candidates) std::memcpy(candidatemask, candidates, 256);
}

void setremaptable(const uint8_t *table) {
    std::memcpy(remaptable, table, 256);
}
void getremaptable(uint8_t *out) {
    std::memcpy(out, remaptable, 256);
}
void setremapentries(int32_t first, int32_t count, const uint8_t *entries) {
    int32_t from = first;
    if (cliprange(first, count))
        std::memcpy(remaptable + first, entries + (first - from), size_t(count));
}

void setpalettemap(const uint8_t *map) {
    // linspan8trans and its variants look up each texel here, so a new map affects later drawing
    // and not pixels already written.
    std::memcpy(palettemap, map, 256);
}
void getpalettemap(uint8_t *out) {
    std::memcpy(out, palettemap, 256);
}
void setpalettemapentries(int32_t first, int32_t count, const uint8_t *entries) {
    int32_t from = first;
    if (cliprange(first, count))
        std::memcpy(palettemap + first, entries + (first - from), size_t(count));
}
