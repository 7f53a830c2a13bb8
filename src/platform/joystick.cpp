/*
 * Serves joystick counts, descriptions and readings from one of two sources: SDL devices, or a
 * script when gscripted is on. With SDL, opened starts the library and opens a device on first
 * use, and countpresses, run by SDL as events arrive, adds up presses in gcounts. joystickread
 * updates SDL and then copies state and counts together under SDL's joystick lock. With a script,
 * countchange derives the same counts by comparing each new state with the one before.
 */
#include "platform/joystick.h"

#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace plat {

namespace {

constexpr int kMaxJoysticks = 16;
constexpr int kMaxScripted = 8;

struct Scripted {
    bool present;
    bool failing;
    JoystickInfo info;
    JoystickState state; // with its counts
};

// The zone of an axis: -1 pushed low, 1 pushed high, 0 between.
int zoneof(uint16_t v) {
    // At most 16383 is low, 16384 to 49150 is between, and 49151 up is high.
    return v <= JOYSTICK_PUSHLOW ? -1 : v > JOYSTICK_PUSHHIGH ? 1 : 0;
}

// The pushes an X and a Y position hold, as chord bits.
uint64_t pushbits(int zx, int zy) {
    // Right and up together set bits 33 and 34, above the 32 button bits.
    uint64_t bits = 0;
    if (zx) bits |= uint64_t(1) << (32 + (zx > 0 ? PUSH_RIGHT : PUSH_LEFT));
    if (zy) bits |= uint64_t(1) << (32 + (zy > 0 ? PUSH_DOWN : PUSH_UP));
    return bits;
}

// Counts the presses a change of state makes: buttons that went down, X and Y pushed into a
// zone they were not in; each with what the new state holds.
void countchange(const JoystickState &was, JoystickState &now) {
    // The running totals come from the old state, so any counts the script put in the new one are
    // overwritten.
    std::copy(std::begin(was.presses), std::end(was.presses), std::begin(now.presses));
    std::copy(std::begin(was.pushes), std::end(was.pushes), std::begin(now.pushes));
    std::copy(std::begin(was.chords), std::end(was.chords), std::begin(now.chords));
    const uint64_t held = now.buttons | pushbits(zoneof(now.axis[0]), zoneof(now.axis[1]));
    for (int b = 0; b < JOYSTICK_COUNTED; ++b)
        if ((now.buttons >> b & 1) && !(was.buttons >> b & 1)) {
            ++now.presses[b];
            now.chords[b] = held;
        }
    for (int a = 0; a < 2; ++a) {
        const int z = zoneof(now.axis[a]);
        // Only entering a zone counts: holding left adds nothing, while a jump from left straight
        // to right adds one right push.
        if (z && z != zoneof(was.axis[a])) {
            const int p = 2 * a + (z > 0 ? 1 : 0);
            ++now.pushes[p];
            now.chords[JOYSTICK_COUNTED + p] = held;
        }
    }
}

// Every public function here takes this first; sdlup then takes sdllock() while holding it, so
// taking them the other way round could deadlock. countpresses does not take it and works on
// atomics instead.
std::mutex glock;
bool gscripted = false;
std::array<Scripted, kMaxScripted> gscript{};

bool gsdlup = false;
bool gcounted = false;
int32_t gcount = 0;
std::array<SDL_Joystick *, kMaxJoysticks> gopen{};

// The SDL joysticks' presses, counted by an event watch on the thread that updates SDL's
// joysticks (under SDL's joystick lock, which the reads take too): SDL reads every change a
// device reported, so a press let go before the next read is counted all the same.
struct Counts {
    // The SDL instance id of the device in this slot, -1 when the slot is free.
    std::atomic<SDL_JoystickID> id{-1};
    std::atomic<uint16_t> presses[JOYSTICK_COUNTED];
    std::atomic<uint16_t> pushes[JOYSTICK_PUSHES];
    // The last zone seen for X and Y, kept so that a push is counted on entry and not at each
    // motion event.
    std::atomic<int8_t> zone[2];
    std::atomic<uint64_t> chords[JOYSTICK_COUNTED + JOYSTICK_PUSHES];
};
std::array<Counts, kMaxJoysticks> gcounts;

// Events name a device by instance id, not by index, so the slot has to be searched for. Null
// means that no slot has that id.
Counts *countsof(SDL_JoystickID id) {
    for (Counts &c : gcounts)
        if (c.id.load(std::memory_order_relaxed) == id) return &c;
    return nullptr;
}

// What the joystick holds now (SDL's state has taken the event being counted).
uint64_t sdlheld(SDL_JoystickID id, const Counts &c) {
    uint64_t held = pushbits(c.zone[0].load(), c.zone[1].load());
    if (SDL_Joystick *j = SDL_JoystickFromInstanceID(id)) {
        const int n = SDL_JoystickNumButtons(j);
        for (int b = 0; b < n && b < JOYSTICK_COUNTED; ++b)
            if (SDL_JoystickGetButton(j, b)) held |= uint64_t(1) << b;
    }
    return held;
}

int SDLCALL countpresses(void *, SDL_Event *e) {
    if (e->type == SDL_JOYBUTTONDOWN) {
        Counts *c = countsof(e->jbutton.which);
        if (!c || e->jbutton.button >= JOYSTICK_COUNTED) return 1;
        // The chord is stored before the count goes up, so a raised count has its chord in place.
        c->chords[e->jbutton.button].store(sdlheld(e->jbutton.which, *c));
        c->presses[e->jbutton.button].fetch_add(1);
    } else if (e->type == SDL_JOYAXISMOTION && e->jaxis.axis < 2) {
        Counts *c = countsof(e->jaxis.which);
        if (!c) return 1;
        const int z = zoneof(uint16_t(int32_t(e->jaxis.value) + 32768));
        // The exchange stores the new zone before sdlheld reads it, so the chord includes the push
        // being counted.
        if (c->zone[e->jaxis.axis].exchange(int8_t(z)) != z && z) {
            const int p = 2 * e->jaxis.axis + (z > 0 ? 1 : 0);
            c->chords[JOYSTICK_COUNTED + p].store(sdlheld(e->jaxis.which, *c));
            c->pushes[p].fetch_add(1);
        }
    }
    return 1;
}

void readsdl(SDL_Joystick *j, const Counts &counts, JoystickState &state);

bool sdlup() {
    // Once SDL is up the function returns here, which keeps the watch from being added twice and
    // each press from counting twice. A failed start leaves gsdlup false and is tried again at the
    // next call.
    if (gsdlup) return true;
    std::lock_guard<std::mutex> hold(sdllock());
    if (sdlstart(SDL_INIT_JOYSTICK) != 0) return false;
    // Read by polling on the caller's thread; the events only count presses (countpresses)
    // and are dropped by each read.
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_AddEventWatch(countpresses, nullptr);
    gsdlup = true;
    return true;
}

void closeall() {
    for (SDL_Joystick *&j : gopen) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
    // With the ids cleared, events no longer find a slot until opened fills it again.
    for (Counts &c : gcounts)
        c.id.store(-1);
}

SDL_Joystick *opened(int32_t index) {
    if (index < 0 || index >= kMaxJoysticks || !sdlup()) return nullptr;
    if (!gopen[size_t(index)]) {
        SDL_Joystick *j = SDL_JoystickOpen(index);
        gopen[size_t(index)] = j;
        if (j) {
            Counts &c = gcounts[size_t(index)];
            c.zone[0].store(0);
            c.zone[1].store(0);
            c.id.store(SDL_JoystickInstanceID(j));
        }
    }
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
        // Counting stops at the first gap: with only slots 0 and 2 present the answer is 1.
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
    // The state and the counts as one: no update runs between them.
    SDL_LockJoysticks();
    // The update makes SDL deliver pending changes to countpresses, so the counts are current
    // before readsdl copies them.
    SDL_JoystickUpdate();
    // The watch has seen these events already, so emptying the queue loses no press.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    const bool attached = SDL_JoystickGetAttached(j);
    if (attached) readsdl(j, gcounts[size_t(index)], state);
    SDL_UnlockJoysticks();
    return attached;
}

namespace {

void readsdl(SDL_Joystick *j, const Counts &counts, JoystickState &state) {
    for (int b = 0; b < JOYSTICK_COUNTED; ++b)
        state.presses[b] = counts.presses[b].load();
    for (int p = 0; p < JOYSTICK_PUSHES; ++p)
        state.pushes[p] = counts.pushes[p].load();
    for (int k = 0; k < JOYSTICK_COUNTED + JOYSTICK_PUSHES; ++k)
        state.chords[k] = counts.chords[k].load();
    int axes = SDL_JoystickNumAxes(j);
    // An axis the device lacks reads as centred rather than as 0, which would be a full push low.
    for (int a = 0; a < JOYSTICK_AXES; ++a)
        state.axis[a] = a < axes ? uint16_t(int32_t(SDL_JoystickGetAxis(j, a)) + 32768) : 32768;
    int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b)) state.buttons |= 1u << b;
    state.hat = SDL_JoystickNumHats(j) > 0 ? hatangle(SDL_JoystickGetHat(j, 0)) : -1;
}

} // namespace

void usescriptedjoysticks(bool on) {
    std::lock_guard<std::mutex> hold(glock);
    gscripted = on;
    // The script is cleared on every switch, on or off, so no slot or count carries over.
    gscript = {};
}

void scriptjoystick(int32_t index, const JoystickInfo *info, const JoystickState *state) {
    std::lock_guard<std::mutex> hold(glock);
    if (index < 0 || index >= kMaxScripted) return;
    if (!info) {
        // Later slots go too, so that no gap is left for joystickcount to stop at.
        for (int32_t i = index; i < kMaxScripted; ++i)
            gscript[size_t(i)] = Scripted{};
        return;
    }
    // The failing flag is not touched here, so a joystick set to fail keeps failing through new
    // states.
    Scripted &s = gscript[size_t(index)];
    const JoystickState was = s.state;
    // A joystick new to the script is compared with a stick at rest, so a button held in its first
    // state counts as one press.
    const bool counting = s.present;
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
    // Each state a script sets is an event of the device: its presses are counted.
    if (counting)
        countchange(was, s.state);
    else
        countchange(JoystickState{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1}, s.state);
}

int32_t joystickaddvirtual(int32_t buttons, int32_t axes) {
    std::lock_guard<std::mutex> hold(glock);
    if (!sdlup()) return -1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    gcounted = false; // the next count sees it
    return index < 0 || index >= kMaxJoysticks ? -1 : index;
}

// SDL applies the value at its next joystick update, which joystickread runs; a press and release
// with no update between them go uncounted.
bool joystickvirtualbutton(int32_t index, int32_t button, bool down) {
    std::lock_guard<std::mutex> hold(glock);
    SDL_Joystick *j = opened(index);
    return j && SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
}

bool joystickvirtualaxis(int32_t index, int32_t axis, uint16_t value) {
    std::lock_guard<std::mutex> hold(glock);
    SDL_Joystick *j = opened(index);
    // 0, 32768 and 65535 become -32768, 0 and 32767.
    return j && SDL_JoystickSetVirtualAxis(j, axis, Sint16(int32_t(value) - 32768)) == 0;
}

void joystickremovevirtual(int32_t index) {
    std::lock_guard<std::mutex> hold(glock);
    if (index < 0 || index >= kMaxJoysticks) return;
    // Detaching can shift the device indices, so slots kept by index could point at the wrong
    // devices.
    closeall();
    SDL_JoystickDetachVirtual(index);
    gcounted = false;
}

void scriptjoystickfail(int32_t index, bool failing) {
    std::lock_guard<std::mutex> hold(glock);
    if (index >= 0 && index < kMaxScripted) gscript[size_t(index)].failing = failing;
}

} // namespace plat
