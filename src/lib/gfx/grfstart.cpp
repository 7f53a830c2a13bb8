// Graphics start-up and display-mode requests.
//
// The main thread turns a wanted resolution and depth into a mode of the mode table and asks
// the window thread to set the display up (request WINMSG_INITGRAPHICS) and to set a mode
// (WINMSG_SETDISPLAYMODE); it waits for each answer pumping the system tasks, so that the timer
// and sound keep running meanwhile.
#include "lib/gfx/display.h"

#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <algorithm>
#include <array>

static const char kModule[] = "lib/gfx/grfstart";

int32_t startupdisplayflag = 0;
uint32_t displayoptions = 0x05;
int32_t displaypages = 2;
int32_t displaystate = 0;
int32_t screenwidth = 0, screenheight = 0, screendepthbits = 0, screenpitch = 0;
std::atomic<int32_t> grfop_pending{0};
std::atomic<const char *> grfop_result{nullptr};
int32_t grfop_posts = 0;
void (*displaymodeselector)(int32_t width, int32_t height, int32_t depth) = nullptr;

namespace {

constexpr std::array<uint8_t, 768> makedefaultpalette() {
    // A 3-3-2 colour cube: every index a distinct colour, 0 black and 255 white.
    std::array<uint8_t, 768> p{};
    for (int i = 0; i < 256; ++i) {
        p[size_t(i) * 3 + 0] = uint8_t(((i >> 5) & 7) * 255 / 7);
        p[size_t(i) * 3 + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        p[size_t(i) * 3 + 2] = uint8_t((i & 3) * 255 / 3);
    }
    return p;
}

// The mode asked for.
int32_t gwantwidth = 640, gwantheight = 480, gwantdepth = 16;
bool gpaletteset = false; // the first opening sets the palette
bool gstarted = false;    // the row table is built and restoregraphics registered
bool gownrows = false;    // the row table is the start-up's own

// The display state, told to the library's base too (the sound reads it).
void setdisplaystate(int32_t state) {
    displaystate = state;
    graphicsinitialised.store(state == 7 ? 1 : 0);
}

const char *result(const char *text) {
    return text ? text : "okay";
}

// ---- the window thread's side ----------------------------------------------------------------

int32_t lib_initgraphics(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    dbgprintf(&traceinit, 1, "[INIT] lib_initgraphics\n");
    if (appactive()) {
        disposewindisplay(&maindisplay);
        if (initdirectdraw(&maindisplay) && setcooplevel(&maindisplay)) grfop_result.store(nullptr);
        grfop_pending.store(0);
    } else {
        plat::windowraise();
        grfop_pending.store(-1);
    }
    return 1;
}

int32_t lib_setdisplaymode(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t) {
    dbgprintf(&traceinit, 1, "[INIT] lib_setdisplaymode\n");
    if (!appactive()) {
        grfop_pending.store(-1);
        return 1;
    }
    disposevideo(&maindisplay);
    const int32_t set = setdisplaymode(&maindisplay, int32_t(intptr_t(wparam)));
    if (set < 0) {
        grfop_result.store("RETRY");
        grfop_pending.store(-1);
    } else if (set == 0) {
        grfop_result.store("MODE");
        grfop_pending.store(0);
    } else {
        // A configuration that fails here fails every time (the platform has no other program
        // to give the display back): the mode counts as not set rather than being retried.
        grfop_result.store(configwindisplay(&maindisplay) ? nullptr : "MODE");
        grfop_pending.store(0);
    }
    return 1;
}

// Before the window goes, the display lets go of it (on the window thread).
void disposeonclose() {
    if (maindisplay.created || maindisplay.primary) disposewindisplay(&maindisplay);
}

struct installwindowhooks {
    installwindowhooks() { disposedisplayhook = disposeonclose; }
} installhooks;

// The screen size, depth and pitch of the mode in force go to the drawing globals.
void publishscreen() {
    const displaycontext &ctx = maindisplay;
    screenwidth = ctx.width;
    screenheight = ctx.height;
    screendepthbits = ctx.bpp;
    screenpitch = ctx.displaywin ? ctx.displaywin->stride : 0;
    setmousescreen(ctx.width, ctx.height);
}

// The wanted size among the modes of a depth that did not fail: the smallest excess in width
// (the first of equals); -1 for none.
int32_t pickmode(const displaycontext &ctx, int32_t width, int32_t height, int32_t depth) {
    int32_t best = -1, excess = 0;
    for (int32_t i = 0; i < ctx.modecount; ++i) {
        const uint8_t *e = ctx.modetable + size_t(i) * DDMODEBYTES;
        const int32_t w = int32_t(getle32(e + DDMODE_WIDTH)),
                      h = int32_t(getle32(e + DDMODE_HEIGHT));
        const int32_t d = e[DDMODE_DEPTH] == 15 ? 16 : e[DDMODE_DEPTH];
        if (d != depth || (getle32(e + DDMODE_FLAGS) & DDMODE_FAILED) || w < width || h < height)
            continue;
        dbgprintf(&traceinit, 2, "[INIT]  ->mode %d of %d [%dx%dx%d]\n", i, ctx.modecount, w, h, d);
        if (best < 0 || w - width < excess) {
            best = i;
            excess = w - width;
        }
    }
    dbgprintf(&traceinit, 1, "[INIT] search result = %d\n", best);
    return best;
}

void markfailed(displaycontext &ctx, int32_t index) {
    if (index < 0 || index >= ctx.modecount) return;
    uint8_t *e = ctx.modetable + size_t(index) * DDMODEBYTES;
    putle32(e + DDMODE_FLAGS, getle32(e + DDMODE_FLAGS) | DDMODE_FAILED);
}

} // namespace

const std::array<uint8_t, 768> defaultpalette = makedefaultpalette();

// ---- requests --------------------------------------------------------------------------------

const char *sendgraphicsrequest(uint32_t message, int32_t wparam) {
    grfop_result.store("SEND");
    grfop_pending.store(1);
    resetwindow();
    dbgprintf(&traceinit, 1, "[INIT] send ddraw request %d %d\n", int(message), wparam);
    if (!sendwinmessage(message, uintptr_t(intptr_t(wparam)), 0, 0)) {
        FATAL(kModule, "initgraphics - FAILED TO SEND MESSAGE TO WINDOW THREAD.\n");
        return grfop_result.load();
    }
    ++grfop_posts;
    dbgprintf(&traceinit, 1, "[INIT] sent message\n");
    while (grfop_pending.load() != 0) {
        plat::sleepms(1);
        if (ismainthread(nullptr)) systemtask(0);
        // The window went away: nobody will answer.
        if (!getmainhwnd()) {
            grfop_result.store("OPEN");
            break;
        }
        if (grfop_pending.load() == -1) {
            plat::sleepms(100);
            if (appactive()) {
                dbgprintf(&traceinit, 1, "[INIT] postponed, retrying\n");
                grfop_pending.store(1);
                hidemainwindow(0);
                if (!sendwinmessage(message, uintptr_t(intptr_t(wparam)), 0, 0)) {
                    FATAL(kModule, "initgraphics - FAILED TO SEND MESSAGE TO WINDOW THREAD.\n");
                    return grfop_result.load();
                }
                ++grfop_posts;
            } else {
                dbgprintf(&traceinit, 2, "[INIT] postponed, waiting\n");
            }
        }
        dbgprintf(&traceinit, 3, "[INIT] grfop_pending = %d\n", grfop_pending.load());
    }
    dbgprintf(&traceinit, 1, "[INIT] message processed (%s)\n", result(grfop_result.load()));
    return grfop_result.load();
}

// ---- start-up --------------------------------------------------------------------------------

int32_t initgraphics() {
    if (!lowmemadr) {
        FATAL(kModule, "initgraphics - INITMEMMAN REQUIRED BEFORE INITGRAPHICS\n");
        return 0;
    }
    displaycontext &ctx = maindisplay;
    const uint8_t wasfullscreen = ctx.fullscreen;
    // Full screen only where the platform setting allows it; otherwise a window.
    ctx.fullscreen = (displayoptions & 1) && plat::fullscreenallowed() ? 1 : 0;
    if (!gstarted) {
        // The row table comes before the first window that needs rows.
        gownrows = !rowtbl;
        if (gownrows) initrow();
        SYS_AddShutdownHandler(restoregraphics);
        gstarted = true;
    }
    setdisplaystate(7);
    ctx.memtype = gfxmemflags;
    if (displayoptions & 0x10) {
        ctx.sysmemprimary = 1;
        ctx.libmem = ctx.sysmem1 = ctx.sysmem2 = 0;
        ctx.pages = 2;
        ctx.flipcount = 2;
    } else {
        ctx.sysmemprimary = 0;
        ctx.libmem = (displayoptions & 0x08) ? 1 : 0;
        ctx.sysmem2 = (displayoptions & 0x02) ? 1 : 0;
        ctx.sysmem1 = (displayoptions & 0x04) ? 1 : 0;
        ctx.pages = uint8_t(std::clamp(displaypages, 0, 255));
        ctx.flipcount = (displayoptions & 0x40) || ctx.libmem ? 1 : ctx.pages;
    }
    ddrawoptions = displayoptions;
    // Drawing that cannot reach a surface lands here until the display is configured.
    if (!ctx.fallback) {
        ctx.fallback = createwindowptr(8, 4, defaultwindowbpp ? defaultwindowbpp : 16, ctx.memtype);
        fallbackwindow = ctx.fallback;
    }
    resetwindow();
    return ctx.fullscreen != wasfullscreen;
}

int32_t firstinitgraphics(int32_t) {
    setwinmsghandler(WINMSG_INITGRAPHICS, lib_initgraphics);
    setwinmsghandler(WINMSG_SETDISPLAYMODE, lib_setdisplaymode);
    const bool fullscreen = displayoptions & 1;
    if (fullscreen && !getmainhwnd()) {
        dbgprintf(&traceinit, 1, "[INIT] first init fullscreen\n");
        gwantwidth = 640;
        gwantheight = 480;
    }
    const char *outcome = "OPEN";
    // The window stays when it is open; a new mode only changes its picture.
    if (!getmainhwnd()) {
        dbgprintf(&traceinit, 1, "[INIT] opening window\n");
        openmainwindow(gwantwidth, gwantheight, fullscreen ? 1 : 0);
    }
    if (getmainhwnd()) {
        outcome = sendgraphicsrequest(WINMSG_INITGRAPHICS, 0);
        hidemainwindow(0);
    }
    if (!outcome && !gpaletteset) {
        gpaletteset = true;
        rgbpalette(0, 256, defaultpalette.data());
    }
    if (outcome) dbgprintf(&traceinit, 1, "[INIT] initddrawgraphics failed = %s\n", outcome);
    return outcome ? 0 : 1;
}

int32_t opengraphics(int32_t mode) {
    initgraphics();
    if (!firstinitgraphics(1)) {
        setdisplaystate(0);
        return 0;
    }
    if (mode < 0 || mode >= maindisplay.modecount) mode = -1;
    const bool set = sendgraphicsrequest(WINMSG_SETDISPLAYMODE, mode) == nullptr;
    if (set) publishscreen();
    return set && displaystate == 7 ? 1 : 0;
}

int32_t searchdisplaymode(displaycontext *ctx) {
    ctx = ctx ? ctx : &maindisplay;
    int32_t width = gwantwidth, height = gwantheight, depth = gwantdepth;
    dbgprintf(&traceinit, 1, "[INIT] searching for display mode [%dx%dx%d]\n", width, height,
              depth);
    for (;;) {
        const int32_t found = pickmode(*ctx, width, height, depth);
        if (found >= 0) {
            if (!sendgraphicsrequest(WINMSG_SETDISPLAYMODE, found)) {
                dbgprintf(&traceinit, 1, "[INIT] havemode %d\n", found);
                return 1;
            }
            markfailed(*ctx, found);
            continue;
        }
        if (width >= 321) {
            dbgprintf(&traceinit, 1, "[INIT] try smaller\n");
            width -= 200;
            height -= 200;
        } else if (depth != 8) {
            dbgprintf(&traceinit, 1, "[INIT] try 8bit\n");
            width = gwantwidth;
            height = gwantheight;
            depth = 8;
        } else {
            dbgprintf(&traceinit, 1, "[INIT] attempting default resolution\n");
            if (!sendgraphicsrequest(WINMSG_SETDISPLAYMODE, -1)) return 1;
            dbgprintf(&traceinit, 1, "[INIT] all video modes failed\n");
            return 0;
        }
    }
}

void selectdisplaymode(int32_t width, int32_t height, int32_t depth) {
    if (displaymodeselector) {
        displaymodeselector(width, height, depth);
        return;
    }
    gwantwidth = width == 0 ? 640 : width == -1 ? 1024 : width;
    gwantheight = height == 0 ? 480 : height == -1 ? 768 : height;
    gwantdepth = (depth == 0 || depth == 15) ? 16 : depth == -1 ? 8 : depth;
    dbgprintf(&traceinit, 1, "[INIT] requested mode is %dx%dx%d\n", gwantwidth, gwantheight,
              gwantdepth);
    for (;;) {
        initgraphics();
        if (!firstinitgraphics(0)) {
            setdisplaystate(0);
            return;
        }
        dbgprintf(&traceinit, 1, "[INIT] select mode which matches %dx%dx%d\n", gwantwidth,
                  gwantheight, gwantdepth);
        const int32_t found = searchdisplaymode(&maindisplay);
        dbgprintf(&traceinit, 1, "[INIT] selectddrawmode return %d\n", found);
        if (found) {
            publishscreen();
            return;
        }
        dbgprintf(&traceinit, 1, "[INIT] all video modes failed\n");
        if (displayoptions & 0x80) {
            setdisplaystate(0);
            return;
        }
        displayoptions |= 0x80;
    }
}

void reinitdisplaymode() {
    dbgprintf(&traceinit, 1, "[INIT] reinit display mode %d\n", maindisplay.currentmode);
    resetwindow();
    closemainwindow();
    opengraphics(maindisplay.currentmode);
}

int32_t displayopen() {
    return displaystate == 7;
}

void restoregraphics() {
    resetwindow();
    dbgprintf(&traceinit, 1, "[INIT] restoring graphics\n");
    closemainwindow();
    // The window thread let go of the display as the window closed; without one it goes here.
    if (maindisplay.created || maindisplay.primary || maindisplay.fallback)
        disposewindisplay(&maindisplay);
    if (gstarted && gownrows) freerowtable();
    gstarted = gownrows = false;
    defaultwindowbpp = 0; // no display: windows of depth 0 take 8 bits again
    setdisplaystate(0);
    dbgprintf(&traceinit, 1, "[INIT] restore completed\n");
}

// ---- modes on offer --------------------------------------------------------------------------

int32_t getnummodes() {
    if (displaystate != 7) opengraphics(-1);
    return maindisplay.modecount;
}

int32_t getmodeinfo(int32_t n, uint32_t info[5]) {
    const displaycontext &ctx = maindisplay;
    for (int i = 0; i < 5; ++i)
        info[i] = 0;
    if (n == -1 && !ctx.fullscreen && ctx.displaywin) {
        info[0] = uint32_t(ctx.width);
        info[1] = uint32_t(ctx.height);
        info[2] = ctx.bpp;
        info[3] = shapetypeforbpp(ctx.bpp);
        return 1;
    }
    if (n < 0 || n >= ctx.modecount || !ctx.modetable) return 0;
    const uint8_t *e = ctx.modetable + size_t(n) * DDMODEBYTES;
    info[0] = getle32(e + DDMODE_WIDTH);
    info[1] = getle32(e + DDMODE_HEIGHT);
    info[2] = e[DDMODE_DEPTH];
    info[3] = shapetypeforbpp(e[DDMODE_DEPTH]);
    // The description flags from the mode's two flag bytes.
    const uint8_t a = e[DDMODE_FLAGS], b = e[DDMODE_FLAGS + 1];
    auto bit = [](uint8_t byte, int at) { return (byte >> at) & 1u; };
    uint32_t flags =
        bit(a, 3) << 1 | bit(a, 2) << 2 | bit(a, 4) << 3 | bit(a, 1) << 4 | bit(b, 3) << 11;
    if (!(flags & (1u << 2)))
        flags |= bit(b, 2) << 5 | bit(a, 6) << 6 | bit(a, 7) << 7 | bit(b, 0) << 8 |
                 bit(b, 1) << 9 | bit(a, 5) << 10;
    info[4] = flags;
    return 1;
}

int32_t querydisplay(int32_t *bankswitched, uint32_t *depthmask) {
    if (displaystate != 7) opengraphics(-1);
    if (displaystate != 7) return 0;
    uint32_t mask = 0;
    if (!countddmodes(&maindisplay, nullptr, nullptr, bankswitched, depthmask ? depthmask : &mask))
        return 0;
    return ddmodecounted;
}
