// The widget kit on the real window: a test screen with a button group, a slider and the
// header ticker runs in a window under Xvfb; a second X client moves the mouse and presses its
// buttons, the events reach the screen through the window thread, and a picture of the screen
// is taken by an outside program.
//
// The child waits on the real window thread and the X server for each event, so a loaded
// machine can push it past its wait.
// RealClock: WidgetsUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "game/frontend/fewidget.h"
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

#include "xvfbtools.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby widget test";

// Takes a picture of the X screen and prints how many colours it holds; saves it (argv[1]).
const char kGrabber[] = R"(import os, sys
from PIL import ImageGrab
im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
print("picture colours=%d" % len(im.getcolors(1 << 20) or []), flush=True)
im.save(sys.argv[1])
)";

// The screen: three text buttons, a slider of 21 values, the ticker in the header band.
struct TestScreen {
    ShapeButton buttons[3];
    ButtonGroup group;
    Slider slider;
    TickerState ticker;
};

void Draw(TestScreen &s) {
    FEDRAW_FillRect(0, 42, 320, 170, gFEScreenColours.background);
    FEGROUP_Draw(&s.group);
    FESLIDER_Draw(&s.slider);
    FETEXT_PrintCentred(160, 120, "DRAG THE SLIDER", 1);
}

} // namespace

// Run by the test below inside Xvfb with the SDL backend.
TEST(WidgetsUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_widgets"), "");
    initthreads();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    ASSERT_GT(initmemmansize(1024, 96 << 20), 0);
    windowtitle = kTitle;
    displayoptions = 20;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen()) << "no display";
    inittimer(100);
    initfontstate();
    setfont(defaultfont, defaultfontsize);
    initmouse();
    initkeyboard();
    const std::string install = ReadAll(data.root / "install.dat");
    PATH_ParseInstallText(install.c_str(), uint32_t(install.size()));
    PATH_SetInstallFolder(data.root.string().c_str());
    GAME_InstallFrontEnd();
    FEART_Init();
    FEPAD_InitPointer(&gFEInput);
    FEART_LoadCommonArt(FEART_CommonArchive());
    FE_InitColours();
    gFEScreenColours = {0xFFFF, 0x1993, gFEInterfaceColours.highlight};
    gFECurrentColours = &gFEScreenColours;
    ASSERT_TRUE(testsupport::xdriveropen());
    uint64_t window = 0;
    char title[256];
    for (int i = 0; i < 200 && !testsupport::xfindwindow(kTitle, window, title, sizeof title); ++i)
        waitticks(5);
    ASSERT_NE(window, 0u) << "the window is not on the X screen";

    TestScreen s;
    FEGROUP_Init(&s.group);
    FETEXT_SelectCommonFont(0);
    const char *labels[3] = {"ONE", "TWO", "THREE"};
    for (int32_t i = 0; i < 3; ++i) {
        FEBUTTON_InitText(&s.buttons[i], 60 + 80 * i, 70, i, labels[i], 0,
                          gFEInterfaceColours.highlight);
        FEGROUP_Add(&s.group, &s.buttons[i]);
    }
    FESLIDER_Build(&s.slider, 60, 150, 200, 20, 1, 7, 8, 0);
    FEWIDGET_Enable(&s.slider);
    FEFrameBars &bars = gFEFrameBars;
    bars.headerShown = 1;
    bars.bandHeight = 42;
    bars.bandLeftWidth = 150;
    bars.bandRightX = 160;
    bars.bandRightWidth = 160;
    FETICKER_Init(&s.ticker, 300, gFEPanelShapes, 0xFFFF, 0, gFEPanelShapes[4], 150, 1);

    // Window pixels of half-resolution points.
    const ShapeButton &two = s.buttons[1];
    const int tx = 2 * (two.x + two.width / 2), ty = 2 * (two.y + two.height / 2);
    const int trackx = 2 * (60 + 150), tracky = 2 * 154;
    const fs::path shot = std::getenv("FE_FRAME_DIR")
                              ? fs::path(std::getenv("FE_FRAME_DIR")) / "widgets.png"
                              : data.root / "widgets.png";
    const fs::path script = data.root / "grab.py";
    std::ofstream(script) << kGrabber;

    FEPAD_Reset(&gFEInput);
    int dragx = 0;
    for (int frame = 0; frame < 420; ++frame) {
        // The user's hand.
        switch (frame) {
        case 20: testsupport::xmovepointer(window, tx, ty); break;
        case 30: testsupport::xsendbutton(window, tx, ty, 1, true); break;
        case 36: testsupport::xsendbutton(window, tx, ty, 1, false); break;
        case 60: testsupport::xmovepointer(window, trackx, tracky); break;
        case 70: testsupport::xsendbutton(window, trackx, tracky, 1, true); break;
        case 76: testsupport::xsendbutton(window, trackx, tracky, 1, false); break;
        case 100:
            dragx = 2 * (s.slider.thumbX + s.slider.thumbWidth / 2);
            testsupport::xmovepointer(window, dragx, tracky);
            break;
        case 110: testsupport::xsendbutton(window, dragx, tracky, 1, true); break;
        case 160: testsupport::xsendbutton(window, dragx, tracky, 1, false); break;
        default: break;
        }
        if (frame > 115 && frame < 155 && frame % 3 == 0) {
            dragx -= 6;
            testsupport::xmovepointer(window, dragx, tracky);
        }
        FEPAD_Read(&gFEInput);
        FEGROUP_Hover(&s.group, &gFEInput);
        const int32_t id = FEGROUP_Click(&s.group, &gFEInput);
        if (id != FE_NOCHOICE) std::printf("clicked %d at frame %d\n", id, frame);
        int32_t value = 0;
        if (FESLIDER_Update(&s.slider, &gFEInput, &value))
            std::printf("slider %d changed %d at frame %d\n", value, s.slider.changed, frame);
        FESCREEN_BeginFramePlain();
        Draw(s);
        FETICKER_Step(&s.ticker, &gFEInput);
        FESCREEN_EndFramePlain();
        if (frame == 405) {
            std::printf("ticker state %d line '%s'\n", s.ticker.state,
                        s.ticker.state == FETICKER_SCROLL ? s.ticker.text : "");
            const std::string command =
                "/usr/bin/python3 '" + script.string() + "' '" + shot.string() + "'";
            std::system(command.c_str());
        }
        waitticks(1);
    }
    std::printf("focus %d value %d\n", FEGROUP_GetFocus(&s.group), s.slider.value);
    testsupport::xdriverclose();
    restoregraphics();
    data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(WidgetsUnderXvfb, ButtonsSliderAndTickerOnTheRealWindow) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("WidgetsUnderXvfb.DISABLED_Child", 180);
    // The click on "TWO" chose it; the click on the track moved the slider to three quarters
    // of its 21 values; the drag brought it back down bit by bit.
    EXPECT_NE(log.find("clicked 1 at frame"), std::string::npos) << log;
    int value = 0, changed = 0, frame = 0;
    const size_t track = log.find("slider ");
    ASSERT_NE(track, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + track, "slider %d changed %d at frame %d", &value, &changed,
                          &frame),
              3);
    EXPECT_EQ(changed, 1) << "a click on the track";
    EXPECT_GE(value, 14);
    EXPECT_LE(value, 15);
    int drags = 0, last = value;
    for (size_t at = log.find("changed 2"); at != std::string::npos;
         at = log.find("changed 2", at + 1)) {
        const size_t line = log.rfind("slider ", at);
        std::sscanf(log.c_str() + line, "slider %d", &last);
        ++drags;
    }
    EXPECT_GE(drags, 3) << "the thumb followed the pointer\n" << log;
    EXPECT_LT(last, value);
    EXPECT_NE(log.find("ticker state 3 line '"), std::string::npos)
        << "the trivia scrolls after the pause, the picture and the background\n"
        << log;
    int colours = 0;
    const size_t picture = log.find("picture colours=");
    ASSERT_NE(picture, std::string::npos) << log;
    std::sscanf(log.c_str() + picture, "picture colours=%d", &colours);
    EXPECT_GT(colours, 100) << log;
    EXPECT_NE(log.find("focus 1 value"), std::string::npos) << log;
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
