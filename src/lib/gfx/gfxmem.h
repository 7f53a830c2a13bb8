// Named memory blocks as the graphics library uses them.
#pragma once

#include <cstddef>
#include <cstdint>

struct memblock {
    void *address;
    int32_t size;
    uint32_t flags;
    char name[16];
};

// Memory type flags of the graphics library's own blocks.
extern uint32_t gfxmemflags;

// A zero-filled named block; 0 when there is no room (fatal with report set).
memblock *gfxreserveblock(const char *name, int32_t size, uint32_t flags, int report);
void *gfxreserve(const char *name, int32_t size, uint32_t flags, int report);
void gfxpurge(void *address);
void gfxpurgeblock(memblock *block);
void *gfxblockaddr(const memblock *block);
// Shrinks a block in place.
void gfxshrink(void *address, int32_t size);
// A cached block of that name, or 0.
memblock *gfxfindcached(const char *name);
int32_t gfxmaxfree();
