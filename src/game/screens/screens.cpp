#include "game/screens/screens.h"

#include "game/frontend/fescreen.h"
#include "game/screens/credits.h"
#include "game/screens/derbyctrl.h"
#include "game/screens/derbyresults.h"
#include "game/screens/derbysetup.h"
#include "game/screens/options.h"
#include "game/screens/positions.h"
#include "game/screens/practice.h"
#include "game/screens/stadinfo.h"
#include "game/screens/stadsel.h"
#include "game/screens/teamsel.h"

void SCREENS_Install() {
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TEAMSEL_Screen);
    FESCREEN_SetScreen(FESLOT_OPTIONS, OPTIONS_Screen);
    FESCREEN_SetScreen(FESLOT_CREDITS, CREDITS_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMINFO, FESTADINFO_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMSELECT, STADSEL_Screen);
    // The home run derby.
    FESCREEN_SetScreen(FESLOT_DERBYSETUP, DERBYSCR_Setup);
    FESCREEN_SetScreen(FESLOT_CONTROLLERS, DERBYCTRL_Screen);
    FESCREEN_SetScreen(FESLOT_DERBYRESULTS, DERBYSCR_Results);
    FESCREEN_SetScreen(FESLOT_DERBYRECORDS, DERBYSCR_Records);
    // The fielding positions a side's controllers share.
    FESCREEN_SetScreen(FESLOT_POSITIONS, POSITIONS_Screen);
    // Practice.
    FESCREEN_SetScreen(FESLOT_PRACTICE, PRACSCR_Info);
    FESCREEN_SetScreen(FESLOT_PRACTICEPOSITIONS, PRACSCR_Setup);
}
