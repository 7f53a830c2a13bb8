/*
 * Checks the archive reader against images from the archive writer, in both directory forms, and
 * checks that the writer refuses entries the reader could not give back. One set of four small
 * entries feeds most tests, so sizes and offsets can be worked out by hand. Lookups come in a
 * quiet kind, which returns null or 0 on a miss, and a reporting kind, which ends the process and
 * so needs death tests. Pointer lookups also leave the entry's size in lastbigentrysize, which has
 * to be read before the next lookup.
 */
#include "lib/sys/archive.h"

#include "mkdata/archivewriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: ArchiveRegistration

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// The names mix upper and lower case for the case-blind lookups, and "x" is empty: it has a place
// in the directory but adds no data.
std::vector<ArchiveEntry> entries() {
    return {
        {"Logo.SHP", bytes("logo bytes"), DataKind::raw},
        {"abc", bytes("three"), DataKind::raw},
        {"zplayers.att", Bytes(3000, 7), DataKind::raw},
        {"x", {}, DataKind::raw},
    };
}

Bytes archive(ArchiveForm form) {
    Bytes image;
    std::string error;
    EXPECT_TRUE(buildarchive(form, entries(), image, error)) << error;
    return image;
}

} // namespace

TEST(Archive, BothFormsFindEntriesByNameAndNumber) {
    for (ArchiveForm form : {ArchiveForm::bigf, ArchiveForm::unit}) {
        const Bytes image = archive(form);
        const int type = form == ArchiveForm::unit ? 1 : 2;
        EXPECT_EQ(typeofbigfile(image.data(), image.size(), 0), type);
        EXPECT_EQ(bigentrycount(image.data(), image.size()), 4u);
        const uint32_t header = bigheadersize(image.data(), image.size(), 0);
        // The header is what remains once the data is taken off: 3000 for zplayers.att, 10 for
        // "logo bytes", 5 for "three" and 0 for x. This holds only while the writer puts no
        // padding between entries.
        EXPECT_EQ(header, image.size() - 3000 - 10 - 5);

        struct Case {
            const char *name;
            const char *found; // null: absent
        } cases[] = {
            {"Logo.SHP", "Logo.SHP"},
            {"LOGO.shp", "Logo.SHP"},
            {"logo.shp ", nullptr},
            {"ABC", "abc"},
            {"ab", nullptr},
            {"abcd", nullptr},
            {"X", "x"},
            {"", nullptr},
        };
        // Matching ignores case but takes the whole name: a trailing space, a shorter "ab" and a
        // longer "abcd" all miss.
        for (const Case &c : cases) {
            // Both start at 99 so that the zeros expected after a miss must have been written by
            // the lookup.
            uint32_t offset = 99, size = 99;
            const char *name =
                locatebigentrya(image.data(), image.size(), c.name, 0, &offset, &size, 0);
            if (!c.found) {
                EXPECT_EQ(name, nullptr) << c.name;
                EXPECT_EQ(offset, 0u);
                EXPECT_EQ(size, 0u);
                continue;
            }
            ASSERT_NE(name, nullptr) << c.name;
            EXPECT_STREQ(name, c.found);
            const uint8_t *p = bigentryptrq(image.data(), image.size(), c.name);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p, image.data() + offset);
            EXPECT_EQ(lastbigentrysize, size);
            EXPECT_EQ(bigentryoffsetq(image.data(), image.size(), c.name), offset);
        }
        // By number: 0..3 exist, 4 (the count) does not.
        char buffer[32];
        EXPECT_STREQ(bigentryname(image.data(), image.size(), 2, buffer, sizeof buffer),
                     "zplayers.att");
        EXPECT_EQ(bigentryptrnum(image.data(), image.size(), 1),
                  bigentryptrq(image.data(), image.size(), "abc"));
        std::strcpy(buffer, "stale");
        EXPECT_EQ(bigentryname(image.data(), image.size(), 4, buffer, sizeof buffer), nullptr);
        EXPECT_STREQ(buffer, "");
        uint32_t offset = 1, size = 1;
        EXPECT_EQ(locatebigentrya(image.data(), image.size(), nullptr, 4, &offset, &size, 0),
                  nullptr);
        EXPECT_EQ(offset + size, 0u);
        // A short buffer gets a cut, terminated name.
        char tiny[5];
        EXPECT_STREQ(bigentryname(image.data(), image.size(), 2, tiny, sizeof tiny), "zpla");
    }
}

// The last argument chooses quiet (0) or reporting (1). A quiet call with a missing name returns 0
// but still fills the slots it can and nulls the other; it returns 1 when both names are found.
// The list must come back with its commas intact.
TEST(Archive, LocatebigsFillsSlotsAndRestoresTheString) {
    const Bytes image = archive(ArchiveForm::bigf);
    char names[] = "abc,Logo.shp,missing";
    const uint8_t *slots[3] = {};
    EXPECT_EQ(locatebigs(image.data(), image.size(), names, slots, 0), 0);
    EXPECT_STREQ(names, "abc,Logo.shp,missing");
    EXPECT_EQ(slots[0], bigentryptrq(image.data(), image.size(), "abc"));
    EXPECT_EQ(slots[1], bigentryptrq(image.data(), image.size(), "logo.shp"));
    EXPECT_EQ(slots[2], nullptr);
    char two[] = "abc,x";
    EXPECT_EQ(locatebigs(image.data(), image.size(), two, slots, 1), 1);
    EXPECT_STREQ(two, "abc,x");
}

TEST(Archive, NoArchiveMeansNoEntries) {
    const Bytes junk = bytes("not an archive at all");
    EXPECT_EQ(typeofbigfile(junk.data(), junk.size(), 0), 0);
    EXPECT_EQ(bigentrycount(junk.data(), junk.size()), 0u);
    EXPECT_EQ(bigheadersize(nullptr, 0, 0), 0u);
    EXPECT_EQ(bigentryptrq(nullptr, 0, "abc"), nullptr);
    EXPECT_EQ(lastbigentrysize, 0u);
}

// Each statement runs in a child process that must exit with code 3 and print text matching the
// pattern, hence the escaped parentheses. For a list, the message names the missing entry, 'gone',
// not the whole list.
TEST(ArchiveDeathTest, ReportedFailures) {
    const Bytes image = archive(ArchiveForm::bigf);
    const Bytes junk = bytes("junk junk junk junk");
    EXPECT_EXIT(typeofbigfile(nullptr, 0, 1), ::testing::ExitedWithCode(3),
                "typeofbigfile - NO BIG FILE SET \\(NULL POINTER\\)");
    EXPECT_EXIT(typeofbigfile(junk.data(), junk.size(), 1), ::testing::ExitedWithCode(3),
                "typeofbigfile - FILE IS NOT A UNIT FILE");
    EXPECT_EXIT(bigentryoffsetr(image.data(), image.size(), "nothere"),
                ::testing::ExitedWithCode(3), "locatebigentrya: ENTRY \"nothere\" NOT FOUND");
    EXPECT_EXIT(locatebigentrya(image.data(), image.size(), nullptr, 9, nullptr, nullptr, 1),
                ::testing::ExitedWithCode(3), "locatebigentrya: ENTRY #9 NOT FOUND");
    char names[] = "abc,gone";
    const uint8_t *slots[2];
    EXPECT_EXIT(locatebigsr(image.data(), image.size(), names, slots), ::testing::ExitedWithCode(3),
                "locatebigs - FILE NOT FOUND 'gone'");
}

// Heads cut anywhere, lying header lengths and counts, entries beyond the image, and random
// directories: every lookup stays inside the image (the sanitizers watch) and finds nothing it
// cannot hand out whole.
TEST(Archive, HostileImagesStayInBounds) {
    for (ArchiveForm form : {ArchiveForm::bigf, ArchiveForm::unit}) {
        const Bytes image = archive(form);
        const uint32_t header = bigheadersize(image.data(), image.size(), 0);
        // Every length is tried up to 7 bytes past the header, where the directory gets cut; after
        // that only data is lost, and steps of 97 are enough.
        for (size_t cut = 0; cut <= image.size(); cut += (cut < header + 8 ? 1 : 97)) {
            Bytes head(image.begin(), image.begin() + cut);
            const uint8_t *p = bigentryptrq(head.data(), head.size(), "zplayers.att");
            if (p) {
                EXPECT_LE(size_t(p - head.data()) + 3000, head.size());
            }
            char name[64];
            for (int n = 0; n < 5; n++)
                bigentryname(head.data(), head.size(), n, name, sizeof name);
            // The directory lookup itself works as soon as the directory is held.
            const uint32_t offset = bigentryoffsetq(head.data(), head.size(), "x");
            // Since x holds no data, its offset depends on the directory alone: it is found from
            // cut == header on, and one byte less must give 0.
            EXPECT_EQ(offset != 0, cut >= header) << "cut " << cut;
        }
        // Offsets past the image: the directory is read, the address is refused.
        Bytes lying = image;
        // This is the first byte of the first entry's offset, stored high byte first. Setting it
        // to 0x7F makes the offset at least 0x7F0000 in either form, far beyond an image of about
        // 3 KB.
        const size_t field = form == ArchiveForm::unit ? 6 : 16;
        lying[field] = 0x7F;
        EXPECT_EQ(bigentryptrq(lying.data(), lying.size(), "Logo.SHP"), nullptr);
        EXPECT_NE(locatebigentrya(lying.data(), lying.size(), "Logo.SHP", 0, nullptr, nullptr, 0),
                  nullptr);
    }
    std::mt19937 rng(99);
    for (int trial = 0; trial < 2000; trial++) {
        Bytes junk(6 + rng() % 200);
        for (uint8_t &b : junk)
            b = uint8_t(rng() % 4 ? rng() : 0);
        // Odd trials get the unit form's two opening bytes and even ones "BIGF", so the junk gets
        // past the type check. Even trials under 16 bytes stay plain junk, as the writes below
        // need the room.
        if (trial & 1) {
            junk[0] = 0xC0;
            junk[1] = 0xFB;
        } else if (junk.size() >= 16) {
            std::memcpy(junk.data(), "BIGF", 4);
            // These are the upper bytes of the entry count, so the count is at most 255.
            junk[8] = junk[9] = junk[10] = 0;
        }
        char name[16];
        for (int n = 0; n < 4; n++) {
            bigentryname(junk.data(), junk.size(), n, name, sizeof name);
            EXPECT_LT(std::strlen(name), sizeof name);
            if (const uint8_t *p = bigentryptrnum(junk.data(), junk.size(), n)) {
                // The size belongs to the lookup in the condition just above; another lookup in
                // between would replace it.
                EXPECT_LE(size_t(p - junk.data()) + lastbigentrysize, junk.size());
            }
        }
        bigentryptrq(junk.data(), junk.size(), "a");
    }
}

TEST(ArchiveWriter, RefusesWhatTheReaderWouldMisread) {
    // Names differing only in case would hide one entry, as lookups ignore case. Raw data opening
    // with 0x10 0xFB would be taken for packed data. The last entry is 0x1000000 bytes, one more
    // than the unit form's three-byte sizes can hold.
    struct Case {
        const char *what;
        std::vector<ArchiveEntry> entries;
        ArchiveForm form;
    } cases[] = {
        {"empty name", {{"", bytes("a")}}, ArchiveForm::bigf},
        {"same name in other case",
         {{"a.dat", bytes("1")}, {"A.DAT", bytes("2")}},
         ArchiveForm::bigf},
        {"raw entry that looks packed", {{"a", {0x10, 0xFB, 0, 0, 1}}}, ArchiveForm::bigf},
        {"packed entry that does not unpack",
         {{"a", {0x10, 0xFB, 0, 0, 1}, DataKind::packed}},
         ArchiveForm::bigf},
        {"entry too big for a unit file", {{"a", Bytes(0x1000000, 1)}}, ArchiveForm::unit},
    };
    for (const Case &c : cases) {
        Bytes image;
        std::string error;
        EXPECT_FALSE(buildarchive(c.form, c.entries, image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// One thread registers archive after archive while another reads the registered name: every name
// read is one of the registered ones, whole.
TEST(ArchiveRegistration, TheNameReadsWholeWhileAnotherThreadChangesIt) {
    // The names are 104 and 5 characters long, so a mixture of the two would equal neither. The
    // second is registered as plain "b" and reads back with ".viv" added.
    const std::string one = std::string(100, 'a') + ".big", two = "b.viv";
    std::atomic<bool> done{false};
    std::thread registrar([&] {
        for (int i = 0; i < 100000; i++)
            setbigfile(i % 2 ? one.c_str() : "b");
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done.load()) {
        const std::string seen = getbigfilename();
        // An empty name is accepted because the first reads can come before anything is
        // registered.
        torn += seen != one && seen != two && !seen.empty();
        ++reads;
    }
    registrar.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // Passing null clears the registered name, so none is left for later tests.
    EXPECT_EQ(std::string(setbigfile(nullptr)), "");
}
