/*
 * Fills the front end's screen table by handing FESCREEN_SetScreen one slot constant and one
 * screen function at a time, so that the table's code needs no knowledge of the single screens and
 * this is the place that includes all their headers.
 */
#include "game/screens/screens.h"

#include "game/frontend/fescreen.h"
#include "game/screens/awardscr.h"
#include "game/screens/bracket.h"
#include "game/screens/choosectrl.h"
#include "game/screens/createplayer.h"
#include "game/screens/credits.h"
#include "game/screens/derbyctrl.h"
#include "game/screens/derbyresults.h"
#include "game/screens/derbysetup.h"
#include "game/screens/draft.h"
#include "game/screens/leadersscr.h"
#include "game/screens/nextgame.h"
#include "game/screens/options.h"
#include "game/screens/playerstats.h"
#include "game/screens/posched.h"
#include "game/screens/positions.h"
#include "game/screens/practice.h"
#include "game/screens/schedscr.h"
#include "game/screens/seasonscr.h"
#include "game/screens/seasonsetup.h"
#include "game/screens/seriessetup.h"
#include "game/screens/stadinfo.h"
#include "game/screens/stadsel.h"
#include "game/screens/statinfo.h"
#include "game/screens/teamsel.h"
#include "game/screens/trade.h"
#include "game/screens/versus.h"

// No slot constant is named twice, so the calls do not depend on each other's order and the groups
// are only for reading. A new screen needs its header above and one line here. Run it before a
// screen list is walked, since a slot's function is known to the table only after its call.
void SCREENS_Install() {
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TEAMSEL_Screen);
    FESCREEN_SetScreen(FESLOT_CHOOSECONTROLLER, CHOOSECTRL_Screen);
    FESCREEN_SetScreen(FESLOT_OPTIONS, OPTIONS_Screen);
    FESCREEN_SetScreen(FESLOT_CREDITS, CREDITS_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMINFO, FESTADINFO_Screen);
    FESCREEN_SetScreen(FESLOT_STADIUMSELECT, STADSEL_Screen);
    // The statistics screens.
    FESCREEN_SetScreen(FESLOT_PLAYERSTATS, PLAYERSTATS_Screen);
    FESCREEN_SetScreen(FESLOT_STATINFO, STATINFO_Screen);
    FESCREEN_SetScreen(FESLOT_LEADERS, LEADERS_Screen);
    // The roster screens.
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    FESCREEN_SetScreen(FESLOT_CREATEPLAYER, CREATE_Screen);
    FESCREEN_SetScreen(FESLOT_DRAFT, DRAFT_Screen);
    // The season's screens: set-up, standings, calendar.
    FESCREEN_SetScreen(FESLOT_SEASONSETUP, SEASONSETUP_Screen);
    // Reached in two ways, from a season's screen list and from the calendar's standings item.
    // SEASONSCR_Screen tells the visits apart by a flag of its own, not by the slot.
    FESCREEN_SetScreen(FESLOT_SEASON, SEASONSCR_Screen);
    FESCREEN_SetScreen(FESLOT_CALENDAR, SCHEDSCR_Calendar);
    // The home run derby.
    FESCREEN_SetScreen(FESLOT_DERBYSETUP, DERBYSCR_Setup);
    // This slot is the derby's own controller screen; FESLOT_CHOOSECONTROLLER above is a different
    // slot with a different function.
    FESCREEN_SetScreen(FESLOT_CONTROLLERS, DERBYCTRL_Screen);
    FESCREEN_SetScreen(FESLOT_DERBYRESULTS, DERBYSCR_Results);
    FESCREEN_SetScreen(FESLOT_DERBYRECORDS, DERBYSCR_Records);
    // The fielding positions a side's controllers share.
    FESCREEN_SetScreen(FESLOT_POSITIONS, POSITIONS_Screen);
    // Practice.
    FESCREEN_SetScreen(FESLOT_PRACTICE, PRACSCR_Info);
    FESCREEN_SetScreen(FESLOT_PRACTICEPOSITIONS, PRACSCR_Setup);
    // The post-season: schedule, the two bracket views and the next game.
    FESCREEN_SetScreen(FESLOT_PLAYOFFSCHEDULE, POSCHED_Run);
    // The two bracket views are separate functions in separate slots, so each can stand in a
    // screen list by itself.
    FESCREEN_SetScreen(FESLOT_BRACKET1, BRACKET_RunSchedule);
    FESCREEN_SetScreen(FESLOT_BRACKET2, BRACKET_RunTree);
    FESCREEN_SetScreen(FESLOT_NEXTPLAYOFFGAME, PLAYOFF_NextGame);
    FESCREEN_SetScreen(FESLOT_SERIESSETUP, SERIESSETUP_Run);
    FESCREEN_SetScreen(FESLOT_VERSUS, VERSUS_Run);
    FESCREEN_SetScreen(FESLOT_AWARDS1, AWARDS_RunSeason);
    FESCREEN_SetScreen(FESLOT_AWARDS2, AWARDS_RunFinal);
}
