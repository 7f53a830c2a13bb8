#include "game/flow/ctrlassign.h"

#include "game/play/matchstate.h"
#include "game/play/pitch.h"

void CTRL_RunnerSwitchStep() {}
void CTRL_FielderSwitchStep() {}
void CTRL_TakeFreeFigureStep() {}

void CTRL_ReleaseFigure(FieldPlayer *figure) {
    if (!figure) return;
    if (figure == gMatch.figPitcher) PLAY_SetDeadline(1);
    if (figure->pad && figure->pad->figure == figure) figure->pad->figure = nullptr;
    figure->pad = nullptr;
}
