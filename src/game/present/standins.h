// Least bodies of the presentation's parts that are still to come: the figures and the scene's
// draw lists, the crowd's picture, the insets, markers, shadows and fireworks. Each is under its
// own name and does the least that lets a game be shown: the layers draw nothing.
#pragma once

#include <cstdint>

struct R3dView;

void CROWD_Draw();
void DISPLAY_PoseFigures();
void DISPLAY_SetupRunnerInsets();
void DISPLAY_DrawRunnerInsets(const uint32_t runners[3], const R3dView &view);
void SCENE_BuildDrawLists(const R3dView &view, const uint32_t runners[3]);
void SCENE_SpinBall();
void SCENE_DrawFigures(const R3dView &view, int32_t base);
void JERSEY_UpdateAll();
void DISPLAY_DrawShadows(const R3dView &view, int32_t base);
void DISPLAY_DrawControlMarkers(const R3dView &view);
void DISPLAY_DrawFireworks(const R3dView &view);
void DISPLAY_DrawOffscreenMarkers(const R3dView &view);

// The shape the runner insets are laid out by (its width and height).
void STADIUM_InsetShapeSize(int32_t *width, int32_t *height);
// The shadow mode and radius the painters read; the far ball's dot size; the ball's rotation
// and scale; the fireworks' start flag.
extern int32_t gShadowMode, gShadowRadius;
extern int32_t gFarBallDot;
extern int32_t gBallRotation[3], gBallScale;
extern int32_t gFireworksStart;
