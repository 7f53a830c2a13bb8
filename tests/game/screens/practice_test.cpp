#include "game/screens/practice.h"

#include "../league/leaguefixture.h"
#include "game/frontend/feart.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/gameday.h"
#include "game/league/lineup.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/memory.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

int32_t Position(int32_t team, int32_t slot) {
    PlayerInfo info{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    return INFO_Position(info);
}

// Sets option row r to the value labelled `label`, through the keys.
void Choose(PracSetupState &s, int32_t r, const char *label) {
    int32_t rows = 0, shown = 0;
    const PracOptionRow *options = PRACSCR_Options(s.kind, &rows, &shown);
    s.focus = PRACFOCUS_OPTIONS;
    s.optionRow = r;
    for (int32_t i = 0; i < options[r].count; ++i) {
        if (std::string(options[r].labels[s.value[r]]) == label) return;
        PRACSCR_Keys(&s, FEBTN_RIGHT);
    }
    ADD_FAILURE() << "no value " << label << " on row " << r;
}

class PracticeRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        league = std::make_unique<LeagueFixture>();
    }
    void TearDown() override {
        league.reset();
        restorememman();
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(PracticeRules, EachKindWritesItsParameters) {
    struct Case {
        const char *what;
        int32_t kind;
        std::vector<std::pair<int32_t, const char *>> choices;
        uint32_t practiceKind;
        int32_t limit;
        std::vector<uint32_t> parameters;
        // The computer pitcher's speed, kind and hand settings; the fielder's list entry.
        uint8_t settings[3];
        uint8_t fielder;
    };
    const Case cases[] = {
        {"pitching without a batter", PRACKIND_PITCHING, {{2, "YES"}}, 2, 25, {1, 0}, {}, 0},
        {"pitching with a batter, unlimited",
         PRACKIND_PITCHING,
         {{0, "UNL"}, {1, "YES"}, {3, "YES"}},
         3,
         -1,
         {0, 1},
         {},
         0},
        {"batting",
         PRACKIND_BATTING,
         {{0, "50"}, {1, "TORNADO"}, {2, "SWITCH"}, {3, "SPLIT FINGER"}},
         5,
         50,
         {4, 2, 8, 0},
         {4, 8, 2},
         0},
        {"batting, a left-hander's random pitch",
         PRACKIND_BATTING,
         {{0, "UNLIMITED"}, {1, "RANDOM"}, {2, "LEFT"}, {3, "RANDOM"}},
         5,
         -1,
         {5, 1, 14, 0},
         {5, 14, 1},
         0},
        {"fielding",
         PRACKIND_FIELDING,
         {{1, "GROUND BALL"}, {2, "ALL-STAR"}},
         6,
         25,
         {3, 2},
         {},
         4},
        {"fielding, random hits",
         PRACKIND_FIELDING,
         {{0, "UNLIMITED"}, {1, "RANDOM"}},
         6,
         -1,
         {0, 0},
         {},
         4},
    };
    for (const Case &c : cases) {
        PracSetupState s;
        PRACSCR_Enter(&s, c.kind, 7);
        for (const auto &[row, label] : c.choices)
            Choose(s, row, label);
        PracticeBlock p{};
        PRACSCR_WriteParameters(s, 4, 2, &p);
        EXPECT_EQ(p.kind, c.practiceKind) << c.what;
        EXPECT_EQ(p.club, 7u) << c.what;
        EXPECT_EQ(p.slot, 4u) << c.what;
        EXPECT_EQ(p.limit, c.limit) << c.what;
        EXPECT_EQ(p.pad, 2) << c.what;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(p.parameters[i], i < c.parameters.size() ? c.parameters[i] : 0u)
                << c.what << " parameter " << i;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(p.settings[i], c.settings[i]) << c.what << " setting " << i;
        EXPECT_EQ(p.fielderIndex, c.fielder) << c.what;
    }
}

TEST_F(PracticeRules, ListsByKind) {
    const int32_t team = 5;
    int32_t list[25];
    const int32_t batters = PRACSCR_ListBatters(team, list);
    EXPECT_EQ(batters, ROSTER_CountPlayers(team));
    bool pitchers = false;
    for (int32_t i = 0; i < batters; ++i) {
        const bool pitcher = Position(team, list[i]) == 1;
        EXPECT_FALSE(pitchers && !pitcher) << "a position player after the pitchers at " << i;
        pitchers = pitchers || pitcher;
        if (i > 0 && (Position(team, list[i - 1]) == 1) == pitcher) {
            EXPECT_LT(list[i - 1], list[i]) << "roster order within a group";
        }
    }
    EXPECT_TRUE(pitchers);

    const int32_t fielders = PRACSCR_ListFielders(team, list);
    EXPECT_GT(fielders, 0);
    for (int32_t i = 0; i < fielders; ++i) {
        const int32_t p = Position(team, list[i]);
        EXPECT_TRUE(p != 0 && p != 1 && p != 9) << list[i];
    }

    // The rotation first, then the other pitchers in roster order.
    const int32_t staff = PRACSCR_ListPitchers(team, list);
    int32_t ids[4] = {}, rotation = 0;
    LINEUP_GetRotation(team, ids, &rotation);
    for (int32_t i = 0; i < rotation && i < staff; ++i)
        EXPECT_EQ(ROSTER_GetSlotPlayerId(team, list[i]), ids[i]) << i;
    for (int32_t i = 0; i < staff; ++i)
        EXPECT_EQ(Position(team, list[i]), 1) << i;
}

// The bench beside the list follows the cursor by every road that moves it: the players outside
// the card's order of the kind (pitcher or not) of the player under the cursor.
TEST_F(PracticeRules, TheBenchFollowsTheCursorsKind) {
    auto inorder = [](const LineupScreen &r, int32_t slot) {
        for (int32_t i = 0; i < r.count; ++i)
            if (r.slot[i] == slot) return true;
        return false;
    };
    auto check = [&](const PracSetupState &s, const char *how) {
        const int32_t under = PRACSCR_ChosenSlot(s);
        ASSERT_GE(under, 0) << how;
        const bool pitcher = Position(s.club, under) == 1;
        const LineupScreen &r = s.lineup;
        EXPECT_EQ(r.club, s.club) << how;
        int32_t expected = 0;
        for (int32_t slot = 0; slot < 25; ++slot)
            if (ROSTER_GetSlotPlayerId(s.club, slot) >= 0 && !inorder(r, slot) &&
                (Position(s.club, slot) == 1) == pitcher)
                ++expected;
        EXPECT_EQ(r.benchCount, expected) << how;
        EXPECT_GT(r.benchCount, 0) << how;
        for (int32_t i = 0; i < r.benchCount; ++i) {
            EXPECT_EQ(Position(s.club, r.bench[i]) == 1, pitcher) << how << " bench " << i;
            EXPECT_FALSE(inorder(r, r.bench[i])) << how << " bench " << i;
        }
    };
    PracSetupState s;
    PRACSCR_Enter(&s, PRACKIND_BATTING, 5);
    check(s, "on entry (a position player)");
    // The batting list ends with the pitchers: the keys, a click and the slider reach them.
    s.focus = PRACFOCUS_LIST;
    for (int32_t i = 0; i < s.count; ++i)
        PRACSCR_Keys(&s, FEBTN_DOWN);
    ASSERT_EQ(Position(s.club, PRACSCR_ChosenSlot(s)), 1);
    check(s, "keys down to the last pitcher");
    PRACSCR_ClickRow(&s, 0);
    check(s, "a click on the view's first row");
    PRACSCR_SetListTop(&s, 0);
    check(s, "the slider back to the top");
    EXPECT_NE(Position(s.club, PRACSCR_ChosenSlot(s)), 1);
    PRACSCR_SetClub(&s, 6);
    check(s, "another club");
}

TEST_F(PracticeRules, KeysOverTheOptionsTheClubAndTheList) {
    PracSetupState s;
    PRACSCR_Enter(&s, PRACKIND_FIELDING, 45);
    EXPECT_EQ(s.club, 0) << "a club above 29 becomes 0";
    EXPECT_EQ(s.focus, PRACFOCUS_OPTIONS);
    EXPECT_EQ(s.optionRow, 2) << "the last shown row";
    PRACSCR_Keys(&s, FEBTN_DOWN);
    EXPECT_EQ(s.optionRow, 3) << "the club row after the options";
    PRACSCR_Keys(&s, FEBTN_DOWN);
    EXPECT_EQ(s.optionRow, 0) << "wrapping";
    PRACSCR_Keys(&s, FEBTN_LEFT);
    EXPECT_EQ(PRACSCR_Value(s, 0), -1) << "the value wraps to the last";
    PRACSCR_Keys(&s, FEBTN_UP);
    PRACSCR_Keys(&s, FEBTN_LEFT);
    EXPECT_EQ(s.club, 0) << "the club stops at 0";
    PRACSCR_Keys(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.club, 1);
    EXPECT_EQ(s.lastSound, FESOUND_STEP);
    // Select: to the last shown row, then to the list, then to the options' first row.
    s.optionRow = 0;
    PRACSCR_Keys(&s, FEBTN_SELECT);
    EXPECT_EQ(s.optionRow, 2);
    PRACSCR_Keys(&s, FEBTN_SELECT);
    EXPECT_EQ(s.focus, PRACFOCUS_LIST);
    for (int i = 0; i < 30; ++i)
        PRACSCR_Keys(&s, FEBTN_DOWN);
    EXPECT_EQ(s.cursor, s.count - 1);
    EXPECT_EQ(s.top, std::max(0, s.count - PRAC_LISTROWS));
    PRACSCR_Keys(&s, FEBTN_SELECT);
    EXPECT_EQ(s.focus, PRACFOCUS_OPTIONS);
    EXPECT_EQ(s.optionRow, 0);
    for (int i = 0; i < 40; ++i)
        PRACSCR_Keys(&s, FEBTN_PAGERIGHT);
    EXPECT_EQ(s.page, 2) << "fielding has three statistics pages";
}

TEST_F(PracticeRules, AnEmptyFieldingListRefusesStartAndClicksStayInTheList) {
    // A club of a pitcher, a catcher and a designated hitter has no fielder.
    const int32_t team = 3;
    int32_t keep[3] = {-1, -1, -1};
    for (int32_t slot = 0; slot < 25; ++slot) {
        const int32_t p = Position(team, slot);
        const int32_t k = p == 1 ? 0 : p == 0 ? 1 : p == 9 ? 2 : -1;
        if (k >= 0 && keep[k] < 0) keep[k] = gLeague.teams[team].slots[slot];
    }
    for (int32_t slot = 0; slot < 25; ++slot)
        gLeague.teams[team].slots[slot] = slot < 3 ? int16_t(keep[slot]) : int16_t(-1);
    PracSetupState s;
    PRACSCR_Enter(&s, PRACKIND_FIELDING, team);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(PRACSCR_Keys(&s, FEBTN_ACCEPT), PRAC_NONE);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(PRACSCR_ChosenSlot(s), -1);

    PRACSCR_Enter(&s, PRACKIND_BATTING, team);
    ASSERT_EQ(s.count, 3);
    PRACSCR_ClickRow(&s, 7);
    EXPECT_EQ(s.cursor, 0) << "a row beyond the list chooses nothing";
    PRACSCR_ClickRow(&s, 2);
    EXPECT_EQ(s.cursor, 2);
    EXPECT_EQ(s.focus, PRACFOCUS_LIST);
    EXPECT_EQ(s.lastSound, FESOUND_ROW);
    EXPECT_EQ(PRACSCR_Keys(&s, FEBTN_ACCEPT), PRAC_START);
    EXPECT_EQ(PRACSCR_ChosenSlot(s), s.list[2]);
}

TEST_F(PracticeRules, ClicksOnTheArrowsTheOptionRowsTheClubAndTheList) {
    PracSetupState s;
    PRACSCR_Enter(&s, PRACKIND_BATTING, 4);
    PRACSCR_Click(&s, 75, 149 + 14 * 2 + 5); // row 2 ("THROWS"), first arrow: up to "LEFT"
    EXPECT_EQ(s.optionRow, 2);
    EXPECT_EQ(PRACSCR_Value(s, 2), 1);
    EXPECT_EQ(s.lastSound, FESOUND_STEP);
    PRACSCR_Click(&s, 143, 149 + 14 * 1 + 5); // row 1's second arrow (x 139 outside pitching)
    EXPECT_EQ(s.optionRow, 1);
    EXPECT_EQ(PRACSCR_Value(s, 1), 5) << "down from the first wraps to RANDOM";
    PRACSCR_Click(&s, 20, 147 + 13 * 3 + 5); // row 3's label
    EXPECT_EQ(s.optionRow, 3);
    EXPECT_EQ(s.lastSound, FESOUND_ROW);
    PRACSCR_Click(&s, 50, 96); // the club row
    EXPECT_EQ(s.optionRow, 4);
    PRACSCR_Keys(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.club, 5);
    PRACSCR_Click(&s, 200, 77 + 14 * 3 + 5); // list row 3
    EXPECT_EQ(s.focus, PRACFOCUS_LIST);
    EXPECT_EQ(s.cursor, 3);
    // Pitching's second arrow stands at x 113.
    PRACSCR_Enter(&s, PRACKIND_PITCHING, 4);
    PRACSCR_Click(&s, 117, 149 + 5);
    EXPECT_EQ(PRACSCR_Value(s, 0), -1);
}

TEST_F(PracticeRules, TheSlidersSetTheClubTheViewAndTheOptionFocus) {
    PracSetupState s;
    PRACSCR_Enter(&s, PRACKIND_BATTING, 4);
    ASSERT_GT(s.count, PRAC_LISTROWS);
    s.focus = PRACFOCUS_LIST;
    PRACSCR_SetListTop(&s, 3);
    EXPECT_EQ(s.top, 3);
    EXPECT_EQ(s.cursor, 3) << "the cursor comes into the view";
    PRACSCR_SetListTop(&s, 99);
    EXPECT_EQ(s.top, s.count - PRAC_LISTROWS);
    PRACSCR_SetOptionRow(&s, 9);
    EXPECT_EQ(s.focus, PRACFOCUS_OPTIONS);
    EXPECT_EQ(s.optionRow, 4) << "the club row after the four shown";
    PRACSCR_SetClub(&s, 40);
    EXPECT_EQ(s.club, 29);
    EXPECT_EQ(s.optionRow, 0);
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.list[0], PRACSCR_ChosenSlot(s));
}

TEST(PracticeStatistics, EachPageShowsTwoCategoriesOfItsKind) {
    struct Case {
        int32_t kind, page, column, stat;
        const char *label;
    };
    const Case cases[] = {
        {PRACKIND_PITCHING, 0, 0, STAT_GAMESASPITCHER, "GPIT"},
        {PRACKIND_PITCHING, 14, 1, STAT_ERA, "ERA"},
        {PRACKIND_PITCHING, 13, 0, STAT_SECONDWALKSALLOWED, "WALKS"},
        {PRACKIND_BATTING, 0, 1, STAT_ATBATS, "AB"},
        {PRACKIND_BATTING, 16, 1, STAT_STOLENBASES, "SB"},
        {PRACKIND_FIELDING, 2, 1, STAT_FIELDINGPCT, "FLD%"},
        {PRACKIND_FIELDING, 3, 1, -1, ""},
    };
    for (const Case &c : cases) {
        const char *label = nullptr;
        EXPECT_EQ(PRACSCR_StatColumn(c.kind, c.page, c.column, &label), c.stat)
            << c.kind << "," << c.page;
        EXPECT_STREQ(label, c.label) << c.kind << "," << c.page;
    }
    EXPECT_EQ(PRACSCR_LastPage(PRACKIND_PITCHING), 14);
    EXPECT_EQ(PRACSCR_LastPage(PRACKIND_FIELDING), 2);
}

TEST(PracticeParks, ClubsPractiseInParks11And23) {
    const int32_t cases[][2] = {{0, 11}, {3, 23}, {8, 11}, {15, 11}, {16, 23}, {29, 23}, {30, 11}};
    for (const auto &c : cases)
        EXPECT_EQ(PRACSCR_Stadium(c[0]), c[1]) << c[0];
}

// ---- the screens ----

class PracticeScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
        gMatch = MatchState{};
        FEServices services = FE_Services();
        services.deviceAvailable = [](int32_t d) { return d == 0 ? 1 : 0; };
        FE_SetServices(services);
        gFrontSetup = FrontSetup{};
    }
    void TearDown() override {
        league.reset();
        ScreenTest::TearDown();
    }
    static void Restart() {
        Record().script.clear();
        Record().start = timerticks();
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(PracticeScreens, APitchingPracticeFromTheKindScreenToItsStart) {
    gScreenList = FELIST_PRACTICE;
    gScreenListIndex = 1;
    gGameOptions.skySetting = 2;
    gGameOptions.timeOfDay = 1;
    gGameOptions.networkLink = 1;
    gMatch.stats.sideTeam[0] = 3;
    Tap(10, FEBTN_RIGHT); // batting
    Tap(20, FEBTN_LEFT);  // pitching
    Tap(30, FEBTN_LEFT);  // fielding
    Tap(40, FEBTN_RIGHT); // pitching
    Tap(50, FEBTN_ACCEPT);
    PRACSCR_Info(FESLOT_PRACTICE);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_PRACTICEPOSITIONS);
    ASSERT_NE(gFrontSetup.practiceInfo, nullptr);
    EXPECT_EQ(static_cast<PracticeInfo *>(gFrontSetup.practiceInfo)->kind, 0u);

    Restart();
    FESCREEN_SetPrevious(FESLOT_PRACTICE);
    Tap(10, FEBTN_UP); // the focus on "BATTER"
    Tap(20, FEBTN_UP);
    Tap(30, FEBTN_RIGHT); // "YES"
    Tap(40, FEBTN_SELECT);
    Tap(50, FEBTN_SELECT); // to the list
    Tap(60, FEBTN_DOWN);   // the second pitcher shown
    Tap(70, FEBTN_ACCEPT); // the controller box opens
    Tap(80, FEBTN_LEFT);   // the keyboard chosen (the box's focus to CANCEL)
    Tap(90, FEBTN_LEFT);   // (and back to OKAY)
    Tap(100, FEBTN_ACCEPT);
    PRACSCR_Setup(FESLOT_PRACTICEPOSITIONS);
    EXPECT_EQ(gFrontSetup.practiceInfo, nullptr) << "the set-up screen frees the block";
    int32_t pitchers[25];
    ASSERT_GE(PRACSCR_ListPitchers(3, pitchers), 2);
    const PracticeBlock &p = gMatch.practice;
    EXPECT_EQ(p.kind, 3u);
    EXPECT_EQ(p.club, 3u);
    EXPECT_EQ(p.slot, uint32_t(pitchers[1])) << "the pitcher under the cursor";
    EXPECT_EQ(p.limit, 25);
    EXPECT_EQ(p.pad, 0);
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Practice));
    EXPECT_EQ(gGameOptions.skySetting, 0);
    EXPECT_EQ(gGameOptions.timeOfDay, 0);
    EXPECT_EQ(gGameOptions.networkLink, 0);
    EXPECT_EQ(GAME_GetStadium(), 23);
    // The practising pitcher is the fielding side's (and the batting side's) pitcher.
    EXPECT_EQ(gMatch.lineups.positionSlots[0][1], pitchers[1]);
    EXPECT_EQ(gMatch.lineups.positionSlots[1][1], pitchers[1]);
}

// The kind screen opens on pitching whatever the memory it takes held: a practice's block left
// behind (fielding chosen, its pictures) by the practice before is not read back.
TEST_F(PracticeScreens, TheKindScreenOpensOnPitchingAfterAnotherPractice) {
    for (uint8_t fill : {0x02, 0xFF}) {
        auto *left = static_cast<PracticeInfo *>(
            safereservemem0("Practice Info", int32_t(sizeof(PracticeInfo)), 0));
        ASSERT_NE(left, nullptr);
        std::memset(static_cast<void *>(left), fill, sizeof(PracticeInfo));
        left->kind = PRACKIND_FIELDING;
        purgemem(left);
        Restart();
        gScreenList = FELIST_PRACTICE;
        gScreenListIndex = 1;
        gFrontSetup = FrontSetup{};
        Tap(10, FEBTN_ACCEPT);
        PRACSCR_Info(FESLOT_PRACTICE);
        const auto *info = static_cast<const PracticeInfo *>(gFrontSetup.practiceInfo);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, uint32_t(PRACKIND_PITCHING)) << "fill " << int(fill);
        purgemem(gFrontSetup.practiceInfo);
        gFrontSetup.practiceInfo = nullptr;
        FEART_FreeScreenArchive();
    }
}

// What the mouse does during a practice is none of the kind screen's that follows it: the game
// reads the mouse its own way, and the front end's record last read it on the screen before.
// The practice is quit by a click on the pause menu's "Yes", which stands over the kind screen's
// PITCHING panel; or the pointer is moved during the practice to rest on the menu strip. The
// kind screen that comes back takes neither: no pitching set-up opened by the old click, and
// its keys (Right, Right, Enter) choose fielding instead of stepping the strip.
TEST_F(PracticeScreens, TheMouseOfAPracticeActsNotOnTheKindScreenAfterIt) {
    constexpr int32_t kOverPitching[2] = {120, 240}, kOverStrip[2] = {320, 450};
    struct Case {
        const char *what;
        std::vector<PointerStep> inGame; // the mouse while the practice plays, in order
        std::vector<std::pair<uint32_t, uint16_t>> keys;
        int32_t next, kind; // the slot chosen and the kind handed on (-1: none)
    } cases[] = {
        {"the click on Yes over PITCHING",
         {{0, kOverPitching[0], kOverPitching[1], 1}, {0, kOverPitching[0], kOverPitching[1], 0}},
         {{40, FEBTN_BACK}, {42, 0}},
         FESLOT_TEAMSELECT,
         -1},
        {"the pointer moved onto the strip",
         {{0, kOverStrip[0], kOverStrip[1], 0}},
         {{10, FEBTN_RIGHT}, {12, 0}, {20, FEBTN_RIGHT}, {22, 0}, {30, FEBTN_ACCEPT}, {32, 0}},
         FESLOT_PRACTICEPOSITIONS,
         PRACKIND_FIELDING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UsePointer(kOverPitching[0], kOverPitching[1]);
        // The kind screen before the practice: pitching chosen by Enter.
        Restart();
        gScreenList = FELIST_PRACTICE;
        gScreenListIndex = 1;
        gFrontSetup = FrontSetup{};
        Tap(10, FEBTN_ACCEPT);
        PRACSCR_Info(FESLOT_PRACTICE);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_PRACTICEPOSITIONS);
        purgemem(gFrontSetup.practiceInfo);
        gFrontSetup.practiceInfo = nullptr;
        FEART_FreeScreenArchive();
        // The practice: the mouse as the person used it.
        for (const PointerStep &m : c.inGame)
            mousemoved(m.x, m.y, m.buttons, 0);
        // Back on the kind screen.
        Restart();
        gScreenList = FELIST_PRACTICE;
        gScreenListIndex = 1;
        Record().script = c.keys;
        PRACSCR_Info(FESLOT_PRACTICE);
        EXPECT_EQ(FESCREEN_GetNext(), c.next);
        const auto *info = static_cast<const PracticeInfo *>(gFrontSetup.practiceInfo);
        EXPECT_EQ(info ? int32_t(info->kind) : -1, c.kind);
        if (info) purgemem(gFrontSetup.practiceInfo);
        gFrontSetup.practiceInfo = nullptr;
        FEART_FreeScreenArchive();
    }
}

TEST_F(PracticeScreens, BackFromTheControllerChoiceGoesStraightToTheKindScreen) {
    gScreenList = FELIST_PRACTICE;
    gScreenListIndex = 2;
    FESCREEN_SetPrevious(FESLOT_CHOOSECONTROLLER);
    gFrontSetup.practiceInfo = safereservemem0("Practice Info", int32_t(sizeof(PracticeInfo)), 0);
    PRACSCR_Setup(FESLOT_PRACTICEPOSITIONS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_PRACTICE);
    EXPECT_EQ(gFrontSetup.practiceInfo, nullptr);
    EXPECT_TRUE(Record().sounds.empty()) << "the screen never opened";
}

TEST(PracticeGame, ThePractisingPlayerTakesHisPlaceByTheKind) {
    ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    {
        LeagueFixture league;
        MATCH_UseAreas();
        gMatch = MatchState{};
        const int32_t team = 6;
        int32_t catcher = -1, outfielder = -1;
        for (int32_t slot = 0; slot < ROSTER_CountPlayers(team); ++slot) {
            if (Position(team, slot) == 0 && catcher < 0) catcher = slot;
            if (Position(team, slot) == 7 && outfielder < 0) outfielder = slot;
        }
        ASSERT_GE(catcher, 0);
        ASSERT_GE(outfielder, 0);
        struct Case {
            int kind, slot, place;
        };
        // Pitching and fielding practice put him on both sides.
        const Case cases[] = {
            {6, catcher, 4}, {6, outfielder, 7}, {2, outfielder, 1}, {3, catcher, 1}};
        for (const Case &c : cases) {
            LINEUP_SetupPracticeGame(team, c.kind, c.slot);
            EXPECT_EQ(gMatch.lineups.positionSlots[0][c.place], c.slot) << c.kind;
            EXPECT_EQ(gMatch.lineups.positionSlots[1][c.place], c.slot) << c.kind;
        }
        // The kinds that place nobody leave the set-up's own pitcher and shortstop.
        LINEUP_SetupPracticeGame(team, 0, catcher);
        const uint8_t pitcher = gMatch.lineups.positionSlots[0][1];
        const uint8_t shortstop = gMatch.lineups.positionSlots[0][4];
        ASSERT_NE(pitcher, catcher);
        for (int kind : {1, 4}) {
            LINEUP_SetupPracticeGame(team, kind, catcher);
            EXPECT_EQ(gMatch.lineups.positionSlots[0][1], pitcher) << kind;
            EXPECT_EQ(gMatch.lineups.positionSlots[1][1], pitcher) << kind;
            EXPECT_EQ(gMatch.lineups.positionSlots[0][4], shortstop) << kind;
        }
        // Batting practice: he is the batting side's first figure, the one that bats; the
        // fielding side keeps its own pitcher (and its catcher) to throw to him.
        const uint8_t ownCatcher = gMatch.lineups.positionSlots[1][0];
        for (int32_t batter : {outfielder, catcher}) {
            LINEUP_SetupPracticeGame(team, 5, batter);
            EXPECT_EQ(gMatch.lineups.positionSlots[0][0], batter);
            EXPECT_EQ(gMatch.lineups.positionSlots[0][4], shortstop);
            EXPECT_EQ(gMatch.lineups.positionSlots[1][1], pitcher);
            EXPECT_EQ(gMatch.lineups.positionSlots[1][0], ownCatcher);
        }
    }
    restorememman();
}

} // namespace
