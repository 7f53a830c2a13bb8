// Shared by the memory manager's files (memory, memcache, memresize, memclass); not for callers.
#pragma once

#include "lib/sys/memory.h"
#include "lib/sys/thread.h"

// Holds the manager's lock for a scope. The lock is re-entrant: a reservation may purge cached
// blocks, a resize may reserve.
struct MemHold {
    MemHold() { lockmemman(); }
    ~MemHold() { unlockmemman(); }
    MemHold(const MemHold &) = delete;
    MemHold &operator=(const MemHold &) = delete;
};

inline uintptr_t memaddr(const memblock *r) {
    return reinterpret_cast<uintptr_t>(r->address);
}
inline uintptr_t memend(const memblock *r) {
    return memaddr(r) + r->length;
}
inline memclass *memclassof(uint32_t flags) {
    return &memclasses[(flags & MB_CLASS) >> 8];
}
inline bool memmovable(const memblock *r) {
    return !(r->flags & MB_SYSTEM) && (r->flags & (MB_CACHED | MB_MOVABLE));
}
// The alignment mask a block of these flags uses in its class.
inline uint32_t memmask(const memclass *c, uint32_t flags) {
    return (flags & MB_ALIGN2) ? c->highalign : c->lowalign;
}

// The part of a requested name after the last '\\', '/' or ':'.
const char *memnamepart(const char *name);
bool memnameequal(const memblock *r, const char *namepart);
void memsetname(memblock *r, const char *text);
// Bytes still to be had from the system (the page-file figure: free memory plus free swap).
int64_t mempagefileavail();
int32_t memclamp32(int64_t value);

void memlinkafter(memblock *r, memblock *after);
void memlinkbefore(memblock *r, memblock *before);
void memunlink(memblock *r);
// Changes a linked block's flags, keeping its class's count of movable blocks.
void memsetflags(memblock *r, uint32_t flags);
// Counts a class's movable blocks afresh (after whole runs of records changed hands).
void memcountmovables(memclass *c);
// Moves a block's bytes to a new start.
void memslide(memblock *r, uintptr_t to);
// Reports a broken sentinel for the named function; the caller then fails.
void memreportsentinel(const char *function, const memblock *r);
// Reservations made since the block was: its age in the cache.
uint32_t memage(const memblock *r);
