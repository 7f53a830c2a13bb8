#include "game/frontend/fesprite.h"

#include "fefixture.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "mkdata/packwriter.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SpriteBytes = std::vector<uint8_t>;

// One 16-bit picture's record (head and rows), as a bank holds it.
SpriteBytes spritepicture(int32_t w, int32_t h, uint32_t seed) {
    std::vector<uint32_t> pixels;
    for (int32_t i = 0; i < w * h; ++i)
        pixels.push_back((seed * 7919u + uint32_t(i) * 131u) & 0xFFFF);
    const SpriteBytes bank = writeshapebank({{"pict", {makeshapeimage(SHAPE_16, w, h, pixels)}}});
    const shape *s = findshape(bank.data(), "pict");
    const uint8_t *b = shapebytes(s);
    return SpriteBytes(b, b + SHAPEHEADBYTES + size_t(shaperowbytes(s)) * size_t(h));
}

// "K1", the size high byte first, the bytes.
SpriteBytes spritek1(const SpriteBytes &picture) {
    SpriteBytes out{'K', '1', uint8_t(picture.size() >> 8), uint8_t(picture.size())};
    out.insert(out.end(), picture.begin(), picture.end());
    return out;
}

SpriteBytes spritek2(const SpriteBytes &picture) {
    SpriteBytes out{'K', '2', uint8_t(picture.size() >> 16), uint8_t(picture.size() >> 8),
                    uint8_t(picture.size())};
    out.insert(out.end(), picture.begin(), picture.end());
    return out;
}

FESprite spriteof(const SpriteBytes &block, int32_t w, int32_t h) {
    return {block.data(), block.size(), w, h};
}

// The test stands in for an owner that gives an entry back to the free list.
void releaseentry(SpriteCache *cache, SpriteEntry *e) {
    e->prev->next = e->next;
    e->next->prev = e->prev;
    SpriteEntry *tail = &cache->links[FESPRITE_FREETAIL];
    e->prev = tail->prev;
    e->next = tail;
    tail->prev->next = e;
    tail->prev = e;
    e->inUse = 0;
}

std::vector<const SpriteEntry *> spritelist(const SpriteCache *cache, int32_t head) {
    std::vector<const SpriteEntry *> out;
    for (const SpriteEntry *e = cache->links[head].next; e != &cache->links[head + 1]; e = e->next)
        out.push_back(e);
    return out;
}

} // namespace

using FESpriteCache = FrontEndPage;

TEST_F(FESpriteCache, CreateLaysOutTheBlockAndSizeLimits) {
    struct Case {
        int32_t depth, width, height;
        int32_t accepted;
    } cases[] = {
        {8, 24, 10, 1},  {8, 25, 10, 0},  {8, 24, 11, 0},
        {16, 12, 10, 1}, {16, 13, 10, 0}, {24, 1, 1, 0},
    };
    const SpriteBytes block = spritek1(spritepicture(12, 10, 1));
    for (const Case &c : cases) {
        SpriteCache *cache = FESPRITE_Create(40, 100, 200, 3, 2, 12, 10, c.depth);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(findnamedmem("smgr"), cache);
        EXPECT_EQ(size_t(memblocksize(cache)), FESPRITE_BlockSize(40, 6));
        EXPECT_EQ(cache->cells, 6);
        EXPECT_EQ(cache->indexSize, 40);
        EXPECT_EQ(cache->maxHeight, 10);
        // Entries in order on the free list, cells row by row.
        const std::vector<const SpriteEntry *> free = spritelist(cache, FESPRITE_FREEHEAD);
        ASSERT_EQ(free.size(), 6u);
        EXPECT_TRUE(spritelist(cache, FESPRITE_USEDHEAD).empty());
        EXPECT_EQ(free[4]->cellX, 112);
        EXPECT_EQ(free[4]->cellY, 210);
        EXPECT_EQ(free[2]->cellX, 124);
        EXPECT_EQ(free[2]->cellY, 200);
        for (int32_t k = 0; k < 40; ++k)
            EXPECT_EQ(cache->index[k], nullptr);
        EXPECT_EQ(FESPRITE_Draw(cache, spriteof(block, c.width, c.height), 3, 1, 0, 0), c.accepted)
            << c.depth << " " << c.width << " x " << c.height;
        FESPRITE_Free(cache);
        EXPECT_EQ(findnamedmem("smgr"), nullptr);
        EXPECT_EQ(findnamedmem("smgr image"), nullptr);
    }
    EXPECT_EQ(FESPRITE_Create(0, 0, 0, 3, 2, 12, 10, 16), nullptr);
    EXPECT_EQ(FESPRITE_Create(4, 0, 0, 0, 2, 12, 10, 16), nullptr);
    EXPECT_EQ(FESPRITE_Create(4, 0, 0, 300, 300, 12, 10, 16), nullptr);
    EXPECT_EQ(FESPRITE_Create(4, 0, 0, 3, 2, 0, 10, 16), nullptr);
}

// Every form draws the same pixels as the picture drawn straight from its record.
TEST_F(FESpriteCache, CachedPictureDrawsLikeThePicture) {
    const SpriteBytes picture = spritepicture(9, 7, 5);
    std::vector<uint8_t> record(picture);
    drawshapexy(reinterpret_cast<const shape *>(record.data()), 200, 100);
    std::vector<uint8_t> lz;
    std::string error;
    ASSERT_TRUE(packdata(0x10, picture, lz, error)) << error;
    ASSERT_EQ(lz[0], 0x10);
    ASSERT_EQ(lz[1], 0xFB);
    const SpriteBytes forms[] = {spritek1(picture), spritek2(picture), lz};
    SpriteCache *cache = FESPRITE_Create(8, 0, 0, 4, 1, 16, 16, 16);
    ASSERT_NE(cache, nullptr);
    int32_t number = 0;
    for (const SpriteBytes &form : forms) {
        clearwindow(0);
        drawshapexy(reinterpret_cast<const shape *>(record.data()), 200, 100);
        ASSERT_EQ(FESPRITE_Draw(cache, spriteof(form, 9, 7), number, 0, 20, 30), 1) << number;
        for (int32_t y = -1; y <= 7; ++y)
            for (int32_t x = -1; x <= 9; ++x)
                ASSERT_EQ(At(20 + x, 30 + y), At(200 + x, 100 + y))
                    << number << " " << x << "," << y;
        ++number;
    }
    EXPECT_NE(At(20, 30) | At(28, 36), 0u); // the picture is there, not two blank areas
    // Flags other than 0 cache without drawing.
    clearwindow(0);
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(forms[0], 9, 7), number, 2, 20, 30), 1);
    EXPECT_NE(cache->index[number], nullptr);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            ASSERT_EQ(At(20 + x, 30 + y), 0u);
    FESPRITE_Free(cache);
}

TEST_F(FESpriteCache, ReuseFullCacheAndFlush) {
    const SpriteBytes a = spritek1(spritepicture(8, 8, 1)), b = spritek2(spritepicture(6, 6, 2)),
                      c = spritek1(spritepicture(4, 4, 3));
    SpriteCache *cache = FESPRITE_Create(10, 0, 0, 2, 1, 8, 8, 16);
    ASSERT_NE(cache, nullptr);
    cache->age = 7;
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(a, 8, 8), 3, 1, 0, 0), 1);
    SpriteEntry *ea = cache->index[3];
    ASSERT_NE(ea, nullptr);
    const shape *imageA = ea->image;
    EXPECT_EQ(ea->age, 7);
    EXPECT_EQ(ea->inUse, 1);
    EXPECT_EQ(ea->number, 3);
    // The same number hits the same entry: no new copy, the age stamped again.
    cache->age = 9;
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(a, 8, 8), 3, 1, 0, 0), 1);
    EXPECT_EQ(cache->index[3], ea);
    EXPECT_EQ(ea->image, imageA);
    EXPECT_EQ(ea->age, 9);
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(b, 6, 6), 5, 1, 0, 0), 1);
    SpriteEntry *eb = cache->index[5];
    ASSERT_NE(eb, nullptr);
    EXPECT_NE(eb, ea);
    EXPECT_EQ(spritelist(cache, FESPRITE_USEDHEAD), (std::vector<const SpriteEntry *>{ea, eb}));
    // Full: a third number is refused and nothing changes.
    EXPECT_EQ(FESPRITE_Draw(cache, spriteof(c, 4, 4), 6, 1, 0, 0), 0);
    EXPECT_EQ(cache->index[6], nullptr);
    // Numbers without a slot are refused.
    EXPECT_EQ(FESPRITE_Draw(cache, spriteof(c, 4, 4), 10, 1, 0, 0), 0);
    EXPECT_EQ(FESPRITE_Draw(cache, spriteof(c, 4, 4), -1, 1, 0, 0), 0);

    // An entry given back keeps its sprite until it is taken: a hit moves it back in use.
    releaseentry(cache, ea);
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(a, 8, 8), 3, 1, 0, 0), 1);
    EXPECT_EQ(cache->index[3], ea);
    EXPECT_EQ(ea->inUse, 1);
    EXPECT_EQ(spritelist(cache, FESPRITE_USEDHEAD), (std::vector<const SpriteEntry *>{eb, ea}));
    // Taken for another number, it forgets the old one.
    releaseentry(cache, eb);
    ASSERT_EQ(FESPRITE_Draw(cache, spriteof(c, 4, 4), 6, 1, 0, 0), 1);
    EXPECT_EQ(cache->index[6], eb);
    EXPECT_EQ(cache->index[5], nullptr);
    EXPECT_EQ(eb->number, 6);
    EXPECT_EQ(shapewidth(eb->image), 4);
    // The flush forgets what the free list holds and only that.
    releaseentry(cache, ea);
    FESPRITE_Flush(cache);
    EXPECT_EQ(cache->index[3], nullptr);
    EXPECT_EQ(ea->image, nullptr);
    EXPECT_EQ(ea->number, 0);
    EXPECT_EQ(cache->index[6], eb);
    EXPECT_NE(eb->image, nullptr);
    FESPRITE_Free(cache);
    EXPECT_EQ(findnamedmem("smgr image"), nullptr);
}

// Blocks are outside input: every prefix and every single damaged byte of each form is either
// refused or yields a sound picture; a record claiming more rows than it holds is refused.
TEST_F(FESpriteCache, DamagedBlocksAreRefused) {
    const SpriteBytes picture = spritepicture(6, 5, 4);
    std::vector<uint8_t> lz;
    std::string error;
    ASSERT_TRUE(packdata(0x10, picture, lz, error)) << error;
    const SpriteBytes forms[] = {spritek1(picture), spritek2(picture), lz};
    SpriteCache *cache = FESPRITE_Create(4, 0, 0, 1, 1, 16, 16, 16);
    ASSERT_NE(cache, nullptr);
    for (const SpriteBytes &form : forms) {
        for (size_t n = 0; n < form.size(); ++n) {
            SpriteBytes prefix(form.begin(), form.begin() + long(n));
            EXPECT_EQ(FESPRITE_Draw(cache, spriteof(prefix, 6, 5), 1, 0, 0, 0), 0) << n;
        }
        for (size_t at = 0; at < form.size(); ++at) {
            SpriteBytes damaged(form);
            damaged[at] ^= 0x5A;
            if (FESPRITE_Draw(cache, spriteof(damaged, 6, 5), 1, 0, 0, 0)) {
                releaseentry(cache, cache->index[1]);
                FESPRITE_Flush(cache);
            }
            ASSERT_EQ(cache->index[1], nullptr);
        }
    }
    SpriteBytes tall(picture);
    tall[6] = 6; // six rows claimed, five held
    EXPECT_EQ(FESPRITE_Draw(cache, spriteof(spritek1(tall), 6, 5), 1, 0, 0, 0), 0);
    const SpriteBytes other{'K', '3', 0, 0, 0};
    EXPECT_EQ(FESPRITE_Draw(cache, spriteof(other, 6, 5), 1, 0, 0, 0), 0);
    EXPECT_EQ(FESPRITE_Draw(cache, FESprite{nullptr, 0, 6, 5}, 1, 0, 0, 0), 0);
    FESPRITE_Free(cache);
    EXPECT_EQ(findnamedmem("smgr image"), nullptr);
}
