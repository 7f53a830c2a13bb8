/*
 * Reads joysticks through the platform layer and reshapes each state for callers: raw positions,
 * press counts, or one word of direction and button bits. initjoysticks sets the count that the
 * reads check their index against, so until it has run they return 0. readjoysticks also keeps the
 * positions it read, and joystickpositions hands those out without a new read.
 */
#include "lib/sys/joystick.h"

#include "platform/joystick.h"

#include <atomic>
#include <cstdio>

// Entry b belongs to state bit b. The low four bits stay free because readjoystick puts the
// directions there; buttons 5 and 8 both give 0x100, so the result cannot tell them apart.
const int32_t joybuttonbits[10] = {0x10,  0x40,  0x20,  0x80,   0x100,
                                   0x200, 0x400, 0x100, 0x8000, 0x10000};

namespace {

std::atomic<bool> ginitialised{false};
std::atomic<int32_t> gcount{0};
uint32_t gpositions[2][2]; // readjoysticks: X and Y of joysticks 0 and 1

bool inrange(int32_t index) {
    return index >= 0 && index < gcount.load();
}

} // namespace

int32_t initjoysticks() {
    ginitialised.store(true);
    plat::joystickrescan();
    int32_t n = plat::joystickcount();
    plat::JoystickInfo info;
    for (int32_t i = 0; i < n; ++i)
        plat::joystickinfo(i, info);
    gcount.store(n);
    return n;
}

int32_t initjoystick() {
    return initjoysticks();
}

int32_t readjoystickpos(int32_t index, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z,
                        uint32_t *r, uint32_t *u, uint32_t *v, uint32_t *pov) {
    plat::JoystickState state;
    if (!inrange(index) || !plat::joystickread(index, state)) return 0;
    if (buttons) *buttons = state.buttons;
    // The order here must match state.axis, and getjoystickname's flags follow it too: bit 0 is X,
    // bit 5 is V.
    uint32_t *axes[plat::JOYSTICK_AXES] = {x, y, z, r, u, v};
    for (int a = 0; a < plat::JOYSTICK_AXES; ++a)
        if (axes[a]) *axes[a] = state.axis[a];
    if (pov) *pov = state.hat < 0 ? 0xFFFFu : uint32_t(state.hat);
    return 1;
}

int32_t readjoystickcounted(int32_t index, uint32_t *buttons, uint32_t *x, uint32_t *y,
                            joypresses *presses) {
    // The copy loops below run to the platform's counts, so these must equal the array sizes in
    // joypresses.
    static_assert(sizeof presses->button / sizeof presses->button[0] == plat::JOYSTICK_COUNTED &&
                  sizeof presses->push / sizeof presses->push[0] == plat::JOYSTICK_PUSHES);
    plat::JoystickState state;
    if (!inrange(index) || !plat::joystickread(index, state)) return 0;
    if (buttons) *buttons = state.buttons;
    if (x) *x = state.axis[0];
    if (y) *y = state.axis[1];
    if (presses) {
        for (int b = 0; b < plat::JOYSTICK_COUNTED; ++b)
            presses->button[b] = state.presses[b];
        for (int p = 0; p < plat::JOYSTICK_PUSHES; ++p)
            presses->push[p] = state.pushes[p];
        // Buttons come first, then pushes, so chord[32] belongs to push[0].
        for (int k = 0; k < plat::JOYSTICK_COUNTED + plat::JOYSTICK_PUSHES; ++k)
            presses->chord[k] = state.chords[k];
    }
    return 1;
}

int32_t getjoystickname(int32_t index, char *name, uint32_t namesize, int32_t *buttons,
                        int32_t *axes) {
    plat::JoystickInfo info;
    plat::JoystickState state;
    if (!inrange(index) || !plat::joystickinfo(index, info) || !plat::joystickread(index, state))
        return 0;
    if (name && namesize) std::snprintf(name, namesize, "%s", info.name);
    if (buttons) *buttons = info.buttons;
    if (axes) {
        int32_t flags = 0;
        // Two axes give 1 | 2 = 3; a hat adds 64, making 67.
        for (int a = 0; a < info.axes && a < plat::JOYSTICK_AXES; ++a)
            flags |= 1 << a;
        if (info.hats > 0) flags |= JOYAXIS_POV;
        *axes = flags;
    }
    return 1;
}

int32_t readjoystick(int32_t index) {
    uint32_t buttons, x, y;
    if (!readjoystickpos(index, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr))
        return 0;
    int32_t result = 0;
    for (int b = 0; b < 10; ++b)
        if (buttons & (1u << b)) result |= joybuttonbits[b];
    // Both limits leave a dead zone: 40,961 is right, 40,960 and 24,576 are neutral, 24,575 is
    // left. A centred stick with no button down gives 0, the same as no answer.
    if (x >= JOYTHRESHOLDHIGH)
        result |= 4;
    else if (x < JOYTHRESHOLDLOW)
        result |= 8;
    if (y >= JOYTHRESHOLDHIGH)
        result |= 2;
    else if (y < JOYTHRESHOLDLOW)
        result |= 1;
    return result;
}

int32_t readjoystick0() {
    return readjoystick(0);
}

int32_t readjoysticks() {
    int32_t summary = 0;
    for (int32_t j = 0; j < 2; ++j) {
        uint32_t buttons = 0, x = 0, y = 0;
        // A joystick that does not answer adds no bits and keeps its earlier positions. Joystick 1
        // with only its second button held adds 2 << 2 and 0x300 << 2, together 0xC08.
        if (readjoystickpos(j, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            summary |= int32_t(buttons & 3) << (2 * j);
            summary |= 0x300 << (2 * j);
            gpositions[j][0] = x;
            gpositions[j][1] = y;
        }
    }
    return summary;
}

void joystickpositions(int32_t index, uint32_t *x, uint32_t *y) {
    if (index < 0 || index > 1) return;
    if (x) *x = gpositions[index][0];
    if (y) *y = gpositions[index][1];
}
