// The home run derby: a computer pitcher throws to a line of up to ten batters; each hits until
// he has made his number of outs, and every ball that does not leave the park is an out (a
// missed swing too; a taken pitch is not). The derby block of the in-game state keeps each
// batter's home runs, longest home run, total home-run distance and longest streak of home
// runs in a row, which the announcer, the overlays and the derby screens read.
//
// The derby's three settings (pitch speed, pitch kind, pitcher's hand) come from the options
// at the start and go back to them at the end, so the set-up screens show them again as the
// player left them.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"

// The derby settings' "random" and "the pitcher's own" values.
constexpr uint8_t kDerbySpeedRandom = 5;
constexpr uint8_t kDerbyKindRandom = 14;
constexpr uint8_t kDerbyKindOwn = 15;
constexpr uint8_t kDerbyHandRandom = 2;

// The derby's state n (38..49), null for another number.
PhaseHandler DERBY_PhaseHandler(int32_t n);
// Whether phase n is the derby's pitch on its way to the batter (his swing awaited).
bool DERBY_PitchPhase(int32_t n);

// Starts the derby: commentary, the first derby state, end code 1 (running), every tally, the
// streak and the outs zeroed, the batter count held to 1..10 (it indexes the ten-entry
// tallies), the three settings copied from the options, the runner slots cleared.
void DERBY_Start();
// The three settings back into the options.
void DERBY_RestoreOptions();

// The batter up (0..count-1), his outs, the outs each batter has, his home runs.
int32_t DERBY_CurrentBatter();
int32_t DERBY_GetStateWord();
int32_t DERBY_OutsPerBatter();
int32_t DERBY_BatterTally();
// The current batter's longest home run (feet) into *longest; answers his total distance.
uint32_t DERBY_BatterTallies(uint16_t *longest);

// Applies the hand setting to the pitcher (random: one bit of the game's generator); when his
// hand changed, the batter takes his side of the plate again and moves to that box.
void DERBY_UpdatePitcherHand();

// The pitch settings of a derby or batting-practice pitch drawn from the game's generator
// where they are random: kind 0..8 (the kind setting, random 0..8; 15 keeps the kind the
// pitcher chose), speed step 0..4 (random 0..2).
struct DerbyPitchChoice {
    int32_t kind; // -1 the pitcher's own choice
    int32_t speed;
};
DerbyPitchChoice DERBY_DrawPitch(uint8_t speedSetting, uint8_t kindSetting);

// What the ball just settled counts for the current batter (the out flag, the home-run flag and
// the distance of the block): home runs, distance, longest, streaks, outs. Answers the next
// derby state: 40 the same batter again, 39 the next batter, 49 the end.
int32_t DERBY_CountBall(DerbyBlock &d);
