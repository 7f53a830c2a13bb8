// The home run derby's two read-only screens: the results of the derby just played (slot 28),
// its batters ranked, and the ten best derby performances the league keeps (slot 27). Either is
// stepped over while the league holds no record.
#pragma once

#include "game/league/leaders.h"
#include "game/play/matchstate.h"
#include "game/screens/derbysetup.h"

#include <cstddef>
#include <cstdint>

struct DerbyResultRow {
    int32_t team, slot, outs;
    int32_t homeRuns, longest, bestRun;
    uint32_t distance;
};

// The batters of the derby tables, ranked: more home runs first, then the longer longest; two
// equal in both keep their order. Returns the count (at most 5).
int32_t DERBYSCR_RankResults(const DerbyBlock &derby, DerbyResultRow rows[DERBY_ENTRANTS]);
// The records read best first until the first empty one, keeping those with a longest home run
// above 0. Returns the rows kept.
int32_t DERBYSCR_ReadRecords(DerbyRecordOut rows[10]);
// The average distance: total / home runs, "-" without a home run.
void DERBYSCR_FormatAverage(char *out, size_t size, uint32_t distance, int32_t homeRuns);

void DERBYSCR_Results(int32_t slot);
void DERBYSCR_Records(int32_t slot);
