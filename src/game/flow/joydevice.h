// The game's input devices: device 0 is the keyboard, devices 1..4 the usable joysticks, in
// the order they were found. A device's state becomes the 16-bit pad word the controller
// slots read: bits 0-3 the stick (1 up, 2 down, 4 right, 8 left), buttons 0x10 .. 0x2000, with
// other button assignments in the front end than in a game and by the joystick's number of
// buttons.
//
// Threads: set up on the main thread before any game. The devices are then read on the main
// thread and, in a network game, on the timer thread; what a read changes (a joystick's state
// word and position, its usable flag) and the layer's switches are atomics, so either thread
// sees whole values, and each read answers from what it read itself.
#pragma once

#include <cstdint>

constexpr int32_t kJoyDevices = 5; // the keyboard and four joysticks
constexpr int32_t kJoyMaxButtons = 10;

// Once: the device order 0..7, the joysticks counted and each usable one (at least two buttons,
// an X and a Y axis) recorded: its buttons (at most 10), name, calibration 0..65,535 and
// position. Later calls change nothing.
void JOY_Setup();
// Forgets the set-up (the next call sets up again, as after a joystick was plugged in).
void JOY_Reset();
// Reads every usable joystick: a failed read clears its usable bit.
void JOY_Poll();
// A joystick's state word from its button bits (1 = button 1) and last position: buttons x 16
// in the low bits above the stick, and the stick from the position.
uint16_t JOY_UpdateState(int32_t joystick, uint32_t buttons);
// The state word the last read left, 0 for none.
uint16_t JOY_StateWord(int32_t joystick);
// The device's pad word, 0 when it is not available. ingame chooses the game's assignments.
uint16_t JOY_ReadDevice(int32_t device, int32_t ingame);
int32_t JOY_DeviceAvailable(int32_t device);
// 0 not usable; else by the number of buttons: 0..3 -> 3, 4..7 -> 2, 8..9 -> 1, 10 -> 4.
int32_t JOY_DeviceClass(int32_t device);
// Usable joysticks + 1 (the keyboard).
int32_t JOY_DeviceCount();
// The joystick's name and number of buttons (at most 10); empty and 0 for none.
const char *JOY_DeviceName(int32_t device);
int32_t JOY_DeviceButtons(int32_t device);

// The front end's keys pressed since the last look, from the key-press queue, so that a key that
// went down and up between two looks is not lost (Ctrl too, which types nothing): the pad bits
// of the first one the front end reads (0 for none), the presses before it and it taken. While
// the keyboard's scan is off (text is typed) the queues are left alone and the answer is 0; the
// presses made meanwhile are dropped when it comes on again.
uint16_t JOY_FrontEndKeyTaps();
void JOY_KeyboardOff();
void JOY_KeyboardOn();
// The reduced-button flag: the front end reads fewer keys and joystick buttons.
void JOY_LimitButtons();
void JOY_UnlimitButtons();
void JOY_SetKeyboardUnmasked(int32_t flag);
// The keyboard's pad word: in the front end the first held key of its map, in a game all held
// keys ORed and, unless unmasked or class 0, masked for a joystick of that class.
uint16_t JOY_ReadKeyboard(int32_t ingame, int32_t joystickClass);

// A game's reader of the devices' presses: what it has taken of the presses counted at the
// keyboard's and the joysticks' events, and the word each device gave it last. Through it every
// press reaches the words it reads once, however short the press and however late the read: a
// press made and let go since the last read shows held in this one, and a key let go and pressed
// again since then shows let go in this read and pressed in the next. A key held stays held
// for as long as it is really down. One reader per consumer of the words (the pads of a local
// game, the records of a network game), each on its own thread.
struct JoyLatch {
    uint32_t keys[128]; // the keyboard's presses taken, by scan code
    uint16_t keyWord;   // the keyboard's in-game word of the last take (before any mask)
    uint16_t buttons[kJoyDevices - 1][32];
    uint16_t pushes[kJoyDevices - 1][4];
    uint16_t stickLast[kJoyDevices - 1]; // each joystick's last state word
};
// Every press made so far counts as taken, no word given yet: a reader begins here (a game's
// start), so that no press of the front end or of an earlier game reaches it.
void JOY_LatchSync(JoyLatch *latch);
// One take of the reader (a step, a network record): the keyboard's word is made here, once,
// for every device read in this take (a joystick's slot may add the keyboard's keys).
void JOY_LatchTake(JoyLatch *latch);
// As JOY_ReadDevice(device, 1), through the reader: call once a take per device.
uint16_t JOY_ReadDeviceLatched(int32_t device, JoyLatch *latch);

// The device order table (eight entries): entry i back to i.
void JOY_SetOrder(int32_t i);
int32_t JOY_Order(int32_t i);
