#include "lib/gfx/zone.h"

#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/pointer.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/vidwin.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"

#include <algorithm>
#include <cstdio>
#include <vector>

static const char kModule[] = "lib/gfx/zone";

namespace {

constexpr int32_t kMax = 0x7FFFFFFF;
constexpr zonerect kEmpty{ZONEEMPTYMIN, ZONEEMPTYMIN, ZONEEMPTYMAX, ZONEEMPTYMAX};

struct zonemanager {
    zonerect *block = nullptr; // "QXZone n": this frame's, the last frame's and the output list
    int32_t capacity = 0;
    zonerect *current = nullptr, *last = nullptr, *output = nullptr;
    int32_t currentcount = 0, lastcount = 0, outputcount = 0;
    zonerect *extending = nullptr; // null while the manager is not running
    int32_t fullerase = 0;         // flips that erase the whole clip box
    void (*erase)() = zoneclearwindow;
    bool registered = false;
};
zonemanager gzones;

bool overlaps(const zonerect &a, const zonerect &b) {
    return std::max(a.minx, b.minx) <= std::min(a.maxx, b.maxx) &&
           std::max(a.miny, b.miny) <= std::min(a.maxy, b.maxy);
}

zonerect intersect(const zonerect &a, const zonerect &b) {
    return {std::max(a.minx, b.minx), std::max(a.miny, b.miny), std::min(a.maxx, b.maxx),
            std::min(a.maxy, b.maxy)};
}

bool isempty(const zonerect &r) {
    return r.minx > r.maxx || r.miny > r.maxy;
}

void grow(zonerect &into, const zonerect &r) {
    if (isempty(r)) return;
    into.minx = std::min(into.minx, r.minx);
    into.miny = std::min(into.miny, r.miny);
    into.maxx = std::max(into.maxx, r.maxx);
    into.maxy = std::max(into.maxy, r.maxy);
}

// Adds r to the output without overlap: the first rectangle it meets cuts it into the parts
// above, below, left and right of it, each added the same way. False when out is full.
bool addcut(const zonerect &r, zonerect *out, int32_t &count, int32_t capacity) {
    struct Piece {
        zonerect r;
        int32_t from; // output rectangles before this one are known not to meet it
    };
    static std::vector<Piece> pending;
    pending.clear();
    pending.push_back({r, 0});
    while (!pending.empty()) {
        const Piece p = pending.back();
        pending.pop_back();
        int32_t i = p.from;
        while (i < count && !overlaps(p.r, out[i]))
            ++i;
        if (i == count) {
            if (count >= capacity) return false;
            out[count++] = p.r;
            continue;
        }
        const zonerect &o = out[i];
        const zonerect parts[4] = {
            intersect(p.r, {0, 0, kMax, o.miny - 1}),
            intersect(p.r, {0, o.maxy + 1, kMax, kMax}),
            intersect(p.r, {0, 0, o.minx - 1, kMax}),
            intersect(p.r, {o.maxx + 1, 0, kMax, kMax}),
        };
        // Taken in order: above first (its pieces land before the next part is walked).
        for (int k = 3; k >= 0; --k)
            if (!isempty(parts[k])) pending.push_back({parts[k], i + 1});
    }
    return true;
}

bool running() {
    return gzones.extending != nullptr;
}

// The maximum of a zone as an exclusive clip bound.
int32_t clipend(int32_t v) {
    return v >= kMax ? kMax : v + 1;
}

// The clip box of the current window set to a zone.
void clipto(const zonerect &r) {
    setclip(r.minx, r.miny, clipend(r.maxx), clipend(r.maxy));
}

} // namespace

int32_t zonecut(const zonerect *first, int32_t firstcount, const zonerect *second,
                int32_t secondcount, zonerect *out, int32_t capacity) {
    int32_t count = 0;
    bool fits = capacity > 0;
    for (int32_t i = 0; fits && i < firstcount; ++i)
        if (!isempty(first[i])) fits = addcut(first[i], out, count, capacity);
    for (int32_t i = 0; fits && i < secondcount; ++i)
        if (!isempty(second[i])) fits = addcut(second[i], out, count, capacity);
    if (fits) return count;
    // Too many pieces: one rectangle around everything.
    zonerect all = kEmpty;
    for (int32_t i = 0; i < firstcount; ++i)
        grow(all, first[i]);
    for (int32_t i = 0; i < secondcount; ++i)
        grow(all, second[i]);
    out[0] = all;
    return 1;
}

void zoneclearwindow() {
    clearwindow(0);
}

void zoneinit(void (*erase)(), int32_t n) {
    n = std::max(n, 2);
    if (gzones.block) {
        purgemem(gzones.block);
    } else if (!gzones.registered) {
        SYS_AddShutdownHandler(zonefree);
        gzones.registered = true;
    }
    char name[32];
    std::snprintf(name, sizeof name, "QXZone %d", n);
    gzones.block = static_cast<zonerect *>(
        safereservemem(name, int32_t(3 * sizeof(zonerect)) * n, gfxmemflags));
    if (!gzones.block) return;
    gzones.capacity = n;
    gzones.current = gzones.block;
    gzones.last = gzones.block + n;
    gzones.output = gzones.block + 2 * n;
    gzones.currentcount = gzones.lastcount = gzones.outputcount = 0;
    gzones.fullerase = 2;
    gzones.erase = erase ? erase : zoneclearwindow;
    gzones.extending = gzones.current;
    // The first flip copies the whole picture.
    zonenew();
    zonenew();
    zoneadd(0, 0);
    zoneadd(0x7FFFFFFE, 0x7FFFFFFE);
}

void zonefree() {
    if (gzones.block) purgemem(gzones.block);
    gzones.block = gzones.current = gzones.last = gzones.output = gzones.extending = nullptr;
    gzones.capacity = gzones.currentcount = gzones.lastcount = gzones.outputcount = 0;
}

void zonereset() {
    if (!running()) return;
    gzones.currentcount = gzones.lastcount = gzones.outputcount = 0;
    gzones.extending = gzones.current;
    gzones.fullerase = 0;
}

void zonenew() {
    if (!running()) {
        FATAL(kModule, "zonenew - ZONE MANAGER NOT INITIALIZED.  MUST CALL zoneinit().\n");
        return;
    }
    if (gzones.currentcount >= gzones.capacity) {
        // A full list becomes one zone around all of it.
        zonerect all = kEmpty;
        for (int32_t i = 0; i < gzones.currentcount; ++i)
            grow(all, gzones.current[i]);
        gzones.current[0] = all;
        gzones.currentcount = 1;
    }
    gzones.extending = gzones.current + gzones.currentcount++;
    *gzones.extending = kEmpty;
}

void zoneadd(int32_t x, int32_t y) {
    if (!running()) {
        FATAL(kModule, "zoneadd - ZONE MANAGER NOT INITIALIZED.  MUST CALL zoneinit().\n");
        return;
    }
    zonerect &z = *gzones.extending;
    z.minx = std::min(z.minx, x);
    z.miny = std::min(z.miny, y);
    z.maxx = std::max(z.maxx, x);
    z.maxy = std::max(z.maxy, y);
}

void zoneaddrect(int32_t x, int32_t y, int32_t width, int32_t height) {
    zonenew();
    if (!running()) return;
    zoneadd(x, y);
    zoneadd(x + width - 1, y + height - 1);
}

void zoneflip() {
    if (!running()) {
        FATAL(kModule, "zoneflip - ZONE MANAGER NOT INITIALIZED.  MUST CALL zoneinit().\n");
        return;
    }
    window *hidden = currentwindow.surface ? gethiddenwindow() : nullptr;
    window *display = getmainwindow();
    windowstate saved;
    savewindowstate(&saved);
    const shape *source = reinterpret_cast<const shape *>(currentwindow.pixels);
    zonemanager &z = gzones;
    // The software pointer goes onto the page for the copy and is taken off again before the
    // erase: its place is shown this frame and, as a zone of the last frame, put right on the
    // next; only what the frame drew is erased.
    const int32_t drawn = z.currentcount;
    int32_t px, py, pw, ph;
    const bool pointer = pointeronpage(&px, &py, &pw, &ph);
    if (pointer) {
        const zonerect place{px, py, px + pw - 1, py + ph - 1};
        if (z.currentcount < z.capacity)
            z.current[z.currentcount++] = place;
        else
            grow(z.current[z.currentcount - 1], place); // a full list: erased with the last zone
    }
    z.outputcount = zonecut(z.last, z.lastcount, z.current, z.currentcount, z.output, z.capacity);
    if (hidden && hidden->surface && display && display->surface) {
        // The back surface's rectangles blitted to the primary.
        for (int32_t i = 0; i < z.outputcount; ++i) {
            const zonerect &r = z.output[i];
            setcliprect(display, r.minx, r.miny, clipend(r.maxx), clipend(r.maxy));
            movevideowindow(hidden, display, 0, 0, 0);
        }
    } else if (!currentwindow.surface && display) {
        // A drawing window in memory: its image drawn onto the display window.
        displaywindow();
        for (int32_t i = 0; i < z.outputcount; ++i) {
            clipto(z.output[i]);
            movdflmode(source, 0, 0);
        }
    }
    restorewindowstate(&saved);
    if (pointer) pointeroffpage();
    savewindowstate(&saved);
    // Erase what was drawn in this frame, in the drawing window.
    if (z.fullerase > 0) {
        z.erase();
        --z.fullerase;
    } else {
        const int32_t erased = z.currentcount > drawn ? drawn : z.currentcount;
        for (int32_t i = 0; i < erased; ++i) {
            clipto(z.current[i]);
            z.erase();
        }
    }
    std::swap(z.current, z.last);
    z.lastcount = z.currentcount;
    z.currentcount = 0;
    z.extending = z.current;
    restorewindowstate(&saved);
}
