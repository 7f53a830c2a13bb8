// The awards screens: the final's most valuable player with the champion's logo (slot 39), which
// ends the post-season, and the regular season's best pitcher and hitter of each league
// (slot 38). Each shows the player's picture, his name and three figures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

// The three figures of a series' statistics entry: a pitcher's wins, losses and earned run
// average ("%d.%02d", 0.00 without an out), anyone else's average (".%03d", "1.000" for a hit in
// every at-bat), home runs and runs batted in. Each bounded by size.
void AWARDS_SeriesFigures(const PlayoffStats &e, int32_t positionCode, char out[3][16]);
// The heads of those figures.
const char *const *AWARDS_FigureHeads(int32_t positionCode);

void AWARDS_RunFinal(int32_t slot);
void AWARDS_RunSeason(int32_t slot);
