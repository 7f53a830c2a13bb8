// Pitchers of record and the celebration are not built yet: no decisions are recorded, no
// pitcher warms up, and the celebration is over at once.
#include "game/play/bullpen.h"

void PITCH_InitBullpen() {}
void PITCH_NewPitcher(FieldPlayer *) {}
void PITCH_TrackLead(int32_t) {}
void PITCH_NoteSaveSituation(int32_t, int32_t) {}
void PITCH_CheckSave(int32_t, int32_t) {}
int32_t PITCH_BestReliever(int32_t) {
    return -1;
}
void PITCH_CreditComplete(int32_t) {}
void PITCH_SaveOrBlown(int32_t, int32_t) {}
void PITCH_EndOfGame(int32_t) {}
int32_t PITCH_SetWarmUp(int32_t, int32_t, int32_t) {
    return 0;
}
void PITCH_MakeReady(int32_t, int32_t) {}
void PITCH_BullpenTick() {}
void PLAY_CelebrationGather(int32_t) {}
int32_t PLAY_SeriesWinnerCelebration() {
    return 1;
}
