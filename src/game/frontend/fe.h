// The front end's top level: the screens between games, the menu bar and the pointer.
//
// The screen manager is not built yet. Until it is, the front end is the open window and
// nothing in it: it pumps the system tasks until the player closes the window (the close
// request ends the program through the shutdown list) or presses Escape (the front end's quit,
// which does the same). It never chooses a game.
#pragma once

#include <cstdint>

// Runs the front end for the program state (what the last pass ended with) and returns the
// player's choice 1..6; quitting ends the process.
int32_t FE_Run(uint32_t state, int32_t flags);

// Sets up the pull-down menu state.
void FEMENU_Init();

// The front end's pointer.
struct FEPointer {
    int32_t x, y;
    int32_t buttons;
    int32_t enabled;
};
extern FEPointer gFEPointer;
// Pointer at (160, 120), no buttons, enabled.
void FEPAD_InitPointer(FEPointer *pointer);
