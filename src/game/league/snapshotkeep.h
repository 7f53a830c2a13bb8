// The kept game in progress: a normal game left before its end is handed here as a snapshot
// block, the next game's frame loop takes it back, and a save game carries it (savegame.h).
//
// One block at a time (a memory block named "savegame" of 26,588 bytes), owned here until it is
// freed or replaced. Main thread only.
#pragma once

#include <cstdint>

// Takes the block (a named memory block); a block already kept is freed first.
void SAVE_SetMatchSnapshot(void *block);
void *SAVE_GetMatchSnapshot();   // null when none is kept
int32_t SAVE_HasMatchSnapshot(); // 1 when one is kept
void SAVE_FreeMatchSnapshot();
