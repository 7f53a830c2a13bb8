#include "game/present/scene.h"

namespace {
int32_t gCrowd = 400;
uint32_t gRecorded = 0;

void ClampCrowd() {
    gCrowd = gCrowd < 400 ? 400 : gCrowd > 1233 ? 1233 : gCrowd;
}
} // namespace

void DISPLAY_GameFrame() {}

void CROWD_AddLevel(int32_t amount) {
    gCrowd += amount;
    ClampCrowd();
}
void CROWD_AddExcitement(int32_t amount, int32_t, int32_t) {
    CROWD_AddLevel(amount);
}
void CROWD_UpdateNoise(int32_t) {}
void CROWD_LoadSprites() {}
void CROWD_FreeSprites() {}
void CROWD_StartNoise() {
    gCrowd = 400;
}
void CROWD_StopNoise() {}
int32_t CROWD_Level() {
    return gCrowd;
}

void CAM_FreeDefs() {}
int32_t CAM_ModeFor(const PadRecord *) {
    return 0;
}
int32_t CAM_UpdateSectorChoice() {
    return 0;
}

void REPLAY_Init() {
    gRecorded = 0;
}
void REPLAY_Free() {}
void REPLAY_Control() {}
void REPLAY_RecordTicks(uint32_t ticks) {
    gRecorded += ticks;
}
void REPLAY_Reset() {}
uint32_t REPLAY_TicksRecorded() {
    return gRecorded;
}
