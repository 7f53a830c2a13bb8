// Display surfaces in ordinary memory, the mode list, the palette and the presented frame.
#include "platform/display.h"

#include "platform/clock.h"
#include "platform/windowbackend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace plat {

// One picture and its state. Pitch is the bytes from one row to the next, bytes the size of a
// pixel. In a flip chain the two surfaces point at each other and each owns its memory; a flip
// swaps the memory and leaves the Surface objects where they are.
struct Surface {
    int32_t width = 0, height = 0, bits = 0, bytes = 0, pitch = 0;
    uint32_t kinds = 0;
    std::unique_ptr<uint8_t[]> memory;
    bool locked = false;
    // Read through catchup(): a loss the window announced reaches the surface on its owner's
    // thread.
    mutable LostKind lost = LostKind::None;
    mutable uint32_t losses = 0; // the window's losses this surface has seen
    bool broken = false;         // restored from a Broken loss: locks fail
    // A raw pixel value in the surface's own format, compared by blits that have this surface as
    // their source.
    uint32_t key = 0;
    Surface *back = nullptr;  // the back buffer of a flip chain
    Surface *front = nullptr; // set on a back buffer: the chain's front
};

namespace {

constexpr DisplayMode kDefaultModes[] = {
    {320, 200, 8},  {320, 200, 16},  {320, 240, 8},  {320, 240, 16},  {512, 384, 8}, {512, 384, 16},
    {640, 400, 8},  {640, 400, 16},  {640, 480, 8},  {640, 480, 16},  {800, 600, 8}, {800, 600, 16},
    {1024, 768, 8}, {1024, 768, 16}, {1280, 960, 8}, {1280, 960, 16},
};

// Guards gmodes as well as gcurrent.
std::mutex gmodelock;
std::vector<DisplayMode> gmodes(std::begin(kDefaultModes), std::end(kDefaultModes));
DisplayMode gcurrent; // guarded by gmodelock

// Surfaces: one owner thread at a time (the library's display lock), so no lock here beyond
// what tests read from other threads.
Surface *gprimary = nullptr;
std::atomic<int32_t> gsurfaces{0};
std::atomic<uint64_t> glocks{0};
std::atomic<uint32_t> grefusekinds{0};
std::atomic<bool> grefusechains{false};

// The palette as 0x00RRGGBB.
std::array<uint32_t, 256> gpalette{};

// Losses the window announced (hidden, minimised, the renderer's device reset); each surface
// takes the news on its owner's thread.
std::atomic<uint32_t> glosses{0};
// Pictures the window has put on the screen; the main thread may wait for the next.
std::mutex gshownlock;
std::condition_variable gshownwake;
uint64_t gshown = 0;         // guarded by gshownlock
uint64_t gshownpresents = 0; // the newest present shown; guarded by gshownlock
uint64_t gshownmicros = 0;   // when the last picture was shown; guarded by gshownlock

// Compares the surface's count of losses with the global one. Several losses between two calls
// count as one, and a surface already lost keeps its kind, so a Forever or Broken loss is not
// softened to Restorable.
void catchup(const Surface *s) {
    const uint32_t losses = glosses.load(std::memory_order_acquire);
    if (s->losses == losses) return;
    s->losses = losses;
    if (s->lost == LostKind::None) s->lost = LostKind::Restorable;
}

// The presented frame.
struct Frame {
    // Held while pixels are written, copied or lent out, so a reader gets the picture, its size
    // and its serial from the same present.
    std::mutex lock;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    uint64_t presents = 0;
};
Frame &frame() {
    static Frame f;
    return f;
}

// 5-6-5 and 5-5-5 pixels expanded to 0x00RRGGBB, each channel's top bits repeated below it.
struct Expansion {
    // Indexed by the raw 16-bit pixel. The two tables take 512 KiB together and are built on the
    // first conversion of a primary that is not 8-bit.
    std::array<uint32_t, 65536> from565, from555;
    Expansion() {
        // Repeating the top bits makes full intensity reach 255: 31 becomes 248 + 7 = 255, and 16
        // becomes 128 + 4 = 132. A plain shift would stop at 248.
        auto widen5 = [](uint32_t v) { return (v << 3) | (v >> 2); };
        auto widen6 = [](uint32_t v) { return (v << 2) | (v >> 4); };
        for (uint32_t p = 0; p < 65536; ++p) {
            from565[p] = (widen5(p >> 11) << 16) | (widen6((p >> 5) & 63) << 8) | widen5(p & 31);
            from555[p] =
                (widen5((p >> 10) & 31) << 16) | (widen5((p >> 5) & 31) << 8) | widen5(p & 31);
        }
    }
};
const Expansion &expansion() {
    static const Expansion e;
    return e;
}

// A 15-bit pixel still fills two bytes. 0 marks an unsupported depth, which surfacecreate()
// refuses.
int32_t bytesof(int32_t bits) {
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// Converts rows y0..y1-1, columns x0..x1-1 of the primary into the frame.
void convertrows(const Surface &s, uint32_t *out, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (s.bits == 8) {
        // The game view's pieces are small: the rows' bounds are worked out once, and each row
        // goes four pixels at a time.
        const uint8_t *row = s.memory.get() + size_t(y0) * size_t(s.pitch) + size_t(x0);
        // The frame is packed, width pixels to a row, while the surface's rows are pitch bytes
        // apart, so the two pointers step by different amounts.
        uint32_t *dst = out + size_t(y0) * size_t(s.width) + size_t(x0);
        const int32_t n = x1 - x0;
        for (int32_t y = y0; y < y1; ++y, row += s.pitch, dst += s.width) {
            int32_t x = 0;
            // A row of 10 pixels takes two rounds here and leaves two pixels for the loop below.
            for (; x + 4 <= n; x += 4) {
                dst[x] = gpalette[row[x]];
                dst[x + 1] = gpalette[row[x + 1]];
                dst[x + 2] = gpalette[row[x + 2]];
                dst[x + 3] = gpalette[row[x + 3]];
            }
            for (; x < n; ++x)
                dst[x] = gpalette[row[x]];
        }
        return;
    }
    const Expansion &e = expansion();
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *row = s.memory.get() + size_t(y) * size_t(s.pitch);
        uint32_t *dst = out + size_t(y) * size_t(s.width);
        switch (s.bits) {
        case 8:
            for (int32_t x = x0; x < x1; ++x)
                dst[x] = gpalette[row[x]];
            break;
        case 15:
        case 16: {
            // Pixels are put together low byte first, whatever the host's byte order. The 5-5-5
            // table masks off the top bit, so it does not affect the colour.
            const uint32_t *table = s.bits == 16 ? e.from565.data() : e.from555.data();
            for (int32_t x = x0; x < x1; ++x)
                dst[x] = table[uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8)];
            break;
        }
        case 24:
            for (int32_t x = x0; x < x1; ++x) {
                // Blue comes first in memory, then green, then red, which gives 0x00RRGGBB
                // directly.
                const uint8_t *p = row + 3 * x;
                dst[x] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
            }
            break;
        default:
            // The 32-bit case: the fourth byte is dropped, so the frame's top byte stays 0.
            for (int32_t x = x0; x < x1; ++x) {
                const uint8_t *p = row + 4 * x;
                dst[x] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
            }
            break;
        }
    }
}

// Puts parts of the primary on the screen: one present, one wake of the window.
void presentareas(const Surface &s, const Rect *areas, int32_t count) {
    // Callers hand over whichever surface they changed; only a usable primary reaches the frame.
    // For other surfaces neither the present count nor the window is touched.
    if (&s != gprimary || s.lost != LostKind::None || s.broken) return;
    Frame &f = frame();
    {
        std::lock_guard<std::mutex> hold(f.lock);
        // The first present, or the first after a change of size. The old pixels no longer fit, so
        // the whole surface is converted; converting just the given areas would leave the rest
        // black.
        if (f.width != s.width || f.height != s.height) {
            f.width = s.width;
            f.height = s.height;
            f.pixels.assign(size_t(s.width) * size_t(s.height), 0);
            const Rect all{0, 0, s.width, s.height};
            areas = &all;
            count = 1;
            convertrows(s, f.pixels.data(), 0, 0, s.width, s.height);
        } else {
            for (int32_t i = 0; i < count; ++i) {
                const Rect &a = areas[i];
                convertrows(s, f.pixels.data(), a.x, a.y, a.x + a.width, a.y + a.height);
            }
        }
        // Raised under the same lock as the pixels, since it serves as the picture's serial: a
        // reader that sees a new number also sees the new picture.
        ++f.presents;
    }
    // Called after the frame's lock is released, so a window that wakes at once can take it.
    windowbackendops().presentwake();
}

void present(const Surface &s, Rect area) {
    presentareas(s, &area, 1);
}

void presentall(const Surface &s) {
    present(s, {0, 0, s.width, s.height});
}

// Compares x with width minus the rectangle's width, because x + width could overflow. On a
// 640-wide surface a 100-wide rectangle may start at 540 at most. Empty rectangles are refused.
bool inside(const Surface &s, const Rect &r) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x <= s.width - r.width &&
           r.y <= s.height - r.height;
}

// The common test before a surface's memory is used. The order decides the answer: a surface both
// lost and locked reports Lost, and Busy is given only when nothing else is wrong.
SurfaceResult usable(const Surface *s) {
    if (!s) return SurfaceResult::Failed;
    catchup(s);
    if (s->lost != LostKind::None) return SurfaceResult::Lost;
    if (s->broken) return SurfaceResult::Failed;
    if (s->locked) return SurfaceResult::Busy;
    return SurfaceResult::Ok;
}

uint32_t readpixel(const uint8_t *p, int32_t bytes) {
    switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 3: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
               (uint32_t(p[3]) << 24);
    }
}

// Gives zeroed memory with padded rows: 640 pixels at 8 bits make a pitch of 672, 320 pixels at 24
// bits one of 992. Callers must check the depth and size first.
Surface *makesurface(int32_t width, int32_t height, int32_t bits, uint32_t kinds) {
    auto *s = new Surface;
    s->width = width;
    s->height = height;
    s->bits = bits;
    s->bytes = bytesof(bits);
    // Rows rounded up to 32 bytes and 32 more: the pitch never equals the pixels' width.
    s->pitch = ((width * s->bytes + 31) & ~31) + 32;
    s->kinds = kinds;
    // Starting from the current count keeps losses announced before the surface existed from
    // marking it lost.
    s->losses = glosses.load(std::memory_order_acquire);
    s->memory.reset(new uint8_t[size_t(s->pitch) * size_t(height)]());
    ++gsurfaces;
    return s;
}

void freesurface(Surface *s) {
    // Clearing the pointer lets a new primary be created and keeps displaysetpalette() from
    // presenting freed memory.
    if (s == gprimary) gprimary = nullptr;
    --gsurfaces;
    delete s;
}

} // namespace

// ---- modes -----------------------------------------------------------------------------------

int32_t displaymodecount() {
    std::lock_guard<std::mutex> hold(gmodelock);
    return int32_t(gmodes.size());
}

bool displaymodeat(int32_t index, DisplayMode &mode) {
    std::lock_guard<std::mutex> hold(gmodelock);
    // The index is checked under the lock that guards the read, because the list may have been
    // replaced since the caller asked for its count.
    if (index < 0 || index >= int32_t(gmodes.size())) return false;
    mode = gmodes[size_t(index)];
    return true;
}

void setdisplaymodes(const DisplayMode *modes, int32_t count) {
    std::lock_guard<std::mutex> hold(gmodelock);
    // A null list or a negative count brings back the defaults. A count of 0 with a list leaves no
    // modes, and displaysetmode() then refuses everything.
    if (count < 0 || !modes)
        gmodes.assign(std::begin(kDefaultModes), std::end(kDefaultModes));
    else
        gmodes.assign(modes, modes + count);
}

bool displaysetmode(const DisplayMode &mode) {
    {
        std::lock_guard<std::mutex> hold(gmodelock);
        auto same = [&](const DisplayMode &m) {
            return m.width == mode.width && m.height == mode.height && m.bits == mode.bits;
        };
        // Width, height and depth must all match a listed mode. On a refusal the current mode and
        // the window stay as they were.
        if (std::none_of(gmodes.begin(), gmodes.end(), same)) return false;
        gcurrent = mode;
    }
    // The window's functions are called with the mode lock released, so they may ask for the
    // current mode without blocking on it.
    const WindowOps &ops = windowbackendops();
    int32_t dw = 0, dh = 0;
    ops.desktopsize(dw, dh);
    ops.setpicture(mode.width, mode.height,
                   displayscale(mode.width, mode.height, dw, dh, std::getenv("VARNOBY_SCALE")));
    return true;
}

DisplayMode displaycurrentmode() {
    std::lock_guard<std::mutex> hold(gmodelock);
    return gcurrent;
}

int32_t displayscale(int32_t width, int32_t height, int32_t desktopwidth, int32_t desktopheight,
                     const char *setting) {
    // Only a single digit from 1 to 8 counts, and it wins even when the picture will not fit the
    // desktop. A setting such as "12" is ignored and the scale is worked out below.
    if (setting && setting[0] >= '1' && setting[0] <= '8' && !setting[1]) return setting[0] - '0';
    if (width <= 0 || height <= 0) return 1;
    // Room for the frame, a panel and a margin.
    int32_t scale = std::min((desktopwidth - 64) / width, (desktopheight - 128) / height);
    return std::clamp(scale, 1, 8);
}

DisplayCaps displaycaps() {
    return DisplayCaps{};
}

// ---- surfaces --------------------------------------------------------------------------------

Surface *surfacecreate(int32_t width, int32_t height, int32_t bits, int32_t backbuffers,
                       uint32_t kinds) {
    // The size limit also keeps the arithmetic in range: 16384 pixels at 32 bits make a pitch of
    // 65568, well inside an int32_t.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !bytesof(bits))
        return nullptr;
    if (backbuffers < 0 || backbuffers > 1) return nullptr;
    // There is one primary at a time; the old one must be released before another can be made.
    if ((kinds & SURF_PRIMARY) && gprimary) return nullptr;
    if (kinds & grefusekinds.load()) return nullptr;
    if (backbuffers && grefusechains.load()) return nullptr;
    Surface *s = makesurface(width, height, bits, kinds);
    if (backbuffers) {
        // The back buffer loses the primary flag, so gprimary stays the front for the whole life
        // of the chain.
        s->back = makesurface(width, height, bits, (kinds & ~SURF_PRIMARY) | SURF_OFFSCREEN);
        s->back->front = s;
    }
    if (kinds & SURF_PRIMARY) gprimary = s;
    return s;
}

void surfacerelease(Surface *surface) {
    // A back buffer lives and dies with its front: releasing it alone does nothing, and releasing
    // the front frees both.
    if (!surface || surface->front) return;
    if (surface->back) freesurface(surface->back);
    freesurface(surface);
}

Surface *surfaceback(Surface *front) {
    return front ? front->back : nullptr;
}

bool surfaceinfo(const Surface *surface, SurfaceInfo &info) {
    if (!surface) {
        info = SurfaceInfo{};
        return false;
    }
    info.width = surface->width;
    info.height = surface->height;
    info.bits = surface->bits;
    info.pitch = surface->pitch;
    info.kinds = surface->kinds;
    return true;
}

SurfaceResult surfacelock(Surface *surface, uint8_t *&memory, int32_t &pitch) {
    SurfaceResult r = usable(surface);
    if (r != SurfaceResult::Ok) return r;
    // While this is set, further locks, flips, blits and fills of the surface return Busy. The
    // pointer handed out lasts until the surface is released or a flip moves the memory to the
    // other buffer.
    surface->locked = true;
    ++glocks;
    memory = surface->memory.get();
    pitch = surface->pitch;
    return SurfaceResult::Ok;
}

void surfaceunlock(Surface *surface, bool show) {
    // Does not go through usable(), so a surface lost while locked can still be unlocked. It is
    // then just not presented once the loss has been noticed.
    if (!surface || !surface->locked) return;
    surface->locked = false;
    if (show) presentall(*surface);
}

void surfaceunlockrects(Surface *surface, const Rect *rects, int32_t count) {
    if (!surface || !surface->locked) return;
    surface->locked = false;
    std::vector<Rect> areas;
    areas.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        const int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        // Summed in 64 bits so a huge width cannot overflow. A rectangle at x -10 with width 30
        // becomes columns 0 to 19; one wholly outside is dropped.
        const int32_t x1 = int32_t(std::min<int64_t>(int64_t(r.x) + r.width, surface->width));
        const int32_t y1 = int32_t(std::min<int64_t>(int64_t(r.y) + r.height, surface->height));
        if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // With nothing left after clipping there is no present, so the serial does not move and the
    // window is not woken.
    if (!areas.empty()) presentareas(*surface, areas.data(), int32_t(areas.size()));
}

bool surfacelocked(const Surface *surface) {
    return surface && surface->locked;
}

bool surfacelost(const Surface *surface) {
    if (surface) catchup(surface);
    return surface && surface->lost != LostKind::None;
}

bool surfacerestore(Surface *surface) {
    if (!surface) return false;
    catchup(surface);
    // Forever stays lost. Broken reports success here, but the surface then answers Failed
    // wherever usable() is asked.
    switch (surface->lost) {
    case LostKind::None: return true;
    case LostKind::Forever: return false;
    case LostKind::Broken: surface->broken = true; break;
    case LostKind::Restorable: break;
    }
    surface->lost = LostKind::None;
    // The old picture does not come back: the caller must draw it again. Only this surface is
    // restored; a chain's back buffer keeps its own loss state and needs its own call.
    std::memset(surface->memory.get(), 0, size_t(surface->pitch) * size_t(surface->height));
    return true;
}

SurfaceResult surfaceflip(Surface *front) {
    if (!front || !front->back) return SurfaceResult::Failed;
    SurfaceResult r = usable(front);
    if (r == SurfaceResult::Ok) r = usable(front->back);
    if (r != SurfaceResult::Ok) return r;
    // Only the ownership of the memory moves, no pixels are copied. The back buffer now holds the
    // picture shown before, not a copy of the new one, and pointers from earlier locks belong to
    // the other surface.
    std::swap(front->memory, front->back->memory);
    presentall(*front);
    return SurfaceResult::Ok;
}

SurfaceResult surfaceblit(Surface *source, const Rect &from, Surface *destination, const Rect &to,
                          uint32_t flags) {
    SurfaceResult r = usable(source);
    if (r == SurfaceResult::Ok) r = usable(destination);
    if (r != SurfaceResult::Ok) return r;
    // Pixels are copied raw, so both depths must be equal, and rectangles reaching over an edge
    // are refused rather than clipped.
    if (source->bits != destination->bits || !inside(*source, from) || !inside(*destination, to))
        return SurfaceResult::Failed;
    const int32_t n = source->bytes;
    // One surface to itself: read through a copy of the source rectangle.
    std::unique_ptr<uint8_t[]> copy;
    const uint8_t *base =
        source->memory.get() + size_t(from.y) * size_t(source->pitch) + size_t(from.x) * size_t(n);
    size_t pitch = size_t(source->pitch);
    if (source == destination) {
        // The copy's rows are packed, so the pitch used from here on changes with it: 100 pixels
        // at 16 bits give 200 bytes. Without the copy, overlapping rectangles would read pixels
        // already overwritten.
        pitch = size_t(from.width) * size_t(n);
        copy.reset(new uint8_t[pitch * size_t(from.height)]);
        for (int32_t y = 0; y < from.height; ++y)
            std::memcpy(copy.get() + size_t(y) * pitch, base + size_t(y) * size_t(source->pitch),
                        pitch);
        base = copy.get();
    }
    const bool keyed = flags & BLIT_KEYSRC;
    // Whole rows can be copied only when nothing is skipped, mirrored or scaled.
    const bool plain = !keyed && !(flags & (BLIT_MIRRORLR | BLIT_MIRRORUD)) &&
                       from.width == to.width && from.height == to.height;
    for (int32_t y = 0; y < to.height; ++y) {
        // Nearest-row scaling: 2 source rows stretched to 4 give 0, 0, 1, 1, and mirrored 1, 1, 0,
        // 0. As y stays below to.height, the result stays inside the source; the product is taken
        // in 64 bits so it cannot overflow.
        int32_t sy = int32_t(int64_t(y) * from.height / to.height);
        if (flags & BLIT_MIRRORUD) sy = from.height - 1 - sy;
        const uint8_t *srow = base + size_t(sy) * pitch;
        uint8_t *drow = destination->memory.get() + size_t(to.y + y) * size_t(destination->pitch) +
                        size_t(to.x) * size_t(n);
        if (plain) {
            std::memcpy(drow, srow, size_t(to.width) * size_t(n));
            continue;
        }
        for (int32_t x = 0; x < to.width; ++x) {
            int32_t sx = int32_t(int64_t(x) * from.width / to.width);
            if (flags & BLIT_MIRRORLR) sx = from.width - 1 - sx;
            const uint8_t *p = srow + size_t(sx) * size_t(n);
            // The whole raw pixel is compared, at 32 bits including the top byte. A match leaves
            // the destination's pixel as it was.
            if (keyed && readpixel(p, n) == source->key) continue;
            std::memcpy(drow + size_t(x) * size_t(n), p, size_t(n));
        }
    }
    present(*destination, to);
    return SurfaceResult::Ok;
}

SurfaceResult surfacefill(Surface *destination, const Rect &area, uint32_t pixel) {
    SurfaceResult r = usable(destination);
    if (r != SurfaceResult::Ok) return r;
    if (!inside(*destination, area)) return SurfaceResult::Failed;
    const int32_t n = destination->bytes;
    // Low byte first, the order in which readpixel() and convertrows() read; only the first n
    // bytes are used.
    uint8_t value[4] = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16),
                        uint8_t(pixel >> 24)};
    for (int32_t y = 0; y < area.height; ++y) {
        uint8_t *row = destination->memory.get() + size_t(area.y + y) * size_t(destination->pitch) +
                       size_t(area.x) * size_t(n);
        if (n == 1) {
            std::memset(row, value[0], size_t(area.width));
            continue;
        }
        for (int32_t x = 0; x < area.width; ++x)
            std::memcpy(row + size_t(x) * size_t(n), value, size_t(n));
    }
    present(*destination, area);
    return SurfaceResult::Ok;
}

void surfacesetkey(Surface *surface, uint32_t key) {
    if (surface) surface->key = key;
}

// ---- palette ---------------------------------------------------------------------------------

void displaysetpalette(int32_t first, int32_t count, const uint32_t *entries) {
    if (first < 0 || count <= 0 || first >= 256 || !entries) return;
    // Entries past the end are dropped: 10 entries from 250 on set only 250 to 255.
    count = std::min(count, 256 - first);
    for (int32_t i = 0; i < count; ++i)
        gpalette[size_t(first + i)] = entries[i] & 0xFFFFFF;
    // 8-bit pixels are palette indices and the frame holds finished colours, so a new palette
    // needs a new conversion. A locked primary is left alone, as its owner may be halfway through
    // drawing.
    if (gprimary && gprimary->bits == 8 && !gprimary->locked) presentall(*gprimary);
}

void displaygetpalette(uint32_t out[256]) {
    std::copy(gpalette.begin(), gpalette.end(), out);
}

// ---- the presented frame ---------------------------------------------------------------------

bool displayframe(DisplayFrame &out) {
    Frame &f = frame();
    std::lock_guard<std::mutex> hold(f.lock);
    out.width = f.width;
    out.height = f.height;
    out.presents = f.presents;
    // Copies the whole picture while presents wait for the lock; withpresentedframe() lends it
    // without a copy. Before the first present the result is empty and false is returned.
    out.pixels = f.pixels;
    return f.presents != 0;
}

bool withpresentedframe(void (*use)(const uint32_t *pixels, int32_t width, int32_t height,
                                    uint64_t serial, void *context),
                        void *context) {
    Frame &f = frame();
    std::lock_guard<std::mutex> hold(f.lock);
    if (!f.presents) return false;
    // Runs with the frame's lock held: the pixels are valid only during the call, and the callback
    // must not present or call displayframe() or displaypresents(), which take the same lock.
    use(f.pixels.data(), f.width, f.height, f.presents, context);
    return true;
}

// ---- test controls ---------------------------------------------------------------------------

void surfacesetlost(Surface *surface, LostKind kind) {
    if (!surface) return;
    surface->lost = kind;
    // The only place that clears broken; surfacerestore() does not.
    if (kind == LostKind::None) surface->broken = false;
}

void surfacerefuse(uint32_t kinds, bool chains) {
    // Each call replaces both settings, so 0 and false lift the refusals. Existing surfaces are
    // not affected.
    grefusekinds.store(kinds);
    grefusechains.store(chains);
}

int32_t surfacecount() {
    return gsurfaces.load();
}

uint64_t surfacelocks() {
    return glocks.load();
}

// ---- the window's side ----------------------------------------------------------------------

void displaylosesurfaces() {
    // Touches no surface, so another thread may call it while the owner draws; each surface
    // notices in catchup() at its next use.
    glosses.fetch_add(1, std::memory_order_acq_rel);
}

void displaynoteshown(uint64_t presents) {
    const uint64_t now = micros();
    {
        std::lock_guard<std::mutex> hold(gshownlock);
        ++gshown;
        // The maximum keeps the number from going back if reports arrive out of order.
        gshownpresents = std::max(gshownpresents, presents);
        gshownmicros = now;
    }
    gshownwake.notify_all();
}

uint64_t displayshown() {
    std::lock_guard<std::mutex> hold(gshownlock);
    return gshown;
}

uint64_t displaypresents() {
    Frame &f = frame();
    std::lock_guard<std::mutex> hold(f.lock);
    return f.presents;
}

uint64_t displayshownpresent() {
    std::lock_guard<std::mutex> hold(gshownlock);
    return gshownpresents;
}

bool displaypresentpending() {
    uint64_t presents = 0;
    {
        Frame &f = frame();
        std::lock_guard<std::mutex> hold(f.lock);
        presents = f.presents;
    }
    // The two locks are taken one after the other, not nested, so no lock order arises with other
    // threads. Until a first picture has been shown the answer is false, even with presents
    // waiting.
    std::lock_guard<std::mutex> hold(gshownlock);
    return gshown != 0 && gshownpresents < presents;
}

bool displayinblank() {
    const uint64_t now = micros();
    std::lock_guard<std::mutex> hold(gshownlock);
    // With no picture shown yet there is no moment to count from; true lets a loop that waits for
    // the blank go on.
    if (gshown == 0) return true;
    // The time was read before the lock, so a picture shown in between can be newer than now; the
    // unsigned difference would then wrap to a huge value.
    return inverticalblank(now >= gshownmicros ? now - gshownmicros : 0);
}

bool displaywaitshown(uint64_t after, int32_t timeoutms) {
    // Pass the displayshown() value read beforehand: a picture shown before the wait begins then
    // ends it at once. The timeout runs in real time even on the virtual clock, and false means it
    // ran out.
    std::unique_lock<std::mutex> hold(gshownlock);
    return gshownwake.wait_for(hold, std::chrono::milliseconds(timeoutms),
                               [&] { return gshown > after; });
}

} // namespace plat
