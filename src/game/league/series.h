// A series between two teams: who plays, how many games, the set-up options, each game's line
// score and result, the games won, and a condition word per player that carries fatigue and
// injuries from game to game.
//
// Two records exist: the stand-alone one in PostseasonData (league kind 3) and the season's
// own copy inside SeasonData (league kind 1); the current record is the season's in a season,
// else the stand-alone one. A record holds eight game entries and a 4-bit format, so a series
// has at most 7 scheduled games (an eighth entry takes the replay of a tied last game): a record
// claiming more is refused (SERIES_IsValid), and no operation writes past its entries.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

constexpr int kSeriesMaxGames = 7;

// Condition word fields.
constexpr uint32_t kConditionReturnDay = 0x1FFu; // bits 0-8
constexpr int kConditionRatingShift = 16;        // bits 16-18 (a pitcher's 3-bit rating)
constexpr int kConditionTypeShift = 24;          // bits 24-29

SeriesRecord *SERIES_Current();

// Clears the record and writes its state (games played 0) and the pitchers' starting
// condition words (bits 16-23 the low byte of the first word of the rating record).
void SERIES_Init(SeriesRecord *r, int team1, int team2, int format, int injuries, int innings,
                 int designatedHitter);
// The same on the stand-alone record, and GameOptions byte 42 (a series is in progress) = 1.
void SERIES_InitStandalone(int team1, int team2, int format, int injuries, int innings,
                           int designatedHitter);
// 1 when the record's format is at most 7 games and its games-played count fits its entries.
int SERIES_IsValid(const SeriesRecord *r);

int SERIES_Format(const SeriesRecord *r);
int SERIES_GamesPlayed(const SeriesRecord *r);
int SERIES_Team1(const SeriesRecord *r);
int SERIES_Team2(const SeriesRecord *r);
int SERIES_TeamOf(const SeriesRecord *r, int which); // team 2 when which != 0
// Whether team 1 hosts game n (0-based) of the record's format.
int SERIES_Team1Hosts(const SeriesRecord *r, int n);

// Sets the next game up through the game services: the host is the home team.
void SERIES_PlayNextGame(SeriesRecord *r);
void SERIES_PlayNextGameStandalone();
// Records the game just played: 0 the series goes on, 1 team 1 won it, 2 team 2 won it.
int SERIES_RecordGame(SeriesRecord *r);
int SERIES_RecordGameStandalone();

// Both sides' players' conditions from the game's lineup entries and ratings.
void SERIES_SaveConditions(SeriesRecord *r);
// At a game's set-up: a lineup entry's return day and condition type, and a pitcher's 3-bit
// rating, from the condition word of the side's team's roster slot.
void SERIES_RestoreLineupEntry(const SeriesRecord *r, int side, int slot, PlayerInfo *entry);
void SERIES_RestoreRatings(const SeriesRecord *r, int side, int slot, RatingsRecord *ratings);
// Keeps the condition words in step with a roster change: a move within one series team shifts
// the words between the two slots; a trade between the two series teams swaps the two words; a
// player new to a series team gets a fresh word.
void SERIES_MovePlayer(SeriesRecord *r, int teamFrom, int slotFrom, int teamTo, int slotTo);
// The season's entry point: only while the season's postseason is a series.
void SERIES_SeasonMovePlayer(int teamFrom, int slotFrom, int teamTo, int slotTo);

// ---- the current record ---------------------------------------------------------------------

int SERIES_GetFormat();
int SERIES_GetGamesPlayed();
int SERIES_GetTeam1();
int SERIES_GetTeam2();
void SERIES_GetEntry(int n, uint32_t out[16]);
int SERIES_GetGamesShown(); // the format, or games played + 1 when larger
int SERIES_Team1HostsCurrent(int n);
// Day of the year of game n: 293 and a day more for each game, two when the host changes.
int SERIES_GameDay(int n);
// That day as a date, in a shared buffer.
const char *SERIES_FormatGameDate(int n);
