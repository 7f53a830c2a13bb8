// The pause menu: key repeat, the selection, choices, the help legend, closing, who may open
// it and when, the mouse; then the pages: quit, the practice items, chat, the items a game mode
// hides, the options written back.
#include "game/ingame/pausemenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ingame/controllerpages.h"
#include "game/ingame/infopages.h"
#include "game/ingame/lineuppage.h"
#include "game/ingame/pausepages.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"

namespace {

uint16_t gWords[8];
std::vector<int32_t> gSounds;
bool gOwn[8];
std::vector<uint16_t> gTyped;
std::vector<std::string> gSent;
std::string gIncoming;

uint16_t Typed() {
    if (gTyped.empty()) return 0;
    const uint16_t c = gTyped.front();
    gTyped.erase(gTyped.begin());
    return c;
}

class PauseMenu : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        gMatch.endCode = ENDCODE_RUNNING;
        gGameOptions = GameOptions{};
        gGameOptions.crowdVolume = 36864;
        for (int k = 0; k < 8; ++k) {
            gWords[k] = 0;
            gOwn[k] = k < 5;
            GAME_SetPadSide(k, PADSIDE_NONE);
        }
        GAME_SetPadSide(0, 0);
        gSounds.clear();
        gTyped.clear();
        gSent.clear();
        gIncoming.clear();
        gPauseCalls = PauseCalls{};
        gPauseCalls.inputWord = [](int32_t pad) { return gWords[pad]; };
        gPauseCalls.sound = [](int32_t code) { gSounds.push_back(code); };
        gPauseCalls.ownIndex = [](int32_t pad) { return gOwn[pad] ? 1 : 0; };
        gPauseCalls.sendChat = [](const char *text) {
            gSent.push_back(text);
            return 0; // the link fails: the line is kept all the same
        };
        gPauseCalls.takeChat = [](char *buffer) {
            if (gIncoming.empty()) return 0;
            // A full 30-byte message with no end inside it.
            for (size_t i = 0; i < 30; ++i)
                buffer[i] = i < gIncoming.size() ? gIncoming[i] : 'x';
            gIncoming.clear();
            return 1;
        };
        setidlehook(Typed);
        PAUSE_Init();
    }
    void TearDown() override {
        if (PAUSE_IsOpen()) PAUSE_Close();
        setidlehook(nullptr);
        gPauseCalls = PauseCalls{};
    }
    // One step with pad 0 holding word.
    void Step(uint16_t word = 0, int pad = 0) {
        gWords[pad] = word;
        PAUSE_Update();
    }
    // A tap: one step held, one released.
    void Tap(uint16_t word, int pad = 0) {
        Step(word, pad);
        Step(0, pad);
    }
    void OpenMenu() {
        PAUSE_Open(0);
        ASSERT_TRUE(PAUSE_IsOpen());
        Step(); // the opening step
    }
    static std::vector<std::string> ShownLabels(const PausePage &page) {
        std::vector<std::string> labels;
        for (int i = 0; i < page.itemCount; ++i)
            if (!(page.items[i].flags & PAUSEITEM_DISABLED)) labels.push_back(page.items[i].label);
        return labels;
    }
    static bool Shown(const PausePage &page, int item) {
        return !(page.items[item].flags & PAUSEITEM_DISABLED);
    }
};

// A page of its own: a title, three actions (the middle one hidden), a choice over values.
int gActions = 0;
void CountAction() {
    ++gActions;
}
const char *const kChoiceLabels[] = {"Zero", "Two", "Four", "Six"};
const uint32_t kChoiceValues[] = {0, 2, 4, 6};
uint32_t gChoiceWord = 4;
PauseItem gItems[5] = {
    {"Title", PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"First", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, CountAction, nullptr},
    {"Hidden", PAUSEITEM_ACTION, PAUSEITEM_DISABLED, nullptr, nullptr, 0, CountAction, nullptr},
    {"Choice", PAUSEITEM_CHOICE, 0, &gChoiceWord, kChoiceLabels, 4, nullptr, nullptr,
     kChoiceValues},
    {"Last", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, CountAction, nullptr},
};
PausePage gTestPage{5, 0, gItems, nullptr, nullptr, nullptr, nullptr, 0};

TEST_F(PauseMenu, HeldButtonRepeatsOnThe16thStepThenEvery9th) {
    OpenMenu();
    auto pressSteps = [&](int steps) {
        std::vector<int> at;
        for (int s = 1; s <= steps; ++s) {
            Step(PAUSEKEY_DOWN);
            if (PAUSE_OwnerPressed() & PAUSEKEY_DOWN) at.push_back(s);
        }
        return at;
    };
    EXPECT_EQ(pressSteps(40), (std::vector<int>{1, 17, 26, 35}));
    Step(0);
    EXPECT_EQ(pressSteps(20), (std::vector<int>{1, 17})) << "a new press restarts the delay";
    // Buttons outside the mask never repeat.
    Step(0);
    gWords[0] = PAUSEKEY_CTRL;
    int presses = 0;
    for (int s = 0; s < 40; ++s) {
        PAUSE_ReadPads();
        presses += (PAUSE_OwnerPressed() & PAUSEKEY_CTRL) ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
}

TEST_F(PauseMenu, SelectionWrapsPastHiddenAndTitleItems) {
    OpenMenu();
    PAUSE_OpenPage(&gTestPage);
    EXPECT_EQ(gTestPage.selected, 1) << "the title is not selectable";
    const struct {
        uint16_t key;
        int selected;
    } moves[] = {{PAUSEKEY_DOWN, 3}, {PAUSEKEY_DOWN, 4}, {PAUSEKEY_DOWN, 1},
                 {PAUSEKEY_UP, 4},   {PAUSEKEY_UP, 3},   {PAUSEKEY_UP, 1}};
    for (const auto &m : moves) {
        Tap(m.key);
        EXPECT_EQ(gTestPage.selected, m.selected);
    }
    EXPECT_EQ(gSounds.back(), PAUSESOUND_MOVE);
    gActions = 0;
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(gActions, 1);
    // Two buttons at once act on nothing.
    Tap(PAUSEKEY_DOWN | PAUSEKEY_ENTER);
    EXPECT_EQ(gTestPage.selected, 1);
    EXPECT_EQ(gActions, 1);
}

TEST_F(PauseMenu, ChoiceNotInItsTableKeepsItsIndex) {
    OpenMenu();
    gChoiceWord = 4;
    PAUSE_OpenPage(&gTestPage);
    EXPECT_EQ(gItems[3].choiceIndex, 2);
    PAUSE_ClosePage();
    gChoiceWord = 5; // no such value
    PAUSE_OpenPage(&gTestPage);
    EXPECT_EQ(gItems[3].choiceIndex, 2);
    // Stepping wraps both ways and stores the table's value.
    gTestPage.selected = 3;
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gChoiceWord, 6u);
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gChoiceWord, 0u);
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(gChoiceWord, 6u);
}

TEST_F(PauseMenu, LegendShowsAndHidesAndEscapeClosesFromIt) {
    OpenMenu();
    Tap(PAUSEKEY_TAB);
    EXPECT_TRUE(PAUSE_IsHeld());
    const int selected = PAUSE_MainPage().selected;
    Tap(PAUSEKEY_DOWN); // nothing else is handled
    EXPECT_EQ(PAUSE_MainPage().selected, selected);
    Tap(PAUSEKEY_TAB);
    EXPECT_FALSE(PAUSE_IsHeld());
    Tap(PAUSEKEY_TAB);
    Tap(PAUSEKEY_DELETE);
    EXPECT_FALSE(PAUSE_IsHeld());
    EXPECT_TRUE(PAUSE_IsOpen());
    Tap(PAUSEKEY_TAB);
    gSounds.clear();
    Tap(PAUSEKEY_ESCAPE);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(gSounds, (std::vector<int32_t>{PAUSESOUND_ACCEPT, PAUSESOUND_CLOSE}));
    EXPECT_FALSE(gMatch.paused);
}

TEST_F(PauseMenu, DeleteGoesBackAPageEscapeClosesTheWholeMenu) {
    OpenMenu();
    EXPECT_TRUE(gMatch.paused);
    PAUSE_MainPage().selected = MAINITEM_OPTIONS;
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_OptionsPage());
    Tap(PAUSEKEY_DELETE);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_MainPage());
    Tap(PAUSEKEY_DELETE);
    EXPECT_FALSE(PAUSE_IsOpen());

    OpenMenu();
    PAUSE_MainPage().selected = MAINITEM_OPTIONS;
    Tap(PAUSEKEY_ENTER);
    gSounds.clear();
    Tap(PAUSEKEY_ESCAPE);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(gSounds.back(), PAUSESOUND_CLOSE);
}

TEST_F(PauseMenu, WhoMayOpenAndWhen) {
    // An unassigned pad while pad 0 plays: refused; once no pad plays, allowed.
    PAUSE_Open(3);
    EXPECT_FALSE(PAUSE_IsOpen());
    GAME_SetPadSide(0, PADSIDE_NONE);
    PAUSE_Open(3);
    EXPECT_TRUE(PAUSE_IsOpen());
    EXPECT_EQ(PAUSE_GetOwnerPad(), 3);
    PAUSE_Close();
    GAME_SetPadSide(0, 0);
    // The derby lets any pad open it.
    gMatch.playMode = PLAYMODE_DERBY;
    PAUSE_Open(3);
    EXPECT_TRUE(PAUSE_IsOpen());
    PAUSE_Close();
    gMatch.playMode = PLAYMODE_GAME;
    // Never in a demonstration.
    gMatch.demoGame = 1;
    PAUSE_Open(0);
    EXPECT_FALSE(PAUSE_IsOpen());
    gMatch.demoGame = 0;
    // A pause asked while the ball flies opens at the first step after it stops.
    gMatch.ballInPlay = 1;
    PAUSE_Open(0);
    Step();
    Step();
    EXPECT_FALSE(PAUSE_IsOpen());
    gMatch.ballInPlay = 0;
    Step();
    EXPECT_TRUE(PAUSE_IsOpen());
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_MainPage());
}

TEST_F(PauseMenu, ButtonHeldWhenTheMenuOpensIsNoPress) {
    gWords[0] = PAUSEKEY_ESCAPE; // the key that opened it is still down
    PAUSE_Open(0);
    Step(PAUSEKEY_ESCAPE);
    EXPECT_TRUE(PAUSE_IsOpen());
    Step(0);
    Step(PAUSEKEY_ESCAPE);
    EXPECT_FALSE(PAUSE_IsOpen());
}

TEST_F(PauseMenu, MouseSelectsRowsAndClicks) {
    initmouse();
    setmousescreen(640, 480);
    setmouselimits(0, 0, 640, 480);
    OpenMenu();
    PausePage &main = PAUSE_MainPage();
    const PauseBox box = PAUSE_Layout(main);
    // The row of "Options" among the shown items.
    int row = 0;
    for (int i = 0; i < MAINITEM_OPTIONS; ++i)
        if (Shown(main, i)) ++row;
    const int x = box.x + 20, y = box.y + 2 + row * box.rowHeight + box.rowHeight / 2;
    mousemoved(x, y, 0, 0);
    Step();
    EXPECT_EQ(main.selected, MAINITEM_OPTIONS);
    mousemoved(x, y, 1, 0);
    Step();
    EXPECT_EQ(PAUSE_CurrentPage(), &main) << "a click is the button's release";
    mousemoved(x, y, 0, 0);
    Step();
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_OptionsPage());
    // On a slider, the right button steps it up.
    PausePage &options = PAUSE_OptionsPage();
    const PauseBox obox = PAUSE_Layout(options);
    const int crowdRow = OPTITEM_CROWDVOLUME; // no option above it is hidden in a game
    const int cy = obox.y + 2 + crowdRow * obox.rowHeight + obox.rowHeight / 2;
    mousemoved(x, cy, 0, 0);
    Step();
    mousemoved(x, cy, 2, 0);
    Step();
    mousemoved(x, cy, 0, 0);
    Step();
    EXPECT_EQ(gGameOptions.crowdVolume, 36864u + 2048u);
    // The left button outside the box goes back a page, the right one closes the menu.
    mousemoved(2, 2, 1, 0);
    Step();
    mousemoved(2, 2, 0, 0);
    Step();
    EXPECT_EQ(PAUSE_CurrentPage(), &main);
    mousemoved(2, 2, 2, 0);
    Step();
    mousemoved(2, 2, 0, 0);
    Step();
    EXPECT_FALSE(PAUSE_IsOpen());
}

// ---- pages ----------------------------------------------------------------------------------

TEST_F(PauseMenu, QuitOpensOnNoAndYesAbandonsTheGame) {
    OpenMenu();
    PAUSE_MainPage().selected = MAINITEM_QUIT;
    Tap(PAUSEKEY_ENTER);
    ASSERT_EQ(PAUSE_CurrentPage(), &PAUSE_QuitPage());
    EXPECT_EQ(PAUSE_QuitPage().selected, 1);
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_MainPage()) << "\"No\" goes back";
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(PAUSE_QuitPage().selected, 1) << "it opens on \"No\" every time";
    gSounds.clear();
    Tap(PAUSEKEY_DOWN);
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(gSounds.back(), PAUSESOUND_ACCEPT) << "no closing sound for a quit game";
}

TEST_F(PauseMenu, PracticeItemsByPlayMode) {
    const struct {
        uint8_t mode, userPitching;
        int pitchTypes; // 0: the pitch items are hidden
        bool strikeZone;
    } cases[] = {
        {PLAYMODE_DERBY, 0, 10, false},     {PLAYMODE_BATTING, 0, 9, false},
        {PLAYMODE_BATTING, 1, 0, false},    {PLAYMODE_PITCHING, 0, 0, true},
        {PLAYMODE_PITCHBATTER, 0, 0, true}, {PLAYMODE_FIELDING, 0, 0, false},
        {PLAYMODE_GAME, 0, 0, false},
    };
    for (const auto &c : cases) {
        gMatch.playMode = c.mode;
        gMatch.practice.userPitching = c.userPitching;
        PAUSE_Open(0);
        const PausePage &o = PAUSE_OptionsPage();
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(Shown(o, OPTITEM_PITCHTYPE), c.pitchTypes != 0);
        if (c.pitchTypes) {
            EXPECT_EQ(o.items[OPTITEM_PITCHTYPE].choiceCount, c.pitchTypes);
        }
        EXPECT_EQ(Shown(o, OPTITEM_STRIKEZONE), c.strikeZone);
        EXPECT_EQ(Shown(PAUSE_MainPage(), MAINITEM_CHAT), false);
        PAUSE_Close();
    }
}

TEST_F(PauseMenu, PitchStyleKeepsAnUnknownStoredStyle) {
    gMatch.playMode = PLAYMODE_DERBY;
    gMatch.practice.pauseOptions[PRACTICEOPT_PITCHSTYLE] = 3;
    OpenMenu();
    PAUSE_OpenPage(&PAUSE_OptionsPage());
    PausePage &o = PAUSE_OptionsPage();
    EXPECT_EQ(o.items[OPTITEM_PITCHSTYLE].choiceIndex, 3);
    PAUSE_ClosePage();
    gMatch.practice.pauseOptions[PRACTICEOPT_PITCHSTYLE] = 9;
    PAUSE_OpenPage(&o);
    Step();
    EXPECT_EQ(o.items[OPTITEM_PITCHSTYLE].choiceIndex, 3);
    // Five choices round: right from "Tornado" wraps to "Overhand".
    o.selected = OPTITEM_PITCHSTYLE;
    Tap(PAUSEKEY_RIGHT);
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gMatch.practice.pauseOptions[PRACTICEOPT_PITCHSTYLE], 0u);
    // The pitch type stores its table's value: "Real" is 15.
    o.selected = OPTITEM_PITCHTYPE;
    gMatch.practice.pauseOptions[PRACTICEOPT_PITCHTYPE] = 0;
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(gMatch.practice.pauseOptions[PRACTICEOPT_PITCHTYPE], 15u);
}

TEST_F(PauseMenu, ChatLinesHistoryAndTheOtherMachine) {
    gMatch.networkGame = 1;
    OpenMenu();
    EXPECT_TRUE(Shown(PAUSE_MainPage(), MAINITEM_CHAT));
    PAUSE_MainPage().selected = MAINITEM_CHAT;
    Tap(PAUSEKEY_ENTER);
    ASSERT_EQ(PAUSE_CurrentPage(), &PAUSE_ChatPage());
    gTyped = {8}; // Backspace on an empty line
    Step();
    EXPECT_STREQ(PAUSE_Chat().typed, "");
    for (int i = 0; i < 35; ++i)
        gTyped.push_back(uint16_t('a' + i % 26));
    for (int i = 0; i < 35; ++i)
        Step();
    EXPECT_EQ(std::string(PAUSE_Chat().typed).size(), 29u);
    gTyped = {8, 13};
    Step();
    Step();
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].size(), 28u);
    EXPECT_STREQ(PAUSE_Chat().typed, "");
    // A line whose message has no end in it is cut to 29 characters.
    gIncoming = "hello";
    Step();
    // Eleven lines in all: the first goes.
    for (int i = 0; i < 9; ++i) {
        gTyped = {uint16_t('0' + i), 13};
        Step();
        Step();
    }
    std::vector<std::string> lines;
    const ChatHistory &h = PAUSE_Chat();
    for (int i = 0; i < kChatLines; ++i)
        lines.push_back(h.lines[(h.tail + i) % kChatLines]);
    EXPECT_EQ(lines.front(), "hello" + std::string(24, 'x'));
    EXPECT_EQ(lines.back(), "8");
    EXPECT_EQ(h.kinds[h.tail], CHATLINE_REMOTE);
    // The space bar is the pad's Tab too: its space goes into the line, and the help does not
    // come up and stop the typing.
    gTyped = {'g', 'o', ' ', 'b'};
    Step();
    Step();
    Step(PAUSEKEY_TAB);
    Step();
    EXPECT_STREQ(PAUSE_Chat().typed, "go b");
    Tap(PAUSEKEY_ESCAPE);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_MainPage()) << "Escape leaves the chat alone";
}

TEST_F(PauseMenu, ItemsTheGameHides) {
    // The TV camera takes the camera and point-of-view items away.
    gGameOptions.tvCamera = 1;
    PAUSE_Open(0);
    for (int item : {MAINITEM_FIELDINGVIEW, MAINITEM_BATTINGVIEW, MAINITEM_POINTOFVIEW})
        EXPECT_FALSE(Shown(PAUSE_MainPage(), item));
    PAUSE_Close();
    gGameOptions.tvCamera = 0;
    // A season game offers "Quit" between plays only; a single game always.
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gMatch.betweenPlays = 0;
    PAUSE_Open(0);
    EXPECT_FALSE(Shown(PAUSE_MainPage(), MAINITEM_QUIT));
    EXPECT_TRUE(Shown(PAUSE_MainPage(), MAINITEM_FIELDINGVIEW));
    PAUSE_Close();
    gMatch.betweenPlays = 1;
    PAUSE_Open(0);
    EXPECT_TRUE(Shown(PAUSE_MainPage(), MAINITEM_QUIT));
    PAUSE_Close();
    gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
    gMatch.betweenPlays = 0;
    PAUSE_Open(0);
    EXPECT_TRUE(Shown(PAUSE_MainPage(), MAINITEM_QUIT));
    // Nothing recorded yet: no replay.
    EXPECT_FALSE(Shown(PAUSE_MainPage(), MAINITEM_REPLAY));
    EXPECT_FALSE(Shown(PAUSE_MainPage(), MAINITEM_CHAT));
    PAUSE_Close();
    // A network game has no TV camera.
    gMatch.networkGame = 1;
    gGameOptions.tvCamera = 1;
    PAUSE_Open(0);
    EXPECT_EQ(gGameOptions.tvCamera, 0);
    EXPECT_FALSE(Shown(PAUSE_OptionsPage(), OPTITEM_TVCAMERA));
}

TEST_F(PauseMenu, OptionsChangeOnlyForALocalOwner) {
    OpenMenu();
    PAUSE_MainPage().selected = MAINITEM_OPTIONS;
    Tap(PAUSEKEY_ENTER);
    PausePage &o = PAUSE_OptionsPage();
    o.selected = OPTITEM_CROWDVOLUME;
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(gGameOptions.crowdVolume, 36864u - 2048u);
    Step(PAUSEKEY_COARSE1);
    Step(PAUSEKEY_COARSE1 | PAUSEKEY_RIGHT);
    Step(PAUSEKEY_COARSE1);
    EXPECT_EQ(gGameOptions.crowdVolume, 36864u - 2048u + 8192u);
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(gGameOptions.crowdVolume, 65536u);
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gGameOptions.crowdVolume, 65536u) << "held at the maximum";
    o.selected = OPTITEM_ERRORS;
    const uint8_t errors = gGameOptions.errors;
    Tap(PAUSEKEY_RIGHT);
    EXPECT_NE(gGameOptions.errors, errors);
    // The other machine's pad: the volumes and personal switches do not stick.
    gOwn[0] = false;
    o.selected = OPTITEM_CROWDVOLUME;
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(gGameOptions.crowdVolume, 65536u);
    o.selected = OPTITEM_RADARGUN;
    const uint8_t radar = gGameOptions.radarGun;
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gGameOptions.radarGun, radar);
    // The game-wide ones do.
    o.selected = OPTITEM_ERRORS;
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(gGameOptions.errors, errors);
}

// ---- the lineup page ----------------------------------------------------------------------

std::vector<std::vector<int>> gChanges; // {kind 0 substitute / 1 swap, side, a, b}

// Side 0 fields (the visitors bat) with pad 0. Roster 0..8 on the field at their own position
// codes; the bench: pitchers 9, 10 and 13 (13 has pitched), fielders 11 and 12.
class LineupPage : public PauseMenu {
protected:
    void SetUp() override {
        PauseMenu::SetUp();
        MATCH_UseAreas();
        STATS_ClearBoxes();
        gMatch.battingSideNo = 1;
        gMatch.betweenPlays = 1;
        gChanges.clear();
        gPauseCalls.substitute = [](int32_t side, int32_t slot, int32_t n) {
            gChanges.push_back({0, side, slot, n});
            return 1;
        };
        gPauseCalls.swapFielders = [](int32_t side, int32_t a, int32_t b) {
            gChanges.push_back({1, side, a, b});
        };
        const uint32_t codes[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 3, 7, 1};
        for (int side = 0; side < 2; ++side) {
            gMatch.lineups.lineupCount[side] = 14;
            for (int n = 0; n < 14; ++n) {
                LineupEntry *e = LINEUP_Entry(side, n);
                e->words[1] = (e->words[1] & ~(15u << 13)) | (codes[n] << 13);
                std::snprintf(gMatch.lineups.names[side][n], kNameChars, "Player %d", n);
            }
            for (int k = 0; k < 10; ++k) {
                MATCH_Player(side, k)->idWord = uint32_t(k | (side ? ID_SIDE : 0u));
                gMatch.lineups.battingOrder[side][k] = uint8_t(k);
            }
            for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13})
                STATS_CreditGamePlayed(n | side << 5);
        }
        LINEUPPG_State().byBattingOrder = 0;
    }
    void OpenRoster() {
        OpenMenu();
        PAUSE_OpenPage(&LINEUPPG_Page());
        Step();
    }
    static std::vector<int> Candidates() {
        std::vector<int> rows;
        for (int r = 0; r < 14; ++r)
            if (LINEUPPG_Selectable(r)) rows.push_back(r);
        return rows;
    }
};

TEST_F(LineupPage, DesignatedHitterRowsAndWhoMaySwap) {
    gGameOptions.dhThisGame = 1;
    OpenRoster();
    LineupPageState &s = LINEUPPG_State();
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    EXPECT_EQ(s.side, 0);
    EXPECT_STREQ(LINEUPPG_Title(), "Current Lineup");
    EXPECT_EQ(LINEUPPG_LineupRows(), 10);
    for (int row : {1, 9}) { // the pitcher and the designated hitter stay where they are
        s.cursor = row;
        Tap(PAUSEKEY_ALT);
        EXPECT_EQ(s.mode, LINEUPMODE_VIEW) << row;
    }
    s.cursor = 2;
    Tap(PAUSEKEY_ALT);
    ASSERT_EQ(s.mode, LINEUPMODE_SWAP);
    EXPECT_EQ(s.mark, 2);
    EXPECT_EQ(s.cursor, 3);
    EXPECT_STREQ(LINEUPPG_Legend().rows[0].key, "Alt") << "the key the swap is made with";
    std::vector<int> rows;
    for (int r = 0; r < 10; ++r)
        if (LINEUPPG_Selectable(r)) rows.push_back(r);
    EXPECT_EQ(rows, (std::vector<int>{0, 3, 4, 5, 6, 7, 8}));
    Tap(PAUSEKEY_UP);
    Tap(PAUSEKEY_UP);
    EXPECT_EQ(s.cursor, 8) << "up wraps past the mark and the pitcher";
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(gChanges, (std::vector<std::vector<int>>{{1, 0, 2, 8}}));
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    // The side at bat swaps nobody; the other side's lineup offers nothing.
    gMatch.battingSideNo = 0;
    s.cursor = 3;
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    Tap(PAUSEKEY_PAGE1);
    EXPECT_EQ(s.side, 1);
    EXPECT_EQ(s.mode, LINEUPMODE_ROSTER);
    EXPECT_STREQ(LINEUPPG_Title(), "Full Opponent Roster");
    Tap(PAUSEKEY_ENTER);
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    EXPECT_EQ(gChanges.size(), 1u);
}

TEST_F(LineupPage, SubstituteCandidates) {
    OpenRoster();
    LineupPageState &s = LINEUPPG_State();
    // The fielding side's pitcher: pitchers who have not played.
    s.cursor = 1;
    Tap(PAUSEKEY_CTRL);
    ASSERT_EQ(s.mode, LINEUPMODE_SUBSTITUTE);
    EXPECT_STREQ(LINEUPPG_Title(), "Substitute with");
    EXPECT_EQ(Candidates(), (std::vector<int>{9, 10}));
    EXPECT_EQ(s.cursor, 9);
    EXPECT_EQ(s.statPage, kLineupFirstPitchingPage) << "the pitching figures come up";
    Tap(PAUSEKEY_DOWN);
    Tap(PAUSEKEY_DOWN);
    EXPECT_EQ(s.cursor, 10) << "the list stops at its end";
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(gChanges, (std::vector<std::vector<int>>{{0, 0, 1, 10}}));
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    // A fielder's slot: fielders only.
    s.cursor = 3;
    s.statPage = 14;
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(Candidates(), (std::vector<int>{11, 12}));
    Tap(PAUSEKEY_DELETE);
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW) << "Delete cancels the choice";
    // The batting side's pitcher: a pinch hitter may come in for him.
    gMatch.battingSideNo = 0;
    LINEUPPG_SetMode(LINEUPMODE_VIEW);
    s.cursor = 1;
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(Candidates(), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(s.statPage, 14) << "a pitching page stays";
    Tap(PAUSEKEY_ESCAPE);
    // Nobody left: the message holds the page for its steps.
    for (int n : {9, 10})
        STATS_CreditGamePlayed(n);
    OpenRoster();
    s.cursor = 1;
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    EXPECT_EQ(s.message, LINEUPMSG_NOPITCHERS);
    EXPECT_EQ(s.cursor, 1);
    Tap(PAUSEKEY_DOWN);
    EXPECT_EQ(s.cursor, 1) << "input waits while the message shows";
    for (int i = 0; i < kLineupMessageSteps; ++i)
        Step();
    EXPECT_EQ(s.message, LINEUPMSG_NONE);
    Tap(PAUSEKEY_DOWN);
    EXPECT_EQ(s.cursor, 2);
}

TEST_F(LineupPage, AltOnThePitchersListWarmsARelieverUp) {
    gGameOptions.simulation = 1;
    for (int side = 0; side < 2; ++side) {
        int index = 0;
        for (int n : {1, 9, 10, 13})
            gMatch.stats.pitcherIndex[side][n] = uint8_t(index++);
    }
    auto warming = [](int n) {
        return RATINGS_WarmingUp(gMatch.lineups.ratings[0][gMatch.stats.pitcherIndex[0][n]]);
    };
    OpenRoster();
    LineupPageState &s = LINEUPPG_State();
    s.cursor = 1;
    Tap(PAUSEKEY_CTRL);
    ASSERT_EQ(s.mode, LINEUPMODE_SUBSTITUTE);
    ASSERT_EQ(s.cursor, 9);
    s.statPage = 3;
    gSounds.clear();
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(warming(9), 1u);
    EXPECT_EQ(s.statPage, kLineupFirstPitchingPage) << "the status page shows him throwing";
    EXPECT_EQ(gSounds, (std::vector<int32_t>{PAUSESOUND_ACCEPT}));
    EXPECT_EQ(s.mode, LINEUPMODE_SUBSTITUTE) << "the list stays for the choice";
    char status[kInfoTextSize];
    LINEUPPG_StatText(9, 1, status);
    EXPECT_EQ(std::string(status).rfind("Throwing", 0), 0u) << status;
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(warming(9), 0u) << "asked again, he sits down";
    LINEUPPG_StatText(9, 1, status);
    EXPECT_EQ(std::string(status).rfind("Sitting", 0), 0u) << status;
    // Refused without a sound: the pitcher on the mound, and any pitcher in the arcade mode.
    gSounds.clear();
    s.cursor = 1;
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(warming(1), 0u);
    gGameOptions.simulation = 0;
    s.cursor = 10;
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(warming(10), 0u);
    EXPECT_TRUE(gSounds.empty());
    // A fielder's list warms nobody up.
    gGameOptions.simulation = 1;
    Tap(PAUSEKEY_DELETE);
    s.cursor = 3;
    Tap(PAUSEKEY_CTRL);
    ASSERT_EQ(s.mode, LINEUPMODE_SUBSTITUTE);
    s.cursor = 13;
    s.statPage = 3;
    Tap(PAUSEKEY_ALT);
    EXPECT_EQ(warming(13), 0u);
    EXPECT_EQ(s.statPage, 3);
    EXPECT_TRUE(gChanges.empty());
}

TEST_F(LineupPage, OrderToggleKeepsThePlayerAndStatPagesWrap) {
    for (int k = 0; k < 9; ++k)
        gMatch.lineups.battingOrder[0][k] = uint8_t(8 - k);
    OpenRoster();
    LineupPageState &s = LINEUPPG_State();
    s.cursor = 2; // by position: first base
    Tap(PAUSEKEY_COARSE1);
    EXPECT_EQ(s.byBattingOrder, 1);
    EXPECT_EQ(s.cursor, 6);
    EXPECT_EQ(LINEUPPG_SlotOfRow(s.cursor), 2);
    Tap(PAUSEKEY_COARSE1);
    EXPECT_EQ(s.cursor, 2);
    s.statPage = 0;
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(s.statPage, kLineupStatPages - 1);
    Tap(PAUSEKEY_RIGHT);
    EXPECT_EQ(s.statPage, 0);
    // With the designated hitter every slot shows once and the pitcher last, whether the
    // designated hitter's place holds his slot (as the game-day set-up writes it) or a 1 (as
    // the batters are read).
    gGameOptions.dhThisGame = 1;
    s.byBattingOrder = 1;
    const uint8_t gameDay[10] = {7, 3, 8, 9, 5, 2, 6, 0, 4, 9};
    const uint8_t pitcherPlace[10] = {7, 3, 8, 1, 5, 2, 6, 0, 4, 9};
    for (const uint8_t *order : {gameDay, pitcherPlace}) {
        std::memcpy(gMatch.lineups.battingOrder[0], order, 10);
        std::vector<int> slots;
        for (int r = 0; r < 10; ++r)
            slots.push_back(LINEUPPG_SlotOfRow(r));
        EXPECT_EQ(slots, (std::vector<int>{7, 3, 8, 9, 5, 2, 6, 0, 4, 1}));
    }
}

TEST_F(LineupPage, TheMouseSelectsRowsSubstitutesAndLeaves) {
    initmouse();
    setmousescreen(640, 480);
    setmouselimits(0, 0, 640, 480);
    OpenRoster();
    LineupPageState &s = LINEUPPG_State();
    auto at = [&](int32_t x, int32_t y, int32_t buttons) {
        mousemoved(x, y, buttons, 0);
        Step();
    };
    const int32_t y3 = LINEUPPG_RowTop(3) + 2;
    at(100, y3, 0);
    EXPECT_EQ(s.cursor, 3) << "the row under the pointer";
    at(100, y3, 1);
    at(100, y3, 0); // the left button's release: substitute
    EXPECT_EQ(s.mode, LINEUPMODE_SUBSTITUTE);
    EXPECT_EQ(s.mark, 3);
    at(3, 3, 1);
    at(3, 3, 0); // left outside the box: back, which cancels the choice
    EXPECT_EQ(s.mode, LINEUPMODE_VIEW);
    at(3, 3, 2);
    at(3, 3, 0); // right outside: the menu closes
    EXPECT_FALSE(PAUSE_IsOpen());
}

TEST_F(LineupPage, ForcedReplacement) {
    gMatch.battingSideNo = 1; // side 0 takes the field with a pinch hitter on the mound
    PAUSE_OpenLineupPage(0);
    ASSERT_EQ(PAUSE_CurrentPage(), &LINEUPPG_Page());
    EXPECT_TRUE(gMatch.paused);
    LineupPageState &s = LINEUPPG_State();
    Step(); // the step it opened in
    EXPECT_EQ(s.mode, LINEUPMODE_SUBSTITUTE);
    EXPECT_TRUE(s.forced);
    EXPECT_EQ(s.cursor, 9);
    EXPECT_STREQ(LINEUPPG_Title(), "Replace Pinch Hitter with");
    Tap(PAUSEKEY_DELETE);
    EXPECT_EQ(PAUSE_CurrentPage(), &LINEUPPG_Page()) << "Delete is ignored";
    Tap(PAUSEKEY_ESCAPE);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_FALSE(gMatch.paused);
    EXPECT_TRUE(gChanges.empty());
    // Again, and the pitcher is brought in: play resumes at once.
    PAUSE_OpenLineupPage(0);
    Step();
    Tap(PAUSEKEY_DOWN);
    Tap(PAUSEKEY_CTRL);
    EXPECT_EQ(gChanges, (std::vector<std::vector<int>>{{0, 0, 1, 10}}));
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(s.byBattingOrder, 1);
    EXPECT_FALSE(s.forced);
}

// ---- the controller pages ------------------------------------------------------------------

std::vector<int> gReleased, gLinked;

// Pads 0 and 1 present; pad 0 plays for the home side (0), pad 1 for none.
class ControllerPages : public PauseMenu {
protected:
    void SetUp() override {
        PauseMenu::SetUp();
        gReleased.clear();
        gLinked.clear();
        gPauseCalls.deviceAvailable = [](int32_t pad) { return pad < 2 ? 1 : 0; };
        gPauseCalls.releaseFigure = [](int32_t pad) { gReleased.push_back(pad); };
        gPauseCalls.linkFreeFigure = [](int32_t pad) { gLinked.push_back(pad); };
        GAME_SetPadSide(0, 0);
        GAME_SetPadSide(1, PADSIDE_NONE);
        gMatch.pads[0].controlKind = 1;
        gMatch.pads[1].controlKind = 0;
        OpenMenu();
        PAUSE_OpenPage(&PAUSE_ControllerPage());
        Step();
    }
    // Both pads' words in one step, then both released.
    void Both(uint16_t pad0, uint16_t pad1) {
        gWords[1] = pad1;
        Step(pad0);
        gWords[1] = 0;
        Step(0);
    }
};

TEST_F(ControllerPages, PadsMoveAtOnceAndTheFirstExitAppliesForAll) {
    ControllerPageState &s = CTRLPG_State();
    EXPECT_EQ(s.side[0], 0);
    EXPECT_EQ(s.side[1], 2);
    Both(PAUSEKEY_LEFT, PAUSEKEY_LEFT); // pad 0 leaves side 0, pad 1 joins side 1
    EXPECT_EQ(s.side[0], 2);
    EXPECT_EQ(s.side[1], 1);
    Both(PAUSEKEY_RIGHT, PAUSEKEY_DOWN);
    EXPECT_EQ(s.side[0], 0);
    EXPECT_EQ(gMatch.pads[1].controlKind, 1) << "skill modes change at once";
    EXPECT_EQ(GAME_GetPadSide(1), PADSIDE_NONE) << "sides only when the page is left";
    // Pad 1's Delete in the same step as pad 0's Escape: pad 0 comes first and closes all.
    Both(PAUSEKEY_ESCAPE, PAUSEKEY_DELETE);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(GAME_GetPadSide(0), 0);
    EXPECT_EQ(GAME_GetPadSide(1), 1);
    EXPECT_EQ(gReleased, (std::vector<int>{1})) << "side 1 changed; side 0 is as it was";
    EXPECT_EQ(gLinked, (std::vector<int>{0, 1}));
}

TEST_F(ControllerPages, ManagersChooseNoPositionsAndLeavingASideClearsItsFlags) {
    ControllerPageState &s = CTRLPG_State();
    Tap(PAUSEKEY_UP, 1); // no side: its mode stays
    EXPECT_EQ(gMatch.pads[1].controlKind, 0);
    Tap(PAUSEKEY_ENTER, 1); // Enter from a pad without a side does nothing
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_ControllerPage());
    gMatch.pads[0].controlKind = 3; // a Manager
    Tap(PAUSEKEY_ENTER);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_ControllerPage());
    gMatch.pads[0].controlKind = 1;
    Tap(PAUSEKEY_ENTER);
    ASSERT_EQ(PAUSE_CurrentPage(), &PAUSE_PositionPage());
    EXPECT_EQ(s.choosingSide, 0);
    EXPECT_EQ(s.cursor[0], 0);
    EXPECT_EQ(s.cursor[1], kNoPositionCursor);
    // Plays -> never -> neither on the catcher.
    Tap(PAUSEKEY_ENTER);
    EXPECT_TRUE(CTRLPG_Flag(0, 0, 0, 1));
    Tap(PAUSEKEY_ENTER);
    EXPECT_FALSE(CTRLPG_Flag(0, 0, 0, 1));
    EXPECT_TRUE(CTRLPG_Flag(0, 0, 0, 2));
    Tap(PAUSEKEY_ENTER);
    EXPECT_FALSE(CTRLPG_Flag(0, 0, 0, 2));
    // "Never" on third base (down five), then "plays" on first after another pad claimed it.
    for (int i = 0; i < 5; ++i)
        Tap(PAUSEKEY_DOWN);
    Tap(PAUSEKEY_ALT);
    EXPECT_TRUE(CTRLPG_Flag(0, 0, 5, 2));
    gMatch.padPositionMask[0][2 + 1] = 1u << (2 * 4); // pad 4 plays first base
    for (int i = 0; i < 3; ++i)
        Tap(PAUSEKEY_UP);
    Tap(PAUSEKEY_ENTER);
    EXPECT_TRUE(CTRLPG_Flag(0, 0, 2, 1));
    EXPECT_FALSE(CTRLPG_Flag(0, 4, 2, 1)) << "a plays claim is one pad's";
    // Leaving the position page ends it for all; back on the controller page.
    Tap(PAUSEKEY_DELETE);
    Step();
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_ControllerPage());
    // Pad 0 leaves side 0: all its flags of side 0 go.
    Tap(PAUSEKEY_LEFT);
    EXPECT_EQ(s.side[0], 2);
    for (int k = 0; k < 9; ++k)
        EXPECT_FALSE(CTRLPG_Flag(0, 0, k, 1) || CTRLPG_Flag(0, 0, k, 2)) << k;
}

// A network game: the menu's owner (pad 1) moves his pad to no side while pad 0 opens the
// position page. Pad 0's Escape is not the owner's and is ignored; the owner, who takes no part
// on the page, still leaves it with Escape (it held both players on it for good), and from the
// controller page closes the menu.
TEST_F(ControllerPages, TheOwnerWhoTakesNoPartLeavesThePositionPageOfANetworkGame) {
    PAUSE_Close();
    gMatch.networkGame = 1;
    GAME_SetPadSide(1, 1);
    gOwn[1] = false;
    PAUSE_Open(1);
    Step();
    PAUSE_OpenPage(&PAUSE_ControllerPage());
    Step();
    ASSERT_EQ(PAUSE_GetOwnerPad(), 1);
    Tap(PAUSEKEY_RIGHT, 1); // from side 1 to none
    Tap(PAUSEKEY_ENTER);    // pad 0 opens the position page for side 0
    ASSERT_EQ(PAUSE_CurrentPage(), &PAUSE_PositionPage());
    EXPECT_EQ(GAME_GetPadSide(1), PADSIDE_NONE);
    EXPECT_EQ(CTRLPG_State().cursor[1], kNoPositionCursor);
    Tap(PAUSEKEY_ESCAPE);
    Tap(PAUSEKEY_DELETE);
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_PositionPage()) << "not the owner's keys";
    Tap(PAUSEKEY_ESCAPE, 1);
    Step();
    EXPECT_EQ(PAUSE_CurrentPage(), &PAUSE_ControllerPage());
    Tap(PAUSEKEY_ESCAPE, 1);
    EXPECT_FALSE(PAUSE_IsOpen());
}

} // namespace
