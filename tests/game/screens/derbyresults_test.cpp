/*
 * Covers the ranking of a finished derby and the screens for its results and for the league's
 * stored records. The ranking test fills a DerbyBlock by hand and needs no fixture. The screen
 * tests set the league table and the screen list, queue pad words with Tap, and only then call the
 * screen, which runs until a word makes it leave. They judge it by the next screen and the list
 * index it left.
 */
#include "game/screens/derbyresults.h"

#include "../league/leaguefixture.h"
#include "game/frontend/fepad.h"
#include "game/league/roster.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DerbyResults, MoreHomeRunsFirstThenTheLongestAndEqualBattersKeepTheirOrder) {
    DerbyBlock d{};
    struct Batter {
        uint8_t team;
        uint16_t homeRuns, longest;
    };
    // Teams name the batters: 1 (5, 400), 2 (7, 380), 3 (5, 420), 4 (5, 420), 5 (0, 0).
    const Batter batters[] = {{1, 5, 400}, {2, 7, 380}, {3, 5, 420}, {4, 5, 420}, {5, 0, 0}};
    d.count = 5;
    d.outs = 10;
    for (int i = 0; i < 5; ++i) {
        d.team[i] = batters[i].team;
        d.homeRuns[i] = batters[i].homeRuns;
        d.longest[i] = batters[i].longest;
        // At 350 a home run the leader's average comes out whole: 7 home runs make 2450, and 2450
        // / 7 is 350.
        d.totalDistance[i] = 350u * batters[i].homeRuns;
    }
    DerbyResultRow rows[DERBY_ENTRANTS];
    ASSERT_EQ(DERBYSCR_RankResults(d, rows), 5);
    // Seven home runs lead. Of the three batters with 5, the two at 420 precede the one at 400,
    // and team 3 stays ahead of its equal, team 4.
    const int32_t order[] = {2, 3, 4, 1, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i].team, order[i]) << i;
    EXPECT_EQ(rows[0].outs, 10);
    char avg[16];
    DERBYSCR_FormatAverage(avg, sizeof avg, rows[0].distance, rows[0].homeRuns);
    EXPECT_STREQ(avg, "350");
    // 1001 / 3 is 333.67, so the average is cut, not rounded.
    DERBYSCR_FormatAverage(avg, sizeof avg, 1001, 3);
    EXPECT_STREQ(avg, "333");
    // The last row has no home runs; a dash takes the place of a division by zero.
    DERBYSCR_FormatAverage(avg, sizeof avg, rows[4].distance, rows[4].homeRuns);
    EXPECT_STREQ(avg, "-");
    // The derby tables hold ten; the screens rank five at most.
    d.count = 9;
    EXPECT_EQ(DERBYSCR_RankResults(d, rows), 5);
}

class DerbyRecordsScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
        gMatch = MatchState{};
        // All bits set marks a record as empty, so a test writes only those it needs.
        std::memset(gLeague.derby, 0xFF, sizeof gLeague.derby);
    }
    void TearDown() override {
        // Released before the base fixture, the reverse of SetUp.
        league.reset();
        ScreenTest::TearDown();
    }
    // Record n (0 the best) in the league's table, which keeps the best last.
    static void Record(int n, int team, int slot, uint16_t longest, uint16_t homeRuns) {
        // Record 0 goes to entry 9 and record 4 to entry 5.
        DerbyRecord &r = gLeague.derby[9 - n];
        r.fields[0] = uint16_t(ROSTER_GetSlotPlayerId(team, slot));
        r.fields[1] = longest;
        r.fields[2] = homeRuns;
        r.fields[3] = 2;
        r.fields[4] = uint16_t(homeRuns * 400);
    }
    // Drops the former case's input and restamps the start. The :: is needed because the member
    // Record hides the global one.
    static void Restart() {
        ::Record().script.clear();
        ::Record().start = timerticks();
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(DerbyRecordsScreens, RecordsUpToTheFirstEmptyOneAndOnlyThoseWithALongest) {
    Record(0, 3, 4, 450, 10);
    Record(1, 5, 0, 0, 0); // read, not shown
    Record(2, 7, 1, 300, 2);
    Record(4, 8, 2, 500, 12); // after the empty record 3: never read
    DerbyRecordOut rows[10];
    // Record 1 takes no row, so record 2 lands in rows[1].
    ASSERT_EQ(DERBYSCR_ReadRecords(rows), 2);
    EXPECT_EQ(rows[0].team, 3);
    EXPECT_EQ(rows[0].slot, 4);
    EXPECT_EQ(rows[1].longest, 300);
    EXPECT_EQ(rows[1].team, 7);

    gScreenList = FELIST_DERBY;
    gScreenListIndex = 1;
    Tap(10, FEBTN_ACCEPT2);
    DERBYSCR_Records(FESLOT_DERBYRECORDS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DERBYSETUP);
}

TEST_F(DerbyRecordsScreens, StartFromTheResultsStepsOverTheRecordsOnlyWhenThereAreNone) {
    gMatch.derby.count = 2;
    gMatch.derby.team[1] = 4;
    gMatch.derby.homeRuns[1] = 3;
    gMatch.derby.longest[1] = 410;
    struct Case {
        bool records;
        uint16_t word;
        int32_t next, index;
    };
    // From index 1, start moves to 2 when there are records and to 3 when there are none; back
    // returns to 0.
    const Case cases[] = {{false, FEBTN_ACCEPT, FESLOT_DERBYSETUP, 3},
                          {true, FEBTN_ACCEPT, FESLOT_DERBYRECORDS, 2},
                          {true, FEBTN_ACCEPT2, FESLOT_DERBYRECORDS, 2},
                          {false, FEBTN_BACK, FESLOT_TEAMSELECT, 0}};
    for (const Case &c : cases) {
        std::memset(gLeague.derby, 0xFF, sizeof gLeague.derby);
        if (c.records) Record(0, 3, 4, 450, 10);
        gScreenList = FELIST_DERBYRESULTS;
        gScreenListIndex = 1;
        Restart();
        Tap(10, c.word);
        DERBYSCR_Results(FESLOT_DERBYRESULTS);
        EXPECT_EQ(FESCREEN_GetNext(), c.next) << c.records << "," << c.word;
        EXPECT_EQ(gScreenListIndex, c.index) << c.records << "," << c.word;
    }
}

} // namespace
