// The batter: his stance and bat box, the swing and the contact test, the batted ball's
// launch and spin, and his reactions after a pitch.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

// Swing kinds.
enum : uint8_t { SWING_NONE = 0, SWING_NORMAL = 1, SWING_POWER = 2, SWING_BUNT = 3 };

// The batter's part of the in-game state block, with the computer manager's plan for the
// at-bat that his swing follows.
struct BatterState {
    uint8_t swingKind;   // SWING_*
    uint8_t swingFrames; // frames since the swing started
    uint8_t swinging;
    uint8_t checkSwing;  // 0, 1 a swing or bunt stance started, 2 reaction due
    int32_t swingTiming; // 16.16: -1 late .. +1 early
    uint8_t aimLow, aimHigh;
    uint8_t spray;           // aim direction (the plan's guessed location)
    int32_t forcedHit;       // 3: the next contact is a long fly
    int32_t lateralContact;  // 16.16 lateral miss at contact
    int32_t contactStrength; // 16.16 contact measures
    int32_t contactVertical;
    int32_t contactHalfTiming;
    uint8_t side;        // the side of the plate he stands on: 0 or 1
    uint8_t stanceIndex; // 0..7 from his lineup entry
    uint8_t stanceMode;
    uint16_t timer;      // cleared by his reaction
    uint8_t contactMark; // 1 the pitch reached him, 2 it brushed him
    uint8_t planSwing;   // 1, 2, 3
    uint8_t planCode;    // 1..10 (9 and 10 from the offense page)
    int8_t planOffset;
    uint8_t planColumn;
    uint8_t hitKind; // 0..5 of the batted ball (5 a bunt)
};

void BAT_StartSwing();
int32_t BAT_SwingUpdate(); // -1 the pitch arrived without contact, 0 nothing yet, 1 contact
int32_t BAT_MakeContact(); // 1 on contact
void BAT_PhaseSwingStart();
int32_t BAT_SwingRequest(); // 1 when a swing starts
// The pitch's approach speed as a batter of swing quality rating judges it (16.16).
int32_t BAT_PerceivedSpeed(int32_t rating, int32_t speed);
int32_t BAT_QualityColumn(int32_t n); // 0..3
void BAT_LaunchHit(const FieldPoint &contact);
int32_t BAT_CheckSwing(); // 1 when he runs or idles, 0 while he waits
void BAT_ClearTimers();
void BAT_ClearSwing();
void BAT_StanceUpdate();
void BAT_Reaction();
void BAT_RandomAnimation();
void BAT_ReturnToStance();
void BAT_SetHitSpin();
