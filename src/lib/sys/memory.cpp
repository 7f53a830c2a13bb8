/*
 * Hands out named blocks from lists of records, one list per class between two boundary records,
 * with free space being simply the distance between neighbours. The records come from a pool at
 * the start of the heap, so initmemblocks runs before creatememclass. reservemem compacts, looks
 * for a fit, and purges one cached block at a time until the request fits or nothing is left to
 * purge. MB_VMM blocks bypass this and get their own pages. The lists, pool and counters are
 * shared under one re-entrant lock, and each class's count of movable blocks must follow every
 * change of flags or links.
 */
#include "lib/sys/memory.h"

#include "lib/sys/crc16.h"
#include "lib/sys/fatal.h"
#include "lib/sys/machine.h"
#include "lib/sys/meminternal.h"
#include "platform/memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

static const char kModule[] = "lib/sys/memory";

// Null means no heap is running; notstarted, reservemem and restorememman test it.
uint8_t *lowmemadr = nullptr;
uint8_t *highmemadr = nullptr;
memclass memclasses[MEMCLASSES];
// The class that the totals and the safecompact functions work on; start-up sets it back to class
// 0.
memclass *curmemclass = &memclasses[0];
bool memcompaction = true;
// When off, the scan of class 0 after its reservations is saved, and lowestfreemem returns 0.
bool memlowwater = true;

static void nohook4(int32_t, const char *, int32_t, uint32_t) {}
static void nohookrecord(memblock *) {}
static void nohookaddress(const void *) {}

// The hooks start as empty functions, so callers need no null test. The first argument is an
// event: 0 for a request about to be tried, 1, 2 or 4 for a failure.
void (*memreservehook)(int32_t, const char *, int32_t, uint32_t) = nohook4;
void (*mempurgehook)(memblock *) = nohookrecord;
void (*memlookuphook)(const void *) = nohookaddress;
void (*membreakhandler)(memblock *) = membreak;

namespace {

memblock *gfreerecords = nullptr; // the pool's free list, chained through next
int32_t grecords = 0;             // records in the pool
int32_t grecordsused = 0;         // records taken from it
int32_t grecordspeak = 0;         // the most taken at once since the pool was made
uint32_t gcounter = 0;            // reservation counter: the cache's age clock
int32_t glowwater = 0;            // smallest largest gap of class 0 seen
size_t gheaprounded = 0;          // what the system reservation really holds; 0: caller's area
constexpr char kSentinel[4] = {'B', 'E', 'N', 'D'};
// The heaps started so far; read without the lock.
std::atomic<uint32_t> gheapgeneration{0};

} // namespace

// The lock comes from the library's mutex pool on first use.
static mutexrecord *memmutex() {
    static std::atomic<mutexrecord *> slot{nullptr};
    return allocmutexonce(slot);
}

void lockmemman() {
    lockmutex(memmutex());
}

void unlockmemman() {
    unlockmutex(memmutex());
}

mutexrecord *memlockhandle() {
    return memmutex();
}

int32_t memlock(mutexrecord *handle) {
    return lockmutex(handle);
}

void memunlock(mutexrecord *handle) {
    unlockmutex(handle);
}

// ---- helpers -------------------------------------------------------------------------------

// The part of a requested name after the last directory separator or drive colon.
const char *memnamepart(const char *name) {
    if (!name) return "";
    const char *part = name;
    // For C:data/maps/one.bin the result is one.bin, and a trailing separator gives an empty name.
    // The pointer leads into name itself, not a copy.
    for (const char *p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    return part;
}

// Names that agree in their first MEMNAMELEN characters are equal, in line with the cut memsetname
// makes.
bool memnameequal(const memblock *r, const char *namepart) {
    return std::strncmp(r->name, namepart, MEMNAMELEN) == 0;
}

void memsetname(memblock *r, const char *text) {
    std::memset(r->name, 0, sizeof r->name);
    std::memcpy(r->name, text, strnlen(text, MEMNAMELEN));
}

int64_t mempagefileavail() {
    // Capped while still unsigned; a larger value would turn negative in the cast.
    return int64_t(std::min<uint64_t>(printmemorystatus(), uint64_t(INT64_MAX)));
}

int32_t memclamp32(int64_t value) {
    // Negative values become 0 and 5 GB becomes 2147483647, so a count never wraps in its 32-bit
    // result.
    return int32_t(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

uint32_t memage(const memblock *r) {
    // Unsigned subtraction stays right when the counter wraps: serial 0xFFFFFFFE and counter 3
    // give an age of 5.
    return gcounter - r->serial;
}

// ---- pool ----------------------------------------------------------------------------------

// The record pool's size limits, checked before any area is taken.
static bool validblockcount(int32_t count) {
    if (count >= 10 && count <= 1000000) return true;
    FATAL(kModule, "initmemblocks - INVALID NUMBER OF BLOCKS %d\n", count);
    return false;
}

void initmemblocks(memblock *records, int32_t count) {
    if (!validblockcount(count) || !records) return;
    gfreerecords = nullptr;
    grecords = count;
    grecordsused = grecordspeak = 0;
    // Runs backwards so that the free list hands out records[0] first and then goes upwards.
    for (int32_t i = count - 1; i >= 0; --i) {
        std::memset(&records[i], 0, sizeof(memblock));
        records[i].next = gfreerecords;
        gfreerecords = &records[i];
    }
}

// Takes no lock of its own. The record comes back zeroed, which creatememclass relies on for the
// length 0 of its boundaries.
memblock *getmemblock(int32_t report) {
    memblock *r = gfreerecords;
    if (!r) {
        if (report) FATAL(kModule, "getmemblock - NO MEMORY BLOCKS LEFT\n");
        return nullptr;
    }
    gfreerecords = r->next;
    std::memset(r, 0, sizeof *r);
    grecordspeak = std::max(grecordspeak, ++grecordsused);
    return r;
}

// Wipes the record, so the caller has to unlink it and read what it still needs first. The count
// in use drops, the peak stays.
void putmemblock(memblock *record) {
    std::memset(record, 0, sizeof *record);
    record->next = gfreerecords;
    gfreerecords = record;
    --grecordsused;
}

MemRecordCounts memrecordcounts() {
    MemHold hold;
    return {grecords, grecordsused, grecordspeak};
}

// ---- classes -------------------------------------------------------------------------------

static void boundaryname(memblock *r, const char *prefix, const char *classname) {
    char text[MEMNAMELEN + 1];
    std::snprintf(text, sizeof text, "%s%-*s", prefix, int(MEMNAMELEN - std::strlen(prefix)),
                  classname ? classname : "");
    memsetname(r, text);
}

memclass *creatememclass(const char *name, uint32_t flags, void *low, void *high, uint32_t lowalign,
                         uint32_t highalign, uint32_t overflow, uint32_t sentinel) {
    // A class may be laid inside a block of another class, but not at its first byte. A null low,
    // as MB_VMM has, skips the test.
    if (low) {
        for (const memclass &c : memclasses)
            for (memblock *r = c.low; r; r = r->next)
                if (r->address == low && !(r->flags & MB_SYSTEM)) {
                    FATAL(kModule,
                          "creatememclass - MUST NOT CREATE MEMORY CLASS AT START OF MEMMAN "
                          "BLOCK, SHOULD OFFSET INTO BLOCK.\n");
                    return nullptr;
                }
    }
    const uint32_t cls = flags & MB_CLASS;
    memclass *c = memclassof(cls);
    memblock *lo = getmemblock();
    memblock *hi = lo ? getmemblock() : nullptr;
    if (!hi) {
        if (lo) putmemblock(lo);
        return nullptr;
    }
    boundaryname(lo, "LOW ", name);
    lo->address = static_cast<uint8_t *>(low);
    // Both boundaries are system records of length 0. They stand at the ends of the list so that a
    // walk finds a neighbour on either side of a block.
    lo->flags = cls | MB_SYSTEM;
    boundaryname(hi, "HIGH ", name);
    hi->address = static_cast<uint8_t *>(high);
    hi->flags = cls | MB_SYSTEM | MB_HIGH;
    lo->next = hi;
    hi->prev = lo;
    c->low = lo;
    c->high = hi;
    // Powers of two are kept as masks: 16 becomes 15, and 0 stays 0, which leaves addresses
    // unrounded.
    c->lowalign = lowalign ? lowalign - 1 : 0;
    c->highalign = highalign ? highalign - 1 : 0;
    c->overflow = overflow;
    c->sentinel = sentinel;
    return c;
}

// ---- start-up ------------------------------------------------------------------------------

static void clearclasses() {
    for (memclass &c : memclasses)
        c = memclass{};
    curmemclass = &memclasses[0];
    gfreerecords = nullptr;
    grecords = grecordsused = grecordspeak = 0;
}

static void makeclasses(uint8_t *start, uint8_t *end, uint32_t align1, uint32_t align2) {
    // Both ends on the second alignment: blocks fitted from either end then start on theirs.
    const uintptr_t a = (reinterpret_cast<uintptr_t>(start) + align2 - 1) & ~uintptr_t(align2 - 1);
    const uintptr_t e = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(align2 - 1);
    creatememclass("MB_RAM", MB_RAM, reinterpret_cast<uint8_t *>(a), reinterpret_cast<uint8_t *>(e),
                   align1, align2, 0, sizeof kSentinel);
    const uint32_t page = uint32_t(plat::pagesize());
    // With null bounds these two records merely anchor the list, as the blocks get their addresses
    // from the platform.
    creatememclass("MB_VMM", MB_VMM, nullptr, nullptr, page, page, 0, 0);
    gheapgeneration.fetch_add(1, std::memory_order_relaxed);
}

// A second start without restorememman is refused (it would lose the running heap).
static bool notstarted() {
    if (!lowmemadr) return true;
    FATAL(kModule, "initmemman - ATTEMPT TO INITIALIZE MEMORY MANAGER TWICE\nCALL "
                   "restorememman() OR SET lowmemadr=0 BEFORE SECOND INIT\n");
    return false;
}

int32_t initmemman(int32_t blocks, int32_t size, int32_t reserve) {
    MemHold hold;
    // Both refusals come before the page reservation, so a running heap is left untouched.
    if (!notstarted() || !validblockcount(blocks)) return 0;
    int64_t heap = (mempagefileavail() - reserve) & ~int64_t(15);
    // size can only lower the figure, and 0 or less means no cap. 1000003 is rounded down to
    // 1000000.
    if (size > 0 && size < heap) heap = size & ~int32_t(15);
    heap = std::min(heap, MEMHEAPLIMIT);
    const int64_t pool = int64_t(std::max(blocks, 0)) * int64_t(sizeof(memblock));
    uint8_t *base = nullptr;
    size_t rounded = 0;
    for (;;) {
        // The records are carved from the same reservation, so the heap must exceed the pool by
        // more than 64 bytes.
        if (heap < MEMHEAPSTEP || heap <= pool + 64) {
            FATAL(kModule, "initmem - INSUFFICIENT MEMORY TO CONTINUE\n");
            return 0;
        }
        base = static_cast<uint8_t *>(plat::pagereserve(size_t(heap), &rounded));
        if (base) break;
        // The platform may refuse a single reservation this large, so smaller heaps are tried
        // until one succeeds or the lower limit ends it.
        heap -= MEMHEAPSTEP;
    }
    // Has to precede initmemblocks, because it also empties the pool.
    clearclasses();
    lowmemadr = base;
    highmemadr = base + heap;
    // Kept for restorememman: the release is given the size really reserved, which can exceed
    // heap.
    gheaprounded = rounded;
    initmemblocks(reinterpret_cast<memblock *>(base), blocks);
    makeclasses(base + pool, highmemadr, 16, 16);
    glowwater = int32_t(heap);
    return int32_t(heap);
}

int32_t initmemmansize(int32_t blocks, int32_t size) {
    return initmemman(blocks, size, 0);
}

int32_t initmemmanreserve(int32_t blocks, int32_t reserve) {
    return initmemman(blocks, 0, reserve);
}

int32_t initmemauto(int32_t blocks) {
    const int64_t size = std::clamp<uint64_t>(usablephysmem(), MEMAUTOMIN, MEMAUTOMAX);
    return initmemman(blocks, int32_t(size), 0);
}

int32_t initmemmanadr(int32_t blocks, void *address, int32_t length) {
    MemHold hold;
    if (!validblockcount(blocks)) return 0;
    const int64_t pool = int64_t(blocks) * int64_t(sizeof(memblock));
    if (!address || pool + 64 > length) {
        FATAL(kModule, "initmemmanadr - INSUFFICIENT MEMORY TO INITIALIZE MEMORY MANAGER\n");
        return 0;
    }
    if (!notstarted()) return 0;
    clearclasses();
    auto *base = static_cast<uint8_t *>(address);
    lowmemadr = base;
    highmemadr = base + length;
    // Zero marks the area as the caller's, and restorememman will not release it.
    gheaprounded = 0;
    initmemblocks(reinterpret_cast<memblock *>(base), blocks);
    // Ordinary blocks here get 8-byte alignment and MB_ALIGN2 ones 32, where initmemman uses 16
    // for both.
    makeclasses(base + pool, highmemadr, 8, 32);
    glowwater = length;
    return length;
}

void restorememman() {
    MemHold hold;
    if (!lowmemadr) return;
    // Blocks of the system class are separate reservations: give them back too.
    const memclass &vmm = *memclassof(MB_VMM);
    // Has to run before the heap is released, because these records lie in the pool at its start.
    if (vmm.low)
        for (memblock *r = vmm.low->next; r && r != vmm.high; r = r->next)
            plat::pagerelease(r->address, r->length);
    if (gheaprounded) plat::pagerelease(lowmemadr, gheaprounded);
    gheaprounded = 0;
    lowmemadr = nullptr;
    highmemadr = nullptr;
    clearclasses();
}

// Goes up at each start and not at restorememman, so a changed value means a new heap.
uint32_t memheapgeneration() {
    return gheapgeneration.load(std::memory_order_relaxed);
}

// ---- reserving -----------------------------------------------------------------------------

static void fillrecord(memblock *r, uint8_t *address, const char *namepart, uint32_t length,
                       int32_t size, uint32_t flags) {
    r->address = address;
    memsetname(r, namepart);
    r->length = length;
    r->size = size;
    // These bits belong to the manager: a caller's flags cannot make a system block or claim a
    // sentinel that was not written.
    r->flags = flags & ~(MB_SYSTEM | MB_SENTINEL | MB_BREAK);
    // Each reservation moves the clock on by one, so the block just made has age 1.
    r->serial = gcounter++;
    r->srcfile = calledfromfile ? calledfromfile : errorfile;
    r->srcline = uint32_t(calledfromfile ? calledfromline : errorline);
}

// The flags must be set before linking, since they decide whether and in which class the block is
// counted. after must not be null.
void memlinkafter(memblock *r, memblock *after) {
    if (memmovable(r)) ++memclassof(r->flags)->movables;
    r->prev = after;
    r->next = after->next;
    if (after->next) after->next->prev = r;
    after->next = r;
}

void memlinkbefore(memblock *r, memblock *before) {
    memlinkafter(r, before->prev);
}

// Uses the flags to undo what memlinkafter counted, so in between they may change only through
// memsetflags or with a recount.
void memunlink(memblock *r) {
    if (memmovable(r)) --memclassof(r->flags)->movables;
    if (r->prev) r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
    r->next = r->prev = nullptr;
}

void memsetflags(memblock *r, uint32_t flags) {
    // The class is looked up once, so old and new flags must name the same one. Taking the block
    // out of the count and back in covers each change between fixed, movable and cached.
    memclass *c = memclassof(r->flags);
    if (memmovable(r)) --c->movables;
    r->flags = flags;
    if (memmovable(r)) ++c->movables;
}

void memcountmovables(memclass *c) {
    c->movables = 0;
    for (const memblock *r = c->low; r; r = r->next)
        if (memmovable(r)) ++c->movables;
}

// First fit from the low end: the start for the block and the record it goes before.
static uintptr_t fitlow(const memclass *c, uint32_t needed, bool align2, memblock **before) {
    const uintptr_t amask = c->highalign;
    uintptr_t start = memend(c->low);
    for (memblock *r = c->low->next; r; r = r->next) {
        if (align2) start = (start + amask) & ~amask;
        // Comparing first keeps the unsigned subtraction from wrapping. After a block ending at
        // 0x1048, mask 31 moves start to 0x1060; with the next record at 0x1100 there are 0xA0
        // bytes, enough for 0x40.
        if (memaddr(r) >= start && memaddr(r) - start >= needed) {
            *before = r;
            return start;
        }
        // max keeps start from going back when rounding has already carried it past the end of a
        // small block.
        start = std::max(start, memend(r));
        if (r == c->high) break;
    }
    return 0;
}

// First fit from the high end: the start for the block and the record it goes after.
static uintptr_t fithigh(const memclass *c, uint32_t needed, bool align2, memblock **after) {
    const uintptr_t amask = c->highalign;
    uintptr_t end = memaddr(c->high);
    for (memblock *r = c->high->prev; r; r = r->prev) {
        uintptr_t rend = memend(r);
        if (align2) {
            // Rounding end down is enough because needed is a multiple of the same alignment:
            // 0x2010 becomes 0x2000, and 0x40 bytes start at 0x1FC0.
            end &= ~amask;
            rend = (rend + amask) & ~amask;
        }
        if (end >= rend && end - rend >= needed) {
            *after = r;
            return end - needed;
        }
        end = std::min(end, memaddr(r));
        if (r == c->low) break;
    }
    return 0;
}

static memblock *failreserve(int32_t report, int32_t event, const char *name, int32_t size,
                             uint32_t flags) {
    if (report) memreservehook(event, name, size, flags);
    return nullptr;
}

// Places a block at the low end, or with MB_HIGH at the high end, and returns its record. With
// report 0, failure gives null without FATAL.
memblock *reservemem(const char *name, int32_t size, uint32_t flags, int32_t report) {
    MemHold hold;
    if (!lowmemadr) {
        if (report) {
            memreservehook(1, name, size, flags);
            FATAL(kModule, "reservemem - MEMORY MANAGER NOT INITIALIZED\nrequested: %d\n", size);
        }
        return nullptr;
    }
    if (size <= 0) {
        if (report) {
            memreservehook(1, name, size, flags);
            FATAL(kModule, "reservemem - INVALID SIZE REQUESTED\nrequested: %d available: %d\n",
                  size, safemaxfreemem());
        }
        return nullptr;
    }
    if (!name || !*name) {
        if (report) {
            memreservehook(1, name, size, flags);
            FATAL(kModule, "reservemem - NAME NOT SPECIFIED.\nrequested: %d\n", size);
        }
        return nullptr;
    }
    // Sent for quiet requests too, once the arguments have passed.
    memreservehook(0, name, size, flags);
    const char *part = memnamepart(name);
    memclass *c = memclassof(flags);
    if (!c->low) {
        if (report) {
            failreserve(report, 2, name, size, flags);
            FATAL(kModule, "reservemem - INVALID TYPE FLAGS (%04x)\n", flags);
        }
        return nullptr;
    }
    // The lower boundary carries MB_SYSTEM from creation on; without it the records have been
    // overwritten.
    if (!(c->low->flags & MB_SYSTEM)) {
        if (report) {
            failreserve(report, 4, name, size, flags);
            FATAL(kModule,
                  "reservemem - MEMORY MANAGER BLOCKS CORRUPTED\nrequested: %d. type %x. should be "
                  "%x\n",
                  size, c->low->flags & 0xF000, MB_SYSTEM);
        }
        return nullptr;
    }
    const uint32_t mask = memmask(c, flags);
    // 64-bit sums keep a size near the 32-bit limit from overflowing. Size 100 with sentinel 4 and
    // mask 15 gives 119, rounded down to 112.
    const int64_t wanted = (int64_t(size) + c->sentinel + mask) & ~int64_t(mask);
    if (wanted > std::numeric_limits<int32_t>::max()) {
        // Beyond any heap this manager can hold: simply no room.
        ++failedreservations;
        if (report) {
            failreserve(report, 1, name, size, flags);
            FATAL(kModule,
                  "reservemem - OUT OF MEMORY\nrequested '%s': %d\navailable: %d. type %04lx "
                  "MB_LOW\n",
                  part, size, maxfreemem(flags), (unsigned long)flags);
        }
        return nullptr;
    }
    const uint32_t needed = uint32_t(wanted);

    if ((flags & MB_CLASS) == MB_VMM) {
        // The record is taken first, so that no pages are reserved that nothing would track.
        memblock *r = getmemblock(report);
        if (!r) return failreserve(report, 1, name, size, flags);
        size_t rounded = 0;
        void *memory = plat::pagereserve(needed, &rounded);
        if (!memory) {
            putmemblock(r);
            return nullptr;
        }
        // length holds the rounded size, which plat::pagerelease is given later; size keeps what
        // was asked for.
        fillrecord(r, static_cast<uint8_t *>(memory), part, uint32_t(rounded), size, flags);
        // Newest first behind the lower boundary, so this list is not kept in address order.
        memlinkafter(r, c->low);
        return r;
    }

    const bool high = flags & MB_HIGH;
    const bool align2 = flags & MB_ALIGN2;
    for (;;) {
        // Movable blocks are packed towards the opposite end, which opens room where this block
        // will go. A movable request is fitted into the gaps as they are.
        if (memcompaction && !(flags & MB_MOVABLE)) {
            if (high)
                compactmemdown(c->low, c->high);
            else
                compactmemup(c->high, c->low);
        }
        memblock *at = nullptr;
        const uintptr_t start =
            high ? fithigh(c, needed, align2, &at) : fitlow(c, needed, align2, &at);
        if (at) {
            // Out of records: a quiet request is refused, a reported one ends the program.
            memblock *r = getmemblock(report);
            if (!r) return failreserve(report, 1, name, size, flags);
            fillrecord(r, reinterpret_cast<uint8_t *>(start), part, needed, size, flags);
            if (high)
                memlinkafter(r, at);
            else
                memlinkbefore(r, at);
            // Comes after fillrecord, which clears MB_SENTINEL and sets the address and size used
            // here.
            if (c->sentinel) setmemsentinel(r);
            if (memlowwater && c == &memclasses[0]) glowwater = std::min(glowwater, maxfreemem(0));
            return r;
        }
        // One block is purged per pass and the fit tried again, which spares the rest of the
        // cache. The loop ends when no cached block at or above the requested level is left.
        if (!freecachedmem(flags)) break;
    }
    ++failedreservations;
    if (report) {
        failreserve(report, 1, name, size, flags);
        if (high)
            FATAL(kModule,
                  "reservemem - OUT OF MEMORY\nrequested '%s': %d available: %d. type %04lx "
                  "MB_HIGH\n",
                  part, size, maxfreemem(flags), (unsigned long)flags);
        else
            FATAL(kModule,
                  "reservemem - OUT OF MEMORY\nrequested '%s': %d\navailable: %d. type %04lx "
                  "MB_LOW\n",
                  part, size, maxfreemem(flags), (unsigned long)flags);
    }
    return nullptr;
}

memblock *safereservememx(const char *name, int32_t size, uint32_t flags, int32_t report) {
    MemHold hold;
    return reservemem(name, size, flags, report);
}

// The bare address suits blocks that stay put; for a movable block keep the record, whose address
// follows it.
void *safereservememxa(const char *name, int32_t size, uint32_t flags, int32_t report) {
    memblock *r = safereservememx(name, size, flags, report);
    return r ? r->address : nullptr;
}

void *safereservemem(const char *name, int32_t size, uint32_t flags) {
    return safereservememxa(name, size, flags, 1);
}

void *safereservemem0(const char *name, int32_t size, uint32_t flags) {
    return safereservememxa(name, size, flags, 0);
}

memblock *safereservememblockr(const char *name, int32_t size, uint32_t flags) {
    return safereservememx(name, size, flags, 1);
}

// Quiet, unlike safereservemem; the form that reports is safereservememblockr.
memblock *safereservememblock(const char *name, int32_t size, uint32_t flags) {
    return safereservememx(name, size, flags, 0);
}

// ---- releasing -----------------------------------------------------------------------------

void memreportsentinel(const char *function, const memblock *r) {
    FATAL(kModule, "%s - SENTINEL CORRUPTED.  BLOCK '%s' @ %lx, LENGTH %ld\n", function, r->name,
          (unsigned long)memaddr(r), (long)r->size);
}

void purgememblock(memblock *record) {
    MemHold hold;
    if (!record) return;
    // The hook sees the record whole, before the checks and even when they refuse it.
    mempurgehook(record);
    if (record->flags & MB_BREAK) membreakhandler(record);
    if (record->flags & MB_SYSTEM) {
        FATAL(kModule, "purgememblock - CAN NOT PURGE SYSTEM BLOCKS\n");
        return;
    }
    if (!record->address) {
        FATAL(kModule, "purgememblock - MEM BLOCK POINTS TO NULL MEMORY ADDRESS\n");
        return;
    }
    // A block with a damaged end stays in the list and is reported instead of released.
    if (!checkmemsentinel(record)) {
        memreportsentinel("purgememblock", record);
        return;
    }
    memunlink(record);
    // Must come before putmemblock wipes address and length. Outside MB_VMM no memory is returned:
    // leaving the list is what makes the space free.
    if ((record->flags & MB_CLASS) == MB_VMM) plat::pagerelease(record->address, record->length);
    record->address = nullptr;
    putmemblock(record);
}

void safepurgememblock(memblock *record) {
    MemHold hold;
    purgememblock(record);
}

void purgemem(void *address) {
    // Looked up under the lock as well: another thread could purge the block in between.
    MemHold hold;
    purgememblock(findmemblock(address, 1));
}

void purgememblockabove(memblock *record) {
    if (!record) return;
    MemHold hold;
    // Stops at MB_HIGH, which the upper boundary, GAP records and blocks reserved from the high
    // end carry.
    while (record->next && !(record->next->flags & MB_HIGH)) {
        // purgememblock unlinks r, so record->next is a different record in the next round.
        memblock *r = record->next;
        if (r->flags & MB_SYSTEM) break;
        purgememblock(r);
    }
}

void purgememabove(void *address) {
    MemHold hold;
    purgememblockabove(findmemblock(address, 1));
}

// ---- lookups -------------------------------------------------------------------------------

memblock *findmemblock(const void *address, int32_t report) {
    MemHold hold;
    // Null yields null with no report, even with report set.
    if (!address) return nullptr;
    memlookuphook(address);
    // An exact start is wanted, and system records are skipped because the lower boundary can
    // share its address with the first block.
    for (const memclass &c : memclasses)
        for (memblock *r = c.low; r; r = r->next)
            if (r->address == address && !(r->flags & MB_SYSTEM)) return r;
    memlookuphook(address);
    if (report) FATAL(kModule, "findmemblock - BLOCK NOT FOUND (%p)\n", address);
    return nullptr;
}

memblock *findmemblockr(const void *address) {
    return findmemblock(address, 1);
}

memblock *findcontainingmemblock(const void *address, int32_t report) {
    MemHold hold;
    // The test below uses size, not length: a block of 100 bytes at 0x1000 contains 0x1063 but not
    // 0x1064, where a sentinel would start.
    const auto a = reinterpret_cast<uintptr_t>(address);
    if (a)
        for (const memclass &c : memclasses)
            for (memblock *r = c.low; r; r = r->next)
                if (!(r->flags & MB_SYSTEM) && a >= memaddr(r) &&
                    a - memaddr(r) < uintptr_t(r->size))
                    return r;
    if (report) FATAL(kModule, "findcontainingmemblock - BLOCK NOT FOUND (%p)\n", address);
    return nullptr;
}

memblock *findcontainingmemblockr(const void *address) {
    return findcontainingmemblock(address, 1);
}

memblock *findcontainingmemblock0(const void *address) {
    return findcontainingmemblock(address, 0);
}

memblock *findnamedmemblock(const char *name, uint32_t flags) {
    MemHold hold;
    const memclass *c = memclassof(flags);
    const char *part = memnamepart(name);
    for (memblock *r = c->low; r; r = r->next)
        if (!(r->flags & MB_SYSTEM) && memnameequal(r, part)) return r;
    return nullptr;
}

void *findnamedmem(const char *name) {
    memblock *r = findnamedmemblock(name, MB_RAM);
    return r ? r->address : nullptr;
}

int32_t memblocksize(const void *address) {
    MemHold hold;
    memblock *r = findmemblock(address, 1);
    return r ? r->size : 0;
}

void *memblockaddr(const memblock *record) {
    return record ? record->address : nullptr;
}
int32_t memblocklength(const memblock *record) {
    return record ? record->size : 0;
}
const char *memblockname(const memblock *record) {
    return record ? record->name : "";
}
uint32_t memblockflags(const memblock *record) {
    return record ? record->flags : 0;
}

// From here on compaction may slide the block, so its address has to be read from the record each
// time.
void unfixmemblock(memblock *record) {
    MemHold hold;
    if (record && !(record->flags & MB_SYSTEM)) memsetflags(record, record->flags | MB_MOVABLE);
}

// Clears MB_MOVABLE alone; a block that is cached stays open to compaction.
void fixmemblock(memblock *record) {
    MemHold hold;
    if (record && !(record->flags & MB_SYSTEM)) memsetflags(record, record->flags & ~MB_MOVABLE);
}

// ---- free space ----------------------------------------------------------------------------

static int64_t gapabove(const memblock *r) {
    // The last record has nothing above it. Overlapping neighbours give a negative value, which
    // callers treat as no space.
    return r->next ? int64_t(memaddr(r->next)) - int64_t(memend(r)) : 0;
}

int32_t maxfreemem(uint32_t flags) {
    MemHold hold;
    if ((flags & MB_CLASS) == MB_VMM) return memclamp32(mempagefileavail());
    const memclass *c = memclassof(flags);
    if (!c->low) return 0;
    int64_t best = 0;
    for (const memblock *r = c->low; r && r != c->high; r = r->next)
        best = std::max(best, gapabove(r));
    // The sentinel comes off because a request has to fit it in: a gap of 256 with sentinel 4
    // gives 252. A gap smaller than the sentinel gives 0.
    return memclamp32(best - c->sentinel);
}

int32_t safemaxfreemem() {
    return safemaxfreememf(MB_RAM);
}

int32_t safemaxfreememf(uint32_t flags) {
    MemHold hold;
    return maxfreemem(flags);
}

int32_t lowestfreemem() {
    MemHold hold;
    if (!memlowwater) return 0;
    glowwater = std::min(glowwater, maxfreemem(0));
    return glowwater;
}

static bool curvmm() {
    return curmemclass == memclassof(MB_VMM);
}

static int32_t classtotal(bool (*pick)(const memblock *)) {
    MemHold hold;
    const memclass *c = curmemclass;
    if (!c->low || curvmm()) return 0;
    // Sums length, so sentinels and alignment padding are part of the totals.
    int64_t total = 0;
    for (const memblock *r = c->low; r; r = r->next)
        if (!(r->flags & MB_SYSTEM) && pick(r)) total += r->length;
    return memclamp32(total);
}

int32_t ordinarymemtotal() {
    return classtotal([](const memblock *r) { return !(r->flags & (MB_CACHED | MB_MOVABLE)); });
}

// A block both movable and cached is counted here and in cachedmemtotal, so the totals can
// overlap.
int32_t movablememtotal() {
    return classtotal([](const memblock *r) { return (r->flags & MB_MOVABLE) != 0; });
}

int32_t cachedmemtotal() {
    return classtotal([](const memblock *r) { return (r->flags & MB_CACHED) != 0; });
}

int32_t totalfreemem() {
    MemHold hold;
    if (curvmm()) return memclamp32(mempagefileavail());
    const memclass *c = curmemclass;
    if (!c->low) return 0;
    int64_t total = 0;
    // GAP records span their holes, so memory outside the class is not counted as free.
    for (const memblock *r = c->low; r && r != c->high; r = r->next)
        total += std::max<int64_t>(0, gapabove(r));
    return memclamp32(total);
}

int32_t maxreclaimablemem(uint32_t flags) {
    MemHold hold;
    const memclass *c = memclassof(flags);
    if (!c->low || c == memclassof(MB_VMM)) return 0;
    // run adds up neighbouring gaps and cached blocks until a block in use breaks it. Gap 32,
    // cached 64, gap 16, used block, gap 80 gives runs of 112 and 80, so 112.
    int64_t run = 0, best = 0;
    for (const memblock *r = c->low; r && r != c->high; r = r->next) {
        if (r != c->low) {
            if (!(r->flags & MB_SYSTEM) && (r->flags & MB_CACHED))
                run += r->length;
            else
                run = 0;
        }
        run += std::max<int64_t>(0, gapabove(r));
        best = std::max(best, run);
    }
    return memclamp32(best);
}

// ---- sentinels, breaks, validation ---------------------------------------------------------

void setmemsentinel(memblock *record) {
    MemHold hold;
    record->flags |= MB_SENTINEL;
    // Starts right after the bytes asked for, so an overrun of a single byte can show. reservemem
    // has made room for it in length.
    std::memcpy(record->address + record->size, kSentinel, sizeof kSentinel);
}

int32_t checkmemsentinel(memblock *record) {
    MemHold hold;
    if (!(record->flags & MB_SENTINEL)) return 1;
    return std::memcmp(record->address + record->size, kSentinel, sizeof kSentinel) == 0;
}

int32_t validatemem(int32_t report) {
    MemHold hold;
    for (const memclass &c : memclasses)
        for (memblock *r = c.low; r; r = r->next) {
            if ((r->flags & MB_SYSTEM) || checkmemsentinel(r)) continue;
            if (report) {
                const uint8_t *s = r->address + r->size;
                FATAL(kModule,
                      "validatemem - SENTINEL CORRUPTED.  BLOCK '%s' ADR 0x%lx, LENGTH %ld\n"
                      "Sentinel ADR 0x%lx, VALUE '%4.4s'\n",
                      r->name, (unsigned long)memaddr(r), (long)r->size,
                      (unsigned long)reinterpret_cast<uintptr_t>(s),
                      reinterpret_cast<const char *>(s));
            }
            return 0;
        }
    return 1;
}

int32_t validatememr() {
    return validatemem(1);
}
int32_t validatemem0() {
    return validatemem(0);
}

void breakmemblock(memblock *record, int32_t on) {
    if (!record) {
        FATAL(kModule, "breakmemblock - NULL pointer\n");
        return;
    }
    if (record->flags & MB_BREAK) membreakhandler(record);
    if (record->flags & MB_SYSTEM) {
        FATAL(kModule, "breakmemblock - CAN NOT BREAK SYSTEM BLOCKS\n");
        return;
    }
    if (!checkmemsentinel(record)) {
        memreportsentinel("breakmemblock", record);
        return;
    }
    if (on)
        record->flags |= MB_BREAK;
    else
        record->flags &= ~MB_BREAK;
}

void safebreakmemblock(memblock *record, int32_t on) {
    MemHold hold;
    breakmemblock(record, on);
}

void breakmem(void *address, int32_t on) {
    MemHold hold;
    breakmemblock(findmemblock(address, 1), on);
}

// Takes over after the first break report; marked blocks then pass in silence until
// membreakhandler is set again.
static void nobreak(memblock *) {}

void membreak(memblock *record) {
    // Once only: the report itself must not trip over the same block again.
    membreakhandler = nobreak;
    FATAL(kModule, "membreak - MEMORY BLOCK BREAK POINT.\nBLOCK '%s' @ %lx, LENGTH %ld\n",
          record->name, (unsigned long)memaddr(record), (long)record->size);
}

// ---- pages and dump ------------------------------------------------------------------------

namespace {
uint64_t gtotalphys = 0;
}

void touchmempages(void *, int32_t) {
    if (!lowmemadr) {
        FATAL(kModule, "touchmempages - MUST initmenman FIRST\n");
        return;
    }
    if (!gtotalphys) {
        plat::MemoryStatus status;
        plat::memorystatus(status);
        gtotalphys = status.totalphys;
    }
}

static void mapline(const char *name, uintptr_t address, int64_t size, int64_t length,
                    uint32_t flags, uint32_t crc, const char *state, const char *srcfile,
                    uint32_t srcline) {
    debugprintf("%-12s %08lx %11ld %11ld %04x %04x %3s", name, (unsigned long)address, (long)size,
                (long)length, flags, crc, state);
    if (srcfile) debugprintf(" %s.%d", srcfile, int(srcline));
    debugprintf("\n");
}

void memorymap(uint32_t flags) {
    MemHold hold;
    static const char kEquals[] =
        "================================================================";
    static const char kDashes[] =
        "----------------------------------------------------------------";
    debugprintf("\n%s\n\n%s\n%s\n", kEquals, kEquals, kDashes);
    const memclass *c = memclassof(flags);
    const bool vmm = c == memclassof(MB_VMM);
    int64_t free = 0;
    for (const memblock *r = c->low; r; r = r->next) {
        const bool system = r->flags & MB_SYSTEM;
        // The checksum covers the size asked for, so two maps can show that a block's contents
        // changed; boundaries have no contents and show 0.
        const uint32_t crc = (system || r->size <= 0) ? 0 : crc16(r->address, size_t(r->size));
        // Compared here instead of through a report, so the map goes on past a damaged block.
        const char *state = !(r->flags & MB_SENTINEL)                              ? "-"
                            : std::memcmp(r->address + r->size, kSentinel, 4) == 0 ? "ok"
                                                                                   : "BAD";
        mapline(r->name, memaddr(r), r->size, r->length, r->flags, crc, state, r->srcfile,
                r->srcline);
        // Distances between MB_VMM blocks mean nothing, since each is a reservation of its own.
        const int64_t gap = (vmm || r == c->high) ? 0 : gapabove(r);
        if (gap > 0) {
            mapline("   SPACE ", memend(r), gap, gap, 0, 0, "-", nullptr, 0);
            free += gap;
        }
    }
    debugprintf("\nTOTAL FREE MEMORY: %ld ($%08lx)\n", (long)free, (unsigned long)free);
    debugprintf("%s\n", kEquals);
}

void printmemorymap() {
    memorymap(MB_RAM);
}
