#include "game/play/walls.h"

#include "game/play/fixed.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char kModule[] = "game/play/walls";

WallRing gRing;

constexpr int32_t kNoWallDistance = 4800;
constexpr int32_t kRayLength = 9600;
constexpr int32_t kNormalScale = 10000;
constexpr int32_t kSightInset = 8;   // a vertex is looked at 8 units inside itself
constexpr int32_t kCleanStep = 32;   // and moved 32 units at a time when hidden
constexpr int32_t kCleanPasses = 64; // passes a reference point at most
constexpr uint16_t kFaceWall = 0x40, kFaceReference = 0x80;

// The reference points of the clean-up: behind home, the three bases, deep right, centre and
// left field.
constexpr FieldPoint kReferencePoints[7] = {
    {80, 0, -80},    {0, 0, 1440},     {-1440, 0, 1440}, {-1440, 0, 0},
    {-640, 0, 4560}, {-3680, 0, 3680}, {-4560, 0, 640},
};

// ---- the spatial index -------------------------------------------------------------------------
//
// The segments by grid cell: each segment is listed in every cell its bounding box touches, so
// a short ray (one tick of a ball) tries only the segments of the one to four cells it spans.
// Longer rays try every segment. Either way the first crossing in ring order answers.

constexpr int32_t kGridSide = 64;
constexpr int32_t kGridItems = 16384;
constexpr int32_t kShortRayCells = 2; // cells a side at most for the grid path

struct Segment {
    int32_t ax, az, bx, bz;
    int32_t minx, maxx, minz, maxz;
    int32_t height;
};

struct WallIndex {
    // Discs that no segment reaches: points nearer a disc's centre (x, z) than the square root
    // of its r2 lie on no wall (r2 0 when there is no ring).
    struct Disc {
        int64_t x = 0, z = 0, r2 = 0;
    } clear[2];
    bool valid = false; // the grid holds every segment (else only the segment table is used)
    int32_t originx = 0, originz = 0, shift = 0, cols = 0, rows = 0;
    uint16_t start[kGridSide * kGridSide + 1];
    uint16_t items[kGridItems];
    Segment segments[kWallVertices];
};
WallIndex gIndex;

Segment MakeSegment(int32_t i) {
    const WallVertex &a = gRing.vertices[i];
    const WallVertex &b = gRing.vertices[(i + 1) % gRing.count];
    return Segment{a.x,
                   a.z,
                   b.x,
                   b.z,
                   std::min<int32_t>(a.x, b.x),
                   std::max<int32_t>(a.x, b.x),
                   std::min<int32_t>(a.z, b.z),
                   std::max<int32_t>(a.z, b.z),
                   std::max<int32_t>(a.height, b.height)};
}

// The floor of the squared distance from (cx, cz) to segment s, its nearest point worked out
// exactly (vertices are 16-bit, so the products below stay within 128 bits).
int64_t SquaredDistanceFloor(int64_t cx, int64_t cz, const Segment &s) {
    const int64_t ax = cx - s.ax, az = cz - s.az, bx = cx - s.bx, bz = cz - s.bz;
    const int64_t dx = int64_t(s.bx) - s.ax, dz = int64_t(s.bz) - s.az;
    const int64_t dot = ax * dx + az * dz, length2 = dx * dx + dz * dz;
    if (length2 == 0 || dot <= 0) return ax * ax + az * az;
    if (dot >= length2) return bx * bx + bz * bz;
    const __int128 n = __int128(ax * ax + az * az) * length2 - __int128(dot) * dot;
    return int64_t(n / length2);
}

void BuildIndex() {
    WallIndex &g = gIndex;
    g.valid = false;
    for (WallIndex::Disc &d : g.clear)
        d.r2 = 0;
    const int32_t n = gRing.count;
    if (n == 0) return;
    int32_t minx = INT32_MAX, maxx = INT32_MIN, minz = INT32_MAX, maxz = INT32_MIN;
    for (int32_t i = 0; i < n; ++i) {
        g.segments[i] = MakeSegment(i);
        minx = std::min(minx, g.segments[i].minx);
        maxx = std::max(maxx, g.segments[i].maxx);
        minz = std::min(minz, g.segments[i].minz);
        maxz = std::max(maxz, g.segments[i].maxz);
    }
    // The clear discs around the middle of the ring's box and halfway from there to home plate
    // (the origin), each as wide as its nearest segment allows: the outfield's middle, and the
    // infield with home.
    g.clear[0].x = (int64_t(minx) + maxx) / 2;
    g.clear[0].z = (int64_t(minz) + maxz) / 2;
    g.clear[1].x = g.clear[0].x / 2;
    g.clear[1].z = g.clear[0].z / 2;
    for (WallIndex::Disc &d : g.clear) {
        d.r2 = INT64_MAX;
        for (int32_t i = 0; i < n; ++i)
            d.r2 = std::min(d.r2, SquaredDistanceFloor(d.x, d.z, g.segments[i]));
    }
    int32_t shift = 6;
    while (((maxx - minx) >> shift) >= kGridSide || ((maxz - minz) >> shift) >= kGridSide)
        ++shift;
    g.originx = minx;
    g.originz = minz;
    g.shift = shift;
    g.cols = ((maxx - minx) >> shift) + 1;
    g.rows = ((maxz - minz) >> shift) + 1;
    const int32_t cells = g.cols * g.rows;
    // Calls f(cell) for every cell segment i's bounding box touches.
    auto cellsOf = [](int32_t i, auto f) {
        const WallIndex &g = gIndex; // the index itself: nothing to capture
        const Segment &s = g.segments[i];
        const int32_t c0 = (s.minx - g.originx) >> g.shift, c1 = (s.maxx - g.originx) >> g.shift;
        const int32_t r0 = (s.minz - g.originz) >> g.shift, r1 = (s.maxz - g.originz) >> g.shift;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                f(r * g.cols + c);
    };
    int32_t counts[kGridSide * kGridSide] = {};
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        cellsOf(i, [&](int32_t cell) {
            ++counts[cell];
            ++total;
        });
    if (total > kGridItems) return; // the segment table alone serves, scanned whole
    g.start[0] = 0;
    for (int32_t k = 0; k < cells; ++k)
        g.start[k + 1] = uint16_t(g.start[k] + counts[k]);
    int32_t fill[kGridSide * kGridSide];
    for (int32_t k = 0; k < cells; ++k)
        fill[k] = g.start[k];
    for (int32_t i = 0; i < n; ++i)
        cellsOf(i, [&](int32_t cell) { g.items[fill[cell]++] = uint16_t(i); });
    g.valid = true;
}

void RingChanged() {
    BuildIndex();
}

// The crossing test of GEOM_SegmentsCross on a prepared segment.
int32_t Crosses(int64_t ax, int64_t az, int64_t bx, int64_t bz, const Segment &s) {
    if (std::max(ax, bx) < s.minx || std::min(ax, bx) > s.maxx || std::max(az, bz) < s.minz ||
        std::min(az, bz) > s.maxz)
        return 0;
    const int64_t dx = bx - ax, dz = bz - az;
    const int64_t ex = int64_t(s.bx) - s.ax, ez = int64_t(s.bz) - s.az;
    const int64_t fx = s.ax - ax, fz = s.az - az;
    const int64_t den = ez * dx - ex * dz;
    const int64_t t = ez * fx - ex * fz;
    const int64_t u = dz * fx - dx * fz;
    if (den >= 0) {
        if (t < 0 || t > den || u < 0 || u > den) return 0;
    } else if (t > 0 || t < den || u > 0 || u < den) {
        return 0;
    }
    return den == 0 ? 2 : 1;
}

// The first segment in ring order that a-b crosses among the grid cells of rows r0..r1 and
// columns c0..c1 (inside the grid), -1 for none. A row's cells are consecutive, so the items of
// its cells are one run (a segment listed in two is tried twice, to the same answer).
[[gnu::noinline]] int32_t FirstCrossingInCells(const FieldPoint &a, const FieldPoint &b, int32_t r0,
                                               int32_t r1, int32_t c0, int32_t c1) {
    const WallIndex &g = gIndex;
    int32_t best = -1;
    for (int32_t r = r0; r <= r1; ++r) {
        const uint16_t *row = g.start + r * g.cols;
        for (int32_t k = row[c0]; k < row[c1 + 1]; ++k) {
            const int32_t i = g.items[k];
            if ((best < 0 || i < best) && Crosses(a.x, a.z, b.x, b.z, g.segments[i])) best = i;
        }
    }
    return best;
}

// The first segment in ring order that a-b crosses, trying every one; -1 for none.
[[gnu::noinline]] int32_t FirstCrossingOfAll(const FieldPoint &a, const FieldPoint &b) {
    for (int32_t i = 0; i < gRing.count; ++i)
        if (Crosses(a.x, a.z, b.x, b.z, gIndex.segments[i])) return i;
    return -1;
}

// The first segment in ring order that a-b crosses, -1 for none. Most rays are a tick of a
// ball or a figure in cells no wall touches; those are answered here, before any segment.
int32_t FirstCrossing(const FieldPoint &a, const FieldPoint &b) {
    if (gRing.count == 0) return -1;
    const WallIndex &g = gIndex;
    if (!g.valid) return FirstCrossingOfAll(a, b);
    const int64_t minx = std::min(a.x, b.x), maxx = std::max(a.x, b.x);
    const int64_t minz = std::min(a.z, b.z), maxz = std::max(a.z, b.z);
    const int64_t c0 = (minx - g.originx) >> g.shift, c1 = (maxx - g.originx) >> g.shift;
    const int64_t r0 = (minz - g.originz) >> g.shift, r1 = (maxz - g.originz) >> g.shift;
    if (c1 < 0 || r1 < 0 || c0 >= g.cols || r0 >= g.rows) return -1; // beyond every wall
    if (c1 - c0 >= kShortRayCells || r1 - r0 >= kShortRayCells) return FirstCrossingOfAll(a, b);
    const int32_t cl = int32_t(std::max<int64_t>(c0, 0));
    const int32_t ch = int32_t(std::min<int64_t>(c1, g.cols - 1));
    const int32_t rl = int32_t(std::max<int64_t>(r0, 0));
    const int32_t rh = int32_t(std::min<int64_t>(r1, g.rows - 1));
    bool listed = false;
    for (int32_t r = rl; r <= rh; ++r)
        listed |= g.start[r * g.cols + cl] != g.start[r * g.cols + ch + 1];
    return listed ? FirstCrossingInCells(a, b, rl, rh, cl, ch) : -1;
}

// ---- reading the stadium object ----------------------------------------------------------------

struct Corner {
    int32_t x, y, z;
};

// A wall face's segment: its two lowest corners, each as high as the top corner nearest to it.
struct WallFace {
    int32_t x1, z1, h1, x2, z2, h2;
};

WallFace FaceOf(const Corner c[4]) {
    int lo[2] = {-1, -1};
    for (int i = 0; i < 4; ++i) {
        if (lo[0] < 0 || c[i].y < c[lo[0]].y) {
            lo[1] = lo[0];
            lo[0] = i;
        } else if (lo[1] < 0 || c[i].y < c[lo[1]].y) {
            lo[1] = i;
        }
    }
    if (lo[1] < lo[0]) std::swap(lo[0], lo[1]); // the face's own corner order
    int32_t h[2];
    for (int e = 0; e < 2; ++e) {
        int64_t nearest = INT64_MAX;
        h[e] = c[lo[e]].y;
        for (int i = 0; i < 4; ++i) {
            if (i == lo[0] || i == lo[1]) continue;
            const int64_t dx = c[i].x - c[lo[e]].x, dz = c[i].z - c[lo[e]].z;
            if (dx * dx + dz * dz < nearest) {
                nearest = dx * dx + dz * dz;
                h[e] = c[i].y;
            }
        }
    }
    return WallFace{c[lo[0]].x, c[lo[0]].z, h[0], c[lo[1]].x, c[lo[1]].z, h[1]};
}

// value * part / whole, rounded to the nearest (halves away from zero): a vertex's inset
// point must not stay on the line of an axis-parallel wall because a small share truncated
// to nothing.
int32_t Share(int64_t value, int64_t part, int64_t whole) {
    const int64_t n = value * part;
    return int32_t(n >= 0 ? (n + whole / 2) / whole : -((-n + whole / 2) / whole));
}

int16_t Clamp16(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// Walks the object, making ring (from empty) and the reference points. Returns what is wrong,
// or null.
const char *ReadObject(const uint8_t *object, size_t size, WallRing &ring, int32_t *points) {
    ring.count = 0;
    ByteReader r(object, size);
    const int32_t n = int16_t(r.u16le()), faces = int16_t(r.u16le());
    const int32_t k = int16_t(r.u16le()), m = int16_t(r.u16le());
    if (!r.ok()) return "shorter than its head";
    if (n < 0 || faces < 0 || k < 0 || m < 0) return "a negative count in its head";
    const size_t vertices = 16;
    if (!r.seek(vertices + (size_t(n) + size_t(m)) * 8)) return "vertices beyond its end";
    auto vertex = [&](int32_t i) {
        const uint8_t *p = object + vertices + size_t(i) * 8;
        return Corner{int16_t(getle16(p)), int16_t(getle16(p + 2)), int16_t(getle16(p + 4))};
    };
    bool referenced = false;
    for (int32_t f = 0; f < faces; ++f) {
        const int32_t corners = int16_t(r.u16le());
        const uint16_t flags = r.u16le();
        r.skip(2 + 2 * size_t(k));
        if (!r.ok()) return "a face beyond its end";
        if (corners < 0) return "a face with a negative corner count";
        if (!(flags & (kFaceWall | kFaceReference))) {
            if (!r.skip(2 * size_t(corners))) return "a face beyond its end";
            continue;
        }
        if (corners < 4) return "a wall or reference face of fewer than four corners";
        Corner c[4];
        for (Corner &corner : c) {
            const int32_t index = int16_t(r.u16le());
            if (!r.ok()) return "a face beyond its end";
            if (index < 0 || index >= n) return "a corner index outside its vertices";
            corner = vertex(index);
        }
        if (!r.skip(2 * size_t(corners - 4))) return "a face beyond its end";
        if ((flags & kFaceReference) && !referenced) {
            referenced = true;
            if (points)
                for (int i = 0; i < 4; ++i) {
                    points[3 * i] = c[i].x;
                    points[3 * i + 1] = c[i].y;
                    points[3 * i + 2] = c[i].z;
                }
        }
        if (!(flags & kFaceWall)) continue;
        // Faces follow each other round the ring; a face that does not start where the last
        // one ended leaves a gap that the segment between them closes.
        const WallFace w = FaceOf(c);
        WallVertex p1{Clamp16(w.x1), Clamp16(w.z1), Clamp16(w.h1), 0};
        WallVertex p2{Clamp16(w.x2), Clamp16(w.z2), Clamp16(w.h2), 0};
        if (ring.count > 0) {
            WallVertex &last = ring.vertices[ring.count - 1];
            if (last.x == p2.x && last.z == p2.z) std::swap(p1, p2);
            if (last.x == p1.x && last.z == p1.z) {
                last.height = std::max(last.height, p1.height);
            } else {
                if (ring.count >= kWallVertices) return "more than 1,024 wall vertices";
                ring.vertices[ring.count++] = p1;
            }
        } else {
            ring.vertices[ring.count++] = p1;
        }
        if (p2.x != p1.x || p2.z != p1.z) {
            if (ring.count >= kWallVertices) return "more than 1,024 wall vertices";
            ring.vertices[ring.count++] = p2;
        }
    }
    if (ring.count > 1) {
        const WallVertex &first = ring.vertices[0];
        const WallVertex &last = ring.vertices[ring.count - 1];
        if (first.x == last.x && first.z == last.z) {
            ring.vertices[0].height = std::max(first.height, last.height);
            --ring.count;
        }
    }
    return nullptr;
}

} // namespace

const WallRing &gWallRing = gRing;
FielderSpots gFielderSpots;

// ---- building -----------------------------------------------------------------------------------

const char *OBJ3D_CheckObject(const uint8_t *object, size_t size) {
    static WallRing scratch;
    return ReadObject(object, size, scratch, nullptr);
}

int32_t OBJ3D_BuildObject(const uint8_t *object, size_t size, const char *name,
                          int32_t points[12]) {
    WALL_Clear();
    if (const char *why = OBJ3D_CheckObject(object, size)) {
        FATAL(kModule, "OBJ3D_BuildObject - BAD PARK OBJECT\n'%s': %s\n", name ? name : "", why);
        return 0;
    }
    ReadObject(object, size, gRing, points);
    WALL_CleanRing();
    return 1;
}

void WALL_SetRing(const WallVertex *vertices, int32_t count) {
    gRing.count = std::clamp(count, 0, kWallVertices);
    for (int32_t i = 0; i < gRing.count; ++i)
        gRing.vertices[i] = vertices[i];
    RingChanged();
}

void WALL_Clear() {
    gRing.count = 0;
    RingChanged();
}

int32_t WALL_CleanRing() {
    const int32_t n = gRing.count;
    int32_t moves = 0;
    RingChanged();
    for (const FieldPoint &ref : kReferencePoints) {
        for (int32_t pass = 0; pass < kCleanPasses; ++pass) {
            bool moved = false;
            for (int32_t i = 0; i < n; ++i) {
                WallVertex &v = gRing.vertices[i];
                const int32_t length = int32_t(vectorlength2d(v.x, v.z));
                if (length == 0) continue; // no direction to look along
                const FieldPoint q{v.x - Share(v.x, kSightInset, length), 0,
                                   v.z - Share(v.z, kSightInset, length)};
                if (!WALL_SegmentCrosses(ref, q)) continue;
                const WallVertex &prev = gRing.vertices[(i + n - 1) % n];
                const WallVertex &next = gRing.vertices[(i + 1) % n];
                const int32_t dx = (prev.x + next.x) / 2 - v.x, dz = (prev.z + next.z) / 2 - v.z;
                const int32_t d = int32_t(vectorlength2d(dx, dz));
                if (d == 0) {
                    v.x = Clamp16(v.x + 23); // 32 units along (1, -1)
                    v.z = Clamp16(v.z - 23);
                } else {
                    v.x = Clamp16(v.x + int64_t(dx) * kCleanStep / d);
                    v.z = Clamp16(v.z + int64_t(dz) * kCleanStep / d);
                }
                gIndex.segments[i] = MakeSegment(i);
                gIndex.segments[(i + n - 1) % n] = MakeSegment((i + n - 1) % n);
                moved = true;
                ++moves;
            }
            if (!moved) break;
        }
    }
    RingChanged();
    return moves;
}

int32_t WALL_SegmentCount() {
    return gRing.count;
}

void WALL_Segment(int32_t i, FieldPoint &a, FieldPoint &b) {
    const int32_t n = gRing.count;
    if (n == 0 || i < 0 || i >= n) {
        a = b = FieldPoint{};
        return;
    }
    const WallVertex &p = gRing.vertices[i], &q = gRing.vertices[(i + 1) % n];
    const int32_t h = std::max(p.height, q.height);
    a = FieldPoint{p.x, h, p.z};
    b = FieldPoint{q.x, h, q.z};
}

// ---- the tests
// ------------------------------------------------------------------------------------

int32_t GEOM_SegmentsCross(const FieldPoint &p1, const FieldPoint &p2, const FieldPoint &p3,
                           const FieldPoint &p4) {
    const Segment s{p3.x,
                    p3.z,
                    p4.x,
                    p4.z,
                    std::min(p3.x, p4.x),
                    std::max(p3.x, p4.x),
                    std::min(p3.z, p4.z),
                    std::max(p3.z, p4.z),
                    0};
    return Crosses(p1.x, p1.z, p2.x, p2.z, s);
}

namespace {

// OBJ3D_RayHit's answer for a ray a-b that crosses segment i first.
[[gnu::noinline]] int32_t RayHitOn(int32_t i, const FieldPoint &a, const FieldPoint &b,
                                   FixPoint *normal, FieldPoint *hit) {
    const Segment &s = gIndex.segments[i];
    const int64_t dx = int64_t(b.x) - a.x, dz = int64_t(b.z) - a.z;
    const int64_t ex = int64_t(s.bx) - s.ax, ez = int64_t(s.bz) - s.az;
    if (hit) {
        const int64_t den = ez * dx - ex * dz;
        *hit = a;
        if (den != 0) {
            const int64_t t = ez * (s.ax - int64_t(a.x)) - ex * (s.az - int64_t(a.z));
            hit->x = int32_t(a.x + dx * t / den);
            hit->z = int32_t(a.z + dz * t / den);
        }
    }
    if (normal) {
        *normal = FixPoint{};
        int64_t nx, nz;
        if (std::abs(ex) > std::abs(ez)) {
            nx = -kNormalScale * ez / ex;
            nz = kNormalScale;
        } else if (ez != 0) {
            nx = kNormalScale;
            nz = -kNormalScale * ex / ez;
        } else {
            nx = nz = 0; // a wall of no length
        }
        const int64_t length = vectorlength2d(int32_t(nx), int32_t(nz));
        if (length)
            *normal = FixPoint{int32_t(nx * FX_ONE / length), 0, int32_t(nz * FX_ONE / length)};
    }
    return s.height > a.y || s.height > b.y ? 1 : 2;
}

// Whether a-b lies inside one clear disc, so that it can cross no wall: both ends are nearer its
// centre than any wall point, and so is every point between them. The centres lie between 16-bit
// vertices, so an end's difference from one is below 2^31 + 2^15 either way: each square is
// below 2^62.01 and their sum below 2^64, exact as unsigned words for any ends.
bool InClearDisc(const FieldPoint &a, const FieldPoint &b) {
    auto inside = [](const WallIndex::Disc &d, const FieldPoint &p) {
        const int64_t dx = p.x - d.x, dz = p.z - d.z;
        return uint64_t(dx * dx) + uint64_t(dz * dz) < uint64_t(d.r2);
    };
    for (const WallIndex::Disc &d : gIndex.clear)
        if (inside(d, a) && inside(d, b)) return true;
    return false;
}

// Whether a-b lies in one grid cell that lists no segment, so that it can cross no wall: the
// answer FirstCrossing gives, found with no segment setup. Most rays, a tick of a ball or a
// figure well inside the park, are such.
bool InEmptyCell(const FieldPoint &a, const FieldPoint &b) {
    const WallIndex &g = gIndex;
    if (!g.valid) return false;
    const int64_t c = (int64_t(a.x) - g.originx) >> g.shift;
    const int64_t r = (int64_t(a.z) - g.originz) >> g.shift;
    if (c != (int64_t(b.x) - g.originx) >> g.shift || r != (int64_t(b.z) - g.originz) >> g.shift)
        return false;
    if (uint64_t(c) >= uint64_t(g.cols) || uint64_t(r) >= uint64_t(g.rows)) return false;
    const int32_t cell = int32_t(r) * g.cols + int32_t(c);
    return g.start[cell] == g.start[cell + 1];
}

// OBJ3D_RayHit past the empty-cell answer.
[[gnu::noinline]] int32_t RayHitSearched(const FieldPoint &a, const FieldPoint &b, FixPoint *normal,
                                         FieldPoint *hit) {
    const int32_t i = FirstCrossing(a, b);
    return i < 0 ? 0 : RayHitOn(i, a, b, normal, hit);
}

} // namespace

int32_t OBJ3D_RayHit(const FieldPoint &a, const FieldPoint &b, FixPoint *normal, FieldPoint *hit) {
    return InClearDisc(a, b) || InEmptyCell(a, b) ? 0 : RayHitSearched(a, b, normal, hit);
}

int32_t OBJ3D_LineBlocked(const FieldPoint &a, const FieldPoint &b) {
    return OBJ3D_RayHit(a, b, nullptr, nullptr);
}

int32_t WALL_SegmentCrosses(const FieldPoint &a, const FieldPoint &b) {
    for (int32_t i = 0; i < gRing.count; ++i)
        if (Crosses(a.x, a.z, b.x, b.z, gIndex.segments[i])) return 1;
    return 0;
}

int32_t WALL_DistanceAt(int32_t heading) {
    const FieldPoint home{0, 0, 0};
    const FieldPoint end{-FX_Mul(isin(heading), kRayLength), 0, FX_Mul(icos(heading), kRayLength)};
    FieldPoint hit{};
    if (!OBJ3D_RayHit(home, end, nullptr, &hit)) return kNoWallDistance;
    return int32_t(vectorlength2d(hit.x, hit.z));
}

void OBJ3D_InitFielderSpots() {
    static constexpr int32_t kDepths[6] = {41943, 34734, 28180, 25559, 22282, 0};
    static constexpr int32_t kAngles[5][3] = {
        {85, 55, 25}, {80, 50, 20}, {75, 45, 15}, {70, 40, 10}, {65, 35, 5},
    };
    static constexpr uint8_t kCodes[6][5] = {
        {0, 0, 9, 0, 0},  {0, 8, 3, 10, 0},   {7, 2, 1, 4, 11},
        {0, 6, 5, 12, 0}, {0, 14, 13, 15, 0}, {0, 0, 16, 0, 0},
    };
    constexpr int32_t kInfieldRadius = 2720;
    for (int depth = 0; depth < 6; ++depth)
        for (int row = 0; row < 5; ++row) {
            const int code = kCodes[depth][row];
            if (!code) continue;
            for (int k = 0; k < 3; ++k) {
                const int32_t a = (kAngles[row][k] << 16) / 360;
                const int32_t w = WALL_DistanceAt(a);
                const int32_t r = kInfieldRadius + FX_Mul(w - kInfieldRadius, kDepths[depth]);
                gFielderSpots.spots[code - 1][k][0] = -FX_Mul(isin(a), r);
                gFielderSpots.spots[code - 1][k][1] = FX_Mul(icos(a), r);
            }
        }
}
