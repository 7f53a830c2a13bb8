/*
 * Turns season batting and pitching figures into award scores and checks the results, first for
 * the bonus curves alone, then for whole players and league winners. The fixture's helpers write
 * figures into a roster slot, the score functions read that slot back, and the best-of-league
 * functions compare scores within one league. A score of -1 means the player does not qualify,
 * which differs from a qualified score of 0. The minimums follow the season options, so those are
 * set before scoring.
 */
#include "game/league/awards.h"

#include <gtest/gtest.h>

#include "game/league/stats.h"
#include "leaguefixture.h"

namespace {

struct CurveCase {
    int32_t (*curve)(int32_t);
    int32_t in, out;
};

TEST(AwardCurves, PiecesMeetWhereTheTableSays) {
    // Neighbouring inputs pin the seams between pieces: 139 runs batted in give 159 and 140 give
    // 161. A curve need not rise throughout, as 30 saves give 33 but 31 give 23. Averages are in
    // thousandths and earned run averages in hundredths, so 300 means .300 or 3.00.
    const CurveCase cases[] = {
        {AWARD_RbiBonus, 99, 99},         {AWARD_RbiBonus, 100, 100},
        {AWARD_RbiBonus, 139, 159},       {AWARD_RbiBonus, 140, 161},
        {AWARD_HomeRunBonus, 30, 0},      {AWARD_HomeRunBonus, 31, 1},
        {AWARD_HomeRunBonus, 45, 17},     {AWARD_HomeRunBonus, 55, 35},
        {AWARD_HomeRunBonus, 61, 50},     {AWARD_AverageBonus, 250, 0},
        {AWARD_AverageBonus, 300, 50},    {AWARD_AverageBonus, 325, 87},
        {AWARD_AverageBonus, 330, 98},    {AWARD_WinsBonus, 15, 15},
        {AWARD_WinsBonus, 17, 18},        {AWARD_WinsBonus, 20, 31},
        {AWARD_StrikeoutBonus, 150, 150}, {AWARD_StrikeoutBonus, 200, 225},
        {AWARD_StrikeoutBonus, 201, 227}, {AWARD_StrikeoutBonus, 260, 355},
        {AWARD_StrikeoutBonus, 301, 480}, {AWARD_SavesBonus, 20, 20},
        {AWARD_SavesBonus, 30, 33},       {AWARD_SavesBonus, 31, 23},
        {AWARD_SavesBonus, 45, 68},       {AWARD_SavesBonus, 51, 98},
        {AWARD_EraBonus, 500, 0},         {AWARD_EraBonus, 400, 100},
        {AWARD_EraBonus, 300, 200},       {AWARD_EraBonus, 200, 500},
        {AWARD_EraBonus, 150, 2000},
    };
    for (const CurveCase &c : cases)
        EXPECT_EQ(c.curve(c.in), c.out) << c.in;
}

class Awards : public ::testing::Test {
protected:
    LeagueFixture league;
    void SetUp() override { LeagueFixture::seasonOptions(162, 9); }
    // Starts from a zeroed record, so figures not passed in are 0. Doubles and triples are among
    // them, which makes the hit total singles plus home runs.
    static void hitter(int team, int slot, int atBats, int singles, int homeRuns, int rbi, int runs,
                       int steals) {
        BattingStatRecord r{};
        STATS_SetBattingField(r, BAT_ATBATS, atBats);
        STATS_SetBattingField(r, BAT_SINGLES, singles);
        STATS_SetBattingField(r, BAT_HOMERUNS, homeRuns);
        STATS_SetBattingField(r, BAT_RBI, rbi);
        STATS_SetBattingField(r, BAT_RUNS, runs);
        STATS_SetBattingField(r, BAT_STOLENBASES, steals);
        ROSTER_PutBattingStats(team, slot, &r);
    }
    static void pitcher(int team, int slot, int outs, int runs, int wins, int losses, int k,
                        int saves, int cg, int sho) {
        PitchingStatRecord r{};
        STATS_SetPitchingField(r, PIT_OUTS, outs);
        STATS_SetPitchingField(r, PIT_RUNS, runs);
        STATS_SetPitchingField(r, PIT_WINS, wins);
        STATS_SetPitchingField(r, PIT_LOSSES, losses);
        STATS_SetPitchingField(r, PIT_STRIKEOUTS, k);
        STATS_SetPitchingField(r, PIT_SAVES, saves);
        STATS_SetPitchingField(r, PIT_COMPLETEGAMES, cg);
        STATS_SetPitchingField(r, PIT_SHUTOUTS, sho);
        ROSTER_PutPitchingStats(team, slot, &r);
    }
    // Stock rosters list position players first and pitchers last.
    static int firstPitcherSlot(int team) {
        for (int s = 0; s < kRosterSlots; ++s) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(team, s, &info);
            if (INFO_Position(info) == POS_PITCHER) return s;
        }
        return -1;
    }
};

TEST_F(Awards, HitterNeedsAtBatsForTheSeasonLength) {
    hitter(3, 0, 501, 150, 40, 140, 100, 20);
    EXPECT_EQ(SEASON_HitterScore(0, 3), -1);
    hitter(3, 0, 502, 150, 40, 140, 100, 20);
    // RBI 161 + home runs 10 + steals 20 + runs 100 + average (190 / 502 = 378) 194.
    EXPECT_EQ(SEASON_HitterScore(0, 3), 161 + 10 + 20 + 100 + (2 * 378 - 562));
    LeagueFixture::seasonOptions(162, 3); // short games: 10 x 162 / 10
    // 30 hits in 162 at-bats are .185, too low for an average bonus, so this qualified hitter
    // scores 0 and not -1.
    hitter(3, 0, 162, 30, 0, 0, 0, 0);
    EXPECT_EQ(SEASON_HitterScore(0, 3), 0);
    hitter(3, 0, 161, 30, 0, 0, 0, 0);
    EXPECT_EQ(SEASON_HitterScore(0, 3), -1);
}

TEST_F(Awards, PitcherNeedsAnInningAGame) {
    const int slot = firstPitcherSlot(8);
    // 450 outs are 150 innings, short of one inning for each of 162 games; the 486 outs below are
    // exactly 162.
    pitcher(8, slot, 450, 50, 10, 5, 100, 0, 1, 0);
    EXPECT_EQ(SEASON_PitcherScore(slot, 8), -1);
    pitcher(8, slot, 486, 54, 20, 5, 210, 3, 4, 2); // ERA exactly 3.00
    // The terms are 31 for 20 wins, 245 for 210 strikeouts, 162 innings, 800 for winning 20 of 25
    // decisions, one point for each save, complete game and shutout, and 200 for the earned run
    // average: 1447.
    EXPECT_EQ(SEASON_PitcherScore(slot, 8), 31 + (2 * 210 - 175) + 162 + 800 + 3 + 4 + 2 + 200);
    EXPECT_EQ(SEASON_PitcherScore(0, 8), -1); // slot 0 is a catcher
    LeagueFixture::seasonOptions(0, 9);
    pitcher(8, slot, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(SEASON_PitcherScore(slot, 8), -1); // no outs: no earned run average to score
}

TEST_F(Awards, BestOfALeagueIsTheFirstStrictlyHighest) {
    int32_t team = -1, slot = -1;
    // With nobody qualified the call returns 0 yet still overwrites both outputs with 0, so only
    // the return value tells this from a winner at team 0, slot 0.
    EXPECT_EQ(SEASON_BestHitter(0, &team, &slot), 0);
    EXPECT_EQ(team, 0);
    EXPECT_EQ(slot, 0);
    hitter(4, 2, 600, 150, 30, 100, 90, 10);
    hitter(9, 1, 600, 150, 30, 100, 90, 10);   // the same score, later team
    hitter(20, 0, 600, 200, 60, 150, 120, 40); // the other league
    EXPECT_EQ(SEASON_BestHitter(0, &team, &slot), 1);
    EXPECT_EQ(team, 4);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(SEASON_BestHitter(1, &team, &slot), 1);
    EXPECT_EQ(team, 20);

    const int p = firstPitcherSlot(17);
    pitcher(17, p, 600, 40, 18, 6, 220, 0, 5, 3);
    EXPECT_EQ(SEASON_BestPitcher(1, &team, &slot), 1);
    EXPECT_EQ(team, 17);
    EXPECT_EQ(slot, p);
    EXPECT_EQ(SEASON_BestPitcher(0, &team, &slot), 0);
}

} // namespace
