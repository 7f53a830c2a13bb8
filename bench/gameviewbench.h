// The game's view for the benchmarks that draw or present it: the library on the virtual clock
// and the headless display, the mode list naming the size asked for, and GAME3D_Setup over a
// block whose park is park 0 of the data-set builder (parkfolder.h).
#pragma once

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/displaymodes.h"
#include "game/present/gameview.h"
#include "lib/gfx/display.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

#include "parkfolder.h"

#include <cstdio>

// The game's view at width x height over the headless display, with park 0 loaded, opened once
// per benchmark.
struct GameViewBench {
    GameViewBench(int32_t width, int32_t height) {
        if (!lowmemadr) initmemmansize(4000, 64 << 20);
        initthreads();
        plat::usevirtualclock(true);
        inittimer(100);
        const plat::DisplayMode modes[] = {{640, 480, 16}, {640, 480, 8}, {width, height, 8}};
        plat::setdisplaymodes(modes, 3);
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "game view bench";
        displayoptions = 0x14;
        selectdisplaymode(640, 480, 16);
        gMatch = MatchState{};
        MATCH_UseAreas();
        gMatch.stadiumEnv = &ENV_Record(0);
        OPTIONS_SetDefaults();
        // The set-up loads the park: park 0 with teams 1 and 2. The mode list goes where the
        // set-up reads it, the park's folder (the league's data path).
        ok = benchpark::WriteParkFolder("bench_gameview");
        STADIUM_SetFolders(benchpark::InRoot, benchpark::InRoot, benchpark::InRoot);
        LEAGUE_SetPathHook(benchpark::InRoot);
        DisplayModeList list = GFX_DefaultModeList();
        list.entries[0] = DisplayModeEntry{uint32_t(width), uint32_t(height), 8, "bench"};
        uint8_t bytes[kModeListBytes];
        GFX_WriteModeList(list, bytes);
        savefile(LEAGUE_DataPath(GFX_ModeFileName()), bytes, kModeListBytes);
        GAME_SetStadium(0);
        STATS_Area()->sideTeam[0] = 1;
        STATS_Area()->sideTeam[1] = 2;
        if (ok) GAME3D_Setup();
        std::remove(LEAGUE_DataPath(GFX_ModeFileName()));
    }
    bool ok = false;
    ~GameViewBench() {
        GAME3D_Shutdown();
        restoregraphics();
        plat::setdisplaymodes(nullptr, -1);
        deinittimer();
        plat::usevirtualclock(false);
        // The memory manager stays for the next view: the palette's tables outlive a view.
    }
};
