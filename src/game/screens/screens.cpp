#include "game/screens/screens.h"

#include "game/frontend/fescreen.h"
#include "game/screens/teamsel.h"

void SCREENS_Install() {
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TEAMSEL_Screen);
}
