// The practice modes: pitching practice (play mode 2; every pitch is called a strike or a
// ball), batting practice (modes 3 to 5; every batted ball is measured, against a computer
// pitcher or, in mode 5, a human one) and fielding practice (mode 6; fungoes to one fielder).
// Each counts its pitches or hits against the practice screen's limit (-1 none) and then ends
// the run as finished.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"
#include "game/play/point.h"

// The first state of each practice's chain: pitching, batting, fielding.
constexpr int32_t kPitchingBegin = 50, kBattingBegin = 56, kFieldingBegin = 68;

// The practices' state n (50..79), null for another number.
PhaseHandler PRACTICE_PhaseHandler(int32_t n);
// Whether phase n is a practice's pitch (or fungo) on its way: the pitch awaited at the plate
// in pitching practice, the batter's swing awaited in batting practice, the fungo's in fielding.
bool PRACTICE_PitchPhase(int32_t n);

// The fielding-practice target: the fielding side's figure slot whose player is the list
// player index; the shortstop's slot when no figure holds him (an index outside the list
// included).
int32_t PRACTICE_TargetSlot(int32_t index);

// Zeroes the counters and copies the three practice settings into the derby's setting words,
// then starts the mode's practice (2 pitching, 3 to 5 batting, 6 fielding); another mode
// starts nothing.
void PRACTICE_Start(int32_t mode);

// Every 3-bit rating of the pitcher's game ratings becomes level (0..7; higher values are
// taken mod 8), and his pitch speeds take the practice pitcher's fixed repertoire.
void PRACTICE_SetPitcherRatings(int32_t level);
// Writes the same into one ratings record.
void PRACTICE_FillRatings(GameRatings &r, int32_t level);

// The hand of the player the mode practises with, for the pause menu: the throwing hand (1
// left) of the pitcher in pitching practice and of the target fielder in fielding practice,
// else the batter's batting side (0 right, 1 left, 2 both); 0 without a player.
int32_t PRACTICE_GetPlayerHand();

// A fungo towards the fielding-practice target: the vertical angle and heading (16-bit
// angles) and the speed (whole units a tick) of a ball launched from start. Draws from the
// game's generator; stores the hit's kind for the play code.
struct FungoResult {
    int32_t elevation;
    int32_t heading;
    int32_t speed;
    int32_t kind;   // 2 grounder, 3 line drive, 4 fly ball (or the hit-kind setting)
    int32_t ticks;  // the flight time it was worked out for
    int32_t offset; // the spread added to the target's x and z
};
FungoResult PRACTICE_FungoHit(const FieldPoint &start);
// The same with the target's ground point and the settings given.
FungoResult PRACTICE_FungoTo(const FieldPoint &start, int32_t targetX, int32_t targetZ,
                             int32_t hitKind, int32_t spread);

// "%03d ft": a batted ball's distance in feet, at least three digits.
void PRACTICE_DistanceText(char (&out)[16], int32_t feet);
// 1 when the count of pitches or hits has reached a limit (-1: never).
int32_t PRACTICE_LimitReached(int32_t count, int32_t limit);
