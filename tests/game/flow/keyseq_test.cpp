#include "game/flow/keyseq.h"

#include <gtest/gtest.h>

namespace {

TEST(KeySeq, CompletesOnTimeAndRestartsWhenLateOrWrong) {
    KeySeq seq;
    KEYSEQ_Init(&seq, kNewGameSequence);
    // 256 at any time, then 4096 256 128 4096 each within 200 ticks.
    const int32_t codes[] = {256, 4096, 256, 128, 4096};
    int32_t tick = 5000;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KEYSEQ_Feed(&seq, codes[i], tick), i == 4 ? 1 : 0) << i;
        tick += 150;
    }
    EXPECT_EQ(seq.position, 0);

    // One step later than its latest tick restarts; the next first code starts a new match.
    EXPECT_EQ(KEYSEQ_Feed(&seq, 256, 100), 0);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 4096, 301), 0);
    EXPECT_EQ(seq.position, 0);
    tick = 400;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(KEYSEQ_Feed(&seq, codes[i], tick + 10 * i), i == 4);

    // A wrong button restarts, and counts at once when it is the first code.
    EXPECT_EQ(KEYSEQ_Feed(&seq, 256, 1000), 0);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 4096, 1010), 0);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 256, 1020), 0);
    EXPECT_EQ(seq.position, 3);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 256, 1030), 0); // wrong here, but a first step
    EXPECT_EQ(seq.position, 1);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 7, 1040), 0);
    EXPECT_EQ(seq.position, 0);
}

TEST(KeySeq, ShortAndEmptyTables) {
    const KeySeqEntry empty[] = {{-1, 0, 0}};
    const KeySeqEntry one[] = {{128, 0, 0}, {-1, 0, 0}};
    KeySeq seq;
    KEYSEQ_Init(&seq, empty);
    for (int code : {-1, 0, 128})
        EXPECT_EQ(KEYSEQ_Feed(&seq, code, 10), 0);
    KEYSEQ_Init(&seq, one);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 64, 10), 0);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 128, 99999), 1);
    EXPECT_EQ(KEYSEQ_Feed(&seq, 128, 5), 1);

    KEYSEQ_Init(&seq, kStadiumSequence);
    const int32_t codes[] = {4096, 256, 128, 256, 4096, 128, 256};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(KEYSEQ_Feed(&seq, codes[i], 200 * i), i == 6);
}

} // namespace
