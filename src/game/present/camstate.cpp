/*
 * Holds the current view, the target it is heading for and seven cubic curves that carry one to
 * the other. CAM_StartTransition builds the curves from the current view and its speed,
 * CAM_AdvanceTransition moves the shared progress along them, and CAM_ApplyTransition writes their
 * values into the current view; at the end the target itself is copied in. A progress of -1 marks
 * that no transition runs, and cuts and resets put it back to that.
 */
#include "game/present/camstate.h"

#include "game/play/padrecord.h"

#include <algorithm>

namespace {

CameraState gCurrent{};
CameraState gTarget{};
CamCubic gCubics[7]{}; // eye x, y, z, heading, pitch, half h, half v
int32_t gProgress = -1;
// The pointers are kept, not the words behind them, and are read through at each step of a move,
// so the arrays must outlive their use here.
const int32_t *gEyeMask = nullptr;
const int32_t *gAngleMask = nullptr;
int32_t gSectorChoice = 0;

const int32_t kMaskKeepWord = 0;

constexpr int8_t kSectorTable[32] = {7, 7, -1, 0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3,
                                     3, 3, -1, 4, 4, 4, -1, 5, 5, 5, -1, 6, 6, 6, -1, 7};
constexpr uint8_t kPadDirections[16] = {8, 0, 4, 8, 2, 1, 3, 8, 6, 7, 5, 8, 8, 8, 8, 8};

int32_t Low16(int32_t v) {
    return v & 0xFFFF;
}

// Upper 16 bits cleared, then taken to -32,767..32,768.
int32_t Signed16(int32_t v) {
    v &= 0xFFFF;
    return v > 32768 ? v - 65536 : v;
}

// The velocities come along too, so the next move sets off with the speed this target asked for on
// arrival. Angles are reduced to 0..65,535 in the current copy only.
void CopyTargetToCurrent() {
    gCurrent = gTarget;
    gCurrent.heading = Low16(gCurrent.heading);
    gCurrent.pitch = Low16(gCurrent.pitch);
}

} // namespace

const int32_t *const kCamMaskKeep = &kMaskKeepWord;

CameraState &CAM_Current() {
    return gCurrent;
}
const CameraState &CAM_Target() {
    return gTarget;
}

void CAM_ResetView() {
    gCurrent = CameraState{};
    gCurrent.halfH = kCamHalfH;
    gCurrent.halfV = kCamHalfV;
    gProgress = -1;
    gTarget = gCurrent;
}

void CAM_SetState(const CameraState *state) {
    if (state) gTarget = *state;
    CopyTargetToCurrent();
    gProgress = -1;
}

void CAM_SetCurrentState(const CameraState &state) {
    gCurrent = state;
}

// With p0 = 0, p1 = 100 and both slopes 0 this gives a = -200, b = 300, c = 0, d = 0, which
// CAM_HermiteValue turns into 50 at t = 32,768.
CamCubic CAM_HermiteCoeffs(int32_t p0, int32_t p1, int32_t m0, int32_t m1) {
    // Wrapping arithmetic: the words are 32-bit as the camera's cubics always were.
    const auto w = [](int64_t v) { return int32_t(uint32_t(v)); };
    return CamCubic{w(2LL * p0 - 2LL * p1 + m0 + m1), w(-3LL * p0 + 3LL * p1 - 2LL * m0 - m1), m0,
                    p0};
}

// The cubics' words wrap at 32 bits as the camera's always did: products and sums are worked in
// 64 bits and taken back to 32 at each step.
namespace {
int32_t Wrap(int64_t v) {
    return int32_t(uint32_t(uint64_t(v)));
}
// The first factor is 64 bits wide because CAM_HermiteSlope passes 3a unwrapped; even 3 x 2^31 x
// 65,536 fits.
int32_t FxMulWrap(int64_t a, int32_t t) {
    return Wrap((a * t + 0x8000) >> 16);
}
} // namespace

int32_t CAM_HermiteValue(const CamCubic &k, int32_t t) {
    int32_t v = Wrap(int64_t(FxMulWrap(k.a, t)) + k.b);
    v = Wrap(int64_t(FxMulWrap(v, t)) + k.c);
    return Wrap(int64_t(FxMulWrap(v, t)) + k.d);
}

int32_t CAM_HermiteSlope(const CamCubic &k, int32_t t) {
    const int32_t v = Wrap(int64_t(FxMulWrap(3 * int64_t(k.a), t)) + 2 * int64_t(k.b));
    return Wrap(int64_t(FxMulWrap(v, t)) + k.c);
}

void CAM_StartTransition(const CameraState &target) {
    const CameraState &o = gTarget;
    // Velocities are not compared, so a target that differs only in them counts as the same and
    // leaves a running move alone.
    if (o.heading == target.heading && o.pitch == target.pitch && o.eyeX == target.eyeX &&
        o.eyeY == target.eyeY && o.eyeZ == target.eyeZ && o.halfH == target.halfH &&
        o.halfV == target.halfV)
        return;
    gTarget = target;
    int32_t halfSlopeH = 0, halfSlopeV = 0;
    // In mid-move the stored velocities are out of date, so the present speed is read off the old
    // curves before they are replaced below; otherwise the view would jerk. The half-angles have
    // no velocity fields and use locals, which stay 0 when starting from rest.
    if (gProgress != -1) {
        gCurrent.velX = CAM_HermiteSlope(gCubics[0], gProgress);
        gCurrent.velY = CAM_HermiteSlope(gCubics[1], gProgress);
        gCurrent.velZ = CAM_HermiteSlope(gCubics[2], gProgress);
        gCurrent.velHeading = CAM_HermiteSlope(gCubics[3], gProgress);
        gCurrent.velPitch = CAM_HermiteSlope(gCubics[4], gProgress);
        halfSlopeH = CAM_HermiteSlope(gCubics[5], gProgress);
        halfSlopeV = CAM_HermiteSlope(gCubics[6], gProgress);
    }
    // Angles go the shorter way round.
    gCurrent.heading = Signed16(gCurrent.heading);
    gCurrent.pitch = Signed16(gCurrent.pitch);
    gTarget.heading = Signed16(gTarget.heading);
    gTarget.pitch = Signed16(gTarget.pitch);
    auto shorter = [](int32_t current, int32_t &target) {
        // From -5,536 to 30,000 is 35,536 the long way, so the target becomes -35,536 and the move
        // covers 30,000 backwards. CopyTargetToCurrent later masks that to 30,000 again.
        if (target - current > 32768)
            target -= 65536;
        else if (target - current < -32768)
            target += 65536;
    };
    shorter(gCurrent.heading, gTarget.heading);
    shorter(gCurrent.pitch, gTarget.pitch);

    const CameraState &c = gCurrent, &t = gTarget;
    gCubics[0] = CAM_HermiteCoeffs(c.eyeX, t.eyeX, c.velX, t.velX);
    gCubics[1] = CAM_HermiteCoeffs(c.eyeY, t.eyeY, c.velY, t.velY);
    gCubics[2] = CAM_HermiteCoeffs(c.eyeZ, t.eyeZ, c.velZ, t.velZ);
    gCubics[3] = CAM_HermiteCoeffs(c.heading, t.heading, c.velHeading, t.velHeading);
    gCubics[4] = CAM_HermiteCoeffs(c.pitch, t.pitch, c.velPitch, t.velPitch);
    gCubics[5] = CAM_HermiteCoeffs(c.halfH, t.halfH, halfSlopeH, 0);
    gCubics[6] = CAM_HermiteCoeffs(c.halfV, t.halfV, halfSlopeV, 0);
    gProgress = 0;
}

void CAM_AdvanceTransition(int32_t dt) {
    if (gProgress == -1) return;
    // A rate read from a camera file can be anything: the sum is kept in 64 bits and a move
    // never runs backwards past its start (-1 would read as "no transition").
    const int64_t progress = std::max<int64_t>(0, int64_t(gProgress) + int64_t(dt) * 256);
    gProgress = progress >= 65536 ? 65536 : int32_t(progress);
    if (gProgress >= 65536) {
        // Landing on the stored target avoids rounding left by the curves. It fills every channel,
        // including those masked out during the move.
        CopyTargetToCurrent();
        gProgress = -1;
        return;
    }
    CAM_ApplyTransition();
}

// Needs a running transition, as progress is used directly as the curve parameter. The half-angles
// have no mask and always move.
void CAM_ApplyTransition() {
    const int32_t t = gProgress;
    int32_t *eye[3] = {&gCurrent.eyeX, &gCurrent.eyeY, &gCurrent.eyeZ};
    for (int i = 0; i < 3; ++i)
        if (!gEyeMask || gEyeMask[i]) *eye[i] = CAM_HermiteValue(gCubics[i], t);
    if (!gAngleMask || gAngleMask[0]) gCurrent.heading = CAM_HermiteValue(gCubics[3], t);
    if (!gAngleMask || gAngleMask[1]) gCurrent.pitch = CAM_HermiteValue(gCubics[4], t);
    gCurrent.halfH = CAM_HermiteValue(gCubics[5], t);
    gCurrent.halfV = CAM_HermiteValue(gCubics[6], t);
}

void CAM_SetTransitionMasks(const int32_t *eyeMask, const int32_t *angleMask) {
    if (eyeMask != kCamMaskKeep) gEyeMask = eyeMask;
    if (angleMask != kCamMaskKeep) gAngleMask = angleMask;
}

int32_t CAM_GetBlendProgress() {
    return gProgress;
}

int32_t CAM_SectorLookup(int32_t heading, int32_t current) {
    const int32_t i = (heading & 65534) / 2048;
    if (kSectorTable[i] != -1) return kSectorTable[i];
    // Heading 4,096 gives entry 2, a border between 7 and 0: a current choice of 0 or 7 is held,
    // and another falls to 7. Adding 31 or 1 under the mask wraps round the table's ends.
    const int32_t before = kSectorTable[(i + 31) & 31], after = kSectorTable[(i + 1) & 31];
    if (current == -1) return before;
    if (current == before || current == after) return current;
    return before;
}

int32_t CAM_UpdateSectorChoice() {
    gSectorChoice = CAM_SectorLookup(gCurrent.heading, gSectorChoice);
    return gSectorChoice;
}

// The low four bits pair up as opposites, 1 with 2 and 4 with 8: bits 1 and 4 together give 1,
// while 1 and 2 together give 8.
int32_t CAM_DecodePadDirection(const PadRecord *pad) {
    return pad ? kPadDirections[pad->held & 15] : 8;
}
