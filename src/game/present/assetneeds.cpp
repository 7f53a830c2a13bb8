#include "game/present/assetneeds.h"

void CROWD_BindTexture(const char *, TextureEntry *) {}
void CROWD_SetupTextures() {}
const void *CrowdInfo(int32_t) {
    return nullptr;
}
