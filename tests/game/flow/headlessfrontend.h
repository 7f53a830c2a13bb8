// The program's front end on a headless 640 x 480 window and the virtual clock, over a data set
// with its art, for the tests that run screens through their table entries.
#pragma once

#include "game/flow/gamemain.h"
#include "game/flow/keyscript.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/gfx/zone.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "tools/mkdata/artdataset.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// The library as the program starts it, the data set's paths, stock players and rosters, a
// fresh game block and the default options, then the program's front end installed (the caller
// sets its services). A fatal failure returns early: callers check HasFatalFailure().
inline void HeadlessFrontEndStart(const ArtDataSet &data, const char *title) {
    plat::usevirtualclock(true);
    plat::setwindowbackend(plat::WindowBackend::Headless);
    initthreads();
    ASSERT_GT(initmemmansize(1024, 96 << 20), 0);
    windowtitle = title;
    displayoptions = 20;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen());
    inittimer(100);
    initfontstate();
    setfont(defaultfont, defaultfontsize);
    initmouse();
    initkeyboard();
    std::ifstream in(data.root / "install.dat", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    PATH_ParseInstallText(text.str().c_str(), uint32_t(text.str().size()));
    PATH_SetInstallFolder(data.root.string().c_str());
    LEAGUE_SetPathHook(PATH_Data);
    ASSERT_EQ(STOCK_Load0(PATH_Data(kStockFileName)), 1);
    ROSTER_Init();
    MATCH_UseAreas();
    gMatch = MatchState{};
    OPTIONS_SetDefaults();
    GAME_InstallFrontEnd();
}

// The front end's devices after HeadlessFrontEndStart: the keyboard (device 0) played from the
// script, made current, and no joystick, over the given services; then the front end's art
// state and its pointer.
inline void HeadlessFrontEndKeys(KeyScript &script, FEServices services = FE_Services()) {
    services.readDevice = KeyScript::ReadDevice;
    services.deviceAvailable = [](int32_t device) { return device == 0 ? 1 : 0; };
    FE_SetServices(services);
    script.MakeCurrent();
    FEART_Init();
    FEPAD_InitPointer(&gFEInput);
}

// Undoes HeadlessFrontEndStart and the front end's art, and the script's reading.
inline void HeadlessFrontEndStop() {
    FEART_FreeScreenArchive();
    FEART_Release();
    // The zones the common art set up: the shutdown list below holds their stop only for the
    // first test that made them, and a later test's zoneinit would free a block of a memory
    // manager gone.
    zonefree();
    FE_SetServices({});
    FESCREEN_ResetTable();
    // The library's stops: the display, the zones, the font state's buffer.
    SYS_RunShutdownList();
    deinittimer();
    STOCK_Free();
    LEAGUE_SetPathHook(nullptr);
    restorememman();
    plat::usevirtualclock(false);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    KeyScript::Release();
}
