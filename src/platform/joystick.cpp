#include "platform/joystick.h"

#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <mutex>

namespace plat {

namespace {

constexpr int kMaxJoysticks = 16;
constexpr int kMaxScripted = 8;

struct Scripted {
    bool present;
    bool failing;
    JoystickInfo info;
    JoystickState state;
};

std::mutex glock;
bool gscripted = false;
std::array<Scripted, kMaxScripted> gscript{};

bool gsdlup = false;
bool gcounted = false;
int32_t gcount = 0;
std::array<SDL_Joystick *, kMaxJoysticks> gopen{};

bool sdlup() {
    if (gsdlup) return true;
    std::lock_guard<std::mutex> hold(sdllock());
    if (sdlstart(SDL_INIT_JOYSTICK) != 0) return false;
    // Read by polling on the caller's thread, not through the window thread's events.
    SDL_JoystickEventState(SDL_IGNORE);
    gsdlup = true;
    return true;
}

void closeall() {
    for (SDL_Joystick *&j : gopen) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
}

SDL_Joystick *opened(int32_t index) {
    if (index < 0 || index >= kMaxJoysticks || !sdlup()) return nullptr;
    if (!gopen[size_t(index)]) gopen[size_t(index)] = SDL_JoystickOpen(index);
    return gopen[size_t(index)];
}

int32_t hatangle(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
    }
}

} // namespace

int32_t joystickcount() {
    std::lock_guard<std::mutex> hold(glock);
    if (gscripted) {
        int32_t n = 0;
        while (n < kMaxScripted && gscript[size_t(n)].present)
            ++n;
        return n;
    }
    if (!gcounted) {
        gcount = sdlup() ? SDL_NumJoysticks() : 0;
        if (gcount < 0) gcount = 0;
        if (gcount > kMaxJoysticks) gcount = kMaxJoysticks;
        gcounted = true;
    }
    return gcount;
}

void joystickrescan() {
    std::lock_guard<std::mutex> hold(glock);
    closeall();
    gcounted = false;
}

bool joystickinfo(int32_t index, JoystickInfo &info) {
    std::lock_guard<std::mutex> hold(glock);
    info = JoystickInfo{};
    if (gscripted) {
        if (index < 0 || index >= kMaxScripted || !gscript[size_t(index)].present) return false;
        info = gscript[size_t(index)].info;
        return true;
    }
    SDL_Joystick *j = opened(index);
    if (!j) return false;
    const char *name = SDL_JoystickName(j);
    std::snprintf(info.name, sizeof info.name, "%s", name ? name : "");
    info.buttons = SDL_JoystickNumButtons(j);
    info.axes = SDL_JoystickNumAxes(j);
    info.hats = SDL_JoystickNumHats(j);
    return true;
}

bool joystickread(int32_t index, JoystickState &state) {
    std::lock_guard<std::mutex> hold(glock);
    state = JoystickState{};
    if (gscripted) {
        if (index < 0 || index >= kMaxScripted || !gscript[size_t(index)].present ||
            gscript[size_t(index)].failing)
            return false;
        state = gscript[size_t(index)].state;
        return true;
    }
    SDL_Joystick *j = opened(index);
    if (!j) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(j)) return false;
    int axes = SDL_JoystickNumAxes(j);
    for (int a = 0; a < JOYSTICK_AXES; ++a)
        state.axis[a] = a < axes ? uint16_t(int32_t(SDL_JoystickGetAxis(j, a)) + 32768) : 32768;
    int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b)) state.buttons |= 1u << b;
    state.hat = SDL_JoystickNumHats(j) > 0 ? hatangle(SDL_JoystickGetHat(j, 0)) : -1;
    return true;
}

void usescriptedjoysticks(bool on) {
    std::lock_guard<std::mutex> hold(glock);
    gscripted = on;
    gscript = {};
}

void scriptjoystick(int32_t index, const JoystickInfo *info, const JoystickState *state) {
    std::lock_guard<std::mutex> hold(glock);
    if (index < 0 || index >= kMaxScripted) return;
    if (!info) {
        for (int32_t i = index; i < kMaxScripted; ++i)
            gscript[size_t(i)] = Scripted{};
        return;
    }
    Scripted &s = gscript[size_t(index)];
    s.present = true;
    s.info = *info;
    if (state)
        s.state = *state;
    else {
        s.state = JoystickState{};
        for (uint16_t &a : s.state.axis)
            a = 32768;
        s.state.hat = -1;
    }
}

int32_t joystickaddvirtual(int32_t buttons, int32_t axes) {
    std::lock_guard<std::mutex> hold(glock);
    if (!sdlup()) return -1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    gcounted = false; // the next count sees it
    return index < 0 || index >= kMaxJoysticks ? -1 : index;
}

bool joystickvirtualbutton(int32_t index, int32_t button, bool down) {
    std::lock_guard<std::mutex> hold(glock);
    SDL_Joystick *j = opened(index);
    return j && SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
}

bool joystickvirtualaxis(int32_t index, int32_t axis, uint16_t value) {
    std::lock_guard<std::mutex> hold(glock);
    SDL_Joystick *j = opened(index);
    return j && SDL_JoystickSetVirtualAxis(j, axis, Sint16(int32_t(value) - 32768)) == 0;
}

void joystickremovevirtual(int32_t index) {
    std::lock_guard<std::mutex> hold(glock);
    if (index < 0 || index >= kMaxJoysticks) return;
    closeall();
    SDL_JoystickDetachVirtual(index);
    gcounted = false;
}

void scriptjoystickfail(int32_t index, bool failing) {
    std::lock_guard<std::mutex> hold(glock);
    if (index >= 0 && index < kMaxScripted) gscript[size_t(index)].failing = failing;
}

} // namespace plat
