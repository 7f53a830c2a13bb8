// Controller assignment: which pad steers which fielder or runner during play.
//
// Not built yet: figures stay computer-run; the frame loop's per-step passes do nothing.
#pragma once

void CTRL_RunnerSwitchStep();
void CTRL_FielderSwitchStep();
void CTRL_TakeFreeFigureStep();
