// Least bodies of the presentation's parts that are still to come: the camera, the scene and
// its layers, the stadium's assets, the crowd's picture, the insets, markers, shadows and
// fireworks. Each is under its own name and does the least that lets a game be shown: the
// camera stands behind home plate, the layers draw nothing, the park has no objects.
#pragma once

#include <cstdint>

struct R3dView;

// The camera's view: heading and pitch (16-bit turns), the eye (field units) and the half
// angles of the field of view (16-bit turns).
struct CameraState {
    int32_t heading, pitch;
    int32_t eyeX, eyeY, eyeZ;
    int32_t viewX, viewY;
};
extern CameraState gCamera;

void CAM_AutoSelectView();
void CAM_Frame(uint32_t ticks);
int32_t CAM_Mode();
int32_t CAM_SectorLookup(int32_t heading, int32_t previous);
void CROWD_Draw();
void DISPLAY_PoseFigures();
void DISPLAY_SetupRunnerInsets();
void DISPLAY_DrawRunnerInsets(const uint32_t runners[3], const R3dView &view);
void SCENE_BuildDrawLists(const R3dView &view, const uint32_t runners[3]);
void SCENE_SpinBall();
void SCENE_DrawSky(const R3dView &view);
void SCENE_DrawFigures(const R3dView &view, int32_t base);
void JERSEY_UpdateAll();
void GROUND_Draw(const R3dView &view, const CameraState &camera);
void GROUND_SetSkyColour(uint32_t colour);
void OBJ_DrawLinForward(const void *object, const R3dView &view, double nearLimit);
void OBJ_DrawLinBackward(const void *object, const R3dView &view, double nearLimit);
void OBJ_DrawQuadForward(const void *object, const R3dView &view, double nearLimit);
void OBJ_DrawQuadBackward(const void *object, const R3dView &view, double nearLimit);
void DISPLAY_DrawFieldMarkings(const R3dView &view);
void DISPLAY_DrawLineScore();
void DISPLAY_DrawShadows(const R3dView &view, int32_t base);
void DISPLAY_DrawControlMarkers(const R3dView &view);
void DISPLAY_DrawFireworks(const R3dView &view);
void DISPLAY_DrawOffscreenMarkers(const R3dView &view);

// The stadium's assets: the park's objects (null while none is loaded) and the shape the insets
// are laid out by (its width and height).
void STADIUM_LoadAssets();
void STADIUM_FreeAssets();
const void *STADIUM_MoundObject();
const void *STADIUM_StadiumObject();
void STADIUM_InsetShapeSize(int32_t *width, int32_t *height);
// The shadow mode and radius and the ground quality word the painters read; the far ball's dot
// size; the ball's rotation and scale; the fireworks' start flag; the sky's cloud drift.
extern int32_t gShadowMode, gShadowRadius, gGroundQuality;
extern int32_t gFarBallDot;
extern int32_t gBallRotation[3], gBallScale;
extern int32_t gFireworksStart;
extern int32_t gCloudDrift[2];
