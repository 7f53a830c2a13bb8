// Top-ten lists of a league's players in one statistic, and the table of the ten best home
// run derby performances kept in the league data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

// Ten entries of (next, id, value) chained from the head, the worst, towards the best.
struct LeaderList {
    int32_t entries[10][3];
    int32_t count; // offers so far
    int32_t head;
};

void LEADERS_Reset(LeaderList *list);
// Offers a player; lowestFirst set makes smaller values better. Equal values rank below the
// ones already in; a full list drops a newcomer no better than its worst.
void LEADERS_Insert(LeaderList *list, int32_t id, int32_t value, int lowestFirst);
// Best first; places beyond the offers get id -1 and value 0.
void LEADERS_Extract(const LeaderList *list, int32_t ids[10], int32_t values[10]);

// A player's records for the leader lists: stock figures unless a season is being played.
void LEADERS_GetBattingStats(int32_t team, int32_t slot, BattingStatRecord *out);
void LEADERS_GetPitchingStats(int32_t team, int32_t slot, PitchingStatRecord *out);

// league: 0 teams 0 .. 14, else 15 .. 29. seasonFlag 0 reads the stock figures.
void LEADERS_BattingTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag,
                           int stat);
void LEADERS_HomeRunTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_StolenBaseTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_RbiTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_AverageTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_SluggingTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_EarnedRunTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);
void LEADERS_WinPctTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag);

// One entrant's derby result.
struct DerbyResult {
    uint16_t score;    // home runs
    uint16_t tieBreak; // the longest home run
    uint16_t value1;   // best run
    uint16_t value2;   // total distance
};
// The derby's entrant block (22 bytes): the number of entrants (at most 5), the outs each is
// allowed, their teams from byte 2, their roster slots from byte 7, then the controller and the
// present flag of each.
constexpr int kDerbyEntrants = 5;
constexpr int kDerbyEntryListSize = 22;
constexpr int kDerbyListTeams = 2;
constexpr int kDerbyListSlots = 7;
// results[i] is entrant i's.
void DERBY_RecordResults(const DerbyResult *results, const uint8_t entrants[kDerbyEntryListSize]);
// Entry 9 - n (0 = best) in the screens' 10-byte form: the player's roster slot and team (255
// and 255 for an empty entry), then longest home run, home runs, best run and total distance.
struct DerbyRecordOut {
    uint8_t slot, team;
    uint16_t longest, homeRuns, bestRun, distance;
};
static_assert(sizeof(DerbyRecordOut) == 10 && offsetof(DerbyRecordOut, longest) == 2);
void DERBY_GetRecord(int n, DerbyRecordOut *out);
int DERBY_HasRecords();
