// Pads and controller slots.
//
// Eight slots, each bound to an input device (the keyboard, a joystick, or in a two-machine
// game a pad of the other machine), to a side of the game or none, and while play runs to the
// figure it steers. Each step the slots take a fresh input word from their device.
#pragma once

#include <cstdint>

#include "game/play/padrecord.h"

// Sets the control kind of all eight slots.
void CTRL_InitAll(uint8_t kind);
// Every pad not playing (side byte 2), no position permissions, control kind 0.
void CTRL_ResetPads();
