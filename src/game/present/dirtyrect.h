// The game view's dirty rectangles: what moving things touched in this frame and the last, so
// that while the camera stands still only those parts of the picture are shown and restored.
//
// Three lists of n rectangles live in one block ("vbZONE<n>"): this frame's, the last frame's
// and the merged list, which the flush fills with non-overlapping pieces covering the union of
// the other two. Painters record a rectangle with DISPLAY_DirtyRectAdd, or begin one and grow
// it point by point. The flush copies the merged pieces of the draw window to the display, puts
// the still background back over this frame's rectangles in the draw window and swaps the two
// frame lists.
//
// The lists never grow: a frame that records more rectangles than a list holds, or whose merge
// would need more pieces, is shown whole instead (gFullPresent) and its whole draw window is
// restored from the still background.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <span>

// Inclusive corners. A begun rectangle is empty: min at INT32_MAX, max at INT32_MIN.
struct DirtyRect {
    int32_t minx, miny, maxx, maxy;
};

void DISPLAY_DirtyRectInit(int32_t n);
void DISPLAY_DirtyRectFree();
// Both frame lists emptied; the first list is this frame's again.
void DISPLAY_DirtyRectReset();
void DISPLAY_DirtyRectBegin();
void DISPLAY_DirtyRectExtend(int32_t x, int32_t y);
void DISPLAY_DirtyRectAdd(int32_t x, int32_t y, int32_t w, int32_t h);
// Adds r to the merged list, cut into pieces that overlap nothing already in it. Pieces left of
// x = 0 or above y = 0 are cut away; a rectangle that overlaps nothing goes in as it is.
void DISPLAY_DirtyRectMerge(const DirtyRect &r);
// The merged list made again from the last frame's rectangles, then this frame's.
void DISPLAY_DirtyRectMergeAll();
void DISPLAY_DirtyRectFlush();

// The lists as they stand (empty without a block).
std::span<const DirtyRect> DISPLAY_DirtyRectCurrent();
std::span<const DirtyRect> DISPLAY_DirtyRectPrevious();
std::span<const DirtyRect> DISPLAY_DirtyRectMerged();
// 1 when this frame ran out of room and will be shown and restored whole.
int32_t DISPLAY_DirtyRectOverflowed();
