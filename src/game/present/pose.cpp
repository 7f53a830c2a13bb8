/*
 * Places a figure's joints in the scene and then carries a body-part model's vertices along with
 * them. SCENE_PoseFigure looks up what the figure's transforms were last built from; if only the
 * position differs, Shift moves them, otherwise Rebuild computes them and Remember records the new
 * inputs. The vertices are then transformed joint by joint, and the blended ones are mixed last.
 * The records live in gBuilds, keyed by the address of the figure's transform buffer, until
 * SCENE_ForgetPoses clears them.
 */
#include "game/present/pose.h"

#include "game/play/matchstate.h"
#include "game/present/anim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// 1,024 units make a full turn, so 256 is a right angle.
constexpr double kJointAngleUnit = 2.0 * kPi / 1024.0;
constexpr int32_t kPoseLimit = 8000; // field units: four times this still fits 16 bits

enum Columns : uint8_t { COL_X = 1, COL_YZ = 2, COL_ALL = 3 };

// Special shapes of a few players, applied in this order. t is the game step counter.
struct SpecialShape {
    int32_t id;
    uint32_t joints;   // bit j: joint j
    uint8_t columns;   // COL_*
    int8_t mirrorOnly; // 808: -1 only unmirrored, +1 only mirrored, 0 either
    double (*factor)(double t);
};
constexpr uint32_t kHead = 1u << 3;
constexpr uint32_t kFeet = (1u << 15) | (1u << 19);
// Each 7 covers three joints in a row: 13 to 15 and 17 to 19, whose last ones are the two in
// kFeet.
constexpr uint32_t kLegs = (7u << 13) | (7u << 17);
constexpr uint32_t kArms = (7u << 5) | (7u << 9);
constexpr uint32_t kHands = (1u << 7) | (1u << 11);

// Every matching row multiplies the scale, so a player may have several: 1011 pulses y and z in
// one row and x, a little out of step, in another. The factor for 801 swings between 1 and 2 over
// 120 steps.
const SpecialShape kSpecialShapes[] = {
    {1000, kHead, COL_ALL, 0, [](double) { return 3.0; }},
    {804, kFeet, COL_ALL, 0, [](double) { return 2.0; }},
    {810, kHead, COL_ALL, 0, [](double) { return 0.5; }},
    {808, 1u << 7, COL_ALL, -1, [](double) { return 4.0; }},
    {808, 1u << 11, COL_ALL, 1, [](double) { return 4.0; }},
    {811, kLegs, COL_YZ, 0, [](double) { return 2.0; }},
    {819, kArms, COL_YZ, 0, [](double) { return 2.0; }},
    {801, kLegs | kArms, COL_YZ, 0, [](double t) { return std::sin(t * kPi / 60.0) * 0.5 + 1.5; }},
    {1011, kHead, COL_YZ, 0, [](double t) { return std::sin(t * kPi * 0.025) * 0.5 + 1.5; }},
    {1011, kHead, COL_X, 0,
     [](double t) { return std::sin(t * kPi * 0.025 + kPi / 5.0) * 0.5 + 1.5; }},
    {1009, kArms, COL_X, 0, [](double) { return 2.0; }},
    {1010, kHands, COL_ALL, 0, [](double t) { return std::sin(t * kPi * 0.02) + 2.0; }},
};

// Must name each id whose factor uses t. One left out would keep its old shape for as long as its
// other inputs stayed the same.
bool Animated(int32_t id) {
    return id == 801 || id == 1010 || id == 1011;
}

int32_t Clamp(int32_t v) {
    return v < -kPoseLimit ? -kPoseLimit : v > kPoseLimit ? kPoseLimit : v;
}

// A coordinate to the 16-bit joint point: truncated, then wrapped.
int16_t PointValue(double v) {
    // Values outside the 32-bit range, and those that are not numbers, give 0, as converting them
    // would be undefined. Within it the low 16 bits are kept: 40,000.7 becomes 40,000, then
    // -25,536.
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return int16_t(uint16_t(uint32_t(int32_t(v))));
}

// Fills a 3 x 3 matrix row by row. Each scale multiplies a column, so it acts along the joint's
// own axis, while sigma multiplies the first row and so flips the scene's x. With all angles and
// the heading zero, the result is the diagonal sigma x scale[0], scale[1], scale[2].
void JointMatrix(double m[9], const JointAngles &angles, double heading, double sigma,
                 const double scale[3]) {
    const double a = angles.a * kJointAngleUnit, b = angles.b * kJointAngleUnit;
    const double c = angles.c * kJointAngleUnit + sigma * heading;
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const double sc = std::sin(c), cc = std::cos(c);
    m[0] = sigma * scale[0] * (ca * cc + sa * sb * sc);
    m[1] = sigma * scale[1] * (sa * cc - ca * sb * sc);
    m[2] = sigma * scale[2] * (cb * sc);
    m[3] = scale[0] * (-sa * cb);
    m[4] = scale[1] * (ca * cb);
    m[5] = scale[2] * sb;
    m[6] = scale[0] * (sa * sb * cc - ca * sc);
    m[7] = scale[1] * (-sa * sc - ca * sb * cc);
    m[8] = scale[2] * (cb * cc);
}

void Rebuild(FigureHead &f, const FieldPoint &at, int32_t playerId, double sigma) {
    const MotionFile &m = *f.skeleton;
    const int32_t joints = m.joints;
    const double heading = double(1024 - f.heading) * kJointAngleUnit;
    // Read once, so that all joints of the figure pulse at the same moment.
    const double t = double(gMatch.stepCounter.load());
    const bool fielding = f.figFlags & FIGFLAG_FIELDING;
    bool done[kMotionMaxJoints] = {};
    // Passes until every joint is placed: a joint waits for its parent. The loader refused
    // cycles, so J passes always do.
    for (int32_t pass = 0; pass < joints; ++pass) {
        bool waited = false;
        for (int32_t j = 0; j < joints; ++j) {
            if (done[j]) continue;
            const int32_t parent = m.parent[j];
            if (parent >= 0 && !done[parent]) {
                waited = true;
                continue;
            }
            // 16.16 values, 65,536 being 1.0. The scale starts afresh for each joint, so a special
            // shape does not enlarge the joints below it; it does move them, since their bone
            // offset goes through the scaled parent matrix.
            double scale[3] = {f.animBaseSpeed / 65536.0, f.bodyScale / 65536.0,
                               f.bodyScale / 65536.0};
            for (const SpecialShape &s : kSpecialShapes) {
                if (s.id != playerId || !(s.joints & (1u << j))) continue;
                // A row with a side needs the fielding flag as well as the matching mirror sign.
                if (s.mirrorOnly && (!fielding || s.mirrorOnly != int8_t(sigma))) continue;
                const double k = s.factor(t);
                if (s.columns & COL_X) scale[0] *= k;
                if (s.columns & COL_YZ) scale[1] *= k, scale[2] *= k;
            }
            JointTransform &x = f.boneMatrices[j];
            // The matrix comes from the joint's own angles and the heading, not from the parent's
            // matrix; a parent gives its children only their position.
            JointMatrix(x.m, f.boneAngles[j], heading, sigma, scale);
            JointPoint &p = f.boneAngles2[j];
            if (parent < 0) {
                // Quarter field units: at.x = 100 with a root word of 320 gives 400 + 10 = 410.
                // The y value is lowered by a further 16, four field units.
                p.x = int16_t(uint16_t(4 * at.x + (ANIM_RootWord(&f, 0) >> 5)));
                p.y = int16_t(uint16_t(4 * at.y + (ANIM_RootWord(&f, 1) >> 5) - 16));
                p.z = int16_t(uint16_t(4 * at.z + (ANIM_RootWord(&f, 2) >> 5)));
                x.t[0] = p.x, x.t[1] = p.y, x.t[2] = p.z;
            } else {
                const R3dTransform &px = f.boneMatrices[parent];
                const ShortPoint &bone = m.bones[j];
                for (int r = 0; r < 3; ++r)
                    x.t[r] = px.m[r * 3] * bone.x + px.m[r * 3 + 1] * bone.y +
                             px.m[r * 3 + 2] * bone.z + px.t[r];
                // The transform keeps the full value and only the joint point is cut to 16 bits,
                // so rounding does not add up along a chain of bones.
                p.x = PointValue(x.t[0]), p.y = PointValue(x.t[1]), p.z = PointValue(x.t[2]);
            }
            done[j] = true;
        }
        // A pass in which no joint waited has placed them all, so a table that lists parents first
        // needs one pass.
        if (!waited) break;
    }
}

// Moves a built pose without new matrices, which do not depend on the position. A step of 3 field
// units in x adds 12 to every joint.
void Shift(FigureHead &f, const FieldPoint &at, const FieldPoint &from) {
    const int32_t d[3] = {4 * (at.x - from.x), 4 * (at.y - from.y), 4 * (at.z - from.z)};
    if (!d[0] && !d[1] && !d[2]) return;
    for (int32_t j = 0; j < f.skeleton->joints; ++j) {
        JointPoint &p = f.boneAngles2[j];
        p.x = int16_t(uint16_t(p.x + d[0]));
        p.y = int16_t(uint16_t(p.y + d[1]));
        p.z = int16_t(uint16_t(p.z + d[2]));
        for (int r = 0; r < 3; ++r)
            f.boneMatrices[j].t[r] += d[r];
    }
}

// What a figure's joint transforms were last built from. The figure's record is the game's state
// and the drawing writes none of it: whether the pose changed since the last build is found here,
// by comparing what a build reads, so that a frame more or less never changes the game.
struct PoseBuild {
    const JointTransform *key = nullptr; // the figure's transform buffer; null: none built
    int32_t heading = 0, playerId = 0, baseSpeed = 0, bodyScale = 0;
    uint32_t rootWords[2] = {};
    bool fielding = false, mirrored = false;
    FieldPoint at{};
    int32_t joints = 0;
    JointAngles angles[kMotionMaxJoints] = {};
};
std::array<PoseBuild, kAnimFigures> gBuilds;

// Finds the figure's record or hands out an emptied one. Its key stays null until Remember fills
// it, so SameBuild fails and the pose is built.
PoseBuild &BuildFor(const FigureHead &f) {
    PoseBuild *free = nullptr;
    for (PoseBuild &b : gBuilds) {
        if (b.key == f.boneMatrices) return b;
        if (!b.key && !free) free = &b;
    }
    // More figures than buffers cannot happen (one buffer a figure); the first entry serves.
    PoseBuild &b = free ? *free : gBuilds[0];
    b = PoseBuild{};
    return b;
}

// The position is left out on purpose, as Shift deals with it. Any other input that Rebuild comes
// to read must be added both here and in Remember, or a change in it would leave the old pose
// standing.
bool SameBuild(const PoseBuild &b, const FigureHead &f, int32_t playerId, bool mirrored,
               int32_t joints) {
    return b.key == f.boneMatrices && b.heading == f.heading && b.playerId == playerId &&
           b.baseSpeed == f.animBaseSpeed && b.bodyScale == f.bodyScale &&
           b.rootWords[0] == f.animWork5 && b.rootWords[1] == f.animWork6 &&
           b.fielding == ((f.figFlags & FIGFLAG_FIELDING) != 0) && b.mirrored == mirrored &&
           b.joints == joints &&
           std::memcmp(b.angles, f.boneAngles, size_t(joints) * sizeof(JointAngles)) == 0;
}

void Remember(PoseBuild &b, const FigureHead &f, int32_t playerId, bool mirrored, int32_t joints,
              const FieldPoint &at) {
    b.key = f.boneMatrices;
    b.heading = f.heading;
    b.playerId = playerId;
    b.baseSpeed = f.animBaseSpeed;
    b.bodyScale = f.bodyScale;
    b.rootWords[0] = f.animWork5;
    b.rootWords[1] = f.animWork6;
    b.fielding = (f.figFlags & FIGFLAG_FIELDING) != 0;
    b.mirrored = mirrored;
    b.joints = joints;
    std::memcpy(b.angles, f.boneAngles, size_t(joints) * sizeof(JointAngles));
    b.at = at;
}

} // namespace

// With no key left to match, the next pose of each figure is a full build.
void SCENE_ForgetPoses() {
    gBuilds.fill(PoseBuild{});
}

// The joint matrix at heading 0 and scale 1. With all angles zero and mirror 0 it is the diagonal
// -1, 1, 1.
void SCENE_AngleMatrix(double out[9], int32_t a, int32_t b, int32_t c, int32_t mirror) {
    const double unit[3] = {1.0, 1.0, 1.0};
    JointMatrix(out, JointAngles{int16_t(a), int16_t(b), int16_t(c), 0}, 0.0, mirror ? 1.0 : -1.0,
                unit);
}

void SCENE_PoseFigure(const ModelRend &slot, R3dPoint *vertices, FigureHead *figure,
                      const FieldPoint &position, int32_t mirror) {
    if (!figure || !figure->skeleton || !figure->boneAngles || !figure->boneMatrices) return;
    const FieldPoint at{Clamp(position.x), Clamp(position.y), Clamp(position.z)};
    int32_t playerId = -1;
    if (figure->figPlayer) playerId = GAME_FigurePlayerId(figure->figPlayer);
    const double sigma = mirror ? 1.0 : -1.0;
    const int32_t joints = std::min(figure->skeleton->joints, int32_t(kMotionMaxJoints));
    PoseBuild &build = BuildFor(*figure);
    // The pulsing shapes change with the clock: built again every time.
    if (!Animated(playerId) && SameBuild(build, *figure, playerId, mirror != 0, joints)) {
        Shift(*figure, at, build.at);
        // Has to follow the shift; otherwise the next call would add the same move again.
        build.at = at;
    } else {
        Rebuild(*figure, at, playerId, sigma);
        Remember(build, *figure, playerId, mirror != 0, joints, at);
    }

    const MotionModel *model = slot.model;
    // The joints are already up to date here, so a call without a model or vertices still poses
    // the figure.
    if (!model || !vertices) return;
    const int32_t modelJoints = int32_t(model->jointCounts.size());
    size_t next = 0;
    // Vertices are stored joint after joint, and next marks where the current group starts. Counts
    // of 5, 0 and 7 give joint 0 vertices 0 to 4 and joint 2 vertices 5 to 11.
    for (int32_t j = 0; j < modelJoints && j < figure->skeleton->joints; ++j) {
        const int32_t n = model->jointCounts[size_t(j)];
        if (n <= 0) continue;
        R3D_TransformShortPoints(n, model->vertices.data() + next, figure->boneMatrices[j],
                                 vertices + next);
        next += size_t(n);
    }
    size_t pair = 0;
    // A blended vertex has a transformed copy under each of its joints. The weighted sum replaces
    // the first copy, and only once complete, because that copy is also one of the sources.
    // Weights of 24,576 and 8,192 are 0.75 and 0.25, so x values of 100 and 120 give 105.
    for (uint16_t count : model->blendCounts) {
        R3dPoint sum{0, 0, 0};
        const MotionInfluence *in = model->influences.data() + pair;
        for (uint16_t k = 0; k < count; ++k) {
            const double w = in[k].weight / 32768.0;
            const R3dPoint &v = vertices[in[k].vertex];
            sum.x += v.x * w, sum.y += v.y * w, sum.z += v.z * w;
        }
        vertices[in[0].vertex] = sum;
        pair += count;
    }
}
