// Window records: creation and release, the current window, validation, the single-pixel writer
// and the character readers of the text module.
#include "lib/gfx/window.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/util.h"
#include "lib/sys/window.h"

#include <cstdio>
#include <cstring>

// Creates, selects, checks and frees the window records that drawing works through. A memory
// window is one block holding the record, an image header and the rows, and each window takes a
// row run and a column run from the shared row table, which must be set up first. Selecting a
// window validates it, locks or unlocks surfaces through hooks and copies the record into
// currentwindow, which the clip calls change and writepixel reads. A pixel's address is the base
// plus its row entry plus its column entry. The row converter and the character readers at the end
// work on plain pointers and lookup tables.
static const char kModule[] = "lib/gfx/window";

// This is a copy of the selected record, not a pointer to it. Changes made here, such as a new
// clip box, do not reach the record and are lost at the next selection.
window currentwindow;
window displaywindowrec;
window hiddenwindowrec;
// When set, this record becomes the current window after a surface fails to lock.
window *fallbackwindow = nullptr;
window *mainwindowptr = &displaywindowrec;
window *hiddenwindowptr = nullptr;
// The hooks start null, and each call in this module tests its hook first, so memory windows work
// without a display behind them.
windowsurfacehooks windowsurface = {};
// 0 means no default has been set, in which case windows asked for with bpp 0 get 8.
int32_t defaultwindowbpp = 0;
uint32_t gfxmemflags = MB_RAM;
// The 16-bit pixel for each 8-bit index, in the low half of the entry. Entry 255 is not used by
// putrow8to16, which treats that index as transparent.
uint32_t putlookup[256];

// Starts as the identity. mapchar looks up codes 32 to 127 here, so changing the first 32 entries
// has no effect on it.
uint16_t charmap[128] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
    57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,
    76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

namespace {

// The library's colour conversion and remap read the drawing state from here: the depth of
// the current window (set by selectwindow), the palette shadow and its candidate flags, and
// the remap table.
int32_t currentdepth() {
    // The depth is read at each call, so a new selection takes effect without setting the hook
    // again.
    return currentwindow.bpp;
}
// The constructor of the one static object sets these links during static initialisation, before
// main runs. A reset hook that is already in place is kept.
struct drawstatelink {
    drawstatelink() {
        colourdepthhook = currentdepth;
        colourpalette = paletteshadow;
        colourcandidates = candidatemask;
        xlattable = remaptable;
        // Leaving through the quit path drops the current window first.
        if (!resetdisplayhook) resetdisplayhook = resetwindow;
    }
} linkdrawstate;

// Bits a pixel takes in memory: 15-bit pixels are 16-bit words.
int storagebits(int bpp) {
    return bpp == 15 ? 16 : bpp;
}

int32_t windowstride(int bpp, int32_t width) {
    // Rows round up to whole bytes with no further alignment: 5 pixels take (20 + 7) / 8 = 3 bytes
    // at 4 bits and (80 + 7) / 8 = 10 bytes at 15 bits.
    return int32_t((int64_t(storagebits(bpp)) * width + 7) / 8);
}

// Record, then the 16-byte image header, then the rows.
constexpr int32_t kRecordBytes = int32_t(sizeof(window));

} // namespace

// ---- creation and release --------------------------------------------------------------------

// Takes the row and column runs of a window; 0 (after giving back what was taken) when the row
// table is full.
bool takewindowruns(window *w, int32_t firstrow) {
    // The record's stride, size and depth must be filled in before this call. firstrow is the byte
    // offset of the first row from the pixel base, which is SHAPEHEADBYTES when the base points at
    // an image header.
    w->rowtable = allocrows(firstrow, w->stride, 0, w->height);
    // The column step is given in bits, while writepixel adds the entries as bytes. At 4 bits a
    // pixel, columns 4 and 5 therefore share byte 2.
    w->columntable = allocrows(0, storagebits(w->bpp), 3, w->width);
    if (w->rowtable && w->columntable) return true;
    // One of the two runs may have been granted, and it has to go back or its entries in the table
    // would be lost.
    if (w->rowtable) removewindow(w->rowtable);
    if (w->columntable) removewindow(w->columntable);
    w->rowtable = w->columntable = nullptr;
    return false;
}

void fillwindowrecord(window *w, int32_t width, int32_t height, int bpp, uint8_t *pixels,
                      int32_t stride) {
    // This also clears the surface and both run pointers, so those are set after this call. A
    // record that still owns runs must give them back first.
    std::memset(w, 0, sizeof *w);
    w->id = WINDOW_ID;
    w->width = width;
    w->height = height;
    // The clip box starts as the whole window, with maxx and maxy one past the last pixel.
    w->maxx = width;
    w->maxy = height;
    w->bpp = uint8_t(bpp);
    w->type = shapetypeforbpp(bpp);
    w->pixels = pixels;
    w->stride = stride;
}

// With report set, each failure goes through FATAL; without it the function just returns null. The
// result is the memory block's handle, which the pointer variants below turn into an address.
memblock *createwindow(int32_t width, int32_t height, int32_t bpp, uint32_t memflags, int report) {
    if (bpp == 0) bpp = defaultwindowbpp ? defaultwindowbpp : 8;
    // This is tested before anything is reserved, since takewindowruns needs the row table.
    if (!rowtbl) {
        if (report)
            FATAL(kModule,
                  "createwindow - ROW TABLE MANAGER NOT INITIALIZED\ncall initrow or initgraphics "
                  "first.  requested: %dx%dx%d.\n",
                  width, height, bpp);
        return nullptr;
    }
    // A width or height of 0 is accepted here, but validatewindow wants at least 1, so such a
    // window can be created but not selected.
    if (width < 0 || width > WINDOW_MAXWIDTH || height < 0 || height > WINDOW_MAXHEIGHT) {
        if (report)
            FATAL(kModule,
                  "createwindow - INVALID WINDOW DIMENSIONS\nrequested: %dx%dx%d maximum: %dx%d\n",
                  width, height, bpp, WINDOW_MAXWIDTH, WINDOW_MAXHEIGHT);
        return nullptr;
    }
    if (!shapetypeforbpp(bpp)) {
        if (report)
            FATAL(kModule,
                  "createwindow - INVALID DEPTH\nrequested: %dx%dx%d BPP MUST BE "
                  "1,4,8,15,16,24,OR 32\n",
                  width, height, bpp);
        return nullptr;
    }
    int32_t stride = windowstride(bpp, width);
    // For 320x200x8 the stride is 320, so the rows take 64000 bytes on top of the record and the
    // header.
    int32_t size = kRecordBytes + SHAPEHEADBYTES + stride * height;
    char name[32];
    std::snprintf(name, sizeof name, "%dx%dx%d", width, height, bpp);
    memblock *block = safereservememblock(name, size, memflags);
    if (!block) {
        if (report)
            FATAL(kModule,
                  "createwindow - OUT OF MEMORY\nrequested: %dx%dx%d bytes: %d available: %d\n",
                  width, height, bpp, size, safemaxfreemem());
        return nullptr;
    }
    auto *w = static_cast<window *>(memblockaddr(block));
    if (!w) {
        if (report)
            FATAL(kModule, "createwindowblock - BAD BLOCK\nrequested: %dx%dx%d\n", width, height,
                  bpp);
        return nullptr;
    }
    // The whole block starts clear, pixels included, so a new window is the same every time.
    std::memset(w, 0, size_t(size));
    // The header sits directly before the rows, so the window's image can also be read as a shape.
    auto *header = reinterpret_cast<uint8_t *>(w) + kRecordBytes;
    setshapehead(reinterpret_cast<shape *>(header), shapetypeforbpp(bpp), 0, width, height, 0, 0, 0,
                 0);
    // The pixel base is the header, not the first row. The SHAPEHEADBYTES passed to takewindowruns
    // below makes up the difference, and the two must change together.
    fillwindowrecord(w, width, height, bpp, header, stride);
    if (!takewindowruns(w, SHAPEHEADBYTES)) {
        if (report)
            FATAL(kModule, "createwindowblock - OUT OF ROW SPACE\nrequested: %dx%d\n", width,
                  height);
        // takewindowruns has already given back its runs, so only the block is left to release.
        safepurgememblock(block);
        return nullptr;
    }
    return block;
}

memblock *createwindowhandle(int32_t width, int32_t height, int32_t bpp, uint32_t memflags) {
    return createwindow(width, height, bpp, memflags, 1);
}
memblock *createwindowhandletry(int32_t width, int32_t height, int32_t bpp, uint32_t memflags) {
    return createwindow(width, height, bpp, memflags, 0);
}
window *createwindowflag(int32_t width, int32_t height, int32_t bpp, uint32_t memflags,
                         int report) {
    return static_cast<window *>(memblockaddr(createwindow(width, height, bpp, memflags, report)));
}
window *createwindowptr(int32_t width, int32_t height, int32_t bpp, uint32_t memflags) {
    return createwindowflag(width, height, bpp, memflags, 1);
}
window *createwindowtry(int32_t width, int32_t height, int32_t bpp, uint32_t memflags) {
    return createwindowflag(width, height, bpp, memflags, 0);
}

// The window draws into the shape's own pixels, so the shape must stay in place for as long as the
// window is used.
window *createshapewindow(shape *s, uint32_t memflags) {
    int bpp = shapetypebits(shapetype(s));
    // Shapes whose type has colour-table entries are refused along with unknown depths.
    if (!shapetypeforbpp(bpp) || clutentrybytes(shapetype(s))) {
        FATAL(kModule, "createshapewindow - INVALID SHAPE TYPE ($%02x)\n", shapetype(s));
        return nullptr;
    }
    int32_t width = shapewidth(s), height = shapeheight(s);
    if (width < 0 || height < 0) {
        FATAL(kModule, "createshapewindow - INVALID SHAPE SIZE %dx%d\n", width, height);
        return nullptr;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%dx%dx%d", width, height, bpp);
    // Only the record is reserved, so freeing the window leaves the shape alone.
    auto *w = static_cast<window *>(safereservemem(name, kRecordBytes, memflags));
    if (!w) return nullptr;
    // The stride comes from the shape itself and not from windowstride, so the window follows the
    // row layout the shape already has.
    fillwindowrecord(w, width, height, bpp, shapebytes(s), shaperowbytes(s));
    if (!takewindowruns(w, SHAPEHEADBYTES)) {
        FATAL(kModule, "createwindowblock - OUT OF ROW SPACE\nrequested: %dx%d\n", width, height);
        purgemem(w);
        return nullptr;
    }
    return w;
}

void freewindow(window *w) {
    // A record already stamped as freed, or a pointer to something else, is reported here before
    // its fields are used.
    checkwindow(w, int32_t(w->id), "id", int32_t(WINDOW_ID), int32_t(WINDOW_ID), 1, 1);
    // The surface is released while the record is still intact, because the hook is handed the
    // whole window.
    if (w->surface && windowsurface.release) windowsurface.release(w);
    w->surface = nullptr;
    if (w->rowtable) removewindow(w->rowtable);
    if (w->columntable) removewindow(w->columntable);
    w->rowtable = w->columntable = nullptr;
    w->bpp = 0;
    w->type = 0;
    // The stamp replaces WINDOW_ID before the memory goes back, so the record no longer passes for
    // a live window.
    w->id = WINDOW_FREEDID;
    purgemem(w);
}

// ---- current window --------------------------------------------------------------------------

int selectwindow(window *w, int report) {
    // A window that fails validation leaves the current window and any surface lock as they were.
    if (!validatewindow(w, report)) return 0;
    if (w->surface) {
        if (!windowsurface.lock || !windowsurface.lock(w)) {
            // The call still returns 0 with the fallback in place, so callers can tell that they
            // did not get the window they asked for. With no fallback the current window stays
            // unchanged.
            if (fallbackwindow) currentwindow = *fallbackwindow;
            return 0;
        }
    } else if (windowsurface.unlock) {
        // A memory window needs no surface, so a lock left by an earlier selection is dropped.
        windowsurface.unlock();
    }
    // The copy is taken after the lock, since locking can re-point the record at a new address and
    // pitch. An earlier copy would hold the old ones.
    currentwindow = *w;
    return 1;
}

int setwindow(window *w) {
    return selectwindow(w, 1);
}
int selectwindowquiet(window *w) {
    return selectwindow(w, 0);
}

void resetwindow() {
    if (windowsurface.unlock) windowsurface.unlock();
    // The zeroed clip box makes writepixel reject every pixel, so the null pixel and row pointers
    // are not followed.
    std::memset(&currentwindow, 0, sizeof currentwindow);
    // The display's depth and type are put back so that colour conversion, which asks
    // currentdepth, still works for the display with no window selected.
    currentwindow.bpp = displaywindowrec.bpp;
    currentwindow.type = displaywindowrec.type;
    currentwindow.attr = displaywindowrec.attr;
    currentwindow.columntable = displaywindowrec.columntable;
}

void displaywindow() {
    // Without the hook the mode counts as an ordinary one.
    int modex = windowsurface.ismodex ? windowsurface.ismodex() : 0;
    if (modex) {
        FATAL(kModule, "displaywindow - DOES NOT WORK IN THIS DISPLAY MODE (isdisplaymodex()=%d)\n",
              modex);
        return;
    }
    selectwindow(&displaywindowrec, 1);
}

void hiddenwindow() {
    if (!hiddenwindowptr) {
        FATAL(kModule, "hiddenwindow - NO HIDDENWINDOW ALLOCATED.\n");
        return;
    }
    // A hidden page in memory is selected as itself; a back surface through its static record.
    selectwindow(hiddenwindowptr, 1);
}

void nullfunction() {}
int zerofunction() {
    return 0;
}
window *getmainwindow() {
    return mainwindowptr;
}
window *gethiddenwindow() {
    return hiddenwindowptr;
}

void savewindowstate(windowstate *state) {
    // These are plain copies that take no lock and no row runs, so the saved windows must not be
    // freed before the state is restored.
    state->current = currentwindow;
    state->display = displaywindowrec;
}

int restorewindowstate(const windowstate *state) {
    int result = 0;
    if (state->current.id == WINDOW_ID) {
        // Selection needs a record it can write to, because locking may re-point it, while the
        // saved state is const. The copy also carries the clip box that was in force when the
        // state was saved.
        window saved = state->current;
        result = selectwindowquiet(&saved);
    } else {
        // Saved with no window selected: none is selected again, and no surface stays locked.
        resetwindow();
    }
    // The display record comes back while it is the same display; a display set up again in
    // between has records of its own.
    if (displaywindowrec.surface == state->display.surface &&
        displaywindowrec.rowtable == state->display.rowtable)
        displaywindowrec = state->display;
    return result;
}

static int32_t clampto(int32_t v, int32_t high) {
    return v < 0 ? 0 : v > high ? high : v;
}

void setclip(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy) {
    // Each edge is clamped on its own and the pairs are not put in order. A minimum above its
    // maximum, such as 200 and 100, gives a clip that lets no pixel through writepixel.
    currentwindow.minx = clampto(minx, currentwindow.width);
    currentwindow.maxx = clampto(maxx, currentwindow.width);
    currentwindow.miny = clampto(miny, currentwindow.height);
    currentwindow.maxy = clampto(maxy, currentwindow.height);
}

void resetclip() {
    setclip(0, 0, currentwindow.width, currentwindow.height);
}

void clearwindow(uint32_t colour) {
    // Only the clip box is filled; call resetclip first to clear the whole window.
    fillrect(currentwindow.minx, currentwindow.miny, clipwidth(currentwindow),
             clipheight(currentwindow), colour);
}

// ---- validation ------------------------------------------------------------------------------

int checkwindow(const window *w, int32_t value, const char *field, int32_t low, int32_t high,
                int hex, int report) {
    // Both limits are inclusive. Passing the same value twice demands an exact match and selects
    // the shorter message below.
    if (value >= low && value <= high) return 1;
    if (!report) return 0;
    if (low == high) {
        if (hex)
            FATAL(kModule,
                  "checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %x.  SHOULD BE %x.  %dx%dx%d @ "
                  "%lx\n",
                  field, value, low, w->width, w->height, w->bpp, (unsigned long)(uintptr_t)w);
        else
            FATAL(kModule,
                  "checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %d.  SHOULD BE %d.  %dx%dx%d @ "
                  "%lx\n",
                  field, value, low, w->width, w->height, w->bpp, (unsigned long)(uintptr_t)w);
    } else {
        if (hex)
            FATAL(kModule,
                  "checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %x.  SHOULD BE %x..%x.  "
                  "%dx%dx%d @ %lx\n",
                  field, value, low, high, w->width, w->height, w->bpp,
                  (unsigned long)(uintptr_t)w);
        else
            FATAL(kModule,
                  "checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %d.  SHOULD BE %d..%d.  "
                  "%dx%dx%d @ %lx\n",
                  field, value, low, high, w->width, w->height, w->bpp,
                  (unsigned long)(uintptr_t)w);
    }
    return 0;
}

int validatewindow(const window *w, int report) {
    if (!w) {
        if (report) FATAL(kModule, "validatewindow - NULL WINDOW POINTER\n");
        return 0;
    }
    int ok = 1;
    // The results are joined with &=, which does not stop at the first failure, so the later
    // fields are still tested and can be reported too.
    ok &= checkwindow(w, int32_t(w->id), "id", int32_t(WINDOW_ID), int32_t(WINDOW_ID), 1, report);
    ok &= checkwindow(w, w->width, "width", 1, 16384, 0, report);
    ok &= checkwindow(w, w->height, "height", 1, 16384, 0, report);
    ok &= checkwindow(w, w->bpp, "bpp", 1, 32, 0, report);
    ok &= checkwindow(w, w->type, "type", 0, 0x7f, 1, report);
    // The clip edges are held to a fixed range here and are not compared with the window's own
    // size.
    ok &= checkwindow(w, w->minx, "minx", 0, 16384, 0, report);
    ok &= checkwindow(w, w->maxx, "maxx", 0, 16384, 0, report);
    ok &= checkwindow(w, w->miny, "miny", 0, 16384, 0, report);
    ok &= checkwindow(w, w->maxy, "maxy", 0, 16384, 0, report);
    return ok;
}

int validatewindowloud(const window *w) {
    return validatewindow(w, 1);
}
int validatewindowquiet(const window *w) {
    return validatewindow(w, 0);
}

// ---- pixels ----------------------------------------------------------------------------------

void writepixel(int32_t x, int32_t y, uint32_t colour) {
    const window &w = currentwindow;
    // This test also guards the table lookups below: a clip box kept inside the window holds x and
    // y within the two runs.
    if (x < w.minx || x >= w.maxx || y < w.miny || y >= w.maxy) return;
    uint8_t *p = w.pixels + w.rowtable[y] + w.columntable[x];
    switch (w.bpp) {
    case 8: *p = uint8_t(colour); break;
    case 15:
    case 16: putle16(p, uint16_t(colour)); break;
    case 24: putle24(p, colour); break;
    case 32: putle32(p, colour); break;
    case 4:
        // Two pixels share a byte, the even column in the low half and the odd one in the high
        // half, and the neighbour's half must be kept. Writing colour 5 at x = 3 over 0x21 gives
        // 0x51.
        if (x & 1)
            *p = uint8_t((*p & 0x0f) | ((colour & 0x0f) << 4));
        else
            *p = uint8_t((*p & 0xf0) | (colour & 0x0f));
        break;
    default: FATAL(kModule, "writepixel - INVALID CURRENTWINDOW. BPP %d\n", w.bpp);
    }
}

void putrow8to16(const uint8_t *source, uint8_t *destination, int32_t count) {
    int32_t i = 0;
    // Pixels go in pairs so that two visible ones take a single 32-bit write. The condition leaves
    // an odd last pixel for the line after the loop: a count of 5 handles 0 to 3 here and 4 there.
    for (; i + 1 < count; i += 2) {
        uint8_t a = source[i], b = source[i + 1];
        uint8_t *d = destination + 2 * i;
        if (a != 255 && b != 255) {
            // The first pixel goes in the low half, which is stored at the lower address. Entries
            // 0x1234 and 0xabcd make 0xabcd1234. The mask keeps high bits of the first entry out
            // of the second pixel.
            uint32_t pair = (putlookup[a] & 0xffff) | (putlookup[b] << 16);
            putle32(d, pair);
        } else if (a != 255) {
            // With one index transparent, just the other half is written, so the destination shows
            // through. When both are 255 nothing is written.
            putle16(d, uint16_t(putlookup[a]));
        } else if (b != 255) {
            putle16(d + 2, uint16_t(putlookup[b]));
        }
    }
    if (i < count && source[i] != 255) putle16(destination + 2 * i, uint16_t(putlookup[source[i]]));
}

// ---- character readers -----------------------------------------------------------------------

int32_t mapchar(int32_t c) {
    // Control codes and codes above 127 pass through unmapped, which also keeps the index inside
    // the table.
    return (c >= 32 && c <= 127) ? charmap[c] : c;
}

int32_t readcharbyte(const uint8_t **cursor) {
    // The cursor moves past whatever it reads, a terminating zero included, so the caller has to
    // stop at 0.
    return *(*cursor)++;
}

int32_t readcharmapped(const uint8_t **cursor) {
    int32_t c = *(*cursor)++;
    if (c < 128) return mapchar(c);
    // A two-byte code; a lead byte right before the end of the text does not step over it.
    int32_t second = **cursor;
    // Bytes 0x81 0x40 give 0x8140 and move the cursor by two. Bytes 0x81 0x00 give 0x8100 and
    // leave the cursor on the zero, so the next read returns 0 and the text still ends there.
    if (second) ++*cursor;
    return (c << 8) | second;
}
