#include "mkdata/parkwriter.h"

#include "mkdata/archivewriter.h"

#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "lib/sys/bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kUnitsAFoot = 16;
constexpr int32_t kFenceStep = 3; // degrees between fence vertices
constexpr int32_t kTallFrom = 60; // a tall left-field wall runs from left-centre to the pole
constexpr int32_t kFoulWall = 4;  // feet
constexpr int32_t kBackstopWall = 12;
constexpr uint16_t kWallFace = 0x40, kReferenceFace = 0x80;

// The mound round the rubber: a 22-unit top 48 units across, sloping to the field at 144.
constexpr int32_t kRubberX = -685, kRubberZ = 685;
constexpr int32_t kMoundTop = 22, kMoundFlat = 48, kMoundEdge = 144, kMoundSides = 16;

// A fixed-seed draw in lo..hi for a park: a 64-bit linear congruential sequence, its high bits.
struct ParkSeed {
    uint64_t state;
    int32_t draw(int32_t lo, int32_t hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + int32_t((state >> 33) % uint64_t(hi - lo + 1));
    }
};

struct Vertex {
    int32_t x, y, z;
};

struct ObjectBuilder {
    std::vector<Vertex> vertices;
    struct Face {
        uint16_t flags;
        int16_t texture;
        int32_t corners[4];
    };
    std::vector<Face> faces;

    int32_t vertex(int32_t x, int32_t y, int32_t z) {
        vertices.push_back(Vertex{x, y, z});
        return int32_t(vertices.size() - 1);
    }
    void face(uint16_t flags, int32_t a, int32_t b, int32_t c, int32_t d,
              int16_t texture = PARKTEX_HIDDEN) {
        faces.push_back(Face{flags, texture, {a, b, c, d}});
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        ByteWriter w(out);
        w.u16le(uint16_t(vertices.size()));
        w.u16le(uint16_t(faces.size()));
        w.u16le(1); // one attribute word a face: the texture index
        w.u16le(0); // no records to skip
        w.fill(0, 8);
        for (const Vertex &v : vertices) {
            w.u16le(uint16_t(int16_t(v.x)));
            w.u16le(uint16_t(int16_t(v.y)));
            w.u16le(uint16_t(int16_t(v.z)));
            w.u16le(0);
        }
        for (const Face &f : faces) {
            w.u16le(4);
            w.u16le(f.flags);
            w.u16le(0);
            w.u16le(uint16_t(f.texture));
            for (int32_t c : f.corners)
                w.u16le(uint16_t(c));
        }
        return out;
    }
};

int32_t units(double feet) {
    return int32_t(std::lround(feet * kUnitsAFoot));
}

} // namespace

ParkDimensions parkdimensions(int32_t stadium) {
    const int32_t park = ENV_ParkOf(stadium);
    ParkSeed seed{uint64_t(park) * 0x9e3779b97f4a7c15ull + 0x5eedba11ull};
    seed.draw(0, 1); // one step away from the seeds' own neighbourhood
    ParkDimensions d;
    d.leftLine = seed.draw(320, 340);
    d.rightLine = seed.draw(320, 340);
    d.center = seed.draw(390, 420);
    d.fenceHeight = 2 * seed.draw(4, 8);
    // A few parks have a tall wall in left, and bring it in a little for it.
    const bool tall = park == 3 || park == 14 || park == 27;
    d.leftWallHeight = tall ? seed.draw(25, 37) : d.fenceHeight;
    if (tall) d.leftLine = std::min(d.leftLine, 325);
    d.foulGround = seed.draw(40, 60);
    // The backstop behind home: no nearer than 50 feet, and no deeper than the stands' walls
    // allow for a convex outline (its corner at 45 degrees behind home lies inside them).
    const int32_t deepest = int32_t(std::floor(d.foulGround * std::sqrt(2.0)));
    d.backstop = std::min(seed.draw(50, 60), deepest);
    // Drawn after the dimensions, which stay as they were.
    const StadiumEnv &env = ENV_Record(stadium);
    d.decks = seed.draw(1, 3);
    d.roof = env.flags[2] != 0;
    if (d.roof) d.decks = 3;
    d.board = env.tag2 != nullptr;
    static const uint32_t kSeats[] = {
        0x1d4f91, 0x8c1d2c, 0x2f6b3a,
        0x3a3f8f, 0x6b4a2a, 0x5a5a7a}; // none grey: the crowd seats fans on coloured rows
    static const uint32_t kWalls[] = {0x1f5a2e, 0x22304f, 0x2b4a2b, 0x3b3b3b};
    d.seatColour = kSeats[seed.draw(0, 5)];
    d.wallColour = kWalls[seed.draw(0, 3)];
    return d;
}

double parkfence(const ParkDimensions &park, double degrees) {
    degrees = std::clamp(degrees, 0.0, 90.0);
    if (degrees <= 45)
        return park.rightLine + (park.center - park.rightLine) * std::sin(degrees / 45.0 * kPi / 2);
    return park.center +
           (park.leftLine - park.center) * (1 - std::cos((degrees - 45) / 45.0 * kPi / 2));
}

std::vector<ParkVertex> parkring(const ParkDimensions &park) {
    std::vector<ParkVertex> ring;
    // The fence from the right-field pole round to the left-field pole.
    for (int32_t deg = 0; deg <= 90; deg += kFenceStep) {
        const double r = parkfence(park, deg), a = deg * kPi / 180;
        const int32_t h = deg >= kTallFrom ? park.leftWallHeight : park.fenceHeight;
        ring.push_back(
            ParkVertex{units(-std::sin(a) * r), units(std::cos(a) * r), h * kUnitsAFoot});
    }
    // The stands' wall off the third-base line, the backstop round behind home, the stands'
    // wall off the first-base line.
    const double w = park.foulGround, k = park.backstop / std::sqrt(2.0);
    const double left = std::sqrt(double(park.leftLine) * park.leftLine - w * w);
    const double right = std::sqrt(double(park.rightLine) * park.rightLine - w * w);
    const int32_t foul = kFoulWall * kUnitsAFoot, back = kBackstopWall * kUnitsAFoot;
    ring.push_back(ParkVertex{units(-left), units(-w), foul});
    ring.push_back(ParkVertex{units(-k), units(-w), foul});
    ring.push_back(ParkVertex{units(k), units(-k), back});
    ring.push_back(ParkVertex{units(w), units(k), foul});
    ring.push_back(ParkVertex{units(w), units(right), foul});
    return ring;
}

int32_t parkraycrossings(int32_t heading) {
    const double a = heading * 2 * kPi / 65536;
    const FieldPoint home{0, 0, 0};
    const FieldPoint end{int32_t(std::lround(-std::sin(a) * 9600)), 0,
                         int32_t(std::lround(std::cos(a) * 9600))};
    std::set<std::pair<int64_t, int64_t>> points;
    for (int32_t i = 0; i < WALL_SegmentCount(); ++i) {
        FieldPoint p, q;
        WALL_Segment(i, p, q);
        if (!GEOM_SegmentsCross(home, end, p, q)) continue;
        // Where the ray crosses, to the unit: two segments met at their shared vertex give
        // one point.
        const double ex = q.x - p.x, ez = q.z - p.z, dx = end.x, dz = end.z;
        const double den = ez * dx - ex * dz;
        const double t = den != 0 ? (ez * p.x - ex * p.z) / den : 0;
        points.insert({std::llround(dx * t), std::llround(dz * t)});
    }
    return int32_t(points.size());
}

namespace {

// A point pushed away from home plate by off feet (home itself stays).
ParkVertex Outward(const ParkVertex &p, double off, int32_t height) {
    const double r = std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
    const double s = r > 0 ? (r + off * kUnitsAFoot) / r : 1.0;
    return ParkVertex{int32_t(std::lround(p.x * s)), int32_t(std::lround(p.z * s)), height};
}

// The fence segments left open for the batter's eye (39 to 51 degrees).
bool EyeGap(int32_t segment) {
    const int32_t deg = segment * kFenceStep;
    return deg >= 39 && deg < 51;
}

} // namespace

std::vector<uint8_t> parkobject(const ParkDimensions &park) {
    const std::vector<ParkVertex> ring = parkring(park);
    ObjectBuilder o;
    const int32_t n = int32_t(ring.size());
    const int32_t fenceSegments = 90 / kFenceStep;
    auto Quad = [&](ParkVertex a, ParkVertex b, ParkVertex c, ParkVertex d, int16_t texture,
                    uint16_t flags = 0) {
        o.face(flags, o.vertex(a.x, a.height, a.z), o.vertex(b.x, b.height, b.z),
               o.vertex(c.x, c.height, c.z), o.vertex(d.x, d.height, d.z), texture);
    };

    // Dugouts, in front of the stands' walls 40 to 100 feet from home.
    const double w = park.foulGround;
    const int32_t in = 2, low = 0, roofH = 4 * kUnitsAFoot;
    Quad({units(-40), -units(w) + in, roofH}, {units(-100), -units(w) + in, roofH},
         {units(-100), -units(w) + in, low}, {units(-40), -units(w) + in, low}, PARKTEX_DUGOUT);
    Quad({units(w) - in, units(40), roofH}, {units(w) - in, units(100), roofH},
         {units(w) - in, units(100), low}, {units(w) - in, units(40), low}, PARKTEX_DUGOUT);

    // The walls: the ring, one face a segment.
    std::vector<int32_t> bottom(ring.size()), top(ring.size());
    for (int32_t i = 0; i < n; ++i) {
        bottom[size_t(i)] = o.vertex(ring[size_t(i)].x, 0, ring[size_t(i)].z);
        top[size_t(i)] = o.vertex(ring[size_t(i)].x, ring[size_t(i)].height, ring[size_t(i)].z);
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        o.face(kWallFace, bottom[size_t(i)], bottom[size_t(j)], top[size_t(j)], top[size_t(i)],
               PARKTEX_WALL);
    }
    // The reference face: home plate, the right-field pole, the centre-field fence and the
    // left-field pole, on the ground; it is never drawn.
    const int32_t home = o.vertex(0, 0, 0);
    o.face(kReferenceFace, home, bottom[0], bottom[45 / kFenceStep], bottom[90 / kFenceStep]);

    // Foul poles, just behind the fence, and the backstop's net above its wall.
    const int32_t poleTop = 70 * kUnitsAFoot;
    for (int32_t v : {0, fenceSegments}) {
        const ParkVertex p = Outward(ring[size_t(v)], 1, 0);
        const int32_t dx = v == 0 ? units(1) : 0, dz = v == 0 ? 0 : units(1);
        Quad({p.x - dx, p.z - dz, poleTop}, {p.x + dx, p.z + dz, poleTop},
             {p.x + dx, p.z + dz, ring[size_t(v)].height},
             {p.x - dx, p.z - dz, ring[size_t(v)].height}, PARKTEX_POLE);
    }
    const int32_t back = fenceSegments + 3; // the backstop: its two segments meet at back
    for (int32_t i = back - 1; i <= back; ++i) {
        const ParkVertex a = ring[size_t(i)], b = ring[size_t(i + 1)];
        const int32_t netTop = 30 * kUnitsAFoot;
        Quad({a.x, a.z, netTop}, {b.x, b.z, netTop}, {b.x, b.z, std::max(a.height, b.height)},
             {a.x, a.z, std::max(a.height, b.height)}, PARKTEX_NET);
    }

    // The batter's eye in the fence's gap at centre field.
    const int32_t eyeTop = 45 * kUnitsAFoot;
    for (int32_t i = 0; i < fenceSegments; ++i) {
        if (!EyeGap(i)) continue;
        const ParkVertex a = Outward(ring[size_t(i)], 10, 0),
                         b = Outward(ring[size_t(i + 1)], 10, 0);
        Quad({a.x, a.z, eyeTop}, {b.x, b.z, eyeTop}, {b.x, b.z, 0}, {a.x, a.z, 0}, PARKTEX_EYE);
    }

    // The decks: seats rising 30 feet over 70 feet outward, a 12-foot facade to the next.
    constexpr double kDeckDepth = 70, kDeckRise = 30, kFacade = 12;
    double base = 0;
    for (int32_t deck = 0; deck < park.decks; ++deck) {
        const double inner = deck * kDeckDepth, outer = inner + kDeckDepth;
        for (int32_t i = 0; i < n; ++i) {
            if (i < fenceSegments && EyeGap(i)) continue;
            const int32_t j = (i + 1) % n;
            const ParkVertex &a = ring[size_t(i)], &b = ring[size_t(j)];
            const int32_t h0 = deck == 0 ? std::max(a.height, b.height) : units(base);
            const int32_t h1 = units(base + kDeckRise);
            Quad(Outward(a, outer, h1), Outward(b, outer, h1), Outward(b, inner, h0),
                 Outward(a, inner, h0), PARKTEX_SEATS);
        }
        base += kDeckRise;
        for (int32_t i = 0; i < n; ++i) {
            if (i < fenceSegments && EyeGap(i)) continue;
            const int32_t j = (i + 1) % n;
            const ParkVertex &a = ring[size_t(i)], &b = ring[size_t(j)];
            Quad(Outward(a, outer, units(base + kFacade)), Outward(b, outer, units(base + kFacade)),
                 Outward(b, outer, units(base)), Outward(a, outer, units(base)), PARKTEX_FACADE);
        }
        base += kFacade;
    }
    if (park.roof) {
        const double outer = park.decks * kDeckDepth;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = (i + 1) % n;
            const ParkVertex &a = ring[size_t(i)], &b = ring[size_t(j)];
            Quad(Outward(a, outer + 10, units(base)), Outward(b, outer + 10, units(base)),
                 Outward(b, outer - 50, units(base)), Outward(a, outer - 50, units(base)),
                 PARKTEX_ROOF);
        }
    }

    // The scoreboard, facing home beyond centre field: top-left first, then clockwise.
    if (park.board) {
        const double r = park.center + kBoardBeyond, s = std::sqrt(0.5);
        const double cx = -r * s, cz = r * s, half = kBoardFeetWide / 2.0;
        const int32_t topH = units(kBoardBottom + kBoardFeetHigh), botH = units(kBoardBottom);
        // Seen from home looking out, the right hand points along (s, s).
        const int32_t lx = units(cx - half * s), lz = units(cz - half * s);
        const int32_t rx = units(cx + half * s), rz = units(cz + half * s);
        Quad({lx, lz, topH}, {rx, rz, topH}, {rx, rz, botH}, {lx, lz, botH}, PARKTEX_BOARD);
    }
    return o.bytes();
}

std::vector<uint8_t> moundobject() {
    ObjectBuilder o;
    const int32_t centre = o.vertex(kRubberX, kMoundTop, kRubberZ);
    int32_t inner[kMoundSides], outer[kMoundSides];
    for (int32_t i = 0; i < kMoundSides; ++i) {
        const double a = i * 2 * kPi / kMoundSides;
        const double s = std::sin(a), c = std::cos(a);
        inner[i] = o.vertex(kRubberX + int32_t(std::lround(s * kMoundFlat)), kMoundTop,
                            kRubberZ + int32_t(std::lround(c * kMoundFlat)));
        outer[i] = o.vertex(kRubberX + int32_t(std::lround(s * kMoundEdge)), 0,
                            kRubberZ + int32_t(std::lround(c * kMoundEdge)));
    }
    for (int32_t i = 0; i < kMoundSides; ++i) {
        const int32_t j = (i + 1) % kMoundSides;
        o.face(0, centre, centre, inner[j], inner[i]);     // the flat top (texture 0)
        o.face(0, inner[i], inner[j], outer[j], outer[i]); // the slope
    }
    return o.bytes();
}

bool writeparks(const std::string &folder, std::string &error, ParkArtFunc art) {
    const std::vector<uint8_t> mound = moundobject();
    std::set<std::string> written;
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        const char *tag = ENV_Record(stadium).tag;
        if (!written.insert(tag).second) continue; // a park a second record repeats
        const ParkDimensions park = parkdimensions(stadium);
        const std::vector<uint8_t> object = parkobject(park);
        const std::string name = std::string(tag) + ".3ob";
        // Read back by the program's reader.
        if (const char *why = OBJ3D_CheckObject(object.data(), object.size())) {
            error = name + ": " + why;
            return false;
        }
        int32_t points[12];
        OBJ3D_BuildObject(object.data(), object.size(), name.c_str(), points);
        const std::vector<ParkVertex> ring = parkring(park);
        bool same = gWallRing.count == int32_t(ring.size());
        for (int32_t i = 0; same && i < gWallRing.count; ++i) {
            const WallVertex &v = gWallRing.vertices[i];
            same = v.x == ring[i].x && v.z == ring[i].z && v.height == ring[i].height;
        }
        if (!same) {
            error = name + ": the walls read back are not the walls written";
            return false;
        }
        for (int32_t heading = 0; heading < 65536; heading += 64)
            if (parkraycrossings(heading) != 1) {
                error = name + ": the ray from home at heading " + std::to_string(heading) +
                        " does not meet the walls once";
                return false;
            }
        const struct {
            int32_t heading, feet;
        } checks[] = {{0, park.rightLine}, {8192, park.center}, {16384, park.leftLine}};
        for (const auto &c : checks) {
            const int32_t feet = WALL_DistanceAt(c.heading) / kUnitsAFoot;
            if (std::abs(feet - c.feet) > 1) {
                error = name + ": the fence at heading " + std::to_string(c.heading) + " is " +
                        std::to_string(feet) + " feet, not " + std::to_string(c.feet);
                return false;
            }
        }
        std::vector<ArchiveEntry> entries = {{name, object, DataKind::raw},
                                             {"mound.3ob", mound, DataKind::raw}};
        if (art) {
            std::vector<ParkEntry> more;
            if (!art(stadium, park, more, error)) return false;
            for (ParkEntry &e : more)
                entries.push_back({e.name, std::move(e.data), DataKind::raw});
        }
        std::vector<uint8_t> image;
        if (!buildarchive(ArchiveForm::bigf, entries, image, error)) return false;
        char file[32];
        std::snprintf(file, sizeof file, "z%s.viv", tag);
        if (!writedatafile(folder + "/" + file, image, DataKind::archive, error)) return false;
    }
    WALL_Clear();
    return true;
}
