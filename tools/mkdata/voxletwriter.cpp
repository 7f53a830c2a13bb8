/*
 * Turns 16-bit samples into a packed bit stream, one frame at a time. encodevoxlet fits and
 * quantises a predictor, filters the samples down to a residual, then codes each of four subframes
 * as a scaled copy of earlier excitation plus pulses. The excitation it rebuilds from the
 * quantised values feeds the following subframes and frames, so they must be coded in order.
 * packvoxlet then writes the collected frames through Bits; both functions pick the pulse code by
 * the same test on codes[0].
 */
#include "mkdata/voxletwriter.h"

#include <cstdlib>

namespace {

// used starts at 8 so that the first put adds a byte, and unwritten high bits of the last byte
// stay zero. put keeps just the low n bits, so a value too large for its field is cut without
// notice.
struct Bits {
    std::vector<uint8_t> out;
    int32_t used = 8;
    void put(uint32_t value, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            if (used == 8) out.push_back(0), used = 0;
            out.back() |= uint8_t(((value >> i) & 1) << used);
            ++used;
        }
    }
    void ones(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            put(1, 1);
    }
};

// The variable-length code of one value in a context; answers the next context.
int32_t putvlc(Bits &b, int32_t v, int32_t context) {
    const int32_t m = std::abs(v);
    const uint32_t s = v > 0 ? 1 : 0;
    // Context 0 gives 0 as 00, +1 as 10 and -1 as 01; larger magnitudes are a run of ones closed
    // by a zero, then the sign. From 7 up a second run holds m - 7: -9 becomes seven ones, 0, two
    // ones, 0, 0, which is 12 bits.
    if (context == 0) {
        if (m == 0)
            b.put(0, 1), b.put(0, 1);
        else if (m == 1)
            v < 0 ? (b.put(0, 1), b.put(1, 1)) : (b.put(1, 1), b.put(0, 1));
        else if (m <= 6)
            b.ones(m), b.put(0, 1), b.put(s, 1);
        else
            b.ones(7), b.put(0, 1), b.ones(m - 7), b.put(0, 1), b.put(s, 1);
    } else {
        // Context 1 favours larger values: +-2 takes 3 bits instead of 4, while +-1 grows from 2
        // bits to 3.
        if (m == 0)
            b.put(0, 1), b.put(0, 1);
        else if (m == 1)
            b.put(0, 1), b.put(1, 1), b.put(s, 1);
        else if (m <= 6)
            b.ones(m - 1), b.put(0, 1), b.put(s, 1);
        else
            b.ones(6), b.put(0, 1), b.ones(m - 7), b.put(0, 1), b.put(s, 1);
    }
    return m <= 1 ? 0 : 1;
}

} // namespace

std::vector<uint8_t> packvoxlet(const VoxHeader &h, const std::vector<VoxFrame> &frames) {
    Bits b;
    b.put(h.grid ? 1 : 0, 1);
    b.put(uint32_t(h.f), 4);
    b.put(uint32_t(h.a), 4);
    b.put(uint32_t(h.r), 6);
    for (const VoxFrame &f : frames) {
        for (int i = 0; i < 12; ++i)
            b.put(uint32_t(f.codes[i]), i < 4 ? 6 : 5);
        // With f = 0, a codes[0] of 31 selects the variable-length code and 32 the ternary one.
        // codes[0] is already in the stream, so no separate flag is written.
        const bool vlc = f.codes[0] < 32 - h.f;
        for (const VoxSubframe &s : f.sub) {
            b.put(uint32_t(s.lag), 8);
            b.put(uint32_t(s.gain), 4);
            b.put(uint32_t(s.amp), 6);
            if (h.grid) b.put(uint32_t(s.p), 1), b.put(uint32_t(s.z), 1);
            const size_t count = h.grid ? 54 : 108;
            int32_t context = 0;
            for (size_t i = 0; i < count; ++i) {
                // Short pulse lists are filled with zeros and long ones cut, so the subframe keeps
                // its fixed count. The ternary branch stores just zero or sign, not the magnitude.
                const int32_t v = i < s.pulses.size() ? s.pulses[i] : 0;
                if (vlc)
                    context = putvlc(b, v, context);
                else if (v == 0)
                    b.put(0, 1);
                else
                    b.put(1, 1), b.put(v > 0 ? 1 : 0, 1);
            }
        }
    }
    return b.out;
}

#include "lib/mix/voxlet.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest table entry among codes [first, first + n).
int32_t nearestcode(float k, int32_t first, int32_t n) {
    // The strict comparison below means a tie keeps the lower code.
    int32_t best = first;
    for (int32_t c = first; c < first + n; ++c)
        if (std::abs(sndvoxreflection[c] - k) < std::abs(sndvoxreflection[best] - k)) best = c;
    return best;
}

} // namespace

std::vector<uint8_t> encodevoxlet(const int16_t *samples, int64_t count) {
    const VoxHeader header{false, 0, 0, 60}; // amplitudes 8 .. about 3,200
    float amp[64];
    amp[0] = 8.0f;
    for (int i = 1; i < 64; ++i)
        amp[i] = amp[i - 1] * (1.04f + 0.001f * float(header.r));
    std::vector<VoxFrame> frames;
    // Rounds up, so a partial last frame is coded with zeros after the samples; a count of 0
    // yields the 15 header bits alone, in 2 bytes.
    const int64_t nframes = (count + SNDVOXFRAME - 1) / SNDVOXFRAME;
    float history[SNDVOXHISTORY] = {};
    float k[12] = {};
    float past[12] = {}; // the original signal before the frame, newest first
    for (int64_t f = 0; f < nframes; ++f) {
        float x[SNDVOXFRAME];
        for (int32_t i = 0; i < SNDVOXFRAME; ++i) {
            const int64_t p = f * SNDVOXFRAME + i;
            x[i] = p < count ? float(samples[p]) : 0.0f;
        }
        // Autocorrelation of the windowed frame, Levinson to reflection coefficients.
        double r[13] = {};
        for (int lag = 0; lag <= 12; ++lag)
            for (int32_t i = lag; i < SNDVOXFRAME; ++i) {
                const double w0 = 0.54 - 0.46 * std::cos(2 * M_PI * i / (SNDVOXFRAME - 1));
                const double w1 = 0.54 - 0.46 * std::cos(2 * M_PI * (i - lag) / (SNDVOXFRAME - 1));
                r[lag] += w0 * x[i] * w1 * x[i - lag];
            }
        // The small additions keep error above zero in a silent frame, where acc / error would
        // otherwise be 0 / 0.
        r[0] = r[0] * 1.0001 + 1e-3;
        double alpha[13] = {}, error = r[0];
        double kl[12] = {};
        for (int m = 1; m <= 12; ++m) {
            double acc = r[m];
            for (int i = 1; i < m; ++i)
                acc -= alpha[i] * r[m - i];
            // Holding K inside +-0.995 keeps 1 - K * K positive, so error never reaches zero for
            // the next order.
            const double K = std::clamp(acc / error, -0.995, 0.995);
            double next[13];
            for (int i = 1; i < m; ++i)
                next[i] = alpha[i] - K * alpha[m - i];
            next[m] = K;
            for (int i = 1; i <= m; ++i)
                alpha[i] = next[i];
            error *= 1 - K * K;
            kl[m - 1] = K;
        }
        VoxFrame out;
        // Codes 4 to 11 search table entries 16 to 47 and are stored less 16 to fit five bits:
        // entry 40 is written as 24. k is read back from the table so that the residual uses the
        // quantised predictor.
        for (int i = 0; i < 12; ++i) {
            // The decoder's coefficients are the negatives of these.
            out.codes[i] =
                i < 4 ? nearestcode(float(-kl[i]), 0, 64) : nearestcode(float(-kl[i]), 16, 32) - 16;
            k[i] = sndvoxreflection[i < 4 ? out.codes[i] : 16 + out.codes[i]];
        }
        float a[12];
        sndvoxdirect(k, a);
        // The residual of the original through the quantised predictor.
        float residual[SNDVOXFRAME];
        // Prediction runs on original samples, not rebuilt ones; before the frame's start, j = -1
        // reads past[0] and j = -12 reads past[11].
        for (int32_t n = 0; n < SNDVOXFRAME; ++n) {
            float y = x[n];
            for (int i = 0; i < 12; ++i) {
                const int32_t j = n - 1 - i;
                y -= a[i] * (j >= 0 ? x[j] : past[-j - 1]);
            }
            residual[n] = y;
        }
        // Must follow the residual loop, which still needs the previous frame's samples.
        for (int i = 0; i < 12; ++i)
            past[i] = x[SNDVOXFRAME - 1 - i];
        const bool vlc = out.codes[0] < 32 - header.f;
        float e[SNDVOXHISTORY + SNDVOXFRAME];
        std::copy(history, history + SNDVOXHISTORY, e);
        float *ef = e + SNDVOXHISTORY;
        for (int j = 0; j < 4; ++j) {
            VoxSubframe &s = out.sub[j];
            const float *t = residual + SNDVOXSUBFRAME * j;
            // Pitch: the lag whose past excitation matches best.
            int32_t bestlag = 0;
            double bestscore = 0, bestgain = 0;
            // Lags run from 108 to 363. The shortest equals a subframe's 108 pulses, so a
            // candidate never reads excitation that this subframe has yet to produce.
            for (int32_t L = 0; L < 256; ++L) {
                const int32_t lag = 108 + L;
                double tp = 0, pp = 0;
                for (int32_t i = 0; i < SNDVOXSUBFRAME; ++i) {
                    const int32_t from = SNDVOXSUBFRAME * j + i - lag;
                    const float p = from >= -SNDVOXHISTORY ? ef[from] : 0.0f;
                    tp += double(t[i]) * p;
                    pp += double(p) * p;
                }
                // tp * tp / pp is the residual energy that the best gain at this lag removes.
                // Negative matches are skipped because the gain field has no sign; if nothing
                // matches, gain 0 switches the copy off.
                if (pp > 0 && tp > 0 && tp * tp / pp > bestscore) {
                    bestscore = tp * tp / pp;
                    bestlag = L;
                    bestgain = tp / pp;
                }
            }
            s.lag = bestlag;
            // Gain is stored in fifteenths: 0.5 gives 7.5, rounds to 8 and is used as 0.533. The
            // remainder is taken with this rounded gain, so the pulses also make up for its error.
            s.gain = int32_t(std::clamp(std::lround(bestgain * 15), 0L, 15L));
            const float gain = float(s.gain) / 15.0f;
            float rest[SNDVOXSUBFRAME];
            double energy = 0;
            for (int32_t i = 0; i < SNDVOXSUBFRAME; ++i) {
                const int32_t from = SNDVOXSUBFRAME * j + i - (108 + s.lag);
                rest[i] = t[i] - gain * (from >= -SNDVOXHISTORY ? ef[from] : 0.0f);
                energy += double(rest[i]) * rest[i];
            }
            const double rms = std::sqrt(energy / SNDVOXSUBFRAME);
            // An amplitude that makes the typical pulse about 1.5 (ternary frames: 2).
            const double want = vlc ? rms / 1.5 : rms / 2.0;
            // Picks the largest step not above want, or step 0 if all are larger. With steps 8,
            // 8.8, 9.68 and 10.65, an rms of 15 wants 10 and gets m = 2.
            int32_t m = 0;
            while (m < 63 && amp[m + 1] <= want)
                ++m;
            s.amp = m;
            s.pulses.resize(SNDVOXSUBFRAME);
            for (int32_t i = 0; i < SNDVOXSUBFRAME; ++i) {
                const double q = rest[i] / amp[m];
                int32_t v;
                if (vlc)
                    v = int32_t(std::clamp(std::lround(q), -20L, 20L));
                else
                    v = q > 1.0 ? 2 : q < -1.0 ? -2 : 0;
                s.pulses[size_t(i)] = v;
                const int32_t n = SNDVOXSUBFRAME * j + i;
                const int32_t from = n - (108 + s.lag);
                // Rebuilds the excitation from coded values alone, so the next pitch search sees
                // what a decoder would have, quantising errors included.
                ef[n] = amp[m] * float(v) + gain * (from >= -SNDVOXHISTORY ? ef[from] : 0.0f);
            }
        }
        // Keeps the newest SNDVOXHISTORY values for the next frame's pitch search.
        std::copy(e + SNDVOXFRAME, e + SNDVOXFRAME + SNDVOXHISTORY, history);
        frames.push_back(out);
    }
    return packvoxlet(header, frames);
}
