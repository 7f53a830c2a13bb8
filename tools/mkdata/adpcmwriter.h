// Encoders of the two compressed sample types, written from the decoders' rules (they track
// the decoder's own state, so what they write decodes to what they meant).
#pragma once

#include "lib/mix/adpcm.h"

#include <cstdint>
#include <vector>

// IMA ADPCM: frames interleaved 16-bit samples; state is the decoder's state at the first
// frame (predictor 0, index 0 for a sample in memory) and is left at the end. Mono packs two
// codes a byte (high nibble first; an odd count leaves the last low nibble 0).
std::vector<uint8_t> encodeima(const int16_t *frames, int64_t count, int32_t channels,
                               SNDimachannel state[2]);

// Block ADPCM: blocks of 28 frames, each with the filter and shift that fit it best; history is
// s1, s2 per channel (left first) and is left at the end. A count that is not a multiple of 28
// is padded with silence.
std::vector<uint8_t> encodeblockadpcm(const int16_t *frames, int64_t count, int32_t channels,
                                      int16_t history[4]);

// A block ADPCM one-shot sample: the frames and 28 frames of silence after them, because the
// one-shot reader stops once it has decoded up to the length and drops what it still holds of
// the last block. The frame count to give the sample is count + 28.
std::vector<uint8_t> encodeblockoneshot(const int16_t *frames, int64_t count, int32_t channels);
