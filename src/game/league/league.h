// The league block: the program's one LeagueData, the accessors other modules reach it by, and
// its start-up fill. The block is static, lives for the whole program and is touched by the
// main thread only; loading a save game replaces it whole.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

extern LeagueData gLeague;

// Position codes of all-star teams 30 and 31 by slot (beside the block, not saved).
extern uint16_t AllStarPositions[2][25];

LeagueData *LEAGUE_GetData();
SeasonData *SEASON_GetData();
// The stand-alone series record (the first member of PostseasonData) and playoff record.
SeriesRecord *SERIES_GetStandaloneData();
PlayoffRecord *PLAYOFF_GetStandaloneData();

// Game options' defaults, then the start-up fill. Runs once the stock players are loaded.
void ROSTER_Init();
// The start-up fill: rosters from the built-in lists, no created players or uniform overrides,
// empty derby records, the stand-alone playoff record's seeds and choices, cleared season
// tables, the options backed up, and the lineup cards from the card file.
void ROSTER_LoadAtStartup();

// The player's own league while a network game plays the stock rosters (both machines must play
// the same clubs). Network set-up keeps the block and the rosters' edited flag as it puts the
// stock rosters back; they are given back whole (trades, created players, lineup cards, the
// season) where network play ends: the network game's end, or before a game network set-up
// closed or choose controller's way back to team select. One league is kept at a time: keeping
// again while one is kept (the set-up left for stadium select and entered again) keeps the
// first.
void LEAGUE_KeepForNetworkGame();
// Puts the kept league back; 1 when one was kept, 0 when none was.
int32_t LEAGUE_GiveBackKept();
int32_t LEAGUE_HasKept();
