/*
 * The screen function is empty: calling it changes no state.
 */
#include "game/ingame/results.h"

void RESULTS_BoxScore() {}
