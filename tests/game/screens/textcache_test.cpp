// The lineup card's rendered-text cache: its hash, a hit drawn from the cell it rendered, the
// ring of 50 cells, and the pixels it draws against the same text printed directly.
#include "game/screens/textcache.h"

#include "game/frontend/fefixture.h"
#include "lib/gfx/draw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class TextCacheTest : public FrontEndPage {
protected:
    void TearDown() override {
        TEXTCACHE_Free(&cache);
        FrontEndPage::TearDown();
    }
    TextCache cache;
};

TEST(TextCacheHash, ShortAndLongTextsFollowTheirOwnSums) {
    struct Case {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"A", (65 + 1) * 1},                                       // 66
        {"ERA", ((69 + 3) + (82 + 3) + (65 + 3)) * 3},             // below 5: code + length
        {"WXYZ", ((87 + 4) + (88 + 4) + (89 + 4) + (90 + 4)) * 4}, // still the short sum
        // Five and more: code x position + length, the first character counting 0.
        {"OPPBA", ((79 * 0 + 5) + (80 * 1 + 5) + (80 * 2 + 5) + (66 * 3 + 5) + (65 * 4 + 5)) * 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TEXTCACHE_Hash(c.text, int32_t(std::strlen(c.text))), c.hash) << c.text;
    // The long sum ignores the first character: two texts that differ only there collide, and
    // the lookup's byte compare keeps them apart.
    EXPECT_EQ(TEXTCACHE_Hash("APPLE", 5), TEXTCACHE_Hash("BPPLE", 5));
}

TEST_F(TextCacheTest, NothingIsDrawnBeforeTheCacheIsMade) {
    EXPECT_FALSE(TEXTCACHE_Ready(cache));
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "W", 0, 0), -1);
}

TEST_F(TextCacheTest, AHitUsesItsCellAndTheRingReusesTheOldest) {
    ASSERT_TRUE(TEXTCACHE_Create(&cache, 0));
    EXPECT_EQ(cache.height, textheight());
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "APPLE", 0, 0), 0);
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "BPPLE", 0, 0), 1) << "same hash, other bytes";
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "APPLE", 0, 0), 0) << "a hit renders nothing new";
    EXPECT_EQ(cache.next, 2);
    char text[8];
    for (int32_t i = 2; i < TEXTCACHE_CELLS; ++i) {
        std::snprintf(text, sizeof text, "T%d", i);
        EXPECT_EQ(TEXTCACHE_Draw(&cache, text, 0, 0), i);
    }
    // The 51st text takes cell 0: "APPLE" is gone and comes back in cell 1.
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "NEW", 0, 0), 0);
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "APPLE", 0, 0), 1);
    EXPECT_EQ(TEXTCACHE_Draw(&cache, "T2", 0, 0), 2) << "still held";
    // A text of more than 24 characters is kept as its first 24.
    const std::string longText(30, 'L');
    const int32_t cell = TEXTCACHE_Draw(&cache, longText.c_str(), 0, 0);
    EXPECT_EQ(cache.entries[cell].length, TEXTCACHE_TEXTMAX);
    EXPECT_EQ(TEXTCACHE_Draw(&cache, std::string(24, 'L').c_str(), 0, 0), cell);
}

TEST_F(TextCacheTest, TheCellDrawsWhatPrintingDrawsOverWhatWasThere) {
    ASSERT_TRUE(TEXTCACHE_Create(&cache, 0));
    textcolour(0xFFE0, 0);
    // Direct print at the top; the cached text, drawn twice (rendered, then a hit), below it
    // over a grey field that its background leaves showing.
    fortextat("STRIKEOUTS 12", 10, 10);
    fillrect(0, 100, 640, 100, 0x8410);
    TEXTCACHE_Draw(&cache, "STRIKEOUTS 12", 10, 110);
    fillrect(0, 200, 640, 100, 0x8410);
    TEXTCACHE_Draw(&cache, "STRIKEOUTS 12", 10, 210);
    int32_t lit = 0;
    for (int32_t y = 0; y < cache.height; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint32_t direct = At(x + 10, y + 10);
            lit += direct != 0;
            const uint32_t expected = direct ? direct : 0x8410;
            ASSERT_EQ(At(x + 10, y + 110), expected) << x << "," << y;
            ASSERT_EQ(At(x + 10, y + 210), expected) << x << "," << y;
        }
    EXPECT_GT(lit, 20);
}

} // namespace
