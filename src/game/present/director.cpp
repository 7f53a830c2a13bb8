/*
 * Places the camera for the current view kind, either by applying a shot definition or by running
 * a camera that steers itself. CAM_Director tries the Locked zones first, then the TV director,
 * and then switches on the view kind. The routines share the record from CAM_Record(), where dirty
 * marks a view that has to be set up afresh. A camera whose view no longer applies sets the kind
 * to VIEW_NONE and calls CAM_Director again with 0 ticks. The free and manual cameras also keep
 * their own state between calls.
 */
#include "game/present/director.h"

#include <algorithm>

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "game/present/camfiles.h"
#include "game/present/camshot.h"
#include "game/present/camview.h"
#include "game/present/presenthooks.h"
#include "game/present/presentrand.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/joystick.h"

namespace {

// Indexed by the zone number that CAM_LockedZone returns, so the order of the names must match it.
const char *const kZoneShots[7] = {"InfieldLocked",    "LeftfieldLocked", "CenterfieldLocked",
                                   "RightfieldLocked", "FoulleftLocked",  "FoulbackLocked",
                                   "FoulrightLocked"};

CameraState MakeManualStart() {
    CameraState s{};
    // Angles have 65,536 units to a turn: 8192 is 45 degrees, the middle of the field, and pitch
    // 63715 is 1,821 below level, about 10 degrees down.
    s.heading = 8192;
    s.pitch = 63715;
    s.eyeY = 1200;
    s.halfH = kCamHalfH;
    s.halfV = kCamHalfV;
    return s;
}

CameraState gManual = MakeManualStart();
// Starts as neither side, so the first call of CAM_ManualCamera sets up its focus, distance and
// zoom.
int32_t gManualSide = -1;
CameraState gFree{};

constexpr FieldPoint kHome{0, 0, 0};
constexpr int32_t kNoPending = -1;

int32_t Angle16(int32_t a) {
    return a & 0xFFFF;
}

CameraDef *GridShot(int32_t row, int32_t side, int32_t level) {
    const CameraPhaseTable &t = CAM_PhaseTable();
    row = std::clamp(row, 0, 3);
    side = std::clamp(side, 0, 1);
    level = std::clamp(level, 0, 4);
    return CAM_DefAt(t.grid[row][side][level]);
}

// The point 1,120 units beyond p along the line from home plate.
FieldPoint Beyond(const FieldPoint &p) {
    const int32_t len = int32_t(vectorlength2d(p.x, p.z));
    // Home plate itself has no direction, and its length of 0 must not reach the division. For
    // (300, 0, 400) the length is 500 and the result is (972, 0, 1296).
    if (len == 0) return FieldPoint{p.x, p.y, p.z};
    return FieldPoint{int32_t(p.x + int64_t(p.x) * 1120 / len), p.y,
                      int32_t(p.z + int64_t(p.z) * 1120 / len)};
}

int64_t Dist2(int32_t ax, int32_t az, int32_t bx, int32_t bz) {
    const int64_t dx = int64_t(ax) - bx, dz = int64_t(az) - bz;
    return dx * dx + dz * dz;
}

} // namespace

CameraState &CAM_ManualState() {
    return gManual;
}
CameraState &CAM_FreeState() {
    return gFree;
}

void CAM_Director(int32_t ticks) {
    CameraRecord &r = CAM_Record();
    const int32_t side = CAM_ModeTest(r.mode);
    const int32_t kind = r.viewKind;
    if (r.options[1] == CAMLEVEL_LOCKED && kind >= 1 && kind <= 3) {
        CAM_LockedCamera(ticks);
        return;
    }
    if (gGameOptions.tvCamera && CAM_GetViewOptionRaw(1) != CAMLEVEL_LOCKED && kind != VIEW_REPLAY)
        if (CAM_TvDirector(ticks)) return;
    switch (kind) {
    case VIEW_BATTING: CAM_ApplyDef(GridShot(0, side, r.options[0]), ticks); break;
    case VIEW_FIELDING:
    case VIEW_FIELDED:
    case VIEW_THROWN: {
        // Auto takes the level from the record. The view kind itself serves as the grid row, 1 to
        // 3.
        const int32_t level = r.options[1] == CAMLEVEL_AUTO ? r.autoLevel : r.options[1];
        CAM_ApplyDef(CAM_LevelShot(kind, level, side), ticks);
        break;
    }
    case VIEW_SHOW:
    case VIEW_SHOWCALLED: CAM_ChooseNamedShot(ticks); break;
    case VIEW_OVERHEAD: CAM_OverheadView(); break;
    case VIEW_FREE: CAM_FreeCamera(); break;
    case VIEW_REPLAY:
        // In a replay a plain level uses the first fielding row whatever the play was doing, and
        // Auto means the manual camera.
        if (r.replayCamera < CAMLEVEL_AUTO)
            CAM_ApplyDef(CAM_LevelShot(1, r.replayCamera, side), ticks);
        else if (r.replayCamera == CAMLEVEL_LOCKED)
            CAM_LockedCamera(ticks);
        else if (r.replayCamera == CAMLEVEL_AUTO)
            CAM_ManualCamera();
        break;
    default: break;
    }
}

CameraDef *CAM_LevelShot(int32_t row, int32_t level, int32_t side) {
    const FieldPoint &ball = gMatch.ball.ballPos;
    if (side == 0) {
        // The angle is taken from (160, -160), a little behind the plate, so a ball on the plate
        // reads 8192, the centre line. Adding 7168 turns the accepted range into 0 to 30720, which
        // is 15360 (about 84 degrees) either side of that line; a ball further round gets the
        // aerial level.
        const int32_t dir = Angle16(iatan2w(-(ball.x - 160), ball.z + 160) + 7168);
        if (dir > 30720) level = CAMLEVEL_AERIAL;
    }
    CameraDef *def = GridShot(row, side, level);
    if (side == 1 && CAM_Record().reverseShot) {
        const FieldPoint &land = gMatch.ball.landingPos;
        const FieldPoint a = Beyond(ball), b = Beyond(land);
        // Fair ground spans 0 to 16384, and the 1000 widens it by that much at both ends. The ball
        // and its landing point must both lie inside, and the line from the plate to 1,120 units
        // past either one must be blocked, before the reverse shot replaces the grid's.
        const int32_t da = Angle16(iatan2w(-ball.x, ball.z) + 1000);
        const int32_t db = Angle16(iatan2w(-land.x, land.z) + 1000);
        if (da < 18384 && db < 18384 &&
            (OBJ3D_RayHit(kHome, a, nullptr, nullptr) || OBJ3D_RayHit(kHome, b, nullptr, nullptr)))
            def = const_cast<CameraDef *>(CAM_Record().reverseShot);
    }
    return def;
}

void CAM_ChooseNamedShot(int32_t ticks) {
    CameraRecord &r = CAM_Record();
    if (!gMatch.showCamera || gMatch.atBatFlag || gMatch.replayState) {
        // The test lets the call below happen only once: the second pass finds VIEW_NONE already
        // set.
        if (r.viewKind != VIEW_NONE) {
            r.viewKind = VIEW_NONE;
            r.dirty = 1;
            CAM_Director(0);
        }
        return;
    }
    if (r.celebration == 2 || r.celebration == 3) {
        // Celebrations name their shot on every call. Otherwise a shot is drawn only when the view
        // is dirty or a request is waiting, and a served request is cleared, so that it is not
        // drawn again for the request's sake. An empty random list keeps the last shot.
        r.showShot = CAM_DefAt(CAM_FindDef(r.celebration == 2 ? "WSTeamCam" : "WSPlayerCam"));
    } else if (r.dirty || r.request) {
        if (r.request == 2) {
            static const char *const kHomeRun[3] = {"Home Run01", "Home Run02", "Home Run03"};
            r.showShot = CAM_DefAt(CAM_FindDef(kHomeRun[PRESENT_Random() % 3]));
            r.request = 0;
        } else if (r.request == 1) {
            r.showShot = CAM_DefAt(CAM_FindDef("Wide cam"));
            r.request = 0;
        } else {
            const CameraPhaseTable &t = CAM_PhaseTable();
            if (t.randomCount > 0)
                r.showShot = CAM_DefAt(t.randomList[PRESENT_Random() % uint32_t(t.randomCount)]);
        }
    }
    CAM_ApplyDef(const_cast<CameraDef *>(r.showShot), ticks);
}

int32_t CAM_TvDirector(int32_t ticks) {
    CameraRecord &r = CAM_Record();
    if (r.tvShot == -1) {
        r.tvCurrent = -1;
        r.tvPending = kNoPending;
        r.tvCountdown = 0;
    }
    int32_t k = r.viewKind;
    if (k == 2 || k == 3) k = 1;
    // Once the show state (4) has been reached, fielding kinds count as part of it, so the
    // director does not cut back to a fielding shot from there.
    if (r.tvCurrent == 4 && k == 1) k = 4;
    if (k == 4 || k == 5) {
        k = r.tvPending != kNoPending ? r.tvPending : r.request == 1 ? 0 : 4;
        r.tvPending = k;
    }
    auto applyByte = [&] {
        CAM_ApplyDef(CAM_TvShotDef(r.tvShot), ticks);
        return 1;
    };
    if (k == r.tvCurrent) {
        if (k == 4) return 0;
        return applyByte();
    }
    if (r.tvCountdown == -1) {
        // A change of state waits before the cut: 60 ticks going to the show state, none coming
        // from it, 30 otherwise. Until then the old shot, or the ordinary director for state 4,
        // goes on. At 2 ticks a call a wait of 30 is set by one call, run down by the next 15, and
        // the cut comes on the one after.
        r.tvCountdown = k == 4 ? 60 : r.tvCurrent == 4 ? 0 : 30;
        if (k == 4) return 0;
        return applyByte();
    }
    if (r.tvCountdown > 0) {
        // Held at 0 because -1 means that no wait is running; going below 0 could start the wait
        // over.
        r.tvCountdown = std::max(0, r.tvCountdown - ticks);
        if (r.tvCurrent == 4) return 0;
        return applyByte();
    }
    r.tvCurrent = k;
    r.tvCountdown = -1;
    if (k == 4) return 0;
    r.tvPending = kNoPending;
    int32_t shot = r.tvShot;
    if (k == 0) {
        shot = 0;
    } else if (k == 1) {
        const FieldPoint &c = *CAM_ResolveRef(2);
        // Splits the quarter turn of fair ground into thirds of about 5,461. The angle is signed,
        // so a point just outside the first foul line stays in the first third instead of wrapping
        // round to the last.
        const int32_t a = int16_t(iatan2w(-c.x, c.z));
        shot = a < 5461 ? 2 : a < 10922 ? 3 : 4;
    }
    if (shot < 0 || shot >= CAM_PhaseTable().tvCount) shot = 0;
    if (shot != r.tvShot) r.tvShot = int8_t(shot);
    return applyByte();
}

CameraDef *CAM_TvShotDef(int32_t n) {
    const CameraPhaseTable &t = CAM_PhaseTable();
    if (n < 0 || n >= t.tvCount || n >= kCamTvMax) return nullptr;
    CameraDef *d = CAM_DefAt(t.tvList[n]);
    if (d && n == 1) {
        // The batter's-side shot is mirrored to the side the batter stands on.
        const int32_t stance = gMatch.batter.side;
        // The definition is changed in place, and the heading test keeps it from being flipped
        // back on the next call. The reflection is in the field's centre line: heading 10000
        // becomes 6384, and an eye at x -100, z 300 moves to x -300, z 100.
        if ((stance == 1 && d->headingValue > 8192) || (stance == 0 && d->headingValue < 8192)) {
            d->headingValue = 16384 - d->headingValue;
            const int32_t x = d->eye[0];
            d->eye[0] = -d->eye[2];
            d->eye[2] = -x;
        }
    }
    return d;
}

int32_t CAM_LockedZone(int32_t x, int32_t z, int32_t current) {
    int32_t a = 64, zl = -112, xl = 112, r = 1176, mR = 80, mL = 80;
    // Each zone's borders move outwards while it is the current one, so a ball near a border does
    // not make the camera flicker. A ball 1,160 units from (-848, 848) stays infield when the zone
    // is 0 (radius 1,208), yet stays outfield when the zone is 2 (radius 1,144).
    switch (current) {
    case 0: a += 32, xl += 32, zl -= 32, r += 32; break;
    case 1: r -= 32, zl -= 32, mR += 5; break;
    case 2: r -= 32, mR -= 5, mL -= 5; break;
    case 3: xl += 32, r -= 32, mL += 5; break;
    case 4: zl += 32, a += 32; break;
    case 5: a -= 32; break;
    case 6: xl -= 32, a += 32; break;
    default: break;
    }
    // These angles have 1,024 units to a turn. Beyond a half turn the point lies behind the line
    // through (a, -a), and foul back wins over the two side zones.
    const int32_t d = (iatan2(-(x - a), z + a) + 128) & 1023;
    if (x > xl || zl > z || d > 512) return d > 512 ? 5 : x > xl ? 6 : 4;
    const bool outfield =
        Dist2(x, z, -848, 848) > int64_t(r) * r && Dist2(x, z, 0, 0) > int64_t(960) * 960;
    if (!outfield) return 0;
    int32_t e = iatan2(-(x + 368), z - 368) & 1023;
    // Angles just below 0 come back near 1023; folding them keeps such a point in zone 3 instead
    // of zone 1.
    if (e > 896) e -= 1024;
    if (e < mL) return 3;
    if (e > 256 - mR) return 1;
    return 2;
}

void CAM_UpdateLockedZone(int32_t useCatchPoint) {
    CameraRecord &r = CAM_Record();
    const FieldPoint &p = useCatchPoint ? *CAM_ResolveRef(2) : gMatch.ball.ballPos;
    const int32_t zone = CAM_LockedZone(p.x, p.z, r.lockedZone);
    if (zone != r.lockedZone) r.lockedZone = int8_t(zone);
}

void CAM_LockedCamera(int32_t ticks) {
    // While the ball is in the air and nobody holds it, the zone comes from the catch point, so
    // the camera goes straight to where the play will be.
    CAM_UpdateLockedZone(gMatch.ball.bounces == 0 && !gMatch.ballHolder ? 1 : 0);
    const int32_t zone = CAM_Record().lockedZone;
    if (zone >= 0 && zone < 7) CAM_ApplyDef(CAM_DefAt(CAM_FindDef(kZoneShots[zone])), ticks);
}

void CAM_OverheadView() {
    CameraRecord &r = CAM_Record();
    // The view is built once, looking straight down on the plate, and kept. Later calls only start
    // a move to it when the view is dirty.
    if (!r.savedOverheadFlag) {
        r.savedOverhead = CAM_Current();
        r.savedOverhead.heading = 8192;
        r.savedOverhead.pitch = -16384;
        r.savedOverhead.eyeX = 0;
        r.savedOverhead.eyeY = 2400;
        r.savedOverhead.eyeZ = 0;
        r.savedOverhead.halfH = kCamHalfH;
        r.savedOverhead.halfV = kCamHalfV;
        r.savedOverheadFlag = 1;
    }
    if (r.dirty) {
        CAM_SetTransitionMasks(nullptr, nullptr);
        r.dirty = 0;
        r.rate = 0x28000;
        CAM_StartTransition(r.savedOverhead);
    }
}

void CAM_FreeCamera() {
    CameraRecord &r = CAM_Record();
    if (!r.freeCamera && r.viewKind != VIEW_NONE) {
        r.viewKind = VIEW_NONE;
        r.dirty = 1;
        CAM_Director(0);
    }
    if (r.dirty) {
        // Starting from the camera as it stands avoids a jump when the free camera takes over.
        gFree = CAM_Current();
        CAM_SetState(&gFree);
        r.dirty = 0;
    }
    if (CAM_GetBlendProgress() != -1 || PRESENT_PauseOpen()) return;
    const int32_t bits = readjoystick0();
    const bool slow = bits & (1 << 9);
    if (bits & (1 << 10)) {
        const int32_t s = slow ? 64 : 512;
        if (bits & 8) gFree.heading = Angle16(gFree.heading + s);
        if (bits & 4) gFree.heading = Angle16(gFree.heading - s);
        if (bits & 2) gFree.pitch = Angle16(gFree.pitch + s);
        if (bits & 1) gFree.pitch = Angle16(gFree.pitch - s);
    } else {
        const int32_t s = slow ? 16 : 80;
        const int32_t c = icos(gFree.heading), sn = isin(gFree.heading);
        if (bits & 4) gFree.eyeX += CAM_FxMul(c, s), gFree.eyeZ += CAM_FxMul(sn, s);
        if (bits & 8) gFree.eyeX -= CAM_FxMul(c, s), gFree.eyeZ -= CAM_FxMul(sn, s);
        if (bits & 2) gFree.eyeX += CAM_FxMul(sn, s), gFree.eyeZ -= CAM_FxMul(c, s);
        if (bits & 1) gFree.eyeX -= CAM_FxMul(sn, s), gFree.eyeZ += CAM_FxMul(c, s);
        const int32_t step = slow ? 2 : 20;
        // Past a quarter turn either way the view would turn inside out.
        if (bits & (1 << 13)) gFree.halfH = std::max(1000, gFree.halfH - step);
        if (bits & (1 << 12)) gFree.halfH = std::min(16000, gFree.halfH + step);
        // The vertical half angle follows the horizontal one, which keeps the picture's
        // proportions while zooming.
        gFree.halfV = int32_t(int64_t(gFree.halfH) * kCamHalfV / kCamHalfH);
        if (bits & (1 << 4)) gFree.eyeY += s;
        if (bits & (1 << 5)) gFree.eyeY -= s;
    }
    if (bits) CAM_SetState(&gFree);
}

void CAM_ManualCamera() {
    CameraRecord &r = CAM_Record();
    const int32_t side = CAM_ModeTest(r.mode);
    if (side != gManualSide) {
        r.focus = FieldPoint{-1440, 0, 1440};
        r.lock = nullptr;
        r.distance = 800;
        r.zoom = 0xE000;
        gManualSide = side;
        r.dirty = 1;
    }
    if (gMatch.replayState == 0) {
        if (r.viewKind != VIEW_NONE) {
            r.viewKind = VIEW_NONE;
            r.dirty = 1;
            CAM_Director(0);
        }
        return;
    }
    if (r.freeCamera || PRESENT_PauseOpen()) return;
    CameraState &m = gManual;
    if (r.dirty) {
        CAM_SetState(&m);
        r.dirty = 0;
    }
    const FieldPoint oldFocus = r.focus;
    const int32_t oldDistance = r.distance;
    const CameraState old = m;
    const int32_t held = PRESENT_PauseOwnerHeld();
    const bool slow = held & (1 << 9);
    const bool turn = held & (1 << 10), reach = held & (1 << 13);
    if (!turn && !reach) {
        const int32_t s = slow ? 20 : 80;
        const int32_t sn = isin(m.heading), c = icos(m.heading);
        // Takes up the locked player's movement since the last call before the pad moves the
        // focus.
        if (r.lock) r.focus = FieldPoint{r.lock->posX, r.lock->posY, r.lock->posZ};
        FieldPoint f = r.focus;
        if (held & 1) f.x -= CAM_FxMul(sn, s), f.z += CAM_FxMul(c, s);
        if (held & 2) f.x += CAM_FxMul(sn, s), f.z -= CAM_FxMul(c, s);
        if (held & 8) f.x -= CAM_FxMul(c, s), f.z -= CAM_FxMul(sn, s);
        if (held & 4) f.x += CAM_FxMul(c, s), f.z += CAM_FxMul(sn, s);
        f.x = std::min(f.x, 80);
        f.z = std::max(f.z, -80);
        if (OBJ3D_RayHit(kHome, f, nullptr, nullptr)) {
            r.focus = oldFocus;
        } else {
            r.focus = f;
            const FigureHead *nearest = nullptr;
            // A player must be less than 75 units from the focus to be locked on to. A normal step
            // of 80 can therefore leave him, while a slow step of 20 is pulled back unless another
            // player is nearer.
            int64_t best = int64_t(75) * 75;
            for (const FieldPlayer &p : gMatch.players) {
                const int64_t d = Dist2(p.posX, p.posZ, f.x, f.z);
                if (d < best) best = d, nearest = &p;
            }
            r.lock = nearest;
        }
    }
    if (turn) {
        const int32_t s = slow ? 128 : 512;
        if (held & 1) m.pitch -= s;
        if (held & 2) m.pitch += s;
        if (held & 8) m.heading -= s;
        if (held & 4) m.heading += s;
        m.heading = Angle16(m.heading);
        m.pitch = Angle16(m.pitch);
        if (m.pitch < 46422) m.pitch = 46422;
    }
    if (reach) {
        const int32_t s = slow ? 20 : 80;
        if (held & 1) r.distance -= s;
        if (held & 2) r.distance += s;
        const int32_t zs = slow ? 819 : 3276;
        if (held & 8) r.zoom -= zs;
        if (held & 4) r.zoom += zs;
        r.distance = std::clamp(r.distance, 320, 2080);
        // The zoom is a 16.16 factor on the half angles, from 0.2 to 1.5, so a larger value shows
        // more of the field.
        r.zoom = std::clamp(r.zoom, 0x3333, 0x18000);
    }
    if (r.lock) r.focus = FieldPoint{r.lock->posX, r.lock->posY, r.lock->posZ};
    ENV_SetFlagAC(r.lock ? 2 : 1);
    m.halfH = CAM_FxMul(kCamHalfH, r.zoom);
    m.halfV = CAM_FxMul(kCamHalfV, r.zoom);
    // The eye sits on a sphere round the focus, with c the level part of the distance. From the
    // starting values (focus -1440, 0, 1440 and distance 800) it is about 788, which puts the eye
    // near (-883, 219, 883).
    const int32_t c = CAM_FxMul(icos(m.pitch), r.distance);
    m.eyeX = r.focus.x + CAM_FxMul(isin(m.heading), c);
    m.eyeY = CAM_FxMul(isin(-m.pitch), r.distance) + 80;
    m.eyeZ = r.focus.z - CAM_FxMul(icos(m.heading), c);
    const FieldPoint eye{m.eyeX, m.eyeY, m.eyeZ};
    // An eye behind an obstacle seen from the plate, or too low, undoes this call's movement but
    // keeps the zoom. The lock goes too if the player is now more than 75 units from the restored
    // focus, since it would pull the focus away again.
    if (OBJ3D_RayHit(kHome, eye, nullptr, nullptr) || m.eyeY < 80) {
        r.focus = oldFocus;
        r.distance = oldDistance;
        m.heading = old.heading, m.pitch = old.pitch;
        m.eyeX = old.eyeX, m.eyeY = old.eyeY, m.eyeZ = old.eyeZ;
        if (r.lock && Dist2(r.lock->posX, r.lock->posZ, r.focus.x, r.focus.z) > int64_t(75) * 75) {
            r.lock = nullptr;
            ENV_SetFlagAC(1);
        }
    }
    // A locked player moves without the pad, so the camera has to be set then as well.
    if (held || r.lock) CAM_SetState(&m);
}
