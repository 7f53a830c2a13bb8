// The game's own random numbers.
//
// Every decision of play (the computer manager, fielders, runners, the announcer's choices that
// depend on play) draws from this generator, never from the library's, so two machines that
// start a network game with the same six words make the same decisions step by step. The frame
// loop seeds it from the options' six seed words before each game.
//
// Main thread only (the game's steps).
#pragma once

#include <cstdint>

// The next value: a carry chain over six words with a counter; the new word 0.
uint32_t GAME_RandNext();
// The next value masked to 0..32,767.
int32_t GAME_Rand();
// count draws of GAME_Rand in turn into out: the same values, and the same state after, as
// count calls (a run of draws in one call, for the figures' many small draws each step).
void GAME_RandFill(int32_t *out, int32_t count);
// Draws in turn, at most count, up to the first whose bits under mask are all clear: the number
// drawn before it (count for none), with the state the draws made leave (the first such draw
// taken too) - what as many calls of GAME_Rand testing each value would find.
int32_t GAME_RandFirstClear(int32_t count, uint32_t mask);
// The state count draws of GAME_Rand leave, reached without drawing them one by one (for draws
// whose values nothing reads). Skipped draws are taken into the words when they are next read
// (a draw, a run, GAME_GetRandState), all together; GAME_SetRandState drops them.
void GAME_RandSkip(int32_t count);
// The six state words, word 0 first.
void GAME_SetRandState(const uint32_t words[6]);
void GAME_GetRandState(uint32_t words[6]);
