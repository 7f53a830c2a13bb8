// The few season figures that the statistics rankings read, taken from the season block
// (its layout belongs to the season code).
#pragma once

#include <cstdint>
#include <cstring>

#include "game/league/league.h"

inline const SeasonData &SEASONFACT_Data() {
    return *SEASON_GetData();
}
// Standings entry of a league team: wins, losses, ..., games played.
inline int SEASONFACT_Wins(int team) {
    return team >= 0 && team < kLeagueTeams ? SEASONFACT_Data().standings[team].wins : 0;
}
inline int SEASONFACT_Losses(int team) {
    return team >= 0 && team < kLeagueTeams ? SEASONFACT_Data().standings[team].losses : 0;
}
inline int SEASONFACT_GamesPlayed(int team) {
    return team >= 0 && team < kLeagueTeams ? SEASONFACT_Data().standings[team].games : 0;
}
// Counters: byte 1 games per team.
inline int SEASONFACT_GamesPerTeam() {
    return SEASONFACT_Data().counters[1];
}
// Option word: bits 13-16 innings per game.
inline int SEASONFACT_InningsPerGame() {
    return int((SEASONFACT_Data().options >> 13) & 15);
}
