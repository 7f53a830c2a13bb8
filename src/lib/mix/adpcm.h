// The compressed sample codecs: block ADPCM (compression type 7: blocks of 28 frames, one
// prediction filter and shift per block and channel, 4-bit differences) and IMA ADPCM
// (compression type 2: a headerless run of 4-bit IMA codes). Each has one-shot, looped and
// streamed readers in the integer set (16-bit output) and the float set (floats on the 16-bit
// scale), installed into the codec table by their installers.
//
// A streamed block of either codec begins with an 8-byte head of 16-bit words: block ADPCM s1,
// s2 (left s1, s2, right s1, s2 for stereo); IMA predictor, step index (left, then right).
#pragma once

#include <cstdint>

void iSNDinstallblockadpcm(bool integerset);
void iSNDinstallimaadpcm(bool integerset);

// Bytes of compressed data that hold frames of a sample (compression 2 or 7), so that callers
// can check that a sample lies inside its data; 0 for other compression types.
uint64_t sndcompressedbytes(int32_t compression, int32_t channels, int64_t frames);

// ---- block ADPCM ------------------------------------------------------------------------------

constexpr int32_t SNDBLOCKFRAMES28 = 28;
// Prediction filters in 1/256 units (the filter nibble's low two bits choose one).
extern const int32_t sndblockk0[4];
extern const int32_t sndblockk1[4];

// Decodes one block of 28 frames (15 bytes mono, 30 stereo) with the history s1, s2 of each
// channel (left first), writing interleaved frames.
void sndblockdecode(const uint8_t *block, int32_t channels, int16_t history[4], int16_t *out);
void sndblockdecodefloat(const uint8_t *block, int32_t channels, float history[4], float *out);

// ---- IMA ADPCM --------------------------------------------------------------------------------

extern const int16_t sndimasteps[89];
extern const int8_t sndimaindex[8];

struct SNDimachannel {
    int32_t predictor; // -32768..32767
    int32_t index;     // 0..88
};
// Decodes frames codes from frame position p of data (mono: two codes a byte, high nibble
// first; stereo: a byte a frame, left in the high nibble), advancing the channels' state.
void sndimadecode(const uint8_t *data, int32_t channels, int64_t p, int32_t frames,
                  SNDimachannel state[2], int16_t *out);
void sndimadecodefloat(const uint8_t *data, int32_t channels, int64_t p, int32_t frames,
                       SNDimachannel state[2], float *out);
