// The start every front-end child run under Xvfb makes, and the search for its window on the X
// screen. The child then installs what its own test needs (services, screens, idle hook).
#pragma once

#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/feart.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/window.h"
#include "support/xdriver.h"

#include "xvfbtools.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The library on the real window: the SDL backend, 96 MiB of memory, the window titled title at
// the front end's 640 x 480 x 16, the timer at 100 Hz, the library's font, the mouse and the
// keyboard, and the install paths of the data set at root. Empty, or what failed.
inline std::string StartChildWindow(const char *title, const std::filesystem::path &root) {
    initthreads();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    if (initmemmansize(1024, 96 << 20) <= 0) return "no memory";
    windowtitle = title;
    displayoptions = 20;
    selectdisplaymode(640, 480, 16);
    if (!displayopen()) return "no display";
    inittimer(100);
    initfontstate();
    setfont(defaultfont, defaultfontsize);
    initmouse();
    initkeyboard();
    const std::string install = ReadAll(root / "install.dat");
    PATH_ParseInstallText(install.c_str(), uint32_t(install.size()));
    PATH_SetInstallFolder(root.string().c_str());
    return "";
}

// The front end on that window: installed, its services as edit leaves them (the test's music
// service, which steps its script a frame at a time), its art and pointer, the menu bar.
inline void StartChildFrontEnd(void (*edit)(FEServices &services)) {
    GAME_InstallFrontEnd();
    FEServices services = FE_Services();
    edit(services);
    FE_SetServices(services);
    FEART_Init();
    FEPAD_InitPointer(&gFEInput);
    FEART_LoadCommonArt(FEART_CommonArchive());
    FEMENU_Init();
}

// The window titled title as the X server shows it, through the test's X driver (waited for up
// to ten seconds of ticks); 0 when there is no X server or the window never shows.
inline uint64_t FindChildWindow(const char *title) {
    if (!testsupport::xdriveropen()) return 0;
    uint64_t window = 0;
    char found[256];
    for (int i = 0; i < 200 && !testsupport::xfindwindow(title, window, found, sizeof found); ++i)
        waitticks(5);
    return window;
}
