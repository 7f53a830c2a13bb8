// The program's whole life: start-up, the loop between the front end and games, the end.
//
// GAME_Main refuses to start on an unfit machine, starts the library, shows the opening
// screens, loads the league and then loops for ever between the front end and games. The
// process ends only through the shutdown list: the front end's quit, the window's close, or a
// second copy of the program.
#pragma once

#include <cstdint>

// What the front end is told when it is entered.
enum : uint32_t {
    PROGSTATE_START = 0,     // first entry after start-up
    PROGSTATE_GAMEOVER = 1,  // the last game ended normally
    PROGSTATE_ABANDONED = 2, // the last game was abandoned
    PROGSTATE_DEMOOVER = 3,  // a demonstration game ended normally
    PROGSTATE_RESULTS = 4,   // after results choice 6
    PROGSTATE_RETURN = 5,    // after a game of choice 2 and after results choices 3 to 5
};
extern uint32_t gProgramState;

// Returns 0 after a start-up refusal; otherwise it does not return.
int32_t GAME_Main();
// Starts the library for the game: threads, memory, the display, the timer, input, loading.
void GAME_InitLibrary();
// Hands the front end the services of the layers above it and installs the screens.
void GAME_InstallFrontEnd();
// The front end's choice 1..6 for the program state.
int32_t GAME_RunFrontEnd(uint32_t state);
// The front end the program loop calls (GAME_RunFrontEnd; tests put a scripted one here).
extern int32_t (*GAME_FrontEnd)(uint32_t state);
// The results screen of choices 3 to 6 (RESULTS_BoxScore; tests put a recorder here).
extern void (*GAME_Results)();
// One pass of the program loop; previous is the last pass's choice (2 before the first).
// Returns this pass's choice.
int32_t GAME_LoopPass(int32_t previous);
// Fills the six seed words of the game options from the library's generator.
void GAME_MakeSeeds();
// Plays one game between the front end's choice and its return: 1 when it was abandoned.
int32_t GAME_RunGame();
// The keyboard hook's question whether to swallow a task-switching key: always yes.
int32_t GAME_KeyHookCallback(int32_t modifier, int32_t key);
// Does nothing; the front end calls it where a step has nothing to do.
void SYS_NoOp();
