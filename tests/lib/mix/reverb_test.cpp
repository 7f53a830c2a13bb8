#include "lib/mix/reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Reverb, LineLengthsArePrimesFromTheRate) {
    struct Case {
        int32_t rate;
        int32_t lengths[4];
    } cases[] = {
        {8000, {809, 563, 397, 277}},
        {11025, {1103, 773, 541, 379}},
        {16000, {1601, 1123, 787, 557}},
        {22050, {2207, 1543, 1087, 757}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(iSNDfxinitreverb(c.rate), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sndreverblinelength(i), c.lengths[i]) << c.rate;
    }
    EXPECT_EQ(iSNDfxinitreverb(32000), -1);
    EXPECT_EQ(sndreverblinelength(0), 2207) << "a refused rate keeps the old lines";
}

TEST(Reverb, ImpulseFirstOutputAndEchoes) {
    ASSERT_EQ(iSNDfxinitreverb(22050), 0);
    // Run silence long enough that the low-pass memories of earlier tests have died away.
    std::vector<float> quiet(256, 0.0f);
    for (int i = 0; i < 4000; ++i)
        iSNDfxreverb(256, quiet.data());
    ASSERT_EQ(iSNDfxinitreverb(22050), 0);

    std::vector<float> block(256, 0.0f);
    block[0] = 1.0f;
    iSNDfxreverb(256, block.data());
    EXPECT_NEAR(block[0], 0.005625f, 1e-9f); // -0.5, 0.25, 0.0625, -0.0375, 0.0225 inside
    std::vector<float> out;
    out.insert(out.end(), block.begin(), block.end());
    for (int b = 0; b < 12; ++b) {
        std::fill(block.begin(), block.end(), 0.0f);
        iSNDfxreverb(256, block.data());
        out.insert(out.end(), block.begin(), block.end());
    }
    // The direct path dies away through the low-pass filters; nothing comes back until the
    // shortest line has cycled.
    // shortest line (757 long, cycling through 756 slots with its read one slot ahead of its
    // write) gives back its first value 755 samples on.
    for (int i = 600; i < 755; ++i)
        ASSERT_LT(std::abs(out[size_t(i)]), 1e-9f) << i;
    EXPECT_GT(std::abs(out[755]), 1e-3f) << "echoes follow after the line lengths";
}

// The tail decays through the normal floats to exactly zero: it never lingers in subnormal
// values, which cost many times a normal operation on every sample of every block.
TEST(Reverb, TailEndsInExactZeroWithoutSubnormals) {
    for (float impulse : {1.0f, 32767.0f, -20000.0f}) {
        ASSERT_EQ(iSNDfxinitreverb(22050), 0);
        std::vector<float> block(256, 0.0f);
        block[0] = impulse;
        int32_t lastsound = -1, subnormals = 0;
        const int32_t blocks = 3000; // the tail of a full-scale click ends near block 1,200
        for (int32_t b = 0; b < blocks; ++b) {
            iSNDfxreverb(256, block.data());
            for (float v : block) {
                if (std::fpclassify(v) == FP_SUBNORMAL) ++subnormals;
                if (v != 0.0f) lastsound = b;
            }
            std::fill(block.begin(), block.end(), 0.0f);
        }
        EXPECT_EQ(subnormals, 0) << impulse;
        EXPECT_LT(lastsound, 2000) << impulse << ": the tail was still sounding";
    }
}
