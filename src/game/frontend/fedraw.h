// Drawing on the front end's half-resolution grid: 320 x 240 units over the 640 x 480 display.
//
// Every call doubles its coordinates and sizes, draws with the library into the current window
// and marks what it drew dirty (zoneaddrect), so that only changed rectangles reach the display.
// While the header bar's window is the drawing target (gFEBarTarget), y is taken relative to the
// bar's top and nothing is marked: the bar's owner copies its window whole. The quick forms
// neither mark nor know the bar. Colours are pixel values of the current depth. Main thread only.
#pragma once

#include <cstdint>

struct shape;
struct window;

// Set while drawing goes into the header bar's window; the bar's top in half-resolution units.
extern int32_t gFEBarTarget;
extern int32_t gFEBarTop;

void FEDRAW_Shape(const shape *s, int32_t x, int32_t y);
void FEDRAW_ShapeQuick(const shape *s, int32_t x, int32_t y);
// The shape stretched or shrunk into the width x height rectangle at (x, y).
void FEDRAW_ShapeScaled(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height);
// Transparent form (putshapexy).
void FEDRAW_ShapeAlt(const shape *s, int32_t x, int32_t y);
void FEDRAW_ShapeAltQuick(const shape *s, int32_t x, int32_t y);
// level 0 (nothing) .. 256 (the shape's own colours).
void FEDRAW_ShapeFaded(const shape *s, int32_t x, int32_t y, int32_t level);
void FEDRAW_ShapeFadedQuick(const shape *s, int32_t x, int32_t y, int32_t level);
void FEDRAW_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void FEDRAW_FillRectQuick(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// The statistics screens' forms: the fill with its arguments passed on unchanged, and a text
// drawn first at (x + 1, y + 1) in the shadow colour, then at (x, y) in the given colours.
void FEDRAW_FillRectFwd(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void FEDRAW_ShadowText(int32_t x, int32_t y, int32_t foreground, int32_t background, int32_t shadow,
                       const char *text);
// The outline between two corners, both included.
void FEDRAW_FrameRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
void FEDRAW_Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
void FEDRAW_SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A memory window of 2w x 2h pixels.
window *FEDRAW_CreateWindow(int32_t w, int32_t h, int32_t depth);

// A rectangle in display pixels: what a half-resolution draw covers and marks.
struct FERect {
    int32_t x, y, w, h;
};
// The rectangles the calls above mark dirty (marked 0 when nothing is marked), for their tests.
struct FEDrawPlan {
    int32_t x, y;   // where the library draws
    FERect dirty;   // what is marked
    int32_t marked; // 0 when nothing is marked
};
FEDrawPlan FEDRAW_PlanShape(int32_t x, int32_t y, int32_t width, int32_t height);
FEDrawPlan FEDRAW_PlanShapeAlt(int32_t x, int32_t y, int32_t width, int32_t height);
FEDrawPlan FEDRAW_PlanFill(int32_t x, int32_t y, int32_t w, int32_t h);
FEDrawPlan FEDRAW_PlanFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
