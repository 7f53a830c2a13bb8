// The statistics screens on the real window: from a screen with the main menu bar, a second X
// client takes the strip's STATS column with the pointer (the keyboard's front-end map has no
// menu key) and chooses with the keys: the statistic information's club grid, a club's table,
// the scouting view opened from it; the league leaders; then, from the controller screen's
// menu, the lineup card, a swap in its order and the scouting view opened from it. Pictures are
// taken from outside the program (the X server's pixels).
// RealClock: StatScreensUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/screens/leadersscr.h"
#include "game/screens/playerstats.h"
#include "game/screens/screens.h"
#include "game/screens/statinfo.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/install.h"
#include "mkdata/scoutwriter.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include "xvfbchild.h"
#include "xvfbtools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby statistics test";
constexpr int32_t kClub = 8;

uint64_t gWindow = 0;
fs::path gShots;
std::string gDataPath;

// One step of the script: a key, a click on a strip column (of n), a picture, or the end; each
// waits `after` frames after the step before it, and for its screen to be the current one.
struct Step {
    enum Kind { KEY, CLICK, SHOT, END } kind;
    const char *what; // key symbol, or picture name
    int32_t column, columns;
    int32_t after;
    int32_t slot; // the screen the step waits for (0: any)
};
std::vector<Step> gScript;
size_t gNext = 0;
int32_t gSince = 0, gHeld = -1;
const char *gHeldKey = nullptr;
int32_t gPointerAt = -1;
int32_t gEnd = 0;

void Shot(const char *name) {
    std::vector<uint32_t> pixels;
    if (!testsupport::xgrab(gWindow, 640, 480, pixels)) {
        std::printf("picture %s not taken\n", name);
        return;
    }
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    std::ofstream out(gShots / name, std::ios::binary);
    out << "P6\n640 480\n255\n";
    for (uint32_t p : pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
    std::printf("picture %s colours=%d at screen %d\n", name, int(colours.size()),
                int(FESCREEN_GetCurrent()));
}

// The script runs once a frame (the front end's music service).
int32_t gFrames = 0;
void Hand() {
    ++gSince;
    if (++gFrames % 1000 == 0)
        std::printf("frame %d step %d screen %d\n", int(gFrames), int(gNext),
                    int(FESCREEN_GetCurrent()));
    // A key is held six frames.
    if (gHeldKey && --gHeld == 0) {
        testsupport::xsendkey(gWindow, gHeldKey, false);
        gHeldKey = nullptr;
    }
    if (gPointerAt >= 0) {
        // Pressed ten frames after the move, let go 26 frames later, as a hand does.
        const Step &s = gScript[gNext - 1];
        const int32_t x = 2 * (160 + FEMENU_ColumnOffset(s.columns, s.column));
        if (gPointerAt == 26) testsupport::xsendbutton(gWindow, x, 2 * 225, 1, true);
        if (gPointerAt == 0) testsupport::xsendbutton(gWindow, x, 2 * 225, 1, false);
        --gPointerAt;
    }
    if (gNext < gScript.size() && !gHeldKey && gPointerAt < 0) {
        const Step &s = gScript[gNext];
        if (gSince >= s.after && (s.slot == 0 || FESCREEN_GetCurrent() == s.slot)) {
            switch (s.kind) {
            case Step::KEY:
                testsupport::xsendkey(gWindow, s.what, true);
                gHeldKey = s.what;
                gHeld = 6;
                break;
            case Step::CLICK:
                testsupport::xmovepointer(
                    gWindow, 2 * (160 + FEMENU_ColumnOffset(s.columns, s.column)), 2 * 225);
                gPointerAt = 36;
                break;
            case Step::SHOT: Shot(s.what); break;
            case Step::END: gEnd = 1; break;
            }
            ++gNext;
            gSince = 0;
        }
    }
    systemtask(0);
}

Step Key(const char *key, int32_t slot, int32_t after = 20) {
    return {Step::KEY, key, 0, 0, after, slot};
}
Step Click(int32_t column, int32_t columns, int32_t slot) {
    return {Step::CLICK, nullptr, column, columns, 30, slot};
}
Step Picture(const char *name, int32_t slot) {
    return {Step::SHOT, name, 0, 0, 40, slot};
}

// The screen the menus are taken from: the main menu's bar first, the controller screen's when
// the lineup card is next. Each visit reports the screens' state before it.
constexpr int32_t kHub = FESLOT_SEASON;
int32_t gVisits = 0;
int16_t gCardBefore[2];
void Hub(int32_t) {
    ++gVisits;
    std::printf("hub visit %d, step %d\n", int(gVisits), int(gNext));
    if (gVisits == 2) {
        const StatInfoState &s = STATINFO_Visit();
        std::printf("statinfo club %d table '%s' sorted %d\n", int(s.club), s.table.club,
                    int(s.sorted));
    } else if (gVisits == 3) {
        const LeadersState &s = LEADERS_Visit();
        std::printf("leaders column %d first %d scope %d\n", int(s.column), int(s.first),
                    int(s.scope));
    } else if (gVisits == 4) {
        const LineupScreen &r = PLAYERSTATS_Visit();
        const int16_t *order = gLeague.cards[kClub].entries + kCardOrder;
        std::printf("lineup club %d page %d card before %d %d after %d %d\n", int(r.club),
                    int(r.page), int(gCardBefore[0]), int(gCardBefore[1]), int(order[2]),
                    int(order[3]));
    }
    if (gEnd || gVisits > 3) {
        gFrontEndExit = 1;
        return;
    }
    FEART_OpenScreenArchive(1);
    FESCREEN_Enter(FEART_ScreenArchive());
    FESCREEN_ShowPointer();
    FEMENU_Setup(gVisits == 3 ? FESLOT_CHOOSECONTROLLER : FESLOT_TEAMSELECT, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FEMENU_BeginDraw();
    FETEXT_SelectCommonFont(0);
    FETEXT_PrintCentred(160, 110, "STATISTICS", 2);
    FEMENU_EndDraw();
    int32_t exitCounter = -1, done = 0, result = FE_NOCHOICE;
    while (!done && !gEnd) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        FEMENU_Update(input, &result, &exitCounter);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    if (gEnd) gFrontEndExit = 1;
}

const char *DataFile(const char *name) {
    static std::string joined;
    joined = gDataPath + "/" + name;
    return joined.c_str();
}

} // namespace

TEST(StatScreensUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_stats"), "");
    gDataPath = installfolder(data.root.string(), "DATAPATH:");
    ASSERT_EQ(WriteScoutReports(gDataPath, installfolder(data.root.string(), "FRONTENDPATH:")), "");
    std::printf("data set written\n");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    setidlehook(inkeytranslated);
    StartChildFrontEnd([](FEServices &s) { s.musicService = Hand; });
    TEXT_SetWidthFunction(textpixels); // names fitted in the font they are drawn in, as at start-up
    LEAGUE_SetPathHook(DataFile);
    ASSERT_EQ(STOCK_Load0(DataFile(kStockFileName)), 1);
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    gGameOptions.leagueKind = 0;
    gGameOptions.gameMode = 0;
    STATS_LoadTeamBoxes(0, kClub);
    SCREENS_Install();
    uint8_t order[10];
    LINEUP_GetGameBattingOrder(kClub, order); // the order as the screen shows it
    gCardBefore[0] = order[2];
    gCardBefore[1] = order[3];
    gWindow = FindChildWindow(kTitle);
    ASSERT_NE(gWindow, 0u) << "the window is not on the X screen";
    testsupport::xfocus(gWindow);
    gShots = std::getenv("FE_STATS_DIR") ? fs::path(std::getenv("FE_STATS_DIR")) : data.root;

    const int32_t info = FESLOT_STATINFO, leaders = FESLOT_LEADERS, card = FESLOT_PLAYERSTATS;
    gScript = {// STATS, then ALL TEAMS (the list's third item from the top).
               Click(0, 5, kHub),
               Key("Down", kHub),
               Key("Down", kHub),
               Key("Return", kHub),
               Picture("stats_grid.ppm", info),
               Key("Right", info),
               Key("Down", info),
               Key("Down", info),
               Key("Return", info),
               Key("Down", info),
               Key("Down", info),
               Picture("stats_table.ppm", info),
               Key("Return", info),
               Key("2", info, 60),
               Key("Left", info),
               Picture("stats_scouting.ppm", info),
               Key("Escape", info, 40),
               Key("Escape", info, 40),
               Key("Escape", info, 40),
               // STATS, then LEAGUE LEADERS (the last item).
               Click(0, 5, kHub),
               Key("Down", kHub),
               Key("Down", kHub),
               Key("Down", kHub),
               Key("Return", kHub),
               Key("Right", leaders, 40),
               Key("Right", leaders),
               Key("Return", leaders),
               Picture("stats_leaders.ppm", leaders),
               Key("Escape", leaders),
               // The controller screen's LINEUP CARD, then HOME.
               Click(1, 4, kHub),
               Key("Return", kHub),
               Key("Down", card, 40),
               Key("Down", card),
               Key("Return", card),
               Key("Down", card),
               Key("Return", card),
               Picture("stats_lineup.ppm", card),
               Key("3", card),
               Key("Right", card, 60),
               Picture("stats_lineup_scouting.ppm", card),
               Key("Escape", card, 40),
               Key("Escape", card, 40),
               {Step::END, nullptr, 0, 0, 40, kHub}};

    FESCREEN_SetScreen(kHub, Hub);
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 1;
    FESCREEN_Goto(kHub);
    FESCREEN_Loop();
    std::printf("script steps done %d of %d\n", int(gNext), int(gScript.size()));
    testsupport::xdriverclose();
    restoregraphics();
    if (!std::getenv("FE_STATS_DIR")) data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(StatScreensUnderXvfb, EachScreenFromItsMenuItemAndTheScoutingViewFromEach) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("StatScreensUnderXvfb.DISABLED_Child", 240);
    // The club grid's third column, third place; sorted by nothing; left from the grid.
    EXPECT_NE(log.find("statinfo club -1 table '"), std::string::npos) << log;
    EXPECT_NE(log.find("leaders column 2 first 0 scope 0"), std::string::npos) << log;
    // The lineup card's third and fourth batters changed places, in the card.
    const size_t lineup = log.find("lineup club 8 page 0 card before ");
    ASSERT_NE(lineup, std::string::npos) << log;
    int before[2] = {-1, -1}, after[2] = {-1, -1};
    std::sscanf(log.c_str() + lineup, "lineup club 8 page 0 card before %d %d after %d %d",
                &before[0], &before[1], &after[0], &after[1]);
    EXPECT_NE(before[0], before[1]);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1], before[0]);
    for (const char *name :
         {"stats_grid.ppm", "stats_table.ppm", "stats_scouting.ppm", "stats_leaders.ppm",
          "stats_lineup.ppm", "stats_lineup_scouting.ppm"}) {
        const size_t at = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(at, std::string::npos) << name << "\n" << log;
        int colours = 0;
        std::sscanf(log.c_str() + at + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        EXPECT_GT(colours, 20) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
