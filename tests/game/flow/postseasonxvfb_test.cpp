// The series and playoff screens on the real window, driven by the keys alone from a second X
// client: a best-of-three series set up and its versus screen, then a post-season seeded with
// one user club and its first round's computer games simulated under the scoreboard. Pictures
// are taken by an outside program.
// RealClock: PostSeasonUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/matchservices.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/series.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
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
#include <string>

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby post-season test";

uint64_t gWindow = 0;
int32_t gFrame = 0, gPart = 0;
// Frames the script stands behind the frame count: it waits while a key it sent is not yet taken.
int32_t gBehind = 0;
fs::path gShots, gScript;

// The key on its way: pressed, and let go once a frame's pad scan has read the press; the
// script goes on once the release is taken too. On a loaded machine the window thread can take
// the events later than a few frames (a press and release both taken between two frames pass
// unseen, and a key held over slow frames repeats): the script follows the program's own count
// of the events it took and read, not a number of frames.
struct Held {
    const char *keysym = nullptr;
    int32_t pressed = -1, released = -1; // the event count before each was sent, -1 not yet
} gHeld;

// True while the last key is not yet wholly taken; lets it go once a frame has read the press.
bool KeyPending() {
    if (!gHeld.keysym) return false;
    if (gHeld.released < 0) {
        if (windowinputevents() <= gHeld.pressed || FEPAD_InputsRead() <= gHeld.pressed)
            return true;
        gHeld.released = windowinputevents();
        testsupport::xsendkey(gWindow, gHeld.keysym, false);
        return true;
    }
    if (windowinputevents() <= gHeld.released) return true;
    gHeld = Held{};
    return false;
}

void Key(const char *keysym, int32_t frame, int32_t at) {
    if (frame != at) return;
    gHeld.keysym = keysym;
    gHeld.pressed = windowinputevents();
    testsupport::xsendkey(gWindow, keysym, true);
}

void Shot(const char *name, int32_t frame, int32_t at) {
    if (frame != at) return;
    const std::string command =
        "/usr/bin/python3 '" + gScript.string() + "' '" + (gShots / name).string() + "'";
    std::system(command.c_str());
}

// On to the next part of the script, its frames counted from here.
void Next() {
    ++gPart;
    gFrame = 0;
    gBehind = 0;
}

// The keys of each part, by frame since the part began.
void Hand() {
    ++gFrame;
    if (KeyPending()) {
        ++gBehind;
        systemtask(0);
        return;
    }
    const int32_t f = gFrame - gBehind;
    if (gPart == 0) {
        // Series set-up: the options, "3" games (two to the left of "7"), accepted.
        Shot("series_setup.png", f, 60);
        Key("Return", f, 80);
        Key("Left", f, 120);
        Key("Left", f, 150);
        Shot("series_options.png", f, 180);
        Key("Return", f, 200);
        // The versus screen: its picture, then on to the game.
        Shot("series_versus.png", f, 320);
        Key("Return", f, 340);
    } else if (gPart == 1) {
        // Over to the second league (its first club, 19, seeded by the user: its series comes
        // after the first league's two), the rest drawn on leaving; 3-3-5.
        Key("Right", f, 40);
        Key("Right", f, 70);
        Key("Right", f, 100);
        Key("Control_L", f, 150);
        Shot("playoff_schedule.png", f, 180);
        Key("Return", f, 200);
        Key("Left", f, 240);
        Key("Return", f, 280);
        // The first view: the computer games of the first round. Each one's final score is
        // held up a while with the music running, which counts here too: the tree's keys wait
        // for the tree itself.
        Shot("playoff_bracket.png", f, 400);
        Key("Return", f, 420);
        if (f > 420) Next();
    } else if (gPart == 2) {
        if (FESCREEN_GetCurrent() == FESLOT_BRACKET2) Next();
    } else if (gPart == 3) {
        Shot("playoff_tree.png", f, 60);
        Key("Escape", f, 80);
        if (f > 80) Next();
    } else if (gPart == 4) {
        if (FESCREEN_GetCurrent() == FESLOT_BRACKET1) Next();
    } else if (gPart == 5) {
        Key("Escape", f, 60); // the first view again: back to seeding, then out
    }
    systemtask(0);
}

// Team select ends the run here (its stand-in would wait for the demonstration game).
void TeamSelectEnds(int32_t) {
    std::printf("team select after frame %d\n", gFrame);
    gFrontEndExit = 1;
}

// Choose controller ends the series' run: the game would start from there.
void ChooseControllerEnds(int32_t) {
    std::printf("choose controller after frame %d\n", gFrame);
    gFrontEndExit = 1;
}

} // namespace

TEST(PostSeasonUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_postseason"), "");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    setidlehook(inkeytranslated);
    LEAGUE_SetPathHook(PATH_Data);
    ASSERT_EQ(STOCK_Load0(PATH_Data(kStockFileName)), 1);
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    MATCH_UseAreas();
    GAME_InstallLeagueServices();
    StartChildFrontEnd([](FEServices &s) { s.musicService = Hand; });
    OPTIONS_SetDefaults();
    gWindow = FindChildWindow(kTitle);
    ASSERT_NE(gWindow, 0u) << "the window is not on the X screen";
    testsupport::xfocus(gWindow);
    gShots =
        std::getenv("FE_POSTSEASON_DIR") ? fs::path(std::getenv("FE_POSTSEASON_DIR")) : data.root;
    gScript = data.root / "grab.py";
    std::ofstream(gScript) << kXvfbGrabber;

    // A stand-alone series from its set-up screen; the list ends after the versus screen, at
    // choose controller (which would wait for the players' pads).
    FESCREEN_SetScreen(FESLOT_CHOOSECONTROLLER, ChooseControllerEnds);
    gGameOptions.leagueKind = uint8_t(LeagueKind::Series);
    gMatch.stats.sideTeam[0] = 6;
    gMatch.stats.sideTeam[1] = 21;
    gScreenList = FELIST_SERIES;
    gScreenListIndex = 0;
    gFrontEndExit = 0;
    FESCREEN_Goto(FESLOT_SERIESSETUP);
    FESCREEN_Loop();
    const SeriesRecord *series = SERIES_GetStandaloneData();
    std::printf("series %d against %d, best of %d\n", SERIES_Team1(series), SERIES_Team2(series),
                SERIES_Format(series));

    // The post-season from its schedule screen; once begun, back from the first view leads to
    // team select.
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, TeamSelectEnds);
    gPart = 1;
    gFrame = 0;
    gBehind = 0;
    gGameOptions.leagueKind = uint8_t(LeagueKind::Playoffs);
    gScreenList = FELIST_PLAYOFFS;
    gScreenListIndex = 0;
    gFrontEndExit = 0;
    FESCREEN_Goto(FESLOT_PLAYOFFSCHEDULE);
    FESCREEN_Loop();
    const PlayoffRecord *r = PLAYOFF_GetStandaloneData();
    int played = 0;
    for (uint32_t w : r->games)
        played += (w & PGW_PLAYED) != 0;
    std::printf("seeds %d %d %d %d %d %d %d %d user %d format %d played %d\n", r->seedTeams[0],
                r->seedTeams[1], r->seedTeams[2], r->seedTeams[3], r->seedTeams[4], r->seedTeams[5],
                r->seedTeams[6], r->seedTeams[7], r->userTeams[4], PLAYOFF_FormatOf(r), played);
    testsupport::xdriverclose();
    restoregraphics();
    STOCK_Free();
    data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(PostSeasonUnderXvfb, SeriesAndPlayoffsWithTheKeys) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("PostSeasonUnderXvfb.DISABLED_Child", 240);
    EXPECT_NE(log.find(", best of 3"), std::string::npos) << log;
    int seeds[8] = {}, user = -1, format = -1, played = -1;
    const size_t at = log.find("seeds ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at,
                          "seeds %d %d %d %d %d %d %d %d user %d format %d played %d", &seeds[0],
                          &seeds[1], &seeds[2], &seeds[3], &seeds[4], &seeds[5], &seeds[6],
                          &seeds[7], &user, &format, &played),
              11);
    EXPECT_EQ(seeds[4], 19);
    EXPECT_EQ(user, 19);
    EXPECT_EQ(format, 2);
    EXPECT_GE(played, 2 * 2) << "the first league's two series played before the user's game";
    EXPECT_NE(log.find("team select after frame"), std::string::npos) << log;
    for (const char *name : {"series_setup.png", "series_options.png", "series_versus.png",
                             "playoff_schedule.png", "playoff_bracket.png", "playoff_tree.png"}) {
        const size_t p = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(p, std::string::npos) << name << "\n" << log;
        int colours = 0;
        std::sscanf(log.c_str() + p + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        EXPECT_GT(colours, 5) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
