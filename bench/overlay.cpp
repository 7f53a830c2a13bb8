// The overlays over the game view: one draw pass with the boxes a player sees between pitches
// (score, batter, pitcher, runner diagram with two runners, due-up), and the overlays' set-up at
// 1024 x 768 (font, colour tables and the 65 art slots scaled).
#include "game/ingame/overlay.h"
#include "game/ingame/overlaydraw.h"
#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/camfiles.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/stadiumassets.h"
#include "lib/font/glyph.h"
#include "lib/gfx/display.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/camwriter.h"
#include "mkdata/fontbuilder.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string gRoot;
std::string gJoined;
const char *Join(const char *folder, const char *name) {
    gJoined = gRoot + "/" + folder + "/" + name;
    return gJoined.c_str();
}

// The parks, art and in-game fonts, written once into a folder of their own.
void WriteArt() {
    if (!gRoot.empty()) return;
    gRoot = (std::filesystem::temp_directory_path() / "bench_overlay_art").string();
    for (const char *f : {"stadium", "team", "data"})
        std::filesystem::create_directories(gRoot + "/" + f);
    std::string error;
    bool ok = writeparkset(gRoot + "/stadium", error) && writeskies(gRoot + "/data", error) &&
              writeingameart(gRoot + "/data", error) &&
              writeteamart(gRoot + "/team", {"ABNY", "BRKS", "CALD"}, error);
    ok = ok && writeingamefonts(gRoot + "/data", error);
    // The camera's files, read from the current folder by the view's set-up.
    std::filesystem::current_path(gRoot + "/data");
    ok = ok && writecameras(".", error);
    if (!ok) std::fprintf(stderr, "art not written: %s\n", error.c_str());
    // The writers' own checks leave a colour look-up of their memory behind: not this view's.
    inversetable = nullptr;
}

// A shown game's view at width x height with the overlays set up.
struct View {
    View(int32_t width, int32_t height) {
        WriteArt();
        if (!lowmemadr) initmemmansize(4000, 64 << 20);
        initthreads();
        plat::usevirtualclock(true);
        inittimer(100);
        const plat::DisplayMode modes[] = {{640, 480, 16}, {640, 480, 8}, {width, height, 8}};
        plat::setdisplaymodes(modes, 3);
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "overlay bench";
        displayoptions = 0x14;
        selectdisplaymode(640, 480, 16);
        DisplayModeList list = GFX_DefaultModeList();
        list.entries[0] = DisplayModeEntry{uint32_t(width), uint32_t(height), 8, "bench"};
        uint8_t bytes[kModeListBytes];
        GFX_WriteModeList(list, bytes);
        savefile(GFX_ModeFileName(), bytes, kModeListBytes);
        STADIUM_SetFolders([](const char *n) { return Join("stadium", n); },
                           [](const char *n) { return Join("team", n); },
                           [](const char *n) { return Join("data", n); });
        gDisplayInterface.overlaySetupFonts = OVERLAY_SetupFonts;
        gDisplayInterface.overlayFreeFonts = OVERLAY_FreeFonts;
        gMatch = MatchState{};
        MATCH_UseAreas();
        gMatch.stadiumEnv = &ENV_Record(0);
        OPTIONS_SetDefaults();
        const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
        GAME_SetRandState(seeds);
        GAME3D_Setup();
        std::remove(GFX_ModeFileName());
        setwindow(gGameDrawWindow);
    }
    ~View() {
        GAME3D_Shutdown();
        // As the end of a game does: the table is in the memory given back below, and the next
        // view's set-up would otherwise take it as loaded.
        CAM_FreeDefs();
        freeglyphpainter();
        freeinversetable();
        gDisplayInterface = DisplayInterface{};
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        restoregraphics();
        plat::setdisplaymodes(nullptr, -1);
        deinittimer();
        plat::usevirtualclock(false);
        restorememman();
    }
};

// Between pitches in the top of the fourth, two runners on, the batter and due-up boxes up.
void ScriptBreak() {
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.phaseNumber = 5;
    gMatch.inning = 4;
    gMatch.battingSideNo = 1;
    gMatch.betweenPlays = 1;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 10; ++i) {
            MATCH_Player(side, i)->idWord = uint32_t(i) | (side ? ID_SIDE : 0u);
            std::snprintf(gMatch.lineups.names[side][i], kNameChars, "Player%c Number%d", 'A' + i,
                          i);
            gMatch.lineups.battingOrder[side][i] = uint8_t(i);
        }
    gMatch.figBatter = MATCH_Player(1, 3);
    gMatch.figPitcher = MATCH_Player(0, 1);
    FieldPlayer *a = MATCH_Player(1, 5), *b = MATCH_Player(1, 6);
    a->posX = -20, a->posZ = 1420, b->posX = -1430, b->posZ = 730;
    gMatch.runners[1] = a;
    gMatch.runners[2] = b;
    OVERLAY_Init();
    for (int32_t id : {OVL_SCOREBOX, OVL_BATTER, OVL_PITCHER, OVL_DUEUP})
        OVERLAY_Post(id, 0);
}

void BM_OverlayDraw(benchmark::State &state) {
    View view(640, 480);
    ScriptBreak();
    for (auto _ : state) {
        DISPLAY_DirtyRectReset();
        OVERLAY_Draw();
    }
}
BENCHMARK(BM_OverlayDraw)->Unit(benchmark::kMicrosecond);

void BM_OverlaySetupFonts(benchmark::State &state) {
    View view(1024, 768);
    for (auto _ : state)
        OVERLAY_SetupFonts(1024, 768);
}
BENCHMARK(BM_OverlaySetupFonts)->Unit(benchmark::kMillisecond);

} // namespace
