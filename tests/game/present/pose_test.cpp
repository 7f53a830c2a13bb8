#include "game/present/pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animfixture.h"
#include "game/play/motionroles.h"

namespace {

// The skeleton listed backwards: joint 2 is the root, joint 1 hangs on it, joint 0 on joint 1.
// Model 0 has a vertex ten units along x on each joint; model 1 two vertices on joint 0 and
// one on joint 2, the first welded to the last.
MotionDescription ReversedMotion() {
    MotionDescription motion;
    motion.joints = 3;
    motion.parent[0] = 1, motion.parent[1] = 2, motion.parent[2] = -1;
    motion.bones[0] = ShortPoint{50, 0, 0, 0};
    motion.bones[1] = ShortPoint{100, 0, 0, 0};
    // Sequence 0: still, the root 16 quarter units up (so the root sits on the position);
    // sequence 1 the same with angles (50, 30, 10) on every joint.
    motion.sequences.push_back(
        SmallSequence(300, 0, 1, [](int, std::vector<int16_t> &v) { v[1] = 16; }));
    motion.sequences.push_back(SmallSequence(300, 0, 1, [](int, std::vector<int16_t> &v) {
        v[1] = 16;
        for (int j = 0; j < 3; ++j)
            v[size_t(3 + 3 * j)] = 50, v[size_t(4 + 3 * j)] = 30, v[size_t(5 + 3 * j)] = 10;
    }));
    MotionModel one;
    one.jointCounts = {1, 1, 1};
    one.vertices = {{10, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}};
    MotionModel welded;
    welded.jointCounts = {2, 0, 1};
    welded.vertices = {{0, 0, 0, 0}, {0, 20, 0, 0}, {0, 0, 0, 0}};
    welded.blendCounts = {2, 2};
    welded.influences = {{0, 16384}, {2, 16384}, {2, 0}, {0, 32768}};
    motion.models = {one, welded};
    return motion;
}

class Posing : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Load(ReversedMotion());
        f = &gMatch.coaches[0]; // no owner, every scale 1.0
        ANIM_SetSeq(f, 0, 0, 0);
        ANIM_UpdatePose(f);
    }
    std::vector<R3dPoint> Pose(int model, FieldPoint at, int mirror = 0) {
        std::vector<R3dPoint> v(gMotion.models[size_t(model)].vertices.size());
        SCENE_PoseFigure(ModelRend{&gMotion.models[size_t(model)]}, v.data(), f, at, mirror);
        return v;
    }
    static void ExpectPoint(const R3dPoint &p, double x, double y, double z) {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
        EXPECT_NEAR(p.z, z, 1e-9);
    }
    FigureRecord *f = nullptr;
};

TEST_F(Posing, AParentListedAfterItsChildIsPlacedFirst) {
    // Heading 0, unmirrored: world x is model x negated.
    const std::vector<R3dPoint> v = Pose(0, {10, 0, 20});
    const JointPoint *p = f->boneAngles2;
    EXPECT_EQ(p[2].x, 40);
    EXPECT_EQ(p[2].y, 0);
    EXPECT_EQ(p[2].z, 80);
    EXPECT_EQ(p[1].x, -60);
    EXPECT_EQ(p[0].x, -110);
    ExpectPoint(v[0], -120, 0, 80); // each vertex ten units along its joint's x
    ExpectPoint(v[1], -70, 0, 80);
    ExpectPoint(v[2], 30, 0, 80);
}

TEST_F(Posing, AMirroredFigureNegatesRowZeroAndTurnsTheOtherWay) {
    ANIM_SetSeq(f, 1, 200, 0);
    ANIM_UpdatePose(f);
    Pose(0, {0, 0, 0}, 0);
    std::vector<JointTransform> plain(f->boneMatrices, f->boneMatrices + 3);
    // The heading enters with the opposite sign: 824 mirrored turns as 200 does unmirrored.
    f->heading = 824;
    Pose(0, {0, 0, 0}, 1);
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(f->boneMatrices[j].m[k],
                        k < 3 ? -plain[size_t(j)].m[k] : plain[size_t(j)].m[k], 1e-12)
                << j << "," << k;
    }
    // The matrices are rotations, with the reflection of the unmirrored figure.
    double m[9];
    for (int mirror = 0; mirror < 2; ++mirror) {
        SCENE_AngleMatrix(m, 50, 30, 10, mirror);
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                           m[2] * (m[3] * m[7] - m[4] * m[6]);
        EXPECT_NEAR(det, mirror ? 1 : -1, 1e-12);
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(m[r * 3] * m[r * 3] + m[r * 3 + 1] * m[r * 3 + 1] +
                            m[r * 3 + 2] * m[r * 3 + 2],
                        1, 1e-12);
    }
}

TEST_F(Posing, AnUnchangedFigureKeepsItsTransformsAndOnlyMoves) {
    // The posing writes nothing of the figure's record: the game's state is the same whether a
    // frame posed it or not.
    const FigureRecord record = *f;
    const std::vector<R3dPoint> first = Pose(0, {10, 0, 20});
    const JointPoint point = f->boneAngles2[0];
    const std::vector<JointTransform> built(f->boneMatrices, f->boneMatrices + 3);
    const std::vector<R3dPoint> again = Pose(0, {10, 0, 20});
    for (size_t i = 0; i < first.size(); ++i)
        ExpectPoint(again[i], first[i].x, first[i].y, first[i].z);
    // Moving shifts every joint by four times the move.
    const std::vector<R3dPoint> moved = Pose(0, {13, 0, 15});
    for (size_t i = 0; i < first.size(); ++i)
        ExpectPoint(moved[i], first[i].x + 12, first[i].y, first[i].z - 20);
    EXPECT_EQ(f->boneAngles2[0].x, point.x + 12);
    EXPECT_EQ(f->boneAngles2[0].z, point.z - 20);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(f->boneMatrices[j].m[k], built[size_t(j)].m[k]) << "rebuilt, not moved";
    EXPECT_EQ(f->animVisible, record.animVisible);
    EXPECT_EQ(f->animLink3, record.animLink3);
    EXPECT_EQ(f->animWork11, record.animWork11);
    EXPECT_EQ(f->animWork13, record.animWork13);
    // A changed pose is built again: an angle, a root word, the build.
    const auto rebuilt = [&] {
        const std::vector<R3dPoint> v = Pose(0, {13, 0, 15});
        return std::fabs(v[0].x - moved[0].x) + std::fabs(v[0].y - moved[0].y) +
                   std::fabs(v[0].z - moved[0].z) >
               1;
    };
    const int16_t angle = f->boneAngles[0].a;
    f->boneAngles[0].a = 300;
    EXPECT_TRUE(rebuilt());
    f->boneAngles[0].a = angle;
    EXPECT_FALSE(rebuilt()) << "the first pose again";
    ANIM_SetRootWord(f, 1, 640);
    EXPECT_TRUE(rebuilt());
    ANIM_SetRootWord(f, 1, ANIM_RootWord(&record, 1));
    f->animBaseSpeed = 2 * kAnimOne;
    EXPECT_TRUE(rebuilt());
}

TEST_F(Posing, TurningHalfARoundRebuildsThePose) {
    Pose(0, {0, 0, 0});
    f->heading = 512;
    const std::vector<R3dPoint> v = Pose(0, {0, 0, 0});
    EXPECT_EQ(f->boneAngles2[1].x, 100);
    EXPECT_EQ(f->boneAngles2[0].x, 150);
    ExpectPoint(v[0], 160, 0, 0);
}

TEST_F(Posing, BlendedVerticesMeetHalfway) {
    // Bend the root so joint 0 and joint 2 points differ, then weld.
    ANIM_SetSeq(f, 1, 0, 0);
    ANIM_UpdatePose(f);
    const std::vector<R3dPoint> v = Pose(1, {0, 0, 0});
    const JointTransform &t0 = f->boneMatrices[0], &t2 = f->boneMatrices[2];
    const R3dPoint a{t0.t[0], t0.t[1], t0.t[2]}, c{t2.t[0], t2.t[1], t2.t[2]};
    ExpectPoint(v[0], (a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2);
    ExpectPoint(v[2], v[0].x, v[0].y, v[0].z); // the second follows the first's new place
    ExpectPoint(v[1], a.x + 20 * t0.m[1], a.y + 20 * t0.m[4], a.z + 20 * t0.m[7]);
}

TEST_F(Posing, AFigureFarOutIsPosedAtTheEdgeOfTheRange) {
    Pose(0, {20000, 0, -20000});
    EXPECT_EQ(f->boneAngles2[2].x, 32000);
    EXPECT_EQ(f->boneAngles2[2].z, -32000);
}

// The special shapes of a few players, on the data set's own skeleton.
class SpecialShapes : public AnimTest {};

TEST_F(SpecialShapes, ScaleTheirJointsColumns) {
    Load(GameMotionDescription());
    struct Case {
        int16_t id;
        bool fielding;
        int joint;
        double x, yz; // factors on column 0 and columns 1 and 2
    };
    const Case cases[] = {
        {1000, false, 3, 3.0, 3.0}, {810, false, 3, 0.5, 0.5},  {804, false, 19, 2.0, 2.0},
        {808, true, 7, 4.0, 4.0},   {808, true, 11, 1.0, 1.0},  {808, false, 7, 1.0, 1.0},
        {811, false, 14, 1.0, 2.0}, {819, false, 10, 1.0, 2.0}, {1009, false, 6, 2.0, 1.0},
        {1009, false, 3, 1.0, 1.0},
    };
    FieldPlayer &plain = gMatch.players[1], &special = gMatch.players[2];
    plain.idWord = 1;
    special.idWord = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " joint " << c.joint);
        gMatch.lineups.playerIds[0][1] = 5;
        gMatch.lineups.playerIds[0][2] = c.id;
        for (FieldPlayer *p : {&plain, &special}) {
            ANIM_SetSeq(p, SEQ_STAND, 0, 0);
            ANIM_UpdatePose(p);
            p->figFlags = c.fielding ? uint32_t(FIGFLAG_FIELDING) : 0u;
            p->animVisible = 1;
            std::vector<R3dPoint> v(gMotion.models[0].vertices.size());
            SCENE_PoseFigure(ModelRend{&gMotion.models[0]}, v.data(), p, {0, 0, 0}, 0);
        }
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(special.boneMatrices[c.joint].m[r * 3],
                        c.x * plain.boneMatrices[c.joint].m[r * 3], 1e-9);
            for (int k = 1; k < 3; ++k)
                EXPECT_NEAR(special.boneMatrices[c.joint].m[r * 3 + k],
                            c.yz * plain.boneMatrices[c.joint].m[r * 3 + k], 1e-9);
        }
    }
    // The pulsing shapes are posed again every frame, their pose otherwise unchanged.
    gMatch.lineups.playerIds[0][2] = 1010;
    std::vector<R3dPoint> v(gMotion.models[0].vertices.size());
    SCENE_PoseFigure(ModelRend{&gMotion.models[0]}, v.data(), &special, {0, 0, 0}, 0);
    gMatch.stepCounter = 25; // a quarter period: sin = 1, factor 3
    SCENE_PoseFigure(ModelRend{&gMotion.models[0]}, v.data(), &special, {0, 0, 0}, 0);
    EXPECT_NEAR(special.boneMatrices[7].m[4], 3.0 * plain.boneMatrices[7].m[4], 1e-9);
}

} // namespace
