#include "game/present/standins.h"

#include "game/present/r3d.h"

int32_t gShadowMode = 1, gShadowRadius = 2880;
int32_t gFarBallDot = 2;
int32_t gBallRotation[3] = {}, gBallScale = 0x10000;
int32_t gFireworksStart = 1;

void CROWD_Draw() {}
void DISPLAY_PoseFigures() {}
void DISPLAY_SetupRunnerInsets() {}
void DISPLAY_DrawRunnerInsets(const uint32_t *, const R3dView &) {}
void SCENE_BuildDrawLists(const R3dView &, const uint32_t *) {}
void SCENE_SpinBall() {}
void SCENE_DrawFigures(const R3dView &, int32_t) {}
void JERSEY_UpdateAll() {}
void DISPLAY_DrawShadows(const R3dView &, int32_t) {}
void DISPLAY_DrawControlMarkers(const R3dView &) {}
void DISPLAY_DrawFireworks(const R3dView &) {}
void DISPLAY_DrawOffscreenMarkers(const R3dView &) {}

void STADIUM_InsetShapeSize(int32_t *width, int32_t *height) {
    *width = 110;
    *height = 60;
}
