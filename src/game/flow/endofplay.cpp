// States 25-37 of the at-bat machine: the end of play and its crediting, the change of sides,
// the end of the game.

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"

namespace atbat {

void PhaseEndPlay1() {
    FLOW_CallEventHook(FLOWEVENT_ENDOFPLAY);
    Go(PHASE_ENDPLAY2);
}

void PhaseEndPlay2() {
    gMatch.stealAnnounce = 0;
    Go(PHASE_ENDPLAY3);
}

void PhaseEndPlay3() {
    gMatch.batter.hitKind = 0;
    gMatch.strikeOutFlag = 0;
    Go(PHASE_ENDPLAY4);
}

void PhaseEndPlay4() {
    Go(PHASE_ENDPLAY5);
}

void PhaseEndPlay5() {
    if (!OVERLAY_IsActive(9)) Go(PHASE_ENDPLAY6);
}

void PhaseEndPlay6() {
    if (gMatch.plateAppearance) FLOW_AdvanceOrder();
    if (gMatch.outs >= 3 || FLOW_IsGameOver())
        Go(PHASE_ENDOFINNING);
    else if (gMatch.plateAppearance)
        Go(PHASE_NEWBATTER1);
    else
        Go(PHASE_SAMEBATTERUP2);
}

void PhaseEndOfInning() {
    gMatch.halfInningRuns = 0;
    Go(PHASE_CHANGESIDES);
}

void PhaseChangeSides() {
    if (FLOW_IsGameOver()) {
        gMatch.gameOverBanner = 1;
        FLOW_CallEventHook(FLOWEVENT_GAMEOVER);
        Go(PHASE_CELEBRATE1);
        return;
    }
    FLOW_CallEventHook(FLOWEVENT_HALFOVER);
    if (gMatch.battingSideNo == 0) {
        ++gMatch.inning;
        FLOW_CallEventHook(FLOWEVENT_NEWINNING);
    }
    gMatch.battingSideNo ^= 1;
    gMatch.outs = 0;
    gMatch.batterMark = 0;
    // The stretch comes between the top and the bottom of the seventh.
    Go(gMatch.inning == 7 && gMatch.battingSideNo == 0 ? PHASE_TAKEMEOUT : PHASE_BEGINPLAY1);
}

void PhaseTakeMeOut() {
    Go(PHASE_BEGINPLAY1);
}

void PhaseCelebrate1() {
    Go(PHASE_CELEBRATE2);
}

void PhaseCelebrate2() {
    gMatch.celebrationClock = 0;
    Go(PHASE_CELEBRATE3);
}

void PhaseCelebrate3() {
    FLOW_PadSoundCommands(2);
    Go(PHASE_ENDOFGAME);
}

void PhaseEndOfGame() {
    if (!PLAY_SeriesWinnerCelebration()) return;
    gMatch.endCode = ENDCODE_FINISHED;
}

} // namespace atbat
