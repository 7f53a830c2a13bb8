// The check of a league block and an options block that come from outside the program (a save
// game): everything the league code later uses as an id, a count or an index must lie where that
// code can take it, so a damaged or hand-made file is refused whole instead of stopping the
// program on an unknown player or reading past a table.
//
// What is checked: roster slots hold -1, a stock id or a listed created id; the created list is
// packed from entry 0, each id in the created range once, each name ending inside its field; the
// lineup cards name known players, order positions 0..9 each at most once, rotations of at most
// four; the season's days, counters, game words, managed teams, champions, tie-breaks and state;
// both series records (SERIES_IsValid, teams 0..35) and both playoff records (game words, seeds,
// current game, champion, format and round). The options: league kind, game mode, innings,
// volumes and the few bytes that pick from tables.
#pragma once

#include <cstddef>

#include "game/league/leaguedata.h"

// 1 when the block holds together; otherwise 0 and a short reason in why (whysize bytes; why
// may be null).
int LEAGUE_CheckData(const LeagueData &league, char *why, size_t whysize);
int OPTIONS_Check(const GameOptions &options, char *why, size_t whysize);
// One lineup card against the block's players: known ids (or -1), order positions 0..9 each at
// most once, a rotation count 0..4.
int LINEUP_CheckCard(const LeagueData &league, const LineupCard &card, char *why, size_t whysize);
