// Least bodies of the presentation's parts that are still to come: the shape the runner insets
// are laid out by. The ball's rotation and scale and the far ball's dot size are the view's.
#pragma once

#include <cstdint>

// The shape the runner insets are laid out by (its width and height).
void STADIUM_InsetShapeSize(int32_t *width, int32_t *height);
// The far ball's dot size in pixels; the ball's rotation and scale (16.16).
extern int32_t gFarBallDot;
extern int32_t gBallRotation[3], gBallScale;
