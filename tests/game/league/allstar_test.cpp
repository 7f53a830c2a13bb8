/*
 * Checks how a league's players are ranked and how a 25-man all-star roster is picked from those
 * ranks. Statistics are first written into the league's rosters, the picker turns them into player
 * ids, and the ids are looked up again to check position and home team. Team 30 draws on teams 0
 * to 14 and team 31 on teams 15 to 29. The tests go from whole rosters to single rules: ranking,
 * ties and groups with too few players. The last one recomputes the leading pitcher's score
 * independently.
 */
#include "game/league/allstar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "game/league/stats.h"
#include "leaguefixture.h"

namespace {

// The test framework builds a new object for each test, and with it a new LeagueFixture, which
// must exist before the roster calls in the helpers and tests.
class AllStar : public ::testing::Test {
protected:
    LeagueFixture league;

    // A played season: every player of teams 0 .. 29 with figures drawn from a fixed seed.
    void playSeason() {
        std::mt19937 rng(2024);
        // Both ends are included: draw(0, 3) takes the remainder by 4. The plain remainder gives
        // the same figures with every standard library, which uniform_int_distribution does not
        // promise. Adding or moving a draw changes all the figures after it.
        auto draw = [&](int lo, int hi) { return int(lo + rng() % uint32_t(hi - lo + 1)); };
        LeagueFixture::seasonOptions(162, 9);
        for (int t = 0; t < 30; ++t) {
            LeagueFixture::standings(t, 81, 81, 162);
            for (int s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(t, s) >= 0; ++s) {
                PlayerInfo info;
                ROSTER_GetPlayerInfo(t, s, &info);
                const bool pitcher = INFO_Position(info) == POS_PITCHER;
                BattingStatRecord b{};
                const int atBats = pitcher ? draw(0, 80) : draw(50, 650);
                STATS_SetBattingField(b, BAT_GAMES, draw(20, 162));
                STATS_SetBattingField(b, BAT_ATBATS, atBats);
                // Hits are percentages of the at-bats, and their upper ends add up to 22 + 6 + 1 +
                // 7 = 36, so a player cannot have more hits than at-bats.
                STATS_SetBattingField(b, BAT_SINGLES, atBats * draw(10, 22) / 100);
                STATS_SetBattingField(b, BAT_DOUBLES, atBats * draw(2, 6) / 100);
                STATS_SetBattingField(b, BAT_TRIPLES, atBats * draw(0, 1) / 100);
                STATS_SetBattingField(b, BAT_HOMERUNS, atBats * draw(0, 7) / 100);
                STATS_SetBattingField(b, BAT_WALKS, atBats * draw(4, 14) / 100);
                STATS_SetBattingField(b, BAT_RBI, atBats * draw(5, 20) / 100);
                STATS_SetBattingField(b, BAT_RUNS, atBats * draw(5, 18) / 100);
                STATS_SetBattingField(b, BAT_STOLENBASES, draw(0, 40));
                ROSTER_PutBattingStats(t, s, &b);
                if (pitcher) {
                    PitchingStatRecord p{};
                    const int outs = draw(0, 700);
                    STATS_SetPitchingField(p, PIT_OUTS, outs);
                    // Dividing by 300 gives 2.25 to 5.40 runs per nine innings: 300 outs with a
                    // draw of 40 make 40 runs, or 3.60 per 27 outs.
                    STATS_SetPitchingField(p, PIT_RUNS, outs * draw(25, 60) / 300);
                    STATS_SetPitchingField(p, PIT_WINS, draw(0, 20));
                    STATS_SetPitchingField(p, PIT_LOSSES, draw(0, 15));
                    STATS_SetPitchingField(p, PIT_STRIKEOUTS, outs * draw(15, 40) / 100);
                    // About one pitcher in four gets a chance at saves; the rest have none. The
                    // second draw is made just for those, so it also shifts the random sequence.
                    STATS_SetPitchingField(p, PIT_SAVES, draw(0, 3) == 0 ? draw(0, 45) : 0);
                    ROSTER_PutPitchingStats(t, s, &p);
                }
            }
        }
    }

    // Gives -1 for an id that is on no roster, which matches no position code, so an empty place
    // fails the position checks too.
    static int positionOf(int32_t id) {
        uint8_t team, slot;
        if (!ROSTER_FindPlayer(id, &team, &slot)) return -1;
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, slot, &info);
        return INFO_Position(info);
    }
    static int teamOf(int32_t id) {
        uint8_t team, slot;
        return ROSTER_FindPlayer(id, &team, &slot) ? team : -1;
    }
    // The index of a player in the ranking arrays, counted within his own league: team 2, slot 3
    // is 2 * 25 + 3 = 53, and so is team 17, slot 3.
    static int entry(int team, int slot) { return (team % 15) * 25 + slot; }
};

TEST_F(AllStar, RostersFromAFullSeasonAreValid) {
    playSeason();
    gGameOptions.leagueKind = 1;
    for (int32_t team : {30, 31}) {
        int32_t ids[25];
        ALLSTAR_PickRoster(ids, team);
        std::set<int32_t> seen;
        for (int i = 0; i < 25; ++i) {
            EXPECT_GE(ids[i], 0) << i;
            EXPECT_TRUE(seen.insert(ids[i]).second) << "picked twice: " << ids[i];
            const int own = teamOf(ids[i]);
            // Dividing by 15 gives the league: 0 for teams 0 to 14 and 1 for teams 15 to 29, to
            // match 30 and 31 less 30.
            EXPECT_EQ(own / 15, team - 30) << "from the other league: " << ids[i];
            const int p = positionOf(ids[i]);
            if (i < 9)
                EXPECT_EQ(p, POS_PITCHER);
            else if (i < 19)
                EXPECT_EQ(p, (i - 9) / 2 == 0 ? 0 : (i - 9) / 2 + 1) << i;
            else if (team == 30 && i == 24)
                EXPECT_EQ(p, POS_DH);
            else
                EXPECT_TRUE(p >= 6 && p <= 8) << i;
        }
        // Stored as the league stores it: the pitchers, every infield position and the
        // outfield (any mix of left, centre and right) are covered.
        ROSTER_SetAllStarTeam(ids, team);
        // The counts come from the stored team, not from ids, so they also test what storing does
        // to the roster.
        int counts[10] = {};
        for (int s = 0; s < 25; ++s) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(team, s, &info);
            counts[INFO_Position(info)]++;
        }
        EXPECT_GE(counts[POS_PITCHER], 4);
        for (int code : {0, 2, 3, 4, 5})
            EXPECT_EQ(counts[code], 2) << code;
        // Team 30 gives its last place to a designated hitter, which leaves it five outfielders
        // where team 31 has six.
        EXPECT_EQ(counts[6] + counts[7] + counts[8], team == 30 ? 5 : 6);
        EXPECT_EQ(counts[POS_DH], team == 30 ? 1 : 0);
    }
}

TEST_F(AllStar, RankingRulesForPitchersAndQualifiers) {
    LeagueFixture::seasonOptions(162, 9);
    // Team 2's pitchers: two with outs, one without (below both in the ERA order).
    int pitchers[3], n = 0;
    for (int s = 0; s < 25 && n < 3; ++s) {
        PlayerInfo info;
        ROSTER_GetPlayerInfo(2, s, &info);
        if (INFO_Position(info) == POS_PITCHER) pitchers[n++] = s;
    }
    // The record is reused: the second pitcher keeps the 30 outs and only his runs change. That
    // makes 18.00 runs per nine innings against 1.80, so the second ranks first.
    PitchingStatRecord p{};
    STATS_SetPitchingField(p, PIT_OUTS, 30);
    STATS_SetPitchingField(p, PIT_RUNS, 20);
    ROSTER_PutPitchingStats(2, pitchers[0], &p);
    STATS_SetPitchingField(p, PIT_RUNS, 2);
    ROSTER_PutPitchingStats(2, pitchers[1], &p);
    int32_t places[kAllStarEntries];
    ALLSTAR_RankCategory(places, 34, 30);
    EXPECT_EQ(places[entry(2, pitchers[1])], 0);
    EXPECT_EQ(places[entry(2, pitchers[0])], 1);
    // Without outs there is no average to compute; counting it as zero would put this pitcher in
    // the lead.
    EXPECT_GT(places[entry(2, pitchers[2])], 1);

    // Batting average: 40 games played; a qualified .200 hitter ranks above an unqualified
    // .500 one (the latter counts 0).
    LeagueFixture::standings(5, 20, 20, 40); // needs more than 100 at-bats
    // The two hitters stand one at-bat apart across the limit: 101 with 21 singles is .208 and
    // counts, while 100 with 50 singles is .500 and does not.
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_ATBATS, 101);
    STATS_SetBattingField(b, BAT_SINGLES, 21);
    ROSTER_PutBattingStats(5, 0, &b);
    STATS_SetBattingField(b, BAT_ATBATS, 100);
    STATS_SetBattingField(b, BAT_SINGLES, 50);
    ROSTER_PutBattingStats(5, 1, &b);
    ALLSTAR_RankCategory(places, 0, 30);
    EXPECT_EQ(places[entry(5, 0)], 0);
    EXPECT_GT(places[entry(5, 1)], 0);
    // Places are a permutation of the league's entries.
    std::set<int32_t> all(places, places + kAllStarEntries);
    // As many different places as entries, with 0 the lowest and the count less one the highest,
    // leaves no room for a gap or a repeat.
    EXPECT_EQ(all.size(), size_t(kAllStarEntries));
    EXPECT_EQ(*all.begin(), 0);
    EXPECT_EQ(*all.rbegin(), kAllStarEntries - 1);
}

TEST_F(AllStar, EqualScoresGoToTheEarlierTeamAndSlot) {
    // No statistics at all: every category ties, so scores fall in entry order.
    int32_t ids[25];
    ALLSTAR_PickRoster(ids, 31);
    int32_t catchers[2], k = 0;
    // Finds the first two catchers of teams 15 to 29 by team and then by slot. Both loops test k,
    // so the search stops before it could write past the array.
    for (int t = 15; t < 30 && k < 2; ++t)
        for (int s = 0; s < 25 && k < 2; ++s) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, s, &info);
            if (INFO_Position(info) == POS_CATCHER) catchers[k++] = ROSTER_GetSlotPlayerId(t, s);
        }
    EXPECT_EQ(ids[9], catchers[0]);
    EXPECT_EQ(ids[10], catchers[1]);
    // Team 31 has no place for a designated hitter, so all six last places are outfielders.
    for (int i = 19; i < 25; ++i) {
        const int p = positionOf(ids[i]);
        EXPECT_TRUE(p >= 6 && p <= 8) << i;
    }
}

TEST_F(AllStar, AShortGroupIsLeftEmptyNotFilledTwice) {
    int32_t scores[kAllStarEntries];
    // Falling scores that are all different and above zero leave no ties, so the shortage is the
    // only thing that can leave a place empty.
    for (int i = 0; i < kAllStarEntries; ++i)
        scores[i] = kAllStarEntries - i;
    int32_t ids[20];
    ALLSTAR_PickGroup(20, POS_DH, ids, scores, 30); // a league of 15 designated hitters
    std::set<int32_t> seen;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(positionOf(ids[i]), POS_DH);
        EXPECT_TRUE(seen.insert(ids[i]).second);
    }
    // The places found are packed at the front and the rest are marked -1, so a caller must test
    // for -1 before using an id.
    for (int i = 15; i < 20; ++i)
        EXPECT_EQ(ids[i], -1);
}

} // namespace

namespace {

TEST_F(WrittenLeague, AllStarRostersAreValidAndPickTheLeaders) {
    for (int32_t team : {30, 31}) {
        int32_t ids[25];
        ALLSTAR_PickRoster(ids, team);
        std::set<int32_t> seen(ids, ids + 25);
        EXPECT_EQ(seen.size(), 25u);
        // The size check alone would miss a single empty place, because one -1 still counts as a
        // value of its own.
        EXPECT_EQ(seen.count(-1), 0u);
        ROSTER_SetAllStarTeam(ids, team);
        int counts[10] = {};
        for (int s = 0; s < 25; ++s) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(team, s, &info);
            counts[INFO_Position(info)]++;
            uint8_t own, slot;
            // The lookup runs after the roster is stored, yet it must still give the player's home
            // team: an answer of 30 or 31 would divide to 2 and fail.
            ASSERT_TRUE(ROSTER_FindPlayer(ids[s], &own, &slot));
            EXPECT_EQ(own / 15, team - 30);
        }
        EXPECT_EQ(counts[POS_PITCHER], 9);
        for (int code : {0, 2, 3, 4, 5})
            EXPECT_EQ(counts[code], 2) << code;
        // Code 9 is counted with the outfield so that one sum serves both teams; with 9 pitchers
        // and 10 others it makes up the 25.
        EXPECT_EQ(counts[6] + counts[7] + counts[8] + counts[9], 6);

        // The first pick is the pitcher with the league's best pitching score.
        int32_t places[kAllStarEntries], score[kAllStarEntries] = {};
        // Each category adds the number of entries less the player's place, so first place earns
        // the most and last place 1. The sum over the four categories is the pitching score.
        for (int n : {34, 33, 37, 39}) {
            ALLSTAR_RankCategory(places, n, team);
            for (int i = 0; i < kAllStarEntries; ++i)
                score[i] += kAllStarEntries - places[i];
        }
        const int base = team == 31 ? 15 : 0;
        int32_t bestId = -1, best = -1;
        for (int i = 0; i < kAllStarEntries; ++i) {
            // Undoes the entry numbering: index 53 is slot 3 of the league's third team, which is
            // team 2 or, with base 15, team 17.
            const int t = base + i / 25, s = i % 25;
            if (ROSTER_GetSlotPlayerId(t, s) < 0) continue;
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, s, &info);
            // The strict comparison keeps the earlier entry when scores are equal, the same tie
            // rule the picker follows.
            if (INFO_Position(info) == POS_PITCHER && score[i] > best) {
                best = score[i];
                bestId = ROSTER_GetSlotPlayerId(t, s);
            }
        }
        EXPECT_EQ(ids[0], bestId);
    }
}

} // namespace
