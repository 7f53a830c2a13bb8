/*
 * Sets the starting values of the shared view settings; the dirty-rectangle calls do nothing.
 */
#include "game/present/sceneneeds.h"

int32_t gStillFrames = 0;
PlayerDetail gPlayerDetail;
int32_t gFarBallDot = 2, gBallScale = 0x10000;

void DISPLAY_DirtyRectBegin() {}
void DISPLAY_DirtyRectExtend(int32_t, int32_t) {}
void DISPLAY_DirtyRectAdd(int32_t, int32_t, int32_t, int32_t) {}
