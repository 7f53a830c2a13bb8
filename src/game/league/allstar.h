// The all-star rosters: each league's players ranked in fixed statistic categories, the
// places summed, and the best of each position picked. No random numbers.
#pragma once

#include <cstdint>

inline constexpr int kAllStarEntries = 375; // a league's 15 teams x 25 slots
inline constexpr int kAllStarAnyOutfielder = 100;

// Fills 25 ids for team 30 (league 0) or 31 (league 1): 9 pitchers, 2 each of C, 1B, 2B, SS
// and 3B, then 5 outfielders and a designated hitter (team 30) or 6 outfielders (team 31).
void ALLSTAR_PickRoster(int32_t ids[25], int32_t team);
// places[i] = 0-based place of league entry i (team base + i / 25, slot i % 25) in statistic n.
void ALLSTAR_RankCategory(int32_t places[kAllStarEntries], int n, int32_t team);
// Picks count players of a position code (or any outfielder) by score; -1 where the league
// has no further player of that position.
void ALLSTAR_PickGroup(int count, int code, int32_t *ids, const int32_t scores[kAllStarEntries],
                       int32_t team);
