// The kept game in progress: a normal game left before its end is handed here as a snapshot
// block, the next game's frame loop takes it back, and a save game may carry it.
//
// Only the keeping is here so far (save games come later): one block at a time, owned here
// until it is freed or replaced.
#pragma once

// Takes the block (a named memory block); a block already kept is freed first.
void SAVE_SetMatchSnapshot(void *block);
void *SAVE_GetMatchSnapshot(); // null when none is kept
void SAVE_FreeMatchSnapshot();
