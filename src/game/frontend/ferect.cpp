/*
 * Packs shapes into a rectangular area, heaviest first, by keeping a linked list of the rectangles
 * still free. For an item FERECT_Pack takes the free rectangle that leaves the least area over,
 * puts the item at its top-left corner, cuts the rest in two with an eye to the next item and
 * lists the pieces instead; at intervals FERECT_Tidy joins neighbours into bigger rectangles.
 * Horizontal measures count two pixels a unit, vertical ones a single pixel. The list lives in a
 * RectPool, opened first and closed after; its nodes are handed out once and not reused, so splits
 * and joins alike use it up.
 */
#include "game/frontend/ferect.h"

#include "game/frontend/feart.h"

#include "lib/gfx/draw.h"
#include "lib/sys/memory.h"

#include <algorithm>

namespace {

const char kRectPoolName[] = "Rect Node Buffer";

// Holds for one FERECT_Pack: both ways out of it put the default back, so another value is set
// again before the next pack.
int32_t gRectTidyInterval = FERECT_DEFAULTTIDY;
FERectStats gRectStats{};

int64_t rectarea(const FERectBox &r) {
    return int64_t(r.w) * int64_t(r.h);
}

int32_t rectright(const FERectBox &r) {
    return r.x + r.w;
}

int32_t rectbottom(const FERectBox &r) {
    return r.y + r.h;
}

// A piece worth listing: a positive width and height.
bool rectsolid(const FERectBox &r) {
    return r.w > 0 && r.h > 0;
}

// What a piece wastes for the next item: its area less the item's, or FERECT_NOFIT when the
// item does not fit it (or there is none).
int64_t rectwaste(const FERectBox &piece, const FERectItem *next) {
    // The same fit test as FERECT_FindFree's: the width must exceed the item's, while the height
    // may equal the shape's.
    if (!next || !rectsolid(piece) || piece.w <= next->w || piece.h < next->shapeH)
        return FERECT_NOFIT;
    return rectarea(piece) - int64_t(next->w) * next->shapeH;
}

// Whether (px, py) lies in the box from (b.x, b.y) to (b.x + b.w / 2, b.bottom), edges included.
bool inlefthalf(int32_t px, int32_t py, const FERectBox &b) {
    return px >= b.x && px <= b.x + b.w / 2 && py >= b.y && py <= rectbottom(b);
}

bool strictlyinside(int32_t v, int32_t low, int32_t high) {
    return v > low && v < high;
}

} // namespace

// ---- the free list --------------------------------------------------------------------------

int32_t FERECT_OpenPool(RectPool &pool) {
    pool = {};
    void *nodes = safereservemem0(kRectPoolName, int32_t(FERECT_NODES * sizeof(RectNode)), MB_LOW);
    if (!nodes) return 0;
    pool.nodes = static_cast<RectNode *>(nodes);
    // The head is an empty sentinel that is never a free rectangle. Adding and removing rely on
    // it: there is a node before the first real one even when nothing is free.
    pool.head = FERECT_NewNode(pool, {0, 0, 0, 0});
    return 1;
}

// The nodes go as one block, so RectNode pointers taken from the pool die here.
void FERECT_ClosePool(RectPool &pool) {
    if (pool.nodes) purgemem(pool.nodes);
    pool = {};
}

RectNode *FERECT_NewNode(RectPool &pool, const FERectBox &r) {
    if (!pool.nodes || pool.used >= uint32_t(FERECT_NODES)) return nullptr;
    RectNode *node = &pool.nodes[pool.used];
    node->index = pool.used++;
    node->r = r;
    node->next = nullptr;
    return node;
}

RectNode *FERECT_LastNode(const RectPool &pool) {
    RectNode *node = pool.head;
    while (node && node->next)
        node = node->next;
    return node;
}

// Appends at the tail, so searches meet older rectangles first. Gives 0 for a zero area, a pool
// not opened or no node left.
int32_t FERECT_AddFree(RectPool &pool, const FERectBox &r) {
    if (rectarea(r) == 0) return 0;
    RectNode *last = FERECT_LastNode(pool);
    if (!last) return 0;
    RectNode *node = FERECT_NewNode(pool, r);
    if (!node) return 0;
    last->next = node;
    return 1;
}

// Unlinks the first node whose box equals r; the match is by value, not by node.
int32_t FERECT_RemoveFree(RectPool &pool, const FERectBox &r) {
    if (!pool.head) return 0;
    for (RectNode *before = pool.head; before->next; before = before->next) {
        if (before->next->r == r) {
            before->next = before->next->next;
            return 1;
        }
    }
    return 0;
}

int32_t FERECT_ListFree(const RectPool &pool, FERectBox *out, int32_t max) {
    int32_t n = 0;
    for (const RectNode *node = pool.head ? pool.head->next : nullptr; node && n < max;
         node = node->next)
        out[n++] = node->r;
    return n;
}

// Heaviest first, order moved in step with weights. Equal weights may change places: 5, 5, 9 for
// items 0, 1, 2 ends as items 2, 1, 0.
void FERECT_SortByWeight(int32_t *weights, int32_t *order, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (weights[j] > weights[i]) {
                std::swap(weights[i], weights[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
}

// Best fit by area left over; of equal candidates the one listed first wins. Null when nothing
// fits.
RectNode *FERECT_FindFree(const RectPool &pool, int32_t itemW, int32_t height) {
    RectNode *best = nullptr;
    int64_t bestLeft = FERECT_NOFIT;
    for (RectNode *node = pool.head ? pool.head->next : nullptr; node; node = node->next) {
        if (node->r.w <= itemW || node->r.h < height) continue;
        const int64_t left = rectarea(node->r) - int64_t(itemW) * height;
        if (left < bestLeft) {
            best = node;
            bestLeft = left;
        }
    }
    return best;
}

// ---- the rules ------------------------------------------------------------------------------

FERectItem FERECT_ItemOf(int32_t width, int32_t height) {
    // The width is rounded up to two-pixel units and the height gets a spare row: 33 x 20 gives w
    // 17, h 21, shapeH 20.
    const int32_t w = std::max(width, 0), h = std::max(height, 0);
    return {(w + 1) / 2, h + 1, h};
}

FERectSplit FERECT_Split(const FERectBox &free, const FERectItem &item, const FERectItem *next) {
    // A fit is tested against shapeH but the cut uses h, one more, so restH is -1 when the shape
    // exactly fills the height. Hence the min in right1, and the rectsolid checks on the pieces.
    const int32_t restW = free.w - item.w, restH = free.h - item.h;
    const FERectBox right1{free.x + item.w, free.y, restW, std::min(item.h, free.h)};
    const FERectBox below1{free.x, free.y + item.h, free.w, restH};
    const FERectBox right2{free.x + item.w, free.y, restW, free.h};
    const FERectBox below2{free.x, free.y + item.h, item.w, restH};
    const int64_t waste[4] = {rectwaste(right1, next), rectwaste(below1, next),
                              rectwaste(right2, next), rectwaste(below2, next)};
    int32_t choice;
    // No piece takes the next item, or there is none: keep the biggest single piece. Free 100 x 50
    // and item 30 x 21 give 1470 and 2900 for the first cut, 3500 and 870 for the second, so the
    // second. A next item 80 wide and 20 high fits only the 100 x 29 piece and so picks the first.
    if (std::min({waste[0], waste[1], waste[2], waste[3]}) >= FERECT_NOFIT) {
        auto size = [](const FERectBox &r) { return rectsolid(r) ? rectarea(r) : int64_t(0); };
        choice =
            std::max(size(right1), size(below1)) > std::max(size(right2), size(below2)) ? 1 : 2;
    } else {
        choice = std::min(waste[0], waste[1]) < std::min(waste[2], waste[3]) ? 1 : 2;
    }
    return choice == 1 ? FERectSplit{1, right1, below1} : FERectSplit{2, right2, below2};
}

bool FERECT_Adjacent(const FERectBox &a, const FERectBox &b) {
    // These points are a's alone, so the answer can depend on the order of the arguments. Only b's
    // left half counts, so an a that starts on b's right edge gets through to the edge tests.
    if (inlefthalf(a.x, a.y, b) || inlefthalf(a.x + a.w / 2, rectbottom(a), b)) return false;
    if ((rectright(a) == b.x || rectright(b) == a.x) && rectbottom(a) >= b.y && rectbottom(b) > a.y)
        return true;
    if ((rectbottom(a) == b.y || rectbottom(b) == a.y) && rectright(a) >= b.x && rectright(b) > a.x)
        return true;
    return false;
}

FERectJoin FERECT_Join(const FERectBox &a, const FERectBox &b) {
    FERectJoin j{};
    const bool sideBySide =
        !strictlyinside(a.x, b.x, rectright(b)) && !strictlyinside(rectright(a), b.x, rectright(b));
    // Each rectangle's parts outside the joined one: above and below the band, or left and
    // right of the column.
    FERectBox outside[2][2] = {};
    // The joined box spans both widths but only the rows they share. For a {0,0,10,20} and b
    // {10,5,10,20} it is {0,5,20,15}, leaving {0,0,10,5} of a and {10,20,10,5} of b.
    if (sideBySide) {
        const int32_t top = std::max(a.y, b.y);
        const int32_t bottom = std::min(rectbottom(a), rectbottom(b));
        j.joined = {std::min(a.x, b.x), top, a.w + b.w, bottom - top};
        const FERectBox *both[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
            const FERectBox &r = *both[k];
            outside[k][0] = {r.x, r.y, r.w, top - r.y};
            outside[k][1] = {r.x, bottom, r.w, rectbottom(r) - bottom};
        }
    } else {
        const int32_t left = std::max(a.x, b.x);
        const int32_t right = std::min(rectright(a), rectright(b));
        j.joined = {left, std::min(a.y, b.y), right - left, a.h + b.h};
        const FERectBox *both[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
            const FERectBox &r = *both[k];
            outside[k][0] = {r.x, r.y, left - r.x, r.h};
            outside[k][1] = {right, r.y, rectright(r) - right, r.h};
        }
    }
    const int64_t area = rectarea(j.joined);
    // The join must beat both areas strictly: 300 against 200 and 200 above pays, but with b 30
    // high it would only equal b's 300 and is refused.
    j.pays = j.joined.w > 0 && j.joined.h > 0 && area > rectarea(a) && area > rectarea(b);
    if (!j.pays) return j;
    auto has = [&](int k) { return rectsolid(outside[k][0]) || rectsolid(outside[k][1]); };
    const FERectBox *chosen[2];
    // A rectangle wholly inside the join leaves nothing, so both places go to the other one, which
    // may stick out on both sides.
    if (!has(0)) {
        chosen[0] = &outside[1][0], chosen[1] = &outside[1][1];
    } else if (!has(1)) {
        chosen[0] = &outside[0][0], chosen[1] = &outside[0][1];
    } else {
        // Each has one part: the band (or column) covers the other side of both.
        chosen[0] = rectsolid(outside[0][0]) ? &outside[0][0] : &outside[0][1];
        chosen[1] = rectsolid(outside[1][0]) ? &outside[1][0] : &outside[1][1];
    }
    for (const FERectBox *part : chosen)
        if (rectsolid(*part)) j.parts[j.partCount++] = *part;
    return j;
}

int32_t FERECT_Tidy(RectPool &pool) {
    if (!pool.head) return 0;
    int32_t joins = 0;
    RectNode *b = pool.head->next;
    while (b) {
        bool joined = false;
        for (RectNode *a = pool.head->next; a && a->next; a = a->next) {
            if (a == b || !FERECT_Adjacent(a->r, b->r)) continue;
            const FERectJoin j = FERECT_Join(a->r, b->r);
            if (!j.pays) continue;
            const FERectBox ra = a->r, rb = b->r;
            // The new boxes are added before the old ones go. The join is larger than either and
            // the parts are smaller than their source, so removal by value cannot hit them.
            FERECT_AddFree(pool, j.joined);
            for (int32_t k = 0; k < j.partCount; ++k)
                FERECT_AddFree(pool, j.parts[k]);
            FERECT_RemoveFree(pool, ra);
            FERECT_RemoveFree(pool, rb);
            joined = true;
            break;
        }
        if (joined) {
            ++joins;
            // b may have just been unlinked and the new boxes may join further, so the scan starts
            // over.
            b = pool.head->next;
        } else {
            b = b->next;
        }
    }
    return joins;
}

// ---- packing --------------------------------------------------------------------------------

void FERECT_SetTidyInterval(int32_t n) {
    if (n >= 0) gRectTidyInterval = n;
}

int32_t FERECT_TidyInterval() {
    return gRectTidyInterval;
}

FERectStats FERECT_LastStats() {
    return gRectStats;
}

int32_t FERECT_Pack(const ShapeRef *items, int32_t count, FERectPlace *results, int32_t fit,
                    int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH) {
    gRectStats = {};
    RectPool pool{};
    // The pool is opened last, only once the arguments have passed, so this exit has nothing to
    // close. The count limit also bounds the local arrays.
    if (count < 0 || count > FERECT_MAXITEMS || (count > 0 && (!items || !results)) ||
        !FERECT_OpenPool(pool)) {
        gRectTidyInterval = FERECT_DEFAULTTIDY;
        return -1;
    }
    int32_t weights[FERECT_MAXITEMS], order[FERECT_MAXITEMS];
    FERectItem sizes[FERECT_MAXITEMS];
    for (int32_t i = 0; i < count; ++i) {
        results[i] = {0, 0, 0};
        sizes[i] = FERECT_ItemOf(items[i].width, items[i].height);
        const int64_t weight = (int64_t(items[i].width) + 1) * (int64_t(items[i].height) + 1);
        weights[i] = int32_t(std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX));
        order[i] = i;
    }
    FERECT_SortByWeight(weights, order, count);
    FERECT_AddFree(pool, {areaX, areaY, areaW, areaH});

    int32_t result = 0, counter = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = order[k];
        const FERectItem &item = sizes[i];
        RectNode *node = FERECT_FindFree(pool, item.w, item.shapeH);
        if (!node) {
            // The place in weight order, from 1, of the item that did not fit, not its index in
            // items. Lighter items after it are not tried and keep their zeroed results.
            result = k + 1;
            break;
        }
        const FERectBox used = node->r;
        results[i] = {used.x, used.y, 1};
        ++gRectStats.placed;
        if (fit && items[i].s) drawshapexy(items[i].s, 2 * used.x, used.y);
        const FERectSplit split =
            FERECT_Split(used, item, k + 1 < count ? &sizes[order[k + 1]] : nullptr);
        if (rectsolid(split.right)) FERECT_AddFree(pool, split.right);
        if (rectsolid(split.below)) FERECT_AddFree(pool, split.below);
        FERECT_RemoveFree(pool, used);
        // An interval of n tidies after every n + 1 items: 0 after each one, 2 after the third,
        // the sixth and so on.
        if (counter == gRectTidyInterval) {
            FERECT_Tidy(pool);
            ++gRectStats.tidies;
            counter = 0;
        } else {
            ++counter;
        }
    }
    FERECT_ClosePool(pool);
    gRectTidyInterval = FERECT_DEFAULTTIDY;
    return result;
}
