/*
 * Turns platform key events into window messages and handles those messages to keep the library's
 * key state. keyeventmessage offers a key to the hook, then builds the message; once
 * registerkeyhandlers has run, lib_keydown, lib_char and lib_keyup update the held-key table, the
 * order numbers and two bounded queues. One queue holds key codes for text and menu input, the
 * other bare scan codes of new presses. Entries queued without a code are translated only when
 * takekey reads them. Each queue has its own lock, while the tables are atomics that can be read
 * without one.
 */
#include "lib/sys/keyinput.h"

#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "platform/system.h"

#include <algorithm>
#include <array>
#include <mutex>

std::atomic<bool> keytranslatemode{false};
// Indexed by the low seven bits of the scan code, without the extended flag: the cursor-up key and
// keypad 8 (both 0x48) share one slot, here and in the three tables below.
std::atomic<uint8_t> keydowntable[128];
std::atomic<uint32_t> keypresscount[128];
// Order number of the key's latest press; 0 means it has not been pressed yet.
std::atomic<uint32_t> keypressseq[128];
std::atomic<uint32_t> keyreleaseseq[128];

namespace {
// Presses and releases draw from this one counter, so their numbers can be compared across keys.
std::atomic<uint32_t> gkeyseq{0}; // the key events' order
} // namespace

// Tells whether scan was held at the moment with last went down, even if both are up by now. With
// scan pressed at 5 and with at 7, a release of scan at 6 gives false and one at 9 gives true. The
// differences are taken as signed numbers so that the comparison survives the counter wrapping.
bool keydownwith(int32_t scan, int32_t with) {
    if (scan < 0 || scan > 127 || with < 0 || with > 127) return false;
    const uint32_t at = keypressseq[with].load();
    const uint32_t down = keypressseq[scan].load(), up = keyreleaseseq[scan].load();
    // Pressed at or before it, and not let go between (or not let go since).
    return down && int32_t(at - down) >= 0 && (int32_t(up - down) < 0 || int32_t(up - at) > 0);
}

namespace {

// ---- the key-event queue -------------------------------------------------------------------

struct keyevent {
    uint8_t extended;
    uint8_t scan;
    // 0 means untranslated: takekey asks scantochar when the entry is read.
    uint16_t code;
};

std::mutex gkeylock;
std::array<keyevent, MAXKEYEVENTS> gkeys{};
int gkeyread = 0;
int gkeycount = 0;
std::atomic<int> gkeylength{MAXKEYEVENTS}; // written under gkeylock, read by the handlers

// Returns the scan code in bits 16..23 and the key code below it, or 0 when the queue holds no
// usable key; leave keeps the found entry queued. Entries that translate to 0 are removed even on
// a peek, so they cannot block the keys behind them, and Caps Lock toggles once. A peeked raw
// entry is translated again when taken, under the modifiers of that time. scantochar runs with
// gkeylock held, so it must not use this queue: the mutex is not recursive.
uint32_t takekey(bool leave) {
    std::lock_guard<std::mutex> hold(gkeylock);
    while (gkeycount) {
        keyevent e = gkeys[size_t(gkeyread)];
        uint16_t code = e.code;
        if (!code) code = scantochar(e.scan);
        if (code && leave) return (uint32_t(e.scan) << 16) | code;
        gkeyread = (gkeyread + 1) % gkeylength.load();
        --gkeycount;
        if (code) return (uint32_t(e.scan) << 16) | code;
    }
    return 0;
}

// The last key-down decides whether the characters it types are queued.
bool gtranslatechars = true; // window thread only
// A key that has typed its character since it went down (window thread only): the keyboard's
// auto-repeat of a key types nothing more. A loaded machine (or X server) that takes a short
// press's release late repeats the key as if held, and one key typed its letter ten times.
bool gtyped[128] = {};

// The keyboard hook.
std::atomic<bool> ghookarmed{false};
std::atomic<bool> ghookaltmode{false};
std::atomic<keyhookfunc> ghookcallback{nullptr};

// ---- handlers ------------------------------------------------------------------------------

uint8_t scanof(intptr_t lparam) {
    return uint8_t(uint32_t(lparam) >> 16);
}
bool extendedof(intptr_t lparam) {
    return (uint32_t(lparam) >> 24) & 1;
}
// A count of 0 is taken as one press, so a key-down queues at least one event.
uint32_t repeatof(intptr_t lparam) {
    uint32_t n = uint32_t(lparam) & 0xFFFF;
    return n ? n : 1;
}

int32_t lib_char(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    // One character a press: a repeat count, or a character of a key held since it typed one,
    // is the key's auto-repeat.
    const uint8_t key = scanof(lparam) & 0x7F;
    // A character whose key is not marked down skips the repeat test and is queued as it is.
    if (keydowntable[key].load()) {
        if (gtyped[key]) return 1;
        gtyped[key] = true;
    }
    putkeyevent(uint16_t(wparam), scanof(lparam), extendedof(lparam));
    return 1;
}

int32_t lib_keydown(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    const uint8_t scan = scanof(lparam);
    const bool extended = extendedof(lparam);
    // A key already down is repeating: no press of its own. Only this thread sets a key down,
    // so the press is counted before the table shows it.
    const uint8_t key = scan & 0x7F;
    if (!keydowntable[key].load()) {
        keypressseq[key].store(gkeyseq.fetch_add(1) + 1);
        keypresscount[key].fetch_add(1);
        gtyped[key] = false;
    }
    // Only the change from 0 to 1 queues a press, so auto-repeat adds nothing to the press queue.
    if (!keydowntable[key].exchange(1)) putkeypress(key);
#ifndef NDEBUG
    if (keydowntable[0x38].load() && scan == 0x45) {
        debugprintf("User break key\n");
        plat::debugbreak();
    }
#endif
    // More copies than the queue can hold would only push each other out.
    const uint32_t n = std::min<uint32_t>(repeatof(lparam), uint32_t(gkeylength.load()));
    if (keytranslatemode.load()) {
        dbgprintf(&traceinit, 4, "lib_keydown xlate\n");
        for (uint32_t i = 0; i < n; ++i)
            putkeyevent(0, scan, extended);
        return 1;
    }
    // Returning 1 marks the key as handled here. Without a code the result is 0 and nothing is
    // queued; the key's text then arrives through lib_char. keyeventmessage makes the same test to
    // decide whether characters are wanted, so the two must agree or a key is queued twice or not
    // at all.
    if (uint16_t code = keysubstitution(WINMSG_KEYDOWN, uint32_t(wparam))) {
        dbgprintf(&traceinit, 4, "lib_keydown substitution\n");
        for (uint32_t i = 0; i < n; ++i)
            putkeyevent(code, scan, extended);
        return 1;
    }
    dbgprintf(&traceinit, 4, "lib_keydown default\n");
    return 0;
}

int32_t lib_keyup(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t lparam) {
    const uint8_t key = scanof(lparam) & 0x7F;
    // Numbered only if the key was down, so a stray release does not disturb keydownwith.
    if (keydowntable[key].load()) keyreleaseseq[key].store(gkeyseq.fetch_add(1) + 1);
    keydowntable[key].store(0);
    return 1;
}

// The keyboard hook: whether a task-switching key is swallowed.
bool hookswallows(uint8_t scan, uint32_t vkey, bool alt, bool ctrl) {
    keyhookfunc callback = ghookcallback.load();
    if (!ghookarmed.load() || !callback || !appactiveflag.load()) return false;
    // A modifier still at -1 means that no combination matched, and the callback is not asked.
    int32_t modifier = -1, key = 0;
    // In Alt mode a held Alt takes this branch for every key, so the tests below are not reached.
    // The callback gets scan codes here (56 is Alt, 15 Tab, 1 Esc), but a virtual key with
    // modifier 0 for the Windows and menu keys.
    if (ghookaltmode.load() && alt) {
        if (scan == 15 || scan == 1) {
            modifier = 56;
            key = scan;
        }
    } else if (vkey == VKEY_LWIN || vkey == VKEY_RWIN || vkey == VKEY_APPS) {
        modifier = 0;
        key = int32_t(vkey);
    } else if (ctrl && scan == 1) {
        modifier = 29;
        key = 1;
    }
    return modifier >= 0 && callback(modifier, key) != 0;
}

} // namespace

bool keyeventmessage(const plat::WindowEvent &ev, uint32_t &message, uintptr_t &wparam,
                     intptr_t &lparam) {
    const bool alt = keydowntable[0x38].load() || (ev.mods & plat::MOD_ALT);
    const bool ctrl = keydowntable[0x1D].load() || (ev.mods & plat::MOD_CTRL);
    const uint32_t vkey =
        virtualkey(ev.scan, ev.extended, keypadnumlock(ev.mods & plat::MOD_NUMLOCK));
    const bool f10 = ev.scan == 0x44 && !ev.extended;
    if (hookswallows(ev.scan, vkey, alt, ctrl)) {
        // A swallowed press must not leave its character behind; a swallowed release leaves the
        // last press's decision alone. The output parameters are not written in either case.
        if (ev.down) gtranslatechars = false;
        return false;
    }
    wparam = vkey;
    lparam = KEYLPARAM(1, ev.scan, ev.extended);
    if (ev.down) {
        // As on Windows, F10 and keys pressed with Alt use the system messages. Both kinds go to
        // the same handlers, so the held-key table does not depend on which one is sent.
        message = alt || f10 ? WINMSG_SYSKEYDOWN : WINMSG_KEYDOWN;
        // Characters are made from keys unless every key is queued raw or this one has a code.
        gtranslatechars = !keytranslatemode.load() && !keysubstitution(message, vkey);
    } else {
        message = alt || f10 ? WINMSG_SYSKEYUP : WINMSG_KEYUP;
    }
    return true;
}

// Answers for the latest key-down given to keyeventmessage, so ask before the next one replaces
// the decision.
bool keycharsqueued() {
    return gtranslatechars;
}

void resetkeyinput() {
    gtranslatechars = true;
}

void registerkeyhandlers() {
    setwinmsghandler(WINMSG_CHAR, lib_char);
    setwinmsghandler(WINMSG_KEYDOWN, lib_keydown);
    setwinmsghandler(WINMSG_SYSKEYDOWN, lib_keydown);
    setwinmsghandler(WINMSG_KEYUP, lib_keyup);
    setwinmsghandler(WINMSG_SYSKEYUP, lib_keyup);
}

void releaseallkeys() {
    // Releases are numbered before the table is cleared, since only keys still marked down get
    // one. Without them keydownwith would go on taking these keys as held.
    for (int key = 0; key < 128; ++key)
        if (keydowntable[key].load()) keyreleaseseq[key].store(gkeyseq.fetch_add(1) + 1);
    for (auto &key : keydowntable)
        key.store(0);
}

// ---- virtual keys and substitutions --------------------------------------------------------

uint32_t virtualkey(uint8_t scan, bool extended, bool numlock) {
    // Extended keys return from this switch and so ignore Num Lock: extended 0x48 is always cursor
    // up, while the plain one depends on numlock.
    if (extended) {
        switch (scan) {
        case 0x49: return VKEY_PAGEUP;
        case 0x51: return VKEY_PAGEDOWN;
        case 0x4F: return VKEY_END;
        case 0x47: return VKEY_HOME;
        case 0x4B: return VKEY_LEFT;
        case 0x48: return VKEY_UP;
        case 0x4D: return VKEY_RIGHT;
        case 0x50: return VKEY_DOWN;
        case 0x52: return VKEY_INSERT;
        case 0x53: return VKEY_DELETE;
        case 0x5B: return VKEY_LWIN;
        case 0x5C: return VKEY_RWIN;
        case 0x5D: return VKEY_APPS;
        default: return VKEY_OTHER;
        }
    }
    if (scan >= 0x3B && scan <= 0x44) return VKEY_F1 + (scan - 0x3B);
    if (scan == 0x57) return VKEY_F11;
    if (scan == 0x58) return VKEY_F12;
    // The keypad: digits with Num Lock on, cursor keys with it off.
    switch (scan) {
    case 0x47: return numlock ? VKEY_NUMPAD7 : VKEY_HOME;
    case 0x48: return numlock ? VKEY_NUMPAD8 : VKEY_UP;
    case 0x49: return numlock ? VKEY_NUMPAD9 : VKEY_PAGEUP;
    case 0x4B: return numlock ? VKEY_NUMPAD4 : VKEY_LEFT;
    case 0x4C: return numlock ? VKEY_NUMPAD5 : VKEY_OTHER;
    case 0x4D: return numlock ? VKEY_NUMPAD6 : VKEY_RIGHT;
    case 0x4F: return numlock ? VKEY_NUMPAD1 : VKEY_END;
    case 0x50: return numlock ? VKEY_NUMPAD2 : VKEY_DOWN;
    case 0x51: return numlock ? VKEY_NUMPAD3 : VKEY_PAGEDOWN;
    case 0x52: return numlock ? VKEY_NUMPAD0 : VKEY_INSERT;
    case 0x53: return numlock ? VKEY_OTHER : VKEY_DELETE;
    default: return VKEY_OTHER;
    }
}

// Returns the code for keys that are queued directly, or 0 when the key has none and its
// characters count instead.
uint16_t keysubstitution(uint32_t message, uint32_t vkey) {
    if (message != WINMSG_KEYDOWN && message != WINMSG_SYSKEYDOWN) return 0;
    switch (vkey) {
    case VKEY_PAGEUP: return 0x4900;
    case VKEY_PAGEDOWN: return 0x5100;
    case VKEY_END: return 0x4F00;
    case VKEY_HOME: return 0x4700;
    case VKEY_LEFT: return 0x4B00;
    case VKEY_UP: return 0x4800;
    case VKEY_RIGHT: return 0x4D00;
    case VKEY_DOWN: return 0x5000;
    case VKEY_INSERT: return 0x5200;
    case VKEY_DELETE: return 0x5300;
    case VKEY_NUMPAD0: return 0x5200;
    // Keypad digits other than 0 and 5 give plain character codes, 0x5A being Z, not extended
    // codes.
    case VKEY_NUMPAD1: return 0x5A;
    case VKEY_NUMPAD2: return 0x58;
    case VKEY_NUMPAD3: return 0x47;
    case VKEY_NUMPAD4: return 0x41;
    case VKEY_NUMPAD5: return 0x4C00;
    case VKEY_NUMPAD6: return 0x44;
    case VKEY_NUMPAD7: return 0x51;
    case VKEY_NUMPAD8: return 0x57;
    case VKEY_NUMPAD9: return 0x45;
    case VKEY_F11: return 0x8700;
    case VKEY_F12: return 0x8800;
    default: break;
    }
    // F3 gives 0x3B + 2 = 0x3D, hence 0x3D00. F11 and F12 do not continue this run and are listed
    // above.
    if (vkey >= VKEY_F1 && vkey <= VKEY_F10) return uint16_t((0x3B + (vkey - VKEY_F1)) << 8);
    return 0;
}

// ---- the key-event queue -------------------------------------------------------------------

void putkeyevent(uint16_t code, uint8_t scan, uint8_t extended) {
    std::lock_guard<std::mutex> hold(gkeylock);
    // A full queue gives up its oldest event for the new one. With length 4, read position 3 and 4
    // events, the read position becomes 0 and the new event goes to slot (0 + 3) % 4 = 3.
    if (gkeycount >= gkeylength.load()) {
        gkeyread = (gkeyread + 1) % gkeylength.load();
        --gkeycount;
    }
    gkeys[size_t((gkeyread + gkeycount) % gkeylength)] = {extended, scan, code};
    ++gkeycount;
}

namespace {
std::mutex gpresslock;
std::array<uint8_t, MAXKEYPRESSES> gpresses{};
int gpressread = 0;
int gpresscount = 0;
} // namespace

void putkeypress(uint8_t scan) {
    std::lock_guard<std::mutex> hold(gpresslock);
    if (gpresscount == MAXKEYPRESSES) {
        gpressread = (gpressread + 1) % MAXKEYPRESSES;
        --gpresscount;
    }
    gpresses[size_t((gpressread + gpresscount) % MAXKEYPRESSES)] = uint8_t(scan & 0x7F);
    ++gpresscount;
}

int32_t nextkeypress() {
    std::lock_guard<std::mutex> hold(gpresslock);
    // Empty is -1 because 0 is a possible table index.
    if (!gpresscount) return -1;
    const int32_t scan = gpresses[size_t(gpressread)];
    gpressread = (gpressread + 1) % MAXKEYPRESSES;
    --gpresscount;
    return scan;
}

void flushkeypresses() {
    std::lock_guard<std::mutex> hold(gpresslock);
    gpressread = gpresscount = 0;
}

uint32_t nextkeyevent() {
    return takekey(false);
}
uint32_t peekkeyevent() {
    return takekey(true);
}

int32_t setkeyqueuesize(int32_t n) {
    std::lock_guard<std::mutex> hold(gkeylock);
    // A size of 0 or less becomes 1, which keeps the modulo by gkeylength valid. Waiting events
    // are dropped, as their slots were laid out for the old length.
    gkeylength.store(std::clamp<int32_t>(n, 1, MAXKEYEVENTS));
    gkeyread = 0;
    gkeycount = 0;
    return gkeylength.load();
}

// ---- the keyboard hook ---------------------------------------------------------------------

void installkeyhook(int32_t altmode, keyhookfunc callback) {
    ghookaltmode.store(altmode != 0);
    ghookcallback.store(callback);
    // Armed last, after mode and callback are stored. A null callback swallows nothing.
    ghookarmed.store(true);
}

void removekeyhook() {
    // Mode and callback stay stored, but hookswallows passes keys through while this flag is
    // clear.
    ghookarmed.store(false);
}
