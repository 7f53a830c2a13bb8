// The statistic numbers 0 .. 68 that every statistics screen, the leader lists and the
// all-star selection share: one routine turns a number and a player's records into the text a
// screen prints and a whole number callers sort by; two more place values and decide whether
// a player has played enough for a rate to count.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

inline constexpr int kStatNumbers = 69;
inline constexpr int kStatRankMax = 375; // 15 teams of 25
inline constexpr int32_t kPlacedValue = -10000;

// Writes statistic n of a player into text (a static 32-character buffer when null) and its
// value into *value. split: 0 all, 1 against left-handed pitchers, 2 against right-handed.
// pitching is null for a player who is not a pitcher.
char *STATS_FormatStat(char *text, int n, const BattingStatRecord *batting,
                       const PitchingStatRecord *pitching, const PlayerInfo *info, int32_t *value,
                       int split);

// places[i] = place of values[i] in descending order (0 best); equal values take successive
// places in entry order. At most 375 entries; values is used as work space and left holding
// -10000 in every placed entry.
void STATS_SortIndex(int count, int32_t *values, int32_t *places);

// 1 when a player has played enough for statistic n (BA, SB%, OBP, PCT, ERA) to count on his
// team: stock figures count a 162-game season of 9 innings, season figures the team's games
// so far and the season's innings per game.
int STATS_Qualifies(int team, const PlayerInfo *info, const BattingStatRecord *batting,
                    const PitchingStatRecord *pitching, int stockFlag, int n);
