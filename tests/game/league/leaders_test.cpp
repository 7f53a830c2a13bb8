/*
 * Checks the top-ten lists for batting and pitching and the table of home run derby records. The
 * list itself is tested first against a plain stable sort, then through the league functions that
 * offer it players from the rosters. Those tests write season figures into roster slots, set the
 * standings that the minimums depend on, and read back player ids and values, with -1 for an
 * unused place. The derby tests empty the record table first, then feed it results beside an
 * entrant block. The last test runs the stock figures of both leagues through the same lists.
 */
#include "game/league/leaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "game/league/gameday.h"
#include "game/league/gamelineup.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
#include "leaguefixture.h"

namespace {

// The reference: best first, equal values in the order they were offered.
void reference(const std::vector<int32_t> &values, bool lowestFirst, int32_t ids[10],
               int32_t out[10]) {
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Both comparisons are strict, so equal values count as equivalent and the stable sort leaves
    // them in the order offered. That is the tie rule the list is held to.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return lowestFirst ? values[a] < values[b] : values[a] > values[b];
    });
    for (int i = 0; i < 10; ++i) {
        ids[i] = i < int(order.size()) ? 100 + order[i] : -1;
        out[i] = i < int(order.size()) ? values[order[i]] : 0;
    }
}

TEST(LeaderList, MatchesAStableRankingForAnyOffers) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        // Sizes from 0 to 24 cover an empty list, one with places left over and one that has to
        // drop entries. The fixed seed repeats the same trials on every run.
        const int n = int(rng() % 25);
        const bool lowest = rng() & 1;
        std::vector<int32_t> values(n);
        for (int32_t &v : values)
            v = int32_t(rng() % 8) - 2; // plenty of ties
        LeaderList list;
        LEADERS_Reset(&list);
        for (int i = 0; i < n; ++i)
            LEADERS_Insert(&list, 100 + i, values[i], lowest);
        // The count goes on past ten: it tells how many were offered, not how many were kept.
        EXPECT_EQ(list.count, n);
        int32_t ids[10], got[10], wantIds[10], want[10];
        LEADERS_Extract(&list, ids, got);
        reference(values, lowest, wantIds, want);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(ids[i], wantIds[i]) << "trial " << trial << " place " << i;
            EXPECT_EQ(got[i], want[i]) << "trial " << trial << " place " << i;
        }
    }
}

TEST(LeaderList, FullListDropsANewcomerEqualToTheWorst) {
    LeaderList list;
    LEADERS_Reset(&list);
    // Ids 0 to 9 get values 10 to 19, so id 0 is the worst. Offering 15 later puts id 51 just
    // below id 5, which has the same value, and pushes id 0 out.
    for (int i = 0; i < 10; ++i)
        LEADERS_Insert(&list, i, 10 + i, 0);
    LEADERS_Insert(&list, 50, 10, 0); // equal to the worst: dropped
    LEADERS_Insert(&list, 51, 15, 0); // equal to an entry: placed below it
    int32_t ids[10], values[10];
    LEADERS_Extract(&list, ids, values);
    const int32_t wantIds[10] = {9, 8, 7, 6, 5, 51, 4, 3, 2, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ids[i], wantIds[i]) << i;
}

class Leaders : public ::testing::Test {
protected:
    LeagueFixture league;
    // Changes one figure and keeps the rest, so several calls build up one player's line. The
    // closing 0 of the roster call picks the season figures, while the list functions use 1 for
    // those.
    void season(int team, int slot, int stat, uint32_t value) {
        BattingStatRecord r;
        ROSTER_GetBattingStats(team, slot, &r, 0);
        STATS_SetBattingField(r, stat, value);
        ROSTER_PutBattingStats(team, slot, &r);
    }
    // Unlike season(), this begins with a zeroed record, so one call gives the pitcher's whole
    // line.
    void seasonPitching(int team, int slot, uint32_t outs, uint32_t runs, uint32_t wins,
                        uint32_t losses) {
        PitchingStatRecord r{};
        STATS_SetPitchingField(r, PIT_OUTS, outs);
        STATS_SetPitchingField(r, PIT_RUNS, runs);
        STATS_SetPitchingField(r, PIT_WINS, wins);
        STATS_SetPitchingField(r, PIT_LOSSES, losses);
        ROSTER_PutPitchingStats(team, slot, &r);
    }
    // The first slot of a team holding a player of a position code.
    static int slotOf(int team, int code, int nth = 0) {
        for (int s = 0; s < kRosterSlots; ++s) {
            PlayerInfo info;
            // Stops at the first empty slot, so players are taken to fill the roster from the
            // front.
            if (ROSTER_GetSlotPlayerId(team, s) < 0) break;
            ROSTER_GetPlayerInfo(team, s, &info);
            // The count goes down only when the position matches, because the second test is
            // skipped otherwise. With nth 0 the first match is returned, with nth 1 the second.
            if (INFO_Position(info) == code && nth-- == 0) return s;
        }
        return -1;
    }
};

TEST_F(Leaders, CountingListsTakeNonZeroPlayersOfTheLeague) {
    season(2, 0, BAT_HOMERUNS, 30);
    season(7, 3, BAT_HOMERUNS, 41);
    season(14, 5, BAT_HOMERUNS, 30);
    season(20, 1, BAT_HOMERUNS, 60); // the other league
    int32_t ids[10], values[10];
    // The last two arguments are the league and 1 for season figures. Teams 2, 7 and 14 belong to
    // league 0 and team 20 to league 1, so its 60 home runs must not appear.
    LEADERS_HomeRunTopTen(ids, values, 0, 1);
    EXPECT_EQ(ids[0], ROSTER_GetSlotPlayerId(7, 3));
    EXPECT_EQ(values[0], 41);
    EXPECT_EQ(ids[1], ROSTER_GetSlotPlayerId(2, 0)); // ties in roster order
    EXPECT_EQ(ids[2], ROSTER_GetSlotPlayerId(14, 5));
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(ids[i], -1);
    LEADERS_HomeRunTopTen(ids, values, 1, 1);
    EXPECT_EQ(ids[0], ROSTER_GetSlotPlayerId(20, 1));
    EXPECT_EQ(ids[1], -1);
    LEADERS_HomeRunTopTen(ids, values, 0, 0); // stock figures: all zero here
    EXPECT_EQ(ids[0], -1);

    season(3, 2, BAT_STOLENBASES, 44);
    season(4, 2, BAT_RBI, 120);
    LEADERS_StolenBaseTopTen(ids, values, 0, 1);
    EXPECT_EQ(values[0], 44);
    LEADERS_RbiTopTen(ids, values, 0, 1);
    EXPECT_EQ(values[0], 120);
}

TEST_F(Leaders, AverageNeedsMoreAtBatsThanTheMinimum) {
    LeagueFixture::seasonOptions(52, 9);
    // The minimum follows the games the player's team has played, here 20, and not the 52 of the
    // season options. Exactly 60 at-bats are not enough, so the .500 hitter of team 1 stays out
    // and the one with 61 leads.
    LeagueFixture::standings(1, 10, 10, 20); // 3 x 20 = 60 at-bats
    LeagueFixture::standings(2, 10, 10, 20);
    season(1, 0, BAT_ATBATS, 60);
    season(1, 0, BAT_SINGLES, 30);
    season(2, 0, BAT_ATBATS, 61);
    season(2, 0, BAT_SINGLES, 20);
    season(2, 0, BAT_DOUBLES, 5);
    int32_t ids[10], values[10];
    LEADERS_AverageTopTen(ids, values, 0, 1);
    EXPECT_EQ(ids[0], ROSTER_GetSlotPlayerId(2, 0));
    EXPECT_EQ(values[0], 25 * 1000 / 61);
    EXPECT_EQ(ids[1], -1);
    LEADERS_SluggingTopTen(ids, values, 0, 1);
    // Twenty singles and five doubles are 25 hits but 30 bases, giving 491 against an average of
    // 409.
    EXPECT_EQ(values[0], 30 * 1000 / 61);
    // Three-inning games: 3g / 2 = 30.
    LeagueFixture::seasonOptions(52, 3);
    LEADERS_AverageTopTen(ids, values, 0, 1);
    EXPECT_EQ(ids[0], ROSTER_GetSlotPlayerId(1, 0));
    EXPECT_EQ(values[0], 500);
    // No games yet: nobody qualifies.
    LeagueFixture::standings(1, 0, 0, 0);
    // Three times no games would be a minimum of 0, which both hitters pass, so a team without
    // games has to be ruled out separately.
    LeagueFixture::standings(2, 0, 0, 0);
    LEADERS_AverageTopTen(ids, values, 0, 1);
    EXPECT_EQ(ids[0], -1);
}

TEST_F(Leaders, PitchingListsLowestEraFirst) {
    LeagueFixture::standings(0, 5, 5, 10);
    LeagueFixture::standings(1, 5, 5, 10);
    const int p0 = slotOf(0, POS_PITCHER), p1 = slotOf(1, POS_PITCHER),
              p2 = slotOf(1, POS_PITCHER, 1);
    // Ten games ask for ten innings, and here exactly 30 outs are enough, unlike the at-bats,
    // which must exceed their minimum. The pitcher with 29 outs would head both lists with no runs
    // and a 3-0 record if he were let in.
    seasonPitching(0, p0, 30, 9, 2, 2); // 2700 x 9 / 30 = 810
    seasonPitching(1, p1, 60, 6, 5, 0); // 270
    seasonPitching(1, p2, 29, 0, 3, 0); // one out short
    int32_t ids[10], values[10];
    LEADERS_EarnedRunTopTen(ids, values, 0, 1);
    EXPECT_EQ(ids[0], ROSTER_GetSlotPlayerId(1, p1));
    EXPECT_EQ(values[0], 270);
    EXPECT_EQ(values[1], 810);
    EXPECT_EQ(ids[2], -1);
    LEADERS_WinPctTopTen(ids, values, 0, 1);
    EXPECT_EQ(values[0], 1000);
    EXPECT_EQ(values[1], 500);
    EXPECT_EQ(ids[2], -1);
}

TEST_F(Leaders, AccessorsTakeStockFiguresUnlessASeasonIsPlayed) {
    const int id = ROSTER_GetSlotPlayerId(5, 0);
    // Stock figures are filed by player id and season figures by team and slot. The two at-bat
    // counts, 400 and 7, show which source was read.
    league.stockBatting(id, 400, 100, 3, 20, 50);
    season(5, 0, BAT_ATBATS, 7);
    BattingStatRecord r;
    gGameOptions.leagueKind = 0;
    LEADERS_GetBattingStats(5, 0, &r);
    EXPECT_EQ(STATS_BattingField(r, BAT_ATBATS), 400u);
    gGameOptions.leagueKind = 1;
    LEADERS_GetBattingStats(5, 0, &r);
    EXPECT_EQ(STATS_BattingField(r, BAT_ATBATS), 7u);
}

class Derby : public Leaders {
protected:
    void SetUp() override {
        // A first word of 0xFFFF marks an empty place, which reads back as team 255 and slot 255.
        // Without this a zeroed table would look like records of team 0.
        for (DerbyRecord &r : gLeague.derby)
            r = DerbyRecord{{0xFFFF, 0, 0, 0, 0}};
    }
    // Entrants by team, each his team's roster slot 3, in the derby's 22-byte entrant block:
    // count, outs, five teams from byte 2, five slots from byte 7, controllers, present flags.
    static void record(std::initializer_list<std::pair<int, DerbyResult>> entrants) {
        uint8_t block[22] = {uint8_t(entrants.size()), 10};
        std::vector<DerbyResult> results;
        int i = 0;
        for (const auto &[team, result] : entrants) {
            block[2 + i] = uint8_t(team);
            block[7 + i] = 3;
            block[17 + i] = 1;
            results.push_back(result);
            ++i;
        }
        DERBY_RecordResults(results.data(), block);
    }
    static int idOf(int team) { return ROSTER_GetSlotPlayerId(team, 3); }
    // Gives -1 for an empty place, since team 255 has no roster to look in.
    static int idAt(int n) {
        DerbyRecordOut out;
        DERBY_GetRecord(n, &out);
        return out.team == 255 ? -1 : ROSTER_GetSlotPlayerId(out.team, out.slot);
    }
};

TEST_F(Derby, KeepsTheTenBestInAscendingOrder) {
    EXPECT_EQ(DERBY_HasRecords(), 0);
    record({{1, {5, 2, 11, 12}}, {2, {8, 0, 0, 0}}, {3, {5, 2, 0, 0}}, {4, {5, 3, 0, 0}}});
    EXPECT_EQ(DERBY_HasRecords(), 1);
    DerbyRecordOut out;
    // Team 2 leads with 8. The others have 5 each, so the second figure decides: team 4 has 3, and
    // teams 1 and 3 both have 2, where the earlier entrant stays ahead.
    const int wantTeams[] = {2, 4, 1, 3}; // equal score and tie-break ranks below
    for (int n = 0; n < 4; ++n) {
        DERBY_GetRecord(n, &out);
        EXPECT_EQ(out.team, wantTeams[n]) << n;
        EXPECT_EQ(out.slot, 3);
        EXPECT_EQ(idAt(n), idOf(wantTeams[n])) << n;
    }
    DERBY_GetRecord(2, &out);
    EXPECT_EQ(out.homeRuns, 5);
    EXPECT_EQ(out.longest, 2);
    EXPECT_EQ(out.bestRun, 11);
    EXPECT_EQ(out.distance, 12);
    DERBY_GetRecord(4, &out);
    EXPECT_EQ(out.team, 255);
    EXPECT_EQ(out.slot, 255);

    // Fill the table, then a zero never displaces the weakest; a better score pushes it out.
    for (int t = 5; t < 11; ++t)
        record({{t, {uint16_t(t), 0, 0, 0}}});
    EXPECT_EQ(idAt(9), idOf(5)); // the weakest: 5 with no tie-break
    record({{11, {0, 9, 0, 0}}});
    EXPECT_EQ(idAt(9), idOf(5));
    record({{12, {5, 0, 0, 0}}}); // equal to the weakest: not better
    EXPECT_EQ(idAt(9), idOf(5));
    // A score of 20 goes straight to the top and drops team 5, which leaves team 3, with 5 and a
    // second figure of 2, as the weakest.
    record({{12, {20, 0, 0, 0}}});
    EXPECT_EQ(idAt(0), idOf(12));
    EXPECT_EQ(idAt(9), idOf(3));
}

// The entrant block as the derby set-up screen writes it, byte by byte: the game set-up reads
// the same entrants into side 0, and the records name them with their own figures.
TEST_F(Derby, RecordsTheEntrantsOfTheSetUpBlock) {
    const uint8_t block[22] = {3, 10,            // three entrants, ten outs each
                               4, 9,  21, 0, 0,  // teams
                               2, 6,  11, 0, 0,  // roster slots
                               0, 1,  2,  0, 0,  // controllers
                               1, 1,  1,  0, 0}; // present
    LINEUP_SetupDerbyGame(block);
    const int teams[3] = {4, 9, 21}, slots[3] = {2, 6, 11};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LINEUP_Area()->playerIds[0][i], ROSTER_GetPlayerCode(teams[i], slots[i])) << i;

    const DerbyResult results[3] = {{4, 380, 2, 1500}, {7, 420, 3, 2900}, {1, 350, 1, 350}};
    DERBY_RecordResults(results, block);
    const int order[3] = {1, 0, 2}; // best first
    for (int n = 0; n < 3; ++n) {
        DerbyRecordOut out;
        DERBY_GetRecord(n, &out);
        // Raw bytes pin the layout as well as the values: slot, team, then four 16-bit numbers,
        // low byte first. The longest hit comes before the home runs here, while the result passed
        // in has them the other way round.
        uint8_t bytes[10];
        std::memcpy(bytes, &out, sizeof bytes);
        const int e = order[n];
        EXPECT_EQ(bytes[0], slots[e]) << n;
        EXPECT_EQ(bytes[1], teams[e]) << n;
        EXPECT_EQ(bytes[2] | bytes[3] << 8, results[e].tieBreak) << "longest";
        EXPECT_EQ(bytes[4] | bytes[5] << 8, results[e].score) << "home runs";
        EXPECT_EQ(bytes[6] | bytes[7] << 8, results[e].value1) << "best run";
        EXPECT_EQ(bytes[8] | bytes[9] << 8, results[e].value2) << "distance";
    }
    EXPECT_EQ(idAt(3), -1) << "only three entrants";
}

} // namespace

namespace {

TEST_F(WrittenLeague, StockAverageLeadersQualifyAndComeBestFirst) {
    for (int league : {0, 1}) {
        int32_t ids[10], values[10];
        LEADERS_AverageTopTen(ids, values, league, 0);
        for (int i = 0; i < 10; ++i) {
            // An unused place would hold -1, so this also proves that all ten places are filled
            // before the id is looked up.
            ASSERT_GE(ids[i], 0) << i;
            uint8_t team, slot;
            ASSERT_TRUE(ROSTER_FindPlayer(ids[i], &team, &slot));
            EXPECT_EQ(team / 15, league);
            BattingStatRecord r;
            // The closing 1 asks the roster for stock figures, matching the closing 0 given to the
            // list above.
            ROSTER_GetBattingStats(team, slot, &r, 1);
            EXPECT_GT(STATS_BattingField(r, BAT_ATBATS), 486u);
            // Worked out again from the player's own record in whole thousandths, rounded down, so
            // the value and the id must belong together.
            EXPECT_EQ(values[i],
                      int32_t(STATS_TotalHits(r) * 1000 / STATS_BattingField(r, BAT_ATBATS)));
            if (i > 0) {
                EXPECT_LE(values[i], values[i - 1]);
            }
            EXPECT_GT(values[i], 200); // a real league's batting leaders
            EXPECT_LT(values[i], 450);
        }
        // Earned run averages run the other way, lowest first, so no value may be below the one
        // before it.
        LEADERS_EarnedRunTopTen(ids, values, league, 0);
        for (int i = 1; i < 10; ++i)
            EXPECT_GE(values[i], values[i - 1]);
    }
}

} // namespace
