// The figures' skeleton and the pose maths of the motion generator.
//
// Poses are authored in the body frame: x to the figure's right, y up, z forward, in inches,
// for a right-handed figure of 71 inches standing at heading 0. Each joint has a frame of its
// own whose x axis runs along its bone (towards its child); a pose gives every joint's
// orientation in the body frame (Pose::abs) and the pelvis position. PoseBuilder makes poses
// from joint rotations (forward kinematics) and from hand and foot targets (two-bone IK), and
// lays the body on the ground.
//
// The file's frame differs from the body frame by two reflections (an unmirrored figure is
// drawn with world x negated, and a joint's local z is negated to keep its rotation proper):
// FileAngles and FileRoot turn a pose into the file's joint angles and root values.
#pragma once

#include <array>
#include <cstdint>

namespace motion {

constexpr int kJoints = 20;
constexpr double kModelUnitsPerInch = 16.0 / 12.0 * 4.0; // model geometry is 4x field units
constexpr double kPi = 3.14159265358979323846;

enum Joint : int {
    PELVIS,
    SPINE,
    CHEST,
    HEAD,
    CLAV_L,
    UARM_L,
    FARM_L,
    HAND_L, // the glove hand and the bat hand
    CLAV_R,
    UARM_R,
    FARM_R,
    HAND_R, // the throwing hand
    HIP_L,
    THIGH_L,
    SHIN_L,
    FOOT_L,
    HIP_R,
    THIGH_R,
    SHIN_R,
    FOOT_R,
};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double k);
double Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalize(Vec3 a);
Vec3 Lerp(Vec3 a, Vec3 b, double t);

// Columns are the images of the local x, y and z axes.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
};
Mat3 operator*(const Mat3 &a, const Mat3 &b);
Vec3 operator*(const Mat3 &a, Vec3 v);
Mat3 Transpose(const Mat3 &a);
Mat3 FromColumns(Vec3 x, Vec3 y, Vec3 z);
// Rotations about the body axes, in degrees. RotY(+) turns forward towards the right, RotX(+)
// turns up towards forward, RotZ(+) turns right towards up.
Mat3 RotX(double degrees);
Mat3 RotY(double degrees);
Mat3 RotZ(double degrees);
// yaw, then pitch, then roll: RotY(yaw) RotX(pitch) RotZ(roll).
Mat3 Euler(double yaw, double pitch, double roll);
// The frame whose x axis is `along` and whose z axis is as near `zHint` as it can be.
Mat3 Aim(Vec3 along, Vec3 zHint);
// Spherical blend of two rotations.
Mat3 Slerp(const Mat3 &a, const Mat3 &b, double t);

// The skeleton at rest (standing, arms hanging), in inches.
struct Rig {
    int parent[kJoints];
    Vec3 position[kJoints]; // rest position of each joint in the body frame
    Mat3 rest[kJoints];     // rest orientation of each joint's frame
    Vec3 bone[kJoints];     // offset from the parent, in the parent's frame
    double length[kJoints]; // to the joint's child along its x axis (limbs)
};
const Rig &GetRig();

struct Pose {
    Vec3 root; // pelvis position, inches (y above the ground)
    std::array<Mat3, kJoints> abs;
};

// Joint positions of a pose (inches, body frame).
std::array<Vec3, kJoints> Positions(const Pose &pose);
// Blends two poses: the pelvis linearly, each joint's rotation against its parent spherically.
Pose Blend(const Pose &a, const Pose &b, double t);
// Turns the whole pose about the vertical through the figure's place (the origin).
Pose Turned(const Pose &p, double yawDegrees);

// The lowest point of the body's surface (soles, knees, hands, hips, chest, head) in inches.
double LowestPoint(const Pose &pose);

class PoseBuilder {
public:
    PoseBuilder();
    // Pelvis position (inches) and the body's yaw, pitch and roll (degrees).
    PoseBuilder &Root(Vec3 position);
    PoseBuilder &Body(double yaw, double pitch = 0, double roll = 0);
    // A joint's rotation against its parent, in the body's axes at rest.
    PoseBuilder &Turn(int joint, double yaw, double pitch, double roll);
    PoseBuilder &Set(int joint, const Mat3 &relative);
    // Two-bone IK: the wrist (or ankle) to a point in the body frame, the elbow (or knee)
    // bending towards `pole`. Joint rotations above the limb must be set first.
    PoseBuilder &ArmTo(int side, Vec3 wrist, Vec3 pole);
    PoseBuilder &LegTo(int side, Vec3 ankle, Vec3 pole = {0, 0, 1});
    // A hand's orientation: its fingers along `fingers`, the line of its knuckles (its z
    // axis, along which a gripped bat runs) near `across`.
    PoseBuilder &HandAim(int side, Vec3 fingers, Vec3 across);
    // A foot flat on the ground turned by yaw degrees, pitched (toes up +).
    PoseBuilder &FootFlat(int side, double yaw, double toesUp = 0);
    // Moves the pelvis so the lowest point of the body touches the ground (y = 0).
    PoseBuilder &Ground();

    Pose Build() const;
    // Current joint positions and orientations (the pose so far).
    Vec3 At(int joint) const;
    Mat3 Frame(int joint) const;

private:
    void Solve() const;
    void TwoBone(int upper, Vec3 target, Vec3 pole, double bend);
    Vec3 root_;
    Mat3 body_;
    std::array<Mat3, kJoints> rel_;
    std::array<bool, kJoints> fixed_{}; // orientation given in the body frame
    std::array<Mat3, kJoints> abs_;
    mutable Pose solved_;
    mutable std::array<Vec3, kJoints> at_;
};

// File values of a pose: three angles a joint (1,024 a turn) and the root triple (quarter
// field units: x negated, y the pelvis height + 16).
void FileAngles(const Pose &pose, int16_t angles[kJoints][3]);
void FileRoot(const Pose &pose, int16_t root[3]);
// A body-frame point (inches) or direction in a joint's file frame, model units.
Vec3 ToJointFile(int joint, Vec3 bodyPoint);
// The bone offsets of the file (model units).
Vec3 FileBone(int joint);

} // namespace motion
