/*
 * Exercises the memory manager through its public calls on a small private heap, checking exact
 * addresses, lengths and messages. Tests in the Memory fixture get a freshly built heap and lose
 * it afterwards; the MemoryStart and MemoryRecords tests build their own, or run with none. The
 * early tests pin down placement, naming, lookup, resizing, compaction and caching one at a time.
 * A long random sequence then compares the heap with a model after each step, and thread tests use
 * the manager's lock. Fatal paths end the process with code 3, so they run as death tests in a
 * child and leave the parent's heap as it was.
 */
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Memory.ThreadsShareTheHeapUnderTheLock Memory.LockHandleIsTheManagersLock

namespace {

// The heap is 1048576 bytes with its records inside it, so a request for kHeap bytes can't fit
// even when no block is held. The tests use it as the size that must fail.
constexpr int32_t kHeap = 1 << 20;
constexpr int32_t kRecords = 1000;

// Lower-case digits without a prefix: some messages print the bare address and others put 0x
// before it, so the caller adds that where it belongs.
std::string hex(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", (unsigned long)reinterpret_cast<uintptr_t>(p));
    return text;
}

// Regular-expression form of a literal text, for death-test messages.
std::string literal(const std::string &text) {
    // Death tests read the expected message as a regular expression. Unescaped, the brackets of
    // (0x1234) would form a group and not match the printed brackets, and a full stop would accept
    // any character.
    std::string out;
    for (char ch : text) {
        if (std::strchr("\\^$.|?*+()[]{}", ch)) out += '\\';
        out += ch;
    }
    return out;
}

// Stops before the line number. Callers add [0-9]+ where they check it, so moving code about
// inside a module doesn't break these tests.
std::string location(const char *module) {
    return literal(std::string("FILE ") + module + " LINE ");
}

// The non-system records of class 0, in list order.
std::vector<memblock *> ramblocks() {
    std::vector<memblock *> out;
    // The walk starts at the low boundary record and ends after the high one. Both carry MB_SYSTEM
    // and are filtered out, so an empty heap gives an empty vector.
    for (memblock *r = memclasses[0].low; r; r = r->next)
        if (!(r->flags & MB_SYSTEM)) out.push_back(r);
    return out;
}

class Memory : public ::testing::Test {
protected:
    // The switches and the break handler are globals that outlive a test, so they are set again
    // here before the heap is built. If the ASSERT fails, gtest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        memcompaction = true;
        memlowwater = true;
        membreakhandler = membreak;
        ASSERT_GT(initmemmansize(kRecords, kHeap), 0);
        area = memclasses[0].low->address;
        top = memclasses[0].high->address;
    }
    // Blocks a test leaves behind, even damaged ones, need no purge of their own. The call can't
    // be dropped: a second start without it is fatal.
    void TearDown() override { restorememman(); }
    uint8_t *area = nullptr; // first byte blocks can take
    uint8_t *top = nullptr;  // end of class 0
};

TEST_F(Memory, HeapAndClassesAtStart) {
    EXPECT_EQ(highmemadr - lowmemadr, kHeap);
    EXPECT_EQ(top, highmemadr);
    EXPECT_GE(area, lowmemadr + kRecords * sizeof(memblock)) << "records sit before the blocks";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(area) % 16, 0u);
    EXPECT_STREQ(memclasses[0].low->name, "LOW MB_RAM  ");
    EXPECT_STREQ(memclasses[0].high->name, "HIGH MB_RAM ");
    // Class 0 puts four sentinel bytes behind each block's data. Class 3 has none, as it hands out
    // whole pages with guards instead.
    EXPECT_EQ(memclasses[0].sentinel, 4u);
    EXPECT_NE(memclasses[3].low, nullptr);
    EXPECT_EQ(memclasses[3].sentinel, 0u);
    // The class number sits in the bits from 0x0100 up. Classes 0 and 3 are taken at the start, so
    // the first free one is class 1.
    EXPECT_EQ(freememclassflags(), 0x0100u);
    EXPECT_EQ(totalfreemem(), top - area);
    // This is the largest size that can be asked for, not the size of the gap: the sentinel needs
    // four bytes of it.
    EXPECT_EQ(maxfreemem(MB_RAM), top - area - 4);
}

TEST_F(Memory, HundredBytesTakeOneHundredTwelveWithSentinelAt100) {
    memblock *r = reservemem("hundred", 100, MB_RAM, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->address, area);
    EXPECT_EQ(r->size, 100);
    // 100 bytes plus the 4 of the sentinel make 104, rounded up to the next multiple of 16.
    EXPECT_EQ(r->length, 112u);
    EXPECT_TRUE(r->flags & MB_SENTINEL);
    // The sentinel follows the requested size, not the rounded length. An overrun of one byte
    // therefore shows, although 8 spare bytes lie behind the sentinel.
    EXPECT_EQ(std::memcmp(r->address + 100, "BEND", 4), 0);
    EXPECT_EQ(checkmemsentinel(r), 1);
    r->address[100] = 'X';
    EXPECT_EQ(checkmemsentinel(r), 0);
    // validatemem0 is the quiet form and returns 0 for a damaged heap; validatememr ends the
    // program instead.
    EXPECT_EQ(validatemem0(), 0);
    r->address[100] = 'B';
    EXPECT_EQ(validatemem0(), 1);
}

TEST_F(Memory, LowAscendsHighDescendsAndGapsAreReused) {
    memblock *a = reservemem("a", 40, MB_LOW, 1);
    memblock *b = reservemem("b", 40, MB_LOW, 1);
    memblock *c = reservemem("c", 40, MB_HIGH, 1);
    memblock *d = reservemem("d", 40, MB_HIGH, 1);
    EXPECT_EQ(a->address, area);
    // 40 + 4 = 44 rounds up to 48, so neighbours on either side lie 48 apart.
    EXPECT_EQ(b->address, area + 48);
    EXPECT_EQ(c->address, top - 48);
    EXPECT_EQ(d->address, top - 96);
    EXPECT_EQ((std::vector<memblock *>{a, b, d, c}), ramblocks()) << "the list is in address order";

    purgememblock(a);
    // 20 + 4 = 24 takes 32 of the 48 bytes a left. The remaining 16 can't hold the 48 that f
    // needs, so f goes above b.
    memblock *e = reservemem("e", 20, MB_LOW, 1);
    EXPECT_EQ(e->address, area) << "the first fitting gap from below";
    memblock *f = reservemem("f", 40, MB_LOW, 1);
    EXPECT_EQ(f->address, area + 96) << "the 16 left over below b are too small";
    purgememblock(c);
    // 30 + 4 = 34 rounds up to 48, exactly the gap c left at the top, so g takes it rather than
    // the space below d.
    memblock *g = reservemem("g", 30, MB_HIGH, 1);
    EXPECT_EQ(g->address, top - 48);
}

TEST_F(Memory, NamesKeepTheirLastPartCutToTwelve) {
    struct Case {
        const char *request;
        const char *stored;
    } cases[] = {
        {"data\\art\\stadiumtexture.big", "stadiumtextu"},
        {"c:zplayers.att", "zplayers.att"},
        {"music/intro.uv", "intro.uv"},
        {"plainname", "plainname"},
        {"twelvecharsX", "twelvecharsX"},
    };
    for (const Case &c : cases) {
        memblock *r = reservemem(c.request, 8, MB_RAM, 1);
        EXPECT_STREQ(memblockname(r), c.stored) << c.request;
        // The lookup cuts its argument in the same way as the reservation did, so the full request
        // finds the shortened name. Names that differ only in the directory, or after the twelfth
        // character, are therefore the same name to the manager.
        EXPECT_EQ(findnamedmemblock(c.request, MB_RAM), r) << c.request;
    }
    EXPECT_EQ(findnamedmem("other\\zplayers.att"), findnamedmemblock("zplayers.att", 0)->address);
    EXPECT_EQ(findnamedmem("missing"), nullptr);
}

TEST_F(Memory, ExactAndContainingLookups) {
    memblock *r = reservemem("look", 64, MB_RAM, 1);
    struct Case {
        ptrdiff_t offset;
        bool exact, containing;
    } cases[] = {{0, true, true}, {1, false, true}, {63, false, true}, {64, false, false}};
    // The containing lookup is bounded by the requested size, not the length. Offset 64 is the
    // first sentinel byte and belongs to no block, although the record covers 80 bytes.
    for (const Case &c : cases) {
        const uint8_t *p = r->address + c.offset;
        EXPECT_EQ(findmemblock(p, 0), c.exact ? r : nullptr) << c.offset;
        EXPECT_EQ(findcontainingmemblock(p, 0), c.containing ? r : nullptr) << c.offset;
    }
    // The second argument makes an unknown address fatal, but null is exempt from that and gives
    // null even here.
    EXPECT_EQ(findmemblock(nullptr, 1), nullptr) << "null is quietly nothing";
    EXPECT_EQ(memblocksize(r->address), 64);
}

TEST_F(Memory, ResizeProbeGrowShrinkAndMove) {
    memblock *a = reservemem("a", 100, MB_RAM, 1);
    memblock *b = reservemem("b", 100, MB_RAM, 1);
    std::memset(a->address, 0x5A, 100);

    // A size of -1 only asks how far the block could grow where it stands, and changes nothing. b
    // begins 112 bytes above a, so the answer is 112 - 4 = 108.
    EXPECT_EQ(resizememblock(a, -1, 0), 108) << "up to b, less the sentinel";
    EXPECT_EQ(a->size, 100);
    EXPECT_EQ(a->length, 112u);
    EXPECT_EQ(std::memcmp(a->address + 100, "BEND", 4), 0);

    EXPECT_EQ(resizememblock(a, 108, 0), 108);
    EXPECT_EQ(std::memcmp(a->address + 108, "BEND", 4), 0);
    // 20 + 4 = 24 rounds up to 32. The 80 bytes freed stay as a gap below b, which is why the next
    // probe gives 108 again.
    EXPECT_EQ(resizememblock(a, 20, 0), 20);
    EXPECT_EQ(a->length, 32u);
    EXPECT_EQ(resizememblock(a, -1, 0), 108) << "shrinking does not move the neighbour";

    // No room in place: the block moves, keeping its record, name and bytes.
    uint8_t *old = a->address;
    // b is not movable and blocks the way, so the data goes to a new place. The memblock pointer
    // stays valid across this, but an address taken from it earlier does not and must be read
    // again.
    EXPECT_EQ(resizememblock(a, 500, 0), 500);
    EXPECT_NE(a->address, old);
    EXPECT_STREQ(a->name, "a");
    EXPECT_EQ(a->size, 500);
    // Only 20 bytes are compared because the shrink to 20 gave up the rest of the pattern.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(a->address[i], 0x5A);
    EXPECT_EQ(std::memcmp(a->address + 500, "BEND", 4), 0);
    EXPECT_EQ(findmemblock(a->address, 0), a);
    EXPECT_EQ(findmemblock(old, 0), nullptr);
    // The moved block now lies above b, so its record has to change its place in the list too, or
    // address order would be lost.
    EXPECT_EQ(ramblocks(), (std::vector<memblock *>{b, a}));
    EXPECT_EQ(findnamedmemblock("RESIZE", 0), nullptr) << "the temporary record went back";

    EXPECT_EQ(resizememblock(a, kHeap, 0), 0) << "quietly no room";
    EXPECT_EQ(a->size, 500);
}

TEST_F(Memory, ResizeGrowsIntoRoomMadeByCompaction) {
    memblock *a = reservemem("a", 100, MB_RAM, 1);
    memblock *m = reservemem("m", 100, MB_MOVABLE, 1);
    std::memset(m->address, 7, 100);
    // Shows that m sits directly above a, so growing past 108 in place is possible only if m gives
    // way.
    EXPECT_EQ(resizememblock(a, -1, 0), 108);
    uint8_t *fixed = a->address;
    EXPECT_EQ(resizememblock(a, 1000, 0), 1000);
    EXPECT_EQ(a->address, fixed) << "the movable neighbour moved up instead";
    EXPECT_EQ(m->address + m->length, top);
    EXPECT_EQ(m->address[99], 7);
}

TEST_F(Memory, CompactionSlidesMovableBlocksBothWays) {
    memblock *m = reservemem("m", 200, MB_MOVABLE, 1);
    memblock *x = reservemem("x", 200, MB_MOVABLE, 1);
    for (int i = 0; i < 200; ++i)
        m->address[i] = uint8_t(i);
    purgememblock(x);
    // Compaction returns 1 when it moved something and 0 when it found nothing to do, which the
    // second call relies on.
    EXPECT_EQ(safecompactmemup(), 1);
    EXPECT_EQ(m->address + m->length, top);
    EXPECT_EQ(m->address[199], 199);
    EXPECT_EQ(safecompactmemup(), 0) << "nothing left to move";
    EXPECT_EQ(safecompactmemdown(), 1);
    EXPECT_EQ(m->address, area);
    EXPECT_EQ(m->address[123], 123);
    EXPECT_EQ(checkmemsentinel(m), 1);
}

TEST_F(Memory, MovableBlockIsCarriedIntoAHigherGap) {
    // m f1 [g] f2 ... hi, every byte taken but g's. Reserved movable so that no request
    // compacts on the way, then fixed.
    memblock *m = reservemem("m", 32, MB_MOVABLE, 1);
    memblock *f1 = reservemem("f1", 32, MB_MOVABLE, 1);
    memblock *g = reservemem("g", 200, MB_MOVABLE, 1);
    memblock *f2 = reservemem("f2", 32, MB_MOVABLE, 1);
    // The three 32-byte blocks take 48 each and g takes 208, 352 in all. Asking for the rest less
    // 4 leaves room for the sentinel of hi and not a byte more.
    memblock *hi = reservemem("hi", int32_t(top - area) - 352 - 4, MB_HIGH | MB_MOVABLE, 1);
    ASSERT_NE(hi, nullptr);
    fixmemblock(f1);
    fixmemblock(f2);
    fixmemblock(hi);
    EXPECT_EQ(totalfreemem(), 0);
    purgememblock(g);
    // Only the gap where g was is left. m (below f1) goes into its top.
    std::memset(m->address, 0x33, 32);
    // m is 48 long and the gap 208. It has to jump over the fixed f1 rather than slide, so its
    // record is relinked behind f1 as well as its bytes being copied.
    EXPECT_EQ(safecompactmemup(), 1);
    EXPECT_EQ(m->address + m->length, f2->address);
    EXPECT_EQ(m->address[31], 0x33);
    EXPECT_EQ(ramblocks(), (std::vector<memblock *>{f1, m, f2, hi}));
}

TEST_F(Memory, CachedBlocksArePurgedForRoomHighestLevelThenOldest) {
    // Five exact fifths would just fill the area, but each block also needs its sentinel and
    // rounding, so the fifth is refused until a cached block is purged.
    const int32_t big = int32_t(top - area) / 5; // four fit, five do not
    memblock *c1 = reservemem("c1", big, MB_RAM, 1);
    memblock *c2 = reservemem("c2", big, MB_RAM, 1);
    memblock *c3 = reservemem("c3", big, MB_RAM, 1);
    memblock *keep = reservemem("keep", big, MB_RAM, 1);
    cachememblock(c1, 1);
    cachememblock(c2, 2);
    cachememblock(c3, 1);
    // Both totals add up lengths with sentinel and rounding, not the sizes asked for.
    EXPECT_EQ(cachedmemtotal(), int32_t(c1->length * 3));
    EXPECT_EQ(ordinarymemtotal(), int32_t(keep->length));

    memblock *n1 = reservemem("n1", big, MB_RAM, 1);
    ASSERT_NE(n1, nullptr);
    // findcachedmemblock0 only looks and leaves the block cached, so it can be asked repeatedly
    // without upsetting the purge order.
    EXPECT_EQ(findcachedmemblock0("c2"), nullptr) << "level 2 goes first";
    EXPECT_NE(findcachedmemblock0("c1"), nullptr);
    memblock *n2 = reservemem("n2", big, MB_RAM, 1);
    ASSERT_NE(n2, nullptr);
    EXPECT_EQ(findcachedmemblock0("c1"), nullptr) << "then the older of two at level 1";
    EXPECT_NE(findcachedmemblock0("c3"), nullptr);

    // A request's level keeps lower-level blocks.
    EXPECT_EQ(reservemem("n3", big, MB_RAM | 2, 0), nullptr);
    EXPECT_NE(findcachedmemblock0("c3"), nullptr);
    EXPECT_EQ(validatemem0(), 1);
}

TEST_F(Memory, ClaimingACachedBlockKeepsItsBytes) {
    memblock *r = reservemem("dir\\font.pfn", 300, MB_RAM, 1);
    for (int i = 0; i < 300; ++i)
        r->address[i] = uint8_t(i * 7);
    cachememblock1(r);
    // This lookup leaves the block cached, whereas findcachedmem below claims it, after which the
    // name is no longer found in the cache.
    EXPECT_EQ(findcachedmemblock("other:font.pfn", MB_RAM), r);
    uint8_t *p = static_cast<uint8_t *>(findcachedmem("font.pfn"));
    ASSERT_NE(p, nullptr);
    // The record is looked up again from the address, so the test doesn't depend on the claim
    // keeping the record r. The single block counted at the end shows that no second copy stays
    // behind.
    memblock *claimed = findmemblock(p, 1);
    EXPECT_FALSE(claimed->flags & MB_CACHED);
    EXPECT_EQ(claimed->size, 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(p[i], uint8_t(i * 7));
    EXPECT_EQ(findcachedmem("font.pfn"), nullptr) << "no longer cached";
    EXPECT_EQ(ramblocks().size(), 1u);
}

TEST_F(Memory, OutOfRoomQuietlyReturnsNullAndCountsTheFailure) {
    // The counter is compared with its value here, so failures counted by earlier tests don't
    // matter.
    const int32_t before = failedreservations.load();
    EXPECT_EQ(reservemem("huge", kHeap, MB_RAM, 0), nullptr);
    EXPECT_EQ(reservemem("huge", kHeap, MB_HIGH, 0), nullptr);
    EXPECT_EQ(failedreservations.load(), before + 2);
    // A zero size, an empty or null name and an unused class all give null in the quiet form. The
    // reporting form of reservemem ends the program for such requests.
    EXPECT_EQ(safereservemem0("x", 0, MB_RAM), nullptr);
    EXPECT_EQ(safereservemem0("", 8, MB_RAM), nullptr);
    EXPECT_EQ(safereservemem0(nullptr, 8, MB_RAM), nullptr);
    EXPECT_EQ(safereservemem0("x", 8, 0x0500), nullptr) << "class 5 is not in use";
    EXPECT_EQ(ramblocks().size(), 0u);
}

TEST_F(Memory, LowWaterMarkFollowsTheLargestGap) {
    const int32_t start = lowestfreemem();
    memblock *r = reservemem("w", 1000, MB_RAM, 1);
    const int32_t low = lowestfreemem();
    // 1000 + 4 = 1004 rounds up to 1008, taken out of the one large gap.
    EXPECT_EQ(low, start - 1008);
    purgememblock(r);
    EXPECT_EQ(lowestfreemem(), low) << "it only ever goes down";
}

TEST_F(Memory, PurgeAboveStopsAtTheHighEnd) {
    memblock *a = reservemem("a", 16, MB_RAM, 1);
    reservemem("b", 16, MB_RAM, 1);
    reservemem("c", 16, MB_RAM, 1);
    memblock *h = reservemem("h", 16, MB_HIGH, 1);
    // The block named stays and the ones directly above it go. h is also at a higher address but
    // lies beyond the free gap, and it survives.
    purgememabove(a->address);
    EXPECT_EQ(ramblocks(), (std::vector<memblock *>{a, h}));
}

TEST_F(Memory, SystemClassGivesWholePagesWithGuards) {
    const size_t page = plat::pagesize();
    void *p = safereservemem("vmm", 5000, MB_VMM);
    ASSERT_NE(p, nullptr);
    memblock *r = findmemblock(p, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % page, 0u);
    // Requests are rounded up to whole pages: with pages of 4096 bytes, 5000 becomes 8192.
    EXPECT_EQ(r->length % page, 0u);
    EXPECT_GE(r->length, 5000u);
    EXPECT_FALSE(r->flags & MB_SENTINEL);
    std::memset(p, 1, r->length);
    // One byte past three pages needs a fourth. The block may get new pages, so everything below
    // reads r->address again instead of using p.
    EXPECT_EQ(resizememblock(r, 3 * int32_t(page) + 1, 1), 3 * int32_t(page) + 1);
    EXPECT_EQ(static_cast<uint8_t *>(r->address)[4999], 1) << "bytes carried to the new pages";
    // The first byte behind the last page must fault. The volatile access keeps the compiler from
    // dropping a store whose result nobody reads.
    EXPECT_DEATH(static_cast<volatile uint8_t *>(r->address)[r->length] = 1, "");
    purgemem(r->address);
    EXPECT_EQ(memclasses[3].low->next, memclasses[3].high);
}

TEST_F(Memory, GuardedAllocatorFramesItsBlocks) {
    const int32_t live = galloccount();
    auto *p = static_cast<uint8_t *>(galloc(40));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u)
        << "aligned as the platform's own allocations are";
    // Eight bytes sit in front of the data: the mark GMEM, then the size from p - 4. GEND follows
    // the data at once, with no rounding between them.
    EXPECT_EQ(std::memcmp(p - 8, "GMEM", 4), 0);
    EXPECT_EQ(p[-4], 40);
    EXPECT_EQ(std::memcmp(p + 40, "GEND", 4), 0);
    EXPECT_EQ(galloccount(), live + 1);
    EXPECT_EQ(gfree(p), 1);
    EXPECT_EQ(galloccount(), live);
    EXPECT_EQ(findcontainingmemblock0(p), nullptr);
}

TEST_F(Memory, MapListsBlocksGapsAndTotal) {
    memblock *a = reservemem("tools\\mapped", 100, MB_RAM, 1);
    memblock *b = reservemem("second", 32, MB_RAM, 1);
    purgememblock(b);
    reservemem("third", 16, MB_HIGH, 1);
    a->address[0] = 'a';
    testing::internal::CaptureStdout();
    printmemorymap();
    const std::string map = testing::internal::GetCapturedStdout();
    const std::string equals(64, '=');
    // rfind with position 0 can match only at the start, so this checks that the map begins with
    // the header.
    EXPECT_EQ(map.rfind("\n" + equals + "\n\n" + equals + "\n" + std::string(64, '-') + "\n", 0),
              0u)
        << map;
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %08lx %11ld %11ld %04x %04x %3s\n", "mapped",
                  (unsigned long)reinterpret_cast<uintptr_t>(a->address), 100L, 112L, a->flags, 0u,
                  "ok");
    // The CRC column depends on the bytes: check the rest of the line around it.
    const std::string text(line);
    // With an eight-digit address, 50 characters reach exactly to the end of the flags column,
    // 12+1+8+1+11+1+11+1+4. A longer address moves the cut further left, so the CRC column stays
    // out of the comparison in both cases.
    const size_t at = map.find(text.substr(0, 50));
    ASSERT_NE(at, std::string::npos) << map;
    EXPECT_NE(map.find(" ok\n", at), std::string::npos);
    std::snprintf(line, sizeof line, "%-12s %08lx", "   SPACE ",
                  (unsigned long)reinterpret_cast<uintptr_t>(a->address + 112));
    EXPECT_NE(map.find(line), std::string::npos) << map;
    // a takes 112 bytes and third takes 16 + 4 rounded up to 32. b was purged and counts as free.
    const long free = long(top - area) - 112 - 32;
    std::snprintf(line, sizeof line, "\nTOTAL FREE MEMORY: %ld ($%08lx)\n%s\n", free,
                  (unsigned long)free, equals.c_str());
    EXPECT_EQ(map.substr(map.size() - std::strlen(line)), line);
}

TEST_F(Memory, ClassAreasExtendAndDrop) {
    // Class 1 over two separate areas of one buffer, with a hole between them.
    alignas(16) static uint8_t buffer[8192];
    creatememclass("AREA", 0x0100, buffer, buffer + 2048, 16, 16, 0, 0);
    EXPECT_EQ(freememclassflags(), 0x0200u);
    // The result equals the hole between the old end at 2048 and the new start at 4096; the new
    // area itself is 4096 bytes long.
    EXPECT_EQ(extendmemclass("AREA2", 0x0100, buffer + 4096, buffer + 8192), 2048);
    memblock *a = reservemem("a", 2000, 0x0100, 1);
    // This class has no sentinel, so a takes exactly 2000 bytes and leaves 48 in the first area. b
    // has to go to the second one.
    memblock *b = reservemem("b", 2000, 0x0100, 1);
    EXPECT_EQ(a->address, buffer);
    EXPECT_EQ(b->address, buffer + 4096) << "the gap record is skipped";
    EXPECT_EQ(memclassusedtop(0x0100), buffer + 4096 + 2000);
    purgememblock(b);
    // b had to go first so that the upper area is empty. The class shrinks from 8192 to 2048
    // bytes, a difference of 6144.
    EXPECT_EQ(droptopmemclassarea(0x0100), 6144) << "the upper area and the hole are dropped";
    EXPECT_EQ(memclasses[1].high->address, buffer + 2048);
    purgememblock(a);
    deletememclass(0x0100);
    EXPECT_EQ(memclasses[1].low, nullptr);
    EXPECT_EQ(droptopmemclassarea(0x0100), -1);
}

TEST_F(Memory, JoinedClassesShareOneListAndReleaseAreas) {
    alignas(16) static uint8_t buffer[8192];
    creatememclass("ONE", 0x0100, buffer, buffer + 1024, 16, 16, 0, 4);
    memclass *joined =
        createjoinedmemclass("TWO", 0x0100, 0x0200, buffer + 4096, buffer + 6144, 16, 16, 0, 4);
    EXPECT_EQ(joined, &memclasses[1]);
    EXPECT_EQ(memclasses[2].low, nullptr) << "the second class is absorbed";
    EXPECT_EQ(memclasses[1].high->address, buffer + 6144);
    memblock *a = reservemem("a", 1500, 0x0100, 1);
    // 1500 + 4 rounds up to 1504, more than the 1024 bytes of the first area.
    EXPECT_EQ(a->address, buffer + 4096) << "too big for the first area";
    EXPECT_EQ(a->flags & MB_CLASS, 0x0100u);
    // The gap record ends where the second area starts; with that area empty, releasing there
    // makes the gap record the upper boundary again.
    purgememblock(a);
    EXPECT_EQ(unlinkmemclassarea(0x0100, buffer + 4096), 2048) << "the free bytes above";
    EXPECT_EQ(memclasses[1].high->address, buffer + 1024);
    EXPECT_EQ(maxfreemem(0x0100), 1024 - 4);
    // An address where no area begins is fatal. It runs in the child process, so the class is
    // still there to be deleted below.
    EXPECT_EXIT(unlinkmemclassarea(0x0100, buffer + 77), ::testing::ExitedWithCode(3),
                "unlinkmemclassarea - Release Memory Not Found\n");
    deletememclass(0x0100);
    EXPECT_EQ(memclasses[1].low, nullptr);
}

TEST_F(Memory, RefusedJoinLeavesBothClassesAsTheyWere) {
    // The second class lies below the first: it cannot be appended, and its blocks must keep
    // their class (their records steer every later operation on them).
    alignas(16) static uint8_t buffer[8192];
    creatememclass("UPPER", 0x0100, buffer + 4096, buffer + 8192, 16, 16, 0, 0);
    creatememclass("LOWER", 0x0200, buffer, buffer + 2048, 16, 16, 0, 0);
    // The block is movable so that it counts in its class's movables. Had the refused join changed
    // the class in its record, the purge would take it off the wrong count, which the checks at
    // the end would show.
    memblock *b = reservemem("b", 100, 0x0200 | MB_MOVABLE, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(joinmemclass(0x0100, 0x0200), -1);
    EXPECT_EQ(b->flags & MB_CLASS, 0x0200u);
    EXPECT_EQ(memclasses[2].low->flags & MB_CLASS, 0x0200u);
    EXPECT_EQ(memclasses[2].high->flags & MB_CLASS, 0x0200u);
    purgememblock(b);
    EXPECT_EQ(memclasses[1].movables, 0);
    EXPECT_EQ(memclasses[2].movables, 0);
    deletememclass(0x0200);
    deletememclass(0x0100);
}

TEST(MemoryStart, AutoSizesTheHeapWithinItsClamp) {
    const int32_t size = initmemauto(200);
    EXPECT_GE(size, MEMAUTOMIN);
    EXPECT_LE(size, MEMAUTOMAX);
    EXPECT_NE(safereservemem("started", 1000, MB_RAM), nullptr);
    restorememman();
    EXPECT_EQ(lowmemadr, nullptr);
    // The quiet form treats a missing heap like any other refusal; reservemem with reporting ends
    // the program.
    EXPECT_EQ(safereservemem0("after", 10, MB_RAM), nullptr) << "no heap, no blocks";
}

TEST(MemoryStart, CallerAreaUsesEightAndThirtyTwo) {
    alignas(32) static uint8_t area[64 * 1024];
    EXPECT_EQ(initmemmanadr(100, area, sizeof area), int32_t(sizeof area));
    memblock *a = reservemem("a", 3, MB_RAM, 1);
    // A caller's area works in steps of 8, or 32 with MB_ALIGN2, where the manager's own heap uses
    // 16.
    EXPECT_EQ(a->length, 8u);
    memblock *b = reservemem("b", 3, MB_RAM | MB_ALIGN2, 1);
    EXPECT_EQ(b->length, 32u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->address) % 32, 0u);
    restorememman();
}

TEST(MemoryStart, CallerAreaOfAnyLengthKeepsBlocksAligned) {
    // A caller's area need not end on the alignment: blocks from the high end still start on it.
    alignas(32) static uint8_t area[64 * 1024];
    // With a cut of 13 the area ends at offset 65523, and the highest 8-byte block on the grid
    // starts at 65512. Aligning from the end has to round down, as rounding up would run past the
    // area.
    for (size_t cut : {0u, 1u, 3u, 13u, 31u}) {
        ASSERT_GT(initmemmanadr(100, area, int32_t(sizeof area - cut)), 0);
        memblock *high = reservemem("high", 3, MB_RAM | MB_HIGH, 1);
        memblock *wide = reservemem("wide", 3, MB_RAM | MB_HIGH | MB_ALIGN2, 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(high->address) % 8, 0u) << "cut " << cut;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wide->address) % 32, 0u) << "cut " << cut;
        EXPECT_LE(high->address + high->length, area + sizeof area - cut) << "cut " << cut;
        // Each pass starts the manager anew, so it must be shut down here or the next start would
        // be fatal.
        restorememman();
    }
}

// ---- randomised sequence against a model -------------------------------------------------

struct ModelBlock {
    int32_t size;
    // The model keeps no copy of the bytes. Byte i is seed + 13 * i modulo 256, so a seed of 5
    // gives 5, 18, 31 and so on, and any byte can be worked out again later.
    uint8_t seed;
};

void fill(memblock *r, uint8_t seed) {
    // Stops at size, not length: the byte at address[size] is the first of the sentinel.
    for (int32_t i = 0; i < r->size; ++i)
        r->address[i] = uint8_t(seed + i * 13);
}

// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this function,
// so the caller has to ask for it with HasFatalFailure.
void checkheap(const std::map<memblock *, ModelBlock> &model, uint8_t *area, uint8_t *top,
               bool bytes) {
    // Every record of class 0 is a model block, in address order, inside the area, not
    // overlapping, with its bytes and sentinel intact; gaps plus blocks make up the area.
    size_t seen = 0;
    int64_t used = 0;
    int32_t movables = 0;
    const memblock *prev = memclasses[0].low;
    for (memblock *r = prev->next; r != memclasses[0].high; prev = r, r = r->next) {
        ASSERT_EQ(r->prev, prev);
        // At least, not equal: gaps between blocks are allowed, overlaps are not.
        ASSERT_GE(r->address, prev->address + prev->length) << r->name;
        ASSERT_GE(r->address, area);
        ASSERT_LE(r->address + r->length, top);
        auto it = model.find(r);
        ASSERT_NE(it, model.end()) << "stray block " << r->name;
        ASSERT_EQ(r->size, it->second.size);
        ASSERT_GE(int64_t(r->length), int64_t(r->size) + 4);
        for (int32_t i = 0; bytes && i < r->size; ++i)
            ASSERT_EQ(r->address[i], uint8_t(it->second.seed + i * 13)) << r->name << " @" << i;
        ASSERT_EQ(checkmemsentinel(r), 1) << r->name;
        ASSERT_EQ(findmemblock(r->address, 0), r);
        used += r->length;
        movables += (r->flags & (MB_MOVABLE | MB_CACHED)) != 0;
        ++seen;
    }
    // Each record was found in the model above. Equal counts add the other direction, that no
    // model block has dropped out of the list.
    ASSERT_EQ(seen, model.size());
    ASSERT_EQ(memclasses[0].movables, movables) << "the count that lets compaction be skipped";
    ASSERT_EQ(used + totalfreemem(), top - area);
}

TEST_F(Memory, RandomSequenceMatchesAModel) {
    // A fixed seed repeats the same sequence on each run of a build, so a failing step can be
    // reproduced.
    std::mt19937 rng(20261212);
    std::map<memblock *, ModelBlock> model;
    int names = 0;
    for (int step = 0; step < 2000; ++step) {
        // Of ten values four reserve, four purge and two resize. An empty model forces a
        // reservation, since the other two need a block to pick.
        const int op = int(rng() % 10);
        if (op < 4 || model.empty()) {
            uint32_t flags = MB_RAM;
            if (rng() % 3 == 0) flags |= MB_HIGH;
            if (rng() % 3 == 0) flags |= MB_MOVABLE;
            // Sizes are mostly 1 to 3000, with about one in eight drawn from up to 60000 so that
            // some requests need compaction or are refused.
            const int32_t size = 1 + int32_t(rng() % (rng() % 8 == 0 ? 60000 : 3000));
            char name[16];
            std::snprintf(name, sizeof name, "blk%d", names++);
            memblock *r = reservemem(name, size, flags, 0);
            if (r) {
                const uint8_t seed = uint8_t(rng());
                fill(r, seed);
                model[r] = {size, seed};
            } else {
                // A refusal is right only when no gap holds the request, so the largest free size
                // must be smaller than what was asked.
                ASSERT_LT(maxfreemem(flags), size) << "refused although a gap fits";
            }
        } else if (op < 8) {
            auto it = std::next(model.begin(), long(rng() % model.size()));
            purgememblock(it->first);
            // The entry must go with the block: its record can serve a later reservation, and the
            // same pointer would then be a key again.
            model.erase(it);
        } else {
            auto it = std::next(model.begin(), long(rng() % model.size()));
            memblock *r = it->first;
            const int32_t size = 1 + int32_t(rng() % 6000);
            // Taken before the resize, which changes r->size. Only the smaller of the old and new
            // sizes is sure to carry old bytes.
            const int32_t keep = std::min(size, r->size);
            if (resizememblock(r, size, 0) == size) {
                ASSERT_EQ(r->size, size);
                // Refill so the model's pattern holds for the whole new size.
                for (int32_t i = 0; i < keep; ++i)
                    ASSERT_EQ(r->address[i], uint8_t(it->second.seed + i * 13));
                it->second.size = size;
                fill(r, it->second.seed);
            } else {
                ASSERT_EQ(r->size, it->second.size) << "a refused resize changes nothing";
            }
        }
        // Links, sentinels and totals are checked after each step, the contents of all blocks only
        // every sixteenth to save time.
        checkheap(model, area, top, step % 16 == 0);
        if (HasFatalFailure()) FAIL() << "at step " << step;
    }
    checkheap(model, area, top, true);
    EXPECT_GT(model.size(), 20u) << "the sequence kept a heap worth checking";
    EXPECT_EQ(validatemem0(), 1);
}

TEST_F(Memory, ThreadsShareTheHeapUnderTheLock) {
    // Four threads reserve, fill, check and purge at once; movable blocks make the reservations
    // of the others slide them about.
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &bad] {
            char name[16];
            std::snprintf(name, sizeof name, "thread%d", t);
            for (int i = 0; i < 300; ++i) {
                const uint32_t flags = (i % 3 == 0) ? MB_MOVABLE : (i % 3 == 1) ? MB_HIGH : MB_RAM;
                memblock *r = safereservememblock(name, 100 + i, flags);
                if (!r) continue;
                // The lock is held from reading r->address to the purge. Without it another
                // thread's reservation could compact the heap and slide the block away while it is
                // being filled; the record r stays good, the address does not.
                lockmemman();
                std::memset(r->address, t, size_t(r->size));
                for (int32_t k = 0; k < r->size; ++k)
                    if (r->address[k] != t) ++bad;
                purgememblock(r);
                unlockmemman();
            }
        });
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(ramblocks().empty());
    EXPECT_EQ(validatemem0(), 1);
}

TEST_F(Memory, LockHandleIsTheManagersLock) {
    mutexrecord *handle = memlockhandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(memlockhandle(), handle) << "one lock, made once";
    // A null handle is refused with 0 and nothing is locked, so no unlock is owed.
    EXPECT_EQ(memlock(nullptr), 0);
    memunlock(nullptr); // nothing to leave

    // While the handle is held another thread's reservation waits for it.
    ASSERT_EQ(memlock(handle), 1);
    std::atomic<bool> asking{false}, done{false};
    std::thread other([&] {
        asking = true;
        void *p = safereservemem0("other", 64, MB_RAM);
        done = p != nullptr;
    });
    while (!asking)
        std::this_thread::yield();
    // Gives the other thread time to reach the lock. Should it be slower, done is still false, so
    // a busy machine can't make the test fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load()) << "the reservation ran while the manager's lock was held";
    // Must come before the join, or the other thread would wait for the lock and this one for the
    // thread.
    memunlock(handle);
    other.join();
    EXPECT_TRUE(done.load());
    EXPECT_NE(findnamedmem("other"), nullptr);
}

// ---- fatal paths -----------------------------------------------------------------------

TEST_F(Memory, SentinelReportNamesTheBlock) {
    memblock *r = reservemem("victim", 100, MB_RAM, 1);
    r->address[101] = 0;
    // LENGTH in the message is the requested 100, not the rounded 112.
    const std::string message = "purgememblock - SENTINEL CORRUPTED.  BLOCK 'victim' @ " +
                                hex(r->address) + ", LENGTH 100\n";
    EXPECT_EXIT(purgememblock(r), ::testing::ExitedWithCode(3),
                literal(message) + location("lib/sys/memory") + "[0-9]+\n");
}

TEST_F(Memory, ValidateReportsTheSentinelFound) {
    memblock *r = reservemem("checked", 20, MB_RAM, 1);
    // Overwrites the whole sentinel, as the report prints the four bytes it found there.
    std::memcpy(r->address + 20, "BADX", 4);
    const std::string message = "validatemem - SENTINEL CORRUPTED.  BLOCK 'checked' ADR 0x" +
                                hex(r->address) + ", LENGTH 20\nSentinel ADR 0x" +
                                hex(r->address + 20) + ", VALUE 'BADX'\n";
    EXPECT_EXIT(validatememr(), ::testing::ExitedWithCode(3), literal(message));
}

TEST_F(Memory, GfreeOfABrokenEndReports) {
    auto *p = static_cast<uint8_t *>(galloc(64));
    p[64] = 'X';
    EXPECT_EXIT(gfree(p), ::testing::ExitedWithCode(3),
                literal("gfree - SENTINEL CORRUPTED;\nPROBABLE MEMORY HEAP CORRUPTION\n") +
                    location("lib/sys/galloc"));
    // The child died, but this process still has the block with its broken end. It is mended so
    // that the next death can come only from the changed mark in front.
    p[64] = 'G';
    std::memcpy(p - 8, "GFRE", 4);
    EXPECT_EXIT(gfree(p), ::testing::ExitedWithCode(3), "gfree - ATTEMPT TO FREE MEMORY TWICE\n");
    std::memcpy(p - 8, "GMEM", 4);
    EXPECT_EQ(gfree(p), 1);
    EXPECT_EXIT(gfree(p), ::testing::ExitedWithCode(3), "gfree - ATTEMPT TO FREE MEMORY TWICE\n");
}

TEST_F(Memory, BreakPointTrapsTheNextOperation) {
    memblock *r = reservemem("trap", 10, MB_RAM, 1);
    safebreakmemblock(r, 1);
    const std::string message =
        "membreak - MEMORY BLOCK BREAK POINT.\nBLOCK 'trap' @ " + hex(r->address) + ", LENGTH 10\n";
    EXPECT_EXIT(purgememblock(r), ::testing::ExitedWithCode(3), literal(message));
    // A handler that returns lets the operation go on. It stays in place until the next SetUp
    // restores membreak.
    membreakhandler = [](memblock *) {};
    breakmem(r->address, 0);
    purgememblock(r);
}

TEST_F(Memory, FatalPathsReportMessageAndLocation) {
    // fixed is 112 long with next directly above it, so the failed resize reports 112 available.
    // It asks for kHeap + 4 rounded up, which is kHeap + 16.
    memblock *fixed = reservemem("fixed", 100, MB_RAM, 1);
    reservemem("next", 100, MB_RAM, 1);
    // Read once for all cases: each runs in its own child, so the heap here, and with it this
    // figure, doesn't change between them.
    const int32_t available = maxfreemem(MB_RAM);
    struct Case {
        const char *what;
        // A plain function pointer, so the lambdas can't capture anything; the block they need
        // comes in as the argument.
        void (*run)(memblock *);
        std::string message;
        const char *module;
    } cases[] = {
        {"out of memory low", [](memblock *) { reservemem("dir\\toolarge", kHeap, MB_RAM, 1); },
         "reservemem - OUT OF MEMORY\nrequested 'toolarge': " + std::to_string(kHeap) +
             "\navailable: " + std::to_string(available) + ". type 0000 MB_LOW\n",
         "lib/sys/memory"},
        {"out of memory high", [](memblock *) { reservemem("toolarge", kHeap, MB_HIGH, 1); },
         "reservemem - OUT OF MEMORY\nrequested 'toolarge': " + std::to_string(kHeap) +
             " available: " + std::to_string(available) + ". type 0020 MB_HIGH\n",
         "lib/sys/memory"},
        {"invalid size", [](memblock *) { reservemem("zero", 0, MB_RAM, 1); },
         "reservemem - INVALID SIZE REQUESTED\nrequested: 0 available: " +
             std::to_string(available) + "\n",
         "lib/sys/memory"},
        {"no name", [](memblock *) { reservemem("", 10, MB_RAM, 1); },
         "reservemem - NAME NOT SPECIFIED.\nrequested: 10\n", "lib/sys/memory"},
        {"bad class", [](memblock *) { reservemem("x", 10, 0x0700, 1); },
         "reservemem - INVALID TYPE FLAGS (0700)\n", "lib/sys/memory"},
        {"not found", [](memblock *) { findmemblock(reinterpret_cast<void *>(0x1234), 1); },
         "findmemblock - BLOCK NOT FOUND (0x1234)\n", "lib/sys/memory"},
        {"not contained",
         [](memblock *) { findcontainingmemblockr(reinterpret_cast<void *>(0x1234)); },
         "findcontainingmemblock - BLOCK NOT FOUND (0x1234)\n", "lib/sys/memory"},
        {"purge system", [](memblock *) { purgememblock(memclasses[0].low); },
         "purgememblock - CAN NOT PURGE SYSTEM BLOCKS\n", "lib/sys/memory"},
        {"second init", [](memblock *) { initmemmansize(100, kHeap); },
         "initmemman - ATTEMPT TO INITIALIZE MEMORY MANAGER TWICE\nCALL restorememman() OR SET "
         "lowmemadr=0 BEFORE SECOND INIT\n",
         "lib/sys/memory"},
        {"no room to resize", [](memblock *r) { resizememblockr(r, kHeap); },
         "resizememblock - NO ROOM TO RESIZE\nrequested: " + std::to_string(kHeap + 16) +
             " available: 112\n",
         "lib/sys/memresize"},
        {"bad resize", [](memblock *r) { resizememblockr(r, -2); },
         "resizemem - INVALID SIZE REQUESTED\nrequested: -2 available: " +
             std::to_string(available) + "\n",
         "lib/sys/memresize"},
        {"cache null", [](memblock *) { cachememblock(nullptr, 1); },
         "cachememblock - NULL pointer\n", "lib/sys/memcache"},
        {"galloc size", [](memblock *) { galloc(0); }, "galloc - INVALID SIZE 0\n",
         "lib/sys/galloc"},
        {"few records", [](memblock *) { initmemblocks(nullptr, 9); },
         "initmemblocks - INVALID NUMBER OF BLOCKS 9\n", "lib/sys/memory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.run(fixed), ::testing::ExitedWithCode(3),
                    literal(c.message) + location(c.module) + "[0-9]+\n");
    }
}

// The record pool runs dry: a quiet reservation is refused (heap and virtual class alike) and the
// program goes on; a reported one ends it. The counts show what was taken at most.
TEST(MemoryRecordsDeathTest, AnEmptyPoolRefusesQuietlyAndReportsLoudly) {
    ASSERT_GT(initmemmansize(10, 1 << 20), 0);
    const MemRecordCounts start = memrecordcounts();
    EXPECT_EQ(start.total, 10);
    EXPECT_EQ(start.used, 4) << "the boundaries of classes 0 and 3";
    std::vector<memblock *> held;
    while (memblock *r = reservemem("held", 64, MB_RAM, 0))
        held.push_back(r);
    // Ten records less the four boundaries leave six. Memory is far from used up, so it is the
    // pool that ends the loop.
    EXPECT_EQ(held.size(), 6u);
    EXPECT_EQ(reservemem("vmm", 64, MB_VMM, 0), nullptr);
    EXPECT_EQ(memrecordcounts().used, 10);
    EXPECT_EXIT(reservemem("loud", 64, MB_RAM, 1), ::testing::ExitedWithCode(3),
                literal("getmemblock - NO MEMORY BLOCKS LEFT\n") + location("lib/sys/memory"));
    purgememblock(held.back());
    memblock *again = reservemem("again", 64, MB_VMM, 0);
    ASSERT_NE(again, nullptr) << "a record given back serves the next request";
    purgememblock(again);
    const MemRecordCounts end = memrecordcounts();
    // Four boundaries and the five blocks still held. The peak stays at 10 although two records
    // have gone back since.
    EXPECT_EQ(end.used, 9);
    EXPECT_EQ(end.peak, 10);
    restorememman();
}

TEST(MemoryStartDeathTest, ReservingBeforeStartIsFatal) {
    // Uses no fixture, since a started heap would hide this failure.
    EXPECT_EXIT(reservemem("early", 10, MB_RAM, 1), ::testing::ExitedWithCode(3),
                literal("reservemem - MEMORY MANAGER NOT INITIALIZED\nrequested: 10\n") +
                    location("lib/sys/memory"));
    EXPECT_EXIT(touchmempages(nullptr, 0), ::testing::ExitedWithCode(3),
                "touchmempages - MUST initmenman FIRST\n");
}

} // namespace
