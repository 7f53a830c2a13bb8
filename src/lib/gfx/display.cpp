// The display context: the display object, the mode table, setting a mode, the configuration
// of surfaces and windows, and the display palette.
#include "lib/gfx/display.h"

#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/vidwin.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/window.h"
#include "platform/display.h"

#include <algorithm>
#include <cstring>

// Brings the display up in stages and tears it down again, keeping everything in one context
// record. The expected order is initdirectdraw, setcooplevel to build the mode table,
// setdisplaymode to choose a size and depth, then configwindisplay to create the surfaces and the
// windows over them. Palette changes travel from the shared shadow palette into the context's
// copy, widen a changed range, and reach the platform through setwinpalette. Set-up steps return 0
// on failure, and several leave a text in ddrawerror. disposevideo undoes only the configuration,
// while disposewindisplay also drops the mode table and the created mark.
static const char kModule[] = "lib/gfx/display";

// Starts all zero, so created is false and there is no mode table, surface or palette until the
// set-up calls run.
displaycontext maindisplay{};
uint32_t displaycaps = 0;
std::array<uint8_t, 16> ddrawdriverid{};
int32_t allowmodex = 1;
uint32_t ddrawoptions = 0;
const char *ddrawerror = nullptr;
std::atomic<int32_t> displaychanges{0};
int32_t ddmodecounted = 0;

static void countdisplaychange() {
    displaychanges.fetch_add(1);
}
// A replaceable pointer. configwindisplay tests it for null before calling, so clearing it turns
// the notification off.
void (*displaychangehook)() = countdisplaychange;

namespace {

// The empty changed range. 256 lies just past the last entry, so setwinpalette sends nothing, and
// a minimum with any real index yields that index. 0xFFFF would win every maximum, so
// setdisplaypalette has to test for it explicitly.
constexpr uint16_t kNoneLow = 256, kNoneHigh = 0xFFFF;

displaycontext *ctxof(displaycontext *ctx) {
    return ctx ? ctx : &maindisplay;
}

// A depth outside the list gives 0, so it adds nothing to the mask countddmodes collects. Modes of
// 8 and 16 bits together give 0x01 | 0x04 = 0x05.
uint8_t depthbit(int32_t bits) {
    switch (bits) {
    case 8: return 0x01;
    case 15: return 0x02;
    case 16: return 0x04;
    case 24: return 0x08;
    case 32: return 0x10;
    default: return 0;
    }
}

// The description of a mode as the table keeps it.
void setmodeentry(displaycontext *ctx, uint8_t *entry, int32_t width, int32_t height, int32_t bits,
                  int32_t pages) {
    putle32(entry + DDMODE_WIDTH, uint32_t(width));
    putle32(entry + DDMODE_HEIGHT, uint32_t(height));
    putle32(entry + DDMODE_REFRESH, 0); // the platform reports no refresh rate
    // The flip bit comes from the context rather than the global word, because canflip is
    // refreshed by each configuration while displaycaps is built once in initdirectdraw.
    uint32_t flags = displaycaps & ~uint32_t(DDCAP_FLIP);
    if (ctx->canflip) flags |= DDCAP_FLIP;
    // The entry's old flags are read before being overwritten so that a failure recorded by
    // setdisplaymode survives when configwindisplay rewrites the entry. A new entry must therefore
    // start zeroed.
    flags |= getle32(entry + DDMODE_FLAGS) & DDMODE_FAILED;
    putle32(entry + DDMODE_FLAGS, flags);
    putle16(entry + DDMODE_PAGES, uint16_t(pages));
    // A 15-bit mode is stored as 16 bits per pixel with depth 15. setdisplaymode reads the depth
    // byte back, so the 5-5-5 distinction is not lost.
    entry[DDMODE_RGBBITS] = uint8_t(bits == 15 ? 16 : bits);
    entry[DDMODE_DEPTH] = uint8_t(bits);
}

// No range check here: callers keep the index within the table's capacity.
uint8_t *modeentry(displaycontext *ctx, int32_t index) {
    return ctx->modetable + size_t(index) * DDMODEBYTES;
}

// The shadow palette sent to the display whole.
void sendpalette(displaycontext *ctx) {
    uint32_t entries[256];
    for (int i = 0; i < 256; ++i) {
        const auto &e = ctx->palette[size_t(i)];
        // Packs red, green and blue as 0xRRGGBB and drops the flags byte: {255, 128, 64, 0}
        // becomes 0xFF8040.
        entries[i] = (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
    }
    plat::displaysetpalette(0, 256, entries);
}

// The reverse of the packing in sendpalette: a shadow value of 0xFF8040 is stored as {255, 128,
// 64, 0}. Bits 24 to 31 of the shadow are ignored.
void takeshadow(displaycontext *ctx) {
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = paletteshadow[i];
        ctx->palette[size_t(i)] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
    }
}

} // namespace

// ---- the display object and its modes --------------------------------------------------------

void enumdrivers(void (*function)(const uint8_t *id, const char *description, const char *name)) {
    // Static, so the id pointer given to the callback stays valid after the call. Sixteen zero
    // bytes are also what ddrawdriverid holds for the default choice.
    static const uint8_t none[16] = {};
    if (function) function(none, "Display", "display");
}

// Must run before setcooplevel, which refuses a context without the created mark. It creates no
// surface and sets no mode. The driver id and option 0x80 only select trace texts here, and the
// call returns 1 in every case.
int32_t initdirectdraw(displaycontext *ctx) {
    ctx = ctxof(ctx);
    const bool anydriver =
        std::any_of(ddrawdriverid.begin(), ddrawdriverid.end(), [](uint8_t b) { return b != 0; });
    // One driver here: the platform's display. A chosen driver other than it is not found.
    if (!(ddrawoptions & 0x80) && anydriver)
        dbgprintf(&tracedisplay, 1, "[DDRAW] create specific HAL\n");
    dbgprintf(&tracedisplay, 1,
              ddrawoptions & 0x80 ? "[DDRAW] create HEL\n" : "[DDRAW] create default HAL\n");
    ctx->created = true;
    const plat::DisplayCaps caps = plat::displaycaps();
    // No 3D here, so the blitter's capabilities all count.
    displaycaps =
        DDCAP_BLIT | DDCAP_COLOURFILL | DDCAP_STRETCH | DDCAP_SYSTEMBLIT | DDCAP_COLOURKEY;
    if (caps.bankswitched) displaycaps |= DDCAP_BANKSWITCHED;
    if (caps.canflip) displaycaps |= DDCAP_FLIP;
    dbgprintf(&tracedisplay, 1, "[DDRAW] GetCaps (HAL=%08x, HEL=%08x) (err %d)\n",
              unsigned(displaycaps), unsigned(displaycaps), 0);
    ddrawerror = nullptr;
    return 1;
}

// Reads the platform's list directly, so it works before setcooplevel has built the table. The
// result is 1 when at least one mode exists, whichever outputs were asked for.
int32_t countddmodes(displaycontext *ctx, int32_t *videototal, int32_t *videofree,
                     int32_t *bankswitched, uint32_t *depthmask) {
    ctx = ctxof(ctx);
    // Surfaces live in ordinary memory: there is no video memory to count.
    if (videototal) *videototal = 0;
    if (videofree) *videofree = 0;
    if (bankswitched) *bankswitched = plat::displaycaps().bankswitched ? 1 : 0;
    const int32_t count = plat::displaymodecount();
    if (depthmask) {
        *depthmask = 0;
        for (int32_t i = 0; i < count; ++i) {
            plat::DisplayMode m;
            // A mode that can no longer be read is left out of the mask, though the count taken
            // beforehand still includes it.
            if (plat::displaymodeat(i, m)) *depthmask |= depthbit(m.bits);
        }
        ddmodecounted = count;
        dbgprintf(&tracedisplay, 1, "[DDRAW] got %d modes\n", count);
    }
    return count > 0 ? 1 : 0;
}

// Builds the mode table that setdisplaymode depends on. The checks for the display object, the
// main window and the mode count come before the old table is freed, so a failure in any of them
// leaves that table in place.
int32_t setcooplevel(displaycontext *ctx) {
    ctx = ctxof(ctx);
    if (!ctx->created) {
        ddrawerror = "DIRECTDRAW IS NOT INITIALIZED";
        return 0;
    }
    ctx->mainwindow = getmainhwnd();
    if (!ctx->mainwindow) {
        ddrawerror = "GDI WINDOW DOES NOT EXIST.";
        return 0;
    }
    dbgprintf(&tracedisplay, 1,
              ctx->fullscreen ? "[DDRAW] about to set fullscreen cooperative level\n"
                              : "[DDRAW] about to set windowed cooperative level\n");
    const int32_t count = plat::displaymodecount();
    dbgprintf(&tracedisplay, 1, "[DDRAW] Counting DDraw modes:%d modes\n", count);
    if (count <= 0) {
        ddrawerror = "COULD NOT ENUMERATE DISPLAY MODES";
        return 0;
    }
    if (ctx->modetable) purgemem(ctx->modetable);
    ctx->modetable = nullptr;
    ctx->modecount = 0;
    // Small lists still get the minimum room: 5 modes reserve 16 entries of 20 bytes, 320 bytes in
    // all.
    ctx->modecapacity = std::max(count, DDMODEMINCAPACITY);
    ctx->modetable = static_cast<uint8_t *>(
        safereservemem0("DDRAWMODES", ctx->modecapacity * DDMODEBYTES, MB_VMM));
    if (!ctx->modetable) {
        ctx->modecapacity = 0;
        ddrawerror = "FAILED TO ALLOCATE MEMORY FOR MODE LIST";
        return 0;
    }
    // setmodeentry carries over the failure bit from the old flags, so leftover memory could mark
    // a fresh mode as failed.
    std::memset(ctx->modetable, 0, size_t(ctx->modecapacity) * DDMODEBYTES);
    // The list is read again: it may have grown since it was counted.
    for (int32_t i = 0;; ++i) {
        plat::DisplayMode m;
        if (!plat::displaymodeat(i, m)) break;
        // The spare room absorbs some growth of the list. Beyond the capacity the remaining modes
        // are dropped instead of being written past the block.
        if (ctx->modecount >= ctx->modecapacity) {
            dbgprintf(&tracedisplay, 1,
                      "[DDRAW] DirectDraw lied too badly about the number of modes, must abort "
                      "search.\n");
            break;
        }
        setmodeentry(ctx, modeentry(ctx, ctx->modecount), m.width, m.height, m.bits, 1);
        dbgprintf(&tracedisplay, 2, "[DDRAW] %c %4dx%4dx%2d(%2d) [%4d] %1d pg %c%c 4cc=%08x\n", ' ',
                  m.width, m.height, m.bits == 15 ? 16 : m.bits, m.bits, 0, 1, 'N',
                  ctx->canflip ? 'F' : 'D', 0u);
        ++ctx->modecount;
    }
    ctx->modewords[0] = 0x300;
    ctx->modewords[1] = 0x100;
    dbgprintf(&tracedisplay, 1, "[DDRAW] enumdisplaymodes %d modes, defaults %04x, err = %d\n",
              ctx->modecount, 0x300u, 0);
    ddrawerror = nullptr;
    return 1;
}

// A negative index asks for 640 x 480 at 16 bits, and one past the end falls back to entry 0. The
// context takes the new size and depth even when 0 is returned, so a caller must go by the result
// and not by those fields.
int32_t setdisplaymode(displaycontext *ctx, int32_t index) {
    ctx = ctxof(ctx);
    dbgprintf(&tracedisplay, 1, "[DDRAW] set display mode (%d)\n", index);
    if (!ctx->modetable || ctx->modecount <= 0) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] ddraw modes not initialized\n");
        return 0;
    }
    plat::DisplayMode want;
    if (index < 0) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] trying for default display mode\n");
        want = {640, 480, 16};
    } else {
        if (index >= ctx->modecount) index = 0;
        const uint8_t *e = modeentry(ctx, index);
        want.width = int32_t(getle32(e + DDMODE_WIDTH));
        want.height = int32_t(getle32(e + DDMODE_HEIGHT));
        want.bits = e[DDMODE_DEPTH];
        dbgprintf(&tracedisplay, 1, "[DDRAW] mode parameters = %d x %d x %d\n", want.width,
                  want.height, want.bits);
    }
    // A new mode sends the whole palette again with the next palette update.
    if (ctx->haspalette) {
        // Only the range is widened here. The sending is left to setwinpalette, which then covers
        // all 256 entries.
        ctx->changedlow = 0;
        ctx->changedhigh = 255;
    }
    const bool set = plat::displaysetmode(want);
    const plat::DisplayMode got = plat::displaycurrentmode();
    // The picture is the window's own: it is the mode's size, at offset (0, 0).
    ctx->width = want.width;
    ctx->height = want.height;
    ctx->xoffset = ctx->yoffset = 0;
    // depth treats 15 as 16, while bpp keeps the exact format. For a 5-5-5 mode depth is 16 and
    // bpp is 15, and it is bpp that makebacksurface passes on.
    ctx->depth = got.bits == 15 ? 16 : got.bits;
    ctx->bpp = uint8_t(got.bits);
    // The default mode is stored as a negative number, which keeps configwindisplay from updating
    // a table entry that does not belong to it.
    ctx->currentmode = index;
    dbgprintf(&tracedisplay, 1, "[DDRAW] setdisplaymode requested %dx%dx%d, and got %dx%dx%d\n",
              want.width, want.height, want.bits, got.width, got.height, got.bits);
    // The platform's success is not enough: the depth must also match exactly, so asking for 16
    // and getting 15 counts as a failure and marks the table entry.
    if (set && got.bits == want.bits) return 1;
    if (index >= 0) {
        uint8_t *e = modeentry(ctx, index);
        putle32(e + DDMODE_FLAGS, getle32(e + DDMODE_FLAGS) | DDMODE_FAILED);
    }
    return 0;
}

// ---- configuration ---------------------------------------------------------------------------

plat::Surface *makebacksurface(displaycontext *ctx, uint32_t caps) {
    ctx = ctxof(ctx);
    // flipcount includes the front surface, so a chain of 2 needs one back buffer, and 0 or 1
    // needs none.
    const int32_t backs = ctx->flipcount > 1 ? ctx->flipcount - 1 : 0;
    dbgprintf(&tracedisplay, 1, "[DDRAW] trying for requested backsurface\n");
    plat::Surface *s = makesurface(ctx, ctx->width, ctx->height, ctx->bpp, backs, 0, caps, 1);
    if (s) return s;
    dbgprintf(&tracedisplay, 1, "[DDRAW] trying for any backsurface\n");
    const uint32_t any = caps & ~uint32_t(DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY);
    s = makesurface(ctx, ctx->width, ctx->height, ctx->bpp, backs, 0, any, 1);
    if (s) return s;
    dbgprintf(&tracedisplay, 1, "[DDRAW] trying for other kind of backsurface\n");
    // Swaps the memory kind. Primary plus video memory (3) is reduced to 1 by the previous step
    // and becomes 5 here, primary plus system memory. A request that named neither kind gets video
    // memory.
    const uint32_t other =
        any | (caps & DDSCAPS_VIDEOMEMORY ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
    s = makesurface(ctx, ctx->width, ctx->height, ctx->bpp, backs, 0, other, 1);
    if (s) return s;
    if (ctx->flipcount > 1) {
        dbgprintf(&tracedisplay, 1, "[DDRAW] trying for nonflipping surface\n");
        // The change stays in the context on purpose: configwindisplay looks at flipcount again
        // afterwards and then makes a separate back surface or a memory window instead of fetching
        // one from the chain.
        ctx->flipcount = 1;
        s = makesurface(ctx, ctx->width, ctx->height, ctx->bpp, 0, 0, any, 1);
    }
    return s;
}

// Rebuilds all surfaces and windows from the context's mode and buffer flags. Each return after
// takedisplay must be paired with releasedisplay. The old configuration is removed first, so a
// failure after that point leaves no surfaces at all.
int32_t configwindisplay(displaycontext *ctx) {
    ctx = ctxof(ctx);
    dbgprintf(&tracedisplay, 1, "[DDRAW] configwindisplay\n");
    if (ctx->locked) {
        FATAL(kModule, "initgraphics - CONFIG DISPLAY WHILE SURFACE LOCKED, PLEASE REPORT.\n");
        return 0;
    }
    takedisplay();
    // Runs before the buffer flags change and before new pointers are stored, since it frees
    // whatever the context still refers to. It takes the display lock a second time, so that lock
    // has to nest.
    disposevideo(ctx);
    const plat::DisplayCaps caps = plat::displaycaps();
    if (ctx->pages == 0) ctx->pages = 1;
    if (ctx->pages > 2) {
        ddrawerror = "ONLY 1 OR 2 VIDEO PAGES SUPPORTED.";
        releasedisplay();
        return 0;
    }
    ctx->canflip = caps.canflip;
    ctx->bankswitched = caps.bankswitched;
    uint32_t primarycaps = 0;
    if (!ctx->sysmemprimary) {
        // A library-memory hidden window implies both system-memory flags, which also steers a
        // flip chain into system memory below.
        if (ctx->libmem) ctx->sysmem1 = ctx->sysmem2 = 1;
    } else {
        // A system-memory primary overrides the caller's choice: it forces two pages with no
        // flipping, so the back buffer becomes a separate system-memory surface.
        ctx->libmem = 0;
        ctx->sysmem2 = 1;
        ctx->pages = 2;
        ctx->flipcount = 1;
        primarycaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_PRIMARYSURFACE;
    }
    if (ctx == &maindisplay) primarycaps |= DDSCAPS_PRIMARYSURFACE;
    if (ctx->flipcount > 1) {
        // System memory is used for a flip chain when a bank-switched display cannot flip, or when
        // either system-memory flag is set. Without a flip chain no memory kind is added here.
        const bool system = (!ctx->canflip && ctx->bankswitched) ||
                            (!ctx->sysmemprimary && (ctx->sysmem1 || ctx->sysmem2));
        primarycaps |= system ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
    }
    // The palette: the library's shadow, all of it.
    takeshadow(ctx);
    ctx->haspalette = true;
    sendpalette(ctx);
    // The palette has just been sent, but the full range is marked as well, so the next
    // setwinpalette in a palette mode sends all 256 entries again.
    ctx->changedlow = 0;
    ctx->changedhigh = 255;
    ctx->modex = 0;
    dbgprintf(&tracedisplay, 1, "[DDRAW] Requested config: %s, %s\n",
              ctx->flipcount > 1 && !(primarycaps & DDSCAPS_SYSTEMMEMORY) ? "pageflip"
                                                                          : "doublebuffer",
              ctx->libmem                         ? "LIBMEM"
              : primarycaps & DDSCAPS_VIDEOMEMORY ? "VRAM"
                                                  : "DRAM");
    ctx->primary = makebacksurface(ctx, primarycaps);
    if (!ctx->primary) {
        ddrawerror = "FAILED TO CREATE PRIMARY SURFACE";
        releasedisplay();
        return 0;
    }
    int32_t width = 0, height = 0, depth = 0, pitch = 0;
    // From here on the surface's real size and depth replace the requested ones, because the
    // windows must match the memory they lie over.
    getsurfaceinfo(ctx->primary, &width, &height, &depth, &pitch, nullptr);
    ctx->width = width;
    ctx->height = height;
    ctx->bpp = uint8_t(depth);
    ctx->depth = depth == 15 ? 16 : depth;
    if (ctx->modetable && ctx->currentmode >= 0 && ctx->currentmode < ctx->modecount)
        setmodeentry(ctx, modeentry(ctx, ctx->currentmode), width, height, depth, ctx->flipcount);
    // Three sources for the hidden page: the flip chain's own back buffer, a separate surface, or,
    // when back stays null with two pages, a plain memory window created further down.
    if (ctx->flipcount > 1) {
        ctx->back = getbacksurface(ctx->primary);
    } else if (!ctx->libmem && ctx->pages > 1) {
        if (!ctx->sysmem2) {
            dbgprintf(&tracedisplay, 1, "[DDRAW] make backbuffer VRAM surface\n");
            ctx->back = makesurface(ctx, width, height, depth, 0, 0,
                                    DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 0);
        }
        // Reached when system memory was asked for or when the video-memory attempt failed, so the
        // second kind serves as the fallback for the first.
        if (!ctx->back) {
            dbgprintf(&tracedisplay, 1, "[DDRAW] make backbuffer DRAM surface\n");
            ctx->back = makesurface(ctx, width, height, depth, 0, 0,
                                    DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 0);
        }
    }
    ctx->displaywin =
        makevideowindow(width, height, pitch, depth, VIDWIN_DISPLAYRECORD, nullptr, ctx->primary);
    mainwindowptr = ctx->displaywin;
    if (ctx->back) {
        int32_t backpitch = 0;
        getsurfaceinfo(ctx->back, nullptr, nullptr, nullptr, &backpitch, nullptr);
        ctx->hiddenwin = makevideowindow(width, height, backpitch, depth, VIDWIN_HIDDENRECORD,
                                         nullptr, ctx->back);
    } else if (ctx->pages == 2) {
        ctx->hiddenwin = createwindowptr(width, height, depth, ctx->memtype);
    }
    hiddenwindowptr = ctx->hiddenwin;
    // disposevideo cleared this pointer, so the window is made again and takes the new depth.
    if (!ctx->fallback) ctx->fallback = createwindowptr(8, 4, depth, ctx->memtype);
    fallbackwindow = ctx->fallback;
    // Has to be set before resetwindow, so that the reset already sees the new default depth.
    defaultwindowbpp = depth;
    resetwindow(); // the current window takes the display's depth
    dbgprintf(&tracedisplay, 1, "[DDRAW] New video mode: %3dx%3dx%2d(%2d) [%4d] %1dpg %c%c%c%c\n",
              width, height, ctx->depth, depth, pitch, ctx->pages, ctx->modex ? 'X' : ' ',
              ctx->libmem    ? 'L'
              : ctx->sysmem2 ? 'D'
                             : 'V',
              ctx->sysmem1 ? 'B' : ' ', ctx->flipcount > 1 ? 'F' : ' ');
    releasedisplay();
    // Called after this function has given up its hold on the display lock, and only when the
    // configuration succeeded.
    if (displaychangehook) displaychangehook();
    return 1;
}

// Safe to repeat on an empty context, since each object is tested before it is freed and the
// pointers are nulled afterwards. Windows go before the surfaces they lie over, and a locked
// surface is unlocked before either.
void disposevideo(displaycontext *ctx) {
    ctx = ctxof(ctx);
    takedisplay();
    dbgprintf(&tracedisplay, 1, "[DDRAW] removing previous surfaces & windows\n");
    if (ctx->locked) unlocksurface(ctx);
    if (ctx->hiddenwin) {
        // A hidden window over a surface is a video window; one without a surface came from
        // createwindowptr and needs the matching release.
        if (ctx->hiddenwin->surface)
            freevideowindow(ctx->hiddenwin);
        else
            freewindow(ctx->hiddenwin);
    }
    if (ctx->displaywin) freevideowindow(ctx->displaywin);
    if (ctx->fallback) freewindow(ctx->fallback);
    // The globals are compared with the context's pointers before those are nulled, so a global
    // that refers to another context's window is left alone.
    if (hiddenwindowptr == ctx->hiddenwin) hiddenwindowptr = nullptr;
    if (fallbackwindow == ctx->fallback) fallbackwindow = nullptr;
    ctx->hiddenwin = ctx->displaywin = ctx->fallback = nullptr;
    // A back buffer of a flip chain goes with its front.
    if (ctx->back && ctx->back != getbacksurface(ctx->primary)) freesurface(ctx, ctx->back);
    if (ctx->primary) freesurface(ctx, ctx->primary);
    ctx->back = ctx->primary = nullptr;
    dbgprintf(&tracedisplay, 1, "[DDRAW] old video system destroyed\n");
    releasedisplay();
}

// After this setcooplevel fails until initdirectdraw has run again, and getwinpalette returns
// zeros because haspalette is off.
void disposewindisplay(displaycontext *ctx) {
    ctx = ctxof(ctx);
    dbgprintf(&tracedisplay, 1, "[DDRAW] disposewindisplay\n");
    takedisplay();
    disposevideo(ctx);
    if (ctx->modetable) purgemem(ctx->modetable);
    ctx->modetable = nullptr;
    ctx->modecount = ctx->modecapacity = 0;
    ctx->haspalette = false;
    ctx->created = false;
    releasedisplay();
}

// ---- palette and window ----------------------------------------------------------------------

void setwinpalette(displaycontext *ctx) {
    ctx = ctxof(ctx);
    if (ctx->locked) {
        FATAL(kModule, "setwinpalette - SURFACE MAY NOT BE LOCKED DURING SETPALETTE.\n");
        return;
    }
    if (ctx->haspalette && ctx->depth <= 8) {
        dbgprintf(&tracedisplay, 2, "[DDRAW] setwinpalette\n");
        const int32_t first = ctx->changedlow;
        // Both ends are inclusive: a range of 10 to 20 gives 11 entries. The test below rejects
        // the empty range through its start of 256.
        const int32_t count = int32_t(ctx->changedhigh) - first + 1;
        if (first < 256 && count > 0) {
            uint32_t entries[256];
            for (int32_t i = 0; i < count; ++i) {
                const auto &e = ctx->palette[size_t(first + i)];
                entries[i] = (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
            }
            plat::displaysetpalette(first, count, entries);
            dbgprintf(&tracedisplay, 2, "[DDRAW] set entries (%d, %d); err=%d\n", first, count, 0);
        }
    }
    // The range is emptied even when nothing was sent, so changes made at a depth above 8 are not
    // kept for later.
    ctx->changedlow = kNoneLow;
    ctx->changedhigh = kNoneHigh;
}

// Reads the colours back from the platform rather than from the context's copy, so changes still
// pending are not included. The caller provides room for 256 entries.
void getwinpalette(displaycontext *ctx, uint32_t *out) {
    ctx = ctxof(ctx);
    if (!ctx->haspalette) {
        std::fill(out, out + 256, 0u);
        return;
    }
    uint32_t entries[256];
    plat::displaygetpalette(entries);
    for (int i = 0; i < 256; ++i)
        out[i] = 0xFF000000u | entries[i];
}

void foregroundmainwindow(displaycontext *) {
    hidemainwindow(0);
}

// Takes shadow entries first..first+count-1 into the display in a palette mode.
void setdisplaypalette(void *display, int32_t first, int32_t count) {
    ++displaypalettecalls;
    auto *ctx = ctxof(static_cast<displaycontext *>(display));
    if (displaystate != 7 || ctx->depth > 8) return;
    for (int32_t i = first; i < first + count; ++i) {
        const uint32_t c = paletteshadow[i];
        ctx->palette[size_t(i)] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
    }
    // Merges with changes still pending into one span: 10 to 20 joined with 15 to 30 gives 10 to
    // 30. Entries in a gap between two ranges are sent too, with their current colours.
    ctx->changedlow = uint16_t(std::min<int32_t>(ctx->changedlow, first));
    ctx->changedhigh = ctx->changedhigh == kNoneHigh
                           ? uint16_t(first + count - 1)
                           : uint16_t(std::max<int32_t>(ctx->changedhigh, first + count - 1));
    if (ctx->locked) {
        // The palette may not change under a lock: the drawing state is put back after.
        windowstate saved;
        savewindowstate(&saved);
        // setwinpalette refuses to work while a surface is locked, so the current window is reset
        // first and selected again from the saved state once the palette has gone out.
        resetwindow();
        setwinpalette(ctx);
        restorewindowstate(&saved);
    } else {
        setwinpalette(ctx);
    }
}
