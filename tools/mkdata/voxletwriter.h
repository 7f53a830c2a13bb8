// The speech codec's bit packer: writes a header and frames of given codes in the codec's
// format (fields least significant bit first), with both pulse codes. It packs what it is
// given; choosing the codes from speech (an encoder) is not here.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct VoxHeader {
    bool grid = false;
    int32_t f = 0, a = 0,
            r = 0; // threshold 32 - f; first amplitude (a + 1) * 8; ratio 1.04 + r/1000
};

struct VoxSubframe {
    int32_t lag = 0, gain = 0, amp = 0; // 8, 4 and 6 bits
    int32_t p = 0, z = 1;               // half-density grid only
    std::vector<int32_t> pulses;        // 108 (or 54 on the grid); ternary frames take 0, +-2
};

struct VoxFrame {
    int32_t codes[12] = {}; // four 6-bit, then eight 5-bit codes
    VoxSubframe sub[4];
};

std::vector<uint8_t> packvoxlet(const VoxHeader &header, const std::vector<VoxFrame> &frames);

// A speech encoder: 16-bit mono at 22,050 Hz to the codec's format. Per frame it fits a 12th
// order predictor (autocorrelation, Levinson), quantises the reflection coefficients to the
// table, and per subframe picks the pitch lag and gain against the decoder's own excitation
// history and quantises what remains to pulses at a fitting amplitude. A plain residual coder:
// it keeps the spectral envelope and the pitch, not every waveform detail.
std::vector<uint8_t> encodevoxlet(const int16_t *samples, int64_t count);

// A two-pole resonator at 22,050 Hz: band-passes around f with a bandwidth of about bw Hz (the
// formants of synthetic voices, the bands of crowd noise).
struct Resonator {
    double a1, a2, g, y1 = 0, y2 = 0;
    Resonator(double f, double bw) {
        const double pi = 3.14159265358979323846;
        const double r = std::exp(-pi * bw / 22050);
        a1 = 2 * r * std::cos(2 * pi * f / 22050);
        a2 = -r * r;
        g = 1 - r;
    }
    double run(double x) {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};
