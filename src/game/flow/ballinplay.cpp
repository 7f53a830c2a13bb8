// States 16-24 of the at-bat machine: the ball in play.

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"

namespace {

// Steps of the least game a ball in play is in the air.
constexpr uint16_t kBallInPlaySteps = 90;

} // namespace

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
