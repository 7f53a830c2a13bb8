// Memory classes that span several areas: extending, joining, releasing and dropping areas.
#include "lib/sys/fatal.h"
#include "lib/sys/meminternal.h"

#include <cstdio>
#include <cstring>

static const char kModule[] = "lib/sys/memclass";

uint8_t *memclassusedtop(uint32_t flags) {
    MemHold hold;
    const memclass *c = memclassof(flags);
    if (!c->low) return nullptr;
    // In an empty class this is the lower boundary, so the result is the class's start. A GAP
    // record counts as used.
    const memblock *top = c->high->prev;
    return reinterpret_cast<uint8_t *>(memend(top));
}

uint32_t freememclassflags() {
    MemHold hold;
    if (!memclasses[0].low) return 0;
    // Class n has the flag value n << 8: with 0 and 1 in use and 2 free the result is 0x200. Zero
    // belongs to class 0, so it can stand for no free class.
    for (uint32_t i = 1; i < MEMCLASSES; ++i)
        if (!memclasses[i].low) return i << 8;
    return 0;
}

// The upper boundary's name for a class name: "HIGH " and the name padded to 7.
static void highname(memblock *r, const char *name) {
    char text[MEMNAMELEN + 1];
    std::snprintf(text, sizeof text, "HIGH %-7s", name ? name : "");
    memsetname(r, text);
}

// Turns the class's current upper boundary into a gap record reaching up to start.
static int32_t opengap(memclass *c, uintptr_t start) {
    memblock *gap = c->high;
    const int64_t hole = int64_t(start) - int64_t(memaddr(gap));
    memsetname(gap, "GAP");
    // The hole becomes the record's own length. Free space is measured between records, so the
    // hole is not handed out: 0x8000 to 0x9000 gives a length of 0x1000.
    gap->length = uint32_t(hole);
    return int32_t(hole);
}

// Returns the bytes skipped between the old end and start, 0 when they touch, -1 when refused.
int32_t extendmemclass(const char *name, uint32_t flags, void *start, void *end) {
    MemHold hold;
    memclass *c = memclassof(flags);
    const auto s = reinterpret_cast<uintptr_t>(start);
    if (!c->low || s < memaddr(c->high) || end < start) return -1;
    // Taken before opengap changes the class, so an empty pool leaves it as it was.
    memblock *hi = getmemblock();
    if (!hi) return -1; // the record pool is empty (reported)
    const int32_t hole = opengap(c, s);
    highname(hi, name);
    hi->address = static_cast<uint8_t *>(end);
    hi->flags = (flags & MB_CLASS) | MB_SYSTEM | MB_HIGH;
    memlinkafter(hi, c->high);
    c->high = hi;
    return hole;
}

int32_t joinmemclass(uint32_t flags, uint32_t joinflags) {
    MemHold hold;
    memclass *c = memclassof(flags);
    memclass *j = memclassof(joinflags);
    if (c == j || !j->low) return -1;
    if (c->low && memaddr(j->low) < memaddr(c->high)) return -1;
    const uint32_t cls = flags & MB_CLASS;
    // memclassof reads the class from a record's flags, so the records are relabelled before they
    // change lists.
    for (memblock *r = j->low; r; r = r->next)
        r->flags = (r->flags & ~MB_CLASS) | cls;
    if (!c->low) {
        *c = *j;
        *j = memclass{};
        memcountmovables(c);
        return 0;
    }
    const int32_t hole = opengap(c, memaddr(j->low));
    memblock *first = j->low->next;
    // putmemblock wipes the record, hence first is fetched beforehand.
    putmemblock(j->low);
    c->high->next = first;
    first->prev = c->high;
    c->high = j->high;
    *j = memclass{};
    // The records moved without memlinkafter, so its counting was bypassed.
    memcountmovables(c);
    return hole;
}

// The area is built as class flags, then handed to class joinflags; a successful join leaves flags
// free again.
memclass *createjoinedmemclass(const char *name, uint32_t joinflags, uint32_t flags, void *low,
                               void *high, uint32_t lowalign, uint32_t highalign, uint32_t overflow,
                               uint32_t sentinel) {
    MemHold hold;
    creatememclass(name, flags, low, high, lowalign, highalign, overflow, sentinel);
    joinmemclass(joinflags, flags);
    return memclassof(joinflags);
}

static void dropclass(memclass *c) {
    for (memblock *r = c->low, *next; r; r = next) {
        next = r->next;
        putmemblock(r);
    }
    *c = memclass{};
}

// The record below the upper boundary becomes the upper boundary.
static void lowerhigh(memclass *c, memblock *r) {
    memblock *old = c->high;
    memsetname(r, old->name);
    // r may have been a movable block; its flags are overwritten directly, hence the recount
    // below.
    r->flags = (old->flags & MB_CLASS) | MB_SYSTEM | MB_HIGH;
    // With length 0 the class now ends where r began, so r's own bytes leave it too.
    r->length = 0;
    r->size = 0;
    r->next = nullptr;
    c->high = r;
    putmemblock(old);
    memcountmovables(c);
}

int32_t unlinkmemclassarea(uint32_t flags, void *address) {
    MemHold hold;
    memclass *c = memclassof(flags);
    const auto a = reinterpret_cast<uintptr_t>(address);
    memblock *r = c->low;
    while (r && r != c->high && memend(r) != a)
        r = r->next;
    if (!r || r == c->high) {
        FATAL(kModule, "unlinkmemclassarea - Release Memory Not Found\n");
        return 0;
    }
    memblock *above = r->next;
    const int32_t freebytes = memclamp32(int64_t(memaddr(above)) - int64_t(a));
    if (above == c->high) {
        if (r == c->low)
            dropclass(c);
        else
            lowerhigh(c, r);
        return freebytes;
    }
    // Merges two gaps over the area released: 0x2000-0x3000 below and 0x4000-0x5000 above become
    // one of length 0x3000, and 0x1000 is returned.
    r->length = uint32_t(memend(above) - memaddr(r));
    memunlink(above);
    putmemblock(above);
    return freebytes;
}

// Steps down by one record, not a whole area. -1 is the end mark because 0 is a possible distance.
int32_t droptopmemclassarea(uint32_t flags) {
    MemHold hold;
    memclass *c = memclassof(flags);
    if (!c->low) return -1;
    memblock *below = c->high->prev;
    const int32_t dropped = memclamp32(int64_t(memaddr(c->high)) - int64_t(memaddr(below)));
    if (below == c->low)
        dropclass(c);
    else
        lowerhigh(c, below);
    return dropped;
}

void deletememclass(uint32_t flags) {
    MemHold hold;
    // Each call removes one record or drops the class, so the loop ends.
    while (droptopmemclassarea(flags) != -1) {
    }
}
