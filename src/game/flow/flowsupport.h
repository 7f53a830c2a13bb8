// What the at-bat states share: the sides and the batting order, the game-end test, fouls,
// the pitch speed, the pads' celebration sounds, the event hook, ground distances, and the
// per-step matcher of hidden button codes.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"

// Batting and fielding groups from the batting side byte; the position pointers from the
// fielding group's slots; the plate umpire; the batter count cleared; sides-set flag 1.
void FLOW_SetSides();
// The figure of the k-th batter after the current one of a side (the designated hitter, slot
// 9, bats in the pitcher's place when the option is 1); null for a batting order byte above 9.
FieldPlayer *FLOW_LineupFigure(int32_t side, int32_t k);
// Batter and on-deck batter.
void FLOW_SetBatter();
// The batting side's order moves on; 1 when it wrapped to the first batter.
int32_t FLOW_AdvanceOrder();
// 1 when the game is decided.
int32_t FLOW_IsGameOver();
int32_t FLOW_HomeNotAhead();
// A foul: "Foul" shown; with three strikes a bunt is out, anything else two strikes.
void FLOW_FoulBall();
// The pitch's speed in miles an hour on the radar gun, when the option shows it.
void FLOW_ShowPitchSpeed();
// The speed FLOW_ShowPitchSpeed shows for a ball velocity (16.16 units a tick).
int32_t FLOW_PitchSpeedMph(int32_t vx, int32_t vz);
// Each playing pad of the side (2 either side) pressing a celebration button sends its sound.
void FLOW_PadSoundCommands(int32_t side);
void FLOW_CallEventHook(int32_t code);
// Integer ground distance between two points, in sixteenths of the units.
uint32_t GAME_Distance2D(const FieldPoint &a, const FieldPoint &b);
void FLOW_ResetPregame();

// ---- hidden codes ---------------------------------------------------------------------------

// Once a step: each pad's held word is fed to the hidden sequences; a completed one confirms
// with sound 100 and becomes the pending code; pending codes from 4 up are carried out at
// once, codes 1 and 2 wait for the pitch.
void FLOW_CheckHiddenCodes();
// Forgets every pad's progress (a new game).
void FLOW_ResetHiddenCodes();
// The words of a code's sequence (ended by 0), null for a code without one.
const uint16_t *FLOW_HiddenSequence(int32_t code);
// Carries out code (4 and up); the chained codes follow.
void FLOW_RunHiddenCode(int32_t code);

// What the presentation's hidden codes switch.
struct HiddenSwitches {
    uint8_t appearance;     // the first pad's figure's appearance variant, 0..44
    uint8_t presentation;   // a presentation toggle
    uint8_t stadiumVariant; // 0..20
    uint8_t displayOption;  // 1 or 2
    uint8_t presentationFlag;
};
HiddenSwitches &FLOW_HiddenSwitches();
