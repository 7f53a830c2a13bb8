// The league block and its start-up fill.
#include "game/league/league.h"

#include <cstring>

#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"

LeagueData gLeague;
uint16_t AllStarPositions[2][25];

namespace {
// The league a network game set aside (static: it is as large as the block itself, and keeping
// it must not fail where a game is about to start).
LeagueData gKeptLeague;
uint8_t gKeptEdited = 0;
bool gKept = false;
} // namespace

void LEAGUE_KeepForNetworkGame() {
    if (gKept) return;
    std::memcpy(&gKeptLeague, &gLeague, sizeof gLeague);
    gKeptEdited = gGameOptions.rostersEdited;
    gKept = true;
}

int32_t LEAGUE_GiveBackKept() {
    if (!gKept) return 0;
    std::memcpy(&gLeague, &gKeptLeague, sizeof gLeague);
    gGameOptions.rostersEdited = gKeptEdited;
    gKept = false;
    return 1;
}

int32_t LEAGUE_HasKept() {
    return gKept ? 1 : 0;
}

LeagueData *LEAGUE_GetData() {
    return &gLeague;
}
SeasonData *SEASON_GetData() {
    return &gLeague.season;
}
SeriesRecord *SERIES_GetStandaloneData() {
    return &gLeague.standaloneSeries;
}
PlayoffRecord *PLAYOFF_GetStandaloneData() {
    return &gLeague.standalonePlayoff;
}

void ROSTER_Init() {
    OPTIONS_SetDefaults();
    ROSTER_LoadAtStartup();
}

void ROSTER_LoadAtStartup() {
    gGameOptions.startupMarker = 1;
    std::memset(gLeague.uniformOverride, 0xFF, sizeof gLeague.uniformOverride);
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    for (int32_t t = 0; t < kCardTeams; t++) {
        gLeague.teams[t].head[0] = 0;
        ROSTER_FillStockRoster(t);
        int32_t ids[10];
        uint8_t codes[10];
        STOCK_GetTeamLineupByPosition(t, ids);
        STOCK_GetTeamPositions(t, codes);
        LINEUP_SetBattingOrder(t, ids, codes);
        std::memcpy(gLeague.defaultLineups[t], StockDefaultLineups[t],
                    sizeof StockDefaultLineups[t]);
    }
    TeamRecord &created = gLeague.teams[kCreatedTeam];
    created.head[0] = 0;
    for (int16_t &s : created.slots)
        s = -1;
    for (DerbyRecord &d : gLeague.derby) {
        d.fields[0] = 0xFFFF;
        d.fields[1] = 0;
    }
    // The stand-alone playoffs start unseeded, with injuries choice 4, nine innings (choice 4)
    // and the designated hitter by the home team's league; the flags' other bits stay.
    PlayoffRecord &playoff = gLeague.standalonePlayoff;
    std::memset(playoff.seedTeams, 0xFF, sizeof playoff.seedTeams);
    playoff.flags = (playoff.flags & ~(0x3FFu << kPlayoffInjuriesShift)) |
                    4u << kPlayoffInjuriesShift | 4u << kPlayoffInningsShift |
                    2u << kPlayoffDhShift;
    ROSTER_ClearSeasonTables();
    OPTIONS_Backup();
    LINEUP_LoadDefaultCards();
}
