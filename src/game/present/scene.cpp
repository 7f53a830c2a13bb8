#include "game/present/scene.h"

#include "game/play/padrecord.h"

namespace {
int32_t gCrowd = 400;
int32_t gFarOwn = 0, gFarOther = 0, gSector = 0;
int32_t gTarget = 0;
uint32_t gRecorded = 0;
SceneRecord gScene{};

void ClampCrowd() {
    gCrowd = gCrowd < 400 ? 400 : gCrowd > 1233 ? 1233 : gCrowd;
}
} // namespace

void CROWD_AddLevel(int32_t amount) {
    gCrowd += amount;
    ClampCrowd();
}
void CROWD_AddExcitement(int32_t amount, int32_t sideRule, int32_t mode) {
    ++gScene.excitements;
    gScene.excitementAmount = amount;
    gScene.excitementRule = sideRule;
    gScene.excitementMode = mode;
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
int32_t CAM_ModeFor(const PadRecord *pad) {
    // This machine's pads (devices 0..4, or any when the pad is unknown) follow its camera.
    if (!pad || (pad->deviceWord & PADDEV_INDEXMASK) < 5) return gFarOwn;
    return gFarOther;
}
int32_t CAM_UpdateSectorChoice() {
    return gSector;
}
void CAM_SetViewAnswers(int32_t farOwn, int32_t farOther, int32_t sector) {
    gFarOwn = farOwn;
    gFarOther = farOther;
    gSector = sector;
}
void CAM_SetTarget(int32_t target) {
    gTarget = target;
}
int32_t CAM_HomeRunCamRequests() {
    return int32_t(gScene.homeRunCams);
}
int32_t CAM_Target() {
    return gTarget;
}

void CAM_RequestWideCam() {
    ++gScene.wideCams;
}
void CAM_RequestHomeRunCam() {
    ++gScene.homeRunCams;
}
void CAM_StartOpeningSweep() {
    ++gScene.openingSweeps;
}
void CAM_RequestCelebrationCam(int32_t kind) {
    ++gScene.celebrationCams;
    gScene.celebrationKind = kind;
}
SceneRecord &SCENE_Record() {
    return gScene;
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
