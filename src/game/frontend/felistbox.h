// List boxes: a column of text rows, some of them visible at a time, with a cursor row and a
// vertical slider as the scroll bar (the rosters, statistics pages, schedules and save-game lists
// of the screens). The slider's value is the first visible row; the cursor moves with the up and
// down buttons (a row at a time) and the page buttons (a view at a time), a click on a row puts
// the cursor there and chooses it, and accept chooses the cursor's row. The view follows the
// cursor, and the cursor stays inside the view when the slider scrolls it.
//
// Half-resolution units. The rows are the caller's texts and must outlive the list (or be
// replaced with FELISTBOX_SetRows first). An empty list has no cursor (-1) and its scroll bar is
// neither drawn nor moved. Main thread only.
#pragma once

#include "game/frontend/feslider.h"

#include <cstdint>

struct ListBox {
    int32_t x, y, width; // the rows' box; the scroll bar stands 2 units right of it
    int32_t rowHeight;
    int32_t visibleRows;
    const char *const *rows; // the caller's texts; null: the caller draws the rows
    int32_t count;
    int32_t top;    // first visible row
    int32_t cursor; // -1 while the list is empty
    int32_t chosen; // the row chosen by the last update, -1 none
    Slider bar;     // vertical; range count - visibleRows (0 when every row shows)
};

// A list with a drawn scroll bar in the two colours and no arrows; no rows yet.
void FELISTBOX_Init(ListBox *l, int32_t x, int32_t y, int32_t width, int32_t visibleRows,
                    int32_t rowHeight, uint32_t colourA, uint32_t colourB);
// The same with the common slider art (arrows with the given ids, the thumb picture).
void FELISTBOX_Build(ListBox *l, int32_t x, int32_t y, int32_t width, int32_t visibleRows,
                     int32_t rowHeight, int32_t decreaseId, int32_t increaseId);
// New rows (a negative count counts as 0): the cursor and the view are kept where they still fit
// and brought inside the list where they do not.
void FELISTBOX_SetRows(ListBox *l, const char *const *rows, int32_t count);
// The cursor to a row (held to the list), the view scrolled to show it.
void FELISTBOX_SetCursor(ListBox *l, int32_t row);
// The first visible row (held to 0 .. count - visibleRows); the cursor is kept inside the view.
void FELISTBOX_SetTop(ListBox *l, int32_t row);
// Once a frame: the scroll bar, a click on a row, the buttons. A button that moved the cursor
// is taken from the input (sound 1004); one that did not is left for the screen. 1 when the
// view or the cursor moved or a row was chosen (then in chosen).
int32_t FELISTBOX_Update(ListBox *l, FEInput *input);
// The visible rows (the cursor's on a band of the current triplet's background, in its
// highlight colour), clipped to the box, and the scroll bar.
void FELISTBOX_Draw(const ListBox *l);
