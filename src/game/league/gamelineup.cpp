/*
 * Holds the pointer to the lineup area in use, a private one until LINEUP_UseArea installs
 * another, and hands out range-checked pointers into it; those fetched before a switch keep
 * pointing into the former area.
 */
#include "game/league/gamelineup.h"

static MatchLineupArea sOwnArea;
static MatchLineupArea *sArea = &sOwnArea;

MatchLineupArea *LINEUP_Area() {
    return sArea;
}
void LINEUP_UseArea(MatchLineupArea *area) {
    sArea = area ? area : &sOwnArea;
}

LineupEntry *LINEUP_Entry(int side, int slot) {
    if (side < 0 || side >= kLineupSides || slot < 0 || slot >= kLineupSlots) return nullptr;
    return &sArea->entries[side][slot];
}
GameRatings *LINEUP_Ratings(int side, int index) {
    if (side < 0 || side >= kLineupSides || index < 0 || index >= kRatingEntries) return nullptr;
    return &sArea->ratings[side][index];
}
