// The versus screen: the series' count and texts, and the screen on the headless window.
#include "game/screens/versus.h"

#include "game/frontend/feart.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/league/league.h"
#include "game/league/series.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTeam1 = 3, kTeam2 = 17;

// A stand-alone series of format games with these results (team 1's runs, team 2's).
void Series(int format, const std::vector<std::pair<int, int>> &games) {
    SeriesRecord &r = *SERIES_GetStandaloneData();
    r = SeriesRecord{};
    r.state = uint32_t(kTeam1) | uint32_t(kTeam2) << 6 | uint32_t(format) << 12 |
              uint32_t(games.size()) << 16;
    for (size_t i = 0; i < games.size(); ++i)
        r.games[i].score = uint32_t(games[i].first) << 8 | uint32_t(games[i].second) << 16;
}

std::string Nick(int team) {
    char upper[64];
    TEXT_CopyUpper(FE_Club(team).nickname, upper);
    return upper;
}

class Versus : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Series);
        gGameOptions.gameMode = uint8_t(GameMode::Series);
        gFEGameFileFlag = 0;
    }
    void TearDown() override {
        SAVE_FreeMatchSnapshot();
        ScreenTest::TearDown();
    }
};

TEST_F(Versus, TheLinesTellTheStateOfTheSeries) {
    const std::string a = Nick(kTeam1), b = Nick(kTeam2);
    struct Case {
        int format;
        std::vector<std::pair<int, int>> games;
        std::string line1, line2;
        int decided;
    };
    const Case cases[] = {
        {5, {{3, 1}, {1, 2}, {4, 0}, {0, 5}}, a + " AND " + b, "ARE TIED IN SERIES WITH 2 - 2", 0},
        {5, {{3, 1}, {1, 2}, {4, 0}, {0, 5}, {6, 2}}, a + " WIN BEST OF 5 SERIES!", " 3 - 2", 1},
        {7, {{3, 1}, {1, 2}, {2, 4}}, b + " LEAD BEST OF SEVEN", " 2 - 1", 0},
        {3, {}, a + " AND " + b, "ENTER BEST OF THREE SERIES.", 0},
        // A tied game counts for neither club.
        {3, {{2, 2}, {0, 1}}, b + " LEAD BEST OF THREE", " 1 - 0", 0},
        {3, {{2, 2}}, a + " AND " + b, "ENTER BEST OF THREE SERIES.", 0},
        // Won 2-0 in a best of seven... is not decided yet; 4-1 is, and shown as a best of 7.
        {7, {{5, 1}, {5, 1}, {5, 1}, {1, 5}, {5, 1}}, a + " WIN BEST OF 7 SERIES!", " 4 - 1", 1},
    };
    for (const Case &c : cases) {
        Series(c.format, c.games);
        const VersusCount count = VERSUS_CountSeries();
        char line1[96], line2[96];
        VERSUS_Texts(count, line1, line2, sizeof line1);
        EXPECT_EQ(line1, c.line1);
        EXPECT_EQ(line2, c.line2);
        EXPECT_EQ(count.decided, c.decided) << c.line1;
    }
}

TEST_F(Versus, ADecidedSeriesLeadsToTeamSelectWithoutAnotherGame) {
    Series(5, {{3, 1}, {1, 2}, {4, 0}, {0, 5}, {6, 2}});
    gScreenList = FELIST_SERIES;
    gScreenListIndex = 1;
    Tap(10, FEBTN_ACCEPT);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(gScreenList, FELIST_SERIESOVER);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    EXPECT_EQ(SERIES_GamesPlayed(SERIES_GetStandaloneData()), 5);
    EXPECT_EQ(gFrontSetup.words[0], kTeam1);
    EXPECT_EQ(gFrontSetup.words[1], kTeam2);

    // Tied games are taken out of the count of games played.
    Series(5, {{3, 3}, {1, 2}});
    gScreenList = FELIST_SERIES;
    gScreenListIndex = 1;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_BACK); // the back confirmation of the menu
    Tap(30, FEBTN_BACK); // ... declined
    Tap(60, FEBTN_ACCEPT2);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(gScreenList, FELIST_SERIES);
    EXPECT_EQ(SERIES_GamesPlayed(SERIES_GetStandaloneData()), 1);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
}

TEST_F(Versus, AGameFileFromTheHeaderEntersTheScreenAgain) {
    Series(3, {{1, 0}});
    FEServices services = FE_Services();
    services.readDevice = [](int32_t) -> uint16_t {
        if (timerticks() - Record().start == 20) gFEGameFileFlag = 1;
        return 0;
    };
    FE_SetServices(services);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_VERSUS);
    EXPECT_EQ(gFEGameFileFlag, 0);
}

TEST_F(Versus, TheUnfinishedGameQuestionIsAskedUntilAGameWasSaved) {
    Series(3, {});
    gScreenList = FELIST_SERIES;
    gScreenListIndex = 1;
    // Answered "NO": the kept game goes.
    gFELoadSave.done = 0;
    SAVE_SetMatchSnapshot(safereservemem0("snapshot", 64, MB_VMM));
    Tap(10, FEBTN_BACK);
    Tap(40, FEBTN_ACCEPT);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 0);
    // A game saved in this run: no question, so accept starts the game at once.
    gFELoadSave.done = 1;
    SAVE_SetMatchSnapshot(safereservemem0("snapshot", 64, MB_VMM));
    gScreenListIndex = 1;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_ACCEPT);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 1);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
    // The next front-end run (its common art loaded again after the game) asks once more: the
    // save belonged to the run before.
    FEART_LoadCommonArt(FEART_CommonArchive());
    EXPECT_EQ(FEMENU_GetBox5Word(), 0);
    gScreenListIndex = 1;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_BACK);
    Tap(40, FEBTN_ACCEPT);
    VERSUS_Run(FESLOT_VERSUS);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 0) << "the question was not asked";
    gFELoadSave.done = 0;
}

} // namespace
