// The library's joysticks: positions 0..65535, buttons, and the simple reads that menus use.
#pragma once

#include <cstdint>

// Counts the joysticks and returns how many. initjoystick is the same call.
int32_t initjoysticks();
int32_t initjoystick();

// Reads joystick index: each output that is asked for is filled. 1 on success; 0 for an index
// outside 0..count-1 or a joystick that does not answer. pov: hundredths of a degree, 0xFFFF
// centred.
int32_t readjoystickpos(int32_t index, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z,
                        uint32_t *r, uint32_t *u, uint32_t *v, uint32_t *pov);

// The presses a joystick's own events counted (wrapping): buttons 1..32, and the stick pushed
// into the outer quarter of X and Y (left, right, up, down). A reader that keeps the counts it
// took sees a press made and let go between two of its reads.
enum : int32_t { JOYPUSH_LEFT, JOYPUSH_RIGHT, JOYPUSH_UP, JOYPUSH_DOWN };
struct joypresses {
    uint16_t button[32];
    uint16_t push[4];
    // What was held when each button, then each push, last went down: buttons in bits 0..31,
    // the pushes in bits 32..35 (bit 32 + JOYPUSH_LEFT ...).
    uint64_t chord[36];
};
// As readjoystickpos for the buttons, X and Y, with the presses counted so far, from one read.
int32_t readjoystickcounted(int32_t index, uint32_t *buttons, uint32_t *x, uint32_t *y,
                            joypresses *presses);

// Axis flags of getjoystickname.
enum : int32_t {
    JOYAXIS_X = 1,
    JOYAXIS_Y = 2,
    JOYAXIS_Z = 4,
    JOYAXIS_R = 8,
    JOYAXIS_U = 16,
    JOYAXIS_V = 32,
    JOYAXIS_POV = 64,
};
// The joystick's name (cut to namesize - 1 characters), its number of buttons and its axis
// flags; each output optional. 0 for an index out of range or a joystick that cannot be read.
int32_t getjoystickname(int32_t index, char *name, uint32_t namesize, int32_t *buttons,
                        int32_t *axes);

// Directions (1 up, 2 down, 4 right, 8 left) and mapped buttons of a joystick; 0 when it does
// not answer.
int32_t readjoystick(int32_t index);
int32_t readjoystick0();

// The first two buttons of joysticks 0 (bits 0..1) and 1 (bits 2..3), and which answered
// (bits 8..9 for joystick 0, 10..11 for joystick 1). The positions read are kept.
int32_t readjoysticks();
// The X and Y positions that readjoysticks kept for joystick 0 or 1.
void joystickpositions(int32_t index, uint32_t *x, uint32_t *y);

// The button map: output bits of buttons 1..10.
extern const int32_t joybuttonbits[10];
// Direction thresholds on 0..65535: at or above HIGH is right (down), below LOW is left (up).
constexpr uint32_t JOYTHRESHOLDHIGH = 40961;
constexpr uint32_t JOYTHRESHOLDLOW = 24576;
