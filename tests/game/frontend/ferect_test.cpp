#include "game/frontend/ferect.h"

#include "fefixture.h"

#include "game/frontend/feart.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<FERectBox> freelist(const RectPool &pool) {
    std::vector<FERectBox> out(FERECT_NODES);
    out.resize(size_t(FERECT_ListFree(pool, out.data(), FERECT_NODES)));
    return out;
}

// The packer's pool comes from the memory manager.
class FERectPool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(initmemmansize(200, 4 << 20), 0); }
    void TearDown() override { restorememman(); }
};

ShapeRef sizedref(int32_t w, int32_t h) {
    return {nullptr, 0, w, h};
}

} // namespace

TEST_F(FERectPool, TidyJoinsOnlyWhatTouchesAndPays) {
    struct Case {
        const char *what;
        std::vector<FERectBox> before, after;
    } cases[] = {
        {"side by side, same height", {{0, 0, 10, 20}, {10, 0, 5, 20}}, {{0, 0, 15, 20}}},
        {"the other order", {{10, 0, 5, 20}, {0, 0, 10, 20}}, {{0, 0, 15, 20}}},
        // Same x and width, one above the other: never adjacent, in either order.
        {"stacked alike", {{0, 0, 10, 10}, {0, 10, 10, 10}}, {{0, 0, 10, 10}, {0, 10, 10, 10}}},
        {"stacked alike, lower first",
         {{0, 10, 10, 10}, {0, 0, 10, 10}},
         {{0, 10, 10, 10}, {0, 0, 10, 10}}},
        // The band is 15 tall: the joined 20 x 15 beats both; a's part above and b's below stay.
        {"offset band",
         {{0, 0, 10, 20}, {10, 5, 10, 20}},
         {{0, 5, 20, 15}, {0, 0, 10, 5}, {10, 20, 10, 5}}},
        // Joined 15 x 5 is smaller than a: nothing changes.
        {"does not pay", {{0, 0, 10, 20}, {10, 0, 5, 5}}, {{0, 0, 10, 20}, {10, 0, 5, 5}}},
        {"apart", {{0, 0, 10, 20}, {11, 0, 10, 20}}, {{0, 0, 10, 20}, {11, 0, 10, 20}}},
        // Stacked, b starting inside a and reaching past it: the 4-wide column 90 tall beats
        // both; a's part to the left and b's to the right stay.
        {"stacked column",
         {{0, 0, 10, 30}, {6, 30, 5, 60}},
         {{6, 0, 4, 90}, {0, 0, 6, 30}, {10, 30, 1, 60}}},
        // Three in a row end as one.
        {"row of three", {{0, 0, 4, 8}, {4, 0, 4, 8}, {8, 0, 4, 8}}, {{0, 0, 12, 8}}},
    };
    for (const Case &c : cases) {
        RectPool pool;
        ASSERT_TRUE(FERECT_OpenPool(pool));
        for (const FERectBox &r : c.before)
            ASSERT_TRUE(FERECT_AddFree(pool, r));
        FERECT_Tidy(pool);
        EXPECT_EQ(freelist(pool), c.after) << c.what;
        FERECT_ClosePool(pool);
    }
    EXPECT_FALSE(FERECT_Adjacent({0, 0, 10, 10}, {0, 10, 10, 10}));
    EXPECT_FALSE(FERECT_Adjacent({0, 10, 10, 10}, {0, 0, 10, 10}));
    EXPECT_EQ(findnamedmem("Rect Node Buffer"), nullptr);
}

TEST_F(FERectPool, PoolListAndSortRules) {
    RectPool pool;
    ASSERT_TRUE(FERECT_OpenPool(pool));
    EXPECT_NE(findnamedmem("Rect Node Buffer"), nullptr);
    EXPECT_FALSE(FERECT_AddFree(pool, {5, 5, 0, 9})); // no area
    ASSERT_TRUE(FERECT_AddFree(pool, {0, 0, 4, 4}));
    ASSERT_TRUE(FERECT_AddFree(pool, {9, 9, 2, 2}));
    ASSERT_TRUE(FERECT_AddFree(pool, {0, 0, 4, 4}));
    EXPECT_EQ(FERECT_LastNode(pool)->index, 3u);
    // The first equal one goes.
    EXPECT_TRUE(FERECT_RemoveFree(pool, {0, 0, 4, 4}));
    EXPECT_EQ(freelist(pool), (std::vector<FERectBox>{{9, 9, 2, 2}, {0, 0, 4, 4}}));
    EXPECT_FALSE(FERECT_RemoveFree(pool, {1, 1, 1, 1}));
    // The least leftover wins, the earlier on a tie; the width must exceed the item's.
    ASSERT_TRUE(FERECT_AddFree(pool, {20, 0, 3, 4}));
    EXPECT_EQ(FERECT_FindFree(pool, 2, 2)->r, (FERectBox{20, 0, 3, 4}));
    EXPECT_EQ(FERECT_FindFree(pool, 1, 2)->r, (FERectBox{9, 9, 2, 2}));
    EXPECT_EQ(FERECT_FindFree(pool, 3, 1)->r, (FERectBox{0, 0, 4, 4}));
    EXPECT_EQ(FERECT_FindFree(pool, 4, 1), nullptr);
    // Nodes are never taken back: the pool runs out, and then nothing is added.
    while (pool.used < uint32_t(FERECT_NODES))
        ASSERT_TRUE(FERECT_AddFree(pool, {0, 0, 1, 1}));
    EXPECT_FALSE(FERECT_AddFree(pool, {50, 50, 1, 1}));
    EXPECT_EQ(FERECT_NewNode(pool, {1, 1, 1, 1}), nullptr);
    FERECT_ClosePool(pool);

    // An exchange sort, largest first; equal weights may change their order.
    int32_t weights[] = {3, 9, 3, 7}, order[] = {0, 1, 2, 3};
    FERECT_SortByWeight(weights, order, 4);
    EXPECT_EQ(std::vector<int32_t>(order, order + 4), (std::vector<int32_t>{1, 3, 2, 0}));
    EXPECT_EQ(std::vector<int32_t>(weights, weights + 4), (std::vector<int32_t>{9, 7, 3, 3}));
}

TEST(FERectRules, SplitChoice) {
    // A 7 x 3 picture takes 4 x 4.
    const FERectItem item = FERECT_ItemOf(7, 3);
    ASSERT_EQ(item.w, 4);
    ASSERT_EQ(item.h, 4);
    const FERectItem tallNext = FERECT_ItemOf(9, 5), wideNext = FERECT_ItemOf(11, 2),
                     hugeNext = FERECT_ItemOf(40, 40);
    struct Case {
        const char *what;
        FERectBox free;
        const FERectItem *next;
        int32_t choice;
        FERectBox right, below;
    } cases[] = {
        // 10 x 10: split 1 is 6 x 4 right and 10 x 6 below, split 2 6 x 10 and 4 x 6. A 5 x 5
        // next item wastes 35 in split 1's lower piece and in split 2's right piece: no better.
        {"equal waste", {0, 0, 10, 10}, &tallNext, 2, {4, 0, 6, 10}, {0, 4, 4, 6}},
        // A 6 x 2 next item fits only the lower piece of split 1.
        {"only split 1 fits", {0, 0, 10, 10}, &wideNext, 1, {4, 0, 6, 4}, {0, 4, 10, 6}},
        {"no next, equal pieces", {0, 0, 10, 10}, nullptr, 2, {4, 0, 6, 10}, {0, 4, 4, 6}},
        // 10 x 20: split 1's lower piece (160) beats split 2's right piece (120).
        {"larger piece", {0, 0, 10, 20}, &hugeNext, 1, {4, 0, 6, 4}, {0, 4, 10, 16}},
        {"larger piece, no next", {0, 0, 10, 20}, nullptr, 1, {4, 0, 6, 4}, {0, 4, 10, 16}},
        // The picture fills the rectangle's height: the right piece stays inside it.
        {"exactly as tall", {2, 5, 10, 3}, nullptr, 2, {6, 5, 6, 3}, {2, 9, 4, -1}},
    };
    for (const Case &c : cases) {
        const FERectSplit s = FERECT_Split(c.free, item, c.next);
        EXPECT_EQ(s.choice, c.choice) << c.what;
        EXPECT_EQ(s.right, c.right) << c.what;
        EXPECT_EQ(s.below, c.below) << c.what;
    }
}

TEST_F(FERectPool, TidyFollowsTheInterval) {
    struct Case {
        int32_t interval; // -1: the default
        int32_t tidies;
    } cases[] = {{-1, 1}, {0, 6}, {2, 2}, {5, 1}, {6, 0}};
    std::vector<ShapeRef> items;
    for (int32_t i = 0; i < 6; ++i)
        items.push_back(sizedref(10 + i, 8));
    for (const Case &c : cases) {
        FERECT_SetTidyInterval(c.interval);
        FERectPlace results[6];
        EXPECT_EQ(FERECT_Pack(items.data(), 6, results, 0, 0, 0, 100, 100), 0);
        EXPECT_EQ(FERECT_LastStats().placed, 6);
        EXPECT_EQ(FERECT_LastStats().tidies, c.tidies) << c.interval;
        EXPECT_EQ(FERECT_TidyInterval(), FERECT_DEFAULTTIDY);
    }
    FERECT_SetTidyInterval(3);
    FERECT_SetTidyInterval(-4);
    EXPECT_EQ(FERECT_TidyInterval(), 3);
    FERECT_SetTidyInterval(FERECT_DEFAULTTIDY);
}

// Random sets in several areas: every placed picture lies inside the area and overlaps no other;
// a packing that stops has placed exactly the items before the one that found no room.
TEST_F(FERectPool, PlacedItemsStayInsideAndApart) {
    int32_t completed = 0, stopped = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const int32_t count = 1 + int32_t(rng() % FERECT_MAXITEMS);
        const int32_t areaX = int32_t(rng() % 20) - 10, areaY = int32_t(rng() % 20) - 10;
        const int32_t areaW = 20 + int32_t(rng() % 200), areaH = 20 + int32_t(rng() % 200);
        std::vector<ShapeRef> items;
        for (int32_t i = 0; i < count; ++i)
            items.push_back(sizedref(int32_t(rng() % 40), 1 + int32_t(rng() % 30)));
        FERECT_SetTidyInterval(int32_t(rng() % 4));
        std::vector<FERectPlace> results(size_t(count), FERectPlace{7, 7, 7});
        const int32_t r =
            FERECT_Pack(items.data(), count, results.data(), 0, areaX, areaY, areaW, areaH);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, count);
        int32_t placed = 0;
        for (int32_t i = 0; i < count; ++i) {
            const FERectPlace &p = results[size_t(i)];
            ASSERT_TRUE(p.placed == 0 || p.placed == 1);
            if (!p.placed) continue;
            ++placed;
            const int32_t w = (items[size_t(i)].width + 1) / 2, h = items[size_t(i)].height;
            EXPECT_GE(p.x, areaX) << seed;
            EXPECT_GE(p.y, areaY) << seed;
            EXPECT_LE(p.x + w, areaX + areaW) << seed;
            EXPECT_LE(p.y + h, areaY + areaH) << seed;
            for (int32_t j = 0; j < i; ++j) {
                const FERectPlace &q = results[size_t(j)];
                if (!q.placed) continue;
                const int32_t qw = (items[size_t(j)].width + 1) / 2, qh = items[size_t(j)].height;
                const bool apart =
                    p.x + w <= q.x || q.x + qw <= p.x || p.y + h <= q.y || q.y + qh <= p.y;
                EXPECT_TRUE(apart) << "seed " << seed << " items " << i << " and " << j;
            }
        }
        EXPECT_EQ(placed, FERECT_LastStats().placed);
        EXPECT_EQ(placed, r ? r - 1 : count) << seed;
        ++(r ? stopped : completed);
    }
    // The seeds reach both ends: packings that place everything and packings that run out.
    EXPECT_GT(completed, 0);
    EXPECT_GT(stopped, 0);
    EXPECT_EQ(findnamedmem("Rect Node Buffer"), nullptr);
}

TEST_F(FERectPool, RunsOutAndRefuses) {
    // 5 x 5: the first 7 x 2 picture takes (0, 0), the second the 5 x 2 strip below it; the
    // third finds only 1-wide pieces and the packing stops having tried three.
    std::vector<ShapeRef> items(4, sizedref(7, 2));
    FERectPlace results[4];
    EXPECT_EQ(FERECT_Pack(items.data(), 4, results, 0, 0, 0, 5, 5), 3);
    EXPECT_EQ(results[0].placed, 1);
    EXPECT_EQ(results[0].x, 0);
    EXPECT_EQ(results[0].y, 0);
    EXPECT_EQ(results[1].placed, 1);
    EXPECT_EQ(results[1].x, 0);
    EXPECT_EQ(results[1].y, 3);
    EXPECT_EQ(results[2].placed, 0);
    EXPECT_EQ(results[3].placed, 0);
    // The heaviest item first: it does not fit, so nothing is placed.
    std::vector<ShapeRef> big{sizedref(2, 2), sizedref(40, 40)};
    EXPECT_EQ(FERECT_Pack(big.data(), 2, results, 0, 0, 0, 10, 10), 1);
    EXPECT_EQ(results[0].placed, 0);
    // Nothing to pack; too many items; no pool.
    EXPECT_EQ(FERECT_Pack(items.data(), 0, results, 0, 0, 0, 5, 5), 0);
    std::vector<ShapeRef> many(FERECT_MAXITEMS + 1, sizedref(1, 1));
    std::vector<FERectPlace> manyResults(many.size());
    EXPECT_EQ(FERECT_Pack(many.data(), FERECT_MAXITEMS + 1, manyResults.data(), 0, 0, 0, 500, 500),
              -1);
    EXPECT_EQ(FERECT_Pack(many.data(), FERECT_MAXITEMS, manyResults.data(), 0, 0, 0, 500, 500), 0);
    restorememman();
    EXPECT_EQ(FERECT_Pack(items.data(), 4, results, 0, 0, 0, 5, 5), -1);
    ASSERT_GT(initmemmansize(200, 4 << 20), 0);
}

// With the fit flag each picture is drawn where it was placed, x counted in pixel pairs.
using FERectCanvas = FrontEndPage;

TEST_F(FERectCanvas, FitFlagDrawsEachPictureInPlace) {
    const uint32_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF};
    const int32_t sizes[][2] = {{13, 9}, {20, 6}, {7, 14}, {9, 9}, {30, 3}};
    std::vector<ShapeEntry> shapes;
    const char *tags[] = {"pic0", "pic1", "pic2", "pic3", "pic4"};
    for (int i = 0; i < 5; ++i) {
        const int32_t w = sizes[i][0], h = sizes[i][1];
        shapes.push_back(
            {tags[i],
             {makeshapeimage(SHAPE_16, w, h, std::vector<uint32_t>(size_t(w * h), colours[i]))}});
    }
    const std::vector<uint8_t> bank = writeshapebank(shapes);
    std::vector<ShapeRef> items;
    for (int i = 0; i < 5; ++i)
        items.push_back({findshape(bank.data(), tags[i]), 0, sizes[i][0], sizes[i][1]});
    FERectPlace results[5];
    ASSERT_EQ(FERECT_Pack(items.data(), 5, results, 1, 10, 20, 40, 40), 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(results[i].placed, 1);
        for (int32_t y = 0; y < sizes[i][1]; ++y)
            for (int32_t x = 0; x < sizes[i][0]; ++x)
                ASSERT_EQ(At(2 * results[i].x + x, results[i].y + y), colours[i]) << i;
    }
}
