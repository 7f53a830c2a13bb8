// Lineup cards: each team's players by position, batting order and four-man rotation, kept in
// the lineup-card table at the end of LeagueData and started from the default card files.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

constexpr size_t kCardTableSize = sizeof(LineupCard) * kCardTeams; // 1,820
constexpr const char kCardsVsRightFile[] = "zlc_vrhp.dat";
constexpr const char kCardsVsLeftFile[] = "zlc_vlhp.dat";

// Loads the card file against right-handed starters into dest (1,820 bytes); the program
// stops with a message naming the file when it is missing or of another size.
void LINEUP_LoadDefaultCardsTo(LineupCard *dest);
void LINEUP_LoadDefaultCards();
// The quiet form: 1 when loaded, 0 when missing or of the wrong size.
int32_t LINEUP_LoadCardFile(const char *path, LineupCard *dest);

// The two default card sets (against left- and right-handed starters) that league games choose
// from; the front end's art set-up publishes them.
void LINEUP_SetCardSets(const LineupCard *vsLeft, const LineupCard *vsRight);

void LINEUP_SetBattingOrder(int32_t team, const int32_t ids[10], const uint8_t codes[9]);
void LINEUP_GetCardPlayers(int32_t team, int32_t out[10]);
void LINEUP_GetGameBattingOrder(int32_t team, uint8_t out[10]);
// Answers the count (0 .. 4) and its ids.
int32_t LINEUP_GetRotation(int32_t team, int32_t ids[4], int32_t *count);
void LINEUP_SetRotation(int32_t team, const int32_t *ids, int32_t n);
void LINEUP_OrderRotation(const int32_t ids[4], int32_t team);
int32_t LINEUP_IsOnRoster(int32_t id, int32_t team);
int32_t LINEUP_IsInRotation(int32_t team, int32_t id);
int32_t LINEUP_SlotIsInRotation(int32_t team, int32_t slot);
// The first pitcher in roster order who is not in the rotation; -1 when there is none.
int32_t LINEUP_PickRotationPitcher(int32_t team);
void LINEUP_CheckRotation(int32_t team);
int32_t LINEUP_NextStarter(int32_t team);
void LINEUP_AdvanceRotation(int32_t team);
void LINEUP_PickCardsByHand(int32_t teamA, int32_t teamB);
// The season day's variation of a card: now and then a bench player or a reliever takes a
// position for the day (the library's random numbers).
void LINEUP_VaryCard(int32_t team);
