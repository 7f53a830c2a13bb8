// States 16-24 of the at-bat machine: the ball in play; the zone of a ground point and the
// announcement of the batted ball.
//
// The states themselves are still the least game's: a ball in play is an out, a hit or a home
// run by the game's generator.

#include "game/flow/ballinplay.h"

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/statget.h"
#include "game/play/gamerand.h"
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
// Ticks the contact announcement looks ahead on a ground ball or line drive.
constexpr int32_t kContactLookAhead = 60;
// The commentary stream must be short of this before the contact remark is made.
constexpr int32_t kRemarkStreamLimit = 25;

const FieldPoint kHome{0, 0, 0};

// 0 the home team, 1 the visitors, as the statistics code numbers the sides.
int FieldingSide() {
    return atbat::BattingSide() ^ 1;
}

int32_t PitcherSlot() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p ? int32_t(p->idWord & ID_SLOTMASK) : 0;
}

// Steps of the least game a ball in play is in the air.
constexpr uint16_t kBallInPlaySteps = 90;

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

namespace atbat {

void PhaseContactMade() {
    gMatch.ball.flightTicks = 0;
    gMatch.batter.hitKind = uint8_t(1 + GAME_Rand() % 4);
    Go(PHASE_BALLISLOOSE);
}

void PhaseBallIsLoose() {
    if (++gMatch.ball.flightTicks < kBallInPlaySteps) return;
    gMatch.plateAppearance = 1;
    const int32_t r = GAME_Rand() % 1000;
    if (r < 650) {
        ++gMatch.outs;
        Go(PHASE_ENDPLAY1);
    } else if (r < 960) {
        Credit(TALLY_HITS);
        Go(PHASE_ENDPLAY1);
    } else {
        Go(PHASE_HOMERUN);
    }
}

void PhaseHomeRun() {
    Credit(TALLY_HITS);
    Credit(TALLY_HOMERUNS);
    ScoreRun();
    SOUND_Command(129);
    OVERLAY_Post(0, 0);
    Go(PHASE_HOMERUN2);
}

void PhaseHomeRun2() {
    FLOW_PadSoundCommands(2);
    Go(PHASE_ENDPLAY1);
}

void PhaseGroundDouble() {
    Go(PHASE_ENDPLAY1);
}

void PhaseTakeOneBase() {
    Go(PHASE_ENDPLAY1);
}

void PhaseBatterWalked() {
    ShowCall("Walk");
    gMatch.plateAppearance = 1;
    Go(PHASE_BATTERWALKED2);
}

void PhaseBatterWalked2() {
    Go(PHASE_ENDPLAY1);
}

void PhaseGotBall() {
    Go(PHASE_ENDPLAY1);
}

} // namespace atbat
