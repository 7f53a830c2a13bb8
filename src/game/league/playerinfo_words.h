// The fields of the 20-byte player-info record that the statistics code reads, taken from
// its five 32-bit words.
#pragma once

#include <cstdint>
#include <cstring>

struct PlayerInfo;

inline uint32_t PLAYERINFO_Word(const PlayerInfo* info, int word) {
    uint32_t words[5];
    std::memcpy(words, static_cast<const void*>(info), sizeof words);
    return words[word];
}
inline uint32_t PLAYERINFO_BirthDay(const PlayerInfo* i) { return PLAYERINFO_Word(i, 0) & 31; }
inline uint32_t PLAYERINFO_BirthMonth(const PlayerInfo* i) {  // 0 = January
    return (PLAYERINFO_Word(i, 0) >> 5) & 15;
}
inline uint32_t PLAYERINFO_BirthYear(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 0) >> 9) & 127; }
inline uint32_t PLAYERINFO_Weight(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 0) >> 16) & 511; }
inline uint32_t PLAYERINFO_Height(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 0) >> 25) & 127; }
inline uint32_t PLAYERINFO_Uniform(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 1) >> 3) & 127; }
inline uint32_t PLAYERINFO_Bats(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 1) >> 10) & 3; }
inline uint32_t PLAYERINFO_PositionCode(const PlayerInfo* i) {
    return (PLAYERINFO_Word(i, 1) >> 13) & 15;
}
inline uint32_t PLAYERINFO_Throws(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 1) >> 20) & 1; }
inline uint32_t PLAYERINFO_Field65(const PlayerInfo* i) { return (PLAYERINFO_Word(i, 3) >> 14) & 31; }
