/*
 * Keeps three things of a list box in step: the cursor, the first visible row and the scroll bar.
 * Whoever moves one of them brings the others along: a moved cursor pulls the view through
 * showCursor, and a moved view pulls the cursor through keepCursorInView. An Init or Build call
 * comes first, then FELISTBOX_SetRows, and after that updates and drawing.
 */
#include "game/frontend/felistbox.h"

#include "game/frontend/fedraw.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "lib/gfx/window.h"

#include <algorithm>

namespace {

// The greatest first row that still fills the view: 50 rows with 10 visible give 40, and 5 rows
// give 0. It is also the slider's range.
int32_t lastTop(const ListBox *l) {
    return std::max(0, l->count - l->visibleRows);
}

// The view brought to the cursor, then the scroll bar to the view.
void showCursor(ListBox *l) {
    if (l->cursor >= 0) {
        if (l->cursor < l->top) l->top = l->cursor;
        // Scrolls just far enough to make the cursor the last visible row: cursor 12 with 10 rows
        // visible gives top 3.
        if (l->cursor >= l->top + l->visibleRows) l->top = l->cursor - l->visibleRows + 1;
    }
    l->top = std::clamp(l->top, 0, lastTop(l));
    FESLIDER_SetPos(&l->bar, l->top);
}

// The cursor brought inside the view (after the view moved by itself).
void keepCursorInView(ListBox *l) {
    if (l->cursor < 0) return;
    // A short list ends before the view does, so the smaller of the two ends counts.
    const int32_t last = std::min(l->count, l->top + l->visibleRows) - 1;
    l->cursor = std::clamp(l->cursor, l->top, last);
}

void setup(ListBox *l, int32_t x, int32_t y, int32_t width, int32_t visibleRows,
           int32_t rowHeight) {
    // The caller has already set up the bar, and clearing the whole record would wipe it, so it is
    // carried across.
    const Slider bar = l->bar;
    *l = ListBox{};
    l->bar = bar;
    l->x = x;
    l->y = y;
    l->width = width;
    l->visibleRows = std::max(1, visibleRows);
    // At least 1, because a click's height is divided by it.
    l->rowHeight = std::max(1, rowHeight);
    l->cursor = -1;
    l->chosen = -1;
    // Off until FELISTBOX_SetRows finds more rows than the view holds.
    FEWIDGET_Disable(&l->bar);
}

} // namespace

void FELISTBOX_Init(ListBox *l, int32_t x, int32_t y, int32_t width, int32_t visibleRows,
                    int32_t rowHeight, uint32_t colourA, uint32_t colourB) {
    if (!l) return;
    FESLIDER_Init(&l->bar, x + width + 2, y, std::max(1, visibleRows) * std::max(1, rowHeight),
                  colourA, colourB, 0, 0);
    setup(l, x, y, width, visibleRows, rowHeight);
}

void FELISTBOX_Build(ListBox *l, int32_t x, int32_t y, int32_t width, int32_t visibleRows,
                     int32_t rowHeight, int32_t decreaseId, int32_t increaseId) {
    if (!l) return;
    FESLIDER_Build(&l->bar, x + width + 2, y, std::max(1, visibleRows) * std::max(1, rowHeight), 0,
                   0, decreaseId, increaseId, 0);
    setup(l, x, y, width, visibleRows, rowHeight);
}

void FELISTBOX_SetRows(ListBox *l, const char *const *rows, int32_t count) {
    if (!l) return;
    l->rows = rows;
    l->count = std::max(0, count);
    l->chosen = -1;
    // The range is set before showCursor sends the slider a position within it.
    FESLIDER_SetRange(&l->bar, lastTop(l));
    if (lastTop(l) > 0)
        FEWIDGET_Enable(&l->bar);
    else
        FEWIDGET_Disable(&l->bar);
    // A list that was empty has cursor -1, which the clamp turns into row 0 once there are rows.
    l->cursor = l->count ? std::clamp(l->cursor, 0, l->count - 1) : -1;
    showCursor(l);
}

void FELISTBOX_SetCursor(ListBox *l, int32_t row) {
    if (!l || !l->count) return;
    l->cursor = std::clamp(row, 0, l->count - 1);
    showCursor(l);
}

void FELISTBOX_SetTop(ListBox *l, int32_t row) {
    if (!l) return;
    l->top = std::clamp(row, 0, lastTop(l));
    FESLIDER_SetPos(&l->bar, l->top);
    keepCursorInView(l);
}

int32_t FELISTBOX_Update(ListBox *l, FEInput *input) {
    if (!l || !input) return 0;
    const int32_t top = l->top, cursor = l->cursor;
    l->chosen = -1;
    int32_t value = 0;
    // The bar comes first, so that a click on a row is measured against the view as just scrolled.
    if (FESLIDER_Update(&l->bar, input, &value)) {
        l->top = std::clamp(value, 0, lastTop(l));
        keepCursorInView(l);
    }
    if (l->count) {
        if (FEPAD_ClickInRect(input, l->x, l->y, l->width, l->visibleRows * l->rowHeight)) {
            // The click is in display pixels and the box in half-resolution units. With y 40, row
            // height 10 and top 5, a click at 130 gives 65, then 25 / 10 = 2, so row 7.
            const int32_t row = l->top + (input->clicky / 2 - l->y) / l->rowHeight;
            // A click in the blank space under a short list is left in the input.
            if (row < l->count) {
                l->cursor = row;
                l->chosen = row;
                FEPAD_Flush(input);
            }
        }
        int32_t step = 0;
        switch (FEPAD_GetButtons(input)) {
        case FEBTN_UP: step = -1; break;
        case FEBTN_DOWN: step = 1; break;
        case FEBTN_PAGELEFT: step = -l->visibleRows; break;
        case FEBTN_PAGERIGHT: step = l->visibleRows; break;
        case FEBTN_ACCEPT:
        case FEBTN_ACCEPT2: l->chosen = l->cursor; break;
        default: break;
        }
        const int32_t moved = std::clamp(l->cursor + step, 0, l->count - 1);
        // At either end of the list nothing moves, and the key stays in the input.
        if (step && moved != l->cursor) {
            l->cursor = moved;
            FE_Sound(FESOUND_ROW);
            FEPAD_Flush(input);
        }
        showCursor(l);
    }
    // A click on the row that already holds the cursor still reports 1, through chosen.
    return l->top != top || l->cursor != cursor || l->chosen >= 0 ? 1 : 0;
}

void FELISTBOX_Draw(const ListBox *l) {
    if (!l) return;
    const int32_t height = l->visibleRows * l->rowHeight;
    if (l->rows) {
        FEDRAW_SetClip(l->x, l->y, l->x + l->width, l->y + height);
        const int32_t end = std::min(l->count, l->top + l->visibleRows);
        for (int32_t row = l->top; row < end; ++row) {
            const int32_t y = l->y + (row - l->top) * l->rowHeight;
            if (row == l->cursor) {
                FEDRAW_FillRect(l->x, y, l->width, l->rowHeight, gFECurrentColours->background);
            }
            if (l->rows[row]) FETEXT_Print(l->x + 2, y + 1, l->rows[row], row == l->cursor ? 2 : 1);
        }
        resetclip();
    }
    // Drawn after the clip is lifted, because the bar stands outside the rows' box.
    FESLIDER_Draw(&l->bar);
}
