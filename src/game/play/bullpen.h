// Pitchers of record, saves and the bullpen's readiness; the series winners' celebration.
//
// Per side the block keeps who started, who pitches now, who is in line for the win and the
// loss, whether the pitcher now in the game entered in a save situation, and one save
// candidate. Each pitcher (a roster slot whose natural position is 1, reached through the
// side's roster-slot to pitcher map) has a condition word of marks and, in his game ratings,
// a warm-up bit and a readiness 0..31 (7 ready, 31 fully warm). At the end of the game these
// decide the win, the loss, the save or blown save, complete games, shutouts and quality starts.
//
// Roster slots are checked wherever they come from (identity words carry 0..31; the lists have
// 25 entries): a slot outside 0..24 or without a pitcher entry is no pitcher, 63 is none.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"

struct FieldPlayer;

constexpr uint8_t kNoPitcherOfRecord = 63;

// A pitcher's condition word.
enum : uint32_t {
    PCOND_AHEAD = 1u << 0,        // entered with his side ahead: a save candidate
    PCOND_LOSTDECISION = 1u << 1, // passed over for the win or the save
    PCOND_CLOSE = 1u << 2,        // entered with a lead of at most 3 runs
    PCOND_TYING = 1u << 3,        // entered with a larger lead but the tying run near
    PCOND_SAVEMARKS = PCOND_AHEAD | PCOND_CLOSE | PCOND_TYING,
};
// Save status of the pitcher now in the game.
enum : uint8_t { SAVE_NONE = 0, SAVE_SITUATION = 1, SAVE_BLOWN = 3 };
constexpr uint32_t kReadyReadiness = 7;
constexpr uint32_t kFullReadiness = 31;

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

// A side's pitcher: his game ratings and condition word (null when the roster slot is out of
// range or holds no pitcher entry), whether the slot holds a pitcher, his outs in this game.
GameRatings *PITCH_RatingsOf(int32_t side, int32_t slot);
uint32_t *PITCH_ConditionOf(int32_t side, int32_t slot);
int32_t PITCH_IsPitcher(int32_t side, int32_t slot);
// The identity the statistics code names a side's roster slot by.
int32_t PITCH_FigureId(int32_t side, int32_t slot);
// The bases 1..3 with a runner on them (the runner slots' current bases).
int32_t PITCH_OccupiedBases();

// Game set-up: readiness and warm-up cleared for every pitcher, nobody in line for a decision;
// a side whose pitcher's slot holds a pitcher has him as starter and current pitcher, credited
// with a game pitched and ready.
void PITCH_InitBullpen();
void PITCH_NewPitcher(FieldPlayer *figure);
// After every run: level scores (or 63) clear every candidate and save mark; a side going one
// run ahead puts its pitcher in line for the win and the other side's losing pitcher (the
// argument) in line for the loss. A fielding side that loses its lead while its pitcher is in
// a save situation has blown it.
void PITCH_TrackLead(int32_t losingPitcherSlot);
// The save marks of a pitcher entering: with his side ahead, the lead less the runners on base
// (occupied, when his side fields) decides the close or the tying-run mark.
void PITCH_MarkSaveEntry(int32_t side, int32_t slot, int32_t occupied);
void PITCH_NoteSaveSituation(int32_t side, int32_t slot); // occupied from the runner slots
// A pitcher leaving: 1 when his save mark survives his outs and runs (he becomes the save
// candidate), else 0.
int32_t PITCH_TestSaveMarks(int32_t side, int32_t slot);
// The same, and a starter who went deep enough is credited a quality start.
void PITCH_CheckSave(int32_t side, int32_t slot);
// The best of the side's save candidates by his game (outs, strikeouts, put-outs and assists,
// less four per run and two per walk; above 0, the highest, the earlier slot on a tie), else
// the starter.
int32_t PITCH_BestReliever(int32_t side);
void PITCH_CreditComplete(int32_t side);
void PITCH_SaveOrBlown(int32_t side, int32_t winnerSlot);
// Complete games and shutouts, the win and the loss, the save or blown save. A tie (level
// scores or a side outside 0..1) decides nothing; a candidate of 63 is credited nothing.
void PITCH_EndOfGame(int32_t winningSide);
// Mode 0 stops, 1 starts, 2 toggles warming up: 1 done, 0 refused (conditions off, the pitcher
// on the mound, a third pitcher while two warm up, no pitcher).
int32_t PITCH_SetWarmUp(int32_t mode, int32_t side, int32_t slot);
void PITCH_MakeReady(int32_t side, int32_t slot);
// Once at the end of every play (not in practice): the pitcher on the mound keeps or gets
// ready, the bullpen warms up or cools down, and warming beyond ready costs arm strength.
void PITCH_BullpenTick();

// The series winners' celebration.
void PLAY_CelebrationGather(int32_t side);
int32_t PLAY_SeriesWinnerCelebration(); // 0 while running, 1 when done
