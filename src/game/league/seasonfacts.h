// The few season figures that the statistics rankings read, taken from the season block
// (its layout belongs to the season code).
#pragma once

#include <cstdint>
#include <cstring>

#include "game/league/league.h"

inline uint32_t SEASONFACT_Word(size_t offset) {
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const uint8_t *>(SEASON_GetData()) + offset, sizeof w);
    return w;
}
inline uint8_t SEASONFACT_Byte(size_t offset) {
    return reinterpret_cast<const uint8_t *>(SEASON_GetData())[offset];
}
// Standings entry of a league team: wins, losses, ..., games played.
inline int SEASONFACT_Wins(int team) {
    return team >= 0 && team < 30 ? SEASONFACT_Byte(kSeasonStandings + kSeasonStandingSize * team)
                                  : 0;
}
inline int SEASONFACT_Losses(int team) {
    return team >= 0 && team < 30
               ? SEASONFACT_Byte(kSeasonStandings + kSeasonStandingSize * team + 1)
               : 0;
}
inline int SEASONFACT_GamesPlayed(int team) {
    return team >= 0 && team < 30
               ? SEASONFACT_Byte(kSeasonStandings + kSeasonStandingSize * team + 6)
               : 0;
}
// Counters: byte 1 games per team.
inline int SEASONFACT_GamesPerTeam() {
    return SEASONFACT_Byte(kSeasonCounters + 1);
}
// Option word: bits 13-16 innings per game.
inline int SEASONFACT_InningsPerGame() {
    return int((SEASONFACT_Word(kSeasonOptions) >> kSeasonInningsShift) & 15);
}
