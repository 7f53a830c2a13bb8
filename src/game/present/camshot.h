// Shot evaluation: one camera definition turned into this frame's camera state.
//
// The eye is placed relative to an anchor point and the ball axis by axis, kept inside the
// definition's boundary and smoothed with a damped spring; the camera is aimed by a heading mode
// and a pitch mode and its view width set; then it cuts to the result or moves there by a
// transition. A shot that stays the same is evaluated again every frame, so a camera that
// follows the ball is one definition evaluated over and over. All integer fixed point.
#pragma once

#include <cstdint>

#include "game/present/camstate.h"

struct CameraDef;
struct FieldPoint;

void CAM_ApplyDef(CameraDef *def, int32_t ticks);
// Heading and pitch toward the look pair remembered by the last heading-mode-3 shot.
void CAM_AimBetween(CameraState &state);
void CAM_AimAt(CameraState &state, const FieldPoint &point);
// The velocity change of a damped spring pulling value toward target over min(ticks, 6) x 10
// sub-steps, the velocity held within lowest..highest.
int32_t CAM_SpringStep(int32_t value, int32_t target, int32_t velocity, int32_t lowest,
                       int32_t highest, int32_t ticks);
int32_t CAM_ClampArc(int32_t angle, int32_t start, int32_t end);
int32_t CAM_UnwrapAngle(int32_t angle, int32_t reference);
// The working state the evaluation writes into.
CameraState &CAM_WorkingState();
