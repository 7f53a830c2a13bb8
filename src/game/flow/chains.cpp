#include "game/flow/chains.h"

#include "game/flow/atbat.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/flowsupport.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "game/league/gamelineup.h"
#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "lib/sys/fixmath.h"

namespace {

// The release: 96 units up, 40 units from the pitcher's spot toward the plate in x and z.
constexpr int32_t kReleaseHeight = 96;
constexpr int32_t kReleaseStep = 40;
// cos 45 degrees, 16.16: the plate's width runs across the line from the mound.
constexpr int32_t kHalfRoot2 = 46341;
// The contact height FLOW_Init gives the plate fields.
constexpr int32_t kDefaultContactHeight = 88;
// The facing the batted ball is launched about: toward the mound.
constexpr int32_t kLaunchFacing = 128;

int32_t StaminaCapacity(const GameRatings &r) {
    return int32_t(32 * RATINGS_Stamina(r) + 31);
}

} // namespace

void CHAIN_SetUpSides() {
    gMatch.battingSideNo = 0;
    FLOW_SetSides();
    PLAY_ResetUmpires();
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = MATCH_Player(1, slot);
        const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + slot];
        f->posX = spot.x;
        f->posY = spot.y;
        f->posZ = spot.z;
        f->moving = 0;
        f->idWord |= ID_ACTIVE;
    }
    FIELD_ResetFielders();
    BALL_Stop();
    BALL_SetHolder(gMatch.figPitcher);
    gMatch.ball.flightKind = FLIGHT_LOOSE;
}

void CHAIN_PlaceBatter(FieldPlayer *figure) {
    gMatch.figBatter = figure;
    if (!figure) return;
    figure->idWord |= ID_ACTIVE;
    BAT_ClearTimers();
    BAT_ClearSwing();
    FLOW_SetUpBatter();
}

int32_t CHAIN_PitcherReady() {
    FieldPlayer *p = gMatch.figPitcher;
    if (!p) return 0;
    if (gMatch.ballHolder != p) {
        BALL_Stop(); // the last ball is done with, wherever it is
        BALL_SetHolder(p);
    }
    const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    if (p->posX != spot.x || p->posZ != spot.z) {
        p->posX = spot.x;
        p->posZ = spot.z;
        p->moving = 0;
    }
    return PLAY_BallToPitcher();
}

void CHAIN_GiveToPad(FieldPlayer *figure, int32_t slot) {
    // The pitch is coming: the camera takes the batting view, as for a game's batter, until
    // the ball is hit.
    gMatch.atBatFlag = 1;
    CTRL_InitAll(0);
    if (figure && slot >= 0 && slot < PADCOUNT) {
        const int side = FIG_Side(figure);
        CTRL_ClearAllPosFlag1(side, slot);
        CTRL_ClearAllPosFlag2(side, slot);
        CTRL_AssignToFigure(figure, &gMatch.pads[slot]);
    }
    gMatch.deadlines[0] = gMatch.frameClock + kChainPitchDeadline;
    gMatch.deadlines[1] = gMatch.frameClock + kChainLongDeadline;
}

int32_t CHAIN_PitchDue() {
    return gMatch.frameClock > gMatch.deadlines[0] ? 1 : 0;
}

void CHAIN_FullStrength() {
    const FieldPlayer *p = gMatch.figPitcher;
    if (!p) return;
    if (GameRatings *r = PITCH_RatingsOf(FIG_Side(p), FIG_RosterSlot(p)))
        STATS_WriteField(r->words, kRatingsEnergy, uint32_t(StaminaCapacity(*r)));
}

void CHAIN_ComputerPitch(int32_t kind, int32_t speed) {
    PLAY_ResetState();
    PitchState &p = gMatch.pitch;
    if (kind < 0 || kind > 8)
        PITCH_CpuChoose();
    else
        p.kind = uint8_t(kind);
    if (p.kind == PITCH_NONE) p.kind = 0;
    p.cell = uint8_t(GAME_Rand() % 9); // a cell of the zone
    p.charge = (speed < 0 ? 0 : speed > 4 ? 4 : speed) * FX_ONE / 4;
    CHAIN_ReleasePitch();
}

void CHAIN_ReleasePitch() {
    FieldPlayer *pitcher = gMatch.figPitcher;
    PITCH_Compute();
    const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    const FieldPoint from = pitcher ? FieldPoint{pitcher->posX, 0, pitcher->posZ} : spot;
    // The pitcher's spot lies on the third-base side of the line to the plate (x < 0, z > 0):
    // the release is a step toward the plate.
    const FieldPoint release{from.x + (from.x < 0 ? kReleaseStep : -kReleaseStep), kReleaseHeight,
                             from.z + (from.z > 0 ? -kReleaseStep : kReleaseStep)};
    const int32_t across = FX_Mul(gMatch.pitch.aimOffset[0], kHalfRoot2);
    const FieldPoint target{across, kStrikeZoneMiddle + gMatch.pitch.aimOffset[1], across};
    gMatch.swingMade = 0;
    gMatch.batter.contactMark = 0;
    BALL_ReleasePitch(release, target);
    // The derby and practice show the ball cursor before each pitch too.
    OVERLAY_Post(16, 0);
    gMatch.targetFlag = 1;
}

FieldPoint CHAIN_ContactPoint() {
    const FieldPoint &home = gMatch.landmarks[int(LM_BASES)];
    const int16_t *off = gMatch.plate.batOffset;
    const int32_t height = gMatch.contactHeight ? gMatch.contactHeight : kDefaultContactHeight;
    return FieldPoint{home.x + off[1], height + off[2], home.z + off[1]};
}

int32_t CHAIN_SwingStep() {
    const int32_t r = BAT_SwingUpdate();
    if (r == 1) BAT_LaunchHit(CHAIN_ContactPoint(), kLaunchFacing);
    return r;
}

int32_t CHAIN_CarryFeet() {
    const BallState &b = gMatch.ball;
    if (!b.notLanded) return -1;
    return int32_t(vectorlength2d(b.ballPos.x - b.launchPos.x, b.ballPos.z - b.launchPos.z) / 16);
}

int32_t CHAIN_LeftThePark() {
    const BallState &b = gMatch.ball;
    return b.flightKind == FLIGHT_BATTED && b.overWall && b.notLanded && !b.foul ? 1 : 0;
}

// ---- the states by number ------------------------------------------------------------------

PhaseHandler CHAIN_PhaseHandler(int32_t n) {
    if (n >= PHASE_DERBYFIRST && n < PHASE_PRACTICEFIRST) return DERBY_PhaseHandler(n);
    if (n >= PHASE_PRACTICEFIRST && n < kPhaseNumbers) return PRACTICE_PhaseHandler(n);
    return nullptr;
}
