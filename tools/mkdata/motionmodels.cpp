// The body-part models: figures built from tapered tubes around the bones of the rest pose,
// the ball, a base and the bat.
#include "mkdata/motiondata.h"
#include "mkdata/motionrig.h"

#include <algorithm>
#include <cmath>

using namespace motion;

namespace {

// In-game materials, and the front end's numbering of the same parts.
enum Material : uint16_t {
    MAT_CAP = 0,
    MAT_ARMS = 1,
    MAT_SHOES = 2,
    MAT_LEGS = 3,
    MAT_TORSO = 4,
    MAT_HEAD = 5,
    MAT_GLOVE = 6,
    MAT_HIPS = 7,
    MAT_HAND = 8,
    MAT_BAT = 9, // front end only
};
constexpr uint16_t kFrontendMaterial[10] = {8, 3, 6, 5, 1, 0, 2, 7, 4, 9};

// One ring of a tube: at `x` along the joint's bone, centred at (cy, cz) in the joint's frame,
// with half sizes ry and rz.
struct Ring {
    double x, cy, cz, ry, rz;
};

// Where a tube's texture lies: v at its first and last ring (0 the top of the texture,
// 255 the bottom), and u running round the body the other way (a shirt's back, seen from
// behind, reads left to right with its centre staying at three quarters of the width).
struct TubeMap {
    double vFirst = 0, vLast = 255;
    bool shirt = false;
};

class Mesh {
public:
    explicit Mesh(MaterialSet set) : set_(set) {}

    int Vertex(int joint, Vec3 body) {
        verts_.push_back({joint, body});
        return int(verts_.size()) - 1;
    }
    // A tube along a joint's x axis through the rings, `sides` round; caps close the ends.
    // Answers the first vertex of each ring.
    std::vector<int> Tube(int joint, const std::vector<Ring> &rings, int sides, uint16_t material,
                          bool capStart, bool capEnd, double phase = 0, TubeMap map = TubeMap()) {
        const Rig &rig = GetRig();
        const Mat3 &f = rig.rest[joint];
        const Vec3 at = rig.position[joint];
        std::vector<int> first;
        for (const Ring &r : rings) {
            first.push_back(int(verts_.size()));
            for (int k = 0; k < sides; ++k) {
                const double th = 2 * kPi * (k + phase) / sides;
                const Vec3 local{r.x, r.cy + r.ry * std::cos(th), r.cz + r.rz * std::sin(th)};
                Vertex(joint, at + f * local);
            }
        }
        const double length = std::max(1e-6, rings.back().x - rings.front().x);
        auto along = [&](size_t i) {
            const double t = (rings[i].x - rings.front().x) / length;
            return uint8_t(std::lround(map.vFirst + (map.vLast - map.vFirst) * t));
        };
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            const uint8_t v0 = along(i), v1 = along(i + 1);
            for (int k = 0; k < sides; ++k) {
                const int a = first[i] + k, b = first[i] + (k + 1) % sides;
                const int c = first[i + 1] + (k + 1) % sides, d = first[i + 1] + k;
                uint8_t u0 = uint8_t(255 * k / sides), u1 = uint8_t(255 * (k + 1) / sides);
                if (map.shirt) {
                    // u' = 1.5 - u, kept in one turn so that no quad straddles the seam.
                    double s0 = 1.5 - double(k) / sides, s1 = s0 - 1.0 / sides;
                    if (s1 < -1e-9 || s0 > 1.0 + 1e-9) s0 -= 1.0, s1 -= 1.0;
                    if (s1 < -1e-9) s0 += 1.0, s1 += 1.0;
                    u0 = uint8_t(std::lround(255 * s0));
                    u1 = uint8_t(std::lround(255 * s1));
                }
                // Wound so the cross product of the first two edges points into the body: the
                // front face of an unmirrored figure.
                Quad({a, d, c, b}, {u0, v0, u0, v1, u1, v1, u1, v0}, material);
            }
        }
        if (capStart) Cap(first.front(), sides, material, false);
        if (capEnd) Cap(first.back(), sides, material, true);
        return first;
    }
    // Both rings move together: the first takes the mean of the two, the second follows it.
    void Weld(int ringA, int ringB, int sides) {
        for (int k = 0; k < sides; ++k) {
            welds_.push_back({ringA + k, ringB + k});
        }
    }
    void Quad(std::array<int, 4> p, std::array<uint8_t, 8> uv, uint16_t material) {
        quads_.push_back({p, uv, material});
    }
    void Triangle(std::array<int, 3> p, std::array<uint8_t, 6> uv, uint16_t material) {
        tris_.push_back({p, uv, material});
    }

    MotionModel Finish() const {
        // Vertices grouped joint by joint, each in its joint's frame.
        std::vector<int> order(verts_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return verts_[size_t(a)].joint < verts_[size_t(b)].joint;
        });
        std::vector<uint16_t> index(verts_.size());
        MotionModel m;
        m.jointCounts.assign(kJoints, 0);
        for (size_t n = 0; n < order.size(); ++n) {
            const V &v = verts_[size_t(order[n])];
            index[size_t(order[n])] = uint16_t(n);
            ++m.jointCounts[size_t(v.joint)];
            const Vec3 p = ToJointFile(v.joint, v.body);
            m.vertices.push_back(ShortPoint{int16_t(std::lround(p.x)), int16_t(std::lround(p.y)),
                                            int16_t(std::lround(p.z)), 0});
        }
        for (const auto &w : welds_) {
            const uint16_t a = index[size_t(w.first)], b = index[size_t(w.second)];
            m.blendCounts.push_back(2);
            m.influences.push_back({a, 16384});
            m.influences.push_back({b, 16384});
            // The second ring: its own weight 0, then the first ring's new place whole.
            m.blendCounts.push_back(2);
            m.influences.push_back({b, 0});
            m.influences.push_back({a, 32768});
        }
        for (const T &t : tris_) {
            MotionTriangle out{};
            for (int k = 0; k < 3; ++k)
                out.p[k] = index[size_t(t.p[size_t(k)])];
            out.material = Mat(t.material);
            std::copy(t.uv.begin(), t.uv.end(), out.uv);
            m.triangles.push_back(out);
        }
        for (const Q &q : quads_) {
            MotionQuad out{};
            for (int k = 0; k < 4; ++k)
                out.p[k] = index[size_t(q.p[size_t(k)])];
            out.material = Mat(q.material);
            std::copy(q.uv.begin(), q.uv.end(), out.uv);
            m.quads.push_back(out);
        }
        return m;
    }

private:
    struct V {
        int joint;
        Vec3 body;
    };
    struct T {
        std::array<int, 3> p;
        std::array<uint8_t, 6> uv;
        uint16_t material;
    };
    struct Q {
        std::array<int, 4> p;
        std::array<uint8_t, 8> uv;
        uint16_t material;
    };
    uint16_t Mat(uint16_t m) const {
        return set_ == MaterialSet::Frontend ? kFrontendMaterial[m] : m;
    }
    void Cap(int first, int sides, uint16_t material, bool end) {
        for (int k = 1; k + 1 < sides; ++k) {
            const int a = first, b = first + k, c = first + k + 1;
            const uint8_t ua = 128, ub = uint8_t(255 * k / sides),
                          uc = uint8_t(255 * (k + 1) / sides);
            if (end)
                Triangle({a, c, b}, {ua, 255, uc, 255, ub, 255}, material);
            else
                Triangle({a, b, c}, {ua, 0, ub, 0, uc, 0}, material);
        }
    }
    MaterialSet set_;
    std::vector<V> verts_;
    std::vector<T> tris_;
    std::vector<Q> quads_;
    std::vector<std::pair<int, int>> welds_;
};

struct Detail {
    int torso, limb, extremity; // sides
    bool midRings;              // the extra ring in the middle of limbs
};
constexpr Detail kDetails[4] = {
    {10, 8, 6, true}, {8, 6, 4, false}, {6, 4, 4, false}, {4, 4, 4, false}};

// Drops the middle rings of a limb at lower detail.
std::vector<Ring> Rings(std::vector<Ring> rings, bool mid) {
    if (mid || rings.size() <= 2) return rings;
    return {rings.front(), rings.back()};
}

void Limb(Mesh &mesh, int upper, const Detail &d, bool guards) {
    const int lower = upper + 1;
    const bool leg = upper == THIGH_L || upper == THIGH_R;
    const uint16_t mat = leg ? MAT_LEGS : MAT_ARMS;
    const double g = guards ? 0.7 : 0.0;
    std::vector<Ring> top, bottom;
    if (leg) {
        top = {{0, 0, 0, 3.3, 3.4}, {8, 0, 0.2, 3.0, 3.1}, {16, 0, 0, 2.2, 2.3}};
        bottom = {
            {0, 0, 0, 2.2, 2.3}, {5, 0, -0.2, 2.2 + g, 2.4 + g}, {16.2, 0, 0, 1.4 + g, 1.5 + g}};
    } else {
        top = {{0, 0, 0, 2.3, 2.5}, {5, 0, 0, 2.1, 2.2}, {11.5, 0, 0, 1.7, 1.8}};
        bottom = {{0, 0, 0, 1.7, 1.8}, {5, 0, 0, 1.6, 1.7}, {10.5, 0, 0, 1.15, 1.3}};
    }
    const std::vector<int> a = mesh.Tube(upper, Rings(top, d.midRings), d.limb, mat, true, false);
    const std::vector<int> b =
        mesh.Tube(lower, Rings(bottom, d.midRings), d.limb, mat, false, true);
    mesh.Weld(a.back(), b.front(), d.limb);
}

void Head(Mesh &mesh, BodyKind kind, const Detail &d, int sides) {
    const bool helmet = kind == BodyKind::Batter || kind == BodyKind::Catcher;
    const bool mask = kind == BodyKind::Catcher || kind == BodyKind::PlateUmpire;
    const double grow = helmet ? 0.5 : 0.0;
    // Neck, face and head; the crown above the brow is the cap (or the helmet).
    std::vector<Ring> face = {{0, 0, 0, 2.3, 2.4},
                              {2.0, 0, 0.2, 2.5, 2.6},
                              {2.6, 0, 0.3, 3.2, 3.6},
                              {5.0, 0, 0.3, 3.6, 4.1 + (mask ? 0.6 : 0)},
                              {8.0, 0, 0.2, 3.7 + grow, 4.2 + grow}};
    if (!d.midRings) face = {face[0], face[2], face[4]};
    mesh.Tube(HEAD, face, sides, MAT_HEAD, false, false);
    // The crown starts on the face's last ring.
    std::vector<Ring> crown = {{8.0, 0, 0.2, 3.7 + grow, 4.2 + grow},
                               {10.3, 0, 0.0, 3.0 + grow, 3.4 + grow},
                               {11.5 + grow * 0.5, 0, -0.2, 1.2, 1.4}};
    mesh.Tube(HEAD, crown, sides, MAT_CAP, false, true);
    if (kind == BodyKind::Fielder || kind == BodyKind::Coarse) {
        // The cap's brim: a flat plate in front of the brow, seen from above and below.
        const Rig &rig = GetRig();
        const Vec3 at = rig.position[HEAD];
        auto p = [&](double up, double side, double fwd) {
            return mesh.Vertex(HEAD, at + rig.rest[HEAD] * Vec3{up, side, fwd});
        };
        const int a = p(8.1, 3.0, 3.2), b = p(8.1, -3.0, 3.2), cc = p(7.7, -2.6, 7.0),
                  dd = p(7.7, 2.6, 7.0);
        mesh.Quad({a, b, cc, dd}, {0, 0, 255, 0, 255, 255, 0, 255}, MAT_CAP);
        mesh.Quad({a, dd, cc, b}, {0, 0, 0, 255, 255, 255, 255, 0}, MAT_CAP);
    }
}

} // namespace

MotionModel BuildBodyModel(BodyKind kind, int detail, MaterialSet materials) {
    const Detail d = kind == BodyKind::Coarse ? kDetails[3] : kDetails[std::clamp(detail, 0, 2)];
    const bool catcher = kind == BodyKind::Catcher;
    const bool protector = catcher || kind == BodyKind::PlateUmpire;
    Mesh mesh(materials);
    // Hips, waist, chest: one trunk in three joints, welded at the waist and the ribs.
    const std::vector<int> hips =
        mesh.Tube(PELVIS,
                  Rings({{-5.0, 0, 0.3, 6.8, 4.5}, {-1.5, 0, 0, 7.0, 4.8}, {3.5, 0, 0, 6.2, 4.3}},
                        d.midRings),
                  d.torso, MAT_HIPS, true, false);
    // The shirt spans waist and chest once: its hem at the waist's foot, its collar at the neck.
    constexpr double kWaist = 7.0, kChest = 9.7;
    const double split = 255.0 * kChest / (kWaist + kChest);
    const std::vector<int> waist = mesh.Tube(
        SPINE,
        Rings({{0, 0, 0, 6.2, 4.3}, {3.5, 0, 0.1, 6.0, 4.2}, {kWaist, 0, 0, 6.6, 4.6}}, d.midRings),
        d.torso, MAT_TORSO, false, false, 0, {255.0, split, true});
    const double pad = protector ? 1.0 : 0.0;
    const std::vector<int> chest =
        mesh.Tube(CHEST,
                  {{0, 0, pad * 0.5, 6.6, 4.6 + pad},
                   {4.0, 0, pad * 0.6, 7.6, 5.2 + pad},
                   {8.0, 0, pad * 0.4, 8.0, 5.0 + pad},
                   {kChest, 0, 0, 5.0, 3.6}},
                  d.torso, MAT_TORSO, false, true, 0, {split, 0.0, true});
    mesh.Weld(hips.back(), waist.front(), d.torso);
    mesh.Weld(waist.back(), chest.front(), d.torso);
    Head(mesh, kind, d, d.torso);
    for (int clav : {CLAV_L, CLAV_R}) {
        mesh.Tube(clav, {{0.5, 0, 0, 2.6, 2.9}, {6.5, 0, 0, 2.6, 2.9}, {7.6, 0, 0, 1.6, 1.8}},
                  d.limb, MAT_TORSO, false, true);
    }
    for (int upper : {UARM_L, UARM_R, THIGH_L, THIGH_R})
        Limb(mesh, upper, d, catcher && (upper == THIGH_L || upper == THIGH_R));
    // The glove hand (the batter's is a gloved hand of the usual size) and the bare hand.
    if (kind == BodyKind::Fielder || kind == BodyKind::Catcher || kind == BodyKind::Coarse) {
        const double big = catcher ? 1.25 : 1.0;
        mesh.Tube(HAND_L,
                  {{0, 0, 0, 1.3, 1.6},
                   {3.0, 0, 0.3, 1.5 * big, 3.2 * big},
                   {7.5, 0, 0.4, 1.2 * big, 3.6 * big},
                   {10.0, 0, 0.2, 0.6, 2.5 * big}},
                  d.extremity, MAT_GLOVE, true, true);
    } else {
        mesh.Tube(HAND_L, {{0, 0, 0, 1.0, 1.4}, {3.5, 0, 0, 0.8, 1.8}, {6.5, 0, 0.1, 0.5, 1.2}},
                  d.extremity, MAT_GLOVE, true, true);
    }
    mesh.Tube(HAND_R, {{0, 0, 0, 1.0, 1.4}, {3.5, 0, 0, 0.8, 1.8}, {6.5, 0, 0.1, 0.5, 1.2}},
              d.extremity, MAT_HAND, true, true);
    for (int foot : {FOOT_L, FOOT_R})
        mesh.Tube(foot,
                  {{-1.8, -1.2, 0, 2.1, 1.6}, {3.0, -1.4, 0, 1.9, 1.9}, {7.6, -2.1, 0, 1.2, 1.6}},
                  d.extremity, MAT_SHOES, true, true);
    return mesh.Finish();
}

MotionModel BuildBallModel() {
    // Two poles and four rings of eight: 34 points, radius 1.45 inches.
    MotionModel m;
    const double r = 1.45 * kModelUnitsPerInch;
    auto add = [&](double x, double y, double z) {
        m.vertices.push_back(ShortPoint{int16_t(std::lround(x)), int16_t(std::lround(y)),
                                        int16_t(std::lround(z)), 0});
        return uint16_t(m.vertices.size() - 1);
    };
    const uint16_t top = add(0, r, 0);
    for (int ring = 1; ring <= 4; ++ring) {
        const double phi = kPi * ring / 5;
        for (int k = 0; k < 8; ++k) {
            const double th = 2 * kPi * k / 8;
            add(r * std::sin(phi) * std::cos(th), r * std::cos(phi),
                r * std::sin(phi) * std::sin(th));
        }
    }
    const uint16_t bottom = add(0, -r, 0);
    auto at = [](int ring, int k) { return uint16_t(1 + (ring - 1) * 8 + (k % 8)); };
    for (int k = 0; k < 8; ++k) {
        const uint8_t u0 = uint8_t(32 * k), u1 = uint8_t(32 * k + 31);
        m.triangles.push_back({{top, at(1, k + 1), at(1, k)}, 0, {128, 0, u1, 51, u0, 51}});
        for (int ring = 1; ring < 4; ++ring)
            m.quads.push_back({{at(ring, k), at(ring, k + 1), at(ring + 1, k + 1), at(ring + 1, k)},
                               {u0, uint8_t(51 * ring), u1, uint8_t(51 * ring), u1,
                                uint8_t(51 * ring + 51), u0, uint8_t(51 * ring + 51)},
                               0});
        m.triangles.push_back({{bottom, at(4, k), at(4, k + 1)}, 0, {128, 255, u0, 204, u1, 204}});
    }
    // Placed by a transform of its own: one run of points.
    m.jointCounts.assign(1, uint16_t(m.vertices.size()));
    return m;
}

MotionModel BuildBaseModel() {
    // A bag 15 inches square and 3 high, at twice field scale (the painter doubles it).
    MotionModel m;
    const double h = 7.5 * 16.0 / 12.0 * 2.0, up = 3.0 * 16.0 / 12.0 * 2.0;
    for (double y : {0.0, up})
        for (auto [x, z] : {std::pair{-h, -h}, {h, -h}, {h, h}, {-h, h}})
            m.vertices.push_back(ShortPoint{int16_t(std::lround(x)), int16_t(std::lround(y)),
                                            int16_t(std::lround(z)), 0});
    m.quads.push_back({{4, 5, 6, 7}, {0, 0, 255, 0, 255, 255, 0, 255}, 0});
    for (uint16_t k = 0; k < 4; ++k) {
        const uint16_t n = uint16_t((k + 1) % 4);
        m.quads.push_back(
            {{k, n, uint16_t(n + 4), uint16_t(k + 4)}, {0, 200, 255, 200, 255, 255, 0, 255}, 0});
    }
    m.jointCounts.assign(1, 8); // placed by a transform of its own
    return m;
}

MotionModel BuildBatModel(MaterialSet materials) {
    // 34 inches, gripped by the bat hand (the left of a right-handed batter) just above the
    // knob: rings of six at the knob, the handle, the start and the end of the barrel, and
    // the end's centre: 25 points, all on the hand's joint.
    Mesh mesh(materials);
    const Rig &rig = GetRig();
    const Vec3 grip = rig.position[HAND_L] + rig.rest[HAND_L] * Vec3{3.5, 0, 0};
    const Vec3 along = rig.rest[HAND_L].Column(2); // the line of the knuckles
    const Vec3 side = rig.rest[HAND_L].Column(0), up = Cross(along, side);
    const double at[4] = {-2.0, 6.0, 20.0, 32.0};
    const double radius[4] = {0.85, 0.5, 1.15, 1.3};
    int first[4];
    for (int r = 0; r < 4; ++r) {
        first[r] = -1;
        for (int k = 0; k < 6; ++k) {
            const double th = 2 * kPi * k / 6;
            const int v =
                mesh.Vertex(HAND_L, grip + along * at[r] + side * (radius[r] * std::cos(th)) +
                                        up * (radius[r] * std::sin(th)));
            if (k == 0) first[r] = v;
        }
    }
    const int tip = mesh.Vertex(HAND_L, grip + along * 32.3);
    const uint16_t mat = materials == MaterialSet::Frontend ? MAT_BAT : MAT_CAP;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 6; ++k) {
            const int a = first[r] + k, b = first[r] + (k + 1) % 6;
            const int c = first[r + 1] + (k + 1) % 6, d = first[r + 1] + k;
            mesh.Quad({a, d, c, b},
                      {uint8_t(42 * k), uint8_t(85 * r), uint8_t(42 * k), uint8_t(85 * r + 85),
                       uint8_t(42 * k + 42), uint8_t(85 * r + 85), uint8_t(42 * k + 42),
                       uint8_t(85 * r)},
                      mat);
        }
    for (int k = 0; k < 6; ++k)
        mesh.Triangle({tip, first[3] + (k + 1) % 6, first[3] + k}, {128, 255, 255, 255, 0, 255},
                      mat);
    for (int k = 1; k < 5; ++k)
        mesh.Triangle({first[0], first[0] + k, first[0] + k + 1}, {128, 0, 0, 0, 255, 0}, mat);
    // The bat is placed by a transform of its own, the bat hand's (its points are in that
    // hand's frame): one run of points, not a count for every joint up to the hand.
    MotionModel m = mesh.Finish();
    m.jointCounts.assign(1, uint16_t(m.vertices.size()));
    return m;
}
