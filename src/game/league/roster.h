// The league's rosters and players: the accessors that hide the difference between stock
// players (the stock-player file) and created players (held in the block), trades, uniform
// numbers, created players and the four-roster rewrite.
//
// Arguments are (team, slot) unless said otherwise; teams 0 .. 35 and slots 0 .. 24 are the
// caller's duty. An id that is neither a stock id nor in the created list stops the program.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

// Two parallel lists of (team, slot) and a count.
struct PairList {
    int32_t teams[100];
    int32_t slots[100];
    int32_t count;
};

// Team t (0 .. 34) gets its built-in stock roster, empty slots after it.
void ROSTER_FillStockRoster(int32_t t);

int32_t ROSTER_GetSlotPlayerId(int32_t team, int32_t slot);
void ROSTER_CopyTeamRecord(int32_t team, TeamRecord *out);
int32_t ROSTER_CountPlayers(int32_t team);
int32_t ROSTER_CountPitchers(int32_t team);
int32_t ROSTER_CountCreatedPlayers();
int32_t ROSTER_HasCreatedPlayers();
TeamRecord *ROSTER_GetCreatedTeam();
char *ROSTER_GetCreatedName(int32_t k);
PlayerInfo *ROSTER_GetCreatedInfo(int32_t k);
RatingsRecord *ROSTER_GetCreatedRatings(int32_t k);
void ROSTER_SetCreatedId(int32_t n, int32_t id);
int32_t ROSTER_SetCreatedByte(int32_t k, uint8_t byte);
uint8_t ROSTER_GetCreatedPitcherEnergy(int32_t k);
// The create-player screen's sixteen slider bytes of created player k.
void ROSTER_SetCreatedSkill(int32_t k, int32_t index, uint8_t byte);
uint8_t ROSTER_GetCreatedSkill(int32_t k, int32_t index);

// The searches answer true when the player was found; otherwise team and slot are 0.
bool ROSTER_FindPlayer(int32_t id, uint8_t *team, uint8_t *slot);
bool ROSTER_FindPlayerInAllStars(int32_t id, uint8_t *team, uint8_t *slot);
bool ROSTER_FindByPlayerCode(int32_t *team, int32_t *slot, int32_t code);

int32_t ROSTER_GetPlayerCode(int32_t team, int32_t slot);
int32_t ROSTER_GetPictureKind(int32_t team, int32_t slot);
void ROSTER_GetPlayerInfo(int32_t team, int32_t slot, PlayerInfo *out);
void ROSTER_GetPlayerName(int32_t team, int32_t slot, char out[32]);
void ROSTER_GetPlayerRatings(int32_t team, int32_t slot, RatingsRecord *out);
void ROSTER_GetBattingStats(int32_t team, int32_t slot, BattingStatRecord *out, int32_t stock);
void ROSTER_PutBattingStats(int32_t team, int32_t slot, const BattingStatRecord *record);
void ROSTER_GetPitchingStats(int32_t team, int32_t slot, PitchingStatRecord *out, int32_t stock);
void ROSTER_PutPitchingStats(int32_t team, int32_t slot, const PitchingStatRecord *record);
void ROSTER_GetBattingStatsById(int32_t team, int32_t slot, BattingStatRecord *out, int32_t stock);
void ROSTER_GetPitchingStatsById(int32_t team, int32_t slot, PitchingStatRecord *out,
                                 int32_t stock);
void ROSTER_GetCarryOver(int32_t team, int32_t slot, PlayerInfo *info);
void ROSTER_PutCarryOver(int32_t team, int32_t slot, const PlayerInfo *info);
uint8_t ROSTER_GetPitcherEnergy(int32_t team, int32_t slot);
void ROSTER_PutPitcherEnergy(int32_t team, int32_t slot, uint8_t energy);

int32_t ROSTER_SortKey(int32_t team, int32_t slot);
int32_t ROSTER_GetBaseUniform(int32_t team, int32_t slot);
void ROSTER_AssignUniform(int32_t team, int32_t slot);
// Exchanges two players of different clubs: each leaves his roster (the later slots move up) and
// enters the other's at the place his sort key gives, with a free uniform number. Nothing
// happens for one club or an empty slot.
void ROSTER_MovePlayer(int32_t teamA, int32_t slotA, int32_t teamB, int32_t slotB);
int32_t ROSTER_TradeKeepsTeamsValid(int32_t teamA, int32_t slotA, int32_t teamB, int32_t slotB);
void ROSTER_ResetToStock();
void ROSTER_ClearSeasonTables();
void ROSTER_SortCreatedTeam();
void ROSTER_DeleteCreatedPlayer(int32_t id);
void ROSTER_ListByPosition(PairList *list);
void ROSTER_PairListRemove(PairList *list, int32_t n);
void TRADE_RewriteFourRosters(const int32_t team4Teams[25], const int32_t team4Slots[25],
                              const int32_t team19Teams[25], const int32_t team19Slots[25],
                              const PairList *pool);
// The 25 player ids as the roster of all-star club 30 or 31 (any other club is left alone), each
// player's position code recorded for the club, the uniforms made free, the rosters marked
// edited.
void ROSTER_SetAllStarTeam(const int32_t ids[25], int32_t team);

// Field helpers of PlayerInfo.
inline int32_t INFO_Position(const PlayerInfo &p) {
    return int32_t((p.words[1] >> 13) & 15);
}
inline int32_t INFO_Uniform(const PlayerInfo &p) {
    return int32_t((p.words[1] >> 3) & 127);
}
inline int32_t INFO_Team(const PlayerInfo &p) {
    return int32_t((p.words[3] >> 6) & 255);
}
inline bool INFO_ThrowsLeft(const PlayerInfo &p) {
    return (p.words[1] >> 20) & 1;
}
