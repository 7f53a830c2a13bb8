#include "lib/sys/file.h"

#include "filefixture.h"
#include "lib/sys/bytes.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "mkdata/archivewriter.h"
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

// ThreadSanitizer: Files.TwoThreadsReadTheSameFile Files.ClosingTheTableUnderReadersFreesNothingTheyUse

namespace {

using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

class Files : public TempFolder {};

} // namespace

TEST_F(Files, BadHandlesAreRejectedByEveryCall) {
    put("a.txt", "hello");
    int32_t h = 0;
    ASSERT_EQ(openwinfile("a.txt", FILE_OPENREAD, 0, &h), 1);
    EXPECT_EQ(h, -1); // the first slot
    EXPECT_EQ(unlockfiledrive(h), 1);
    char word[5] = {};
    EXPECT_EQ(readwinfile(h, word, 5), 5) << "the handle's device is free after the unlock";
    ASSERT_EQ(closewinfile(h), 1);
    char buffer[8];
    for (int32_t bad : {0, h, -64, -65, 5}) {
        EXPECT_EQ(readwinfile(bad, buffer, 4), 0) << bad;
        EXPECT_EQ(writewinfile(bad, buffer, 4), 0) << bad;
        EXPECT_EQ(getfileinfo(bad, nullptr, nullptr, nullptr), 0) << bad;
        EXPECT_EQ(setfileposition(bad, 0), 0) << bad;
        EXPECT_EQ(seekwinfile(bad), 0) << bad;
        EXPECT_EQ(closewinfile(bad), 0) << bad;
        EXPECT_EQ(fileview(bad), nullptr) << bad;
        EXPECT_EQ(unlockfiledrive(bad), 0) << bad;
    }
}

TEST_F(Files, NameLengthsAndTheSixtyFifthHandle) {
    int32_t h;
    EXPECT_EQ(openwinfile("", FILE_OPENREAD, 0, &h), 0);
    EXPECT_EQ(openwinfile(std::string(261, 'a').c_str(), FILE_OPENWRITE, 0, &h), 0);
    // 260 characters are tried (and fail only because the system's name limit is 255).
    EXPECT_EQ(openwinfile(std::string(250, 'b').c_str(), FILE_OPENWRITE, 0, &h), 1);
    closewinfile(h);

    put("many.dat", "x");
    std::vector<int32_t> handles;
    for (int i = 0; i < FILEHANDLES; i++) {
        ASSERT_EQ(openwinfile("many.dat", FILE_OPENREAD, 0, &h), 1) << i;
        EXPECT_EQ(h, ~i);
        handles.push_back(h);
    }
    EXPECT_EQ(openwinfile("many.dat", FILE_OPENREAD, 0, &h), 0);
    EXPECT_EQ(h, 0);
    closewinfile(handles[10]);
    EXPECT_EQ(openwinfile("many.dat", FILE_OPENREAD, 0, &h), 1);
    EXPECT_EQ(h, ~10);
}

TEST_F(Files, ReadsSeeksAndWritesStayWithinTheFile) {
    const Bytes data = pattern(10000, 1);
    put("data.bin", data);
    int32_t h, size;
    ASSERT_EQ(openwinfile("data.bin", FILE_OPENREAD, 0, &h), 1);
    ASSERT_EQ(getfileinfo(h, nullptr, nullptr, &size), 1);
    EXPECT_EQ(size, 10000);
    Bytes buffer(20000);
    EXPECT_EQ(setfileposition(h, 9000), 1);
    EXPECT_EQ(readwinfile(h, buffer.data(), 5000), 1000); // only up to the end
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1000, data.begin() + 9000));
    EXPECT_EQ(readwinfile(h, buffer.data(), 10), 0);
    setfileposition(h, 50000);
    EXPECT_EQ(seekwinfile(h), 10000); // beyond the end stays at the end
    EXPECT_EQ(seekhandle(h, 123), 123);
    EXPECT_EQ(readhandle(h, buffer.data(), 20000), 10000 - 123);
    EXPECT_TRUE(std::equal(data.begin() + 123, data.end(), buffer.begin()));
    closewinfile(h);

    // Write opens: create or replace, then append-like writes grow the file.
    ASSERT_EQ(openhandlew("out.bin", &h, nullptr, nullptr), 1);
    EXPECT_EQ(writehandle(h, data.data(), 6000), 6000);
    EXPECT_EQ(writehandle(h, data.data() + 6000, 4000), 4000);
    closehandle(h);
    EXPECT_EQ(get("out.bin"), data);
    ASSERT_EQ(openhandlew("out.bin", &h, nullptr, nullptr), 1); // replaces
    EXPECT_EQ(writehandle(h, "abc", 3), 3);
    closehandle(h);
    EXPECT_EQ(get("out.bin"), (Bytes{'a', 'b', 'c'}));
    // Create-new-only refuses an existing file; read opens need the file.
    EXPECT_EQ(openwinfile("out.bin", FILE_MODEWRITE | FILE_MODECREATE, 0, &h), 0);
    EXPECT_EQ(openwinfile("missing.bin", FILE_OPENREAD, 0, &h), 0);
}

TEST_F(Files, MappedFilesShowTheirBytes) {
    const Bytes data = pattern(5000, 2);
    put("Map.DAT", data);
    int32_t h, offset, size;
    const uint8_t *p = openmappeda("map.dat", &h, &offset, &size, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), p));
    EXPECT_EQ(fileview(h), p);
    Bytes buffer(100);
    setfileposition(h, 4096);
    EXPECT_EQ(readwinfile(h, buffer.data(), 100), 100);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin() + 4096));
    // The view of a file opened for reading is read-only: a write is refused, not a crash.
    EXPECT_EQ(writehandle(h, buffer.data(), 100), 0);
    EXPECT_EQ(get("Map.DAT"), data);
    closehandle(h);
    put("empty.dat", Bytes{});
    EXPECT_EQ(openmappeda("empty.dat", &h, &offset, &size, 0), nullptr);
    EXPECT_EQ(h, 0);
}

TEST_F(Files, MixedCaseAndBackslashPaths) {
    put("Data/Team/ZPlayers.ATT", "players");
    struct Case {
        const char *name;
        bool opens;
    } cases[] = {
        {"Data/Team/ZPlayers.ATT", true},   {"data\\team\\zplayers.att", true},
        {"DATA\\TEAM/ZPLAYERS.ATT", true},  {"data\\team\\zplayers.at", false},
        {"data\\tea\\zplayers.att", false},
    };
    for (const Case &c : cases) {
        int32_t h, offset, size;
        EXPECT_EQ(openhandleaq(c.name, &h, &offset, &size), c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            EXPECT_EQ(size, 7);
            closehandle(h);
        }
    }
    // A new file in an existing folder spelled in another case lands in that folder.
    int32_t h;
    ASSERT_EQ(openhandlew("DATA\\team\\New.sav", &h, nullptr, nullptr), 1);
    closehandle(h);
    EXPECT_TRUE(std::filesystem::exists(dir / "Data/Team/New.sav"));
    // Absolute paths are translated too.
    const std::string absolute = (dir / "DATA" / "TEAM" / "zplayers.att").string();
    EXPECT_EQ(fileexists(absolute.c_str()), 1);
}

TEST_F(Files, ArchiveFallBackServesMissingFiles) {
    std::vector<ArchiveEntry> entries = {
        {"first.txt", Bytes{'o', 'n', 'e'}},
        {"logo.shp", pattern(3000, 3)},
    };
    Bytes image;
    std::string error;
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
    put("Art.VIV", image);
    put("first.txt", "on disk");

    int32_t h, offset, size;
    EXPECT_EQ(openhandleaq("logo.shp", &h, &offset, &size), 0); // nothing registered
    EXPECT_STREQ(setbigfile("art"), "art.viv");
    EXPECT_STREQ(getbigfilename(), "art.viv");
    ASSERT_EQ(openhandleaq("LOGO.SHP", &h, &offset, &size), 1);
    EXPECT_GT(offset, 0);
    EXPECT_EQ(size, 3000);
    Bytes buffer(3000);
    EXPECT_EQ(readhandle(h, buffer.data(), size), size);
    EXPECT_EQ(buffer, entries[1].data);
    closehandle(h);
    EXPECT_EQ(fileexists("logo.shp"), 1);
    EXPECT_EQ(fileexists("nowhere.shp"), 0);
    // A file on disk comes first.
    ASSERT_EQ(openhandleaq("first.txt", &h, &offset, &size), 1);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(size, 7);
    closehandle(h);
    // Mapped opens look the entry up in the mapped archive.
    const uint8_t *p = openmappeda("logo.shp", &h, &offset, &size, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 3000);
    EXPECT_TRUE(std::equal(entries[1].data.begin(), entries[1].data.end(), p));
    closehandle(h);
    EXPECT_STREQ(setbigfile("pics.big"), "pics.big");
    setbigfile(nullptr);
    EXPECT_STREQ(getbigfilename(), "");
    EXPECT_EQ(fileexists("logo.shp"), 0);
}

TEST_F(Files, ArchiveFallBackRefusesLyingDirectories) {
    std::vector<ArchiveEntry> entries = {{"entry.bin", pattern(100, 4)}};
    Bytes image;
    std::string error;
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
    // The entry's record: offset at bytes 16-19, size at 20-23 (big-endian). Both opens, the
    // read and the mapped, refuse every lie.
    const uint32_t at = getbe32(&image[16]);
    const struct {
        const char *lie;
        uint32_t offset, size;
    } lies[] = {
        {"size far past the end", at, 0x7F000000u},
        {"offset past the end", 0x7F000000u, 100},
        {"one byte past the end", at, uint32_t(image.size()) - at + 1},
        {"offset 0, inside the archive's mark", 0, 100},
    };
    int32_t h, offset, size;
    for (const auto &c : lies) {
        Bytes lying = image;
        putbe32(&lying[16], c.offset);
        putbe32(&lying[20], c.size);
        put("lie.big", lying);
        setbigfile("lie.big");
        EXPECT_EQ(fileexists("entry.bin"), 0) << c.lie;
        EXPECT_EQ(openhandleaq("entry.bin", &h, &offset, &size), 0) << c.lie;
        EXPECT_EQ(openmappeda("entry.bin", &h, &offset, &size, 0), nullptr) << c.lie;
    }
    // The truth is served by both.
    put("lie.big", image);
    ASSERT_EQ(openhandleaq("entry.bin", &h, &offset, &size), 1);
    EXPECT_EQ(uint32_t(offset), at);
    EXPECT_EQ(size, 100);
    closehandle(h);
    ASSERT_NE(openmappeda("entry.bin", &h, &offset, &size, 0), nullptr);
    EXPECT_EQ(size, 100);
    closehandle(h);
    // A directory beyond the bytes the fall-back reads finds nothing, and reads nothing more.
    std::vector<ArchiveEntry> big;
    for (int i = 0; i < 2000; i++)
        big.push_back({"entry" + std::to_string(i) + ".dat", Bytes{uint8_t(i)}});
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, big, image, error)) << error;
    put("big.big", image);
    setbigfile("big.big");
    EXPECT_EQ(fileexists("entry5.dat"), 1);
    EXPECT_EQ(fileexists("entry1999.dat"), 0); // its record lies past the first 24,000 bytes
    EXPECT_NE(openmappeda("entry1999.dat", &h, &offset, &size, 0), nullptr); // mapped: whole
    closehandle(h);
}

TEST_F(Files, TwoThreadsReadTheSameFile) {
    const Bytes data = pattern(300000, 5);
    put("shared.bin", data);
    auto reader = [&](int seed, bool *ok) {
        *ok = true;
        Bytes buffer(7000);
        for (int round = 0; round < 40; round++) {
            int32_t h, offset, size;
            if (!openhandleaq("shared.bin", &h, &offset, &size)) {
                *ok = false;
                return;
            }
            const int32_t at = (round * 7919 + seed * 104729) % (300000 - 7000);
            seekhandle(h, at);
            *ok &= readhandle(h, buffer.data(), 7000) == 7000 &&
                   std::equal(buffer.begin(), buffer.end(), data.begin() + at);
            closehandle(h);
        }
    };
    bool ok1 = false, ok2 = false;
    std::thread a(reader, 1, &ok1), b(reader, 2, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// Two threads open, read and close a file while the main thread closes the handle table and
// makes a new one, again and again. A reader's call works on an open file or fails as a closed
// handle does; no call reads a table that has been freed. (A handle kept across the close may
// name the other reader's handle in the new table, so the check is that every read is a slice
// of the file: the file counts its own words.)
TEST_F(Files, ClosingTheTableUnderReadersFreesNothingTheyUse) {
    constexpr int32_t kWords = 16384;
    Bytes data(kWords * 4);
    for (int32_t i = 0; i < kWords; i++)
        putle32(data.data() + 4 * i, uint32_t(i));
    put("table.bin", data);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, wrong{0};
    auto reader = [&](int seed) {
        Bytes buffer(512);
        for (int round = 0; !done.load(); round++) {
            int32_t h = 0;
            if (!openwinfile("table.bin", FILE_OPENREAD, 0, &h)) continue;
            for (int i = 0; i < 16; i++) {
                const int32_t word = ((round * 16 + i) * 4099 + seed * 7919) % (kWords - 128);
                if (!setfileposition(h, word * 4)) break; // closed under it
                const int32_t n = readwinfile(h, buffer.data(), 512);
                if (n == 0) break;
                // A slice of whole words, up to the file's end (a stale handle may read on from
                // where the other reader left its file).
                const uint32_t first = getle32(buffer.data());
                bool whole = n % 4 == 0 && first + uint32_t(n / 4) <= uint32_t(kWords);
                for (int k = 1; k < n / 4 && whole; k++)
                    whole = getle32(buffer.data() + 4 * k) == first + uint32_t(k);
                wrong += !whole;
                ++reads;
            }
            closewinfile(h);
        }
    };
    std::thread a(reader, 1), b(reader, 2);
    for (int i = 0; i < 400; i++) {
        closefilehandles();
        initfilehandles(0);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    done = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

TEST_F(Files, BlockHandlesReadWholeBlocks) {
    const Bytes data = pattern(10000, 6);
    put("blocks.bin", data);
    int32_t h, offset, size, blocksize = 4096;
    ASSERT_EQ(openblockhandleaq("blocks.bin", &h, &offset, &size, &blocksize), 1);
    EXPECT_EQ(blocksize, 4096);
    EXPECT_EQ(size, 10000);
    Bytes buffer(8192);
    EXPECT_EQ(seekblockhandleaq(h, 5000), 4096); // rounded down to a block
    EXPECT_EQ(readblockhandleaq(h, buffer.data(), 2), 10000 - 4096);
    EXPECT_TRUE(std::equal(data.begin() + 4096, data.end(), buffer.begin()));
    closeblockhandle(h);
    EXPECT_EQ(readblockhandleaq(h, buffer.data(), 1), 0);
}

TEST_F(Files, DirectoriesAndFreeSpace) {
    std::filesystem::create_directories(dir / "Sub");
    setdirectory("sub");
    char buffer[512];
    EXPECT_EQ(std::filesystem::path(getdirectory(buffer)).filename(), "Sub");
    setdirectory("..");
    EXPECT_GT(getdiskfree("."), 0u);
    EXPECT_EQ(getdriveletter("c:\\anything"), 0);
}

TEST_F(Files, DiskAccessHandshake) {
    static int announced = 0;
    announced = 0;
    announcediskaccess(200); // no hook: at once
    EXPECT_EQ(announced, 0);
    setdiskaccesshook([](int32_t estimate) {
        announced = estimate;
        diskaccessready();
    });
    announcediskaccessnowait(321);
    EXPECT_EQ(announced, 321);
    EXPECT_EQ(isdiskaccessready(), 1);
    setdiskaccesshook(nullptr);
    announcediskaccessnowait(5);
    EXPECT_EQ(isdiskaccessready(), 1);
}

// With the timer running on the virtual clock: a long read pumps the system tasks between its
// 4,096-byte steps, and a disk access waits, pumping them, until the streamer says it is ready.
class FilesWithTimer : public Files {
protected:
    void SetUp() override {
        Files::SetUp();
        plat::usevirtualclock(true);
        initthreads();
        inittimer(100);
        taskruns = 0;
    }
    void TearDown() override {
        removesystemtask(task);
        setdiskaccesshook(nullptr);
        deinittimer();
        plat::usevirtualclock(false);
        Files::TearDown();
    }
    // Counts its runs and moves time on by one tick, so that the next pump finds it due.
    static int32_t task(int32_t, uint32_t) {
        taskruns++;
        if (readyafter && taskruns >= readyafter) diskaccessready();
        plat::advance(10);
        return 0;
    }
    static inline int taskruns = 0;
    static inline int readyafter = 0;
};

TEST_F(FilesWithTimer, LongReadsPumpSystemTasksBetweenSteps) {
    const Bytes data = pattern(20 * FILESTEP, 7);
    put("long.bin", data);
    readyafter = 0;
    addsystemtask(task, 0, 0); // due again on the next tick, which the task itself brings
    plat::advance(20);
    Bytes buffer(data.size());
    int32_t h, offset, size;
    ASSERT_EQ(openhandleaq("long.bin", &h, &offset, &size), 1);
    EXPECT_EQ(readhandle(h, buffer.data(), size), size);
    closehandle(h);
    EXPECT_EQ(buffer, data);
    EXPECT_EQ(taskruns, 20); // one pump after each step
}

TEST_F(FilesWithTimer, DiskAccessWaitsForTheStreamer) {
    static int32_t announced = 0;
    announced = 0;
    setdiskaccesshook([](int32_t estimate) { announced = estimate; }); // ready comes later
    readyafter = 3;
    addsystemtask(task, 1, 0);
    announcediskaccess(200);
    EXPECT_EQ(announced, 200);
    EXPECT_EQ(isdiskaccessready(), 1);
    EXPECT_GE(taskruns, 3);
    // A whole-file load announces the open and then the read (200 + size / 450).
    put("est.bin", pattern(45000, 8));
    taskruns = 0;
    readyafter = 1;
    memblock *b = loadfileblock("est.bin", MB_RAM, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(announced, 200 + 45000 / 450);
}

using FilesDeathTest = Files;

TEST_F(FilesDeathTest, ReportedOpenFailuresNameTheFile) {
    int32_t h, offset, size;
    EXPECT_EXIT(openhandlear("Missing.DAT", &h, &offset, &size), ::testing::ExitedWithCode(3),
                "openhandlea - OPEN FAILED ON `Missing.DAT`");
    EXPECT_EXIT(blockhandlefile(0), ::testing::ExitedWithCode(3),
                "blockhandlefile - NOT CURRENTLY SUPPORTED");
    EXPECT_EXIT(setdirectory("no such folder"), ::testing::ExitedWithCode(3),
                "setdirectory - FAILED ON 'no such folder'");
}
