// Pads and controller slots.
//
// Only the start-up's part is here so far: the control kinds and the reset of all eight pads.
#pragma once

#include <cstdint>

// Sets the control kind of all eight slots.
void CTRL_InitAll(uint8_t kind);
// Every pad not playing (side byte 2), no position permissions, control kind 0.
void CTRL_ResetPads();
