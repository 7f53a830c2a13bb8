// The game view in the real window under Xvfb with the SDL backend: a game's set-up takes the
// window to its 8-bit mode, a test pattern drawn into the game's draw window is what the X
// server shows (at 640 x 480 and at 800 x 600), F9 typed into the window goes back to 640 x 480,
// and the shutdown returns the front end's 640 x 480 x 16.
//
// The window thread and the X server run on the real clock.
// RealClock: GameViewUnderXvfb
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/displaymodes.h"
#include "game/present/framedisplay.h"
#include "game/present/gameview.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"
#include "viewfixture.h"

namespace {

const char kTitle[] = "game view under Xvfb";

template <typename F> bool WaitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        systemtask(0);
        plat::idle();
    }
    return true;
}

// Quarters in four colours and a diagonal, drawn into the game's draw window and shown whole.
void ShowPattern() {
    setwindow(gGameDrawWindow);
    const int32_t w = gGameDrawWindow->width, h = gGameDrawWindow->height;
    fillrect(0, 0, w / 2, h / 2, 1);
    fillrect(w / 2, 0, w - w / 2, h / 2, 2);
    fillrect(0, h / 2, w / 2, h - h / 2, 3);
    fillrect(w / 2, h / 2, w - w / 2, h - h / 2, 4);
    for (int32_t i = 0; i < h && i < w; ++i)
        fillrect(i, i, 1, 1, 5);
    gFullPresent = 1;
    gStillFrames = 0;
    GAME3D_Present();
}

// The X server's picture of the window equals the presented frame (waiting for the window
// thread to put it up).
bool ShownAsPresented(uint64_t window) {
    const bool shown = WaitFor([&] {
        plat::DisplayFrame f;
        if (!plat::displayframe(f) || f.width != int32_t(gScreenWidth)) return false;
        std::vector<uint32_t> grabbed;
        if (!testsupport::xgrab(window, f.width, f.height, grabbed)) return false;
        for (size_t i = 0; i < grabbed.size(); ++i)
            if (grabbed[i] != (f.pixels[i] & 0xFFFFFF)) return false;
        // And the frame is the pattern: the diagonal, the quarters' colours.
        return (f.pixels[0] & 0xFFFFFF) == 0xFFFFFF && (f.pixels[1] & 0xFFFFFF) == 0xFF0000 &&
               (f.pixels[size_t(f.width) * size_t(f.height) - 1] & 0xFFFFFF) == 0xFFFF00;
    });
    if (!shown) { // what the failure saw
        plat::DisplayFrame f;
        plat::displayframe(f);
        std::vector<uint32_t> grabbed;
        const bool ok = testsupport::xgrab(window, f.width, f.height, grabbed);
        std::printf("frame %dx%d first %#x last %#x grab %d", f.width, f.height, f.pixels[0],
                    f.pixels[size_t(f.width) * size_t(f.height) - 1], ok);
        for (size_t i = 0; ok && i < grabbed.size(); ++i)
            if (grabbed[i] != (f.pixels[i] & 0xFFFFFF)) {
                std::printf(" first difference at %zu: %#x against %#x", i, grabbed[i],
                            f.pixels[i]);
                break;
            }
        std::printf("\n");
    }
    return shown;
}

void PrintMode(const char *what) {
    const plat::DisplayMode m = plat::displaycurrentmode();
    std::printf("%s %dx%dx%d\n", what, m.width, m.height, m.bits);
}

} // namespace

// Run by the test below inside Xvfb.
TEST(GameViewUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ASSERT_GT(initmemmansize(4000, 48 << 20), 0);
    initthreads();
    inittimer(100);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    windowtitle = kTitle;
    displayoptions = 0x14;
    displaypages = 2;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen()) << "no display";
    PrintMode("front end");

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("view_xvfb_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::string error;
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    ASSERT_TRUE(writecameras(".", error)) << error;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);
    DisplayModeList list = GFX_DefaultModeList();
    list.count = 2;
    list.entries[1] = DisplayModeEntry{800, 600, 8, " 800x 600"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
    gMatch = MatchState{};
    MATCH_UseAreas();
    gMatch.stadiumEnv = &ENV_Record(0);
    OPTIONS_SetDefaults();
    const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
    GAME_SetRandState(seeds);

    GAME3D_Setup();
    PrintMode("game");
    uint32_t palette[256] = {};
    palette[1] = 0xFFFF0000;
    palette[2] = 0xFF00FF00;
    palette[3] = 0xFF0000FF;
    palette[4] = 0xFFFFFF00;
    palette[5] = 0xFFFFFFFF;
    setpalette(0, 256, palette);

    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    uint64_t window = 0;
    char title[256] = "";
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }));
    ShowPattern();
    if (ShownAsPresented(window)) std::printf("640 shown as presented\n");

    ASSERT_EQ(GFX_SetResolution(1), 1);
    PrintMode("switched");
    ShowPattern();
    if (ShownAsPresented(window)) std::printf("800 shown as presented\n");

    testsupport::xfocus(window);
    ASSERT_TRUE(testsupport::xsendkey(window, "F9", true));
    ASSERT_TRUE(WaitFor([] { return keystate(67) != 0; })) << "F9 never arrived";
    DISPLAY_GameFrame();
    testsupport::xsendkey(window, "F9", false);
    PrintMode("after F9");
    testsupport::xdriverclose();

    GAME3D_Shutdown();
    PrintMode("after the game");
    restoregraphics();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    ParkArt::Get().Remove();
    std::printf("done\n");
    std::fflush(stdout);
    std::_Exit(0);
}

TEST(GameViewUnderXvfb, APatternShowsAsPresentedAt640And800AndTheFrontEndModeReturns) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log =
        testsupport::runselfinxvfb("GameViewUnderXvfb.DISABLED_Child", 120, "VARNOBY_SCALE=1");
    for (const char *line :
         {"front end 640x480x16\n", "game 640x480x8\n", "640 shown as presented\n",
          "switched 800x600x8\n", "800 shown as presented\n", "after F9 640x480x8\n",
          "after the game 640x480x16\n", "done\n", "exit=0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
