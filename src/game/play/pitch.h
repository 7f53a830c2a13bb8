// The pitch: kind and location choice (pad or computer), the charge, speed and aim with its
// random miss, the steering in flight, and the two play deadlines of the pre-pitch phases.
//
// A pitch goes: PLAY_ResetState at each new pitch; the pre-pitch step PITCH_PadSelect each
// frame until it answers 1 (the pitcher commits: a computer chooses once his first deadline has
// passed, a pad pitcher presses a pitch button again once his kind and location are set);
// PITCH_ChargeTick each frame of the wind-up; PITCH_Compute at the release (speed and aim),
// then BALL_ReleasePitch; PITCH_Steer each frame of the flight.
//
// The pad pitcher: a button pressed while no kind is chosen takes the stick's ten-way choice
// as the kind (when he is rated for it), and the choice box marks it. Then he aims: the stick
// alone aims out of the zone at its direction, with the aim button (the power-swing button of
// the batting side's layout) held in the zone at the direction or the zone's middle; with
// neither, the pitch goes to the middle. The next press of a button other than the aim button
// throws, at the aim held then. The keys that made the choice may still be held when it is made:
// letting go of them changes nothing; once he has aimed afresh, letting go of both stick and
// aim button undoes the choice and he chooses again. The two pitch buttons are the batter's
// swing and bunt buttons; holding one through the wind-up charges the pitch. The fielders'
// throw-to-base action with the stick at a base asks for a pick-off.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"

// The pitch's part of the in-game state block.
struct PitchState {
    uint8_t kind;        // pitch kind, 13 none chosen
    uint8_t cell;        // location cell 0..16; 17 the middle again (no aim given)
    uint16_t heldFrames; // frames a pitch button was held in the wind-up
    uint16_t countedFrames;
    int32_t charge; // 16.16, -1 unknown
    int32_t mph;    // speed in miles an hour
    int32_t units;  // speed in whole units a tick: (mph - 30) x 25 / 64
    int16_t aimOffset[2];
    int32_t averageSpeed[2]; // per side
    int32_t managerWord;
    int32_t steer[2]; // steering accumulators
    int32_t steerFraction[2];
    int32_t cpuSteerStart;
    int32_t cpuSteerDirection;
    uint8_t selection;     // the pitch box's page offset: the first kind it looks at
    uint8_t selectionPage; // steps the box has shown this page
    // A pad pitcher's aim since his choice (PITCH_AIM_*), with PITCH_AIM_HELD when the aim button
    // was held in the last step. Not part of the stored game: a game taken up again between the
    // choice and the throw keeps the choice, and the aim follows the stick from there.
    uint8_t aim;
};

// PitchState::aim: the choice's own keys may still be held; the pad was let go since; he aims.
enum : uint8_t { PITCH_AIM_CHOICEKEYS = 0, PITCH_AIM_FREE = 1, PITCH_AIM_AIMED = 2 };
constexpr uint8_t PITCH_AIM_HELD = 0x80;

// The GameRatings entry of the pitcher on the mound; null without a pitcher or a pitcher
// entry.
const GameRatings *PITCH_Ratings();
// PLAY_SetDeadline modes: 0 first deadline, 1 both by the pitcher, 2 both 240 ahead.
void PLAY_SetDeadline(int32_t mode);
int32_t PLAY_DeadlinePassed();
void PLAY_ResetState();
int32_t PLAY_HasRating(int32_t kind);
void PLAY_DecreaseByte(uint8_t *byte, int32_t amount);
int32_t PITCH_AverageSpeed(int32_t side);
int32_t PITCH_PadLocation(); // 1 with a location, 0 when the choice was undone
void PITCH_CpuChoose();
void PITCH_PadChoose();
void PITCH_ChargeTick();
void PITCH_SpeedRange(int32_t *most, int32_t *least);
int32_t PITCH_BaseSpeed(int32_t kind);
void PITCH_Compute();
void PITCH_Steer();
int32_t PITCH_PadSelect(); // 1 when the pitcher commits to the pitch

// The pitch box's pages. A pitcher with more than four kinds (throws[t] nonzero) is shown four
// at a time, from the page offset on, wrapping past the last kind. PITCH_BoxKinds fills the
// kinds a page shows, in column order, and answers their count. PITCH_BoxNextPage answers the
// offset of the page after it: the kind after the last one shown, or 0 again once a page has
// reached the last kind, so that every kind comes round on two or three pages in turn.
// While a pad pitcher chooses, the box turns to its next page every kPitchBoxPageSteps steps;
// once he has chosen it turns to the page that shows his choice and stays there.
constexpr int32_t kPitchBoxPageSteps = 120;
int32_t PITCH_BoxKinds(const uint8_t throws[9], int32_t offset, int32_t out[4]);
int32_t PITCH_BoxNextPage(const uint8_t throws[9], int32_t offset);
