// Pitchers of record, saves and the bullpen's readiness; the series winners' celebration.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

struct FieldPlayer;

constexpr uint8_t kNoPitcherOfRecord = 63;

// Pitchers of record and save bookkeeping in the in-game state block (roster slots).
struct BullpenState {
    uint8_t starter[2];
    uint8_t current[2];
    uint8_t winCandidate[2];  // 63 none
    uint8_t lossCandidate[2]; // 63 none
    uint8_t saveCandidate;    // 63 none
    uint8_t saveStatus[2];    // 0, 1, 3 blown
    uint8_t pitcherChanged;
    uint8_t results[4]; // winner slot and side, loser slot and side
};

void PITCH_InitBullpen();
void PITCH_NewPitcher(FieldPlayer *figure);
void PITCH_TrackLead(int32_t losingPitcherSlot);
void PITCH_NoteSaveSituation(int32_t side, int32_t slot);
void PITCH_CheckSave(int32_t side, int32_t slot);
int32_t PITCH_BestReliever(int32_t side); // roster slot
void PITCH_CreditComplete(int32_t side);
void PITCH_SaveOrBlown(int32_t side, int32_t winnerSlot);
void PITCH_EndOfGame(int32_t winningSide);
int32_t PITCH_SetWarmUp(int32_t mode, int32_t side, int32_t slot); // 1 changed, 0 refused
void PITCH_MakeReady(int32_t side, int32_t slot);
void PITCH_BullpenTick();

// The series winners' celebration.
void PLAY_CelebrationGather(int32_t side);
int32_t PLAY_SeriesWinnerCelebration(); // 0 while running, 1 when done
