/*
 * Records the match as one full reference frame, kept at the newest state, and a ring of packed
 * byte differences between successive frames. Recording captures a frame over the reference and
 * appends the difference. Entering a replay saves the live state and walks the reference back to
 * the oldest record still whole; the controls then move it either way and write it into the match
 * records. Leaving restores the live state and walks the reference forward again, which has to
 * happen before recording resumes because the next difference is taken against it.
 */
#include "game/present/replay.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "game/present/camview.h"
#include "game/present/presenthooks.h"
#include "game/present/scene.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

namespace {

uint32_t gTicksHanded = 0;

// The figures as they stood when the replay was entered. The frame holds only what a replay
// shows; showing it writes more of the records (the decoded frame, the root words, the flags'
// upper bits, the plate umpire's stance bit, the joint angles its poses are decoded into). Left
// so, the next step would go on from the replay's last frame, not the live one, and a machine
// that watched a replay would play on differently from one that did not.
struct LiveFigures {
    // True only between entering and leaving a replay. Setting up or freeing the buffer clears it
    // too, so an old copy is not written over a new game's figures.
    bool kept = false;
    FieldPlayer players[kFieldPlayers];
    FigureRecord umpires[kUmpires];
    FigureRecord coaches[kFurtherFigures];
    FieldPlayer *padFigures[PADCOUNT];
    uint32_t replayClock;
    JointAngles angles[kAnimFigures][kMotionMaxJoints];
};
LiveFigures gLive;

// Every figure with its joint buffer, in the order of gLive.angles.
template <typename Fn> void EachFigure(Fn fn) {
    int32_t i = 0;
    for (FieldPlayer &p : gMatch.players)
        fn(p, gLive.angles[i++]);
    for (FigureRecord &u : gMatch.umpires)
        fn(u, gLive.angles[i++]);
    for (FigureRecord &c : gMatch.coaches)
        fn(c, gLive.angles[i++]);
}

// Joint angles to copy for a figure: 0 when it has no buffer or skeleton, and at most one row of
// gLive.angles, so neither copy can run past its row.
int32_t JointsOf(const FigureHead &f) {
    if (!f.boneAngles || !f.skeleton) return 0;
    return f.skeleton->joints < kMotionMaxJoints ? f.skeleton->joints : kMotionMaxJoints;
}

void KeepLiveFigures() {
    std::copy(std::begin(gMatch.players), std::end(gMatch.players), gLive.players);
    std::copy(std::begin(gMatch.umpires), std::end(gMatch.umpires), gLive.umpires);
    std::copy(std::begin(gMatch.coaches), std::end(gMatch.coaches), gLive.coaches);
    for (int p = 0; p < PADCOUNT; ++p)
        gLive.padFigures[p] = gMatch.pads[p].figure;
    gLive.replayClock = gMatch.replayClock;
    EachFigure([](FigureHead &f, JointAngles *kept) {
        std::copy(f.boneAngles, f.boneAngles + JointsOf(f), kept);
    });
    gLive.kept = true;
}

void PutBackLiveFigures() {
    if (!gLive.kept) return;
    gLive.kept = false;
    std::copy(std::begin(gLive.players), std::end(gLive.players), gMatch.players);
    std::copy(std::begin(gLive.umpires), std::end(gLive.umpires), gMatch.umpires);
    std::copy(std::begin(gLive.coaches), std::end(gLive.coaches), gMatch.coaches);
    for (int p = 0; p < PADCOUNT; ++p)
        gMatch.pads[p].figure = gLive.padFigures[p];
    gMatch.replayClock = gLive.replayClock;
    // The records go back first, so the buffer pointers and skeletons used here are those the
    // angles were saved with and the joint counts match.
    EachFigure([](FigureHead &f, const JointAngles *kept) {
        std::copy(kept, kept + JointsOf(f), f.boneAngles);
    });
}

// Frame layout.
constexpr int kPlayerEntries = 0;
// Figure entries take 12 bytes each, so the umpires start after 20 player entries: 20 * 12 = 240.
constexpr int kUmpireEntries = 240;
constexpr int kPadBytes = 288;
constexpr int kClockAt = 296;
constexpr int kBallFlagAt = 300;
constexpr int kBallAt = 304;
constexpr int kCrowdAt = 316;
// Eight 32-bit words: two codes, then two each of the a, b and c values. The second sound thus has
// its code at 324 and its values at 332, 340 and 348.
constexpr int kSoundAt = 320;
constexpr uint8_t kNoFigure = 255;
constexpr uint32_t kMask18 = 0x3FFFF;
// A record is at least its four length bytes and three run codes: anything shorter is damage.
constexpr uint32_t kSmallestRecord = 7;

// Pad buttons that drive the playback.
constexpr int32_t kButtonCamera = 0x100;
constexpr int32_t kButtonPlay = 0x800;
constexpr int32_t kButtonForward = 0x40;
constexpr int32_t kButtonBack = 0x10;
constexpr int32_t kButtonHold = 0x20;

ReplayBuffer *Buf() {
    return gMatch.replayBuffer;
}

uint8_t *Ring(ReplayBuffer *b) {
    return reinterpret_cast<uint8_t *>(b) + b->ringAt;
}

// Bit 17 is the sign, so the range is -131,072 to 131,071: 0x3FFFF gives -1 and 0x20000 gives
// -131,072. A position outside that range does not survive the trip through a frame.
int32_t SignExtend18(uint32_t v) {
    v &= kMask18;
    return (v & 0x20000) ? int32_t(v) - 0x40000 : int32_t(v);
}

void EmptySounds(ReplayBuffer *b) {
    for (int i = 0; i < 2; ++i) {
        b->soundCode[i] = -1;
        b->soundA[i] = b->soundB[i] = b->soundC[i] = 0;
    }
}

// Once the ring is full, stored stays at the ring size and each new byte replaces the oldest. The
// oldest record may then be cut short, which the backward walk detects by comparing lengths with
// stored.
void PutByte(ReplayBuffer *b, uint8_t v) {
    Ring(b)[b->write] = v;
    if (++b->write >= b->ringSize) b->write = 0;
    if (b->stored < b->ringSize) ++b->stored;
}

void PutFigure(uint8_t *e, const FigureHead &f, bool shown) {
    e[0] = uint8_t(f.animSeq);
    e[1] = uint8_t(f.animFrame);
    putle16(e + 2, uint16_t(f.figFlags));
    // Bits above the fields keep what the frame held.
    const uint32_t w1 = (getle32(e + 4) & ~kMask18) | (uint32_t(f.posX) & kMask18);
    // Bits 0 to 17 hold z, 18 to 27 the heading (0 to 1,023) and 28 the shown flag; the mask
    // 0xE0000000 keeps the three bits above them.
    const uint32_t w2 = (getle32(e + 8) & 0xE0000000u) | (uint32_t(f.posZ) & kMask18) |
                        ((uint32_t(f.heading) & 1023) << 18) | (shown ? 1u << 28 : 0);
    putle32(e + 4, w1);
    putle32(e + 8, w2);
}

// Back into a figure; answers the shown bit.
bool GetFigure(const uint8_t *e, FigureHead &f) {
    const uint32_t w2 = getle32(e + 8);
    f.posX = SignExtend18(getle32(e + 4));
    f.posZ = SignExtend18(w2);
    f.heading = int32_t((w2 >> 18) & 1023);
    f.animSeq = e[0];
    f.animFrame = e[1];
    f.figFlags = getle16(e + 2);
    return (w2 >> 28) & 1;
}

uint8_t FigureIndex(const FieldPlayer *f) {
    if (!f) return kNoFigure;
    // A figure in slot 3 of the ID_SIDE team becomes 13. REPLAY_RestoreFrame uses the number
    // directly as an index into gMatch.players, so the array order and this formula must agree.
    return uint8_t(((f->idWord & ID_SIDE) ? 10 : 0) + f->slot);
}

// The record whose opening length lies at o bytes back, added to or taken from the frame.
// False (the frame untouched) when the record is not whole or its opening length is not the
// expected one (the closing length that led here).
bool ApplyDelta(uint8_t *frame, uint32_t o, int sign, uint32_t expected) {
    ReplayBuffer *b = Buf();
    if (o < kSmallestRecord || o > b->stored) return false;
    const uint32_t t = uint32_t(REPLAY_PeekByte(o)) * 256 + REPLAY_PeekByte(o - 1);
    if (t != expected || t < kSmallestRecord || t > o || t - 4 > uint32_t(kReplayPackedMax))
        return false;
    uint8_t packed[kReplayPackedMax];
    // The packed bytes start two back from the opening length and run towards the newest data; t
    // counts the four length bytes as well.
    for (uint32_t i = 0; i < t - 4; ++i)
        packed[i] = REPLAY_PeekByte(o - 2 - i);
    uint8_t diff[kReplayFrameBytes];
    if (REPLAY_UnpackZeroRuns(std::span(packed, t - 4), diff) != kReplayFrameBytes) return false;
    // Bytes wrap at 256, which makes adding and subtracting exact opposites. From 250 to 5 the
    // difference is 11: 250 + 11 wraps to 5, and 5 - 11 wraps back to 250.
    for (int i = 0; i < kReplayFrameBytes; ++i)
        frame[i] = uint8_t(sign > 0 ? frame[i] + diff[i] : frame[i] - diff[i]);
    return true;
}

int32_t FrameClock(const uint8_t *frame) {
    return int32_t(getle32(frame + kClockAt));
}

} // namespace

// Codes 0 to 127 stand for 2 to 129 zeros; 255 down to 128 announce 1 to 128 bytes copied as they
// are. So 0, 0, 0, 7 packs to 1, 255, 7. A lone zero travels as a copied byte. The output is not
// bounds-checked, and alternating zero and nonzero bytes cost two output bytes each, so the caller
// must size out for that.
int32_t REPLAY_PackZeroRuns(std::span<const uint8_t> in, uint8_t *out) {
    const size_t n = in.size();
    size_t i = 0;
    int32_t o = 0;
    while (i < n) {
        if (in[i] == 0 && i + 1 < n && in[i + 1] == 0) {
            size_t run = 0;
            while (i + run < n && in[i + run] == 0 && run < 129)
                ++run;
            out[o++] = uint8_t(run - 2);
            i += run;
            continue;
        }
        size_t len = 1;
        while (i + len < n && len < 128 && in[i + len] != 0 &&
               (i + len + 1 >= n || in[i + len + 1] != 0))
            ++len;
        out[o++] = uint8_t(-int32_t(len));
        std::memcpy(out + o, in.data() + i, len);
        o += int32_t(len);
        i += len;
    }
    return o;
}

// Returns the number of bytes written, or -1 as soon as a code would read past the input or write
// past the output. Output from before the bad code stays written, so callers should use out only
// after checking the result.
int32_t REPLAY_UnpackZeroRuns(std::span<const uint8_t> in, std::span<uint8_t> out) {
    size_t i = 0, o = 0;
    while (i < in.size()) {
        const int8_t c = int8_t(in[i++]);
        if (c >= 0) {
            const size_t run = size_t(c) + 2;
            if (o + run > out.size()) return -1;
            std::memset(out.data() + o, 0, run);
            o += run;
        } else {
            const size_t len = size_t(-int32_t(c));
            if (i + len > in.size() || o + len > out.size()) return -1;
            std::memcpy(out.data() + o, in.data() + i, len);
            i += len;
            o += len;
        }
    }
    return int32_t(o);
}

int32_t REPLAY_BufferSize(int32_t freeBytes) {
    // Leaves 8,192 bytes of the free memory for others. The 64-bit type keeps the subtraction from
    // overflowing; a result under the minimum becomes 0, meaning no replay at all.
    int64_t size = int64_t(freeBytes) - 8192;
    if (size > kReplayMaxBuffer) size = kReplayMaxBuffer;
    return size < kReplayMinBuffer ? 0 : int32_t(size);
}

void REPLAY_Init() {
    gTicksHanded = 0;
    gLive.kept = false;
    // An existing buffer is kept with its recording; REPLAY_Reset is what empties it.
    if (Buf()) return;
    const int32_t size = REPLAY_BufferSize(safemaxfreemem());
    if (!size) {
        debugprintf("NO ROOM FOR REPLAY!!!\n");
        return;
    }
    debugprintf("\n\n******************************\nREPLAY BUFFER SIZE: "
                "%d\n******************************\n\n",
                size);
    auto *b = static_cast<ReplayBuffer *>(safereservemem("replay", size, 0));
    if (!b) return;
    // Only the header is cleared. The ring may hold anything, because stored is 0 and the walks
    // read no further back than stored.
    std::memset(b, 0, sizeof *b);
    b->ringAt = kReplayHeaderBytes;
    b->ringSize = uint32_t(size - kReplayHeaderBytes);
    EmptySounds(b);
    gMatch.replayBuffer = b;
}

void REPLAY_Free() {
    gLive.kept = false;
    if (Buf()) purgemem(Buf());
    gMatch.replayBuffer = nullptr;
}

void REPLAY_Reset() {
    ReplayBuffer *b = Buf();
    if (!b) return;
    EmptySounds(b);
    b->write = 0;
    b->sinceLast = 0;
    b->clock = 0;
    // With no frames counted, the next recorded tick takes a fresh reference instead of writing a
    // difference against the old one.
    b->frameCount = 0;
    b->stored = 0;
}

// Code -1 marks a free place. Two sounds fit between recorded frames; a third is dropped until
// REPLAY_RecordTicks empties the places.
void REPLAY_QueueSound(int32_t code, int32_t a, int32_t c1, int32_t c2) {
    ReplayBuffer *b = Buf();
    if (!b) return;
    for (int i = 0; i < 2; ++i)
        if (b->soundCode[i] == -1) {
            b->soundCode[i] = code;
            b->soundA[i] = a;
            b->soundB[i] = c1;
            b->soundC[i] = c2;
            return;
        }
}

void REPLAY_CaptureFrame(uint8_t *frame) {
    ReplayBuffer *b = Buf();
    putle32(frame + kClockAt, uint32_t(int32_t(int16_t(b ? b->clock : 0))));
    for (int i = 0; i < kFieldPlayers; ++i) {
        const FieldPlayer &p = gMatch.players[i];
        PutFigure(frame + kPlayerEntries + 12 * i, p, p.idWord & ID_ACTIVE);
    }
    for (int i = 0; i < kUmpires; ++i) {
        const FigureRecord &u = gMatch.umpires[i];
        PutFigure(frame + kUmpireEntries + 12 * i, u, u.umpActive & 1);
    }
    for (int p = 0; p < PADCOUNT; ++p)
        frame[kPadBytes + p] = FigureIndex(gMatch.pads[p].figure);
    putle16(frame + kBallFlagAt, gMatch.ball.replayFlags);
    putle32(frame + kBallAt, uint32_t(gMatch.ball.ballPos.x));
    putle32(frame + kBallAt + 4, uint32_t(gMatch.ball.ballPos.y));
    putle32(frame + kBallAt + 8, uint32_t(gMatch.ball.ballPos.z));
    putle16(frame + kCrowdAt, uint16_t(CROWD_Level()));
    // Every capture starts silent (-1 codes). REPLAY_RecordTicks writes the queued sounds over
    // these words afterwards, while the live frame taken on entering keeps them silent.
    for (int k = 0; k < 8; ++k)
        putle32(frame + kSoundAt + 4 * k, 0xFFFFFFFFu);
}

void REPLAY_RestoreFrame(const uint8_t *frame) {
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        const bool shown = GetFigure(frame + kPlayerEntries + 12 * i, p);
        p.idWord = shown ? p.idWord | ID_ACTIVE : p.idWord & ~ID_ACTIVE;
        // All the players' pad links are cleared before the loop over the pads sets them again, so
        // no figure keeps a link that the frame does not hold.
        p.pad = nullptr;
    }
    for (int i = 0; i < kUmpires; ++i) {
        FigureRecord &u = gMatch.umpires[i];
        u.umpActive = GetFigure(frame + kUmpireEntries + 12 * i, u) ? 1 : 0;
    }
    for (int p = 0; p < PADCOUNT; ++p) {
        PadRecord &pad = gMatch.pads[p];
        const uint8_t index = frame[kPadBytes + p];
        if (index == kNoFigure) {
            if (pad.figure) pad.figure->pad = nullptr;
            pad.figure = nullptr;
        } else if (index < kFieldPlayers) {
            // Any other index would lie past the figures: it is passed over.
            pad.figure = &gMatch.players[index];
            pad.figure->pad = &pad;
        }
    }
    gMatch.ball.replayFlags = uint8_t(getle16(frame + kBallFlagAt));
    gMatch.ball.ballPos =
        FieldPoint{int32_t(getle32(frame + kBallAt)), int32_t(getle32(frame + kBallAt + 4)),
                   int32_t(getle32(frame + kBallAt + 8))};
    const int32_t crowd = int16_t(getle16(frame + kCrowdAt));
    // The level is changed by an amount, not set, so the difference from the current level is
    // added.
    CROWD_AddLevel(crowd - CROWD_Level());
}

uint8_t REPLAY_PeekByte(uint32_t n) {
    ReplayBuffer *b = Buf();
    // Counts back from the write place, 1 being the newest byte. With a ring of 100 and write at
    // 3, n = 5 reads index (3 + 100 - 5) % 100 = 98. Reducing n first keeps the subtraction from
    // going below 0, and callers keep n within stored.
    return Ring(b)[(uint64_t(b->write) + b->ringSize - n % b->ringSize) % b->ringSize];
}

void REPLAY_WriteDelta(const uint8_t *oldFrame, const uint8_t *newFrame) {
    ReplayBuffer *b = Buf();
    uint8_t diff[kReplayFrameBytes];
    for (int i = 0; i < kReplayFrameBytes; ++i)
        diff[i] = uint8_t(newFrame[i] - oldFrame[i]);
    uint8_t packed[kReplayPackedMax];
    const int32_t len = REPLAY_PackZeroRuns(diff, packed);
    // The same total, high byte first, stands at both ends of a record: the closing copy lets the
    // walk go back from the newer side, the opening copy lets it go forward.
    const int32_t total = len + 4;
    PutByte(b, uint8_t(total >> 8));
    PutByte(b, uint8_t(total & 255));
    for (int32_t i = 0; i < len; ++i)
        PutByte(b, packed[i]);
    PutByte(b, uint8_t(total >> 8));
    PutByte(b, uint8_t(total & 255));
}

void REPLAY_RecordTicks(uint32_t ticks) {
    gTicksHanded += ticks;
    ReplayBuffer *b = Buf();
    if (!b) return;
    b->sinceLast = uint16_t(b->sinceLast + ticks);
    b->clock = uint16_t(b->clock + ticks);
    if (b->sinceLast < 2) return;
    if (b->frameCount == 0) {
        REPLAY_CaptureFrame(b->reference);
        // Marks only that a reference exists. Recording does not count further frames;
        // REPLAY_Enter finds the real number by walking the ring.
        b->frameCount = 1;
        return;
    }
    uint8_t old[kReplayFrameBytes];
    // The capture overwrites the reference in place, so the old frame has to be copied first for
    // the difference.
    std::memcpy(old, b->reference, sizeof old);
    REPLAY_CaptureFrame(b->reference);
    for (int i = 0; i < 2; ++i) {
        putle32(b->reference + kSoundAt + 4 * i, uint32_t(b->soundCode[i]));
        putle32(b->reference + kSoundAt + 8 + 4 * i, uint32_t(b->soundA[i]));
        putle32(b->reference + kSoundAt + 16 + 4 * i, uint32_t(b->soundB[i]));
        putle32(b->reference + kSoundAt + 24 + 4 * i, uint32_t(b->soundC[i]));
    }
    EmptySounds(b);
    // Written after the sounds are in the reference, so the difference carries them and a replay
    // gets them back with the frame.
    REPLAY_WriteDelta(old, b->reference);
    b->sinceLast = 0;
}

int32_t REPLAY_StepBack() {
    ReplayBuffer *b = Buf();
    if (!b) return 0;
    const uint32_t o = b->readOffset;
    if (o + 2 > b->stored) return 0;
    // readOffset is the distance from the write place to the end of the record to undo, so its
    // closing length lies at o + 1 and o + 2. From offset 0 with a newest record of 20 bytes, the
    // opening length is at 20, which becomes the new offset, and position goes from 0 to 1.
    const uint32_t t = uint32_t(REPLAY_PeekByte(o + 2)) * 256 + REPLAY_PeekByte(o + 1);
    // A length below the smallest record would never move the walk on.
    if (t < kSmallestRecord || o + t > b->stored) return 0;
    if (!ApplyDelta(b->reference, o + t, -1, t)) return 0;
    b->readOffset = o + t;
    ++b->position;
    return 1;
}

int32_t REPLAY_StepForward() {
    ReplayBuffer *b = Buf();
    if (!b) return 0;
    const uint32_t o = b->readOffset;
    // At offset 0 the reference is the newest frame and there is nothing to redo. Otherwise the
    // offset points at the opening length of the record to add.
    if (o <= 2) return 0;
    const uint32_t t = uint32_t(REPLAY_PeekByte(o)) * 256 + REPLAY_PeekByte(o - 1);
    if (t < kSmallestRecord || t > o) return 0;
    if (!ApplyDelta(b->reference, o, +1, t)) return 0;
    b->readOffset = o - t;
    --b->position;
    return 1;
}

void REPLAY_Enter() {
    ReplayBuffer *b = Buf();
    if (!b || gMatch.replayState) return;
    // Comes before anything below changes the match, including replayClock, which is part of the
    // saved state.
    KeepLiveFigures();
    CAM_ReplayCamera(0);
    // State 2 makes the first REPLAY_Control show the frame even though the position has not
    // changed; it then becomes 1.
    gMatch.replayState = 2;
    b->playing = 0;
    b->stepState = 0;
    REPLAY_CaptureFrame(b->live);
    b->savedLanding = gMatch.ball.landingPos;
    b->frameCount = 1;
    b->position = 0;
    b->readOffset = 0;
    // Ends at the oldest whole record, so the replay opens there, with position equal to
    // frameCount - 1.
    while (REPLAY_StepBack())
        ++b->frameCount;
    gMatch.replayClock = uint32_t(FrameClock(b->reference));
}

void REPLAY_Leave() {
    ReplayBuffer *b = Buf();
    if (!b || !gMatch.replayState) return;
    CAM_LeaveReplayView();
    gMatch.replayState = 0;
    // The frame brings back the ball and the crowd level, but its figures are shortened copies.
    // The full records must therefore follow it, or the shortened ones would remain.
    REPLAY_RestoreFrame(b->live);
    PutBackLiveFigures();
    gMatch.ball.landingPos = b->savedLanding;
    while (b->position > 0 && REPLAY_StepForward()) {
    }
}

void REPLAY_Control() {
    ReplayBuffer *b = Buf();
    if (!b) return;
    const uint16_t was = b->position;
    const int32_t pressed = PRESENT_PauseOwnerPressed();
    const int32_t held = PRESENT_PauseOwnerHeld();
    if (!PRESENT_PauseIsHeld()) {
        if (pressed & kButtonCamera) {
            CAM_ReplayCamera(1);
            b->playing = 0;
            b->stepState = 0;
        } else if (pressed & kButtonPlay) {
            if (b->playing) {
                b->playing = 0;
            } else {
                b->playing = 1;
                // Restarts the clock at the shown frame, so playback goes on from there after a
                // pause or stepping.
                gMatch.replayClock = uint32_t(FrameClock(b->reference));
            }
            b->stepState = 0;
        } else if (pressed & kButtonForward) {
            if (b->stepState == 2) REPLAY_StepForward();
            REPLAY_StepForward();
            b->playing = 0;
            // A first forward press gives 1; another before the button is seen released gives 2,
            // after which each call with it down moves two frames. States 3 and 4 do the same
            // backwards.
            b->stepState = b->stepState == 1 || b->stepState == 2 ? 2 : 1;
        } else if (pressed & kButtonBack) {
            if (b->stepState == 4) REPLAY_StepBack();
            REPLAY_StepBack();
            b->playing = 0;
            b->stepState = b->stepState == 3 || b->stepState == 4 ? 4 : 3;
        } else {
            if ((b->stepState == 1 || b->stepState == 2) && !(held & kButtonForward))
                b->stepState = 0;
            if ((b->stepState == 3 || b->stepState == 4) && !(held & kButtonBack)) b->stepState = 0;
            if ((held & kButtonForward) && b->stepState == 2) {
                REPLAY_StepForward();
                REPLAY_StepForward();
            } else if ((held & kButtonBack) && b->stepState == 4) {
                REPLAY_StepBack();
                REPLAY_StepBack();
            }
        }
    }
    // Stands outside the hold test, so the same button can also end the hold.
    if (pressed & kButtonHold) {
        b->playing = 0;
        PRESENT_PauseToggleHold();
    }
    // The clock of the recording wraps at 16 bits: compare within them.
    if (b->playing &&
        int16_t(uint16_t(gMatch.replayClock) - uint16_t(FrameClock(b->reference))) >= 0)
        REPLAY_StepForward();
    // Sounds play only when the shown frame changes, and a double step plays just those of the
    // frame it ends on.
    if (b->position != was || gMatch.replayState == 2) {
        gMatch.replayState = 1;
        REPLAY_RestoreFrame(b->reference);
        gMatch.ball.landingPos = FieldPoint{gMatch.ball.ballPos.x, 0, gMatch.ball.ballPos.z};
        REPLAY_PlayFrameSounds(b->reference);
    }
}

void REPLAY_PlayFrameSounds(const uint8_t *frame) {
    for (int i = 0; i < 2; ++i) {
        const int32_t code = int32_t(getle32(frame + kSoundAt + 4 * i));
        if (code == -1) continue;
        PRESENT_Sound(code, int32_t(getle32(frame + kSoundAt + 8 + 4 * i)),
                      int32_t(getle32(frame + kSoundAt + 16 + 4 * i)),
                      int32_t(getle32(frame + kSoundAt + 24 + 4 * i)));
    }
}

int32_t REPLAY_FramesStored() {
    ReplayBuffer *b = Buf();
    // The shown frame's number counted from the oldest: with 300 frames, position 299 gives 1 and
    // position 0 gives 300.
    return b ? int32_t(b->frameCount) - int32_t(b->position) : 0;
}

int32_t REPLAY_GetEndIndex() {
    ReplayBuffer *b = Buf();
    return b ? b->frameCount : 0;
}

ReplayBuffer *REPLAY_Buffer() {
    return Buf();
}

// Counts every tick handed over, even when there was no room for a buffer; REPLAY_Reset leaves it
// alone.
uint32_t REPLAY_TicksRecorded() {
    return gTicksHanded;
}
