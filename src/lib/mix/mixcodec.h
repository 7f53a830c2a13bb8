// The mixer's sample readers (codecs) and the table the voice start picks them from.
//
// A codec hands the mixer the next run of a voice's source frames whatever the stored form.
// Each exists in two sets: the integer set delivers the stored integers (8- or 16-bit,
// interleaved when stereo) and may answer with a pointer into the sample data instead of a
// copy; the float set delivers 32-bit floats on the 16-bit scale (full scale +-32768.0).
// Positions, lengths, loop points and requests are in frames. All codec calls run under the
// sound lock, on one thread at a time.
#pragma once

#include <cstdint>

// Sample formats (one bit): 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo. Signed,
// little-endian, stereo interleaved left then right.
enum : uint32_t {
    SNDFMT_M8 = 0x1,
    SNDFMT_S8 = 0x2,
    SNDFMT_M16 = 0x4,
    SNDFMT_S16 = 0x8,
};

// Reader: fills *out (which addresses a mixer buffer with room for frames, plus the slack
// below) or, integer set only, points *out into the sample data, which must then not be
// written. Answers 0, or -1 when the voice has nothing more to give.
using SNDcodecread = int32_t (*)(void *state, int32_t frames, const void **out);
// Frames handed out so far (one-shot codecs only).
using SNDcodecpos = int32_t (*)(void *state);
// Fills the codec state, stores the reader and the position function (null when it has
// none) and answers the bytes of state it uses.
// bytes: how much data there is from data on (a reader must not read past it).
using SNDcodecopen = int32_t (*)(void *state, const void *data, int32_t length, int32_t loopstart,
                                 int32_t loopend, uint32_t bytes, SNDcodecread *read,
                                 SNDcodecpos *pos);

// Slot = base + variant (0 one-shot, 1 looped, 2 streamed).
enum : int32_t {
    SNDCODEC_PCM_M8 = 0,
    SNDCODEC_PCM_S8 = 3,
    SNDCODEC_PCM_M16 = 6,
    SNDCODEC_PCM_S16 = 9,
    SNDCODEC_BLOCK_M16 = 12, // compression 7
    SNDCODEC_BLOCK_S16 = 15,
    SNDCODEC_IMA_M16 = 18, // compression 2
    SNDCODEC_IMA_S16 = 21,
    SNDCODEC_VOXLET = 27, // compression 8 or 9
    SNDCODECSLOTS = 30,
};
extern SNDcodecopen sndcodectable[SNDCODECSLOTS];

// Bytes of codec state a voice holds (the largest state of every codec but the speech codec,
// whose state is one of its decoder instances).
constexpr int32_t SNDCODECSTATESIZE = 512;

// Slack a reader may write past the frames it was asked for (a compressed block decodes
// whole), which every codec output buffer leaves room for.
constexpr int32_t SNDCODECSLACKFRAMES = 32;

// The stream buffer hook: stores the next block's data and frame count through the pointers
// (the block pointer is the first field of a streamed codec's state) and answers 0, or
// non-zero when it could only replay a block as silence. A null block ends the stream.
using SNDstreambufferfunc = int32_t (*)(const uint8_t **block, int32_t *available);
extern SNDstreambufferfunc iSNDstreambufferhook;
// Bytes of the block the hook last handed out (from the block pointer on), for readers whose
// data has no fixed size per frame.
extern uint32_t iSNDstreamblockbytes;

// Float set: 8-bit sample byte b (as unsigned) -> (signed b) * 256.0.
extern float sndbytetofloat[256];

// Installers of the plain PCM codecs (8-bit formats, 16-bit formats): write the integer or
// the float set into their slots.
void iSNDinstallpcm8(bool integerset);
void iSNDinstallpcm16(bool integerset);

// Frame size in bytes and channels of a sample format (0 for no single known bit).
int32_t sndframebytes(uint32_t format);
int32_t sndformatchannels(uint32_t format);
