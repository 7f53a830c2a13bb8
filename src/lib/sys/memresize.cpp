// Growing and shrinking blocks.
#include "lib/sys/blockcopy.h"
#include "lib/sys/fatal.h"
#include "lib/sys/meminternal.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

static const char kModule[] = "lib/sys/memresize";

// Bytes the block could occupy without moving: up to the next record, on the low alignment.
static int64_t roominplace(const memclass *c, const memblock *r) {
    // Without a following record there is nothing to measure against, so the present length counts
    // as all the room.
    if (!r->next) return r->length;
    // The free gap behind the block is included, rounded down so a grown block cannot reach into
    // its neighbour: with a mask of 15, a distance of 0x35 gives 0x30.
    return int64_t((memaddr(r->next) - memaddr(r)) & ~uintptr_t(c->lowalign));
}

// Shrinking, or growing within the allocation's length, just changes the recorded size. Beyond
// that a new allocation replaces the old one; if the system refuses it, the block is left as it
// was.
static int32_t resizevmm(memblock *record, int32_t size, int32_t report) {
    if (size == -1) return int32_t(record->length);
    if (size < 0) {
        if (report)
            FATAL(kModule, "resizemem - INVALID SIZE REQUESTED\nrequested: %d available: %d\n",
                  size, safemaxfreemem());
        return 0;
    }
    if (uint32_t(size) > record->length) {
        size_t rounded = 0;
        auto *memory = static_cast<uint8_t *>(plat::pagereserve(size_t(size), &rounded));
        if (!memory) return 0;
        // The copy must come before the release, and takes the old size because that is the
        // smaller one here.
        blockmove(record->address, memory, size_t(record->size));
        plat::pagerelease(record->address, record->length);
        record->address = memory;
        record->length = uint32_t(rounded);
    }
    record->size = size;
    return size;
}

// Tries the cheapest way first: in place, then after compaction, then by moving the contents to a
// new block. The record pointer stays the same throughout, but its address may change, so callers
// must read it again. A zero report quiets size and room errors, not the null and system-block
// ones.
int32_t resizememblock(memblock *record, int32_t size, int32_t report) {
    if (!record) {
        FATAL(kModule, "resizememblock - NULL pointer\n");
        return 0;
    }
    if (record->flags & MB_BREAK) membreakhandler(record);
    if (record->flags & MB_SYSTEM) {
        FATAL(kModule, "resizememblock - CAN NOT RESIZE SYSTEM BLOCKS\n");
        return 0;
    }
    // Checked before anything changes, because a resize writes a new sentinel and would hide an
    // overrun.
    if (!checkmemsentinel(record)) {
        memreportsentinel("resizememblock", record);
        return 0;
    }
    MemHold hold;
    if ((record->flags & MB_CLASS) == MB_VMM) return resizevmm(record, size, report);

    memclass *c = memclassof(record->flags);
    if (size < -1) {
        if (report)
            FATAL(kModule, "resizemem - INVALID SIZE REQUESTED\nrequested: %d available: %d\n",
                  size, safemaxfreemem());
        return 0;
    }
    int64_t room = roominplace(c, record);
    if (size == -1) // how large the block could grow where it stands
        return memclamp32(room - c->sentinel);

    const uint32_t mask = memmask(c, record->flags);
    // Size plus sentinel, rounded up to the alignment: 100 bytes with a 4-byte sentinel and a mask
    // of 15 need 112.
    const int64_t needed = (int64_t(size) + c->sentinel + mask) & ~int64_t(mask);
    auto fits = [&] { return needed <= room; };
    auto settle = [&] {
        record->length = uint32_t(needed);
        record->size = size;
        if (c->sentinel) setmemsentinel(record);
        return size;
    };
    if (fits()) return settle();

    if (memcompaction) {
        // Pushing the later blocks up widens the gap behind this one, which itself stays put.
        if (record->next && memmovable(record->next) && compactmemup(c->high, record)) {
            room = roominplace(c, record);
            if (fits()) return settle();
        }
        // Here the block itself may slide down while its successor stays, so the room is measured
        // again from the new address.
        if (memmovable(record) && record->next && compactmemdown(c->low, record->next)) {
            room = roominplace(c, record);
            if (fits()) return settle();
        }
    }

    // Move it: a fresh block of the new size in the same class takes its place. The block must
    // not be purged as cache to make that room.
    const uint32_t keep = record->flags;
    memsetflags(record, record->flags & ~(MB_CACHED | MB_CACHELEVEL));
    memblock *fresh = needed <= INT32_MAX
                          ? reservemem("RESIZE", size, keep & (MB_CLASS | MB_ALIGN2 | MB_HIGH), 0)
                          : nullptr;
    memsetflags(record, keep);
    if (fresh) {
        blockmove(record->address, fresh->address, size_t(std::min(record->size, size)));
        memunlink(record);
        // Read after the old record is unlinked: had that been the new block's predecessor, the
        // link would lead to a record no longer in the list.
        memblock *prev = fresh->prev;
        memunlink(fresh);
        memlinkafter(record, prev);
        record->address = fresh->address;
        record->length = fresh->length;
        record->size = size;
        fresh->address = nullptr;
        putmemblock(fresh);
        if (c->sentinel) setmemsentinel(record);
        return size;
    }
    if (report)
        FATAL(kModule, "resizememblock - NO ROOM TO RESIZE\nrequested: %d available: %d\n",
              int32_t(std::min<int64_t>(needed, INT32_MAX)), memclamp32(room));
    return 0;
}

int32_t resizemem(void *address, int32_t size) {
    MemHold hold;
    return resizememblock(findmemblock(address, 1), size, 1);
}

int32_t resizemem0(void *address, int32_t size) {
    // Held across lookup and resize, so the block found cannot be moved or purged by another
    // thread in between.
    MemHold hold;
    memblock *r = findmemblock(address, 0);
    return r ? resizememblock(r, size, 0) : 0;
}

int32_t resizememblockr(memblock *record, int32_t size) {
    return resizememblock(record, size, 1);
}
int32_t resizememblock0(memblock *record, int32_t size) {
    return resizememblock(record, size, 0);
}
