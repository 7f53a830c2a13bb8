// The memory manager: named, flagged blocks in one heap taken from the system at start-up.
//
// Free space is never listed: it is the gaps between the blocks of a memory class, whose records
// form one doubly linked list in address order, from the class's lower boundary record to its
// upper one. Blocks may carry a sentinel ("BEND" right after the caller's bytes), be movable
// (compaction slides them), cached (purged for room, found again by name) or broken (a trap on
// every later operation). Class 3 serves every block straight from the system, with guard pages.
//
// Locking: every call takes the manager's one lock (recursive), so no thread sees the lists
// half changed. Compaction, cache claims and resizes move blocks: the address of a movable or
// cached block is only good while the caller holds the lock (lockmemman).
#pragma once

#include <cstddef>
#include <cstdint>

// Type flags: the same word in requests and in records.
constexpr uint32_t MB_LOW = 0x0000;        // placed from the low end (the default)
constexpr uint32_t MB_CACHELEVEL = 0x0007; // purge priority of a cached block, higher goes first
constexpr uint32_t MB_CACHED = 0x0008;     // may be purged for room and found again by name
constexpr uint32_t MB_MOVABLE = 0x0010;    // compaction may move it; its request does not compact
constexpr uint32_t MB_HIGH = 0x0020;       // placed from the high end; also every upper boundary
constexpr uint32_t MB_ALIGN2 = 0x0040;     // start and length on the class's second alignment
constexpr uint32_t MB_CLASS = 0x0F00;      // memory class 0..15
constexpr uint32_t MB_BREAK = 0x2000;      // break point set
constexpr uint32_t MB_SENTINEL = 0x4000;   // carries a sentinel
constexpr uint32_t MB_SYSTEM = 0x8000;     // boundary and gap records: never purged or changed

constexpr uint32_t MB_RAM = 0x0000; // class 0: the heap
constexpr uint32_t MB_VMM = 0x0300; // class 3: each block its own system allocation

constexpr int MEMCLASSES = 16;
constexpr int MEMNAMELEN = 12; // significant characters of a block name

// Heap size of the start-up call: usable physical memory clamped to this range.
constexpr int32_t MEMAUTOMIN = 8388608;
constexpr int32_t MEMAUTOMAX = 16777216;
// initmemman gives up below this size and steps down by it when the system refuses.
constexpr int32_t MEMHEAPSTEP = 524288;
// Sizes and offsets are 32-bit: no heap is larger than this.
constexpr int64_t MEMHEAPLIMIT = 0x40000000;

// One block. Other modules rely on the address being the first word.
struct memblock {
    uint8_t *address;          // first byte; null while the record is free
    char name[MEMNAMELEN + 1]; // name part of the requested name, always terminated
    uint32_t length;           // bytes occupied, after alignment and sentinel
    int32_t size;              // bytes requested
    uint32_t flags;            // type flags
    uint32_t serial;           // reservation counter when made: the cache's age clock
    memblock *next, *prev;     // neighbours in address order; next also chains free records
    const char *srcfile;       // where the request came from, or null
    uint32_t srcline;
};
static_assert(offsetof(memblock, address) == 0, "the block address is the record's first word");

struct memclass {
    memblock *low;      // lower boundary record; null while the class is not in use
    memblock *high;     // upper boundary record; its address is the end of the class's area
    uint32_t lowalign;  // first alignment minus one (a mask)
    uint32_t highalign; // second alignment minus one
    uint32_t overflow;  // type flags of an overflow class, 0 for none
    uint32_t sentinel;  // 4 when the class's blocks carry a sentinel, else 0
    int32_t movables;   // linked blocks that compaction may move: none, no compaction pass
};

// The heap: first byte and end. lowmemadr is null while the manager is not running.
extern uint8_t *lowmemadr;
extern uint8_t *highmemadr;
extern memclass memclasses[MEMCLASSES];
extern memclass *curmemclass; // the class the totals report (class 0)

// Switches: compaction before a search (on); tracking of the smallest largest gap (on).
extern bool memcompaction;
extern bool memlowwater;

// Hooks. Reserve events: 0 request, 1 out of memory, 2 invalid type flags, 4 blocks corrupted.
extern void (*memreservehook)(int32_t event, const char *name, int32_t size, uint32_t flags);
extern void (*mempurgehook)(memblock *record);
extern void (*memlookuphook)(const void *address);
// Called on any operation on a broken block; membreak by default.
extern void (*membreakhandler)(memblock *record);

// The manager's lock, for callers that work on movable blocks in place.
void lockmemman();
void unlockmemman();
// The same lock as a handle (a mutex of the library's pool, made on first use), for callers
// that keep it; memlock answers 1 when taken (0 for a null handle), memunlock leaves it.
struct mutexrecord;
mutexrecord *memlockhandle();
int32_t memlock(mutexrecord *handle);
void memunlock(mutexrecord *handle);

// ---- start-up ------------------------------------------------------------------------------
int32_t initmemman(int32_t blocks, int32_t size, int32_t reserve);
int32_t initmemmansize(int32_t blocks, int32_t size);
int32_t initmemmanreserve(int32_t blocks, int32_t reserve);
int32_t initmemauto(int32_t blocks);
int32_t initmemmanadr(int32_t blocks, void *address, int32_t length);
void restorememman();
// Counts the heaps started: a block kept from a heap that has since ended (restorememman, then a
// new start) was given back with it, and one made in this heap carries this number.
uint32_t memheapgeneration();
// The record pool: 10 to 1,000,000 records. An empty pool is fatal when report is set; a
// reservation passes its own report switch, so a quiet one is refused instead.
void initmemblocks(memblock *records, int32_t count);
memblock *getmemblock(int32_t report = 1);
void putmemblock(memblock *record);
// The pool's size, the records taken now (class boundaries included) and the most taken at once.
struct MemRecordCounts {
    int32_t total, used, peak;
};
MemRecordCounts memrecordcounts();
memclass *creatememclass(const char *name, uint32_t flags, void *low, void *high, uint32_t lowalign,
                         uint32_t highalign, uint32_t overflow, uint32_t sentinel);

// ---- reserving and releasing ---------------------------------------------------------------
memblock *reservemem(const char *name, int32_t size, uint32_t flags, int32_t report);
void *safereservemem(const char *name, int32_t size, uint32_t flags);
void *safereservemem0(const char *name, int32_t size, uint32_t flags);
memblock *safereservememblockr(const char *name, int32_t size, uint32_t flags);
memblock *safereservememblock(const char *name, int32_t size, uint32_t flags);
void *safereservememxa(const char *name, int32_t size, uint32_t flags, int32_t report);
memblock *safereservememx(const char *name, int32_t size, uint32_t flags, int32_t report);

void purgemem(void *address);
void purgememblock(memblock *record);
void safepurgememblock(memblock *record);
void purgememabove(void *address);
void purgememblockabove(memblock *record);

// ---- lookups and accessors -----------------------------------------------------------------
memblock *findmemblock(const void *address, int32_t report);
memblock *findmemblockr(const void *address);
memblock *findcontainingmemblock(const void *address, int32_t report);
memblock *findcontainingmemblockr(const void *address);
memblock *findcontainingmemblock0(const void *address);
memblock *findnamedmemblock(const char *name, uint32_t flags);
void *findnamedmem(const char *name);

int32_t memblocksize(const void *address);
void *memblockaddr(const memblock *record);
int32_t memblocklength(const memblock *record);
const char *memblockname(const memblock *record);
uint32_t memblockflags(const memblock *record);
void unfixmemblock(memblock *record);
void fixmemblock(memblock *record);

int32_t maxfreemem(uint32_t flags);
int32_t safemaxfreemem();
int32_t safemaxfreememf(uint32_t flags);
int32_t lowestfreemem();
int32_t ordinarymemtotal();
int32_t movablememtotal();
int32_t cachedmemtotal();
int32_t totalfreemem();
int32_t maxreclaimablemem(uint32_t flags);

// ---- classes -------------------------------------------------------------------------------
uint8_t *memclassusedtop(uint32_t flags);
uint32_t freememclassflags();
int32_t extendmemclass(const char *name, uint32_t flags, void *start, void *end);
memclass *createjoinedmemclass(const char *name, uint32_t joinflags, uint32_t flags, void *low,
                               void *high, uint32_t lowalign, uint32_t highalign, uint32_t overflow,
                               uint32_t sentinel);
int32_t joinmemclass(uint32_t flags, uint32_t joinflags);
int32_t unlinkmemclassarea(uint32_t flags, void *address);
int32_t droptopmemclassarea(uint32_t flags);
void deletememclass(uint32_t flags);

// ---- sentinels, breaks, validation ---------------------------------------------------------
void setmemsentinel(memblock *record);
int32_t checkmemsentinel(memblock *record);
int32_t validatemem(int32_t report);
int32_t validatememr();
int32_t validatemem0();
void breakmemblock(memblock *record, int32_t on);
void safebreakmemblock(memblock *record, int32_t on);
void breakmem(void *address, int32_t on);
void membreak(memblock *record);

// ---- cache ---------------------------------------------------------------------------------
void cachememblock(memblock *record, int32_t level);
void cachememblock1(memblock *record);
void cachemem(void *address);
void cachememlevel(void *address, int32_t level);
memblock *findcachedmemblock(const char *name, uint32_t flags);
memblock *findcachedmemblock0(const char *name);
memblock *claimcachedmemblock(const char *name);
void *findcachedmem(const char *name);
int32_t freecachedmem(uint32_t flags);
int32_t safefreecachedmem(uint32_t flags);

// ---- resizing ------------------------------------------------------------------------------
// A size of -1 asks how large the block could become in place and changes nothing.
int32_t resizememblock(memblock *record, int32_t size, int32_t report);
int32_t resizemem(void *address, int32_t size);
int32_t resizemem0(void *address, int32_t size);
int32_t resizememblockr(memblock *record, int32_t size);
int32_t resizememblock0(memblock *record, int32_t size);

// ---- compaction ----------------------------------------------------------------------------
// Over the records strictly between the two given ones, which stay where they are.
int32_t compactmemup(memblock *upper, memblock *lower);
int32_t compactmemdown(memblock *lower, memblock *upper);
int32_t safecompactmemup();
int32_t safecompactmemdown();

// ---- pages and dump ------------------------------------------------------------------------
void touchmempages(void *address, int32_t length);
void memorymap(uint32_t flags);
void printmemorymap();

// ---- guarded allocator ---------------------------------------------------------------------
// "GMEM", the size, the caller's bytes, "GEND"; each block its own system allocation. The
// caller's bytes start GALLOCHEAD bytes into the block, on a 16-byte boundary (the platform's
// fundamental alignment); "GMEM" and the size are the 8 bytes before them.
constexpr int32_t GALLOCLIMIT = 33554432; // gfree accepts sizes below this, so galloc does too
constexpr int32_t GALLOCHEAD = 16;
void *galloc(int32_t size);
int32_t gfree(void *pointer);
int32_t galloccount(); // blocks given out and not yet freed
