#include "game/play/matchstate.h"

#include "game/league/gameday.h"

MatchState gMatch;

namespace {

// The derby's 22-byte entrant list (count, outs, then five teams, slots, controllers and
// present flags) into the head of the derby tables, whose further batters it leaves empty.
void copyderbylist(const uint8_t list[22]) {
    DerbyBlock &d = gMatch.derby;
    d.count = list[0];
    d.outs = list[1];
    for (int i = 0; i < kDerbyBatters; ++i) {
        const bool listed = i < 5;
        d.team[i] = listed ? list[2 + i] : 0;
        d.slot[i] = listed ? list[7 + i] : 0;
        d.controller[i] = listed ? list[12 + i] : 0;
        d.present[i] = listed ? list[17 + i] : 0;
    }
}

} // namespace

void MATCH_UseAreas() {
    STATS_UseArea(&gMatch.stats);
    LINEUP_UseArea(&gMatch.lineups);
    LINEUP_UseDerbyTables(copyderbylist);
}

int32_t GAME_FigurePlayerId(const FieldPlayer *figure) {
    if (!figure) return -1;
    const int side = FIG_Side(figure);
    const int slot = FIG_RosterSlot(figure);
    if (slot >= kLineupSlots) return -1;
    return gMatch.lineups.playerIds[side][slot];
}

FieldPlayer *MATCH_Player(int side, int slot) {
    if (side < 0 || side >= kFigureSides || slot < 0 || slot >= kSideSlots) return nullptr;
    return &gMatch.players[side * kSideSlots + slot];
}
