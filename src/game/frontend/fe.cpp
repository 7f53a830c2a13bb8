/*
 * Defines FEMENU_Init with an empty body, so calling it changes nothing.
 */
#include "game/frontend/fe.h"

void FEMENU_Init() {}
