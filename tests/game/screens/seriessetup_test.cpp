// The series set-up: stepping through the clubs under the comparison keys, the options' values,
// and the screen on the headless window (back, the expansion draft's question, the series
// started).
#include "game/screens/seriessetup.h"

#include "game/frontend/feframe.h"
#include "game/frontend/fepad.h"
#include "game/league/league.h"
#include "game/league/series.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class SeriesSetup : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The comparison table ranks the clubs by the league's figures.
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Series);
        gFEGameFileFlag = 0;
    }
    void TearDown() override {
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        ScreenTest::TearDown();
    }
    // The clubs met stepping right from the panel's club until it comes round again.
    static std::set<int> Round(SeriesSetupState &s) {
        std::set<int> seen;
        const int start = s.team[0];
        for (int i = 0; i < 40; ++i) {
            SERIESSETUP_Button(&s, FEBTN_RIGHT, 0);
            seen.insert(s.team[0]);
            if (s.team[0] == start) break;
        }
        return seen;
    }
};

TEST_F(SeriesSetup, KeysDecideWhichClubsCanBeChosen) {
    SeriesSetupState s;
    SERIESSETUP_Enter(&s, 3, 17, 0, nullptr);
    EXPECT_EQ(s.key, SERIESSETUP_OVERALL);
    EXPECT_EQ(Round(s).size(), 30u) << "the thirty clubs under OVERALL";
    // Down to the key row, right: ALPHABETICAL.
    SERIESSETUP_Button(&s, FEBTN_DOWN, 0);
    SERIESSETUP_Button(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(s.key, SERIESSETUP_ALPHABETICAL);
    SERIESSETUP_Button(&s, FEBTN_UP, 0);
    std::set<int> all = Round(s);
    EXPECT_EQ(all.size(), 32u) << "the all-star teams too";
    EXPECT_EQ(all.count(30) + all.count(31), 2u);
    EXPECT_EQ(all.count(32), 0u);
    // With the hidden option the hidden team comes last.
    SERIESSETUP_Enter(&s, 3, 17, 1, nullptr);
    s.key = SERIESSETUP_ALPHABETICAL;
    SERIESSETUP_Button(&s, FEBTN_DOWN, 0);
    SERIESSETUP_Button(&s, FEBTN_LEFT, 0);
    SERIESSETUP_Button(&s, FEBTN_RIGHT, 0);
    SERIESSETUP_Button(&s, FEBTN_UP, 0);
    all = Round(s);
    EXPECT_EQ(all.size(), 33u);
    EXPECT_EQ(all.count(32), 1u);
}

TEST_F(SeriesSetup, AClubWithoutAPlaceStepsToTheLastButOneOrTheFirst) {
    SeriesSetupState s;
    SERIESSETUP_Enter(&s, 30, 17, 0, nullptr); // an all-star team: no place under OVERALL
    EXPECT_EQ(SERIESSETUP_Place(s, 30), -1);
    SERIESSETUP_Button(&s, FEBTN_LEFT, 0);
    EXPECT_EQ(SERIESSETUP_Place(s, s.team[0]), 28);
    SERIESSETUP_Enter(&s, 30, 17, 0, nullptr);
    SERIESSETUP_Button(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(SERIESSETUP_Place(s, s.team[0]), 0);
    // Select moves to the other panel, which steps from then on.
    SERIESSETUP_Button(&s, FEBTN_SELECT, 0);
    const int left = s.team[0];
    SERIESSETUP_Button(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(s.team[0], left);
    EXPECT_NE(s.team[1], 17);
}

TEST_F(SeriesSetup, ChoicesStandForTheSeriesValues) {
    struct Case {
        int32_t choices[4];
        int32_t games, innings, dh, injuries;
    };
    const Case cases[] = {
        {{2, 4, 0, 0}, 7, 9, 1, 4},
        {{0, 0, 1, 1}, 3, 1, 0, 0},
        {{1, 2, 2, 4}, 5, 5, -1, 1},
    };
    for (const Case &c : cases) {
        int32_t games, innings, dh, injuries;
        SERIESSETUP_Values(c.choices, &games, &innings, &dh, &injuries);
        EXPECT_EQ(games, c.games);
        EXPECT_EQ(innings, c.innings);
        EXPECT_EQ(dh, c.dh);
        EXPECT_EQ(injuries, c.injuries);
    }
}

TEST_F(SeriesSetup, BackGoesToTeamSelectAtOnce) {
    Tap(10, FEBTN_BACK);
    SERIESSETUP_Run(FESLOT_SERIESSETUP);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
}

TEST_F(SeriesSetup, SlidersPickClubsByPlaceAndThePointerFocusesAPanel) {
    STATS_Area()->sideTeam[0] = 17; // the right panel
    STATS_Area()->sideTeam[1] = 6;
    gGameOptions.expansionDone = 1;
    gScreenList = FELIST_SERIES;
    gScreenListIndex = 0;
    SeriesSetupState places;
    SERIESSETUP_Enter(&places, 0, 0, 0, nullptr);
    auto placed = [&](int32_t place) {
        for (int32_t t = 0; t < 30; ++t)
            if (SERIESSETUP_Place(places, t) == place) return t;
        return -1;
    };
    UsePointer(320, 40);
    // The left track's far end (the last place), the right track's start (the first place);
    // then the pointer over the left panel, whose club the keys step back one place.
    Click(20, 2 * (15 + 125) - 2, 2 * 172 + 3);
    Click(40, 2 * 180 + 2, 2 * 172 + 3);
    Record().pointer.push_back({60, 100, 200, 0});
    Tap(70, FEBTN_LEFT);
    Tap(90, FEBTN_ACCEPT);
    Tap(100, FEBTN_ACCEPT);
    SERIESSETUP_Run(FESLOT_SERIESSETUP);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_VERSUS);
    const SeriesRecord *r = SERIES_GetStandaloneData();
    EXPECT_EQ(SERIES_Team1(r), placed(0)) << "the right slider at its start";
    EXPECT_EQ(SERIES_Team2(r), placed(28)) << "the left slider's last place, one step back";
    EXPECT_NE(placed(28), 6);
}

TEST_F(SeriesSetup, AnExpansionClubBeforeTheDraftAsksFirst) {
    struct Case {
        uint16_t answer; // accept "YES" or back "NO"
        int32_t next;
    };
    for (const Case c : {Case{FEBTN_ACCEPT, FESLOT_DRAFT}, Case{FEBTN_BACK, FESLOT_TEAMSELECT}}) {
        STATS_Area()->sideTeam[0] = 19; // the right panel
        STATS_Area()->sideTeam[1] = 6;
        gGameOptions.expansionDone = 0;
        gScreenList = FELIST_SERIES;
        gScreenListIndex = 0;
        *SERIES_GetStandaloneData() = SeriesRecord{};
        Record().script.clear();
        Record().start = timerticks();
        Tap(10, FEBTN_ACCEPT); // the options
        Tap(20, FEBTN_ACCEPT); // accepted: the question
        Tap(40, c.answer);
        Tap(70, FEBTN_BACK); // "NO" leaves the screen where it was
        SERIESSETUP_Run(FESLOT_SERIESSETUP);
        EXPECT_EQ(FESCREEN_GetNext(), c.next);
        EXPECT_EQ(gScreenListIndex, 0) << "the list stays on the set-up";
        const SeriesRecord *r = SERIES_GetStandaloneData();
        EXPECT_EQ(SERIES_Team1(r), 19) << "the right panel's club is the first team";
        EXPECT_EQ(SERIES_Team2(r), 6);
        EXPECT_EQ(SERIES_Format(r), 7);
        EXPECT_EQ(gGameOptions.seriesRunning, 1);
    }
    // After the draft the series starts without a question: the versus screen follows.
    gGameOptions.expansionDone = 1;
    gScreenListIndex = 0;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_ACCEPT);
    Tap(20, FEBTN_ACCEPT);
    SERIESSETUP_Run(FESLOT_SERIESSETUP);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_VERSUS);
}

} // namespace
