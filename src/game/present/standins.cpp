#include "game/present/standins.h"

#include "game/present/r3d.h"

// Behind home plate at the height of a man, looking out to centre field, a little down.
CameraState gCamera{8192, -600, 160, 96, -160, 5461, 4096};

int32_t gShadowMode = 1, gShadowRadius = 2880, gGroundQuality = 0;
int32_t gFarBallDot = 2;
int32_t gBallRotation[3] = {}, gBallScale = 0x10000;
int32_t gFireworksStart = 1;

void CAM_Frame(uint32_t) {}
void CROWD_Draw() {}
void DISPLAY_PoseFigures() {}
void DISPLAY_SetupRunnerInsets() {}
void DISPLAY_DrawRunnerInsets(const uint32_t *, const R3dView &) {}
void SCENE_BuildDrawLists(const R3dView &, const uint32_t *) {}
void SCENE_SpinBall() {}
void SCENE_DrawSky(const R3dView &) {}
void SCENE_DrawFigures(const R3dView &, int32_t) {}
void JERSEY_UpdateAll() {}
void GROUND_Draw(const R3dView &, const CameraState &) {}
void OBJ_DrawLinForward(const void *, const R3dView &, double) {}
void OBJ_DrawLinBackward(const void *, const R3dView &, double) {}
void OBJ_DrawQuadForward(const void *, const R3dView &, double) {}
void OBJ_DrawQuadBackward(const void *, const R3dView &, double) {}
void DISPLAY_DrawShadows(const R3dView &, int32_t) {}
void DISPLAY_DrawControlMarkers(const R3dView &) {}
void DISPLAY_DrawFireworks(const R3dView &) {}
void DISPLAY_DrawOffscreenMarkers(const R3dView &) {}

const void *STADIUM_MoundObject() {
    return nullptr;
}
const void *STADIUM_StadiumObject() {
    return nullptr;
}
void STADIUM_InsetShapeSize(int32_t *width, int32_t *height) {
    *width = 110;
    *height = 60;
}
