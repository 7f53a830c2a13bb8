#include "lib/sys/mouse.h"

#include <atomic>

namespace {
std::atomic<bool> ginitialised{false};
std::atomic<int32_t> gx{0}, gy{0}, gbuttons{0};
std::atomic<mousehookfunc> ghook{nullptr};
} // namespace

void initmouse() {
    gx.store(0);
    gy.store(0);
    gbuttons.store(0);
    ginitialised.store(true);
}

bool mouseinitialised() {
    return ginitialised.load();
}

void mousemoved(int32_t x, int32_t y, int32_t buttons, int32_t callhook) {
    gx.store(x);
    gy.store(y);
    gbuttons.store(buttons);
    if (callhook)
        if (mousehookfunc hook = ghook.load()) hook(buttons);
}

void getmouse(int32_t *buttons, int32_t *x, int32_t *y) {
    if (buttons) *buttons = gbuttons.load();
    if (x) *x = gx.load();
    if (y) *y = gy.load();
}

void setmousehook(mousehookfunc hook) {
    ghook.store(hook);
}
