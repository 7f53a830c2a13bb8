// The ball: one BallState inside the in-game state block, the pitch-plate fields beside it,
// the current park's tuning row, and the operations that place, launch and fly it.
//
// Units: field units (1/16 foot), ticks of 1/60 s, velocities in 16.16 units a tick, 16-bit
// angles (65,536 a turn) for headings and elevations; a heading h points along (-sin h, 0,
// cos h). Nothing else moves the ball.
//
// Bit-exact: every product is FX_Mul (fixed.h), every quotient a 64-bit integer division, and
// no floating point takes part, so two machines in lock step fly every ball alike. One tick a
// step: BALL_Update and BALL_FlightEvents each advance the ball by one tick.
//
// Invariants: ballPos is posFx >> 16 after every tick; inFlight implies moving; a queued throw
// (throwDelay > 0) launches from BALL_FlightEvents and nothing else flies meanwhile; the path
// table's entry k is the predicted 16.16 position at tick pathBase + k.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FieldPlayer;

constexpr int kBallPathTicks = 180;

// The knuckleball's wobble.
struct BallWobble {
    int32_t angle;     // 16-bit angle
    int32_t countdown; // ticks to the next turn
    int32_t amplitude; // 16.16
    int32_t index;     // 0..15
    int32_t words[16]; // random words
};

struct BallState {
    FieldPoint ballPos;      // position in whole units
    FieldPoint launchPos;    // where the flight began
    FieldPoint landingPos;   // predicted first ground contact, or the target of a throw
    FieldPoint groundTarget; // where the path meets the ground (cut at a wall)
    FieldPoint throwFrom;    // a queued throw's source and target
    FieldPoint throwTo;
    FieldPoint prevPos;    // ballPos at the start of the frame's pitch integration
    FixPoint posFx;        // exact position
    FixPoint velFx;        // velocity, units a tick
    FieldPoint plateCross; // where the pitch crosses the plate plane
    int32_t spin;          // 16.16 strength, 0 none
    FixPoint spinAxis;     // 16.16 unit vector
    BallWobble wobble;
    uint16_t ticksLeft;   // to the predicted landing or arrival
    uint16_t ticksTotal;  // the same at launch
    uint16_t flightTicks; // since launch
    uint16_t speedWord;   // for sounds
    int16_t landingDist;  // home to landingPos (batted) or source to target (throw)
    int16_t throwSpeed;   // a queued throw's speed, whole units a tick
    uint16_t throwDelay;  // ticks to a queued throw's launch, 0 none
    uint8_t throwKind;    // a queued throw's flight kind
    uint8_t moving;       // 1 while the ball moves on its own
    uint8_t inFlight;     // 1 while the free flight integrates it
    uint8_t notLanded;    // 1 from a batted launch to the first ground contact
    uint8_t overWall;     // passed over a wall: left the field
    uint16_t overHeight;  // its height then
    uint8_t struckWall;   // struck a wall below its top before landing
    uint8_t flightKind;   // 0 thrown or loose, 1 batted, 2 pitched
    uint8_t fairForGood;  // landed fair and more than 1,440 units from home
    uint8_t foul;
    uint8_t bounces;                    // ground contacts
    uint8_t shown;                      // drawn by the presentation (0 hides the ball)
    uint8_t replayFlags;                // kept in replay frames
    uint8_t targetShown;                // a pitch is on its way: the ball cursor may show
    uint8_t stopped;                    // the overlays' stop mark
    int32_t pathBase;                   // tick of the path table's first entry
    FixPoint pathTable[kBallPathTicks]; // predicted position one entry a tick
};

// The pitch-plate fields beside the ball, written by the ball code and read by the batter's.
// The two boxes are: most height, least height, least lateral, most lateral, most depth,
// least depth.
struct PitchPlate {
    int8_t strikeZone[6];
    uint8_t pitchStrike;   // the pitch passed through the strike zone
    int8_t batBox[6];      // relative to the bat offset
    int32_t contactTiming; // 16.16: -1..+1 inside the bat box, +4 before it, -4 past it, 2 beside
    uint8_t pitchLocation; // location code of a pitch that missed the zone
    int16_t batOffset[3];  // lateral, depth, height of the bat box
    uint8_t pitchMode;     // 1 while the pitch integration runs the ball
};

// The strike zone, which the plate test reads: the rulebook's 31..61 units high (23 to 46
// inches, the hollow below the knee to halfway between the belt and the shoulders), 13 units
// either side of the plate's middle (its half width and the ball's radius), and 15 units either
// side of the plate's plane in depth, the window in which the test names a missed location, so
// that a pitch of up to 30 units a tick is always sampled inside it. Its size is measured
// against league play: while spent starters pitched on, the rulebook's box walked 15 % of the
// batters and struck out 18 %, so a box of 22..60 and 16 stood in (9 % and 23 %); with the
// manager relieving them that box walked 4.5-4.7 % and struck out 23 %, and a box of 24..56,
// over 300 games of three seeds, walked 7.6-8.2 % and struck out 19.0-19.4 % (called strikes
// 18 % of the pitches, balls 36-37 %). Its height is measured against the bat box, whose floor
// is 30 units: a pitch through the zone's lowest units drops out of the box's floor before the
// bat's sweep reaches it. With the zone at 24..56 (the pitches aimed about its middle, 40) the
// bat met 18 % of the swings at pitches crossing 24 to 29 units up, 48 % at 30 to 35 and 90 to
// 98 % above, 70 % of all swings (real play about 80 %); at 28..60 it met 80 %, at 30..62
// 84-85 %, 300 played games a seed. The zone's size sets the called strikes: at 31..61 they are
// 17.5-17.8 % of the pitches (18.2-18.4 % at 28..60), the bat meets 84.1-84.7 % of the swings and
// 19.2-19.7 % of the batters strike out with 16.7-17.1 % of the pitches fouls (batter.cpp).
constexpr int8_t kStrikeZone[6] = {61, 31, -13, 13, 15, -15};
// The zone's middle height, about which the pitches are aimed.
constexpr int32_t kStrikeZoneMiddle = (kStrikeZone[0] + kStrikeZone[1]) / 2;

// The current park's row of the tuning table (16.16).
struct BallTuning {
    int32_t restitution;    // vertical speed kept at a bounce
    int32_t bounceFriction; // horizontal speed kept at a bounce
    int32_t rollFriction;   // horizontal speed kept when rolling
    int32_t drag;           // share of the speed against the air lost a tick
    int32_t dragAlt;        // the drag with the designated-hitter byte below 2
};

// Flight kinds.
enum : uint8_t { FLIGHT_LOOSE = 0, FLIGHT_BATTED = 1, FLIGHT_PITCHED = 2 };

// Pitch kinds: 0 plain, 1 fastball, 2 change-up, 3 sinker, 4 knuckleball, 5 slider,
// 6 curveball, 7 screwball, 8 split-finger; 9 a pitch-out or pick-off; 13 none chosen.
enum : uint8_t { PITCH_NONE = 13 };

void BALL_Place(const FieldPoint &point, int32_t moving);
void BALL_SetHolder(FieldPlayer *figure);
void BALL_Stop();
void BALL_Dead(int32_t kind);
// The tuning row of a stadium index (taken mod 36); BALL_LoadTuning copies the game's.
const BallTuning &BALL_TuningFor(int32_t stadium);
void BALL_LoadTuning();
void BALL_SetFlightPointer();
// A batted ball: speed in whole units a tick, heading and elevation 16-bit angles.
void BALL_Launch(const FieldPoint &point, int32_t speed, int32_t heading, int32_t elevation);
void BALL_ReleasePitch(const FieldPoint &release, const FieldPoint &target);
// A pitch that crosses the plate at a point: BALL_ReleasePitch flies the ball through its aim
// past the plate, over a chord that gravity bends upward in between (a pitch handed the point
// itself crosses it 15 to 30 units high); so a first release measures where the flight
// reaches the point's distance, and the pitch is released again at a target moved by that miss
// (scaled by how much farther the aim lies), until it passes within a unit of the point (at
// most four times).
void BALL_PitchThrough(const FieldPoint &release, const FieldPoint &through);
void BALL_Throw(const FieldPoint &from, const FieldPoint &to, int32_t speed, int32_t kind);
void BALL_QueueThrow(const FieldPoint &from, const FieldPoint &to, int32_t speed, int32_t kind,
                     int32_t delay);
void BALL_Toss(const FieldPoint &point, int32_t speed, int32_t heading);
// Horizontal distance of a throw at 25 degrees before it falls back to its height.
int32_t BALL_ThrowRange(int32_t speed);
void BALL_ReverseVelocity();
void BALL_Deflect();
void BALL_Update();       // one frame of the pitch integration
void BALL_FlightEvents(); // one frame of the free flight and its events
void BALL_PredictPath(FixPoint &out, int32_t ticks);
int32_t BALL_PredictLanding(); // sets landingPos, answers the ticks to it
int32_t BALL_TicksToDistance(const FieldPoint &point, FixPoint &out);
// 1 and the mound's slope normal when the position lies on the slope, else 0.
int32_t BALL_ZoneDeflect(const FieldPoint &position, FixPoint &normal);
// The mound's height at a ground point: 22 within 48 units of the rubber (-685, 685), falling
// to 0 at 144.
int32_t BALL_MoundHeight(int32_t x, int32_t z);
// The signed 16.16 place of value against mid: (value - mid) / (max(a, b) - mid) above mid,
// (value - mid) / (mid - min(a, b)) below it; 0 at mid or when that divisor is 0.
int32_t GEOM_CrossFraction(int32_t value, int32_t a, int32_t b, int32_t mid);
void BALL_ResetPath();
void BALL_ExtendPath();
// The pitcher's 3-bit rating for a pitch kind, and his 16.16 effectiveness (1.0 rested).
int32_t PITCH_KindRating(int32_t kind);
int32_t PITCH_Effectiveness();
