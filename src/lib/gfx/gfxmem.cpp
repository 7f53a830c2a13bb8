/*
 * Hands out zeroed heap blocks and records each in a map keyed by data address, so a bare pointer
 * is enough to shrink or free one later. Reserving adds the entry; purging drops it and frees both
 * data and record.
 */
#include "lib/gfx/gfxmem.h"

#include "lib/sys/fatal.h"

#include <cstdlib>
#include <cstring>
#include <map>

static const char kModule[] = "lib/gfx/gfxmem";

uint32_t gfxmemflags = 0;

// Built on first call, so static constructors elsewhere can already reserve.
static std::map<void *, memblock *> &blocks() {
    static std::map<void *, memblock *> map;
    return map;
}

memblock *gfxreserveblock(const char *name, int32_t size, uint32_t flags, int report) {
    // A size of zero or less fails just like exhausted memory.
    void *data = size > 0 ? std::calloc(1, size_t(size)) : nullptr;
    if (!data) {
        if (report)
            FATAL(kModule, "reservemem - OUT OF MEMORY\nrequested '%s': %d\n", name, size);
        return nullptr;
    }
    auto *block = new memblock{data, size, flags, {}};
    // Copies at most 15 characters; the zeroed record supplies the terminator.
    std::strncpy(block->name, name, sizeof block->name - 1);
    blocks()[data] = block;
    return block;
}

void *gfxreserve(const char *name, int32_t size, uint32_t flags, int report) {
    memblock *block = gfxreserveblock(name, size, flags, report);
    return block ? block->address : nullptr;
}

void gfxpurgeblock(memblock *block) {
    if (!block)
        return;
    // The record goes last, since both steps before it read its address.
    blocks().erase(block->address);
    std::free(block->address);
    delete block;
}

void gfxpurge(void *address) {
    auto it = blocks().find(address);
    if (it == blocks().end())
        FATAL(kModule, "findmemblock - BLOCK NOT FOUND (%p)\n", address);
    gfxpurgeblock(it->second);
}

void *gfxblockaddr(const memblock *block) { return block ? block->address : nullptr; }

void gfxshrink(void *address, int32_t size) {
    auto it = blocks().find(address);
    // Only the recorded size drops; growing is ignored.
    if (it != blocks().end() && size <= it->second->size)
        it->second->size = size;
}

memblock *gfxfindcached(const char *name) {
    // Runs in address order, so the lowest address wins among duplicate names.
    for (auto &[address, block] : blocks())
        if ((block->flags & 0x0008) && std::strcmp(block->name, name) == 0)
            return block;
    return nullptr;
}

int32_t gfxmaxfree() { return 0; }
