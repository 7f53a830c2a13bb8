// Weighted phrase choice: the chances of each value, the histories that keep a phrase from
// coming back, and their restart.
#include "game/ingame/phrasepick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "lib/sys/fixmath.h"

namespace {

PhraseHistory Empty(int32_t L) {
    PhraseHistory h;
    PBYP_ClearHistory(&h, L);
    return h;
}

// Frequencies over n draws.
std::map<int32_t, int32_t> Draw(const PhraseChoice *list, int32_t total, PhraseHistory *h,
                                int32_t L, int32_t n) {
    std::map<int32_t, int32_t> seen;
    for (int32_t i = 0; i < n; ++i)
        ++seen[PBYP_PickPhrase(list, h, total, L)];
    return seen;
}

TEST(PhrasePick, DrawsWithoutHistoryFollowTheWeights) {
    seedrandom(108);
    const int32_t n = 100000;
    const PhraseChoice coin[] = {{0, 1, 1}};
    std::map<int32_t, int32_t> f = Draw(coin, 2, nullptr, 0, n);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[0], n / 2, 1000);

    const PhraseChoice sevenInEight[] = {{0, 0, 7}, {1, 1, 1}};
    f = Draw(sevenInEight, 8, nullptr, 0, n);
    EXPECT_NEAR(f[0], n * 7 / 8, 800);
    EXPECT_NEAR(f[1], n / 8, 800);

    // A sparse list with an excluded value.
    const PhraseChoice sparse[] = {{1, 1, 8}, {2, 2, 12}, {3, 3, 0}, {4, 4, 10}, {5, 6, 3}};
    f = Draw(sparse, PhraseTotal(sparse, 5), nullptr, 0, n);
    EXPECT_EQ(PhraseTotal(sparse, 5), 36);
    EXPECT_EQ(f.count(3), 0u);
    const double expect[7] = {0, 8, 12, 0, 10, 3, 3};
    for (int32_t v : {1, 2, 4, 5, 6})
        EXPECT_NEAR(f[v], n * expect[v] / 36, 900) << v;
}

TEST(PhrasePick, AHistoryOfOneNeverRepeatsTheLastValue) {
    seedrandom(3);
    const PhraseChoice three[] = {{10, 12, 1}};
    PhraseHistory h = Empty(1);
    int16_t last = PBYP_PickPhrase(three, &h, 3, 1);
    EXPECT_EQ(h.slot[1], last);
    EXPECT_EQ(h.slot[0], 0); // 1 modulo 1
    std::map<int32_t, int32_t> seen;
    for (int i = 0; i < 30000; ++i) {
        const int16_t v = PBYP_PickPhrase(three, &h, 3, 1);
        ASSERT_NE(v, last);
        ASSERT_EQ(h.slot[0], 0);
        last = v;
        ++seen[v];
    }
    for (int32_t v = 10; v <= 12; ++v)
        EXPECT_NEAR(seen[v], 10000, 600) << v;
}

TEST(PhrasePick, ValuesInTheHistoryWaitTheirTurnAndAFullHistoryRestarts) {
    seedrandom(4);
    const PhraseChoice four[] = {{0, 3, 1}};
    // Four draws with a history of four give all four values once.
    PhraseHistory h = Empty(4);
    std::map<int32_t, int32_t> f = Draw(four, 4, &h, 4, 4);
    EXPECT_EQ(f.size(), 4u);
    // Every value is in the history now: the first value, no draw, the history starts again.
    const uint32_t state[6] = {randomstate[0], randomstate[1], randomstate[2],
                               randomstate[3], randomstate[4], randomstate[5]};
    EXPECT_EQ(PBYP_PickPhrase(four, &h, 4, 4), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(randomstate[i], state[i]);
    EXPECT_EQ(h.slot[0], 1);
    EXPECT_EQ(h.slot[1], 0);
    EXPECT_EQ(h.slot[2], -1);
    EXPECT_EQ(h.slot[4], -1);
}

TEST(PhrasePick, WeightZeroIsNeverDrawnWithOrWithoutHistory) {
    seedrandom(5);
    const PhraseChoice list[] = {{0, 0, 0}, {1, 1, 2}, {2, 2, 1}};
    EXPECT_EQ(Draw(list, 3, nullptr, 0, 5000).count(0), 0u);
    PhraseHistory h = Empty(1);
    const std::map<int32_t, int32_t> f = Draw(list, 3, &h, 1, 5000);
    EXPECT_EQ(f.count(0), 0u);
    // 1 and 2 alternate: each comes back only after the other.
    EXPECT_NEAR(f.at(1), 2500, 2);
}

TEST(PhrasePick, HistoryChancesAreTheRemainingWeights) {
    seedrandom(6);
    // After 0 (weight 6) is in the history, 1 and 2 (weights 1 and 3) share what is left.
    const PhraseChoice list[] = {{0, 0, 6}, {1, 1, 1}, {2, 2, 3}};
    std::map<int32_t, int32_t> seen;
    for (int i = 0; i < 40000; ++i) {
        PhraseHistory h = Empty(2);
        h.slot[1] = 0;
        h.slot[0] = 1;
        ++seen[PBYP_PickPhrase(list, &h, 10, 2)];
        ASSERT_EQ(h.slot[0], 0); // (1 + 1) modulo 2
    }
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_NEAR(seen[1], 10000, 500);
    EXPECT_NEAR(seen[2], 30000, 500);
}

} // namespace

// The picks draw from their own stream: the library's generator (the game's) is never moved,
// the same seeds give the same picks, and a stream set for a while (the remarks') leaves the
// picks' own where it was.
TEST(PhrasePick, PicksComeFromTheirOwnStream) {
    const PhraseChoice list[] = {{0, 9, 1}};
    const uint32_t library[6] = {1, 2, 3, 4, 5, 6}, seeds[6] = {7, 8, 9, 10, 11, 12};
    std::memcpy(randomstate, library, sizeof library);
    auto picks = [&] {
        std::vector<int32_t> v;
        for (int i = 0; i < 40; ++i)
            v.push_back(PBYP_PickPhrase(list, nullptr, 10, 0));
        return v;
    };
    PBYP_SeedPicks(seeds);
    const std::vector<int32_t> first = picks();
    EXPECT_EQ(std::memcmp(randomstate, library, sizeof library), 0);
    PBYP_SeedPicks(seeds);
    const std::vector<int32_t> head(first.begin(), first.begin() + 20);
    std::vector<int32_t> again = picks();
    again.resize(20);
    EXPECT_EQ(again, head);
    PBYP_SeedPicks(seeds);
    uint32_t other[6] = {100, 200, 300, 400, 500, 600};
    uint32_t *was = PBYP_SetPickStream(other);
    const std::vector<int32_t> elsewhere = picks();
    PBYP_SetPickStream(was);
    EXPECT_NE(elsewhere, first);
    EXPECT_EQ(picks(), first) << "the picks' own stream did not move meanwhile";
}
