// The game's input devices: device 0 the keyboard, devices 1..n the usable joysticks.
//
// Only the set-up is here so far.
#pragma once

#include <cstdint>

// Once: counts the joysticks; later calls change nothing.
void JOY_Setup();
// Usable joysticks + 1 (the keyboard).
int32_t JOY_DeviceCount();
