/*
 * Checks the speech decoder against streams whose output can be worked out by hand, then against
 * cut, random and encoded data. packvoxlet or encodevoxlet makes the bytes, sndvoxreset reads the
 * header, and each sndvoxframe call decodes the next frame into the decoder's frame buffer. Frames
 * must be decoded in order, because the pitch predictor reads earlier output. Two tests go further
 * out, through the codec table's read and position functions and through mixer voices.
 */
#include "lib/mix/voxlet.h"

#include "codecfixture.h"
#include "lib/mix/mixcodec.h"
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "mkdata/voxletwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A frame of silent subframes with flat coefficients (codes 0 and 16 + 16: value 0).
VoxFrame quietframe() {
    VoxFrame f;
    // With the first code at 32 the frame also counts as ternary, since the header's threshold is
    // at most 32. Tests that want the variable-length code lower codes[0].
    for (int i = 0; i < 12; ++i)
        f.codes[i] = i < 4 ? 32 : 16;
    for (VoxSubframe &s : f.sub)
        s.pulses.assign(108, 0);
    return f;
}

// Decodes the given number of frames with one decoder, so that history carries from frame to
// frame. The caller supplies the count, and the data must outlive the loop because the decoder
// holds pointers into it.
std::vector<float> decodeall(const std::vector<uint8_t> &data, int frames) {
    SNDvoxdecoder d;
    sndvoxreset(d, data.data(), data.data() + data.size());
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        sndvoxframe(d);
        out.insert(out.end(), d.frame, d.frame + SNDVOXFRAME);
    }
    return out;
}

} // namespace

TEST(Voxlet, HeaderFields) {
    // The rows show how the header maps to values: the threshold is 32 minus the second field, the
    // first amplitude is 8 * (third + 1), and the ratio is 1.04 + fourth / 1000. For {true, 7, 3,
    // 10} that gives 25, 32 and 1.05.
    struct Case {
        VoxHeader h;
        int32_t threshold;
        float amp0, ratio;
    } cases[] = {
        {{false, 0, 0, 0}, 32, 8.0f, 1.04f},
        {{false, 15, 15, 63}, 17, 128.0f, 1.103f},
        {{true, 7, 3, 10}, 25, 32.0f, 1.05f},
    };
    for (const Case &c : cases) {
        // A header without frames is enough, since sndvoxreset alone fills the fields checked
        // here.
        const std::vector<uint8_t> data = packvoxlet(c.h, {});
        SNDvoxdecoder d;
        sndvoxreset(d, data.data(), data.data() + data.size());
        EXPECT_EQ(d.grid, c.h.grid);
        EXPECT_EQ(d.threshold, c.threshold);
        EXPECT_EQ(d.amp[0], c.amp0);
        EXPECT_NEAR(d.amp[1] / d.amp[0], c.ratio, 1e-5);
        // The amplitudes form a geometric series, so the last is the first times ratio to the 63rd
        // power. The tolerance is relative because that value ranges up to tens of thousands.
        EXPECT_NEAR(d.amp[63], c.amp0 * std::pow(c.ratio, 63.0f), d.amp[63] * 1e-4);
    }
}

TEST(Voxlet, ReflectionTableIsSymmetric) {
    EXPECT_EQ(sndvoxreflection[0], 0.0f);
    EXPECT_EQ(sndvoxreflection[32], 0.0f);
    // The mirror image of entry 0 would be entry 64, past the table, so the loop stops at 31 and
    // entry 0 is checked separately.
    for (int c = 1; c <= 31; ++c)
        EXPECT_EQ(sndvoxreflection[32 + c], -sndvoxreflection[32 - c]) << c;
    EXPECT_EQ(sndvoxreflection[63], 0.99678f);
    EXPECT_EQ(sndvoxreflection[16], -0.75020f) << "5-bit code 0";
    EXPECT_EQ(sndvoxreflection[16 + 31], 0.72440f) << "5-bit code 31";
    // Starts at 2 because entry 0 is zero and stands outside the rising sequence.
    for (int c = 2; c < 32; ++c)
        EXPECT_GT(sndvoxreflection[c], sndvoxreflection[c - 1]) << c;
}

// The lattice's impulse response gives the same direct form as the step-up recursion
// (a = -c, c(m) = c(m-1) + k(m) reversed c(m-1), c_m = k_m).
TEST(Voxlet, LatticeToDirectAgreesWithStepUp) {
    std::mt19937 random(5);
    // Reflection coefficients below 1 in size keep the filter stable; the fixed seed repeats the
    // same 50 filters in every run.
    std::uniform_real_distribution<float> u(-0.95f, 0.95f);
    for (int round = 0; round < 50; ++round) {
        float k[12], a[12];
        for (float &x : k)
            x = u(random);
        sndvoxdirect(k, a);
        std::vector<double> c;
        // Each pass raises the order by one. After the first, c is {k0}; after the second it is
        // {k0 + k1 * k0, k1}. A separate vector is needed because both ends of the old c are read
        // while the new one is built.
        for (int m = 0; m < 12; ++m) {
            std::vector<double> next(size_t(m) + 1);
            for (int i = 0; i < m; ++i)
                next[size_t(i)] = c[size_t(i)] + k[m] * c[size_t(m - 1 - i)];
            next[size_t(m)] = k[m];
            c = next;
        }
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(a[i], -c[size_t(i)], 2e-4) << round << " " << i;
    }
}

TEST(Voxlet, ZeroExcitationDecodesToZeros) {
    VoxFrame f = quietframe();
    for (int i = 0; i < 12; ++i)
        f.codes[i] = i < 4 ? 50 : 25; // any filter
    // Gain, lag and amplitude are all non-zero, but they scale pulses and history that are zero,
    // so the output must be exactly 0 whatever the filter.
    for (VoxSubframe &s : f.sub)
        s.gain = 15, s.lag = 40, s.amp = 63;
    for (bool grid : {false, true}) {
        VoxHeader h;
        h.grid = grid;
        const std::vector<float> out = decodeall(packvoxlet(h, {f, f, f}), 3);
        for (float x : out)
            ASSERT_EQ(x, 0.0f);
    }
}

// One pulse through flat coefficients comes out as amplitude times the pulse; pitch repeats it
// a lag later, scaled by the gain; the variable-length code carries any magnitude.
TEST(Voxlet, PulsesPitchAndCodes) {
    VoxFrame f = quietframe();
    // Table entry 0 is 0, the same as entry 32, so this switches the pulse coding and leaves the
    // filter flat.
    f.codes[0] = 0; // below the threshold: the variable-length code
    f.sub[0].amp = 0;
    f.sub[0].pulses[3] = 1;
    f.sub[0].pulses[10] = -4;
    f.sub[0].pulses[20] = 9; // an escape
    f.sub[1].gain = 15;
    f.sub[1].lag = 0; // 108: the first subframe again
    VoxHeader h;      // amp[0] = 8
    const std::vector<float> out = decodeall(packvoxlet(h, {f}), 1);
    // Every coefficient 0: the output is the excitation itself.
    EXPECT_EQ(out[0], 0.0f);
    // Pulse values times the amplitude of 8: 1 gives 8, -4 gives -32 and the escaped 9 gives 72.
    EXPECT_EQ(out[3], 8.0f);
    EXPECT_EQ(out[10], -32.0f);
    EXPECT_EQ(out[20], 72.0f);
    // Subframe 1 has no pulses of its own, so sample 111 is sample 3 repeated 108 samples later.
    EXPECT_EQ(out[108 + 3], 8.0f) << "the pitch predictor, a lag of 108 at full gain";
    EXPECT_EQ(out[108 + 20], 72.0f);
    EXPECT_EQ(out[216 + 3], 0.0f) << "subframe 2 has no gain";
    // Ternary frame: the first code at or above the threshold.
    VoxFrame t = quietframe();
    t.sub[0].pulses[0] = 2;
    t.sub[0].pulses[1] = -2;
    const std::vector<float> tern = decodeall(packvoxlet(h, {t}), 1);
    EXPECT_EQ(tern[0], 16.0f); // amp 8 x 2, flat filter
    EXPECT_EQ(tern[1], -16.0f);
}

TEST(Voxlet, IntegerCodecSaturatesAndOneShotEnds) {
    // A pulse of 2 at this amplitude is about 122,000, far outside 16 bits, so the output has to
    // clamp instead of wrapping.
    VoxHeader h{false, 0, 15, 63}; // amp[63] about 61,000
    VoxFrame f = quietframe();
    f.sub[0].amp = 63;
    f.sub[0].pulses[0] = 2;
    f.sub[0].pulses[1] = -2;
    const std::vector<uint8_t> data = packvoxlet(h, {f, quietframe()});
    // Empties the shared table first, so the entry called below can only be the one this install
    // puts there.
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallvoxlet(true);
    // The caller provides the codec's state memory; the entry function returns the size it uses,
    // which must fit the constant.
    alignas(16) static uint8_t instance[SNDVOXLETSTATESIZE];
    SNDcodecread read;
    SNDcodecpos pos;
    ASSERT_LE(sndcodectable[SNDCODEC_VOXLET](instance, data.data(), 500, 0, 0,
                                             uint32_t(data.size()), &read, &pos),
              SNDVOXLETSTATESIZE);
    int16_t out[600];
    const void *p = out;
    ASSERT_EQ(read(instance, 400, &p), 0);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    // The read function is given the address of p, so p is pointed back at the buffer before each
    // call.
    p = out;
    ASSERT_EQ(read(instance, 200, &p), 0) << "crosses the end: 100 decoded, then silence";
    for (int i = 100; i < 200; ++i)
        ASSERT_EQ(out[i], 0) << i;
    // The position includes the silent padding: 400 + 200 is 600, although the sound is 500
    // samples long. With nothing left to decode, the next read returns -1.
    EXPECT_EQ(pos(instance), 600);
    p = out;
    EXPECT_EQ(read(instance, 10, &p), -1);
}

TEST(Voxlet, TruncatedAndRandomDataStayInside) {
    VoxFrame f = quietframe();
    f.sub[0].pulses[5] = 3;
    const std::vector<uint8_t> full = packvoxlet({}, {f, f, f});
    std::mt19937 random(11);
    // Tries every prefix, from no bytes at all to the complete stream.
    for (size_t n = 0; n <= full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
        SNDvoxdecoder d;
        sndvoxreset(d, cut.data(), cut.data() + cut.size());
        // The stream holds three frames, so the fourth call runs out of data even when nothing was
        // cut off.
        for (int frame = 0; frame < 4; ++frame) {
            sndvoxframe(d);
            ASSERT_LE(d.bits.p, cut.data() + cut.size()) << n << " bytes, frame " << frame;
        }
    }
    // Noise: the reader never moves past the data (an escape of ones runs only as far as the data)
    // and every sample the filter makes from random coefficients is a finite number.
    for (int round = 0; round < 50; ++round) {
        // Lengths run from 0 to 399 bytes, so some streams are empty or end inside the header or a
        // frame.
        std::vector<uint8_t> noise(size_t(random() % 400));
        for (uint8_t &b : noise)
            b = uint8_t(random());
        SNDvoxdecoder d;
        sndvoxreset(d, noise.data(), noise.data() + noise.size());
        for (int frame = 0; frame < 3; ++frame) {
            sndvoxframe(d);
            ASSERT_GE(d.bits.p, noise.data()) << round;
            ASSERT_LE(d.bits.p, noise.data() + noise.size()) << round << " frame " << frame;
            for (float x : d.frame)
                ASSERT_TRUE(std::isfinite(x)) << round << " frame " << frame;
        }
    }
}

TEST(Voxlet, ThirdInstanceIsRefused) {
    ASSERT_EQ(iSNDmixinit(0x808, nullptr), 0);
    const std::vector<uint8_t> data = packvoxlet({}, {quietframe()});
    // Compression 9 selects this codec. The length of 432 samples is one frame of four 108-sample
    // subframes, and the last argument is the size of the compressed data in bytes.
    auto start = [&](int32_t voice) {
        return iSNDmixstart(voice, SNDFMT_M16, 9, 1, data.data(), 432, 0, 0, 100, 100, 0x10000, 50,
                            0, uint32_t(data.size()));
    };
    EXPECT_EQ(start(0), 0);
    EXPECT_EQ(start(1), 0);
    EXPECT_EQ(start(2), -9);
    EXPECT_NE(std::string(snderrortext()).find("MORE THAN 2 INSTANCES"), std::string::npos);
    // Nothing is mixed between this stop and the next start, so the stop itself must release the
    // instance, without waiting for a fade.
    EXPECT_EQ(iSNDmixstop(0), 0);
    EXPECT_EQ(start(2), 0) << "the instance the stop freed";
    // Frees both instances again, so that later tests do not start with the limit already reached.
    iSNDmixstop(1);
    iSNDmixstop(2);
}

// The encoder keeps a voice's spectrum and most of its waveform: a synthetic vowel (a pulse
// train under three formants, its pitch gliding) and a stretch of breath noise.
TEST(Voxlet, EncoderRoundTripKeepsTheVoice) {
    // One second at 22,050 Hz, which is why the encoded size can be printed as bytes a second.
    const int n = 22050;
    std::vector<int16_t> pcm(n);
    Resonator f1(700, 90), f2(1220, 110), f3(2600, 160);
    uint32_t noise = 1;
    for (int i = 0; i < n; ++i) {
        double source;
        // The pitch moves between 90 and 130 Hz, so a pulse falls roughly every 170 to 245
        // samples. From sample 15,000 on, quiet noise replaces the pulses.
        const double pitch = 110 + 20 * std::sin(i / 3000.0);
        if (i < 15000)
            source = std::fmod(i, 22050 / pitch) < 1.0 ? 1.0 : 0.0;
        else
            noise = noise * 1664525u + 1013904223u, source = int32_t(noise) / 2147483648.0 * 0.15;
        // The three resonators run in series and keep their state between samples, so the order of
        // the calls shapes the sound.
        const double y = f3.run(f2.run(f1.run(source * 3000))) * 400;
        pcm[size_t(i)] = int16_t(std::clamp(y, -32000.0, 32000.0));
    }
    const std::vector<uint8_t> data = encodevoxlet(pcm.data(), n);
    // Rounds the frame count up, so that the output covers all n samples even when the last frame
    // is partly filled.
    const std::vector<float> out = decodeall(data, (n + SNDVOXFRAME - 1) / SNDVOXFRAME);
    double signal = 0, error = 0;
    for (int i = 0; i < n; ++i) {
        signal += double(pcm[size_t(i)]) * pcm[size_t(i)];
        error += (out[size_t(i)] - pcm[size_t(i)]) * (out[size_t(i)] - pcm[size_t(i)]);
    }
    // Spectral distance per frame over 100 Hz bands to 5 kHz.
    double distance = 0;
    int frames = 0;
    // Only whole frames are compared, which leaves out a partial one at the end.
    for (int f = 0; (f + 1) * SNDVOXFRAME <= n; ++f, ++frames) {
        double sum = 0;
        int bands = 0;
        for (double hz = 100; hz < 5000; hz += 100, ++bands) {
            const double w = 2 * M_PI * hz / 22050;
            // Sums of the products with cosine and sine give each signal's strength at this one
            // frequency, a single bin of a Fourier transform.
            double ar = 0, ai = 0, br = 0, bi = 0;
            for (int i = 0; i < SNDVOXFRAME; ++i) {
                const double x = pcm[size_t(f * SNDVOXFRAME + i)],
                             y = out[size_t(f * SNDVOXFRAME + i)];
                ar += x * std::cos(w * i), ai -= x * std::sin(w * i);
                br += y * std::cos(w * i), bi -= y * std::sin(w * i);
            }
            // The 1 added to each power keeps the logarithm finite where a frame is silent.
            const double d =
                10 * std::log10(ar * ar + ai * ai + 1) - 10 * std::log10(br * br + bi * bi + 1);
            sum += d * d;
        }
        // The root mean square over the bands gives one figure in dB for the frame. An output at
        // half the amplitude throughout would score about 6 dB.
        distance += std::sqrt(sum / bands);
    }
    const double snr = 10 * std::log10(signal / error), lsd = distance / frames;
    std::printf("speech round trip: %zu bytes a second, SNR %.1f dB, spectral distance %.2f dB\n",
                data.size(), snr, lsd);
    // 8 dB means the signal's energy is at least about 6.3 times that of the error.
    EXPECT_GT(snr, 8.0);
    EXPECT_LT(lsd, 4.0);
}
