// The screen frame on the real window: a test screen with the header band, the ticker and the
// menu strip runs in a window under Xvfb, then the options and credits screens; a second X
// client presses the keys (and takes the strip once with the pointer: the keyboard's front-end
// map has no menu key), and pictures of the screens are taken by an outside program.
//
// The child waits on the real window thread and the X server for each event, so a loaded
// machine can push it past its wait.
// RealClock: FrameUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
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
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby frame test";

// The hand at the keyboard and the mouse, run once a frame from the music service.
XvfbUser gUser;
int32_t gFrame = 0;
int32_t gLeaveTestScreen = 0;

// A picture, with the screen it shows.
void Shot(const char *name, int32_t frame, int32_t at) {
    if (frame == at) std::printf("slot %d at frame %d\n", FESCREEN_GetCurrent(), frame);
    gUser.shot(name, frame, at);
}

// The clicks hold the button long enough that a loaded machine still shows it to a frame (over
// the strip a held button never clicks twice).
void Hand() {
    const int32_t f = ++gFrame;
    // The menu strip: "STATS" taken with the pointer, then the keys.
    gUser.click(2 * 60, 2 * 225, f, 40);
    gUser.key("Down", f, 80);
    gUser.key("Down", f, 100);
    gUser.key("Down", f, 120);
    Shot("menu_stats.png", f, 140);
    gUser.key("Return", f, 150);
    // "GAME"/"MODE", "PLAYOFF" during the season: the confirmation, answered "NO".
    gUser.click(2 * 160, 2 * 225, f, 180);
    gUser.key("Down", f, 230);
    gUser.key("Down", f, 250);
    gUser.key("Return", f, 270);
    Shot("menu_confirm.png", f, 300);
    gUser.key("Escape", f, 320);
    if (f == 360) gLeaveTestScreen = 1;
    // The options: the page row, then the credits; back to the options and out.
    gUser.key("Down", f, 430);
    Shot("options.png", f, 450);
    gUser.key("Up", f, 470);
    gUser.key("Up", f, 490);
    gUser.key("Return", f, 510);
    Shot("credits.png", f, 900);
    Shot("credits_later.png", f, 2100);
    gUser.key("Escape", f, 2120);
    gUser.key("Escape", f, 2190);
    systemtask(0);
}

// The season screen's slot, with the main menu's strip: the first time the strip is tried, the
// second time the front end ends.
int32_t gTestScreenRuns = 0;
void TestScreen(int32_t slot) {
    if (++gTestScreenRuns > 1) {
        std::printf("back on slot %d after the options\n", slot);
        gFrontEndExit = 1;
        return;
    }
    FEART_OpenScreenArchive(1);
    FESCREEN_Enter(FEART_ScreenArchive());
    FESCREEN_ShowPointer();
    FEMENU_Setup(FESLOT_TEAMSELECT, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FEMENU_BeginDraw();
    FETEXT_SelectCommonFont(0);
    FETEXT_PrintCentred(160, 110, "THE MENU BAR", 2);
    FETEXT_SelectCommonFont(1);
    FETEXT_PrintCentred(160, 130, "STATS, GAME MODE, OPTIONS, LOAD/SAVE", 1);
    FEMENU_EndDraw();
    int32_t exitCounter = -1, wasOpen = 0;
    while (!gLeaveTestScreen) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        int32_t result = FE_NOCHOICE;
        FEMENU_Update(input, &result, &exitCounter);
        if (result != FE_NOCHOICE)
            std::printf("menu result %d next %d at frame %d\n", result, FESCREEN_GetNext(), gFrame);
        if (FEMENU_ConfirmOpen() != wasOpen) {
            wasOpen = FEMENU_ConfirmOpen();
            std::printf("confirmation %s kind %d: next %d mode %d kind %d deferred %d\n",
                        wasOpen ? "open" : "answered", gFEMenu.confirm.kind, FESCREEN_GetNext(),
                        int(gGameOptions.gameMode), int(gGameOptions.leagueKind), gFEMenu.deferred);
        }
        // The screen stays for the rest of the script whatever the menu chose.
        exitCounter = -1;
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FESCREEN_Goto(FESLOT_OPTIONS);
}

} // namespace

// Run by the test below inside Xvfb with the SDL backend.
TEST(FrameUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_frame"), "");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    StartChildFrontEnd([](FEServices &s) { s.musicService = Hand; });
    OPTIONS_SetDefaults();
    // A season in progress: the season screen's game-mode choices ask first.
    gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gUser.window = FindChildWindow(kTitle);
    ASSERT_NE(gUser.window, 0u) << "the window is not on the X screen";
    gUser.shots = std::getenv("FE_FRAME_DIR") ? fs::path(std::getenv("FE_FRAME_DIR")) : data.root;
    gUser.grabber = data.root / "grab.py";
    std::ofstream(gUser.grabber) << kXvfbGrabber;

    FESCREEN_SetScreen(FESLOT_SEASON, TestScreen);
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 1;
    FESCREEN_Goto(FESLOT_SEASON);
    FESCREEN_Loop();
    std::printf("options wind %d music %u; front end done at frame %d\n", int(gGameOptions.wind),
                unsigned(gGameOptions.musicVolume), gFrame);
    testsupport::xdriverclose();
    restoregraphics();
    data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(FrameUnderXvfb, MenuStripOptionsAndCreditsOnTheRealWindow) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("FrameUnderXvfb.DISABLED_Child", 240);
    // "STATS" opened with the pointer, moved three down with the keys, "LEAGUE LEADERS" chosen.
    EXPECT_NE(log.find("menu result 0 next 0"), std::string::npos) << log;
    EXPECT_NE(log.find("menu result 72 next 25"), std::string::npos) << log;
    // "PLAYOFF" during the season asked first; "NO" left the mode, the kind and the screen.
    EXPECT_NE(log.find("confirmation open kind 10"), std::string::npos) << log;
    EXPECT_NE(log.find("confirmation answered kind 10: next 25 mode 1 kind 1 deferred 0"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("slot 22 at frame 140"), std::string::npos) << log;
    EXPECT_NE(log.find("slot 8 at frame 450"), std::string::npos) << log;
    EXPECT_NE(log.find("slot 32 at frame 900"), std::string::npos) << log;
    EXPECT_NE(log.find("slot 32 at frame 2100"), std::string::npos) << log;
    EXPECT_NE(log.find("back on slot 22 after the options"), std::string::npos) << log;
    for (const char *name : {"menu_stats.png", "menu_confirm.png", "options.png", "credits.png"}) {
        const size_t at = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(at, std::string::npos) << name << "\n" << log;
        int colours = 0;
        std::sscanf(log.c_str() + at + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        EXPECT_GT(colours, 50) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
