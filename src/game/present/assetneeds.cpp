#include "game/present/assetneeds.h"

int32_t gScreenWidth = 640, gScreenHeight = 480, gScreenDepth = 8;

void CROWD_BindTexture(const char *, TextureEntry *) {}
void CROWD_SetupTextures() {}
const void *CrowdInfo(int32_t) {
    return nullptr;
}
