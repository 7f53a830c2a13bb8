// Lineup cards: each team's players by position, batting order and four-man rotation, kept in
// the lineup-card table at the end of LeagueData and started from the default card files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

constexpr size_t kCardTableSize = sizeof(LineupCard) * kCardTeams; // 1,820
constexpr const char kCardsVsRightFile[] = "zlc_vrhp.dat";
constexpr const char kCardsVsLeftFile[] = "zlc_vlhp.dat";

// Loads the card file against right-handed starters into dest (1,820 bytes); the program
// stops with a message naming the file when it is missing, of another size or unsound.
void LINEUP_LoadDefaultCardsTo(LineupCard *dest);
// The same into the league's card table; both default files are also kept as the card sets
// that league games choose from, and published (LINEUP_SetCardSets).
void LINEUP_LoadDefaultCards();
// The quiet form: 1 when loaded, 0 when missing or of the wrong size, -1 when a card is unsound
// (dest unchanged; why, when given, says which card and how).
int32_t LINEUP_LoadCardFile(const char *path, LineupCard *dest, char *why = nullptr,
                            size_t size = 0);
// A card table from a file is outside input: 1 when every batting order holds position codes
// 0 .. 9, each at most once, and every rotation entry in use names a pitcher of that club's
// built-in roster; else 0 and the first fault in why.
int32_t LINEUP_CheckCardTable(const LineupCard *cards, char *why, size_t size);

// The two default card sets (against left- and right-handed starters) that league games choose
// from; the start-up's card load publishes them.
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
// The current starter was not rested for his turn: he keeps it for the next game (the rotation
// turns so that he leads it and the index is left unset, which the game's advance only sets).
void LINEUP_PassOverStarter(int32_t team);
void LINEUP_PickCardsByHand(int32_t teamA, int32_t teamB);
// The season day's variation of a card: now and then a bench player or a reliever takes a
// position for the day (the library's random numbers).
void LINEUP_VaryCard(int32_t team);
