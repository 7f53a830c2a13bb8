/*
 * Turns front-end grid coordinates into library draws in steps: a plan function works out the
 * position and the dirty rectangle, the library draws, and mark passes the rectangle on. The plans
 * draw nothing but do read the two bar globals, so a plan holds only for the target current when
 * it was made. The quick forms skip the plan and call the library directly.
 */
#include "game/frontend/fedraw.h"

#include "game/frontend/fetext.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/scale.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"

// FEMENU_BeginDraw sets this pair together and FEMENU_EndDraw clears it; a draw between them uses
// both values.
int32_t gFEBarTarget = 0;
int32_t gFEBarTop = 0;

namespace {

// y in display pixels: relative to the bar's window while it is the target.
int32_t pixely(int32_t y) {
    // With the bar's top at 30, y 40 gives row 20 of its window; on the screen it gives row 80.
    return gFEBarTarget ? 2 * (y - gFEBarTop) : 2 * y;
}

FEDrawPlan plan(int32_t x, int32_t y, FERect dirty) {
    FEDrawPlan p{2 * x, pixely(y), dirty, gFEBarTarget ? 0 : 1};
    // The rectangle was computed in screen coordinates, which mean nothing inside the bar's
    // window.
    if (!p.marked) p.dirty = {};
    return p;
}

void mark(const FEDrawPlan &p) {
    if (p.marked) zoneaddrect(p.dirty.x, p.dirty.y, p.dirty.w, p.dirty.h);
}

} // namespace

FEDrawPlan FEDRAW_PlanShape(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Shape sizes are already display pixels, so they are not doubled. A 20-pixel-wide shape at x
    // 10 covers columns 20 to 39 and marks 19 to 40.
    return plan(x, y, {2 * x - 1, 2 * y, width + 2, height + 1});
}

FEDrawPlan FEDRAW_PlanShapeAlt(int32_t x, int32_t y, int32_t width, int32_t height) {
    return plan(x, y, {2 * x, 2 * y, width + 1, height + 1});
}

FEDrawPlan FEDRAW_PlanFill(int32_t x, int32_t y, int32_t w, int32_t h) {
    return plan(x, y, {2 * x, 2 * y, 2 * w + 1, 2 * h + 1});
}

FEDrawPlan FEDRAW_PlanFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return plan(x0, y0, {2 * x0, 2 * y0, 2 * x1 + 1, 2 * y1 + 1});
}

void FEDRAW_Shape(const shape *s, int32_t x, int32_t y) {
    if (!s) return;
    const FEDrawPlan p = FEDRAW_PlanShape(x, y, shapewidth(s), shapeheight(s));
    drawshape(s, p.x, p.y);
    mark(p);
}

void FEDRAW_ShapeScaled(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Width and height are grid units here, unlike a shape's own size, hence the fill plan and the
    // doubling.
    if (!s || width <= 0 || height <= 0) return;
    const FEDrawPlan p = FEDRAW_PlanFill(x, y, width, height);
    scaleshape(s, p.x, p.y, 2 * width, 2 * height);
    mark(p);
}

void FEDRAW_ShapeQuick(const shape *s, int32_t x, int32_t y) {
    if (s) drawshape(s, 2 * x, 2 * y);
}

void FEDRAW_ShapeAlt(const shape *s, int32_t x, int32_t y) {
    if (!s) return;
    const FEDrawPlan p = FEDRAW_PlanShapeAlt(x, y, shapewidth(s), shapeheight(s));
    putshapexy(s, p.x, p.y);
    mark(p);
}

void FEDRAW_ShapeAltQuick(const shape *s, int32_t x, int32_t y) {
    if (s) putshapexy(s, 2 * x, 2 * y);
}

void FEDRAW_ShapeFaded(const shape *s, int32_t x, int32_t y, int32_t level) {
    if (!s) return;
    const FEDrawPlan p = FEDRAW_PlanShapeAlt(x, y, shapewidth(s), shapeheight(s));
    drawshapefaded(s, p.x, p.y, level);
    mark(p);
}

void FEDRAW_ShapeFadedQuick(const shape *s, int32_t x, int32_t y, int32_t level) {
    if (s) drawshapefaded(s, 2 * x, 2 * y, level);
}

void FEDRAW_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    const FEDrawPlan p = FEDRAW_PlanFill(x, y, w, h);
    fillrect(p.x, p.y, 2 * w, 2 * h, colour);
    mark(p);
}

void FEDRAW_FillRectFwd(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    FEDRAW_FillRect(x, y, w, h, colour);
}

void FEDRAW_ShadowText(int32_t x, int32_t y, int32_t foreground, int32_t background, int32_t shadow,
                       const char *text) {
    // The plain print would take the default colour: each print names its colour, reduced as
    // the text colours are.
    const auto reduced = [](int32_t colour) { return colour > 255 ? colour % 255 : colour; };
    FETEXT_SetColours(shadow, background);
    // The shadow goes first so that the foreground text lies over it.
    FETEXT_PrintColour(x + 1, y + 1, text, uint32_t(reduced(shadow)));
    FETEXT_SetColours(foreground, background);
    FETEXT_PrintColour(x, y, text, uint32_t(reduced(foreground)));
}

void FEDRAW_FillRectQuick(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    fillrect(2 * x, 2 * y, 2 * w, 2 * h, colour);
}

void FEDRAW_FrameRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const FEDrawPlan p = FEDRAW_PlanFrame(x0, y0, x1, y1);
    // The far corner goes through pixely too, keeping both corners relative to the same window.
    drawbox(p.x, p.y, 2 * x1, pixely(y1), colour);
    mark(p);
}

// Takes y as a screen position whatever the target, and adds no mark of its own.
void FEDRAW_Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    drawline(2 * x0, 2 * y0, 2 * x1, 2 * y1, colour);
}

void FEDRAW_SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Shifted like the planned draws, so clip and drawing agree inside the bar's window.
    setclip(2 * x0, pixely(y0), 2 * x1, pixely(y1));
}

window *FEDRAW_CreateWindow(int32_t w, int32_t h, int32_t depth) {
    return createwindowptr(2 * w, 2 * h, depth, 0);
}
