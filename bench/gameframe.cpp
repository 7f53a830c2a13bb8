// One frame of the game's view: DISPLAY_GameFrame, which ends with GAME3D_Present, on the
// headless display at 640 x 480, 1024 x 768 and 1280 x 1024, with every detail setting at High
// and the crowd at High so nothing is left out, over moments of a seeded computer game played
// through the frame loop on the data-set builder's league and art: the batting view of the first
// pitch (pitcher, batter, catcher and umpire), a fly ball at the top of its flight seen over the
// whole field, the same moment from second base out to the stands, their crowd and the board (a
// home run's shot), and the pause menu's main page over the first pitch.
//
// Each benchmark run plays the game again from its seeds to its moment (the game is the same
// every time), then draws that moment over and over from the game's own camera, its heading one
// unit either way in turn, so each frame is drawn and presented whole (the dearest case; a still
// camera shows only its dirty rectangles). Only those frames are timed. The layers' times are
// taken around each painter the frame step calls; "rest" is the frame less them (the step
// itself, the overlays and the present).
#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/frontend/fegame.h"
#include "game/ingame/pausemenu.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/present/camstate.h"
#include "game/present/displaymodes.h"
#include "game/present/drawlists.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/gameview.h"
#include "game/present/r3d.h"
#include "game/present/stadiumassets.h"
#include "gamerun/gamerun.h"
#include "lib/font/glyph.h"
#include "lib/gfx/display.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/util.h"
#include "lib/sys/window.h"
#include "mkdata/camwriter.h"
#include "mkdata/fontbuilder.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/motiondata.h"
#include "mkdata/parkwriter.h"
#include "mkdata/schedulewriter.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"
#include "platform/display.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- the data set: league, schedules, motion, install file, parks and their art ----------------

std::string gRoot;
std::string gJoined;

const char *Join(const char *folder, const char *name) {
    gJoined = gRoot + "/" + folder + "/" + name;
    return gJoined.c_str();
}
const char *StadiumArt(const char *name) {
    return Join("stadium", name);
}
const char *TeamArt(const char *name) {
    return Join("team", name);
}
const char *DataArt(const char *name) {
    return Join("data", name);
}

// Written once into a temporary folder, removed at the end; "" when written.
const std::string &WriteDataSet() {
    static const std::string error = [] {
        static const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("bench_gameframe_" + std::to_string(std::random_device{}()));
        gRoot = path.string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(path / f);
        initmemmansize(400, 8 << 20);
        std::string e = WriteLeagueData(gRoot);
        if (e.empty()) e = WriteSchedules(gRoot);
        if (e.empty()) writemotion(gRoot, e);
        if (e.empty()) writecameras(gRoot, e);
        if (e.empty()) writeinstall(gRoot, e);
        if (e.empty()) writeparks(installfolder(gRoot, "STADIUMPATH:"), e);
        if (e.empty()) {
            const bool ok = writeparkset(gRoot + "/stadium", e) && writeskies(gRoot + "/data", e) &&
                            writeingameart(gRoot + "/data", e) && writecrowd(gRoot + "/data", e) &&
                            writeteamart(gRoot + "/team", {"ABNY", "BRKS", "CALD"}, e) &&
                            writeingamefonts(gRoot + "/data", e);
            if (!ok && e.empty()) e = "the art could not be written";
        }
        STOCK_Free();
        restorememman();
        return e;
    }();
    return error;
}

// ---- the moments of the game -------------------------------------------------------------------

enum SceneKind { kBatting, kFlyBall, kStands, kPauseMenu, kScenes };
const char *const kSceneNames[kScenes] = {"batting", "flyball", "stands", "pausemenu"};

// Club game 5 from fresh seeds: its first pitch and its first high fly ball (step 5,545). It
// has no home run in its first 60,000 steps.
constexpr int kGame = 5;
constexpr uint32_t kMostSteps = 60000;

enum Layer {
    kSky,
    kGround,
    kMound,
    kStadium,
    kMarkings,
    kLineScore,
    kCrowd,
    kShadows,
    kFigures,
    kPause,
    kLayers
};
const char *const kLayerNames[kLayers] = {"sky",       "ground", "mound",   "stadium", "markings",
                                          "linescore", "crowd",  "shadows", "figures", "pausemenu"};
double gLayerSeconds[kLayers];
FramePainters gReal;
DisplayInterface gRealInterface;
CameraState gCamera;
int32_t gNudge = 0;

using Clock = std::chrono::steady_clock;
struct Timed {
    Layer layer;
    Clock::time_point start = Clock::now();
    explicit Timed(Layer l) : layer(l) {}
    ~Timed() {
        gLayerSeconds[layer] += std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// The moment's camera, its heading one unit either way in turn: a moving camera.
int32_t SceneView() {
    CameraState c = gCamera;
    c.heading += (gNudge ^= 1);
    CAM_SetState(&c);
    return 0;
}
void SceneFrame(int32_t) {}

void TimedPainters() {
    gReal = gFramePainters;
    gRealInterface = gDisplayInterface;
    FramePainters p = gReal;
    p.camAutoSelectView = SceneView;
    p.camFrame = SceneFrame;
    p.drawSky = [](const R3dView &v, const int32_t c[7]) {
        Timed t(kSky);
        gReal.drawSky(v, c);
    };
    p.groundDraw = [](const R3dView &v, const int32_t c[7]) {
        Timed t(kGround);
        gReal.groundDraw(v, c);
    };
    p.drawObject = [](int32_t object, int32_t drawer, const R3dView &v, double nearLimit) {
        Timed t(object == OBJECT_MOUND ? kMound : kStadium);
        gReal.drawObject(object, drawer, v, nearLimit);
    };
    p.drawFieldMarkings = [](const R3dView &v) {
        Timed t(kMarkings);
        gReal.drawFieldMarkings(v);
    };
    p.drawLineScore = [] {
        Timed t(kLineScore);
        gReal.drawLineScore();
    };
    p.crowdDraw = [] {
        Timed t(kCrowd);
        gReal.crowdDraw();
    };
    p.drawShadows = [](const R3dView &v, int32_t base) {
        Timed t(kShadows);
        gReal.drawShadows(v, base);
    };
    p.drawFigures = [](const R3dView &v, int32_t base) {
        Timed t(kFigures);
        gReal.drawFigures(v, base);
    };
    gFramePainters = p;
    if (gRealInterface.pauseDraw)
        gDisplayInterface.pauseDraw = [] {
            Timed t(kPause);
            gRealInterface.pauseDraw();
        };
}

void UntimedPainters() {
    gFramePainters = gReal;
    gDisplayInterface = gRealInterface;
}

struct Run {
    benchmark::State *state = nullptr;
    SceneKind scene = kBatting;
    uint32_t steps = 0;
    bool timed = false;
    bool rising = false;
    int32_t figures = 0; // figures given a slot in the main view at the moment
};
Run gRun;

int32_t FiguresInView() {
    int32_t n = 0;
    for (int32_t k = 0; k < kFieldPlayers + 4; ++k)
        if (SCENE_FigureSlot(k, 0)) ++n;
    return n;
}

// Field units: home at the origin, fair ground toward -x and +z; heading 8,192 looks out over
// second base; pitch below 0 looks down.
const CameraState kWholeField = {8192,      -3000, 1100, 1400, -1100, kCamHalfH,
                                 kCamHalfV, 0,     0,    0,    0,     0};
const CameraState kOutToTheStands = {8192,      500, -1300, 260, 1300, kCamHalfH,
                                     kCamHalfV, 0,   0,     0,   0,    0};

// Draws the moment as often as the benchmark asks, timing only those frames.
void TimeMoment() {
    benchmark::State &state = *gRun.state;
    if (gRun.scene == kPauseMenu) PAUSE_Open(-1);
    gCamera = CAM_Current();
    // The game's camera follows the ball up; the fly ball is seen from high behind home instead,
    // where the whole field is in the picture.
    if (gRun.scene == kFlyBall) gCamera = kWholeField;
    // A home run's shot: from second base out to the stands, their crowd and the board.
    if (gRun.scene == kStands) gCamera = kOutToTheStands;
    TimedPainters();
    DISPLAY_GameFrame();
    gRun.figures = FiguresInView();
    for (double &s : gLayerSeconds)
        s = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        DISPLAY_GameFrame();
    const double whole = std::chrono::duration<double>(Clock::now() - start).count();
    UntimedPainters();
    double layers = 0;
    for (int i = 0; i < kLayers; ++i) {
        state.counters[kLayerNames[i]] =
            benchmark::Counter(gLayerSeconds[i] * 1e6, benchmark::Counter::kAvgIterations);
        layers += gLayerSeconds[i];
    }
    state.counters["rest"] =
        benchmark::Counter((whole - layers) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["step"] = double(gRun.steps);
    state.counters["inview"] = double(gRun.figures);
    state.counters["width"] = double(gGameDrawWindow ? gGameDrawWindow->width : 0);
    gRun.timed = true;
    gMatch.endCode = ENDCODE_ABANDONED;
}

// Watches every step of the game for the run's moment.
void WatchStep() {
    if (++gRun.steps >= kMostSteps) gMatch.endCode = ENDCODE_ABANDONED;
    if (gRun.timed || gMatch.endCode != ENDCODE_RUNNING || !GAME3D_Active()) return;
    const BallState &ball = gMatch.ball;
    bool moment = false;
    switch (gRun.scene) {
    case kBatting:
    case kPauseMenu: moment = gMatch.phaseNumber == PHASE_SWINGAWAY; break;
    case kFlyBall:
    case kStands:
        // The top of a high flight: the ball was rising and has begun to fall.
        if (gMatch.phaseNumber != PHASE_BALLISLOOSE) {
            gRun.rising = false;
        } else if (ball.velFx.y > 0) {
            gRun.rising = true;
        } else if (gRun.rising) {
            gRun.rising = false;
            moment = ball.ballPos.y > 400;
        }
        break;
    default: break;
    }
    if (moment) {
        DISPLAY_ResetLayerSwitches();
        TimeMoment();
    }
}

// Club game `game` from fresh generators and league, as the front end sets it up, every detail
// at High.
void SetUpGame(int game) {
    // A game left unfinished by an earlier run is kept and would be resumed in its place.
    SAVE_FreeMatchSnapshot();
    seedrandom(0);
    const uint32_t start[6] = {};
    GAME_SetRandState(start);
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    MATCH_UseAreas();
    FEGAME_Setup(game % 30, (game * 7 + 11) % 30, -1, -1, -1, -1, -1);
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    for (int k = 0; k < 6; ++k)
        gGameOptions.seeds[k] = uint32_t(1000 + k * 77 + game * 7919);
    gMatch.simulatedGame = 0;
    gMatch.weekday = 7;
    gGameOptions.playerQuality = gGameOptions.shadowQuality = gGameOptions.stadiumQuality = 0;
    gGameOptions.fieldQuality = gGameOptions.crowdQuality = gGameOptions.skyQuality = 0;
}

void BM_GameFrame(benchmark::State &state) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    const SceneKind scene = SceneKind(state.range(2));
    if (const std::string &e = WriteDataSet(); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    // The league stays loaded from one run to the next: the fonts' tables made in the memory
    // manager outlive a game.
    static const std::string started = RUN_Start(gRoot);
    if (!started.empty()) {
        state.SkipWithError(started.c_str());
        return;
    }
    const plat::DisplayMode modes[] = {{640, 480, 16}, {640, 480, 8}, {width, height, 8}};
    plat::setdisplaymodes(modes, 3);
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = "game frame bench";
    displayoptions = 0x14;
    selectdisplaymode(640, 480, 16);
    STADIUM_SetFolders(StadiumArt, TeamArt, DataArt);
    // The mode the game's view opens in, where the set-up reads it.
    DisplayModeList list = GFX_DefaultModeList();
    list.entries[0] = DisplayModeEntry{uint32_t(width), uint32_t(height), 8, "bench"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    savefile(LEAGUE_DataPath(GFX_ModeFileName()), bytes, kModeListBytes);

    SetUpGame(kGame);
    gRun = Run{};
    gRun.state = &state;
    gRun.scene = scene;
    // The game is played to its moment without painting its layers: the display never changes
    // the game, and the moment's frames are drawn whole.
    gStepObserver = [] {
        gDrawLists = gDrawSky = gDrawField = gDrawMarkings = gDrawScoreboard = gDrawShadows =
            gDrawFigures = 0;
        WatchStep();
    };
    GAME_FrameLoop(0);
    gStepObserver = nullptr;

    std::remove(LEAGUE_DataPath(GFX_ModeFileName()));
    STADIUM_SetFolders(nullptr, nullptr, nullptr);
    freeinversetable();
    restoregraphics();
    plat::setdisplaymodes(nullptr, -1);
    if (!gRun.timed) {
        state.SkipWithError("the game never came to the moment");
        return;
    }
    state.SetLabel(kSceneNames[scene]);
}
// A fixed number of frames: each run plays the game to its moment first.
BENCHMARK(BM_GameFrame)
    ->ArgsProduct({{640}, {480}, {kBatting, kFlyBall, kStands, kPauseMenu}})
    ->Args({1024, 768, kFlyBall})
    ->Args({1024, 768, kStands})
    ->Args({1280, 1024, kFlyBall})
    ->Args({1280, 1024, kStands})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
