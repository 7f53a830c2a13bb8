// Sliders: a track with a thumb and optional arrow buttons, moved by the arrows, a click on the
// track or a drag of the thumb; the scroll bars of the screens' lists and the volume controls.
// And the front end's mouse pointer, drawn over everything at the end of a frame.
//
// Half-resolution units throughout. A track shorter than 11 units has no travel: such a slider
// keeps its value (the thumb stays at the track's start). Main thread only.
#pragma once

#include "game/frontend/fewidget.h"

#include <cstdint>

struct shape;

struct Slider {
    int32_t enabled;
    int32_t orientation; // 0 vertical, 1 horizontal
    int32_t changed;     // 0 nothing, 1 an arrow or a click on the track, 2 dragged, -1 drag ended
    int32_t dragging;
    uint32_t colourA, colourB;
    const shape *thumbShape; // null: a drawn thumb
    int32_t trackX, trackY, trackWidth, trackHeight;
    int32_t thumbX, thumbY, thumbWidth, thumbHeight;
    int32_t travel; // track length - 10
    int32_t fraction, range, value;
    ShapeButton arrows[2]; // kind 0 decrease, 1 increase
    ButtonGroup arrowGroup;
    int32_t hasArrows;
    int32_t position; // along the track, of the last click or drag
};

void FESLIDER_Init(Slider *s, int32_t x, int32_t y, int32_t length, uint32_t colourA,
                   uint32_t colourB, int32_t range, int32_t orientation);
// Two consecutive three-shape sets (normal, focused, pressed): decrease, then increase.
void FESLIDER_InitArrows(Slider *s, const shape *const *shapeSets, int32_t decreaseId,
                         int32_t increaseId);
// A list's vertical scroll bar: the track at (x, y), length long, in the two colours, with the up
// and down arrows of a six-picture set (up normal, focused, pressed, then down), ids 0 and 1.
void FESLIDER_InitScrollBar(Slider *s, int32_t x, int32_t y, int32_t length, uint32_t track,
                            uint32_t thumb, const ShapeRef updown[6]);
// The highlights of count buttons and of barCount bars' arrows as one number: a screen compares
// it from frame to frame to see whether the pointer's hovering changed any of them.
int32_t FESLIDER_Highlights(const ShapeButton *buttons, int32_t count, const Slider *bars,
                            int32_t barCount);
void FESLIDER_SetThumbShape(Slider *s, const shape *thumb);
void FESLIDER_ClearThumbShape(Slider *s);
void FESLIDER_SetRange(Slider *s, int32_t max);
void FESLIDER_SetFraction(Slider *s, int32_t fraction);
void FESLIDER_SetPos(Slider *s, int32_t value);
void FESLIDER_SetX(Slider *s, int32_t x);
void FESLIDER_SetXY(Slider *s, int32_t x, int32_t y);
void FESLIDER_SetColours(Slider *s, uint32_t colourA, uint32_t colourB);
int32_t FESLIDER_GetFraction(const Slider *s);
int32_t FESLIDER_GetEnabled(const Slider *s);
void FEWIDGET_Enable(Slider *s);
void FEWIDGET_Disable(Slider *s);
// The click, the press, and the press within the slider's band (the track's rows across the
// screen for a vertical slider, its columns for a horizontal one).
int32_t FESLIDER_ClickOnThumb(const Slider *s, const FEInput *input);
int32_t FESLIDER_PressOnThumb(const Slider *s, const FEInput *input);
int32_t FESLIDER_PressInBand(const Slider *s, const FEInput *input);
// The arrows alone: a click steps the value by one, held to 0..max. 1 when it changed.
int32_t FESLIDER_UpdateArrows(Slider *s, FEInput *input);
// 1 with *valueOut the new value when the value changed, else 0.
int32_t FESLIDER_Update(Slider *s, FEInput *input, int32_t *valueOut);
void FESLIDER_Draw(const Slider *s);
void FESLIDER_DrawAt(const Slider *s, int32_t dx, int32_t dy);
// A slider from the common art: colours of the current triplet, the common arrows and thumb.
void FESLIDER_Build(Slider *s, int32_t x, int32_t y, int32_t length, int32_t range,
                    int32_t orientation, int32_t decreaseId, int32_t increaseId,
                    int32_t startValue);
// The common thumb picture; the two marker pictures.
int32_t FESLIDER_GetThumbShape(const shape **out);
int32_t FESLIDER_GetMarkShapes(const shape **red, const shape **yellow);

