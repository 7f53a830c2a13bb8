// Video windows over display surfaces and the blits between them.
#include "lib/gfx/vidwin.h"

#include "lib/gfx/display.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "platform/display.h"

#include <algorithm>
#include <cstring>

// Puts window records over display surfaces and moves rectangles between those surfaces with blits
// instead of drawing routines. A record is one of the two static window records or a reserved
// block, and it takes its row and column runs from the shared row table. The blit and fill calls
// clear the current window through resetwindow, clip their rectangles and hand what is left to the
// surface layer. The pixel address and pitch of a record can change during its life, and
// updatevideowindow brings it up to date. Freeing a window leaves its surface to the caller.
static const char kModule[] = "lib/gfx/vidwin";

namespace {

plat::Surface *surfaceof(const window *w) {
    return static_cast<plat::Surface *>(w->surface);
}

bool isstatic(const window *w) {
    return w == &displaywindowrec || w == &hiddenwindowrec;
}

// A rectangle in one window's coordinates, end exclusive.
struct Box {
    int32_t x0, y0, x1, y1;
    // intersect leaves the ends crossed when two boxes do not meet, so a negative extent counts as
    // empty just like a zero one.
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box intersect(Box a, const Box &b) {
    a.x0 = std::max(a.x0, b.x0);
    a.y0 = std::max(a.y0, b.y0);
    a.x1 = std::min(a.x1, b.x1);
    a.y1 = std::min(a.y1, b.y1);
    return a;
}

Box clipbox(const window *w) {
    return {w->minx, w->miny, w->maxx, w->maxy};
}

// Where a position along a scaled copy lands: offset o of a source run of n pixels shown as m.
int32_t scaled(int64_t o, int64_t n, int64_t m) {
    // The product is taken in 64 bits before the division, so large offsets and sizes do not
    // overflow. Offset 10 of a run of 100 shown as 50 lands at 10 * 50 / 100 = 5. n must not be 0.
    return int32_t(o * m / n);
}
// The same, rounded up (o >= 0).
int32_t scaledup(int64_t o, int64_t n, int64_t m) {
    // Offset 3 with n = 2 and m = 3 gives (9 + 1) / 2 = 5, where scaled gives 4.
    return int32_t((o * m + n - 1) / n);
}

} // namespace

window *makevideowindow(int32_t width, int32_t height, int32_t pitch, int32_t bpp, uint32_t memtype,
                        uint8_t *memory, plat::Surface *surface) {
    if (width < 0 || width > VIDWIN_MAXWIDTH || height < 0 || height > VIDWIN_MAXHEIGHT) {
        FATAL(kModule,
              "makevideowindow - INVALID WINDOW DIMENSIONS\nrequested: %dx%d maximum: %dx%d\n",
              width, height, VIDWIN_MAXWIDTH, VIDWIN_MAXHEIGHT);
        return nullptr;
    }
    window *w;
    // The two record names are tested before the memory type reaches the allocator, because they
    // are not reservation flags.
    if (memtype == VIDWIN_DISPLAYRECORD) {
        w = &displaywindowrec;
    } else if (memtype == VIDWIN_HIDDENRECORD) {
        w = &hiddenwindowrec;
    } else {
        w = static_cast<window *>(safereservemem0("VIDWIND", int32_t(sizeof(window)), memtype));
        if (!w) {
            FATAL(kModule, "makevideowindow - OUT OF MEMORY\nrequested: %dx%d available: %d\n",
                  width, height, safemaxfreemem());
            return nullptr;
        }
    }
    makevideowindowrows(w, width, height, pitch, bpp, memory, surface);
    // makevideowindowrows returns nothing; a null row table is the sign of failure, since
    // takewindowruns clears both runs when either is refused.
    if (!w->rowtable) {
        // The static records never came from the memory manager, so they must not be purged.
        if (!isstatic(w)) purgemem(w);
        return nullptr;
    }
    return w;
}

void makevideowindowrows(window *w, int32_t width, int32_t height, int32_t pitch, int32_t bpp,
                         uint8_t *memory, plat::Surface *surface) {
    if (!bpp) bpp = defaultwindowbpp ? defaultwindowbpp : 8;
    fillwindowrecord(w, width, height, bpp, memory, pitch);
    // The surface is stored after fillwindowrecord, which zeroes the whole record and would wipe
    // it.
    w->surface = surface;
    // Row offsets start at 0 because the surface's memory has no image header before its first
    // row, unlike the windows createwindow makes.
    if (takewindowruns(w, 0)) return;
    FATAL(kModule, "makevideowindow - OUT OF ROW SPACE\nrequested: %dx%d\n", width, height);
}

void updatevideowindow(window *w, int32_t pitch, uint8_t *memory) {
    if (!w) w = &currentwindow;
    w->pixels = memory;
    // The row table holds offsets from the pixel base, so a surface that moved but kept its pitch
    // needs no new run. The column run depends on the depth alone and stays as it is.
    if (pitch != w->stride) {
        if (w->rowtable) removewindow(w->rowtable);
        w->stride = pitch;
        w->rowtable = allocrows(0, pitch, 0, w->height);
        if (!w->rowtable) {
            FATAL(kModule, "updatevideowindow - OUT OF ROW SPACE\nrequested: %dx%d\n", w->width,
                  w->height);
            return;
        }
    }
    // The low edges are cut first because std::clamp needs a low bound no greater than the high
    // one. With a width of 320, a clip of 400..640 becomes 320..320, which is empty.
    w->minx = std::min(w->minx, w->width);
    w->miny = std::min(w->miny, w->height);
    w->maxx = std::clamp(w->maxx, w->minx, w->width);
    w->maxy = std::clamp(w->maxy, w->miny, w->height);
}

void freevideowindow(window *w) {
    if (!w) return;
    if (w->rowtable) removewindow(w->rowtable);
    if (w->columntable) removewindow(w->columntable);
    w->rowtable = w->columntable = nullptr;
    // A static record outlives the call, so it just loses its surface and pixel pointers and keeps
    // its id and size.
    if (isstatic(w)) {
        w->surface = nullptr;
        w->pixels = nullptr;
        return;
    }
    w->id = WINDOW_FREEDID;
    purgemem(w);
}

int32_t pagelockvideowindow(window *w) {
    return w && w->surface ? pagelocksurface(surfaceof(w)) : 0;
}

int32_t pageunlockvideowindow(window *w) {
    return w && w->surface ? pageunlocksurface(surfaceof(w)) : 0;
}

window *videowindowdefadr(int32_t width, int32_t height, int32_t depth, uint32_t memtype,
                          uint32_t caps) {
    displaycontext *ctx = &maindisplay;
    // Either the display's depth or its bpp is accepted, as the two can differ. Depth 0 skips the
    // test.
    if (depth && depth != ctx->depth && depth != ctx->bpp) {
        FATAL(kModule, "videowindowdefadr - DEPTHS DIFFERENT THAN THAT OF THE DISPLAY NOT YET "
                       "SUPPORTED.\n");
        return nullptr;
    }
    plat::Surface *s = makesurface(ctx, width, height, ctx->bpp, 0, 0, caps, 0);
    if (!s) return nullptr;
    int32_t w = 0, h = 0, bits = 0, pitch = 0;
    // The window takes the size, depth and pitch the surface reports, not the ones requested.
    getsurfaceinfo(s, &w, &h, &bits, &pitch, nullptr);
    // The pixel address starts null; updatevideowindow must supply one before the pixels can be
    // reached through the record.
    window *v = makevideowindow(w, h, pitch, bits, memtype, nullptr, s);
    // Without a window nothing else would hold the new surface, so it is given back here.
    if (!v) freesurface(ctx, s);
    return v;
}

void movevideowindow(window *source, window *destination, int32_t x, int32_t y, int32_t key) {
    if (!source || !destination || !source->surface || !destination->surface) {
        FATAL(kModule, "movevideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
        return;
    }
    // This runs the unlock hook before the blit and leaves no window selected, so callers must
    // select one again before drawing.
    resetwindow();
    // The whole source placed at (x, y), cut to the destination's clip box.
    const Box placed{x, y, x + source->width, y + source->height};
    const Box to = intersect(placed, clipbox(destination));
    if (to.empty()) return;
    // Subtracting (x, y) turns the clipped landing place back into source coordinates. With x =
    // -10 and a clip box starting at 0, the copy starts at source column 10.
    blitsurface(surfaceof(source), to.x0 - x, to.y0 - y, to.x1 - to.x0, to.y1 - to.y0,
                surfaceof(destination), to.x0, to.y0, to.x1 - to.x0, to.y1 - to.y0, key ? 16u : 0u);
}

void readvideowindow(window *source, window *destination, int32_t x, int32_t y) {
    if (!source || !destination || !source->surface || !destination->surface) {
        FATAL(kModule, "readvideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
        return;
    }
    resetwindow();
    // The destination's size at (x, y) of the source, cut to the source.
    const Box from = intersect({x, y, x + destination->width, y + destination->height},
                               {0, 0, source->width, source->height});
    if (from.empty()) return;
    // The part cut off at the source's edge is skipped in the destination too: with x = -5 the
    // first source column lands in column 5. The destination's clip box is not consulted.
    blitsurface(surfaceof(source), from.x0, from.y0, from.x1 - from.x0, from.y1 - from.y0,
                surfaceof(destination), from.x0 - x, from.y0 - y, from.x1 - from.x0,
                from.y1 - from.y0, 0);
}

void fillvideowindow(window *w, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint32_t colour) {
    resetwindow();
    if (!w || !w->surface) {
        FATAL(kModule, "fillvideowindow - MUST BE CALLED WITH VIDEO WINDOW");
        return;
    }
    const Box area = intersect({x, y, x + width, y + height}, clipbox(w));
    if (area.empty()) return;
    fillsurface(surfaceof(w), area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0, colour);
}

void copyvideowindow(window *source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                     window *destination, int32_t dx, int32_t dy, int32_t scale, int32_t key) {
    if (!source || !destination || !source->surface || !destination->surface) {
        FATAL(kModule, "copyvideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
        return;
    }
    // Scaled sizes round to nearest: the highest dropped bit rounds up.
    const int32_t dw = int32_t((int64_t(width) * scale + 0x8000) >> 16);
    const int32_t dh = int32_t((int64_t(height) * scale + 0x8000) >> 16);
    resetwindow();
    // These sizes are divisors in scaled and scaledup, so the test must come before any mapping.
    if (width < 1 || height < 1 || dw < 1 || dh < 1) return;
    // The source rectangle cut to the source, and where its parts land.
    const Box from =
        intersect({sx, sy, sx + width, sy + height}, {0, 0, source->width, source->height});
    if (from.empty()) return;
    // Both ends are mapped from the uncut rectangle's origin, so clipping does not shift the
    // image. With sx = -10, width 100 and dw 50, the first visible column lands at dx + 5.
    Box to{dx + scaled(from.x0 - sx, width, dw), dy + scaled(from.y0 - sy, height, dh),
           dx + scaled(from.x1 - sx, width, dw), dy + scaled(from.y1 - sy, height, dh)};
    // The landing place cut to the destination's clip box, and the source that goes there.
    const Box cut = intersect(to, clipbox(destination));
    if (cut.empty()) return;
    Box part = from;
    // An axis that was not cut keeps its exact source range, as mapping it back could change it by
    // rounding. On a cut axis the start rounds down and the end up, so partly covered source
    // pixels are included: with width 10 and dw 15, landing columns 4..11 come from source columns
    // 2..8.
    if (cut.x0 != to.x0 || cut.x1 != to.x1) {
        part.x0 = sx + scaled(cut.x0 - dx, dw, width);
        part.x1 = sx + scaledup(cut.x1 - dx, dw, width);
    }
    if (cut.y0 != to.y0 || cut.y1 != to.y1) {
        part.y0 = sy + scaled(cut.y0 - dy, dh, height);
        part.y1 = sy + scaledup(cut.y1 - dy, dh, height);
    }
    // Rounding can step outside the clipped source. With width 10, dw 5 and sx = -3, source offset
    // 3 lands at 1, which maps back to offset 2, one column before the source begins.
    part = intersect(part, from);
    if (part.empty()) return;
    blitsurface(surfaceof(source), part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0,
                surfaceof(destination), cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0,
                key ? 16u : 0u);
}
