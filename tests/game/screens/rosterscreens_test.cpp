// The roster screens in the front end's frame on the memory display, driven by the keyboard's
// words and typed keys: a player created, found on the trade screen's free-agent panel, and a
// computer draft.
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/roster.h"
#include "game/screens/createplayer.h"
#include "game/screens/draft.h"
#include "game/screens/trade.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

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

} // namespace
