#include "lib/gfx/pointer.h"

#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct pointer {
    char file[128] = "mouse";
    memblock *bank = nullptr;
    shape *shapes[3] = {};
    int32_t hotx[3] = {}, hoty[3] = {};
    window *saveunder = nullptr, *work = nullptr;
    window *target = nullptr; // null: the page about to be shown
    int32_t placex = 0, placey = 0, drawnshape = 0;
    int32_t mousex = 0, mousey = 0, buttons = 0;
    int32_t shown = 0; // shows less hides
    int32_t saves = 0;
    bool drawn = false;
    bool setup = false;
};
pointer gptr;

int32_t choose(int32_t buttons) {
    if (!buttons) return 0;
    return buttons & (1 | 4) ? 1 : 2;
}

const shape *imageof(window *w) {
    return reinterpret_cast<const shape *>(w->pixels);
}

// Selects where the pointer is drawn; false when nothing can be.
bool selecttarget() {
    window *w = gptr.target ? gptr.target : gethiddenwindow();
    if (!w) w = getmainwindow();
    return w && w->id == WINDOW_ID && selectwindowquiet(w);
}

void freewindows() {
    if (gptr.saveunder) freewindow(gptr.saveunder);
    if (gptr.work) freewindow(gptr.work);
    gptr.saveunder = gptr.work = nullptr;
}

// Puts back what the pointer covers.
void restore() {
    if (!gptr.drawn) return;
    windowstate saved;
    savewindowstate(&saved);
    if (selecttarget()) drawshapexy(imageof(gptr.saveunder), gptr.placex, gptr.placey);
    restorewindowstate(&saved);
    gptr.drawn = false;
}

// Draws the pointer at the mouse: the screen under a new place is saved first.
void draw() {
    const int32_t s = choose(gptr.buttons);
    const shape *picture = gptr.shapes[s];
    if (!picture || !gptr.saveunder || !gptr.work) return;
    const int32_t x = gptr.mousex - gptr.hotx[s], y = gptr.mousey - gptr.hoty[s];
    const int32_t placex = x & ~7, placey = y & ~7;
    windowstate saved;
    savewindowstate(&saved);
    if (selecttarget()) {
        if (!gptr.drawn || placex != gptr.placex || placey != gptr.placey) {
            // The save-under keeps what lies under the windows' new place.
            drawshapesetpos(const_cast<shape *>(imageof(gptr.saveunder)), placex, placey);
            ++gptr.saves;
        }
        // The pointer over a copy of the saved area, then the whole to the screen.
        const window &a = *gptr.saveunder;
        std::memcpy(gptr.work->pixels + SHAPEHEADBYTES, a.pixels + SHAPEHEADBYTES,
                    size_t(a.stride) * size_t(a.height));
        if (selectwindowquiet(gptr.work)) putshape(picture, x - placex, y - placey);
        if (selecttarget()) drawshapexy(imageof(gptr.work), placex, placey);
        gptr.placex = placex;
        gptr.placey = placey;
        gptr.drawnshape = s;
        gptr.drawn = true;
    }
    restorewindowstate(&saved);
}

// The display's hooks and the mouse's show and hide.
void update() {
    if (!gptr.setup || gptr.shown <= 0) return;
    int32_t buttons, x, y;
    getmouse(&buttons, &x, &y);
    if (gptr.drawn && x == gptr.mousex && y == gptr.mousey && buttons == gptr.buttons) return;
    const int32_t oldx = gptr.placex, oldy = gptr.placey;
    gptr.mousex = x;
    gptr.mousey = y;
    gptr.buttons = buttons;
    const int32_t s = choose(buttons);
    // In the same cell the save-under still holds the screen: the work window covers the old
    // shape when it is drawn again. Elsewhere the old place is put back first.
    const bool sameplace =
        gptr.drawn && ((x - gptr.hotx[s]) & ~7) == oldx && ((y - gptr.hoty[s]) & ~7) == oldy;
    if (!sameplace) restore();
    draw();
}

void show() {
    mouseshowplain();
    if (!gptr.setup || ++gptr.shown != 1) return;
    // One pointer on the screen: the system's goes while this one is shown.
    hidesystempointer(1);
    getmouse(&gptr.buttons, &gptr.mousex, &gptr.mousey);
    draw();
}

void hide() {
    mousehideplain();
    if (!gptr.setup || --gptr.shown != 0) return;
    restore();
    hidesystempointer(0);
}

// Hides, and puts the saved area back on the display too, before the screen is redrawn whole.
void hiderestore() {
    const bool wasdrawn = gptr.drawn;
    const int32_t x = gptr.placex, y = gptr.placey;
    hide();
    if (!wasdrawn || gptr.drawn || !gptr.saveunder) return;
    windowstate saved;
    savewindowstate(&saved);
    window *display = getmainwindow();
    if (display && display != gethiddenwindow() && selectwindowquiet(display))
        drawshapexy(imageof(gptr.saveunder), x, y);
    restorewindowstate(&saved);
}

} // namespace

window *createscreenwindowptr(int32_t width, int32_t height, uint32_t memflags) {
    return createwindowptr(width, height, 0, memflags);
}

void getpointershapes(shape *out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = gptr.shapes[i];
}

void setpointershapes(shape *const in[3]) {
    const bool wasdrawn = gptr.drawn;
    restore();
    int32_t widest = 0, tallest = 0;
    for (int i = 0; i < 3; ++i) {
        shape *s = in[i] ? in[i] : i ? gptr.shapes[i - 1] : nullptr;
        gptr.shapes[i] = s;
        gptr.hotx[i] = s ? shapecentrex(s) : 0;
        gptr.hoty[i] = s ? shapecentrey(s) : 0;
        if (s) {
            widest = std::max(widest, shapewidth(s));
            tallest = std::max(tallest, shapeheight(s));
        }
    }
    freewindows();
    if (!widest || !tallest) return;
    // Room for the shape at any remainder of the grid of 8.
    const int32_t width = ((widest + 7) & ~7) + 8, height = tallest + 8;
    gptr.saveunder = createscreenwindowptr(width, height, gfxmemflags);
    gptr.work = createscreenwindowptr(width, height, gfxmemflags);
    if (wasdrawn) draw();
}

void setpointerfile(const char *name) {
    std::snprintf(gptr.file, sizeof gptr.file, "%s", name ? name : "");
}

void setpointerwindow(window *w) {
    restore();
    gptr.target = w;
}

bool pointeronpage(int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    if (!gptr.setup || gptr.shown <= 0) return false;
    // What an earlier draw covered goes back first: the save-under is taken from the page as
    // it is now.
    restore();
    getmouse(&gptr.buttons, &gptr.mousex, &gptr.mousey);
    draw();
    if (!gptr.drawn) return false;
    if (x) *x = gptr.placex;
    if (y) *y = gptr.placey;
    if (width) *width = gptr.saveunder->width;
    if (height) *height = gptr.saveunder->height;
    return true;
}

void pointeroffpage() {
    restore();
}

int32_t initpointer() {
    if (!mouseinitialised()) initmouse();
    if (gptr.setup) return 1;
    if (gptr.bank) safepurgememblock(gptr.bank);
    gptr.bank = nullptr;
    shape *found[3] = {};
    if (gptr.file[0]) {
        gptr.bank = loadshape(gptr.file, gfxmemflags, 0);
        if (!gptr.bank) {
            char fallback[160];
            std::snprintf(fallback, sizeof fallback, "c:\\util\\%s", gptr.file);
            gptr.bank = loadshape(fallback, gfxmemflags, 0);
        }
        if (gptr.bank) findshapes(memblockaddr(gptr.bank), "ptr0ptr1ptr2", found);
    }
    gptr.shown = 0;
    gptr.drawn = false;
    setpointershapes(found);
    mouseops = {mousereadplain, show, hide};
    displaypointerhooks = {update, hide, hiderestore, show};
    getmouse(&gptr.buttons, &gptr.mousex, &gptr.mousey);
    gptr.setup = true;
    return mouseinitialised() ? 1 : 0;
}

void deinitpointer() {
    if (!gptr.setup) return;
    restore();
    if (gptr.shown > 0) hidesystempointer(0);
    gptr.shown = 0;
    mouseops = {mousereadplain, mouseshowplain, mousehideplain};
    displaypointerhooks = {};
    freewindows();
    for (auto &s : gptr.shapes)
        s = nullptr;
    if (gptr.bank) safepurgememblock(gptr.bank);
    gptr.bank = nullptr;
    gptr.setup = false;
}

pointerinfo pointerstate() {
    return {gptr.placex, gptr.placey, gptr.drawnshape, gptr.saves, gptr.drawn};
}
