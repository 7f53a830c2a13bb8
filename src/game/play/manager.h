// The computer manager: the decisions taken for a side that has no human pad.
//
// Before a pitch the batting side may order a sacrifice bunt, a hit-and-run, a sacrifice fly or
// a steal, and the fielding side a pitch-out or an intentional walk; the batter gets a plan for
// the pitch; after a play a tired or hit pitcher may be relieved; late in a game a pinch hitter
// may bat. Each decision adds small signed terms looked up in the tables of managertables.h by
// a manager profile and by the situation, turns the sum into a percentage and compares it with
// the game's generator. Every decision, also those for the fielding side, uses the profile of
// the batting side's club.
//
// The situation is read from the in-game state block: the count, outs and inning, the score,
// the runner slots 1..3, the batter, pitcher and catcher figures, the pitch count and the hits
// allowed by the pitcher, the runs of the half-inning, the batter's side of the plate. Ratings
// come from the figures' lineup entries (a figure without one rates as all zeros). The runner
// code calls the steal decision, so the manager stands here with the play code rather than
// above it.
//
// Each weighing (CPU_Weigh...) takes no random number; each decision (CPU_Should...) weighs and
// then draws exactly one number whenever the situation lets it weigh, so the generator stays in
// step on both machines of a network game.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"

struct FieldPlayer;

// Teams 33..35 (the all-star and created teams) and any other index without a profile of its
// own manage by profile 18, the profile whose steal, bunt and walk rates lie nearest the thirty
// profiles' means.
constexpr int32_t kDefaultProfile = 18;

// The batting side's profile; a team index outside 0..32 takes the default profile.
int32_t CPU_ProfileOf(int32_t team);
int32_t CPU_BattingProfile();

// Rating class of a 3-bit rating: (100 - 100 r / 7) / 10: 10, 8, 7, 5, 4, 2, 1, 0 for r = 0..7.
int32_t CPU_RatingClass(uint32_t rating);
// Batting value ((2 swing + contact) x 300) / 21 + 50: 50..350, a batting average's scale.
int32_t CPU_EntryBattingValue(const LineupEntry *entry);
int32_t CPU_BattingValue(int32_t side, int32_t slot); // list player of a side
// Power value ((3 power + swing + contact) x 50) / 35: 0..50.
int32_t CPU_EntryPowerValue(const LineupEntry *entry);
int32_t CPU_PowerValue(int32_t side, int32_t slot);
// 1 when the batter's side of the plate differs from the pitcher's throwing hand.
int32_t CPU_PlatoonTerm();
// Batter class by batting value for the relief decisions: below 151 0, below 251 1, below 301
// 2, else 3.
int32_t CPU_ReliefBatterClass(int32_t value);

// Turning a sum into a decision.
enum CpuScale : int32_t { CPU_SCALE_WHOLE = 0, CPU_SCALE_SIX = 1, CPU_SCALE_FOUR = 2 };
// The percentage: the sum, or 0.6 or 0.4 of it (x 0x9999 or 0x6666 / 65,536, to nearest).
int32_t CPU_Chance(int32_t sum, CpuScale scale);
// The yes threshold of a percentage: chance x 32,767 / 100 (truncated); 0 for none.
int32_t CPU_Threshold(int32_t chance);
// One draw: yes when the draw is below the threshold and the chance is above 0.
int32_t CPU_Roll(int32_t chance);

// A weighing: whether the situation lets the decision weigh at all, the sum of its terms and
// the percentage that the draw is compared with.
struct CpuWeight {
    int32_t considered;
    int32_t sum;
    int32_t chance;
};

CpuWeight CPU_WeighSteal(const FieldPlayer *runner);
CpuWeight CPU_WeighHitAndRun();
CpuWeight CPU_WeighSacBunt();
CpuWeight CPU_WeighIntentionalWalk(const FieldPlayer *next);
CpuWeight CPU_WeighPitchOut();
CpuWeight CPU_WeighRelieveStarter();
CpuWeight CPU_WeighRelieveReliever();
CpuWeight CPU_WeighRelieveOther();
CpuWeight CPU_WeighRelieve(); // by the pitcher's role
CpuWeight CPU_WeighPinchHit(int32_t candidate);

// The decisions: 1 do it, 0 not.
// A runner steals; the runner on first with second taken follows the runner on second's go
// flag, without a draw.
int32_t CPU_RunnerShouldSteal(FieldPlayer *runner);
int32_t CPU_ShouldSacBunt();
int32_t CPU_ShouldHitAndRun();
int32_t CPU_ShouldSacFly();
int32_t CPU_ShouldPitchOut();
int32_t CPU_ShouldWalkIntentionally(const FieldPlayer *next);
int32_t CPU_ShouldRelieveStarter();
int32_t CPU_ShouldRelieveReliever();
int32_t CPU_ShouldRelieveOther();
int32_t CPU_ShouldRelieve(); // by the pitcher's role field: 1 starter, 2 reliever, else other
int32_t CPU_ShouldPinchHit(int32_t candidate); // a list index of the batting side

// Defensive order codes of the manager's call.
enum : uint8_t { ORDER_PITCHOUT = 5, ORDER_WALK = 7 };
// The fielding side's pre-pitch orders: a pitch-out, then an intentional walk (asked with the
// next batter), so a yes to both leaves the walk.
void CPU_PrePitchOrders(const FieldPlayer *next);

// The plan's swing intent, the swing kind the batter will take: a shortened swing, his full
// swing (the usual one), a bunt.
enum : uint8_t { INTENT_SHORT = 1, INTENT_FULL = 2, INTENT_BUNT = 3 };

// Batter plan codes.
enum : uint8_t {
    PLAN_NONE = 0,
    PLAN_UP = 1,     // lift the ball (aim high)
    PLAN_DOWN = 2,   // hit it on the ground (aim low)
    PLAN_SACFLY = 3, // a fly ball with a shortened swing
    PLAN_BUNT4 = 4,  // bunts (4..7); 6 the sacrifice with a runner on first, 7 any other
    PLAN_BUNT5 = 5,
    PLAN_SACBUNT = 6,
    PLAN_BUNT = 7,
    PLAN_HITRUN = 8,  // hit-and-run
    PLAN_TAKEALL = 9, // from the offense page: a shortened swing, no contact
    PLAN_NOSWING = 10,
};
// The value the plan's random offset is drawn against: offset = draw mod (value - (10 - swing
// rating) / 2), 0 when that is not above 0. The offset holds the batter's look at the pitch
// back by that many ticks, so every tick of it makes his swing later; measured in league play
// (100 real-play games), with 6 the bat met 59 % of swings, with 4 it meets 70 % (real leagues
// about 75 %).
constexpr int32_t kPlanOffsetValue = 4;
// The random offset for a batter's swing rating (draws only when the divisor is above 0).
int32_t CPU_PlanOffset(int32_t value, uint32_t swing);
// The batter's plan for the coming pitch, into the block's plan bytes: swing intent, the two aim
// flags, the plan code (a side with a human pad keeps its own), the guessed location, the random
// offset and the location column.
void CPU_PlanAtBat();
