/*
 * Scores a season's hitters and pitchers and finds the best of each league. Each score adds bonus
 * curves, made of straight pieces in whole numbers, to some plain counts, and is -1 for a player
 * without enough playing time. One search walks a league's fifteen teams with either score
 * function as its callback, and uses that same -1 as its starting mark, so unqualified players
 * can't win.
 */
#include "game/league/awards.h"

#include "game/league/roster.h"
#include "game/league/seasonfacts.h"
#include "game/league/stats.h"

// Worth 1, then 1.5, then 2 points per run batted in. The half is cut off: 102 gives 3 * 3 / 2 +
// 99 = 103, and 139 gives 159.
int32_t AWARD_RbiBonus(int32_t r) {
    if (r <= 99) return r;
    if (r <= 139) return (r - 99) * 3 / 2 + 99;
    return 2 * r - 119;
}

// Nothing up to 30, then steeper by steps: 40 gives 10, 50 gives 25, 60 gives 45 and 61 gives 50.
int32_t AWARD_HomeRunBonus(int32_t h) {
    if (h <= 30) return 0;
    if (h <= 40) return h - 30;
    if (h <= 50) return (h - 40) * 3 / 2 + 10;
    if (h <= 60) return 2 * h - 75;
    return 5 * (h - 60) + 45;
}

// The average is in thousandths: 300 gives 50, and 325 gives 25 * 3 / 2 + 50 = 87.
int32_t AWARD_AverageBonus(int32_t a) {
    if (a <= 250) return 0;
    if (a <= 300) return a - 250;
    if (a <= 325) return (a - 300) * 3 / 2 + 50;
    return 2 * a - 562;
}

// From the twentieth win on, each is worth ten points: 19 gives 21 and 20 gives 31.
int32_t AWARD_WinsBonus(int32_t w) {
    if (w <= 15) return w;
    if (w <= 19) return (w - 15) * 3 / 2 + 15;
    return 10 * (w - 19) + 21;
}

// The pieces meet at their ends: 200 gives 225, 250 gives 325 and 300 gives 475.
int32_t AWARD_StrikeoutBonus(int32_t k) {
    if (k <= 150) return k;
    if (k <= 200) return (k - 150) * 3 / 2 + 150;
    if (k <= 250) return 2 * k - 175;
    if (k <= 300) return 3 * (k - 250) + 325;
    return 5 * (k - 300) + 475;
}

// Kept as the curve stands, although it falls back by ten from 30 saves to 31.
int32_t AWARD_SavesBonus(int32_t s) {
    if (s <= 20) return s;
    if (s <= 30) return (s - 21) * 3 / 2 + 20;
    if (s <= 40) return 2 * s - 39;
    if (s <= 50) return 5 * (s - 40) + 43;
    return 5 * (s - 50) + 93;
}

// Takes the earned run average in hundredths, and lower is better: 350 gives 150 and 250 gives
// 350.
int32_t AWARD_EraBonus(int32_t e) {
    if (e >= 500) return 0;
    if (e >= 301) return 500 - e;
    if (e >= 200) return 3 * (300 - e) + 200;
    return 10 * (300 - e) + 500;
}

static int inningsoption() {
    return SEASONFACT_InningsPerGame();
}

int32_t SEASON_HitterScore(int32_t slot, int32_t team) {
    const int innings = inningsoption();
    // At bats required per team game, in tenths. In nine-inning games over 162 games that is 31 *
    // 162 / 10 = 502.
    const int32_t q = innings == 9 ? 31 : (innings == 1 || innings == 3) ? 10 : 20;
    BattingStatRecord r;
    ROSTER_GetBattingStats(team, slot, &r, 0);
    const int32_t atBats = int32_t(STATS_BattingField(r, BAT_ATBATS));
    if (atBats < q * SEASONFACT_GamesPerTeam() / 10) return -1;
    // Only hits and at bats go in, so the result is a batting average in spite of the function's
    // name.
    const int32_t average = STATS_OnBasePct(int32_t(STATS_BattingField(r, BAT_SINGLES)),
                                            int32_t(STATS_BattingField(r, BAT_DOUBLES)),
                                            int32_t(STATS_BattingField(r, BAT_TRIPLES)),
                                            int32_t(STATS_BattingField(r, BAT_HOMERUNS)), atBats);
    return AWARD_RbiBonus(int32_t(STATS_BattingField(r, BAT_RBI))) +
           AWARD_HomeRunBonus(int32_t(STATS_BattingField(r, BAT_HOMERUNS))) +
           int32_t(STATS_BattingField(r, BAT_STOLENBASES)) +
           int32_t(STATS_BattingField(r, BAT_RUNS)) + AWARD_AverageBonus(average);
}

int32_t SEASON_PitcherScore(int32_t slot, int32_t team) {
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    // Tested before the pitching record is read, so other positions leave with -1 at once.
    if (INFO_Position(info) != POS_PITCHER) return -1;
    int innings = inningsoption();
    // Zero would otherwise be a divisor in the qualifying test below.
    if (innings == 0) innings = 9;
    PitchingStatRecord r;
    ROSTER_GetPitchingStats(team, slot, &r, 0);
    // The test below asks for one inning per team game at nine innings, and less for shorter
    // games: over 162 games, 486 outs at nine innings (486 * 9 / 27 = 162) but 162 outs at three.
    const int32_t outs = int32_t(STATS_PitchingField(r, PIT_OUTS));
    // Without an out there is no earned run average to score.
    if (outs == 0 || outs * 9 / (innings * 3) < SEASONFACT_GamesPerTeam()) return -1;
    const int32_t w = int32_t(STATS_PitchingField(r, PIT_WINS));
    const int32_t l = int32_t(STATS_PitchingField(r, PIT_LOSSES));
    // In thousandths, so 15 wins and 5 losses add 750 points; a pitcher without a decision gets 0.
    const int32_t winRate = w + l == 0 ? 0 : w * 1000 / (w + l);
    // The average arrives as 16.16 fixed point and leaves in hundredths: 3.50 is 229376, and
    // 229376 * 100 >> 16 is 350. The product is formed in 64 bits so that it can't overflow.
    const int32_t era = int32_t(
        (int64_t(STATS_EarnedRunAverage(int32_t(STATS_PitchingField(r, PIT_RUNS)), outs)) * 100) >>
        16);
    return AWARD_WinsBonus(w) +
           AWARD_StrikeoutBonus(int32_t(STATS_PitchingField(r, PIT_STRIKEOUTS))) + outs / 3 +
           winRate + AWARD_SavesBonus(int32_t(STATS_PitchingField(r, PIT_SAVES))) +
           int32_t(STATS_PitchingField(r, PIT_COMPLETEGAMES)) +
           int32_t(STATS_PitchingField(r, PIT_SHUTOUTS)) + AWARD_EraBonus(era);
}

static int best(int league, int32_t *outTeam, int32_t *outSlot,
                int32_t (*score)(int32_t slot, int32_t team)) {
    const int first = league == 0 ? 0 : 15;
    int32_t top = -1, bestTeam = 0, bestSlot = 0;
    for (int team = first; team < first + 15; ++team)
        for (int slot = 0; slot < kRosterSlots; ++slot) {
            // The first empty slot ends the team, which relies on rosters being filled from slot 0
            // without gaps.
            if (ROSTER_GetSlotPlayerId(team, slot) < 0) break;
            const int32_t s = score(slot, team);
            // Strictly greater, so a tie stays with the lower team number and then the lower slot.
            if (s > top) {
                top = s;
                bestTeam = team;
                bestSlot = slot;
            }
        }
    *outTeam = bestTeam;
    *outSlot = bestSlot;
    // With nobody qualified the outputs are still written, as team 0 and slot 0, so callers must
    // check for 0 before using them.
    return top >= 0 ? 1 : 0;
}

int SEASON_BestHitter(int league, int32_t *outTeam, int32_t *outSlot) {
    return best(league, outTeam, outSlot, SEASON_HitterScore);
}
int SEASON_BestPitcher(int league, int32_t *outTeam, int32_t *outSlot) {
    return best(league, outTeam, outSlot, SEASON_PitcherScore);
}
