// The announcer's questions about the game's figures. They answer from the statistics whatever
// the speech does, and the states' comment choices (and what follows them) depend on them, so
// they stand apart from the announcer's speech.
#include "game/ingame/announcer.h"

#include "game/league/statget.h"
#include "game/play/matchstate.h"

int32_t PBYP_FielderPositionInfo() {
    const FieldPlayer *pitcher = gMatch.figPitcher;
    if (gMatch.inning < 2 || !pitcher) return 0;
    const int side = FIG_Side(pitcher), slot = FIG_RosterSlot(pitcher);
    const int faced = STATS_GetBattersFaced(side, slot, 1);
    if (faced < 4) return 0;
    const int against =
        2 * STATS_GetHomeRunsAllowed(side, slot, 1) + STATS_GetHitsAllowed(side, slot, 1);
    return against * 1000 / faced >= 400 ? 1 : 0;
}
