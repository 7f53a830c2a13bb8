// What the frame display step calls, and the switches and words it shares with the set-up and
// with game flow.
//
// The layers the step paints come from the other parts of the presentation; it calls them
// through gFramePainters, which holds those functions from the start (tests put recorders in
// their place). The in-game interface stands above the presentation, so its calls (the pause
// menu, the overlays and their fonts) come through gDisplayInterface, which game flow fills
// when it sets a game up; an empty entry does nothing and answers 0.
//
// Main thread only.
#pragma once

#include <cstdint>

struct R3dView;
struct PausePage;

// The layer switches (game flow sets them at every game's start).
extern uint32_t gDrawLists, gDrawSky, gDrawField, gDrawMarkings, gDrawScoreboard, gDrawShadows,
    gDrawFigures, gDrawFireworks;
// All eight on but the fireworks.
void DISPLAY_ResetLayerSwitches();

// Words of the frame step that the set-up starts: the camera is not advanced before the first
// frame was shown; the heading sector the scene drawing reads; the camera-mode answer kept for
// the runner insets.
extern uint32_t gDisplayedOnce;
extern int32_t gHeadingSector;
extern int32_t gInsetViewAnswer;
// The overlays are hidden (key O); DISPLAY_ShowOverlays clears it.
extern uint32_t gHideOverlays;

struct DisplayInterface {
    int32_t (*pauseIsOpen)();
    void (*pauseDraw)();
    void (*overlayDrawFrame)();
    // Fills the three runner flags (first, second, third base).
    void (*overlayRunnerMarkers)(uint32_t flags[3]);
    void (*overlaySetupFonts)(int32_t width, int32_t height);
    // Frees the overlays' font and art copies (before the park's art goes).
    void (*overlayFreeFonts)();
    void (*pauseOpenPage)(PausePage *page);
    void (*pauseClosePage)();
    int32_t (*pauseOwnerCanSelect)();
};
extern DisplayInterface gDisplayInterface;

// The painters and the camera's calls, in the order the frame makes them.
struct FramePainters {
    void (*applyDetail)();
    void (*crowdDraw)();
    int32_t (*camAutoSelectView)();
    void (*camFrame)(int32_t ticks);
    void (*countStillFrames)();
    void (*poseFigures)();
    int32_t (*camMode)();
    void (*setupRunnerInsets)();
    int32_t (*camSectorLookup)(int32_t heading, int32_t previous);
    void (*buildDrawLists)(const R3dView &view, const uint32_t runners[3]);
    void (*spinBall)();
    void (*jerseyUpdateAll)();
    // camera: the first seven words of the current camera state (heading, pitch, eye x, y, z,
    // the two half-angles).
    void (*drawSky)(const R3dView &view, const int32_t camera[7]);
    void (*groundDraw)(const R3dView &view, const int32_t camera[7]);
    // A 3D object (0 the mound, 1 the stadium) by one of the four face drawers; nothing while
    // the park has no such object.
    void (*drawObject)(int32_t object, int32_t drawer, const R3dView &view, double nearLimit);
    void (*drawFieldMarkings)(const R3dView &view);
    void (*drawLineScore)();
    void (*drawShadows)(const R3dView &view, int32_t base);
    void (*drawFigures)(const R3dView &view, int32_t base);
    void (*drawControlMarkers)(const R3dView &view);
    void (*drawFireworks)(const R3dView &view);
    void (*drawRunnerInsets)(const uint32_t runners[3], const R3dView &view);
    void (*drawOffscreenMarkers)(const R3dView &view);
    void (*drawMeters)();
    int32_t (*zoneModifier)(int32_t x, int32_t y, int32_t z);
};
// The four face drawers of drawObject.
enum : int32_t {
    OBJDRAW_LINFORWARD = 0,
    OBJDRAW_LINBACKWARD = 1,
    OBJDRAW_QUADFORWARD = 2,
    OBJDRAW_QUADBACKWARD = 3,
};
enum : int32_t { OBJECT_MOUND = 0, OBJECT_STADIUM = 1 };
extern FramePainters gFramePainters;
// The painters of the presentation itself.
FramePainters DISPLAY_DefaultPainters();
