#include "game/screens/screens.h"

#include "game/frontend/fescreen.h"
#include "game/screens/awardscr.h"
#include "game/screens/bracket.h"
#include "game/screens/credits.h"
#include "game/screens/nextgame.h"
#include "game/screens/options.h"
#include "game/screens/posched.h"
#include "game/screens/seriessetup.h"
#include "game/screens/stadinfo.h"
#include "game/screens/stadsel.h"
#include "game/screens/teamsel.h"
#include "game/screens/versus.h"

void SCREENS_Install() {
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TEAMSEL_Screen);
    FESCREEN_SetScreen(FESLOT_OPTIONS, OPTIONS_Screen);
    FESCREEN_SetScreen(FESLOT_CREDITS, CREDITS_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMINFO, FESTADINFO_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMSELECT, STADSEL_Screen);
    // The post-season: schedule, the two bracket views and the next game.
    FESCREEN_SetScreen(FESLOT_PLAYOFFSCHEDULE, POSCHED_Run);
    FESCREEN_SetScreen(FESLOT_BRACKET1, BRACKET_RunSchedule);
    FESCREEN_SetScreen(FESLOT_BRACKET2, BRACKET_RunTree);
    FESCREEN_SetScreen(FESLOT_NEXTPLAYOFFGAME, PLAYOFF_NextGame);
    FESCREEN_SetScreen(FESLOT_SERIESSETUP, SERIESSETUP_Run);
    FESCREEN_SetScreen(FESLOT_VERSUS, VERSUS_Run);
    FESCREEN_SetScreen(FESLOT_AWARDS1, AWARDS_RunSeason);
    FESCREEN_SetScreen(FESLOT_AWARDS2, AWARDS_RunFinal);
}
