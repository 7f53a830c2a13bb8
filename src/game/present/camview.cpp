/*
 * Keeps the one camera record and decides which kind of view is in force. CAM_InitGame fills the
 * record from the match mode and the saved options, then plays the opening shots. After that
 * CAM_Frame advances the running transition and hands over to the director, while
 * CAM_AutoSelectView follows the match between batting, fielding and show views. Both change views
 * through CAM_ChangeKind, which marks the record dirty and runs the director at once. The
 * remaining functions read or set options, modes, requests and the replay camera in the same
 * record.
 */
#include "game/present/camview.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/camfiles.h"
#include "game/present/camshot.h"
#include "game/present/director.h"
#include "game/present/presenthooks.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"

namespace {

CameraRecord gRecord{};

constexpr int32_t kCountdownTicks = 20;
// Stopping at -50 keeps a long spell without a batter from wrapping the countdown, which is stored
// through an int8_t cast.
constexpr int32_t kCountdownFloor = -50;

// Options come from a save: keep them inside the tables they index.
int32_t ClampTo(int32_t v, int32_t high) {
    return v < 0 ? 0 : v > high ? high : v;
}

// The kind is both the index into options and the view kind it belongs to, so dirty is raised only
// when the view in force is affected. The value is stored as given; limiting it is up to the
// caller.
void StoreOption(int32_t value, int32_t kind) {
    if (kind != 0 && kind != 1) return;
    if (kind == gRecord.viewKind && value != gRecord.options[kind]) gRecord.dirty = 1;
    gRecord.options[kind] = value;
}

} // namespace

CameraRecord &CAM_Record() {
    return gRecord;
}

// Asking for the kind already in force does nothing, so callers may repeat it every frame without
// restarting the shot.
void CAM_ChangeKind(int32_t kind) {
    if (gRecord.viewKind == kind) return;
    gRecord.viewKind = kind;
    gRecord.dirty = 1;
    CAM_Director(0);
}

// The files are loaded first because definitions are looked up by name further down. The view kind
// is written directly here, so the director does not run on a half-filled record.
void CAM_InitGame() {
    CAM_LoadFiles();
    CameraRecord &r = gRecord;
    r.lockedZone = -1;
    r.lastDef = nullptr;
    r.tvShot = -1;
    r.freeCamera = 0;
    r.focus = FieldPoint{-1440, 0, 1440};
    r.lock = nullptr;
    r.distance = 800;
    r.battingView = 0;
    // 255 matches neither 0 nor 1, so the next choice in CAM_AutoSelectView counts as a change and
    // sets the view afresh.
    r.prevBattingView = 255;
    r.fieldingStage = 0;
    r.countdown = 0;
    r.request = 1;
    r.celebration = 0;
    r.zoom = 0xE000;
    r.viewKind = VIEW_NONE;
    r.autoLevel = 2;
    GameOptions &o = gGameOptions;
    if (gMatch.demoGame) {
        StoreOption(CAMLEVEL_BOXSEAT, 1);
        StoreOption(CAMLEVEL_GROUND, 0);
        r.mode = (randomnum() & 0x1000) ? 3 : 2;
    } else if (gMatch.playMode == PLAYMODE_DERBY) {
        r.mode = 0;
        o.tvCamera = 0;
        StoreOption(CAMLEVEL_AUTO, 1);
        StoreOption(ClampTo(o.battingView, 4), 0);
    } else {
        if (gMatch.playMode != PLAYMODE_GAME) o.tvCamera = 0;
        r.mode = ClampTo(o.pointOfView, 3);
        StoreOption(ClampTo(o.fieldingView, 6), 1);
        StoreOption(ClampTo(o.battingView, 4), 0);
    }
    r.altMode = r.mode;
    // Looks straight down from a height of 2,400. Setting it as a cut ends any move left over and
    // zeroes the velocities before the opening shots.
    CameraState above{};
    above.heading = 8192;
    above.pitch = -16384;
    above.eyeY = 2400;
    above.halfH = kCamHalfH;
    above.halfV = kCamHalfV;
    CAM_SetState(&above);
    r.reverseShot = CAM_DefAt(CAM_FindDef("RevSpec1"));
    CAM_StartOpeningSweep();
}

void CAM_StartOpeningSweep() {
    const bool derbyOrPractice = gMatch.playMode != PLAYMODE_GAME;
    CAM_ChangeKind(derbyOrPractice ? VIEW_BATTING : VIEW_SHOW);
    // Derby stops here with the batting view; other modes outside a full game also get that view
    // kind but still go through the opening shots.
    if (gMatch.playMode == PLAYMODE_DERBY) return;
    // The whole tick count: the springs settle at once (never fewer than the six ticks that
    // give the most sub-steps, whatever the clock shows).
    const int32_t ticks = int32_t(timerticks() > 6 ? timerticks() & 0x7FFFFFFF : 6);
    gRecord.dirty = 1;
    CAM_ApplyDef(CAM_DefAt(CAM_FindDef("OpenCamEnd0")), ticks);
    gRecord.dirty = 1;
    gRecord.showShot = CAM_DefAt(CAM_FindDef("OpenSweepCam"));
    // Evaluated second, so it starts from the view the first shot left. Clearing dirty and the
    // request afterwards drops what CAM_InitGame had pending.
    CAM_ApplyDef(const_cast<CameraDef *>(gRecord.showShot), ticks);
    gRecord.dirty = 0;
    gRecord.request = 0;
}

// Returns 1 only while the batting view applies.
int32_t CAM_AutoSelectView() {
    CameraRecord &r = gRecord;
    const MatchState &m = gMatch;
    r.groundBall = FieldPoint{m.ball.ballPos.x, 0, m.ball.ballPos.z};
    if ((r.viewKind >= 7 && r.viewKind <= 11) || r.viewKind == 13) {
        r.prevBattingView = 255;
        return 0;
    }
    if (r.viewKind == 6) return 0;
    if (m.replayState) {
        r.battingView = 0;
    } else if (m.showCamera && !m.atBatFlag && m.playMode == PLAYMODE_GAME) {
        r.battingView = 0;
        r.prevBattingView = 0;
        CAM_ChangeKind(VIEW_SHOW);
        return 0;
    } else {
        if (m.atBatFlag) {
            // Loading 20 keeps the batting view for a while after the at-bat flag drops: with one
            // step a call, it lasts 20 more calls and ends when the count reaches -1. Loading 0
            // ends it on the first such call.
            r.countdown = CAM_Mode() == 0 || m.battingView == 1 ? kCountdownTicks : 0;
        } else {
            int32_t c = int32_t(r.countdown) - int32_t(m.steps);
            r.countdown = int8_t(c < kCountdownFloor ? kCountdownFloor : c);
        }
        r.battingView = r.countdown >= 0 ? 1 : 0;
    }
    if (r.battingView != r.prevBattingView) {
        r.prevBattingView = r.battingView;
        if (r.battingView) {
            CAM_ChangeKind(VIEW_BATTING);
            r.fieldingStage = 0;
            return 1;
        }
        r.lockedZone = -1;
        // The zone is settled before the kind changes, because CAM_ChangeKind runs the director
        // immediately.
        CAM_UpdateLockedZone(1);
        CAM_ChangeKind(VIEW_FIELDING);
        r.fieldingStage = 1;
        return 0;
    }
    if (!r.battingView && m.phaseNumber == kPhaseGotBall) {
        // The stage only climbs until the batting view resets it. The fielded view always comes
        // first, and a ball in flight can move on to the thrown view from the next call.
        if (r.fieldingStage < 2) {
            r.fieldingStage = 2;
            CAM_ChangeKind(VIEW_FIELDED);
        } else if (m.ball.flightTicks != 0) {
            r.fieldingStage = 3;
            CAM_ChangeKind(VIEW_THROWN);
        }
    }
    return r.battingView;
}

void CAM_Frame(int32_t ticks) {
    if (ticks == 0) ticks = 1;
    // Moving the transition first lets a shot change by the director take over from this frame's
    // position and speed. A rate of 0x10000 with 2 ticks adds 512 to the progress, so a full move
    // takes 128 such frames.
    CAM_AdvanceTransition(CAM_FxMul(int32_t(gRecord.rate), ticks));
    if (gRecord.freeCamera && gRecord.viewKind != VIEW_FREE) CAM_ChangeKind(VIEW_FREE);
    CAM_Director(ticks);
}

void CAM_SelectView(int32_t kind) {
    if (kind >= 13) kind = 0;
    CAM_ChangeKind(kind);
}

int32_t CAM_ViewClass() {
    return gRecord.viewKind == 0 ? 0 : gRecord.viewKind <= 3 ? 1 : 2;
}

void CAM_SetViewOption(int32_t value, int32_t kind) {
    StoreOption(value, kind);
}

// Unlike CAM_SetViewOption this forces a fresh view choice even when the value is unchanged.
void CAM_SetViewOptionReset(int32_t value, int32_t kind) {
    StoreOption(value, kind);
    gRecord.cutNext = 1;
    gRecord.prevBattingView = 255;
}

// Resolves an automatic fielding option to the level last stored by CAM_SetTarget;
// CAM_GetViewOptionRaw returns the option unresolved.
int32_t CAM_GetViewOption(int32_t kind) {
    if (kind != 0 && kind != 1) return 0;
    if (kind == 1 && gRecord.options[1] == CAMLEVEL_AUTO) return gRecord.autoLevel;
    return gRecord.options[kind];
}

int32_t CAM_GetViewOptionRaw(int32_t kind) {
    return kind == 0 || kind == 1 ? gRecord.options[kind] : 0;
}

void CAM_SetMode(int32_t mode) {
    gRecord.mode = mode;
}
void CAM_SetAltMode(int32_t mode) {
    gRecord.altMode = mode;
}

// Modes 2 and 3 follow the batting side and are always opposite: with side 1 batting, 2 gives 1
// and 3 gives 0. Working this out on each call means nothing needs updating when the sides change.
int32_t CAM_ModeTest(int32_t mode) {
    switch (mode) {
    case 0:
    case 1: return mode;
    case 2: return gMatch.battingSideNo ? 1 : 0;
    case 3: return gMatch.battingSideNo ? 0 : 1;
    default: return mode;
    }
}

int32_t CAM_Mode() {
    return CAM_ModeTest(gRecord.mode);
}
int32_t CAM_AltMode() {
    return CAM_ModeTest(gRecord.altMode);
}
int32_t CAM_GetModeRaw() {
    return gRecord.mode;
}

int32_t CAM_ModeFor(const PadRecord *pad) {
    if (!pad || PRESENT_OwnIndex(int32_t(pad->deviceWord & PADDEV_INDEXMASK))) return CAM_Mode();
    return CAM_AltMode();
}

void CAM_SetTarget(int32_t level) {
    gRecord.autoLevel = level;
}

// Requests share one word, so a later one replaces an earlier one.
void CAM_RequestWideCam() {
    gRecord.request = 1;
}
void CAM_RequestHomeRunCam() {
    gRecord.request = 2;
}
void CAM_RequestCelebrationCam(int32_t n) {
    gRecord.dirty = 1;
    gRecord.celebration = uint32_t(n + 2);
}
void CAM_Nop() {}

void CAM_ReplayCamera(int32_t how) {
    CameraRecord &r = gRecord;
    CAM_ChangeKind(VIEW_REPLAY);
    if (how == 1) {
        // Stepping runs through 0..6, or 0..5 in a derby, where 5 is followed by 0.
        const int32_t wrap = gMatch.playMode == PLAYMODE_DERBY ? 6 : 7;
        r.replayCamera = r.replayCamera + 1 >= wrap ? 0 : r.replayCamera + 1;
        if (r.replayCamera == CAMLEVEL_AUTO) r.dirty = 1;
    } else if (how == 2) {
        if (r.replayCamera != CAMLEVEL_AUTO) {
            r.dirty = 1;
            r.replayCamera = CAMLEVEL_AUTO;
        }
    } else {
        r.replayCamera = r.options[1] == CAMLEVEL_AUTO ? r.autoLevel : r.options[1];
    }
}

int32_t CAM_GetReplayView() {
    return gRecord.replayCamera;
}

void CAM_LeaveReplayView() {
    // The check keeps a view chosen since the replay from being thrown away.
    if (gRecord.viewKind == VIEW_REPLAY) CAM_ChangeKind(VIEW_NONE);
}
