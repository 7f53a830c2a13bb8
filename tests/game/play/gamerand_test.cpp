#include "game/play/gamerand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The same generator written another way: true carries taken from 64-bit sums.
struct Reference {
    uint32_t w[6];
    uint32_t next() {
        uint64_t sum = uint64_t(w[4]) + w[5];
        w[4] = uint32_t(sum);
        // The running sum goes on through words 3, 2, 1 and 0, each carry the sum's top.
        for (int k = 3; k >= 0; --k) {
            sum = uint64_t(uint32_t(sum)) + w[k] + (sum >> 32);
            w[k] = uint32_t(sum);
        }
        // The counter as one 192-bit number with word 5 lowest.
        for (int k = 5; k >= 0; --k) {
            w[k] += 1;
            if (w[k]) break;
        }
        return w[0];
    }
};

void Seed(const uint32_t s[6]) {
    GAME_SetRandState(s);
}

TEST(GameRand, AllZeroGivesZeroThenOne) {
    const uint32_t zero[6] = {};
    Seed(zero);
    EXPECT_EQ(GAME_RandNext(), 0u);
    uint32_t state[6];
    GAME_GetRandState(state);
    const uint32_t afterFirst[6] = {0, 0, 0, 0, 0, 1}; // only word 5 moved
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(state[k], afterFirst[k]) << k;
    EXPECT_EQ(GAME_RandNext(), 1u);
}

TEST(GameRand, CarriesWorkedByHand) {
    const uint32_t s[6] = {0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Seed(s);
    EXPECT_EQ(GAME_RandNext(), 0xFFFFFFFFu);
    uint32_t state[6];
    GAME_GetRandState(state);
    const uint32_t after[6] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                               0xFFFFFFFFu, 0xFFFFFFFFu, 0}; // word 5 wrapped into word 4
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(state[k], after[k]) << k;
    EXPECT_EQ(GAME_RandNext(), 0xFFFFFFFEu);
}

TEST(GameRand, AgreesWithAnIndependentSequence) {
    const uint32_t seeds[][6] = {
        {0xDEADF00D, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64},
        {1, 2, 3, 4, 5, 6},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x80000000, 0, 0x7FFFFFFF, 0xFFFFFFFF, 0x00000001, 0xFFFFFFFE},
    };
    for (const auto &s : seeds) {
        Seed(s);
        Reference r;
        for (int k = 0; k < 6; ++k)
            r.w[k] = s[k];
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(GAME_RandNext(), r.next()) << "draw " << i << " seed " << s[0];
    }
}

TEST(GameRand, RandIsFifteenBitsOfTheNextValue) {
    const uint32_t s[6] = {0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978, 0x8796A5B4, 0xC3D2E1F0};
    Seed(s);
    Reference r;
    for (int k = 0; k < 6; ++k)
        r.w[k] = s[k];
    for (int i = 0; i < 5000; ++i) {
        const int32_t v = GAME_Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        ASSERT_EQ(uint32_t(v), r.next() & 0x7FFF);
    }
}

// A run of draws in one call gives what as many calls give, and leaves the same state: seeds
// whose counter wraps into the words above within the run, and whose sums carry.
TEST(GameRand, FillDrawsWhatAsManyCallsDraw) {
    const uint32_t seeds[][6] = {
        {0xDEADF00D, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64},
        {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFF0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE},
    };
    for (const auto &s : seeds) {
        for (const int32_t count : {0, 1, 33, 1000}) {
            Seed(s);
            std::vector<int32_t> expected;
            for (int32_t i = 0; i < count; ++i)
                expected.push_back(GAME_Rand());
            uint32_t after[6];
            GAME_GetRandState(after);
            Seed(s);
            std::vector<int32_t> drawn(size_t(count) + 1, -1);
            GAME_RandFill(drawn.data(), count);
            EXPECT_EQ(drawn.back(), -1) << "nothing written past the run";
            drawn.pop_back();
            EXPECT_EQ(drawn, expected) << count << " draws, seed " << s[5];
            uint32_t state[6];
            GAME_GetRandState(state);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(state[k], after[k]) << count << " draws, word " << k;
        }
    }
}

// Skipping a run leaves the state its draws leave: runs within the tables, past them, and across
// the counter's wrap (word 5 wrapping into word 4, and every word carrying).
TEST(GameRand, SkipLeavesWhatAsManyDrawsLeave) {
    const uint32_t seeds[][6] = {
        {0xDEADF00D, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64},
        {0, 0, 0, 0, 0, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0},
        {0x80000000, 0, 0x7FFFFFFF, 0xFFFFFFFF, 0x00000001, 0xFFFFFFDE},
    };
    for (const auto &s : seeds) {
        for (const int32_t count : {0, 1, 2, 17, 33, 34, 64, 65, 1000, 65535, 200000, 1 << 20}) {
            Reference r;
            for (int k = 0; k < 6; ++k)
                r.w[k] = s[k];
            for (int32_t i = 0; i < count; ++i)
                r.next();
            Seed(s);
            GAME_RandSkip(count);
            uint32_t state[6];
            GAME_GetRandState(state);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(state[k], r.w[k]) << count << " draws, seed " << s[5] << ", word " << k;
        }
    }
    // Every run short of 600, each from the state the run before it left (the counter wraps on
    // the way for the last seed).
    for (const auto &s : {seeds[0], seeds[3]}) {
        Reference r;
        for (int k = 0; k < 6; ++k)
            r.w[k] = s[k];
        Seed(s);
        for (int32_t count = 0; count < 600; ++count) {
            for (int32_t i = 0; i < count; ++i)
                r.next();
            GAME_RandSkip(count);
            uint32_t state[6];
            GAME_GetRandState(state);
            ASSERT_EQ(std::memcmp(state, r.w, sizeof state), 0) << count << " draws, seed " << s[5];
        }
    }
}

// Draws up to the first with the masked bits clear: where it stops and the state it leaves are
// those of drawing one at a time and testing each (the counter wrapping on the way for the last
// seed), a skipped run before it taken first.
TEST(GameRand, DrawsUpToTheFirstClearAreThoseOfOneDrawAtATime) {
    const uint32_t seeds[][6] = {
        {0xDEADF00D, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64},
        {0x80000000, 0, 0x7FFFFFFF, 0xFFFFFFFF, 0x00000001, 0xFFFFFFF0},
    };
    for (const auto &s : seeds) {
        Reference r;
        for (int k = 0; k < 6; ++k)
            r.w[k] = s[k];
        Seed(s);
        int found = 0;
        for (const uint32_t mask : {255u, 7u, 0u, 0xFFFFFFFFu})
            for (const int32_t count : {0, 1, 9, 40, 300}) {
                GAME_RandSkip(3);
                for (int i = 0; i < 3; ++i)
                    r.next();
                int32_t expected = 0;
                while (expected < count && (r.next() & mask) != 0)
                    ++expected;
                EXPECT_EQ(GAME_RandFirstClear(count, mask), expected)
                    << "mask " << mask << ", " << count << " at most, seed " << s[5];
                uint32_t state[6];
                GAME_GetRandState(state);
                ASSERT_EQ(std::memcmp(state, r.w, sizeof state), 0)
                    << "mask " << mask << ", " << count << " at most, seed " << s[5];
                found += expected < count;
            }
        EXPECT_GT(found, 4) << "some runs stop on a clear draw";
    }
}

// Skipped runs between draws: each draw, and the state after, as drawing every one gives;
// setting the state drops what was skipped before it.
TEST(GameRand, SkippedRunsAreTakenBeforeTheNextDraw) {
    const uint32_t s[6] = {0x80000000, 0, 0x7FFFFFFF, 0xFFFFFFFF, 0x00000001, 0xFFFFFF00};
    Seed(s);
    Reference r;
    for (int k = 0; k < 6; ++k)
        r.w[k] = s[k];
    // Runs that end just short of the counter's wrap, across it, and long ones.
    for (const int32_t run : {33, 33, 150, 0, 1, 40, 3000, 7}) {
        GAME_RandSkip(run);
        for (int32_t i = 0; i < run; ++i)
            r.next();
        ASSERT_EQ(GAME_RandNext(), r.next()) << "after a skipped run of " << run;
        std::vector<int32_t> drawn(5);
        GAME_RandFill(drawn.data(), 5);
        for (const int32_t v : drawn)
            ASSERT_EQ(uint32_t(v), r.next() & 0x7FFF) << "run after a skipped run of " << run;
    }
    GAME_RandSkip(500);
    Seed(s);
    Reference fresh;
    for (int k = 0; k < 6; ++k)
        fresh.w[k] = s[k];
    EXPECT_EQ(GAME_RandNext(), fresh.next());
}

} // namespace
