#include "game/flow/joydevice.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "lib/sys/joystick.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>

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
    {28, 0x80},  {1, 0x100}, {72, 0x1},  {80, 0x2},   {75, 0x8},   {77, 0x4},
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

// A joystick's pad bits from its state word (buttons x 16 above the stick).
uint16_t MapStick(const Joystick &j, uint16_t state, int32_t ingame) {
    uint16_t bits = state & 0xF; // the stick always passes
    const int32_t n = j.buttons;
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

// The keyboard's game keys masked for a joystick of the class.
uint16_t MaskKeys(uint16_t bits, int32_t joystickClass) {
    if (!gUnmasked.load(std::memory_order_relaxed) && joystickClass != 0)
        bits &= joystickClass > 3 ? 0xF780 : 0xFFC0;
    return bits;
}

// The joystick device of a read, 0 when it is not there (numbers past the joysticks, the two the
// input option leaves out).
Joystick *ReadableStick(int32_t device) {
    if (device < 0 || device >= kJoyDevices) return nullptr;
    if (InputOption() && (device == 3 || device == 4)) return nullptr;
    return DeviceStick(device);
}

// A joystick device's pad word (device 1 up).
[[gnu::noinline]] uint16_t ReadJoystickDevice(int32_t device, int32_t ingame) {
    Joystick *j = ReadableStick(device);
    if (!j) return 0;
    uint32_t buttons = 0;
    if (!ReadStick(*j, buttons)) return 0;
    uint16_t bits = MapStick(*j, JOY_UpdateState(device - 1, buttons), ingame);
    // With nobody on slot 0 the keyboard helps the joystick.
    if (ingame && gMatch.stats.padSide[0] == 2)
        bits |= JOY_ReadKeyboard(1, JOY_DeviceClass(device));
    return bits;
}

// A press owed to a reader: its source's count moved past what the reader took. More than a
// hand can press between two reads is a count begun anew (a device opened again): nothing owed.
constexpr uint32_t kMostOwed = 16;
template <typename T> bool Owed(T count, T &taken) {
    const T owed = T(count - taken);
    if (owed > kMostOwed) taken = count;
    return owed && owed <= kMostOwed;
}

// The edge rule of a reader: now the bits held, owed the bits with a press not yet taken, last
// the word it gave before. A bit owed that the last word held was let go in between: this word
// shows it let go, and its press waits for the next. Returns the word and the bits taken.
uint16_t LatchWord(uint16_t now, uint16_t owed, uint16_t last, uint16_t *taken) {
    const uint16_t wait = owed & last;
    *taken = uint16_t(owed & ~wait);
    return uint16_t((now | owed) & ~wait);
}

} // namespace

void JOY_LatchSync(JoyLatch *latch) {
    if (!latch) return;
    JOY_Setup();
    for (int32_t scan = 0; scan < 128; ++scan)
        latch->keys[scan] = keypresscount[scan].load();
    latch->keyWord = 0;
    for (int32_t i = 0; i < kMaxJoysticks; ++i) {
        latch->stickLast[i] = 0;
        Joystick *j = DeviceStick(i + 1);
        joypresses p{};
        if (!j || !readjoystickcounted(j->index, nullptr, nullptr, nullptr, &p)) continue;
        std::copy(std::begin(p.button), std::end(p.button), latch->buttons[i]);
        std::copy(std::begin(p.push), std::end(p.push), latch->pushes[i]);
    }
}

void JOY_LatchTake(JoyLatch *latch) {
    if (!latch) return;
    if (gKeyboardOff.load(std::memory_order_relaxed)) {
        for (const KeyBits &k : kGameKeys)
            latch->keys[k.scan] = keypresscount[k.scan].load();
        latch->keyWord = 0;
        return;
    }
    // The keys down first, then the counts: a key found down has its press counted already.
    uint16_t now = 0, owed = 0;
    for (const KeyBits &k : kGameKeys)
        if (keydowntable[k.scan].load()) now |= k.bits;
    for (const KeyBits &k : kGameKeys)
        if (Owed(keypresscount[k.scan].load(), latch->keys[k.scan])) owed |= k.bits;
    uint16_t taken = 0;
    const uint16_t last = latch->keyWord;
    uint16_t word = LatchWord(now, owed, last, &taken);
    // One press a key a take: two taps between the same two takes come as two. A press taken
    // brings the keys that were down with it (an arrow held around its button, let go before
    // this read): they show held, as they were when it went down.
    uint16_t with = 0;
    for (const KeyBits &k : kGameKeys) {
        if (!(k.bits & taken) || keypresscount[k.scan].load() == latch->keys[k.scan]) continue;
        ++latch->keys[k.scan];
        for (const KeyBits &j : kGameKeys)
            if (keydownwith(j.scan, k.scan)) with |= j.bits;
    }
    latch->keyWord = uint16_t(word | (with & ~(owed & last)));
}

uint16_t JOY_ReadDeviceLatched(int32_t device, JoyLatch *latch) {
    if (!latch) return JOY_ReadDevice(device, 1);
    JOY_Setup();
    if (device == 0) return latch->keyWord;
    Joystick *j = ReadableStick(device);
    if (!j) return 0;
    uint32_t buttons = 0, x = 0, y = 0;
    joypresses p{};
    if (!readjoystickcounted(j->index, &buttons, &x, &y, &p)) {
        j->usable.store(false, std::memory_order_release);
        return 0;
    }
    j->x.store(x, std::memory_order_relaxed);
    j->y.store(y, std::memory_order_relaxed);
    const int32_t i = device - 1;
    const uint16_t now = JOY_UpdateState(i, buttons);
    // The stick's pushes by its bits: left 8, right 4, up 1, down 2.
    static constexpr uint16_t kPushBits[4] = {0x8, 0x4, 0x1, 0x2};
    uint16_t owed = 0;
    for (int32_t b = 0; b < j->buttons; ++b)
        if (Owed(p.button[b], latch->buttons[i][b])) owed |= B(b + 1);
    for (int32_t k = 0; k < 4; ++k)
        if (Owed(p.push[k], latch->pushes[i][k])) owed |= kPushBits[k];
    uint16_t taken = 0;
    const uint16_t last = latch->stickLast[i];
    // A press taken brings what was held with it (the stick held around its button), as its
    // state word.
    const uint16_t buttonMask = uint16_t(j->buttonMask << 4);
    auto chordWord = [&](uint64_t chord) {
        uint16_t w = uint16_t((uint32_t(chord) << 4) & buttonMask);
        for (int32_t k = 0; k < 4; ++k)
            if (chord >> (32 + k) & 1) w |= kPushBits[k];
        return w;
    };
    uint16_t with = 0;
    uint16_t word = LatchWord(now, owed, last, &taken);
    for (int32_t b = 0; b < j->buttons; ++b)
        if ((taken & B(b + 1)) && p.button[b] != latch->buttons[i][b]) {
            ++latch->buttons[i][b];
            with |= chordWord(p.chord[b]);
        }
    for (int32_t k = 0; k < 4; ++k)
        if ((taken & kPushBits[k]) && p.push[k] != latch->pushes[i][k]) {
            ++latch->pushes[i][k];
            with |= chordWord(p.chord[32 + k]);
        }
    word = uint16_t(word | (with & ~(owed & last)));
    latch->stickLast[i] = word;
    uint16_t bits = MapStick(*j, word, 1);
    if (gMatch.stats.padSide[0] == 2) bits |= MaskKeys(latch->keyWord, JOY_DeviceClass(device));
    return bits;
}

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
    return MaskKeys(bits, joystickClass);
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
