// The league's data files: the stock-player file "zplayers.att" (825 fictional players) and the
// two default lineup-card files "zlc_vrhp.dat" and "zlc_vlhp.dat". Rosters and default
// lineups come from the program's own layout rule (game/league/stocklayout.h); names, ratings
// and last season's figures are drawn here from fixed seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/leaguesim.h"

struct LeagueFiles {
    std::vector<uint8_t> players;      // zplayers.att, 165,000 bytes
    std::vector<uint8_t> cardsVsRight; // zlc_vrhp.dat, 1,820 bytes
    std::vector<uint8_t> cardsVsLeft;  // zlc_vlhp.dat, 1,820 bytes
    SeasonTotals lastSeason;           // the league season that made last season's figures
};

constexpr uint32_t kLeagueSeed = 0x1998B5u;

// Draws the league; the same seed gives the same bytes.
LeagueFiles MakeLeagueFiles(uint32_t seed = kLeagueSeed);

// Writes the three files into dir and checks them with the program's loaders; "" when all is
// well, else what is wrong.
std::string WriteLeagueData(const std::string &dir, SeasonTotals *season = nullptr);

// Loads the three files from dir with the program's loaders and checks the rules: ids 0 .. 340
// exactly are the pitchers, unique player codes in 1 .. 825, every roster of teams 0 .. 34 holds at
// least four pitchers and a player of every code 0 .. 8, every default lineup and card stands on
// its roster. Leaves the league loaded (ROSTER_Init). "" when all is well.
std::string CheckLeagueData(const std::string &dir);

// The season model's teams made from the loaded league (teams 0 .. 29).
std::vector<SimTeam> LeagueSimTeams(const std::vector<SimPlayer> &players);
// Every stock player decoded by the program's decoders from a stock-player image.
std::vector<SimPlayer> DecodeStockPlayers(const std::vector<uint8_t> &image);
