// The data set's motion files against what the play code needs of them, read through the
// game's own loader; and against the game of baseball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "animfixture.h"
#include "game/play/motionroles.h"
#include "game/present/pose.h"
#include "lib/sys/bytes.h"
#include "mkdata/motionrig.h"

namespace {

const std::vector<uint8_t> &GameImage() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(MOTION_WriteImage(GameMotionDescription(), kGameMotionLayout, out, error))
            << error;
        return out;
    }();
    return image;
}

const MotionFile &GameFile() {
    static MotionFile file;
    static const bool parsed = [] {
        const char *why = "";
        const bool ok =
            MOTION_Parse(GameImage().data(), GameImage().size(), kGameMotionLayout, file, &why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }();
    EXPECT_TRUE(parsed);
    return file;
}

constexpr uint16_t kAllowedFlags = MSEQ_LOOP | MSEQ_MOVING | FIGFLAG_HELD | MSEQ_JITTER | MSEQ_BAT;

const std::set<int> kLooping = {SEQ_RUN_CHASE, SEQ_RUN_GLOVE, SEQ_RUN_TROT,
                                SEQ_RUN,       SEQ_JOG,       SEQ_WALK};
const std::set<int> kMoving = {SEQ_DIVE,      SEQ_SLIDE,     SEQ_HEADFIRST, SEQ_WALK_IN_A,
                               SEQ_WALK_IN_B, SEQ_LEAD_BACK, SEQ_LEAD_OUT};
bool BatAllowed(int s) {
    return (s >= 50 && s <= 71) || (s >= 75 && s <= 97);
}
const std::set<int> kBatRequired = {50, 51, 52, 54, 56, 57, 58, 60, 61, 62, 63, 64, 65, 67};

// Frames the play code starts at, waits for or triggers on: the least frame count.
struct MinFrames {
    int sequence, frames;
};
const MinFrames kMinFrames[] = {
    {SEQ_LEAP, kLeapTopLast + 1},
    {SEQ_DIVE, kDivePollFrame + 1},
    {SEQ_RECEIVE, kReceiveGloveFrame + 1},
    {SEQ_SLIDE, kSlideArrivalFrame + 1},
    {SEQ_HEADFIRST, kHeadfirstArrivalFrame + 1},
    {SEQ_RUNNER_STOP, kRunningCatchFrame + 1},
    {SEQ_UMP_OUT, kUmpireSignalFrame + 1},
    {SEQ_UMP_SAFE, kUmpireSignalFrame + 1},
    {SEQ_UMP_SAFE_CLOSE, kUmpireSignalFrame + 1},
    {SEQ_UMP_IDLE, kUmpireIdleStart + 1},
    {SEQ_CATCHER_THROW_BACK, kCatcherReturnFrame + 1},
    {SEQ_SWING, kSwingContactFrame + 1},
    {SEQ_SWING_POWER, kPowerSwingContactFrame + 1},
};

// Where moving sequences must have finished their travel.
struct Arrival {
    int sequence, frame;
};
const Arrival kArrivals[] = {{SEQ_SLIDE, kSlideArrivalFrame},
                             {SEQ_HEADFIRST, kHeadfirstArrivalFrame},
                             {SEQ_DIVE, kDivePollFrame}};

std::vector<int16_t> Frame(const MotionFile &m, int s, int f) {
    const MotionSequence &q = m.sequences[size_t(s)];
    std::vector<int16_t> v(size_t(3 + 3 * q.jointCount));
    EXPECT_TRUE(MOTION_DecodeFrame(m, q, f, int32_t(v.size()), v.data()));
    return v;
}

TEST(MotionData, EverySequenceKeepsThePlayCodesRules) {
    const MotionFile &m = GameFile();
    ASSERT_EQ(m.joints, 20);
    ASSERT_EQ(m.sequences.size(), 140u);
    for (int s = 0; s < 140; ++s) {
        SCOPED_TRACE(s);
        const MotionSequence &q = m.sequences[size_t(s)];
        EXPECT_EQ(q.jointCount, 20);
        EXPECT_GE(q.frameCount, 1);
        EXPECT_LE(q.frameCount, 256); // the replay keeps a frame in a byte
        EXPECT_GE(q.rate, 1);
        EXPECT_LE(q.rate, 600);
        EXPECT_EQ(q.flags & ~kAllowedFlags, 0);
        EXPECT_FALSE((q.flags & FIGFLAG_HELD) &&
                     (q.flags & MSEQ_LOOP)); // a held loop never lets go
        EXPECT_EQ(bool(q.flags & MSEQ_LOOP), kLooping.count(s) > 0);
        EXPECT_EQ(bool(q.flags & MSEQ_MOVING), kMoving.count(s) > 0);
        if (q.flags & MSEQ_BAT) {
            EXPECT_TRUE(BatAllowed(s));
        }
        if (kBatRequired.count(s)) {
            EXPECT_TRUE(q.flags & MSEQ_BAT);
        }
        const int release = SEQ_ReleaseFrame(s);
        if (release >= 0) {
            EXPECT_LT(release, q.frameCount);
        }

        int32_t sumX = 0, sumZ = 0;
        for (int f = 0; f < q.frameCount; ++f) {
            const std::vector<int16_t> v = Frame(m, s, f);
            // The pelvis above the ground and inside what 16-bit root words hold at the
            // largest build (2.5).
            EXPECT_GT(v[1], 16) << f;
            EXPECT_LE(std::abs(v[1]), 409) << f;
            if (q.flags & MSEQ_MOVING) {
                if (f > 0) sumX += v[0], sumZ += v[2];
                if (f == 1) { // the first step decodes it without travel
                    EXPECT_EQ(v[0] | v[2], 0);
                }
                EXPECT_EQ(v[0] % 4, 0);
                EXPECT_EQ(v[2] % 4, 0);
            } else {
                EXPECT_LE(std::abs(v[0]), 409) << f;
                EXPECT_LE(std::abs(v[2]), 409) << f;
            }
        }
        if (q.flags & MSEQ_MOVING) {
            EXPECT_EQ(q.travelX, 0);
            EXPECT_EQ(sumX, 0);
            EXPECT_EQ(q.travelZ, sumZ);
            EXPECT_NE(q.travelZ, 0);
            EXPECT_EQ(q.travelZ < 0, s == SEQ_LEAD_BACK);
        } else if (q.flags & MSEQ_LOOP) {
            EXPECT_GT(q.travelZ, 0); // a gait's stride: the run timing divides by it
            EXPECT_EQ(q.travelX, 0);
        } else {
            EXPECT_EQ(q.travelX | q.travelZ, 0);
        }
    }
    for (const MinFrames &r : kMinFrames)
        EXPECT_GE(m.sequences[size_t(r.sequence)].frameCount, r.frames) << r.sequence;
    // A polled or triggered frame is passed one at a time at rate 1.0.
    for (int s : {SEQ_LEAP, SEQ_DIVE, SEQ_RECEIVE, SEQ_SLIDE, SEQ_HEADFIRST, SEQ_CATCHER_THROW_BACK,
                  SEQ_UMP_OUT, SEQ_UMP_SAFE, SEQ_UMP_SAFE_CLOSE})
        EXPECT_LE(m.sequences[size_t(s)].rate * 1.6, 600) << s;
    for (const Arrival &a : kArrivals) {
        for (int f = a.frame + 1; f < m.sequences[size_t(a.sequence)].frameCount; ++f) {
            const std::vector<int16_t> v = Frame(m, a.sequence, f);
            EXPECT_EQ(v[0] | v[2], 0) << a.sequence << " frame " << f;
        }
    }
}

TEST(MotionData, ModelsFitTheirSlots) {
    const MotionFile &m = GameFile();
    ASSERT_EQ(m.models.size(), 21u);
    struct Limit {
        int model;
        size_t most;
    };
    const Limit limits[] = {{0, 672},  {6, 672},  {10, 672}, {16, 672}, {2, 389},
                            {7, 389},  {12, 389}, {17, 389}, {5, 283},  {8, 283},
                            {14, 283}, {15, 283}, {3, 220}};
    for (const Limit &l : limits) {
        EXPECT_LE(m.models[size_t(l.model)].vertices.size(), l.most) << l.model;
        EXPECT_GT(m.models[size_t(l.model)].vertices.size(), 60u) << l.model;
    }
    EXPECT_EQ(m.models[18].vertices.size(), 34u); // the ball
    EXPECT_EQ(m.models[19].vertices.size(), 8u);  // a base
    EXPECT_EQ(m.models[20].vertices.size(), 25u); // the bat
    for (int unused : {1, 4, 9, 11, 13})
        EXPECT_TRUE(m.models[size_t(unused)].vertices.empty());
    // The near body has welded joints.
    EXPECT_FALSE(m.models[0].blendCounts.empty());
}

TEST(MotionData, TheFrontEndFileReadsWithItsOwnLayout) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(MOTION_WriteImage(FrontendMotionDescription(), kFrontendMotionLayout, image, error))
        << error;
    MotionFile m;
    const char *why = "";
    ASSERT_TRUE(MOTION_Parse(image.data(), image.size(), kFrontendMotionLayout, m, &why)) << why;
    ASSERT_EQ(m.sequences.size(), 4u);
    for (const MotionSequence &q : m.sequences) {
        EXPECT_EQ(q.jointCount, m.joints);
        EXPECT_GE(q.rate, 1);
        EXPECT_LE(q.rate, 300); // the front end's n x 65,536 x r stays small
        EXPECT_EQ(q.flags & MSEQ_MOVING, 0);
    }
    EXPECT_EQ(m.models[2].vertices.size(), 25u);
    bool batMaterial = false; // the front end numbers its parts 0..9, the bat 9
    for (const MotionTriangle &t : m.models[2].triangles)
        batMaterial |= t.material == 9;
    EXPECT_TRUE(batMaterial);
    // The in-game file under the front end's layout does not read as one.
    EXPECT_FALSE(
        MOTION_Parse(GameImage().data(), GameImage().size(), kFrontendMotionLayout, m, &why));
}

// Both data-set files keep the format's layout: read back from the bytes by the format's own
// table (not through the loader), every array lies inside the region its offset counts from,
// and nothing follows the last array.
TEST(MotionData, EveryArrayOfTheDataSetFilesLiesInsideItsRegion) {
    struct Layout {
        const char *name;
        std::vector<uint8_t> image;
        int sequences, models;
        uint64_t lists, frames, table;
        uint64_t bases[6];
    };
    std::vector<uint8_t> front;
    std::string error;
    ASSERT_TRUE(MOTION_WriteImage(FrontendMotionDescription(), kFrontendMotionLayout, front, error))
        << error;
    const Layout layouts[] = {
        {"BBMot.mot",
         GameImage(),
         140,
         21,
         2452,
         23340,
         349204,
         {350044, 350772, 405444, 410648, 433416, 454220}},
        {"FEMot.mot", front, 4, 4, 276, 5656, 83272, {83432, 83556, 98932, 100408, 106860, 111900}},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        const std::vector<uint8_t> &f = l.image;
        ASSERT_GE(f.size(), l.table + 40 * uint64_t(l.models));
        uint64_t last = l.table + 40 * uint64_t(l.models);
        // An array at base + offset of `bytes` bytes, in [base, end).
        auto inside = [&](const char *what, int index, uint64_t base, uint64_t end, uint32_t offset,
                          uint64_t bytes) {
            const uint64_t at = base + offset;
            EXPECT_TRUE(at >= base && at + bytes <= end && at + bytes <= f.size())
                << what << " of " << index << " at " << at << ", " << bytes << " bytes";
            if (bytes) last = std::max(last, at + bytes);
        };
        const uint32_t joints = getle32(&f[0]);
        inside("parent table", 0, 12, 52, getle32(&f[4]), 2 * joints);
        inside("bone table", 0, 52, 212, getle32(&f[8]), 8 * joints);
        PackKind kinds[4];
        std::copy(
            std::begin(l.name[0] == 'B' ? kGameMotionLayout.kinds : kFrontendMotionLayout.kinds),
            std::end(l.name[0] == 'B' ? kGameMotionLayout.kinds : kFrontendMotionLayout.kinds),
            kinds);
        for (int s = 0; s < l.sequences; ++s) {
            const uint8_t *e = &f[212 + 16 * size_t(s)];
            const uint32_t frames = getle16(e + 6), list = getle32(e + 12);
            inside("frame list", s, l.lists, l.frames, list, 4 * uint64_t(frames));
            const uint32_t values = 3 + 3 * uint32_t(getle16(e));
            for (uint32_t k = 0; k < frames; ++k) {
                const uint32_t offset = getle32(&f[l.lists + list + 4 * k]);
                int16_t v[kMotionMaxValues];
                const int32_t bytes =
                    MOTION_UnpackFrame(&f[l.frames + offset], f.size() - (l.frames + offset),
                                       int32_t(values), v, kinds);
                ASSERT_GT(bytes, 0);
                inside("frame", s, l.frames, l.table, offset, uint64_t(bytes));
            }
        }
        for (int m = 0; m < l.models; ++m) {
            const uint8_t *r = &f[l.table + 40 * size_t(m)];
            const uint32_t vertices = getle16(r + 2);
            // Joint counts: as many as it takes to make the vertex count.
            uint64_t counts = 0;
            for (uint32_t total = 0; total < vertices && counts < joints; ++counts)
                total += getle16(&f[l.bases[0] + getle32(r + 4) + 2 * counts]);
            uint64_t pairs = 0;
            for (uint32_t b = 0; b < getle32(r + 12); ++b)
                pairs += getle16(&f[l.bases[2] + getle32(r + 16) + 2 * b]);
            const uint64_t bytes[6] = {2 * counts, 8 * uint64_t(vertices), 2 * getle32(r + 12),
                                       4 * pairs,  14 * getle32(r + 24),   18 * getle32(r + 32)};
            const uint32_t fields[6] = {4, 8, 16, 20, 28, 36};
            const char *names[6] = {"joint counts", "vertices",  "blend counts",
                                    "influences",   "triangles", "quads"};
            for (int k = 0; k < 6; ++k)
                inside(names[k], m, l.bases[k], k < 5 ? l.bases[k + 1] : f.size(),
                       getle32(r + fields[k]), bytes[k]);
        }
        EXPECT_EQ(last, f.size()) << "bytes after the last array";
    }
    // The three small models keep one count each, which is what lets them fit.
    const MotionFile &m = GameFile();
    for (int part : {18, 19, 20})
        EXPECT_EQ(m.models[size_t(part)].jointCounts.size(), 1u) << part;
}

// ---- through the animation and the posing --------------------------------------------------

class MotionDataPosed : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Load(GameMotionDescription());
        f = &gMatch.coaches[0]; // scales 1.0, never mirrored
    }
    std::vector<R3dPoint> Posed(int model, int seq, int frame, int heading = 0) {
        ANIM_SetSeq(f, seq, heading, frame);
        ANIM_UpdatePose(f);
        f->animVisible = 1;
        std::vector<R3dPoint> v(gMotion.models[size_t(model)].vertices.size());
        SCENE_PoseFigure(ModelRend{&gMotion.models[size_t(model)]}, v.data(), f, {0, 0, 0}, 0);
        return v;
    }
    FigureRecord *f = nullptr;
};

constexpr double kUnitsPerInch = 16.0 / 12.0 * 4.0; // posed models are at four times field units

TEST_F(MotionDataPosed, TheEnginePosesWhatTheGeneratorMade) {
    // Poses with every joint turned at random, written in the data set's skeleton, read back,
    // decoded and posed by the game: the joints land where the generator put them (within the
    // angles' 1/1,024 of a turn), for an unmirrored figure and, reflected, for a mirrored one.
    using namespace motion;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> angle(-70, 70);
    MotionDescription content = GameMotionDescription();
    std::vector<Pose> poses;
    for (int k = 0; k < 6; ++k) {
        PoseBuilder b;
        b.Root({angle(rng) / 10, 30 + angle(rng) / 10, angle(rng) / 10});
        b.Body(angle(rng) * 2, angle(rng) / 2, angle(rng) / 3);
        for (int j = 1; j < kJoints; ++j)
            b.Turn(j, angle(rng), angle(rng), angle(rng));
        poses.push_back(b.Build());
        MotionSequenceDescription &q = content.sequences[size_t(140 - 6 + k)];
        q = MotionSequenceDescription{};
        q.jointCount = kJoints;
        std::vector<int16_t> v(3 + 3 * kJoints);
        int16_t a[kJoints][3];
        FileAngles(poses.back(), a);
        FileRoot(poses.back(), v.data());
        for (int j = 0; j < kJoints; ++j)
            for (int c = 0; c < 3; ++c)
                v[size_t(3 + 3 * j + c)] = a[j][c];
        q.frames.push_back(v);
    }
    Load(content);
    FieldPlayer *left = &gMatch.players[0];
    gMatch.battingSideNo = 1;
    left->lineup = &gMatch.lineups.entries[0][0];
    left->lineup->words[1] = 1u << 20; // throws left: mirrored
    for (int k = 0; k < 6; ++k) {
        const std::array<Vec3, kJoints> want = Positions(poses[size_t(k)]);
        for (int mirror = 0; mirror < 2; ++mirror) {
            FigureHead *g = mirror ? static_cast<FigureHead *>(left) : &gMatch.coaches[0];
            ANIM_SetSeq(g, 140 - 6 + k, 0, 0);
            ANIM_UpdatePose(g);
            g->animVisible = 1;
            std::vector<R3dPoint> v(gMotion.models[0].vertices.size());
            SCENE_PoseFigure(ModelRend{&gMotion.models[0]}, v.data(), g, {0, 0, 0}, mirror);
            for (int j = 0; j < kJoints; ++j) {
                SCOPED_TRACE(testing::Message()
                             << "pose " << k << " mirror " << mirror << " joint " << j);
                const JointPoint &p = g->boneAngles2[j];
                EXPECT_NEAR(p.x, (mirror ? -want[size_t(j)].x : want[size_t(j)].x) * kUnitsPerInch,
                            4);
                EXPECT_NEAR(p.y, want[size_t(j)].y * kUnitsPerInch, 4);
                EXPECT_NEAR(p.z, want[size_t(j)].z * kUnitsPerInch, 4);
            }
        }
    }
}

TEST_F(MotionDataPosed, AStandingPlayerIsSeventyOneInchesOnTheGround) {
    const std::vector<R3dPoint> v = Posed(0, SEQ_STAND, 0);
    double low = 1e9, high = -1e9;
    for (const R3dPoint &p : v)
        low = std::min(low, p.y), high = std::max(high, p.y);
    EXPECT_NEAR(low / kUnitsPerInch, 0, 1.5);
    EXPECT_NEAR(high / kUnitsPerInch, 71, 3);
    // Facing his heading: the cap's brim and the toes are in front of the heels (heading 0: +z).
    double front = -1e9, back = 1e9;
    for (const R3dPoint &p : v)
        if (p.y < 2 * kUnitsPerInch) front = std::max(front, p.z), back = std::min(back, p.z);
    EXPECT_GT(front, 5 * kUnitsPerInch);
    EXPECT_LT(back, -1 * kUnitsPerInch);
    // The glove is on his left hand: at heading 0 he faces +z, so his left is -x.
    const JointPoint &glove = f->boneAngles2[motion::HAND_L];
    const JointPoint &bare = f->boneAngles2[motion::HAND_R];
    EXPECT_LT(glove.x, 0);
    EXPECT_GT(bare.x, 0);
}

TEST_F(MotionDataPosed, BallBatAndBaseHaveTheirRealSizes) {
    auto extent = [](const MotionModel &m, int axis) {
        int lo = 32767, hi = -32768;
        for (const ShortPoint &p : m.vertices) {
            const int v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        return hi - lo;
    };
    EXPECT_NEAR(extent(gMotion.models[18], 1) / kUnitsPerInch, 2.9, 0.15);     // a 9-inch ball
    EXPECT_NEAR(extent(gMotion.models[19], 0) / (kUnitsPerInch / 2), 15, 0.2); // drawn doubled
    EXPECT_NEAR(extent(gMotion.models[19], 2) / (kUnitsPerInch / 2), 15, 0.2);
    // The bat, along the bat hand's knuckles: 34 inches.
    double length = 0;
    for (int a = 0; a < 3; ++a)
        length = std::max(length, double(extent(gMotion.models[20], a)));
    EXPECT_NEAR(length / kUnitsPerInch, 34.3, 0.6);
}

TEST_F(MotionDataPosed, GaitsAndDeliveriesKeepBaseballsPace) {
    // A gait cycle is two strides: a sprinter's stride is some 6-7 feet, a walker's 2-3 feet.
    struct Gait {
        int sequence;
        double lowFeet, highFeet;
    };
    const Gait gaits[] = {{SEQ_RUN, 12, 14},         {SEQ_RUN_CHASE, 11, 13.5},
                          {SEQ_RUN_GLOVE, 10.5, 13}, {SEQ_RUN_TROT, 8, 10},
                          {SEQ_JOG, 6.5, 8.5},       {SEQ_WALK, 4, 6}};
    for (const Gait &g : gaits) {
        const MotionSequence &q = gMotion.sequences[size_t(g.sequence)];
        const double feet = q.travelZ / 4.0 / 16.0;
        EXPECT_GE(feet, g.lowFeet) << g.sequence;
        EXPECT_LE(feet, g.highFeet) << g.sequence;
        // At its own pace, between a stroll and a major-league sprint (about 27 ft/s).
        const double seconds = q.frameCount * 10.0 / q.rate;
        EXPECT_GT(feet / seconds, 3) << g.sequence;
        EXPECT_LT(feet / seconds, 30) << g.sequence;
    }
    // Pitch deliveries: from the wind-up the ball leaves the hand after 1.2-2 seconds, from
    // the stretch after 0.7-1.5.
    auto seconds = [](int s) {
        return SEQ_ReleaseFrame(s) * 10.0 / gMotion.sequences[size_t(s)].rate;
    };
    EXPECT_GE(seconds(SEQ_WINDUP), 1.2);
    EXPECT_LE(seconds(SEQ_WINDUP), 2.0);
    EXPECT_GE(seconds(SEQ_STRETCH_PITCH), 0.7);
    EXPECT_LE(seconds(SEQ_STRETCH_PITCH), 1.5);
    // The throw leaves the hand above the shoulder, in front of the body.
    Posed(0, SEQ_THROW, SEQ_ReleaseFrame(SEQ_THROW));
    const JointPoint &hand = f->boneAngles2[motion::HAND_R];
    EXPECT_GT(hand.y / kUnitsPerInch, 55);
    EXPECT_GT(hand.z, 0);
}

TEST_F(MotionDataPosed, TheSwingCrossesThePlate) {
    // Batters play at heading 128 (facing the mound) from the box at (-40, -40): home plate is
    // towards (1, 0, 1). The bat runs along the bat hand's knuckles (its joint's -z in the
    // file); at the contact frame it reaches across the plate, before the swing it stands up.
    auto batDirection = [&](int seq, int frame) {
        Posed(10, seq, frame, 128);
        double m[9];
        const JointAngles &a = f->boneAngles[motion::HAND_L];
        SCENE_AngleMatrix(m, a.a, a.b, a.c - (1024 - 128), 0);
        return motion::Vec3{-m[2], -m[5], -m[8]};
    };
    for (auto [seq, contact] :
         {std::pair{SEQ_SWING, kSwingContactFrame}, {SEQ_SWING_POWER, kPowerSwingContactFrame}}) {
        const motion::Vec3 at = batDirection(seq, contact);
        EXPECT_GT((at.x + at.z) / std::sqrt(2.0), 0.6) << seq;
        EXPECT_LT(std::fabs(at.y), 0.4) << seq;
        EXPECT_GT(batDirection(seq, 0).y, 0.5) << seq;
    }
    EXPECT_GT(batDirection(SEQ_BAT_STANCE0, 23).y, 0.5);
}

TEST_F(MotionDataPosed, AFigureWalkingAMovingSequenceCoversItsTravel) {
    FieldPlayer *left = &gMatch.players[0];
    gMatch.battingSideNo = 1;
    left->lineup = &gMatch.lineups.entries[0][0];
    for (int s : {SEQ_WALK_IN_A, SEQ_WALK_IN_B, SEQ_SLIDE, SEQ_HEADFIRST, SEQ_DIVE, SEQ_LEAD_OUT,
                  SEQ_LEAD_BACK}) {
        for (int heading : {0, 128, 300, 640, 1000}) {
            for (int mirror = 0; mirror < 2; ++mirror) {
                SCOPED_TRACE(testing::Message()
                             << s << " heading " << heading << " mirror " << mirror);
                left->lineup->words[1] = mirror ? 1u << 20 : 0;
                left->figFlags = 0;
                left->posX = 700, left->posZ = -300;
                ANIM_SetSeq(left, s, heading, 0);
                for (int i = 0; i < 300 && !(left->figFlags & FIGFLAG_ENDED); ++i)
                    ANIM_StepFigure(left);
                ASSERT_TRUE(left->figFlags & FIGFLAG_ENDED);
                int32_t x, y, z;
                ANIM_SeqTravelAtHeading(s, heading, left->strideScale, &x, &y, &z, mirror);
                EXPECT_NEAR(left->posX - 700, x, 1);
                EXPECT_NEAR(left->posZ + 300, z, 1);
            }
        }
    }
    // The slide carries a runner well past the late-slide distance.
    int32_t x, z;
    ANIM_SeqTravel(SEQ_SLIDE, &x, &z);
    EXPECT_GT(std::hypot(x, z), 85);
    ANIM_SeqTravel(SEQ_DIVE, &x, &z);
    EXPECT_GE(std::hypot(x, z), 160);
    EXPECT_LE(std::hypot(x, z), 320);
}

} // namespace
