// The season's screens: the set-up's club list and rules, the standings table and its views,
// and the calendar's cursor, clubs, computer games and simulation, on the written league and
// its schedule files with the league's stand-in game services.
#include "game/screens/schedscr.h"
#include "game/screens/seasonscr.h"
#include "game/screens/seasonsetup.h"

#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/seasonday.h"
#include "game/league/seasonfixture.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class SeasonScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        WriteScheduleFiles();
        gStand = StandIns{};
        LeagueGameServices services{};
        services.gameSetup = StandInSetup;
        services.gameResult = StandInResult;
        services.simulateGame = StandInSimulate;
        LEAGUE_SetGameServices(services);
        STATS_UseArea(nullptr);
        gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
        gGameOptions.gameMode = uint8_t(GameMode::Season);
        gSchedResultTicks = 0;
        gFrontSetup = {};
        gFEMenuSeasonFlag = 0;
        // The simulation draws its results on the page, as on the running calendar.
        ASSERT_TRUE(setwindow(page));
    }
    void TearDown() override {
        gSchedResultTicks = 60;
        LEAGUE_SetGameServices({});
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        ScreenTest::TearDown();
    }
    static SeasonData &S() { return *SEASON_GetData(); }
    static void Deal(int length, std::vector<int8_t> managed) {
        managed.resize(6, -1);
        ASSERT_EQ(SEASON_NewSchedule(length, 4, 9, 7, 1, managed.data()), 1);
    }
    static std::vector<int> Clubs(const SeasonSetup &s) {
        return std::vector<int>(s.clubs, s.clubs + SEASONSETUP_MAXCLUBS);
    }
};

// ---- set-up ------------------------------------------------------------------------------------

TEST_F(SeasonScreens, SetUpListRefusesASeventhClubAndClosesGapsInOrder) {
    SeasonSetup s;
    SEASONSETUP_Reset(&s);
    EXPECT_EQ(s.division, 5);
    EXPECT_EQ(s.shown, 25);
    // Six adds over three divisions; each add steps to the division's next free club.
    const int32_t divisions[6] = {5, 5, 5, 1, 1, 3};
    for (int32_t d : divisions) {
        if (s.division != d) SEASONSETUP_SetDivision(&s, d);
        SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0);
        EXPECT_EQ(s.lastSound, FESOUND_ACCEPT);
    }
    EXPECT_EQ(Clubs(s), (std::vector<int>{25, 26, 27, 5, 6, 15}));
    EXPECT_EQ(s.count, 6);
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(Clubs(s), (std::vector<int>{25, 26, 27, 5, 6, 15}));

    // Removing from the middle (the list has the focus) keeps the others' order.
    SEASONSETUP_ClubsButton(&s, FEBTN_SELECT, 0);
    s.listCursor = 1;
    SEASONSETUP_ClubsButton(&s, FEBTN_ACTION, 0);
    s.listCursor = 2;
    SEASONSETUP_ClubsButton(&s, FEBTN_ACTION, 0);
    EXPECT_EQ(Clubs(s), (std::vector<int>{25, 27, 6, 15, -1, -1}));
    EXPECT_EQ(s.count, 4);
    // Up from place 0 goes to the place after the last club; down from there back to 0.
    s.listCursor = 0;
    SEASONSETUP_ClubsButton(&s, FEBTN_UP, 0);
    EXPECT_EQ(s.listCursor, 4);
    SEASONSETUP_ClubsButton(&s, FEBTN_DOWN, 0);
    EXPECT_EQ(s.listCursor, 0);
}

TEST_F(SeasonScreens, SetUpPickerSkipsTakenClubsStopsAtTheEndsAndMarksAFullDivision) {
    SeasonSetup s;
    SEASONSETUP_Reset(&s);
    SEASONSETUP_SetDivision(&s, 0); // clubs 0..3: the fifth place is the expansion club's
    EXPECT_EQ(SEASONSETUP_FreeCount(s), 4);
    EXPECT_EQ(SEASONSETUP_SliderRange(s), 3);
    SEASONSETUP_ClubsButton(&s, FEBTN_LEFT, 0);
    EXPECT_EQ(s.shown, 0) << "no wrap at the division's first club";
    EXPECT_EQ(s.lastSound, 0);
    for (int i = 0; i < 5; ++i)
        SEASONSETUP_ClubsButton(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(s.shown, 3) << "no wrap, and the empty place is never shown";
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0); // 3
    EXPECT_EQ(s.shown, 0);
    SEASONSETUP_ClubsButton(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(SEASONSETUP_PositionToFree(s, 1), 1);
    EXPECT_EQ(SEASONSETUP_FreeToPosition(s, 2), 2);
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0); // 1
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0); // 2
    EXPECT_EQ(s.full, 0);
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0); // 0: the division is full
    EXPECT_EQ(s.full, 1);
    EXPECT_EQ(s.clubCursor, 0);
    EXPECT_EQ(SEASONSETUP_FreeCount(s), 0);
    EXPECT_EQ(SEASONSETUP_SliderRange(s), 1) << "the slider keeps a track";
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT2, 0);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(s.count, 4);
    // A club removed frees the division again.
    SEASONSETUP_ClubsButton(&s, FEBTN_SELECT, 0);
    s.listCursor = 1;
    SEASONSETUP_ClubsButton(&s, FEBTN_ACTION, 0);
    EXPECT_EQ(s.full, 0);
    EXPECT_EQ(s.shown, 1);
}

TEST_F(SeasonScreens, SetUpConfirmAsksTheRulesOnceAndStoresTheSeasonsParameters) {
    struct Case {
        uint8_t dh0, dh1;
        int32_t dhChoice;
    };
    for (const Case c : {Case{1, 1, 0}, Case{1, 0, 2}, Case{0, 1, 1}, Case{0, 0, 1}}) {
        gGameOptions.dhLeague0 = c.dh0;
        gGameOptions.dhLeague1 = c.dh1;
        SeasonSetup s;
        SEASONSETUP_Reset(&s);
        EXPECT_EQ(SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT, 0), SEASONSETUP_RULES);
        EXPECT_EQ(s.rules[2], c.dhChoice) << int(c.dh0) << int(c.dh1);
    }
    SeasonSetup s;
    SEASONSETUP_Reset(&s);
    SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT, 0);
    SEASONSETUP_RulesButton(&s, FEBTN_RIGHT); // 162 wraps to 13
    SEASONSETUP_RulesButton(&s, FEBTN_UP);    // wraps to the injuries
    SEASONSETUP_RulesButton(&s, FEBTN_LEFT);  // NORMAL wraps to 1 DAY
    SEASONSETUP_RulesButton(&s, FEBTN_UP);
    SEASONSETUP_RulesButton(&s, FEBTN_UP);
    SEASONSETUP_RulesButton(&s, FEBTN_LEFT); // innings 7
    SEASONSETUP_RulesButton(&s, FEBTN_BACK);
    EXPECT_EQ(s.rulesAccepted, 0);
    EXPECT_EQ(SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT, 0), SEASONSETUP_RULES);
    SEASONSETUP_RulesButton(&s, FEBTN_ACCEPT);
    EXPECT_EQ(s.page, SEASONSETUP_PAGECLUBS);
    // Accepted rules (or a loaded game) finish at once; no club chosen: the shown one.
    EXPECT_EQ(SEASONSETUP_ClubsButton(&s, FEBTN_ACCEPT, 0), SEASONSETUP_FINISH);
    SEASONSETUP_Store(&s);
    EXPECT_EQ(gFrontSetup.words[0], 0);
    EXPECT_EQ(gFrontSetup.words[1], 1);
    EXPECT_EQ(gFrontSetup.words[2], 7);
    EXPECT_EQ(gFrontSetup.words[3], 7);
    EXPECT_EQ(gFrontSetup.words[4], 0); // neither league's DH in the options: "OFF"
    EXPECT_EQ(int8_t(gFrontSetup.bytes[0]), 25);
    EXPECT_EQ(int8_t(gFrontSetup.bytes[1]), -1);
    SeasonSetup loaded;
    SEASONSETUP_Reset(&loaded);
    EXPECT_EQ(SEASONSETUP_ClubsButton(&loaded, FEBTN_ACCEPT, 1), SEASONSETUP_FINISH);
}

TEST_F(SeasonScreens, SetUpKeepsItsChoicesOnlyWhenComingBackFromItsSideScreens) {
    struct Case {
        int32_t previous;
        int8_t first;
    };
    for (const Case c :
         {Case{FESLOT_STATINFO, 12}, Case{FESLOT_CREATEPLAYER, 12}, Case{FESLOT_LEADERS, 12},
          Case{FESLOT_OPTIONS, 12}, Case{FESLOT_TEAMSELECT, 25}}) {
        SEASONSETUP_Reset(&gSeasonSetup);
        SEASONSETUP_SetDivision(&gSeasonSetup, 2);
        SEASONSETUP_AddClub(&gSeasonSetup); // club 10
        SEASONSETUP_AddClub(&gSeasonSetup); // club 11
        gSeasonSetup.listCursor = 0;
        SEASONSETUP_AddClub(&gSeasonSetup); // 12 over 10
        gSeasonSetup.rulesAccepted = 1;
        gScreenList = FELIST_SEASON;
        gScreenListIndex = 0;
        FESCREEN_SetPrevious(c.previous);
        Record().script.clear();
        Record().start = timerticks();
        Tap(20, FEBTN_ACCEPT);
        Tap(40, FEBTN_ACCEPT); // the rules, when they were asked again
        Tap(60, FEBTN_ACCEPT);
        SEASONSETUP_Screen(FESLOT_SEASONSETUP);
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_SEASON) << c.previous;
        EXPECT_EQ(int8_t(gFrontSetup.bytes[0]), c.first) << c.previous;
        EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Season));
    }
}

// ADD pressed with the mouse and held as a person holds it (a fifth of a second, past the held
// button's repeat) adds one club.
TEST_F(SeasonScreens, SetUpAddsOneClubAHeldPress) {
    SEASONSETUP_Reset(&gSeasonSetup);
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 0;
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    UsePointer(4, 4);
    Record().pointer = {{20, 192, 400, 0}, {24, 192, 400, 1}, {44, 192, 400, 0}};
    Tap(80, FEBTN_BACK);
    SEASONSETUP_Screen(FESLOT_SEASONSETUP);
    EXPECT_EQ(gSeasonSetup.count, 1);
}

// ---- standings -------------------------------------------------------------------------------

TEST_F(SeasonScreens, StandingsOrderByGamesBehindThenRateThenRuns) {
    struct Case {
        const char *what;
        std::vector<StandingsPlace> in;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"all level keep the club order",
         {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 10000, -1, 0}},
         {0, 1, 2, 3, 4}},
        {"games behind first",
         {{0, 300, 400, 9}, {1, 0, 600, 1}, {2, 150, 500, 5}, {3, 50, 550, 1}, {4, 10000, -1, 0}},
         {1, 3, 2, 0, 4}},
        {"level on games behind: the rate",
         {{5, 100, 480, 50},
          {6, 100, 520, 10},
          {7, 0, 600, 0},
          {8, 100, 500, 90},
          {9, 200, 400, 0}},
         {7, 6, 8, 5, 9}},
        {"level on both: runs scored",
         {{10, 0, 500, 310},
          {11, 0, 500, 330},
          {12, 0, 500, 320},
          {13, 50, 490, 999},
          {14, 0, 500, 300}},
         {11, 12, 10, 14, 13}},
    };
    for (const Case &c : cases) {
        StandingsPlace p[5];
        std::copy(c.in.begin(), c.in.end(), p);
        SEASONSCR_SortDivision(p);
        std::vector<int32_t> order;
        for (const StandingsPlace &q : p)
            order.push_back(q.club);
        EXPECT_EQ(order, c.order) << c.what;
    }
    struct Gb {
        int32_t place, hundredths;
        const char *text;
    };
    for (const Gb g : {Gb{0, 0, "-"}, Gb{1, 0, "0"}, Gb{1, 100, "1"}, Gb{2, 50, "0.5"},
                       Gb{3, 250, "2.5"}, Gb{4, 1200, "12"}}) {
        char text[16];
        SEASONSCR_FormatGamesBehind(g.place, g.hundredths, text, sizeof text);
        EXPECT_STREQ(text, g.text) << g.hundredths;
    }
}

TEST_F(SeasonScreens, StandingsTableFromPlayedGames) {
    Deal(0, {6, 27});
    SeasonData &s = S();
    // Before a game: every division level, in club order, the expansion clubs last.
    SeasonTable t;
    SEASONSCR_Compute(&t);
    EXPECT_EQ(t.divisions[0][4].club, 4);
    EXPECT_EQ(t.divisions[0][4].rate, -1);
    EXPECT_EQ(t.divisions[3][4].club, 19);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.divisions[0][i].club, i);
    EXPECT_EQ(t.controlled[6], 1);
    EXPECT_EQ(t.controlled[27], 1);
    EXPECT_EQ(t.controlled[7], 0);

    // Hand-made days: club 6 (division 1) beats 12 (division 2) and 22 (division 4) at home,
    // loses at 1 (division 0); club 27 (division 5) beats 11 (division 2) away.
    for (auto &day : s.days)
        for (uint32_t &w : day)
            w = GW_Make(-1, -1, 0, 0, 0);
    s.days[0][0] = GW_Make(6, 12, GW_PLAYED, 5, 2);
    s.days[0][1] = GW_Make(6, 22, GW_PLAYED, 3, 1);
    s.days[1][0] = GW_Make(1, 6, GW_PLAYED, 4, 0);
    s.days[1][1] = GW_Make(11, 27, GW_PLAYED, 2, 6);
    s.counters[2] = 2;
    auto stand = [&](int club, int w, int l, int runs, int streak) {
        StandingsEntry &e = s.standings[club];
        e.wins = uint8_t(w);
        e.losses = uint8_t(l);
        e.runsScored = uint16_t(runs);
        e.games = uint8_t(w + l);
        e.streak = uint8_t(streak);
    };
    stand(6, 2, 1, 8, 0);
    stand(5, 1, 0, 3, 1);
    stand(7, 0, 1, 3, 0);
    stand(27, 1, 0, 6, 1);
    SEASONSCR_Compute(&t);
    // Division 1: 5 (+1, 1.000) and 6 (+1, .667) level on games behind: the rate decides.
    EXPECT_EQ(t.divisions[1][0].club, 5);
    EXPECT_EQ(t.divisions[1][1].club, 6);
    EXPECT_EQ(t.divisions[1][1].gamesBehind, 0);
    EXPECT_EQ(t.divisions[1][1].rate, 666);
    EXPECT_EQ(t.divisions[1][4].club, 7);
    EXPECT_EQ(t.divisions[1][4].gamesBehind, 100);
    const std::vector<int32_t> club6(t.values[6], t.values[6] + SEASONSCR_COLUMNS);
    // W L GB WP STRK, W/L home and road, wins against 2 1 0 and 4, losses against them.
    EXPECT_EQ(club6, (std::vector<int32_t>{2, 1, 0, 666, 0, 2, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0}));
    const std::vector<int32_t> club27(t.values[27], t.values[27] + SEASONSCR_COLUMNS);
    // Division 5 names divisions 5, 4, 3 and 2.
    EXPECT_EQ(club27, (std::vector<int32_t>{1, 0, 0, 1000, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    char label[16];
    EXPECT_STREQ(SEASONSCR_ColumnLabel(1, 12, label, sizeof label), "WvUC");
    EXPECT_STREQ(SEASONSCR_ColumnLabel(5, 9, label, sizeof label), "WvUW");
    EXPECT_STREQ(SEASONSCR_ColumnLabel(5, 16, label, sizeof label), "LvCW");
}

TEST_F(SeasonScreens, StandingsViewTabsColumnsAndTheAwardsOnlySeason) {
    SeasonView v{};
    EXPECT_EQ(SEASONSCR_TabDivision(v.tab), 3);
    std::vector<int32_t> shown;
    for (int i = 0; i < 5; ++i) {
        SEASONSCR_Button(&v, FEBTN_RIGHT);
        shown.push_back(SEASONSCR_TabDivision(v.tab));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{4, 5, 0, 1, 2}));
    SEASONSCR_Button(&v, FEBTN_SELECT);
    for (int i = 0; i < 20; ++i)
        SEASONSCR_Button(&v, FEBTN_RIGHT);
    EXPECT_EQ(v.cursor, 5);
    EXPECT_EQ(v.offset, 11) << "the last six of 17 columns";
    for (int i = 0; i < 20; ++i)
        SEASONSCR_Button(&v, FEBTN_LEFT);
    EXPECT_EQ(v.cursor + v.offset, 0);

    // The season over with no playoff place filled: the awards, then team select.
    S().state |= 1u << 5;
    std::memset(S().playoff.seedTeams, -1, sizeof S().playoff.seedTeams);
    gScreenList = FELIST_POSTSEASON;
    gScreenListIndex = 1;
    SEASONSCR_ConfirmList(1);
    EXPECT_EQ(gScreenList, FELIST_POSTSEASON) << "the standings item's visit steps on";
    SEASONSCR_ConfirmList(0);
    EXPECT_EQ(gScreenList, FELIST_SEASONAWARDS);
    FESCREEN_Next();
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_AWARDS1);
    gScreenList = FELIST_POSTSEASON;
    S().playoff.seedTeams[0] = 3;
    SEASONSCR_ConfirmList(0);
    EXPECT_EQ(gScreenList, FELIST_POSTSEASON);
}

// ---- calendar --------------------------------------------------------------------------------

TEST_F(SeasonScreens, CalendarWindowWeeksAndClubs) {
    struct Case {
        int length;
        bool scrolls;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{4, true}}) {
        Deal(c.length, {7});
        CalendarView v{};
        v.club = 7;
        SCHEDSCR_Locate(&v, nullptr, nullptr);
        EXPECT_EQ(v.weeks > 4, c.scrolls) << c.length;
        EXPECT_EQ(v.club, 7);
    }
    // The arrows never show the expansion clubs, either way round.
    std::vector<int32_t> seen;
    for (int32_t dir : {1, -1}) {
        int32_t club = 0;
        for (int i = 0; i < 60; ++i) {
            club = SCHEDSCR_StepClub(club, dir);
            seen.push_back(club);
        }
    }
    const std::set<int32_t> clubs(seen.begin(), seen.end());
    EXPECT_EQ(clubs.size(), 28u);
    EXPECT_EQ(clubs.count(4) + clubs.count(19), 0u);

    // Late in the 162-game season the window stops at weeks - 4.
    Deal(4, {7});
    for (int d = 0; d < SEASON_GetDayCount(); ++d)
        for (int slot = 0; slot < kDayGames; ++slot)
            SEASON_SetGameFlag(d, slot, 1);
    S().counters[2] = uint8_t(SEASON_GetDayCount() - 2);
    CalendarView v{};
    v.club = 7;
    SCHEDSCR_Locate(&v, nullptr, nullptr);
    EXPECT_EQ(v.topWeek, v.weeks - 4);
    EXPECT_EQ(SCHEDSCR_CellDay(v, v.row, v.column), SEASON_GetDayCount() - 2);
    for (int i = 0; i < 10; ++i)
        SCHEDSCR_Button(&v, FEBTN_DOWN);
    EXPECT_EQ(v.topWeek, v.weeks - 4);
    EXPECT_EQ(v.row, 4);
    EXPECT_EQ(v.lastSound, FESOUND_CANCEL);
}

TEST_F(SeasonScreens, CalendarTogglesOnlyTheClubsUnplayedGames) {
    Deal(0, {7});
    CalendarView v{};
    v.club = 7;
    SCHEDSCR_Locate(&v, nullptr, nullptr);
    // The first game of the club is to be played by its manager.
    const int32_t cell = v.row * SCHED_COLUMNS + v.column;
    ASSERT_GE(v.opponent[cell], 0);
    EXPECT_EQ(v.computer[cell], 0);
    const int32_t day = SCHEDSCR_CellDay(v, v.row, v.column);
    SCHEDSCR_Button(&v, FEBTN_ACCEPT2);
    EXPECT_EQ(v.lastSound, FESOUND_ACCEPT);
    int32_t computerGames = 0;
    for (uint32_t w : S().days[day])
        if (GW_TeamA(w) == 7 || GW_TeamB(w) == 7) computerGames += (w & GW_COMPUTER) ? 1 : 0;
    EXPECT_EQ(computerGames, 1);
    // A second accept gives the game back to the manager.
    SCHEDSCR_Button(&v, FEBTN_ACCEPT2);
    for (uint32_t w : S().days[day]) {
        if (GW_TeamA(w) == 7 || GW_TeamB(w) == 7) {
            EXPECT_FALSE(w & GW_COMPUTER);
        }
    }
    // A day outside the season refuses.
    v.topWeek = 0;
    v.row = 0;
    v.column = 0;
    SCHEDSCR_FillWeeks(&v);
    ASSERT_LT(SCHEDSCR_CellDay(v, 0, 0), 0);
    SCHEDSCR_Button(&v, FEBTN_ACCEPT2);
    EXPECT_EQ(v.lastSound, FESOUND_CANCEL);
}

// The first days of months by the calendar (no leap years): May 1 is day 120 of the year,
// June 1 day 151, July 1 day 181. The row that holds one names its month, other rows none.
TEST_F(SeasonScreens, CalendarRowsNameTheMonthBeginningInThem) {
    Deal(4, {7});
    const int32_t start = SEASON_StartDay();
    ASSERT_LT(start, 120) << "the season starts before May";
    CalendarView v{};
    v.club = 7;
    SCHEDSCR_Locate(&v, nullptr, nullptr);
    struct Case {
        int32_t yearDay, month;
    } cases[] = {{120, 5}, {151, 6}, {181, 7}};
    for (const Case &c : cases) {
        const int32_t day = c.yearDay - start;
        ASSERT_LT(day, SEASON_GetDayCount());
        const int32_t week = (day + v.startWeekday) / 7;
        v.topWeek = std::min(week, v.weeks - 4);
        const int32_t row = week - v.topWeek;
        EXPECT_EQ(SCHEDSCR_WeekMonthStart(v, row), c.month) << c.yearDay;
        // The rows before and after hold no month's first day (months are longer than 3 weeks).
        if (row > 0) {
            EXPECT_EQ(SCHEDSCR_WeekMonthStart(v, row - 1), 0) << c.yearDay;
        }
        if (row < SCHED_ROWS - 1) {
            EXPECT_EQ(SCHEDSCR_WeekMonthStart(v, row + 1), 0) << c.yearDay;
        }
    }
    // Rows past the season's end hold no day at all.
    v.topWeek = v.weeks;
    for (int32_t row = 1; row < SCHED_ROWS; ++row)
        EXPECT_EQ(SCHEDSCR_WeekMonthStart(v, row), 0) << row;
}

// A 16 x 8 picture, its left half red and its right half blue, turned about (100, 100): at a
// quarter turn it stands 8 wide and 16 tall with red on top, at a half turn red on the right.
// Its rectangle is marked, so the flip shows it on the display.
TEST_F(SeasonScreens, ARotatedPictureTurnsAboutItsCentreAndIsFlipped) {
    constexpr uint32_t kRed = 0xF800, kBlue = 0x001F;
    std::vector<uint32_t> texels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            texels.push_back(x < 8 ? kRed : kBlue);
    std::vector<uint8_t> bank =
        writeshapebank({{"pict", {makeshapeimage(SHAPE_16, 16, 8, texels, 0, 0, 0, 0)}}});
    const shape *picture = findshape(bank.data(), "pict");
    ASSERT_NE(picture, nullptr);
    auto at = [](window *w, int x, int y) {
        const uint8_t *p = w->pixels + w->rowtable[y] + w->columntable[x];
        return uint32_t(p[0] | p[1] << 8);
    };
    struct Case {
        int32_t angle;
        int wide, tall;   // the drawn extent, pixels
        int redDx, redDy; // where red stands from the centre: sign of its mean offset
    } cases[] = {
        {0, 16, 8, -1, 0},
        {256, 8, 16, 0, -1},
        {512, 16, 8, 1, 0},
        {768, 8, 16, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_TRUE(setwindow(page));
        clearwindow(0);
        ASSERT_TRUE(setwindow(display));
        clearwindow(0);
        ASSERT_TRUE(setwindow(page));
        zonereset();
        SCHEDSCR_DrawRotatedShape(picture, 100, 100, c.angle);
        int left = 640, right = -1, top = 480, bottom = -1, reds = 0, sx = 0, sy = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 150; x < 250; ++x) {
                const uint32_t v = at(page, x, y);
                if (!v) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (v == kRed) {
                    ++reds;
                    sx += x - 200;
                    sy += y - 200;
                }
            }
        ASSERT_GT(reds, 0);
        EXPECT_NEAR(right - left + 1, c.wide, 2);
        EXPECT_NEAR(bottom - top + 1, c.tall, 2);
        EXPECT_NEAR((left + right) / 2.0, 200, 1.5);
        EXPECT_NEAR((top + bottom) / 2.0, 200, 1.5);
        // Red stands 4 pixels off the centre along one axis and about 0 on the other.
        auto sign = [](int v, int n) { return std::abs(v) < 2 * n ? 0 : v < 0 ? -1 : 1; };
        EXPECT_EQ(sign(sx, reds), c.redDx);
        EXPECT_EQ(sign(sy, reds), c.redDy);
        zoneflip();
        int shown = 0, drawn = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 150; x < 250; ++x) {
                drawn += at(page, x, y) != 0;
                shown += at(display, x, y) != 0 && at(display, x, y) == at(page, x, y);
            }
        EXPECT_EQ(shown, drawn) << "the rectangle was marked";
    }
}

TEST_F(SeasonScreens, CalendarSimulatesComputerDaysAndStopsAtTheNextGameToPlay) {
    Deal(0, {7});
    // Club 7's first two games to the computer: start simulates up to its third.
    CalendarView v{};
    v.club = 7;
    std::vector<int> days;
    for (int d = 0; d < SEASON_GetDayCount(); ++d)
        for (int slot = 0; slot < kDayGames; ++slot) {
            const uint32_t w = S().days[d][slot];
            if ((GW_TeamA(w) == 7 || GW_TeamB(w) == 7) && days.size() < 3) {
                days.push_back(d);
                if (days.size() < 3) SEASON_SetGameFlag(d, slot, 1);
            }
        }
    ASSERT_EQ(days.size(), 3u);
    int computerGames = 0;
    for (int d = 0; d < days[2]; ++d)
        for (uint32_t w : S().days[d])
            computerGames += GW_TeamA(w) >= 0 ? 1 : 0;
    gSchedResultTicks = 60;
    const uint32_t start = timerticks();
    EXPECT_EQ(SCHEDSCR_PlayNextGame(7), 1);
    EXPECT_EQ(SCHEDSCR_SimulateToNextGame(&v), 0);
    const uint32_t ticks = timerticks() - start;
    EXPECT_EQ(gStand.simulated, computerGames);
    EXPECT_EQ(SEASON_GetDayIndex(), days[2]);
    // Each result stays 60 ticks (a clinch would hold 120: none in three days).
    EXPECT_GE(ticks, uint32_t(60 * computerGames));
    EXPECT_LE(ticks, uint32_t(61 * computerGames));
    // The game set up is the club's.
    ASSERT_FALSE(gStand.setups.empty());
    const SetupCall &last = gStand.setups.back();
    EXPECT_TRUE(last.home == 7 || last.visitor == 7);
    EXPECT_EQ(SCHEDSCR_PlayNextGame(7), 0);
}

// The calendar as it runs, entered from the season screen after team select left the button
// limit on: Ctrl (the second accept) flips the cursor's game, a click held as a person holds it
// (a fifth of a second) flips the clicked game once, and the limit is on again once it is left.
TEST_F(SeasonScreens, CalendarFlipsAGameOnceByCtrlOrByAHeldClick) {
    Deal(0, {7});
    CalendarView v{};
    v.club = 7;
    SCHEDSCR_Locate(&v, nullptr, nullptr);
    const int32_t first = v.row * SCHED_COLUMNS + v.column;
    int32_t second = -1;
    for (int32_t cell = first + 1; cell < SCHED_CELLS && second < 0; ++cell)
        if (v.opponent[cell] >= 0) second = cell;
    ASSERT_GE(v.opponent[first], 0);
    ASSERT_GE(second, 0) << "a second game of the club in view";
    auto computer = [&](int32_t cell) {
        SCHEDSCR_FillWeeks(&v);
        return int(v.computer[cell]);
    };
    UseTheButtonLimit(FEBTN_ACCEPT2 | FEBTN_PAGELEFT | FEBTN_PAGERIGHT);
    UsePointer(4, 4);
    const int32_t x = 2 * (16 + 40 * (second % 7) + 20), y = 2 * (60 + 22 * (second / 7) + 11);
    Record().pointer = {{60, x, y, 0}, {64, x, y, 1}, {84, x, y, 0}};
    Tap(20, FEBTN_ACCEPT2);
    Tap(150, FEBTN_BACK);
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 2;
    FESCREEN_SetPrevious(FESLOT_SEASON);
    SCHEDSCR_Calendar(FESLOT_CALENDAR);
    EXPECT_EQ(computer(first), 1) << "Ctrl flips the cursor's game";
    EXPECT_EQ(computer(second), 1) << "the held click flips its game once";
    EXPECT_TRUE(ButtonLimitOn()) << "the limit back on leaving";
}

// YES to the question about a game left unfinished keeps the game and opens the load/save box
// to save the season with it; NO drops it.
TEST_F(SeasonScreens, CalendarYesToTheUnfinishedGameQuestionOpensTheSaveBox) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Deal(0, {7});
        SAVE_SetMatchSnapshot(safereservemem0("snapshot", 64, MB_VMM));
        gSchedStoredGameAsked = 0;
        gFELoadSave.kind = 2; // an exhibition's box for loading, as team select leaves it
        gFELoadSave.mode = 1;
        Record().script.clear();
        Record().start = timerticks();
        if (!yes) Tap(10, FEBTN_RIGHT); // to NO
        Tap(20, FEBTN_ACCEPT);
        Tap(40, FEBTN_BACK); // the box closed, when it opened
        Tap(60, FEBTN_BACK);
        gScreenList = FELIST_SEASON;
        gScreenListIndex = 2;
        FESCREEN_SetPrevious(FESLOT_SEASON);
        SCHEDSCR_Calendar(FESLOT_CALENDAR);
        EXPECT_EQ(gSchedStoredGameAsked, 1);
        EXPECT_EQ(SAVE_HasMatchSnapshot(), yes ? 1 : 0);
        EXPECT_EQ(gFELoadSave.kind == 0 && gFELoadSave.mode == 0, yes)
            << "the season's save box, opened for saving";
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_SEASON);
    }
    SAVE_FreeMatchSnapshot();
}

TEST_F(SeasonScreens, CalendarBackStopsASimulationBetweenGames) {
    Deal(2, {7});
    for (int d = 0; d < SEASON_GetDayCount(); ++d)
        for (int slot = 0; slot < kDayGames; ++slot)
            SEASON_SetGameFlag(d, slot, 1);
    gSchedResultTicks = 60;
    Tap(400, FEBTN_BACK);
    CalendarView v{};
    v.club = 7;
    EXPECT_EQ(SCHEDSCR_SimulateToNextGame(&v), 1);
    // Stopped during the result of the game that was shown at tick 400.
    EXPECT_EQ(gStand.simulated, 400 / 60 + 1);
    EXPECT_FALSE(SEASON_GetOptionBit5());
}

} // namespace
