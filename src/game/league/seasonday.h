// Running a season day by day: setting a day's game up, recording its result into the game
// word and the standings, noticing a clinched league, scheduling tie-break games at the end of
// the regular schedule and handing over to the postseason.
//
// Regular season -> tie-break days (zero or more rounds) -> playoffs set up (state bit 5) or,
// when the season's postseason is a series, the series (state bit 4) -> season over.
#pragma once

#include <cstdint>

// Prepares game slot of day for play (keepCards 0: the teams' cards are kept aside during the
// set-up and put back; nonzero: both teams get their default cards).
void SEASON_PlayDay(int day, int slot, int keepCards);
// Points the season at game slot of day, the game SEASON_AfterGame records, without setting it
// up (SEASON_PlayDay does this first). For a runner that records games set up earlier.
void SEASON_SelectGame(int day, int slot);
// Records the game just played. 0, or 3 + league when that league's champion was clinched by
// this game; in a series postseason the series result (0 goes on, 1 or 2 the winner).
int SEASON_AfterGame();
// Moves to the next day: 0 while the regular schedule goes on, 1 when tie-break games were
// added, 3 when the playoffs were set up.
int SEASON_AdvanceDay();
// For a game not yet played: its computer-game bit = (flag != 0).
void SEASON_SetGameFlag(int day, int slot, int flag);
// Seventeen words: 0 home wins, 1 road wins, 2 road losses, 3 home losses, 4-6 wins against
// divisions 2, 1, 0, 7-9 losses against them, 10-12 wins against divisions 5, 4, 3, 13-15
// losses against them, 16 = 1 when the team is managed.
void SEASON_ComputeTeamRecord(int team, uint32_t out[17]);
// The day number of the game about to be played (injury return days count in it).
int SEASON_CurrentGameDay();
// Days of rest the schedule gives the team before this game.
int SEASON_DaysOfRest(int team);
// Clears the game's score, count and per-slot tables and sets the innings (the in-game
// state's part, through the game services).
void SEASON_ResetGameScore();

// The league's champion when one team can no longer be caught, else -1.
int SEASON_CheckClinch(int league);
// The league's best team by margin, then margin plus run difference; the lowest index wins a
// tie; the league's first team when none reaches it.
int SEASON_BestTeamOfLeague(int league);
// At the end of the regular schedule: division tie-break games first, then the wild card.
void SEASON_ScheduleTieBreaks(int league);
// Adds a game of A at home to B on the first day from the tie-break day on where neither
// plays, appending days up to 210. 1 when added.
int SEASON_AddTieBreakGame(int a, int b);
// After a regular-season game of two league teams: both sides' season copies go back into the
// league data, with each player's carry-over and each pitcher's energy.
void SEASON_CommitBoxStats();
// Bit 5 of the season's state: the post-season has been set up.
int SEASON_GetOptionBit5();
