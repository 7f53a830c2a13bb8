// The base-runner insets: while a runner stands on a base, a small framed window at the
// screen's edge shows that base from a fixed camera, over the main picture: the base area's
// background picture, and in it the shadows and the figures seen through the inset's own view.
// Which bases get a window is the in-game interface's choice each frame (the flags).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/present/r3d.h"

struct RunnerInset {
    R3dView view;
    int16_t cornerX, cornerY; // top-left pixel of the inset
    int32_t picture;          // entry of InGameShapeTable
};
RunnerInset &INSET_Record(int32_t base); // 0 first, 1 second, 2 third

// What the insets take from the display: the scaled inset size and the five anchor corners
// (right, left, bottom, left, right), the camera-mode answer the frame kept, the still-frame
// count that the painters inside treat as 0, the two layer switches, and the figure painter
// (base 1..3 selects the inset's draw list). Null entries: the answer from CAM_Mode, the
// switches on, no figures.
struct InsetEnv {
    int32_t width, height;
    int32_t anchorX[5], anchorY[5];
    const int32_t *viewAnswer;
    int32_t *stillFrames;
    const uint32_t *drawShadows, *drawFigures;
    void (*figures)(const R3dView &view, int32_t base);
};
extern InsetEnv gInsetEnv;

void DISPLAY_SetupRunnerInsets();
void DISPLAY_DrawRunnerInsets(const uint32_t flags[3], const R3dView &view);
