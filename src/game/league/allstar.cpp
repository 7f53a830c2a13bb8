/*
 * Builds a league's 25-man squad from summed rank points. ALLSTAR_PickRoster ranks the whole
 * league once per category, adds up the points and then fills consecutive stretches of ids
 * position by position, with separate totals for pitchers and hitters. Values, places and scores
 * share one index, 25 times the team's offset in the league plus the slot, so ranking and picking
 * must be given the same team. Players already taken are remembered only within one
 * ALLSTAR_PickGroup call, so the groups must not overlap or a player could appear twice.
 */
#include "game/league/allstar.h"

#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"

static const int kPitchingCategories[] = {STAT_ERA, STAT_WINPCT, STAT_SAVES,
                                          STAT_PITCHERSTRIKEOUTS};
static const int kHittingCategories[] = {
    STAT_HOMERUNS, STAT_SLUGGING, STAT_RBI,    STAT_AVERAGE, STAT_STOLENBASES,
    STAT_DOUBLES,  STAT_TRIPLES,  STAT_ONBASE, STAT_HITS,    STAT_RUNS};
// Must lie below any score a real candidate can have, since the fallback pass tells the two apart
// by this value alone.
static constexpr int32_t kNotCandidate = -1000;
static constexpr int32_t kEmptyValue = -2; // below every real value (-1 = pitching category)

static int leaguebase(int32_t team) {
    // Team 31 covers teams 15 to 29; any other value covers 0 to 14.
    return team == 31 ? 15 : 0;
}

void ALLSTAR_RankCategory(int32_t places[kAllStarEntries], int n, int32_t team) {
    const int base = leaguebase(team);
    int32_t values[kAllStarEntries];
    for (int i = 0; i < kAllStarEntries; ++i) {
        // Entry 60 is slot 10 of the league's third team: team 2, or 17 for team 31.
        const int t = base + i / 25, slot = i % 25;
        values[i] = kEmptyValue;
        if (ROSTER_GetSlotPlayerId(t, slot) < 0) continue;
        PlayerInfo info;
        BattingStatRecord batting;
        ROSTER_GetPlayerInfo(t, slot, &info);
        ROSTER_GetBattingStats(t, slot, &batting, 0);
        int32_t v = 0;
        // Pitchers are ranked in the hitting categories too. They are not picked from those
        // totals, but they do take up places there.
        if (INFO_Position(info) == POS_PITCHER) {
            PitchingStatRecord pitching;
            ROSTER_GetPitchingStats(t, slot, &pitching, 0);
            STATS_FormatStat(nullptr, n, &batting, &pitching, &info, &v, SPLIT_ALL);
            // A low earned run average is good while the sort favours high values, so it is turned
            // round: 350 becomes 9650 and beats 420, which becomes 9580.
            if (n == STAT_ERA) v = 10000 - v;
            // This has to follow the inversion. A pitcher with too little work and a value of 0
            // would otherwise stand at 10000 and lead the category.
            if ((n == STAT_WINPCT || n == STAT_ERA) &&
                !STATS_Qualifies(t, &info, &batting, &pitching, 0, n))
                v = 0;
        } else {
            STATS_FormatStat(nullptr, n, &batting, nullptr, &info, &v, SPLIT_ALL);
            if ((n == STAT_AVERAGE || n == STAT_ONBASE) &&
                !STATS_Qualifies(t, &info, &batting, nullptr, 0, n))
                v = 0;
        }
        values[i] = v;
    }
    STATS_SortIndex(kAllStarEntries, values, places);
}

void ALLSTAR_PickGroup(int count, int code, int32_t *ids, const int32_t scores[kAllStarEntries],
                       int32_t team) {
    const int base = leaguebase(team);
    int32_t candidate[kAllStarEntries];
    for (int i = 0; i < kAllStarEntries; ++i) {
        const int t = base + i / 25, slot = i % 25;
        candidate[i] = kNotCandidate;
        if (ROSTER_GetSlotPlayerId(t, slot) < 0) continue;
        PlayerInfo info;
        ROSTER_GetPlayerInfo(t, slot, &info);
        const int p = INFO_Position(info);
        // Position codes 6 to 8 are the three outfield places, which the special code treats as
        // one group.
        const bool member = code == kAllStarAnyOutfielder ? (p >= 6 && p <= 8) : p == code;
        if (member) candidate[i] = scores[i];
    }
    bool taken[kAllStarEntries] = {};
    for (int k = 0; k < count; ++k) {
        // The first entry with the strictly highest score; a candidate without a positive
        // score is still taken before the group is left short.
        int chosen = -1;
        int32_t top = 0;
        for (int i = 0; i < kAllStarEntries; ++i)
            if (!taken[i] && candidate[i] > top) {
                top = candidate[i];
                chosen = i;
            }
        // Runs only if the first pass found nobody, and then takes the remaining candidate with
        // the lowest index.
        for (int i = 0; chosen < 0 && i < kAllStarEntries; ++i)
            if (!taken[i] && candidate[i] != kNotCandidate) chosen = i;
        if (chosen < 0) {
            ids[k] = -1;
            continue;
        }
        taken[chosen] = true;
        ids[k] = ROSTER_GetSlotPlayerId(base + chosen / 25, chosen % 25);
    }
}

void ALLSTAR_PickRoster(int32_t ids[25], int32_t team) {
    int32_t pitching[kAllStarEntries] = {};
    int32_t hitting[kAllStarEntries] = {};
    int32_t places[kAllStarEntries];
    for (int n : kPitchingCategories) {
        ALLSTAR_RankCategory(places, n, team);
        // First place (0) earns 375 points and last place (374) earns 1, so every category weighs
        // the same whatever its units.
        for (int i = 0; i < kAllStarEntries; ++i)
            pitching[i] += kAllStarEntries - places[i];
    }
    ALLSTAR_PickGroup(9, POS_PITCHER, ids, pitching, team);
    for (int n : kHittingCategories) {
        ALLSTAR_RankCategory(places, n, team);
        for (int i = 0; i < kAllStarEntries; ++i)
            hitting[i] += kAllStarEntries - places[i];
    }
    ALLSTAR_PickGroup(2, POS_CATCHER, ids + 9, hitting, team);
    ALLSTAR_PickGroup(2, POS_FIRST, ids + 11, hitting, team);
    ALLSTAR_PickGroup(2, POS_SECOND, ids + 13, hitting, team);
    ALLSTAR_PickGroup(2, POS_SHORT, ids + 15, hitting, team);
    ALLSTAR_PickGroup(2, POS_THIRD, ids + 17, hitting, team);
    // Nine pitchers and five pairs fill ids 0 to 18. Both branches fill the last six, as 6 or as 5
    // + 1.
    if (team == 31) {
        ALLSTAR_PickGroup(6, kAllStarAnyOutfielder, ids + 19, hitting, team);
    } else {
        ALLSTAR_PickGroup(5, kAllStarAnyOutfielder, ids + 19, hitting, team);
        ALLSTAR_PickGroup(1, POS_DH, ids + 24, hitting, team);
    }
}
