/*
 * Keeps the mouse position, buttons and movement limits, and hands them to readers. mousemoved
 * feeds in new states, clamped to the limits, while getmouse copies them out under the same lock;
 * readmouse, showmouse and hidemouse go through a replaceable table of operations. Movements are
 * ignored until initmouse has run, and it takes its limits from the size given to setmousescreen,
 * so that size should be set first.
 */
#include "lib/sys/mouse.h"

#include "lib/sys/window.h"

#include <algorithm>
#include <mutex>

std::atomic<int32_t> mousex{0}, mousey{0}, mousebuttons{0};
mouseoperations mouseops = {mousereadplain, mouseshowplain, mousehideplain};

namespace {

// The mouse lock: position, buttons and limits change together.
std::mutex glock;
int32_t gx = 0, gy = 0, gbuttons = 0;
uint32_t gpresses = 0; // left-button presses
int32_t gleft = 0, gtop = 0, gright = 32768, gbottom = 32768;
std::atomic<int32_t> gscreenwidth{0}, gscreenheight{0};
std::atomic<bool> ginitialised{false};
std::atomic<int32_t> gshown{0};
std::atomic<mousehookfunc> ghook{nullptr};

// Inside the limits (under the lock); the right and bottom limits are not reached.
int32_t clampx(int32_t x) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: limits 10 and 10 give 10.
    return std::clamp(x, gleft, std::max(gleft, gright - 1));
}
int32_t clampy(int32_t y) {
    return std::clamp(y, gtop, std::max(gtop, gbottom - 1));
}

} // namespace

void initmouse() {
    {
        std::lock_guard<std::mutex> hold(glock);
        gx = gy = gbuttons = 0;
        gleft = gtop = 0;
        const int32_t w = gscreenwidth.load(), h = gscreenheight.load();
        gright = w > 0 ? w : 32768;
        gbottom = h > 0 ? h : 32768;
    }
    gshown.store(0);
    mouseops = {mousereadplain, mouseshowplain, mousehideplain};
    // Set last, so mousemoved starts accepting input once limits and operations are in place.
    ginitialised.store(true);
}

bool mouseinitialised() {
    return ginitialised.load();
}

void setmousescreen(int32_t width, int32_t height) {
    gscreenwidth.store(width);
    gscreenheight.store(height);
}

void setmouselimits(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t x, y;
    {
        std::lock_guard<std::mutex> hold(glock);
        gleft = left;
        gtop = top;
        gright = right;
        gbottom = bottom;
        x = gx;
        y = gy;
    }
    // Setting the old position again pulls it inside the new limits. The lock is released first
    // because setmousepos takes it and std::mutex is not recursive.
    setmousepos(x, y);
}

void getmouselimits(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    std::lock_guard<std::mutex> hold(glock);
    if (left) *left = gleft;
    if (top) *top = gtop;
    if (right) *right = gright;
    if (bottom) *bottom = gbottom;
}

void getmouse(int32_t *buttons, int32_t *x, int32_t *y) {
    std::lock_guard<std::mutex> hold(glock);
    if (buttons) *buttons = gbuttons;
    if (x) *x = gx;
    if (y) *y = gy;
}

uint32_t mousepresses() {
    std::lock_guard<std::mutex> hold(glock);
    return gpresses;
}

void setmousepos(int32_t x, int32_t y) {
    {
        std::lock_guard<std::mutex> hold(glock);
        // The clamped value also goes back into the parameter, so the window call below gets the
        // position that was stored.
        gx = x = clampx(x);
        gy = y = clampy(y);
    }
    setmousepos(getmainhwnd(), x, y);
}

void mousemoved(int32_t x, int32_t y, int32_t buttons, int32_t callhook) {
    if (!ginitialised.load()) return;
    bool clamped;
    {
        std::lock_guard<std::mutex> hold(glock);
        const int32_t cx = clampx(x), cy = clampy(y);
        clamped = cx != x || cy != y;
        gx = cx;
        gy = cy;
        // Counts the change from up to down, so holding the button while moving adds nothing:
        // buttons 0 then 1 count once, 1 then 3 not at all.
        if ((buttons & 1) && !(gbuttons & 1)) ++gpresses;
        gbuttons = buttons;
        x = cx;
        y = cy;
    }
    if (clamped) setmousepos(getmainhwnd(), x, y);
    // Runs after the lock is released, so a hook can call getmouse without deadlock.
    if (callhook)
        if (mousehookfunc hook = ghook.load()) hook(buttons);
}

void setmousehook(mousehookfunc hook) {
    ghook.store(hook);
}

// Takes one consistent snapshot, then publishes it in the three public atomics, which mousemoved
// itself does not update.
int32_t mousereadplain() {
    int32_t buttons, x, y;
    getmouse(&buttons, &x, &y);
    mousex.store(x);
    mousey.store(y);
    mousebuttons.store(buttons);
    return buttons;
}
void mouseshowplain() {
    // Shows and hides are counted, so two shows need two hides to return to zero.
    gshown.fetch_add(1);
}
void mousehideplain() {
    gshown.fetch_sub(1);
}
int32_t mouseshowncount() {
    return gshown.load();
}

int32_t readmouse() {
    return mouseops.read ? mouseops.read() : 0;
}
void showmouse() {
    if (mouseops.show) mouseops.show();
}
void hidemouse() {
    if (mouseops.hide) mouseops.hide();
}
