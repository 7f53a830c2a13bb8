// Pads and controller slots.
//
// Eight slots, each bound to an input device (the keyboard, a joystick, or in a two-machine
// game a pad of the other machine), to a side of the game or none, and while play runs to the
// figure it steers. Each step the slots take a fresh input word from their device.
//
// Not built yet beyond the start-up's reset and the per-step reading: the devices give no
// input and every action test answers 0.
#pragma once

#include <cstdint>

#include "game/play/padrecord.h"

// Sets the control kind of all eight slots.
void CTRL_InitAll(uint8_t kind);
// Every pad not playing (side byte 2), no position permissions, control kind 0.
void CTRL_ResetPads();
// A game, derby or practice begins, or the sides change: every slot let go of its figure.
void CTRL_ResetForGame();
// One step's reading of the eight slots: pressed edges, held words; a held button ends a
// demonstration game, button 0x10 a game played without display.
void CTRL_ReadPads();
// Clears both position flags of every slot not playing for side s, in side s's words.
void CTRL_ClearOtherSidesFlags(int32_t side);
// Clears the lock flag of every slot.
void CTRL_ClearFlagBit();
// The numbered action of a family asked of a slot; 0 for a null slot.
int32_t PAD_Query(const PadRecord *pad, int32_t family, int32_t action);
// The 30-word button map of configuration 0..4; any other value gives configuration 1's.
const uint32_t *PAD_ButtonMapFor(int32_t configuration);
// Both machines of a network game meet: a two-byte message of type 0x22 each way. 0 when the
// link fails first.
int32_t CTRL_StartBarrier();
// The game-wide held and pressed words of the last reading.
uint16_t CTRL_GameHeld();
uint16_t CTRL_GamePressed();
