/*
 * Keeps a slider's value, its fraction of 0..65535 and its thumb's place in step while arrows,
 * track clicks and drags change it. FESLIDER_Init must come first, and FEWIDGET_Enable before use,
 * since a fresh slider is neither updated nor drawn. Each frame FESLIDER_Update takes at most one
 * kind of input, derives the new value, moves the thumb and reports a changed value. Pointer
 * coordinates arrive at twice the slider's resolution and are halved before use.
 */
#include "game/frontend/feslider.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/pointer.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"

namespace {

constexpr int32_t kTrackAcross = 8, kThumbAcross = 6, kThumbAlong = 10;
constexpr int32_t kFull = 65535;

bool horizontal(const Slider *s) {
    return s->orientation == 1;
}
int32_t trackstart(const Slider *s) {
    return horizontal(s) ? s->trackX : s->trackY;
}

// The thumb's place along the track for the slider's state.
void placethumb(Slider *s) {
    // A dragged thumb takes the position directly, because the trip through the fraction can lose
    // a unit: position 50 of travel 100 gives fraction 32767, which comes back as 49. The 64-bit
    // product keeps fraction times travel from overflowing.
    const int32_t along = s->changed == 2
                              ? trackstart(s) + s->position
                              : trackstart(s) + int32_t(int64_t(s->fraction) * s->travel / kFull);
    if (horizontal(s))
        s->thumbX = along;
    else
        s->thumbY = along;
}

// The fraction and value of a position along the track (0 .. travel).
void takeposition(Slider *s, int32_t coordinate) {
    // The caller must have checked that travel is above 0. With trackX 20, travel 100 and range
    // 10, a pointer at 140 halves to 70 and gives position 50, fraction 32767 and value 4, as both
    // divisions round down.
    int32_t position = coordinate / 2 - trackstart(s);
    if (position < 0) position = 0;
    if (position > s->travel) position = s->travel;
    s->position = position;
    s->fraction = int32_t(int64_t(position) * kFull / s->travel);
    s->value = int32_t(int64_t(s->fraction) * s->range / kFull);
}

} // namespace

void FESLIDER_Init(Slider *s, int32_t x, int32_t y, int32_t length, uint32_t colourA,
                   uint32_t colourB, int32_t range, int32_t orientation) {
    if (!s) return;
    *s = Slider{};
    s->orientation = orientation ? 1 : 0;
    s->colourA = colourA;
    s->colourB = colourB;
    s->range = range;
    s->trackX = x;
    s->trackY = y;
    if (horizontal(s)) {
        s->trackWidth = length;
        s->trackHeight = kTrackAcross;
        s->thumbX = x;
        s->thumbY = y + 1;
        s->thumbWidth = kThumbAlong;
        s->thumbHeight = kThumbAcross;
    } else {
        s->trackWidth = kTrackAcross;
        s->trackHeight = length;
        s->thumbX = x + 1;
        s->thumbY = y;
        s->thumbWidth = kThumbAcross;
        s->thumbHeight = kThumbAlong;
    }
    // A track of 10 units or less has no travel (and nothing may divide by it).
    s->travel = length > kThumbAlong ? length - kThumbAlong : 0;
    FEGROUP_Init(&s->arrowGroup);
}

// Places the arrows from the track as it stands, so the slider must be set up first, and sets must
// hold six entries. For a horizontal track at x 100, 80 wide, and a first picture 32 wide, w is 8
// and the arrows go to x 91 and 181.
void FESLIDER_InitArrows(Slider *s, const shape *const *sets, int32_t decreaseId,
                         int32_t increaseId) {
    if (!s || !sets) return;
    const int32_t w = sets[0] ? shapewidth(sets[0]) / 2 / 2 : 0;
    int32_t x[2], y[2];
    if (horizontal(s)) {
        x[0] = s->trackX - (w + 1);
        x[1] = s->trackX + s->trackWidth + 1;
        y[0] = y[1] = s->trackY - 3;
    } else {
        x[0] = x[1] = s->trackX - 1;
        y[0] = s->trackY - (w + 2);
        y[1] = s->trackY + s->trackHeight + 3;
    }
    FEGROUP_Init(&s->arrowGroup);
    const int32_t ids[2] = {decreaseId, increaseId};
    for (int32_t k = 0; k < 2; ++k) {
        FEBUTTON_Init(&s->arrows[k], x[k], y[k], ids[k], k, nullptr, sets[3 * k], sets[3 * k + 1],
                      sets[3 * k + 2]);
        FEGROUP_Add(&s->arrowGroup, &s->arrows[k]);
    }
    s->hasArrows = 1;
}

void FESLIDER_SetThumbShape(Slider *s, const shape *thumb) {
    if (!s || !thumb) return;
    const bool had = s->thumbShape != nullptr;
    s->thumbShape = thumb;
    s->thumbWidth = shapewidth(thumb) / 2;
    s->thumbHeight = shapeheight(thumb) / 2;
    // A first picture on a horizontal slider thins the track from 8 to 5 units and raises the
    // thumb by 4. Swapping one picture for another must not shift them again, hence the test of
    // had.
    if (horizontal(s) && !had) {
        s->trackHeight -= 3;
        s->thumbY -= 4;
    }
}

void FESLIDER_ClearThumbShape(Slider *s) {
    if (!s || !s->thumbShape) return;
    s->thumbShape = nullptr;
    if (horizontal(s)) {
        s->trackHeight += 3;
        s->thumbY += 4;
        s->thumbWidth = kThumbAlong;
        s->thumbHeight = kThumbAcross;
    } else {
        s->thumbWidth = kThumbAcross;
        s->thumbHeight = kThumbAlong;
    }
}

// Keeps the fraction and rescales the value: value 10 of range 10 becomes 20 when the range grows
// to 20.
void FESLIDER_SetRange(Slider *s, int32_t max) {
    if (!s || s->range == max) return;
    s->range = max;
    s->value = int32_t(int64_t(max) * s->fraction / kFull);
    placethumb(s);
}

void FESLIDER_SetFraction(Slider *s, int32_t f) {
    if (!s || f < 0 || f > kFull) return;
    s->fraction = f;
    s->value = int32_t(int64_t(f) * s->range / kFull);
    placethumb(s);
}

void FESLIDER_SetPos(Slider *s, int32_t v) {
    if (!s || v < 0 || v > s->range) return;
    // The value is stored as given, since working it out from the rounded fraction could lose one:
    // 3 of 10 gives fraction 19660, which would return as 2.
    s->value = v;
    s->fraction = s->range ? int32_t(int64_t(v) * kFull / s->range) : 0;
    placethumb(s);
}

void FESLIDER_SetX(Slider *s, int32_t x) {
    if (!s) return;
    const int32_t dx = x - s->trackX;
    s->trackX = x;
    s->thumbX += dx;
    if (s->hasArrows)
        for (ShapeButton &a : s->arrows)
            a.x = x - 1;
}

void FESLIDER_SetXY(Slider *s, int32_t x, int32_t y) {
    if (!s) return;
    const int32_t dx = x - s->trackX, dy = y - s->trackY;
    s->trackX = x;
    s->trackY = y;
    s->thumbX += dx;
    s->thumbY += dy;
    if (s->hasArrows) FEGROUP_Move(&s->arrowGroup, dx, dy);
}

void FESLIDER_SetColours(Slider *s, uint32_t colourA, uint32_t colourB) {
    if (!s) return;
    s->colourA = colourA;
    s->colourB = colourB;
}

int32_t FESLIDER_GetFraction(const Slider *s) {
    return s ? s->fraction : 0;
}

int32_t FESLIDER_GetEnabled(const Slider *s) {
    return s ? s->enabled : 0;
}

void FEWIDGET_Enable(Slider *s) {
    if (s) s->enabled = 1;
}

void FEWIDGET_Disable(Slider *s) {
    if (s) s->enabled = 0;
}

int32_t FESLIDER_ClickOnThumb(const Slider *s, const FEInput *input) {
    return s ? FEPAD_ClickInRect(input, s->thumbX, s->thumbY, s->thumbWidth, s->thumbHeight) : 0;
}

int32_t FESLIDER_PressOnThumb(const Slider *s, const FEInput *input) {
    return s ? FEPAD_PressInRect(input, s->thumbX, s->thumbY, s->thumbWidth, s->thumbHeight) : 0;
}

// Tests just the coordinate along the track, with both ends excluded, so a drag goes on when the
// pointer strays sideways and stops past an end or on release. A track at 20, 100 long, accepts
// 21..119.
int32_t FESLIDER_PressInBand(const Slider *s, const FEInput *input) {
    if (!s || !input || input->pressState != 1) return 0;
    if (horizontal(s)) {
        const int32_t x = input->x / 2;
        return x > s->trackX && x < s->trackX + s->trackWidth ? 1 : 0;
    }
    const int32_t y = input->y / 2;
    return y > s->trackY && y < s->trackY + s->trackHeight ? 1 : 0;
}

// An arrow click counts as taken even at an end of the range, where the value stays, no sound
// plays and 1 is still returned. The thumb is not moved here; FESLIDER_Update places it
// afterwards.
int32_t FESLIDER_UpdateArrows(Slider *s, FEInput *input) {
    if (!s || !s->hasArrows || !input) return 0;
    FEGROUP_Hover(&s->arrowGroup, input);
    if (FEGROUP_Click(&s->arrowGroup, input) == FE_NOCHOICE) return 0;
    int32_t v = s->value + (FEGROUP_LastKind(&s->arrowGroup) == 0 ? -1 : 1);
    if (v < 0) {
        v = 0;
    } else if (v > s->range) {
        v = s->range;
    } else {
        FE_Sound(horizontal(s) ? FESOUND_STEP : FESOUND_VSTEP);
    }
    s->value = v;
    s->fraction = s->range ? int32_t(int64_t(v) * kFull / s->range) : 0;
    s->changed = 1;
    return 1;
}

int32_t FESLIDER_Update(Slider *s, FEInput *input, int32_t *valueOut) {
    if (!s || !s->enabled || !input || s->range <= 0) return 0;
    const int32_t before = s->value;
    s->changed = 0;
    FESLIDER_UpdateArrows(s, input);
    // Clicks on the thumb are left out so that they can start a drag instead of a jump.
    if (!s->changed && !s->dragging && s->travel > 0 &&
        FEPAD_ClickInRect(input, s->trackX, s->trackY, s->trackWidth, s->trackHeight) &&
        !FESLIDER_ClickOnThumb(s, input)) {
        takeposition(s, horizontal(s) ? input->clickx : input->clicky);
        FEPAD_Flush(input);
        s->changed = 1;
    }
    // A drag begins with a press on the thumb but afterwards needs just the band, so a fast
    // pointer may leave the thumb behind. Holding the thumb still leaves the value alone.
    if (!s->changed && (s->dragging || FESLIDER_PressOnThumb(s, input))) {
        if (FESLIDER_PressInBand(s, input)) {
            s->dragging = 1;
            gFEDragging = 1;
            if (FEPAD_PointerMoved(input) && s->travel > 0) {
                takeposition(s, horizontal(s) ? input->x : input->y);
                s->changed = 2;
            }
        } else {
            s->dragging = 0;
            gFEDragging = 0;
            s->changed = -1;
        }
    }
    // Placed before the value test because a small drag can move the thumb without changing the
    // value: with travel 100 and range 3, positions 0..33 all give 0.
    placethumb(s);
    if (s->value == before) return 0;
    if (valueOut) *valueOut = s->value;
    return 1;
}

void FESLIDER_DrawAt(const Slider *s, int32_t dx, int32_t dy) {
    if (!s || !s->enabled) return;
    // The larger rectangle goes first and stays visible as a one-unit border around the track.
    FEDRAW_FillRect(s->trackX - 1 + dx, s->trackY - 1 + dy, s->trackWidth + 2, s->trackHeight + 2,
                    0);
    FEDRAW_FillRect(s->trackX + dx, s->trackY + dy, s->trackWidth, s->trackHeight, s->colourA);
    if (s->thumbShape) {
        FEDRAW_ShapeAlt(s->thumbShape, s->thumbX + dx, s->thumbY + dy);
    } else {
        FEDRAW_FillRect(s->thumbX + dx, s->thumbY + dy, s->thumbWidth, s->thumbHeight, s->colourB);
        FEDRAW_FrameRect(s->thumbX + dx, s->thumbY + dy, s->thumbX + s->thumbWidth - 1 + dx,
                         s->thumbY + s->thumbHeight - 1 + dy, 0);
    }
    if (s->hasArrows) FEGROUP_DrawAt(&s->arrowGroup, dx, dy);
}

void FESLIDER_Draw(const Slider *s) {
    FESLIDER_DrawAt(s, 0, 0);
}

int32_t FESLIDER_GetThumbShape(const shape **out) {
    if (out) *out = gFESliderThumb.s;
    return 1;
}

int32_t FESLIDER_GetMarkShapes(const shape **red, const shape **yellow) {
    if (red) *red = gFESliderMarks[0].s;
    if (yellow) *yellow = gFESliderMarks[1].s;
    return 1;
}

// The range starts at 0, which makes FESLIDER_Update return at once until FESLIDER_SetRange gives
// a positive one.
void FESLIDER_InitScrollBar(Slider *s, int32_t x, int32_t y, int32_t length, uint32_t track,
                            uint32_t thumb, const ShapeRef updown[6]) {
    FESLIDER_Init(s, x, y, length, track, thumb, 0, 0);
    const shape *sets[6];
    for (int32_t i = 0; i < 6; ++i)
        sets[i] = updown[i].s;
    FESLIDER_InitArrows(s, sets, 0, 1);
}

// Reads the highlights as digits in base 3: 1, 0, 2 gives 11. With highlights of 0..2 the number
// is unique for a fixed arrangement of up to 19 of them; more can overflow.
int32_t FESLIDER_Highlights(const ShapeButton *buttons, int32_t count, const Slider *bars,
                            int32_t barCount) {
    int32_t h = 0;
    for (int32_t i = 0; i < count; ++i)
        h = h * 3 + buttons[i].highlight;
    for (int32_t k = 0; k < barCount; ++k)
        for (const ShapeButton &b : bars[k].arrows)
            h = h * 3 + b.highlight;
    return h;
}

void FESLIDER_Build(Slider *s, int32_t x, int32_t y, int32_t length, int32_t range,
                    int32_t orientation, int32_t decreaseId, int32_t increaseId,
                    int32_t startValue) {
    FESLIDER_Init(s, x, y, length, gFECurrentColours->background, gFECurrentColours->foreground,
                  range, orientation);
    // The common arrow sets: left, right, up, down.
    const int32_t first = orientation ? 0 : 2;
    const shape *sets[6];
    for (int32_t i = 0; i < 6; ++i)
        sets[i] = gFEArrowShapes[3 * first + i].s;
    FESLIDER_InitArrows(s, sets, decreaseId, increaseId);
    const shape *thumb = nullptr;
    FESLIDER_GetThumbShape(&thumb);
    FESLIDER_SetThumbShape(s, thumb);
    // placethumb writes just the coordinate along the track, so this sideways shift survives later
    // moves.
    if (!orientation) s->thumbX -= 2;
    // Comes last, as it needs the range and the track; a start value outside the range is ignored
    // and leaves 0.
    FESLIDER_SetPos(s, startValue);
}
