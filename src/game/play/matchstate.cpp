#include "game/play/matchstate.h"

MatchState gMatch;

void MATCH_UseAreas() {
    STATS_UseArea(&gMatch.stats);
    LINEUP_UseArea(&gMatch.lineups);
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
