/*
 * Loads files with and without a trailing CRC record while checking is switched on. A matching
 * record is cut off the loaded block, and a mismatch makes the load return null or, through the
 * reporting call, end the process. The fixture prepares the temporary folder first and then
 * enables the check, so a test only has to put its files there.
 */
#include "lib/sys/crcload.h"

#include "filefixture.h"
#include "mkdata/archivewriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

class CrcLoads : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        enablecrcload();
    }
};

} // namespace

TEST_F(CrcLoads, RecordsAreCheckedAndStripped) {
    Bytes good = text("league data block");
    appendcrcrecord(good);
    Bytes damaged = good;
    // Flips one bit of the data and leaves the record intact, so the stored and calculated CRCs
    // disagree.
    damaged[3] ^= 0x20;
    // 14 characters and 8 zeros make 22 bytes, so the mark starts at 22 - 12 = 10, just where a
    // record would.
    Bytes chance = text("some data CRCF"); // "CRCF" at size - 12, a wrong CRC after it
    chance.insert(chance.end(), 8, 0);
    put("good.dat", good);
    put("damaged.dat", damaged);
    put("short.dat", "CRCF");
    put("plain.dat", "no record here at all");
    put("chance.dat", chance);
    struct Case {
        const char *name;
        bool loads;
        Bytes expected;
    } cases[] = {
        {"good.dat", true, text("league data block")},
        {"damaged.dat", false, {}},
        {"short.dat", true, text("CRCF")}, // fewer than 12 bytes: no record
        {"plain.dat", true, text("no record here at all")},
        {"chance.dat", false, {}},
    };
    for (const Case &c : cases) {
        // Read before the load and compared after the purge, so that loaded and refused files must
        // both return to the same total.
        const int32_t before = ordinarymemtotal();
        memblock *b = loadfileblock(c.name, MB_RAM, 0);
        EXPECT_EQ(b != nullptr, c.loads) << c.name;
        if (b) {
            EXPECT_EQ(Bytes(b->address, b->address + b->size), c.expected) << c.name;
            safepurgememblock(b);
        }
        EXPECT_EQ(ordinarymemtotal(), before) << c.name << ": a refused block is freed";
    }
}

TEST_F(CrcLoads, PackedLoadsAreCheckedToo) {
    Bytes good = text("roster");
    appendcrcrecord(good);
    put("roster.dat", good);
    memblock *b = loadpackfile("roster.dat", MB_RAM, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 6);
    // With this set, a file without a record is refused too. It is global, so it is put back for
    // the tests that follow.
    crcrequired = true;
    put("bare.dat", "bare");
    EXPECT_EQ(loadfileblock("bare.dat", MB_RAM, 0), nullptr);
    crcrequired = false;
}

using CrcLoadsDeathTest = CrcLoads;

TEST_F(CrcLoadsDeathTest, ReportedMismatchNamesTheFile) {
    Bytes damaged = text("stock players");
    appendcrcrecord(damaged);
    damaged[0] ^= 1;
    put("zplayers.att", damaged);
    // The reported length includes the record: 13 characters + 12 bytes = 25.
    EXPECT_EXIT(loadfiletomem("zplayers.att", MB_RAM), ::testing::ExitedWithCode(3),
                "loadfile - CRC FOR FILE 'zplayers.att' DOES NOT MATCH CALCULATION.\nfilelen 25");
}
