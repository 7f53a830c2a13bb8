#include "game/screens/teamsel.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/gamelineup.h"
#include "game/league/leaguefixture.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/gfx/shape.h"
#include "lib/sys/mouse.h"
#include "mkdata/shapewriter.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A place table: alphabetical places reverse the team numbers (team 31 first); under the six
// ratings the thirty clubs are placed in number order, except that under key 0 club 7 is placed
// nowhere (and the clubs after it one place higher).
struct Table {
    int32_t rows[32][TEAMSEL_KEYS];
    Table() {
        for (int32_t t = 0; t < 32; ++t)
            for (int32_t k = 0; k < TEAMSEL_KEYS; ++k)
                rows[t][k] = k == TEAMSEL_ALPHABETICAL ? 31 - t : (t < 30 ? t : -1);
        for (int32_t t = 7; t < 30; ++t)
            rows[t][0] = t == 7 ? -1 : t - 1;
    }
};

TeamSelState fresh(int32_t hidden = 0, int32_t visiting = 0, int32_t home = 1) {
    static const Table table;
    TeamSelState s;
    TEAMSEL_Init(&s, table.rows, hidden, visiting, home);
    return s;
}

TEST(TeamSelect, OrderingsOfferThirtyTeamsOrThirtyTwoOrThirtyThreeByName) {
    struct Case {
        int32_t key, hidden, n;
    } const cases[] = {{6, 0, 32}, {6, 1, 33}, {1, 0, 30}, {1, 1, 30}, {5, 1, 30}};
    for (const Case &c : cases) {
        TeamSelState s = fresh(c.hidden);
        s.row = 1;
        while (s.key != c.key)
            TEAMSEL_Button(&s, FEBTN_RIGHT);
        EXPECT_EQ(s.count, c.n) << "key " << c.key << " hidden " << c.hidden;
        // Left from the first place wraps to the last of this n.
        s.row = 0;
        s.team[0] = TEAMSEL_TeamAtPlace(s, 0);
        TEAMSEL_Button(&s, FEBTN_LEFT);
        EXPECT_EQ(TEAMSEL_Place(s, 0), c.n - 1) << "key " << c.key << " hidden " << c.hidden;
    }
    // The keys wrap both ways: ALPHABETICAL, then PITCHING.
    TeamSelState s = fresh();
    TEAMSEL_Button(&s, FEBTN_DOWN);
    EXPECT_EQ(s.lastSound, FESOUND_ROW);
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.key, 0);
    EXPECT_EQ(s.flash, 1) << "the visiting side's right arrow";
    TEAMSEL_Button(&s, FEBTN_LEFT);
    EXPECT_EQ(s.key, 6);
}

TEST(TeamSelect, TheHiddenTeamIsLastByNameAndPlacedNowhereElse) {
    TeamSelState s = fresh();
    s.team[0] = 0; // place 31 by name: the last without the hidden team
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.team[0], 31) << "wraps to the first place";
    TEAMSEL_SetHidden(&s);
    EXPECT_EQ(s.count, 33);
    s.team[0] = 0;
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.team[0], TEAMSEL_HIDDENTEAM);
    s.key = 2;
    s.count = TEAMSEL_Count(s.key, 1);
    EXPECT_EQ(TEAMSEL_Place(s, 0), -1) << "NA under the ratings";
}

TEST(TeamSelect, ATeamWithoutAPlaceShowsNAAndStepsFromTheEnds) {
    TeamSelState s = fresh();
    s.key = 0;
    s.count = 30;
    s.team[1] = 7;
    s.side = 1;
    EXPECT_EQ(TEAMSEL_Place(s, 1), -1);
    TEAMSEL_Button(&s, FEBTN_LEFT);
    EXPECT_EQ(TEAMSEL_Place(s, 1), 28) << "place n - 2";
    EXPECT_EQ(s.team[1], 29);
    s.team[1] = 7;
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.team[1], 0) << "place 0";
    // Stepping passes over the team without a place: 6 -> 8.
    s.team[1] = 6;
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.team[1], 8);
    EXPECT_EQ(s.team[0], 0) << "only the focused side moves";
    // A place that no team holds leaves the team as it was.
    s.team[1] = 29;
    TEAMSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.team[1], 29) << "place 29: nobody";
    TEAMSEL_SliderMoved(&s, 0, 12);
    EXPECT_EQ(s.team[0], 13);
    EXPECT_EQ(s.side, 0) << "the slider takes the focus";
}

// Relinking the sides' logos: a logo in the padded 8-bit form loses its chain of attached
// records (its colour table is no longer reached from it); other forms, logos not passed and
// missing ones are left as they are.
TEST(TeamSelect, RelinkingCutsTheChainOfPadded8BitLogosOnly) {
    const std::vector<uint32_t> pixels(16, 3);
    const ShapeRecord clut = makeclutrecord(CLUT_ARGB, std::vector<uint32_t>(16, 0xFF336699));
    std::vector<uint8_t> bank = writeshapebank({
        {"oldv", {makeshapeimage(SHAPE_P8, 4, 4, pixels), clut}},
        {"oldh", {makeshapeimage(SHAPE_16, 4, 4, pixels), makecomment("home")}},
        {"newv", {makeshapeimage(SHAPE_P8, 4, 4, pixels), clut}},
        {"kept", {makeshapeimage(SHAPE_P8, 4, 4, pixels), clut}},
    });
    ShapeRef refs[4];
    ASSERT_EQ(FEART_LocateShapes(bank.data(), "oldvoldhnewvkept", refs), 4);
    for (const ShapeRef &r : refs)
        ASSERT_NE(shapenext(r.s), 0u) << "each logo starts with an attached record";
    const uint32_t home = shapenext(refs[1].s);
    TEAMSEL_ClearLogoLinks(refs[0], refs[1], refs[2], ShapeRef{});
    EXPECT_EQ(shapenext(refs[0].s), 0u);
    EXPECT_EQ(shapenext(refs[1].s), home) << "a 16-bit logo keeps its chain";
    EXPECT_EQ(shapenext(refs[2].s), 0u);
    EXPECT_NE(shapenext(refs[3].s), 0u) << "a logo not passed keeps its chain";
    // The rest of each head stays: type, size.
    EXPECT_EQ(shapetype(refs[0].s), SHAPE_P8);
    EXPECT_EQ(shapewidth(refs[0].s), 4);
    EXPECT_EQ(shapeheight(refs[2].s), 4);
}

TEST(TeamSelect, SidesFromSaveGamesOutsideTheChoosableTeamsStartAtZero) {
    for (const auto &[team, expected] :
         {std::pair{32, 0}, {255, 0}, {-1, 0}, {33, 0}, {31, 31}, {4, 4}}) {
        TeamSelState s = fresh(1, team, team);
        EXPECT_EQ(s.team[0], expected) << team;
        EXPECT_EQ(s.team[1], expected) << team;
    }
}

TEST(TeamSelect, ExpansionClubsAskBeforeTheDraft) {
    struct Case {
        int32_t visiting, home, draftDone, next;
        bool asks;
    } const cases[] = {
        {4, 0, 0, 6, true},  {0, 19, 0, 6, true},  {4, 19, 1, 6, false},
        {4, 0, 0, 9, false}, {3, 18, 0, 6, false}, {19, 4, 0, 6, true},
    };
    for (const Case &c : cases) {
        const TeamSelState s = fresh(0, c.visiting, c.home);
        EXPECT_EQ(TEAMSEL_NeedsDraft(s, c.draftDone, c.next), c.asks)
            << c.visiting << " at " << c.home << " draft " << c.draftDone << " next " << c.next;
    }
}

TEST(TeamSelect, TheIdleCountReachesTheWaitOnlyWithoutInput) {
    TeamSelState s = fresh();
    EXPECT_EQ(TEAMSEL_Idle(&s, TEAMSEL_IDLETICKS - 1, 0), 0);
    EXPECT_EQ(TEAMSEL_Idle(&s, 5, 1), 0) << "input starts the count again";
    EXPECT_EQ(s.idle, 5);
    EXPECT_EQ(TEAMSEL_Idle(&s, TEAMSEL_IDLETICKS - 6, 0), 0);
    EXPECT_EQ(TEAMSEL_Idle(&s, 1, 0), 1);
    EXPECT_EQ(TEAMSEL_Idle(&s, 1000, 0), 1);
    EXPECT_LE(s.idle, TEAMSEL_IDLETICKS + 1000) << "the count stops growing";
}

} // namespace

namespace {

// The screen's place table reads the rosters: a small league stands behind it.
class TeamSelectScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        MATCH_UseAreas();
    }
    void TearDown() override {
        league.reset();
        STATS_UseArea(nullptr);
        LINEUP_UseArea(nullptr);
        ScreenTest::TearDown();
    }
    std::unique_ptr<LeagueFixture> league;
};

TEST_F(TeamSelectScreen, TheDemonstrationStartsAfterTheIdleWaitCountedFromTheLastInput) {
    gDemoRequest = gFrontEndExit = 0;
    Tap(3000, FEBTN_UP); // input restarts the count
    const uint32_t start = timerticks();
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    const uint32_t took = timerticks() - start;
    EXPECT_EQ(gDemoRequest, 1);
    EXPECT_EQ(gFrontEndExit, 1);
    EXPECT_GE(took, uint32_t(3000 + TEAMSEL_IDLETICKS));
    EXPECT_LT(took, uint32_t(3000 + TEAMSEL_IDLETICKS + 100)) << "the wait, then the fade";
    gDemoRequest = gFrontEndExit = 0;
}

TEST_F(TeamSelectScreen, TheStadiumChosenOnStadiumSelectIsKept) {
    FEGAME_Setup(5, 9, -1, -1, -1, -1, -1);
    GAME_SetStadium(20);
    FESCREEN_SetPrevious(FESLOT_STADIUMSELECT);
    Tap(20, FEBTN_ACCEPT);
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 20);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
    EXPECT_EQ(GAME_GetSideTeam(0), 5);
    EXPECT_EQ(GAME_GetSideTeam(1), 9);

    FESCREEN_SetPrevious(FESLOT_CHOOSECONTROLLER);
    Record().script.clear();
    Record().start = timerticks();
    Tap(20, FEBTN_ACCEPT);
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    EXPECT_EQ(GAME_GetStadium(), GAME_TeamHomeStadium(5)) << "elsewhere the home club's park";
}

// A network game that ended cut off: team select says why, "REMOTE SYSTEM DISCONNECTED." for a
// lost link (box 10), "THE TWO GAMES FELL OUT OF STEP." when the two machines' games parted
// (box 29), and its OK goes back to team select.
int32_t gCutOff = 0;
TEST_F(TeamSelectScreen, AGameCutOffIsReportedWithItsReason) {
    for (const auto &[reason, box] : {std::pair{1, 10}, std::pair{TEAMSEL_CUTOFF_PARTED, 29}}) {
        TeamSelHooks hooks{};
        hooks.wasCutOff = [] { return gCutOff; };
        hooks.clearCutOff = [] { gCutOff = 0; };
        TEAMSEL_SetHooks(hooks);
        gCutOff = reason;
        Record().script.clear();
        Record().start = timerticks();
        Tap(40, FEBTN_ACCEPT);
        TEAMSEL_Screen(FESLOT_TEAMSELECT);
        TEAMSEL_SetHooks({});
        EXPECT_EQ(FEMENU_GetChoice2(), box) << reason;
        EXPECT_STREQ(FEDIALOG_Message(box).lines[0], "LINK ERROR:");
        EXPECT_EQ(gCutOff, 0) << "told once";
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    }
    EXPECT_STREQ(FEDIALOG_Message(29).lines[1], "THE TWO GAMES FELL OUT OF STEP.");
}

// A joiner by keys alone: NETWORK from the menu, JOIN in the box, Down twice to the second
// game of the list, Enter.
int32_t gJoinedRow = -2;
int32_t PostNetwork(int32_t, uint32_t) {
    removesystemtask(PostNetwork);
    FEMENU_DoAction(92, &gFEInput);
    return 0;
}
TEST_F(TeamSelectScreen, AJoinerChoosesAGameByKeysAlone) {
    TeamSelHooks hooks{};
    hooks.resetLink = [] {};
    hooks.joinGame = [] { return 1; };
    hooks.listGames = [](char(*names)[32]) {
        std::snprintf(names[0], 32, "FIRST");
        std::snprintf(names[1], 32, "SECOND");
    };
    hooks.openGame = [](int32_t row) {
        gJoinedRow = row;
        return 0;
    };
    hooks.closeLink = [] {};
    TEAMSEL_SetHooks(hooks);
    gJoinedRow = -2;
    Tap(60, FEBTN_RIGHT);
    Tap(80, FEBTN_ACCEPT);
    Tap(120, FEBTN_DOWN);
    Tap(140, FEBTN_DOWN);
    Tap(160, FEBTN_ACCEPT);
    Tap(260, FEBTN_ACCEPT);
    addsystemtask(PostNetwork, 30, 0);
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    removesystemtask(PostNetwork);
    TEAMSEL_SetHooks({});
    EXPECT_EQ(gJoinedRow, 1);
}

// The boxes the header bar showed, one letter a change of its state (".": none, "O": the quick
// options, "L": the load/save box), and the pointer's script (ticks from the test's start).
std::string gBoxes;
struct PointerAt {
    uint32_t tick;
    int32_t x, y, buttons;
};
std::vector<PointerAt> gPointerScript;

void BoxFrame() {
    const uint32_t now = timerticks() - Record().start;
    const PointerAt *last = nullptr;
    for (const PointerAt &p : gPointerScript)
        if (p.tick <= now) last = &p;
    if (last) mousemoved(last->x, last->y, last->buttons, 0);
    const int32_t box = FEMENU_BoxState();
    const char c = box == FEBOX_OPTIONS ? 'O' : box == FEBOX_LOADSAVE ? 'L' : '.';
    if (gBoxes.empty() || gBoxes.back() != c) gBoxes += c;
}

// The pointer live in the middle of the screen and every box the screen opens noted in gBoxes.
void PointerLiveWithBoxesTraced() {
    initmouse();
    setmouselimits(0, 0, 640, 480);
    mousemoved(320, 200, 0, 0);
    gFEInput.live = 1;
    FEServices services = FE_Services();
    services.musicService = BoxFrame;
    FE_SetServices(services);
    FESCREEN_SetPrevious(0);
    gBoxes.clear();
}

// The strip's column of a code on team select, in display pixels.
int32_t TeamSelectColumnX(int32_t code) {
    const MenuRow &row = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(FESLOT_TEAMSELECT))];
    for (int32_t i = 0; i < row.columnCount; ++i)
        if (row.columns[i] == code) return 2 * (160 + FEMENU_ColumnOffset(row.columnCount, i));
    return -1;
}

TEST_F(TeamSelectScreen, OptionsAndLoadSaveOpenTheirBoxesWithThePointerAndTheKeys) {
    PointerLiveWithBoxesTraced();
    // The pointer: OPTIONS, then (the box closed with Escape) LOAD/SAVE, closed with Escape too.
    const int32_t options = TeamSelectColumnX(77), loadSave = TeamSelectColumnX(96);
    ASSERT_GT(options, 0);
    ASSERT_GT(loadSave, 0);
    gPointerScript = {{30, options, 450, 0},   {32, options, 450, 1},   {35, options, 450, 0},
                      {100, loadSave, 450, 0}, {102, loadSave, 450, 1}, {105, loadSave, 450, 0},
                      {110, 320, 200, 0}};
    Tap(70, FEBTN_BACK);
    Tap(150, FEBTN_BACK);
    // The keys (a pad's menu button takes the strip): OPTIONS is the fourth column.
    Tap(200, FEBTN_MENU);
    Tap(210, FEBTN_RIGHT);
    Tap(220, FEBTN_RIGHT);
    Tap(230, FEBTN_RIGHT);
    Tap(240, FEBTN_SELECT);
    Tap(280, FEBTN_BACK);
    Tap(320, FEBTN_ACCEPT); // on to choose controller
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    EXPECT_EQ(gBoxes, ".O.L.O.") << "the boxes in turn";
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
    EXPECT_EQ(FEMENU_PendingCommand(), 0);
    gFEInput.live = 0;
}

// A player reading the load/save list is not idle: the demonstration waits for the box to close
// and then for the whole wait again.
TEST_F(TeamSelectScreen, NoDemonstrationStartsUnderAnOpenBox) {
    PointerLiveWithBoxesTraced();
    gDemoRequest = gFrontEndExit = 0;
    const int32_t loadSave = TeamSelectColumnX(96);
    ASSERT_GT(loadSave, 0);
    gPointerScript = {{30, loadSave, 450, 0}, {32, loadSave, 450, 1}, {35, loadSave, 450, 0}};
    const uint32_t closeAt = TEAMSEL_IDLETICKS + 600;
    Tap(int32_t(closeAt), FEBTN_BACK);
    const uint32_t start = timerticks();
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    const uint32_t took = timerticks() - start;
    EXPECT_EQ(gBoxes, ".L.") << "the box opened and closed";
    EXPECT_EQ(gDemoRequest, 1);
    EXPECT_GE(took, closeAt + uint32_t(TEAMSEL_IDLETICKS)) << "counted from the box's close";
    EXPECT_LT(took, closeAt + uint32_t(TEAMSEL_IDLETICKS + 100));
    gDemoRequest = gFrontEndExit = 0;
    gFEInput.live = 0;
}

TEST_F(TeamSelectScreen, AnExpansionClubBeforeTheDraftAsksAndYesGoesToTheDraft) {
    FEGAME_Setup(4, 9, -1, -1, -1, -1, -1);
    ASSERT_EQ(GAME_GetSideTeam(0), 4);
    gGameOptions.expansionDone = 0;
    FESCREEN_SetPrevious(0);
    Tap(20, FEBTN_ACCEPT); // box 18
    Tap(60, FEBTN_ACCEPT); // "YES"
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DRAFT);
    EXPECT_EQ(gScreenListIndex, 1) << "the confirm's step was taken back";

    // With the draft done the same teams are played.
    gGameOptions.expansionDone = 1;
    Record().script.clear();
    Record().start = timerticks();
    Tap(20, FEBTN_ACCEPT);
    TEAMSEL_Screen(FESLOT_TEAMSELECT);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
}

} // namespace
