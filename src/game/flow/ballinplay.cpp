// States 16-24 of the at-bat machine: the ball in play, from the bat meeting the ball (or the
// ball being awarded) until the play may be settled; the zone of a ground point and the
// announcement of the batted ball.
//
// The live play itself is the play code's: these states call its per-step operations in a fixed
// order (the computer fielders' jobs run on their own share of the step in FLOW_FieldingTick)
// and watch for what ends the live part: a foul, a ball out of the park, a fielder holding the
// ball, three outs, the ball back with the pitcher.

#include "game/flow/ballinplay.h"

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/play/play.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"

#include <array>

namespace {

// Zone limits: angles in 1,024ths of a turn, distances in field units.
constexpr int32_t kBaseAngle = 128;       // the +z foul line
constexpr int32_t kFairLow = 116;         // the fair quarter widened by the line margin
constexpr int32_t kFairHigh = 396;
constexpr int32_t kLineLow = 140;         // within 12 of a foul line
constexpr int32_t kLineHigh = 372;
constexpr int32_t kDeepLow = 210;         // the deep zones' sides
constexpr int32_t kDeepHigh = 302;
constexpr int32_t kSideLow = 190;         // the middle zones' sides
constexpr int32_t kSideHigh = 322;
constexpr int32_t kCentreLow = 240;       // straight away
constexpr int32_t kCentreHigh = 272;
constexpr int32_t kCentre = 256;
constexpr int32_t kBehindLow = 896;       // behind the plate on the -x side
constexpr int32_t kShortDistance = 448;
constexpr int32_t kMiddleDistance = 800;
constexpr int32_t kDeepDistance = 2160;
constexpr int32_t kLongBallDistance = 4480;
constexpr int32_t kWallProbe = 160;       // the point is pushed this far out before the wall test

// A handed-over fly ball lands this far from the mound before an outfielder is given it.
constexpr int32_t kOutfieldHandover = 2080;
// Flight ticks of a batted ball before the pads are handed to the fielders.
constexpr uint16_t kHandoverTicks = 12;
// Step units a foul is watched before the play ends.
constexpr int16_t kFoulWait = 45;
// The home-run trot: the play is settled after this long; the ball is declared dead before.
constexpr int16_t kHomeRunSettled = 120;
constexpr int16_t kHomeRunDeadBefore = 240;
// Step units the pitcher holds the ball before the play is over.
constexpr int16_t kPitcherHold = 5;
// Ticks the contact announcement looks ahead on a ground ball or line drive.
constexpr int32_t kContactLookAhead = 60;
// The commentary stream must be short of this before the contact remark is made.
constexpr int32_t kRemarkStreamLimit = 25;
constexpr int32_t kCandidateSlots = 9;

constexpr int32_t kFlightLoose = 0, kFlightLooseAlt = 4; // a thrown or loose ball

const FieldPoint kHome{0, 0, 0};

FieldPlayer *Runner(int slot) {
    return slot >= 0 && slot < 4 ? gMatch.runners[slot] : nullptr;
}

// 0 the home team, 1 the visitors, as the statistics code numbers the sides.
int FieldingSide() {
    return atbat::BattingSide() ^ 1;
}

int32_t PitcherSlot() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p ? int32_t(p->idWord & ID_SLOTMASK) : 0;
}

// The batter is charged to the pitcher on the mound (bits 10-14 of his play flags).
void ChargeBatterToPitcher() {
    if (FieldPlayer *b = gMatch.figBatter)
        b->playFlags = (b->playFlags & ~PF_PITCHERMASK) | (uint32_t(PitcherSlot()) << PF_PITCHERSHIFT);
}

bool Standing(const FieldPlayer *f) {
    return f->moving == 0;
}

// A ball that has left the field: a thrown or loose one gives every runner one base.
bool ThrownOutOfPlay() {
    const uint8_t kind = gMatch.ball.flightKind;
    if (kind != kFlightLoose && kind != kFlightLooseAlt) return false;
    OVERLAY_CancelAllButOne();
    gMatch.oneBase = 1;
    atbat::Go(PHASE_TAKEONEBASE);
    BALL_Dead(1);
    return true;
}

} // namespace

int32_t FLOW_ClassifyHitLocation(int32_t x, int32_t z, int32_t keep) {
    if (keep) return gMatch.lastZone;
    const int32_t a = (iatan2(-x, z) + kBaseAngle) & 1023;
    const int32_t d = int32_t(vectorlength2d(x, z));
    int32_t zone;
    if (d <= kShortDistance && gMatch.batter.hitKind != HIT_GROUND) {
        zone = ZONE_NEAR_PLATE;
    } else if (a <= kFairLow || a >= kFairHigh) {
        if (OBJ3D_LineBlocked(kHome, FieldPoint{x, 0, z}))
            zone = ZONE_FOUL_WALL;
        else if (a > kBehindLow && a < 1024)
            zone = ZONE_BEHIND;
        else
            zone = ZONE_FOUL;
    } else if (OBJ3D_LineBlocked(kHome, FieldPoint{x - kWallProbe, 0, z + kWallProbe})) {
        zone = ZONE_WALL;
    } else if (a < kLineLow || a > kLineHigh) {
        zone = ZONE_LINE;
    } else if (d > kDeepDistance) {
        zone = a < kDeepLow ? ZONE_DEEP_Z : a >= kDeepHigh ? ZONE_DEEP_X : ZONE_DEEP_MIDDLE;
    } else if (d <= kShortDistance) {
        zone = ZONE_BEHIND; // only a ground ball comes here
    } else if ((d < kMiddleDistance && a > kSideLow && a < kSideHigh) ||
               (a > kCentreLow && a < kCentreHigh)) {
        zone = ZONE_UP_MIDDLE;
    } else if (a < kSideLow) {
        zone = ZONE_SHORT_Z;
    } else if (a < kCentre) {
        zone = ZONE_MID_Z;
    } else if (a < kSideHigh) {
        zone = ZONE_MID_X;
    } else {
        zone = ZONE_SHORT_X;
    }
    gMatch.lastZone = zone;
    return zone;
}

void FLOW_AnnounceContact() {
    const uint8_t kind = gMatch.batter.hitKind;
    const BallState &ball = gMatch.ball;
    if (kind == HIT_BUNT) {
        int32_t k = 0;
        if (const FieldPlayer *third = gMatch.runners[3])
            k = third->moveMode == 4 && third->moving ? 2 : 1;
        PBYP_SetPriority(6);
        PBYP_SetCaption("AnnounceBunt");
        PBYP_AnnounceBunt(1, k, GAME_FigurePlayerId(gMatch.figBatter));
        return;
    }
    if (kind == HIT_NONE) return;

    const std::array<int32_t, 3> landing{ball.landingPos.x, ball.landingPos.y, ball.landingPos.z};
    const bool far = int32_t(vectorlength3d(landing)) > kLongBallDistance;
    int32_t flightClass = 0;
    switch (kind) {
    case HIT_FLY: flightClass = far ? 2 : 0; break;
    case HIT_LINE: flightClass = 4; break;
    case HIT_GROUND: flightClass = 3; break;
    case HIT_POPUP: flightClass = far ? 2 : 1; break;
    default: break;
    }

    int32_t x = ball.landingPos.x, z = ball.landingPos.z;
    if (kind == HIT_GROUND || kind == HIT_LINE) {
        FixPoint ahead{};
        BALL_PredictPath(ahead, kContactLookAhead);
        x = ahead.x >> 16;
        z = ahead.z >> 16;
    }
    const int32_t zone = FLOW_ClassifyHitLocation(x, z, 0);

    if (zone == ZONE_WALL) {
        PBYP_SetPriority(6);
        PBYP_SetCaption("Longball");
        PBYP_Longball();
        gMatch.longBall = 1;
        if (atbat::BattingSide() == 0) CROWD_AddExcitement(1233, 1, 0);
        return;
    }

    const FieldPlayer *chaser = gMatch.chasers[0];
    const int32_t speed =
        chaser && chaser->lineup ? PLAY_SpeedFromRating(int32_t(LINEUP_Speed(*chaser->lineup))) : 0;
    if (SOUND_CommentaryPosition() >= kRemarkStreamLimit) return;
    PBYP_SetPriority(6);
    PBYP_SetCaption("HitSpecificPitch");
    const bool deep = zone == ZONE_DEEP_MIDDLE || zone == ZONE_DEEP_Z || zone == ZONE_DEEP_X;
    // Whether the first chaser's time to the ball, at his run speed, is more than the ball's.
    const bool outrun =
        speed > 0 && (int64_t(gMatch.chaserTicks[0]) * 65536) / speed > int64_t(ball.ticksLeft);
    if (!(gMatch.remarkWord & 2) && deep && outrun) {
        PBYP_HitSpecificPitch(zone, gMatch.play.state,
                              STATS_GetHitsAllowed(FieldingSide(), PitcherSlot(), 1), gMatch.inning);
        gMatch.contactRemark = 2;
    } else {
        PBYP_HitSpecificPitchFollowUp(flightClass, zone);
        gMatch.contactRemark = 1;
    }
}

// The ball just hit: the catcher faces the field, the chasers are ranked, the pads' fielders
// taken, the runners' marks and lead counts cleared and the computer runners decide, then every
// fielder gets his job for the ball in play.
void FLOW_SendFieldersAndRunners() {
    FIELD_StandFacing(gMatch.figCatcher, kBatterFacing);
    FIELD_RankChasers();
    FIELD_PadFielders();
    RUNNER_ResetFlags();
    RUNNER_ResetLeadCounters();
    RUNNER_CpuDecide();
    FIELD_ResetFielders();
    FIELD_AssignFielders(2);
}

namespace atbat {

// The marks of the play before are let go as a new ball is hit or a walk or hit batsman is
// played out: what the end of that play read of them (the foul, the home run, the ground-rule
// double, the announcements) is settled, and a foul on an earlier pitch is no part of a walk.
static void ClearPlayMarks() {
    gMatch.foulFlag = 0;
    gMatch.foulTimer = 0;
    gMatch.homeRunFlag = gMatch.groundDoubleFlag = 0;
    gMatch.play.homeRunTrot = 0;
    gMatch.homeRunTimer = 0;
    gMatch.deadDeclared = 0;
    gMatch.oneBase = 0;
    gMatch.longBall = 0;
    gMatch.contactRemark = 0;
    gMatch.holdCounter = gMatch.idleCounter = 0;
    STATS_ResetFairBall();
}

void PhaseContactMade() {
    gMatch.atBatFlag = 0; // the ball is in play: the camera follows it
    ClearPlayMarks();
    PLAY_SetStartDelays();
    // A batted ball counts as a strike; a foul never makes the third (FLOW_FoulBall).
    ++gMatch.strikes;

    const FieldPoint &home = gMatch.landmarks[LM_BASES];
    const int16_t *bat = gMatch.plate.batOffset;
    const FieldPoint contact{home.x + bat[1], gMatch.contactHeight + bat[2], home.z + bat[1]};
    BAT_LaunchHit(contact, kBatterFacing);

    FLOW_SendFieldersAndRunners();
    CROWD_AddExcitement(1233, 0, 0);
    for (int32_t id : {1, 8, 15, 16})
        OVERLAY_Cancel(id, nullptr);
    gMatch.targetFlag = 0;
    CROWD_AddExcitement(1233, 0, 0);

    bool outfielderChases = false;
    for (const FieldPlayer *c : gMatch.chasers)
        if (c && c->slot >= SLOT_LEFT) outfielderChases = true;
    if (!outfielderChases) FLOW_SetOutfieldAlignment(16, 0, 0);

    FLOW_AnnounceContact();

    const uint8_t kind = gMatch.batter.hitKind;
    if ((kind == HIT_FLY || kind == HIT_POPUP) &&
        !OBJ3D_LineBlocked(kHome, gMatch.ball.groundTarget))
        ENV_SetFlagA8(1);

    gMatch.handover = 0;
    ChargeBatterToPitcher();
    gMatch.betweenPlays = 0;
    Go(PHASE_BALLISLOOSE);
}

// The pads go to the fielder who will field the ball, once a play.
static void HandOver() {
    const BallState &ball = gMatch.ball;
    FieldPlayer *receiver = gMatch.jobChaser;
    if (gMatch.handover || ball.flightKind != FLIGHT_BATTED || ball.flightTicks < kHandoverTicks ||
        !receiver)
        return;
    const uint8_t kind = gMatch.batter.hitKind;
    const FieldPoint &mound = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    if ((kind == HIT_FLY || kind == HIT_POPUP) && gGameOptions.autoFielding &&
        int32_t(vectorlength2d(ball.landingPos.x - mound.x, ball.landingPos.z - mound.z)) >
            kOutfieldHandover &&
        receiver->slot < SLOT_LEFT) {
        int32_t slots[kCandidateSlots], ticks[kCandidateSlots];
        FieldPoint points[kCandidateSlots];
        FIELD_CandidateList(slots, ticks, points);
        for (int32_t slot : slots) {
            if (slot >= SLOT_LEFT && slot <= SLOT_RIGHT) {
                receiver = &gMatch.fieldingSide[slot];
                break;
            }
        }
    }
    CTRL_AssignBestCtrl(receiver);
    if (!receiver->pad) CTRL_AssignNextCtrl(receiver);
    gMatch.handover = 1;
}

void PhaseBallIsLoose() {
    gMatch.runPhase = RUNPHASE_RUNFREE;
    HandOver();
    FIELD_PadFielders();
    RUNNER_CpuDecide();
    FIELD_AllFieldersCatch();
    FIELD_Collision();
    RUNNER_Update(0);

    const BallState &ball = gMatch.ball;
    if (ball.foul && !ball.fairForGood) {
        if (!gMatch.foulFlag) {
            SOUND_Command(124);
            gMatch.foulTimer = 0;
            gMatch.foulFlag = 1;
        } else {
            gMatch.foulTimer = int16_t(gMatch.foulTimer + gMatch.steps);
            if (gMatch.foulTimer > kFoulWait) {
                FLOW_FoulBall();
                Go(PHASE_ENDPLAY1);
            }
        }
        return;
    }
    if (ball.overWall && !ball.foul) {
        if (ThrownOutOfPlay()) return;
        if (ball.notLanded) {
            Go(PHASE_HOMERUN);
        } else {
            OVERLAY_CancelAllButOne();
            gMatch.groundDoubleFlag = 1;
            Go(PHASE_GROUNDDOUBLE);
        }
        return;
    }
    if (gMatch.ballHolder) {
        if (gMatch.foulFlag) {
            FLOW_FoulBall();
            Go(PHASE_ENDPLAY1);
            return;
        }
        FIELD_AssignFielders(2);
        ENV_SetFlagA8(0);
        FLOW_SetOutfieldAlignment(16, 0, 0);
        Go(PHASE_GOTBALL);
    }
}

void PhaseHomeRun() {
    const BallState &ball = gMatch.ball;
    OVERLAY_CancelAllButOne();
    if (gMatch.longBall) {
        const bool loaded = gMatch.runners[1] && gMatch.runners[2] && gMatch.runners[3];
        PBYP_SetPriority(11);
        PBYP_SetCaption("Homerun");
        PBYP_Homerun(loaded ? 1 : 0);
        const FieldPoint &home = gMatch.landmarks[LM_BASES];
        int32_t kindOfHomer = -1;
        if (ball.overWall) {
            const int64_t dx = (ball.landingPos.x >> 4) - (home.x >> 4);
            const int64_t dz = (ball.landingPos.z >> 4) - (home.z >> 4);
            const int64_t landed = isqrt(uint32_t(dx * dx + dz * dz));
            kindOfHomer = landed >= int64_t(GAME_Distance2D(home, ball.ballPos)) + 10 ? 1 : 0;
        }
        PBYP_SetPriority(12);
        PBYP_SetCaption("PlayHomerComment");
        PBYP_PlayHomerComment(kindOfHomer, gMatch.errorFlag,
                              int32_t(GAME_Distance2D(home, ball.landingPos)));
        gMatch.longBall = 0;
    }
    if (BattingSide() == 1) {
        SOUND_Command(124);
        CROWD_AddExcitement(411, 1, 0);
    } else {
        SOUND_Command(129);
        CROWD_AddExcitement(1233, 1, 0);
    }
    gMatch.homeRunFlag = 1;
    // The runners trot round the bases (at the trot's pace and in its stride), and the fielders
    // and the runners' reckoning know the ball is gone.
    gMatch.play.homeRunTrot = 1;
    gMatch.homeRunTimer = 0;
    FIELD_AllFaceBall();
    OVERLAY_Post(0, 0);
    CROWD_AddExcitement(1233, 2, 0);
    CAM_RequestHomeRunCam();
    FIELD_CreditFairBall();
    Go(PHASE_HOMERUN2);
}

void PhaseHomeRun2() {
    if (gMatch.homeRunTimer > kHomeRunSettled) gMatch.playSettled = 1;
    gMatch.homeRunTimer = int16_t(gMatch.homeRunTimer + gMatch.steps);
    FLOW_PadSoundCommands(BattingSide());
    if (!gMatch.deadDeclared && gMatch.homeRunTimer < kHomeRunDeadBefore) {
        gMatch.ball.overWall = 0;
        gMatch.ball.overHeight = 0;
        BALL_Dead(1);
        gMatch.deadDeclared = 1;
    }
    if (RUNNER_ForcedAdvanceScore() && !OVERLAY_IsActive(0)) {
        gMatch.betweenPlays = 1;
        Go(PHASE_ENDPLAY1);
    }
}

void PhaseGroundDouble() {
    FIELD_CreditFairBall();
    bool waiting = false;
    for (int slot = 0; slot < 4; ++slot) {
        FieldPlayer *r = Runner(slot);
        const int award = slot + 2; // two bases from where he began
        if (!r || (r->curBase >= 4 && award >= 4)) continue;
        if (r->curBase >= award) {
            // Already past his award and running on: two bases and no more, he goes back. One
            // who crossed the plate before the bounce (his run was held) comes back from there
            // (on his way to the dugout, unless he is out) and the play waits for him.
            const bool out = (r->idWord & ID_RETIRED) != 0;
            if (!out && r->moveMode > award && r->moveMode <= 5)
                RUNNER_SetTarget(r, r->curBase, award, RUNMODE_BACK);
            if (!out && r->curBase > award) waiting = true;
            continue;
        }
        waiting = true;
        if (Standing(r)) RUNNER_SetTarget(r, r->curBase, r->curBase + 1, RUNMODE_NORMAL);
    }
    if (!waiting) Go(PHASE_ENDPLAY1);
}

void PhaseTakeOneBase() {
    // Every runner on the field gets the base after the one he was running to; the batter only
    // once he has set off. The award is kept in figWork8 as well: a runner's arrival on a base
    // writes figWork7 (the base last reached), which would end his award a base short.
    auto awarded = [](const FieldPlayer *r, int slot) {
        return r && (slot != 0 || r->moveMode != 0) && r->curBase < 4;
    };
    if (gMatch.oneBase) {
        for (int slot = 0; slot < 4; ++slot)
            if (FieldPlayer *r = Runner(slot); awarded(r, slot))
                r->figWork7 = r->figWork8 = uint8_t(r->moveMode + 1);
        gMatch.oneBase = 0;
    }
    bool waiting = false;
    for (int slot = 0; slot < 4; ++slot) {
        FieldPlayer *r = Runner(slot);
        if (!awarded(r, slot) || r->curBase >= r->figWork8) continue;
        waiting = true;
        if (Standing(r)) RUNNER_SetTarget(r, r->curBase, r->curBase + 1, RUNMODE_NORMAL);
    }
    if (!waiting) Go(PHASE_ENDPLAY1);
}

void PhaseBatterWalked() {
    ClearPlayMarks();
    gMatch.betweenPlays = 0;
    ShowCall("Walk");
    const FigureRecord *umpire = gMatch.plateUmpire;
    FieldPlayer *batter = gMatch.figBatter;
    const bool umpireDone = !umpire || (umpire->figFlags & FIGFLAG_ENDED);
    const bool batterDone = !batter || (batter->figFlags & FIGFLAG_ENDED) || gMatch.balls >= 4;
    if (!umpireDone || !batterDone) return;
    OVERLAY_Cancel(16, nullptr);
    gMatch.targetFlag = 0;
    FIELD_ResetFielders();
    RUNNER_ResetFlags();
    if (batter) {
        batter->figFlags = 0;
        RUNNER_SetTarget(batter, 0, 1, RUNMODE_FORCED);
    }
    Go(PHASE_BATTERWALKED2);
}

void PhaseBatterWalked2() {
    ClearPlayMarks();
    ShowCall("Walk");
    gMatch.runPhase = RUNPHASE_IDLE;
    RUNNER_ReturnToBases();
    // A forced runner whose lead animation held him when the force came is only let go at its
    // end, standing short of his base; nothing else starts him here, so he is sent on again
    // (the runner from third to the plate too).
    for (int slot = 0; slot < 4; ++slot) {
        FieldPlayer *r = Runner(slot);
        if (r && !(r->idWord & ID_RETIRED) && Standing(r) && !(r->figFlags & FIGFLAG_HELD) &&
            r->moveMode <= 4 && r->moveMode > r->curBase)
            RUNNER_SetTarget(r, r->curBase, r->moveMode, RUNMODE_FORCED);
    }
    const FieldPlayer *batter = gMatch.figBatter;
    if (batter && !(batter->figFlags & FIGFLAG_ENDED)) return;
    gMatch.betweenPlays = 0;
    if (!RUNNER_RunnersDone()) return;
    FieldPlayer *catcher = gMatch.figCatcher;
    BALL_SetHolder(catcher);
    gMatch.ball.flightKind = FLIGHT_LOOSE;
    if (catcher) CTRL_AssignToFigure(catcher, gMatch.throwReceiver ? gMatch.throwReceiver->pad : nullptr);
    BALL_Stop();
    gMatch.thrower = nullptr;
    ChargeBatterToPitcher();
    Go(PHASE_ENDPLAY1);
}

void PhaseGotBall() {
    FieldPlayer *pitcher = gMatch.figPitcher;
    FieldPlayer *holder = gMatch.ballHolder;
    if (gMatch.pickoffFlag == 1 && holder && holder != pitcher) gMatch.runPhase = RUNPHASE_RUNFREE;

    FIELD_PadFielders();
    FIELD_MakeThrow();
    FIELD_ReceiveThrow();
    RUNNER_CpuDecide();
    PLAY_TagAttempts();
    RUNNER_Update(0);
    FIELD_Collision();
    BAT_CheckSwing();

    const BallState &ball = gMatch.ball;
    if (ball.overWall && !ball.foul) {
        ThrownOutOfPlay();
        return;
    }
    if (gMatch.play.throwResult == 4) { // the held ball got away
        gMatch.play.throwResult = 0;
        FIELD_RankChasers();
        Go(PHASE_BALLISLOOSE);
        return;
    }
    if (gMatch.outs >= 3) {
        Go(PHASE_ENDPLAY1);
        return;
    }
    if (ball.moving) return;

    holder = gMatch.ballHolder;
    if (holder && holder != pitcher) {
        FieldPlayer *catcher = gMatch.figCatcher;
        if (gMatch.betweenPlays == 1) {
            const bool throwIn = gMatch.thrower && gMatch.thrower != pitcher;
            if (RUNNER_BatterLeavingHome() || holder != catcher || catcher->moving || throwIn) {
                gMatch.betweenPlays = 0;
            } else if (gMatch.throwReceiver != catcher && catcher->pad) {
                Go(PHASE_ENDPLAY1);
                return;
            }
        }
        if (gMatch.play.throwBase == BASE_NONE && holder->pad) {
            if (holder->pad->held == 0)
                gMatch.idleCounter = int16_t(gMatch.idleCounter + gMatch.steps);
            else
                gMatch.idleCounter = 0;
        } else if (gMatch.play.throwBase != BASE_NONE) {
            gMatch.idleCounter = 0;
        }
        return;
    }
    if (holder == pitcher && pitcher && !pitcher->stepFn && !RUNNER_BatterLeavingHome()) {
        const FieldPoint &mound = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
        const bool onSpot = pitcher->posX == mound.x && pitcher->posZ == mound.z;
        if (onSpot) PLAY_PitcherIdle();
        gMatch.holdCounter = int16_t(gMatch.holdCounter + gMatch.steps);
        if (gMatch.holdCounter > kPitcherHold) {
            if (!onSpot) PLAY_MoveToTarget(pitcher, FIG_Position(pitcher), mound, MOVE_NOJOB);
            Go(PHASE_ENDPLAY1);
        }
        return;
    }
    if (holder == pitcher) {
        gMatch.betweenPlays = 0;
        gMatch.holdCounter = 0;
    }
}

} // namespace atbat
