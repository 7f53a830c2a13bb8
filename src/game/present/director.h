// The camera director: which definition places the camera for the current view kind, and the
// cameras of its own (the overhead view, the free camera steered by joystick 0, the replay's
// manual camera steered by the pause menu's pad, the TV director that cuts between broadcast
// shots, and the Locked zones).
#pragma once

#include <cstdint>

struct CameraDef;

void CAM_Director(int32_t ticks);
// The grid definition of a row (0 batting, 1..3 fielding), level and point of view, turned to
// the aerial level or the reverse shot where the ball asks for it.
CameraDef *CAM_LevelShot(int32_t row, int32_t level, int32_t side);
void CAM_ChooseNamedShot(int32_t ticks);
// 1 when it placed the camera.
int32_t CAM_TvDirector(int32_t ticks);
CameraDef *CAM_TvShotDef(int32_t kind);
// The Locked zone (0..6) of a point, holding the current zone near its borders.
int32_t CAM_LockedZone(int32_t x, int32_t z, int32_t current);
void CAM_UpdateLockedZone(int32_t useCatchPoint);
void CAM_LockedCamera(int32_t ticks);
void CAM_OverheadView();
void CAM_FreeCamera();
void CAM_ManualCamera();

// The manual camera's own state, and the free camera's (tests and the replay caption).
struct CameraState;
CameraState &CAM_ManualState();
CameraState &CAM_FreeState();
