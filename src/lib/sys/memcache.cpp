// The memory manager's compaction and cache.
#include "lib/sys/blockcopy.h"
#include "lib/sys/fatal.h"
#include "lib/sys/meminternal.h"

#include <cstring>

static const char kModule[] = "lib/sys/memcache";

// The full length moves, not just the size asked for, so a sentinel at address + size travels
// along. List links stay as they are; a caller that carries the block past a neighbour relinks it.
void memslide(memblock *r, uintptr_t to) {
    auto *target = reinterpret_cast<uint8_t *>(to);
    blockmove(r->address, target, r->length);
    r->address = target;
}

// ---- compaction ----------------------------------------------------------------------------

int32_t compactmemup(memblock *upper, memblock *lower) {
    MemHold hold;
    // A class without a movable or cached block has nothing to shift, so the walk is skipped. This
    // relies on the count kept by memlinkafter, memunlink and memsetflags.
    if (!upper || !lower || memclassof(lower->flags)->movables <= 0) return 0;
    const memclass *c = memclassof(lower->flags);
    int32_t moved = 0;
    memblock *top = upper; // the record above the gap being closed
    // Works from the upper end downwards and stops at the lower boundary, so free space gathers at
    // the low end, where fitlow starts to search.
    while (top != lower && top->prev && top->prev != lower) {
        memblock *below = top->prev;
        if (memaddr(top) <= memend(below)) {
            top = below;
            continue;
        }
        if (memmovable(below)) {
            const uintptr_t to =
                (memaddr(top) - below->length) & ~uintptr_t(memmask(c, below->flags));
            // Rounding down can leave the block where it is. With top at 0x1000, length 0x38 and
            // mask 15, 0xFC8 becomes 0xFC0; a block already there is not copied.
            if (to > memaddr(below)) {
                memslide(below, to);
                moved = 1;
            }
            top = below;
            continue;
        }
        // The nearest movable block further down goes into the top of the gap if it fits.
        memblock *m = below->prev;
        while (m && m != lower && !memmovable(m))
            m = m->prev;
        if (!m || m == lower) break; // nothing below can move
        const uintptr_t gapstart = memend(below);
        const uintptr_t to = (memaddr(top) - m->length) & ~uintptr_t(memmask(c, m->flags));
        // The first test rejects a subtraction that wrapped below zero; the second keeps the block
        // clear of the fixed one under the gap.
        if (memaddr(top) >= m->length && to >= gapstart) {
            // Relinking under top keeps the list in address order, which the gap arithmetic
            // depends on. The rest of the gap is then tried again with m as top.
            memunlink(m);
            memslide(m, to);
            memlinkbefore(m, top);
            moved = 1;
            top = m;
        } else {
            top = below;
        }
    }
    return moved;
}

// Mirror of compactmemup: blocks slide towards lower and free space gathers under upper, where
// fithigh begins. Returns 1 if a block moved, otherwise 0.
int32_t compactmemdown(memblock *lower, memblock *upper) {
    MemHold hold;
    if (!upper || !lower || memclassof(lower->flags)->movables <= 0) return 0;
    const memclass *c = memclassof(lower->flags);
    int32_t moved = 0;
    memblock *bottom = lower; // the record below the gap being closed
    while (bottom != upper && bottom->next && bottom->next != upper) {
        memblock *above = bottom->next;
        if (memaddr(above) <= memend(bottom)) {
            bottom = above;
            continue;
        }
        if (memmovable(above)) {
            const uint32_t mask = memmask(c, above->flags);
            // Rounds up here, away from the block below: an end of 0x1008 with mask 15 gives
            // 0x1010.
            const uintptr_t to = (memend(bottom) + mask) & ~uintptr_t(mask);
            if (to < memaddr(above)) {
                memslide(above, to);
                moved = 1;
            }
            bottom = above;
            continue;
        }
        memblock *m = above->next;
        while (m && m != upper && !memmovable(m))
            m = m->next;
        if (!m || m == upper) break;
        const uint32_t mask = memmask(c, m->flags);
        const uintptr_t to = (memend(bottom) + mask) & ~uintptr_t(mask);
        if (to + m->length <= memaddr(above)) {
            memunlink(m);
            memslide(m, to);
            memlinkafter(m, bottom);
            moved = 1;
            bottom = m;
        } else {
            bottom = above;
        }
    }
    return moved;
}

static bool curcompactable() {
    return curmemclass->low && curmemclass != memclassof(MB_VMM);
}

int32_t safecompactmemup() {
    MemHold hold;
    return curcompactable() ? compactmemup(curmemclass->high, curmemclass->low) : 0;
}

int32_t safecompactmemdown() {
    MemHold hold;
    return curcompactable() ? compactmemdown(curmemclass->low, curmemclass->high) : 0;
}

// ---- cache ---------------------------------------------------------------------------------

void cachememblock(memblock *record, int32_t level) {
    if (!record) {
        FATAL(kModule, "cachememblock - NULL pointer\n");
        return;
    }
    if (record->flags & MB_BREAK) membreakhandler(record);
    if (record->flags & MB_SYSTEM) {
        FATAL(kModule, "cachememblock - CAN NOT CACHE SYSTEM BLOCKS\n");
        return;
    }
    if (!checkmemsentinel(record)) {
        memreportsentinel("cachememblock", record);
        return;
    }
    MemHold hold;
    // Goes through memsetflags because a cached block counts as movable. An earlier level is
    // replaced, and bits of level outside MB_CACHELEVEL are dropped.
    memsetflags(record,
                (record->flags & ~MB_CACHELEVEL) | MB_CACHED | (uint32_t(level) & MB_CACHELEVEL));
}

void cachememblock1(memblock *record) {
    cachememblock(record, 1);
}

void cachemem(void *address) {
    cachememlevel(address, 1);
}

void cachememlevel(void *address, int32_t level) {
    MemHold hold;
    cachememblock(findmemblock(address, 1), level);
}

int32_t freecachedmem(uint32_t flags) {
    MemHold hold;
    const memclass *c = memclassof(flags);
    if (!c->low) return 0;
    // The request's own level bits set the lowest level that may be given up; zero admits every
    // cached block.
    const uint32_t minlevel = flags & MB_CACHELEVEL;
    memblock *victim = nullptr;
    uint32_t bestlevel = 0, bestage = 0;
    for (memblock *r = c->low; r; r = r->next) {
        if ((r->flags & MB_SYSTEM) || !(r->flags & MB_CACHED)) continue;
        const uint32_t level = r->flags & MB_CACHELEVEL;
        if (level < minlevel) continue;
        const uint32_t age = memage(r);
        // Highest level first, then the oldest; on a tie the later block in address order.
        if (!victim || level > bestlevel || (level == bestlevel && age >= bestage)) {
            // Of (level 1, age 50), (level 2, age 3) and (level 2, age 9), the third ends up
            // chosen.
            victim = r;
            bestlevel = level;
            bestage = age;
        }
    }
    if (!victim) return 0;
    purgememblock(victim);
    return 1;
}

int32_t safefreecachedmem(uint32_t flags) {
    return freecachedmem(flags);
}

// Finds without claiming: the block stays cached, so a later reservation may still purge or move
// it.
memblock *findcachedmemblock(const char *name, uint32_t flags) {
    MemHold hold;
    const memclass *c = memclassof(flags);
    const char *part = memnamepart(name);
    for (memblock *r = c->low; r; r = r->next)
        if (!(r->flags & MB_SYSTEM) && (r->flags & MB_CACHED) && memnameequal(r, part)) return r;
    return nullptr;
}

memblock *findcachedmemblock0(const char *name) {
    return findcachedmemblock(name, MB_RAM);
}

// Takes a block out of the cache for use. The result may be a new record at a new address, and the
// old record is then gone.
memblock *claimcachedmemblock(const char *name) {
    MemHold hold;
    memblock *old = findcachedmemblock(name, MB_RAM);
    if (!old) return nullptr;
    // Must come before reservemem, which could otherwise purge or slide this very block while
    // making room.
    memsetflags(old, old->flags & ~(MB_CACHED | MB_CACHELEVEL));
    if (old->flags & MB_MOVABLE) return old;
    // Compaction may have slid it anywhere while it was cached: give it a proper place again.
    const uint32_t flags = old->flags & ~(MB_SYSTEM | MB_SENTINEL | MB_BREAK);
    // Asked quietly, because failure is no loss: the caller then gets the old block, already out
    // of the cache.
    memblock *fresh = reservemem(old->name, old->size, flags, 0);
    if (!fresh) return old;
    blockmove(old->address, fresh->address, size_t(old->size));
    fresh->srcfile = old->srcfile;
    fresh->srcline = old->srcline;
    purgememblock(old);
    return fresh;
}

void *findcachedmem(const char *name) {
    memblock *r = claimcachedmemblock(name);
    return r ? r->address : nullptr;
}
