/*
 * Supplies empty bodies for the crowd, head and scene hooks; CrowdInfo answers null.
 */
#include "game/present/assetneeds.h"

void CROWD_BindTexture(const char *, TextureEntry *) {}
void CROWD_SetupTextures() {}
const void *CrowdInfo(int32_t) {
    return nullptr;
}

void HEADJERSEY_Build(const shape *, const shape *) {}
void HEADJERSEY_Free() {}

void SCENE_DrawBase(const R3dView &, int32_t, int32_t) {}
