// The batter: his stance and bat box, the swing and the contact test, the batted ball's
// launch and spin, and his reactions after a pitch.
//
// A swing is counted in frames against the pitch's contactTiming (ball.h): a normal or power
// swing sweeps the bat box from its back edge (frame 3) to its front edge (frame 7) and meets
// the ball once the sweep has reached it; a bunt meets it from frame 6 on anywhere inside the
// box. The swing timing of a contact (+1 early .. -1 late) then decides, with the batter's
// ratings and the game's generator, the batted ball's kind, speed, heading and elevation.
//
// Units: headings and elevations are 16-bit angles (0 the first-base line, 16,384 the
// third-base line), speeds whole units a tick, ratios 16.16. Every draw is the game's
// generator's, every product FX_Mul, so both machines of a network game hit every ball alike.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;

// Swing kinds.
enum : uint8_t { SWING_NONE = 0, SWING_NORMAL = 1, SWING_POWER = 2, SWING_BUNT = 3 };

// Hit kinds of the batted ball.
enum : uint8_t {
    HIT_NONE = 0,
    HIT_FLY = 1,
    HIT_LINE = 2,
    HIT_GROUND = 3,
    HIT_POPUP = 4,
    HIT_BUNT = 5,
};

// The check-swing mark: clear while the batter may still swing at this pitch; 1 once his swing
// is spent (a swing begun or ended, a bunt stance taken before the pitch); 2 a reaction is due.
enum : uint8_t { CHECK_CLEAR = 0, CHECK_SPENT = 1, CHECK_REACT = 2 };

// The heading (1,024ths of a turn) the batter faces in the box: toward the mound.
constexpr int32_t kBatterFacing = 128;

// The batter's part of the in-game state block, with the computer manager's plan for the
// at-bat that his swing follows.
struct BatterState {
    uint8_t swingKind;   // SWING_*
    uint8_t swingFrames; // frames since the swing started
    uint8_t swinging;
    uint8_t checkSwing;  // CHECK_*
    int32_t swingTiming; // 16.16: -1 late .. +1 early
    uint8_t aimLow, aimHigh;
    uint8_t spray;           // aim direction 0..8, the first-base line to the third (4 centre)
    uint8_t taken;           // the computer batter has let this pitch go
    int32_t forcedHit;       // 3: the next contact is a long fly
    int32_t lateralContact;  // 16.16 lateral miss at contact, -1..+1
    int32_t contactStrength; // 16.16 contact measures: along the bat 0..1
    int32_t contactVertical; // height in the zone 0..1
    int32_t contactHalfTiming;
    uint8_t side;        // the side of the plate he stands on: 0 or 1
    uint8_t stanceIndex; // 0..7 from his lineup entry, read modulo 4
    uint8_t stanceMode;
    uint16_t timer;      // cleared by his reaction
    uint8_t contactMark; // 1 the pitch reached him, 2 it brushed him
    uint8_t planSwing;   // 1, 2, 3
    uint8_t planCode;    // 1..10 (9 and 10 from the offense page)
    int8_t planOffset;
    uint8_t planColumn;
    uint8_t hitKind; // HIT_*
};

// The batted ball as the hit solution leaves it.
struct HitSolution {
    int32_t kind;      // HIT_*
    int32_t speed;     // whole units a tick
    int32_t heading;   // 0..65,535
    int32_t elevation; // signed 16-bit angle
};

void BAT_StartSwing();
int32_t BAT_SwingUpdate(); // -1 the pitch arrived without contact, 0 nothing yet, 1 contact
int32_t BAT_MakeContact(); // 1 on contact
void BAT_PhaseSwingStart();
int32_t BAT_SwingRequest(); // 1 when a swing starts
// The pitch's approach speed as a batter of swing quality rating judges it (16.16); 0 when
// the pitch has no speed to judge.
int32_t BAT_PerceivedSpeed(int32_t rating, int32_t speed);
int32_t BAT_QualityColumn(int32_t n); // 0..3
// The batted ball from the contact point; facing (1,024ths of a turn) is the batter's, which
// the spray is taken about (kBatterFacing sends an on-line ball to centre field).
void BAT_LaunchHit(const FieldPoint &contact, int32_t facing);
// Kind, speed, heading and elevation of the ball coming off the bat, from the contact measures
// and the spin BAT_SetHitSpin left in the ball: the draws, the spin, the hit kind, the camera's
// view and the forced-hit word as BAT_LaunchHit takes them.
HitSolution BAT_HitSolution(int32_t facing);
int32_t BAT_CheckSwing(); // 1 when he runs or idles, 0 while he waits
void BAT_ClearTimers();
void BAT_ClearSwing();
void BAT_StanceUpdate();
void BAT_Reaction();
void BAT_RandomAnimation();
void BAT_ReturnToStance();
void BAT_SetHitSpin();
// The step callback that takes the batter back to his stance when his animation ends.
void BAT_StanceStep(FigureHead *figure);
