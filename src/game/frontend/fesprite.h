// The sprite cache: unpacked copies of packed pictures, kept by sprite number in a fixed set of
// entries so that a picture drawn frame after frame is unpacked once. Nothing in the program
// creates a cache today; it is kept with its rules.
//
// One memory block named "smgr" holds, in this order, the cache head, the index table (one entry
// pointer per sprite number), four link nodes (the head and tail of the free list, then of the
// in-use list; both lists doubly linked between their head and tail) and the entries. The block
// is laid out with the platform's own pointers, so it is larger than four bytes a pointer.
// Each entry's image is a block of its own ("smgr image"), given back when the entry forgets
// its sprite and by FESPRITE_Free.
//
// A sprite is a packed block: code 0x10 0xFB (unpacked with the library's unpacker), or the
// marker "K1" with a 16-bit size in bytes 2 and 3, or "K2" with a 24-bit size in bytes 2 to 4
// (high byte first), whose size bytes after the head are the picture, copied unchanged. What
// comes out must be one sound picture (the library's bank check, over the picture alone) or it is
// refused; any other block is refused too.
//
// The owner sets the head's age each frame; nothing here changes it. Entries move from the free
// list to the in-use list; nothing here moves them back.
//
// Choices: sprite numbers outside 0 .. index size - 1 are refused; a cache is refused (null) for
// a sprite count outside 1..32767, a grid of no cells or more than 65,535, or a cell size outside
// 1..16383. At a depth other than 16 or 8 the largest sprite width stays 0, so every sprite with
// a width is refused.
//
// Main thread only (drawing is).
#pragma once

#include <cstddef>
#include <cstdint>

struct shape;

struct SpriteEntry {
    SpriteEntry *next, *prev;
    shape *image;          // the cached picture, null when empty
    uint16_t cellX, cellY; // the entry's fixed place in the cache's image area
    int16_t number;        // sprite number
    uint8_t age;
    uint8_t inUse;
};

struct SpriteCache {
    SpriteEntry *links;  // free head, free tail, in-use head, in-use tail
    SpriteEntry **index; // one slot per sprite number
    uint8_t age;         // the current frame's
    uint8_t zero;
    uint16_t cells;
    uint16_t indexSize;
    int16_t maxWidth;  // the cell width at depth 16, twice it at depth 8
    int16_t maxHeight; // the cell height
};

constexpr int32_t FESPRITE_FREEHEAD = 0, FESPRITE_FREETAIL = 1, FESPRITE_USEDHEAD = 2,
                  FESPRITE_USEDTAIL = 3;

// A sprite to draw: its packed block (size bytes) and the picture's width and height.
struct FESprite {
    const uint8_t *block;
    size_t size;
    int32_t width, height;
};

// A cache of n sprite numbers over columns x rows entries; entry k's cell lies at
// (x0 + (k mod columns) x cellW, y0 + (k div columns) x cellH). Null when refused or when the
// block cannot be reserved (reported).
SpriteCache *FESPRITE_Create(int32_t n, int32_t x0, int32_t y0, int32_t columns, int32_t rows,
                             int32_t cellW, int32_t cellH, int32_t depth);
// The block size of such a cache.
size_t FESPRITE_BlockSize(int32_t n, int32_t cells);
// Makes sure the sprite is cached under its number and, with flags 0, draws it at (x, y) of the
// current window (drawshapexy). A sprite larger than an entry, a number without a slot, a full
// cache (no free entry) or a block that is not a sound packed picture is refused: 0, nothing
// drawn. 1 when the sprite is cached.
int32_t FESPRITE_Draw(SpriteCache *cache, const FESprite &sprite, int32_t number, int32_t flags,
                      int32_t x, int32_t y);
// Forgets the sprites held by the entries of the free list (slot cleared, image and number reset).
void FESPRITE_Flush(SpriteCache *cache);
// Gives back every entry's image and the block.
void FESPRITE_Free(SpriteCache *cache);
