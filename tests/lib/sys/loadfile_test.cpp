/*
 * Checks that files, packed files and archive entries load into memory blocks with the right
 * bytes, and that blocks save back to disk. A test puts files into a temporary folder, some of
 * them built with the archive and pack writers, then loads them by name and compares. A load may
 * be answered from the block cache, from the folder or from the archive registered with
 * setbigfile. Failures come in two kinds: the quiet calls return null or 0, and the reporting ones
 * end the process with status 3 and a message, so those run as death tests.
 */
#include "lib/sys/loadfile.h"

#include "filefixture.h"
#include "lib/sys/crcload.h"
#include "mkdata/archivewriter.h"
#include "mkdata/packwriter.h"

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the characters without a terminator, so sizes match the text: "nine players" is 12 bytes.
Bytes text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// Copies the contents, so the result outlives the block. The block must not be null, which is why
// callers assert that first.
Bytes blockbytes(const memblock *b) {
    return Bytes(b->address, b->address + b->size);
}

class Loads : public TempFolder {};

int hookcalls = 0;
// Hands the block back unchanged, so that the load's result stays as it was and only the count
// changes.
memblock *countinghook(memblock *block, const char *, uint32_t, int32_t) {
    hookcalls++;
    return block;
}

} // namespace

TEST_F(Loads, WholeFilesIntoBlocks) {
    // Both files exist at once, so the load has to pick the one inside the folder, whatever the
    // case and the kind of slash.
    put("Team\\Roster.DAT", "not a path on the host: a name with a backslash");
    put("team/roster.dat", "nine players");
    memblock *b = loadfileblock("TEAM\\ROSTER.DAT", MB_RAM, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(blockbytes(b), text("nine players"));
    // The block keeps only the last part of the path, in the caller's spelling and not the disk's.
    EXPECT_STREQ(b->name, "ROSTER.DAT");
    EXPECT_EQ(lastloadedsize, 12);
    void *p = loadfiletomem0("team/roster.dat", MB_RAM);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memblocksize(p), 12);
    EXPECT_EQ(loadfiletomem0("missing.dat", MB_RAM), nullptr);
    put("empty.dat", Bytes{});
    // An empty file gives null just as a missing one does, so null alone does not tell them apart.
    EXPECT_EQ(loadfileblock("empty.dat", MB_RAM, 0), nullptr);
    EXPECT_EQ(filesize0("team/roster.dat"), 12);
    EXPECT_EQ(filesize0("missing.dat"), 0);
}

TEST_F(Loads, CachedBlocksNeedNoDiskAndStillPassTheHook) {
    put("cached.dat", "from disk");
    memblock *b = loadfileblock("cached.dat", MB_RAM, 0);
    ASSERT_NE(b, nullptr);
    // The block holds the 9 bytes of "from disk", so only 9 are copied and the final E is left
    // out. The changed text tells a cached copy from a fresh read.
    std::memcpy(b->address, "FROM CACHE", 9);
    cachememblock1(b);
    // With the file gone, only the cache can answer the second load.
    std::filesystem::remove(dir / "cached.dat");
    // Set after the first load, so the count of 1 belongs to the cached one.
    loadhook = countinghook;
    hookcalls = 0;
    memblock *again = loadfileblock("cached.dat", MB_RAM, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(blockbytes(again), text("FROM CACH"));
    EXPECT_EQ(hookcalls, 1);
}

TEST_F(Loads, IntoACallersBufferWithItsCapacity) {
    put("ten.dat", "0123456789");
    char buffer[16] = {};
    // A capacity equal to the file's size is enough, and one byte less is refused.
    EXPECT_EQ(loadfiletobuf0("ten.dat", buffer, 10), buffer);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(loadfiletobuf0("ten.dat", buffer, 9), nullptr); // does not fit: refused
    EXPECT_EQ(loadfiletobuf0("none.dat", buffer, 16), nullptr);
    // A cached copy is taken and the cache gives the block up.
    memblock *b = loadfileblock("ten.dat", MB_RAM, 0);
    std::memcpy(b->address, "abcdefghij", 10);
    cachememblock1(b);
    // Clears the bytes of the earlier load, so what is found next must come from the cached block.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(loadfiletobuf0("ten.dat", buffer, 16), buffer);
    EXPECT_EQ(std::string(buffer, 10), "abcdefghij");
    EXPECT_EQ(findcachedmemblock0("ten.dat"), nullptr);
}

TEST_F(Loads, PackedFilesAndEntriesUnpackOnLoad) {
    std::string prose;
    for (int i = 0; i < 100; i++)
        prose += "A long fly ball to deep right field. ";
    const Bytes plain = text(prose);
    Bytes lz, pairs;
    std::string error;
    // The same text is packed with two different codes, one to load from a plain file and one from
    // an archive.
    ASSERT_TRUE(packdata(0x10, plain, lz, error));
    ASSERT_TRUE(packdata(0x46, plain, pairs, error));
    put("lz.dat", lz);
    put("plain.dat", plain);
    Bytes image;
    ASSERT_TRUE(buildarchive(ArchiveForm::unit,
                             {{"pairs.dat", pairs, DataKind::packed}, {"raw.dat", text("raw")}},
                             image, error))
        << error;
    put("front.viv", image);
    // The archive is registered without its extension, though the file is front.viv.
    setbigfile("front");
    struct Case {
        const char *name;
        Bytes expected;
    } cases[] = {
        {"lz.dat", plain}, {"plain.dat", plain}, {"PAIRS.DAT", plain}, {"raw.dat", text("raw")}};
    // loadpackfile gives the plain bytes in all four cases: packed or not, on disk or in the
    // archive. A caller need not know which it has.
    for (const Case &c : cases) {
        memblock *b = loadpackfile(c.name, MB_RAM, 0);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(blockbytes(b), c.expected) << c.name;
        safepurgememblock(b);
    }
    EXPECT_EQ(loadpackmem0("absent.dat", MB_RAM), nullptr);
    // Damaged packed data gives no block on a quiet load.
    Bytes bad = lz;
    // Half the data is cut off, so the head is intact but the contents end too early.
    bad.resize(bad.size() / 2);
    put("bad.dat", bad);
    EXPECT_EQ(loadpackblock0("bad.dat", MB_RAM), nullptr);
    // A packed head with a code that is none of the six: refused, quietly when asked to be.
    Bytes unknown = {0x20, 0xFB, 0x00, 0x00, 0x40};
    unknown.resize(64, 0x11);
    put("code.dat", unknown);
    EXPECT_EQ(loadpackblock0("code.dat", MB_RAM), nullptr);
    // The same file through the reporting call. The message shows the first two bytes, 0x20 and
    // 0xFB, as one code.
    EXPECT_EXIT(loadpackmem("code.dat", MB_RAM), ::testing::ExitedWithCode(3),
                "unpacksize - INVALID PACK CODE \\(20fb\\)");
}

TEST_F(Loads, ScatterloadReadsEntriesOfTheRegisteredArchive) {
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 6; i++)
        entries.push_back({"part" + std::to_string(i), Bytes(size_t(100 + i), uint8_t('a' + i))});
    Bytes image;
    std::string error;
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
    put("parts.big", image);
    setbigfile("parts.big");
    // Neither in archive order nor in its case, so each result must follow the request: "PART3" is
    // entry 3, 103 bytes of 'd'.
    const char *names[] = {"part0", "PART3", "part1", "part5"};
    memblock *blocks[4];
    ASSERT_EQ(scatterloadq(4, names, blocks, MB_RAM), 1);
    const int order[] = {0, 3, 1, 5};
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(blockbytes(blocks[i]), entries[size_t(order[i])].data) << names[i];
    }
    const char *withmissing[] = {"part2", "nothere"};
    void *addresses[2];
    // One missing name makes the result 0, but the entry that was found is still loaded. A caller
    // that gives up on 0 still has that memory to deal with.
    EXPECT_EQ(scatterloadmem0(2, withmissing, addresses, MB_RAM), 0);
    EXPECT_NE(addresses[0], nullptr);
    EXPECT_EQ(addresses[1], nullptr);
    setbigfile("gone.big");
    EXPECT_EQ(scatterloadq(4, names, blocks, MB_RAM), 0);
    // The array still held the first call's pointers, so the null shows that a failed call
    // overwrites them.
    EXPECT_EQ(blocks[0], nullptr);
}

TEST_F(Loads, SavingWritesTheBlock) {
    memblock *b = safereservememblock("save", 5, MB_RAM);
    std::memcpy(b->address, "SAVED", 5);
    EXPECT_EQ(savefileblock("save\\..\\out.sav", b), 0); // no such folder
    // A save returns the number of bytes written, and 0 means failure.
    EXPECT_EQ(savefileblock("out.sav", b), 5);
    EXPECT_EQ(get("out.sav"), text("SAVED"));
    EXPECT_EQ(savefile("two.sav", "ab", 2), 2);
    EXPECT_EQ(get("two.sav"), text("ab"));
}

TEST_F(Loads, BigHeadersLoadWhole) {
    std::vector<ArchiveEntry> entries;
    // With so many entries, a loader that kept only its first read would lose the last names,
    // which is why entry299.bin is looked up below.
    for (int i = 0; i < 300; i++) // a directory well past the first read
        entries.push_back({"entry" + std::to_string(i) + ".bin", Bytes{1, 2, 3}});
    Bytes image;
    std::string error;
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
    put("head.big", image);
    const uint8_t *head = static_cast<const uint8_t *>(loadbigheaderq("head.big", MB_RAM));
    ASSERT_NE(head, nullptr);
    const size_t held = size_t(memblocksize(head));
    // The block holds the head alone and not the entries' data.
    EXPECT_EQ(held, bigheadersize(image.data(), image.size(), 0));
    EXPECT_EQ(bigentryoffsetq(head, held, "entry299.bin"),
              bigentryoffsetq(image.data(), image.size(), "entry299.bin"));
    put("notbig.dat", "just text, no head");
    EXPECT_EQ(loadbigheaderq("notbig.dat", MB_RAM), nullptr);
    Bytes lying = image;
    // Nothing else in the head is changed, so the refusal has to come from checking that length
    // against the file.
    lying[12] = 0x7F; // a header length past the file's end
    put("lying.big", lying);
    EXPECT_EQ(loadbigheaderq("lying.big", MB_RAM), nullptr);
}

using LoadsDeathTest = Loads;

// Each EXPECT_EXIT runs its call in a child process, so one fatal report does not stop the next
// check. The patterns are regular expressions, hence the escaped brackets and doubled backslashes.
// Some messages name an inner function, such as openhandlea, and not the one called here.
TEST_F(LoadsDeathTest, ReportedFailures) {
    char buffer[4];
    put("big.dat", "too big for four");
    EXPECT_EXIT(loadfiletobuf("big.dat", buffer, sizeof buffer), ::testing::ExitedWithCode(3),
                "loadfiletobuf - 'big.dat' \\(16 BYTES\\) DOES NOT FIT THE BUFFER \\(4\\)");
    EXPECT_EXIT(loadfiletomem("nothing.dat", MB_RAM), ::testing::ExitedWithCode(3),
                "openhandlea - OPEN FAILED ON `nothing.dat`");
    EXPECT_EXIT(savefilex("no\\folder\\x.sav", "x", 1, 1), ::testing::ExitedWithCode(3),
                "savefileblocka - OPEN FAILED FOR FILE 'no\\\\folder\\\\x.sav'");
    // Saving no bytes is reported as a failed write, in line with 0 meaning failure.
    EXPECT_EXIT(savefilex("empty.sav", "x", 0, 1), ::testing::ExitedWithCode(3),
                "savefileblocka - WRITE FAILED FOR FILE 'empty.sav'");
    EXPECT_EXIT(setbigfile(std::string(124, 'n').c_str()), ::testing::ExitedWithCode(3),
                "setbigfile - NAME TOO LONG");
    put("notbig.dat", "just text, no head");
    // The last argument, 1, asks for a report where loadbigheaderq would return null.
    EXPECT_EXIT(loadbigheader("notbig.dat", MB_RAM, 1), ::testing::ExitedWithCode(3),
                "Invalid big file header requested");
}
