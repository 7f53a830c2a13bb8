/*
 * Holds three plain integers that LEAGUEOPT_Set replaces together; until its first call they read
 * 0, 0 and 1.
 */
#include "game/league/leagueopts.h"

// Provisional until the options block lands.
static int sMode = 0, sKind = 0, sStyle = 1;
int LEAGUEOPT_GameMode() { return sMode; }
int LEAGUEOPT_LeagueKind() { return sKind; }
int LEAGUEOPT_TextStyle() { return sStyle; }
void LEAGUEOPT_Set(int gameMode, int leagueKind, int textStyle) {
    sMode = gameMode;
    sKind = leagueKind;
    sStyle = textStyle;
}
