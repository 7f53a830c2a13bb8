#include "game/frontend/femenu.h"

#include "../league/writtenleague.h"
#include "fefixture.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/play/matchstate.h"
#include "lib/font/text.h"
#include "lib/sys/keyinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

TEST(FrontEndMenuTables, ScreenKeysFindTheirRows) {
    struct Case {
        int32_t key;
        uint8_t mode;
        int32_t menuId;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {
        {2, 0, 0, {2, 6, 5, 77, 96}}, // team select has no row of its own: the main menu's
        {6, 0, 1, {1, 4, 36, 58}},
        {6, uint8_t(GameMode::Derby), 38, {}}, // choose controller in the derby
        {11, 0, 10, {94, 95}},
        {28, 0, 7, {}},
        {39, 0, 42, {}}, // the last row
        {215, 0, 14, {59, 13, 14, 27, 50, 41}},
        {208, 0, 32, {43, 44, 45}},
        {0, 0, 0, {2, 6, 5, 77, 96}}, // keys the table does not list
        {-1, 0, 0, {2, 6, 5, 77, 96}},
        {216, 0, 0, {2, 6, 5, 77, 96}},
    };
    const GameOptions saved = gGameOptions;
    for (const Case &c : cases) {
        gGameOptions.gameMode = c.mode;
        const int32_t id = FEMENU_MenuIdForKey(c.key);
        EXPECT_EQ(id, c.menuId) << c.key;
        const MenuRow &row = gFEMenuRows[FEMENU_FindRow(id)];
        EXPECT_EQ(row.menuId, c.menuId) << c.key;
        EXPECT_EQ(std::vector<int32_t>(row.columns, row.columns + row.columnCount), c.columns)
            << c.key;
    }
    gGameOptions = saved;
    // Every key the screens use has a row: none falls to the main menu's by a gap in the table.
    for (int32_t key = 1; key < 220; ++key)
        EXPECT_EQ(gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(key))].menuId,
                  FEMENU_MenuIdForKey(key))
            << key;
}

TEST(FrontEndMenuTables, AnIdWithoutARowGivesTheMainMenusRow) {
    // The scan stops at the table's 40 rows.
    for (int32_t id : {4, 5, 6, 43, 61, -1, 10001})
        EXPECT_EQ(FEMENU_FindRow(id), 0) << id;
    EXPECT_EQ(FEMENU_FindRow(42), FEMENU_ROWS - 1);
    // Each row's column count is the number of its codes before the first 0.
    for (const MenuRow &row : gFEMenuRows) {
        int32_t n = 0;
        while (n < FEMENU_COLUMNS && row.columns[n])
            ++n;
        EXPECT_EQ(row.columnCount, n) << row.menuId;
    }
}

TEST(FrontEndMenuTables, ColumnsAndTheirItems) {
    // Every column a row names has its definition, and every item a definition names exists.
    for (const MenuRow &row : gFEMenuRows)
        for (int32_t i = 0; i < row.columnCount; ++i)
            EXPECT_NE(FEMENU_FindColumnDef(row.columns[i]), nullptr) << row.columns[i];
    for (const MenuColumnDef &d : gFEMenuColumnDefs) {
        EXPECT_EQ(d.lines == 2, d.bottomLabel != FEMENU_SEPARATOR) << d.code;
        for (int32_t item : d.items)
            if (item != FEMENU_NOITEM) {
                EXPECT_NE(FEMENU_FindItem(item), nullptr) << d.code;
            }
    }
    struct Case {
        int32_t code;
        const char *top, *bottom;
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        {2, "STATS", "", {69, 70, 71, 72}},
        {5, "GAME", "MODE", {67, 68, 66, 79, 64, 65, 92, 93}},
        {37, "GAME", "MODE", {67, 63, 66, 79, 64, 65}},
        {59, "LOAD", "SAVE", {86, 87, 88, 89, 28}},
        {58, "CHOOSE ", "POSITION ", {98, 99}},
        {38, "OPTIONS", "", {77}},
        {96, "LOAD", "SAVE", {}},
        {11, "CHOOSE ", "POSITION ", {}},
        {83, "TOGGLE", "SEASON", {}},
    };
    for (const Case &c : cases) {
        const MenuColumnDef *d = FEMENU_FindColumnDef(c.code);
        ASSERT_NE(d, nullptr) << c.code;
        EXPECT_STREQ(FEMENU_Label(d->topLabel), c.top) << c.code;
        EXPECT_STREQ(FEMENU_Label(d->bottomLabel), c.bottom) << c.code;
        std::vector<int32_t> items;
        for (int32_t item : d->items)
            if (item != FEMENU_NOITEM) items.push_back(item);
        EXPECT_EQ(items, c.items) << c.code;
        EXPECT_EQ(d->hasItems, c.items.empty() ? 0 : 1) << c.code;
    }
    EXPECT_STREQ(FEMENU_Label(FEMENU_FindItem(67)->label), "ALL-STAR$");
    EXPECT_STREQ(FEMENU_Label(FEMENU_FindItem(89)->label), "LOAD USER DEFINED");
    EXPECT_STREQ(FEMENU_Label(0), "EXHIBITION");
    EXPECT_STREQ(FEMENU_Label(20), "");
}

// ---- the menu at work ------------------------------------------------------------------------

// The slot a test's code runs on: the screen loop runs it as that slot's screen.
std::function<void()> gOnSlot;
void SlotScreen(int32_t) {
    if (gOnSlot) gOnSlot();
    gFrontEndExit = 1;
}

class FrontEndMenu : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        MATCH_UseAreas();
        ROSTER_ResetToStock();
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        gMatch = MatchState{};
        setfont(defaultfont, defaultfontsize);
        gFEFonts[2] = {defaultfont, defaultfontsize};
        RecordSounds();
        FESCREEN_ResetTable();
        FEMENU_Init();
        FEMENU_Setup(FESLOT_TEAMSELECT, 1);
        gFrontEndExit = gDemoRequest = 0;
        gScreenList = FELIST_EXHIBITION;
        gScreenListIndex = 0;
        SoundsSent().clear();
    }
    void TearDown() override {
        gOnSlot = nullptr;
        SAVE_FreeMatchSnapshot();
        FESCREEN_ResetTable();
        FE_SetServices({});
        gFEFonts[2] = {};
        freeglyphpainter();
        textstate = textstaterecord{};
        LeagueTest::TearDown();
    }
    // Runs code as the screen of a slot; the slot it chose next is read with GetNext.
    static void OnSlot(int32_t slot, std::function<void()> code) {
        gOnSlot = std::move(code);
        FESCREEN_SetScreen(slot, SlotScreen);
        FESCREEN_Goto(slot);
        gFrontEndExit = 0;
        FESCREEN_Loop();
        gOnSlot = nullptr;
    }
    // One frame of the menu with a button word (and no pointer).
    int32_t Frame(int32_t word, int32_t *exitCounter = nullptr) {
        in = FEInput{};
        in.buttons = word;
        int32_t result = 0;
        FEMENU_Update(&in, &result, exitCounter);
        return result;
    }
    FEInput in{};
};

TEST_F(FrontEndMenu, ColumnCentresAndLabelLines) {
    const int32_t centres[7][7] = {
        {160},
        {135, 185},
        {110, 160, 210},
        {85, 135, 185, 235},
        {60, 110, 160, 210, 260},
        {55, 90, 126, 168, 210, 255},
        {60, 90, 128, 160, 192, 230, 260},
    };
    for (int32_t n = 1; n <= 7; ++n)
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(160 + FEMENU_ColumnOffset(n, i), centres[n - 1][i]) << n << "/" << i;
    // Screen keys with one to six columns lay their columns out by the same table.
    for (int32_t key : {9, 10, 12, 6, 2, 215}) {
        FEMENU_Setup(key, 1);
        const int32_t n = gFEMenu.columnCount;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(gFEMenu.columns[i].x, centres[n - 1][i] - 20) << key << "/" << i;
            EXPECT_EQ(gFEMenu.columns[i].y, 212);
            EXPECT_EQ(gFEMenu.columns[i].width, 40);
            EXPECT_EQ(gFEMenu.columns[i].height, 28);
        }
    }
    // The label lines stand half the height of "A" in the menu font apart.
    int32_t x, y, w, h;
    textextent("A", &x, &y, &w, &h);
    ASSERT_GT(h / 2, 0);
    FEMENU_Setup(FESLOT_TEAMSELECT, 1);
    const MenuColumn &mode = gFEMenu.columns[2]; // "GAME"/"MODE", centred on 160
    EXPECT_EQ(mode.lineY[0], 13 - h / 2);
    EXPECT_EQ(mode.lineY[1], 13);
    EXPECT_EQ(mode.lineX[0], 160 - textpixels("GAME") / 2 / 2);
    EXPECT_EQ(mode.lineX[1], 160 - textpixels("MODE") / 2 / 2);
    // The arrows: the back arrow ends at x 34, the forward arrow starts at 286.
    EXPECT_EQ(gFEMenu.arrows[0].x + gFEMenu.arrows[0].width, 34);
    EXPECT_EQ(gFEMenu.arrows[1].x, 286);
}

TEST_F(FrontEndMenu, KeyboardFocus) {
    // Without the focus the screen's buttons pass; 32 takes the focus on the first column.
    EXPECT_EQ(Frame(FEBTN_RIGHT), FE_NOCHOICE);
    EXPECT_EQ(in.buttons, FEBTN_RIGHT);
    Frame(FEBTN_MENU);
    EXPECT_EQ(FEMENU_GetState(), 1);
    EXPECT_EQ(gFEMenu.selected, 0);
    EXPECT_EQ(in.buttons, 0);
    // 8 on the first column wraps to the last, 4 wraps back; each with the step sound.
    SoundsSent().clear();
    Frame(FEBTN_LEFT);
    EXPECT_EQ(gFEMenu.selected, 4);
    Frame(FEBTN_RIGHT);
    EXPECT_EQ(gFEMenu.selected, 0);
    EXPECT_EQ(SoundsSent(), (std::vector<int32_t>{FESOUND_STEP, FESOUND_STEP}));
    // Everything else is flushed while the menu has the focus.
    for (int32_t word : {FEBTN_UP, FEBTN_DOWN, FEBTN_ACTION, FEBTN_PAGELEFT}) {
        Frame(word);
        EXPECT_EQ(in.buttons, 0) << word;
        EXPECT_EQ(FEMENU_GetState(), 1) << word;
    }
    // 128 and 256 are left for the screen, and the focus goes.
    for (int32_t word : {FEBTN_ACCEPT, FEBTN_BACK}) {
        FEMENU_SetState(0);
        Frame(FEBTN_MENU);
        ASSERT_EQ(FEMENU_GetState(), 1);
        Frame(word);
        EXPECT_EQ(in.buttons, word);
        EXPECT_EQ(FEMENU_GetState(), 0);
    }
    // 32 toggles the focus off again.
    Frame(FEBTN_MENU);
    Frame(FEBTN_MENU);
    EXPECT_EQ(FEMENU_GetState(), 0);
    // With one column the step wraps onto itself with no sound.
    FEMENU_Setup(33, 1); // stadium information: "STADIUM"/"SELECT"
    ASSERT_EQ(gFEMenu.columnCount, 1);
    Frame(FEBTN_MENU);
    SoundsSent().clear();
    Frame(FEBTN_LEFT);
    Frame(FEBTN_RIGHT);
    EXPECT_EQ(gFEMenu.selected, 0);
    EXPECT_TRUE(SoundsSent().empty());
}

TEST_F(FrontEndMenu, AColumnWithItemsOpensItsListAndItsItemIsTheChoice) {
    Frame(FEBTN_MENU);
    // "STATS" never gives its own code: 16 opens its list.
    EXPECT_EQ(Frame(FEBTN_SELECT), 0);
    EXPECT_EQ(FEMENU_FindOpenColumn(), 0);
    EXPECT_EQ(FEMENU_IsBusy(), 1);
    const PullDownList &l = gFEMenu.lists[0];
    ASSERT_EQ(l.count, 4);
    // The first item added stands at the top, 13 units above the next.
    EXPECT_EQ(l.items[3]->y, 209 - 17);
    EXPECT_EQ(l.items[0]->y, 209 - 17 - 3 * 13);
    EXPECT_EQ(l.height, 4 * 13 + 20);
    SoundsSent().clear();
    Frame(FEBTN_DOWN);
    Frame(FEBTN_DOWN);
    Frame(FEBTN_DOWN);
    EXPECT_EQ(l.current, 3);
    Frame(FEBTN_DOWN); // wraps
    EXPECT_EQ(l.current, 0);
    Frame(FEBTN_UP);
    EXPECT_EQ(l.current, 3);
    EXPECT_EQ(SoundsSent(), std::vector<int32_t>(5, FESOUND_VSTEP));
    // "LEAGUE LEADERS" goes to the leaders' screen.
    int32_t exitCounter = -1;
    OnSlot(FESLOT_TEAMSELECT, [&] { EXPECT_EQ(Frame(FEBTN_ACCEPT, &exitCounter), 72); });
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_LEADERS);
    EXPECT_EQ(exitCounter, FE_EXITSTEPS);
    EXPECT_EQ(FEMENU_FindOpenColumn(), FE_NOCOLUMN);
    // A column without items gives its own code: "OPTIONS" posts its pending command.
    FEMENU_SetState(1);
    gFEMenu.selected = 3;
    EXPECT_EQ(Frame(FEBTN_SELECT), 77);
    EXPECT_EQ(FEMENU_PendingCommand(), 77);
}

TEST_F(FrontEndMenu, PullDownSeparatorsDisabledItemsAndClicksOutside) {
    PullDownList l;
    FEMENU_ListInit(&l, 100, 209, 1, 0);
    FEMENU_ListAdd(&l, FEMENU_FindItem(69));
    FEMENU_ListAdd(&l, FEMENU_FindItem(110)); // a separator
    FEMENU_ListAdd(&l, FEMENU_FindItem(70));
    FEMENU_ListOpen(&l);
    FEInput input{};
    const auto step = [&](int32_t word) {
        input = FEInput{};
        input.buttons = word;
        FEMENU_ListUpdate(&l, &input);
        return l.current;
    };
    EXPECT_EQ(step(FEBTN_DOWN), 2); // over the separator
    EXPECT_EQ(step(FEBTN_DOWN), 0);
    EXPECT_EQ(step(FEBTN_UP), 2);
    // "HOME" and "AWAY" of "CHOOSE POSITION" start disabled: accepting them chooses nothing.
    FEMENU_Setup(FESLOT_CHOOSECONTROLLER, 1);
    Frame(FEBTN_MENU);
    Frame(FEBTN_LEFT);
    ASSERT_EQ(gFEMenu.columns[gFEMenu.selected].def.code, 58);
    EXPECT_EQ(Frame(FEBTN_SELECT), 0);
    EXPECT_EQ(Frame(FEBTN_ACCEPT), FE_NOCHOICE);
    EXPECT_EQ(FEMENU_FindOpenColumn(), 3);
    FEMENU_FindItem(98)->disabled = 0;
    EXPECT_EQ(Frame(FEBTN_ACCEPT), 98);
    EXPECT_EQ(FEMENU_PendingCommand(), 98);
    FEMENU_FindItem(98)->disabled = 1;
    // A click outside an open list is back: the list closes with nothing chosen.
    FEMENU_ListOpen(&gFEMenu.lists[3]);
    SoundsSent().clear();
    in = FEInput{};
    in.live = 1;
    in.clickFlag = 1;
    in.clickx = 2 * 20;
    in.clicky = 2 * 60;
    in.x = in.prevx = in.clickx;
    in.y = in.prevy = in.clicky;
    int32_t result = 0;
    FEMENU_Update(&in, &result, nullptr);
    EXPECT_EQ(result, FE_NOCHOICE);
    EXPECT_EQ(FEMENU_FindOpenColumn(), FE_NOCOLUMN);
    EXPECT_EQ(SoundsSent(), std::vector<int32_t>{FESOUND_CANCEL});
}

TEST_F(FrontEndMenu, EveryAction) {
    struct Case {
        int32_t code;
        int32_t slot; // the slot the action is chosen on
        int32_t next; // the slot chosen (0 none)
        int32_t pending;
        int32_t word; // the input's button word after
        int32_t result;
    };
    const Case cases[] = {
        {1, 2, 3, 0, 0, 1},
        {12, 3, 33, 0, 0, 1},
        {63, 2, 2, 0, 0, 1},
        {64, 2, 20, 0, 0, 1},
        {66, 2, 12, 0, 0, 1},
        {65, 2, 19, 0, 0, 1},
        {67, 2, 6, 0, 0, 1},
        {68, 2, 17, 0, 0, 1}, // no derby records yet: the records screen is skipped
        {79, 2, 35, 0, 0, 1},
        {93, 2, 11, 0, 0, 1},
        {69, 2, 34, 69, 0, 1},
        {70, 2, 34, 70, 0, 1},
        {84, 20, 34, 84, 0, 1},
        {71, 2, 34, 71, 0, 1},
        {72, 2, 25, 0, 0, 1},
        {30, 2, 16, 81, 0, 1},
        {81, 6, 16, 81, 0, 1},
        {82, 6, 16, 82, 0, 1},
        {74, 2, 29, 0, 0, 1},
        {75, 2, 29, 1, 0, 1},
        {76, 2, 26, 0, 0, 1},
        {91, 2, 37, 91, 0, 1},
        {101, 2, 0, 0, FEBTN_BACK, 0},
        {102, 2, 0, 0, FEBTN_ACCEPT, 0},
        {11, 2, 0, 0, FEBTN_SELECT, 0},
        {96, 2, 0, 96, 0, 0},
        {97, 19, 0, 97, 0, 0},
        {31, 26, 0, 31, 0, 0},
        {32, 26, 0, 32, 0, 0},
        {33, 2, 0, 33, 0, 0},
        {34, 29, 0, 34, 0, 0},
        {35, 29, 0, 35, 0, 0},
        {77, 2, 0, 77, 0, 0},
        {92, 2, 0, 92, 0, 0},
        {55, 9, 0, 55, 0, 0},
        {94, 11, 0, 94, 0, 0},
        {95, 11, 0, 95, 0, 0},
        {36, 6, 0, 36, 0, 0},
        {58, 6, 0, 58, 0, 0},
        {25, 21, 0, 25, 0, 0},
        {83, 2, 0, 83, 0, 0},
        {98, 6, 0, 98, 0, 0},
        {99, 6, 0, 99, 0, 0},
        {78, 2, 0, 78, 0, 0},
        {85, 2, 0, 85, 0, 0},
        {90, 2, 0, 90, 0, 0},
        {2, 2, 0, 0, 0, 0}, // a column's own code that no action handles
        {28, 16, 0, 0, 0, 0},
        {89, 16, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        FEMENU_Init();
        int32_t result = -1;
        FEInput input{};
        OnSlot(c.slot, [&] {
            FEMENU_SetState(1);
            result = FEMENU_DoAction(c.code, &input);
        });
        EXPECT_EQ(FESCREEN_GetNext(), c.next) << c.code;
        EXPECT_EQ(FEMENU_PendingCommand(), c.pending) << c.code;
        EXPECT_EQ(input.buttons, c.word) << c.code;
        EXPECT_EQ(result, c.result) << c.code;
        EXPECT_EQ(FEMENU_ConfirmOpen(), 0) << c.code;
        // The button words and the trade and player commands drop the focus.
        const bool dropped = c.word != 0 || (c.code >= 31 && c.code <= 35);
        EXPECT_EQ(FEMENU_GetState(), dropped ? 0 : 1) << c.code;
    }
    // The game types set the mode they start.
    OnSlot(2, [] { FEMENU_DoAction(67, nullptr); });
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::AllStar));
    EXPECT_EQ(gMatch.stats.sideTeam[0], 30);
    EXPECT_EQ(gMatch.stats.sideTeam[1], 31);
    OnSlot(2, [] { FEMENU_DoAction(79, nullptr); });
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Practice));
    EXPECT_EQ(gScreenList, FELIST_PRACTICEAGAIN);
    OnSlot(2, [] { FEMENU_DoAction(65, nullptr); });
    EXPECT_EQ(gGameOptions.leagueKind, uint8_t(LeagueKind::Series));
    // "SEASON"/"STANDINGS" steps back along the list and sets the season screens' flag.
    gFEMenuSeasonFlag = 0;
    OnSlot(21, [] {
        gScreenList = FELIST_SEASON;
        gScreenListIndex = 2;
        EXPECT_EQ(FEMENU_DoAction(21, nullptr), 1);
    });
    EXPECT_EQ(FESCREEN_GetNext(), 22);
    EXPECT_EQ(gFEMenuSeasonFlag, 1);
}

TEST_F(FrontEndMenu, ConfirmationsByTheOptionBytes) {
    // An expansion draft before any was finished: straight to the draft, nothing else changed.
    gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    OnSlot(2, [] { EXPECT_EQ(FEMENU_DoAction(91, nullptr), 1); });
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DRAFT);
    EXPECT_EQ(FEMENU_ConfirmOpen(), 0);
    EXPECT_EQ(gGameOptions.leagueKind, uint8_t(LeagueKind::Season));
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Season));
    // After a finished draft it asks first; the screen stays until "YES".
    gGameOptions.expansionDone = 1;
    int32_t exitCounter = -1;
    OnSlot(2, [&] {
        EXPECT_EQ(FEMENU_DoAction(91, nullptr), 0);
        EXPECT_EQ(FEMENU_ConfirmOpen(), 1);
        EXPECT_EQ(gFEMenu.confirm.kind, FECONFIRM_DRAFT);
        EXPECT_EQ(FESCREEN_GetNext(), 0);
        Frame(FEBTN_LEFT); // "YES"
        Frame(FEBTN_ACCEPT, &exitCounter);
    });
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_DRAFT);
    EXPECT_EQ(exitCounter, FE_EXITSTEPS);
    EXPECT_EQ(FEMENU_PendingCommand(), 91);

    // A game-mode item during a league run: the box first; "NO" leaves everything as it was.
    FEMENU_Init();
    gGameOptions.rostersEdited = 1;
    const GameOptions before = gGameOptions;
    for (int32_t slot : {12, 13, 18, 19, 20, 21, 22}) {
        OnSlot(slot, [&] {
            EXPECT_EQ(FEMENU_DoAction(63, nullptr), 0) << slot;
            EXPECT_EQ(FEMENU_ConfirmOpen(), 1) << slot;
            EXPECT_EQ(gFEMenu.confirm.kind, FECONFIRM_GAMEMODE);
            Frame(FEBTN_BACK); // "NO"
            EXPECT_EQ(FEMENU_ConfirmOpen(), 0);
            EXPECT_EQ(in.buttons, 0);
        });
        EXPECT_EQ(FESCREEN_GetNext(), 0) << slot;
        EXPECT_EQ(std::memcmp(&gGameOptions, &before, sizeof before), 0) << slot;
        EXPECT_EQ(gFEMenu.deferred, 0);
    }
    // "YES" resets the rosters and starts the choice.
    exitCounter = -1;
    OnSlot(22, [&] {
        FEMENU_DoAction(64, nullptr);
        Frame(FEBTN_LEFT);
        Frame(FEBTN_ACCEPT, &exitCounter);
    });
    EXPECT_EQ(gGameOptions.rostersEdited, 0);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_SEASONSETUP);
    EXPECT_EQ(exitCounter, FE_EXITSTEPS);

    // Changed rosters ask before a new mode anywhere; unchanged ones start it at once.
    gGameOptions = GameOptions{};
    gGameOptions.rostersEdited = 1;
    OnSlot(2, [] { EXPECT_EQ(FEMENU_DoAction(68, nullptr), 0); });
    EXPECT_EQ(gFEMenu.confirm.kind, FECONFIRM_DERBY);
    EXPECT_EQ(FESCREEN_GetNext(), 0);
    Frame(FEBTN_BACK);
    EXPECT_EQ(gGameOptions.rostersEdited, 1);

    // Back on the bracket, versus and season screens asks; elsewhere it is the back button.
    for (int32_t slot : {13, 18, 22}) {
        FEInput input{};
        OnSlot(slot, [&] { EXPECT_EQ(FEMENU_DoAction(101, &input), 0); });
        EXPECT_EQ(gFEMenu.confirm.kind, FECONFIRM_BACK) << slot;
        EXPECT_EQ(input.buttons, 0) << slot;
        Frame(FEBTN_LEFT);
        Frame(FEBTN_ACCEPT);
        EXPECT_EQ(in.buttons, FEBTN_BACK) << slot;
        EXPECT_EQ(FEMENU_BackRequested(), 1) << slot;
    }
}

TEST_F(FrontEndMenu, TheHiddenOptionSilencesLoadAndSave) {
    gGameOptions.hiddenOption = 1;
    for (int32_t code : {96, 97}) {
        FEMENU_DoAction(code, nullptr);
        EXPECT_EQ(FEMENU_PendingCommand(), FE_NOCHOICE) << code;
    }
    gGameOptions.hiddenOption = 0;
    FEMENU_DoAction(96, nullptr);
    EXPECT_EQ(FEMENU_PendingCommand(), 96);
    // "OPTIONS" keeps working.
    gGameOptions.hiddenOption = 1;
    FEMENU_DoAction(77, nullptr);
    EXPECT_EQ(FEMENU_PendingCommand(), 77);
}

TEST_F(FrontEndMenu, ACommandActsOnItsScreenOrIsDroppedWhenTheScreenLeaves) {
    // Commands for the screen they were chosen on: gone once it leaves, so no later screen's
    // frame can run them.
    for (int32_t code : {96, 97, 77, 92, 55, 31, 36, 25}) {
        FEMENU_Init();
        OnSlot(FESLOT_TEAMSELECT, [code] {
            FEMENU_DoAction(code, nullptr);
            EXPECT_EQ(FEMENU_PendingCommand(), code);
            FESCREEN_Leave();
        });
        EXPECT_EQ(FEMENU_PendingCommand(), 0) << code;
    }
    // What a choice hands to the screen it switches to lasts through the chooser's exit and goes
    // with the exit of the screen it was for.
    const int32_t handed[][2] = {{69, 69}, {81, 81}, {82, 82}, {75, 1}, {91, 91}};
    for (const auto &[code, word] : handed) {
        FEMENU_Init();
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        int32_t taken = -1;
        OnSlot(FESLOT_TEAMSELECT, [code = code] {
            EXPECT_EQ(FEMENU_DoAction(code, nullptr), 1) << code;
            FESCREEN_Leave();
        });
        OnSlot(FESCREEN_GetNext(), [&taken] {
            taken = FEMENU_PendingCommand();
            FESCREEN_Leave();
        });
        EXPECT_EQ(taken, word) << code;
        EXPECT_EQ(FEMENU_PendingCommand(), 0) << code;
    }
    // A command posted and then a switch chosen on the same screen: the switch's word alone.
    FEMENU_Init();
    OnSlot(FESLOT_TEAMSELECT, [] {
        FEMENU_DoAction(96, nullptr);
        FEMENU_DoAction(72, nullptr); // the leaders: nothing handed over
        FESCREEN_Leave();
    });
    EXPECT_EQ(FEMENU_PendingCommand(), 0);
}

TEST_F(FrontEndMenu, SavedStateComesBackWhole) {
    Frame(FEBTN_MENU);
    Frame(FEBTN_RIGHT);
    MenuState saved;
    FEMENU_SaveState(&saved);
    FEMENU_Setup(11, 1); // a view's own menu
    EXPECT_EQ(gFEMenu.columnCount, 2);
    FEMENU_RestoreState(saved);
    EXPECT_EQ(gFEMenu.columnCount, 5);
    EXPECT_EQ(gFEMenu.selected, 1);
    EXPECT_EQ(FEMENU_GetState(), 1);
    // The restored groups point at the live record's buttons.
    EXPECT_EQ(gFEMenu.arrowGroup.buttons[0], &gFEMenu.arrows[0]);
    EXPECT_EQ(gFEMenu.confirm.group.buttons[1], &gFEMenu.confirm.buttons[1]);
}

// The list's further operations on a list of four items with a separator: its height and
// position, open and close, stepping over the separator, finding by code, the current item, a
// fixed width, positions scaled by its size, and a reset after a choice.
TEST_F(FrontEndMenu, PullDownOperations) {
    PullDownList l;
    FEMENU_ListInit(&l, 100, 209, 1, 0);
    EXPECT_EQ(FEMENU_ListHeight(&l), 20) << "an empty list: the margin alone";
    for (int32_t code : {69, 110, 70, 71})
        FEMENU_ListAdd(&l, FEMENU_FindItem(code));
    EXPECT_EQ(FEMENU_ListHeight(&l), 4 * 13 + 20);
    EXPECT_EQ(l.height, FEMENU_ListHeight(&l));
    int32_t x = 0, y = 0;
    FEMENU_ListGetPos(&l, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 209);

    const struct {
        int32_t from, step, next;
    } steps[] = {{0, 1, 2}, {2, 1, 3}, {3, 1, 0}, {0, -1, 3}, {2, -1, 0}, {1, 1, 2}};
    for (const auto &c : steps)
        EXPECT_EQ(FEMENU_ListNextItem(&l, c.from, c.step), c.next) << c.from << " by " << c.step;
    PullDownList separators;
    FEMENU_ListInit(&separators, 0, 209, 1, 0);
    FEMENU_ListAdd(&separators, FEMENU_FindItem(110));
    EXPECT_EQ(FEMENU_ListNextItem(&separators, 0, 1), 0) << "nothing else to step to";

    EXPECT_EQ(FEMENU_ListFindItem(&l, 70), 2);
    EXPECT_EQ(FEMENU_ListFindItem(&l, 72), -1);

    EXPECT_EQ(FEMENU_ListIsOpen(&l), 0);
    FEMENU_ListOpen(&l);
    EXPECT_EQ(FEMENU_ListIsOpen(&l), 1);
    ASSERT_NE(FEMENU_ListCurrentItem(&l), nullptr);
    EXPECT_EQ(FEMENU_ListCurrentItem(&l)->code, 69);
    // Down twice and accept: "ALL TEAMS" chosen, the list closed.
    FEInput input{};
    for (int32_t word : {FEBTN_DOWN, FEBTN_DOWN, FEBTN_ACCEPT}) {
        input = FEInput{};
        input.buttons = word;
        FEMENU_ListUpdate(&l, &input);
    }
    EXPECT_EQ(l.result, 71);
    EXPECT_EQ(FEMENU_ListCurrentItem(&l)->code, 71);
    EXPECT_EQ(FEMENU_ListIsOpen(&l), 0);
    // A key pressed while a frame runs, after its read and before the list's update, waits in
    // the press queue for the next frame's read: the update spends the word it was given only.
    FEMENU_ListOpen(&l);
    flushkeypresses();
    putkeypress(0x50);
    input = FEInput{};
    input.buttons = FEBTN_DOWN;
    FEMENU_ListUpdate(&l, &input);
    EXPECT_EQ(FEPAD_GetButtons(&input), 0) << "the word read is spent";
    EXPECT_EQ(nextkeypress(), 0x50) << "the press made since the read is kept";
    EXPECT_EQ(nextkeypress(), -1);
    FEMENU_ListClose(&l);
    FEMENU_ListReset(&l);
    EXPECT_EQ(l.result, FE_NOCHOICE);
    EXPECT_EQ(l.chosen, 0);
    EXPECT_EQ(l.current, 0);
    // Closing an open list chooses nothing.
    FEMENU_ListOpen(&l);
    l.current = 3;
    FEMENU_ListClose(&l);
    EXPECT_EQ(FEMENU_ListIsOpen(&l), 0);
    EXPECT_EQ(l.result, FE_NOCHOICE);

    const int32_t natural = l.width;
    FEMENU_ListSetWidth(&l, 150);
    EXPECT_EQ(l.width, 150);
    const struct {
        int32_t fx, fy, x, y;
    } points[] = {{0, 0, 100, 209 - 72},
                  {1 << 16, 1 << 16, 250, 209},
                  {1 << 15, 1 << 15, 175, 209 - 36},
                  {0x4000, 0xC000, 137, 209 - 18}};
    for (const auto &c : points) {
        FEMENU_ListScalePos(&l, c.fx, c.fy, &x, &y);
        EXPECT_EQ(x, c.x) << c.fx;
        EXPECT_EQ(y, c.y) << c.fy;
    }
    FEMENU_ListSetWidth(&l, 0);
    EXPECT_EQ(l.width, natural);
    l.current = 9;
    EXPECT_EQ(FEMENU_ListCurrentItem(&l), nullptr);
}

// The strip's tests and colour, and the confirmation box through its own open and update: it
// opens on "NO", steps to "YES" and back, and back answers "NO".
TEST_F(FrontEndMenu, StripTestsAndTheConfirmationBox) {
    const struct {
        int32_t x, y, in;
    } points[] = {{0, 212, 1},   {319, 239, 1}, {160, 225, 1}, {-1, 220, 0},
                  {320, 220, 0}, {100, 211, 0}, {100, 240, 0}};
    for (const auto &c : points)
        EXPECT_EQ(FEMENU_InStrip(c.x, c.y), c.in) << c.x << "," << c.y;
    FEInput input{};
    input.clickFlag = 1;
    input.clickx = 20;
    input.clicky = 2 * 212;
    EXPECT_EQ(FEMENU_ClickInStrip(&input), 1);
    input.clicky = 2 * 212 - 1;
    EXPECT_EQ(FEMENU_ClickInStrip(&input), 0) << "a pixel above the strip";
    input.clicky = 2 * 230;
    input.clickFlag = 0;
    EXPECT_EQ(FEMENU_ClickInStrip(&input), 0) << "no click";
    EXPECT_EQ(FEMENU_ClickInStrip(nullptr), 0);
    input = FEInput{};
    input.x = 10;
    input.prevx = 12;
    EXPECT_EQ(FEMENU_PointerMoved(&input), 0) << "a pointer that is not live";
    input.live = 1;
    EXPECT_EQ(FEMENU_PointerMoved(&input), 1);
    input.prevx = 10;
    EXPECT_EQ(FEMENU_PointerMoved(&input), 0);

    FEMENU_TakeRedraw();
    FEMENU_SetTextColour(0x1234);
    EXPECT_EQ(gFEMenu.textColour, 0x1234u);
    EXPECT_EQ(FEMENU_TakeRedraw(), 1);
    EXPECT_EQ(FEMENU_TakeRedraw(), 0);
    FEMENU_MarkStripDirty();
    EXPECT_EQ(FEMENU_TakeRedraw(), 1);

    gGameOptions.rostersEdited = 0; // the box opens whatever the option bytes say
    FEMENU_ConfirmBoxOpen(FECONFIRM_SEASON);
    EXPECT_EQ(FEMENU_ConfirmOpen(), 1);
    EXPECT_EQ(gFEMenu.confirm.answer, 1);
    const auto frame = [&](int32_t word) {
        input = FEInput{};
        input.buttons = word;
        return FEMENU_ConfirmBoxUpdate(&input);
    };
    EXPECT_EQ(frame(FEBTN_LEFT), 0);
    EXPECT_EQ(gFEMenu.confirm.answer, 0);
    EXPECT_EQ(frame(FEBTN_RIGHT), 0);
    EXPECT_EQ(gFEMenu.confirm.answer, 1);
    EXPECT_EQ(frame(FEBTN_BACK), 1);
    EXPECT_EQ(gFEMenu.confirm.answer, 1);
    EXPECT_EQ(FEMENU_ConfirmOpen(), 0);
    EXPECT_EQ(frame(FEBTN_ACCEPT), 0) << "a closed box takes nothing";
    EXPECT_EQ(SoundsSent(), (std::vector<int32_t>{FESOUND_STEP, FESOUND_STEP, FESOUND_CANCEL}));
}

} // namespace
