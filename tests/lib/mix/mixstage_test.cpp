/*
 * Checks the three mixing stages: levels that scale a source and add it to a stereo accumulator,
 * resampling, and conversion of the accumulator to output samples. A stage table is filled with
 * the integer or the float functions. Its level and resample slots set up a state with matching
 * function pointers, and the level or step is set before anything runs. A resampler is asked how
 * many source frames it needs before a run and carries its place over to the next. The
 * interpolation kernels are also called directly.
 */
#include "lib/mix/mixstage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The functions take the state on every call, so state and pointers from one slot must stay
// together.
struct Level {
    SNDlevelstate state;
    SNDlevelmix mix = nullptr;
    SNDlevelset set = nullptr;
};

// As for levels, one slot fills state and pointers together; they must not be mixed with those of
// another slot.
struct Resampler {
    SNDresamplestate state;
    SNDsetstep setstep = nullptr;
    SNDframesneeded needed = nullptr;
    SNDresamplerun run = nullptr;
};

SNDstagetable table(bool integerset) {
    SNDstagetable t{};
    if (integerset)
        sndintegerstages(t);
    else
        sndfloatstages(t);
    return t;
}

} // namespace

TEST(MixStage, FloatLevelCases) {
    const SNDstagetable t = table(false);
    struct Case {
        int32_t left, right;
        float wantleft, wantright; // for a mono source of 1000.0 onto 1.0, 2.0
    } cases[] = {
        {0, 0, 1.0f, 2.0f},
        {127, 127, 1001.0f, 1002.0f},
        {0, 127, 1.0f, 2.0f + 1000.0f * (127 * 0.007874015f)},
        {127, 0, 1.0f + 1000.0f * (127 * 0.007874015f), 2.0f}, // one side: scaled
        {127, 64, 1001.0f, 2.0f + 1000.0f * (64 * 0.007874015f)},
        {64, 127, 1.0f + 1000.0f * (64 * 0.007874015f), 1002.0f},
        {32, 96, 1.0f + 1000.0f * (32 * 0.007874015f), 2.0f + 1000.0f * (96 * 0.007874015f)},
    };
    // The comparison is exact, so the expected values multiply in the same order as the stage:
    // level by 0.007874015 (about 1 / 127) first, then the sample. Level 127 adds the sample
    // unscaled when the other side is not 0; next to a 0 it goes through the scale.
    for (const Case &c : cases) {
        Level l;
        t.level[2](&l.state, &l.mix, &l.set);
        l.set(&l.state, c.left, c.right);
        const float source[1] = {1000.0f};
        float acc[2] = {1.0f, 2.0f};
        l.mix(&l.state, 1, source, acc);
        EXPECT_EQ(acc[0], c.wantleft) << c.left << "," << c.right;
        EXPECT_EQ(acc[1], c.wantright) << c.left << "," << c.right;
    }
}

TEST(MixStage, IntegerLevelsTakeTheHighHalfAndSaturate) {
    const SNDstagetable t = table(true);
    Level l;
    t.level[2](&l.state, &l.mix, &l.set); // 16-bit mono
    l.set(&l.state, 127, 64);
    const int16_t source[3] = {1000, -1000, 32767};
    int16_t acc[6] = {0, 0, 0, 0, 32000, -32000};
    l.mix(&l.state, 3, source, acc);
    EXPECT_EQ(acc[0], (1000 * 127 * 256) >> 16); // 496: level 127 scales by 127/256
    EXPECT_EQ(acc[1], (1000 * 64 * 256) >> 16);
    EXPECT_EQ(acc[2], (-1000 * 127 * 256) >> 16); // -497: the high half rounds down
    EXPECT_EQ(acc[3], (-1000 * 64 * 256) >> 16);
    EXPECT_EQ(acc[4], 32767) << "saturates";
    // 32767 * 64 * 256 >> 16 is 8191, so the sum is -23809 and needs no clamp.
    EXPECT_EQ(acc[5], -32000 + ((32767 * 64 * 256) >> 16));

    Level b;
    t.level[1](&b.state, &b.mix, &b.set); // 8-bit stereo: bytes as high bytes
    b.set(&b.state, 127, 127);
    const int8_t stereo[2] = {-128, 100};
    int16_t acc2[2] = {0, 0};
    b.mix(&b.state, 1, stereo, acc2);
    // -128 counts as -32768 and gives -16256; 100 counts as 25600 and gives 12700.
    EXPECT_EQ(acc2[0], (-32768 * 127 * 256) >> 16);
    EXPECT_EQ(acc2[1], (25600 * 127 * 256) >> 16);
}

TEST(MixStage, KernelsAtFractionZeroAndHalfSteps) {
    // Step 1.0 from fraction 0 copies, to within the halved weight (65535 -> 32767) of the
    // integer kernels; step 0.5 gives the midpoint.
    const int16_t s16[3] = {0, 1000, 2000};
    int16_t o16[4];
    int32_t p = 0;
    uint32_t f = 0;
    // The last two arguments are the whole and the fractional part of the step, the fraction in
    // units of 2^-32. Position and fraction are read from p and f and written back, so they are
    // reset before each separate case.
    sndinterpolate<int16_t, 1>(2, s16, o16, &p, &f, 1, 0);
    EXPECT_EQ(o16[0], 0);
    // 32767000 >> 15 is 999, one below the source.
    EXPECT_EQ(o16[1], (1000 * 32767) >> 15);
    EXPECT_EQ(p, 2);
    p = 0, f = 0;
    sndinterpolate<int16_t, 1>(3, s16, o16, &p, &f, 0, 0x80000000u);
    EXPECT_EQ(o16[0], 0);
    EXPECT_EQ(o16[1], 500); // 1000 * 16384 >> 15
    EXPECT_EQ(o16[2], (1000 * 32767) >> 15);
    // Three half steps from 0 end at 1.5: position 1 with a fraction of one half.
    EXPECT_EQ(p, 1);
    EXPECT_EQ(f, 0x80000000u);

    const float sf[3] = {0.0f, 1000.0f, 0.0f};
    float of[2];
    p = 0, f = 0;
    sndinterpolate<float, 1>(2, sf, of, &p, &f, 1, 0);
    EXPECT_EQ(of[0], 0.0f);
    EXPECT_EQ(of[1], 1000.0f) << "the float kernels copy exactly";
    p = 0, f = 0;
    sndinterpolate<float, 1>(2, sf, of, &p, &f, 0, 0x80000000u);
    EXPECT_EQ(of[0], 0.0f);
    EXPECT_NEAR(of[1], 499.97f, 0.01f);
    EXPECT_LT(of[1], 500.0f) << "the weight stays just below one half";

    const int8_t s8[6] = {-128, 127, 100, -100, 0, 0}; // stereo frames
    int8_t o8[4];
    p = 0, f = 0;
    sndinterpolate<int8_t, 2>(2, s8, o8, &p, &f, 1, 0);
    // The shift rounds down, so negative values survive the slightly short weight and positive
    // ones lose one: -128 * 32767 >> 15 is -128, but 127 * 32767 >> 15 is 126.
    EXPECT_EQ(o8[0], -128);
    EXPECT_EQ(o8[1], 127 - 1) << "the halved weight of 65535 loses a little";
    EXPECT_EQ(o8[2], 100 - 1);
    EXPECT_EQ(o8[3], -100);
}

namespace {

// Runs a resampler of the float set over a ramp source (value = 10 * frame index) in runs of
// the given sizes and answers every output frame.
std::vector<float> resampleramp(const SNDstagetable &t, int slot, uint32_t step,
                                const std::vector<int> &runs) {
    Resampler r;
    t.resample[slot](&r.state, &r.setstep, &r.needed, &r.run);
    r.setstep(&r.state, step);
    std::vector<float> out;
    int next = 0;
    for (int n : runs) {
        // The need depends on where the last run stopped, so it must be asked before each run and
        // with the same frame count.
        const int need = r.needed(&r.state, n);
        std::vector<float> source(size_t(need) + 8);
        for (int i = 0; i < need; ++i)
            source[size_t(i)] = float(10 * (next + i));
        // The source goes on right after the frames already handed over. Any earlier frame the
        // resampler still needs it must have kept itself.
        next += need;
        std::vector<float> o(static_cast<size_t>(n));
        void *p = o.data();
        r.run(&r.state, n, source.data(), &p);
        // Read through p, since a run may point it at the source instead of writing to o.
        const float *q = static_cast<const float *>(p);
        out.insert(out.end(), q, q + n);
    }
    return out;
}

} // namespace

TEST(MixStage, InterpolationIsContinuousAcrossRuns) {
    const SNDstagetable t = table(false);
    const std::vector<int> runs = {1, 16, 5, 64, 1, 1, 128, 33};
    for (uint32_t step : {0x8000u, 0xC000u, 0x10000u, 0x18000u, 0x24000u, 0x80000u}) {
        // Slots from 4 up interpolate and those below take the nearest sample; the added 2 picks
        // the sample format.
        const std::vector<float> out = resampleramp(t, 4 + 2, step, runs);
        for (size_t k = 0; k < out.size(); ++k) {
            // Output k lies at source position k * step / 65536. At step 0x18000, output 3 is at
            // 4.5 and should read 45, whatever the run sizes were.
            const double want = 10.0 * double(k) * step / 65536.0;
            ASSERT_NEAR(out[k], want, 0.01) << "step " << step << " frame " << k;
        }
    }
}

TEST(MixStage, NearestSampleHoldsAcrossRuns) {
    const SNDstagetable t = table(false);
    const std::vector<int> runs = {3, 16, 7, 64, 1, 2};
    for (uint32_t step : {0x8000u, 0xC000u, 0x18000u, 0x30000u}) {
        const std::vector<float> out = resampleramp(t, 2, step, runs);
        for (size_t k = 0; k < out.size(); ++k) {
            // The position is rounded down to a frame: at step 0xC000, output 3 is at 2.25 and
            // repeats frame 2, value 20. No arithmetic touches the sample, so the match is exact.
            const double want = 10.0 * double((uint64_t(k) * step) >> 16);
            ASSERT_EQ(out[k], want) << "step " << step << " frame " << k;
        }
    }
}

TEST(MixStage, UnitStepPassesTheSourceThrough) {
    for (bool integerset : {true, false}) {
        const SNDstagetable t = table(integerset);
        for (int slot = 0; slot < 8; ++slot) {
            Resampler r;
            t.resample[slot](&r.state, &r.setstep, &r.needed, &r.run);
            r.setstep(&r.state, 0x10000);
            EXPECT_EQ(r.needed(&r.state, 100), 100);
            const float source[4] = {};
            float out[4];
            void *p = out;
            r.run(&r.state, 4, source, &p);
            // At step 1.0 the run writes nothing to out and points p at the source, so a caller
            // must keep the source alive while it uses the result.
            EXPECT_EQ(p, source);
        }
    }
}

TEST(MixStage, StepChangesThatCrossUnityResetTheInterpolation) {
    const SNDstagetable t = table(true);
    struct Case {
        uint32_t from, to;
        bool resets;
    } cases[] = {
        {0x8000, 0x20000, true},   // 0.5 -> 2.0
        {0x18000, 0x20000, false}, // 1.5 -> 2.0
        {0x8000, 0xC000, false},   // both below 1.0
        {0x10000, 0x18000, true},  // from 1.0
        {0x18000, 0x18000, false},
    };
    for (const Case &c : cases) {
        Resampler r;
        t.resample[2](&r.state, &r.setstep, &r.needed, &r.run);
        r.setstep(&r.state, c.from);
        // A run comes first so that there is a state to reset: 7 frames at step 1.5 end at 10.5,
        // which leaves a fraction of one half.
        const int need = r.needed(&r.state, 7);
        std::vector<int16_t> source(size_t(need) + 4, 100), out(8);
        void *p = out.data();
        r.run(&r.state, 7, source.data(), &p);
        // At step 1.0 the source is passed through, so no held frame is asked for in that case.
        ASSERT_TRUE(r.state.held1 || c.from == 0x10000);
        r.setstep(&r.state, c.to);
        // The state survives only if both steps lie on the same side of 1.0. Coming from exactly
        // 1.0 counts as crossing. A reset clears the held frame, the fraction and the index
        // together.
        EXPECT_EQ(!r.state.held1 && r.state.fraction == 0 && r.state.index == 0, c.resets)
            << c.from << " -> " << c.to;
    }
}

TEST(MixStage, OutputStagesClipAsTheirRulesSay) {
    const SNDstagetable f = table(false);
    struct FloatCase {
        int slot;
        float left, right;
        int want0, want1; // bytes or 16-bit values; want1 for stereo
    } cases[] = {
        {0, 32767.5f, 32767.5f, 255, 0}, // mono 8: sum 65535 -> 255
        {0, -32768.5f, -32768.5f, 0, 0}, // sum -65537 -> 0
        {0, 0.0f, 0.0f, 128, 0},
        {0, 256.0f, 255.0f, 128, 0},      // 511 >> 9 = 0
        {1, 32768.0f, -32768.0f, 255, 0}, // stereo 8
        {1, -32768.5f, 255.9f, 0, 128},
        {2, 32767.5f, 32767.5f, 32767, 0}, // mono 16
        {2, -40000.0f, -30000.0f, -32768, 0},
        {2, 1001.9f, 0.0f, 500, 0},
        {3, 40000.0f, -1.9f, 32767, -1}, // stereo 16, toward zero
        {3, -32768.9f, 123.9f, -32768, 123},
    };
    for (const FloatCase &c : cases) {
        const float acc[2] = {c.left, c.right};
        uint8_t out[4] = {};
        // Mono slots work on the sum of both sides. For 8 bits it is shifted by 9 and offset by
        // 128, so 65535 gives 127 + 128 = 255; for 16 bits it is halved, so 1001.9 gives 500.
        // Stereo 16-bit drops the fraction, which makes -1.9 into -1 and not -2.
        f.output[c.slot](1, acc, out);
        int got0, got1 = 0;
        // Slots 0 and 1 write bytes, 2 and 3 write 16-bit values. A mono slot has no second value,
        // so got1 stays 0 as the table expects.
        if (c.slot < 2)
            got0 = out[0], got1 = c.slot == 1 ? out[1] : 0;
        else
            got0 = reinterpret_cast<int16_t *>(out)[0],
            got1 = c.slot == 3 ? reinterpret_cast<int16_t *>(out)[1] : 0;
        EXPECT_EQ(got0, c.want0) << "slot " << c.slot << " " << c.left << "," << c.right;
        EXPECT_EQ(got1, c.want1) << "slot " << c.slot << " " << c.left << "," << c.right;
    }

    const SNDstagetable i = table(true);
    // The integer levels scale by at most 127/256, about one half, and the output makes up for it:
    // stereo doubles each side, so 16000 becomes 32000 and 20000 is clamped at 32767. Mono adds
    // the two sides, and 36000 is clamped as well.
    const int16_t acc[2] = {20000, 16000};
    uint8_t b[2];
    int16_t w[2];
    i.output[0](1, acc, b);
    EXPECT_EQ(b[0], 0xFF) << "sum saturates to 32767: high byte 0x7F, sign flipped";
    i.output[1](1, acc, b);
    EXPECT_EQ(b[0], 0xFF);
    // 32000 >> 8 is 0x7D, and flipping the top bit turns the signed byte into the unsigned 0xFD.
    EXPECT_EQ(b[1], uint8_t((32000 >> 8) ^ 0x80));
    i.output[2](1, acc, w);
    EXPECT_EQ(w[0], 32767);
    i.output[3](1, acc, w);
    EXPECT_EQ(w[0], 32767);
    EXPECT_EQ(w[1], 32000);
}
