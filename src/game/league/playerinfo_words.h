// The fields of the player-info record that the statistics code reads besides those the roster
// code names.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

// words[0] is filled completely: day in bits 0-4, month 5-8, year 9-15, weight 16-24, height
// 25-31. If its low 16 bits hold 108, the day is 108 & 31 = 12 and the month is 108 >> 5 = 3,
// April.
inline uint32_t PLAYERINFO_BirthDay(const PlayerInfo &p) {
    return p.words[0] & 31;
}
inline uint32_t PLAYERINFO_BirthMonth(const PlayerInfo &p) {
    return (p.words[0] >> 5) & 15;
} // 0 = January
// Seven bits give 0 to 127; no base year is added here.
inline uint32_t PLAYERINFO_BirthYear(const PlayerInfo &p) {
    return (p.words[0] >> 9) & 127;
}
inline uint32_t PLAYERINFO_Weight(const PlayerInfo &p) {
    return (p.words[0] >> 16) & 511;
}
inline uint32_t PLAYERINFO_Height(const PlayerInfo &p) {
    return (p.words[0] >> 25) & 127;
}
inline uint32_t PLAYERINFO_Uniform(const PlayerInfo &p) {
    return (p.words[1] >> 3) & 127;
}
inline uint32_t PLAYERINFO_Bats(const PlayerInfo &p) {
    return (p.words[1] >> 10) & 3;
}
inline uint32_t PLAYERINFO_PositionCode(const PlayerInfo &p) {
    return (p.words[1] >> 13) & 15;
}
inline uint32_t PLAYERINFO_Throws(const PlayerInfo &p) {
    return (p.words[1] >> 20) & 1;
}
inline uint32_t PLAYERINFO_Field65(const PlayerInfo &p) {
    return (p.words[3] >> 14) & 31;
}
