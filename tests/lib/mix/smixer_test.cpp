/*
 * Plays short computed signals through the mixer and compares the output, either sample by sample
 * or by error bounds. A typical test calls start to initialise one arithmetic set, puts voices on
 * buffers with play16 or iSNDmixstart, then pulls interleaved stereo blocks with mix. The mixer,
 * the error log, the reverb lines and the list of ended voices are shared between tests, so start
 * comes first and error counts are compared with a value read beforehand. Source vectors are kept
 * alive until the last mix that may play them.
 */
#include "lib/mix/smixer.h"

#include "lib/mix/mixcodec.h"
#include "lib/mix/reverb.h"
#include "lib/mix/sndlog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Voice numbers in the order the callback reported them. It is a global because the callback
// receives a voice number and no context pointer. Repeats are kept, so a size of 1 proves that a
// voice was reported once.
std::vector<int32_t> ended;

void onend(int32_t voice) {
    ended.push_back(voice);
}

// Starts the mixer in 16-bit stereo at 22,050 Hz with one stage set.
void start(bool integerset, uint32_t flags = 0x808) {
    // The flag has to be set before iSNDmixinit, since the set is chosen there; iSNDmixinfo then
    // confirms the choice.
    sndmixintegerset = integerset;
    ended.clear();
    ASSERT_EQ(iSNDmixinit(flags, onend), 0);
    ASSERT_EQ(iSNDmixinfo().integerset, integerset);
    // Puts the flag back for tests that call iSNDmixinit directly without choosing a set.
    sndmixintegerset = true;
}

// Mixes one block and returns its left and right values interleaved. The buffer starts as 0x5555,
// so a frame the mixer failed to write shows up as a wrong value instead of passing for silence.
// The 16 spare values are cut off before returning; for 10 frames they make room for 36 values,
// where a full 16 stereo frames need 32.
std::vector<int16_t> mix(int32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2 + 16, 0x5555);
    iSNDmixbuf(out.data(), frames);
    out.resize(size_t(frames) * 2);
    return out;
}

// Starts uncompressed 16-bit mono data, where the vector's size is also its length in frames. The
// defaults advance one source frame per output frame (0x10000 is 1.0 in 16.16 fixed point), send
// nothing to the effect, and play once, because a loop end of 0 means no loop.
int32_t play16(int32_t voice, const std::vector<int16_t> &data, int32_t left, int32_t right,
               uint32_t step = 0x10000, int32_t quality = 100, int32_t effect = 0,
               int32_t loopstart = 0, int32_t loopend = 0) {
    return iSNDmixstart(voice, SNDFMT_M16, 0, 1, data.data(), int32_t(data.size()), loopstart,
                        loopend, left, right, step, quality, effect);
}

// Sample i is the sine at phase + 2 pi hz i / rate, rounded to the nearest integer. At 441 Hz and
// a rate of 22,050 one period is 50 samples. The amplitude must stay within 32,767 for the
// narrowing to keep the value.
std::vector<int16_t> tone(int32_t frames, double hz, double rate, double amplitude,
                          double phase = 0.0) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        v[size_t(i)] = int16_t(std::lround(amplitude * std::sin(phase + 2 * M_PI * hz * i / rate)));
    return v;
}

// The parameter is passed to start: true runs the test body on the integer set, false on the float
// set.
class MixerSets : public ::testing::TestWithParam<bool> {};
// The lambda turns the parameter into the test name's suffix, so a failure names the set it came
// from.
INSTANTIATE_TEST_SUITE_P(BothSets, MixerSets, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Integer" : "Float"; });

} // namespace

TEST(Mixer, StartPicksTheFirstFormatAndRate) {
    // Flags combine format bits and rate bits, and both kinds are needed: 0x800 alone and 0x8
    // alone give -8. When several formats are offered one is picked, as 0x2005 offers 0x4 and 0x1
    // and gets 0x4.
    struct Case {
        uint32_t flags;
        int32_t result;
        uint32_t format;
        int32_t rate, bytes;
    } cases[] = {
        {0x808, 0, 0x8, 22050, 4}, {0x2F, 0, 0x8, 0, 0},       {0x2005, 0, 0x4, 44100, 2},
        {0x301, 0, 0x1, 11025, 1}, {0x1102, 0, 0x2, 32000, 2}, {0x800, -8, 0, 0, 0},
        {0x8, -8, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const int32_t r = iSNDmixinit(c.flags, onend);
        // A row with result 0 and rate 0 stands for flags without a usable rate, such as 0x2F; the
        // expected return is -8, not the 0 in the row.
        if (c.rate == 0 && c.result == 0) {
            EXPECT_EQ(r, -8) << std::hex << c.flags;
            continue;
        }
        EXPECT_EQ(r, c.result) << std::hex << c.flags;
        if (r != 0) continue;
        EXPECT_EQ(iSNDmixinfo().format, c.format);
        EXPECT_EQ(iSNDmixinfo().rate, c.rate);
        EXPECT_EQ(iSNDmixinfo().framebytes, c.bytes);
        // 500 is the count at which the reverb falls idle, so a newly started mixer has its reverb
        // off until a voice sends to it.
        EXPECT_EQ(iSNDmixinfo().reverbidle, 500);
    }
}

TEST(Mixer, VoiceStartsAreRefusedWithTheirCodes) {
    start(true);
    const std::vector<int16_t> data(100, 0);
    // Each row breaks one rule and names the code and message it must produce. The loop end is a
    // frame index inside the data: with 100 frames, a loop end of 100 is already refused.
    struct Case {
        const char *what;
        uint32_t format;
        int32_t compression, playtype, length, loopstart, loopend;
        uint32_t step;
        int32_t result;
        const char *message;
    } cases[] = {
        {"no format", 0, 0, 1, 100, 0, 0, 0x10000, -15, "UNSUPPORTED SAMPLE FORMAT"},
        {"block ADPCM of 8-bit data", SNDFMT_M8, 7, 1, 100, 0, 0, 0x10000, -7, "MALFORMED SAMPLE"},
        {"IMA of 8-bit stereo", SNDFMT_S8, 2, 1, 100, 0, 0, 0x10000, -7, "MALFORMED SAMPLE"},
        {"speech in stereo", SNDFMT_S16, 9, 1, 100, 0, 0, 0x10000, -7, "MALFORMED SAMPLE"},
        {"compression 5", SNDFMT_M16, 5, 1, 100, 0, 0, 0x10000, -15,
         "UNSUPPORTED COMPRESSION TYPE"},
        {"play type 3", SNDFMT_M16, 0, 3, 100, 0, 0, 0x10000, -14, "UNSUPPORTED PLAY TYPE"},
        {"a looped speech voice has no codec", SNDFMT_M16, 8, 1, 100, 0, 50, 0x10000, -14,
         "CODEC NOT INITED"},
        {"step 0", SNDFMT_M16, 0, 1, 100, 0, 0, 0, -8, "ZERO RATE STEP"},
        {"loop end past the data", SNDFMT_M16, 0, 1, 100, 0, 100, 0x10000, -7, "MALFORMED SAMPLE"},
        {"loop start after its end", SNDFMT_M16, 0, 1, 100, 50, 40, 0x10000, -7,
         "MALFORMED SAMPLE"},
        {"negative length", SNDFMT_M16, 0, 1, -1, 0, 0, 0x10000, -7, "MALFORMED SAMPLE"},
    };
    for (const Case &c : cases) {
        // The count runs on from earlier tests, so each row checks for a rise of exactly one.
        const int32_t before = snderrorcount.load();
        EXPECT_EQ(iSNDmixstart(3, c.format, c.compression, c.playtype, data.data(), c.length,
                               c.loopstart, c.loopend, 127, 127, c.step, 100, 0),
                  c.result)
            << c.what;
        EXPECT_EQ(snderrorcount.load(), before + 1) << c.what;
        EXPECT_NE(std::string(snderrortext()).find(c.message), std::string::npos)
            << c.what << ": " << snderrortext();
        // Searching backwards from position 0 can match only at position 0, so this checks that
        // the text begins with the function's name.
        EXPECT_NE(std::string(snderrortext()).rfind("iSNDmixstart - ", 0), std::string::npos);
        EXPECT_FALSE(iSNDmixactive(3)) << c.what;
    }
    // None of the refused starts may have left voice 3 half set up: every call that needs a
    // playing voice answers -1.
    EXPECT_EQ(iSNDmixstop(3), -1);
    EXPECT_EQ(iSNDmixlevels(3, 1, 1), -1);
    EXPECT_EQ(iSNDmixrate(3, 0x10000), -1);
    EXPECT_EQ(iSNDmixframe(3), -1);
}

TEST_P(MixerSets, UnitStepAtFullLevelPlaysTheSample) {
    start(GetParam());
    const std::vector<int16_t> data = tone(512, 441, 22050, 20000);
    ASSERT_EQ(play16(0, data, 127, 127), 0);
    const std::vector<int16_t> out = mix(512);
    for (size_t i = 0; i < 512; ++i) {
        // Float: exact. Integer: level 127 keeps 127/256 and the output doubles it.
        const int32_t want = GetParam() ? (((data[i] * 127 * 256) >> 16) * 2) : data[i];
        // In the integer set a source value of 10000 gives 10000 * 127 * 256 >> 16 = 4960, doubled
        // to 9920. The shift rounds down for negative values too, so -1 comes out as -2.
        ASSERT_EQ(out[2 * i], want) << i;
        ASSERT_EQ(out[2 * i + 1], want) << i;
    }
}

TEST_P(MixerSets, OneShotEndsAndTellsTheCallbackOnce) {
    start(GetParam());
    const std::vector<int16_t> data(100, 1000);
    ASSERT_EQ(play16(5, data, 127, 127), 0);
    mix(64);
    EXPECT_EQ(iSNDmixframe(5), 64);
    EXPECT_TRUE(ended.empty());
    // This block holds source frames 64 to 127. Index 35 is frame 99, the last of the 100, and
    // index 36 is the first frame past the end.
    std::vector<int16_t> out = mix(64);
    EXPECT_NE(out[2 * 35], 0);
    EXPECT_EQ(out[2 * 36], 0) << "silence after the last frame";
    // The position counts on through the silent rest of the block instead of stopping at 100.
    EXPECT_EQ(iSNDmixframe(5), 128);
    // The voice is required to be gone, and reported, by the end of this third block; the fourth
    // block shows that no second report follows.
    mix(64);
    EXPECT_EQ(ended, std::vector<int32_t>{5});
    EXPECT_FALSE(iSNDmixactive(5));
    mix(64);
    EXPECT_EQ(ended.size(), 1u);
}

TEST(Mixer, LevelChangeRampsOneStepAFrame) {
    start(false);
    const std::vector<int16_t> data(1000, 10000);
    ASSERT_EQ(play16(0, data, 0, 0), 0);
    ASSERT_EQ(iSNDmixlevels(0, 127, 127), 0);
    const std::vector<int16_t> out = mix(256);
    for (int k = 0; k < 126; ++k) {
        // Frame k plays at level k + 1, and the factor is close to 1/127. Frame 0 gives 78.74, cut
        // to 78, and frame 125 gives 9921.
        const int32_t want = int32_t(10000.0f * (float(k + 1) * 0.007874015f));
        ASSERT_EQ(out[2 * size_t(k)], want) << k;
    }
    // Frame 126 reaches level 127, where the float set passes the source value unchanged.
    for (int k = 126; k < 256; ++k)
        ASSERT_EQ(out[2 * size_t(k)], 10000) << k;
    int32_t l, r;
    // These are the levels the ramp has reached, which differ from the requested ones while a ramp
    // is under way.
    iSNDmixcurrentlevels(0, &l, &r);
    EXPECT_EQ(l, 127);
    EXPECT_EQ(r, 127);
}

TEST(Mixer, ARampLongerThanTheBlockLeavesTheOtherVoicesMixed) {
    start(false);
    // Voice 0 ramps but holds only zeros, so the output must be exactly voice 1's 3000. A frame of
    // voice 1 lost to the handling of voice 0's ramp would show at once.
    const std::vector<int16_t> quiet(1000, 0), loud(1000, 3000);
    ASSERT_EQ(play16(0, quiet, 0, 0), 0);
    ASSERT_EQ(iSNDmixlevels(0, 127, 127), 0);
    ASSERT_EQ(play16(1, loud, 127, 127), 0);
    const std::vector<int16_t> out = mix(64);
    for (size_t k = 0; k < 64; ++k)
        ASSERT_EQ(out[2 * k], 3000) << k;
    // One level step a frame takes the ramp from 0 to 64 in this 64-frame block, with 63 steps
    // still to go.
    int32_t l, r;
    iSNDmixcurrentlevels(0, &l, &r);
    EXPECT_EQ(l, 64) << "the ramp goes on in the next block";
}

TEST_P(MixerSets, StopFadesIntoTheNextBlocksAndCallsBackOnce) {
    start(GetParam());
    const std::vector<int16_t> data(10000, 8000);
    ASSERT_EQ(play16(2, data, 100, 100), 0);
    mix(32);
    ASSERT_EQ(iSNDmixstop(2), 0);
    // The callback runs inside iSNDmixstop, before the fade has been mixed, and the voice already
    // counts as stopped.
    EXPECT_EQ(ended, std::vector<int32_t>{2});
    EXPECT_EQ(iSNDmixstop(2), -1);
    // The fade of 100 frames comes out over the next blocks, falling, then silence.
    std::vector<int16_t> out = mix(32);
    // Splitting the 128 frames after 32 makes the fade cross a block boundary, so its remainder
    // has to be carried over.
    const std::vector<int16_t> more = mix(96);
    out.insert(out.end(), more.begin(), more.end());
    // 8000 * 99 / 127 is 6236. The integer set gives (8000 * 99 * 256 >> 16) * 2 = 6186, which is
    // 50 lower, hence the tolerance of 60.
    EXPECT_NEAR(out[0], 8000 * 99 / 127, 60) << "the first frame of the fade is at level 99";
    for (size_t k = 1; k < 99; ++k)
        ASSERT_LE(out[2 * k], out[2 * (k - 1)]) << k;
    EXPECT_GT(out[2 * 98], 0);
    // Frame 98 was at level 1, so frame 99 is the first at level 0.
    for (size_t k = 99; k < 128; ++k)
        ASSERT_EQ(out[2 * k], 0) << k;
    EXPECT_EQ(ended.size(), 1u);
}

// A run's last frame is interpolated by the resampler's own arithmetic rather than the
// kernel's, so run boundaries may move a value by a unit of the source, never more: on the
// 16-bit scale a few units, for 8-bit sources in the integer set (which resamples in 8 bits)
// one 8-bit unit.
TEST_P(MixerSets, BlockSizesDoNotChangeTheSound) {
    const std::vector<int16_t> a = tone(4000, 300, 22050, 12000);
    const std::vector<int16_t> b = tone(3000, 1000, 11025, 9000, 1.0);
    std::vector<int8_t> c(5000);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = int8_t(std::lround(90 * std::sin(i * 0.05)));
    // Restarts the mixer and plays the same voices in blocks of the given size. In the wide case
    // voice 1 advances 1.75 source frames per output frame, so its 3000 frames run out after about
    // 1714 outputs, inside a block whose position depends on the block size.
    auto run = [&](bool wide, int32_t block) {
        start(GetParam());
        if (wide) {
            EXPECT_EQ(play16(0, a, 127, 90, 0x10000 * 3 / 4), 0);
            EXPECT_EQ(play16(1, b, 60, 127, 0x1C000, 20), 0);
        } else {
            EXPECT_EQ(iSNDmixstart(2, SNDFMT_M8, 0, 1, c.data(), int32_t(c.size()), 100, 4000, 127,
                                   127, 0x5432, 10, 0),
                      0);
        }
        std::vector<int16_t> out;
        // 4096 is a multiple of every block size used, so all runs return the same number of
        // frames.
        for (int32_t done = 0; done < 4096; done += block) {
            const std::vector<int16_t> part = mix(block);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    for (bool wide : {true, false}) {
        const std::vector<int16_t> whole = run(wide, 1024);
        EXPECT_EQ(run(wide, 256), whole);
        // One 8-bit unit is 256 on the 16-bit scale; at level 127 the integer set turns it into
        // (256 * 127 * 256 >> 16) * 2 = 254.
        const int limit = wide ? 4 : GetParam() ? 254 : 2;
        for (int32_t block : {16, 64, 32}) {
            const std::vector<int16_t> other = run(wide, block);
            ASSERT_EQ(other.size(), whole.size());
            int worst = 0;
            for (size_t k = 0; k < whole.size(); ++k)
                worst = std::max(worst, std::abs(other[k] - whole[k]));
            EXPECT_LE(worst, limit) << "blocks of " << block << (wide ? " (16-bit)" : " (8-bit)");
        }
    }
}

TEST(Mixer, ReverbRunsUntilFiveHundredQuietBlocksAndKeepsItsTail) {
    start(false);
    ASSERT_EQ(iSNDfxinitreverb(22050), 0);
    std::vector<int16_t> click(64, 0);
    click[0] = 30000;
    ASSERT_EQ(play16(0, click, 127, 127, 0x10000, 100, 127), 0);
    // A voice sends to the reverb in this block, which sets the idle count to 0. The click's 64
    // frames end within it, so the blocks that follow count as quiet.
    mix(256);
    EXPECT_EQ(iSNDmixinfo().reverbidle, 0);
    // The count goes up once per block whatever its size, so blocks of 16 frames reach the limit
    // quickly.
    for (int b = 1; b < 500; ++b)
        mix(16);
    EXPECT_EQ(iSNDmixinfo().reverbidle, 499);
    const std::vector<int16_t> running = mix(16);
    EXPECT_EQ(iSNDmixinfo().reverbidle, 500);
    // Idle now: the output is silent even though the lines still hold the tail.
    const std::vector<int16_t> idle = mix(256);
    for (int16_t v : idle)
        ASSERT_EQ(v, 0);
    // A new send of silence brings the old tail back.
    const std::vector<int16_t> hush(4000, 0);
    // The source is all zeros, so any non-zero output below can come only from what the reverb
    // lines kept. Its 4000 frames outlast the 2048 mixed here, so the send is still active when
    // the idle count is read at the end.
    ASSERT_EQ(play16(1, hush, 127, 127, 0x10000, 100, 127), 0);
    bool heard = false;
    for (int b = 0; b < 8 && !heard; ++b)
        for (int16_t v : mix(256))
            heard = heard || v != 0;
    EXPECT_TRUE(heard);
    EXPECT_EQ(iSNDmixinfo().reverbidle, 0);
}

TEST(Mixer, FramesNotAMultipleOfSixteenAreReportedAndMixed) {
    start(false);
    const std::vector<int16_t> data(100, 1234);
    ASSERT_EQ(play16(0, data, 127, 127), 0);
    const int32_t before = snderrorcount.load();
    const std::vector<int16_t> out = mix(10);
    EXPECT_EQ(snderrorcount.load(), before + 1);
    EXPECT_STREQ(snderrortext(), "iSNDmixbuf - FRAMES NOT A MULTIPLE OF 16.\n");
    // Index 18 is the left value of frame 9, the last one requested: the error is reported, yet
    // the whole block is mixed.
    EXPECT_EQ(out[18], 1234);
}

// Sixteen voices of every format, rate and level: the two sets agree to within a small
// fraction of the signal.
TEST(Mixer, IntegerAndFloatSetsAgree) {
    std::vector<std::vector<int16_t>> mono16, stereo16;
    std::vector<std::vector<int8_t>> mono8, stereo8;
    for (int v = 0; v < 4; ++v) {
        mono16.push_back(tone(30000, 200 + 150 * v, 22050, 2500));
        std::vector<int16_t> s = tone(30000, 330 + 70 * v, 22050, 2500);
        std::vector<int16_t> st(s.size() * 2);
        for (size_t i = 0; i < s.size(); ++i)
            st[2 * i] = s[i], st[2 * i + 1] = int16_t(-s[i] / 2);
        stereo16.push_back(st);
        std::vector<int8_t> m(30000), s8(60000);
        for (size_t i = 0; i < m.size(); ++i) {
            m[i] = int8_t(std::lround(60 * std::sin(i * (0.03 + 0.01 * v))));
            s8[2 * i] = m[i];
            s8[2 * i + 1] = int8_t(std::lround(50 * std::cos(i * 0.02)));
        }
        mono8.push_back(m);
        stereo8.push_back(s8);
    }
    // As source frames per output frame these are 1, 0.5, 1.25 and 0.6875. The fastest uses 27,520
    // of the 30,000 frames during the 22,016 mixed, so no voice ends early.
    const uint32_t steps[4] = {0x10000, 0x8000, 0x14000, 0xB000};
    auto run = [&](bool integerset) {
        start(integerset);
        for (int v = 0; v < 16; ++v) {
            // The remainder picks the format and the quotient picks both signal and step: voice 6
            // plays mono8[1] at step 0x8000, with levels 70 left and 96 right.
            const int kind = v % 4, n = v / 4;
            const void *data = kind == 0   ? (const void *)mono16[size_t(n)].data()
                               : kind == 1 ? (const void *)stereo16[size_t(n)].data()
                               : kind == 2 ? (const void *)mono8[size_t(n)].data()
                                           : (const void *)stereo8[size_t(n)].data();
            const uint32_t format = kind == 0   ? SNDFMT_M16
                                    : kind == 1 ? SNDFMT_S16
                                    : kind == 2 ? SNDFMT_M8
                                                : SNDFMT_S8;
            EXPECT_EQ(iSNDmixstart(v, format, 0, 1, data, 30000, 0, 0, 40 + 5 * v, 120 - 4 * v,
                                   steps[n], 100, 0),
                      0);
        }
        return mix(22016);
    };
    const std::vector<int16_t> i = run(true), f = run(false);
    double diff = 0, signal = 0;
    for (size_t k = 0; k < f.size(); ++k) {
        diff += double(i[k] - f[k]) * (i[k] - f[k]);
        signal += double(f[k]) * f[k];
    }
    const double rmsdiff = std::sqrt(diff / f.size()), rms = std::sqrt(signal / f.size());
    // Guards against a comparison of near silence, which the error bound would pass too easily.
    EXPECT_GT(rms, 1000.0);
    // The bound: the integer set's levels scale by level/128 where the float set's scale by
    // level/127 (0.8% of the signal); its 8-bit resamplers keep 8 bits and round down, up
    // to one 8-bit unit (256 on the 16-bit scale, times level/128 at the output) in each
    // resampled 8-bit voice, and these errors share their sign; its 16-bit products round
    // down too (a unit per voice and side, doubled at the output).
    double bound = 0.008 * rms + 32.0;
    // Adds one 8-bit unit at the average of the two levels for each 8-bit voice whose step is not
    // 1.0. Voice 6 adds 256 * (70 + 96) / 2 / 128 = 166.
    for (int v = 0; v < 16; ++v)
        if (v % 4 >= 2 && v / 4 != 0) bound += 256.0 * (40 + 5 * v + 120 - 4 * v) / 2 / 128;
    EXPECT_LT(rmsdiff, bound) << "rms " << rms << " diff " << rmsdiff;
    std::printf("sets agree: signal RMS %.1f, difference RMS %.2f\n", rms, rmsdiff);
}

// 16-bit samples may start at any byte of a bank: data one byte off its alignment plays the
// same as the aligned copy, in both sets, at every kind of rate step, one-shot and looped.
TEST(Mixer, SixteenBitDataAtAnOddAddressPlaysLikeAlignedData) {
    struct Case {
        uint32_t format;
        uint32_t step;
        int32_t loopstart, loopend;
    } cases[] = {
        {SNDFMT_M16, 0x10000, 0, 0},     {SNDFMT_M16, 0x8000, 0, 0},
        {SNDFMT_M16, 0x14000, 0, 0},     {SNDFMT_S16, 0x10000, 0, 0},
        {SNDFMT_S16, 0xB000, 0, 0},      {SNDFMT_S16, 0x18000, 0, 0},
        {SNDFMT_M16, 0x10000, 100, 900}, {SNDFMT_S16, 0x9000, 100, 900},
    };
    const int32_t frames = 1000;
    for (bool integerset : {true, false}) {
        for (const Case &c : cases) {
            const int32_t channels = c.format == SNDFMT_S16 ? 2 : 1;
            const std::vector<int16_t> aligned = tone(frames * channels, 300, 22050, 12000);
            // Stereo cases need twice the values, since a frame holds a left and a right one.
            std::vector<uint8_t> odd(aligned.size() * 2 + 1);
            // The vector's storage is aligned for 16-bit values, so one byte in is an odd address.
            // The copy is made bytewise because storing through a misaligned int16_t pointer is
            // undefined.
            std::memcpy(odd.data() + 1, aligned.data(), aligned.size() * 2);
            std::vector<int16_t> want, got;
            for (const void *data :
                 {(const void *)aligned.data(), (const void *)(odd.data() + 1)}) {
                start(integerset);
                ASSERT_EQ(iSNDmixstart(0, c.format, 0, 1, data, frames, c.loopstart, c.loopend, 100,
                                       90, c.step, 100, 0),
                          0);
                std::vector<int16_t> &out = data == aligned.data() ? want : got;
                // Twelve blocks of 112 make 1344 frames, enough for the unit-step voices to pass
                // their end at frame 1000 or wrap at the loop end of 900.
                for (int b = 0; b < 12; ++b)
                    for (int16_t v : mix(112))
                        out.push_back(v);
                // The result is ignored because a one-shot may already have ended. The extra block
                // of 112 frames is long enough for the fade from level 100 to run out.
                iSNDmixstop(0);
                mix(112);
            }
            EXPECT_EQ(got, want) << (integerset ? "integer" : "float") << " format " << c.format
                                 << " step " << std::hex << c.step;
        }
    }
}
