// The home run derby's and the practices' chains: their own states on the state machine's
// mechanism, numbered 38..49 (derby) and 50..79 (pitching, batting and fielding practice), and
// the steps the chains share: the sides set up for a run, the batter placed and handed to his
// pad, the pitcher's new ball, the pitch thrown, the swing and the batted ball followed.
//
// A chain's pitch is the play code's: its kind and speed step become the pitch state, the
// pitcher's aim and miss come from PITCH_Compute, and the ball flies from his release point to
// the plate; the batter's swing (a pad's or the computer's) meets it or not, and a hit ball
// flies, leaves the park or stops by the ball code's own events. Every draw is the game's
// generator's.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/flow/derbychain.h"
#include "game/flow/practicechain.h"
#include "game/play/matchstate.h"
#include "game/play/point.h"

// A chain's state by number (38..79), null for none.
PhaseHandler CHAIN_PhaseHandler(int32_t n);

// Frames from the batter's set-up to the pitch, and the long deadline beside it.
constexpr int32_t kChainPitchDeadline = 180;
constexpr int32_t kChainLongDeadline = 600;
// Frames a batted ball's distance shows before the next pitch.
constexpr int32_t kChainShowFrames = 60;

// Side 0 bats and side 1 fields: the side pointers, pitcher (side 1's slot 1) and catcher
// (slot 0), the fielders standing on their spots, the umpires made active at their posts, the
// ball in the pitcher's glove.
void CHAIN_SetUpSides();
// The figure becomes the batter: his side of the plate (a switch hitter bats against the
// pitcher's hand) and his place in that box.
void CHAIN_PlaceBatter(FieldPlayer *figure);
// 1 once the pitcher holds the ball on his spot: the last ball is stopped wherever it is, a
// new one put in his glove, and he is put back on the mound.
int32_t CHAIN_PitcherReady();
// The pad slot (0..7; any other value none) is cleared of its position flags, every slot takes
// control kind 0 and the slot is given the figure; the pitch deadlines go 180 and 600 frames
// ahead. The at-bat flag is set: the camera shows the pitch from the batting view (the hit
// phases clear it).
void CHAIN_GiveToPad(FieldPlayer *figure, int32_t slot);
// 1 once the pitch deadline has passed.
int32_t CHAIN_PitchDue();
// The pitcher's energy full (his stamina's capacity).
void CHAIN_FullStrength();
// The pitch of a computer pitcher: kind 0..8 (-1: his own choice from his repertoire), speed
// step 0..4 from his slowest to his fastest for the kind; then thrown.
void CHAIN_ComputerPitch(int32_t kind, int32_t speed);
// Throws the pitch the pitch state holds (kind, charge, location) from the pitcher's release
// point to the plate.
void CHAIN_ReleasePitch();
// One step of the batter against the pitch: -1 the pitch went by, 0 nothing yet, 1 contact
// (the ball then flies off the bat from the contact point).
int32_t CHAIN_SwingStep();
// The contact point of a batted ball: home plate at the contact height, moved by the bat box.
FieldPoint CHAIN_ContactPoint();
// The batted ball's carry in feet (launch to where it is), as long as it has not touched the
// ground; -1 once it has.
int32_t CHAIN_CarryFeet();
// 1 at a step where the batted ball passes over a fair wall before touching the ground.
int32_t CHAIN_LeftThePark();
