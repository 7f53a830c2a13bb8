// The game-day lineups: filling each side's game roster from its team (names, player codes,
// lineup entries with their carried-over condition, box records, pitcher ratings), resting
// the pitchers for the days since their last game, and choosing who plays each position from
// the lineup cards and the players' fitness.
//
// Everything is written into the league's areas of the in-game state (MatchLineupArea,
// MatchStatsArea). The field players belong to the play code above the league: the game
// services' bindFieldPlayers points them at their lineup entries from the area's position
// slots once the sides are prepared.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"

// Sets a league game of the current mode up: the day's game number, the cards picked by the
// opponents' starters' hands (not in an all-star game) and varied for the day where asked, both
// game rosters, injuries and rest, the rotations and both sides' positions.
void LINEUP_SetupSeasonGame(int game);
// The clubs (-1 none) whose cards the next set-ups vary for the day once picked by hand: the
// season day names the clubs nobody manages before its set-up and clears them after.
void LINEUP_VaryAtSetup(int teamA, int teamB);
// The game roster of one side: at most 25 players, pitcher entries 0 .. 17 in roster order (a
// pitcher beyond the eighteenth gets none).
void LINEUP_FillSide(int side, int team);
// mode 0 fills side 0, 1 side 1, 2 both.
void LINEUP_PrepareSides(int mode);
// A prepared side's batting order, ten entries: each a roster slot (-1 none) and its position
// code. The nine batting places come first, the place where the designated hitter bats for the
// pitcher given as the pitcher's (code 1, his slot); the tenth entry is the designated hitter
// (code 9). Nothing is written for a side out of range.
void LINEUP_GetBattingOrder(int side, int32_t slots[kOrderSlots], int32_t positions[kOrderSlots]);
// Puts a batting order of that form, with the designated hitter already moved into the pitcher's
// place (count 10: the pitcher tenth) or not (count 9), into a prepared side: who plays each
// position and the order the side bats in; the field players are bound again.
void LINEUP_PutBattingOrder(int side, const int32_t slots[kOrderSlots],
                            const int32_t positions[kOrderSlots], int32_t count);
int LINEUP_PositionScore(int side, int slot, int position);
// The free slot with the best score for a position (a player with an injury counts a quarter);
// -1 when every slot is used.
int LINEUP_BestForPosition(int side, int position, const bool used[kLineupSlots]);
// The pitchers of a side regain energy for each day of rest the schedule gave their team.
void LINEUP_RestPitchers(int side);
// 0 rested .. 3 spent; 0 for a player who is not a pitcher.
int LINEUP_PitcherTiredLevel(int side, int slot);
// Ordering key of a game-day player: with flag 1 pitchers 1 and others -1, else the reverse.
int ROSTER_PitcherSortKey(int side, int slot, int flag);
// A pitcher's energy after facing a batter: cost taken off, never below 0.
void LINEUP_SpendEnergy(GameRatings *ratings, int cost);
// After a regular-season game: what the game did to a side's players goes back into the league
// for the next one (each entry's carry-over, each pitcher's energy). Only league teams keep it.
void LINEUP_StoreCarryOver(int side);

// The home run derby: side 0 team 0, side 1 a random team, both prepared; the list into the
// derby tables; then each entrant
// (count at byte 0, teams from byte 2, slots from byte 7 of the 22-byte list) into side 0's
// game tables in entrant order. The derby chain keeps the list itself.
void LINEUP_SetupDerbyGame(const uint8_t list[22]);
// Where LINEUP_SetupDerbyGame hands the list to the derby tables of the in-game state, which
// stands above the league: the in-game block installs its copy (MATCH_UseAreas); null none.
void LINEUP_UseDerbyTables(void (*copy)(const uint8_t list[22]));
// Practice: both sides take the practice team and are prepared; then the practising player (his
// roster slot) takes a field place by the practice kind: the pitcher's on each side for
// pitching practice (kinds 2 and 3); the batting side's first figure, the one that bats, for
// batting practice (5); his own position's on each side for fielding practice (6), where a
// pitcher, catcher or designated hitter fields at short. Other kinds place nobody.
void LINEUP_SetupPracticeGame(int team, int kind, int slot);
