// The few game options the statistics code reads.
#pragma once

int LEAGUEOPT_GameMode();    // 0 exhibition, 1 season game, 2 postseason game, ...
int LEAGUEOPT_LeagueKind();  // 1 while a season is played
int LEAGUEOPT_TextStyle();   // 1: long dates and English ordinal suffixes
void LEAGUEOPT_Set(int gameMode, int leagueKind, int textStyle);
