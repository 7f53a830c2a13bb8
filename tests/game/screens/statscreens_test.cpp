// The statistics screens on the headless window: keys in, the records and the screens' state
// after, and what the display showed, by colour.
#include "game/screens/leadersscr.h"
#include "game/screens/playerstats.h"
#include "game/screens/statinfo.h"
#include "game/screens/textcache.h"

#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "mkdata/leaguewriter.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kClub = 8;
constexpr uint16_t kYellow = 0xFFE0, kPanel = 0x1A83, kHead = 0x0010;

window *gShown = nullptr;
int32_t gViewFrames = 0; // frames that showed the scouting view's header panel
bool gListOpened = false, gBoxOpened = false;
bool gCacheMade = false; // the lineup card's text cache stood made during a frame

int32_t Count(const window *w, uint16_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            uint16_t v;
            std::memcpy(&v, w->pixels + w->rowtable[y] + w->columntable[x], 2);
            n += v == colour;
        }
    return n;
}

// With STAT_FRAME_DIR set, the display as a picture (P6) under that folder, to look at.
void Keep(const window *w, const char *name) {
    const char *dir = std::getenv("STAT_FRAME_DIR");
    if (!dir) return;
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
    out << "P6\n" << w->width << " " << w->height << "\n255\n";
    for (int32_t y = 0; y < w->height; ++y)
        for (int32_t x = 0; x < w->width; ++x) {
            uint16_t v;
            std::memcpy(&v, w->pixels + w->rowtable[y] + w->columntable[x], 2);
            const char rgb[3] = {char((v >> 11) << 3), char(((v >> 5) & 63) << 2),
                                 char((v & 31) << 3)};
            out.write(rgb, 3);
        }
}

class StatScreens : public ScreenTest {
protected:
    static void SetUpTestSuite() { files_ = new LeagueFiles(MakeLeagueFiles()); }
    static void TearDownTestSuite() { delete files_; }
    void SetUp() override {
        ScreenTest::SetUp();
        std::memset(&gLeague, 0, sizeof gLeague);
        std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
        STOCK_UseImage(files_->players.data());
        ROSTER_ResetToStock();
        std::memcpy(gLeague.cards, files_->cardsVsRight.data(), files_->cardsVsRight.size());
        STATS_LoadTeamBoxes(0, kClub);
        FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
        gShown = display;
        gViewFrames = 0;
        gListOpened = gBoxOpened = gCacheMade = false;
        FEServices services = FE_Services();
        services.musicService = [] {
            ++Record().frames;
            // The view's header panel across the top of the display.
            if (Count(gShown, kPanel, 8, 16, 632, 100) > 20000) ++gViewFrames;
            gListOpened |= FEMENU_FindOpenColumn() != FE_NOCOLUMN;
            gBoxOpened |= FEMENU_BoxState() == FEBOX_LOADSAVE;
            gCacheMade |= TEXTCACHE_Ready(PLAYERSTATS_TextCache());
        };
        FE_SetServices(services);
    }
    void TearDown() override {
        STOCK_Free();
        ScreenTest::TearDown();
    }
    static int32_t Enters() {
        const std::vector<int32_t> codes = SoundCodes();
        return int32_t(std::count(codes.begin(), codes.end(), int32_t(FESOUND_ENTER)));
    }
    static inline LeagueFiles *files_ = nullptr;
};

TEST_F(StatScreens, TheLineupCardTakesASwapFromTheKeys) {
    // The order as the screen shows it: the card's as a game bats it.
    uint8_t before[10];
    LINEUP_GetGameBattingOrder(kClub, before);
    Tap(20, FEBTN_DOWN);
    Tap(30, FEBTN_DOWN);
    Tap(40, FEBTN_ACCEPT); // mark the third batter
    Tap(50, FEBTN_DOWN);
    Tap(60, FEBTN_ACCEPT); // he and the fourth change places
    Tap(70, FEBTN_PAGERIGHT);
    Tap(80, FEBTN_PAGERIGHT); // the pitching page
    Tap(120, FEBTN_BACK);
    PLAYERSTATS_Screen(FESLOT_PLAYERSTATS);
    Keep(display, "lineupcard.ppm");
    const LineupCard &after = gLeague.cards[kClub];
    ASSERT_NE(before[2], before[3]);
    EXPECT_EQ(after.entries[kCardOrder + 2], before[3]);
    EXPECT_EQ(after.entries[kCardOrder + 3], before[2]);
    EXPECT_EQ(after.entries[kCardOrder], before[0]);
    EXPECT_EQ(PLAYERSTATS_Visit().page, LINEUPSCR_PITCHING);
    EXPECT_EQ(PLAYERSTATS_Visit().stock, 1) << "outside a season";
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    EXPECT_TRUE(gCacheMade) << "the pitching page makes the text cache";
    EXPECT_FALSE(TEXTCACHE_Ready(PLAYERSTATS_TextCache())) << "the leave frees it";
    // The pitching page as it was left: the rotation's first row under the cursor (the focus
    // colour behind it), the staff rows beside it.
    EXPECT_GT(Count(display, kHead, 10, 58, 314, 78), 4000);
    EXPECT_EQ(Count(display, kHead, 326, 58, 630, 78), 0);
    EXPECT_GT(Count(display, kPanel, 326, 58, 630, 78), 4000);
}

// A joystick's menu button takes the strip: "LOAD"/"LINEUP" opens its list and "SAVE"/"LINEUP"
// the load/save box, unless the hidden option (byte 96) is set.
TEST_F(StatScreens, TheHiddenOptionSilencesTheCardColumns) {
    for (const bool save : {false, true})
        for (const uint8_t hidden : {uint8_t(0), uint8_t(1)}) {
            gGameOptions.hiddenOption = hidden;
            gListOpened = gBoxOpened = false;
            Record().script.clear();
            Record().start = timerticks();
            Tap(20, FEBTN_MENU);
            if (save) Tap(30, FEBTN_RIGHT);
            Tap(40, FEBTN_SELECT);
            for (uint32_t t = 60; t < 200; t += 20)
                Tap(t, FEBTN_BACK);
            PLAYERSTATS_Screen(FESLOT_PLAYERSTATS);
            EXPECT_EQ(gListOpened, !save && !hidden) << "hidden " << int(hidden);
            EXPECT_EQ(gBoxOpened, save && !hidden) << "hidden " << int(hidden);
        }
}

TEST_F(StatScreens, StatisticInfoFromTheGridSortsAndOpensTheScoutingView) {
    gFEMenu.pending = 71;
    Tap(20, FEBTN_RIGHT);
    Tap(30, FEBTN_DOWN);
    Tap(40, FEBTN_DOWN); // division 1, place 2: club 7
    Tap(50, FEBTN_ACCEPT);
    Tap(60, FEBTN_ACCEPT2); // column mode
    for (uint32_t t = 70; t < 110; t += 10)
        Tap(t, FEBTN_RIGHT);   // column 4, "BA"
    Tap(110, FEBTN_ACCEPT);    // sorted by it
    Tap(120, FEBTN_ACCEPT2);   // row mode
    Tap(130, FEBTN_ACCEPT);    // the first row's scouting view
    Tap(160, FEBTN_PAGERIGHT); // the next player
    Tap(170, FEBTN_LEFT);      // the report tab
    Tap(200, FEBTN_BACK);      // out of the view
    Tap(240, FEBTN_BACK);      // back to the grid
    Tap(260, FEBTN_BACK);      // out
    STATINFO_Screen(FESLOT_STATINFO);
    Keep(display, "statinfo.ppm");
    const StatInfoState &s = STATINFO_Visit();
    EXPECT_EQ(s.club, -1) << "left from the grid";
    EXPECT_EQ(s.table.club, std::string(FE_ClubName(7)));
    EXPECT_EQ(s.column, 4);
    EXPECT_EQ(s.sorted, 1);
    int32_t last = 1 << 30;
    for (const StatInfoRow &row : s.table.rows) {
        EXPECT_LE(row.value[4], last);
        last = row.value[4];
    }
    EXPECT_EQ(Enters(), 2) << "the screen and the view";
    EXPECT_GT(gViewFrames, 10) << "the view was drawn";
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    // Left on the grid, the chosen club's button in yellow.
    EXPECT_GT(Count(display, kYellow, 226, 100, 422, 116), 2000);
}

TEST_F(StatScreens, LeadersMoveAlongTheCategoriesAndCollectTheChosenOne) {
    Tap(20, FEBTN_RIGHT);
    Tap(30, FEBTN_RIGHT); // "RBI"
    Tap(40, FEBTN_ACCEPT);
    Tap(50, FEBTN_EXTRA1); // the second league
    Tap(60, FEBTN_DOWN);
    Tap(90, FEBTN_BACK);
    LEADERS_Screen(FESLOT_LEADERS);
    Keep(display, "leaders.ppm");
    const LeadersState &s = LEADERS_Visit();
    EXPECT_EQ(s.column, 2);
    EXPECT_EQ(s.scope, 1);
    EXPECT_EQ(s.top, 1);
    EXPECT_EQ(s.stock, 1);
    int32_t teams[LEADERS_ROWS], slots[LEADERS_ROWS];
    LEADERS_CollectTop(teams, slots, STAT_RBI, 1, 1);
    EXPECT_TRUE(std::equal(teams, teams + LEADERS_ROWS, gLeaderTeams));
    EXPECT_TRUE(std::equal(slots, slots + LEADERS_ROWS, gLeaderSlots));
    for (int32_t i = 0; i < LEADERS_ROWS; ++i)
        EXPECT_GE(gLeaderTeams[i], 15) << "the second league's clubs";
    // The selected head is drawn in yellow.
    EXPECT_GT(Count(display, kYellow, 468, 44, 540, 66), 1000);
    EXPECT_EQ(Count(display, kYellow, 300, 44, 372, 66), 0) << "the first head is not selected";
}

TEST_F(StatScreens, LeadersTakeTheLeagueKeyAfterTeamSelectsButtonLimit) {
    UseTheButtonLimit(FEBTN_EXTRA1 | FEBTN_EXTRA2);
    Tap(20, FEBTN_EXTRA1); // the second league
    Tap(40, FEBTN_EXTRA1); // both
    Tap(60, FEBTN_BACK);
    LEADERS_Screen(FESLOT_LEADERS);
    EXPECT_EQ(LEADERS_Visit().scope, 2) << "each press of the key steps the league";
    EXPECT_TRUE(ButtonLimitOn()) << "the limit back on leaving";
    int32_t teams[LEADERS_ROWS], slots[LEADERS_ROWS];
    LEADERS_CollectTop(teams, slots, gLeaderCategories[0].stat, 2, LEADERS_Visit().stock);
    EXPECT_TRUE(std::equal(teams, teams + LEADERS_ROWS, gLeaderTeams)) << "collected for both";
}

} // namespace
