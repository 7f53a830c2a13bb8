// Joysticks: how many, what each has, and where its axes, buttons and hat stand.
//
// Axes read 0..65535 with the centre at 32768. The SDL backend opens devices on first use;
// the scripted backend serves tests with joysticks they describe.
#pragma once

#include <cstdint>

namespace plat {

constexpr int JOYSTICK_AXES = 6; // X, Y, Z, R, U, V

struct JoystickInfo {
    char name[128];
    int32_t buttons; // number of buttons
    int32_t axes;    // number of axes (X, Y, Z, R, U, V in that order)
    int32_t hats;
};

// A stick push: an axis moved into its outer quarter (at most PUSHLOW, above PUSHHIGH).
constexpr uint16_t JOYSTICK_PUSHLOW = 16383;
constexpr uint16_t JOYSTICK_PUSHHIGH = 49150;
constexpr int JOYSTICK_COUNTED = 32; // buttons whose presses are counted
enum : int { PUSH_LEFT, PUSH_RIGHT, PUSH_UP, PUSH_DOWN, JOYSTICK_PUSHES };

struct JoystickState {
    uint16_t axis[JOYSTICK_AXES]; // 0..65535; 32768 for an axis the device lacks
    uint32_t buttons;             // bit n: button n + 1 held
    int32_t hat; // hundredths of a degree clockwise from forward, -1 centred or none
    // Presses counted at the device's own events since it was opened (wrapping), so that a
    // reader keeping the counts it took sees a press made and let go between two reads: per
    // button, and per push of X and Y (left, right, up, down). A button or push that the read
    // finds held has its press counted already.
    uint16_t presses[JOYSTICK_COUNTED] = {};
    uint16_t pushes[JOYSTICK_PUSHES] = {};
    // What was held when each button (0..31), then each push (32..35), last went down: the
    // buttons in bits 0..31, the pushes held in bits 32..35 (bit 32 + PUSH_LEFT ...).
    uint64_t chords[JOYSTICK_COUNTED + JOYSTICK_PUSHES] = {};
};

// Number of joysticks attached (SDL: counted when first asked and after a rescan).
int32_t joystickcount();
// Forgets what was opened and counts again.
void joystickrescan();
bool joystickinfo(int32_t index, JoystickInfo &info);
// False when the joystick does not answer.
bool joystickread(int32_t index, JoystickState &state);

// A virtual joystick of the SDL backend (SDL's own virtual devices, for end-to-end tests of the
// real reading): its index, -1 when SDL cannot make one. Buttons and axes are then set by it.
int32_t joystickaddvirtual(int32_t buttons, int32_t axes);
bool joystickvirtualbutton(int32_t index, int32_t button, bool down);
bool joystickvirtualaxis(int32_t index, int32_t axis, uint16_t value);
void joystickremovevirtual(int32_t index);

// Scripted joysticks: while on, the functions above serve what the script says.
void usescriptedjoysticks(bool on);
// Sets joystick index (0..7) of the script; a null info removes it and all after it.
void scriptjoystick(int32_t index, const JoystickInfo *info, const JoystickState *state);
// Makes scripted joystick index fail its reads (a pulled cable) or answer again.
void scriptjoystickfail(int32_t index, bool failing);

} // namespace plat
