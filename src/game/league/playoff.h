// The post-season bracket: eight seeds, four first-round series (two a league), two league
// championship series and the final, in one of four formats ("1-1-1", "1-1-3", "3-3-5",
// "5-7-7"). The record (PlayoffRecord, leaguedata.h) serves the stand-alone playoffs (league
// kind 2) and a season's post-season (kind 1, built from the standings by
// PLAYOFF_SetupFromSeason).
//
// Game word: bits 0-5 team A, 6-11 team B (signed, -1 no game), 12 computer game, 13 played,
// 14 the bracket-half marker, 15-21 team A's runs, 22-28 team B's; 29-31 are left alone.
// Flags word: bit 0 this game's statistics are in, 1 and 2 the home and visiting teams need one
// more win, 3-10 the prepared game's day (calendar day 200 + it), 11-12 round (3: over), 13-16
// the game number within its series, 17-19 format, 20-22 injuries choice, 23-26 innings choice,
// 27-29 designated-hitter choice (signed).
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

constexpr int kPlayoffWords = 41;
constexpr int kPlayoffSeeds = 8;

constexpr uint32_t PGW_COMPUTER = 1u << 12;
constexpr uint32_t PGW_PLAYED = 1u << 13;
constexpr uint32_t PGW_HALF = 1u << 14;
inline int PGW_TeamA(uint32_t w) {
    return int(int8_t(uint8_t((w & 0x3F) << 2)) >> 2);
}
inline int PGW_TeamB(uint32_t w) {
    return int(int8_t(uint8_t(((w >> 6) & 0x3F) << 2)) >> 2);
}
inline int PGW_RunsA(uint32_t w) {
    return int((w >> 15) & 0x7F);
}
inline int PGW_RunsB(uint32_t w) {
    return int((w >> 22) & 0x7F);
}

// The current format's rows (PLAYOFF_SelectFormat).
struct PlayoffFormat {
    int series[3]; // series in round 0, 1, 2
    int games[3];  // games per series
    int first[3];  // first game word of the round
    int winsNeeded[3];
    int halfGames[3];  // games per league half of the round
    int lineGames[13]; // the drawn bracket's thirteen lines: games of the line's series
    int lineFirst[13]; // and its first game word (-1 for the final's centre line)
};
extern const PlayoffFormat *gPlayoffFormat;
extern const char *const kPlayoffFormatNames[4];

PlayoffRecord *PLAYOFF_GetData(); // the season's record in a season, else the stand-alone one
void PLAYOFF_InitRecord(PlayoffRecord *r);
void PLAYOFF_SelectFormat(const PlayoffRecord *r);
void PLAYOFF_ClearSeriesStats(PlayoffRecord *r);

int PLAYOFF_Round(const PlayoffRecord *r);
int PLAYOFF_FormatOf(const PlayoffRecord *r);
// The game number within its series of word index (the game number table).
int PLAYOFF_GameNumber(int format, int index);
// The home pattern value: 0 team A at home, 1 team B.
int PLAYOFF_HomePattern(int round, int gameNumber);
int PLAYOFF_IsTeamBHome(int round, int gameIndex);
void PLAYOFF_ComputeDay(PlayoffRecord *r);

// Adds the finished game's box score into two statistics tables (side 0's players into
// tableA): nothing when this game's statistics are already in.
void PLAYOFF_AddGameStats(PlayoffStats *tableA, PlayoffStats *tableB);
// The most valuable player of a just-decided series: 0 none, 1 a championship series, 2 the
// final; the seed position, 0 or 1 for the side, the roster slot and the position code.
int PLAYOFF_SeriesMvp(int *outSeed, int *outWhich, int *outSlot, int *outPosition);
void PLAYOFF_MarkSeededTeams(const PlayoffRecord *r, int32_t flags[kLeagueTeams]);
int PLAYOFF_CheckLeagueSeeds(const int8_t seeds[kPlayoffSeeds], int league);

// Records the game just played (the current word), moves the bracket on and backs up the
// options.
void PLAYOFF_AdvanceSeries(PlayoffRecord *r);
void PLAYOFF_CancelDecidedGames(PlayoffRecord *r);
int PLAYOFF_HasPendingGame(const PlayoffRecord *r);
int PLAYOFF_HasPendingUserGame(const PlayoffRecord *r);
void PLAYOFF_FinishFinal(PlayoffRecord *r);
void PLAYOFF_SetupNextRound(PlayoffRecord *r);
int PLAYOFF_IsUserTeam(int team);
// Simulates the pending computer games in order (through the game services); 1 when no user
// game is left pending. afterGame, when given, runs after each game is recorded (the front end
// holds the final score up there).
int PLAYOFF_PlayComputerGames(PlayoffRecord *r, void (*afterGame)() = nullptr);
// Builds the season's record from the final standings.
void PLAYOFF_SetupFromSeason();
// The first round's game words from the seeds (seed 2s against 2s + 1) in the record's format:
// a game between two teams nobody manages is a computer game.
void PLAYOFF_WriteFirstRound(PlayoffRecord *r);
