// What the figure painters and the draw lists take from the game view: the still-camera count,
// the dirty-rectangle calls and the player detail distances. Each has its least working body
// here until the game view's modules stand.
#pragma once

#include <cstdint>

// Frames the camera has stood still for (0 while it moves).
extern int32_t gStillFrames;

void DISPLAY_DirtyRectBegin();
void DISPLAY_DirtyRectExtend(int32_t x, int32_t y);
void DISPLAY_DirtyRectAdd(int32_t x, int32_t y, int32_t w, int32_t h);

// The figures' level-of-detail distances (near, middle, far), in 64ths of the distance measure.
struct PlayerDetail {
    int32_t nearDistance = 20, middleDistance = 40, farDistance = 110;
};
extern PlayerDetail gPlayerDetail;

// The far ball's dot size in pixels and the ball's scale (16.16).
extern int32_t gFarBallDot, gBallScale;
