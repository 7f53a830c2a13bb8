// The roster screens in the front end's frame on the memory display, driven by the keyboard's
// words and typed keys: a player created, found on the trade screen's free-agent panel, and a
// computer draft.
#include "game/frontend/fetext.h"
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/roster.h"
#include "game/screens/createplayer.h"
#include "game/screens/draft.h"
#include "game/screens/trade.h"
#include "lib/gfx/display.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace {

std::deque<uint16_t> &TypedKeys() {
    static std::deque<uint16_t> keys;
    return keys;
}
// One typed key a call, as the library's idle hook gives them.
uint16_t TypedKey() {
    if (TypedKeys().empty()) return 0;
    const uint16_t key = TypedKeys().front();
    TypedKeys().pop_front();
    return key;
}

class RosterScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gRuns = 0;
        TypedKeys().clear();
        setidlehook(TypedKey);
    }
    void TearDown() override {
        setidlehook(nullptr);
        ScreenTest::TearDown();
    }
    // Team select stands in: it opens the screen once, then ends the front end.
    static int32_t gTarget;
    static int32_t gRuns;
    static void Caller(int32_t) {
        if (gRuns++ == 0)
            FESCREEN_Goto(gTarget);
        else
            gFrontEndExit = 1;
    }
    void Run(int32_t slot, ScreenFunc screen) {
        gTarget = slot;
        gRuns = 0;
        FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
        FESCREEN_SetScreen(slot, screen);
        gScreenList = FELIST_EXHIBITION;
        gScreenListIndex = 0;
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        gFrontEndExit = 0;
        FESCREEN_Loop();
    }
};
int32_t RosterScreens::gTarget = 0;
int32_t RosterScreens::gRuns = 0;

TEST_F(RosterScreens, APlayerCreatedStandsOnTheFreeAgentPanel) {
    LeagueFixture league;
    // The default name "A" is typed over from its first letter; Enter stores and leaves.
    for (char c : std::string("Zed Q"))
        TypedKeys().push_back(uint16_t(c));
    TypedKeys().push_back(13);
    Run(FESLOT_CREATEPLAYER, CREATE_Screen);
    ASSERT_EQ(gLeague.createdIds[0], kFirstCreatedId);
    EXPECT_STREQ(ROSTER_GetCreatedName(0), "Zed Q");
    EXPECT_EQ(INFO_Team(*ROSTER_GetCreatedInfo(0)), 35);
    TradeState s;
    TRADE_Enter(&s);
    ASSERT_GE(s.panels[0].list.count, 1);
    const TradeEntry &first = s.panels[0].list.entries[0];
    EXPECT_EQ(ROSTER_GetSlotPlayerId(first.team, first.slot), kFirstCreatedId);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(codes.front(), FESOUND_ENTER);
    EXPECT_EQ(codes.back(), FESOUND_LEAVE);
}

TEST_F(RosterScreens, EscapeLeavesWithoutStoring) {
    LeagueFixture league;
    TypedKeys() = {'B', 'o', 27};
    Run(FESLOT_CREATEPLAYER, CREATE_Screen);
    EXPECT_EQ(gLeague.createdIds[0], -1);
    EXPECT_EQ(ROSTER_CountPlayers(35), 0);
}

// A name typed at once: its letters reach the key queue while the screen is being entered (here
// before its art loads, from the screen that chose it) and two a frame; none is lost, and the
// Enter that came before the screen is no answer. The real queue and its idle hook.
bool gTypedEarly = false;
void TypeTheNameEarly(int32_t) {
    if (!gTypedEarly) {
        gTypedEarly = true;
        FESCREEN_Goto(FESLOT_CREATEPLAYER);
        putkeyevent(13, 28, 0); // the Enter that chose the screen, still queued
        for (char c : std::string("Bob"))
            putkeyevent(uint16_t(c), 0, 0);
        return;
    }
    gFrontEndExit = 1;
}

TEST_F(RosterScreens, ANameTypedWhileTheScreenIsEnteredKeepsEveryLetter) {
    LeagueFixture league;
    initkeyboard();
    flushkeys();
    setidlehook(inkeytranslated);
    gTypedEarly = false;
    // Two more letters in one frame's time, once the form shows; then Enter stores the player.
    FEServices services = FE_Services();
    static int32_t frames = 0;
    frames = 0;
    services.musicService = [] {
        if (++frames == 40) {
            putkeyevent('b', 0, 0);
            putkeyevent('y', 0, 0);
        }
        if (frames == 80) putkeyevent(13, 28, 0);
    };
    FE_SetServices(services);
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TypeTheNameEarly);
    FESCREEN_SetScreen(FESLOT_CREATEPLAYER, CREATE_Screen);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    gFrontEndExit = 0;
    FESCREEN_Loop();
    ASSERT_EQ(gLeague.createdIds[0], kFirstCreatedId) << "stored by the Enter typed last";
    EXPECT_STREQ(ROSTER_GetCreatedName(0), "Bobby");
    flushkeys();
}

// The menu's DELETE PLAYER on the list: "ARE YOU SURE?" answered with accept deletes the
// highlighted player.
int32_t gMenuFrames = 0;
void ChooseDeleteFromTheMenu() {
    if (++gMenuFrames == 30) FEMENU_DoAction(35, &gFEInput);
}

TEST_F(RosterScreens, DeletingFromTheListThroughTheMenu) {
    LeagueFixture league;
    for (int32_t k = 0; k < 2; ++k) {
        CreateEdit e{};
        CREATE_StartNewOrList(&e, 1);
        ASSERT_EQ(CREATE_StorePlayer(&e), 0);
    }
    std::strcpy(ROSTER_GetCreatedName(1), "Second");
    FEServices services = FE_Services();
    services.musicService = ChooseDeleteFromTheMenu;
    FE_SetServices(services);
    gMenuFrames = 0;
    Tap(60, FEBTN_ACCEPT); // "YES"
    Tap(100, FEBTN_BACK);  // the list is left
    Run(FESLOT_CREATEPLAYER, CREATE_Screen);
    EXPECT_EQ(gLeague.createdIds[0], kFirstCreatedId);
    EXPECT_EQ(gLeague.createdIds[1], -1);
    EXPECT_STREQ(ROSTER_GetCreatedName(0), "Second");
    EXPECT_EQ(ROSTER_CountPlayers(35), 1);
}

TEST_F(RosterScreens, AComputerDraftFromTheKeyboard) {
    LeagueFixture league;
    gGameOptions.gameMode = 1; // the season: the draft goes back to the screen before it
    seedrandom(21);
    Tap(30, FEBTN_LEFT);    // "NO"
    Tap(40, FEBTN_ACCEPT2); // answered: the computer fills both rosters
    Run(FESLOT_DRAFT, DRAFT_Screen);
    EXPECT_EQ(ROSTER_CountPlayers(4), 25);
    EXPECT_EQ(ROSTER_CountPlayers(19), 25);
    EXPECT_EQ(ROSTER_CountPlayers(33) + ROSTER_CountPlayers(34), 50);
    EXPECT_EQ(gGameOptions.expansionDone, 1);
    EXPECT_EQ(gRuns, 2);
}

// The first question ("DO YOU WISH TO PARTICIPATE" / "IN MANUAL DRAFT?") answered NO with a click
// on NO, or with Return once NO is lit: the computer fills both rosters. Should the answer be
// missed, Ctrl later answers YES and the draft is aborted, which stores nothing.
TEST_F(RosterScreens, TheDraftsQuestionTakesAClickOnNoAndReturn) {
    // The box by its layout: "YES" and "NO" centred in the halves of a box 40 wider than its
    // widest line, centred on the 320 x 240 screen, 70 tall, their bars 20 above its foot.
    const int32_t width = FETEXT_Width("DO YOU WISH TO PARTICIPATE") + 40;
    const int32_t left = 160 - width / 2, top = 120 - 35;
    const int32_t noX = 2 * (left + 3 * width / 4), noY = 2 * (top + 70 - 13);
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "a click on NO" : "Return on NO");
        LeagueFixture league;
        gGameOptions.gameMode = 1;
        gGameOptions.expansionDone = 0;
        Record() = ScreenRecord{};
        Record().start = timerticks();
        UsePointer(4, 4);
        if (click) {
            Click(30, noX, noY);
        } else {
            Tap(20, FEBTN_LEFT);
            Tap(30, FEBTN_ACCEPT);
        }
        Tap(400, FEBTN_RIGHT);
        Tap(410, FEBTN_ACCEPT2); // YES: a manual draft
        Tap(420, FEBTN_LEFT);
        Tap(430, FEBTN_ACCEPT2); // the second club: the person's turn first
        Tap(440, FEBTN_BACK);    // "ABORT DRAFT?"
        Tap(450, FEBTN_ACCEPT2); // YES
        Run(FESLOT_DRAFT, DRAFT_Screen);
        EXPECT_EQ(gGameOptions.expansionDone, 1) << "the computer drafted";
        EXPECT_EQ(ROSTER_CountPlayers(4), 25);
        EXPECT_EQ(ROSTER_CountPlayers(19), 25);
    }
}

// The draft's pointer controls in the frame: the pool's page arrow takes the focus to the pool,
// and a click at the foot of the pool's scroll bar puts the cursor on the pool's last player,
// on the sixth row. The display's cursor bars on the pool's rows, before and after.
window *gPoolDisplay = nullptr;
void (*gFixtureMusic)() = nullptr;
constexpr uint32_t kShotTicks[2] = {55, 80};
std::vector<std::array<int32_t, 6>> gPoolBars;
void ShootThePoolRows() {
    gFixtureMusic();
    const uint32_t now = timerticks() - Record().start;
    if (gPoolBars.size() >= 2 || now < kShotTicks[gPoolBars.size()]) return;
    // The pool's rows: 120 x 12 at x 168, from y 110, 122, 137, 150, 166, 179.
    constexpr int32_t rowY[6] = {110, 122, 137, 150, 166, 179};
    std::array<int32_t, 6> lit{};
    const uint32_t highlight = gFEInterfaceColours.highlight;
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t y = 2 * rowY[r] + 2; y < 2 * rowY[r] + 22; ++y)
            for (int32_t x = 2 * 168 + 4; x < 2 * 288 - 4; ++x) {
                const uint8_t *p =
                    gPoolDisplay->pixels + gPoolDisplay->rowtable[y] + gPoolDisplay->columntable[x];
                lit[r] += uint32_t(p[0] | p[1] << 8) == highlight;
            }
    gPoolBars.push_back(lit);
}

TEST_F(RosterScreens, TheDraftsPoolBarAndPageArrowTakeClicks) {
    LeagueFixture league;
    gGameOptions.gameMode = 1;
    const int32_t depth = screendepthbits;
    screendepthbits = 16;
    gPoolDisplay = display;
    gPoolBars.clear();
    FEServices services = FE_Services();
    gFixtureMusic = services.musicService;
    services.musicService = ShootThePoolRows;
    FE_SetServices(services);
    UsePointer(320, 40);
    Tap(10, FEBTN_ACCEPT2); // "YES": a manual draft
    Tap(20, FEBTN_LEFT);
    Tap(30, FEBTN_ACCEPT2);      // the second club named: the person drafts for team 4
    Click(40, 2 * 185, 2 * 87);  // the pool's first page arrow (x 180, y 82)
    Click(60, 2 * 300, 2 * 176); // the foot of the pool's bar (x 296, y 120, 58 long)
    Tap(90, FEBTN_BACK);         // "ABORT DRAFT?"
    Tap(100, FEBTN_ACCEPT2);     // "YES"
    Run(FESLOT_DRAFT, DRAFT_Screen);
    screendepthbits = depth;
    EXPECT_EQ(gRuns, 2) << "the draft aborted";
    ASSERT_EQ(gPoolBars.size(), 2u);
    const int32_t full = 232 * 20;
    EXPECT_GT(gPoolBars[0][0], full / 2) << "the focused pool's cursor on its first row";
    EXPECT_EQ(gPoolBars[0][5], 0);
    EXPECT_GT(gPoolBars[1][5], full / 2) << "the cursor on the sixth row after the bar's click";
    EXPECT_EQ(gPoolBars[1][0], 0);
    EXPECT_EQ(gGameOptions.expansionDone, 0) << "nothing stored";
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_STEP), codes.end())
        << "the page arrow's step";
}

} // namespace
