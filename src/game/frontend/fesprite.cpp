/*
 * Caches decoded sprite pictures by number, so that drawing the same number again skips the
 * unpacking. One block holds the cache head, a table from number to entry, and the entries, which
 * hang on a free or a used list; each picture has a block of its own. FESPRITE_Draw looks the
 * number up, and on a miss refills the first free entry and moves it to the used list. A free
 * entry may still hold a picture until it is refilled or flushed.
 */
#include "game/frontend/fesprite.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "lib/sys/unpack.h"

#include <cstring>

namespace {

const char kSpriteCacheName[] = "smgr";
const char kSpriteImageName[] = "smgr image";

// An image is held behind a one-picture bank head (signature, size, count, version, then the
// picture's tag and offset), so that the library's bank check covers it.
constexpr size_t kSpriteBankHead = SHAPEBANKHEADBYTES + 8;

size_t alignup(size_t n, size_t a) {
    return (n + a - 1) / a * a;
}

size_t spriteindexoffset() {
    return alignup(sizeof(SpriteCache), alignof(SpriteEntry *));
}

size_t spritelinkoffset(int32_t n) {
    return alignup(spriteindexoffset() + sizeof(SpriteEntry *) * size_t(n), alignof(SpriteEntry));
}

// The first four links are the heads and tails of the two lists, so entries start after them and
// linking needs no null tests.
SpriteEntry *spriteentries(SpriteCache *cache) {
    return cache->links + 4;
}

void spriteunlink(SpriteEntry *e) {
    e->prev->next = e->next;
    e->next->prev = e->prev;
    e->next = e->prev = nullptr;
}

void spriteappend(SpriteEntry *tail, SpriteEntry *e) {
    e->prev = tail->prev;
    e->next = tail;
    tail->prev->next = e;
    tail->prev = e;
}

uint8_t *spriteimageblock(shape *image) {
    return shapebytes(image) - kSpriteBankHead;
}

void putle32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// The picture a sprite's block holds, in a block of its own; null when the block is not one of
// the three forms or what it holds is not one sound picture.
shape *spritemakeimage(const FESprite &sprite) {
    const uint8_t *b = sprite.block;
    const size_t n = b ? sprite.size : 0;
    if (n < 2) return nullptr;
    size_t size = 0, start = 0;
    const bool packed = b[0] == 0x10 && b[1] == PACKMARKER;
    if (packed) {
        size = unpacksize(b, n);
    } else if (b[0] == 'K' && b[1] == '1' && n >= 4) {
        // The size is stored high byte first: bytes 1 and 32 give 288, with the picture from
        // offset 4.
        size = size_t(b[2]) << 8 | b[3];
        start = 4;
    } else if (b[0] == 'K' && b[1] == '2' && n >= 5) {
        size = size_t(b[2]) << 16 | size_t(b[3]) << 8 | b[4];
        start = 5;
    } else {
        return nullptr;
    }
    // A packed block may be smaller than its picture, so just the two stored forms are held to the
    // bytes present.
    if (size < SHAPEHEADBYTES || (!packed && size > n - start)) return nullptr;
    const size_t total = kSpriteBankHead + size;
    uint8_t *block =
        static_cast<uint8_t *>(safereservemem0(kSpriteImageName, int32_t(total), MB_LOW));
    if (!block) return nullptr;
    uint8_t *picture = block + kSpriteBankHead;
    const bool filled = packed ? unpackq(b, n, picture, size) == size
                               : (std::memcpy(picture, b + start, size), true);
    std::memcpy(block, "SHPI", 4);
    putle32(block + 4, uint32_t(total));
    putle32(block + 8, 1);
    std::memcpy(block + 12, "smgr", 4);
    std::memcpy(block + SHAPEBANKHEADBYTES, "sprt", 4);
    putle32(block + SHAPEBANKHEADBYTES + 4, uint32_t(kSpriteBankHead));
    // The check needs the finished head. On failure the block is given back here, as no entry owns
    // it yet.
    if (!filled || !validateshapebank(block, total, 0)) {
        purgemem(block);
        return nullptr;
    }
    return reinterpret_cast<shape *>(picture);
}

// The entry forgets its sprite: the slot that points to it is cleared, its image given back.
void spriteforget(SpriteCache *cache, SpriteEntry *e) {
    // Leaves the lists and inUse alone, so FESPRITE_Flush can keep walking from e.
    if (!e->image) return;
    if (e->number >= 0 && e->number < cache->indexSize && cache->index[e->number] == e)
        cache->index[e->number] = nullptr;
    purgemem(spriteimageblock(e->image));
    e->image = nullptr;
    e->number = 0;
}

} // namespace

size_t FESPRITE_BlockSize(int32_t n, int32_t cells) {
    return spritelinkoffset(n) + sizeof(SpriteEntry) * (size_t(cells) + 4);
}

SpriteCache *FESPRITE_Create(int32_t n, int32_t x0, int32_t y0, int32_t columns, int32_t rows,
                             int32_t cellW, int32_t cellH, int32_t depth) {
    // The limits fit the stored types: a number goes into 16 signed bits, the cell count into 16
    // unsigned, and twice a cell width of 16383 is 32766. The 64-bit product cannot overflow
    // before the test.
    if (n < 1 || n > 32767 || columns < 1 || rows < 1 || int64_t(columns) * rows > 65535 ||
        cellW < 1 || cellW > 16383 || cellH < 1 || cellH > 16383)
        return nullptr;
    const int32_t cells = columns * rows;
    const size_t size = FESPRITE_BlockSize(n, cells);
    uint8_t *block =
        static_cast<uint8_t *>(safereservemem(kSpriteCacheName, int32_t(size), MB_LOW));
    if (!block) return nullptr;
    std::memset(block, 0, size);
    SpriteCache *cache = reinterpret_cast<SpriteCache *>(block);
    cache->index = reinterpret_cast<SpriteEntry **>(block + spriteindexoffset());
    cache->links = reinterpret_cast<SpriteEntry *>(block + spritelinkoffset(n));
    cache->cells = uint16_t(cells);
    cache->indexSize = uint16_t(n);
    // Any other depth leaves maxWidth at 0, so FESPRITE_Draw refuses every sprite wider than that.
    if (depth == 16) cache->maxWidth = int16_t(cellW);
    if (depth == 8) cache->maxWidth = int16_t(2 * cellW);
    cache->maxHeight = int16_t(cellH);
    SpriteEntry *links = cache->links;
    for (int32_t list = 0; list < 4; list += 2) {
        links[list].next = &links[list + 1];
        links[list + 1].prev = &links[list];
    }
    SpriteEntry *entries = spriteentries(cache);
    for (int32_t k = 0; k < cells; ++k) {
        // Cells run row by row: with 4 columns, entry 5 sits in column 1 of row 1.
        entries[k].cellX = uint16_t(x0 + (k % columns) * cellW);
        entries[k].cellY = uint16_t(y0 + (k / columns) * cellH);
        spriteappend(&links[FESPRITE_FREETAIL], &entries[k]);
    }
    return cache;
}

// A number already held is drawn from its picture without reading the sprite's block, so new
// contents under the same number do not show until the old entry is forgotten.
int32_t FESPRITE_Draw(SpriteCache *cache, const FESprite &sprite, int32_t number, int32_t flags,
                      int32_t x, int32_t y) {
    if (!cache || number < 0 || number >= cache->indexSize) return 0;
    if (sprite.width > cache->maxWidth || sprite.height > cache->maxHeight) return 0;
    SpriteEntry *links = cache->links;
    SpriteEntry *e = cache->index[number];
    if (e) {
        e->age = cache->age;
        if (!e->inUse) {
            e->inUse = 1;
            spriteunlink(e);
            spriteappend(&links[FESPRITE_USEDTAIL], e);
        }
    } else {
        e = links[FESPRITE_FREEHEAD].next;
        if (e == &links[FESPRITE_FREETAIL]) return 0;
        // The new picture is made before the old one goes, so a failure leaves the entry and its
        // number as they were.
        shape *image = spritemakeimage(sprite);
        if (!image) return 0;
        spriteforget(cache, e);
        e->image = image;
        e->number = int16_t(number);
        cache->index[number] = e;
        e->inUse = 1;
        e->age = cache->age;
        spriteunlink(e);
        spriteappend(&links[FESPRITE_USEDTAIL], e);
    }
    // Other flags load the picture and mark the entry used without drawing.
    if (flags == 0) drawshapexy(e->image, x, y);
    return 1;
}

// Pictures of entries on the used list stay.
void FESPRITE_Flush(SpriteCache *cache) {
    if (!cache) return;
    SpriteEntry *links = cache->links;
    for (SpriteEntry *e = links[FESPRITE_FREEHEAD].next; e != &links[FESPRITE_FREETAIL];
         e = e->next)
        spriteforget(cache, e);
}

// Pictures go first, since the entries that point to them lie in the cache's own block.
void FESPRITE_Free(SpriteCache *cache) {
    if (!cache) return;
    SpriteEntry *entries = spriteentries(cache);
    for (int32_t k = 0; k < cache->cells; ++k)
        spriteforget(cache, &entries[k]);
    purgemem(cache);
}
