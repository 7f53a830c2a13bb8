#include "game/flow/ctrlassign.h"

void CTRL_RunnerSwitchStep() {}
void CTRL_FielderSwitchStep() {}
void CTRL_TakeFreeFigureStep() {}
