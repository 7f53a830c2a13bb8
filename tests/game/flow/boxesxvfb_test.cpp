// The load/save box and the quick-options box on the real window: on a test screen in the
// common frame, a second X client takes the menu strip's LOAD/SAVE with the pointer (the
// keyboard's front-end map has no menu key), then with the keys alone saves the league under a
// typed name and loads it back; the quick-options box is changed and closed with back. Pictures
// are taken by an outside program.
// RealClock: BoxesUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fetext.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/savegame.h"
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

const char kTitle[] = "Varnoby boxes test";

XvfbUser gUser;
int32_t gFrame = 0;
int32_t gLeaveTestScreen = 0;

// The strip's column n of 5, in display pixels.
int32_t StripX(int32_t column) {
    return 2 * (160 + FEMENU_ColumnOffset(5, column));
}

void Hand() {
    const int32_t f = ++gFrame;
    // LOAD/SAVE (the strip's last column): the box opens in save mode on LOAD.
    gUser.click(StripX(4), 2 * 225, f, 40);
    gUser.key("Right", f, 120); // SAVE
    gUser.key("Return", f, 140);
    gUser.key("t", f, 180);
    gUser.key("e", f, 200);
    gUser.key("s", f, 220);
    gUser.key("t", f, 240);
    gUser.shot("loadsave_name.png", f, 260);
    gUser.key("Return", f, 270);
    gUser.shot("loadsave_ask.png", f, 300);
    gUser.key("Return", f, 310); // OK
    // Again, and LOAD on the slot saved.
    gUser.click(StripX(4), 2 * 225, f, 400);
    gUser.shot("loadsave_list.png", f, 480);
    gUser.key("Return", f, 500);
    // The quick options: WIND set to OFF with the pointer, closed with back.
    gUser.click(StripX(3), 2 * 225, f, 600);
    if (f >= 680 && f < 720) {
        const ShapeButton &off = gFEQuickOptions.rowButtons[3][2];
        gUser.click(2 * (off.x + 2), 2 * (off.y + 4), f, 680);
    }
    gUser.shot("options_box.png", f, 760);
    gUser.key("Escape", f, 780);
    if (f == 860) gLeaveTestScreen = 1;
    systemtask(0);
}

int32_t gRuns = 0;
void TestScreen(int32_t) {
    if (++gRuns > 1) {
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
    FETEXT_PrintCentred(160, 110, "LOAD, SAVE AND OPTIONS", 2);
    FEMENU_EndDraw();
    int32_t exitCounter = -1, lastSub = -1, lastOpen = 0, cleared = 0;
    while (!gLeaveTestScreen) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        const LoadSaveBox &box = gFELoadSave;
        if (box.open != lastOpen || (box.open && box.sub != lastSub)) {
            std::printf("box open %d sub %d message %d slot0 '%s' at frame %d\n", box.open, box.sub,
                        box.dialog.message, box.names[0], gFrame);
            lastOpen = box.open;
            lastSub = box.sub;
            // Once saved, the mark is taken away: only a load brings it back.
            if (!box.open && box.done && !cleared) {
                cleared = 1;
                std::printf("saved; mark cleared\n");
                gLeague.teams[4].head[2] = 0;
            }
        }
        int32_t result = FE_NOCHOICE;
        FEMENU_Update(input, &result, &exitCounter);
        exitCounter = -1;
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    std::printf("mark %d wind %d\n", int(gLeague.teams[4].head[2]), int(gGameOptions.wind));
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    gFrontEndExit = 1;
}

// A league block that passes the load's checks: every card plays positions 0..8 in order.
void SoundLeague() {
    std::memset(&gLeague, 0, sizeof gLeague);
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    for (LineupCard &card : gLeague.cards) {
        for (int i = 0; i < kCardOrder; ++i)
            card.entries[i] = -1;
        for (int i = 0; i < 9; ++i)
            card.entries[kCardOrder + i] = int16_t(i);
        for (int i = 0; i < 4; ++i)
            card.entries[kCardRotation + i] = -1;
    }
    gLeague.teams[4].head[2] = 77;
}

} // namespace

TEST(BoxesUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_boxes"), "");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    setidlehook(inkeytranslated);
    StartChildFrontEnd([](FEServices &s) { s.musicService = Hand; });
    OPTIONS_SetDefaults();
    gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gGameOptions.wind = 1;
    SoundLeague();
    const fs::path saves = data.root / "saves";
    fs::create_directories(saves);
    SAVE_SetFolder(saves.string().c_str());
    SAVE_InitDirectory();
    gUser.window = FindChildWindow(kTitle);
    ASSERT_NE(gUser.window, 0u) << "the window is not on the X screen";
    testsupport::xfocus(gUser.window); // typed characters go to the focused window
    gUser.shots = std::getenv("FE_BOXES_DIR") ? fs::path(std::getenv("FE_BOXES_DIR")) : data.root;
    gUser.grabber = data.root / "grab.py";
    std::ofstream(gUser.grabber) << kXvfbGrabber;

    FESCREEN_SetScreen(FESLOT_SEASON, TestScreen);
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 1;
    FESCREEN_Goto(FESLOT_SEASON);
    FESCREEN_Loop();
    char names[310] = {};
    SAVE_ReadDirectory(SAVEKIND_SEASON, names);
    std::printf("directory slot 0 '%s' file %d\n", names,
                fs::exists(saves / "SEAS01.SAV") ? int(fs::file_size(saves / "SEAS01.SAV")) : -1);
    testsupport::xdriverclose();
    restoregraphics();
    data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(BoxesUnderXvfb, SaveLoadAndOptionsOnTheRealWindow) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("BoxesUnderXvfb.DISABLED_Child", 240);
    // Saved under the typed name, the mark cleared, loaded back; wind switched off.
    EXPECT_NE(log.find("sub 1 message"), std::string::npos) << log;
    EXPECT_NE(log.find("sub 2 message 4 slot0 'test'"), std::string::npos) << log;
    EXPECT_NE(log.find("saved; mark cleared"), std::string::npos) << log;
    // The question waited for its own Enter: the one that ended the name, still held when the
    // pad scan came back, answered nothing.
    const size_t closed = log.find("box open 0 sub 0 message 4 slot0 'test' at frame ");
    ASSERT_NE(closed, std::string::npos) << log;
    int closedAt = 0;
    std::sscanf(log.c_str() + closed, "box open 0 sub 0 message 4 slot0 'test' at frame %d",
                &closedAt);
    EXPECT_GE(closedAt, 310) << log;
    EXPECT_NE(log.find("mark 77 wind 0"), std::string::npos) << log;
    EXPECT_NE(log.find("directory slot 0 'test' file " + std::to_string(kSaveGameSize)),
              std::string::npos)
        << log;
    for (const char *name :
         {"loadsave_name.png", "loadsave_ask.png", "loadsave_list.png", "options_box.png"}) {
        const size_t at = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(at, std::string::npos) << name << "\n" << log;
        int colours = 0;
        std::sscanf(log.c_str() + at + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        EXPECT_GT(colours, 20) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
