// The camera's state and its transitions.
//
// The view that the 3D transforms read each frame is the current CameraState. A shot either sets
// it at once (a cut) or starts a transition: every channel (eye x, y, z, heading, pitch and the
// two half-angles) then follows its own cubic Hermite curve from where it is, with its present
// speed, to the new value, arriving with the new value's speed. Angles are 16-bit turns held in
// 32-bit words (65,536 to the turn, heading 0 looks along +z).
#pragma once

#include <cstdint>

struct PadRecord;

struct CameraState {
    int32_t heading, pitch;   // pitch below 0 looks down, -16,384 straight down
    int32_t eyeX, eyeY, eyeZ; // field units
    int32_t halfH, halfV;     // half-angles of the view, 5,461 and 4,187 by default
    int32_t velHeading, velPitch, velX, velY, velZ; // change a frame
};

constexpr int32_t kCamHalfH = 5461;
constexpr int32_t kCamHalfV = 4187;

// One channel's cubic: a t^3 + b t^2 + c t + d, t in 16.16 from 0 to 1.
struct CamCubic {
    int32_t a, b, c, d;
};

// The current state (what is drawn) and the target (where a transition ends).
CameraState &CAM_Current();
const CameraState &CAM_Target();

// Current state all zeros with the default half-angles, no transition, target = current.
void CAM_ResetView();
// A cut: the given state (or the stored target) becomes target and current.
void CAM_SetState(const CameraState *state);
// Replaces the current state only; the target and a running transition stay.
void CAM_SetCurrentState(const CameraState &state);
void CAM_StartTransition(const CameraState &target);
// Advances a running transition by dt (progress += dt x 256 of 65,536).
void CAM_AdvanceTransition(int32_t dt);
void CAM_ApplyTransition();
// Channel masks of the next transitions: eye (x, y, z) and angle (heading, pitch) words, each
// null for all channels; a pointer equal to kCamMaskKeep leaves that mask as it is.
extern const int32_t *const kCamMaskKeep;
void CAM_SetTransitionMasks(const int32_t *eyeMask, const int32_t *angleMask);
// Progress 0..65,535, or -1 while no transition runs.
int32_t CAM_GetBlendProgress();

CamCubic CAM_HermiteCoeffs(int32_t p0, int32_t p1, int32_t m0, int32_t m1);
int32_t CAM_HermiteValue(const CamCubic &cubic, int32_t t);
int32_t CAM_HermiteSlope(const CamCubic &cubic, int32_t t);

// The eighth of the compass (0..7) a heading looks along, holding the current choice on the
// border sectors.
int32_t CAM_SectorLookup(int32_t heading, int32_t current);
int32_t CAM_UpdateSectorChoice();
// The eighth a pad's directions point at (0..7), 8 for none or contradictory.
int32_t CAM_DecodePadDirection(const PadRecord *pad);

// 16.16 product rounded to nearest (bit 15 added before the shift), in 64 bits.
inline int32_t CAM_FxMul(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * b + 0x8000) >> 16);
}
