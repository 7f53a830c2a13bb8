// The instant replay: a recorder that keeps the last play as a stream of scene snapshots, and
// the playback that walks them back and forth.
//
// Every two ticks of a play the recorder packs the 20 players and 4 umpires (animation, position,
// heading, shown mark), the pads' links, the ball and the crowd level into a 352-byte frame,
// subtracts the previous frame byte by byte, packs the mostly-zero difference with a zero-run
// code and appends it to a ring buffer. Playback adds or subtracts the differences to step
// through the frames. The buffer is taken at game start from free memory (4,300 to 102,400
// bytes) and each pitch empties it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/play/point.h"

constexpr int32_t kReplayFrameBytes = 352;
constexpr int32_t kReplayHeaderBytes = 780;
constexpr int32_t kReplayMinBuffer = 4300;
constexpr int32_t kReplayMaxBuffer = 102400;
constexpr int32_t kReplayPackedMax = 704; // every byte a one-byte literal

// The head of the "replay" block; the ring follows it at byte 780.
struct ReplayBuffer {
    uint8_t live[kReplayFrameBytes];      // the scene as it was when the replay was entered
    FieldPoint savedLanding;              // the ball's predicted landing point then
    uint8_t reference[kReplayFrameBytes]; // newest frame while recording; the shown one after
    uint16_t position;                    // frames back from the newest
    uint16_t frameCount;                  // 0 none, 1 recording, else frames stored
    uint32_t readOffset;  // bytes back from the write position to the end of the shown record
    uint32_t ringAt;      // the ring's offset in the block (780)
    uint32_t ringSize;    // block size - 780
    uint32_t stored;      // bytes stored, up to the ring size
    uint32_t write;       // write position
    uint16_t playing;     // playback runs in real time
    uint16_t stepState;   // 0 idle, 1 stepped forward, 2 fast forward, 3 stepped back, 4 fast back
    int32_t soundCode[2]; // queued sound commands, -1 empty
    int32_t soundA[2], soundB[2], soundC[2];
    uint16_t sinceLast; // ticks since the last stored frame
    uint16_t clock;     // ticks recorded
};
static_assert(sizeof(ReplayBuffer) == kReplayHeaderBytes);
static_assert(offsetof(ReplayBuffer, savedLanding) == 352 &&
              offsetof(ReplayBuffer, reference) == 364 && offsetof(ReplayBuffer, position) == 716 &&
              offsetof(ReplayBuffer, readOffset) == 720 &&
              offsetof(ReplayBuffer, ringSize) == 728 && offsetof(ReplayBuffer, write) == 736 &&
              offsetof(ReplayBuffer, playing) == 740 && offsetof(ReplayBuffer, soundCode) == 744 &&
              offsetof(ReplayBuffer, sinceLast) == 776);

// Zero-run packing: code c 0..127 stands for c + 2 zero bytes, c -1..-128 for -c literal bytes
// that follow. Answers the packed length (out holds at least 704 bytes for a frame).
int32_t REPLAY_PackZeroRuns(std::span<const uint8_t> in, uint8_t *out);
// The unpacked length, or -1 when the codes run past the input or past the output's size.
int32_t REPLAY_UnpackZeroRuns(std::span<const uint8_t> in, std::span<uint8_t> out);

// The buffer size for this much free memory, 0 when it is too small.
int32_t REPLAY_BufferSize(int32_t freeBytes);
void REPLAY_Init();
void REPLAY_Free();
void REPLAY_Reset();
void REPLAY_RecordTicks(uint32_t ticks);
void REPLAY_QueueSound(int32_t code, int32_t a, int32_t b, int32_t c);
void REPLAY_CaptureFrame(uint8_t *frame);
void REPLAY_RestoreFrame(const uint8_t *frame);
uint8_t REPLAY_PeekByte(uint32_t n);
void REPLAY_WriteDelta(const uint8_t *oldFrame, const uint8_t *newFrame);

void REPLAY_Enter();
void REPLAY_Leave();
int32_t REPLAY_StepBack();
int32_t REPLAY_StepForward();
void REPLAY_Control();
void REPLAY_PlayFrameSounds(const uint8_t *frame);
int32_t REPLAY_FramesStored();
int32_t REPLAY_GetEndIndex();
// The buffer, null without one.
ReplayBuffer *REPLAY_Buffer();
// Ticks handed to the recorder since REPLAY_Init (with or without a buffer).
uint32_t REPLAY_TicksRecorded();
