// The game view: the sun and its draws of the game's generator, the still-camera count, the
// inset layout, the set-up and shutdown over the headless display, the presentation after a
// mode switch, and the model render buffers.
#include "viewfixture.h"

#include "game/present/camstate.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/drawlists.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/loadfile.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr double kQuarter = 3.14159265358979323846 / 2;

// How many draws of the game's generator a call made: the next value after it is the value
// after that many draws from the same seeds.
template <typename F> int DrawsMadeBy(const uint32_t seeds[6], F call) {
    GAME_SetRandState(seeds);
    call();
    const int32_t next = GAME_Rand();
    for (int n = 0; n < 12; ++n) {
        GAME_SetRandState(seeds);
        GAME_RandSkip(n);
        if (GAME_Rand() == next) return n;
    }
    return -1;
}

// Seeds whose draw number `at` is (or is not) a multiple of 3.
void SeedsWithThirdDraw(bool multiple, uint32_t seeds[6], int at) {
    for (uint32_t s = 1;; ++s) {
        const uint32_t words[6] = {s, s * 7 + 1, s * 13 + 2, s * 17 + 3, s * 19 + 4, s * 23 + 5};
        GAME_SetRandState(words);
        GAME_RandSkip(at);
        if ((GAME_Rand() % 3 == 0) == multiple) {
            std::memcpy(seeds, words, sizeof words);
            return;
        }
    }
}

TEST(Sun, EachBranchDrawsItsNumberAndKeepsItsShape) {
    struct Case {
        const char *name;
        uint32_t fixedSun, movingSun;
        int32_t sky;
        bool kMultipleOf3; // the moving sun's length choice
        int draws;
        bool oneSun; // start and end alike
    };
    const Case cases[] = {
        {"fixed sun", 1, 1, 2, false, 2, true},
        {"night sky 0", 0, 1, 0, false, 2, true},
        {"night sky 1", 0, 0, 1, false, 2, true},
        {"moving sun, growing shadows", 0, 1, 2, true, 5, false},
        {"moving sun, one length", 0, 2, 3, false, 4, false},
        {"no moving sun", 0, 0, 3, false, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t seeds[6];
        SeedsWithThirdDraw(c.kMultipleOf3, seeds, 2);
        EXPECT_EQ(DrawsMadeBy(seeds, [&] { GAME3D_ChooseSun(c.fixedSun, c.movingSun, c.sky); }),
                  c.draws);
        GAME_SetRandState(seeds);
        GAME3D_ChooseSun(c.fixedSun, c.movingSun, c.sky);
        if (c.oneSun) {
            EXPECT_EQ(gSun.startAngle, gSun.endAngle);
            EXPECT_EQ(gSun.startLength, gSun.endLength);
        }
        EXPECT_GE(gSun.startLength, 0.3);
        EXPECT_LT(gSun.endLength, 1.0);
        EXPECT_LE(gSun.startLength, gSun.endLength);
        EXPECT_EQ(gSunAngle, gSun.startAngle);
        EXPECT_EQ(gShadowLength, gSun.startLength);
    }
}

TEST(Sun, AnglesStayInTheFirstQuarterAndAPassingEndWraps) {
    int wrapped = 0;
    std::mt19937 pick(5);
    for (int i = 0; i < 400; ++i) {
        uint32_t seeds[6];
        for (uint32_t &w : seeds)
            w = uint32_t(pick());
        GAME_SetRandState(seeds);
        GAME3D_ChooseSun(0, 0, 2);
        for (double a : {gSun.startAngle, gSun.endAngle}) {
            EXPECT_GE(a, 0.0);
            EXPECT_LT(a, kQuarter);
        }
        // The end only moves on from the start: it stands below it once it passed the quarter
        // turn and wrapped.
        if (gSun.endAngle < gSun.startAngle) ++wrapped;
    }
    EXPECT_GT(wrapped, 0);
}

TEST(StillFrames, CountWhileTheCameraStandsAndResetOnAnyViewWord) {
    const CameraState start = CAM_Current();
    gStillCameraAllowed = 1;
    GAME3D_CountStillFrames();
    gStillFrames = 0;
    for (int expected : {1, 2, 3}) {
        GAME3D_CountStillFrames();
        EXPECT_EQ(gStillFrames, expected);
    }
    int32_t CameraState::*words[7] = {
        &CameraState::heading, &CameraState::pitch, &CameraState::eyeX, &CameraState::eyeY,
        &CameraState::eyeZ,    &CameraState::halfH, &CameraState::halfV};
    for (auto word : words) {
        GAME3D_CountStillFrames();
        ASSERT_GT(gStillFrames, 0);
        CAM_Current().*word += 1;
        GAME3D_CountStillFrames();
        EXPECT_EQ(gStillFrames, 0);
    }
    // Counting not allowed (Crowd Quality High): always 0.
    gStillCameraAllowed = 0;
    GAME3D_CountStillFrames();
    GAME3D_CountStillFrames();
    EXPECT_EQ(gStillFrames, 0);
    gStillCameraAllowed = 1;
    CAM_SetState(&start);
}

TEST(SkyColour, ColourKindsOutsideTheTableTakeTheNearest) {
    EXPECT_EQ(GAME3D_SkyRgb(0), 0x141418u);
    EXPECT_EQ(GAME3D_SkyRgb(3), 0x5A5A80u);
    EXPECT_EQ(GAME3D_SkyRgb(-3), GAME3D_SkyRgb(0));
    EXPECT_EQ(GAME3D_SkyRgb(200), GAME3D_SkyRgb(3));
}

using GameViewSetup = ViewTest;

// The set-up draws the sun and then the uniforms' chances (two draws outside a season, none on
// a season day), the same with a display as without one.
TEST_F(GameViewSetup, ShownOrNotTheSunThenTheUniformsDraw) {
    const uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
    const auto sunThenUniforms = [] {
        GAME3D_ChooseSun(gMatch.stadiumEnv->flags[2], gMatch.stadiumEnv->flags[0],
                         gGameOptions.skyTime);
        TEAMART_DrawWishes();
    };
    for (const bool shown : {false, true}) {
        for (const uint8_t weekday : {7, 3}) {
            SCOPED_TRACE(std::string(shown ? "shown" : "not shown") + " on weekday " +
                         std::to_string(weekday));
            if (shown) OpenDisplay();
            gMatch.weekday = weekday;
            const int sun = DrawsMadeBy(seeds, [] {
                GAME3D_ChooseSun(gMatch.stadiumEnv->flags[2], gMatch.stadiumEnv->flags[0],
                                 gGameOptions.skyTime);
            });
            EXPECT_EQ(DrawsMadeBy(seeds, sunThenUniforms), sun + (weekday == 7 ? 2 : 0));
            EXPECT_EQ(DrawsMadeBy(seeds, [] { GAME3D_Setup(); }),
                      DrawsMadeBy(seeds, sunThenUniforms));
            EXPECT_EQ(GAME3D_Active(), shown ? 1 : 0);
            EXPECT_EQ(gGameDrawWindow != nullptr, shown);
            GAME3D_Shutdown();
        }
    }
}

TEST_F(GameViewSetup, TheViewTakesTheDisplayAtEightBitsAndGivesItBack) {
    OpenDisplay();
    GAME3D_Setup();
    ASSERT_EQ(GAME3D_Active(), 1);
    ASSERT_NE(gGameDrawWindow, nullptr);
    ASSERT_NE(gGameStillWindow, nullptr);
    ASSERT_NE(gShadowWindow, nullptr);
    EXPECT_EQ(gGameDrawWindow->width, 640);
    EXPECT_EQ(gGameDrawWindow->bpp, 8);
    EXPECT_EQ(gShadowWindow->width, 160);
    EXPECT_EQ(plat::displaycurrentmode().bits, 8);
    EXPECT_EQ(gScreenDepth, 8);
    EXPECT_EQ(gStillFrames, 0);
    EXPECT_EQ(gFullPresent, 0u) << "the cleared screen was shown whole";
    EXPECT_EQ(gGameOptions.displayMode, 0);

    GAME3D_Shutdown();
    EXPECT_EQ(GAME3D_Active(), 0);
    EXPECT_EQ(gGameDrawWindow, nullptr);
    const plat::DisplayMode m = plat::displaycurrentmode();
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, 480);
    EXPECT_EQ(m.bits, 16);
    EXPECT_EQ(gScreenDepth, 16);
}

// The draw window's picture as the display shows it, at a point.
uint32_t Shown(int32_t x, int32_t y) {
    plat::DisplayFrame f;
    plat::displayframe(f);
    return f.pixels[size_t(y) * size_t(f.width) + size_t(x)] & 0xFFFFFF;
}

TEST_F(GameViewSetup, TheFirstPresentAfterAModeSwitchIsWhole) {
    OfferModes({{640, 480}, {800, 600}});
    OpenDisplay();
    // The list: 640 x 480 in force, 800 x 600 beside it.
    DisplayModeList list = GFX_DefaultModeList();
    list.count = 2;
    list.entries[1] = DisplayModeEntry{800, 600, 8, " 800x 600"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
    GAME3D_Setup();
    uint32_t palette[256] = {};
    palette[1] = 0xFF0000FF;
    palette[2] = 0xFF00FF00;
    setpalette(0, 256, palette);

    ASSERT_EQ(GFX_SetResolution(1), 1);
    ASSERT_EQ(gGameDrawWindow->width, 800);
    // The camera stood still before: this frame records one small rectangle, yet the whole
    // picture is shown.
    gStillFrames = 3;
    setwindow(gGameDrawWindow);
    fillrect(0, 0, 800, 600, 1);
    DISPLAY_DirtyRectAdd(10, 10, 4, 4);
    GAME3D_Present();
    EXPECT_EQ(gFullPresent, 0u);
    EXPECT_EQ(Shown(700, 500), 0x0000FFu);
    // The next frame shows only its rectangles.
    setwindow(gGameDrawWindow);
    fillrect(0, 0, 800, 600, 2);
    DISPLAY_DirtyRectAdd(100, 100, 10, 10);
    GAME3D_Present();
    EXPECT_EQ(Shown(105, 105), 0x00FF00u);
    EXPECT_EQ(Shown(700, 500), 0x0000FFu);
}

TEST(ModelBuffers, SeventyFourSlotsOverConsecutiveVertexRunsByClass) {
    ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    MODELBUF_Alloc();
    const ModelRend *r = MODELBUF_Records();
    ASSERT_NE(r, nullptr);
    const int32_t classes[4][2] = {{26, 283}, {18, 220}, {16, 389}, {14, 672}};
    const R3dPoint *expected = r[0].vertices;
    int32_t at = 0, total = 0;
    for (auto [models, vertices] : classes) {
        for (int32_t m = 0; m < models; ++m, ++at) {
            EXPECT_EQ(r[at].model, nullptr);
            EXPECT_EQ(r[at].capacity, vertices) << at;
            EXPECT_EQ(r[at].vertices, expected) << at;
            EXPECT_EQ(MODELBUF_Busy()[at], 0) << at;
            expected += vertices;
            total += vertices;
        }
    }
    EXPECT_EQ(at, kRenderSlots);
    EXPECT_EQ(total, 26950);
    EXPECT_EQ(memblocksize(r[0].vertices), int32_t(26950 * sizeof(R3dPoint)));
    MODELBUF_Free();
    EXPECT_EQ(MODELBUF_Records(), nullptr);
    restorememman();
}

} // namespace
