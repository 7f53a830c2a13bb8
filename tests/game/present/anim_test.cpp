#include "game/present/anim.h"

#include <gtest/gtest.h>

#include <cstring>

#include "animfixture.h"
#include "game/league/playerinfo_words.h"

namespace {

constexpr int32_t kOne = 65536;

// Sequences of the small skeleton: 0 twenty frames at 60 a second whose joint 0 angle a runs
// 32,760 + 5 per frame (wrapping); 1 a looping moving sequence of ten frames, two field units
// forward a frame; 2 five frames with idle jitter; 3 a moving sequence of ten frames, one unit
// sideways a frame from frame 2; 4 a body offset (100, 200, 40) on every frame, 5 (0, 200, 40)
// and 6 (100, 200, 0).
MotionDescription TestMotion() {
    MotionDescription motion = SmallMotion();
    motion.sequences.resize(7); // the writer fills the rest with a frame at rest
    motion.sequences[0] = SmallSequence(600, 0, 20, [](int f, std::vector<int16_t> &v) {
        v[1] = 200;
        v[3] = int16_t(uint16_t(32760 + 5 * f));
        v[4] = int16_t(f);
    });
    motion.sequences[1] = SmallSequence(600, MSEQ_LOOP | MSEQ_MOVING, 10,
                                        [](int f, std::vector<int16_t> &v) { v[2] = f ? 8 : 0; });
    motion.sequences[2] =
        SmallSequence(300, MSEQ_JITTER, 5, [](int, std::vector<int16_t> &v) { v[3] = 77; });
    // As the data set's moving sequences do, frame 1 carries nothing: a sequence's first
    // step decodes frames 0 and 1 without travel.
    motion.sequences[3] = SmallSequence(
        600, MSEQ_MOVING, 10, [](int f, std::vector<int16_t> &v) { v[0] = f >= 2 ? 4 : 0; });
    motion.sequences[4] = SmallSequence(
        600, 0, 10, [](int, std::vector<int16_t> &v) { v[0] = 100, v[1] = 200, v[2] = 40; });
    motion.sequences[5] = SmallSequence(
        600, 0, 10, [](int, std::vector<int16_t> &v) { v[0] = 0, v[1] = 200, v[2] = 40; });
    motion.sequences[6] = SmallSequence(
        600, 0, 10, [](int, std::vector<int16_t> &v) { v[0] = 100, v[1] = 200, v[2] = 0; });
    return motion;
}

class Animation : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Load(TestMotion());
        f = &gMatch.players[0];
    }
    FieldPlayer *f = nullptr;
};

int gCalls = 0;
void CountCall(FigureHead *) {
    ++gCalls;
}

TEST_F(Animation, SetClampsTheFrameAndKeepsWhatItIsToldTo) {
    f->figFlags = FIGFLAG_LEFT | FIGFLAG_HOLDSBALL | FIGFLAG_ENDED;
    f->stepFn = CountCall;
    ANIM_Set(f, 0, 300, 500, 2 * kOne, 3 * kOne);
    EXPECT_EQ(f->animSeq, 0);
    EXPECT_EQ(f->heading, 300);
    EXPECT_EQ(f->animFrame, 19);
    EXPECT_EQ(f->animWork1, 19u << 16);
    EXPECT_EQ(f->animRate, 2 * kOne);
    EXPECT_EQ(f->strideScale, 3 * kOne);
    EXPECT_EQ(f->figFlags, uint32_t(FIGFLAG_LEFT | FIGFLAG_HOLDSBALL)); // the role bits stay
    EXPECT_EQ(f->stepFn, nullptr);

    ANIM_Set(f, 1, HEADING_KEEP, -1, 0, -5); // keeps heading, frame (clamped), rate and stride
    EXPECT_EQ(f->heading, 300);
    EXPECT_EQ(f->animFrame, 9);
    EXPECT_EQ(f->animRate, 2 * kOne);
    EXPECT_EQ(f->strideScale, 3 * kOne);
    EXPECT_EQ(f->figFlags & 3u, 3u);

    // The same sequence and heading with frame -1: nothing, not even the callback cleared.
    f->stepFn = CountCall;
    ANIM_Set(f, 1, 300, -1, kOne, kOne);
    EXPECT_EQ(f->stepFn, CountCall);
    // A frozen figure and sequences the file does not have are left alone.
    for (int32_t bad : {140, -1, 9999}) {
        ANIM_Set(f, bad, 0, 0, kOne, kOne);
        EXPECT_EQ(f->animSeq, 1) << bad;
    }
    f->figFlags |= FIGFLAG_HELD;
    ANIM_Set(f, 0, 0, 0, kOne, kOne);
    EXPECT_EQ(f->animSeq, 1);
    // A heading past a turn is kept to ten bits.
    f->figFlags = 0;
    ANIM_Set(f, 0, -256, 0, kOne, kOne);
    EXPECT_EQ(f->heading, 768);
}

TEST_F(Animation, TheSpeedCallsScaleTheHeightScale) {
    f->animBaseSpeed = kOne + kOne / 2;
    ANIM_SetSeq(f, 0, 0, 0);
    EXPECT_EQ(f->strideScale, kOne + kOne / 2);
    EXPECT_EQ(f->animRate, kOne);
    ANIM_SetSeqScaled(f, 1, 0, 0, 2 * kOne);
    EXPECT_EQ(f->strideScale, 3 * kOne);
    ANIM_SetSpeed(f, 4, 128, kOne / 2);
    EXPECT_EQ(f->nextSeq, 4);
    EXPECT_EQ(f->nextHeading, 128);
    EXPECT_EQ(f->animSpeed, 3 * kOne / 4);
    ANIM_SetSpeed(f, 4, 128, 65536000); // 1,000.0: the height scale itself
    EXPECT_EQ(f->animSpeed, kOne + kOne / 2);
}

TEST_F(Animation, TheEndHoldsTheLastFrameRunsTheEndCallbackOnceAndStartsTheQueue) {
    ANIM_SetSeq(f, 0, 0, 0);
    f->figFlags |= FIGFLAG_HELD; // the end lets a frozen figure go
    gCalls = 0;
    f->stepFn = CountCall;
    f->stepArg = 0;
    Step(f, 19);
    EXPECT_EQ(f->animFrame, 19);
    EXPECT_FALSE(f->figFlags & FIGFLAG_ENDED);
    for (int i = 0; i < 10; ++i) {
        Step(f);
        EXPECT_EQ(f->animFrame, 19);
        EXPECT_EQ(f->animWork1, (20u << 16) - 1);
    }
    EXPECT_TRUE(f->figFlags & FIGFLAG_ENDED);
    EXPECT_FALSE(f->figFlags & FIGFLAG_HELD);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(f->stepFn, CountCall); // a trigger-0 callback stays

    // With a sequence queued it starts at frame 0 with the queued stride scale.
    ANIM_SetSeq(f, 0, 0, 15);
    ANIM_SetSpeed(f, 2, 512, 2 * kOne);
    Step(f, 5);
    EXPECT_EQ(f->animSeq, 2);
    EXPECT_EQ(f->heading, 512);
    EXPECT_EQ(f->animFrame, 0);
    EXPECT_EQ(f->strideScale, 2 * kOne);
    EXPECT_EQ(f->nextSeq, SEQ_NONE);
    EXPECT_FALSE(f->figFlags & FIGFLAG_ENDED);
}

// A sequence held at its end stays on its last frame; its role flags still follow the play each
// step, a figure marked ended elsewhere in the sequence (or short of the end's position) moves
// on to the end, and a rate below 0
// (only a stored game's bytes hold one) steps back from the end.
TEST_F(Animation, AnEndedSequenceStaysAtItsEndButItsFigureKeepsUp) {
    struct Case {
        const char *what;
        void (*after)(FieldPlayer *); // applied to the figure held at its end
        int32_t frame;                // after one more step
        uint32_t position;
        bool holdsBall;
    };
    const Case cases[] = {
        {"held", [](FieldPlayer *) {}, 19, (20u << 16) - 1, false},
        {"handed the ball", [](FieldPlayer *g) { gMatch.ballHolder = g; }, 19, (20u << 16) - 1,
         true},
        {"marked ended at frame 5",
         [](FieldPlayer *g) {
             g->animFrame = 5;
             g->animWork1 = 5u << 16;
         },
         6, 6u << 16, false},
        // Held means the last frame and its last position both: either alone moves on.
        {"on the last frame short of its end", [](FieldPlayer *g) { g->animWork1 = 19u << 16; }, 19,
         (20u << 16) - 1, false},
        {"at the end's position on frame 5", [](FieldPlayer *g) { g->animFrame = 5; }, 19,
         (20u << 16) - 1, false},
        {"a rate of -1", [](FieldPlayer *g) { g->animRate = -kOne; }, 18, (19u << 16) - 1, false},
    };
    for (const Case &c : cases) {
        gMatch.ballHolder = nullptr;
        ANIM_SetSeq(f, 0, 0, 0);
        Step(f, 25);
        ASSERT_TRUE(f->figFlags & FIGFLAG_ENDED) << c.what;
        c.after(f);
        Step(f);
        EXPECT_EQ(f->animFrame, c.frame) << c.what;
        EXPECT_EQ(f->animWork1, c.position) << c.what;
        EXPECT_EQ((f->figFlags & FIGFLAG_HOLDSBALL) != 0, c.holdsBall) << c.what;
        EXPECT_EQ(f->animLink2, c.frame) << c.what << ": the pose of the frame reached";
    }
    gMatch.ballHolder = nullptr;
}

TEST_F(Animation, ACallbackThatStartsASequenceHoldsTheQueueBack) {
    ANIM_SetSeq(f, 0, 0, 18);
    ANIM_SetSpeed(f, 2, 0, kOne);
    f->stepFn = [](FigureHead *g) { ANIM_SetSeq(g, 4, 0, 0); };
    f->stepArg = 0;
    Step(f, 3);
    EXPECT_EQ(f->animSeq, 4);
    EXPECT_EQ(f->nextSeq, 2); // still queued behind the new sequence
}

TEST_F(Animation, ATriggerFiresOnceWhenAStepPassesIt) {
    ANIM_Set(f, 0, 0, 0, 2 * kOne, kOne); // two frames a step
    gCalls = 0;
    f->stepFn = CountCall;
    f->stepArg = 5;
    Step(f, 2);
    EXPECT_EQ(f->animFrame, 4);
    EXPECT_EQ(gCalls, 0);
    Step(f);
    EXPECT_EQ(f->animFrame, 6);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(f->stepFn, nullptr);
    Step(f, 10);
    EXPECT_EQ(gCalls, 1);
}

TEST_F(Animation, LoopsWrapAndNeverEnd) {
    ANIM_SetSeq(f, 1, 0, 0);
    Step(f, 25);
    EXPECT_EQ(f->animFrame, 5);
    EXPECT_FALSE(f->figFlags & FIGFLAG_ENDED);
}

TEST_F(Animation, ALoopComesRoundAtAnyAdvance) {
    // Frames a step, from less than the ten-frame cycle to more than two cycles; a half frame.
    for (int32_t frames : {1, 3, 9, 10, 11, 19, 20, 21, 35}) {
        ANIM_SetSeq(f, 1, 0, 0);
        f->animRate = frames * kOne;
        Step(f, 3);
        EXPECT_EQ(f->animFrame, 3 * frames % 10) << frames << " frames a step";
        EXPECT_EQ(f->animWork1, uint32_t(3 * frames % 10) << 16) << frames << " frames a step";
    }
    ANIM_SetSeq(f, 1, 0, 9);
    f->animRate = kOne / 2;
    Step(f, 3);
    EXPECT_EQ(f->animFrame, 0);
    EXPECT_EQ(f->animWork1, uint32_t(kOne / 2));
}

TEST_F(Animation, HugeRatesStayInsideTheSequence) {
    // Ticks x rate x sequence rate does not fit 32 bits.
    ANIM_Set(f, 0, 0, 0, 0x7FFF0000, kOne);
    gMatch.steps = 10;
    Step(f);
    EXPECT_EQ(f->animFrame, 19);
    EXPECT_TRUE(f->figFlags & FIGFLAG_ENDED);
    ANIM_Set(f, 1, 0, 0, 0x7FFF0000, kOne);
    Step(f);
    EXPECT_GE(f->animFrame, 0);
    EXPECT_LT(f->animFrame, 10);
}

TEST_F(Animation, AnglesAreDeltasThatWrap) {
    ANIM_SetSeq(f, 0, 0, 0);
    Step(f, 3);
    // 32,760 + 15 wraps past the top of 16 bits.
    EXPECT_EQ(f->boneAngles[0].a, int16_t(uint16_t(32775)));
    EXPECT_EQ(f->boneAngles[0].b, 3);
    // Going back decodes from frame 0 again.
    ANIM_SetSeq(f, 0, 0, 1);
    ANIM_UpdatePose(f);
    EXPECT_EQ(f->boneAngles[0].a, 32765);
    EXPECT_EQ(f->boneAngles[0].b, 1);
    EXPECT_EQ(f->animVisible, 1u);
}

// Each load is the file as it is then: loaded again unchanged, changed, and back (a game keeps
// the last file's parse and takes it only for the same bytes).
TEST_F(Animation, EachLoadIsTheFileAsItIsThen) {
    MotionDescription changed = TestMotion();
    changed.sequences[0].rate = 300;
    for (std::vector<int16_t> &frame : changed.sequences[4].frames)
        frame[0] = 50;
    struct Case {
        const char *what;
        bool changedFile;
        int32_t rate, rootX;
    };
    const Case cases[] = {{"the same file again", false, 600, -3200},
                          {"a changed file", true, 300, -1600},
                          {"the first file back", false, 600, -3200}};
    for (const Case &c : cases) {
        Load(c.changedFile ? changed : TestMotion());
        f = &gMatch.players[0];
        EXPECT_EQ(gMotion.sequences[0].rate, c.rate) << c.what;
        ANIM_SetSeq(f, 4, 0, 0);
        ANIM_UpdatePose(f);
        EXPECT_EQ(ANIM_RootWord(f, 0), c.rootX) << c.what;
        EXPECT_EQ(ANIM_RootWord(f, 1), 6400) << c.what;
    }
}

TEST_F(Animation, TheBodyOffsetTurnsWithTheHeading) {
    // Heading 256 faces -x. The root (100, 200, 40): x is the figure's left (negated for an
    // unmirrored figure), z forward; in 1/128 field units.
    ANIM_SetSeq(f, 4, 256, 0);
    ANIM_UpdatePose(f);
    EXPECT_EQ(ANIM_RootWord(f, 0), -1280);
    EXPECT_EQ(ANIM_RootWord(f, 1), 6400);
    EXPECT_EQ(ANIM_RootWord(f, 2), -3200);
    // The height scale scales y, the stride scale x and z.
    ANIM_Set(f, 4, 0, 0, kOne, 2 * kOne);
    f->animBaseSpeed = kOne / 2;
    f->animLink1 = -1; // a heading alone does not decode again
    ANIM_UpdatePose(f);
    EXPECT_EQ(ANIM_RootWord(f, 0), -6400);
    EXPECT_EQ(ANIM_RootWord(f, 1), 3200);
    EXPECT_EQ(ANIM_RootWord(f, 2), 2560);
    // An offset forward only or sideways only turns as well; none turns to 0 (scale 1.0), in a
    // game with display (joint angles decoded) and without (the root words alone).
    f->animBaseSpeed = kOne;
    struct Case {
        int32_t sequence, heading, words[3];
    };
    const Case cases[] = {
        {5, 256, {-1280, 6400, 0}}, {6, 256, {0, 6400, -3200}}, {5, 0, {0, 6400, 1280}},
        {6, 0, {-3200, 6400, 0}},   {0, 256, {0, 6400, 0}},
    };
    for (const uint8_t simulated : {uint8_t(0), uint8_t(1)}) {
        gMatch.simulatedGame = simulated;
        for (const Case &c : cases) {
            ANIM_SetSeq(f, c.sequence, c.heading, 0);
            f->animLink1 = -1;
            ANIM_UpdatePose(f);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(ANIM_RootWord(f, k), c.words[k])
                    << "sequence " << c.sequence << ", heading " << c.heading << ", word " << k
                    << (simulated ? ", without display" : "");
        }
    }
    gMatch.simulatedGame = 0;
}

TEST_F(Animation, ASequenceStartedMovesTheFigureOnlyAfterItsFirstTarget) {
    f->posX = 100;
    f->posZ = 200;
    ANIM_SetSeq(f, 1, 0, 0);
    Step(f); // frames 0 and 1: the start, no travel
    EXPECT_EQ(f->posZ, 200);
    Step(f, 7); // frames 2..8: two units each
    EXPECT_EQ(f->posZ, 214);
    EXPECT_EQ(f->posX, 100);
}

TEST_F(Animation, AWrappedLoopCarriesTheSkippedFramesButNotTheNewCycle) {
    ANIM_SetSeq(f, 1, 0, 0);
    Step(f, 8); // frame 8, z + 14
    ASSERT_EQ(f->animFrame, 8);
    ASSERT_EQ(f->posZ, 14);
    f->animRate = 3 * kOne; // 8 + 3 = 11: frame 1 of the next cycle
    Step(f);
    EXPECT_EQ(f->animFrame, 1);
    EXPECT_EQ(f->posZ, 16); // frame 9 only
    f->animRate = kOne;
    Step(f);
    EXPECT_EQ(f->posZ, 18); // and on from there
}

TEST_F(Animation, TravelFollowsTheHeading) {
    // Heading 256 faces -x: forward travel goes to -x.
    f->posX = f->posZ = 0;
    ANIM_SetSeq(f, 1, 256, 0);
    Step(f, 9);
    EXPECT_EQ(f->posX, -16);
    EXPECT_EQ(f->posZ, 0);
}

TEST_F(Animation, PredictedAndDecodedSidewaysTravelAgree) {
    // Sequence 3 carries the figure one unit a frame along its x. x is negated for an
    // unmirrored figure: at heading 0 (facing +z, his left at -x) it goes to his left, and a
    // mirrored figure to his right; the prediction agrees with both.
    gMatch.battingSideNo = 1; // side 0 fields: a fielder's hand is his throwing hand
    f->lineup = &gMatch.lineups.entries[0][0];
    for (int mirror = 0; mirror < 2; ++mirror) {
        SCOPED_TRACE(mirror);
        f->lineup->words[1] = mirror ? (1u << 20) : 0;
        f->posX = f->posZ = 0;
        f->figFlags = 0;
        ANIM_SetSeq(f, 3, 0, 0);
        Step(f, 12);
        ASSERT_EQ(bool(f->figFlags & FIGFLAG_LEFT), bool(mirror));
        int32_t x = 0, y = 0, z = 0;
        ANIM_SeqTravelAtHeading(3, 0, f->strideScale, &x, &y, &z, mirror);
        EXPECT_EQ(f->posX, mirror ? 8 : -8);
        EXPECT_EQ(x, f->posX);
        EXPECT_EQ(z, 0);
    }
}

TEST_F(Animation, IdleJitterDrawsThirtyThreeNumbersAStepOnceEnded) {
    ANIM_SetSeq(f, 2, 0, 0);
    Step(f, 10);
    ASSERT_TRUE(f->figFlags & FIGFLAG_ENDED);
    const JointAngles before[3] = {f->boneAngles[0], f->boneAngles[1], f->boneAngles[2]};
    int changed = 0;
    for (int i = 0; i < 200; ++i) {
        uint32_t state[6];
        GAME_GetRandState(state);
        f->animVisible = 0;
        Step(f);
        uint32_t after[6];
        GAME_GetRandState(after);
        GAME_SetRandState(state);
        // The small skeleton has joints 1 and 2 to jitter: six draws.
        for (int k = 0; k < 6; ++k)
            GAME_Rand();
        uint32_t replay[6];
        GAME_GetRandState(replay);
        ASSERT_EQ(std::memcmp(after, replay, sizeof after), 0);
        changed += f->animVisible;
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(std::memcmp(&f->boneAngles[0], &before[0], sizeof before[0]), 0); // the root never
    int moved = 0;
    for (int j = 1; j < 3; ++j)
        moved +=
            std::abs(f->boneAngles[j].a - before[j].a) + std::abs(f->boneAngles[j].c - before[j].c);
    EXPECT_GT(moved, 0);
}

TEST_F(Animation, AGameWithoutDisplayStepsTheSameWithoutDecodingAngles) {
    struct Result {
        int32_t frame, seq, x, z;
        uint32_t flags;
        uint32_t rand[6];
        int16_t angle;
    };
    auto run = [&](uint8_t headless) {
        Load(TestMotion());
        gMatch.simulatedGame = headless;
        const uint32_t seeds[6] = {9, 8, 7, 6, 5, 4};
        GAME_SetRandState(seeds);
        FieldPlayer *p = &gMatch.players[3];
        p->posX = p->posZ = 0;
        ANIM_SetSeq(p, 1, 100, 0);
        Step(p, 23);
        ANIM_SetSeq(p, 0, 0, 0);
        ANIM_SetSpeed(p, 2, 0, kOne);
        Step(p, 40);
        Result r{p->animFrame, p->animSeq, p->posX, p->posZ, p->figFlags, {}, p->boneAngles[0].a};
        GAME_GetRandState(r.rand);
        return r;
    };
    const Result shown = run(0), headless = run(1);
    ANIM_DecodeJointsAlways(true);
    const Result decoded = run(1); // without display, the joints decoded all the same
    ANIM_DecodeJointsAlways(false);
    EXPECT_EQ(decoded.angle, shown.angle);
    EXPECT_EQ(decoded.frame, headless.frame);
    EXPECT_EQ(std::memcmp(decoded.rand, headless.rand, sizeof decoded.rand), 0);
    EXPECT_EQ(shown.frame, headless.frame);
    EXPECT_EQ(shown.seq, headless.seq);
    EXPECT_EQ(shown.x, headless.x);
    EXPECT_EQ(shown.z, headless.z);
    EXPECT_EQ(shown.flags, headless.flags);
    EXPECT_EQ(std::memcmp(shown.rand, headless.rand, sizeof shown.rand), 0);
    EXPECT_NE(shown.angle, 0);
    EXPECT_EQ(headless.angle, 0);
}

TEST_F(Animation, FiguresAreSetUpWithBuildsBuffersAndTheUmpiresDraws) {
    // Builds from the lineup: a special build by player id, the umpires' from eight draws each.
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        p.idWord = uint32_t(i % kSideSlots) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][i % kSideSlots];
        p.lineup->words[0] = (71u << 25) | (175u << 16);
        gMatch.lineups.playerIds[i / kSideSlots][i % kSideSlots] = int16_t(i);
    }
    gMatch.lineups.playerIds[1][2] = 812;
    gMatch.players[4].lineup->words[0] = (71u << 25) | (250u << 16);
    uint32_t state[6];
    GAME_GetRandState(state);
    ANIM_InitFigures();
    uint32_t after[6];
    GAME_GetRandState(after);
    GAME_SetRandState(state);
    for (const FigureRecord &u : gMatch.umpires) {
        int32_t r[8];
        for (int32_t &v : r)
            v = GAME_Rand() % 1024;
        EXPECT_EQ(u.animBaseSpeed, kOne + 8 * (r[0] + r[1] - r[2] - r[3]));
        EXPECT_EQ(u.bodyScale, 91750 + 4 * (r[4] + r[5] - r[6] - r[7]));
        EXPECT_EQ(u.strideScale, u.animBaseSpeed);
        EXPECT_EQ(u.figPlayer, nullptr);
    }
    uint32_t replay[6];
    GAME_GetRandState(replay);
    EXPECT_EQ(std::memcmp(after, replay, sizeof after), 0); // 32 draws, no more
    EXPECT_EQ(gMatch.players[0].animBaseSpeed, kOne);
    EXPECT_EQ(gMatch.players[0].bodyScale, kOne);
    EXPECT_GT(gMatch.players[4].bodyScale, kOne);
    EXPECT_EQ(gMatch.players[12].animBaseSpeed, 163840);
    EXPECT_EQ(gMatch.players[12].bodyScale, 255590);
    EXPECT_EQ(gMatch.players[12].strideScale, 163840);

    // Every figure, the two further ones too, gets the file and joint buffers of its own.
    std::vector<FigureHead *> all;
    for (FieldPlayer &p : gMatch.players)
        all.push_back(&p);
    for (FigureRecord &u : gMatch.umpires)
        all.push_back(&u);
    for (FigureRecord &c : gMatch.coaches)
        all.push_back(&c);
    ASSERT_EQ(all.size(), size_t(kAnimFigures));
    for (size_t i = 0; i < all.size(); ++i) {
        const FigureHead *h = all[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(h->skeleton, &gMotion);
        ASSERT_NE(h->boneAngles, nullptr);
        EXPECT_NE(h->boneAngles2, nullptr);
        EXPECT_NE(h->boneMatrices, nullptr);
        EXPECT_EQ(h->animSeq, -1);
        EXPECT_EQ(h->heading, 640);
        EXPECT_EQ(h->stepArg, -1);
        EXPECT_EQ(h->nextSeq, SEQ_NONE);
        EXPECT_EQ(h->animRate, kOne);
        EXPECT_EQ(h->animLink1, -1);
        EXPECT_EQ(h->animVisible, 1u);
        if (i) {
            EXPECT_EQ(h->boneAngles, all[i - 1]->boneAngles + gMotion.joints);
        }
    }
    // A further figure switched on steps like an umpire.
    FigureRecord &c = gMatch.coaches[1];
    ANIM_SetSeq(&c, 0, 0, 0);
    Step(&c, 3);
    EXPECT_EQ(c.animFrame, 3);
    EXPECT_EQ(c.boneAngles[0].b, 3);
}

TEST(BodyBuild, ScalesFromHeightAndWeight) {
    struct Case {
        int32_t height, weight, id;
        int32_t hs, ws; // -1: checked below
    };
    const Case cases[] = {
        {71, 175, -1, 65536, 65536},         {60, 175, -1, 60 * 65536 / 71, -1},
        {0, 175, -1, 60 * 65536 / 71, -1},   // a height of 0 is clamped, not divided by
        {127, 511, -1, 90 * 65536 / 71, -1}, // the largest fields do not overflow
        {71, 175, 802, 26214, 39321},        {71, 175, 812, 163840, 255590},
        {71, 175, 821, 117964, 124518},      {71, 175, 824, 58982, 19660},
        {71, 175, 813, 65536, 65536},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << "/" << c.weight << " " << c.id);
        int32_t hs = 0, ws = 0;
        ANIM_BodyBuildScale(&hs, &ws, c.height, c.weight, c.id);
        EXPECT_EQ(hs, c.hs);
        if (c.ws >= 0) {
            EXPECT_EQ(ws, c.ws);
        }
        EXPECT_GT(ws, 0);
    }
    // Heavier for his height: wider, but less than in proportion to the weight; lighter: thinner.
    int32_t hs, heavy, light;
    ANIM_BodyBuildScale(&hs, &heavy, 71, 250);
    ANIM_BodyBuildScale(&hs, &light, 71, 140);
    EXPECT_GT(heavy, 65536);
    EXPECT_LT(heavy, 65536 * 250 / 175);
    EXPECT_LT(light, 65536);
    EXPECT_GT(light, 65536 * 140 / 175);
}

TEST(Mound, HeightAroundTheRubber) {
    struct Case {
        int32_t x, z, height;
    };
    const Case cases[] = {
        {-685, 685, 22},
        {-685 + 40, 685, 22},
        {-685 + 96, 685, 11},
        {-685, 685 - 120, 5},
        {-685 + 144, 685, 0},
        {-685 + 140, 685 + 140, 0},
        {0, 0, 0},
        {-900, 685, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ANIM_ZoneModifier(FieldPoint{c.x, 0, c.z}), c.height) << c.x << "," << c.z;
}

} // namespace

namespace {

TEST(AnimLoadDeathTest, ADamagedOrMissingMotionFileIsFatalAndNamed) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(MOTION_WriteImage(SmallMotion(), kGameMotionLayout, image, error)) << error;
    image[0] = 0; // no joints
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("damaged_" + std::to_string(std::random_device{}()) + ".mot"))
                                 .string();
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    EXPECT_EXIT(
        {
            initmemmansize(400, 8 << 20);
            ANIM_LoadMotionFile(path.c_str(), 1);
        },
        ::testing::ExitedWithCode(3), "ANIM_LoadMotion - .*damaged_.*\\.mot: BAD JOINT COUNT");
    // Quietly refused, nothing is loaded and the figures are left alone.
    ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    gMatch = MatchState{};
    EXPECT_EQ(ANIM_LoadMotionFile(path.c_str(), 0), 0);
    EXPECT_EQ(gMotion.joints, 0);
    EXPECT_EQ(gMatch.players[0].skeleton, nullptr);
    restorememman();
    std::filesystem::remove(path);
    EXPECT_EXIT(
        {
            initmemmansize(400, 8 << 20);
            ANIM_LoadMotionFile((path + ".missing").c_str(), 1);
        },
        ::testing::ExitedWithCode(3), "missing");
}

} // namespace
