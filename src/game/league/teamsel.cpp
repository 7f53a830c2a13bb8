/*
 * Adds up five raw scores per team from its roster slots, has STATS_SortIndex turn each score into
 * places, then ranks the teams again on those five places together. Name places come from a
 * separate key. Only teams 0 to 29 are ranked on play, so rows 30 and 31 keep -1 in the first six
 * columns.
 */
#include "game/league/teamsel.h"

#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"

void TEAMSEL_BuildTeamTable(int32_t out[kTeamTableRows][kTeamTableColumns],
                            const char *const *teamNames) {
    int32_t sums[kTeamTableColumns][kTeamTableRows] = {};
    for (int t = 0; t < kTeamTableRows; ++t)
        for (int c = 0; c < kTeamTableColumns; ++c)
            out[t][c] = -1;

    for (int t = 0; t < kTeamTableRows; ++t) {
        for (int slot = 0; slot < kRosterSlots; ++slot) {
            // The first slot without a player ends the team, so players behind a gap would not
            // count.
            if (ROSTER_GetSlotPlayerId(t, slot) < 0) break;
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, slot, &info);
            BattingStatRecord b;
            ROSTER_GetBattingStats(t, slot, &b, 1);
            if (INFO_Position(info) == POS_PITCHER) {
                PitchingStatRecord p;
                ROSTER_GetPitchingStats(t, slot, &p, 1);
                const int32_t outs = int32_t(STATS_PitchingField(p, PIT_OUTS));
                if (outs > 486) {
                    const int64_t era =
                        STATS_EarnedRunAverage(int32_t(STATS_PitchingField(p, PIT_RUNS)), outs);
                    // The average is 16.16 fixed point: 3.50 is 229376, which becomes 350 and adds
                    // 650. An average above 10.00 takes points away.
                    sums[0][t] += 1000 - int32_t((era * 100) >> 16);
                }
                continue;
            }
            const int32_t atBats = int32_t(STATS_BattingField(b, BAT_ATBATS));
            const int32_t walks = int32_t(STATS_BattingField(b, BAT_WALKS));
            if (atBats > 36) {
                const int64_t on = int64_t(STATS_TotalHits(b)) + walks;
                // 150 hits, 50 walks, 500 at-bats and 5 sacrifices add 200000 / 555 = 360. The
                // at-bat test above also keeps the divisor from being zero.
                sums[1][t] += int32_t(
                    on * 1000 / (atBats + walks + int32_t(STATS_BattingField(b, BAT_SACRIFICES))));
            }
            sums[2][t] += int32_t(STATS_BattingField(b, BAT_HOMERUNS));
            int32_t fielding = 0;
            STATS_FormatStat(nullptr, STAT_FIELDINGPCT, &b, nullptr, &info, &fielding, SPLIT_ALL);
            sums[3][t] += fielding;
            sums[4][t] += int32_t(STATS_BattingField(b, BAT_TRIPLES));
        }
    }

    int32_t places[kTeamTableRows];
    for (int c = 0; c < 5; ++c) {
        STATS_SortIndex(30, sums[c], places);
        for (int t = 0; t < 30; ++t)
            out[t][c] = places[t];
    }
    int32_t overall[30];
    for (int t = 0; t < 30; ++t) {
        overall[t] = 0;
        // Places 0, 4, 9, 14 and 29 give 30 + 26 + 21 + 16 + 1 = 94; first in all five gives 150.
        for (int c = 0; c < 5; ++c)
            overall[t] += 30 - out[t][c];
    }
    STATS_SortIndex(30, overall, places);
    for (int t = 0; t < 30; ++t)
        out[t][5] = places[t];

    if (teamNames) {
        int32_t keys[kTeamTableRows];
        for (int t = 0; t < kTeamTableRows; ++t) {
            const char *name = teamNames[t] ? teamNames[t] : "";
            const int first = static_cast<unsigned char>(name[0]);
            const int second = first ? static_cast<unsigned char>(name[1]) : 0;
            // Only the first two bytes count: "Bo" (66, 111) gives 900000 - 20000 - 23500 =
            // 856500.
            keys[t] = 900000 - 10000 * (first - 64) - 500 * (second - 64);
        }
        STATS_SortIndex(kTeamTableRows, keys, places);
        for (int t = 0; t < kTeamTableRows; ++t)
            out[t][6] = places[t];
    }
}
