/*
 * Turns a sample rate and a pitch in cents into a 16.16 step, and a level with a pan or direction
 * into left and right levels. The functions keep no state of their own and can be called in any
 * order. A flat direction reads one table from both ends, while a direction with elevation is
 * worked out from 2.14 sines and cosines.
 */
#include "lib/mix/mixlevel.h"

#include "lib/sys/fixmath.h"

#include <algorithm>
#include <array>
#include <cmath>

// Level falls as the direction turns from ahead (0) to the right (32), rises again behind.
const uint8_t sndsurroundtable[128] = {
    127, 120, 114, 107, 101, 94,  88,  81,  75,  69,  63,  57,  51,  46,  41,  36,  32,  28,  24,
    20,  17,  14,  11,  9,   7,   5,   4,   2,   1,   0,   0,   0,   0,   0,   0,   0,   1,   2,
    3,   4,   5,   7,   8,   10,  12,  13,  15,  17,  20,  22,  24,  27,  29,  31,  34,  37,  39,
    42,  45,  48,  51,  54,  57,  60,  63,  66,  69,  73,  76,  79,  82,  86,  89,  92,  96,  99,
    103, 106, 110, 113, 116, 120, 123, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
};

namespace {

// Entry k is the ratio of 2^k cents.
const std::array<double, 12> centfactors = [] {
    std::array<double, 12> f{};
    for (int k = 0; k < 12; ++k)
        f[size_t(k)] = std::exp2(double(1 << k) / 1200.0);
    return f;
}();

// 2.14 product; exact at +-1.0.
int32_t mul214(int32_t a, int32_t b) {
    if (a == 0x4000) return b;
    if (a == -0x4000) return -b;
    if (b == 0x4000) return a;
    if (b == -0x4000) return -a;
    // Multiplying magnitudes and restoring the sign rounds toward zero; shifting a negative
    // product would round down.
    const int32_t m = (std::abs(a) * std::abs(b)) >> 14;
    return (a < 0) != (b < 0) ? -m : m;
}

// 16.16 to 2.14, toward zero, within +-1.0.
int32_t to214(int32_t v) {
    return std::clamp(v / 4, -0x4000, 0x4000);
}

} // namespace

double iSNDcentstoratio(int32_t cents) {
    // Widened first, because the magnitude of the lowest int32_t does not fit in 32 bits.
    const uint32_t magnitude = uint32_t(std::abs(int64_t(cents)));
    double ratio = 1.0;
    // 1200 is 1024 + 128 + 32 + 16, so factors 10, 7, 5 and 4 multiply to about 2.0. Higher bits
    // are ignored: 4096 cents gives 1.0.
    for (int k = 0; k < 12; ++k)
        if (magnitude & (1u << k)) ratio *= centfactors[size_t(k)];
    return cents < 0 ? 1.0 / ratio : ratio;
}

uint32_t iSNDmixstep(int32_t samplerate, int32_t outputrate, int32_t pitch) {
    if (samplerate <= 0 || outputrate <= 0) return 0;
    const double step = double(samplerate) * iSNDcentstoratio(pitch) / double(outputrate) * 65536.0;
    // Compared before the cast, since converting an out-of-range double is undefined. 22050 Hz
    // into 44100 Hz at pitch 0 gives 32768, half a frame.
    return step >= 2147483647.0 ? 0x7FFFFFFFu : uint32_t(step);
}

void iSNDpansplit(int32_t pan, int32_t level, int32_t *left, int32_t *right) {
    *left = *right = level;
    // Pan 32 at level 100 gives right 3200 >> 6 = 50.
    if (pan < 64)
        *right = (pan * level) >> 6;
    else if (pan > 64)
        *left = ((127 - pan) * level) >> 6;
}

int32_t iSNDsurroundpan(int32_t angle, int32_t level, int32_t *left, int32_t *right) {
    // Masking wraps any angle into one turn. 0x4000 gives 32: entry 32 is 0 and entry 95 is 127,
    // so only the right sounds.
    const int32_t i = int32_t((uint32_t(angle) & 0xFFFF) >> 9);
    *left = sndsurroundtable[i] * level / 127;
    *right = sndsurroundtable[127 - i] * level / 127;
    return 0;
}

int32_t iSNDsurround3d(int32_t azimuth, int32_t elevation, int32_t level, int32_t *left,
                       int32_t *right) {
    int32_t es = 0, ec = 0;
    isincos(elevation >> 6, es, ec);
    const int32_t e = to214(ec);
    const int32_t s = to214(isin(azimuth)), c = to214(icos(azimuth));
    const int32_t x = mul214(e, s), z = mul214(e, c);
    // Runs from 0x4000 ahead to 0x8000 behind, so it is never zero and a sound directly behind
    // gets half the level. At the side it is 0x6000, where the near channel would reach 4/3 of the
    // level, hence the cap at 127.
    const int32_t d = (0xC000 - z) / 2;
    *left = std::min(127, (0x4000 - x) * level / d);
    *right = std::min(127, (0x4000 + x) * level / d);
    return 0;
}
