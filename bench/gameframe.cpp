// One frame of the game's view: DISPLAY_GameFrame, which ends with GAME3D_Present, on the
// headless display at 640 x 480, 1024 x 768 and 1280 x 1024, with every detail setting at High
// and the crowd at High so nothing is left out, over scenes of park 0 seen from the game's
// cameras: the batting view behind the plate, the fielding view high behind home, a fly ball
// followed up into the sky from the infield, and a home run's shot from second base out to the
// stands and the board. The camera moves a little every frame, so each frame is drawn and
// presented whole (the dearest case; a still camera shows only its dirty rectangles). The
// layers' times are taken around each painter the frame step calls; "rest" is the frame less
// them (the step itself and the present).
#include "game/present/camstate.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/r3d.h"
#include "lib/gfx/window.h"

#include <benchmark/benchmark.h>

#include "gameviewbench.h"

#include <chrono>

namespace {

struct Scene {
    const char *name;
    CameraState camera;
};
// Field units: home at the origin, fair ground toward -x and +z; heading 8,192 looks out over
// second base; pitch below 0 looks down.
const Scene kScenes[] = {
    {"batting", {8192, -600, 260, 170, -260, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0}},
    {"fielding", {8192, -3000, 1100, 1400, -1100, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0}},
    {"flyball", {8192, 2600, -700, 120, 700, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0}},
    {"homerun", {8192, 500, -1300, 260, 1300, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0}},
};

enum Layer { kSky, kGround, kMound, kStadium, kMarkings, kLineScore, kFigures, kLayers };
const char *const kLayerNames[kLayers] = {"sky",      "ground",    "mound",  "stadium",
                                          "markings", "linescore", "figures"};
double gLayerSeconds[kLayers];
FramePainters gReal;
const Scene *gScene = nullptr;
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

// The camera of the scene, its heading one unit either way in turn: a moving camera.
int32_t SceneView() {
    CameraState c = gScene->camera;
    c.heading += (gNudge ^= 1);
    CAM_SetState(&c);
    return 0;
}
void SceneFrame(int32_t) {}

void TimedPainters() {
    gReal = DISPLAY_DefaultPainters();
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
    p.drawFigures = [](const R3dView &v, int32_t base) {
        Timed t(kFigures);
        gReal.drawFigures(v, base);
    };
    gFramePainters = p;
}

void BM_GameFrame(benchmark::State &state) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    gScene = &kScenes[state.range(2)];
    GameViewBench view(width, height);
    if (!view.ok) {
        state.SkipWithError("the park could not be written");
        return;
    }
    gGameOptions.playerQuality = gGameOptions.shadowQuality = gGameOptions.stadiumQuality = 0;
    gGameOptions.fieldQuality = gGameOptions.crowdQuality = gGameOptions.skyQuality = 0;
    DISPLAY_ResetLayerSwitches();
    TimedPainters();
    gDisplayedOnce = 1;
    DISPLAY_GameFrame();
    for (double &s : gLayerSeconds)
        s = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        DISPLAY_GameFrame();
    const double whole = std::chrono::duration<double>(Clock::now() - start).count();
    double layers = 0;
    for (int i = 0; i < kLayers; ++i) {
        state.counters[kLayerNames[i]] =
            benchmark::Counter(gLayerSeconds[i] * 1e6, benchmark::Counter::kAvgIterations);
        layers += gLayerSeconds[i];
    }
    state.counters["rest"] =
        benchmark::Counter((whole - layers) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["stillFrames"] = double(gStillFrames);
    state.counters["width"] = double(gGameDrawWindow ? gGameDrawWindow->width : 0);
    state.SetLabel(gScene->name);
    gFramePainters = DISPLAY_DefaultPainters();
}
BENCHMARK(BM_GameFrame)
    ->ArgsProduct({{640}, {480}, {0, 1, 2, 3}})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 3})
    ->Args({1280, 1024, 1})
    ->Args({1280, 1024, 3})
    ->Unit(benchmark::kMillisecond);

} // namespace
