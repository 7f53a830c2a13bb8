#include "game/present/dirtyrect.h"

#include "game/present/gameview.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/util.h"
#include "platform/display.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kCellShift = 6;
constexpr int32_t kCells = 32; // cells a side: 2,048 pixels (the last takes all beyond)

int32_t Cell(int32_t v) {
    return v < 0 ? 0 : std::min(v >> kCellShift, kCells - 1);
}

constexpr DirtyRect kEmpty{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

struct DirtyLists {
    DirtyRect *block = nullptr; // lists A, B and M, n each
    int32_t capacity = 0;
    DirtyRect *current = nullptr, *previous = nullptr, *merged = nullptr;
    int32_t currentCount = 0, previousCount = 0, mergedCount = 0;
    DirtyRect *open = nullptr; // the rectangle extensions grow
    DirtyRect spare{};         // where extensions go once the frame has run out of room
    bool overflowed = false;   // this frame is shown and restored whole
    bool mergeFull = false;    // the merge ran out of room
    struct Pending {
        DirtyRect rect;
        int32_t start; // the first merged piece it may overlap
    };
    std::vector<Pending> work;
    std::vector<plat::Rect> shown; // the merged pieces on the screen, for the display
    // The merged pieces by cells of the screen, 64 pixels a side (the last row and column take
    // all beyond): the indexes of the pieces that reach into each, in merged order. A search
    // looks only at the cells its rectangle reaches into. touched lists the cells in use.
    std::array<std::vector<int32_t>, kCells * kCells> cells;
    std::vector<int32_t> touched;
};
DirtyLists g;

void StartFrame() {
    g.currentCount = 0;
    g.open = &g.spare;
    g.overflowed = false;
}

bool Overlap(const DirtyRect &a, const DirtyRect &b) {
    return std::max(a.minx, b.minx) <= std::min(a.maxx, b.maxx) &&
           std::max(a.miny, b.miny) <= std::min(a.maxy, b.maxy);
}

bool NonEmpty(const DirtyRect &r) {
    return r.maxx >= r.minx && r.maxy >= r.miny;
}

void ClearMerged() {
    g.mergedCount = 0;
    for (int32_t c : g.touched)
        g.cells[size_t(c)].clear();
    g.touched.clear();
}

// The first merged piece from start on that overlaps p (the merged count when none does).
int32_t FirstOverlap(const DirtyRect &p, int32_t start) {
    int32_t best = g.mergedCount;
    if (!NonEmpty(p)) return best;
    const int32_t x0 = Cell(p.minx), x1 = Cell(p.maxx);
    for (int32_t y = Cell(p.miny), y1 = Cell(p.maxy); y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const std::vector<int32_t> &v = g.cells[size_t(y * kCells + x)];
            for (auto it = std::lower_bound(v.begin(), v.end(), start);
                 it != v.end() && *it < best; ++it) {
                if (Overlap(p, g.merged[*it])) {
                    best = *it;
                    break;
                }
            }
        }
    return best;
}

void AppendMerged(const DirtyRect &p) {
    const int32_t index = g.mergedCount++;
    g.merged[index] = p;
    if (!NonEmpty(p)) return;
    const int32_t x0 = Cell(p.minx), x1 = Cell(p.maxx);
    for (int32_t y = Cell(p.miny), y1 = Cell(p.maxy); y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            std::vector<int32_t> &v = g.cells[size_t(y * kCells + x)];
            if (v.empty()) g.touched.push_back(y * kCells + x);
            v.push_back(index);
        }
}

// The rectangle within the window, as a clip box; false when nothing of it is inside.
bool ClipBox(const DirtyRect &r, const window *w, int32_t box[4]) {
    box[0] = std::max(r.minx, 0);
    box[1] = std::max(r.miny, 0);
    // Computed in 64 bits: max + 1 of an empty rectangle would overflow.
    box[2] = int32_t(std::min<int64_t>(int64_t(r.maxx) + 1, w->width));
    box[3] = int32_t(std::min<int64_t>(int64_t(r.maxy) + 1, w->height));
    return box[2] > box[0] && box[3] > box[1];
}

// One row of a piece: most pieces are a few pixels wide (a marker, the ball, a glyph's box), and
// a library call for each of their rows would cost more than the bytes it moves; wide rows go to
// memcpy.
inline void CopyRow(uint8_t *to, const uint8_t *from, size_t n) {
    if (n >= 64) {
        std::memcpy(to, from, n);
        return;
    }
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, from + i, 8);
            std::memcpy(to + i, &v, 8);
        }
        if (i < n) { // the last 8 bytes again, overlapping what was copied
            uint64_t v;
            std::memcpy(&v, from + n - 8, 8);
            std::memcpy(to + n - 8, &v, 8);
        }
        return;
    }
    for (size_t i = 0; i < n; ++i)
        to[i] = from[i];
}

// Copies the window's picture through the clip boxes into the current window; the boxes copied
// go to shown (when given), as rectangles of the picture.
void CopyThrough(const window *source, const DirtyRect *rects, int32_t count,
                 std::vector<plat::Rect> *shown = nullptr) {
    const shape *picture = reinterpret_cast<const shape *>(source->pixels);
    // From an 8-bit memory window to an 8-bit window of its size a piece is its rows copied as
    // they are (a memory window's record reaches its pixels without being selected).
    const bool rows = source->bpp == 8 && !source->surface && currentwindow.bpp == 8 &&
                      currentwindow.width == source->width &&
                      currentwindow.height == source->height;
    for (int32_t i = 0; i < count; ++i) {
        int32_t box[4];
        if (!ClipBox(rects[i], source, box)) continue;
        if (rows) {
            // The tables are read into locals first: the bytes stored could otherwise be any
            // of them, and each would be read again for every row.
            const size_t width = size_t(box[2] - box[0]);
            uint8_t *const to = currentwindow.pixels + currentwindow.columntable[box[0]];
            const uint8_t *const from = source->pixels + source->columntable[box[0]];
            const int32_t *const toRows = currentwindow.rowtable;
            const int32_t *const fromRows = source->rowtable;
            for (int32_t y = box[1]; y < box[3]; ++y)
                CopyRow(to + toRows[y], from + fromRows[y], width);
        } else {
            setclip(box[0], box[1], box[2], box[3]);
            movdflmode(picture, 0, 0);
        }
        if (shown) shown->push_back({box[0], box[1], box[2] - box[0], box[3] - box[1]});
    }
}

// Whether any of the rectangles reaches into the window.
bool AnyInside(const window *w, const DirtyRect *rects, int32_t count) {
    int32_t box[4];
    for (int32_t i = 0; i < count; ++i)
        if (ClipBox(rects[i], w, box)) return true;
    return false;
}

void CopyWhole(const window *source) {
    setclip(0, 0, source->width, source->height);
    movdflmode(reinterpret_cast<const shape *>(source->pixels), 0, 0);
}

} // namespace

void DISPLAY_DirtyRectInit(int32_t n) {
    DISPLAY_DirtyRectFree();
    if (n < 1) n = 1;
    char name[16];
    strprintf(name, "vbZONE%d", n);
    g.block = static_cast<DirtyRect *>(safereservemem(name, n * 48, 0));
    g.capacity = n;
    // A merge's pending pieces: at most three siblings a level, one level for each piece it
    // has already placed.
    g.work.assign(size_t(3 * n + 8), DirtyLists::Pending{kEmpty, 0});
    g.shown.reserve(size_t(n));
    g.current = g.block;
    g.previous = g.block + n;
    g.merged = g.block + 2 * n;
    g.previousCount = 0;
    ClearMerged();
    g.touched.reserve(g.cells.size());
    g.mergeFull = false;
    StartFrame();
}

void DISPLAY_DirtyRectFree() {
    if (g.block) purgemem(g.block);
    g = DirtyLists{};
}

void DISPLAY_DirtyRectReset() {
    if (!g.block) return;
    g.current = g.block;
    g.previous = g.block + g.capacity;
    g.previousCount = 0;
    StartFrame();
}

void DISPLAY_DirtyRectBegin() {
    if (!g.block) return;
    if (g.overflowed) {
        g.spare = kEmpty;
        g.open = &g.spare;
        return;
    }
    if (g.currentCount >= g.capacity) {
        // Out of room: this frame is shown whole, and its draw window restored whole.
        DISPLAY_DirtyRectReset();
        g.overflowed = true;
        gFullPresent = 1;
        g.spare = kEmpty;
        g.open = &g.spare;
        return;
    }
    g.open = g.current + g.currentCount++;
    *g.open = kEmpty;
}

void DISPLAY_DirtyRectExtend(int32_t x, int32_t y) {
    if (!g.open) return;
    DirtyRect &r = *g.open;
    r.minx = std::min(r.minx, x);
    r.miny = std::min(r.miny, y);
    r.maxx = std::max(r.maxx, x);
    r.maxy = std::max(r.maxy, y);
}

void DISPLAY_DirtyRectAdd(int32_t x, int32_t y, int32_t w, int32_t h) {
    DISPLAY_DirtyRectBegin();
    DISPLAY_DirtyRectExtend(x, y);
    // In 64 bits, then held to the coordinate range.
    const int64_t x1 = int64_t(x) + w - 1, y1 = int64_t(y) + h - 1;
    DISPLAY_DirtyRectExtend(int32_t(std::clamp<int64_t>(x1, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(y1, INT32_MIN, INT32_MAX)));
}

void DISPLAY_DirtyRectMerge(const DirtyRect &r) {
    if (!g.block || g.mergeFull) return;
    // A stack of pending pieces: the first piece of a cut is taken next, and its own pieces
    // before its siblings, which is the order a recursive merge would add them in. A piece is
    // part of a rectangle that overlapped nothing before the piece it was cut by, and lies
    // outside that piece: its search starts after it, with the same answer as from the first.
    size_t top = 0;
    g.work[top++] = {r, 0};
    while (top > 0) {
        const auto [p, start] = g.work[--top];
        const int32_t i = FirstOverlap(p, start);
        if (i == g.mergedCount) {
            if (g.mergedCount >= g.capacity) {
                g.mergeFull = true;
                gFullPresent = 1;
                return;
            }
            AppendMerged(p);
            continue;
        }
        const DirtyRect &e = g.merged[i];
        const int32_t x0 = std::max(p.minx, 0), y0 = std::max(p.miny, 0);
        const DirtyRect pieces[4] = {
            {x0, y0, p.maxx, std::min(p.maxy, e.miny - 1)},     // above
            {x0, std::max(p.miny, e.maxy + 1), p.maxx, p.maxy}, // below
            {x0, y0, std::min(p.maxx, e.minx - 1), p.maxy},     // left
            {std::max(p.minx, e.maxx + 1), y0, p.maxx, p.maxy}, // right
        };
        for (int k = 3; k >= 0; --k) {
            if (!NonEmpty(pieces[k])) continue;
            if (top >= g.work.size()) {
                g.mergeFull = true;
                gFullPresent = 1;
                return;
            }
            g.work[top++] = {pieces[k], i + 1};
        }
    }
}

void DISPLAY_DirtyRectMergeAll() {
    if (!g.block) return;
    ClearMerged();
    g.mergeFull = false;
    for (int32_t i = 0; i < g.previousCount; ++i)
        DISPLAY_DirtyRectMerge(g.previous[i]);
    for (int32_t i = 0; i < g.currentCount; ++i)
        DISPLAY_DirtyRectMerge(g.current[i]);
}

void DISPLAY_DirtyRectFlush() {
    if (!g.block) return;
    windowstate saved;
    savewindowstate(&saved);
    window *draw = gGameDrawWindow;
    DISPLAY_DirtyRectMergeAll();
    const bool whole = g.mergeFull || g.overflowed;
    // The display is only touched (and shown) where something changed; only those parts of it
    // are converted for the screen.
    if (draw && getmainwindow() && (whole || AnyInside(draw, g.merged, g.mergedCount))) {
        displaywindow();
        if (whole) {
            CopyWhole(draw);
        } else {
            g.shown.clear();
            CopyThrough(draw, g.merged, g.mergedCount, &g.shown);
            presentrectsnext(g.shown.data(), int32_t(g.shown.size()));
        }
    }
    restorewindowstate(&saved);
    if (gGameStillWindow && draw && setwindow(draw)) {
        if (g.overflowed)
            CopyWhole(gGameStillWindow);
        else
            CopyThrough(gGameStillWindow, g.current, g.currentCount);
        restorewindowstate(&saved);
    }
    std::swap(g.current, g.previous);
    g.previousCount = g.currentCount;
    // A frame restored whole is wiped whole from the display by the next flush.
    if (g.overflowed && draw) {
        g.previous[0] = DirtyRect{0, 0, draw->width - 1, draw->height - 1};
        g.previousCount = 1;
    }
    StartFrame();
}

std::span<const DirtyRect> DISPLAY_DirtyRectCurrent() {
    return {g.current, size_t(g.block ? g.currentCount : 0)};
}
std::span<const DirtyRect> DISPLAY_DirtyRectPrevious() {
    return {g.previous, size_t(g.block ? g.previousCount : 0)};
}
std::span<const DirtyRect> DISPLAY_DirtyRectMerged() {
    return {g.merged, size_t(g.block ? g.mergedCount : 0)};
}
int32_t DISPLAY_DirtyRectOverflowed() {
    return g.overflowed ? 1 : 0;
}
