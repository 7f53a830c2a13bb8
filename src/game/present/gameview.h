// The game's 8-bit view: its set-up before a game and its shutdown after, the presentation of a
// finished frame, the still-camera count, the inset layout, the sun and the render buffers of
// the player models.
//
// GAME3D_Setup picks the display mode from the mode list, builds the two full-screen 8-bit
// windows (the one every frame draws into and the one that keeps the still background), the
// shadow window and the dirty-rectangle lists, and chooses the sun from the game's generator:
// those draws (and the uniforms' chances after them) are part of the game's random stream, so
// every displayed game makes them, with a display open or not; so does the camera's start.
// GAME3D_Shutdown gives it all back and returns to the front end's 640 x 480 x 16 mode.
//
// Main thread only.
#pragma once

#include <cstdint>

struct window;

// The mode in force.
extern int32_t gScreenWidth, gScreenHeight, gScreenDepth;
// The next presentation shows the whole draw window (set by mode changes and overflows).
extern uint32_t gFullPresent;
// Frames the camera has stood still for (0 while it moves or while counting is off).
extern int32_t gStillFrames;
extern window *gGameDrawWindow;
extern window *gGameStillWindow;
extern window *gShadowWindow;
// Counting still frames is allowed (1) or not (0): set every frame from the detail settings.
extern int32_t gStillCameraAllowed;

// The sun: start and end angles (radians, within a quarter turn) and shadow lengths (per unit
// of height), and the working values the frame blends between them.
struct SunState {
    double startAngle, endAngle, startLength, endLength;
};
extern SunState gSun;
extern double gSunAngle, gShadowLength;

// Where the base-runner insets go: the scaled inset size and five anchor points.
struct InsetLayout {
    int32_t width = 0, height = 0;
    int32_t x[5] = {}, y[5] = {};
};
extern InsetLayout gInsetLayout;

// The two colour words of each park record, as pixel values of the game palette (the park
// records themselves are the play code's and stay constant).
extern uint32_t gStadiumColours[36][2];
// The sky's background colour (0xRRGGBB) by sky kind (0..3; others take the nearest).
uint32_t GAME3D_SkyRgb(int32_t skyKind);

void GAME3D_Setup();
void GAME3D_Shutdown();
void GAME3D_Present();
void GAME3D_CountStillFrames();
// The next frame is drawn and shown whole: no still background, the whole window presented,
// the camera's last words spoiled so the still count starts again.
void GAME3D_ForceRedraw();
// The runner insets' size and anchors for a screen: the park's picture "001o" scaled from
// 640 x 480 to the screen (0 x 0 while no park is loaded), anchored right, left, bottom, left
// and right of the screen's middle.
void GAME3D_LayoutInsets(int32_t width, int32_t height);
// The sun chosen from the game's generator for a park's fixed-sun and moving-sun words and the
// sky kind; sets gSun and the working values.
void GAME3D_ChooseSun(uint32_t fixedSun, uint32_t movingSun, int32_t skyKind);
// 1 while the game's windows exist (the display was open at the set-up).
int32_t GAME3D_Active();
