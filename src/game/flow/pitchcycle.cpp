// States 8-15 of the at-bat machine: the pitch cycle.

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"

namespace {

// Step counts of the least game: how long the pitcher takes, how long a pitch is in the air.
constexpr uint16_t kWindUpSteps = 40;
constexpr uint16_t kPitchSteps = 30;

} // namespace

namespace atbat {

void PhaseDefenseReady() {
    if (!OVERLAY_IsActive(3) && !OVERLAY_IsActive(9)) Go(PHASE_BEGINLEADOFFS);
}

void PhaseBeginLeadoffs() {
    gMatch.pitch.countedFrames = 0;
    gMatch.betweenPlays = 0;
    Go(PHASE_PITCHSETUP);
}

void PhasePitchSetup() {
    if (++gMatch.pitch.countedFrames < kWindUpSteps) return;
    gMatch.ball.flightTicks = 0;
    gMatch.pitchCount[BattingSide() ^ 1]++;
    Go(PHASE_SWINGAWAY);
}

void PhasePickoff() {
    Go(PHASE_GOTBALL);
}

void PhaseSwingAway() {
    if (++gMatch.ball.flightTicks < kPitchSteps) return;
    if (gMatch.pendingCode == 1) { // a hidden code: this pitch is a strike
        gMatch.pendingCode = 0;
        Go(PHASE_STRIKE);
        return;
    }
    const int32_t r = GAME_Rand() % 1000;
    if (r < 330)
        Go(PHASE_BALL);
    else if (r < 560)
        Go(PHASE_STRIKE);
    else
        Go(PHASE_CONTACTMADE);
}

void PhaseStrike() {
    if (gMatch.pendingCode == 2) { // a hidden code: strike three
        gMatch.pendingCode = 0;
        gMatch.strikes = 2;
    }
    if (++gMatch.strikes >= 3) {
        ++gMatch.outs;
        gMatch.strikeOutFlag = 1;
        gMatch.plateAppearance = 1;
    }
    ShowCall("Strike");
    Go(PHASE_STEALING);
}

void PhaseBall() {
    ShowCall("Ball");
    if (++gMatch.balls >= 4) {
        Go(PHASE_BATTERWALKED);
        return;
    }
    Go(PHASE_STEALING);
}

void PhaseStealing() {
    Go(PHASE_ENDPLAY1);
}

} // namespace atbat
