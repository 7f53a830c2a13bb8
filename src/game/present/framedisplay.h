// One picture of a game in progress: the camera, the still-camera count, the keys of the game
// view (P a screenshot, O hide or show the overlays, F9 back to the 640 x 480 entry), the
// layers from the sky to the meters in their fixed order, and the presentation.
//
// While the camera stands still (gStillFrames 2 or more) the background layers are not drawn:
// the still background kept in gGameStillWindow stands behind the moving things, and only the
// dirty rectangles of this frame and the last are shown. Without the game's windows (no display
// open) a frame runs the camera and the settings but draws nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

void DISPLAY_GameFrame();
// The overlays shown again (the change of sides).
void DISPLAY_ShowOverlays();

// Progress of the day light over the game (16.16, full at 98,304 steps), this frame's.
extern int32_t gLightProgress;
// The zone-modifier word of each of the 20 field players for this frame's drawing (0 while no
// frame draws). The presentation keeps them: the players' records are the game's.
extern int32_t gZoneModifiers[20];
// The screenshot name this frame formed (empty when none was asked).
extern char gScreenshotName[128];
