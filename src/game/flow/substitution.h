// Lineups in a game: moving players between a side's list (up to 25 lineup entries) and its ten
// figures, the batting order that follows them, the rating of a player for a position, and the
// computer's defensive and pitching changes for a side without a human pad.
//
// These are the list operations the simulated games and the set-up screens use; the in-game
// changes (changes.h) are their twins that also move the figures on the field, set the batter
// up again and post the notices. Both share the choices made here.
//
// A side's list count comes from the lineup area and is clamped to 25; a list index outside the
// count names nobody. A player "has played" once his game's box record carries the
// games-played mark.
//
// Main thread only.
#pragma once

#include <cstdint>

struct FieldPlayer;

// ---- the list ------------------------------------------------------------------------------

int32_t LINEUP_ListCount(int32_t side);
int32_t LINEUP_HasPlayed(int32_t side, int32_t n);
int32_t LINEUP_IsPitcherEntry(int32_t side, int32_t n); // natural position 1
// 1 when the side's list holds a pitcher who has not played in this game.
int32_t LINEUP_UnusedPitcher(int32_t side);

// ---- players into figures ----------------------------------------------------------------------

// Puts list player n into figure slot `slot`: 0 when the slot already holds him (or n names
// nobody). Otherwise, while the game runs, the leaving player is marked as gone and n credited
// with a game played; the figure takes n's list index, lineup entry and aggressiveness. For the
// pitcher's slot the leaving pitcher's save marks are tested and n's set, and n becomes the
// side's current pitcher. 1 when done.
int32_t LINEUP_PutPlayer(int32_t side, int32_t slot, int32_t n);
// The part of LINEUP_PutPlayer that every form shares: 0 when nothing is to do, else 1 with the
// figure holding n.
int32_t LINEUP_PlaceOnFigure(int32_t side, int32_t slot, int32_t n);
// The pitcher part alone: save marks, the current pitcher, the pitching-change flag.
void LINEUP_NewPitcherMarks(FieldPlayer *figure, int32_t n);
void LINEUP_MarkSave(int32_t side, int32_t n);          // with the runners standing on base
int32_t LINEUP_CheckSaveMarks(int32_t side, int32_t n); // 1 when he stays the save candidate
// The runner of the batting side in play on base b, standing exactly on its point; null none.
FieldPlayer *LINEUP_RunnerOnBase(int32_t base);

// In the side's batting order (ten entries with the designated hitter, nine without), the
// entries holding figure slots a and b change places; 9 names the pitcher's place, 1.
void LINEUP_SwapBattingOrder(int32_t side, int32_t a, int32_t b);
// Two figure slots exchange their players (list indices, lineup entries, aggressiveness) and
// controller links, and their batting-order entries.
void LINEUP_SwapSlots(int32_t side, int32_t a, int32_t b);
// Two figure records change places whole, each keeping its own self pointer and slot; the pads
// that steered them follow them.
void LINEUP_SwapFigureRecords(int32_t side, int32_t a, int32_t b);

// ---- choosing players --------------------------------------------------------------------------

// List player n for role 0..9 (a figure slot; 1 the pitcher): -1 when a pitcher is rated for the
// field or a fielder for the mound or role is out of range; else his batting (a third of it
// for a pitcher, none with the designated hitter), +50 at his own position, +20 for the second
// code 2 and +20 for a clear flag bit 12, the five fielding ratings by the role's weights, and
// for the mound his pitching.
int32_t LINEUP_RatePlayer(int32_t side, int32_t n, int32_t role);
// The best pitcher of the side who has not played for role 1..3 (-1 any): the healthy one
// (condition below 11) with the most strength above 0, not the current pitcher; else 100 + the
// injured one whose condition ends soonest; else -1. fromEnd scans the list from its end (ties
// then go to the later entry, else to the earlier).
int32_t LINEUP_BestPitcher(int32_t side, int32_t role, bool fromEnd);
// The pitching change's choice: with more than three innings left a role-2 pitcher, else a
// role-3 one, then anyone healthy; an injured one only when nobody healthy is left and his
// condition ends no later than the current pitcher's (or the pitcher's slot holds no pitcher).
// The list index, or -1 for no change.
int32_t LINEUP_ChoosePitcher(int32_t side, bool fromEnd);

// The computer's defensive change for a figure of a side without a pad: after the fifth inning
// a fielder with errors in this game may be taken out (2 % with one or two, 10 % with three or
// more, drawn with `draw`, 0..32,767); an injured one always is. The best-rated unused
// non-pitcher for the position comes in; with nobody healthy, the injured one whose condition
// ends soonest, when before the present player's. `put` makes the change.
void LINEUP_DefensiveChange(FieldPlayer *figure, int32_t (*draw)(),
                            int32_t (*put)(int32_t side, int32_t slot, int32_t n));
void LINEUP_CpuDefensiveSub(FieldPlayer *figure); // the library's generator, LINEUP_PutPlayer
// The fielding side's batting slots but the pitcher's, twice, each given to `change`.
void LINEUP_ReorderSide(void (*change)(FieldPlayer *figure));
void LINEUP_ReorderAll(); // with LINEUP_CpuDefensiveSub
// The fielding side's pitching change when its pitcher is hurt or spent.
void LINEUP_CpuSubstitutions();
