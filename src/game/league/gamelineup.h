// The lineups of the game in progress: each side's list of up to 25 players (LineupEntry), the
// pitchers' in-game ratings (GameRatings), the player ids and names, the batting orders and the
// pitchers' condition words.
//
// The in-game state block belongs to the game-flow folder, above the league; the league code
// that fills the lineups for a game day reaches them through MatchLineupArea, a pointer-free
// part of the block (the block embeds one and points the league at it with LINEUP_UseArea).
//
// Every rating is a bit field of the 32-bit words, named once below as a StatField (word
// numbered from 0, lowest bit, width) and read through the accessors, never by hand.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"
#include "game/league/playerinfo_words.h"
#include "game/league/statrecords.h"

// A side's game list entry has the player-info layout (20 bytes, five words); the birth,
// body, uniform, batting and throwing hand and position fields are the PLAYERINFO_ ones.
using LineupEntry = PlayerInfo;
// A pitcher's in-game ratings have the ratings-record layout (32 bytes, eight words): byte 0
// his energy, words 1 and 2 the 3-bit ratings and the in-game marks, words 3 to 7 the
// eighteen 7-bit pitch speeds.
using GameRatings = RatingsRecord;

constexpr int kLineupSides = 2;
constexpr int kLineupSlots = 25;   // roster slots of a side
constexpr int kRatingEntries = 18; // pitchers of a side with a GameRatings entry
constexpr int kOrderSlots = 10;    // a batting order row: nine batters and the tenth byte
constexpr int kNameChars = 32;

// ---- LineupEntry fields ---------------------------------------------------------------------

inline constexpr StatField kLineupHair{1, 0, 3};
inline constexpr StatField kLineupFlagA{1, 12, 1};        // clear: +20 when rated for a role
inline constexpr StatField kLineupSecondCode{1, 17, 2};   // 2: +20 when rated for a role
inline constexpr StatField kLineupSwingQuality{1, 27, 3}; // the batter's E rating
inline constexpr StatField kLineupContact{2, 0, 3};
inline constexpr StatField kLineupPower{2, 3, 3};
inline constexpr StatField kLineupFlagF{2, 6, 1};
inline constexpr StatField kLineupArm{2, 7, 3};
inline constexpr StatField kLineupPickoff{2, 10, 3};
inline constexpr StatField kLineupFielding{2, 13, 3};
inline constexpr StatField kLineupSpeed{2, 16, 3};
inline constexpr StatField kLineupSpeedClass{2, 17, 2}; // the top two bits of the speed
inline constexpr StatField kLineupReaction{2, 19, 3};
inline constexpr StatField kLineupReturnDay{2, 22, 9}; // injury return day (carry-over A)
inline constexpr StatField kLineupCondition{3, 0, 6};  // 0 none, 11 and up an injury
inline constexpr StatField kLineupTeam{3, 6, 8};
inline constexpr StatField kLineupFacialHair{3, 19, 3};
inline constexpr StatField kLineupStance{3, 22, 3};
inline constexpr StatField kLineupBattingGlove{4, 6, 2};
inline constexpr StatField kLineupBatKind{4, 8, 2};
inline constexpr StatField kLineupFieldingGlove{4, 10, 2};

inline uint32_t LINEUP_Hair(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupHair);
}
inline uint32_t LINEUP_FlagA(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupFlagA);
}
inline uint32_t LINEUP_SecondCode(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupSecondCode);
}
inline uint32_t LINEUP_SwingQuality(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupSwingQuality);
}
inline uint32_t LINEUP_Contact(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupContact);
}
inline uint32_t LINEUP_Power(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupPower);
}
inline uint32_t LINEUP_FlagF(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupFlagF);
}
inline uint32_t LINEUP_Arm(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupArm);
}
inline uint32_t LINEUP_Pickoff(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupPickoff);
}
inline uint32_t LINEUP_Fielding(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupFielding);
}
inline uint32_t LINEUP_Speed(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupSpeed);
}
inline uint32_t LINEUP_SpeedClass(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupSpeedClass);
}
inline uint32_t LINEUP_Reaction(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupReaction);
}
inline uint32_t LINEUP_ReturnDay(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupReturnDay);
}
inline uint32_t LINEUP_Condition(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupCondition);
}
inline uint32_t LINEUP_Team(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupTeam);
}
inline uint32_t LINEUP_FacialHair(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupFacialHair);
}
inline uint32_t LINEUP_Stance(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupStance);
}
inline uint32_t LINEUP_BattingGlove(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupBattingGlove);
}
inline uint32_t LINEUP_BatKind(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupBatKind);
}
inline uint32_t LINEUP_FieldingGlove(const LineupEntry &e) {
    return STATS_ReadField(e.words, kLineupFieldingGlove);
}

// ---- GameRatings fields ---------------------------------------------------------------------

inline constexpr StatField kRatingsEnergy{0, 0, 8};       // falls as he tires
inline constexpr StatField kRatingsMarks{1, 0, 2};        // cleared when he enters the game
inline constexpr StatField kRatingsNoTakeRemark{1, 1, 1}; // the take-the-pitch remark is off
inline constexpr StatField kRatingsWarmingUp{1, 2, 1};
inline constexpr StatField kRatingsReadiness{1, 3, 5};  // 0..31; 7 and up is ready
inline constexpr StatField kRatingsPitchEvent{1, 8, 1}; // cleared by rest
inline constexpr StatField kRatingsDelivery{1, 9, 3};   // delivery style, also the break
inline constexpr StatField kRatingsStamina{1, 12, 3};   // energy capacity 32 x stamina + 31
inline constexpr StatField kRatingsRole{2, 12, 2};      // 1 starter, 2 reliever, else closer

// The 3-bit rating of each pitch kind 0..8 (0 the plain pitch, 1 fastball, 2 change-up,
// 3 sinker, 4 knuckleball, 5 slider, 6 curveball, 7 screwball, 8 split-finger).
inline constexpr StatField kRatingsPitch[9] = {
    {1, 15, 3}, {2, 9, 3},  {1, 21, 3}, {1, 27, 3}, {2, 6, 3},
    {1, 24, 3}, {1, 18, 3}, {2, 3, 3},  {2, 0, 3},
};
// The least speed (mph, 7 bits) of each pitch kind 0..8; the most speed is the next 7 bits.
inline constexpr StatField kRatingsSpeedLeast[9] = {
    {3, 0, 7}, {7, 0, 7},  {4, 14, 7}, {5, 0, 7}, {6, 14, 7},
    {4, 0, 7}, {3, 14, 7}, {5, 14, 7}, {6, 0, 7},
};

inline uint32_t RATINGS_Energy(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsEnergy);
}
inline uint32_t RATINGS_NoTakeRemark(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsNoTakeRemark);
}
inline uint32_t RATINGS_WarmingUp(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsWarmingUp);
}
inline uint32_t RATINGS_Readiness(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsReadiness);
}
inline uint32_t RATINGS_PitchEvent(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsPitchEvent);
}
inline uint32_t RATINGS_Delivery(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsDelivery);
}
inline uint32_t RATINGS_Stamina(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsStamina);
}
inline uint32_t RATINGS_Role(const GameRatings &r) {
    return STATS_ReadField(r.words, kRatingsRole);
}
// Kinds 9 to 12 (pitch-out, pick-off and the like) read kind 0's fields; other kinds have none
// and read 0.
inline int RATINGS_KindRow(int kind) {
    return kind >= 0 && kind <= 8 ? kind : (kind >= 9 && kind <= 12 ? 0 : -1);
}
inline uint32_t RATINGS_PitchRating(const GameRatings &r, int kind) {
    const int row = RATINGS_KindRow(kind);
    return row < 0 ? 0 : STATS_ReadField(r.words, kRatingsPitch[row]);
}
inline uint32_t RATINGS_SpeedLeast(const GameRatings &r, int kind) {
    const int row = RATINGS_KindRow(kind);
    return row < 0 ? 0 : STATS_ReadField(r.words, kRatingsSpeedLeast[row]);
}
inline uint32_t RATINGS_SpeedMost(const GameRatings &r, int kind) {
    const int row = RATINGS_KindRow(kind);
    if (row < 0) return 0;
    const StatField least = kRatingsSpeedLeast[row];
    return STATS_ReadField(r.words, StatField{least.word, uint8_t(least.shift + 7), 7});
}

// ---- the lineup part of the in-game state ---------------------------------------------------

struct MatchLineupArea {
    LineupEntry entries[kLineupSides][kLineupSlots];
    GameRatings ratings[kLineupSides][kRatingEntries];
    uint32_t condition[kLineupSides][kRatingEntries];   // per pitcher entry; bits 0-3 save marks
    int16_t playerIds[kLineupSides][kLineupSlots];      // -1 none
    char names[kLineupSides][kLineupSlots][kNameChars]; // NUL-terminated
    // Figure slots in batting order: nine used (read modulo 9) and the tenth byte, 9.
    uint8_t battingOrder[kLineupSides][kOrderSlots];
    uint8_t positionSlots[kLineupSides][kOrderSlots]; // list entry by position code
    uint8_t lineupCount[kLineupSides];                // entries in use, 0..25
    uint8_t gameOfDay;                                // the game number of a season day
    uint8_t reserved;
    uint16_t seasonDay; // the season's current day (injury return days count from it)
};

MatchLineupArea *LINEUP_Area();
void LINEUP_UseArea(MatchLineupArea *area); // null goes back to the private area

// The entry of a side's roster slot, the ratings of a pitcher entry; null out of range.
LineupEntry *LINEUP_Entry(int side, int slot);
GameRatings *LINEUP_Ratings(int side, int index);
