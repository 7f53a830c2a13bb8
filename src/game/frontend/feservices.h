// What the front end needs of the layers above it: the input devices and controller switches
// of the game flow, and the interface sounds and music of the in-game sound dispatcher.
//
// The front end stands below both, so the program's start-up installs them here
// (FE_SetServices). Until then, and for every member left null, a least body answers: no device
// but the keyboard, which reads nothing; no sound; file names stay as they are; the music service
// pumps the system tasks, so a screen's frame loop keeps the program alive either way. Main thread
// only.
#pragma once

#include <cstdint>

struct FEServices {
    // The pad word of input device 0..7 as the front end reads it (0 when absent).
    uint16_t (*readDevice)(int32_t device);
    // The pad bits of the first front-end key pressed since the last call (a key that went down
    // and up between two frames is not lost); 0 for none.
    uint16_t (*keyTaps)();
    // 1 for the keyboard (device 0) and each present, enabled joystick.
    int32_t (*deviceAvailable)(int32_t device);
    // The keyboard's pad scan on again; the joystick button limit off and on.
    void (*keyboardOn)();
    // The keyboard's pad scan off: typed characters stay in the key queue for text entry.
    void (*keyboardOff)();
    void (*unlimitButtons)();
    void (*limitButtons)();
    // The game's numbered interface sound (1000 .. 1013) with its value (-1 for none).
    void (*soundCommand)(int32_t code, int32_t value);
    // Once a frame: the menu music's service, which also pumps the system tasks.
    void (*musicService)();
    // A file name joined to the front-end folder and to the support folder of install.dat, in a
    // shared buffer.
    const char *(*frontendPath)(const char *name);
    const char *(*supportPath)(const char *name);
};

void FE_SetServices(const FEServices &services);
const FEServices &FE_Services();

// Interface sound commands.
enum : int32_t {
    FESOUND_ENTER = 1000,       // a screen opens
    FESOUND_LEAVE = 1001,       // a screen closes
    FESOUND_BACK = 1003,        // a screen is left backwards
    FESOUND_ROW = 1004,         // the focus moves to another row
    FESOUND_VSTEP = 1005,       // a vertical slider steps
    FESOUND_STEP = 1006,        // the focus or a value steps sideways
    FESOUND_ACCEPT = 1007,      // a panel is accepted
    FESOUND_CANCEL = 1008,      // a panel is cancelled
    FESOUND_MUSIC = 1009,       // a music cue (3 menu music, 4 credits, stadium + 8 its ambience)
    FESOUND_MUSICOFF = 1010,    // the music playing stops, before another cue
    FESOUND_MUSICVOLUME = 1013, // the menu music follows a changed music volume
};
void FE_Sound(int32_t code, int32_t value = -1);
