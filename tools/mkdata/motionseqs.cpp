// The figures' motions: key poses of a right-handed player (the game mirrors left-handers),
// blended into sequences.
//
// A key pose (KeyPose) holds the pelvis and the turn of the trunk, the head, where the wrists
// and ankles go (two-bone IK) and which way the elbows and knees point, the hands' aim, or a
// bat gripped in both hands. Sequences blend their keys with an ease in and out (run cycles
// linearly). Body frame: x right, y up, z forward, inches; the figure faces the heading the
// game gives the sequence.
#include "mkdata/motiondata.h"
#include "mkdata/motionrig.h"

#include "game/play/motionroles.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace motion;

namespace {

// Of these flags, Make itself acts on MOVE alone, which switches the root values from positions to
// travel steps. The others are stored in the sequence unchanged.
constexpr uint16_t LOOP = MSEQ_LOOP, MOVE = MSEQ_MOVING, LOCK = 1u << 4, JIT = MSEQ_JITTER,
                   BAT = MSEQ_BAT;

// ---- key poses -------------------------------------------------------------------------------

struct Grip {
    Vec3 at;  // where the bat hand grips, just above the knob
    // Need not be of unit length, because Build normalises it; that is what allows grips to be
    // blended with a plain Lerp.
    Vec3 dir; // the bat, knob to barrel
};

// The defaults describe a complete standing figure, so a pose function sets just what differs.
// Points are in the body frame before `turn` is applied and before grounding moves the figure up
// or down. Turns are stored in a Vec3 as x = yaw, y = pitch, z = roll.
struct KeyPose {
    // Slightly below the skeleton's resting 38. The thigh joint is then at 34.9, which is 31.6
    // above the ankle against a leg of 32.2, so the knees are a little bent instead of locked.
    Vec3 pelvis{0, 37.4, 0};
    Vec3 body{};  // yaw, pitch, roll of the pelvis
    Vec3 spine{}; // yaw, pitch (+ leans forward), roll (+ leans left) against the pelvis
    Vec3 chest{};
    Vec3 head{};
    std::optional<Vec3> wrist[2]; // left, right; unset: the arm hangs from its shoulder
    // Added to a point 21.2 straight below the shoulder, in the chest's axes. It is read only for
    // an arm without a wrist target.
    Vec3 hang[2] = {{-1.2, 0, 1.5}, {1.2, 0, 1.5}};
    Vec3 elbow[2] = {{-0.4, 0, -1}, {0.4, 0, -1}};
    // `across` has an effect only when `fingers` is set for the same hand; without it Build uses
    // forward.
    std::optional<Vec3> fingers[2], across[2];
    // When set, it decides both arms and hands, and the wrist, hang, elbow, fingers and across
    // fields are ignored.
    std::optional<Grip> grip;
    Vec3 ankle[2] = {{-4.2, 3.3, 0.3}, {4.2, 3.3, 0.3}};
    Vec3 knee[2] = {{-0.1, 0, 1}, {0.1, 0, 1}};
    double footYaw[2] = {-8, 8};
    double toesUp[2] = {0, 0};
    // When false, the pelvis keeps the height given in `pelvis`, as a body in flight needs.
    bool ground = true;
    double lift = 0; // inches above the ground after grounding
    double turn = 0; // the whole pose about the vertical, degrees (+ to the right)
};

// Solves a key pose into joint orientations. The order matters: LegTo and ArmTo start from where
// the hip or shoulder is at that moment, so the pelvis and trunk turns must already be set.
// Grounding follows once all limbs are placed, because any of them may be the lowest part. Lift
// and turn act on the finished pose.
Pose Build(const KeyPose &s) {
    PoseBuilder b;
    b.Root(s.pelvis).Body(s.body.x, s.body.y, s.body.z);
    b.Turn(SPINE, s.spine.x, s.spine.y, s.spine.z);
    b.Turn(CHEST, s.chest.x, s.chest.y, s.chest.z);
    b.Turn(HEAD, s.head.x, s.head.y, s.head.z);
    for (int side = 0; side < 2; ++side) {
        const int sign = side ? 1 : -1;
        b.LegTo(sign, s.ankle[side], s.knee[side]);
        // Replaces the level, unturned foot that LegTo supplies by default.
        b.FootFlat(sign, s.footYaw[side], s.toesUp[side]);
    }
    if (s.grip) {
        // Both hands on the bat: the bat hand just above the knob, the other above it; the
        // knuckles point away from the chest.
        const Vec3 d = Normalize(s.grip->dir);
        // A point 6 inches above the chest joint, about the height of the shoulders, from which
        // the direction to the bat is measured.
        const Vec3 chest = b.At(CHEST) + Vec3{0, 6, 0};
        Vec3 out = s.grip->at - chest;
        // With the part along the bat removed, `out` is square to it. HandAim can then lay the
        // hand's z axis exactly along the bat while the fingers point away from the body.
        out = Normalize(out - d * Dot(out, d));
        // The second hand grips 3.6 inches further towards the barrel.
        const Vec3 gripR = s.grip->at + d * 3.6;
        // The target is a wrist and not the palm, so it is set back 3.3 inches from the bat along
        // the line of the fingers.
        b.ArmTo(-1, s.grip->at - out * 3.3, {-0.3, -1, -0.3});
        b.HandAim(-1, out, d);
        b.ArmTo(1, gripR - out * 3.3, {0.5, -1, -0.2});
        b.HandAim(1, out, d);
    } else {
        for (int side = 0; side < 2; ++side) {
            const int sign = side ? 1 : -1;
            const int upper = side ? UARM_R : UARM_L;
            Vec3 wrist;
            if (s.wrist[side]) {
                wrist = *s.wrist[side];
            } else {
                // Hanging: straight down from the shoulder, a little out and forward.
                const Mat3 trunk = b.Frame(CHEST) * Transpose(GetRig().rest[CHEST]);
                // The chest's turn away from rest carries the hanging arm with the trunk. The
                // default offset makes the distance about 21.3, inside the arm's reach of 22, so
                // the elbow keeps a slight bend.
                wrist = b.At(upper) + trunk * (Vec3{0, -21.2, 0} + s.hang[side]);
            }
            b.ArmTo(sign, wrist, s.elbow[side]);
            if (s.fingers[side])
                b.HandAim(sign, *s.fingers[side], s.across[side] ? *s.across[side] : Vec3{0, 0, 1});
        }
    }
    if (s.ground) b.Ground();
    Pose p = b.Build();
    // Added after grounding, which would otherwise cancel it.
    p.root.y += s.lift;
    // Turning comes last and swings the pelvis round the origin as well. The points in a key pose
    // are therefore written as if the figure still faced +z.
    return s.turn != 0 ? Turned(p, s.turn) : p;
}

// ---- the common poses (right-handed) --------------------------------------------------------

KeyPose Stand() {
    return KeyPose{};
}

// Arms at the sides, a breath: chest up a little.
KeyPose StandBreath() {
    KeyPose s;
    // A negative pitch leans back, which raises the chest.
    s.chest = {0, -2, 0};
    s.head = {0, -2, 0};
    s.hang[0] = {-1.4, 0.4, 1.3};
    s.hang[1] = {1.4, 0.4, 1.3};
    return s;
}

// The fielder's ready crouch: feet wide, knees bent, glove and hand out in front.
KeyPose Ready(double depth = 1.0) {
    KeyPose s;
    // `depth` scales the crouch: 1 puts the pelvis at 30.4, 0.4 at 34.6. The feet stay equally
    // wide at any depth.
    s.pelvis = {0, 37.4 - 7 * depth, -1.5 * depth};
    s.body = {0, 12 * depth, 0};
    s.spine = {0, 10 * depth, 0};
    s.chest = {0, 8 * depth, 0};
    // Undoes most of the trunk's forward lean of 12 + 10 + 8 = 30 degrees, so the face ends 5
    // degrees down at full depth.
    s.head = {0, -25 * depth, 0};
    s.ankle[0] = {-9, 3.3, 1};
    s.ankle[1] = {9, 3.3, 0};
    s.footYaw[0] = -14;
    s.footYaw[1] = 14;
    s.knee[0] = {-0.4, 0, 1};
    s.knee[1] = {0.4, 0, 1};
    // The hands rise as the crouch gets shallower: 25 at depth 1, 28 at depth 0.5.
    s.wrist[0] = Vec3{-5, 25 + 6 * (1 - depth), 13};
    s.wrist[1] = Vec3{5, 25 + 6 * (1 - depth), 12};
    s.elbow[0] = {-1, -0.3, -0.2};
    s.elbow[1] = {1, -0.3, -0.2};
    s.fingers[0] = Vec3{0.2, -0.2, 1};
    s.across[0] = Vec3{1, 0, 0};
    s.fingers[1] = Vec3{-0.2, -0.4, 1};
    s.across[1] = Vec3{-1, 0, 0};
    return s;
}

// Hands on knees before the pitch.
KeyPose HandsOnKnees() {
    // Takes the feet, knees and elbows of the crouch and replaces the trunk and hands. The trunk
    // now leans 40 degrees in all and the head takes back 35 of them.
    KeyPose s = Ready(0.9);
    s.body = {0, 20, 0};
    s.spine = {0, 14, 0};
    s.chest = {0, 6, 0};
    s.head = {0, -35, 0};
    s.wrist[0] = Vec3{-6, 22, 8.5};
    s.wrist[1] = Vec3{6, 22, 8};
    s.fingers[0] = Vec3{0.3, -1, 0.3};
    s.fingers[1] = Vec3{-0.3, -1, 0.3};
    s.across[0] = s.across[1] = Vec3{0, 0, 1};
    return s;
}

// Holding the ball in the glove at the chest.
KeyPose BallAtChest(KeyPose s) {
    // Works on a copy of the given pose and changes just the arms, so the same hold can be put on
    // a standing, crouching or catching figure. It has no effect on a pose with a grip.
    s.wrist[0] = Vec3{-2.5, 45, 9};
    s.wrist[1] = Vec3{2.5, 44, 8};
    s.elbow[0] = {-1, -1, 0};
    s.elbow[1] = {1, -1, 0};
    s.fingers[0] = Vec3{0.6, 0.6, 0.5};
    s.fingers[1] = Vec3{-0.6, 0.6, 0.5};
    s.across[0] = Vec3{0, 0, 1};
    s.across[1] = Vec3{0, 0, 1};
    return s;
}

// Glove out to catch a ball at a height (inches) and side (+ right), the bare hand beside it.
KeyPose Catch(KeyPose s, double height, double side, double reach = 16) {
    // Limits the height so that an extreme request still gives a usable target. The height is
    // measured before grounding.
    const double h = std::clamp(height, 6.0, 84.0);
    s.wrist[0] = Vec3{side - 2, h, reach};
    s.wrist[1] = Vec3{side + 3, h - 2, reach - 2};
    s.elbow[0] = {-1, -0.5, -0.3};
    s.elbow[1] = {1, -0.5, -0.3};
    // Above 55 the fingers point up, below 25 down, and in between almost level: 80 gives 1, 50
    // gives 0.2 and 12 gives -1.
    const double up = h > 55 ? 1 : h < 25 ? -1 : 0.2;
    s.fingers[0] = Vec3{0.2, up, 0.6};
    s.fingers[1] = Vec3{-0.2, up, 0.6};
    s.across[0] = Vec3{1, 0, 0};
    s.across[1] = Vec3{-1, 0, 0};
    if (h < 25) { // bend down to it
        // These are added to the stance passed in, not set, so a crouch goes deeper: Ready(0.8)
        // has its pelvis at 31.8, which becomes 22.8. The head is tipped back by 30 against 40
        // more degrees of lean, to keep the face towards the ball.
        s.pelvis.y -= 9;
        s.pelvis.z -= 3;
        s.body.y += 25;
        s.spine.y += 15;
        s.head.y -= 30;
        s.ankle[0] = {-9, 3.3, 2};
        s.ankle[1] = {9, 3.3, -2};
    }
    return s;
}

// The run cycle's key: phase 0 left foot down in front, 0.5 right foot down in front.
// speed 1 a sprint, lower for a trot, a jog or a walk.
KeyPose Run(double phase, double speed, bool gloveUp = false) {
    KeyPose s;
    // A sprint puts the foot 25 inches ahead of the middle, a walk at 0.12 about 10.
    const double stride = 8 + 17 * speed; // inches from the middle to the front foot
    const double lean = 3 + 14 * speed;
    const double sn = std::sin(2 * kPi * phase);
    // The absolute value gives two rises in a cycle, one for each step.
    const double bounce = std::fabs(std::sin(2 * kPi * phase + 0.6));
    s.pelvis = {0, 37.0 - 2.0 * speed + 1.5 * speed * bounce, 0};
    // Pelvis and shoulders twist against each other. At speed 1 and phase 0 the pelvis is turned
    // by 7 degrees, and the spine and chest take off 8 and 6, leaving the shoulders at -7.
    s.body = {7 * speed * std::cos(2 * kPi * phase), lean, 0};
    s.spine = {-8 * speed * std::cos(2 * kPi * phase), 3 * speed, 0};
    s.chest = {-6 * speed * std::cos(2 * kPi * phase), 2, 0};
    s.head = {0, -lean * 0.8, 0};
    (void)sn;
    for (int side = 0; side < 2; ++side) {
        const double sgn = side ? 1 : -1;
        // The right side repeats the left half a cycle later.
        const double ph = side ? phase + 0.5 : phase;
        const double cc = std::cos(2 * kPi * ph), ss = std::sin(2 * kPi * ph);
        // The foot: planted while it moves back (ss < 0), swung forward and high otherwise.
        const double z = stride * cc;
        const double lift = ss > 0 ? (3 + 14 * speed) * ss : 0;
        s.ankle[side] = {sgn * 3.6, 3.3 + lift, z - (ss > 0 ? 4 * speed * ss : 0)};
        s.knee[side] = {sgn * 0.1, 0, 1};
        s.toesUp[side] = ss > 0 ? -25 * speed * ss : 10 * std::max(0.0, cc);
        s.footYaw[side] = sgn * 4;
        // The arm swings against its leg, the elbow bent, the hand in a loose fist.
        const double swing = -cc; // + forward
        // A faster run carries the hands higher through the bent elbow: the mean wrist height is
        // 42.5 at speed 1 and about 37.2 at speed 0.12.
        const double bend = 0.25 + 0.6 * speed;
        // A hand that swings forward also comes in towards the middle, from 7 inches out to 4.5 at
        // speed 1.
        s.wrist[side] = Vec3{sgn * (7.0 - 2.5 * speed * std::max(0.0, swing)),
                             34 + 10 * bend + 4 * speed * swing, 1 + (7 + 6 * speed) * swing};
        s.elbow[side] = {sgn * 0.3, -0.2, -1};
    }
    // Replaces the left wrist after the loop, so that arm stops swinging while the rest of the
    // stride is unchanged.
    if (gloveUp) s.wrist[0] = Vec3{-5, 50, 13};
    return s;
}

// Throwing (right-handed) towards +z: set, turn, cock, release, follow through.
KeyPose ThrowSet() {
    return BallAtChest(Stand());
}
// Turns the body side-on while the head yaw of -70 takes back nearly all of the trunk's 75, so the
// face stays towards the target. `power` lengthens the stride: the front ankle is at z = 10 for 1.
KeyPose ThrowTurn(double power) {
    KeyPose s;
    s.body = {70, 0, 0};
    s.spine = {5, 0, -4};
    s.head = {-70, 0, 0};
    s.pelvis = {0, 36.4, -2};
    s.ankle[0] = {-3, 3.3, 6 + 4 * power};
    s.ankle[1] = {2, 3.3, -6};
    s.footYaw[0] = 60;
    s.footYaw[1] = 80;
    s.wrist[0] = Vec3{-2, 46, 16};
    s.wrist[1] = Vec3{4, 38, -8};
    s.elbow[0] = {0, -1, 0};
    s.elbow[1] = {1, -0.3, 0};
    s.fingers[0] = Vec3{0, 0.3, 1};
    s.fingers[1] = Vec3{0, -1, -0.3};
    return s;
}
// The shoulders reach their furthest turn here, 60 + 10 + 10 = 80 degrees. The front foot is still
// 3 inches in the air and the throwing hand is behind the body at z = -12.
KeyPose ThrowCock(double power) {
    KeyPose s;
    s.body = {60, -4, 6};
    s.spine = {10, -4, -6};
    s.chest = {10, 0, -4};
    s.head = {-75, 0, 0};
    s.pelvis = {0, 35.5, 2 + 4 * power};
    s.ankle[0] = {-4, 3.3 + 3, 16 + 10 * power};
    s.ankle[1] = {2, 3.3, -6};
    s.footYaw[0] = 30;
    s.footYaw[1] = 80;
    s.wrist[0] = Vec3{-4, 52, 22};
    s.wrist[1] = Vec3{6, 58, -12};
    s.elbow[0] = {0, -1, 0};
    s.elbow[1] = {1, -0.5, -0.4};
    s.fingers[1] = Vec3{0, 1, -0.2};
    s.across[1] = Vec3{0, 0, -1};
    return s;
}
// The trunk has swung from about 80 degrees to -25, which brings the throwing arm through. The
// front ankle is now down at 3.3, while the back one is raised with its toes lowered.
KeyPose ThrowRelease(double power) {
    KeyPose s;
    s.body = {-5, 20, -5};
    s.spine = {-10, 10, 0};
    s.chest = {-10, 8, 0};
    s.head = {10, -30, 0};
    s.pelvis = {0, 34, 8 + 6 * power};
    s.ankle[0] = {-4, 3.3, 18 + 10 * power};
    s.ankle[1] = {4, 6, -8};
    s.toesUp[1] = -35;
    s.footYaw[0] = 20;
    s.footYaw[1] = 40;
    s.wrist[0] = Vec3{-9, 42, 12};
    s.wrist[1] = Vec3{3, 58, 28 + 4 * power};
    s.elbow[0] = {-1, -1, -0.5};
    s.elbow[1] = {1, 0.2, -0.5};
    s.fingers[1] = Vec3{0, 0.5, 1};
    s.across[1] = Vec3{-1, 0, 0};
    return s;
}
// The throwing hand crosses to the left side, at x = -8, and the back foot comes forward. The head
// turns by 20 against the trunk's -35 to keep looking ahead.
KeyPose ThrowFollow(double power) {
    KeyPose s;
    s.body = {-20, 25, 0};
    s.spine = {-10, 15, 0};
    s.chest = {-5, 10, 0};
    s.head = {20, -40, 0};
    s.pelvis = {0, 33, 10 + 6 * power};
    s.ankle[0] = {-4, 3.3, 18 + 10 * power};
    s.ankle[1] = {6, 6, 4 + 6 * power};
    s.toesUp[1] = -30;
    s.footYaw[0] = 10;
    s.wrist[0] = Vec3{-10, 40, 4};
    s.wrist[1] = Vec3{-8, 26, 16};
    s.elbow[1] = {1, 0, -0.2};
    return s;
}

// ---- batting (the batter faces the plate: +z here, the pitcher to his left, -x) ----------------

// The stance: feet along the pitch line, knees bent, the bat up behind the back shoulder.
KeyPose BatStance(int stance) {
    KeyPose s;
    // The stance numbers differ in width, crouch and hand height. Number 1 is the widest and
    // lowest, with the pelvis at 32.9; number 3 stands nearly upright at 36.4 with the hands 5
    // inches higher; number 2 turns 15 degrees and sets the front foot forward.
    const double width = stance == 1 ? 16 : stance == 2 ? 13 : 14;
    const double crouch = stance == 1 ? 4.5 : stance == 3 ? 1.0 : 2.5;
    s.pelvis = {0, 37.4 - crouch, -1};
    s.body = {stance == 2 ? -15.0 : 0.0, 8 + crouch, 0};
    s.spine = {0, 4, 0};
    s.chest = {5, 2, 0};
    // Turns the face to -x, towards the pitcher, while the body stays square to the plate.
    s.head = {-75, -8, 0};
    s.ankle[0] = {-width, 3.3, stance == 2 ? 4.0 : 1.0};
    s.ankle[1] = {width - 2, 3.3, -1};
    s.footYaw[0] = -10;
    s.footYaw[1] = 5;
    s.knee[0] = {-0.3, 0, 1};
    s.knee[1] = {0.3, 0, 1};
    const double high = stance == 3 ? 5 : 0;
    s.grip = Grip{{5, 48 + high, 5}, {0.35, 0.85, -0.4}};
    // Turning by 90 degrees carries -x onto +z. The pose is written facing the plate, and in the
    // finished sequence the pitcher's side is straight ahead.
    s.turn = 90;
    return s;
}

// The load before the pitch: hands back, weight on the back leg, the front foot light.
KeyPose BatSet(int stance) {
    KeyPose s = BatStance(stance);
    // Positive x is away from the pitcher, so this puts the weight over the back foot. The added
    // yaw below turns the hips and, further still, the shoulders the same way.
    s.pelvis.x += 1.5;
    s.body.x += 8;
    s.chest.x += 6;
    s.grip = Grip{{8, stance == 3 ? 52.0 : 48.0, 2}, {0.5, 0.75, -0.45}};
    s.ankle[0].y += 1.5;
    s.toesUp[0] = -10;
    return s;
}

// The swing, frame by frame: stride, hips, hands, contact out in front of the plate,
// extension. t runs 0 (the load) to 1 (extension).
KeyPose BatSwing(double t, double power) {
    // Starts from stance 0 whatever stance the batter held, then replaces most of the body. What
    // carries over is mainly the knees and the 90 degree turn.
    KeyPose s = BatSet(0);
    s.ankle[0] = {-16 - 2 * power, 3.3, 1.5};
    s.toesUp[0] = 0;
    s.footYaw[0] = -30;
    // The hips lead: their turn is complete at t = 0.77, before the hands finish. At contact, t =
    // 0.6, they stand at -58.5 degrees.
    const double hip = -75 * std::min(1.0, t * 1.3);
    s.body = {hip, 8, 0};
    s.spine = {-10 * t, 2, 4 * t};
    s.chest = {-15 * t, 0, 0};
    // The head gives way to the hips a little. It is at -75 at the start and at -50 when t = 1.
    s.head = {-75 - hip * 0.2 + 10 * t, -12, 0};
    s.pelvis = {-3 * t, 34.5 - 1.5 * power * t, -1};
    // The right heel comes up as the hips turn.
    s.toesUp[1] = -25 * t;
    s.ankle[1] = {12, 3.3 + 2 * t, -1};
    s.footYaw[1] = 5 - 60 * t;
    // The hands: from behind the shoulder down into the zone; the barrel lags, then whips.
    const Vec3 grip0{8, 48, 2}, gripContact{-4, 34, 12}, gripEnd{-13, 40, 6};
    const Vec3 dir0{0.5, 0.75, -0.45}, dir1{0.95, 0.1, -0.3}, dirContact{-0.2, -0.05, 1},
        dirEnd{-0.95, 0.15, 0.2};
    Grip g;
    // The path is split at contact, t = 0.6. Both halves meet in gripContact and dirContact, so
    // the bat does not jump there.
    if (t < 0.6) {
        const double u = t / 0.6;
        g.at = Lerp(grip0, gripContact, u);
        // The direction passes through dir1 halfway to contact, at t = 0.3, where the barrel still
        // trails out to the side. The second half of that stretch swings it forward over the
        // plate.
        g.dir = u < 0.5 ? Lerp(dir0, dir1, u * 2) : Lerp(dir1, dirContact, (u - 0.5) * 2);
    } else {
        const double u = (t - 0.6) / 0.4;
        g.at = Lerp(gripContact, gripEnd, u);
        g.dir = Lerp(dirContact, dirEnd, u);
    }
    s.grip = g;
    return s;
}

KeyPose BatFollow(double power) {
    // Keeps the pelvis and front foot from the end of the swing, so the two sequences join there.
    // The bat now points backwards past the shoulder.
    KeyPose s = BatSwing(1, power);
    s.body = {-85, 4, 0};
    s.spine = {-15, 0, 6};
    s.chest = {-20, -6, 0};
    s.head = {5, -8, 0};
    s.ankle[1] = {10, 4.5, 2};
    s.toesUp[1] = -40;
    s.footYaw[1] = -70;
    s.grip = Grip{{-8, 54, -4}, {0.35, 0.2, -0.9}};
    return s;
}

// Squared to bunt: facing the pitcher, bat level across the plate.
KeyPose BatBunt() {
    // Built from the standing defaults and not from a stance, so the 90 degree turn has to be set
    // again below. Without it a blend from the stance would rotate the whole batter.
    KeyPose s;
    s.pelvis = {0, 33.5, 0};
    s.body = {-70, 10, 0};
    s.spine = {0, 8, 0};
    s.head = {-5, -12, 0};
    s.ankle[0] = {-8, 3.3, 8};
    s.ankle[1] = {9, 3.3, 6};
    s.footYaw[0] = -60;
    s.footYaw[1] = -60;
    // Before the turn, z runs across the plate, so a direction of mostly z holds the bat over it,
    // with the barrel slightly raised.
    s.grip = Grip{{-4, 40, 12}, {0.15, 0.2, 1}};
    s.turn = 90;
    return s;
}

// A batter out of the box, the bat down in the bat hand.
KeyPose BatterRelaxed() {
    // Has no grip, so the arms are placed separately: the left by this target, the right hanging.
    // The turn matches the batting stances, which keeps the feet from spinning when the two are
    // blended.
    KeyPose s = StandBreath();
    s.wrist[0] = Vec3{-7, 35, 6};
    s.fingers[0] = Vec3{0, -0.6, 1};
    s.across[0] = Vec3{0.3, -1, 0.3};
    s.turn = 90;
    return s;
}

// ---- pitching --------------------------------------------------------------------------------

KeyPose PitcherSet() {
    KeyPose s = BallAtChest(Stand());
    s.ankle[0] = {-5, 3.3, 4};
    s.ankle[1] = {5, 3.3, -2};
    // The body opens 20 degrees and the head takes the same amount back, so the face stays towards
    // the plate.
    s.body = {20, 0, 0};
    s.head = {-20, 0, 0};
    return s;
}

// The delivery towards +z: rocker, leg kick, stride, release, follow-through. t from 0 to 1.
KeyPose Delivery(double t) {
    if (t < 0.35) { // the leg lift: turn side-on, knee up, hands together
        const double u = t / 0.35;
        KeyPose s = PitcherSet();
        s.body = {20 + 60 * u, -3 * u, 0};
        s.head = {-20 - 55 * u, 0, 0};
        s.ankle[1] = {2, 3.3, -2};
        s.footYaw[1] = 80 * u;
        // The front ankle climbs from 3.3 to 21.3 and ends at (0, 21.3, 2), the point from which
        // the stride below starts.
        s.ankle[0] = {-3 + 3 * u, 3.3 + 18 * u, 4 - 2 * u};
        s.knee[0] = {0, 1, 1};
        s.toesUp[0] = -30 * u;
        s.wrist[0] = Vec3{-1, 47 + 3 * u, 9};
        s.wrist[1] = Vec3{1.5, 46 + 3 * u, 8};
        return s;
    }
    if (t < 0.7) { // stride and arm cocking
        const double u = (t - 0.35) / 0.35;
        // Borrows the cocked throw for the trunk and arms, and then sets the front foot and pelvis
        // for the longer stride of a pitch.
        KeyPose s = ThrowCock(1.4);
        s.ankle[0] = Lerp({0, 21.3, 2}, {-4, 3.3, 30}, u);
        s.pelvis.z = 2 + 8 * u;
        s.pelvis.y = 36 - 2 * u;
        return s;
    }
    // From here on the pose is constant and not a function of t. The callers end their series at t
    // = 0.78, which falls in this interval and so puts the release pose on their last step.
    if (t < 0.8) return ThrowRelease(1.5);
    return ThrowFollow(1.5);
}

// ---- umpires ---------------------------------------------------------------------------------

KeyPose UmpireStand() {
    KeyPose s = Stand();
    // Both hands are clasped behind the back, hence the negative z and the elbows out to the
    // sides.
    s.wrist[0] = Vec3{-3, 38, -5};
    s.wrist[1] = Vec3{3, 38, -5};
    s.elbow[0] = {-1, 0, 0.3};
    s.elbow[1] = {1, 0, 0.3};
    s.ankle[0] = {-6, 3.3, 0};
    s.ankle[1] = {6, 3.3, 0};
    return s;
}
KeyPose UmpireCrouch() {
    // Reuses the hands on the knees, with a lower pelvis, wider feet and a head tipped further
    // back to look ahead from the deeper lean.
    KeyPose s = HandsOnKnees();
    s.pelvis = {0, 28, -4};
    s.ankle[0] = {-11, 3.3, -2};
    s.ankle[1] = {11, 3.3, -4};
    s.body = {0, 25, 0};
    s.head = {0, -45, 0};
    return s;
}
// `punch` raises the right hand from 54 to 66 while drawing it nearer the body, and turns the
// trunk up to 15 degrees to the left. A small value serves as the wind-up of the full signal.
KeyPose UmpireOut(double punch) {
    KeyPose s = UmpireStand();
    s.body = {-15 * punch, 0, 0};
    s.wrist[0] = Vec3{-5, 40, 4};
    s.wrist[1] = Vec3{9, 54 + 12 * punch, 6 - 4 * punch};
    s.elbow[1] = {1, -0.2, 0};
    s.fingers[1] = Vec3{0, 1, 0.2};
    s.across[1] = Vec3{0, 0, -1};
    return s;
}
// The two arguments are independent. `spread` carries the wrists from 6 to 28 inches out on each
// side, and `low` drops the pelvis by 4 and leans the trunk forward for the more emphatic call.
KeyPose UmpireSafe(double spread, double low) {
    KeyPose s = UmpireStand();
    s.pelvis.y -= 4 * low;
    s.body = {0, 15 * low, 0};
    s.ankle[0] = {-9, 3.3, 0};
    s.ankle[1] = {9, 3.3, 0};
    s.wrist[0] = Vec3{-6 - 22 * spread, 48 - 4 * low, 10 - 6 * spread};
    s.wrist[1] = Vec3{6 + 22 * spread, 48 - 4 * low, 10 - 6 * spread};
    s.elbow[0] = {0, -1, -0.2};
    s.elbow[1] = {0, -1, -0.2};
    s.fingers[0] = Vec3{-1, 0, 0.2};
    s.fingers[1] = Vec3{1, 0, 0.2};
    s.across[0] = s.across[1] = Vec3{0, 0, 1};
    return s;
}

// ---- runners ---------------------------------------------------------------------------------

// Sliding feet first: leaning back, the lead leg out straight, the other tucked.
KeyPose Slide() {
    KeyPose s;
    s.pelvis = {0, 8, 0};
    // The pelvis leans back 70 degrees, and the spine, chest and head bring back 15, 10 and 25, so
    // the face is only 20 degrees back from upright.
    s.body = {0, -70, 0};
    s.spine = {0, 15, 0};
    s.chest = {0, 10, 0};
    s.head = {0, 25, 0};
    s.ankle[0] = {-3, 5, 32};
    s.ankle[1] = {5, 3.5, 14};
    s.knee[1] = {0.5, 1, 0};
    s.toesUp[0] = 40;
    s.wrist[0] = Vec3{-10, 26, 0};
    s.wrist[1] = Vec3{10, 26, 0};
    return s;
}
// Diving head first: face down, arms reaching out in front.
KeyPose HeadFirst() {
    KeyPose s;
    s.pelvis = {0, 7, 0};
    s.body = {0, 85, 0};
    s.head = {0, -60, 0};
    s.ankle[0] = {-6, 6, -30};
    s.ankle[1] = {6, 7, -30};
    // The front of a prone body faces the floor, so the knees have to point down for the legs to
    // bend the right way.
    s.knee[0] = s.knee[1] = {0, -1, 0};
    // Foot angles are measured in the body frame and not against the shin. A value near zero would
    // leave the toes pointing forward, under the body.
    s.toesUp[0] = s.toesUp[1] = -80;
    s.wrist[0] = Vec3{-5, 8, 28};
    s.wrist[1] = Vec3{5, 8, 28};
    s.elbow[0] = {-1, 1, 0};
    s.elbow[1] = {1, 1, 0};
    s.fingers[0] = s.fingers[1] = Vec3{0, 0, 1};
    return s;
}

// A sidearm release: the arm comes round at shoulder height.
KeyPose ThrowSide(double power) {
    // Keeps the legs, glove and stride of the overhand release. The trunk tilts towards the left
    // and the throwing hand is further out and lower, at 46 instead of 58.
    KeyPose s = ThrowRelease(power);
    s.body = {0, 12, 10};
    s.spine = {-15, 8, 8};
    s.wrist[1] = Vec3{12, 46, 20};
    s.elbow[1] = {1, 0.3, -0.3};
    s.fingers[1] = Vec3{0.3, 0, 1};
    s.across[1] = Vec3{0, 1, 0};
    return s;
}

// An underhand toss: the ball swung up from low at the side.
KeyPose Toss(double t) {
    KeyPose s = Ready(0.6);
    // The hand passes from behind the hip to in front of the chest. At t = 0.7, which the toss
    // uses for its release, it is at (3.8, 38.6, 13).
    s.wrist[1] = Lerp(Vec3{8, 26, -8}, Vec3{2, 44, 22}, t);
    s.elbow[1] = {1, -1, 0};
    s.fingers[1] = Vec3{0, t > 0.5 ? 0.4 : -0.6, 1};
    s.across[1] = Vec3{-1, 0, 0};
    s.wrist[0] = Vec3{-8, 34, 8};
    s.ankle[0] = {-7, 3.3, 6 * t};
    return s;
}

// The catcher's crouch: heels under him, glove out as a target.
KeyPose CatcherCrouch(double glove = 0) {
    KeyPose s;
    s.pelvis = {0, 19, -3};
    s.body = {0, 10, 0};
    s.spine = {0, 8, 0};
    s.head = {0, -22, 0};
    // The ankles are higher than the usual 3.3 because the toes point down by 30 degrees, which
    // raises the heels.
    s.ankle[0] = {-11, 5, 2};
    s.ankle[1] = {11, 5, 1};
    s.toesUp[0] = s.toesUp[1] = -30;
    s.footYaw[0] = -25;
    s.footYaw[1] = 25;
    s.knee[0] = {-0.6, 0.3, 1};
    s.knee[1] = {0.6, 0.3, 1};
    // `glove` from 0 to 1 lifts the mitt by 4 inches and moves it 2 to the right, while the body
    // stays still.
    s.wrist[0] = Vec3{-3 + 2 * glove, 28 + 4 * glove, 15};
    s.elbow[0] = {-1, -0.5, 0};
    s.fingers[0] = Vec3{0.2, 1, 0.4};
    s.across[0] = Vec3{1, 0, 0};
    s.wrist[1] = Vec3{7, 22, 4};
    s.elbow[1] = {1, 0, -0.5};
    return s;
}

// Sitting on the ground, leaning back on the hands.
KeyPose Sitting() {
    KeyPose s;
    s.pelvis = {0, 6, -4};
    s.body = {0, -50, 0};
    s.spine = {0, 10, 0};
    s.chest = {0, 10, 0};
    s.head = {0, 20, 0};
    s.ankle[0] = {-8, 3.3, 26};
    s.ankle[1] = {7, 3.3, 22};
    s.knee[0] = s.knee[1] = {0, 1, 0.3};
    // The wrists are set beside and behind the hips with the fingers pointing back. Grounding then
    // settles the body on whichever part is lowest.
    s.wrist[0] = Vec3{-9, 4, -14};
    s.wrist[1] = Vec3{9, 4, -14};
    s.fingers[0] = s.fingers[1] = Vec3{0, -0.3, -1};
    return s;
}

// On hands and knees.
KeyPose Kneeling() {
    KeyPose s;
    s.pelvis = {0, 24, -6};
    // The trunk is tipped 75 degrees, close to level, and the head is bent back by 50. The ankles
    // trail behind the pelvis so that the shins lie along the ground.
    s.body = {0, 75, 0};
    s.head = {0, -50, 0};
    s.ankle[0] = {-5, 4, -22};
    s.ankle[1] = {5, 4, -22};
    s.knee[0] = s.knee[1] = {0, -0.4, 1};
    s.toesUp[0] = s.toesUp[1] = -80;
    s.wrist[0] = Vec3{-7, 3, 14};
    s.wrist[1] = Vec3{7, 3, 14};
    s.fingers[0] = s.fingers[1] = Vec3{0, -0.2, 1};
    return s;
}

// One knee down, ready to rise.
KeyPose OneKnee() {
    KeyPose s;
    s.pelvis = {0, 22, 0};
    s.body = {0, 10, 0};
    s.ankle[0] = {-5, 3.3, 14};
    // The right foot trails with its toes down and its knee pointing down, while the left foot
    // stands flat in front. The body can pass from here to standing by blending alone.
    s.ankle[1] = {5, 4, -14};
    s.toesUp[1] = -70;
    s.knee[1] = {0, -0.6, 1};
    s.wrist[0] = Vec3{-5, 22, 16};
    s.wrist[1] = Vec3{8, 24, 2};
    return s;
}

// Both arms high.
KeyPose ArmsUp(KeyPose s, double open = 1) {
    // `open` spreads the hands: 1 puts them 14 inches out on each side and 0.2 about 9. Negative
    // values bring them together overhead, 5 inches out at -0.5.
    s.wrist[0] = Vec3{-8 - 6 * open, 78, 4};
    s.wrist[1] = Vec3{8 + 6 * open, 78, 4};
    s.elbow[0] = {-1, 0, -0.3};
    s.elbow[1] = {1, 0, -0.3};
    s.fingers[0] = s.fingers[1] = Vec3{0, 1, 0.1};
    return s;
}

// The right hand to a point (the cap, the brow, the belt), the left hanging.
KeyPose RightHandTo(KeyPose s, Vec3 at, Vec3 fingers = {-0.5, 0.5, 0.3}) {
    // Changes only the right arm, so whatever the given pose does with the left one remains.
    s.wrist[1] = at;
    s.elbow[1] = {1, -0.5, -0.3};
    s.fingers[1] = fingers;
    s.across[1] = Vec3{0, 0, 1};
    return s;
}

// A lead off a base, turned to face the infield: sideways shuffle to step along z.
KeyPose LeadAt(double z, double spread) {
    KeyPose s = Ready(0.55);
    s.pelvis.z = z;
    s.ankle[0] = {-9 - 3 * spread, 3.3, 1};
    s.ankle[1] = {9 + 1 * spread, 3.3, 0};
    s.wrist[0] = Vec3{-12, 33, 8};
    s.wrist[1] = Vec3{12, 33, 8};
    s.fingers[0] = s.fingers[1] = Vec3{0, -1, 0.4};
    s.turn = -90;
    // The turn is about the figure's place: the shuffle runs along the way he leads.
    s.pelvis = {z, s.pelvis.y, 0};
    // The ankles are targets in the body frame and must be moved with the pelvis, or the legs
    // would be left reaching back to the old place.
    s.ankle[0].x += z;
    s.ankle[1].x += z;
    return s;
}

// ---- sequence making -------------------------------------------------------------------------

struct Key {
    int frame;
    Pose pose;
};

// The limbs are solved here, once for each key. Make then blends finished poses and does not see
// the wrist and ankle targets.
Key K(int frame, const KeyPose &s) {
    return {frame, Build(s)};
}

// Slope 0 at both ends, so a motion stops gently at each key. A quarter of the way gives 0.156 and
// halfway gives 0.5.
double Ease(double t) {
    return t * t * (3 - 2 * t);
}

// Frames blended from keys (eased, or linear for cycles); after the last key the pose holds.
// A moving sequence turns the pelvis's way over the ground into travel steps: whole field
// units (multiples of 4 quarter units), none on frames 0 and 1, the header their sum.
MotionSequenceDescription Make(uint16_t rate, uint16_t flags, int frames, std::vector<Key> keys,
                               bool linear = false, int16_t gaitTravel = 0) {
    // Needs at least one key, with frames in ascending order. First the poses of all frames are
    // blended, then they are converted to the file's integers, since travel steps need the
    // position of the first frame.
    MotionSequenceDescription q;
    q.rate = rate;
    q.flags = flags;
    q.jointCount = kJoints;
    std::vector<Pose> poses;
    for (int f = 0; f < frames; ++f) {
        size_t i = 0;
        // Finds the last key at or before this frame. If two keys share a frame the later one
        // wins, and the divisor below cannot be 0 because the next key lies strictly after f.
        while (i + 1 < keys.size() && keys[i + 1].frame <= f)
            ++i;
        // On a key, before the first key or past the last one the pose is used as it stands.
        if (i + 1 >= keys.size() || f <= keys[i].frame) {
            poses.push_back(keys[i].pose);
            continue;
        }
        // With keys on frames 0 and 12, frame 3 gives t = 0.25, which easing lowers to 0.156.
        const double t = double(f - keys[i].frame) / double(keys[i + 1].frame - keys[i].frame);
        poses.push_back(Blend(keys[i].pose, keys[i + 1].pose, linear ? t : Ease(t)));
    }
    int32_t first[2] = {0, 0}, before[2] = {0, 0};
    for (int f = 0; f < frames; ++f) {
        // The layout is the root triple followed by three angles for each joint, 63 values in all.
        std::vector<int16_t> v(3 + 3 * kJoints);
        int16_t angles[kJoints][3];
        FileAngles(poses[size_t(f)], angles);
        FileRoot(poses[size_t(f)], v.data());
        for (int j = 0; j < kJoints; ++j)
            for (int k = 0; k < 3; ++k)
                v[size_t(3 + 3 * j + k)] = angles[j][k];
        if (flags & MOVE) {
            if (f == 0) first[0] = v[0], first[1] = v[2];
            int32_t so[2] = {0, 0}; // travel so far, whole field units
            if (f >= 2) {
                // Rounds the distance since the first frame and not the single step, so rounding
                // errors do not add up. Distances of 5, 10 and 15 become 4, 12 and 16, written as
                // steps of 4, 8 and 4.
                so[0] = 4 * int32_t(std::lround((v[0] - first[0]) / 4.0));
                so[1] = 4 * int32_t(std::lround((v[2] - first[1]) / 4.0));
            }
            // Replaces the absolute position by the step. The height in v[1] stays absolute, and
            // the steps add up to the last rounded distance.
            v[0] = int16_t(so[0] - before[0]);
            v[2] = int16_t(so[1] - before[1]);
            before[0] = so[0], before[1] = so[1];
            q.travelX = int16_t(q.travelX + v[0]);
            q.travelZ = int16_t(q.travelZ + v[2]);
        }
        q.frames.push_back(std::move(v));
    }
    // A sequence that stays in place has no steps to sum, so its stride is taken from the
    // argument. For a moving one the argument is ignored.
    if (!(flags & MOVE)) q.travelZ = gaitTravel;
    return q;
}

// A cycle of `frames` through keys at even phases; the last key is the first again.
MotionSequenceDescription Cycle(uint16_t rate, uint16_t flags, int frames, KeyPose (*at)(double),
                                int16_t stridePerCycle) {
    std::vector<Key> keys;
    const int steps = 8;
    // The ninth key repeats phase 0 on the frame just past the end. It is not emitted itself, but
    // the last frames blend towards it, so the loop closes without a doubled frame. With 20 frames
    // the keys fall on 0, 2, 5, 7, 10, 12, 15, 17 and 20.
    for (int k = 0; k <= steps; ++k)
        keys.push_back(K(frames * k / steps, at(double(k % steps) / steps)));
    // Linear blending, because easing would bring the legs to a halt at all eight keys.
    return Make(rate, flags, frames, keys, true, stridePerCycle);
}

// A cycle's travel (two steps, flight included) in quarter field units, from feet.
int16_t CycleTravel(double feet) {
    // Rounding before the factor of 4 keeps the result a whole number of field units: 13 feet give
    // 832.
    return int16_t(4 * std::lround(feet * 16.0)); // 16 field units a foot, 4 quarters each
}

} // namespace

namespace {

KeyPose SwingAt(double t, double power) {
    // Holds t at 1, so rounding in the caller's fraction cannot run past the end of the swing.
    return BatSwing(std::min(1.0, t), power);
}

// A walk forward over `inches` in `frames` (moving sequences carry the figure by it).
std::vector<Key> WalkKeys(int frames, double inches, double speed, bool bat) {
    std::vector<Key> keys;
    const int steps = 8;
    // The steps take up all but the last few frames, which are left for coming to a stand. With 40
    // frames the eight keys run from 5 to 35, and the final pose is on 39.
    const int walking = frames - 6;
    keys.push_back(K(0, Stand()));
    // A second standing key on frame 1, because Make writes no travel on the first two frames and
    // movement there would appear as a jump on frame 2.
    keys.push_back(K(1, Stand()));
    for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        // Two complete run cycles over the distance. Successive keys are a quarter of a cycle
        // apart, and the last one is again at phase 0.
        KeyPose p = Run(t * 2, speed);
        // The pelvis, ankles and wrists are separate targets, so each has to be moved by the
        // distance covered.
        p.pelvis.z += inches * t;
        p.ankle[0].z += inches * t;
        p.ankle[1].z += inches * t;
        if (p.wrist[0]) p.wrist[0]->z += inches * t;
        if (p.wrist[1]) p.wrist[1]->z += inches * t;
        if (bat) {
            p.wrist[0] = Vec3{-8, 34, 4 + inches * t};
            p.fingers[0] = Vec3{0, -0.5, 1};
            p.across[0] = Vec3{0, 1, 0.3};
        }
        keys.push_back(K(1 + walking * k / steps, p));
    }
    // The arms of this pose hang from the shoulders and follow the pelvis by themselves, so only
    // the pelvis and ankles are moved.
    KeyPose last = Stand();
    last.pelvis.z += inches;
    last.ankle[0].z += inches;
    last.ankle[1].z += inches;
    keys.push_back(K(frames - 1, last));
    return keys;
}

// The batter's idles: each starts and ends in his stance.
enum class Idle { Waggle, Tap, Helmet, Stretch, Coach };

MotionSequenceDescription BatterIdle(int stance, Idle kind) {
    const KeyPose st = BatStance(stance);
    const uint16_t flags = JIT | BAT;
    switch (kind) {
    case Idle::Waggle: {
        std::vector<Key> keys{K(0, st)};
        for (int k = 1; k <= 4; ++k) {
            // Starts from the stance for each key, so the offsets alternate round it and do not
            // build up. Odd keys push the barrel one way and even keys the other.
            KeyPose p = st;
            p.grip->dir =
                p.grip->dir + Vec3{0.25 * ((k & 1) ? 1 : -1), 0, 0.2 * ((k & 1) ? -1 : 1)};
            p.grip->at.x += (k & 1) ? 1.0 : -1.0;
            keys.push_back(K(8 * k, p));
        }
        keys.push_back(K(44, st));
        return Make(300, flags, 45, keys);
    }
    case Idle::Tap: {
        // The bat is brought down in front, and the lower keys alternate with a slightly steeper
        // direction to make two taps. The trunk leans by 10 more degrees and the head returns
        // them.
        KeyPose down = st;
        down.grip = Grip{{-2, 34, 12}, {0.2, -0.55, 1}};
        down.body.y += 10;
        down.head.y -= 10;
        KeyPose tap = down;
        tap.grip->dir = Vec3{0.2, -0.75, 1};
        return Make(
            300, flags, 48,
            {K(0, st), K(12, down), K(17, tap), K(22, down), K(27, tap), K(32, down), K(47, st)});
    }
    case Idle::Helmet: {
        KeyPose relaxed = BatterRelaxed();
        KeyPose helmet = RightHandTo(relaxed, {6, 64, 4});
        helmet.turn = 0;
        helmet = RightHandTo(BatterRelaxed(), {4, 65, 3});
        // The two equal keys on 22 and 30 hold the hand at the helmet. Passing through the relaxed
        // pose on both sides lets go of the bat grip and takes it up again.
        return Make(
            300, flags, 56,
            {K(0, st), K(12, relaxed), K(22, helmet), K(30, helmet), K(40, relaxed), K(55, st)});
    }
    case Idle::Stretch: {
        // The bat is held level overhead while the spine rolls 8 degrees to one side and then to
        // the other.
        KeyPose up = st;
        up.grip = Grip{{-10, 60, -4}, {1, 0.05, 0}};
        up.body.y = 0;
        up.spine = {0, -5, 8};
        KeyPose other = up;
        other.spine = {0, -5, -8};
        return Make(300, flags, 60, {K(0, st), K(14, up), K(26, other), K(38, up), K(59, st)});
    }
    case Idle::Coach: {
        KeyPose look = st;
        // The head goes 30 degrees beyond the stance's usual -75, and the bat is lowered while he
        // looks.
        look.head = {-105, -5, 0};
        look.grip->at = look.grip->at + Vec3{0, -6, 2};
        return Make(300, flags, 50, {K(0, st), K(10, look), K(36, look), K(49, st)});
    }
    }
    // Reached only for a value outside the enum; one frame of the stance is still a valid
    // sequence.
    return Make(300, flags, 1, {K(0, st)});
}

// Hit by the pitch: a hurt reaction; the bat is dropped and he walks off towards first base.
MotionSequenceDescription HitByPitch(int variant) {
    const KeyPose st = BatStance(0);
    KeyPose flinch = BatterRelaxed();
    flinch.body = {-40, -10, 0};
    flinch.wrist[0] = Vec3{-6, 52, 4};
    flinch.wrist[1] = Vec3{2, 46, 8};
    // The right hand reaches across to the left arm. Four of the variants can end through standing
    // poses because this one and `away` both have the figure upright.
    KeyPose hurt = RightHandTo(BatterRelaxed(), {-8, 50, 2});
    KeyPose away = Stand();
    away.turn = 45; // towards first base
    // All variants share this first key, so the reaction starts from the stance whichever one is
    // picked.
    std::vector<Key> keys{K(0, st)};
    switch (variant) {
    case 0: // the arm: he grabs it
        keys.insert(keys.end(), {K(5, flinch), K(14, hurt), K(30, hurt), K(49, away)});
        break;
    case 1: { // the back: arches and staggers
        KeyPose arch = BatterRelaxed();
        arch.body = {0, -18, 0};
        arch.chest = {0, -12, 0};
        arch.wrist[0] = Vec3{-12, 40, -8};
        arch.wrist[1] = Vec3{12, 40, -8};
        keys.insert(keys.end(), {K(5, arch), K(16, hurt), K(30, hurt), K(49, away)});
        break;
    }
    case 2: { // the leg: he hops
        KeyPose hop = BatterRelaxed();
        hop.ankle[0].y = 12;
        // The foot is drawn up to 12 and the whole body raised by 3 after grounding, so neither
        // foot touches the floor at the top of the hop.
        hop.lift = 3;
        hop.ground = true;
        keys.insert(keys.end(), {K(6, hop), K(12, BatterRelaxed()), K(18, hop),
                                 K(28, BatterRelaxed()), K(49, away)});
        break;
    }
    case 3: { // spins away
        KeyPose spin = BatterRelaxed();
        // The turn goes from the batter's 90 to 200 and back to 90. The difference of 110 is under
        // half a turn, so the blend takes it in the direction written.
        spin.turn = 200;
        spin.body = {0, 20, 0};
        keys.insert(keys.end(), {K(8, flinch), K(18, spin), K(30, hurt), K(49, away)});
        break;
    }
    // Also catches numbers above 4; GameSequences passes 0 to 4.
    default: { // goes down and gets up
        KeyPose down = Kneeling();
        down.turn = 90;
        KeyPose knee = OneKnee();
        knee.turn = 90;
        keys.insert(keys.end(), {K(6, flinch), K(16, down), K(34, down), K(46, knee), K(59, away)});
        break;
    }
    }
    // The length follows the last key: 50 frames for variants 0 to 3 and 60 for the fall.
    const int frames = keys.back().frame + 1;
    return Make(300, 0, frames, keys);
}

} // namespace

std::vector<MotionSequenceDescription> GameSequences() {
    std::vector<MotionSequenceDescription> seq(140);
    const uint16_t rate = 300;
    const KeyPose stand = Stand(), breath = StandBreath();
    // Fills all slots with one standing frame first, so a number that receives no motion below
    // still holds a valid sequence.
    for (MotionSequenceDescription &q : seq)
        q = Make(rate, 0, 1, {K(0, stand)});
    // Moves into the second pose over two thirds of the frames and stays there. With 16 frames the
    // pose is reached on 10 and held to 15.
    auto hold = [&](int frames, uint16_t flags, const KeyPose &from, const KeyPose &to) {
        return Make(rate, flags, frames, {K(0, from), K(frames * 2 / 3, to), K(frames - 1, to)});
    };

    // ---- stands, ready poses, fidgets ----
    seq[SEQ_STAND] = Make(rate, JIT, 24, {K(0, stand), K(12, breath), K(23, stand)});
    seq[SEQ_READY] = hold(16, JIT, stand, Ready(1));
    seq[SEQ_STAND_ALERT] = hold(20, JIT, stand, Ready(0.4));
    seq[SEQ_READY_ALT] = Make(rate, JIT, 24,
                              {K(0, stand), K(10, Ready(0.9)),
                               K(16,
                                 [] {
                                     KeyPose p = Ready(0.8);
                                     // Moves the weight 1.5 inches to the right, which gives the
                                     // crouch a small sway before it settles.
                                     p.pelvis.x = 1.5;
                                     return p;
                                 }()),
                               K(23, Ready(0.8))});
    seq[SEQ_READY_STANCE] =
        Make(rate, JIT, 30, {K(0, stand), K(12, HandsOnKnees()), K(24, Ready(1)), K(29, Ready(1))});
    seq[SEQ_PREPITCH] = Make(
        rate, 0, 40, {K(0, stand), K(12, HandsOnKnees()), K(30, HandsOnKnees()), K(39, Ready(1))});
    {
        // Two keys with the same pose make a pause in the middle: the hand stays at the cap from
        // frame 12 to 20.
        KeyPose cap = RightHandTo(stand, {4, 68, 5});
        KeyPose shift = breath;
        shift.pelvis.x = 2;
        shift.body.z = -4;
        seq[SEQ_FIDGET] =
            Make(rate, 0, 60,
                 {K(0, stand), K(12, cap), K(20, cap), K(30, stand), K(42, shift), K(59, stand)});
    }
    seq[SEQ_GATHER] = [&] {
        // Two arm positions 9 inches apart in hand spacing alternate every 4 frames, which makes
        // three claps.
        KeyPose clapOpen = stand, clap = stand;
        clapOpen.wrist[0] = Vec3{-6, 46, 12};
        clapOpen.wrist[1] = Vec3{6, 46, 12};
        clap.wrist[0] = Vec3{-1.5, 46, 13};
        clap.wrist[1] = Vec3{1.5, 46, 13};
        clapOpen.fingers[0] = clap.fingers[0] = Vec3{0.3, 0.6, 1};
        clapOpen.fingers[1] = clap.fingers[1] = Vec3{-0.3, 0.6, 1};
        clapOpen.across[0] = clap.across[0] = Vec3{0, 1, 0};
        clapOpen.across[1] = clap.across[1] = Vec3{0, 1, 0};
        return Make(rate, JIT, 40,
                    {K(0, stand), K(8, clapOpen), K(12, clap), K(16, clapOpen), K(20, clap),
                     K(24, clapOpen), K(28, clap), K(39, stand)});
    }();
    seq[SEQ_CELEBRATE_JUMP] = [&] {
        KeyPose crouch = Ready(1.1), up = ArmsUp(stand, 0.5), pump = ArmsUp(stand, 0.2);
        up.lift = 10;
        // The ankle targets are raised to tuck the legs. Grounding alone would put the feet back
        // on the floor, so the height of the jump comes from `lift`.
        up.ankle[0].y = up.ankle[1].y = 8;
        pump.wrist[0] = Vec3{-10, 60, 6};
        return Make(rate, 0, 50,
                    {K(0, stand), K(8, crouch), K(15, up), K(24, Ready(0.6)), K(32, pump),
                     K(40, ArmsUp(stand, 0.2)), K(49, stand)});
    }();
    seq[SEQ_CELEBRATE_WAVE] = [&] {
        KeyPose a = ArmsUp(stand, 1), b = ArmsUp(stand, 1);
        // Both wrists move the same way in each pose, so the raised arms sway together instead of
        // opening and closing. The pointers are valid because ArmsUp sets both wrists.
        a.wrist[0]->x -= 6;
        a.wrist[1]->x -= 6;
        b.wrist[0]->x += 6;
        b.wrist[1]->x += 6;
        return Make(rate, 0, 60,
                    {K(0, stand), K(10, a), K(20, b), K(30, a), K(40, b), K(59, stand)});
    }();

    // ---- run gaits (looping; the play code moves the runner; tz is a cycle's stride) ----
    seq[SEQ_RUN] = Cycle(
        rate, LOOP, 20, [](double p) { return Run(p, 1.0); }, CycleTravel(13));
    // The gaits share one pose function and differ in speed, frame count and stride. The lambda
    // fixes the speed because Cycle takes a plain function of the phase.
    seq[SEQ_RUN_CHASE] = Cycle(
        rate, LOOP, 20, [](double p) { return Run(p, 0.9); }, CycleTravel(12));
    seq[SEQ_RUN_GLOVE] = Cycle(
        rate, LOOP, 20, [](double p) { return Run(p, 0.85, true); }, CycleTravel(11.5));
    seq[SEQ_RUN_TROT] = Cycle(
        rate, LOOP, 24, [](double p) { return Run(p, 0.45); }, CycleTravel(9));
    seq[SEQ_JOG] = Cycle(
        rate, LOOP, 24, [](double p) { return Run(p, 0.3); }, CycleTravel(7.5));
    seq[SEQ_WALK] = Cycle(
        rate, LOOP, 32, [](double p) { return Run(p, 0.12); }, CycleTravel(5));

    // ---- catches ----
    seq[SEQ_CATCH_LOW] =
        Make(rate, 0, 20,
             {K(0, Ready(0.8)), K(8, Catch(Ready(0.8), 12, 0, 18)),
              K(13, Catch(Ready(0.8), 13, 0, 16)), K(19, BallAtChest(Ready(0.5)))});
    // The same catch in fewer frames, with the glove on the ball by frame 5. A height of 10 is
    // below 25, so Catch adds its bend to the crouch.
    seq[SEQ_CATCH_LOW_FAST] =
        Make(rate, 0, 16,
             {K(0, Ready(0.8)), K(5, Catch(Ready(0.9), 10, -2, 18)),
              K(10, Catch(Ready(0.9), 11, -2, 16)), K(15, BallAtChest(Ready(0.6)))});
    seq[SEQ_CATCH_HIGH] = Make(rate, 0, 20,
                               {K(0, Ready(0.5)), K(7, Catch(stand, 80, 0, 10)),
                                K(12, Catch(stand, 78, 0, 9)), K(19, BallAtChest(stand))});
    // The glove key sits on the shared constant, which must stay between 0 and 9 so that the keys
    // remain in order.
    seq[SEQ_RECEIVE] = Make(rate, 0, 16,
                            {K(0, Ready(0.5)), K(kReceiveGloveFrame, Catch(stand, 50, 0, 15)),
                             K(9, Catch(stand, 49, 0, 13)), K(15, BallAtChest(stand))});
    seq[SEQ_CATCH_RUNNING_HIGH] = Make(rate, 0, 24,
                                       {K(0, Run(0, 0.8)), K(6, Catch(Run(0.5, 0.6), 70, 0, 14)),
                                        K(11, Catch(Run(0.75, 0.5), 80, 0, 12)), K(17, Run(0, 0.4)),
                                        K(23, BallAtChest(stand))});
    // The two catch heights fall on either side of 25: the hand merely lowers at 30, and the body
    // bends as well at 18. The legs keep the phases of the run underneath.
    seq[SEQ_CATCH_RUNNING_LOW] = Make(rate, 0, 24,
                                      {K(0, Run(0, 0.8)), K(6, Catch(Run(0.5, 0.6), 30, 0, 16)),
                                       K(11, Catch(Run(0.75, 0.6), 18, 0, 20)), K(17, Run(0, 0.4)),
                                       K(23, BallAtChest(stand))});
    seq[SEQ_RUNNER_STOP] = [&] {
        KeyPose brake = stand;
        // Leaning back with one foot well ahead of the pelvis reads as braking. The catch is then
        // laid over the same legs, so only the arms change between those keys.
        brake.body = {0, -6, 0};
        brake.ankle[0] = {-5, 3.3, 14};
        brake.ankle[1] = {5, 3.3, -6};
        KeyPose mid = Catch(brake, 44, 0, 14);
        return Make(rate, 0, 24,
                    {K(0, Run(0, 1)), K(4, Run(0.25, 0.6)), K(kRunningCatchFrame, brake),
                     K(11, mid), K(16, Catch(stand, 44, 0, 12)), K(23, BallAtChest(stand))});
    }();
    {
        // `top` is a copy made before the launch gets its lift, so the two differ in height and
        // legs but share the raised arms.
        KeyPose crouch = Ready(1.2), launch = ArmsUp(stand, 0.2), top = launch;
        launch.lift = 8;
        launch.ankle[0].y = launch.ankle[1].y = 6;
        top.lift = 22;
        top.ankle[0] = {-3, 8, 2};
        top.ankle[1] = {5, 12, -3};
        top.wrist[0] = Vec3{-3, 86, 6};
        KeyPose top2 = top;
        // Between the two top keys the body sinks by 2 inches, so the hang in the air is not quite
        // still. Both constants have to lie between 12 and 34.
        top2.lift = 20;
        seq[SEQ_LEAP] = Make(rate, 0, 40,
                             {K(0, Ready(0.6)), K(8, crouch), K(12, launch), K(kLeapTopFirst, top),
                              K(kLeapTopLast, top2), K(34, Ready(1)), K(39, stand)});
        KeyPose small = top;
        small.lift = 12;
        small.wrist[0] = Vec3{-3, 82, 8};
        seq[SEQ_JUMP] = Make(rate, 0, 30,
                             {K(0, Ready(0.6)), K(6, crouch), K(12, small), K(16, small),
                              K(22, Ready(1)), K(29, stand)});
    }
    seq[SEQ_LUNGE] = [&] {
        KeyPose lunge = Ready(1);
        // The pelvis stays well behind the front ankle at z = 30, and the glove reaches 10 inches
        // beyond that foot, 14 above the floor before grounding.
        lunge.pelvis = {0, 26, 8};
        lunge.body = {-10, 35, 0};
        lunge.ankle[0] = {-6, 3.3, 30};
        lunge.ankle[1] = {7, 3.3, -12};
        lunge.wrist[0] = Vec3{-4, 14, 40};
        lunge.fingers[0] = Vec3{0, -0.4, 1};
        return Make(rate, 0, 24, {K(0, Ready(0.7)), K(7, lunge), K(14, lunge), K(23, Ready(0.7))});
    }();
    seq[SEQ_TAG] = [&] {
        // A height of 6 is the lowest Catch allows, so the deep bend applies; the glove is then
        // set by hand a little nearer the ground.
        KeyPose sweep = Catch(Ready(1), 6, 0, 14);
        sweep.wrist[0] = Vec3{-2, 7, 15};
        return Make(rate, 0, 24,
                    {K(0, Ready(0.7)), K(8, sweep), K(12, sweep), K(23, BallAtChest(Ready(0.3)))});
    }();
    seq[SEQ_SHOW_BALL] =
        Make(rate, 0, 30,
             {K(0, BallAtChest(stand)), K(8, RightHandTo(stand, {9, 80, 6}, {0, 1, 0.2})),
              K(22, RightHandTo(stand, {9, 80, 6}, {0, 1, 0.2})), K(29, stand)});

    // ---- throws (release frames: SEQ_ReleaseFrame) ----
    auto throwSeq = [&](int number, double power, int frames) {
        // The keys are placed as fractions of the release frame, so a change to that frame moves
        // the wind-up with it. A release on 12 would give keys on 4, 9, 12 and 17. The frame count
        // has to leave room for the follow-through 5 frames later.
        const int r = SEQ_ReleaseFrame(number);
        return Make(rate, 0, frames,
                    {K(0, ThrowSet()), K(r * 2 / 5, ThrowTurn(power)),
                     K(r * 3 / 4, ThrowCock(power)), K(r, ThrowRelease(power)),
                     K(r + 5, ThrowFollow(power)), K(frames - 1, stand)});
    };
    seq[SEQ_THROW] = throwSeq(SEQ_THROW, 1.0, 30);
    seq[SEQ_THROW_SHORT] = throwSeq(SEQ_THROW_SHORT, 0.3, 20);
    seq[SEQ_THROW_LONG] = throwSeq(SEQ_THROW_LONG, 1.6, 34);
    seq[SEQ_THROW_HOP] = [&] {
        KeyPose hop = ThrowTurn(1.4);
        // An extra step in the air between two turned poses; the stride grows from power 0.8 to
        // 1.5 across it.
        hop.lift = 4;
        hop.ankle[0].y = hop.ankle[1].y = 7;
        return Make(rate, 0, 34,
                    {K(0, ThrowSet()), K(5, ThrowTurn(0.8)), K(8, hop), K(11, ThrowTurn(1.5)),
                     K(14, ThrowCock(1.5)), K(SEQ_ReleaseFrame(SEQ_THROW_HOP), ThrowRelease(1.5)),
                     K(22, ThrowFollow(1.5)), K(33, stand)});
    }();
    seq[SEQ_THROW_SIDEARM] = [&] {
        const int r = SEQ_ReleaseFrame(SEQ_THROW_SIDEARM);
        KeyPose cock = ThrowCock(0.6);
        // Keeps the hand at shoulder height behind the body, so it does not dip from the overhand
        // cock on its way to the sidearm release.
        cock.wrist[1] = Vec3{12, 44, -10};
        return Make(rate, 0, 24,
                    {K(0, ThrowSet()), K(4, ThrowTurn(0.6)), K(8, cock), K(r, ThrowSide(0.6)),
                     K(r + 5, ThrowFollow(0.5)), K(23, stand)});
    }();
    seq[SEQ_THROW_TOSS] = [&] {
        const int r = SEQ_ReleaseFrame(SEQ_THROW_TOSS);
        return Make(rate, 0, 20,
                    {K(0, BallAtChest(Ready(0.6))), K(5, Toss(0)), K(r, Toss(0.7)),
                     K(r + 5, Toss(1)), K(19, Ready(0.3))});
    }();
    // Pick-offs: from the pitcher's set, turned away from the base the game aims him at.
    auto pickoff = [&](int number, double turned, int frames) {
        // The turn unwinds in steps, from the full angle to a third of it and then to 0 at the
        // cock. For 120 that is 120, 40 and 0.
        const int r = SEQ_ReleaseFrame(number);
        KeyPose set = PitcherSet();
        set.turn = turned;
        KeyPose half = ThrowTurn(1);
        half.turn = turned / 3;
        return Make(rate, 0, frames,
                    {K(0, set), K(r / 2, half), K(r * 3 / 4, ThrowCock(0.8)),
                     K(r, ThrowRelease(0.8)), K(r + 5, ThrowFollow(0.6)), K(frames - 1, stand)});
    };
    seq[SEQ_PICKOFF_TURN] = pickoff(SEQ_PICKOFF_TURN, 120, 30);
    seq[SEQ_PICKOFF_FIRST] = pickoff(SEQ_PICKOFF_FIRST, 70, 24);
    seq[SEQ_PICKOFF_SECOND] = pickoff(SEQ_PICKOFF_SECOND, 170, 30);
    seq[SEQ_PICKOFF_THIRD] = pickoff(SEQ_PICKOFF_THIRD, -60, 24);

    // ---- dives, slides, leads and falls ----
    {
        // The fielder's dive: launched flat, the glove reaching; on the ground by frame 19.
        KeyPose launch = Ready(1.1);
        launch.pelvis.z = 14;
        launch.body = {0, 45, 0};
        launch.wrist[0] = Vec3{-3, 40, 40};
        KeyPose fly = HeadFirst();
        // With grounding off, the height is the pelvis's own 22 plus the lift of 10.
        fly.pelvis = {0, 22, 60};
        fly.lift = 10;
        fly.ground = false;
        KeyPose down = HeadFirst();
        // Targets and pelvis are all written at their place along the dive, 140 inches on. Make
        // turns that distance into travel, so the figure is carried forward by the steps.
        down.pelvis.z = 140;
        down.ankle[0].z += 140;
        down.ankle[1].z += 140;
        down.wrist[0] = Vec3{-4, 9, 172};
        down.wrist[1] = Vec3{6, 8, 160};
        fly.ankle[0].z += 60;
        fly.ankle[1].z += 60;
        fly.wrist[0] = Vec3{-4, 30, 96};
        fly.wrist[1] = Vec3{6, 28, 88};
        // The pelvis goes from z = -1.5 to 140, which is 755 after rounding to file units and 756
        // as a sum of whole steps.
        seq[SEQ_DIVE] = Make(rate, MOVE, 32,
                             {K(0, Ready(1)), K(2, Ready(1.1)), K(7, launch), K(13, fly),
                              K(kDivePollFrame, down), K(31, down)});
    }
    // Begins with the same lying pose at its own origin, since the distance of the dive is already
    // contained in that sequence's travel.
    seq[SEQ_GETUP_DIVE] =
        Make(rate, 0, 30, {K(0, HeadFirst()), K(10, Kneeling()), K(18, OneKnee()), K(29, stand)});
    {
        KeyPose drop = Run(0, 0.7);
        drop.pelvis = {0, 24, 40};
        drop.body = {0, -35, 0};
        drop.ankle[0] = {-3, 10, 66};
        drop.ankle[1] = {5, 5, 44};
        drop.ground = false;
        KeyPose slide = Slide();
        // The two poses are the same slide further along. The wrists and ankles are moved by the
        // same 90 or 126 inches as the pelvis, which keeps the body's shape while it travels.
        KeyPose mid = slide, arrive = slide;
        mid.pelvis.z = 90;
        mid.ankle[0].z += 90;
        mid.ankle[1].z += 90;
        mid.wrist[0]->z += 90;
        mid.wrist[1]->z += 90;
        arrive.pelvis.z = 126;
        arrive.ankle[0].z += 126;
        arrive.ankle[1].z += 126;
        arrive.wrist[0]->z += 126;
        arrive.wrist[1]->z += 126;
        seq[SEQ_SLIDE] = Make(rate, MOVE, 28,
                              {K(0, Run(0, 1)), K(2, Run(0.1, 1)), K(6, drop), K(9, mid),
                               K(kSlideArrivalFrame, arrive), K(27, arrive)});
    }
    seq[SEQ_GETUP_SLIDE] =
        Make(rate, 0, 30, {K(0, Slide()), K(10, Sitting()), K(20, OneKnee()), K(29, stand)});
    {
        KeyPose dive = HeadFirst();
        dive.pelvis = {0, 30, 30};
        dive.body = {0, 55, 0};
        dive.lift = 4;
        dive.ground = false;
        dive.ankle[0] = {-5, 14, 6};
        dive.ankle[1] = {5, 8, 0};
        dive.wrist[0] = Vec3{-5, 34, 62};
        dive.wrist[1] = Vec3{5, 34, 62};
        // `fly` is ungrounded, with hands and feet raised by 6 and 8 inches; `arrive` is the plain
        // lying pose 132 inches on, settled on the ground.
        KeyPose fly = HeadFirst(), arrive = HeadFirst();
        fly.pelvis = {0, 16, 84};
        fly.ground = false;
        for (int side = 0; side < 2; ++side) {
            fly.ankle[side].z += 84, fly.ankle[side].y += 8;
            *fly.wrist[side] = *fly.wrist[side] + Vec3{0, 6, 84};
            arrive.ankle[side].z += 132;
            *arrive.wrist[side] = *arrive.wrist[side] + Vec3{0, 0, 132};
        }
        arrive.pelvis.z = 132;
        seq[SEQ_HEADFIRST] = Make(rate, MOVE, 24,
                                  {K(0, Run(0, 1)), K(2, Run(0.1, 1)), K(5, dive), K(8, fly),
                                   K(kHeadfirstArrivalFrame, arrive), K(23, arrive)});
    }
    seq[SEQ_LEAD_STANCE] = Make(rate, JIT, 20, {K(0, LeadAt(0, 0)), K(19, LeadAt(0, 0))});
    // About a third of the way is covered by frame 6 and all of it by frame 11. For 30 inches the
    // total travel is 160 units, and for -30 it is the same backwards. The sign also chooses
    // whether the feet spread or close in the middle.
    auto lead = [&](double inches) {
        return Make(rate, MOVE | LOCK, 16,
                    {K(0, LeadAt(0, 0)), K(2, LeadAt(0, 0)),
                     K(6, LeadAt(inches * 0.35, inches > 0 ? 1 : -1)), K(11, LeadAt(inches, 0)),
                     K(15, LeadAt(inches, 0))});
    };
    seq[SEQ_LEAD_OUT] = lead(30);
    seq[SEQ_LEAD_BACK] = lead(-30);
    seq[SEQ_STOP_TURN] = [&] {
        KeyPose brake = stand;
        brake.body = {0, -8, 0};
        brake.ankle[0] = {-5, 3.3, 14};
        brake.ankle[1] = {5, 3.3, -4};
        KeyPose turn = Ready(0.5);
        // The intermediate turn of 100 fixes the direction. A single blend over 180 degrees would
        // have no shorter way, and rounding could send him round either side.
        turn.turn = 100;
        KeyPose back = Run(0, 0.5);
        back.turn = 180;
        return Make(rate, 0, 24, {K(0, Run(0, 0.9)), K(6, brake), K(14, turn), K(23, back)});
    }();
    seq[SEQ_FALL_BACK] = [&] {
        // The arms fly out and one foot steps back before he sits. The equal sitting keys keep him
        // down from frame 18 to 34.
        KeyPose stagger = stand;
        stagger.body = {0, -15, 0};
        stagger.ankle[1].z = -12;
        stagger.wrist[0] = Vec3{-14, 50, 6};
        stagger.wrist[1] = Vec3{14, 50, 6};
        return Make(rate, 0, 60,
                    {K(0, stand), K(8, stagger), K(18, Sitting()), K(34, Sitting()),
                     K(46, OneKnee()), K(59, stand)});
    }();
    seq[SEQ_FALL_FORWARD] = [&] {
        KeyPose stumble = Run(0, 0.6);
        stumble.body.y = 40;
        return Make(rate, 0, 50,
                    {K(0, stand), K(6, stumble), K(16, Kneeling()), K(28, Kneeling()),
                     K(38, OneKnee()), K(49, stand)});
    }();
    seq[SEQ_WALL_CRASH] = [&] {
        // The raised arms are brought down to 60 and forward, so that the hands meet the wall
        // ahead of the body.
        KeyPose hit = ArmsUp(stand, 0);
        hit.wrist[0] = Vec3{-8, 60, 14};
        hit.wrist[1] = Vec3{8, 60, 14};
        hit.body.y = 8;
        KeyPose recoil = stand;
        recoil.body = {0, -20, 0};
        recoil.ankle[1].z = -10;
        return Make(rate, 0, 44,
                    {K(0, Run(0, 0.8)), K(5, hit), K(11, recoil), K(20, Sitting()),
                     K(32, OneKnee()), K(43, stand)});
    }();

    // ---- the batter (played at the heading of the mound) ----
    const int setOf[4] = {SEQ_BAT_SET0, SEQ_BAT_SET1, SEQ_BAT_SET2, SEQ_BAT_SET3};
    const int stanceOf[4] = {SEQ_BAT_STANCE0, SEQ_BAT_STANCE1, SEQ_BAT_STANCE2, SEQ_BAT_STANCE3};
    // The loop index is the stance number, so both tables must list the sequences in the same
    // order. The set begins with the stance on which the other sequence ends.
    for (int st = 0; st < 4; ++st) {
        seq[size_t(stanceOf[st])] =
            Make(rate, JIT | BAT, 24,
                 {K(0, BatterRelaxed()), K(14, BatStance(st)), K(23, BatStance(st))});
        seq[size_t(setOf[st])] =
            Make(rate, JIT | BAT, 16, {K(0, BatStance(st)), K(10, BatSet(st)), K(15, BatSet(st))});
    }
    for (int n : {53, 55, 59})
        seq[size_t(n)] = Make(rate, JIT | BAT, 20, {K(0, BatStance(0)), K(19, BatStance(0))});
    {
        // The swings cross the plate on their contact frames (t = 0.6), at 60 frames a second.
        std::vector<Key> normal, power;
        // One key for each frame, so Make has nothing to blend and the contact frame gets t = 0.6
        // exactly as computed.
        for (int f = 0; f <= 8; ++f)
            normal.push_back(K(f, BatSwing(0.6 * f / kSwingContactFrame, 0)));
        for (int f = 0; f <= 10; ++f)
            power.push_back(K(f, BatSwing(0.6 * f / kPowerSwingContactFrame, 1)));
        // Past contact the remaining swing is spread over the remaining frames, reaching t = 1 on
        // frame 8. The 5 and 3 belong to the contact frame and the length of this swing, and have
        // to change with them.
        for (Key &k : normal)
            if (k.frame > kSwingContactFrame)
                k = K(k.frame, SwingAt(0.6 + 0.4 * (k.frame - 5) / 3.0, 0));
        // The same for the power swing: frame 10 gives 0.6 + 0.4 * 4 / 4 = 1.
        for (Key &k : power)
            if (k.frame > kPowerSwingContactFrame)
                k = K(k.frame, SwingAt(0.6 + 0.4 * (k.frame - 6) / 4.0, 1));
        seq[SEQ_SWING] = Make(600, BAT, 9, normal, true);
        seq[SEQ_SWING_POWER] = Make(600, BAT, 11, power, true);
        // Starts from the pose on which the swing ended, t = 1, so the two can be played one after
        // the other.
        seq[SEQ_FOLLOW] =
            Make(rate, BAT, 20, {K(0, BatSwing(1, 0)), K(10, BatFollow(0)), K(19, BatFollow(0))});
        seq[SEQ_FOLLOW_POWER] =
            Make(rate, BAT, 24, {K(0, BatSwing(1, 1)), K(12, BatFollow(1)), K(23, BatFollow(1))});
        // The swing stops at t = 0.35, short of contact at 0.6, drifts back a little and returns
        // to the load.
        seq[SEQ_CHECK_SWING] = Make(
            600, BAT, 14,
            {K(0, BatSet(0)), K(4, BatSwing(0.35, 0)), K(7, BatSwing(0.3, 0)), K(13, BatSet(0))});
    }
    seq[SEQ_BUNT] = Make(rate, BAT, 14, {K(0, BatStance(0)), K(8, BatBunt()), K(13, BatBunt())});
    // The bunt in reverse: it starts squared and goes back to the stance.
    seq[SEQ_BATTER_STAND] =
        Make(rate, JIT | BAT, 20, {K(0, BatBunt()), K(12, BatStance(0)), K(19, BatStance(0))});
    seq[SEQ_BAT_REACT_A] = [&] {
        KeyPose relaxed = BatterRelaxed();
        KeyPose gloves = relaxed;
        gloves.wrist[1] = Vec3{0, 40, 10};
        gloves.turn = 90;
        return Make(rate, BAT, 48,
                    {K(0, BatStance(0)), K(10, relaxed), K(18, gloves), K(26, relaxed),
                     K(34, gloves), K(47, BatStance(0))});
    }();
    seq[SEQ_BAT_REACT_B] = [&] {
        // Two head angles alternate, 60 and 20 degrees, while the body stays relaxed, which reads
        // as shaking the head.
        KeyPose look = BatterRelaxed(), shake = BatterRelaxed();
        look.head = {60, 0, 0};
        shake.head = {20, 0, 0};
        return Make(rate, BAT, 48,
                    {K(0, BatStance(0)), K(10, look), K(18, shake), K(24, look), K(30, shake),
                     K(47, BatStance(0))});
    }();
    // The frame count is passed twice and must agree, so that the final standing key lands on the
    // last frame. The 48 inches become a travel of 256 units.
    seq[SEQ_WALK_IN_A] = Make(rate, MOVE | BAT, 40, WalkKeys(40, 48, 0.15, true));
    seq[SEQ_WALK_IN_B] = Make(rate, MOVE | BAT, 36, WalkKeys(36, 36, 0.15, true));
    {
        // The idles by stance, and the numbers no one plays.
        const std::pair<int, Idle> idles[] = {
            {86, Idle::Waggle},  {80, Idle::Tap},    {87, Idle::Waggle},  {78, Idle::Coach},
            {84, Idle::Helmet},  {75, Idle::Waggle}, {81, Idle::Tap},     {83, Idle::Helmet},
            {91, Idle::Stretch}, {76, Idle::Waggle}, {77, Idle::Coach},   {79, Idle::Helmet},
            {82, Idle::Coach},   {85, Idle::Tap},    {88, Idle::Stretch}, {89, Idle::Waggle},
            {90, Idle::Tap}};
        const int stanceFor[] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 0, 1, 2, 3, 0, 1, 2};
        // The two tables run in parallel, 17 entries each: entry 9 makes sequence 76 a waggle in
        // stance 3. A new idle needs an entry in both.
        for (size_t i = 0; i < sizeof idles / sizeof idles[0]; ++i)
            seq[size_t(idles[i].first)] = BatterIdle(stanceFor[i], idles[i].second);
    }
    for (int v = 0; v < 5; ++v)
        seq[size_t(SEQ_HIT_BY_PITCH_FIRST + v)] = HitByPitch(v);
    seq[SEQ_BRUSH_BACK] = [&] {
        KeyPose bail = BatStance(0);
        // Before the turn the plate lies towards +z, so moving the pelvis and feet to negative z
        // takes him away from it.
        bail.pelvis = {0, 33, -8};
        bail.body = {0, -15, 0};
        bail.ankle[1] = {10, 3.3, -12};
        bail.ankle[0] = {-10, 3.3, -4};
        bail.grip = Grip{{2, 56, -2}, {0.2, 1, -0.2}};
        return Make(rate, BAT, 36,
                    {K(0, BatStance(0)), K(5, bail), K(14, bail), K(35, BatStance(0))});
    }();
    seq[SEQ_WALK_OFF] = [&] {
        KeyPose toss = BatterRelaxed();
        toss.wrist[0] = Vec3{-12, 44, 8};
        // The last key is a slow step turned 45 degrees instead of the batter's 90, so he is
        // already heading off when the sequence ends.
        KeyPose off = Run(0.25, 0.2);
        off.turn = 45;
        return Make(rate, 0, 30,
                    {K(0, BatterRelaxed()), K(8, toss), K(16, BatterRelaxed()), K(29, off)});
    }();
    seq[SEQ_BATTER_CHEER] =
        Make(rate, 0, 40,
             {K(0, BatterRelaxed()), K(10, ArmsUp(stand, 0.3)), K(20, ArmsUp(stand, 0.6)),
              K(30, ArmsUp(stand, 0.3)), K(39, stand)});

    // ---- the pitcher (played facing home plate) ----
    const KeyPose set = PitcherSet();
    seq[SEQ_PITCHER_SET] = hold(20, JIT, stand, set);
    seq[SEQ_PITCHER_IDLE_A] =
        Make(rate, JIT, 30,
             {K(0, BallAtChest(stand)), K(15, BallAtChest(breath)), K(29, BallAtChest(stand))});
    seq[SEQ_PITCHER_IDLE_B] = Make(rate, JIT, 30, {K(0, stand), K(15, breath), K(29, stand)});
    seq[SEQ_PITCHER_TAKE_RETURN] =
        Make(rate, 0, 20,
             {K(0, stand), K(8, Catch(stand, 50, -2, 14)), K(12, Catch(stand, 49, -2, 12)),
              K(19, BallAtChest(stand))});
    {
        // A spread of -0.5 brings the raised hands to 5 inches either side of the middle.
        KeyPose up = ArmsUp(stand, -0.5), sideOn = PitcherSet();
        sideOn.body = {80, 0, 0};
        sideOn.head = {-80, 0, 0};
        sideOn.wrist[0] = Vec3{-1, 38, 6};
        sideOn.wrist[1] = Vec3{2, 38, 5};
        seq[SEQ_PITCHER_STRETCH] =
            Make(rate, JIT, 30, {K(0, stand), K(10, up), K(20, sideOn), K(29, sideOn)});
        // Head and chest yaw add to the body's 80 degrees. The face ends at 90 for third, -90 for
        // second and -30 for first, measured from the direction of home plate.
        auto look = [&](double headYaw, double chestYaw) {
            KeyPose l = sideOn;
            l.head = {headYaw, 0, 0};
            l.chest = {chestYaw, 0, 0};
            return Make(rate, 0, 40, {K(0, sideOn), K(10, l), K(26, l), K(39, sideOn)});
        };
        seq[SEQ_PITCHER_LOOK_THIRD] = look(-10, 20);
        seq[SEQ_PITCHER_LOOK_SECOND] = look(-150, -20);
        seq[SEQ_PITCHER_LOOK_FIRST] = look(-100, -10);
        // The deliveries: from the wind-up and from the stretch, towards home plate.
        std::vector<Key> windup{K(0, stand), K(8, ArmsUp(stand, -0.6))};
        const int release = SEQ_ReleaseFrame(SEQ_WINDUP);
        // Seven keys run evenly from frame 14 to the release while t goes from 0 to 0.78. The last
        // therefore falls in Delivery's release interval, whatever the release frame is, provided
        // it lies well after 14.
        for (int k = 0; k <= 6; ++k)
            windup.push_back(K(14 + (release - 14) * k / 6, Delivery(0.78 * k / 6)));
        windup.push_back(K(release + 6, ThrowFollow(1.5)));
        windup.push_back(K(63, Ready(0.6)));
        seq[SEQ_WINDUP] = Make(rate, 0, 64, windup);
        std::vector<Key> stretch{K(0, sideOn)};
        const int r2 = SEQ_ReleaseFrame(SEQ_STRETCH_PITCH);
        // From the stretch the motion enters the leg lift partway: the first key is at t = 0.316
        // and the fifth again at 0.78.
        for (int k = 1; k <= 5; ++k)
            stretch.push_back(K(r2 * k / 5, Delivery(0.2 + 0.58 * k / 5)));
        stretch.push_back(K(r2 + 6, ThrowFollow(1.5)));
        stretch.push_back(K(43, Ready(0.6)));
        seq[SEQ_STRETCH_PITCH] = Make(rate, 0, 44, stretch);
        seq[100] = hold(20, JIT, stand, Ready(0.6));
        seq[SEQ_RELIEVER] = Make(rate, 0, 40,
                                 {K(0, set), K(10, ThrowTurn(0.8)), K(16, ThrowCock(0.8)),
                                  K(22, ThrowRelease(0.8)), K(28, ThrowFollow(0.6)), K(39, stand)});
    }
    {
        // Fidgets with the bases empty.
        KeyPose rub = BallAtChest(stand), rub2 = rub;
        // The two poses differ by 2 inches in the right wrist while the glove hand stays still,
        // and alternating them makes the rubbing.
        rub.wrist[1] = Vec3{1, 42, 9};
        rub2.wrist[1] = Vec3{3, 44, 8};
        seq[121] = Make(rate, 0, 50,
                        {K(0, stand), K(10, rub), K(16, rub2), K(22, rub), K(28, rub2), K(34, rub),
                         K(49, stand)});
        const KeyPose cap = RightHandTo(stand, {4, 68, 5});
        seq[123] = Make(rate, 0, 40, {K(0, stand), K(12, cap), K(22, cap), K(39, stand)});
        KeyPose belt = stand;
        belt.wrist[0] = Vec3{-6, 37, 5};
        belt.wrist[1] = Vec3{6, 37, 5};
        KeyPose belt2 = belt;
        // Raises both hands by 2 inches together, as a tug at the belt.
        belt2.wrist[0]->y = belt2.wrist[1]->y = 39;
        seq[124] =
            Make(rate, 0, 40, {K(0, stand), K(10, belt), K(18, belt2), K(26, belt), K(39, stand)});
        KeyPose left = stand, right = stand;
        left.head = {-60, 0, 0};
        right.head = {60, 0, 0};
        left.chest = {-15, 0, 0};
        right.chest = {15, 0, 0};
        seq[125] =
            Make(rate, 0, 60, {K(0, stand), K(15, left), K(30, stand), K(45, right), K(59, stand)});
        // The hand goes to one side of the brow and is drawn 7 inches across it, from x = -2 to 5.
        const KeyPose brow = RightHandTo(stand, {-2, 66, 6}, {-1, 0.2, 0});
        seq[126] = Make(rate, 0, 40,
                        {K(0, stand), K(12, brow),
                         K(20, RightHandTo(stand, {5, 66, 6}, {-1, 0.2, 0})), K(39, stand)});
        KeyPose scrape = stand, scrape2 = stand;
        // The right foot moves between z = 6 and -4, an inch higher in front than behind, while
        // the trunk leans forward and the head looks down.
        scrape.ankle[1] = {6, 4.5, 6};
        scrape2.ankle[1] = {6, 3.5, -4};
        scrape.body.y = scrape2.body.y = 10;
        scrape.head.y = scrape2.head.y = -20;
        seq[127] = Make(rate, 0, 50,
                        {K(0, stand), K(10, scrape), K(18, scrape2), K(26, scrape), K(34, scrape2),
                         K(49, stand)});
    }

    // ---- umpires ----
    const KeyPose ump = UmpireStand();
    seq[SEQ_UMP_PLATE_STANCE] = hold(20, JIT, ump, UmpireCrouch());
    // The full signal is on the shared constant and held to frame 24. The constant has to stay
    // above 8 here, and below 22 for the safe calls.
    seq[SEQ_UMP_OUT] = Make(rate, 0, 36,
                            {K(0, ump), K(8, UmpireOut(0.3)), K(kUmpireSignalFrame, UmpireOut(1)),
                             K(24, UmpireOut(1)), K(35, ump)});
    seq[SEQ_UMP_SAFE] =
        Make(rate, 0, 32,
             {K(0, ump), K(6, UmpireSafe(0, 0)), K(kUmpireSignalFrame, UmpireSafe(1, 0)),
              K(22, UmpireSafe(1, 0)), K(31, ump)});
    seq[SEQ_UMP_SAFE_CLOSE] =
        Make(rate, 0, 36,
             {K(0, ump), K(6, UmpireSafe(0, 1)), K(kUmpireSignalFrame, UmpireSafe(1.1, 1)),
              K(26, UmpireSafe(1.1, 1)), K(35, ump)});
    // The constant must leave its key after frame 52 and before 79. From that key on the umpire
    // stands still, with his hands behind him.
    seq[SEQ_UMP_IDLE] = Make(rate, JIT, 80,
                             {K(0, HandsOnKnees()), K(30, HandsOnKnees()), K(52, stand),
                              K(kUmpireIdleStart - 4, ump), K(79, ump)});
    seq[SEQ_UMP_STRIKE] = [&] {
        KeyPose punch = UmpireOut(0.6);
        punch.wrist[1] = Vec3{10, 52, 14};
        return Make(rate, 0, 30,
                    {K(0, UmpireCrouch()), K(6, ump), K(10, punch), K(20, punch), K(29, ump)});
    }();
    seq[SEQ_UMP_STRIKE_THREE] = [&] {
        // The trunk twists from 40 degrees one way to 50 the other, which gives the third strike
        // its larger swing.
        KeyPose wind = UmpireOut(0.4), punch = UmpireOut(1);
        wind.body.x = 40;
        punch.body.x = -50;
        punch.wrist[1] = Vec3{4, 50, 24};
        punch.fingers[1] = Vec3{0, 0, 1};
        return Make(rate, 0, 40,
                    {K(0, UmpireCrouch()), K(8, wind), K(14, punch), K(26, punch), K(39, ump)});
    }();

    // ---- the catcher ----
    seq[SEQ_CATCHER_READY] = hold(20, JIT, stand, CatcherCrouch());
    // The glove rises halfway and sinks again. The first and last poses are equal, so the sequence
    // can follow itself.
    seq[SEQ_CATCHER_CROUCH] = Make(
        rate, JIT, 20, {K(0, CatcherCrouch()), K(10, CatcherCrouch(0.5)), K(19, CatcherCrouch())});
    seq[SEQ_CATCHER_RECEIVE] =
        Make(rate, 0, 24,
             {K(0, CatcherCrouch(0.5)), K(4, CatcherCrouch(1)), K(12, BallAtChest(CatcherCrouch())),
              K(23, BallAtChest(stand))});
    // A very low power keeps the stride short. The return frame has to lie between the cock on 10
    // and the follow-through on 20.
    seq[SEQ_CATCHER_THROW_BACK] = [&] {
        KeyPose rise = BallAtChest(Ready(0.8));
        return Make(rate, 0, 30,
                    {K(0, BallAtChest(CatcherCrouch())), K(6, rise), K(10, ThrowCock(0.1)),
                     K(kCatcherReturnFrame, ThrowRelease(0.1)), K(20, ThrowFollow(0.05)),
                     K(29, stand)});
    }();
    return seq;
}

std::vector<MotionSequenceDescription> FrontendSequences() {
    // The front end steps at 100 ticks a second and plays r / 12 frames a second; its loops
    // end where they start.
    const KeyPose stand = Stand(), breath = StandBreath();
    // The position in this list is the sequence's number.
    std::vector<MotionSequenceDescription> seq(4);
    // The same throwing poses as in the game, on fixed frames with the release on 13.
    seq[0] = Make(300, 0, 30,
                  {K(0, ThrowSet()), K(5, ThrowTurn(1)), K(10, ThrowCock(1)),
                   K(13, ThrowRelease(1)), K(18, ThrowFollow(1)), K(29, stand)});
    // The closing key is on frame 60, one past the last frame made, so the loop returns to the
    // start without showing the standing pose twice.
    seq[1] = Make(240, LOOP, 60, {K(0, stand), K(30, breath), K(60, stand)});
    std::vector<Key> waggle{K(0, BatStance(0))};
    for (int k = 1; k <= 3; ++k) {
        KeyPose p = BatStance(0);
        // The barrel alternates as in the batter's waggle, but the grip stays in place and the
        // keys are 12 frames apart.
        p.grip->dir = p.grip->dir + Vec3{0.25 * ((k & 1) ? 1 : -1), 0, 0.2 * ((k & 1) ? -1 : 1)};
        waggle.push_back(K(12 * k, p));
    }
    waggle.push_back(K(48, BatStance(0)));
    seq[2] = Make(240, LOOP | BAT, 48, waggle);
    KeyPose shift = breath;
    shift.pelvis.x = 1.5;
    shift.body.z = -3;
    // Here too the last key lies just past the end, and the weight shift passes through the breath
    // before returning to the stand.
    seq[3] = Make(240, LOOP, 60, {K(0, stand), K(20, shift), K(40, breath), K(60, stand)});
    return seq;
}
