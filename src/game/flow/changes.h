// In-game changes and strategy: substitutions that also move the figures on the field and set
// the batter up again, the fielders' alignments, the human sides' pre-pitch strategy pages, and
// the computer manager's pitching changes, pinch hitters and defensive changes.
//
// Alignments: twenty entries of seven (x, z) spots in field units (first, second, short, third,
// left, centre, right). Infield alignment k takes the first four spots of entry k (families of
// five: a base alignment 0, 5, 10 or 15 and its four shifted forms), outfield alignment k the
// last three; entry 16 holds the outfield spots while the ball is in play. The current numbers
// live in the block (-1 asks for the current one again).
//
// The strategy pages are held open by a modifier button on a pad of the side: the defense page
// moves the alignments step by step through two transition tables and sets the defensive order
// code; the offense page sets the batter's plan code, the runners' go flags and aggressiveness.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

struct FieldPlayer;

constexpr int kAlignments = 20;
constexpr int kOutfieldAlignments = 16;
constexpr int kAlignmentSpots = 7;
constexpr int8_t kInPlayOutfield = 16; // the outfielders' spots while the ball is in play
constexpr uint8_t kPageClosed = 8;

// The transition tables: columns left, up, right, down.
enum : int { STEP_LEFT = 0, STEP_UP = 1, STEP_RIGHT = 2, STEP_DOWN = 3 };
extern const int32_t kAlignmentSpotsTable[kAlignments][kAlignmentSpots][2];
extern const int8_t kOutfieldSteps[kOutfieldAlignments][4];
extern const int8_t kInfieldSteps[kAlignments][4];

// ---- substitutions ----------------------------------------------------------------------------

// The in-game twin of LINEUP_PutPlayer: a pitcher entering the pitcher's slot takes the mound
// (his entry marks cleared) instead of the list's save marks.
int32_t FLOW_PutPlayer(int32_t side, int32_t slot, int32_t n);
void FLOW_SwapBattingOrder(int32_t side, int32_t a, int32_t b);
// A substitution by the computer: noted for the notice (sides without a pad), the player put
// in, the figure's build redone; the batter set up again when he is the one replaced or faces a
// new pitcher. Answers FLOW_PutPlayer's answer.
int32_t FLOW_Substitute(int32_t side, int32_t slot, int32_t n);
// The batter's side of the plate and spot in the box (a switch hitter bats against the
// pitcher's hand); placed at once when standing, sent walking otherwise.
void FLOW_SetUpBatter();
int32_t FLOW_RatePlayer(int32_t side, int32_t n, int32_t role);

// ---- alignments ---------------------------------------------------------------------------------

void FLOW_SetInfieldAlignment(int32_t k);
void FLOW_SetOutfieldAlignment(int32_t k, int32_t move, int32_t store);
// The outfielders' spots (landmarks 6..8) of the current outfield alignment again, after a ball
// in play set the back-up spots of alignment 16 without storing it; nobody is sent.
void FLOW_RestoreOutfieldSpots();
// The computer's alignments for the batter; with k = 0 and a pad seated on the fielding side
// only the current alignment is applied again.
void FLOW_CpuInfieldAlignment(int32_t k);
void FLOW_CpuOutfieldAlignment(int32_t k);

// ---- the strategy pages -------------------------------------------------------------------------

void FLOW_CloseStrategyPages();
void FLOW_DefensePage();
void FLOW_OffensePage();

// ---- the computer's changes ---------------------------------------------------------------------

int32_t FLOW_PitcherIsPitcher(int32_t side);
// The side's best unused pitcher for role 1..3 (-1 any), list order: see LINEUP_BestPitcher.
int32_t FLOW_BestPitcher(int32_t side, int32_t role);
// The fielding side's pitcher, when due (not a pitcher, hurt, spent, or the manager says so).
void FLOW_CpuPitchingChange();
// A player who is no pitcher on the side's mound (his side had nobody left to bring in once a
// pinch hitter took the pitcher's place) pitches into a box entry of his own: dealt one on
// taking the mound, with a game pitched; his outs, batters, hits and runs are credited there.
void FLOW_MoundBoxEntry(int32_t side);
// A pinch hitter for the batter, late in the game.
void FLOW_CpuPinchHit();
void FLOW_CpuDefensiveSub(FieldPlayer *figure);
void FLOW_CpuReorderAll();
