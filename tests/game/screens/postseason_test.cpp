// The post-season's screens: the schedule's seeding rules and options, the bracket's lists,
// counts and texts, the next game's set-up, and the screens run on the headless window with
// scripted keys.
#include "game/screens/awardscr.h"
#include "game/screens/bracket.h"
#include "game/screens/nextgame.h"
#include "game/screens/posched.h"

#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/playoff.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "game/play/matchstate.h"
#include "lib/gfx/display.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

PlayoffRecord &P() {
    return *PLAYOFF_GetStandaloneData();
}

// Seeds (league 0 in places 0..3, league 1 in 4..7) and the first round in a format.
void Seed(const int8_t teams[8], int format) {
    PLAYOFF_InitRecord(&P());
    P().flags = SETBITS(P().flags, 17, 19, uint32_t(format));
    std::memcpy(P().seedTeams, teams, 8);
    PLAYOFF_WriteFirstRound(&P());
}

// Word index played: team A's runs and team B's.
void Played(int index, int runsA, int runsB) {
    P().games[index] =
        (P().games[index] & 0xFFF) | PGW_PLAYED | uint32_t(runsA) << 15 | uint32_t(runsB) << 22;
}

const int8_t kSeeds[8] = {1, 6, 11, 2, 16, 21, 26, 17};

class PostSeason : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The league from the data-set builder, for the game set-up's rosters.
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        STATS_UseArea(&gMatch.stats); // as the program does: the game set-up fills the state
        gGameOptions.leagueKind = uint8_t(LeagueKind::Playoffs);
        gFEGameFileFlag = 0;
        PLAYOFF_InitRecord(&P());
    }
    void TearDown() override {
        LEAGUE_SetGameServices({});
        SAVE_FreeMatchSnapshot();
        STATS_UseArea(nullptr);
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        ScreenTest::TearDown();
    }
};

// ---- the schedule screen's rules -------------------------------------------------------------

TEST_F(PostSeason, TeamsGoIntoTheFirstFreePlaceUnlessTheyPairADivision) {
    struct Case {
        int league;
        int firstDivision, firstRow, secondDivision, secondRow;
        bool secondTaken;
    };
    // Rows name the grid's order: league 0's division 0 lists 0, 1, 4, 2, 3.
    const Case cases[] = {
        {0, 0, 0, 0, 1, false}, // 0 and 1: one division, a first-round pair
        {0, 0, 0, 1, 0, true},  // 0 and 8
        {1, 2, 0, 2, 4, false}, // 25 and 29
        {1, 0, 0, 1, 0, true},  // 19 and 22
    };
    for (const Case &c : cases) {
        PLAYOFF_InitRecord(&P());
        PoschedState s;
        POSCHED_Enter(&s, &P());
        s.league = c.league;
        s.division[c.league] = c.firstDivision;
        s.row[c.league] = c.firstRow;
        const int first = POSCHED_GridTeam(c.league, c.firstDivision, c.firstRow);
        EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACCEPT2, 0).sound, FESOUND_ACCEPT);
        EXPECT_EQ(P().seedTeams[4 * c.league], first);
        EXPECT_EQ(P().userTeams[4 * c.league], first);
        EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACCEPT2, 0).sound, FESOUND_CANCEL)
            << "a club seeded already";
        s.division[c.league] = c.secondDivision;
        s.row[c.league] = c.secondRow;
        const int second = POSCHED_GridTeam(c.league, c.secondDivision, c.secondRow);
        const PoschedResult r = POSCHED_Button(&s, FEBTN_ACCEPT2, 0);
        EXPECT_EQ(r.sound, c.secondTaken ? FESOUND_ACCEPT : FESOUND_CANCEL) << second;
        EXPECT_EQ(P().seedTeams[4 * c.league + 1], c.secondTaken ? second : -1);
        EXPECT_EQ(s.seeded[second], c.secondTaken ? -1 : 0);
    }
}

TEST_F(PostSeason, ContinuingNeedsAUserClubAndOpensTheOptions) {
    PoschedState s;
    POSCHED_Enter(&s, &P());
    PoschedResult r = POSCHED_Button(&s, FEBTN_ACCEPT, 0);
    EXPECT_EQ(r.sound, FESOUND_CANCEL);
    EXPECT_EQ(r.action, POSCHED_STAY);
    EXPECT_FALSE(s.panelOpen);
    // With a game file saved or loaded the screen starts again over the record it holds.
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACCEPT, 1).action, POSCHED_RELOAD);

    POSCHED_Button(&s, FEBTN_ACCEPT2, 0); // club 0
    gGameOptions.dhLeague0 = 1;
    gGameOptions.dhLeague1 = 0; // league 0 only
    r = POSCHED_Button(&s, FEBTN_ACCEPT, 0);
    EXPECT_EQ(r.action, POSCHED_PANEL);
    EXPECT_EQ(s.choices[POSCHED_OPTLENGTH], 3);
    EXPECT_EQ(s.choices[POSCHED_OPTINNINGS], 4);
    EXPECT_EQ(s.choices[POSCHED_OPTDH], 2);
    // Length 3-3-5, 5 innings, designated hitter "ON", injuries "3 DAYS".
    POSCHED_Button(&s, FEBTN_LEFT, 0);
    POSCHED_Button(&s, FEBTN_DOWN, 0);
    POSCHED_Button(&s, FEBTN_LEFT, 0);
    POSCHED_Button(&s, FEBTN_LEFT, 0);
    POSCHED_Button(&s, FEBTN_DOWN, 0);
    POSCHED_Button(&s, FEBTN_RIGHT, 0);
    POSCHED_Button(&s, FEBTN_DOWN, 0);
    for (int i = 0; i < 3; ++i)
        POSCHED_Button(&s, FEBTN_RIGHT, 0);
    r = POSCHED_Button(&s, FEBTN_ACCEPT, 0);
    EXPECT_EQ(r.action, POSCHED_BRACKET);
    EXPECT_EQ(PLAYOFF_FormatOf(&P()), 2);
    EXPECT_EQ(BITS(P().flags, 23, 26), 2u);
    EXPECT_EQ(BITS(P().flags, 27, 29), 1u);
    EXPECT_EQ(BITS(P().flags, 20, 22), 3u);
    EXPECT_EQ(gPlayoffFormat->games[2], 5);
}

TEST_F(PostSeason, AHeldSeedTravelsWithItsUserEntryAndMustBeValidToPutDown) {
    PoschedState s;
    POSCHED_Enter(&s, &P());
    POSCHED_Button(&s, FEBTN_ACCEPT2, 0); // 0 into place 0
    s.division[0] = 1;
    POSCHED_Button(&s, FEBTN_ACCEPT2, 0); // 8 into place 1
    s.row[0] = 1;
    POSCHED_Button(&s, FEBTN_ACCEPT2, 0);                                 // 6 into place 2
    POSCHED_Button(&s, FEBTN_SELECT, 0);                                  // to the places
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_SELECT, 0).sound, FESOUND_ACCEPT); // hold 0
    POSCHED_Button(&s, FEBTN_DOWN, 0);
    const int8_t moved[4] = {8, 0, 6, -1};
    EXPECT_TRUE(std::equal(moved, moved + 4, P().seedTeams));
    EXPECT_TRUE(std::equal(moved, moved + 4, P().userTeams));
    // 8 and 6 share division 1: a first-round pair in places 1 and 2 ... is no pair, but 2
    // and 3 would be; carrying 0 to place 2 leaves 8 against 6.
    POSCHED_Button(&s, FEBTN_DOWN, 0);
    EXPECT_EQ(P().seedTeams[0], 8);
    EXPECT_EQ(P().seedTeams[1], 6);
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_SELECT, 0).sound, FESOUND_CANCEL);
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACCEPT, 0).sound, FESOUND_CANCEL);
    POSCHED_Button(&s, FEBTN_UP, 0);
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_SELECT, 0).sound, FESOUND_ACCEPT);
    // Action removes the seed under the cursor.
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACTION, 0).sound, FESOUND_ACCEPT);
    EXPECT_EQ(P().seedTeams[1], -1);
    EXPECT_EQ(P().userTeams[1], -1);
    EXPECT_EQ(s.seeded[0], 0);
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_ACTION, 0).sound, FESOUND_CANCEL);
}

TEST_F(PostSeason, StepsPastTheOuterColumnSlideToTheOtherLeague) {
    PoschedState s;
    POSCHED_Enter(&s, &P());
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_LEFT, 0).sound, FESOUND_CANCEL);
    POSCHED_Button(&s, FEBTN_RIGHT, 0);
    POSCHED_Button(&s, FEBTN_RIGHT, 0);
    EXPECT_EQ(POSCHED_Button(&s, FEBTN_RIGHT, 0).sound, FESOUND_STEP);
    POSCHED_Slide(&s, 15);
    EXPECT_EQ(s.league, 0) << "a slide takes 16 ticks";
    POSCHED_Slide(&s, 1);
    EXPECT_EQ(s.league, 1);
    EXPECT_EQ(s.slidePos, POSCHED_SLIDEEND);
    POSCHED_Button(&s, FEBTN_ACCEPT2, 0);
    EXPECT_EQ(P().seedTeams[4], 19) << "league 1's first column lists 19 first";
}

TEST_F(PostSeason, EmptyPlacesFillWithDistinctClubsThatKeepBothLeaguesValid) {
    static uint32_t state;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        state = seed;
        PLAYOFF_InitRecord(&P());
        P().seedTeams[1] = 3;
        P().userTeams[1] = 3;
        P().seedTeams[6] = 20;
        POSCHED_FillEmptySeeds(&P(), [] {
            state = state * 1103515245u + 12345u;
            return state >> 3;
        });
        std::set<int> seen;
        for (int p = 0; p < 8; ++p) {
            const int t = P().seedTeams[p];
            EXPECT_EQ(t / 15, p / 4) << "place " << p << " seed " << seed;
            seen.insert(t);
        }
        EXPECT_EQ(seen.size(), 8u);
        EXPECT_EQ(P().seedTeams[1], 3);
        EXPECT_EQ(P().seedTeams[6], 20);
        EXPECT_TRUE(PLAYOFF_CheckLeagueSeeds(P().seedTeams, 0));
        EXPECT_TRUE(PLAYOFF_CheckLeagueSeeds(P().seedTeams, 1));
        // The first round is written: series 0 is place 0 against place 1, the user's club.
        const uint32_t w = P().games[0];
        EXPECT_EQ(PGW_TeamA(w), P().seedTeams[0]);
        EXPECT_EQ(PGW_TeamB(w), 3);
        EXPECT_FALSE(w & PGW_COMPUTER);
        EXPECT_TRUE(P().games[gPlayoffFormat->games[0] * 2] & PGW_COMPUTER);
    }
}

// ---- the bracket's lists and texts ------------------------------------------------------------

TEST_F(PostSeason, HalvesListTheirGamesWithATeamA) {
    Seed(kSeeds, 3);
    int32_t offsets[BRACKET_MAXHALF];
    EXPECT_EQ(BRACKET_ListHalfGames(&P(), 0, offsets), 10);
    EXPECT_EQ(BRACKET_ListHalfGames(&P(), 1, offsets), 10);
    EXPECT_EQ(BRACKET_HalfWord(&P(), 1, offsets[0]), 10);
    // Series 0 won 3-0: its last two games are cancelled.
    for (int g = 0; g < 3; ++g)
        Played(g, 5, 1);
    PLAYOFF_CancelDecidedGames(&P());
    const int n = BRACKET_ListHalfGames(&P(), 0, offsets);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(offsets[3], 5) << "the listing goes on with series 1";
    EXPECT_EQ(BRACKET_LineGameCount(&P(), 0), 3);
    EXPECT_EQ(BRACKET_LineGameCount(&P(), 2), 5);
}

TEST_F(PostSeason, SeriesTextsTellTiesLeadsAndWins) {
    Seed(kSeeds, 3); // five games in the first round
    char text[96];
    BRACKET_SeriesText(&P(), 0, text, sizeof text);
    EXPECT_STREQ(text, "SERIES TIED 0-0");
    Played(0, 4, 2);
    Played(1, 1, 2);
    Played(2, 3, 0);
    Played(3, 0, 9);
    BRACKET_SeriesText(&P(), 1, text, sizeof text);
    EXPECT_STREQ(text, "SERIES TIED 2-2");
    int32_t a = -1, b = -1;
    BRACKET_LineWins(&P(), &a, &b, 0, 2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    Played(3, 5, 0);
    char upper[64];
    TEXT_CopyUpper(FE_Club(kSeeds[0]).nickname, upper);
    BRACKET_SeriesText(&P(), 0, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(upper) + " WON SERIES 3-1");
    Played(5, 0, 1);
    TEXT_CopyUpper(FE_Club(kSeeds[3]).nickname, upper);
    BRACKET_SeriesText(&P(), 2, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(upper) + " LEAD SERIES 1-0");
    // Game 3 of five is at team B's park.
    BRACKET_GameText(&P(), 2, text, sizeof text);
    char home[64], visitor[64];
    TEXT_CopyUpper(FE_Club(kSeeds[1]).nickname, home);
    TEXT_CopyUpper(FE_Club(kSeeds[0]).nickname, visitor);
    EXPECT_EQ(std::string(text), std::string(visitor) + " at " + home + " 3-0");
    BRACKET_GameText(&P(), 4, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(home) + " at " + visitor)
        << "game 5, not played, back at team A's park";
    BRACKET_GameText(&P(), 20, text, sizeof text);
    EXPECT_STREQ(text, " ");
}

TEST_F(PostSeason, OnlyUnplayedGamesSwitchBetweenComputerAndUser) {
    Seed(kSeeds, 2);
    ASSERT_TRUE(P().games[0] & PGW_COMPUTER);
    EXPECT_EQ(BRACKET_ToggleComputer(&P(), 0), 1);
    EXPECT_FALSE(P().games[0] & PGW_COMPUTER);
    EXPECT_EQ(BRACKET_ToggleComputer(&P(), 0), 1);
    EXPECT_TRUE(P().games[0] & PGW_COMPUTER);
    Played(1, 2, 1);
    EXPECT_EQ(BRACKET_ToggleComputer(&P(), 1), 0);
    EXPECT_EQ(BRACKET_ToggleComputer(&P(), 30), 0) << "no teams";
}

// ---- the screens on the headless window ------------------------------------------------------

// Stand-in game services: the home team wins every simulated game 4-2.
int gSimulated = 0, gHooked = 0;
// Each simulated game's start (ticks), and the display when it starts and when its score is up.
std::vector<uint32_t> gGameStarts;
std::vector<std::vector<uint8_t>> gAtStart, gScoreUp;
std::vector<uint8_t> DisplayBytes() {
    const uint8_t *p = displaywindowrec.pixels;
    return std::vector<uint8_t>(p, p + displaywindowrec.rowtable[479] + 640 * 2);
}
void StandInResult(GameResult *out) {
    *out = GameResult{};
    out->runs[0] = 4;
    out->runs[1] = 2;
    out->winSide = out->winSlot = out->loseSide = out->loseSlot = -1;
}
int StandInSimulate() {
    ++gSimulated;
    gGameStarts.push_back(timerticks());
    gAtStart.push_back(DisplayBytes());
    // The scoreboard is the game's event hook while it is simulated; an extra-innings game's
    // events draw it.
    if (gMatch.flowEventHook == PLAYOFF_DrawSimScoreboard) {
        ++gHooked;
        gMatch.inning = 11;
        gMatch.lineScore[1][10] = 2;
        gMatch.tally[1][TALLY_RUNS] = 2;
        gMatch.flowEventHook(FLOWEVENT_NEWINNING);
        gMatch.flowEventHook(FLOWEVENT_GAMEOVER);
        gScoreUp.push_back(DisplayBytes());
    }
    return 5;
}
void InstallStandIns() {
    LeagueGameServices services{};
    services.gameSetup = LEAGUE_PlainGameSetup;
    services.gameResult = StandInResult;
    services.simulateGame = StandInSimulate;
    LEAGUE_SetGameServices(services);
    gSimulated = gHooked = 0;
    gGameStarts.clear();
    gAtStart.clear();
    gScoreUp.clear();
}

TEST_F(PostSeason, TheScheduleScreenSeedsAClubAndFillsTheRestOnLeaving) {
    Tap(10, FEBTN_ACCEPT);  // refused: no user club
    Tap(20, FEBTN_ACCEPT2); // club 0 into place 0
    Tap(30, FEBTN_ACCEPT);  // the options panel
    Tap(40, FEBTN_LEFT);    // 3-3-5
    Tap(50, FEBTN_ACCEPT);
    POSCHED_Run(FESLOT_PLAYOFFSCHEDULE);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET1);
    const std::vector<int32_t> codes = SoundCodes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes[0], FESOUND_ENTER);
    EXPECT_EQ(codes[1], FESOUND_CANCEL);
    EXPECT_EQ(P().seedTeams[0], 0);
    EXPECT_EQ(P().userTeams[0], 0);
    EXPECT_EQ(POSCHED_UserTeamCount(&P()), 1);
    EXPECT_EQ(PLAYOFF_FormatOf(&P()), 2);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(P().seedTeams[p] / 15, p / 4) << p;
    EXPECT_EQ(PGW_TeamA(P().games[0]), 0);
    EXPECT_EQ(PGW_TeamA(P().games[3]), P().seedTeams[2]) << "3 games a first-round series";
}

TEST_F(PostSeason, TheScheduleAndTheFirstViewTakeTheKeyboardsSecondAcceptAfterTeamSelect) {
    UseTheButtonLimit(FEBTN_ACCEPT2 | FEBTN_PAGELEFT | FEBTN_PAGERIGHT);
    Tap(20, FEBTN_ACCEPT2); // club 0 into place 0
    Tap(30, FEBTN_ACCEPT);  // the options panel
    Tap(50, FEBTN_ACCEPT);
    Tap(70, FEBTN_BACK); // out, had the seeding been refused
    Tap(80, FEBTN_BACK);
    POSCHED_Run(FESLOT_PLAYOFFSCHEDULE);
    EXPECT_EQ(P().userTeams[0], 0) << "seeded by the keyboard";
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET1);
    EXPECT_TRUE(ButtonLimitOn()) << "the limit back on leaving";

    // The first view: the selected game (half 0's first) switched to a user game by the key.
    Record().script.clear();
    Record().start = timerticks();
    const uint32_t before = P().games[0];
    Tap(20, FEBTN_ACCEPT2);
    Tap(40, FEBTN_BACK);
    BRACKET_RunSchedule(FESLOT_BRACKET1);
    EXPECT_EQ(P().games[0] ^ before, uint32_t(PGW_COMPUTER));
    EXPECT_TRUE(ButtonLimitOn());
}

TEST_F(PostSeason, ClicksMoveTheScheduleCursorsAndASecondClickSeedsOrPicksUp) {
    // Half-resolution points inside the cells: league 0's grid column 1 (x 96 + 15), row 2
    // (y 63 + 28), club 7; its seed place 1 (60, 164).
    const int32_t gridX = 96 + 15 + 30, gridY = 63 + 28 + 7, placeX = 60 + 30, placeY = 164 + 6;
    PLAYOFF_InitRecord(&P());
    PoschedState s;
    POSCHED_Enter(&s, &P());
    struct Step {
        int32_t x, y, sound;
        const char *what;
    };
    const Step steps[] = {
        {gridX, gridY, FESOUND_ROW, "the cursor to club 7"},
        {gridX, gridY, FESOUND_ACCEPT, "club 7 seeded into place 0"},
        {gridX, gridY, FESOUND_CANCEL, "club 7 seeded already"},
        {placeX, placeY, FESOUND_ROW, "the places' cursor to place 1"},
        {placeX, placeY, FESOUND_ROW, "an empty place: back to the grid"},
        {60 + 30, 152 + 6, FESOUND_ROW, "place 0"},
        {60 + 30, 152 + 6, FESOUND_ACCEPT, "place 0's club picked up"},
        {gridX, gridY, FESOUND_CANCEL, "not to the grid while a seed is held"},
        {60 + 30, 152 + 6, FESOUND_ACCEPT, "put down"},
        {2, 2, 0, "nothing there"},
    };
    for (const Step &t : steps) {
        EXPECT_EQ(POSCHED_Click(&s, t.x, t.y).sound, t.sound) << t.what;
        if (std::string(t.what) == "the cursor to club 7") {
            EXPECT_EQ(POSCHED_GridTeam(0, s.division[0], s.row[0]), 7);
            EXPECT_FALSE(s.onSeeds);
        }
    }
    EXPECT_EQ(P().seedTeams[0], 7);
    EXPECT_EQ(P().userTeams[0], 7);
    EXPECT_FALSE(s.holding);
    // League 1 shown: its own cells (the strip moved by 320), not league 0's.
    s.league = 1;
    s.slidePos = POSCHED_SLIDEEND;
    EXPECT_EQ(POSCHED_Click(&s, 467 - 320 + 15 + 30, 63 + 7).sound, FESOUND_ROW);
    EXPECT_EQ(POSCHED_GridTeam(1, s.division[1], s.row[1]), POSCHED_GridTeam(1, 1, 0));
    EXPECT_EQ(POSCHED_Click(&s, 467 - 320 + 15 + 30, 63 + 7).sound, FESOUND_ACCEPT);
    EXPECT_EQ(P().seedTeams[4], POSCHED_GridTeam(1, 1, 0));
    s.panelOpen = 1;
    EXPECT_EQ(POSCHED_Click(&s, gridX, gridY).sound, 0) << "the options panel open";
}

// Pixels of one colour in a rectangle of the display (full resolution).
int CountColour(const window *w, int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = w->pixels + w->rowtable[y] + w->columntable[x];
            n += uint32_t(p[0] | p[1] << 8) == colour;
        }
    return n;
}

TEST_F(PostSeason, TheGridShowsTheCursorRowInTheHighlightColour) {
    // The screen's entry takes the colours of the display's depth: the fixture's pages are 16-bit.
    const int32_t depth = screendepthbits;
    screendepthbits = 16;
    const uint32_t highlight = FE_INTERFACECOLOURS16.highlight;
    // The first column's first two rows, 65 x 14 cells from (26, 63) on the half-resolution grid.
    struct Case {
        uint16_t key;
        int litRow;
    };
    for (const Case c : {Case{0, 0}, Case{FEBTN_DOWN, 1}}) {
        Record().script.clear();
        Record().start = timerticks();
        if (c.key) Tap(10, c.key);
        Tap(40, FEBTN_BACK);
        POSCHED_Run(FESLOT_PLAYOFFSCHEDULE);
        const int top = FESCREEN_BandRows() + 2 * (63 - FESCREEN_BandRows() / 2);
        int lit[2];
        for (int row = 0; row < 2; ++row)
            lit[row] =
                CountColour(display, 52, top + 28 * row, 182, top + 28 * row + 28, highlight);
        EXPECT_GT(lit[c.litRow], 130 * 28 / 2) << "the cursor's cell, under its black text";
        EXPECT_EQ(lit[1 - c.litRow], 0);
    }
    screendepthbits = depth;
}

TEST_F(PostSeason, AcceptOnTheFirstViewPlaysTheComputerGamesUpToTheUserGame) {
    InstallStandIns();
    Seed(kSeeds, 2); // 3-3-5
    P().userTeams[3] = 2;
    for (int g = 3; g < 6; ++g)
        P().games[g] &= ~PGW_COMPUTER; // series 1: 11 against 2
    // Game 1 of series 0 becomes a user game and back again: the walk plays it.
    Tap(10, FEBTN_ACCEPT2);
    Tap(20, FEBTN_ACCEPT2);
    Tap(30, FEBTN_ACCEPT);
    BRACKET_RunSchedule(FESLOT_BRACKET1);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET2);
    EXPECT_EQ(gGameOptions.playoffsBegun, 255);
    // Series 0, homes A, B, A: the home team's wins make it 1-1 and a third game.
    EXPECT_EQ(gSimulated, 3);
    EXPECT_EQ(gHooked, 3) << "each under the scoreboard";
    EXPECT_EQ(gMatch.flowEventHook, nullptr) << "and the hook gone after";
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(P().games[g] & PGW_PLAYED) << g;
    EXPECT_EQ(PGW_RunsA(P().games[1]), 2);
    EXPECT_FALSE(P().games[3] & PGW_PLAYED);

    // Switched to a user game, game 1 of series 2 is left alone: the walk stops at it.
    Seed(kSeeds, 2);
    gSimulated = 0;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_ACCEPT2);
    Tap(20, FEBTN_ACCEPT);
    BRACKET_RunSchedule(FESLOT_BRACKET1);
    EXPECT_EQ(gSimulated, 0);
    EXPECT_FALSE(P().games[0] & (PGW_PLAYED | PGW_COMPUTER));
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET2);
}

// Each computer game's final score stays on the display for the wait before the next game
// starts; select cuts the wait short.
TEST_F(PostSeason, EachComputerGamesScoreStaysUpForTheWaitOrUntilSelect) {
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select ? "select pressed" : "no key");
        InstallStandIns();
        Seed(kSeeds, 2); // 3-3-5: series 0 goes to a third game
        P().userTeams[3] = 2;
        for (int g = 3; g < 6; ++g)
            P().games[g] &= ~PGW_COMPUTER;
        Record().script.clear();
        Record().start = timerticks();
        Tap(10, FEBTN_ACCEPT);
        if (select)
            for (uint32_t t = 20; t < 400; t += 4)
                Tap(t, FEBTN_SELECT);
        BRACKET_RunSchedule(FESLOT_BRACKET1);
        ASSERT_EQ(gGameStarts.size(), 3u);
        ASSERT_EQ(gScoreUp.size(), 3u);
        for (size_t g = 1; g < 3; ++g) {
            const int32_t gap = int32_t(gGameStarts[g] - gGameStarts[g - 1]);
            if (select)
                EXPECT_LT(gap, BRACKET_SCOREHOLDTICKS) << "game " << g;
            else
                EXPECT_GE(gap, BRACKET_SCOREHOLDTICKS) << "game " << g;
            EXPECT_TRUE(gAtStart[g] == gScoreUp[g - 1]) << "the score was still up at game " << g;
        }
        EXPECT_TRUE(P().games[2] & PGW_PLAYED);
    }
}

TEST_F(PostSeason, TheFirstViewsScrollBarAndThePointerPickTheGameToSwitch) {
    Seed(kSeeds, 2); // 3-3-5: six games in each half of the first round
    BracketListView v{};
    BRACKET_ListView(&v, &P());
    ASSERT_EQ(v.count[0], 6);
    const int32_t last = BRACKET_HalfWord(&P(), 0, v.offsets[0][5]);
    uint32_t before[kPlayoffWords];
    std::memcpy(before, P().games, sizeof before);
    UsePointer(320, 40);
    // Half 0's scroll bar (x 288, y 148, 36 long) clicked at its foot: the last two games show;
    // the lower row clicked, then clicked again: switched.
    Click(20, 2 * 288 + 4, 2 * 183);
    Click(40, 300, 2 * 170);
    Click(60, 300, 2 * 170);
    Tap(80, FEBTN_BACK);
    BRACKET_RunSchedule(FESLOT_BRACKET1);
    for (int32_t i = 0; i < kPlayoffWords; ++i)
        EXPECT_EQ(P().games[i] ^ before[i], i == last ? uint32_t(PGW_COMPUTER) : 0u)
            << "only the sixth game of half 0 switched: word " << i;
}

TEST_F(PostSeason, AKeptUnfinishedGameMustBeClearedBeforeTheScheduleChanges) {
    Seed(kSeeds, 2);
    auto block = [] { return safereservemem0("snapshot", 64, MB_VMM); };
    struct Case {
        uint16_t answer; // the dialog's answer: accept "CLEAR", or back for "CANCEL"
        bool cleared;
    };
    // A game saved in this run already: the entry asks nothing, the switch asks dialog 28.
    gFELoadSave.done = 1;
    for (const Case c : {Case{FEBTN_BACK, false}, Case{FEBTN_ACCEPT, true}}) {
        SAVE_SetMatchSnapshot(block());
        Record().script.clear();
        Record().start = timerticks();
        Tap(10, FEBTN_ACCEPT2);
        Tap(30, c.answer);
        Tap(60, FEBTN_BACK);
        BRACKET_RunSchedule(FESLOT_BRACKET1);
        EXPECT_EQ(SAVE_HasMatchSnapshot(), c.cleared ? 0 : 1);
        EXPECT_EQ((P().games[0] & PGW_COMPUTER) == 0, c.cleared);
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_PLAYOFFSCHEDULE) << "not begun: back to seeding";
    }
    // Nothing saved in this run: the entry asks dialog 24, and "NO" drops the kept game.
    gFELoadSave.done = 0;
    SAVE_SetMatchSnapshot(block());
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_BACK);
    Tap(40, FEBTN_BACK);
    BRACKET_RunSchedule(FESLOT_BRACKET1);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 0);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_PLAYOFFSCHEDULE);
}

TEST_F(PostSeason, TheTreeLeadsToTheNextGameOrOnceOverToTheAward) {
    Seed(kSeeds, 0);
    Tap(10, FEBTN_ACCEPT);
    BRACKET_RunTree(FESLOT_BRACKET2);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_NEXTPLAYOFFGAME);

    // The final decided: the round reads 3 and the champion is counted once more.
    P().flags = SETBITS(P().flags, 11, 12, 3);
    P().games[6] = 1u | 20u << 6 | PGW_PLAYED | 5u << 15 | 1u << 22;
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_ACCEPT);
    BRACKET_RunTree(FESLOT_BRACKET2);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_AWARDS2);
    EXPECT_EQ(P().champion, 1);
    EXPECT_EQ(PLAYOFF_Round(&P()), 0) << "stepped past 3 until the award sets it again";
}

// The screen as the player sees it at given ticks of a run: the display's pixels.
struct Shots {
    window *display = nullptr;
    std::vector<uint32_t> at; // ticks from the run's start
    std::vector<std::vector<uint16_t>> taken;
    void (*music)() = nullptr;
};
Shots gShots;

void TakeShots() {
    Shots &s = gShots;
    if (s.music) s.music();
    const uint32_t now = timerticks() - Record().start;
    while (s.taken.size() < s.at.size() && now >= s.at[s.taken.size()]) {
        const window *w = s.display;
        std::vector<uint16_t> shot(size_t(w->width) * size_t(w->height));
        for (int32_t y = 0; y < w->height; ++y)
            for (int32_t x = 0; x < w->width; ++x) {
                const uint8_t *p = w->pixels + w->rowtable[y] + w->columntable[x];
                shot[size_t(y) * size_t(w->width) + size_t(x)] = uint16_t(p[0] | p[1] << 8);
            }
        s.taken.push_back(std::move(shot));
    }
}

// Reads a text off a shot: the band at half-resolution (x, y), width units wide and one text row
// high, is compared with each candidate printed alone at the same place on a blank page by the
// front end's printer; the candidate whose lit pixels are the band's, "" for none. The
// rectangles in skip (half-resolution: x0, y0, x1, y1), a connector bar crossing the band, are
// not compared.
std::string ReadText(const std::vector<uint16_t> &shot, window *page, int32_t x, int32_t y,
                     int32_t width, const std::vector<std::string> &candidates,
                     const std::vector<std::array<int32_t, 4>> &skip = {}) {
    const int32_t x0 = std::max(0, 2 * x), x1 = std::min(640, 2 * (x + width));
    const int32_t y0 = 2 * y - 2, y1 = 2 * y + 24;
    if (x1 <= x0) return "";
    auto lit = [&](int32_t px, int32_t py) {
        const uint8_t *p = page->pixels + page->rowtable[py] + page->columntable[px];
        return (p[0] | p[1] << 8) != 0;
    };
    for (const std::string &c : candidates) {
        setwindow(page);
        clearwindow(0);
        FETEXT_PrintColour(x, y, c.c_str(), 0xFFFF);
        bool same = true;
        int32_t ink = 0;
        for (int32_t py = y0; py < y1 && same; ++py)
            for (int32_t px = x0; px < x1 && same; ++px) {
                bool covered = false;
                for (const auto &r : skip)
                    covered = covered ||
                              (px >= 2 * r[0] && px < 2 * r[2] && py >= 2 * r[1] && py < 2 * r[3]);
                if (covered) continue;
                const bool want = lit(px, py);
                ink += want;
                same = want == (shot[size_t(py) * 640 + size_t(px)] != 0);
            }
        if (same && ink > 0) return c;
    }
    return "";
}

// A finished post-season of format 1-1-3 on the tree: with league 0's side in view every club
// of its side is read on its line, with league 1's side (the last line selected) every club of
// that side, and with the final selected its line names the champion, who came back from a
// game down to win 2-1, with his two wins beside him and the other club's one beyond "VS".
TEST_F(PostSeason, TheTreeShowsEveryClubOfAFinishedPostSeasonAndTheChampionsWins) {
    Seed(kSeeds, 1);
    PLAYOFF_SelectFormat(&P());
    const PlayoffFormat f = *gPlayoffFormat;
    // Each series by its first word; its winner by the script: team A, team B, team A, ...
    // The first round's winners of each league: its championship's two clubs.
    std::set<int> winners[2];
    for (int round = 0; round < 2; ++round) {
        for (int series = 0; series < f.series[round]; ++series) {
            const int word = f.first[round] + series * f.games[round];
            const bool aWins = (series + round) % 2 == 0;
            Played(word, aWins ? 4 : 1, aWins ? 2 : 3);
            const uint32_t w = P().games[word];
            if (round == 0) winners[series / 2].insert(aWins ? PGW_TeamA(w) : PGW_TeamB(w));
        }
        PLAYOFF_SetupNextRound(&P());
    }
    const int final0 = f.first[2];
    Played(final0, 5, 0);
    Played(final0 + 1, 1, 2);
    Played(final0 + 2, 3, 6);
    const int champion = PGW_TeamB(P().games[final0]);
    PLAYOFF_FinishFinal(&P());
    ASSERT_EQ(PLAYOFF_Round(&P()), 3);

    std::vector<std::string> clubs, digits;
    std::map<std::string, int> teamOf;
    for (int team = 0; team < 30; ++team) {
        char upper[64];
        TEXT_CopyUpper(FE_Club(team).nickname, upper);
        // A long name is cut to its box: its prefixes, the longest first.
        for (size_t n = std::strlen(upper); n >= 3; --n) {
            const std::string prefix(upper, n);
            if (teamOf.emplace(prefix, team).second) clubs.push_back(prefix);
        }
    }
    std::stable_sort(clubs.begin(), clubs.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    for (int d = 0; d <= 9; ++d)
        digits.push_back(std::to_string(d));

    gShots = Shots{};
    gShots.display = display;
    gShots.at = {8, 18, 88};
    FEServices services = FE_Services();
    gShots.music = services.musicService;
    services.musicService = TakeShots;
    FE_SetServices(services);
    Tap(10, FEBTN_UP); // from the first line to the last: league 1's side
    for (uint32_t t = 20; t <= 70; t += 10)
        Tap(t, FEBTN_UP); // back to the final's line
    Tap(95, FEBTN_BACK);
    BRACKET_RunTree(FESLOT_BRACKET2);
    ASSERT_EQ(gShots.taken.size(), 3u);

    // Half-resolution places of the lines' names on the tree.
    const int lineX[13] = {39, 39, 39, 39, 140, 140, 234, 420, 420, 521, 521, 521, 521};
    const int lineY[13] = {49, 63, 83, 97, 66, 80, 73, 66, 80, 49, 63, 83, 96};
    auto readLines = [&](const std::vector<uint16_t> &shot, int offset, int from, int to) {
        std::set<int> read;
        for (int line = from; line <= to; ++line) {
            std::vector<std::array<int32_t, 4>> bars; // the lines to the final
            for (const std::array<int32_t, 4> &b : {std::array<int32_t, 4>{131, 79, 234, 81},
                                                    std::array<int32_t, 4>{406, 79, 509, 81}})
                bars.push_back({b[0] - offset, b[1], b[2] - offset, b[3]});
            const std::string name =
                ReadText(shot, page, lineX[line] - offset, lineY[line], 66, clubs, bars);
            EXPECT_FALSE(name.empty()) << "line " << line << " at offset " << offset;
            if (!name.empty()) read.insert(teamOf[name]);
        }
        return read;
    };
    const std::set<int> league0(kSeeds, kSeeds + 4), league1(kSeeds + 4, kSeeds + 8);
    EXPECT_EQ(readLines(gShots.taken[0], 0, 0, 3), league0) << "league 0's first round";
    EXPECT_EQ(readLines(gShots.taken[0], 0, 4, 5), winners[0]) << "league 0's championship";
    EXPECT_EQ(readLines(gShots.taken[1], 320, 9, 12), league1) << "league 1's first round";
    EXPECT_EQ(readLines(gShots.taken[1], 320, 7, 8), winners[1]) << "league 1's championship";
    EXPECT_EQ(readLines(gShots.taken[2], 160, 6, 6), std::set<int>{champion}) << "the champion";
    EXPECT_EQ(ReadText(gShots.taken[2], page, 234 + 68 - 160, 74, 8, digits), "2")
        << "the champion's wins beside him";
    EXPECT_EQ(ReadText(gShots.taken[2], page, 394 - 160, 74, 8, digits), "1")
        << "the other club's wins";
}

TEST_F(PostSeason, TheNextGameIsSetUpWithItsHomeTeamFlagsAndPads) {
    // Back out of choose controller: nothing moves.
    Seed(kSeeds, 3);
    FESCREEN_SetPrevious(FESLOT_CHOOSECONTROLLER);
    const PlayoffRecord before = P();
    PLAYOFF_NextGame(FESLOT_NEXTPLAYOFFGAME);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET2);
    EXPECT_EQ(std::memcmp(&before.games, &P().games, sizeof P().games), 0);
    EXPECT_EQ(P().flags, before.flags | 1u);

    // Game 3 of five with team A (1) ahead 2-0: team B (6) at home, the visitors one win away.
    FESCREEN_SetPrevious(FESLOT_BRACKET2);
    P().userTeams[1] = 6;
    Played(0, 3, 1);
    Played(1, 7, 2);
    gScreenList = nullptr;
    PLAYOFF_NextGame(FESLOT_NEXTPLAYOFFGAME);
    EXPECT_EQ(P().current, 2);
    EXPECT_EQ(GAME_GetSideTeam(0), 6);
    EXPECT_EQ(GAME_GetSideTeam(1), 1);
    EXPECT_EQ(P().flags & 6u, 4u);
    EXPECT_EQ(BITS(P().flags, 13, 16), 2u) << "the game number within the series";
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Playoff));
    EXPECT_EQ(GAME_GetPadSide(0), 0) << "the user's club, team B, is at home";
    EXPECT_EQ(gScreenList, FELIST_PLAYOFFS);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);

    // The user's club visiting: the pad goes to side 1.
    P().userTeams[1] = -1;
    P().userTeams[0] = 1;
    PLAYOFF_NextGame(FESLOT_NEXTPLAYOFFGAME);
    EXPECT_EQ(GAME_GetPadSide(0), 1);

    // Nothing left to play: team select.
    for (uint32_t &w : P().games)
        if (PGW_TeamA(w) >= 0) w |= PGW_PLAYED;
    PLAYOFF_NextGame(FESLOT_NEXTPLAYOFFGAME);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
}

TEST(Scoreboard, ExtraInningsMoveTheColumnsThreeAtATime) {
    const int cases[][2] = {{1, 1}, {9, 1}, {10, 4}, {11, 4}, {12, 4}, {13, 7}, {25, 19}};
    for (const auto &c : cases)
        EXPECT_EQ(PLAYOFF_ScoreboardFirstInning(c[0]), c[1]) << "inning " << c[0];
}

} // namespace

namespace {

// A series statistics entry: at-bats, hits, home runs, runs batted in; outs, wins, losses and
// earned runs of a pitcher.
PlayoffStats Entry(uint32_t atBats, uint32_t hits, uint32_t homeRuns, uint32_t rbi, uint32_t outs,
                   uint32_t wins, uint32_t losses, uint32_t earned) {
    PlayoffStats e{};
    e.words[0] = atBats | hits << 8 | homeRuns << 15 | rbi << 21;
    e.words[1] = outs << 6 | wins << 13 | losses << 16;
    e.words[2] = earned;
    return e;
}

TEST(FinalAward, FiguresOfHittersAndPitchers) {
    struct Case {
        PlayoffStats e;
        int position;
        const char *figures[3];
    };
    const Case cases[] = {
        {Entry(4, 4, 1, 3, 0, 0, 0, 0), POS_CATCHER, {"1.000", "1", "3"}},
        {Entry(10, 3, 0, 12, 0, 0, 0, 0), POS_CENTER, {".300", "0", "12"}},
        {Entry(0, 0, 0, 0, 0, 0, 0, 0), POS_DH, {".000", "0", "0"}},
        {Entry(0, 0, 0, 0, 0, 1, 0, 2), POS_PITCHER, {"1", "0", "0.00"}}, // no out recorded
        {Entry(0, 0, 0, 0, 20, 2, 1, 1), POS_PITCHER, {"2", "1", "1.35"}},
        {Entry(0, 0, 0, 0, 27, 1, 0, 3), POS_PITCHER, {"1", "0", "3.00"}},
    };
    for (const Case &c : cases) {
        char out[3][16];
        AWARDS_SeriesFigures(c.e, c.position, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_STREQ(out[k], c.figures[k]) << c.figures[0] << " figure " << k;
    }
    EXPECT_STREQ(AWARDS_FigureHeads(POS_PITCHER)[2], "ERA");
    EXPECT_STREQ(AWARDS_FigureHeads(POS_SHORT)[0], "AVG");
}

TEST_F(PostSeason, TheSeasonAwardsStepTheirFocusWithLeftAndRightButCloseOnAccept) {
    // Four panels: right and left step the lit panel (left from the first wraps to the last);
    // the final's one panel keeps it without a sound.
    Tap(10, FEBTN_RIGHT);
    Tap(20, FEBTN_LEFT);
    Tap(30, FEBTN_LEFT);
    Tap(40, FEBTN_ACCEPT);
    AWARDS_RunSeason(FESLOT_AWARDS1);
    EXPECT_EQ(SoundCodes(), (std::vector<int32_t>{FESOUND_ENTER, FESOUND_STEP, FESOUND_STEP,
                                                  FESOUND_STEP, FESOUND_LEAVE}));
    Seed(kSeeds, 0);
    Record().sounds.clear();
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_RIGHT);
    Tap(20, FEBTN_BACK);
    AWARDS_RunFinal(FESLOT_AWARDS2);
    EXPECT_EQ(SoundCodes(), (std::vector<int32_t>{FESOUND_ENTER, FESOUND_LEAVE}));
}

TEST_F(PostSeason, EnteringTheFinalsAwardEndsThePostSeason) {
    // The header band shows while the award runs and is left as it was found: team select,
    // which follows, shows its title picture in it.
    for (const bool headerBefore : {true, false}) {
        Seed(kSeeds, 0);
        P().flags = SETBITS(P().flags, 11, 12, 0); // as the tree leaves it after the last count
        P().champion = 6;
        Record().script.clear();
        Record().sounds.clear();
        Record().start = timerticks();
        if (headerBefore)
            FEMENU_ShowHeader();
        else
            FEMENU_HideHeader();
        bool shownWhileRunning = false;
        static bool *seen = nullptr;
        seen = &shownWhileRunning;
        FEServices services = FE_Services();
        const auto music = services.musicService;
        static void (*fixtureMusic)() = nullptr;
        fixtureMusic = music;
        services.musicService = [] {
            if (fixtureMusic) fixtureMusic();
            *seen = *seen || FEMENU_HeaderShown();
        };
        FE_SetServices(services);
        Tap(5, FEBTN_BACK);
        AWARDS_RunFinal(FESLOT_AWARDS2);
        services.musicService = music;
        FE_SetServices(services);
        EXPECT_EQ(PLAYOFF_Round(&P()), 3);
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
        EXPECT_EQ(SoundCodes().front(), FESOUND_ENTER);
        EXPECT_EQ(SoundCodes().back(), FESOUND_LEAVE);
        EXPECT_TRUE(shownWhileRunning) << headerBefore;
        EXPECT_EQ(FEMENU_HeaderShown() != 0, headerBefore) << "the header band as it was found";
    }
}

} // namespace
