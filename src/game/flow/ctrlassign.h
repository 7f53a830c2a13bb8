// Controller assignment: which pad steers which fielder or runner during play.
//
// Each human slot steers at most one figure: a fielder while its side fields, a runner while
// it bats. The link is two-sided: a slot's figure pointer and the figure's pad pointer always
// name each other, or both are null; every operation here keeps it so (a figure that changes
// hands leaves its old slot empty, a slot that takes a new figure leaves its old one to the
// computer). A figure without a pad is run by the computer.
//
// Who may take which fielder is the position-flag matrix's rule (CTRL_MayControl, pads.h); a
// slot of control kind 3 takes no figure through these routines. Runners are linked without
// the flags by the free-figure step.
//
// The kind tests CTRL_FigureKindIs0/1/2 that the play code's formulas ask live with the pad
// record (game/play/padrecord.h). The play code reaches the rest through its hooks.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct PadRecord;

// Gives the figure back to the computer; the figure on the mound first sets the pitch
// deadlines afresh. Nothing for a null figure.
void CTRL_ReleaseFigure(FieldPlayer *figure);
void CTRL_ReleaseSlotFigure(int32_t slot);
// Binds without any test: the slot's old figure and the figure's old slot are let go.
void CTRL_LinkFigure(FieldPlayer *figure, PadRecord *pad);
// Binds when the figure is free and the slot may take its position: 1, else 0.
int32_t CTRL_AssignToFigure(FieldPlayer *figure, PadRecord *pad);
// The slot that claims the figure's position (flag 1) takes it, when it may.
void CTRL_AssignBestCtrl(FieldPlayer *figure);
// The runner a switch from this one goes to: the next free runner on a base, looking from
// the base behind him; the runner himself when there is none.
FieldPlayer *CTRL_NextRunner(FieldPlayer *runner);
FieldPlayer *CTRL_FindFreeRunner(int32_t slot);
FieldPlayer *CTRL_FindFreeFielder(int32_t slot);

// The per-step passes of the frame loop: the runners' switch and release buttons, the
// fielders' switch to the one nearest the ball and release, and a free slot's button that
// takes a figure.
void CTRL_RunnerSwitchStep();
void CTRL_FielderSwitchStep();
void CTRL_TakeFreeFigureStep();
// Every free slot takes a figure (a play begins).
void CTRL_AutoTakeFree();
// The ball is dead: every playing slot lets its figure go and takes the one its side starts a
// pitch with (the fielding side's first the ball holder, the batting side's first the batter),
// as at the start of the half-inning. Nothing in a demonstration game or with no slot playing.
void CTRL_ReturnPads();
// A fielder or runner has become the active one: it goes to the next human slot of its side
// in turn (a fielder to the slot claiming his position first).
void CTRL_AssignNextCtrl(FieldPlayer *figure);
void CTRL_AssignNextRunnerCtrl(FieldPlayer *figure);
