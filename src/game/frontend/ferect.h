// The rectangle packer: lays a set of pictures out inside one rectangle, largest first, over a
// list of free rectangles (a guillotine packer). Nothing in the program packs today; the packer
// is kept with its rules.
//
// Units: an item takes (width + 1) / 2 by (height + 1) of the area, so the area's x counts pairs
// of pixels and its y rows. With the fit flag each placed picture is drawn (drawshapexy) into the
// current window at pixel (2x, y).
//
// The free rectangles are nodes of one pool of FERECT_NODES reserved under the name
// "Rect Node Buffer" for one packing and freed at its end (nodes of the platform's own size:
// the pointer makes them larger than 24 bytes); nodes are handed out in turn and never
// taken back, so a request past the pool yields no node and its rectangle is simply not listed
// (free room is lost, nothing is overwritten). The head node holds no free rectangle.
//
// Choices:
// - A count below 0 or above FERECT_MAXITEMS is refused: nothing is placed and -1 returned. A
//   pool that cannot be reserved refuses the packing the same way (quietly).
// - A picture of negative width or height is packed as 0 wide or tall.
// - The piece to the right of an item is never taller than the free rectangle it comes from (an
//   item takes one row more than its picture, and may fill a free rectangle exactly as tall as
//   the picture); a taller piece reached below the rectangle into room already taken.
// - Nothing is called for each item after a packing.
//
// Main thread only (the tidy interval and the statistics are plain statics).
#pragma once

#include <cstdint>

struct ShapeRef;

constexpr int32_t FERECT_MAXITEMS = 150;
constexpr int32_t FERECT_NODES = 1000;
constexpr int32_t FERECT_DEFAULTTIDY = 5;
constexpr int64_t FERECT_NOFIT = 1000000; // a leftover or waste this large never counts

// A free rectangle and the rules' operand.
struct FERectBox {
    int32_t x, y, w, h;
};
inline bool operator==(const FERectBox &a, const FERectBox &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

struct RectNode {
    uint32_t index; // one more than the node handed out before it (the head is 0)
    FERectBox r;
    RectNode *next;
};

// One packing's nodes: the pool, the count handed out and the list's head.
struct RectPool {
    RectNode *nodes;
    uint32_t used;
    RectNode *head;
};

// Where an item went: placed 0 when it was not placed.
struct FERectPlace {
    int32_t x, y;
    int32_t placed;
};

// Packs count items into the area. Every result is cleared first (unless refused); each placed item
// gets its top-left corner in results[i] (the items' own order). 0 when every item was placed; when
// one fits nowhere the packing stops there and returns the number of items tried (its place in the
// weight order + 1); -1 when refused (see above). The tidy interval is 5 again afterwards.
int32_t FERECT_Pack(const ShapeRef *items, int32_t count, FERectPlace *results, int32_t fit,
                    int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH);
// After each placement a counter is compared with the interval: equal, the free list is tidied
// and the counter starts again at 0; else it grows by 1. A negative n changes nothing.
void FERECT_SetTidyInterval(int32_t n);
int32_t FERECT_TidyInterval();
// The last packing's placements and tidies, for the tests.
struct FERectStats {
    int32_t placed, tidies;
};
FERectStats FERECT_LastStats();

// ---- the free list --------------------------------------------------------------------------

// Reserves the pool and makes the head node; 0 (the pool cleared) when it cannot be reserved.
int32_t FERECT_OpenPool(RectPool &pool);
void FERECT_ClosePool(RectPool &pool);
// The next node of the pool, or null past its end.
RectNode *FERECT_NewNode(RectPool &pool, const FERectBox &r);
// The last node of the list (the head when the list is empty).
RectNode *FERECT_LastNode(const RectPool &pool);
// Appends a free rectangle; one without area is not added. 1 when added.
int32_t FERECT_AddFree(RectPool &pool, const FERectBox &r);
// Unlinks the first free rectangle equal to r; 1 when there was one.
int32_t FERECT_RemoveFree(RectPool &pool, const FERectBox &r);
// The free rectangles in list order into out (at most max); the count listed.
int32_t FERECT_ListFree(const RectPool &pool, FERectBox *out, int32_t max);

// Sorts order[] (item numbers, parallel to weights[]) by weight, largest first: an exchange
// sort that swaps both arrays.
void FERECT_SortByWeight(int32_t *weights, int32_t *order, int32_t count);
// The free rectangle with the least leftover (its area less itemW x height) among those wider
// than itemW and at least height tall, leftovers of FERECT_NOFIT or more excluded; the earlier
// one on a tie. Null when none qualifies.
RectNode *FERECT_FindFree(const RectPool &pool, int32_t itemW, int32_t height);

// ---- the rules ------------------------------------------------------------------------------

// An item's footprint: (width + 1) / 2 by height + 1 (negative sizes count as 0).
struct FERectItem {
    int32_t w, h;   // footprint
    int32_t shapeH; // the picture's own height (what a free rectangle must hold)
};
FERectItem FERECT_ItemOf(int32_t width, int32_t height);
// The split of the free rectangle `free` by an item placed at its top-left corner: split 1 cuts
// a piece to the right as tall as the item (no taller than `free`) and a piece below across the
// whole width, split 2 a piece to the right the whole height and a piece below as wide as the
// item. A piece wastes its area less the next item's (footprint width x picture height), or
// FERECT_NOFIT when the next item (null: none) does not fit it as FERECT_FindFree asks. Split 1
// is chosen when one of its pieces wastes less than both of split 2's; when the next item fits
// none of the four, the split whose larger piece is larger (2 on a tie).
struct FERectSplit {
    int32_t choice;         // 1 or 2
    FERectBox right, below; // the chosen pieces (either may be empty)
};
FERectSplit FERECT_Split(const FERectBox &free, const FERectItem &item, const FERectItem *next);
// Whether a and b touch so that the tidy may join them (a's top-left corner or its point
// (x + w / 2, bottom) inside b's left half excludes it).
bool FERECT_Adjacent(const FERectBox &a, const FERectBox &b);
// The join of a and b: the joined rectangle and the parts of a and b outside it, in the order
// they are listed; pays 0 when the joined area is not larger than both a's and b's.
struct FERectJoin {
    int32_t pays;
    FERectBox joined;
    FERectBox parts[2];
    int32_t partCount; // parts of zero area left out
};
FERectJoin FERECT_Join(const FERectBox &a, const FERectBox &b);
// Joins adjacent free rectangles while a join pays (the list in its rule's order); the joins made.
int32_t FERECT_Tidy(RectPool &pool);
