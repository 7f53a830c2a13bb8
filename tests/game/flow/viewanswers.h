// The camera's answers the pads read, set by a test.
#pragma once

#include "game/present/camstate.h"
#include "game/present/camview.h"

#include <cstdint>

// The point of view of this machine's pads and of the other machine's, and the eighth of the
// compass the camera looks along.
inline void ViewAnswers(int32_t farOwn, int32_t farOther, int32_t sector) {
    CAM_SetMode(farOwn);
    CAM_SetAltMode(farOther);
    CameraState s{};
    s.heading = ((sector + 1) * 8192) & 0xFFFF;
    s.halfH = kCamHalfH;
    s.halfV = kCamHalfV;
    CAM_SetState(&s);
}
