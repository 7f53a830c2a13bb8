// Linear interpolation kernels of the resamplers: floats with float weights, stored integers
// with 16-bit weights.
#include "lib/mix/mixstage.h"

#include <bit>
#include <cstddef>
#include <type_traits>

namespace {

// Slightly below 1/65536, so that a weight never reaches 1.
const float kFractionScale = std::bit_cast<float>(uint32_t(0x377FFC9C));

inline void advance(int32_t &p, uint32_t &fraction, int32_t stepinteger, uint32_t stepfraction) {
    const uint32_t before = fraction;
    fraction += stepfraction;
    p += stepinteger + (fraction < before ? 1 : 0);
}

} // namespace

template <typename Sample, int Channels>
void sndinterpolate(int32_t frames, const Sample *source, Sample *output, int32_t *position,
                    uint32_t *fraction, int32_t stepinteger, uint32_t stepfraction) {
    int32_t p = *position;
    uint32_t f = *fraction;
    for (int32_t k = 0; k < frames; ++k) {
        const Sample *a = source + size_t(p) * Channels;
        const Sample *b = a + Channels;
        if constexpr (std::is_same_v<Sample, float>) {
            const float w1 = float(f >> 16) * kFractionScale;
            const float w0 = 1.0f - w1;
            for (int c = 0; c < Channels; ++c)
                output[c] = a[c] * w0 + b[c] * w1;
        } else {
            // Both weights halved so that they fit a signed 16-bit multiply; 8-bit samples
            // enter as the high byte of a 16-bit word.
            const int32_t w1 = int32_t(f >> 16) >> 1;
            const int32_t w0 = (65535 - int32_t(f >> 16)) >> 1;
            for (int c = 0; c < Channels; ++c) {
                if constexpr (sizeof(Sample) == 1)
                    output[c] = Sample((a[c] * 256 * w0 + b[c] * 256 * w1) >> 23);
                else
                    output[c] = Sample((a[c] * w0 + b[c] * w1) >> 15);
            }
        }
        output += Channels;
        advance(p, f, stepinteger, stepfraction);
    }
    *position = p;
    *fraction = f;
}

#define SNDKERNEL(T, C)                                                                            \
    template void sndinterpolate<T, C>(int32_t, const T *, T *, int32_t *, uint32_t *, int32_t,    \
                                       uint32_t);
SNDKERNEL(float, 1)
SNDKERNEL(float, 2)
SNDKERNEL(int8_t, 1)
SNDKERNEL(int8_t, 2)
SNDKERNEL(int16_t, 1)
SNDKERNEL(int16_t, 2)
#undef SNDKERNEL
