#include "game/flow/joydevice.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "lib/sys/joystick.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr int32_t kMaxJoysticks = kJoyDevices - 1;
constexpr int32_t kOrderEntries = 8;
constexpr uint32_t kFullRange = 65535;

// A usable joystick: what set-up recorded (constant afterwards) and what reads change.
struct Joystick {
    int32_t index;   // the library's joystick number
    int32_t buttons; // 2..10
    char name[64];
    uint16_t buttonMask;
    uint32_t minX, minY, maxX, maxY;
    uint32_t halfX, halfY, quarterX, quarterY;
    std::atomic<bool> usable;
    std::atomic<uint32_t> x, y;
    std::atomic<uint16_t> state;
};

Joystick gSticks[kMaxJoysticks];
std::atomic<int32_t> gUsable{0};
std::atomic<bool> gSetUp{false};
std::atomic<bool> gKeyboardOff{false};
std::atomic<bool> gReduced{false};
std::atomic<bool> gUnmasked{false};
std::atomic<int32_t> gOrder[kOrderEntries];

struct KeyBits {
    uint8_t scan;
    uint16_t bits;
};

// The front end's keys: the first held one counts; with the reduced-button flag only the
// first six. Tab is select (0x10), the one button of the screens' that no other key gives: the
// screens that move their focus on it (the practice list) would take no keys without it.
constexpr KeyBits kFrontEndKeys[] = {
    {28, 0x80},  {1, 0x100}, {72, 0x1},  {80, 0x2},    {75, 0x8},    {77, 0x4},
    {29, 0x800}, {2, 0x200}, {3, 0x400}, {4, 0x1000}, {5, 0x2000}, {15, 0x10},
};
constexpr int kReducedFrontEndKeys = 6;

// A game's keys: every held one counts.
constexpr KeyBits kGameKeys[] = {
    {28, 0x10},  {1, 0x80},  {72, 0x1},   {77, 0x4},   {80, 0x2},    {75, 0x8},
    {29, 0x800}, {54, 0x10}, {42, 0x10},  {56, 0x40},  {15, 0x20},   {57, 0x20},
    {83, 0x100}, {82, 0x80}, {71, 0x200}, {73, 0x400}, {79, 0x1000}, {81, 0x2000},
    {2, 0x200},  {3, 0x400}, {4, 0x1000}, {5, 0x2000},
};

// Buttons 1..10 by their state-word bit (button 1 is 0x10).
constexpr uint16_t B(int n) {
    return uint16_t(0x10u << (n - 1));
}

struct ButtonMap {
    uint16_t button;
    uint16_t bits;
};
// In a game, by button count (the two-button pad's pair is handled apart).
constexpr ButtonMap kGameFour[] = {{B(1), 0x10}, {B(2), 0x20}, {B(3), 0x800}, {B(4), 0x40}};
constexpr ButtonMap kGameEight[] = {{B(1), 0x10},   {B(2), 0x40},   {B(3), 0x800}, {B(4), 0x20},
                                    {B(5), 0x1000}, {B(6), 0x2000}, {B(7), 0x200}, {B(8), 0x400}};
constexpr ButtonMap kGameTen[] = {{B(1), 0x10},  {B(2), 0x800}, {B(3), 0x40},   {B(4), 0x20},
                                  {B(5), 0x200}, {B(6), 0x400}, {B(7), 0x1000}, {B(8), 0x2000},
                                  {B(9), 0x100}, {B(10), 0x80}};
// In the front end.
constexpr ButtonMap kFrontFour[] = {{B(1), 0x100}, {B(3), 0x800}, {B(4), 0x80}};
constexpr ButtonMap kFrontEight[] = {{B(1), 0x800}, {B(2), 0x80}, {B(3), 0x40}, {B(4), 0x100}};
constexpr ButtonMap kFrontTen[] = {{B(1), 0x100}, {B(2), 0x800}, {B(3), 0x80}};

template <size_t N> uint16_t MapButtons(uint16_t state, const ButtonMap (&map)[N], uint16_t skip) {
    uint16_t bits = 0;
    for (const ButtonMap &m : map)
        if ((state & m.button) && m.bits != skip) bits |= m.bits;
    return bits;
}

Joystick *Stick(int32_t joystick) {
    return joystick >= 0 && joystick < gUsable.load(std::memory_order_acquire) ? &gSticks[joystick]
                                                                               : nullptr;
}

// Device d is the (d - 1)-th usable joystick.
Joystick *DeviceStick(int32_t device) {
    if (device < 1 || device > kMaxJoysticks) return nullptr;
    Joystick *j = Stick(device - 1);
    return j && j->usable.load(std::memory_order_acquire) ? j : nullptr;
}

// One axis's bits: a quarter of the range on either side of the middle, when the range is
// wide enough to have quarters.
uint16_t AxisBits(uint32_t v, uint32_t min, uint32_t max, uint32_t quarter, uint16_t low,
                  uint16_t high) {
    if (max - min <= 2 * quarter) return 0;
    const uint32_t sum = min + max;
    if (v <= sum / 4) return low;
    if (v > sum / 2 + sum / 4) return high;
    return 0;
}

uint16_t StickBits(const Joystick &j, uint32_t x, uint32_t y) {
    return uint16_t(AxisBits(x, j.minX, j.maxX, j.quarterX, 0x8, 0x4) |
                    AxisBits(y, j.minY, j.maxY, j.quarterY, 0x1, 0x2));
}

// Reads one joystick; false (and its usable bit cleared) when it does not answer.
bool ReadStick(Joystick &j, uint32_t &buttons) {
    uint32_t x = 0, y = 0;
    if (!readjoystickpos(j.index, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        j.usable.store(false, std::memory_order_release);
        return false;
    }
    j.x.store(x, std::memory_order_relaxed);
    j.y.store(y, std::memory_order_relaxed);
    return true;
}

bool InputOption() {
    return gGameOptions.networkLink != 0;
}

} // namespace

void JOY_Setup() {
    // Every read comes here first: once set up, a plain load answers (no locked exchange).
    if (gSetUp.load(std::memory_order_acquire) || gSetUp.exchange(true)) return;
    for (int32_t i = 0; i < kOrderEntries; ++i)
        gOrder[i].store(i);
    const int32_t found = initjoysticks();
    int32_t usable = 0;
    for (int32_t index = 0; index < found && usable < kMaxJoysticks; ++index) {
        char name[64] = "";
        int32_t buttons = 0, axes = 0;
        if (!getjoystickname(index, name, sizeof name, &buttons, &axes)) continue;
        if (buttons < 2 || !(axes & JOYAXIS_X) || !(axes & JOYAXIS_Y)) continue;
        Joystick &j = gSticks[usable];
        j.index = index;
        j.buttons = buttons > kJoyMaxButtons ? kJoyMaxButtons : buttons;
        std::snprintf(j.name, sizeof j.name, "%s", name);
        j.buttonMask = uint16_t((1u << j.buttons) - 1);
        j.minX = j.minY = 0;
        j.maxX = j.maxY = kFullRange;
        j.halfX = j.halfY = kFullRange / 2;
        j.quarterX = j.quarterY = kFullRange / 4;
        j.state.store(0);
        j.usable.store(true);
        uint32_t ignored = 0;
        ReadStick(j, ignored);
        ++usable;
    }
    gUsable.store(usable, std::memory_order_release);
}

void JOY_Reset() {
    gSetUp.store(false);
    gUsable.store(0);
}

void JOY_Poll() {
    JOY_Setup();
    for (int32_t i = 0; i < gUsable.load(std::memory_order_acquire); ++i) {
        Joystick &j = gSticks[i];
        uint32_t buttons = 0;
        if (j.usable.load(std::memory_order_acquire) && ReadStick(j, buttons))
            JOY_UpdateState(i, buttons);
    }
}

uint16_t JOY_UpdateState(int32_t joystick, uint32_t buttons) {
    Joystick *j = Stick(joystick);
    if (!j) return 0;
    const uint16_t state = uint16_t(
        ((buttons & j->buttonMask) << 4) |
        StickBits(*j, j->x.load(std::memory_order_relaxed), j->y.load(std::memory_order_relaxed)));
    j->state.store(state, std::memory_order_relaxed);
    return state;
}

uint16_t JOY_StateWord(int32_t joystick) {
    const Joystick *j = Stick(joystick);
    return j ? j->state.load(std::memory_order_relaxed) : 0;
}

int32_t JOY_DeviceAvailable(int32_t device) {
    JOY_Setup();
    if (device == 0) return 1;
    if (InputOption() && device != 1 && device != 2) return 0;
    return DeviceStick(device) ? 1 : 0;
}

int32_t JOY_DeviceClass(int32_t device) {
    JOY_Setup();
    const Joystick *j = DeviceStick(device);
    if (!j) return 0;
    if (j->buttons <= 3) return 3;
    if (j->buttons <= 7) return 2;
    if (j->buttons <= 9) return 1;
    return 4;
}

int32_t JOY_DeviceCount() {
    JOY_Setup();
    return gUsable.load(std::memory_order_acquire) + 1;
}

const char *JOY_DeviceName(int32_t device) {
    const Joystick *j = DeviceStick(device);
    return j ? j->name : "";
}

int32_t JOY_DeviceButtons(int32_t device) {
    const Joystick *j = DeviceStick(device);
    return j ? j->buttons : 0;
}

namespace {

// A joystick device's pad word (device 1 up).
[[gnu::noinline]] uint16_t ReadJoystickDevice(int32_t device, int32_t ingame) {
    if (device < 0 || device >= kJoyDevices) return 0;
    if (InputOption() && (device == 3 || device == 4)) return 0;
    Joystick *j = DeviceStick(device);
    if (!j) return 0;
    uint32_t buttons = 0;
    if (!ReadStick(*j, buttons)) return 0;
    const uint16_t state = JOY_UpdateState(device - 1, buttons);
    uint16_t bits = state & 0xF; // the stick always passes
    const int32_t n = j->buttons;
    const bool reduced = gReduced.load(std::memory_order_relaxed);
    if (ingame) {
        if (n <= 3) {
            if ((state & B(1)) && (state & B(2)))
                bits |= 0x40;
            else
                bits |= MapButtons(state, kGameFour, 0) & (0x10 | 0x20);
        } else if (n <= 7) {
            bits |= MapButtons(state, kGameFour, 0);
        } else if (n <= 9) {
            bits |= MapButtons(state, kGameEight, 0);
        } else {
            bits |= MapButtons(state, kGameTen, 0);
        }
        // With nobody on slot 0 the keyboard helps the joystick.
        if (gMatch.stats.padSide[0] == 2) bits |= JOY_ReadKeyboard(1, JOY_DeviceClass(device));
    } else {
        if (n <= 3) {
            if ((state & B(1)) && (state & B(2)))
                bits |= 0x20;
            else
                bits |= ((state & B(1)) ? 0x80 : 0) | ((state & B(2)) ? 0x100 : 0);
        } else if (n <= 7) {
            bits |= MapButtons(state, kFrontFour, reduced ? 0x800 : 0);
        } else if (n <= 9) {
            bits |= MapButtons(state, kFrontEight, 0);
        } else {
            bits |= MapButtons(state, kFrontTen, reduced ? 0x800 : 0);
        }
    }
    return bits;
}

} // namespace

uint16_t JOY_ReadDevice(int32_t device, int32_t ingame) {
    JOY_Setup();
    // The keyboard, read every step, without the joysticks' checks (none of them bears on it).
    if (device == 0) return JOY_ReadKeyboard(ingame, 0);
    return ReadJoystickDevice(device, ingame);
}

uint16_t JOY_ReadKeyboard(int32_t ingame, int32_t joystickClass) {
    if (gKeyboardOff.load(std::memory_order_relaxed)) return 0;
    if (!ingame) {
        const int n = gReduced.load(std::memory_order_relaxed)
                          ? kReducedFrontEndKeys
                          : int(sizeof kFrontEndKeys / sizeof kFrontEndKeys[0]);
        for (int i = 0; i < n; ++i)
            if (keystate(kFrontEndKeys[i].scan)) return kFrontEndKeys[i].bits;
        return 0;
    }
    // Read every step: the table itself (the scan codes are all below 128) rather than a call
    // a key; with none down (most steps) the word is 0 without the bits. Otherwise the keys are
    // read again for their bits, as a read a moment later would find them.
    uint8_t any = 0;
#pragma GCC unroll 32
    for (const KeyBits &k : kGameKeys)
        any |= keydowntable[k.scan].load(std::memory_order_relaxed);
    if (!any) return 0;
    uint16_t bits = 0;
    for (const KeyBits &k : kGameKeys)
        if (keydowntable[k.scan].load(std::memory_order_relaxed)) bits |= k.bits;
    if (!gUnmasked.load(std::memory_order_relaxed) && joystickClass != 0)
        bits &= joystickClass > 3 ? 0xF780 : 0xFFC0;
    return bits;
}

uint16_t JOY_FrontEndKeyTaps() {
    if (gKeyboardOff.load(std::memory_order_relaxed)) return 0;
    const int n = gReduced.load(std::memory_order_relaxed)
                      ? kReducedFrontEndKeys
                      : int(sizeof kFrontEndKeys / sizeof kFrontEndKeys[0]);
    auto bitsof = [n](int scan) -> uint16_t {
        for (int i = 0; i < n; ++i)
            if (kFrontEndKeys[i].scan == scan) return kFrontEndKeys[i].bits;
        return 0;
    };
    // The key-event queue moves on as the front end has always taken it, one of its keys a look
    // (what reads typed keys after the front end finds the same queue); the presses come from
    // the key-press queue, which holds the keys that type nothing (Ctrl) and no auto-repeat.
    while (const uint32_t event = nextkeyevent())
        if (bitsof(int((event >> 16) & 0xFF))) break;
    // One tap a call: taps that came between the same two frames wait in the queue for the
    // frames after, instead of all but the first being thrown away.
    uint16_t bits = 0;
    while (!bits) {
        const int32_t scan = nextkeypress();
        if (scan < 0) break;
        bits = bitsof(scan);
    }
    return bits;
}

void JOY_KeyboardOff() {
    gKeyboardOff.store(true);
}
void JOY_KeyboardOn() {
    // The presses made while the scan was off were typing: none of them is a tap.
    if (gKeyboardOff.exchange(false)) flushkeypresses();
}
void JOY_LimitButtons() {
    gReduced.store(true);
}
void JOY_UnlimitButtons() {
    gReduced.store(false);
}
void JOY_SetKeyboardUnmasked(int32_t flag) {
    gUnmasked.store(flag != 0);
}

void JOY_SetOrder(int32_t i) {
    if (i >= 0 && i < kOrderEntries) gOrder[i].store(i);
}
int32_t JOY_Order(int32_t i) {
    return i >= 0 && i < kOrderEntries ? gOrder[i].load() : -1;
}
