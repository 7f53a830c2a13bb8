// The frame loop: one game, derby or practice run from set-up to clean-up.
//
// The game's steps are not built yet: a game starts running and, with no play to run, is over
// after one frame's pump of the system tasks (which may end it otherwise, as the pause menu's
// quit will).
#pragma once

#include <cstddef>
#include <cstdint>

// The game heap, kept by the library's start-up for the periodic page touch.
extern uint8_t *gGameHeapStart;
extern size_t gGameHeapLength;

// Gives the play code the presentation's and the in-game interface's functions it calls.
void GAME_InstallPlayHooks();

// Play mode 0 game, 1 home run derby, 2 to 6 practice kinds. The outcome is gMatch.endCode.
void GAME_FrameLoop(int32_t playMode);
