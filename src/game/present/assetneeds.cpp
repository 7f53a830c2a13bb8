#include "game/present/assetneeds.h"

int32_t gScreenWidth = 640, gScreenHeight = 480, gScreenDepth = 8;


void HEADJERSEY_Build(const shape *, const shape *) {}
void HEADJERSEY_Free() {}

void SCENE_DrawBase(const R3dView &, int32_t, int32_t) {}
