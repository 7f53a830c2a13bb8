/*
 * Works out a camera state (eye, heading, pitch, half-angles and speeds) from a definition and the
 * live match. CAM_ApplyDef resolves the reference points, picks a target for each eye axis, moves
 * the eye by springs or directly, confines it in Boundary, aims from the confined eye and sizes
 * the view. The result builds up in gWork and is handed on as a cut, a transition or a followed
 * state. gWork and the look pair last from call to call, so the outcome depends on earlier calls
 * as well as on the definition.
 */
#include "game/present/camshot.h"

#include <algorithm>

#include "game/play/matchstate.h"
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "lib/sys/fixmath.h"

namespace {

CameraState gWork{};
// The pair heading mode 3 aims between, taken when a new shot is applied. These point at live
// positions, so the aim follows the two things even if the reference codes would now resolve to
// others.
const FieldPoint *gLookA = nullptr, *gLookB = nullptr;

constexpr int32_t kOne = 65536;
// These values double as a marker: a definition whose spring and speed words all equal them gets
// no smoothing on that axis. The angle pair below works the same way.
constexpr int32_t kEyeSpring1 = -10 * kOne, kEyeSpring2 = 10 * kOne;
constexpr int32_t kEyeVelLow = -100 * kOne, kEyeVelHigh = 100 * kOne;
constexpr int32_t kAngleSpring1 = -10000 * kOne, kAngleSpring2 = 10000 * kOne;
constexpr int32_t kRoot2Half = 46340;  // 0.7071
constexpr int32_t kHalfVRatio = 50244; // 0.7667

// Limits that keep the evaluation's sums within 32 bits whatever a definition's springs say: the
// eye within 2^26 field units, velocities within 2^24 a frame, angles taken back by whole turns
// past 2^30. Nothing sensible comes near them.
constexpr int32_t kEyeLimit = 1 << 26;
constexpr int32_t kVelocityLimit = 1 << 24;
// Takes 64 bits so that a caller can add first and narrow afterwards; a sum formed in 32 bits
// could already have overflowed.
int32_t Within(int64_t v, int32_t limit) {
    return int32_t(v < -limit ? -limit : v > limit ? limit : v);
}
// Inside the limit the whole turns are kept, because CAM_UnwrapAngle relies on a continuous angle.
// Past it the low 16 bits give the same direction: 2^30 + 5 becomes 5.
int32_t TurnsBack(int64_t angle) {
    return angle > (1 << 30) || angle < -(1 << 30) ? int32_t(angle & 0xFFFF) : int32_t(angle);
}

// With x negated, a heading h points along (-sin h, cos h) on the ground; the signs in the eye
// modes of CAM_ApplyDef depend on this.
int32_t Heading(int32_t dx, int32_t dz) {
    return iatan2w(-dx, dz);
}

int32_t Length2(int32_t a, int32_t b) {
    return int32_t(vectorlength2d(a, b));
}

int32_t Length3(int32_t x, int32_t y, int32_t z) {
    const int32_t v[3] = {x, y, z};
    return int32_t(vectorlength3d(std::span<const int32_t, 3>(v)));
}

FieldPoint Mid(const FieldPoint &a, const FieldPoint &b) {
    return FieldPoint{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2),
                      int32_t((int64_t(a.z) + b.z) / 2)};
}

// Heading and pitch from the eye toward a point.
void Toward(const CameraState &s, const FieldPoint &p, int32_t &heading, int32_t &pitch) {
    const int32_t qx = p.x - s.eyeX, qy = p.y - s.eyeY, qz = p.z - s.eyeZ;
    heading = Heading(qx, qz);
    pitch = iatan2w(qy, Length2(qx, qz));
}

// The signed distance going the shorter way from a to b, 16-bit angles.
int32_t AngleDiff(int32_t a, int32_t b) {
    // The mask gives the way going up, and more than half a turn becomes the negative way round.
    // From 65,000 to 500 is 1,036; from 500 to 65,000 is -1,036.
    int32_t d = (b - a) & 0xFFFF;
    return d > 32768 ? d - 65536 : d;
}

// The arc push of heading mode 6: an angle near the arc's middle is pushed toward its ends.
int32_t ArcPush(int32_t angle, int32_t start, int32_t end, int32_t factor) {
    int32_t a = angle & 0xFFFF;
    const int32_t s = start & 0xFFFF;
    int32_t t = end & 0xFFFF;
    // An arc across zero is laid out straight, and the angle is lifted with it when it falls
    // inside. The arc 60,000 to 5,000 becomes 60,000 to 70,536, and the angle 2,000 becomes
    // 67,536.
    if (s > t) t += 65536;
    if (a + 65536 <= t) a += 65536;
    const int32_t half = (t - s) / 2;
    // An arc one unit wide has no half to scale by: nothing to push.
    if (half == 0) return a;
    const int32_t centre = s + half;
    // k is twice the offset from the centre as a part of the half arc, so it reaches its full 1.0
    // midway to an end. In the arc 0 to 16,384 the angle 10,240 lies 2,048 past the centre: k is
    // 0.5, and a factor of 1,000 takes 500 off. The factor's sign decides which way the angle
    // goes.
    int64_t k = int64_t(a - centre) * 131072 / half;
    k = std::clamp<int64_t>(k, -kOne, kOne);
    return a - CAM_FxMul(int32_t(k), factor);
}

// Confines the eye to a region around the bound origin, worked out in axes turned by an eighth of
// a turn. On one side of the origin the region is a box, boundRadius to either side and boundDepth
// deep; on the other it widens as a hyperbola. The height is limited apart from that.
void Boundary(CameraState &w, const CameraDef &d) {
    if (w.eyeX < d.eyeMinX) w.eyeX = d.eyeMinX;
    if (w.eyeZ > d.eyeMaxZ) w.eyeZ = d.eyeMaxZ;
    int32_t rx = w.eyeX - d.boundOriginX, rz = w.eyeZ - d.boundOriginZ;
    const int64_t r2 = int64_t(d.boundRadius) * d.boundRadius;
    // The two tests hold rx * rz to at most half the squared radius where both have the same sign.
    // With radius 1,000 and rx -500 the limit is -1,000, so an rz of -2,000 is raised to -1,000.
    // The sign tests also keep the divisors from being zero.
    if (rx < 0) {
        const int64_t limit = r2 / (2 * int64_t(rx));
        if (rz < limit) rz = Within(limit, kEyeLimit);
    }
    if (rz > 0) {
        const int64_t limit = r2 / (2 * int64_t(rz));
        if (rx > limit) rx = Within(limit, kEyeLimit);
    }
    // u runs along the diagonal and v across it. Since v² - u² equals 2 * rx * rz, the limit above
    // means v² is at most r² + u², which meets the box's width at u = 0.
    int32_t u = CAM_FxMul(rz - rx, kRoot2Half), v = CAM_FxMul(rx + rz, kRoot2Half);
    if (u <= 0) {
        v = std::clamp(v, -d.boundRadius, d.boundRadius);
        if (u < -d.boundDepth) u = -d.boundDepth;
        // Turns the limited pair back to the field's axes; outside the box half rx and rz stay as
        // the curve left them.
        rx = CAM_FxMul(v - u, kRoot2Half);
        rz = CAM_FxMul(u + v, kRoot2Half);
    }
    w.eyeX = Within(int64_t(rx) + d.boundOriginX, kEyeLimit);
    w.eyeZ = Within(int64_t(rz) + d.boundOriginZ, kEyeLimit);
    if (w.eyeY < d.eyeMinY) w.eyeY = d.eyeMinY;
    if (w.eyeY > d.eyeMaxY) w.eyeY = d.eyeMaxY;
}

} // namespace

CameraState &CAM_WorkingState() {
    return gWork;
}

// Answers the change in velocity, not a new value: the caller adds it to its velocity and then
// moves by the result. The target stands still during the call.
int32_t CAM_SpringStep(int32_t value, int32_t target, int32_t velocity, int32_t lowest,
                       int32_t highest, int32_t ticks) {
    if (ticks <= 0) return 0;
    // Ten substeps a tick, for at most six ticks, so a long pause has no more effect than six
    // ticks would.
    const int32_t n = std::min(ticks, 6) * 10;
    // 64-bit sums: the distance and the speed come from a definition's words.
    const auto mul = [](int64_t a, int32_t f) { return (a * f + 0x8000) >> 16; };
    int64_t d = int64_t(value) - target, v = velocity;
    for (int32_t i = 0; i < n; ++i) {
        // Damping grows with the speed and pull with the distance, in steps of a tenth. At rest
        // and 1,000 short of the target, a comes to -534 and the new speed to 53. d then moves by
        // the old speed, so the order of these lines matters.
        const int64_t a = mul(v, 180000) + mul(d, 35000);
        const int64_t nv = v - mul(a, 6553);
        d += mul(v, 6553);
        // Lowest first: limits given the wrong way round hold the speed at the lowest.
        v = std::max<int64_t>(lowest, std::min<int64_t>(nv, highest));
        v = std::clamp<int64_t>(v, -kVelocityLimit, kVelocityLimit);
    }
    return Within(v - velocity, kVelocityLimit * 2);
}

int32_t CAM_ClampArc(int32_t angle, int32_t start, int32_t end) {
    angle &= 0xFFFF;
    start &= 0xFFFF;
    end &= 0xFFFF;
    // An arc across zero has its end lifted a turn, which is why the next test tries the angle
    // both as it is and a turn higher.
    if (end < start) end += 65536;
    if ((angle >= start && angle <= end) || (angle + 65536 >= start && angle + 65536 <= end))
        return angle;
    // m is the middle of the gap outside the arc, and an angle goes to the nearer end. For 10,000
    // to 20,000 it is 47,768: the angle 30,000 goes to 20,000, and 50,000 goes to 10,000.
    const int32_t m = (start + end + 65536) / 2;
    if (angle > end && angle < m) return end & 0xFFFF;
    const int32_t wrapped = angle + 65536;
    if (wrapped <= end || wrapped >= m) return start;
    return end & 0xFFFF;
}

int32_t CAM_UnwrapAngle(int32_t angle, int32_t reference) {
    // The angle in whole turns nearest the reference, whichever side of it the angle starts
    // (the reference drifts past 0 and 65,536 while a shot follows something round); half a
    // turn either way is left as it is.
    const int32_t forward = (reference - angle) & 0xFFFF; // going up from the angle
    const int32_t backward = (angle - reference) & 0xFFFF;
    // The angle 500 against the reference 65,000 has 1,036 as its shorter way, so the answer is
    // 66,036: the same direction, a turn higher. A spring given the plain 500 would swing back
    // through 64,500.
    if (forward < backward) return reference - forward;
    if (backward < forward) return reference + backward;
    return angle;
}

void CAM_AimAt(CameraState &s, const FieldPoint &p) {
    Toward(s, p, s.heading, s.pitch);
}

// Uses the remembered pair, not the definition's codes. With one point it aims at that one, and
// with none it sets both angles to 0.
void CAM_AimBetween(CameraState &s) {
    if (gLookA && !gLookB) return CAM_AimAt(s, *gLookA);
    if (gLookB && !gLookA) return CAM_AimAt(s, *gLookB);
    if (!gLookA) {
        s.heading = 0;
        s.pitch = 0;
        return;
    }
    int32_t ha, pa;
    Toward(s, *gLookA, ha, pa);
    CAM_AimAt(s, Mid(*gLookA, *gLookB));
    // Keep A in view: no further from it than 7,000 across and 2,000 up or down.
    const int32_t dh = AngleDiff(ha, s.heading);
    // With A at 1,000 and the middle at 12,000 the difference is 11,000, so the heading becomes
    // 8,000. The sum may leave the 16-bit range; CAM_ApplyDef masks it afterwards.
    if (dh > 7000)
        s.heading = ha + 7000;
    else if (dh < -7000)
        s.heading = ha - 7000;
    const int32_t dp = AngleDiff(pa, s.pitch);
    if (dp > 2000)
        s.pitch = pa + 2000;
    else if (dp < -2000)
        s.pitch = pa - 2000;
}

void CAM_ApplyDef(CameraDef *def, int32_t ticks) {
    if (!def) return;
    CameraRecord &rec = CAM_Record();
    // Definitions are told apart by address: another one counts as a new shot, while the same one
    // applied again goes on with the present shot.
    if (def != rec.lastDef) rec.dirty = 1;
    rec.lastDef = def;

    const FieldPoint origin{0, 0, 0};
    const FieldPoint fixedAnchor{def->anchor[0], def->anchor[1], def->anchor[2]};
    const FieldPoint *anchor = def->anchorRef ? CAM_ResolveRef(def->anchorRef) : &fixedAnchor;
    // A reference that resolves to nothing puts the anchor at the field's origin. The point is
    // copied, so the steps below work from one position.
    const FieldPoint P = anchor ? *anchor : origin;
    const FieldPoint *A = CAM_ResolveRef(def->lookRefA);
    const FieldPoint *B = CAM_ResolveRef(def->lookRefB);
    const FieldPoint ball = gMatch.ball.ballPos;

    const int32_t dx = ball.x - P.x, dy = ball.y - P.y, dz = ball.z - P.z;
    const int32_t h1 = Heading(dx, dz);
    const int32_t dist = Length2(dx, dz);
    const int32_t e1 = iatan2w(dy, dist);

    const CameraState &cur = CAM_Current();
    // When this is false, a part that moves by a transition keeps the values of the current state
    // and is not evaluated again below.
    const bool fresh = CAM_GetBlendProgress() == -1 || rec.dirty;
    CameraState &w = gWork;
    if (!fresh) {
        w = cur;
    } else {
        // Parts without a transition start their springs from the current state. The others start
        // from what gWork held after the last call, since their targets are what counts.
        if (def->eyeMove == 0) {
            w.eyeX = cur.eyeX, w.eyeY = cur.eyeY, w.eyeZ = cur.eyeZ;
            w.velX = cur.velX, w.velY = cur.velY, w.velZ = cur.velZ;
        }
        if (def->angleMove == 0) {
            w.heading = cur.heading, w.pitch = cur.pitch;
            w.velHeading = cur.velHeading, w.velPitch = cur.velPitch;
            w.halfH = cur.halfH, w.halfV = cur.halfV;
        }
    }

    if (fresh || def->eyeMove == 0) {
        const int32_t sinH1 = isin(h1), cosH1 = icos(h1), sinE1 = isin(e1);
        const int32_t h2 = Heading(P.x - def->anchor[0], P.z - def->anchor[2]);
        const int32_t sinH2 = isin(h2), cosH2 = icos(h2);
        const int32_t ballAxis[3] = {ball.x, ball.y, ball.z};
        const int32_t anchorAxis[3] = {P.x, P.y, P.z};
        int32_t target[3];
        for (int axis = 0; axis < 3; ++axis) {
            // The fraction is what is taken off: an eyeFrac of 0 keeps the whole distance to the
            // ball, and 1.0 leaves none.
            const int32_t v = def->eye[axis], f = kOne - def->eyeFrac[axis];
            const int32_t b = ballAxis[axis], p = anchorAxis[axis];
            int32_t r = v;
            // Distance from the anchor towards the ball for mode 4. With the ball 1,000 away, a
            // fraction of 0.25 and v at 100 it is 750 - 100 = 650. Mode 8 caps the scaled distance
            // at 2,080 first, so the eye stops following a ball that goes far.
            const int32_t reach = CAM_FxMul(dist, f) - v;
            const int32_t reach8 = std::min(CAM_FxMul(dist, f), 2080) - v;
            switch (def->eyeMode[axis]) {
            case 0: r = v; break;
            case 1: r = b + v; break;
            case 2: r = b + CAM_FxMul(v, axis == 0 ? sinH1 : axis == 1 ? sinE1 : cosH1); break;
            case 3: r = CAM_FxMul(b, f) + v; break;
            case 4:
                r = axis == 0   ? p - CAM_FxMul(reach, sinH1)
                    : axis == 1 ? p + CAM_FxMul(dy, f) + v
                                : p + CAM_FxMul(reach, cosH1);
                break;
            // The signs are the reverse of mode 4's, so a positive v puts the eye behind the
            // anchor as seen from the ball, and lower when the ball is above it.
            case 5:
                r = axis == 0   ? p + CAM_FxMul(v, sinH1)
                    : axis == 1 ? p - CAM_FxMul(v, sinE1)
                                : p - CAM_FxMul(v, cosH1);
                break;
            case 6: r = p + v; break;
            case 7:
                r = axis == 0   ? p + CAM_FxMul(v, sinH2)
                    : axis == 1 ? p + v
                                : p + CAM_FxMul(v, cosH2);
                break;
            case 8:
                r = axis == 0   ? p - CAM_FxMul(reach8, sinH1)
                    : axis == 1 ? p + CAM_FxMul(dy, f) + v
                                : p + CAM_FxMul(reach8, cosH1);
                break;
            default: r = v; break;
            }
            target[axis] = r;
        }
        int32_t *value[3] = {&w.eyeX, &w.eyeY, &w.eyeZ};
        int32_t *vel[3] = {&w.velX, &w.velY, &w.velZ};
        for (int axis = 0; axis < 3; ++axis) {
            const int32_t mode = def->eyeMode[axis];
            const bool still =
                def->eyeVelLow[axis] == kEyeVelLow && def->eyeVelHigh[axis] == kEyeVelHigh &&
                def->eyeSpring1[axis] == kEyeSpring1 && def->eyeSpring2[axis] == kEyeSpring2;
            // Modes 2 and 4 also go straight to their target in x and z, whatever the spring words
            // say; their height may still be smoothed. The speed is zeroed so that the addition
            // below leaves the value on its target.
            if (still || (axis != 1 && (mode == 2 || mode == 4))) {
                *value[axis] = target[axis];
                *vel[axis] = 0;
            } else {
                *vel[axis] =
                    Within(int64_t(*vel[axis]) + CAM_SpringStep(*value[axis], target[axis],
                                                                *vel[axis], def->eyeVelLow[axis],
                                                                def->eyeVelHigh[axis], ticks),
                           kVelocityLimit);
            }
            *value[axis] = Within(int64_t(*value[axis]) + *vel[axis], kEyeLimit);
        }
    }
    // Must come before the aiming: angles worked out from an eye that is then moved would miss
    // what the shot looks at. It also runs when the eye was not evaluated in this call.
    Boundary(w, *def);

    if (fresh || def->angleMove == 0) {
        int32_t angle[2] = {w.heading, w.pitch};
        const FieldPoint a = A ? *A : origin;
        const FieldPoint lookPoint{def->look[0], def->look[1], def->look[2]};
        const FieldPoint offsetPoint{a.x + def->look[0], a.y + def->look[1], a.z + def->look[2]};
        const int32_t values[2] = {def->headingValue, def->pitchValue};
        const int32_t modes[2] = {def->headingMode, def->pitchMode};
        int32_t towardA[2], towardFixed[2], towardOffset[2], towardMid[2];
        {
            // Without A the look vector is zero.
            const int32_t qx = A ? A->x - w.eyeX : 0, qy = A ? A->y - w.eyeY : 0,
                          qz = A ? A->z - w.eyeZ : 0;
            towardA[0] = Heading(qx, qz);
            towardA[1] = iatan2w(qy, Length2(qx, qz));
        }
        Toward(w, lookPoint, towardFixed[0], towardFixed[1]);
        Toward(w, offsetPoint, towardOffset[0], towardOffset[1]);
        // Mode 8 needs both points; with one missing it aims as mode 2 does.
        if (A && B)
            Toward(w, Mid(*A, *B), towardMid[0], towardMid[1]);
        else
            towardMid[0] = towardA[0], towardMid[1] = towardA[1];
        int32_t aimed[2] = {0, 0};
        // Aims a copy, because the heading and pitch in w are still the springs' starting values.
        if (modes[0] == 3) {
            // The pair remembered when this shot was first applied.
            CameraState s = w;
            CAM_AimBetween(s);
            aimed[0] = s.heading;
            aimed[1] = s.pitch;
        }
        for (int i = 0; i < 2; ++i) {
            int32_t r;
            switch (modes[i]) {
            case 0: r = values[i]; break;
            case 1: r = towardFixed[i]; break;
            // These three aim alike: mode 6 has its arc push added below, and mode 7 differs in
            // how the view is sized.
            case 2:
            case 6:
            case 7: r = towardA[i]; break;
            case 3: r = aimed[i]; break;
            case 4:
            case 9: r = towardA[i] + values[i]; break;
            case 5:
            case 10: r = towardOffset[i]; break;
            case 8: r = towardMid[i]; break;
            default: r = values[i]; break;
            }
            // Pitch mode 3 follows the heading's aim.
            if (i == 1 && modes[0] == 3) r = aimed[1];
            // Equal ends mean that there is no arc, so neither the push nor the clamp applies. In
            // mode 6 the value word is the push factor, not an angle.
            if (modes[i] == 6 && def->arcStart[i] != def->arcEnd[i])
                r = ArcPush(r, def->arcStart[i], def->arcEnd[i], values[i]);
            r &= 0xFFFF;
            if (def->arcStart[i] != def->arcEnd[i])
                r = CAM_ClampArc(r, def->arcStart[i], def->arcEnd[i]);
            angle[i] = r;
        }
        int32_t *value[2] = {&w.heading, &w.pitch};
        int32_t *vel[2] = {&w.velHeading, &w.velPitch};
        for (int i = 0; i < 2; ++i) {
            const bool still = def->angleVelLow[i] == def->angleSpring1[i] &&
                               def->angleVelHigh[i] == def->angleSpring2[i] &&
                               def->angleSpring1[i] == kAngleSpring1 &&
                               def->angleSpring2[i] == kAngleSpring2;
            if (still) {
                *value[i] = angle[i];
                *vel[i] = 0;
            } else {
                // Angles repeat each turn, so the target is first moved to the turn nearest the
                // present value; otherwise the spring could take the long way round.
                const int32_t t = CAM_UnwrapAngle(angle[i], *value[i]);
                *vel[i] = Within(int64_t(*vel[i]) + CAM_SpringStep(*value[i], t, *vel[i],
                                                                   def->angleVelLow[i],
                                                                   def->angleVelHigh[i], ticks),
                                 kVelocityLimit);
                *value[i] = TurnsBack(int64_t(*value[i]) + *vel[i]);
            }
        }
    }

    // Setting both flags here sends each call at this level through the new-shot branch below as a
    // cut, so a locked camera starts no transition even if its definition asks for one.
    if (rec.options[1] == CAMLEVEL_LOCKED) {
        rec.cutNext = 1;
        rec.dirty = 1;
    }

    // The view's half-angles.
    int32_t hh, hv;
    const int32_t hm = def->headingMode;
    // These modes frame a fixed size: look[0] is the half width to show, and look[1] and look[2]
    // bound the distance used.
    if (hm == 7 || hm == 9 || hm == 10) {
        const FieldPoint L = A ? *A : origin;
        const int32_t d3 = Length3(L.x - w.eyeX, L.y - w.eyeY, L.z - w.eyeZ);
        // The lower limits are written into the loaded definition itself and stay there for later
        // calls.
        if (def->look[0] < 80) def->look[0] = 80;
        if (def->look[2] < 160) def->look[2] = 160;
        // The far limit is applied last and wins over the near one. With look at 100, 400 and
        // 2,000 and an eye 3,000 away, d is 2,000 and the half-angle about 521 of 65,536, so
        // beyond that distance the subject shrinks.
        const int32_t d = std::min(std::max(d3, def->look[1]), def->look[2]);
        hh = iatan2w(def->look[0], d);
        hv = CAM_FxMul(hh, kHalfVRatio);
    } else if (hm == 8) {
        if (A && B) {
            const FieldPoint m = Mid(*A, *B);
            const int32_t d = Length3(m.x - w.eyeX, m.y - w.eyeY, m.z - w.eyeZ);
            if (def->look[0] < 80) def->look[0] = 80;
            if (def->look[2] < 800) def->look[2] = 800;
            // The size follows the distance between the two points, within look[0] and look[2], so
            // the view widens as they separate.
            const int32_t size =
                std::min(std::max(Length3(A->x - B->x, A->y - B->y, A->z - B->z), def->look[0]),
                         def->look[2]);
            hh = CAM_FxMul(iatan2w(size, d), def->zoom);
        } else {
            // Without both points there is no size to frame; this is about 20 degrees in 16-bit
            // turns, and the zoom is not applied to it.
            hh = 3640;
        }
        hv = CAM_FxMul(hh, kHalfVRatio);
    } else {
        // The zoom multiplies the angle, so a larger value shows more: 2.0 doubles both
        // half-angles.
        hh = CAM_FxMul(kCamHalfH, def->zoom);
        hv = CAM_FxMul(kCamHalfV, def->zoom);
    }

    static const int32_t kAll[3] = {1, 1, 1}, kNone[3] = {0, 0, 0};
    if (rec.dirty) {
        w.halfH = hh;
        w.halfV = hv;
        if (def->eyeMove == 1) w.velX = w.velY = w.velZ = 0;
        if (def->angleMove == 1) w.velHeading = w.velPitch = 0;
        // Only a new shot takes the pair, so the points aimed between stay the same for as long as
        // the shot runs.
        if (hm == 3) {
            gLookA = A;
            gLookB = B;
        }
        CAM_SetTransitionMasks(def->eyeMove == 1 ? kAll : kNone,
                               def->angleMove == 1 ? kAll : kNone);
        // A transition needs a move flag and no pending cut; otherwise the new state takes effect
        // at once.
        if ((def->eyeMove || def->angleMove) && rec.cutNext == 0)
            CAM_StartTransition(w);
        else
            CAM_SetState(&w);
        // Both flags serve one call. Left set, they would make the next call with this definition
        // start the shot again instead of following.
        rec.dirty = 0;
        rec.cutNext = 0;
        if (def->rate != -1) rec.rate = uint32_t(def->rate);
    } else if (def->angleMove || def->eyeMove) {
        // A running move keeps its target; what does not move was evaluated above.
        if (!def->angleMove) w.halfH = hh, w.halfV = hv;
        CAM_SetCurrentState(w);
    } else {
        // A shot without moves has had its eye and angles evaluated in this call, so the whole
        // state is set directly.
        w.halfH = hh;
        w.halfV = hv;
        CAM_SetState(&w);
    }
}
