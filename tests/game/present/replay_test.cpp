/*
 * Exercises the match replay from its byte packing up to its pad controls. The recorder turns the
 * global match state into a fixed-size frame every two ticks, keeps the newest frame whole in the
 * buffer's reference and stores each change between frames in a byte ring. Entering a replay
 * undoes those changes back to the oldest whole frame, and stepping rewrites the same reference in
 * either direction. Leaving brings it to the newest frame again and puts the live scene back. The
 * tests keep a copy of every recorded frame, so a step counts as right only when all its bytes
 * match.
 */
#include "game/present/replay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/play/matchstate.h"
#include "game/present/camview.h"
#include "game/present/presenthooks.h"
#include "game/present/scene.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

namespace {

// Two output bytes for each input byte is the worst case, reached when every byte becomes a
// literal of its own. The vector is then cut to the length the packer returns.
std::vector<uint8_t> Pack(const std::vector<uint8_t> &in) {
    std::vector<uint8_t> out(2 * in.size() + 2);
    out.resize(size_t(REPLAY_PackZeroRuns(in, out.data())));
    return out;
}

// A code byte of 0 to 127 stands for that many zeros plus two. A code with its top bit set, read
// as a negative number, announces that many literal bytes after it, so 0xFF is one literal and
// 0xFD is three.
TEST(ReplayPacking, ZeroRunsAndLiterals) {
    // 352 zeros split into 129 + 129 + 94, and each code is the run less two: 127, 127, 92.
    EXPECT_EQ(Pack(std::vector<uint8_t>(352, 0)), (std::vector<uint8_t>{127, 127, 92}));
    // The 7 gets a code of its own because a zero follows it, so 5 and 7 do not share a literal.
    // The two zeros are the shortest run, code 0.
    EXPECT_EQ(Pack({5, 7, 0, 0}), (std::vector<uint8_t>{0xFF, 5, 0xFF, 7, 0}));
    EXPECT_EQ(Pack({1, 2, 3}), (std::vector<uint8_t>{0xFD, 1, 2, 3}));
    // A nonzero byte followed by a zero ends its literal; a lone zero at the end is a literal.
    EXPECT_EQ(Pack({1, 0, 0, 0, 2, 3, 0}),
              (std::vector<uint8_t>{0xFF, 1, 1, 0xFF, 2, 0xFF, 3, 0xFF, 0}));
    // A single zero is too short for a run, so it opens the literal that carries 6 and 7 as well.
    EXPECT_EQ(Pack({4, 0, 6, 7}), (std::vector<uint8_t>{0xFF, 4, 0xFD, 0, 6, 7}));
    // Alternating ones and zeros are the worst input: no zero has a neighbour to form a run and no
    // literal grows past one byte, so 352 bytes pack into 704.
    std::vector<uint8_t> alternate(352);
    for (size_t i = 0; i < alternate.size(); ++i)
        alternate[i] = i % 2 ? 0 : 1;
    const std::vector<uint8_t> packed = Pack(alternate);
    ASSERT_EQ(packed.size(), 704u);
    for (size_t i = 0; i < packed.size(); i += 2) {
        EXPECT_EQ(packed[i], 0xFF);
        EXPECT_EQ(packed[i + 1], alternate[i / 2]);
    }
    // Literals stop at 128 bytes, runs at 129 zeros.
    const std::vector<uint8_t> ones = Pack(std::vector<uint8_t>(300, 9));
    EXPECT_EQ(ones[0], 0x80);
    // 300 equal nonzero bytes need literals of 128, 128 and 44, which adds three code bytes.
    EXPECT_EQ(ones.size(), 300u + 3);
    // Whatever goes in comes back, within the worst case.
    std::mt19937 rng(7);
    // The generator has a fixed seed, so a failing round repeats. About two thirds of the bytes
    // are zero, which mixes runs, single zeros and literals.
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> in(352);
        for (uint8_t &b : in)
            b = rng() % 3 == 0 ? uint8_t(rng()) : 0;
        const std::vector<uint8_t> p = Pack(in);
        EXPECT_LE(p.size(), 704u);
        std::vector<uint8_t> back(352);
        ASSERT_EQ(REPLAY_UnpackZeroRuns(p, back), 352);
        EXPECT_EQ(back, in);
    }
    // Damaged codes never read or write past their buffers.
    std::vector<uint8_t> out(352);
    // 0xFB promises five literal bytes but only two follow, so the unpacker must refuse before
    // reading on.
    EXPECT_EQ(REPLAY_UnpackZeroRuns(std::vector<uint8_t>{0xFB, 1, 2}, out), -1);
    // Three runs of 129 make 387 zeros, more than the 352 bytes of room.
    EXPECT_EQ(REPLAY_UnpackZeroRuns(std::vector<uint8_t>{127, 127, 127}, out), -1);
}

// 8,192 bytes of the free memory are left for others. What remains is capped at 102,400, and less
// than 4,300 gives 0, meaning no buffer. So 200,000 free leaves 191,808, which is cut to 102,400,
// while 100 free must not turn into a negative size.
TEST(ReplayPacking, TheBufferIsSizedFromFreeMemory) {
    EXPECT_EQ(REPLAY_BufferSize(4299 + 8192), 0);
    EXPECT_EQ(REPLAY_BufferSize(4300 + 8192), 4300);
    EXPECT_EQ(REPLAY_BufferSize(200000), 102400);
    EXPECT_EQ(REPLAY_BufferSize(100), 0);
    EXPECT_EQ(REPLAY_BufferSize(0x7FFFFFFF), 102400);
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        // The memory manager must be running before REPLAY_Init, which takes its buffer from it.
        // TearDown goes the other way: the buffer is freed first, then the manager is closed.
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gMatch = MatchState{};
        gMatch.steps = 1;
        CAM_Record() = CameraRecord{};
        for (int i = 0; i < kFieldPlayers; ++i) {
            // Two sides of ten: the slot restarts at 0 for figure 10, and ID_SIDE marks the second
            // side.
            gMatch.players[i].slot = uint8_t(i % 10);
            gMatch.players[i].idWord = i >= 10 ? uint32_t(ID_SIDE) : 0u;
        }
        REPLAY_Init();
        ASSERT_NE(REPLAY_Buffer(), nullptr);
        ASSERT_EQ(REPLAY_Buffer()->ringSize, uint32_t(kReplayMaxBuffer - kReplayHeaderBytes));
        gPresentHooks = PresentHooks{};
        // The hooks stand in for the pad and the pause menu. Their lambdas capture nothing, which
        // is why the three values they use are static members.
        gPresentHooks.pauseOwnerPressed = [] { return pressed; };
        gPresentHooks.pauseOwnerHeld = [] { return held; };
        gPresentHooks.pauseIsHeld = [] { return holdFlag; };
        gPresentHooks.pauseToggleHold = [] { holdFlag ^= 1; };
        pressed = held = holdFlag = 0;
        rng.seed(11);
    }
    void TearDown() override {
        REPLAY_Free();
        gPresentHooks = PresentHooks{};
        restorememman();
    }
    // Moves a few figures and the ball as a play would.
    void Move() {
        for (int k = 0; k < 4; ++k) {
            FieldPlayer &p = gMatch.players[rng() % kFieldPlayers];
            p.posX += int32_t(rng() % 61) - 30;
            p.posZ += int32_t(rng() % 61) - 30;
            p.heading = int32_t(rng() % 1024);
            p.animFrame = int32_t(rng() % 40);
        }
        gMatch.ball.ballPos.x -= 13;
        gMatch.ball.ballPos.y = int32_t(rng() % 900);
        gMatch.ball.ballPos.z += 17;
    }
    // Records n frames, two ticks each, keeping every frame as it was captured.
    void Record(int n) {
        for (int i = 0; i < n; ++i) {
            Move();
            // Two ticks are what one frame needs, so each pass adds exactly one entry to frames,
            // and frames[i] is the i-th frame recorded since the list was last empty.
            REPLAY_RecordTicks(2);
            frames.emplace_back(REPLAY_Buffer()->reference,
                                REPLAY_Buffer()->reference + kReplayFrameBytes);
        }
    }
    // During a replay the reference holds the frame being shown, so this can be compared directly
    // with an entry of frames.
    std::vector<uint8_t> Shown() const {
        return {REPLAY_Buffer()->reference, REPLAY_Buffer()->reference + kReplayFrameBytes};
    }
    // One step of the replay controls. press holds the buttons that went down in this step, hold
    // those that are down.
    void Control(int32_t press, int32_t hold) {
        pressed = press;
        held = hold;
        REPLAY_Control();
    }

    static inline int32_t pressed, held, holdFlag;
    std::mt19937 rng;
    std::vector<std::vector<uint8_t>> frames;
};

TEST_F(Replay, TheRecorderStoresOneDifferenceEveryTwoTicks) {
    REPLAY_RecordTicks(1);
    EXPECT_EQ(REPLAY_Buffer()->frameCount, 0);
    REPLAY_RecordTicks(1);
    EXPECT_EQ(REPLAY_Buffer()->frameCount, 1);
    // The first frame has nothing to differ from: it only fills the reference, and the ring stays
    // empty.
    EXPECT_EQ(REPLAY_Buffer()->stored, 0u);
    // Five ticks in one call store one difference, not two.
    gMatch.players[3].posX = 500;
    REPLAY_RecordTicks(5);
    const ReplayBuffer &b = *REPLAY_Buffer();
    ASSERT_GT(b.stored, 0u);
    // A record carries its length at both ends, high byte first, so it can be walked from either
    // side. REPLAY_PeekByte counts back from the write position, with 1 the last byte written. The
    // length t includes both length words, so the opening one sits at t and t - 1.
    const uint32_t t = uint32_t(REPLAY_PeekByte(2)) * 256 + REPLAY_PeekByte(1);
    EXPECT_EQ(t, b.stored);
    EXPECT_EQ(uint32_t(REPLAY_PeekByte(t)) * 256 + REPLAY_PeekByte(t - 1), t);
    // The three ticks beyond the needed two are not carried over to the next frame, yet the clock
    // counts all of them: 1 + 1 + 5 = 7. The frame stores that clock at byte 296.
    EXPECT_EQ(b.sinceLast, 0);
    EXPECT_EQ(b.clock, 7);
    EXPECT_EQ(int32_t(getle32(b.reference + 296)), 7);
    EXPECT_EQ(REPLAY_TicksRecorded(), 7u);
    // A new pitch empties it.
    REPLAY_Reset();
    EXPECT_EQ(REPLAY_Buffer()->stored, 0u);
    EXPECT_EQ(REPLAY_GetEndIndex(), 0);
}

// Values too wide for their field lose their high bits. -131073 in 18 signed bits comes back as
// 131071, sequence 300 in eight bits as 300 - 256 = 44, flags 0x12345 as 0x2345, and an umpire
// state of 3 in one bit as 1.
TEST_F(Replay, FramesHoldTheSceneWithinTheirFieldsWidths) {
    FieldPlayer &p = gMatch.players[13];
    p.posX = -131073; // does not fit 18 bits
    p.posZ = 131071;
    p.heading = 1023;
    p.animSeq = 300;
    p.animFrame = 7;
    p.figFlags = 0x12345;
    p.idWord |= ID_ACTIVE;
    gMatch.umpires[2].umpActive = 3;
    gMatch.umpires[2].posX = -7;
    gMatch.pads[4].figure = &p;
    p.pad = &gMatch.pads[4];
    gMatch.ball.ballPos = FieldPoint{-123456, 789, 1 << 20};
    gMatch.ball.replayFlags = 0xA5;
    CROWD_AddLevel(10000); // to the top of the range
    std::vector<uint8_t> frame(352, 0xEE);
    REPLAY_CaptureFrame(frame.data());
    // The link between pad and figure is stored once, as a figure index in the pad's byte from 288
    // on; 255 means the pad has no figure. Restoring sets the pointers on both sides.
    EXPECT_EQ(frame[288 + 4], 13);
    EXPECT_EQ(frame[288 + 0], 255);
    EXPECT_EQ(getle32(frame.data() + 320), 0xFFFFFFFFu);
    // Capturing writes only the field's own 18 bits and leaves the 14 above as the caller had
    // them, so two captures compare equal only if their buffers agreed there beforehand.
    EXPECT_EQ(getle32(frame.data() + 12 * 13 + 4) >> 18, 0xEEEEEEEEu >> 18); // kept bits

    // The state is cleared in place, so p still refers to figure 13 and what it shows afterwards
    // comes from the frame.
    gMatch = MatchState{};
    frame[288 + 5] = 20; // past the figures: passed over
    REPLAY_RestoreFrame(frame.data());
    EXPECT_EQ(p.posX, 131071);
    EXPECT_EQ(p.posZ, 131071);
    EXPECT_EQ(p.heading, 1023);
    EXPECT_EQ(p.animSeq, 44);
    EXPECT_EQ(p.animFrame, 7);
    EXPECT_EQ(p.figFlags, 0x2345u);
    EXPECT_TRUE(p.idWord & ID_ACTIVE);
    EXPECT_EQ(gMatch.umpires[2].umpActive, 1);
    EXPECT_EQ(gMatch.umpires[2].posX, -7);
    EXPECT_EQ(gMatch.pads[4].figure, &p);
    EXPECT_EQ(p.pad, &gMatch.pads[4]);
    EXPECT_EQ(gMatch.pads[5].figure, nullptr);
    EXPECT_EQ(gMatch.ball.ballPos.x, -123456);
    EXPECT_EQ(gMatch.ball.ballPos.z, 1 << 20);
    EXPECT_EQ(gMatch.ball.replayFlags, 0xA5);
    EXPECT_EQ(CROWD_Level(), 1233);
}

TEST_F(Replay, EnteringWalksBackToTheOldestFrameAndLeavingRestoresTheLiveScene) {
    Record(40);
    // One more move that is never recorded makes the live scene differ from the newest frame.
    // Leaving must bring back this scene, not the last recorded one.
    Move();
    const MatchState live = gMatch;
    REPLAY_Enter();
    EXPECT_EQ(gMatch.replayState, 2);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_REPLAY);
    EXPECT_EQ(REPLAY_GetEndIndex(), 40);
    EXPECT_EQ(REPLAY_FramesStored(), 1);
    EXPECT_EQ(Shown(), frames[0]);
    // The replay clock starts at the clock of the oldest frame, which was captured at tick 2.
    EXPECT_EQ(gMatch.replayClock, 2u);
    Control(0, 0); // the first step shows it
    EXPECT_EQ(gMatch.replayState, 1);
    // Forward through every frame, each as it was recorded.
    for (int i = 1; i < 40; ++i) {
        Control(0x40, 0);
        // The empty step lets the button go. Without it the next press would count as a second one
        // and start a run.
        Control(0, 0);
        ASSERT_EQ(Shown(), frames[size_t(i)]) << i;
        EXPECT_EQ(REPLAY_FramesStored(), i + 1);
    }
    Control(0x40, 0); // past the newest: stays
    EXPECT_EQ(Shown(), frames[39]);
    for (int i = 0; i < 15; ++i) {
        Control(0x10, 0);
        Control(0, 0);
    }
    // Fifteen steps back from index 39.
    EXPECT_EQ(Shown(), frames[24]);
    REPLAY_Leave();
    EXPECT_EQ(gMatch.replayState, 0);
    EXPECT_EQ(Shown(), frames[39]); // the recorder goes on from the newest frame
    for (int i = 0; i < kFieldPlayers; ++i) {
        EXPECT_EQ(gMatch.players[i].posX, live.players[i].posX) << i;
        EXPECT_EQ(gMatch.players[i].heading, live.players[i].heading) << i;
        EXPECT_EQ(gMatch.players[i].animFrame, live.players[i].animFrame) << i;
    }
    EXPECT_EQ(gMatch.ball.ballPos, live.ball.ballPos);
    EXPECT_EQ(gMatch.ball.landingPos, live.ball.landingPos);
    // Three more records join the same chain, which works only because leaving put the reference
    // back on frame 39.
    Record(3);
    REPLAY_Enter();
    EXPECT_EQ(REPLAY_GetEndIndex(), 43);
}

TEST_F(Replay, AfterTheRingWrapsOnlyWholeRecordsShow) {
    ReplayBuffer &b = *REPLAY_Buffer();
    // The smaller ring is set by hand so that 60 large records overrun it and overwrite the oldest
    // ones.
    b.ringSize = 3520; // the smallest ring
    for (int i = 0; i < kFieldPlayers; ++i)
        gMatch.players[i].posX = i * 1000;
    // Large differences: every figure moves every frame.
    for (int i = 0; i < 60; ++i) {
        for (FieldPlayer &p : gMatch.players)
            p.posX += 4099, p.posZ -= 517, p.animFrame += 3, p.heading = (p.heading + 77) & 1023;
        REPLAY_RecordTicks(2);
        frames.emplace_back(b.reference, b.reference + kReplayFrameBytes);
    }
    ASSERT_EQ(b.stored, b.ringSize);
    REPLAY_Enter();
    const int32_t count = REPLAY_GetEndIndex();
    EXPECT_GT(count, 3);
    // The count includes the newest frame, which is held whole, so it is one more than the usable
    // records. With a count of 10, for example, the replay would open on frames[50] and take nine
    // steps to reach frames[59].
    EXPECT_LT(count, 60);
    // The oldest frame shown is a whole one: exactly as it was recorded.
    EXPECT_EQ(Shown(), frames[size_t(60 - count)]);
    for (int i = 60 - count + 1; i < 60; ++i) {
        ASSERT_EQ(REPLAY_StepForward(), 1);
        ASSERT_EQ(Shown(), frames[size_t(i)]);
    }
}

TEST_F(Replay, ADamagedLengthStopsTheWalk) {
    Record(5);
    ReplayBuffer &b = *REPLAY_Buffer();
    // The newest record's closing length made 3: no step can be taken over it.
    uint8_t *ring = reinterpret_cast<uint8_t *>(&b) + b.ringAt;
    // These are the high and low bytes of the closing length, the first thing read on the way
    // back. Two length words alone take four bytes, so 3 cannot be a record, and a length of 0
    // would leave the walk standing still. Either way only the newest frame remains.
    ring[b.write - 2] = 0;
    ring[b.write - 1] = 3;
    REPLAY_Enter();
    EXPECT_EQ(REPLAY_GetEndIndex(), 1);
    REPLAY_Leave();
    ring[b.write - 1] = 0; // and 0
    REPLAY_Enter();
    EXPECT_EQ(REPLAY_GetEndIndex(), 1);
}

TEST_F(Replay, ThePadControlsStepPlayAndHold) {
    Record(30);
    REPLAY_Enter();
    Control(0, 0);
    ASSERT_EQ(REPLAY_FramesStored(), 1);
    // A single press steps one frame; holding after it does not move.
    Control(0x40, 0x40);
    EXPECT_EQ(REPLAY_FramesStored(), 2);
    Control(0, 0x40);
    Control(0, 0x40);
    EXPECT_EQ(REPLAY_FramesStored(), 2);
    EXPECT_EQ(REPLAY_Buffer()->stepState, 1);
    // A second press runs two frames a step while held; letting go stops.
    Control(0x40, 0x40);
    // The second press itself still moves one frame, from 2 to 3; the double speed begins with the
    // next held step, from 3 to 5.
    EXPECT_EQ(REPLAY_FramesStored(), 3);
    EXPECT_EQ(REPLAY_Buffer()->stepState, 2);
    Control(0, 0x40);
    EXPECT_EQ(REPLAY_FramesStored(), 5);
    Control(0, 0);
    EXPECT_EQ(REPLAY_Buffer()->stepState, 0);
    // Holding without a fresh press does nothing once the run has ended.
    Control(0, 0x40);
    EXPECT_EQ(REPLAY_FramesStored(), 5);
    // Back the same way.
    Control(0x10, 0x10);
    // From 5 the two presses go to 4 and 3, and the held step runs two more to 1.
    Control(0x10, 0x10);
    Control(0, 0x10);
    EXPECT_EQ(REPLAY_FramesStored(), 1);
    // The camera button: the next replay camera.
    const int32_t camera = CAM_GetReplayView();
    Control(0x100, 0);
    EXPECT_EQ(CAM_GetReplayView(), (camera + 1) % 7);
    // Play: one frame each time the replay clock reaches the shown frame's clock.
    Control(0x800, 0);
    EXPECT_EQ(REPLAY_Buffer()->playing, 1);
    int32_t before = REPLAY_FramesStored();
    // Frames lie two ticks apart, so the first added tick is too early and the second brings the
    // next frame.
    gMatch.replayClock += 1;
    Control(0, 0);
    EXPECT_EQ(REPLAY_FramesStored(), before);
    gMatch.replayClock += 1;
    Control(0, 0);
    EXPECT_EQ(REPLAY_FramesStored(), before + 1);
    // The hold: only its own button acts, and it stops playing.
    holdFlag = 1;
    Control(0x40, 0x40);
    EXPECT_EQ(REPLAY_FramesStored(), before + 1);
    gMatch.replayClock += 2;
    Control(0, 0);
    EXPECT_EQ(REPLAY_FramesStored(), before + 2); // playing goes on under the hold
    // Releasing the hold goes through the pauseToggleHold hook, which clears holdFlag here.
    Control(0x20, 0);
    EXPECT_EQ(holdFlag, 0);
    EXPECT_EQ(REPLAY_Buffer()->playing, 0);
    // Play at the newest frame keeps showing it.
    while (REPLAY_StepForward()) {
    }
    Control(0x800, 0);
    for (int i = 0; i < 10; ++i) {
        gMatch.replayClock += 2;
        Control(0, 0);
    }
    EXPECT_EQ(REPLAY_FramesStored(), 30);
    EXPECT_EQ(Shown(), frames[29]);
}

TEST_F(Replay, QueuedSoundsTravelWithTheNextFrame) {
    // The hook's lambda cannot capture a local, so the list is static and has to be emptied first
    // in case the test runs again in the same process.
    static std::vector<int32_t> played;
    played.clear();
    gPresentHooks.sound = [](int32_t code, int32_t a, int32_t b, int32_t c) {
        played.insert(played.end(), {code, a, b, c});
    };
    Record(2);
    REPLAY_QueueSound(104, 1, 2, 3);
    REPLAY_QueueSound(105, 4, 5, 6);
    REPLAY_QueueSound(106, 7, 8, 9); // both slots taken
    // The first of these two frames, the third overall, takes both queued sounds with it.
    Record(2);
    REPLAY_Enter();
    Control(0, 0);
    // Entering walked back over the third frame without playing its sounds; only stepping forward
    // onto it does.
    EXPECT_TRUE(played.empty());
    Control(0x40, 0);
    Control(0x40, 0);
    EXPECT_EQ(played, (std::vector<int32_t>{104, 1, 2, 3, 105, 4, 5, 6}));
}

TEST_F(Replay, ADamagedRingNeverLeadsOutOfItsBytes) {
    ReplayBuffer &b = *REPLAY_Buffer();
    b.ringSize = 3520;
    uint8_t *ring = reinterpret_cast<uint8_t *>(&b) + b.ringAt;
    // Frame contents are not compared here, since damaged bytes may well change them. What must
    // hold is that the position stays between 1 and the end index and that leaving still ends the
    // replay.
    for (int round = 0; round < 200; ++round) {
        REPLAY_Reset();
        frames.clear();
        // Up to 119 frames in the small ring, so some rounds are damaged after it has wrapped and
        // others before.
        Record(int(rng() % 120));
        for (int k = int(rng() % 12); k > 0; --k)
            ring[rng() % b.ringSize] = uint8_t(rng());
        REPLAY_Enter();
        ASSERT_LE(REPLAY_FramesStored(), REPLAY_GetEndIndex());
        for (int step = 0; step < 60; ++step) {
            const int32_t buttons[] = {0x40, 0x10, 0x800, 0, 0x100};
            Control(buttons[rng() % 5], rng() % 2 ? 0x40 : 0x10);
            gMatch.replayClock += 2;
            ASSERT_GE(REPLAY_FramesStored(), 1);
            ASSERT_LE(REPLAY_FramesStored(), REPLAY_GetEndIndex());
        }
        REPLAY_Leave();
        EXPECT_EQ(gMatch.replayState, 0);
    }
}

// A plain test without the fixture, so REPLAY_Init is not called and there is no buffer. Each call
// has to notice that and return, and the counts read as 0.
TEST(ReplayWithoutBuffer, EveryCallDoesNothing) {
    gMatch = MatchState{};
    REPLAY_RecordTicks(4);
    REPLAY_Enter();
    REPLAY_Control();
    REPLAY_Leave();
    EXPECT_EQ(gMatch.replayState, 0);
    EXPECT_EQ(REPLAY_GetEndIndex(), 0);
    EXPECT_EQ(REPLAY_FramesStored(), 0);
    EXPECT_EQ(REPLAY_StepBack(), 0);
}

} // namespace
