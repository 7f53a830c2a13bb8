// The crowd's repaint of four full stand sections (32 x 48 cells of 8 x 12 fans each, on 8-bit
// textures), a fireworks frame on a 640 x 480 8-bit window with every rocket bursting, and the
// sun-cast shadows of 24 figures (20 players and 4 umpires) from behind home plate.
#include "game/present/crowd.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/assetneeds.h"
#include "game/present/crowdnoise.h"
#include "game/present/fireworks.h"
#include "game/present/gameview.h"
#include "game/present/objects3d.h"
#include "game/present/pose.h"
#include "game/present/r3d.h"
#include "game/present/shadows.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"
#include "mkdata/stadiumart.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Three benchmarks share one 8-bit window and palette, made by the first call of the set-up and
// reused after that. Each builds its own small input in memory or in a temporary folder (crowd
// sections and seat textures, rockets in the air, posed figures), hands it to the game through
// global tables, and times only the drawing. Data that those tables point to is static, because it
// must outlive the function that made it.
std::string gFolder;
// The result points into one static string, so it holds only until the next call, and gFolder must
// be set before the first.
const char *InFolder(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

window *Setup() {
    static window *screen = nullptr;
    if (screen) return screen;
    initmemmansize(4000, 96 << 20);
    initrow();
    linpolyinit();
    uint32_t pal[256];
    // The multipliers are odd, so each channel runs through all 256 values and no two entries
    // share a colour; entry 1 is 0xFF070D1D.
    for (uint32_t i = 0; i < 256; ++i)
        pal[i] = 0xFF000000u | (i * 7 % 256) << 16 | (i * 13 % 256) << 8 | (i * 29 % 256);
    setpalette(0, 256, pal);
    updateinversetable();
    zoneinit(nullptr, 256);
    gScreenWidth = 640;
    gScreenHeight = 480;
    screen = createwindowptr(640, 480, 8, 0);
    setwindow(screen);
    return screen;
}

void BM_CrowdRepaintFourSections(benchmark::State &state) {
    Setup();
    gFolder = (std::filesystem::temp_directory_path() / "bench_crowd").string();
    std::filesystem::create_directories(gFolder);
    STADIUM_SetFolders(nullptr, nullptr, InFolder);
    std::string error;
    writecrowd(gFolder, error);
    // Four sections of the whole grid over four 240 x 224 textures of seat rows.
    std::vector<uint8_t> info(kCrowdInfoBytes, 0);
    // Records of 28 bytes follow the first 4 bytes, with the texture tag 20 bytes into each, so
    // the second tag lies at 4 + 28 + 20 = 52. The tags must be those bound to the textures below.
    info[0] = 4;
    const char *tags[4] = {"st1 ", "st2 ", "st3 ", "st4 "};
    for (int i = 0; i < 4; ++i)
        std::memcpy(info.data() + 4 + 28 * i + 20, tags[i], 4);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the crowd's loading starts.
    std::ofstream(gFolder + "/crowdinf.dat", std::ios::binary)
        .write(reinterpret_cast<const char *>(info.data()), std::streamsize(info.size()));
    std::vector<uint32_t> px(240 * 224, 20);
    std::vector<ShapeEntry> shapes;
    for (const char *t : tags)
        shapes.push_back({t, {makeshapeimage(SHAPE_8, 240, 224, px)}});
    // Static because the entries keep image pointers into the bank and are themselves bound by
    // address; a later run uses the bank built by the first.
    static std::vector<uint8_t> bank = writeshapebank(shapes);
    static TextureEntry entries[4];
    CROWD_LoadSprites();
    CROWD_LoadInfo(0);
    for (int i = 0; i < 4; ++i) {
        entries[i] = TextureEntry{};
        entries[i].image = locateshape(bank.data(), tags[i]);
        CROWD_BindTexture(tags[i], &entries[i]);
    }
    CROWD_SetupTextures();
    CROWD_InitNoise();
    CROWD_AddLevel(600); // a middling crowd: state 11
    for (auto _ : state) {
        CROWD_Draw();
        benchmark::DoNotOptimize(CROWD_State().sections[3].state[5][5]);
    }
    // The sprites are loaded afresh in each run of this function, so they are freed at the end of
    // each.
    CROWD_FreeSprites();
}
BENCHMARK(BM_CrowdRepaintFourSections)->Unit(benchmark::kMicrosecond);

R3dView Behind() {
    R3dView v;
    R3D_RotMatrix(&v, 0.35, 0.785, 0, 0, 100, 0, 640, 480, 0, 0, 0.9, 0.7);
    return v;
}

void BM_FireworksFrame(benchmark::State &state) {
    Setup();
    gFireworksStart = 1;
    gMatch.steps = 1;
    DISPLAY_DrawFireworks(Behind());
    FireworksState &f = FIREWORKS_State();
    // Set after the untimed first draw, so that these values replace whatever that draw left in
    // the timers.
    for (int32_t i = 0; i < kRockets; ++i)
        f.timer[i] = -100; // all five in the air
    const R3dView view = Behind();
    for (auto _ : state) {
        DISPLAY_DrawFireworks(view);
        zonereset();
    }
}
BENCHMARK(BM_FireworksFrame)->Unit(benchmark::kMicrosecond);

void BM_ShadowsOf24Figures(benchmark::State &state) {
    Setup();
    static std::vector<uint8_t> bank = writeshapebank(
        {{"PSHD", {makeshapeimage(SHAPE_8, 32, 32, std::vector<uint32_t>(1024, 254))}}});
    InGameShapeTable[0].source = ART_INGAME;
    std::memcpy(InGameShapeTable[0].tag, "PSHD", 4);
    InGameShapeTable[0].image = locateshape(bank.data(), "PSHD");
    // Halves each palette index: the 254 that fills the shadow shape maps to 127.
    for (int i = 0; i < 256; ++i)
        gStadiumAssets.shadowTable[i] = uint8_t(i / 2);
    gShadowMode = 2;
    gShadowRadius = 2880;
    gSunAngle = 0.6;
    gShadowLength = 1.2;
    // The window is global and made once; later runs draw into the same one.
    if (!gShadowWindow) gShadowWindow = createwindowptr(160, 160, 8, 0);
    // Each figure a posed grid of 20 x 15 quads, 160 wide and 720 high (x 4): about a body
    // model's faces.
    static MotionModel grid;
    constexpr int kColumns = 20, kRows = 15;
    grid.vertices.assign((kColumns + 1) * (kRows + 1), ShortPoint{});
    // The grid is static, so quads left from an earlier run would otherwise double the 300 faces.
    grid.quads.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Vertices are numbered row by row, 21 to a row, so (1, 2) is 23 and the last, (15,
            // 20), is 335. A quad names its corners in order round its edge: the first is 0, 21,
            // 22, 1.
            const auto at = [](int row, int column) {
                return uint16_t(row * (kColumns + 1) + column);
            };
            grid.quads.push_back(
                MotionQuad{{at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)}, {}, 0});
        }
    // One entry per figure, players first and umpires from kFieldPlayers on. The figures keep the
    // addresses of their slots in gMatch after this function returns, so neither array may be
    // local.
    static std::vector<R3dPoint> posed[kFieldPlayers + 4];
    static ModelRend slots[kFieldPlayers + 4];
    const auto pose = [&](FigureHead &f, int k) {
        posed[k].resize(grid.vertices.size());
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                posed[k][size_t(r * (kColumns + 1) + c)] = {4.0 * f.posX - 80 + 8 * c, 48.0 * r,
                                                            4.0 * f.posZ};
        // The pointer is taken after the resize, which may move the points; later runs ask for the
        // same size and leave them in place.
        slots[k] = ModelRend{&grid, int32_t(posed[k].size()), posed[k].data()};
        f.animWork7 = reinterpret_cast<uintptr_t>(&slots[k]);
    };
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        // Five players to a row, 60 apart, with rows 150 apart: player 7 stands at x -320, z 450.
        p.posX = -200 - 60 * (i % 5);
        p.posZ = 300 + 150 * (i / 5);
        pose(p, i);
    }
    int k = kFieldPlayers;
    // The umpires all stand on one spot, so their shadows fall on top of each other.
    for (FigureRecord &u : gMatch.umpires) {
        u.posX = -100;
        u.posZ = 200;
        pose(u, k++);
    }
    R3dView view;
    R3D_RotMatrix(&view, -0.35, 0.6, 0, 300, 500, -600, 640, 480, 0, 0, 0.7, 0.55);
    for (auto _ : state) {
        DISPLAY_DrawShadows(view, 0);
        zonereset();
    }
}
BENCHMARK(BM_ShadowsOf24Figures)->Unit(benchmark::kMicrosecond);

} // namespace
