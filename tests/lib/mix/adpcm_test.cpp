/*
 * Checks the IMA and block ADPCM decoders, first by calling the decode functions directly on
 * hand-made bytes, then through codecs opened from the codec table. A test that uses the table
 * calls install before open, because open looks its codec up there. The loop tests compare a
 * looped read with a straight read of the same data, so they check position and history handling
 * and not how accurate the decoding is. The stream test feeds its block through a global hook,
 * which it sets before opening and clears at the end.
 */
#include "lib/mix/adpcm.h"

#include "lib/mix/mixcodec.h"
#include "mkdata/adpcmwriter.h"

#include "codecfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The table is shared by the whole program, so it is cleared first: a slot left by another test or
// by the other set must not answer here.
void install(bool integerset) {
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallblockadpcm(integerset);
    iSNDinstallimaadpcm(integerset);
}

// Reads frames in requests of the given size (mono) from a codec into doubles.
std::vector<double> readall(Opened &o, bool integerset, int32_t request, int32_t total,
                            int32_t channels = 1) {
    // Whole requests are appended, so the result can run past the total: requests of 30 towards
    // 200 stop at 210. A negative read ends it early, so it can also be shorter.
    std::vector<double> out;
    std::vector<float> buffer(size_t(request) * size_t(channels) * 2 + 64);
    while (int32_t(out.size()) < total * channels) {
        // A codec may point p at other memory instead of filling the buffer, so p is set anew for
        // each read and the samples are taken through it.
        const void *p = buffer.data();
        if (o.read(o.state, request, &p) < 0) break;
        // Both sets use the 16-bit scale, so integer and float results can be compared without
        // scaling.
        for (int32_t i = 0; i < request * channels; ++i)
            out.push_back(integerset ? static_cast<const int16_t *>(p)[i]
                                     : static_cast<const float *>(p)[i]);
    }
    return out;
}

// The three parts peak at 0.35 + 0.2 + 0.1 = 0.65 at most, so x * 32767 fits 16 bits. The second
// channel has its low tone at 330 Hz instead of 220, which makes swapped channels differ.
std::vector<int16_t> music(int32_t frames, int32_t channels) {
    std::vector<int16_t> v(size_t(frames) * size_t(channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c) {
            const double t = i / 22050.0;
            const double x = 0.35 * std::sin(2 * M_PI * (220 + 110 * c) * t) +
                             0.2 * std::sin(2 * M_PI * 554 * t) * std::exp(-3 * std::fmod(t, 0.5)) +
                             0.1 * std::sin(2 * M_PI * 1318 * t);
            v[size_t(i) * size_t(channels) + size_t(c)] = int16_t(std::lround(x * 32767));
        }
    return v;
}

// Signal to noise ratio in dB over the length both inputs share; missing frames at the end do not
// lower it. The floor of 1e-9 keeps an exact match from dividing by zero.
double snr(const std::vector<int16_t> &want, const std::vector<double> &got) {
    double s = 0, n = 0;
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        s += double(want[i]) * want[i];
        n += (got[i] - want[i]) * (got[i] - want[i]);
    }
    return 10 * std::log10(s / std::max(n, 1e-9));
}

} // namespace

TEST(Ima, FirstCodesAndTheirSteps) {
    const uint8_t data[2] = {0x70, 0x00};
    SNDimachannel st[2] = {};
    int16_t out[4];
    // The high nibble is decoded first, so 0x70 holds code 7 and then code 0. The third argument
    // is the first frame and the fourth the frame count; predictor and index carry over in st.
    sndimadecode(data, 1, 0, 1, st, out);
    EXPECT_EQ(out[0], 11); // step 7: 0 + 7 + 3 + 1
    EXPECT_EQ(st[0].index, 8);
    sndimadecode(data, 1, 1, 1, st, out);
    EXPECT_EQ(out[0], 13); // + (16 >> 3)
    // Code 0 lowers the index by one, from 8 to 7.
    EXPECT_EQ(st[0].index, 7);
    // Code 8 at index 0 gives -0 and keeps the index at 0.
    SNDimachannel z[2] = {};
    const uint8_t eight = 0x80;
    // Only the sign bit is set, so the change is 7 >> 3 = 0, and the index would fall to -1 if it
    // were not held at 0.
    sndimadecode(&eight, 1, 0, 1, z, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(z[0].index, 0);
    // A predictor driven past the top stays there.
    SNDimachannel top[2] = {{32700, 88}, {}};
    const uint8_t seven = 0x77;
    // Index 88 is the last entry of the IMA step table, so code 7 must neither overflow the sample
    // nor push the index further.
    sndimadecode(&seven, 1, 0, 2, top, out);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    // The float form gives the same values.
    SNDimachannel f[2] = {};
    float fo[2];
    // One call for two frames must match the two single-frame calls above, so splitting a request
    // does not change the samples.
    sndimadecodefloat(data, 1, 0, 2, f, fo);
    EXPECT_EQ(fo[0], 11.0f);
    EXPECT_EQ(fo[1], 13.0f);
}

TEST(Ima, LoopStartsFromItsSavedStateAndItsEndIsNotPlayed) {
    const std::vector<int16_t> src = music(200, 1);
    SNDimachannel st[2] = {};
    const std::vector<uint8_t> data = encodeima(src.data(), 200, 1, st);
    for (bool integerset : {true, false}) {
        install(integerset);
        Opened one = open(SNDCODEC_IMA_M16, data.data(), 200);
        const std::vector<double> linear = readall(one, integerset, 200, 200);
        Opened loop = open(SNDCODEC_IMA_M16 + 1, data.data(), 200, 0, 120);
        const std::vector<double> looped = readall(loop, integerset, 50, 300);
        // With an end of 120, frames 0 to 119 play and output 120 is frame 0 again. The third
        // request of 50 crosses that point, so the wrap happens inside a read.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(looped[size_t(i)], linear[size_t(i % 120)]) << i;
    }
}

TEST(BlockAdpcm, NibbleShiftFilterAndClamp) {
    // Filter 0, shift 0: nibble 8 is -8 * 4096.
    uint8_t block[15] = {0x00, 0x80};
    int16_t h[4] = {};
    int16_t out[28];
    sndblockdecode(block, 1, h, out);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[1], 0);
    // The header byte has the filter in its high nibble and the shift in its low one. Here -8 *
    // 4096 is shifted down by 12, which leaves -8.
    block[0] = 0x0C; // shift 12
    std::memset(h, 0, sizeof h);
    sndblockdecode(block, 1, h, out);
    EXPECT_EQ(out[0], -8);
    // Filter 1 from a full history: past the top, clamped in the integer form only.
    uint8_t up[15] = {0x10, 0x77};
    int16_t hi[4] = {32000, 32000};
    float hf[4] = {32000.0f, 32000.0f};
    float fo[28];
    // At shift 0 nibble 7 is worth 7 * 4096 = 28672, and the filtered history is added to that.
    sndblockdecode(up, 1, hi, out);
    sndblockdecodefloat(up, 1, hf, fo);
    EXPECT_EQ(out[0], 32767);
    EXPECT_GT(fo[0], 32767.0f);
    // Filter nibbles 4..15 keep their low two bits: 5 decodes as filter 1.
    uint8_t five[15] = {0x50, 0x10};
    uint8_t one[15] = {0x10, 0x10};
    // Filters differ in what they take from the history, so it must not be zero here, or the first
    // sample could not tell them apart. Each call gets its own copy.
    int16_t ha[4] = {1000, 500}, hb[4] = {1000, 500};
    int16_t oa[28], ob[28];
    sndblockdecode(five, 1, ha, oa);
    sndblockdecode(one, 1, hb, ob);
    EXPECT_EQ(std::memcmp(oa, ob, sizeof oa), 0);
}

TEST(BlockAdpcm, OneShotKeepsLeftoversAndEndsAtTheDecodedLength) {
    const std::vector<int16_t> src = music(84, 1);
    int16_t h[4] = {};
    const std::vector<uint8_t> data = encodeblockadpcm(src.data(), 84, 1, h);
    for (bool integerset : {true, false}) {
        install(integerset);
        // 84 frames are exactly three blocks of 28. The position counts decoded frames, not played
        // ones: after two reads 60 frames have played but it stands at 84.
        Opened o = open(SNDCODEC_BLOCK_M16, data.data(), 84);
        std::vector<float> buffer(64);
        const void *p = buffer.data();
        ASSERT_EQ(o.read(o.state, 30, &p), 0);
        EXPECT_EQ(o.pos(o.state), 56) << "two blocks, 26 frames kept";
        p = buffer.data();
        ASSERT_EQ(o.read(o.state, 30, &p), 0);
        EXPECT_EQ(o.pos(o.state), 84) << "the 26 kept and 4 of the third block; 24 kept";
        p = buffer.data();
        EXPECT_EQ(o.read(o.state, 30, &p), -1) << "the 24 frames still kept are not played";
    }
}

// The writer pads a one-shot with 28 silent frames, so every frame of the sound plays.
TEST(BlockAdpcm, PaddedOneShotPlaysEveryFrame) {
    const std::vector<int16_t> src = music(84, 1);
    const std::vector<uint8_t> data = encodeblockoneshot(src.data(), 84, 1);
    install(true);
    Opened o = open(SNDCODEC_BLOCK_M16, data.data(), 84 + 28);
    // The length of 112 is four blocks. Reads of 30 decode up to frame 56, 84 and 112, which plays
    // 90 frames before the fourth read fails, so all 84 real ones come out.
    const std::vector<double> got = readall(o, true, 30, 200);
    int16_t h[4] = {};
    const std::vector<uint8_t> plain = encodeblockadpcm(src.data(), 84, 1, h);
    Opened p = open(SNDCODEC_BLOCK_M16, plain.data(), 84);
    // One request for all 84 frames leaves nothing kept, so the unpadded data can serve as the
    // reference.
    const std::vector<double> whole = readall(p, true, 84, 84);
    ASSERT_GE(got.size(), 84u);
    for (size_t i = 0; i < 84; ++i)
        EXPECT_EQ(got[i], whole[i]) << i;
}

TEST(BlockAdpcm, LoopInsideABlockResumesWithTheSavedHistory) {
    const std::vector<int16_t> src = music(140, 1);
    int16_t h[4] = {};
    const std::vector<uint8_t> data = encodeblockadpcm(src.data(), 140, 1, h);
    for (bool integerset : {true, false}) {
        install(integerset);
        Opened one = open(SNDCODEC_BLOCK_M16, data.data(), 140);
        const std::vector<double> linear = readall(one, integerset, 140, 140);
        Opened loop = open(SNDCODEC_BLOCK_M16 + 1, data.data(), 140, 40, 99);
        // Here the loop end is played, so a pass is frames 40 to 99, 60 in all: output 100 is
        // frame 40 and so is output 160. Frame 40 is the thirteenth of its block, so going back
        // means decoding from frame 28 with the history that held there.
        const std::vector<double> looped = readall(loop, integerset, 33, 260);
        for (int i = 0; i < 260; ++i) {
            const int want = i < 100 ? i : 40 + (i - 100) % 60;
            ASSERT_EQ(looped[size_t(i)], linear[size_t(want)]) << i;
        }
    }
}

// What the encoders write decodes close to what they were given, in both sets.
TEST(AdpcmRoundTrip, BothCodecsBothSetsAboveTheirBound) {
    for (int32_t channels : {1, 2}) {
        const int32_t frames = 22050;
        const std::vector<int16_t> src = music(frames, channels);
        SNDimachannel st[2] = {};
        const std::vector<uint8_t> ima = encodeima(src.data(), frames, channels, st);
        int16_t h[4] = {};
        const std::vector<uint8_t> block = encodeblockadpcm(src.data(), frames, channels, h);
        // 22050 is not a multiple of 28: 787 blocks cover 22036 frames, and the last 14 need one
        // more block.
        EXPECT_EQ(ima.size(), sndcompressedbytes(2, channels, frames));
        EXPECT_EQ(block.size(), sndcompressedbytes(7, channels, frames));
        for (bool integerset : {true, false}) {
            install(integerset);
            Opened a =
                open(channels == 1 ? SNDCODEC_IMA_M16 : SNDCODEC_IMA_S16, ima.data(), frames);
            Opened b =
                open(channels == 1 ? SNDCODEC_BLOCK_M16 : SNDCODEC_BLOCK_S16, block.data(), frames);
            const double sa = snr(src, readall(a, integerset, 256, frames, channels));
            const double sb = snr(src, readall(b, integerset, 256, frames, channels));
            // 4 bits a sample: IMA holds about 6 dB a bit less its step lag; block ADPCM fits
            // each block's filter and shift.
            EXPECT_GT(sa, 24.0) << "IMA " << channels << (integerset ? " integer" : " float");
            EXPECT_GT(sb, 30.0) << "block " << channels << (integerset ? " integer" : " float");
            std::printf("round trip, %d channel(s), %s set: IMA %.1f dB, block ADPCM %.1f dB\n",
                        int(channels), integerset ? "integer" : "float", sa, sb);
        }
    }
}

namespace {
// The hook takes no context argument, so its blocks and cursor live here. The codec is given
// pointers into these vectors, which must stay unchanged while it reads.
std::vector<std::vector<uint8_t>> blocks;
size_t nextblock;
// A null block with result 0 means the end of the stream. The count handed out is in frames, not
// bytes.
int32_t blockhook(const uint8_t **block, int32_t *available) {
    if (nextblock >= blocks.size()) {
        *block = nullptr;
        return 0;
    }
    const std::vector<uint8_t> &b = blocks[nextblock++];
    *block = b.data();
    *available = int32_t(b[b.size() - 1]); // frames kept in the last byte of the fixture
    return 0;
}
} // namespace

TEST(AdpcmStream, StereoImaBlockSetsBothChannelsFromItsHead) {
    // Head: left predictor 1000, index 10; right predictor -500, index 20. Two frames of code 0.
    std::vector<uint8_t> b = {0xE8, 0x03, 10, 0, 0x0C, 0xFE, 20, 0, 0x00, 0x00, 2};
    // The head is little-endian: E8 03 is 0x03E8 = 1000 and 0C FE is 0xFE0C = -500. Each data byte
    // after it holds one stereo frame, and the closing 2 is the frame count for the hook.
    blocks = {b};
    nextblock = 0;
    iSNDstreambufferhook = blockhook;
    for (bool integerset : {true, false}) {
        install(integerset);
        // The pass for the first set used up the block, so the cursor goes back for the second.
        nextblock = 0;
        Opened o = open(SNDCODEC_IMA_S16 + 2, nullptr, 0);
        const std::vector<double> got = readall(o, integerset, 2, 2, 2);
        ASSERT_EQ(got.size(), 4u);
        // The predictor itself is not played: the first code is applied to it, and code 0 still
        // adds an eighth of the step.
        EXPECT_EQ(got[0], 1000 + (sndimasteps[10] >> 3));
        EXPECT_EQ(got[1], -500 + (sndimasteps[20] >> 3));
        const void *p = nullptr;
        std::vector<float> buffer(16);
        p = buffer.data();
        EXPECT_EQ(o.read(o.state, 2, &p), 0) << "the end: silence once";
        p = buffer.data();
        // The end shows up one read late: the read that meets it still returns 0, and the next one
        // returns -1.
        EXPECT_EQ(o.read(o.state, 2, &p), -1);
    }
    // Cleared so that a later stream does not draw on these blocks.
    iSNDstreambufferhook = nullptr;
}
