// The keyboard for programs: the held-key table, reading the next key, and the translation of
// PC set-1 scan codes into characters and extended key codes.
//
// Key codes: a character (below 256), or an extended code with the key's number in the high
// byte (0x3B00 F1, 0x4800 cursor up, 0x1E00 Alt+A).
#pragma once

#include <cstdint>

constexpr int KEYTABLESIZE = 91; // scan codes 0..90 have codes

// The five translation tables: plain, Shift, Caps Lock, Ctrl, Alt. A value below 128 is the
// code; 128..143 give value x 256; 144..255 give (value - 128) x 256.
extern const uint8_t keytableplain[KEYTABLESIZE];
extern const uint8_t keytableshift[KEYTABLESIZE];
extern const uint8_t keytablecaps[KEYTABLESIZE];
extern const uint8_t keytablectrl[KEYTABLESIZE];
extern const uint8_t keytablealt[KEYTABLESIZE];
// The code of a table value.
uint16_t keytablecode(uint8_t value);

// Makes the key lock, switches the keyboard on and clears the held-key table.
void initkeyboard();
// While off, nextkeycode, peekkeycode, keyhit and inkeytranslated see no keys.
void keyboardoff();

// The held-key byte of a scan code (0 for codes beyond the table).
uint8_t keystate(int32_t scancode);

// The key code of a scan code under the modifiers held now. Caps Lock (58) toggles the caps
// state and gives 0. With the development keys on, Ctrl+Esc ends the program at once.
uint16_t scantochar(int32_t scancode);
extern bool libdevkeys;
// The caps state that scantochar keeps.
bool capsstate();
void setcapsstate(bool on);

uint16_t nextkeycode();
uint16_t peekkeycode();
int32_t keyhit();
// Empties the key-event queue and the key-press queue.
void flushkeys();

using idlehookfunc = uint16_t (*)();
void setidlehook(idlehookfunc function);
uint16_t callidlehook();
// Waits (pumping the system tasks) for the idle hook to give a key.
uint16_t inkey();
// As inkey, but 0 once the deadline of settimeout has passed.
uint16_t keyticks();
// As inkey, but 0 after ticks ticks.
uint16_t waitkey(uint32_t ticks);
// The next key from the queue, 0 when none or when a hot key (util.h) took it: the idle hook
// that the start-up installs.
uint16_t inkeytranslated();
// As inkeytranslated; with no key waiting, joystick 0: a button gives Enter (13), a held
// direction its cursor-key code, confirmed over three reads and repeated while held.
uint16_t inkeyjoy();

// Num Lock as the library sees it: the keypad gives digits while it is on and cursor keys
// while it is off. numlockon/numlockoff set it for the program's lifetime; until then the
// keyboard's own state counts.
void numlockon();
void numlockoff();
// Forgets numlockon/numlockoff: the keyboard's own state counts again.
void numlockfollow();
bool keypadnumlock(bool reported);

// Always 0: no keyboard type is told apart.
int32_t detectjapanesekeyboard();
int32_t detectdirectdraw();
int32_t detectdirect3d();
int32_t detectdirectsound();

// Window state queries.
int32_t appactive();
int32_t isdisplaymodex();
int32_t ensuresurfacelock();
int32_t mousepresent();
void bumpkeycounter();
int32_t keycounter();
