// Season award scores: the best hitter and the best pitcher of each league, from piecewise
// bonus curves over their season records.
#pragma once

#include <cstdint>

// Score of a player, or -1 when he has too few at-bats (hitter), is not a pitcher or has
// pitched too little (pitcher).
int32_t SEASON_HitterScore(int32_t slot, int32_t team);
int32_t SEASON_PitcherScore(int32_t slot, int32_t team);

// Over teams 0 .. 14 (league 0) or 15 .. 29: the first player with the strictly highest
// qualifying score. Returns 1 when someone qualified; otherwise team and slot are 0 and the
// result is 0.
int SEASON_BestHitter(int league, int32_t *outTeam, int32_t *outSlot);
int SEASON_BestPitcher(int league, int32_t *outTeam, int32_t *outSlot);

// The bonus curves, by themselves.
int32_t AWARD_RbiBonus(int32_t rbi);
int32_t AWARD_HomeRunBonus(int32_t homeRuns);
int32_t AWARD_AverageBonus(int32_t average);
int32_t AWARD_WinsBonus(int32_t wins);
int32_t AWARD_StrikeoutBonus(int32_t strikeouts);
int32_t AWARD_SavesBonus(int32_t saves);
int32_t AWARD_EraBonus(int32_t eraHundredths);
