// The frame loop: one game, derby or practice run from set-up to clean-up.
//
// The game runs in fixed steps of 1/60 s. A timer callback on the timer thread only counts
// them (60 for every 100 ticks); each frame the main thread runs the steps that have come due
// (at most 10 off-line, so a slow frame slows the game rather than bursting it; 4 a frame, as
// fast as possible, in a game played without display), then draws once and runs the announcer.
// The outcome is gMatch.endCode: 5 finished, 4 abandoned. A normal exhibition, season or
// playoff game left before its end is kept as a snapshot that the next frame loop resumes.
#pragma once

#include <cstddef>
#include <cstdint>

// The game heap, kept by the library's start-up for the periodic page touch.
extern uint8_t *gGameHeapStart;
extern size_t gGameHeapLength;

// Gives the play code the presentation's and the in-game interface's functions it calls.
void GAME_InstallPlayHooks();

// Play mode 0 game, 1 home run derby, 2 to 6 practice kinds.
void GAME_FrameLoop(int32_t playMode);
// Called by the frame loop after every step, null for none: the headless runner and the tests
// take the state's hash there. It must not change the game (a test may set the end code there
// to stop a game in a chosen state).
extern void (*gStepObserver)();

// The timer callback of a game on one machine (timer thread): 60 steps for every 100 ticks.
void GAME_TimerTick();
// Idle ticks the callback counted while the network gate held the steps back.
uint32_t GAME_IdleTicks();
// Sets and answers this frame's steps.
uint32_t GAME_CountSteps();
// One logic step: pads, hidden codes, ball, figures, fielding, the state, overlays, the
// controller passes, the replay recording, the pause menu, the demonstration clock.
void GAME_RunStep();
void GAME_StepBall();
void GAME_StepFigureAnims();
void FLOW_FieldingTick();
// Keeps the game heap's pages resident: every 20th call touches them.
void GAME_TouchHeapPeriodic();

// The replay recording rule: whether a step in this play mode and state records, moving the
// "live" mark and the tail count (a play records from the pick-off or pitch to 90 steps after
// PHASE_ENDPLAY1).
struct ReplayRule {
    bool live = false;
    int32_t tail = 0;
};
bool GAME_ReplayStep(ReplayRule &rule, uint8_t playMode, uint8_t phase);
