#include "game/present/framedisplay.h"

#include "game/league/options.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/camstate.h"
#include "game/present/detail.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/ground.h"
#include "game/present/markers.h"
#include "game/present/r3d.h"
#include "game/present/shadows.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/timer.h"

#include <cstring>

int32_t gLightProgress = 0;
int32_t gZoneModifiers[20] = {};
char gScreenshotName[128] = {};

namespace {

constexpr int32_t kKeyP = 25, kKeyO = 24, kKeyF9 = 67;
constexpr double kNearLimit = 3.0;
constexpr int32_t kLightFull = 65536;

// Field players on the field.
bool OnField(const FieldPlayer &p) {
    return (p.idWord & ID_ACTIVE) != 0;
}

// The shot's name, the first number no file in the shots folder uses.
void NameScreenshot() {
    windowstate saved;
    savewindowstate(&saved);
    resetwindow();
    if (!screenshotname("..\\shots", gScreenshotName, sizeof gScreenshotName)) {
        gScreenshotName[0] = 0;
        dbgprintf(nullptr, 1, "[DISPLAY] no screenshot: the shots folder has no free name\n");
    }
    restorewindowstate(&saved);
}

// The game stands while the key is held; the pump keeps the window's events and the clock
// moving, so the release arrives.
void HoldWhileP() {
    while (keystate(kKeyP) && timerrunning())
        waitticks(1);
}

// Display changes seen (a restore after lost surfaces, a move, a repaint): the picture on the
// display may be gone, so the next presentation shows the whole draw window.
int32_t gDisplayChangesSeen = 0;

bool PauseOpen() {
    return gDisplayInterface.pauseIsOpen && gDisplayInterface.pauseIsOpen();
}

} // namespace

void DISPLAY_ShowOverlays() {
    gHideOverlays = 0;
}

void DISPLAY_GameFrame() {
    const FramePainters &p = gFramePainters;
    p.applyDetail();
    p.crowdDraw();
    if (gDisplayedOnce) {
        p.camAutoSelectView();
        p.camFrame(gMatch.steps);
    }
    p.countStillFrames();

    gScreenshotName[0] = 0;
    if (keystate(kKeyP)) {
        NameScreenshot();
        gStillFrames = 0;
        HoldWhileP();
    }
    if (!gMatch.betweenInnings && !gMatch.held && keystate(kKeyO)) gHideOverlays ^= 1;
    if (keystate(kKeyF9) && GAME3D_Active()) GFX_SetResolution(int32_t(gDisplayModes.frontEnd));

    p.poseFigures();
    gInsetViewAnswer = p.camMode();
    p.setupRunnerInsets();
    uint32_t runners[3] = {0, 0, 0};
    if (!PauseOpen() && !gMatch.replayState && gDisplayInterface.overlayRunnerMarkers)
        gDisplayInterface.overlayRunnerMarkers(runners);

    const CameraState &cam = CAM_Current();
    const int32_t camera[7] = {cam.heading, cam.pitch, cam.eyeX, cam.eyeY,
                               cam.eyeZ,    cam.halfH, cam.halfV};
    R3dView view;
    R3D_RotMatrix(&view, cam.pitch * kR3dAngleUnit, cam.heading * kR3dAngleUnit, 0.0,
                  double(cam.eyeX), double(cam.eyeY), double(cam.eyeZ), gScreenWidth, gScreenHeight,
                  0, 0, cam.halfH * kR3dAngleUnit, cam.halfV * kR3dAngleUnit);
    gHeadingSector = p.camSectorLookup(cam.heading, gHeadingSector);

    int64_t light = int64_t(2) * gMatch.stepCounter.load() / 3;
    if (light > kLightFull) light = kLightFull;
    gLightProgress = int32_t(light);
    const double w = double(gLightProgress / kLightFull);
    gShadowLength = gSun.startLength * (1.0 - w) + gSun.endLength * w;
    gSunAngle = gSun.startAngle * (1.0 - w) + gSun.endAngle * w;

    for (int i = 0; i < kFieldPlayers; ++i) {
        const FieldPlayer &f = gMatch.players[i];
        if (OnField(f)) gZoneModifiers[i] = p.zoneModifier(f.posX, f.posY, f.posZ);
    }
    // The lists pose every figure into its slots and the lettering paints the jerseys: work for
    // the drawing alone, left out without the game's windows (a game nobody watches).
    const bool shown = gGameDrawWindow != nullptr;
    if (shown && gDrawLists) p.buildDrawLists(view, runners);
    p.spinBall();
    if (shown && gMatch.playMode == PLAYMODE_GAME) p.jerseyUpdateAll();

    // Nothing is drawn without the game's windows (no display).
    const bool drawing = gGameDrawWindow && setwindow(gGameDrawWindow);
    if (drawing) {
        if (gStillFrames < 2) {
            // The frame that keeps the background draws it at the best quality.
            const bool quads = gGameOptions.stadiumQuality != 0 && gStillFrames != 1;
            if (gDrawSky) p.drawSky(view, camera);
            if (gDrawField) {
                const int32_t quality = gGroundQuality;
                if (gStillFrames == 1) gGroundQuality = 0;
                gGroundDoubleLine = gGroundQuality != 0;
                p.groundDraw(view, camera);
                gGroundQuality = quality;
                p.drawObject(OBJECT_MOUND, quads ? OBJDRAW_QUADFORWARD : OBJDRAW_LINFORWARD, view,
                             kNearLimit);
            }
            if (gDrawMarkings) p.drawFieldMarkings(view);
            if (gDrawScoreboard) {
                if (gMatch.stadiumEnv && gMatch.stadiumEnv->tag2) p.drawLineScore();
                p.drawObject(OBJECT_STADIUM, quads ? OBJDRAW_QUADBACKWARD : OBJDRAW_LINBACKWARD,
                             view, kNearLimit);
            }
        }
        if (gStillFrames == 1 && gGameStillWindow && setwindow(gGameStillWindow)) {
            movdflmode(reinterpret_cast<const shape *>(gGameDrawWindow->pixels), 0, 0);
            setwindow(gGameDrawWindow);
        }
        // The ball's spot and the landing marker follow the game's own words: the ball's shown
        // byte and the fly-ball flag that the flight and the loose-ball state set.
        gBallShadowVisible = gMatch.ball.shown;
        gLandingMarker = ENV_GetFlagA8();
        if (gDrawShadows) p.drawShadows(view, 0);
        if (gDrawFigures) p.drawFigures(view, 0);
        p.drawControlMarkers(view);
        if (!PauseOpen()) {
            if (gDrawFireworks) p.drawFireworks(view);
            if (!gMatch.replayState) p.drawRunnerInsets(runners, view);
            if (!gHideOverlays && gDisplayInterface.overlayDrawFrame)
                gDisplayInterface.overlayDrawFrame();
            p.drawOffscreenMarkers(view);
        }
        if (gDisplayInterface.pauseDraw) gDisplayInterface.pauseDraw();
        p.drawMeters();
    }
    for (int i = 0; i < kFieldPlayers; ++i)
        if (OnField(gMatch.players[i])) gZoneModifiers[i] = 0;
    DISPLAY_UnposeFigures();
    gDisplayedOnce = 1;
    if (gStillFrames < 2) gFullPresent = 1;
    if (!drawing) return;
    if (const int32_t changes = displaychanges.load(); changes != gDisplayChangesSeen) {
        gDisplayChangesSeen = changes;
        gFullPresent = 1;
    }
    GAME3D_Present();
    if (gScreenshotName[0] && !grabclipshape(gScreenshotName))
        dbgprintf(nullptr, 1, "[DISPLAY] screenshot '%s' could not be written\n", gScreenshotName);
}
