#include "game/present/scene.h"

namespace {
int32_t gCrowd = 400;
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
void CROWD_Stir(int32_t) {}
void CROWD_LoadSprites() {}
void CROWD_FreeSprites() {}
void CROWD_StartNoise() {
    gCrowd = 400;
}
void CROWD_StopNoise() {}
int32_t CROWD_Level() {
    return gCrowd;
}

SceneRecord &SCENE_Record() {
    return gScene;
}
