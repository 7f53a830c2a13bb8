// Controller assignment: which pad steers which fielder or runner during play.
//
// Not built yet: figures stay computer-run; the frame loop's per-step passes do nothing, and a
// figure given back to the computer only loses its slot.
#pragma once

void CTRL_RunnerSwitchStep();
void CTRL_FielderSwitchStep();
void CTRL_TakeFreeFigureStep();

struct FieldPlayer;

// Gives a figure back to the computer: its slot's figure and its controller become null; the
// figure in the pitcher's place first sets the pitch deadlines afresh.
void CTRL_ReleaseFigure(FieldPlayer *figure);
