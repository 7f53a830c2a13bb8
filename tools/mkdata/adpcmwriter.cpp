/*
 * Turns interleaved 16-bit samples into IMA or block ADPCM. Both encoders predict from decoded
 * values rather than the source, so the error of one sample is taken into account by the next
 * instead of piling up. The caller's state or history is updated in place, so a long sound can be
 * encoded in successive calls in playing order. Each piece but the last then needs a multiple of
 * 28 frames for block ADPCM, or an even count for mono IMA, because a short piece is filled out
 * with zeros.
 */
#include "mkdata/adpcmwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The decoder's rule for one block ADPCM sample.
int32_t blockvalue(int32_t n, int32_t shift, int32_t filter, int32_t s1, int32_t s2) {
    // Moving the nibble to the top and shifting back extends its sign and scales it by 2^(20 -
    // shift), in 1/256ths of a sample. With shift 12, nibble 15 is -1 and gives -256, one sample
    // step down; with shift 0 a step is 4096.
    const int32_t d = int32_t(uint32_t(n & 15) << 28) >> (shift + 8);
    return std::clamp((d + s1 * sndblockk0[filter] + s2 * sndblockk1[filter] + 128) >> 8, -32768,
                      32767);
}

// Encodes one channel's 28 samples with one filter and shift: the nibbles and the squared error.
int64_t tryblock(const int32_t *x, int32_t filter, int32_t shift, int32_t s1, int32_t s2,
                 uint8_t nibbles[28], int32_t *end1, int32_t *end2) {
    int64_t error = 0;
    for (int i = 0; i < 28; ++i) {
        const int32_t predicted = s1 * sndblockk0[filter] + s2 * sndblockk1[filter] + 128;
        const double unit = std::ldexp(1.0, 20 - shift);
        const int32_t guess = int32_t(std::lround((double(x[i]) * 256 - predicted) / unit));
        int32_t best = 0;
        int64_t besterr = -1;
        // Rounding and the clamp to 16 bits can make a neighbour of the guess decode closer, so
        // three candidates go through the decoder's rule. A guess beyond -8..7 collapses to the
        // end of the range.
        for (int32_t n = guess - 1; n <= guess + 1; ++n) {
            const int32_t c = std::clamp(n, -8, 7);
            const int64_t e = int64_t(blockvalue(c, shift, filter, s1, s2)) - x[i];
            if (besterr < 0 || e * e < besterr) besterr = e * e, best = c;
        }
        nibbles[i] = uint8_t(best & 15);
        error += besterr;
        const int32_t y = blockvalue(best, shift, filter, s1, s2);
        s2 = s1;
        s1 = y;
    }
    *end1 = s1;
    *end2 = s2;
    return error;
}

} // namespace

std::vector<uint8_t> encodeima(const int16_t *frames, int64_t count, int32_t channels,
                               SNDimachannel state[2]) {
    std::vector<uint8_t> out(size_t(sndcompressedbytes(2, channels, count)), 0);
    for (int64_t p = 0; p < count; ++p)
        for (int32_t c = 0; c < channels; ++c) {
            SNDimachannel &s = state[c];
            const int32_t step = sndimasteps[s.index];
            int32_t diff = frames[p * channels + c] - s.predictor;
            int32_t code = 0;
            // Bit 8 is the sign; bits 4, 2 and 1 stand for a whole, half and quarter step. With
            // step 16, a difference of -25 gives 8, then 4 (9 left), then 2 (1 left): code 14.
            if (diff < 0) code = 8, diff = -diff;
            if (diff >= step) code |= 4, diff -= step;
            if (diff >= step >> 1) code |= 2, diff -= step >> 1;
            if (diff >= step >> 2) code |= 1;
            // The decoder's own step (a left channel decoding this code), so both stay in step.
            SNDimachannel one[2] = {s, s};
            const uint8_t only = uint8_t(code << 4);
            int16_t pair[2];
            sndimadecode(&only, 2, 0, 1, one, pair);
            s = one[0];
            if (channels == 1)
                out[size_t(p >> 1)] |= uint8_t((p & 1) ? code : code << 4);
            else
                out[size_t(p)] |= uint8_t(c == 0 ? code << 4 : code);
        }
    return out;
}

std::vector<uint8_t> encodeblockadpcm(const int16_t *frames, int64_t count, int32_t channels,
                                      int16_t history[4]) {
    // Rounds up, so 29 frames make two blocks and no frames make none.
    const int64_t blocks = (count + 27) / 28;
    std::vector<uint8_t> out(size_t(blocks) * 15 * size_t(channels), 0);
    for (int64_t b = 0; b < blocks; ++b) {
        uint8_t *block = &out[size_t(b) * 15 * size_t(channels)];
        for (int32_t c = 0; c < channels; ++c) {
            int32_t x[28];
            int32_t peak = 0;
            for (int i = 0; i < 28; ++i) {
                const int64_t p = b * 28 + i;
                x[i] = p < count ? frames[p * channels + c] : 0;
                peak = std::max(peak, std::abs(x[i]));
            }
            int32_t s1 = history[2 * c], s2 = history[2 * c + 1];
            int64_t besterr = -1;
            int32_t bestf = 0, bests = 0, b1 = 0, b2 = 0;
            uint8_t bestn[28] = {};
            for (int32_t f = 0; f < 4; ++f) {
                // The residual's size picks the shifts worth trying.
                int32_t r1 = s1, r2 = s2, worst = 0;
                // An estimate only: after each sample the source value stands in for the decoded
                // one, which is not known until a shift is chosen.
                for (int i = 0; i < 28; ++i) {
                    const int32_t predicted = (r1 * sndblockk0[f] + r2 * sndblockk1[f]) >> 8;
                    worst = std::max(worst, std::abs(x[i] - predicted));
                    r2 = r1;
                    r1 = x[i];
                }
                int32_t fit = 12;
                // Finds the finest step whose nibble 7 still reaches the worst residual. For 100,
                // shift 9 reaches 56 and shift 8 reaches 112, so fit is 8 and shifts 7 to 9 are
                // tried.
                while (fit > 0 && (7 << (12 - fit)) < worst)
                    --fit;
                for (int32_t s = std::max(0, fit - 1); s <= std::min(12, fit + 1); ++s) {
                    uint8_t n[28];
                    int32_t e1, e2;
                    const int64_t err = tryblock(x, f, s, s1, s2, n, &e1, &e2);
                    // A tie keeps the earlier choice, the lower filter and then the lower shift.
                    if (besterr < 0 || err < besterr) {
                        besterr = err, bestf = f, bests = s, b1 = e1, b2 = e2;
                        std::copy(n, n + 28, bestn);
                    }
                }
            }
            // The next block must start from what the decoder will hold, the winning trial's last
            // two outputs; the clamp in blockvalue makes them fit 16 bits.
            history[2 * c] = int16_t(b1);
            history[2 * c + 1] = int16_t(b2);
            if (channels == 1) {
                block[0] = uint8_t(bestf << 4 | bests);
                for (int i = 0; i < 14; ++i)
                    block[1 + i] = uint8_t(bestn[2 * i] << 4 | bestn[2 * i + 1]);
            } else {
                // In stereo the first byte holds both filters and the second both shifts, left in
                // the high nibble. The channels are merged with OR, which relies on the
                // zero-filled output.
                block[0] |= uint8_t(c == 0 ? bestf << 4 : bestf);
                block[1] |= uint8_t(c == 0 ? bests << 4 : bests);
                for (int i = 0; i < 28; ++i)
                    block[2 + i] |= uint8_t(c == 0 ? bestn[i] << 4 : bestn[i]);
            }
        }
    }
    return out;
}

std::vector<uint8_t> encodeblockoneshot(const int16_t *frames, int64_t count, int32_t channels) {
    std::vector<int16_t> padded(frames, frames + count * channels);
    padded.resize(size_t(count + 28) * size_t(channels), 0);
    int16_t history[4] = {};
    return encodeblockadpcm(padded.data(), count + 28, channels, history);
}
