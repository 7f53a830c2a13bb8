#include "game/screens/stadsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/stadiums.h"
#include "game/league/stats.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "mkdata/feartwriter.h"
#include "mkdata/shapewriter.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kCell = 40;

// Right until the view stops moving; the offset reached.
int32_t farright(StadSelState &s) {
    for (int i = 0; i < 20; ++i) {
        STADSEL_Button(&s, FEBTN_RIGHT);
        STADSEL_Slide(&s, 1000);
    }
    return s.offset;
}

// Every park's cell shows the picture the data set paints for that park.
TEST(StadiumGrid, EachParkShowsThePictureTheDataSetPaintsForIt) {
    for (int32_t s = 0; s < STADIUM_COUNT; ++s)
        EXPECT_EQ(STADSEL_PictureTag(s), stadiumpicturetag(s)) << "stadium " << s;
    EXPECT_EQ(STADSEL_PictureTag(-1), "");
    EXPECT_EQ(STADSEL_PictureTag(STADIUM_COUNT), "");
}

TEST(StadiumGrid, TheViewStopsAtColumn9BeforeTheUnlockAndReachesColumn11After) {
    StadSelState s;
    STADSEL_Enter(&s, 0, 0, kCell, 0);
    EXPECT_EQ(farright(s), STADSEL_LOCKEDLIMIT);
    EXPECT_EQ(s.offset + s.column, 9);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 9);
    STADSEL_Unlock(&s);
    EXPECT_EQ(farright(s), STADSEL_UNLOCKEDLIMIT);
    EXPECT_EQ(s.offset + s.column, 11);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 35);
    EXPECT_EQ(s.groupX, -8 * kCell);
}

TEST(StadiumGrid, HiddenParksAreClosedUntilTheUnlock) {
    StadSelState s;
    // Entering with a hidden park current: its column in view, the cursor on it, still closed.
    STADSEL_Enter(&s, 22, 0, kCell, 0);
    EXPECT_EQ(s.offset, 7);
    EXPECT_EQ(s.offset + s.column, 10);
    EXPECT_EQ(s.row, 1);
    EXPECT_FALSE(STADSEL_Enabled(s, 22));
    EXPECT_FALSE(STADSEL_InfoAllowed(s)) << "no information for a hidden park";
    STADSEL_Button(&s, FEBTN_LEFT);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 21) << "the cursor moved within the view to column 9";
    s.column = 3;
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    STADSEL_Unlock(&s);
    EXPECT_TRUE(STADSEL_Enabled(s, 23));
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 22);
    s.column = 0;
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 19);
    EXPECT_TRUE(STADSEL_InfoAllowed(s));
}

TEST(StadiumGrid, TheGridSlidesTwoUnitsATickAndRefusesChoicesMeanwhile) {
    StadSelState s;
    STADSEL_Enter(&s, 3, 0, kCell, 0);
    STADSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.offset, 1);
    EXPECT_EQ(s.slideLeft, -kCell);
    STADSEL_Slide(&s, 3);
    EXPECT_EQ(s.groupX, -6);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(s.choice, 3);
    STADSEL_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.offset, 1) << "left and right wait for the slide";
    STADSEL_Slide(&s, 100);
    EXPECT_EQ(s.groupX, -kCell) << "the last step is what is left";
    EXPECT_EQ(s.slideLeft, 0);
    // The slider jumps several columns: one slide over all of them.
    STADSEL_SetOffset(&s, 5);
    EXPECT_EQ(s.slideLeft, -4 * kCell);
    STADSEL_SetOffset(&s, 0);
    EXPECT_EQ(s.offset, 5) << "the slider waits too";
    STADSEL_Slide(&s, 80);
    EXPECT_EQ(s.groupX, -5 * kCell);
    STADSEL_SetOffset(&s, 99);
    EXPECT_EQ(s.offset, STADSEL_LOCKEDLIMIT);
}

TEST(StadiumGrid, BackKeepsTheOldParkOffLine) {
    StadSelState s;
    STADSEL_Enter(&s, 4, 0, kCell, 0);
    STADSEL_Button(&s, FEBTN_DOWN);
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 16);
    EXPECT_EQ(STADSEL_Button(&s, FEBTN_BACK), STADSEL_BACK);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 0), 4);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_CONFIRM, 0), 16);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 1), 16) << "a network game keeps the choice";
}

TEST(StadiumGrid, TheJoinerFollowsTheHostAndCannotChoose) {
    StadSelState s;
    STADSEL_Enter(&s, 2, 0, kCell, 1);
    for (int32_t word : {FEBTN_RIGHT, FEBTN_DOWN, FEBTN_RIGHT, FEBTN_RIGHT, FEBTN_RIGHT})
        STADSEL_Button(&s, word);
    EXPECT_EQ(s.row * 100 + s.column * 10 + s.offset, 20) << "the keys move nothing";
    EXPECT_FALSE(STADSEL_PointAt(&s, 6 + kCell + 10, 50, 47)) << "nor does the pointer";
    EXPECT_EQ(STADSEL_Button(&s, FEBTN_SELECT), STADSEL_NONE);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(s.choice, 2) << "read-only";
    // The host's park with the cursor on it: the view moves only as far as needed, also to
    // column 11, which an unlocked host can show.
    struct Case {
        int32_t host, row, column, offset;
    };
    for (const Case c : {Case{7, 0, 3, 4}, Case{17, 1, 1, 4}, Case{35, 2, 3, 8}, Case{24, 2, 0, 0},
                         Case{99, 2, 0, 0}, Case{-1, 2, 0, 0}}) {
        STADSEL_FollowHost(&s, c.host);
        STADSEL_Slide(&s, 1000);
        EXPECT_EQ(s.row, c.row) << c.host;
        EXPECT_EQ(s.column, c.column) << c.host;
        EXPECT_EQ(s.offset, c.offset) << c.host;
        EXPECT_EQ(s.groupX, -c.offset * kCell) << c.host;
    }
    EXPECT_EQ(s.choice, 24) << "every block's stadium; damaged numbers ignored";
    STADSEL_FollowHost(&s, 30);
    EXPECT_EQ(STADSEL_Leave(s, STADSEL_BACK, 1), 30);
    // Off-line the host's blocks change nothing.
    StadSelState t;
    STADSEL_Enter(&t, 2, 0, kCell, 0);
    STADSEL_FollowHost(&t, 7);
    EXPECT_EQ(t.choice, 2);
}

TEST(StadiumGrid, ThePointerMovesTheCursorOntoOpenParksInView) {
    constexpr int32_t kHeight = 45;
    StadSelState s;
    STADSEL_Enter(&s, 0, 0, kCell, 0);
    const struct {
        int32_t x, y;
        bool hit;
        int32_t row, column;
    } cases[] = {
        {6 + 1, 45 + 1, true, 0, 0},                     // just inside the first picture
        {6, 50, false, 0, 0},                            // its left edge: strict
        {6 + kCell - 6, 50, false, 0, 0},                // its right edge
        {6 + kCell + 10, 45 + kHeight + 10, true, 1, 1}, // row 1, column 1
        {6 + 3 * kCell + 5, 45 + 2 * kHeight + 5, true, 2, 3},
        {6 + 4 * kCell + 5, 50, false, 2, 3}, // column 4 is out of view
        {6 + 5, 45 + 3 * kHeight + 5, false, 2, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(STADSEL_PointAt(&s, c.x, c.y, kHeight), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(s.row, c.row);
        EXPECT_EQ(s.column, c.column);
    }
    // Park 22 current: the view holds columns 7..10, and column 10 is closed until the unlock.
    STADSEL_Enter(&s, 22, 0, kCell, 0);
    ASSERT_EQ(s.offset, 7);
    const int32_t row1 = 45 + kHeight + 5;
    EXPECT_FALSE(STADSEL_PointAt(&s, 6 + 3 * kCell + 5, row1, kHeight)) << "a closed park";
    EXPECT_TRUE(STADSEL_PointAt(&s, 6 + 2 * kCell + 5, row1, kHeight));
    EXPECT_EQ(s.offset + s.column, 9);
    STADSEL_Unlock(&s);
    EXPECT_TRUE(STADSEL_PointAt(&s, 6 + 3 * kCell + 5, row1, kHeight));
    STADSEL_Button(&s, FEBTN_SELECT);
    EXPECT_EQ(s.choice, 22);
    STADSEL_SetOffset(&s, 8);
    EXPECT_FALSE(STADSEL_PointAt(&s, 6 + 2 * kCell + 5, row1, kHeight)) << "while sliding";

    const struct {
        int32_t x, y, word;
    } edges[] = {{2, 50, FEBTN_LEFT},
                 {3, 50, 0},
                 {316, 50, FEBTN_RIGHT},
                 {315, 50, 0},
                 {2, 44, 0},
                 {319, 45 + 3 * kHeight - 1, FEBTN_RIGHT},
                 {319, 45 + 3 * kHeight, 0}};
    for (const auto &e : edges)
        EXPECT_EQ(STADSEL_EdgeButton(e.x, e.y, kHeight), e.word) << e.x << "," << e.y;
}

TEST(StadiumGrid, TheBlockCarriesTheHostsStadiumAlone) {
    uint8_t block[56];
    std::memset(block, 0xAA, sizeof block);
    STADSEL_FillBlock(block, 27);
    EXPECT_EQ(block[40], 27);
    EXPECT_EQ(block[52], STADSEL_BLOCKMARKER);
    EXPECT_EQ(block[48], 0) << "never ready";
    EXPECT_EQ(block[4], 0);
    EXPECT_EQ(STADSEL_BlockStadium(block), 27);
    block[52] = 0;
    EXPECT_EQ(STADSEL_BlockStadium(block), -1) << "no block yet";
    block[52] = 0xFF;
    block[53] = 0xFF;
    EXPECT_EQ(STADSEL_BlockStadium(block), 27) << "the network set-up's block";
    block[40] = 36;
    EXPECT_EQ(STADSEL_BlockStadium(block), -1);
}

} // namespace

namespace {

using StadiumSelectScreen = ScreenTest;

TEST_F(StadiumSelectScreen, KeysChooseAParkAndBackKeepsTheOldOne) {
    // Stadium 4: column 4 in view at offset 1, the cursor on it (the view's last column).
    GAME_SetStadium(4);
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    Tap(10, FEBTN_RIGHT);  // the view slides one column
    Tap(60, FEBTN_SELECT); // park 5
    Tap(80, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 5);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_ACCEPT), codes.end());

    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_DOWN);
    Tap(20, FEBTN_SELECT); // park 17
    Tap(30, FEBTN_BACK);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 5) << "back drops the choice";

    // Enter takes the park the arrows went to, without a select first.
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_DOWN);
    Tap(20, FEBTN_LEFT);
    Tap(30, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 16);
}

// The frame shape round the view's cells: six columns (one left of the view) by three rows,
// each cell's place in its own steps, the selected cell left out and nothing else drawn.
TEST_F(StadiumSelectScreen, TheGridFrameSurroundsEveryCellButTheSelectedOne) {
    constexpr uint32_t kMark = 0x1234;
    constexpr int kSide = 6;
    const std::vector<uint8_t> bank = writeshapebank(
        {{"grid", {makeshapeimage(SHAPE_16, kSide, kSide, std::vector<uint32_t>(36, kMark))}}});
    const shape *frame = findshape(bank.data(), "grid");
    ASSERT_NE(frame, nullptr);
    constexpr int32_t w = 20, h = 10, originX = 30, selColumn = 2, selRow = 1;
    ASSERT_TRUE(setwindow(page));
    clearwindow(0);
    STADSEL_DrawGridFrame(frame, selColumn, selRow, w, h, originX);
    auto at = [&](int x, int y) {
        const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
        return uint32_t(p[0] | p[1] << 8);
    };
    int marked = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            marked += at(x, y) == kMark;
    EXPECT_EQ(marked, 17 * kSide * kSide) << "six columns by three rows less one";
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = -1; c <= 4; ++c) {
            const int x = 2 * (originX + 6 + c * (w + 6)), y = 2 * (45 + r * (h + 3));
            EXPECT_EQ(at(x, y) == kMark && at(x + kSide - 1, y + kSide - 1) == kMark,
                      c != selColumn || r != selRow)
                << "column " << c << " row " << r;
        }
}

int32_t gFed = 0;

TEST_F(StadiumSelectScreen, TheHiddenSequenceOpensTheLastColumns) {
    GAME_SetStadium(9);
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    StadSelHooks hooks{};
    gFed = 0;
    hooks.feedSequence = [](int32_t word, uint32_t) {
        return int32_t(word == FEBTN_EXTRA1 && ++gFed == 1);
    };
    STADSEL_SetHooks(hooks);
    Tap(10, FEBTN_EXTRA1);
    Tap(20, FEBTN_RIGHT);
    Tap(80, FEBTN_SELECT); // column 10 of row 0: park 10
    Tap(100, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    STADSEL_SetHooks({});
    EXPECT_EQ(gHiddenStadiums, 1);
    EXPECT_EQ(GAME_GetStadium(), 10);
}

} // namespace

// ---- the pointer, the network game, a stadium from a save game -------------------------------

#include "game/frontend/fedialog.h"
#include "game/play/matchstate.h"
#include "lib/sys/bytes.h"
#include "lib/sys/mouse.h"

#include <deque>

namespace {

// The pointer as the window thread would report it, from a tick on (ticks from the test's
// start): position in display pixels and the buttons.
struct PointerStep {
    uint32_t tick;
    int32_t x, y, buttons;
};
std::vector<PointerStep> gPointer;
void (*gFrameHook)() = nullptr;

void pointerframe() {
    const uint32_t now = timerticks() - Record().start;
    const PointerStep *last = nullptr;
    for (const auto &p : gPointer)
        if (p.tick <= now) last = &p;
    if (last) mousemoved(last->x, last->y, last->buttons, 0);
    if (gFrameHook) gFrameHook();
}

// One end of a link whose other end the test plays: what this machine sent and what waits for it.
std::deque<std::vector<uint8_t>> gInbox;
std::vector<std::vector<uint8_t>> gSent;
int32_t gHosting = 0;

FENetLink testlink() {
    FENetLink l{};
    l.send = [](const void *data, int32_t n) {
        const auto *b = static_cast<const uint8_t *>(data);
        gSent.emplace_back(b, b + n);
        // The other machine answers each stadium block at once.
        if (gHosting && n == 56)
            gInbox.push_back({FENET_REPLYKIND, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        return n;
    };
    l.receive = [](void *buffer, int32_t size) {
        if (gInbox.empty()) return 0;
        const int32_t n = std::min<int32_t>(size, int32_t(gInbox.front().size()));
        std::memcpy(buffer, gInbox.front().data(), size_t(n));
        gInbox.pop_front();
        return n;
    };
    l.peek = [](void *buffer, int32_t size) {
        if (gInbox.empty()) return 0;
        const int32_t n = std::min<int32_t>(size, int32_t(gInbox.front().size()));
        std::memcpy(buffer, gInbox.front().data(), size_t(n));
        return n;
    };
    l.nextLength = [] { return gInbox.empty() ? 0 : int32_t(gInbox.front().size()); };
    l.dropMessage = [] {
        if (gInbox.empty()) return 0;
        gInbox.pop_front();
        return 1;
    };
    l.failed = [] { return 0; };
    l.fail = [] {};
    l.inputFlag = [] { return gHosting; };
    return l;
}

std::vector<uint8_t> hostblock(int32_t stadium) {
    std::vector<uint8_t> b(56, 0);
    STADSEL_FillBlock(b.data(), stadium);
    putle16(b.data(), FENET_BLOCK56KIND);
    return b;
}

class StadiumSelectPointerAndLink : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initmouse();
        setmouselimits(0, 0, 640, 480);
        mousemoved(0, 0, 0, 0);
        gFEInput.live = 1;
        gPointer.clear();
        gFrameHook = nullptr;
        FEServices services = FE_Services();
        services.musicService = pointerframe;
        FE_SetServices(services);
        gInbox.clear();
        gSent.clear();
        gHosting = 0;
        FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    }
    void TearDown() override {
        STADSEL_SetHooks({});
        FENET_SetLink({});
        gGameOptions.networkLink = 0;
        ScreenTest::TearDown();
    }
};

TEST_F(StadiumSelectPointerAndLink, AClickChoosesTheParkUnderThePointer) {
    GAME_SetStadium(0);
    // The screen draws without its art: cells 62 wide, 45 tall. Park 14 (row 1, column 2) lies at
    // half-resolution x 130..180, y 90..132.
    gPointer = {{5, 300, 210, 0}, {20, 300, 210, 1}, {24, 300, 210, 0}};
    Tap(60, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 14);

    // Resting at the right edge scrolls the view; a click beside every picture chooses nothing.
    Record().script.clear();
    Record().start = timerticks();
    // Six slides of 62 units at 2 a tick: the view stops at offset 6 within 300 ticks.
    gPointer = {{5, 636, 120, 0},
                {300, 2 * 60, 2 * 87, 0},
                {310, 2 * 60, 2 * 87, 1},
                {314, 2 * 60, 2 * 87, 0}};
    Tap(330, FEBTN_SELECT); // the cursor where the view stopped
    Tap(350, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 21) << "the view at its locked limit, the cursor on column 9";
}

TEST_F(StadiumSelectPointerAndLink, TheJoinerTakesTheHostsStadiumFromEveryBlock) {
    FENET_SetLink(testlink());
    StadSelHooks hooks{};
    hooks.hosting = [] { return gHosting; };
    STADSEL_SetHooks(hooks);
    gGameOptions.networkLink = 1;
    GAME_SetStadium(2);
    gFrameHook = [] {
        const uint32_t now = timerticks() - Record().start;
        if (now == 10) gInbox.push_back(hostblock(7));
        if (now == 30) gInbox.push_back(hostblock(31));
        if (now == 40) gInbox.push_back(hostblock(99)); // no copy of the program sends that
    };
    Tap(50, FEBTN_DOWN);
    Tap(60, FEBTN_SELECT); // read-only: refused
    Tap(80, FEBTN_BACK);   // back still sets the host's park in a network game
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 31);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_CANCEL), codes.end());
    for (const auto &m : gSent)
        EXPECT_NE(m.size(), 56u) << "the joiner answers, it sends no block";
}

TEST_F(StadiumSelectPointerAndLink, TheHostSendsItsChoiceWithAChatLineBetween) {
    FENET_SetLink(testlink());
    StadSelHooks hooks{};
    hooks.hosting = [] { return gHosting; };
    STADSEL_SetHooks(hooks);
    gHosting = 1;
    gGameOptions.networkLink = 1;
    GAME_SetStadium(4);
    gFrameHook = [] {
        if (timerticks() - Record().start == 20) {
            std::vector<uint8_t> chat(FENET_CHATBYTES, 0);
            chat[0] = FENET_CHATKIND;
            std::memcpy(chat.data() + 2, "PLAY BALL", 9);
            gInbox.push_back(chat);
        }
    };
    Tap(30, FEBTN_DOWN);
    Tap(40, FEBTN_SELECT); // park 16
    Tap(60, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 16);
    std::vector<int32_t> stadiums;
    for (const auto &m : gSent)
        if (m.size() == 56) {
            EXPECT_EQ(getle16(m.data()), FENET_BLOCK56KIND);
            EXPECT_EQ(getle32(m.data() + 52), uint32_t(STADSEL_BLOCKMARKER));
            stadiums.push_back(int32_t(getle32(m.data() + 40)));
        }
    ASSERT_FALSE(stadiums.empty());
    EXPECT_EQ(stadiums.front(), 4);
    EXPECT_EQ(stadiums.back(), 16);
}

// A click near the slider track's right end moves the view there in one slide, with the step
// sound; the cursor, at the view's first column, then chooses from the new view.
TEST_F(StadiumSelectPointerAndLink, TheSliderMovesTheView) {
    GAME_SetStadium(0);
    // The track: half-resolution (16, 186), 288 long.
    gPointer = {{5, 2 * 290, 2 * 188, 0}, {20, 2 * 290, 2 * 188, 1}, {40, 2 * 290, 2 * 188, 0}};
    Tap(400, FEBTN_SELECT);
    Tap(420, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_GE(GAME_GetStadium(), 5) << "the view's first column near the end";
    EXPECT_LE(GAME_GetStadium(), STADSEL_LOCKEDLIMIT);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_STEP), codes.end());
}

// The menu strip's one column, "STADIUM INFO", clicked: the information screen follows for an
// open park; for a hidden one the request is dropped and the screen goes on.
TEST_F(StadiumSelectPointerAndLink, TheInformationOfAHiddenParkIsNotShown) {
    const struct {
        int32_t stadium, next;
    } cases[] = {{5, FESLOT_STADIUMINFO}, {22, FESLOT_TEAMSELECT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stadium);
        GAME_SetStadium(c.stadium);
        FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
        Record().script.clear();
        Record().start = timerticks();
        gPointer = {{5, 320, 450, 0}, {20, 320, 450, 1}, {50, 320, 450, 0}};
        Tap(150, FEBTN_ACCEPT); // ends the screen where the click did not
        STADSEL_Screen(FESLOT_STADIUMSELECT);
        EXPECT_EQ(FESCREEN_GetNext(), c.next);
    }
}

TEST_F(StadiumSelectPointerAndLink, AStadiumOutOfRangeFromASaveGameIsTheHomeClubsPark) {
    GAME_SetStadium(77);
    gMatch.stats.sideTeam[0] = 5;
    Tap(20, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), GAME_TeamHomeStadium(5));
}

TEST_F(StadiumSelectPointerAndLink, TheUnlockOutlivesAVisitToTheParksInformation) {
    gHiddenStadiums = 1;
    GAME_SetStadium(23);
    FESCREEN_SetPrevious(FESLOT_STADIUMINFO);
    Tap(20, FEBTN_SELECT); // park 23's button is open
    Tap(40, FEBTN_LEFT);
    Tap(60, FEBTN_SELECT);
    Tap(80, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(GAME_GetStadium(), 22);
    EXPECT_EQ(gHiddenStadiums, 1);
    // Coming from anywhere else closes them again.
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
    Record().script.clear();
    Record().start = timerticks();
    Tap(20, FEBTN_RIGHT);
    Tap(40, FEBTN_SELECT);
    Tap(60, FEBTN_ACCEPT);
    STADSEL_Screen(FESLOT_STADIUMSELECT);
    EXPECT_EQ(gHiddenStadiums, 0);
    EXPECT_EQ(GAME_GetStadium(), 22) << "park 23 refused while closed";
}

} // namespace
