// Display surfaces: making and freeing them, fills and blits, and locking them for drawing with
// lost-surface recovery.
#include "lib/gfx/display.h"

#include "lib/gfx/vidwin.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "platform/clock.h"
#include "platform/display.h"

#include <algorithm>
#include <atomic>
#include <bit>

// Makes, frees, fills and blits display surfaces and lends their memory out for drawing. Each
// context records one locked surface and its address: locksurface takes the display lock when it
// sets that record, and unlocksurface clears the record and gives the lock back. Both locksurface
// and relocksurface go through restoresurface, which brings lost surfaces back. When the lock
// after a restore fails, it only raises a flag, and releasedisplay sets the mode up again once the
// main thread's lock depth is zero. A static object plugs the window module into these functions.
static const char kModule[] = "lib/gfx/surface";

// Milliseconds the last lock was held, and the longest hold so far; lastlocktime is -1 after a
// failed locksurface.
int32_t lastlocktime = 0, longestlocktime = 0;
int32_t lastlockfailed = 0;

namespace {

// The rectangles the next unlock of the primary shows (presentrectsnext).
const plat::Rect *gnextrects = nullptr;
// Zero means an ordinary unlock of the whole surface. The list serves one unlock and is cleared by
// it, even when the surface unlocked was not the primary.
int32_t gnextrectcount = 0;

displaycontext *ctxof(displaycontext *ctx) {
    return ctx ? ctx : &maindisplay;
}

// Set after the lock attempt, so time spent waiting for the display is not counted. One value
// serves all contexts.
uint64_t glockstart = 0;
bool gfailrun = false; // a run of failed locks is traced once
// A restore could not make a surface usable: the display is set up again once the main
// thread holds the display lock no more (doing it inside a nested lock would wait for the
// window thread while holding what the window thread needs).
std::atomic<bool> greinitpending{false};

int32_t lockcode(plat::SurfaceResult r) {
    switch (r) {
    case plat::SurfaceResult::Ok: return DDLOCK_OK;
    case plat::SurfaceResult::Lost: return DDLOCK_LOST;
    case plat::SurfaceResult::Busy: return DDLOCK_BUSY;
    default: return DDLOCK_FAILED;
    }
}

// ---- the window module's surface services ----------------------------------------------------

int windowlock(window *w) {
    return locksurface(&maindisplay, static_cast<plat::Surface *>(w->surface), w);
}
void windowunlock() {
    unlocksurface(&maindisplay);
}
// The pointer is cleared so that a second release finds null, which freesurface ignores.
void windowrelease(window *w) {
    freesurface(&maindisplay, static_cast<plat::Surface *>(w->surface));
    w->surface = nullptr;
}
int windowmodex() {
    return maindisplay.modex;
}
bool surfaceislocked() {
    return issurfacelocked() != 0;
}
int32_t relockmain() {
    return relocksurface(&maindisplay);
}

// The constructor fills the hooks during static initialisation, so no start-up call is needed.
struct installsurfacehooks {
    installsurfacehooks() {
        windowsurface = {windowlock, windowunlock, windowrelease, windowmodex};
        surfacelockedquery = surfaceislocked;
        surfacerelockhook = relockmain;
    }
} installhooks;

} // namespace

// ---- the display lock ------------------------------------------------------------------------

void takedisplay() {
    lockdisplay();
}

void releasedisplay() {
    unlockdisplay();
    // The order of the tests matters: exchange comes last, so a nested release or another thread
    // leaves the request standing, and the release that qualifies clears it before the mode is set
    // up again.
    if (displaylockdepth() == 0 && ismainthread(nullptr) && greinitpending.exchange(false))
        reinitdisplaymode();
}

// ---- surfaces --------------------------------------------------------------------------------

plat::Surface *makesurface(displaycontext *ctx, int32_t width, int32_t height, int32_t depth,
                           int32_t backbuffers, int32_t formatkind, uint32_t caps, int32_t) {
    ctx = ctxof(ctx);
    if (formatkind > 0) {
        FATAL(kModule, "makesurface - ALTERNATIVE TEXTURE FORMATS NOT YET SUPPORTED.\n");
        return nullptr;
    }
    // A primary surface takes the display's size, whatever the caller asked for.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        width = ctx->width;
        height = ctx->height;
    }
    dbgprintf(&tracedisplay, 1, "[DDRAW] CreateSurface(%dx%dx%d %d pages)\n", width, height, depth,
              backbuffers + 1);
    plat::Surface *s = plat::surfacecreate(width, height, depth, backbuffers, caps);
    if (!s) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] CreateSurface err=%x\n", unsigned(DDLOCK_FAILED));
        return nullptr;
    }
    dbgprintf(&tracedisplay, 1, "[DDRAW] Surface created\n");
    // A surface that cannot be locked is no use.
    takedisplay();
    // The trial is a bare lock and unlock without recovery, so a surface that is already lost
    // counts as a failure.
    const int32_t ok = testlocksurface(s);
    releasedisplay();
    if (!ok) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] CreateSurface LOCK failure (%x)\n",
                  unsigned(DDLOCK_FAILED));
        plat::surfacerelease(s);
        return nullptr;
    }
    // The key colour is 0xFF up to 8 bits deep and 0 for deeper surfaces.
    plat::surfacesetkey(s, depth <= 8 ? 0xFF : 0);
    return s;
}

void freesurface(displaycontext *ctx, plat::Surface *surface) {
    ctx = ctxof(ctx);
    if (!surface) return;
    // Unlocking first clears ctx->locked and returns the display lock; otherwise the context would
    // keep a pointer to a released surface. Only this context is checked, so pass the one that
    // holds the lock.
    if (surface == ctx->locked) unlocksurface(ctx);
    plat::surfacerelease(surface);
}

int32_t surfacelost(plat::Surface *surface) {
    return plat::surfacelost(surface) ? 1 : 0;
}

plat::Surface *getbacksurface(plat::Surface *surface) {
    return plat::surfaceback(surface);
}

int32_t getsurfaceinfo(plat::Surface *surface, int32_t *width, int32_t *height, int32_t *depth,
                       int32_t *pitch, uint8_t **memory) {
    plat::SurfaceInfo info;
    const bool ok = plat::surfaceinfo(surface, info);
    // These are written even when the query fails, so test the result before using them.
    if (width) *width = info.width;
    if (height) *height = info.height;
    if (depth) *depth = info.bits;
    if (pitch) *pitch = info.pitch;
    if (memory) {
        *memory = nullptr;
        // The address is given only while the main display holds this surface locked, and must not
        // be used after the unlock.
        if (ok && surface == maindisplay.locked) *memory = maindisplay.lockedmemory;
    }
    return ok ? 1 : 0;
}

// Surfaces are ordinary memory: there is nothing to pin.
int32_t pagelocksurface(plat::Surface *surface) {
    return surface ? 1 : 0;
}
int32_t pageunlocksurface(plat::Surface *surface) {
    return surface ? 1 : 0;
}

int32_t fillsurface(plat::Surface *surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t colour) {
    primaryoffsetpoint(surface, &x, &y);
    return plat::surfacefill(surface, {x, y, width, height}, colour) == plat::SurfaceResult::Ok;
}

int32_t blitsurface(plat::Surface *source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                    plat::Surface *destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                    uint32_t flags) {
    uint32_t blit = 0;
    // A half turn equals both mirrors together, so 2 needs no rotation.
    switch (flags & 3) {
    case 2: blit = plat::BLIT_MIRRORLR | plat::BLIT_MIRRORUD; break;
    case 1:
    case 3: return 0; // quarter turns: the blitter cannot
    default: break;
    }
    // Exclusive or lets a mirror undo part of a half turn: flags 6 starts with both mirrors, drops
    // the left-right one and leaves only the up-down one.
    if (flags & 4) blit ^= plat::BLIT_MIRRORLR;
    if (flags & 8) blit ^= plat::BLIT_MIRRORUD;
    if (flags & 16) blit |= plat::BLIT_KEYSRC;
    primaryoffsetpoint(source, &sx, &sy);
    primaryoffsetpoint(destination, &dx, &dy);
    return plat::surfaceblit(source, {sx, sy, sw, sh}, destination, {dx, dy, dw, dh}, blit) ==
           plat::SurfaceResult::Ok;
}

// Only the main display's primary is shifted: with xoffset 100, x 10 becomes 110, while on another
// surface it stays 10.
void primaryoffsetpoint(plat::Surface *surface, int32_t *x, int32_t *y) {
    if (surface && surface == maindisplay.primary) {
        *x += maindisplay.xoffset;
        *y += maindisplay.yoffset;
    }
}

void primaryoffsetrect(plat::Surface *surface, int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1) {
    primaryoffsetpoint(surface, x0, y0);
    primaryoffsetpoint(surface, x1, y1);
}

int32_t countbits(uint32_t mask) {
    return std::popcount(mask);
}

// ---- locking ---------------------------------------------------------------------------------

int32_t restoresurface(displaycontext *ctx, plat::Surface *surface, uint8_t **memory,
                       int32_t *pitch) {
    uint8_t *m = nullptr;
    int32_t p = 0;
    plat::SurfaceResult r = plat::surfacelock(surface, m, p);
    // With a null ctx there is no recovery, and the caller gets DDLOCK_LOST.
    if (ctx && r == plat::SurfaceResult::Lost) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] SURFACE LOST, RESTORING\n");
        plat::surfacerestore(surface);
        // The context's other surfaces may have been lost too, so they are brought back before
        // drawing goes on.
        for (plat::Surface *other : {ctx->primary, ctx->back})
            if (other && other != surface && plat::surfacelost(other)) plat::surfacerestore(other);
        // Still lost: no new mode set-up is requested here, and a later lock can try again.
        if (plat::surfacelost(surface)) return DDLOCK_LOST;
        r = plat::surfacelock(surface, m, p);
        dbgprintf(&tracedisplay, 1, "[DDRAW] relock = %x\n", unsigned(lockcode(r)));
        if (r != plat::SurfaceResult::Ok) {
            dbgprintf(&tracedisplay, 1, "[DDRAW] restore failed, reiniting\n");
            // Only a flag, because locksurface and relocksurface hold the display lock here;
            // releasedisplay acts on it later.
            greinitpending.store(true);
            return lockcode(r);
        }
        if (ctx->haspalette) {
            ctx->changedlow = 256;
            ctx->changedhigh = 0xFFFF;
            uint32_t entries[256];
            for (int i = 0; i < 256; ++i) {
                const auto &e = ctx->palette[size_t(i)];
                // The three bytes are packed from the top down: 0x12, 0x34, 0x56 becomes 0x123456.
                entries[i] = (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
            }
            plat::displaysetpalette(0, 256, entries);
            dbgprintf(&tracedisplay, 1, "[DDRAW] reset palette entries (%d)\n", 0);
        }
        dbgprintf(&tracedisplay, 1, "[DDRAW] restore done\n");
        // The hook runs with the surface locked, before the caller has received its address.
        if (displaychangehook) displaychangehook();
    }
    // On failure memory and pitch are left untouched, so the caller's own starting values remain.
    if (r != plat::SurfaceResult::Ok) return lockcode(r);
    if (memory) *memory = m;
    if (pitch) *pitch = p;
    return DDLOCK_OK;
}

int32_t testlocksurface(plat::Surface *surface) {
    uint8_t *m = nullptr;
    int32_t p = 0;
    if (plat::surfacelock(surface, m, p) != plat::SurfaceResult::Ok) return 0;
    plat::surfaceunlock(surface);
    return 1;
}

int32_t locksurface(displaycontext *ctx, plat::Surface *surface, window *w) {
    ctx = ctxof(ctx);
    // A context holds one surface at a time, so a different one is given back first. A null
    // surface is therefore just a request to unlock.
    if (!surface || surface != ctx->locked) unlocksurface(ctx);
    if (!surface) {
        lastlockfailed = 0;
        return 1;
    }
    // Locks of the same surface do not nest: after two calls, a single unlocksurface releases it.
    if (surface == ctx->locked) {
        // Already locked: the record only learns where the surface is.
        if (w) updatevideowindow(w, w->stride, ctx->lockedmemory);
        return 1;
    }
    // Kept on success until unlocksurface; the failure path below has to give it back itself.
    takedisplay();
    uint8_t *memory = nullptr;
    int32_t pitch = 0;
    // A full-screen picture of a program in the background is not drawn.
    const int32_t r = ctx->fullscreen && !appactive()
                          ? DDLOCK_FAILED
                          : restoresurface(ctx, surface, &memory, &pitch);
    glockstart = plat::millis();
    if (r != DDLOCK_OK) {
        lastlocktime = -1;
        if (!gfailrun)
            dbgprintf(&tracedisplay, 1, "[DDRAW] locksurface - FAILED TO LOCK SURFACE (%08x)\n",
                      unsigned(r));
        gfailrun = true;
        ctx->locked = nullptr;
        ctx->lockedmemory = nullptr;
        lastlockfailed = 1;
        releasedisplay();
        return 0;
    }
    if (gfailrun) dbgprintf(&tracedisplay, 1, "[DDRAW] locksurface - RESTORED\n");
    gfailrun = false;
    ctx->locked = surface;
    ctx->lockedmemory = memory;
    if (ctx == &maindisplay) surfacelockedflag.store(true);
    // The address and pitch can differ from the previous lock, so the window is told each time.
    if (w) updatevideowindow(w, pitch, memory);
    lastlockfailed = 0;
    return 1;
}

// Only the pointer is kept, so the array must stay alive until the next unlock. Null rects cancel
// the list.
void presentrectsnext(const plat::Rect *rects, int32_t count) {
    gnextrects = rects;
    gnextrectcount = rects ? count : 0;
}

void unlocksurface(displaycontext *ctx) {
    ctx = ctxof(ctx);
    if (ctx->locked) {
        // Rectangles apply to the context's primary only; other surfaces take the plain unlock.
        if (gnextrectcount > 0 && ctx->locked == ctx->primary)
            plat::surfaceunlockrects(ctx->locked, gnextrects, gnextrectcount);
        else
            plat::surfaceunlock(ctx->locked);
        gnextrects = nullptr;
        gnextrectcount = 0;
        ctx->locked = nullptr;
        ctx->lockedmemory = nullptr;
        lastlocktime = int32_t(plat::millis() - glockstart);
        longestlocktime = std::max(longestlocktime, lastlocktime);
        if (ctx == &maindisplay) surfacelockedflag.store(false);
        // Comes after the record is cleared, because it may let another thread in or set the mode
        // up again, and neither should find the old surface recorded. With nothing locked this is
        // skipped, so extra unlocks do not unbalance the display lock.
        releasedisplay();
    }
    lastlockfailed = 0;
}

// Lets go of the surface briefly in the middle of drawing. A result of 1 means the caller may go
// on with its old address, or that nothing was locked; 0 means the lock is gone.
int32_t relocksurface(displaycontext *ctx) {
    ctx = ctxof(ctx);
    plat::Surface *surface = ctx->locked;
    if (!surface) return 1;
    uint8_t *before = ctx->lockedmemory;
    plat::surfaceunlock(surface, false);
    lastlocktime = int32_t(plat::millis() - glockstart);
    longestlocktime = std::max(longestlocktime, lastlocktime);
    // Let others in for a moment, then take the surface back.
    releasedisplay();
    takedisplay();
    uint8_t *memory = nullptr;
    int32_t pitch = 0;
    const int32_t r = restoresurface(ctx, surface, &memory, &pitch);
    glockstart = plat::millis();
    // The caller may hold pointers into the old memory, so a successful lock at another address
    // also counts as a failure.
    if (r == DDLOCK_OK && memory == before) return 1;
    // The surface was locked again but has moved, so this lock must be undone before the record is
    // dropped.
    if (r == DDLOCK_OK) plat::surfaceunlock(surface);
    ctx->locked = nullptr;
    ctx->lockedmemory = nullptr;
    if (ctx == &maindisplay) surfacelockedflag.store(false);
    releasedisplay();
    // Drawing is moved to the fallback window, if there is one, since the locked memory is no
    // longer available.
    if (fallbackwindow) setwindow(fallbackwindow);
    dbgprintf(&tracedisplay, 1, "relocksurface failed\n");
    return 0;
}
