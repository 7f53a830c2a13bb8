// Crediting statistics during a game: the box-score copies of every player's records, the
// entry points the play code and the simulated game credit through, and the rate formulas.
#pragma once

#include <cstdint>

#include "game/league/statrecords.h"

// Three records in a row: 0 this game, 1 the season copy (credited in regular-season games),
// 2 the postseason copy (credited in postseason games, never stored back).
struct BoxBatter {
    BattingStatRecord rec[3];
};
struct BoxPitcher {
    PitchingStatRecord rec[3];
};
static_assert(sizeof(BoxBatter) == 192);
static_assert(sizeof(BoxPitcher) == 72);

inline constexpr int kBoxSides = 2;
inline constexpr int kBoxSlots = 25;
inline constexpr int kBoxPitchers = 18;
inline constexpr uint8_t kNoPitcherIndex = 0xFF;

// The statistics part of the in-game state: box records, the slot-to-pitcher map, the two
// teams by side, which side each pad controls and the stadium. The in-game state block holds
// one; STATS_UseArea points the league code at it (a private one serves until then).
struct MatchStatsArea {
    BoxBatter batters[kBoxSides][kBoxSlots];
    BoxPitcher pitchers[kBoxSides][kBoxPitchers];
    uint8_t pitcherIndex[kBoxSides][kBoxSlots]; // roster slot -> BoxPitcher index, 0xFF none
    uint8_t sideTeam[kBoxSides];                // team id playing as side 0 (home) and side 1
    uint8_t padSide[8];                         // 0 home, 1 visitors, 2 not playing
    uint8_t fairBallCredited;                   // once-per-play flag of STATS_CreditFairBall
    // Per side: 1 + the first BoxPitcher entry dealt during the game to one who is no pitcher
    // (STATS_DealPitcherEntry), 0 none. Those entries, dealt after the set-up's, have no
    // in-game ratings: the ratings entry of the same number is nobody's.
    uint8_t firstDealt[kBoxSides];
    uint8_t reserved;
    uint32_t stadium;
};

MatchStatsArea *STATS_Area();
void STATS_UseArea(MatchStatsArea *area); // null goes back to the private area
// Clears the box records and the pitcher map (the game set-up fills record 1 after this).
void STATS_ClearBoxes();

// Which team plays on each side, the side each pad controls and the stadium of the game, in
// the area above.
int GAME_GetSideTeam(int side);
int GAME_GetPadSide(int pad); // 2 (no side) for a pad outside 0 .. 7
void GAME_SetPadSide(int pad, int side);
int GAME_GetStadium();
void GAME_SetStadium(int index);
int GAME_TeamHomeStadium(int team); // the park of team mod 30

// Game set-up of one side: clears its boxes, records the team as the side's, loads record 1
// of every roster slot (the season record in a season, the stock figures otherwise) and deals
// the pitchers their BoxPitcher entries 0, 1, 2, ... in roster order.
void STATS_LoadTeamBoxes(int side, int team);
// A player without a BoxPitcher entry who takes the mound (a position player, once his side
// has no pitcher left to bring in) gets the next entry not dealt, its records cleared and its
// record 1 loaded as at set-up, so that his pitching is credited like anyone's. The entry's
// index (his own when he has one already); -1 when all 18 are dealt or the slot is empty.
int STATS_DealPitcherEntry(int side, int slot);
// After a regular-season game: record 1 of every filled slot of a league team's side goes
// back into the league data (pitching records for the slots with a BoxPitcher entry).
void STATS_StoreSeasonRecords(int side);

// A figure is named by its identity word: bits 0-4 roster slot, bit 5 side; negative = none.
inline int STATS_FigureSide(int figure) {
    return (figure >> 5) & 1;
}
inline int STATS_FigureSlot(int figure) {
    return figure & 31;
}

// Credits stat (0..31) to record 0 and to the record the game mode selects (1 in a
// regular-season game, 2 in a postseason game). With a figure the box of its side and slot
// is used, else box. noSplit 0 credits the split field as well (the pitcher is right-handed).
void STATS_CreditBatting(int figure, BoxBatter *box, int stat, int noSplit);
// Takes one credit of stat back from the same records (a counter at 0 stays 0): a plate
// appearance that turns out not to be an at-bat.
void STATS_UncreditBatting(int figure, int stat, int noSplit);
// The same for pitchers (stats 0..16), through the slot-to-pitcher map.
void STATS_CreditPitching(int figure, BoxPitcher *box, int stat);
// 1 when games played was already credited this game; else credits it and returns 0.
int STATS_CreditGamePlayed(int figure);
// Once per batted ball: credits the chart cell of a ball in play (ball state 1) whose ground
// angle (the 65536-step arc tangent of -x and z) lies in 0..16384. battedKind is the play's
// batted-ball kind (1, 2 or 3); the pitcher's hand goes in as noSplit.
void STATS_CreditFairBall(int ballState, int angle, int battedKind, int batterFigure,
                          int pitcherLeft);
void STATS_ResetFairBall(); // the next batted ball may be credited
// Chart stat for an angle and batted-ball kind, -1 outside the fair quarter or for other kinds.
int STATS_ChartCell(int angle, int battedKind);

// Wrappers by side and roster slot.
void STATS_CreditRunAllowed(int side, int slot);
void STATS_CreditWin(int side, int slot);
void STATS_CreditLoss(int side, int slot);
void STATS_CreditSave(int side, int slot);
void STATS_CreditBlownSave(int side, int slot);
void STATS_CreditError(int side, int slot);

// Box record of a team's player in this game: side 0 when the team plays as side 0.
BoxBatter *STATS_BoxBatterOf(int team, int slot);
BoxPitcher *STATS_BoxPitcherOf(int team, int slot); // null when the slot has no pitcher entry

// Rate formulas: truncating signed division, 0 when the divisor is 0.
int32_t STATS_OnBasePct(int32_t a, int32_t b, int32_t c, int32_t d, int32_t divisor);
int32_t STATS_SluggingPct(int32_t singles, int32_t doubles, int32_t triples, int32_t homeRuns,
                          int32_t atBats);
// Runs per nine innings in 16.16 fixed point; 0 without outs. Computed in 64 bits and capped
// at the largest 32-bit value (a runs count near the 16-bit field's top overflows 32 bits).
int32_t STATS_EarnedRunAverage(int32_t runs, int32_t outs);
