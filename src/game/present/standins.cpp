/*
 * Holds starting values for the ball's view and a fixed inset size.
 */
#include "game/present/standins.h"

int32_t gFarBallDot = 2;
int32_t gBallRotation[3] = {}, gBallScale = 0x10000;

void STADIUM_InsetShapeSize(int32_t *width, int32_t *height) {
    *width = 110;
    *height = 60;
}
