// The network and modem set-up screens run whole on the virtual clock: keys from a script, the
// pointer from a script of presses, typed characters through the idle hook, and the display read
// back while the screen shows.
#include "game/net/modemsetup.h"
#include "game/net/netsetup.h"

#include "game/frontend/fedialog.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/gamelineup.h"
#include "game/league/leaguefixture.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/league/writtenleague.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "game/screens/screenfixture.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pointer's script: from tick on (ticks from the test's start) the pointer at a display
// pixel with the left button down or up.
struct PointerStep {
    uint32_t tick;
    int32_t x, y, buttons;
};
std::deque<PointerStep> gPointer;
// Characters typed, each from its tick on, one taken a read.
std::deque<std::pair<uint32_t, uint16_t>> gTyped;
// What the display held at a chosen tick (copied once, while the screen showed).
uint32_t gShotTick = 0;
std::vector<uint16_t> gShot;
// The keyboard's pad scan, off while text is typed (its words then read 0), and whether the
// screen had to be ended from outside.
bool gKeyboardOff = false, gWatchdog = false;
// The message boxes that opened, in order.
std::vector<int32_t> gBoxes;

uint16_t TypedKey() {
    if (gTyped.empty() || gTyped.front().first > timerticks() - Record().start) return 0;
    const uint16_t key = gTyped.front().second;
    gTyped.pop_front();
    return key;
}

void Frame() {
    ++Record().frames;
    const uint32_t now = timerticks() - Record().start;
    // A screen still up long after its script: Escape and back, so that a field that never
    // closed fails the test rather than holding it for ever.
    if (now >= 1000 && now % 50 == 0) {
        gWatchdog = true;
        gKeyboardOff = false;
        gTyped.push_back({0, 27});
        Record().script.push_back({now, FEBTN_BACK});
        Record().script.push_back({now + 2, 0});
    }
    while (!gPointer.empty() && gPointer.front().tick <= now) {
        const PointerStep &p = gPointer.front();
        mousemoved(p.x, p.y, p.buttons, 0);
        gPointer.pop_front();
    }
    const int32_t box =
        FEMENU_BoxState() == FEBOX_DIALOG && !gFEDialog.panel.closed ? gFEDialog.message : 0;
    if (box && (gBoxes.empty() || gBoxes.back() != box)) gBoxes.push_back(box);
    if (gShotTick && now >= gShotTick && gShot.empty()) {
        const window &d = displaywindowrec;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                uint16_t p;
                std::memcpy(&p, d.pixels + d.rowtable[y] + d.columntable[x], sizeof p);
                gShot.push_back(p);
            }
    }
}

class SetupScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        league = std::make_unique<LeagueFixture>();
        // Leaving network set-up loads the lineup cards of the data set.
        LeagueFixtureDir(); // written first: its check sets the path hook of its own
        LEAGUE_SetPathHook(LeagueFixturePath);
        MATCH_UseAreas();
        initmouse();
        setmouselimits(0, 0, 640, 480);
        mousemoved(0, 0, 0, 0);
        gFEInput.live = 1;
        FEServices services = FE_Services();
        services.musicService = Frame;
        services.keyboardOff = [] { gKeyboardOff = true; };
        services.keyboardOn = [] { gKeyboardOff = false; };
        services.readDevice = [](int32_t device) -> uint16_t {
            uint16_t word = 0;
            const uint32_t now = timerticks() - Record().start;
            for (const auto &[tick, w] : Record().script)
                if (device == 0 && tick <= now) word = w;
            return gKeyboardOff ? 0 : word;
        };
        FE_SetServices(services);
        setidlehook(TypedKey);
        gPointer.clear();
        gTyped.clear();
        gShot.clear();
        gBoxes.clear();
        gShotTick = 0;
        gKeyboardOff = gWatchdog = false;
        gNetHostSettings = NetHostSettings{};
        gModemSettings = ModemSettings{};
    }
    void TearDown() override {
        setidlehook(nullptr);
        NETSETUP_SetInputFlag(nullptr);
        league.reset();
        LEAGUE_SetPathHook(nullptr);
        STATS_UseArea(nullptr);
        LINEUP_UseArea(nullptr);
        ScreenTest::TearDown();
    }
    // A press and release of the left button at a half-resolution point (the screens' grid).
    // (Held for hold ticks: from 10 on, a held button clicks again.)
    static void ClickAt(uint32_t tick, int32_t x, int32_t y, uint32_t hold = 3) {
        gPointer.push_back({tick, 2 * x, 2 * y, 0});
        gPointer.push_back({tick + 1, 2 * x, 2 * y, 1});
        gPointer.push_back({tick + 1 + hold, 2 * x, 2 * y, 0});
    }
    static void Type(uint32_t tick, const char *text) {
        for (const char *c = text; *c; ++c, tick += 2)
            gTyped.push_back({tick, uint16_t(uint8_t(*c))});
    }
    // Pixels of one colour inside a half-resolution rectangle of the display copied.
    static int32_t Count(uint16_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
        int32_t n = 0;
        for (int32_t py = 2 * y; py < 2 * (y + h) && !gShot.empty(); ++py)
            for (int32_t px = 2 * x; px < 2 * (x + w); ++px)
                n += gShot[size_t(py) * 640 + size_t(px)] == colour;
        return n;
    }
    std::unique_ptr<LeagueFixture> league;
};

// ---- network set-up ---------------------------------------------------------------------------

// The host's value cells: row r at (228, 56 + 10 r), 67 x 10; the stadium's name below them.
constexpr int32_t kValueX = 228, kValueY = 56, kValueW = 67, kRows = 8;
constexpr uint16_t kWhite = 0xFFFF, kGrey = 0x94B2;

// Both roles click every value cell once, then leave through "CLOSE CONNECTION?".
TEST_F(SetupScreen, TheJoinersValuesAreGreyAndItsClicksOnThemDoNothing) {
    struct Case {
        int32_t host;
        uint32_t length, dh, others; // the settings after the clicks
    } const cases[] = {{0, 4, 2, 1}, {1, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        Record().script.clear();
        Record().start = timerticks();
        gShot.clear();
        gNetHostSettings = NetHostSettings{};
        // Dark cells (the scheme's colours, which the art would give, start white).
        gFEScreenColours = {0x2104, 0x1082, 0xF5C0};
        NETSETUP_SetInputFlag(c.host ? [] { return int32_t(1); } : [] { return int32_t(0); });
        gGameOptions.networkLink = 1;
        gScreenList = FELIST_NETWORK;
        gScreenListIndex = 1;
        for (int32_t r = 0; r < kRows; ++r)
            ClickAt(60 + 12 * uint32_t(r), kValueX + 30, kValueY + 10 * r + 5);
        gShotTick = 200;
        Tap(220, FEBTN_BACK);
        Tap(260, FEBTN_ACCEPT); // "YES"
        NETSETUP_Screen(FESLOT_NETWORK);
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
        EXPECT_EQ(gNetHostSettings.length, c.length);
        EXPECT_EQ(gNetHostSettings.options[0], c.dh);
        for (int32_t k = 1; k < NETSETUP_OPTIONS; ++k)
            EXPECT_EQ(gNetHostSettings.options[k], c.others) << "option " << k;
        // The values as drawn: grey for the joiner, white for the host.
        ASSERT_FALSE(gShot.empty());
        const int32_t grey = Count(kGrey, kValueX, kValueY, kValueW, 10 * kRows);
        const int32_t white = Count(kWhite, kValueX, kValueY, kValueW, 10 * kRows);
        const int32_t park = Count(kGrey, 158, 151, 137, 10);
        if (c.host) {
            EXPECT_EQ(grey, 0);
            EXPECT_GT(white, 50);
            EXPECT_EQ(park, 0);
        } else {
            EXPECT_GT(grey, 50);
            EXPECT_EQ(white, 0);
            EXPECT_GT(park, 10) << "the stadium's name too";
        }
    }
}

// Page right steps this machine's own club; the host's new club brings its park along.
TEST_F(SetupScreen, EachMachineStepsItsOwnClubAndTheHostsMovesTheStadium) {
    ASSERT_NE(GAME_TeamHomeStadium(6), 20);
    struct Case {
        int32_t host, home, visitors, stadium;
    } const cases[] = {{1, 6, 9, GAME_TeamHomeStadium(6)}, {0, 5, 10, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        Record().script.clear();
        Record().start = timerticks();
        FEGAME_Setup(5, 9, -1, -1, -1, -1, -1);
        GAME_SetStadium(20);
        NETSETUP_SetInputFlag(c.host ? [] { return int32_t(1); } : [] { return int32_t(0); });
        gGameOptions.networkLink = 1;
        gScreenList = FELIST_NETWORK;
        gScreenListIndex = 1;
        Tap(60, FEBTN_PAGERIGHT);
        Tap(100, FEBTN_BACK);
        Tap(140, FEBTN_ACCEPT); // "YES"
        NETSETUP_Screen(FESLOT_NETWORK);
        EXPECT_EQ(GAME_GetSideTeam(0), c.home);
        EXPECT_EQ(GAME_GetSideTeam(1), c.visitors);
        EXPECT_EQ(GAME_GetStadium(), c.stadium);
    }
}

// ---- modem set-up -----------------------------------------------------------------------------

// The phone number's field, the init string's field, the option cells and the list's rows.
constexpr int32_t kNumberX = 200, kNumberY = 75;
constexpr int32_t kInitX = 60, kInitY = 190;
constexpr int32_t kOptionX = 260, kOptionY = 95 + 7;
constexpr int32_t kListX = 60, kListY = 89 + 7;

void EnterModemScreen() {
    gScreenList = FELIST_NETWORK; // back goes to team select
    gScreenListIndex = 1;
    MODEM_Screen(FESLOT_MODEM);
}

TEST_F(SetupScreen, ModemValuesAreKeptFromOneVisitToTheNext) {
    // First visit: the model on the list's fourth row, a number typed (its letters dropped), a
    // string edited, the port stepped twice and the phone type once.
    ClickAt(50, kListX, kListY + 14 * 3);
    ClickAt(70, kNumberX, kNumberY);
    Type(80, "555x12");
    Type(100, "\r");
    ClickAt(120, kInitX, kInitY);
    Type(130, "&F");
    Type(140, "\r");
    ClickAt(160, kOptionX, kOptionY);
    ClickAt(175, kOptionX, kOptionY);
    ClickAt(190, kOptionX, kOptionY + 3 * 18);
    Tap(230, FEBTN_BACK);
    EnterModemScreen();
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    const std::string init = std::string(NET_ModemEntry(3).init) + "&F";
    EXPECT_EQ(gModemSettings.selected, 3);
    EXPECT_STREQ(gModemSettings.number, "55512");
    EXPECT_EQ(std::string(gModemSettings.init), init);
    EXPECT_EQ(gModemSettings.options[0], 2u);
    EXPECT_EQ(gModemSettings.options[3], 1u);
    EXPECT_EQ(gFECharSpacing, 832); // the screen's font spacing words
    EXPECT_EQ(gFELineSpacing, 330);

    // Second visit: the screen starts from what was kept. Down steps from the kept row, a
    // click steps the kept port, and the kept text stays as it was.
    Record().script.clear();
    Record().start = timerticks();
    Tap(50, FEBTN_DOWN);
    ClickAt(80, kOptionX, kOptionY);
    Tap(120, FEBTN_BACK);
    EnterModemScreen();
    EXPECT_EQ(gModemSettings.selected, 4);
    EXPECT_STREQ(gModemSettings.init, NET_ModemEntry(4).init) << "the new row's string";
    EXPECT_STREQ(gModemSettings.number, "55512");
    EXPECT_EQ(gModemSettings.options[0], 3u);
    EXPECT_EQ(gModemSettings.options[3], 1u);
}

TEST_F(SetupScreen, AClickEndsAnOpenFieldAndKeepsItsText) {
    for (const bool number : {true, false}) {
        SCOPED_TRACE(number ? "phone number" : "init string");
        Record().script.clear();
        Record().start = timerticks();
        gModemSettings = ModemSettings{};
        gTyped.clear(); // the last round's character, never taken
        // The press that opens the field is held past the time a held button clicks again.
        ClickAt(50, number ? kNumberX : kInitX, number ? kNumberY : kInitY, 20);
        Type(75, "123");
        // A click away from every field and button (the panel's left margin) ends the entry.
        ClickAt(90, 8, 140);
        // Characters typed now are not the field's, and the screen takes clicks and keys again.
        Type(110, "9");
        ClickAt(130, kOptionX, kOptionY);
        Tap(170, FEBTN_BACK);
        EnterModemScreen();
        EXPECT_STREQ(number ? gModemSettings.number : gModemSettings.init, "123");
        EXPECT_EQ(gModemSettings.options[0], 1u) << "the port stepped after the click";
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT) << "back left the screen";
        if (!number) {
            EXPECT_STREQ(gModemSettings.number, "") << "nothing typed went to the other field";
        }
    }
}

// Enter ends the field and is still down as the keys come back to the screen: it is not also
// the screen's accept (which leaves it), and the keys work the screen afterwards.
TEST_F(SetupScreen, TheEnterThatEndsAFieldStaysInTheField) {
    ClickAt(50, kNumberX, kNumberY);
    Type(70, "55");
    Type(90, "\r");
    Record().script.push_back({89, FEBTN_ACCEPT}); // the key held across the end of the entry
    Record().script.push_back({100, 0});
    ClickAt(130, kOptionX, kOptionY);
    Tap(170, FEBTN_BACK);
    EnterModemScreen();
    EXPECT_STREQ(gModemSettings.number, "55");
    EXPECT_EQ(gModemSettings.options[0], 1u) << "the screen was still up after the Enter";
    EXPECT_FALSE(gWatchdog) << "back left the screen: the keys came back";
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
}

// "DIAL" from the menu (the strip's second column) without a number, or without a model, opens
// nothing and says so with box 26.
TEST_F(SetupScreen, DiallingWithoutANumberShowsItsBox) {
    for (const bool model : {true, false}) {
        SCOPED_TRACE(model ? "a modem chosen" : "no model");
        Record().script.clear();
        Record().start = timerticks();
        gBoxes.clear();
        gModemSettings = ModemSettings{};
        if (model) Tap(40, FEBTN_DOWN); // the first modem
        Tap(80, FEBTN_MENU);
        Tap(100, FEBTN_RIGHT);
        Tap(120, FEBTN_SELECT);
        Tap(220, FEBTN_ACCEPT); // its OK
        Tap(260, FEBTN_BACK);
        EnterModemScreen();
        EXPECT_EQ(gModemSettings.selected, model ? 1 : -1);
        ASSERT_FALSE(gBoxes.empty());
        EXPECT_EQ(gBoxes.back(), 26) << "the boxes: " << ::testing::PrintToString(gBoxes);
        EXPECT_EQ(gGameOptions.networkLink, 0);
        EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    }
}

} // namespace
