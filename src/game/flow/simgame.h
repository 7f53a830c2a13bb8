// Simulated games: a game that nobody watches, decided without play, plate appearance by plate
// appearance, from the players' 3-bit ratings, a few fixed tables and the library's generator
// (never the game's). Every statistic is credited as a played game credits it, and the score
// is left in the in-game state (tallies and line score) for the season code's result.
//
// The game must be set up as for play first: both game rosters, the field players bound to
// their lineup entries and the box records (the season day's, the series' or the playoffs'
// game set-up through the front end's set-up).
//
// Sides: 0 the home team, 1 the visitors; the batting-side flag is 1 while the visitors bat.
// Runner slots (the in-game state's runner table): 0 the batter, 1..3 the bases, 4 a runner
// who scores. A fielding side's figure slots: 0 catcher, 1 pitcher, 2 first base, 3 second,
// 4 shortstop, 5 third, 6 left, 7 centre, 8 right field; 9 the designated hitter.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"

// What a simulated game keeps beside the in-game state.
struct SimState {
    int32_t energyCost[2];      // a pitcher's energy per batter: 6, or 4 one game in ten
    int32_t pitcherOfRecord[2]; // roster slots
    int32_t pitcher[2];         // the current pitcher's roster slot
    int32_t saveSituation[2];   // of the current pitcher: -1 none, 0, 2 (a save needs 9 outs)
    int32_t starter[2];
    int32_t starterHalves[2];      // half-innings counted while the starter pitched
    int32_t starterRunsAtCount[2]; // the other side's runs at the last count
    uint8_t earned[kRunnerSlots];  // a run this runner scores is charged to the pitcher
    int32_t unearnedRuns[2];       // by batting side: runs of runners who reached on an error
};
extern SimState gSim;

// What a plate appearance comes to before the ball in play is worked out.
enum class SimOutcome : uint8_t {
    Strikeout,
    FieldOutA, // fly balls and line drives: a put-out
    FieldOutB, // ground balls: an assist and the put-out at first
    Walk,
    HitByPitch,
    BallInPlay,
};

// Plays the whole game. The end code is 5 when it was played out, 4 when an input device
// showed button 0x10 between innings (the statistics credited so far stay).
void SIM_PlayGame();
// The pitchers' credits at the end: quality starts, complete games and shutouts of the starters,
// the win and the loss to the pitchers of record, and the save of a finishing reliever (in save
// situation 0, or 2 with nine outs of his own); a game ended tied decides nothing.
void SIM_CreditDecisions();
// One half-inning for the side the batting-side flag names.
void SIM_PlayHalfInning();
// One plate appearance of the half-inning (the batter, his outcome, the changes after it).
void SIM_PlateAppearance();
// The figure of the batter offset places after the side's current batting-order index; with
// the designated-hitter option 1 the pitcher's entry gives the designated hitter (figure 9).
FieldPlayer *SIM_NextBatter(int32_t side, int32_t offset);
// The batter's and the pitcher's ratings against each other (the pitcher's never below 0).
int32_t SIM_BatterRating(const FieldPlayer *batter);
int32_t SIM_PitcherRating(const FieldPlayer *pitcher);
// Step 4 and the ratings test for a roll: the draws the test needs come from the generator.
SimOutcome SIM_RollOutcome(int32_t roll, const FieldPlayer *batter, const FieldPlayer *pitcher);

// Runners: every runner n bases on (the batter too), as far as forced, scoring from slot 4.
// The batter given is credited the runs batted in.
void SIM_AdvanceRunners(FieldPlayer *batter, int32_t n);
void SIM_ForceAdvance(FieldPlayer *batter);
void SIM_ScoreRunner(FieldPlayer *batter);
// Hits: runners advanced by 1..4 bases, the credits and the chart cell.
void SIM_Single(FieldPlayer *batter);
void SIM_Double(FieldPlayer *batter);
void SIM_Triple(FieldPlayer *batter);
void SIM_HomeRun(FieldPlayer *batter);
void SIM_CreditChart(FieldPlayer *batter, int32_t bases);
// The plate appearance's outcomes.
void SIM_BallInPlay(FieldPlayer *batter);
int32_t SIM_FieldOutA(FieldPlayer *batter); // 1 clean, 0 an error
int32_t SIM_FieldOutB(FieldPlayer *batter);
// The batter's ball fielded (table A), then the relay (table B) that, clean, puts out the
// runner on the highest base: two outs at most.
void SIM_DoublePlay(FieldPlayer *batter);
void SIM_Walk(FieldPlayer *batter);
void SIM_HitByPitch(FieldPlayer *batter);
void SIM_Strikeout(FieldPlayer *batter);
// A runner with the base ahead of him free takes it (the lead runner first, never home).
void SIM_Steal();
// An out, recorded while the half-inning has fewer than three, to the current pitcher.
void SIM_RecordOut();
// The save situation of side's pitcher now: 2 with more than two innings left, else 0 with a
// lead below six (or none), else -1.
int32_t SIM_SaveSituation(int32_t side);

// The schedule's computer games of a season day, each set up as the season sets it up,
// simulated and recorded in order (hook, when given, is the game's event hook while it is
// simulated). 1 when a game was abandoned (it is not recorded and the walk stops), else 0.
int32_t SIM_PlayComputerGamesOfDay(int32_t day, FlowEventHook hook);
