// One frame of the game's view: DISPLAY_GameFrame, which ends with GAME3D_Present, on the
// headless display at 640 x 480, 1024 x 768 and 1280 x 1024, with every detail setting at High
// and the crowd at High so nothing is left out, over moments of a seeded computer game played
// through the frame loop on the data-set builder's league and art: the batting view of the first
// pitch (pitcher, batter, catcher and umpire), a fly ball at the top of its flight seen over the
// whole field with every figure on it, a home run as it clears the wall with the stands' crowd
// and the board behind it, and the pause menu's main page over the first pitch. A run whose
// moment's frame lacks what its scene is for (a figure on the field, the ball, the crowd, the
// board) ends with an error instead of a figure.
//
// Each scene's game is found by playing seeded club games in turn, from club game 5 on, until
// one comes to the scene's moment and its frame shows what the scene is for (the first pitch
// comes in every game; the first high fly ball and the first home run wherever the seeds bring
// them, the games played up to them without their frames). Each benchmark run plays the game again
// from its seeds to its moment (the game is the same every time, so a later run goes straight to
// the game found), then draws that moment over and over from the moment's camera, its heading one
// unit either way in turn, so each frame is drawn and presented whole (the dearest case; a still
// camera shows only its dirty rectangles). The crowd is repainted in every one of those frames
// too, where the game repaints it every 15 ticks of its 100-a-second clock (a few frames apart):
// the game's clock stands still while the moment is drawn. Only those frames are timed. The
// layers' times are taken around each painter the frame step calls; "rest" is the frame less
// them (the step itself, the overlays and the present).
#include "game/flow/atbat.h"
#include "game/flow/chains.h"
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
#include "game/present/crowd.h"
#include "game/present/displaymodes.h"
#include "game/present/drawlists.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/gameview.h"
#include "game/present/markings.h"
#include "game/present/objects3d.h"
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
#include "lib/sys/timer.h"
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

#include "benchquick.h"
#include <chrono>
#include <cmath>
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

enum SceneKind { kBatting, kFlyBall, kHomeRun, kPauseMenu, kScenes };
const char *const kSceneNames[kScenes] = {"batting", "flyball", "homerun", "pausemenu"};

// The club games tried for a scene's moment, from the first on; a game is given up after
// kMostSteps steps (some five innings). A home run's frame must show the ball, the board and
// the stands' crowd, which a ball down a line leaves out of the picture.
constexpr int kFirstGame = 5, kGamesTried = 60;
constexpr uint32_t kMostSteps = 60000;
// The game found for each scene (-1 until found) and its moment's step, written below the
// figures.
int gSceneGame[4] = {-1, -1, -1, -1};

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
        CROWD_State().lastTick = timerticks() - 100; // a second ago: the repaint is due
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
    std::string error;   // what the moment's frame lacks for the scene, "" when nothing
    int32_t onField = 0; // figures the draw lists take: players in play, umpires at work
    int32_t inView = 0;  // of them, those given a slot in the main view
    int32_t boardFaces = 0, crowdFaces = 0; // the park's faces drawn with those pictures
};
Run gRun;

void CountFigures() {
    gRun.onField = gRun.inView = 0;
    for (int32_t k = 0; k < kDrawFigures; ++k) {
        const bool active = k < kFieldPlayers ? (gMatch.players[k].idWord & ID_ACTIVE) != 0
                                              : gMatch.umpires[k - kFieldPlayers].umpActive != 0;
        if (!active) continue;
        ++gRun.onField;
        if (SCENE_FigureSlot(k, 0)) ++gRun.inView;
    }
}

// The park's faces painted in the last frame with a face picture of one of images: those the
// park's painter takes (every corner beyond the near depth the frame step gives it, not wholly
// off one side of the screen).
int32_t FacesDrawn(const shape *const *images, int32_t count) {
    const R3dObject *o = gStadiumAssets.stadiumObject;
    if (!o) return 0;
    constexpr double kNearDepth = 3.0;
    int32_t drawn = 0;
    for (int32_t n = 0; n < o->faceCount; ++n) {
        const ObjectFace &f = o->faces[n];
        const TextureEntry &t = o->textures[f.texture];
        bool ours = false;
        for (int32_t i = 0; i < count; ++i)
            ours |= t.image && t.image == images[i];
        if (!ours || t.kind == 0 || t.kind > 3) continue;
        bool near = false, left = true, right = true, above = true, below = true;
        for (int32_t i = 0; i < 4; ++i) {
            const ScreenPoint &p = o->screen[f.vertex[i]];
            near |= !(o->depths[f.vertex[i]] > kNearDepth);
            left &= p.x < 0;
            right &= p.x >= gScreenWidth;
            above &= p.y < 0;
            below &= p.y >= gScreenHeight;
        }
        if (!near && !left && !right && !above && !below) ++drawn;
    }
    return drawn;
}

void CountParkFaces() {
    const shape *board = gLineScore.image;
    gRun.boardFaces = FacesDrawn(&board, 1);
    const CrowdState &crowd = CROWD_State();
    const shape *stands[kCrowdSections];
    int32_t sections = 0;
    for (int32_t i = 0; i < crowd.sectionCount && i < kCrowdSections; ++i)
        if (crowd.sections[i].texture) stands[sections++] = crowd.sections[i].texture->image;
    gRun.crowdFaces = crowd.loaded ? FacesDrawn(stands, sections) : 0;
}

// The ball's centre on the screen, in front of the camera.
bool BallInPicture() {
    const CameraState &c = CAM_Current();
    R3dView view;
    R3D_RotMatrix(&view, c.pitch * kR3dAngleUnit, c.heading * kR3dAngleUnit, 0.0, double(c.eyeX),
                  double(c.eyeY), double(c.eyeZ), gScreenWidth, gScreenHeight, 0, 0,
                  c.halfH * kR3dAngleUnit, c.halfV * kR3dAngleUnit);
    const FieldPoint &b = gMatch.ball.ballPos;
    const R3dPoint ball{double(b.x), double(b.y), double(b.z)};
    ScreenPoint at;
    double depth;
    R3D_ProjectPoints(1, &ball, view, &at, &depth);
    return depth > 0 && at.x >= 0 && at.x < gScreenWidth && at.y >= 0 && at.y < gScreenHeight;
}

// What the moment's first frame lacks for its scene, or "".
std::string MissingFromFrame() {
    CountFigures();
    CountParkFaces();
    if (gRun.scene == kFlyBall && gRun.inView < gRun.onField)
        return "the fly ball's view holds " + std::to_string(gRun.inView) + " of the " +
               std::to_string(gRun.onField) + " figures on the field";
    if (gRun.scene == kHomeRun && !BallInPicture())
        return "the home run's ball is not in the picture";
    if (gRun.scene == kHomeRun && gRun.boardFaces == 0)
        return "the home run's frame does not draw the board";
    if (gRun.scene == kHomeRun && gRun.crowdFaces == 0)
        return "the home run's frame does not draw the stands' crowd";
    return {};
}

// Field units: home at the origin, fair ground toward -x and +z; heading 0 looks along +z
// (the first-base line), 8,192 out over second base; pitch below 0 looks down. The view is
// 60 degrees wide.
// Above the stands behind home, low enough over the field that the catcher and the plate
// umpire under it are in the picture with the outfielders.
const CameraState kWholeField = {8192,      -5000, 1500, 1700, -1500, kCamHalfH,
                                 kCamHalfV, 0,     0,    0,    0,     0};
// From second base, a little above a fielder's eyes, looking slightly up toward the home run's
// ball as it clears the wall (heading 65,536 a turn): turned toward centre field, where the board
// stands, by half the angle between, at most 20 degrees, so the ball stays well inside the
// 60-degree picture.
CameraState OutToTheStands() {
    constexpr int32_t kEyeX = -1300, kEyeZ = 1300, kCentre = 8192, kMostTurn = 3641;
    const FieldPoint &b = gMatch.ball.ballPos;
    const double toBall = std::atan2(-double(b.x - kEyeX), double(b.z - kEyeZ));
    int32_t heading = int32_t(std::lround(toBall * 65536.0 / (2.0 * 3.14159265358979323846)));
    int32_t turn = (kCentre - heading) / 2;
    turn = turn > kMostTurn ? kMostTurn : turn < -kMostTurn ? -kMostTurn : turn;
    heading = (heading + turn) & 0xFFFF;
    return {heading, 500, kEyeX, 260, kEyeZ, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0};
}

// Draws the moment as often as the benchmark asks, timing only those frames.
void TimeMoment() {
    benchmark::State &state = *gRun.state;
    if (gRun.scene == kPauseMenu) PAUSE_Open(-1);
    gCamera = CAM_Current();
    // The game's camera follows the ball up; the fly ball is seen from high behind home instead,
    // where the whole field is in the picture. Its camera on the home run looks along the ball's
    // flight at the stands below it and leaves the board out; this one looks past the ball.
    if (gRun.scene == kFlyBall) gCamera = kWholeField;
    if (gRun.scene == kHomeRun) gCamera = OutToTheStands();
    TimedPainters();
    DISPLAY_GameFrame();
    gRun.timed = true;
    gMatch.endCode = ENDCODE_ABANDONED;
    gRun.error = MissingFromFrame();
    if (!gRun.error.empty()) {
        UntimedPainters();
        return;
    }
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
    state.counters["onfield"] = double(gRun.onField);
    state.counters["inview"] = double(gRun.inView);
    state.counters["boardfaces"] = double(gRun.boardFaces);
    state.counters["crowdfaces"] = double(gRun.crowdFaces);
    state.counters["width"] = double(gGameDrawWindow ? gGameDrawWindow->width : 0);
}

// Watches every step of the game for the run's moment.
void WatchStep() {
    if (++gRun.steps >= kMostSteps) gMatch.endCode = ENDCODE_ABANDONED;
    // The fly ball's and the home run's games are played to their moment as a game without
    // display is played (four steps a frame, no frame drawn): a frame's display work costs far
    // more than the steps it shows, and their moment's camera is the scene's own. The game is
    // not the one a shown game of those seeds plays (the steps fall into frames otherwise), but
    // the same every time; the frames come back for the moment itself and at the game's end.
    const bool far = gRun.scene == kFlyBall || gRun.scene == kHomeRun;
    gMatch.simulatedGame = far && !gRun.timed && gMatch.endCode == ENDCODE_RUNNING ? 1 : 0;
    if (gRun.timed || gMatch.endCode != ENDCODE_RUNNING || !GAME3D_Active()) return;
    const BallState &ball = gMatch.ball;
    bool moment = false;
    switch (gRun.scene) {
    case kBatting:
    case kPauseMenu: moment = gMatch.phaseNumber == PHASE_SWINGAWAY; break;
    case kHomeRun: moment = CHAIN_LeftThePark() != 0; break; // over the wall, fair, not landed
    case kFlyBall:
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
        gMatch.simulatedGame = 0;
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
    const std::string started = RUN_Start(gRoot);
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

    // The games are played to their moment without painting their layers: the display never
    // changes the game, and the moment's frames are drawn whole.
    gStepObserver = [] {
        gDrawLists = gDrawSky = gDrawField = gDrawMarkings = gDrawScoreboard = gDrawShadows =
            gDrawFigures = 0;
        WatchStep();
    };
    const int first = gSceneGame[scene] >= 0 ? gSceneGame[scene] : kFirstGame;
    int game = first;
    for (; game < kFirstGame + kGamesTried; ++game) {
        SetUpGame(game);
        gRun = Run{};
        gRun.state = &state;
        gRun.scene = scene;
        GAME_FrameLoop(0);
        if (gRun.timed && gRun.error.empty()) break;
        std::fprintf(stderr, "%s: club game %d: %s\n", kSceneNames[scene], game,
                     gRun.timed ? gRun.error.c_str() : "no moment");
        // Found before, it must come again: the game is the same from the same seeds.
        if (gSceneGame[scene] >= 0) break;
    }
    gStepObserver = nullptr;

    std::remove(LEAGUE_DataPath(GFX_ModeFileName()));
    STADIUM_SetFolders(nullptr, nullptr, nullptr);
    freeinversetable();
    restoregraphics();
    plat::setdisplaymodes(nullptr, -1);
    RUN_Stop();
    if (!gRun.timed) {
        state.SkipWithError("no game tried came to the moment");
        return;
    }
    if (!gRun.error.empty()) {
        state.SkipWithError(gRun.error.c_str());
        return;
    }
    gSceneGame[scene] = game;
    state.counters["game"] = double(game);
    state.SetLabel(kSceneNames[scene]);
}
// A fixed number of frames: each run plays the game to its moment first.
BENCHMARK(BM_GameFrame)
    ->ArgsProduct({{640}, {480}, {kBatting, kFlyBall, kHomeRun, kPauseMenu}})
    ->Args({1024, 768, kFlyBall})
    ->Args({1024, 768, kHomeRun})
    ->Args({1280, 1024, kFlyBall})
    ->Args({1280, 1024, kHomeRun})
    ->Iterations(benchiterations(300))
    ->Unit(benchmark::kMillisecond);

} // namespace
