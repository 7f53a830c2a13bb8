#include "game/present/gameview.h"

#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/drawlists.h"
#include "game/present/figurepaint.h"
#include "game/present/fireworks.h"
#include "game/present/framecalls.h"
#include "game/present/ground.h"
#include "game/present/insets.h"
#include "game/present/presentrand.h"
#include "game/present/shadows.h"
#include "game/present/sky.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/texclip.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"

#include <cstring>
#include <new>

int32_t gScreenWidth = 640, gScreenHeight = 480, gScreenDepth = 16;
uint32_t gFullPresent = 1;
int32_t gStillFrames = 0;
window *gGameDrawWindow = nullptr;
window *gGameStillWindow = nullptr;
window *gShadowWindow = nullptr;
int32_t gStillCameraAllowed = 1;
SunState gSun{};
double gSunAngle = 0.0, gShadowLength = 0.0;
InsetLayout gInsetLayout;
uint32_t gStadiumColours[36][2] = {};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kDirtyRects = 500;
constexpr int32_t kShadowSize = 160;

// The first seven words of the camera state, as last seen.
int32_t gCameraSnapshot[7] = {};
bool gViewActive = false;

// A random fraction of c (16.16): 0 to just under c, rounded by the last bit shifted out.
int64_t RandomPart(int64_t c) {
    const int64_t v = int64_t(GAME_Rand()) * 2 * c;
    return (v >> 16) + ((v >> 15) & 1);
}

double AngleOf(int64_t units) {
    return double(int32_t(units) & 0x3fff) * (kPi / 32768.0);
}

void CameraWords(int32_t out[7]) {
    const CameraState &c = CAM_Current();
    const int32_t words[7] = {c.heading, c.pitch, c.eyeX, c.eyeY, c.eyeZ, c.halfH, c.halfV};
    std::memcpy(out, words, sizeof words);
}

// The runner insets take their size and corners from the layout and read the frame's camera
// answer, the still count and the two layer switches where the view keeps them.
void FillInsetEnv() {
    InsetEnv &e = gInsetEnv;
    e.width = gInsetLayout.width;
    e.height = gInsetLayout.height;
    for (int i = 0; i < 5; ++i) {
        e.anchorX[i] = gInsetLayout.x[i];
        e.anchorY[i] = gInsetLayout.y[i];
    }
    e.viewAnswer = &gInsetViewAnswer;
    e.stillFrames = &gStillFrames;
    e.drawShadows = &gDrawShadows;
    e.drawFigures = &gDrawFigures;
    e.figures = SCENE_DrawFigures;
}

window *MakeViewWindow() {
    window *w = createwindowptr(int32_t(gScreenWidth), int32_t(gScreenHeight), 8, 32);
    if (w) setcliprect(w, 0, 0, int32_t(gScreenWidth), int32_t(gScreenHeight));
    return w;
}

} // namespace

uint32_t GAME3D_SkyRgb(int32_t skyKind) {
    static constexpr uint32_t kSky[4] = {0x141418, 0x23231E, 0x828282, 0x5A5A80};
    // Options from a save or another machine may hold anything: the nearest kind is used.
    const int32_t k = skyKind < 0 ? 0 : skyKind > 3 ? 3 : skyKind;
    return kSky[k];
}

void GAME3D_ChooseSun(uint32_t fixedSun, uint32_t movingSun, int32_t skyKind) {
    constexpr int64_t kTurn = 65536, k02 = 13107, k03 = 19660, k06 = 39321;
    const int64_t a0 = RandomPart(kTurn);
    int64_t a1, l0, l1;
    if (fixedSun || skyKind == 0 || skyKind == 1) {
        a1 = a0;
        l0 = l1 = k03 + RandomPart(k06);
    } else if (movingSun) {
        a1 = a0 + RandomPart(k03);
        if (GAME_Rand() % 3 == 0) {
            l0 = k03 + RandomPart(k02);
            l1 = l0 + k02 + RandomPart(k03);
        } else {
            l0 = l1 = k03 + RandomPart(k06);
        }
    } else {
        a1 = a0 + RandomPart(k03);
        l0 = k03 + RandomPart(k02);
        l1 = l0 + k02 + RandomPart(k03);
    }
    gSun.startAngle = AngleOf(a0);
    gSun.endAngle = AngleOf(a1);
    gSun.startLength = double(l0) * (1.0 / 65536.0);
    gSun.endLength = double(l1) * (1.0 / 65536.0);
    gSunAngle = gSun.startAngle;
    gShadowLength = gSun.startLength;
}

int32_t GAME3D_Active() {
    return gViewActive ? 1 : 0;
}

namespace {

// The windows, the mode, the park's art and the palette of a game on a display.
void SetupDisplay() {
    gViewActive = true;
    gShadowWindow = createwindowptr(kShadowSize, kShadowSize, 8, 0);
    DISPLAY_DirtyRectInit(kDirtyRects);
    GFX_LoadModes();
    STADIUM_LoadAssets();
    if (gDisplayInterface.overlaySetupFonts)
        gDisplayInterface.overlaySetupFonts(int32_t(gScreenWidth), int32_t(gScreenHeight));
    gGameStillWindow = MakeViewWindow();
    gGameDrawWindow = MakeViewWindow();
    if (gGameDrawWindow) {
        setwindow(gGameDrawWindow);
        setclip(0, 0, int32_t(gScreenWidth), int32_t(gScreenHeight));
    }
    GAME3D_LayoutInsets(int32_t(gScreenWidth), int32_t(gScreenHeight));
    FillInsetEnv();
    fillrect(0, 0, int32_t(gScreenWidth), int32_t(gScreenHeight), 0);
    gFullPresent = 1;
    GAME3D_Present();
    gFarBallDot = 2;
    GAME3D_CountStillFrames();
    gStillFrames = 0;
    initreciprocals();
    const uint32_t colourA = rgbtopixel(getargb(88) & 0xFFFFFF);
    const uint32_t colourB = rgbtopixel(getargb(168) & 0xFFFFFF);
    for (auto &c : gStadiumColours) {
        c[0] = colourA;
        c[1] = colourB;
    }
    GROUND_SetSkyColour(rgbtopixel(GAME3D_SkyRgb(gGameOptions.skyTime)));
}

} // namespace

void GAME3D_Setup() {
    CAM_ResetView();
    gStillCameraAllowed = 1;
    const StadiumEnv &park = gMatch.stadiumEnv ? *gMatch.stadiumEnv : ENV_Record(0);
    GAME3D_ChooseSun(park.flags[2], park.flags[0], gGameOptions.skyTime);
    // The uniforms' chances come after the sun, shown or not, for the same reason.
    TEAMART_DrawWishes();
    gCloudDrift = CloudDrift{0, 0};
    gHeadingSector = 0;
    gDisplayedOnce = 0;
    gInsetViewAnswer = -100;
    gShadowMode = 1;
    gShadowRadius = 2880;
    gFireworksStart = 1;
    gBallRotation[0] = gBallRotation[1] = gBallRotation[2] = 0;
    gBallScale = 0x10000;
    SCENE_ResetBall();
    // The presentation's own stream, from the game's first seed word (read, never drawn): the
    // same game shows the same crowd.
    PRESENT_SeedRandom(gGameOptions.seeds[0]);
    // Without a display (a game nobody watches, a test) the game has its sun and its camera and
    // nothing else.
    if (displayopen()) SetupDisplay();
    // The camera's files, its record and its opening shot (it draws only from the library's
    // generator, never the game's).
    CAM_InitGame();
}

void GAME3D_Shutdown() {
    if (!gViewActive) return;
    gViewActive = false;
    if (gGameDrawWindow) freewindow(gGameDrawWindow);
    if (gGameStillWindow) freewindow(gGameStillWindow);
    gGameDrawWindow = gGameStillWindow = nullptr;
    if (gDisplayInterface.overlayFreeFonts) gDisplayInterface.overlayFreeFonts();
    STADIUM_FreeAssets();
    DISPLAY_DirtyRectFree();
    if (gShadowWindow) freewindow(gShadowWindow);
    gShadowWindow = nullptr;
    displaywindow();
    clearwindow(0);
    resetwindow();
    gScreenWidth = 640;
    gScreenHeight = 480;
    gScreenDepth = 16;
    selectdisplaymode(640, 480, 16);
    setmouselimits(0, 0, 640, 480);
    displaywindow();
    clearwindow(0);
    resetwindow();
    setclip(0, 0, 640, 480);
}

void GAME3D_Present() {
    if (!gGameDrawWindow) return;
    if (gFullPresent) {
        windowstate saved;
        savewindowstate(&saved);
        displaywindow();
        setclip(0, 0, gGameDrawWindow->width, gGameDrawWindow->height);
        movdflmode(reinterpret_cast<const shape *>(gGameDrawWindow->pixels), 0, 0);
        restorewindowstate(&saved);
        setwindow(gGameDrawWindow);
        if (gStillFrames)
            DISPLAY_DirtyRectFlush();
        else
            DISPLAY_DirtyRectReset();
        gFullPresent = 0;
    } else {
        DISPLAY_DirtyRectFlush();
    }
}

void GAME3D_CountStillFrames() {
    int32_t now[7];
    CameraWords(now);
    if (gStillCameraAllowed && std::memcmp(now, gCameraSnapshot, sizeof now) == 0) {
        ++gStillFrames;
    } else {
        std::memcpy(gCameraSnapshot, now, sizeof now);
        gStillFrames = 0;
    }
}

void GAME3D_ForceRedraw() {
    gStillFrames = 0;
    gFullPresent = 1;
    for (int32_t &w : gCameraSnapshot)
        w = INT32_MIN;
}

void GAME3D_LayoutInsets(int32_t width, int32_t height) {
    // The park's first-base picture seen from outside sets the size; every inset picture is
    // drawn stretched to it. Its camera sees the middle of a 640 x 480 screen, so the inset
    // grows with the mode as the screen does and the figures drawn through the inset's own
    // view land where the picture shows the ground.
    const InGameShape *picture = STADIUM_FindInGameShape(ART_STADIUM, "001o");
    const int32_t shapeWidth = picture && picture->image ? shapewidth(picture->image) : 0;
    const int32_t shapeHeight = picture && picture->image ? shapeheight(picture->image) : 0;
    InsetLayout &l = gInsetLayout;
    l.width = int32_t(int64_t(shapeWidth) * width / 640);
    l.height = int32_t(int64_t(shapeHeight) * height / 480);
    const int32_t x = width - l.width, y = height - l.height;
    const int32_t xs[5] = {x - 4, 4, x / 2, 4, x - 4};
    const int32_t ys[5] = {y / 2, y / 2, y - 2, y / 2, y / 2};
    for (int i = 0; i < 5; ++i) {
        l.x[i] = xs[i];
        l.y[i] = ys[i];
    }
}
