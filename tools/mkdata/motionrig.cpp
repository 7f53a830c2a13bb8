/*
 * Provides the vector and matrix arithmetic of the pose generator, the fixed skeleton, and the
 * builder that turns joint rotations and limb targets into finished poses. The skeleton is built
 * on first use, with parents numbered before their children, so one forward pass can solve a whole
 * body. The builder re-solves its state on every query, so trunk turns have to be set before the
 * limb targets that depend on them. A finished pose can be blended, turned, measured for its
 * lowest point, or mirrored and rounded into the file's values.
 */
#include "mkdata/motionrig.h"

#include <algorithm>
#include <cmath>

namespace motion {

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
// A vector too short to have a direction gives the x axis instead of a division by zero.
Vec3 Normalize(Vec3 a) {
    const double l = Length(a);
    return l > 1e-12 ? a * (1.0 / l) : Vec3{1, 0, 0};
}
Vec3 Lerp(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

Mat3 operator*(const Mat3 &a, const Mat3 &b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}
Vec3 operator*(const Mat3 &a, Vec3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
Mat3 Transpose(const Mat3 &a) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}
Mat3 FromColumns(Vec3 x, Vec3 y, Vec3 z) {
    Mat3 r;
    const Vec3 c[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = c[j].x;
        r.m[1][j] = c[j].y;
        r.m[2][j] = c[j].z;
    }
    return r;
}

static double Rad(double degrees) {
    return degrees * kPi / 180.0;
}
Mat3 RotX(double degrees) {
    const double c = std::cos(Rad(degrees)), s = std::sin(Rad(degrees));
    return FromColumns({1, 0, 0}, {0, c, s}, {0, -s, c});
}
Mat3 RotY(double degrees) {
    const double c = std::cos(Rad(degrees)), s = std::sin(Rad(degrees));
    return FromColumns({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}
Mat3 RotZ(double degrees) {
    const double c = std::cos(Rad(degrees)), s = std::sin(Rad(degrees));
    return FromColumns({c, s, 0}, {-s, c, 0}, {0, 0, 1});
}
Mat3 Euler(double yaw, double pitch, double roll) {
    return RotY(yaw) * RotX(pitch) * RotZ(roll);
}
Mat3 Aim(Vec3 along, Vec3 zHint) {
    const Vec3 x = Normalize(along);
    // Removing the part of the hint that lies along x leaves a z at right angles to it. If nothing
    // is left, z is derived from the vertical, or set to forward when the bone itself is vertical.
    Vec3 z = zHint - x * Dot(zHint, x);
    if (Length(z) < 1e-6) z = Cross(x, Vec3{0, 1, 0}), z = Length(z) < 1e-6 ? Vec3{0, 0, 1} : z;
    z = Normalize(z);
    return FromColumns(x, Cross(z, x), z);
}

namespace {

struct Quat {
    double w, x, y, z;
};

// Picks the branch whose root is large, because the other components are divided by it. The
// identity has trace 3, so s = 4 and w = 1; a half turn about x has trace -1 and takes the second
// branch, where x = 1 and w = 0.
Quat ToQuat(const Mat3 &r) {
    const auto &m = r.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {(m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s};
    } else {
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s};
    }
    return q;
}

Mat3 ToMat(Quat q) {
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    const double w = q.w / n, x = q.x / n, y = q.y / n, z = q.z / n;
    Mat3 r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - z * w);
    r.m[0][2] = 2 * (x * z + y * w);
    r.m[1][0] = 2 * (x * y + z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - x * w);
    r.m[2][0] = 2 * (x * z - y * w);
    r.m[2][1] = 2 * (y * z + x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

Rig MakeRig() {
    // Value-initialised so that the lengths start at 0, which a loop below takes to mean not yet
    // set.
    Rig r{};
    const Mat3 up = FromColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    const Mat3 down = FromColumns({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    const Mat3 left = FromColumns({-1, 0, 0}, {0, -1, 0}, {0, 0, 1});
    const Mat3 right;
    const Mat3 fwd = FromColumns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    struct Row {
        int parent;
        Vec3 at;
        Mat3 frame;
    };
    // Row n describes joint n, so the order must match the Joint enum. A parent must also come
    // before its children, since Positions, Blend and Solve read the parent's result while working
    // on the child.
    const Row rows[kJoints] = {
        {-1, {0, 38, 0}, up},          // pelvis
        {PELVIS, {0, 41.5, 0}, up},    // spine
        {SPINE, {0, 48.5, 0}, up},     // chest
        {CHEST, {0, 59.5, 0}, up},     // head (from the base of the neck)
        {CHEST, {-1, 56, 0}, left},    // left collarbone
        {CLAV_L, {-7.5, 56, 0}, down}, // left upper arm
        {UARM_L, {-7.5, 44.5, 0}, down},
        {FARM_L, {-7.5, 34, 0}, down}, // left hand
        {CHEST, {1, 56, 0}, right},    // right collarbone
        {CLAV_R, {7.5, 56, 0}, down},  // right upper arm
        {UARM_R, {7.5, 44.5, 0}, down},
        {FARM_R, {7.5, 34, 0}, down},   // right hand
        {PELVIS, {-1, 37, 0}, left},    // left hip
        {HIP_L, {-3.6, 35.5, 0}, down}, // left thigh
        {THIGH_L, {-3.6, 19.5, 0}, down},
        {SHIN_L, {-3.6, 3.3, 0}, fwd}, // left foot
        {PELVIS, {1, 37, 0}, right},   // right hip
        {HIP_R, {3.6, 35.5, 0}, down},
        {THIGH_R, {3.6, 19.5, 0}, down},
        {SHIN_R, {3.6, 3.3, 0}, fwd},
    };
    for (int j = 0; j < kJoints; ++j) {
        r.parent[j] = rows[j].parent;
        r.position[j] = rows[j].at;
        r.rest[j] = rows[j].frame;
    }
    // Offsets are kept in the parent's axes, so they hold for any pose. The left forearm sits 11.5
    // below an upper arm whose x points down, which makes its bone (11.5, 0, 0).
    for (int j = 0; j < kJoints; ++j) {
        const int p = r.parent[j];
        if (p >= 0) r.bone[j] = Transpose(r.rest[p]) * (r.position[j] - r.position[p]);
    }
    // A joint with several children takes the first in joint order: the chest gets 11 from the
    // head, not the distance to a collarbone.
    for (int j = 0; j < kJoints; ++j)
        for (int c = 0; c < kJoints; ++c)
            if (r.parent[c] == j && r.length[j] == 0) r.length[j] = r.bone[c].x;
    r.length[HAND_L] = r.length[HAND_R] = 7.0;
    r.length[HEAD] = 11.5;
    r.length[FOOT_L] = r.length[FOOT_R] = 8.0;
    return r;
}

} // namespace

Mat3 Slerp(const Mat3 &a, const Mat3 &b, double t) {
    Quat qa = ToQuat(a), qb = ToQuat(b);
    double d = qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z;
    // A quaternion and its negative are the same rotation; the flip makes the blend take the
    // shorter way round.
    if (d < 0) qb = {-qb.w, -qb.x, -qb.y, -qb.z}, d = -d;
    double ka = 1 - t, kb = t;
    // Near 1 the sine in the divisor approaches 0, so the linear weights are kept and ToMat
    // restores the unit length.
    if (d < 0.9995) {
        const double th = std::acos(std::min(1.0, d));
        ka = std::sin((1 - t) * th) / std::sin(th);
        kb = std::sin(t * th) / std::sin(th);
    }
    return ToMat({qa.w * ka + qb.w * kb, qa.x * ka + qb.x * kb, qa.y * ka + qb.y * kb,
                  qa.z * ka + qb.z * kb});
}

const Rig &GetRig() {
    static const Rig rig = MakeRig();
    return rig;
}

std::array<Vec3, kJoints> Positions(const Pose &pose) {
    const Rig &r = GetRig();
    std::array<Vec3, kJoints> at;
    for (int j = 0; j < kJoints; ++j) {
        const int p = r.parent[j];
        at[j] = p < 0 ? pose.root : at[p] + pose.abs[p] * r.bone[j];
    }
    return at;
}

// Rotations are blended against the parent and put back on the already blended parent. Limb
// targets are not solved again, so a hand or foot is placed by its target at the keys and follows
// the angles in between.
Pose Blend(const Pose &a, const Pose &b, double t) {
    const Rig &r = GetRig();
    Pose out;
    out.root = Lerp(a.root, b.root, t);
    for (int j = 0; j < kJoints; ++j) {
        const int p = r.parent[j];
        if (p < 0) {
            out.abs[j] = Slerp(a.abs[j], b.abs[j], t);
            continue;
        }
        const Mat3 la = Transpose(a.abs[p]) * a.abs[j];
        const Mat3 lb = Transpose(b.abs[p]) * b.abs[j];
        out.abs[j] = out.abs[p] * Slerp(la, lb, t);
    }
    return out;
}

Pose Turned(const Pose &p, double yawDegrees) {
    const Mat3 turn = RotY(yawDegrees);
    Pose out = p;
    for (Mat3 &m : out.abs)
        m = turn * m;
    out.root = turn * p.root;
    return out;
}

double LowestPoint(const Pose &pose) {
    const Rig &r = GetRig();
    const std::array<Vec3, kJoints> at = Positions(pose);
    double low = 1e9;
    auto take = [&](int j, Vec3 local) { low = std::min(low, (at[j] + pose.abs[j] * local).y); };
    // The sole lies 3.3 below the ankle, which is also the ankle's height at rest, so a standing
    // figure measures 0.
    for (int foot : {FOOT_L, FOOT_R}) {
        for (double x : {-1.5, 7.5})
            for (double z : {-1.6, 1.6})
                take(foot, {x, -3.3, z});
    }
    for (int j : {SHIN_L, SHIN_R, THIGH_L, THIGH_R, FARM_L, FARM_R, UARM_L, UARM_R}) {
        for (double y : {-2.0, 2.0})
            for (double z : {-2.0, 2.0})
                take(j, {r.length[j], y, z});
        take(j, {0, 0, 2.0});
        take(j, {0, 0, -2.0});
    }
    for (int j : {HAND_L, HAND_R})
        take(j, {6, 0, 0});
    for (int j : {PELVIS, SPINE, CHEST}) {
        for (double x : {-5.0, 0.0, 8.0})
            for (double y : {-6.0, 6.0})
                for (double z : {-4.5, 4.5})
                    take(j, {x, y, z});
    }
    for (double x : {2.0, 8.0, 11.5})
        for (double y : {-3.5, 3.5})
            for (double z : {-4.0, 4.0})
                take(HEAD, {x, y, z});
    return low;
}

// ---- the builder ---------------------------------------------------------------------------

PoseBuilder::PoseBuilder() : root_(GetRig().position[PELVIS]) {}

PoseBuilder &PoseBuilder::Root(Vec3 position) {
    root_ = position;
    return *this;
}
PoseBuilder &PoseBuilder::Body(double yaw, double pitch, double roll) {
    body_ = Euler(yaw, pitch, roll);
    return *this;
}
PoseBuilder &PoseBuilder::Turn(int joint, double yaw, double pitch, double roll) {
    return Set(joint, Euler(yaw, pitch, roll));
}
// Clearing the flag lets a joint that a limb or aim call had pinned follow its parent again.
PoseBuilder &PoseBuilder::Set(int joint, const Mat3 &relative) {
    rel_[joint] = relative;
    fixed_[joint] = false;
    return *this;
}

// parentTurn is how far the parent has moved from its own rest frame; the joint's turn and rest
// frame follow it, so with no turns set the rest pose comes out. A pinned joint keeps its given
// orientation, but its position still hangs on the parent.
void PoseBuilder::Solve() const {
    const Rig &r = GetRig();
    for (int j = 0; j < kJoints; ++j) {
        const int p = r.parent[j];
        if (fixed_[j]) {
            solved_.abs[j] = abs_[j];
        } else {
            const Mat3 parentTurn = p < 0 ? body_ : solved_.abs[p] * Transpose(r.rest[p]);
            solved_.abs[j] = parentTurn * rel_[j] * r.rest[j];
        }
        at_[j] = p < 0 ? root_ : at_[p] + solved_.abs[p] * r.bone[j];
    }
    solved_.root = root_;
}

Vec3 PoseBuilder::At(int joint) const {
    Solve();
    return at_[joint];
}
Mat3 PoseBuilder::Frame(int joint) const {
    Solve();
    return solved_.abs[joint];
}

// Two-bone IK: the upper bone from its joint towards `pole`, the lower to the target (as far
// as the bones reach). `bend` is +1 where the lower bone turns forward of the upper one about
// the hinge (an elbow), -1 where it turns back (a knee).
void PoseBuilder::TwoBone(int upper, Vec3 target, Vec3 pole, double bend) {
    const Rig &r = GetRig();
    const Vec3 s = At(upper);
    const double l1 = r.length[upper], l2 = r.length[upper + 1];
    // Keeps the distance within what the bones can span: 1.5 to 21.95 for an arm of 11.5 and 10.5.
    // A farther target is only approached, along the same line.
    const double d = std::clamp(Length(target - s), std::fabs(l1 - l2) + 0.5, l1 + l2 - 0.05);
    const Vec3 u = Normalize(target - s);
    Vec3 v = pole - u * Dot(pole, u);
    v = Length(v) < 1e-6 ? Normalize(pole) : Normalize(v);
    // Law of cosines for the angle at the upper joint. With bones of 11.5 and 10.5 and a distance
    // of 16, ca = 278 / 368 = 0.755, so the elbow lies 8.7 along the line and 7.5 out towards the
    // pole.
    const double ca = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0, 1.0);
    const double sa = std::sqrt(1 - ca * ca);
    const Vec3 joint = s + (u * ca + v * sa) * l1;
    const Vec3 a1 = Normalize(joint - s);
    const Vec3 a2 = Normalize(s + u * d - joint);
    // Both bones take this axis as their y. The sign of `bend` keeps it on the figure's right for
    // an elbow bent back and a knee bent forward, as in the rest frames.
    Vec3 hinge = Cross(a2, a1) * bend;
    hinge = Length(hinge) < 1e-6 ? Normalize(Cross(a1, pole) * bend) : Normalize(hinge);
    abs_[upper] = FromColumns(a1, hinge, Cross(a1, hinge));
    abs_[upper + 1] = FromColumns(a2, hinge, Cross(a2, hinge));
    fixed_[upper] = fixed_[upper + 1] = true;
}

// Overwrites the hand's orientation, so HandAim has to come after it.
PoseBuilder &PoseBuilder::ArmTo(int side, Vec3 wrist, Vec3 pole) {
    const int upper = side < 0 ? UARM_L : UARM_R;
    TwoBone(upper, wrist, pole, 1);
    // The hand carries on along the forearm until it is aimed.
    abs_[upper + 2] = abs_[upper + 1];
    fixed_[upper + 2] = true;
    return *this;
}

PoseBuilder &PoseBuilder::LegTo(int side, Vec3 ankle, Vec3 pole) {
    const int thigh = side < 0 ? THIGH_L : THIGH_R;
    TwoBone(thigh, ankle, pole, -1);
    // Unlike the hand, a foot that already has an orientation keeps it.
    if (!fixed_[thigh + 2]) FootFlat(side, 0);
    return *this;
}

PoseBuilder &PoseBuilder::HandAim(int side, Vec3 fingers, Vec3 across) {
    const int hand = side < 0 ? HAND_L : HAND_R;
    abs_[hand] = Aim(fingers, across);
    fixed_[hand] = true;
    return *this;
}

PoseBuilder &PoseBuilder::FootFlat(int side, double yaw, double toesUp) {
    const int foot = side < 0 ? FOOT_L : FOOT_R;
    // A positive RotX tips forward downwards, hence the minus for toes up. The angles are in the
    // body frame, so the shin does not tilt the foot.
    abs_[foot] = Euler(yaw, -toesUp, 0) * GetRig().rest[foot];
    fixed_[foot] = true;
    return *this;
}

// Only the pelvis moves and the solved orientations stay, so the figure shifts rigidly. Points
// reached by earlier limb targets shift by the same amount.
PoseBuilder &PoseBuilder::Ground() {
    Solve();
    const double low = LowestPoint(solved_);
    root_.y -= low;
    return *this;
}

Pose PoseBuilder::Build() const {
    Solve();
    return solved_;
}

// ---- the file's frame ----------------------------------------------------------------------

void FileAngles(const Pose &pose, int16_t angles[kJoints][3]) {
    for (int j = 0; j < kJoints; ++j) {
        // M = S abs Sz, with S negating x (rows) and Sz negating z (columns).
        Mat3 m = pose.abs[j];
        for (int c = 0; c < 3; ++c)
            m.m[0][c] = -m.m[0][c];
        for (int rr = 0; rr < 3; ++rr)
            m.m[rr][2] = -m.m[rr][2];
        // m = Ry(c) Rx(b) Rz(a): m[1][2] = sin b, m[1][0] = -sin a cos b, m[1][1] = cos a cos b,
        // m[0][2] = sin c cos b, m[2][2] = cos c cos b.
        const double sb = std::clamp(m.m[1][2], -1.0, 1.0);
        const double b = std::asin(sb);
        double a, c;
        // Near b = 90 degrees the axes of a and c coincide and only their combination is defined,
        // so c takes the whole turn.
        if (std::fabs(sb) < 0.99999) {
            a = std::atan2(-m.m[1][0], m.m[1][1]);
            c = std::atan2(m.m[0][2], m.m[2][2]);
        } else {
            a = 0;
            c = std::atan2(-m.m[2][0], m.m[0][0]);
        }
        // A quarter turn becomes 256, and the results stay within -512 to 512.
        const double unit = 1024.0 / (2 * kPi);
        angles[j][0] = int16_t(std::lround(a * unit));
        angles[j][1] = int16_t(std::lround(b * unit));
        angles[j][2] = int16_t(std::lround(c * unit));
    }
}

// One inch is 16/3 units: a pelvis at (0, 37.4, -1.5) gives 0, 215 and -8.
void FileRoot(const Pose &pose, int16_t root[3]) {
    root[0] = int16_t(std::lround(-pose.root.x * kModelUnitsPerInch));
    root[1] = int16_t(std::lround(pose.root.y * kModelUnitsPerInch + 16));
    root[2] = int16_t(std::lround(pose.root.z * kModelUnitsPerInch));
}

Vec3 ToJointFile(int joint, Vec3 bodyPoint) {
    const Rig &r = GetRig();
    Vec3 local = Transpose(r.rest[joint]) * (bodyPoint - r.position[joint]) * kModelUnitsPerInch;
    local.z = -local.z;
    return local;
}

Vec3 FileBone(int joint) {
    Vec3 b = GetRig().bone[joint] * kModelUnitsPerInch;
    b.z = -b.z;
    return b;
}

} // namespace motion
