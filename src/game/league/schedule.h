// A season's data and its schedule: dealing a new season from one of the five schedule files,
// the game words of the days, the standings entries, the managed teams, the counters and
// options, and the season's dates.
//
// A schedule file (zssn13.bin .. zssn162.bin, in the data folder) has no header: one block of
// 540 bytes a day, each 15 entries of nine signed 32-bit little-endian words (team A slot, team
// B slot, computer game, played, league, all-star game, unused, runs of A, runs of B; bit 0 of
// the flags, low 7 bits of the runs). An entry with a negative team A slot is empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

constexpr size_t kScheduleDayBytes = 540;
constexpr size_t kScheduleEntryBytes = 36;
constexpr int kSeasonLengths = 5;

// Season lengths by the set-up screen's index.
struct SeasonLength {
    const char *file;
    int gamesPerTeam;
    int days;
    int startDay; // day of the year of day 0 (0 = January 1)
};
extern const SeasonLength kSeasonLengthTable[kSeasonLengths];

// ---- game words --------------------------------------------------------------------------------
// bits 0-6 team A (the home team; signed, negative an empty slot), 7-13 team B, 14 computer
// game, 15 played, 16 league, 17 all-star game, 18-24 runs of A, 25-31 runs of B.
constexpr uint32_t GW_COMPUTER = 1u << 14;
constexpr uint32_t GW_PLAYED = 1u << 15;
constexpr uint32_t GW_LEAGUE = 1u << 16;
constexpr uint32_t GW_ALLSTAR = 1u << 17;
inline int GW_TeamA(uint32_t w) {
    return int(int8_t(uint8_t((w & 0x7F) << 1)) >> 1); // signed 7 bits
}
inline int GW_TeamB(uint32_t w) {
    return int(int8_t(uint8_t(((w >> 7) & 0x7F) << 1)) >> 1);
}
inline int GW_RunsA(uint32_t w) {
    return int((w >> 18) & 0x7F);
}
inline int GW_RunsB(uint32_t w) {
    return int((w >> 25) & 0x7F);
}
inline int GW_League(uint32_t w) {
    return (w & GW_LEAGUE) ? 1 : 0;
}
inline uint32_t GW_Make(int a, int b, uint32_t flags, int runsA, int runsB) {
    return (uint32_t(a) & 0x7F) | ((uint32_t(b) & 0x7F) << 7) | flags |
           ((uint32_t(runsA) & 0x7F) << 18) | ((uint32_t(runsB) & 0x7F) << 25);
}

// ---- the schedule files ---------------------------------------------------------------------

// Checks a schedule file's image for length index n: its size is the table's days x 540, and
// every entry that is not empty names teams 0 .. 29 (an all-star entry 0 .. 31). 1 when it
// holds; else 0 with the reason in why (whysize bytes).
int SEASON_CheckSchedule(const uint8_t *data, size_t size, int lengthIndex, char *why,
                         size_t whysize);

// Deals a new season from the schedule file of lengthIndex (0 .. 4): clears the season
// statistics and the block, shuffles the league teams within their divisions (teams 4 and 19
// keep their slots; the 162-game file's teams stand as written), marks the computer games,
// stores the options and sets GameOptions byte 41. A missing or damaged file refuses the season:
// a message names the file and nothing changes. 1 when dealt.
int SEASON_NewSchedule(int lengthIndex, int injuries, int innings, int choice, int designatedHitter,
                       const int8_t managedTeams[6]);
void SEASON_Clear();

// ---- reading the season ---------------------------------------------------------------------

void SEASON_GetDayGames(int day, uint32_t out[kDayGames]);
void SEASON_GetTodayGames(uint32_t out[kDayGames]);
// The standings entry as two words: wins, losses, runs scored; runs allowed, games, streak.
void SEASON_GetTeamEntry(int team, uint32_t out[2]);
int SEASON_IsManaged(int team);
int SEASON_GetManagedTeam(int n);
int SEASON_GetLeagueChampion(int league);
// 1 when a game of that day names the team.
int SEASON_PlaysOnDay(int day, int team);
int SEASON_GetDayCount();
int SEASON_GetGamesPerTeam();
int SEASON_GetDayIndex();
// The counters word, the options word (start day, set-up options, the game's day) and the state
// word (the game's slot and the two postseason bits): 12 bytes.
void SEASON_GetSetupRecord(uint32_t out[3]);
int SEASON_InSeriesPostseason(); // state bit 4
int SEASON_PlayoffsSetUp();      // state bit 5
int SEASON_StartDay();
int SEASON_InningsPerGame();

// ---- dates ----------------------------------------------------------------------------------

int SEASON_StartWeekday();
int SEASON_TodayWeekday();
// The date of season day n (STATFMT_Date of the start day + n).
void SEASON_FormatDate(char *text, int n, int longForm = 1);
// The day of the month of season day n ("%i" into text, also through out when given).
char *SEASON_FormatDayOfMonth(char *text, int n, int *out);
// The month of season day n, 1 (January) to 12.
int SEASON_MonthOfDay(int n);
