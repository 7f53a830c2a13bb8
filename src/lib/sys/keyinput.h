// The key input of the main window: virtual keys and their substitution codes, the key-down
// table, the key-event queue that the keyboard module reads, and the keyboard hook.
//
// The window thread turns the platform's key events into key messages (keyeventmessage) and
// dispatches them to the handlers registered here; every other thread only reads.
#pragma once

#include "lib/sys/window.h"
#include "platform/window.h"

#include <atomic>
#include <cstdint>

// Virtual keys: the keys that the substitution table and the keyboard hook name. Every other
// key is VKEY_OTHER.
enum : uint32_t {
    VKEY_OTHER = 0,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_NUMPAD0,
    VKEY_NUMPAD1,
    VKEY_NUMPAD2,
    VKEY_NUMPAD3,
    VKEY_NUMPAD4,
    VKEY_NUMPAD5,
    VKEY_NUMPAD6,
    VKEY_NUMPAD7,
    VKEY_NUMPAD8,
    VKEY_NUMPAD9,
    VKEY_F1,
    VKEY_F2,
    VKEY_F3,
    VKEY_F4,
    VKEY_F5,
    VKEY_F6,
    VKEY_F7,
    VKEY_F8,
    VKEY_F9,
    VKEY_F10,
    VKEY_F11,
    VKEY_F12,
    VKEY_LWIN,
    VKEY_RWIN,
    VKEY_APPS,
};
// The virtual key of a set-1 key; numlock decides what the keypad keys are.
uint32_t virtualkey(uint8_t scan, bool extended, bool numlock);

// The key-event queue: up to 32 events of (extended, scan, code); a full queue drops its
// oldest event.
constexpr int MAXKEYEVENTS = 32;
void putkeyevent(uint16_t code, uint8_t scan, uint8_t extended);
// The next event with a code: (scan << 16) | code. Events with code 0 are translated from
// their scan code (scantochar) and skipped when that gives 0. 0 when the queue ran empty.
uint32_t nextkeyevent();
// The same, leaving the found event in the queue.
uint32_t peekkeyevent();
// Sets the queue length (clamped to 1..32), empties the queue and returns the length.
int32_t setkeyqueuesize(int32_t n);
// The key-press queue: the scan code (0..127) of each key that went down, up to 32, a full queue
// dropping its oldest. It holds the keys that type nothing (Ctrl, Shift, Alt) as well, and a
// key's auto-repeat is no press of its own, so a reader that looks once a frame sees every key
// that went down and up again between two looks, once. A press is queued after the key-down
// table says the key is down.
constexpr int MAXKEYPRESSES = 32;
void putkeypress(uint8_t scan);
// The oldest press's scan code, -1 when none.
int32_t nextkeypress();
void flushkeypresses();
// The code that a key-down (or system-key-down) message of a virtual key queues in place of
// its character, 0 when none.
uint16_t keysubstitution(uint32_t message, uint32_t vkey);
// When set, every key-down is queued untranslated (code 0).
extern std::atomic<bool> keytranslatemode;

// The key-down table: 128 bytes by scan code, 1 while the key is down.
extern std::atomic<uint8_t> keydowntable[128];
// The presses of each scan code since the program began (wrapping): one more each time the key
// goes down (its auto-repeat is none), counted before the key-down table says it is down. A
// reader that keeps the counts it has taken sees every press once, however short, and a key it
// finds down has its press counted already.
extern std::atomic<uint32_t> keypresscount[128];
// When each key last went down and up, in the order of the key events (set before the press is
// counted): a reader that finds a press it has not taken asks which keys were down with it
// (keydownwith), as a person holds an arrow around the button it goes with, though the step
// that reads the press comes after the arrow was let go.
extern std::atomic<uint32_t> keypressseq[128];
extern std::atomic<uint32_t> keyreleaseseq[128];
// Whether key scan was down when key with went down last.
bool keydownwith(int32_t scan, int32_t with);

// The keyboard hook: while armed and the program is active, task-switching keys that reach
// the window are offered to callback(modifier, key); a non-zero answer swallows the key.
using keyhookfunc = int32_t (*)(int32_t modifier, int32_t key);
void installkeyhook(int32_t altmode, keyhookfunc callback);
void removekeyhook();

// ---- the window thread's side ----------------------------------------------------------------

// The key message a key event of the window becomes (message, virtual key, KEYLPARAM); false
// when the keyboard hook swallowed the key. A key-down also decides whether the characters it
// types are queued (keycharsqueued).
bool keyeventmessage(const plat::WindowEvent &ev, uint32_t &message, uintptr_t &wparam,
                     intptr_t &lparam);
bool keycharsqueued();
// A new window thread: characters are queued again.
void resetkeyinput();
// Registers the handlers of the key and character messages.
void registerkeyhandlers();
// Every key counts as released (the window lost the input focus).
void releaseallkeys();
