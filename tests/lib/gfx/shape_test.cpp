/*
 * Builds shape banks in memory or in a temporary directory, hands them to the validator and
 * loaders, and reads the results back through the lookup functions. A bank here is a 16-byte
 * header, a directory of 8-byte entries (four tag characters, then an offset) and the records
 * those offsets lead to, each record able to chain to attached ones. The lookups take no bank
 * length, so validation comes before them when a bank may be damaged. Refusals come in two forms:
 * a quiet zero or null, or, when reporting is asked for, a message and exit code 3, which the
 * death tests catch in a child process.
 */
#include "gfxtest.h"
#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"
#include "mkdata/packwriter.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The returned pointer aims into the vector's own storage, so it holds only until the vector is
// resized or destroyed.
const shape *asshape(const std::vector<uint8_t> &bytes, size_t at = 0) {
    return reinterpret_cast<const shape *>(bytes.data() + at);
}

// The width is widened to size_t before the multiplication, so the pixel count is not worked out
// in int. Each pixel gets the same value, which lets a test tell two images apart by their first
// byte.
ShapeRecord image8(int width, int height, uint8_t fill = 1) {
    return makeshapeimage(SHAPE_8, width, height,
                          std::vector<uint32_t>(size_t(width) * height, fill));
}

// A small bank: two shapes under one tag (the first must win), a picture with a colour table,
// hot spots and a comment.
std::vector<uint8_t> samplebank() {
    // The two entries under one tag differ in width (3 against 5) and in fill (7 against 9), so
    // either value shows which of them a lookup returned.
    ShapeEntry a{"abcd", {image8(3, 2, 7)}};
    ShapeEntry b{"abcd", {image8(5, 1, 9)}};
    ShapeEntry c{"pict",
                 {image8(4, 4), makeclutrecord(CLUT_RGB, {0xFF102030, 0xFF405060}),
                  makehotspots({1, 2, 3, 4}), makecomment("made here")}};
    // Entry order matters to the callers: index 0 must be the first "abcd", and the damage test
    // finds "pict" as the third directory entry.
    return writeshapebank({a, b, c});
}

} // namespace

// The types in the table with a P in their name round each row up to an even number of bytes.
// Seven pixels take 7 bytes as SHAPE_8 and 8 as SHAPE_P8; 17 one-bit pixels need 3 bytes and
// SHAPE_P1 makes them 4. Depths below 8 bits first round up to a whole byte, so five 4-bit pixels
// take 3.
TEST(ShapeTypes, RowBytesFollowTheStrideRules) {
    struct Case {
        uint8_t type;
        int width;
        int bytes;
    } cases[] = {
        {SHAPE_4, 5, 3},    {SHAPE_P4, 5, 4},  {SHAPE_15, 3, 6},   {SHAPE_P15X, 3, 6},
        {SHAPE_1, 3, 1},    {SHAPE_1, 9, 2},   {SHAPE_P1, 3, 2},   {SHAPE_P1, 17, 4},
        {SHAPE_8, 7, 7},    {SHAPE_P8, 7, 8},  {SHAPE_16, 3, 6},   {SHAPE_24, 3, 9},
        {SHAPE_P24, 3, 10}, {SHAPE_32, 3, 12}, {SHAPE_4444, 3, 6}, {SHAPE_4, 0, 0},
    };
    for (const Case &c : cases) {
        // Sixteen bytes hold a shape's head and no pixels, which is enough because the row size is
        // worked out from the type and width alone.
        std::vector<uint8_t> bytes(16, 0);
        setshapehead(reinterpret_cast<shape *>(bytes.data()), c.type, 0, c.width, 1, 0, 0, 0, 0);
        EXPECT_EQ(shaperowbytes(asshape(bytes)), c.bytes)
            << std::hex << int(c.type) << " width " << std::dec << c.width;
    }
}

TEST(ShapeTypes, DepthAndTableCodes) {
    // The two arrays run in parallel, and each pair is checked in both directions, so a depth must
    // give its type code and that code must give the depth back.
    const int depths[] = {1, 4, 8, 15, 16, 24, 32};
    const uint8_t types[] = {0x79, 0x7a, 0x7b, 0x7e, 0x78, 0x7f, 0x7d};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(shapetypeforbpp(depths[i]), types[i]);
        EXPECT_EQ(shapetypebits(types[i]), depths[i]);
    }
    // Zero is the answer for a depth or code with no match, so callers have to test for it before
    // using the result as a type.
    EXPECT_EQ(shapetypeforbpp(12), 0);
    EXPECT_EQ(cluttypeforbpp(18), CLUT_VGA);
    EXPECT_EQ(cluttypeforbpp(16), CLUT_565);
    EXPECT_EQ(cluttypeforbpp(24), CLUT_RGB);
    EXPECT_EQ(cluttypeforbpp(32), CLUT_ARGB);
    EXPECT_EQ(cluttypeforbpp(8), 0);
    EXPECT_EQ(shapetypebits(CLUT_555X), 0); // accepted by the walk, not in the table
    EXPECT_EQ(shapetypebits(0xfb), 0);      // packed
}

// A packed type code ends the process instead of returning a size, so code that may meet one must
// check the type before asking for row bytes.
TEST(ShapeDeathTest, PackedShapeRowBytesIsFatal) {
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0xfb;
    EXPECT_EXIT(shaperowbytes(asshape(bytes)), ::testing::ExitedWithCode(3),
                "shaperowbytes - PACKED SHAPES NOT SUPPORTED. PACKTYPE fb");
}

TEST(ShapeBank, LookupFirstMatchIndexAndList) {
    std::vector<uint8_t> bank = samplebank();
    ASSERT_TRUE(validateshapebank(bank.data(), bank.size(), 0));
    EXPECT_EQ(shapebankcount(bank.data()), 3);
    shape *s = findshape(bank.data(), "abcd");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shapewidth(s), 3); // the first of the two
    EXPECT_EQ(shapepixels(s)[0], 7);
    EXPECT_EQ(locateshape(bank.data(), "abcd"), s);
    EXPECT_EQ(findshape(bank.data(), "ABCD"), nullptr); // case-sensitive
    EXPECT_EQ(indexshape(bank.data(), 0), s);
    EXPECT_EQ(shapewidth(indexshape(bank.data(), 1)), 5);
    EXPECT_EQ(indexshape(bank.data(), 3), nullptr);
    EXPECT_EQ(indexshape(bank.data(), -1), nullptr);
    // The tag string is read four characters at a time with no separators: "pictnoneabcd" asks for
    // "pict", "none" and "abcd". A tag that is not in the bank writes null into its slot.
    shape *found[3] = {};
    findshapes(bank.data(), "pictnoneabcd", found);
    EXPECT_EQ(found[0], findshape(bank.data(), "pict"));
    EXPECT_EQ(found[1], nullptr);
    EXPECT_EQ(found[2], s);
    // The second slot starts as a recognisable non-null pointer. A slot set to null for a missing
    // tag could otherwise not be told from one that was never written.
    shape *two[2] = {nullptr, reinterpret_cast<shape *>(&found)};
    findshapes(bank.data(), "pictab", two); // "ab" is cut short by the end: not looked up
    EXPECT_EQ(two[0], found[0]);
    EXPECT_EQ(two[1], reinterpret_cast<shape *>(&found));
}

// Unlike findshape, which returns null for an unknown tag, locateshape ends the process, so its
// callers need no null check.
TEST(ShapeDeathTest, MissingTagIsFatalForLocate) {
    std::vector<uint8_t> bank = samplebank();
    EXPECT_EXIT(locateshape(bank.data(), "zzzz"), ::testing::ExitedWithCode(3),
                "locateshape - 'zzzz' SHAPE NOT FOUND");
}

TEST(ShapeBank, AttachedRecordsAreFoundOnTheChain) {
    std::vector<uint8_t> bank = samplebank();
    shape *pict = findshape(bank.data(), "pict");
    shape *clut = getshapeclut(pict);
    ASSERT_NE(clut, nullptr);
    EXPECT_EQ(shapetype(clut), CLUT_RGB);
    EXPECT_EQ(shapewidth(clut), 2);
    // An RGB table stores red first: entry 0xFF102030 begins with byte 0x10, and its top byte is
    // not what comes first.
    EXPECT_EQ(shapepixels(clut)[0], 0x10);
    const uint8_t *hot = getshapehotspots(pict);
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(getle16(hot), 1);
    // Hot spots are consecutive 16-bit little-endian values, so the fourth of {1, 2, 3, 4} sits at
    // byte 6.
    EXPECT_EQ(getle16(hot + 6), 4);
    const uint8_t *note = getshapecomment(pict);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(note), "made here");
    shape *plain = findshape(bank.data(), "abcd");
    EXPECT_EQ(getshapeclut(plain), nullptr);
    EXPECT_EQ(getshapehotspots(plain), nullptr);
    // A null shape is allowed and gives null, so the result of a failed findshape can be passed
    // straight in.
    EXPECT_EQ(getshapeclut(nullptr), nullptr);
    // A colour table alone is its own table.
    EXPECT_EQ(getshapeclut(clut), clut);
}

// An unknown type is fatal even with no chain to follow, since the link field here is zero.
TEST(ShapeDeathTest, AttachedWalkOnInvalidTypeIsFatal) {
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0x11;
    EXPECT_EXIT(getshapeclut(asshape(bytes)), ::testing::ExitedWithCode(3),
                "getshapeclut - INVALID SHAPE TYPE \\(\\$11\\)");
}

TEST(ShapeBank, DamagedBanksAreRefused) {
    const std::vector<uint8_t> good = samplebank();
    // Finds the offset field of the third directory entry: 16 for the header, two entries of 8,
    // then 4 past the tag, which is byte 36.
    size_t pict = getle32(good.data() + 16 + 2 * 8 + 4);
    // The 24-bit link at byte 1 of a record counts from the start of that same record, not from
    // the start of the bank. Here it leads from the picture to its colour table.
    size_t clutat = pict + getle24(good.data() + pict + 1);
    // The damage functions write to fixed places: the count at byte 8, the first entry's offset at
    // 20, and width and height at 4 and 6 within a record. The link of 20 is refused because the 4
    // x 4 picture's head and pixels take 16 + 16 = 32 bytes, and cutting the bank at the picture's
    // start plus 21 leaves 5 of its 16 pixels.
    struct Case {
        const char *what;
        void (*damage)(std::vector<uint8_t> &, size_t pict, size_t clut);
    } cases[] = {
        {"signature", [](auto &b, size_t, size_t) { b[0] = 'X'; }},
        {"negative count", [](auto &b, size_t, size_t) { putle32(b.data() + 8, 0xFFFFFFFF); }},
        {"count past the end", [](auto &b, size_t, size_t) { putle32(b.data() + 8, 5000); }},
        {"offset past the end",
         [](auto &b, size_t, size_t) { putle32(b.data() + 20, uint32_t(b.size() + 4)); }},
        {"offset into the header", [](auto &b, size_t, size_t) { putle32(b.data() + 20, 4); }},
        {"taller than the file", [](auto &b, size_t p, size_t) { putle16(b.data() + p + 6, 900); }},
        {"negative width", [](auto &b, size_t p, size_t) { putle16(b.data() + p + 4, 0xFFFF); }},
        {"packed", [](auto &b, size_t p, size_t) { b[p] = 0xfb; }},
        {"unknown type", [](auto &b, size_t p, size_t) { b[p] = 0x11; }},
        {"chain past the end",
         [](auto &b, size_t p, size_t) { putle24(b.data() + p + 1, 0xFFFFF0); }},
        {"chain into the pixels", [](auto &b, size_t p, size_t) { putle24(b.data() + p + 1, 20); }},
        {"colour table too long",
         [](auto &b, size_t, size_t c) { putle16(b.data() + c + 4, 9000); }},
        {"truncated in the pixels", [](auto &b, size_t p, size_t) { b.resize(p + 16 + 5); }},
        {"header only", [](auto &b, size_t, size_t) { b.resize(10); }},
    };
    for (const Case &c : cases) {
        // Each case damages a fresh copy, so a refusal can only come from that case's own change.
        std::vector<uint8_t> bank = good;
        c.damage(bank, pict, clutat);
        EXPECT_EQ(validateshapebank(bank.data(), bank.size(), 0), 0) << c.what;
    }
    EXPECT_EQ(validateshapebank(good.data(), good.size(), 0), 1);
    // A bank with no shapes is valid, so a caller cannot take a successful check to mean that
    // there is a first shape.
    std::vector<uint8_t> empty = writeshapebank({});
    EXPECT_EQ(validateshapebank(empty.data(), empty.size(), 0), 1);
}

// Banks written byte by byte: one 1x1 8-bit picture at offset 24 whose chain leads to one
// hot-spot or comment record (4-byte head, 4 bytes, then its data from offset 8), last in the
// bank. The readers take that data without a length, so a record whose data would run past it
// is refused.
TEST(ShapeBank, HotSpotAndCommentRecordsHoldTheirData) {
    struct Case {
        const char *what;
        uint8_t type;
        std::vector<uint8_t> data; // from the record's offset 8 to the end of the bank
        int sound;
    } cases[] = {
        {"empty comment", SHAPE_COMMENT, {}, 0},
        {"comment without its end", SHAPE_COMMENT, {'a', 'b'}, 0},
        {"comment", SHAPE_COMMENT, {'a', 'b', 0}, 1},
        {"comment of no letters", SHAPE_COMMENT, {0}, 1},
        {"no hot spot", SHAPE_HOTSPOTS, {}, 0},
        {"half a hot spot", SHAPE_HOTSPOTS, {1, 0}, 0},
        {"one hot spot", SHAPE_HOTSPOTS, {1, 0, 2, 0}, 1},
    };
    for (const Case &c : cases) {
        // The directory's single entry ends at 16 + 8 = 24, where the picture starts. Its 16-byte
        // head and one pixel make 17 bytes, so the attached record starts at 41 and its data at
        // 49.
        std::vector<uint8_t> bank = {'S', 'H', 'P', 'I', 0, 0, 0, 0, 1, 0, 0, 0, 'G', 'I', 'M', 'X',
                                     'd', 'o', 't', ' ', 24, 0, 0, 0,
                                     // the picture: type, next record 17 bytes on, 1 x 1
                                     0x7b, 17, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5,
                                     // the attached record's head and its four bytes
                                     c.type, 0, 0, 0, 1, 0, 0, 0};
        bank.insert(bank.end(), c.data.begin(), c.data.end());
        // The total size is filled in after the case's data is appended, so the header agrees with
        // the bank's real length and only the attached record is under test.
        putle32(bank.data() + 4, uint32_t(bank.size()));
        ASSERT_EQ(validateshapebank(bank.data(), bank.size(), 0), c.sound) << c.what;
        // The lookups below would read record data that a refused bank does not hold.
        if (!c.sound) continue;
        const shape *dot = findshape(bank.data(), "dot ");
        const uint8_t *found =
            c.type == SHAPE_COMMENT ? getshapecomment(dot) : getshapehotspots(dot);
        EXPECT_EQ(found, bank.data() + 24 + 17 + 8) << c.what;
    }
}

TEST(ShapeDeathTest, DamagedBankWithReportIsFatal) {
    std::vector<uint8_t> bank = samplebank();
    putle32(bank.data() + 8, 5000);
    EXPECT_EXIT(validateshapebank(bank.data(), bank.size(), 1), ::testing::ExitedWithCode(3),
                "validateshapebank - BAD SHAPE COUNT");
}

// The row table is global and outlives each call, so the steps depend on their order. The last one
// leaves a stride of 20, which makes a repeated run in the same process start with a rebuild
// instead of finding more than 4 rows of stride 10.
TEST(ShapeRowTable, BuildsExtendsAndRebuilds) {
    std::vector<uint8_t> bytes(16, 0);
    shape *s = reinterpret_cast<shape *>(bytes.data());
    setshapehead(s, SHAPE_8, 0, 10, 4, 0, 0, 0, 0);
    initshaperowtbl(s);
    EXPECT_EQ(shaperowtblstride, 10);
    EXPECT_EQ(shaperowtblrows, 4);
    EXPECT_EQ(shaperowtbl[3], 30u);
    // The planted value marks entries that were not recomputed: it has to survive the shorter and
    // the taller shape and disappear only when the stride changes.
    shaperowtbl[2] = 12345; // a shorter shape of the same stride leaves the table alone
    setshapehead(s, SHAPE_8, 0, 10, 3, 0, 0, 0, 0);
    initshaperowtbl(s);
    EXPECT_EQ(shaperowtbl[2], 12345u);
    EXPECT_EQ(shaperowtblrows, 4);
    setshapehead(s, SHAPE_8, 0, 10, 6, 0, 0, 0, 0); // taller: extended from row 4 on
    initshaperowtbl(s);
    EXPECT_EQ(shaperowtbl[2], 12345u);
    EXPECT_EQ(shaperowtbl[5], 50u);
    EXPECT_EQ(shaperowtblrows, 6);
    // Two bytes a pixel give a stride of 20, so row 2 moves to 40 and replaces the planted value.
    // The height of 756 is the tallest accepted.
    setshapehead(s, SHAPE_16, 0, 10, 756, 0, 0, 0, 0); // new stride: rebuilt
    initshaperowtbl(s);
    EXPECT_EQ(shaperowtbl[2], 40u);
    EXPECT_EQ(shaperowtbl[755], 755u * 20);
    EXPECT_EQ(shaperowtblrows, 756);
}

// One row above the limit ends the process, so the height has to be checked beforehand where a
// taller shape is possible.
TEST(ShapeDeathTest, RowTableRefusesTallShapes) {
    std::vector<uint8_t> bytes(16, 0);
    shape *s = reinterpret_cast<shape *>(bytes.data());
    setshapehead(s, SHAPE_8, 0, 10, 757, 0, 0, 0, 0);
    EXPECT_EXIT(initshaperowtbl(s), ::testing::ExitedWithCode(3),
                "initshaperowtbl - SHAPE TOO TALL 757");
}

TEST(ShapeWriter, PacksEveryPixelLayout) {
    // 4-bit: even pixel low nibble; padded rows; 1-bit: first pixel in bit 7; 24-bit B, G, R.
    EXPECT_EQ(packshapepixels(SHAPE_4, 3, 1, {1, 2, 3}), (std::vector<uint8_t>{0x21, 0x03}));
    EXPECT_EQ(packshapepixels(SHAPE_P4, 3, 1, {1, 2, 3}), (std::vector<uint8_t>{0x21, 0x03}));
    // Five pixels fill 3 bytes, with the last one alone in a low nibble, and a zero byte pads the
    // row to 4. The three-pixel row above already takes an even 2 bytes and gets no padding.
    EXPECT_EQ(packshapepixels(SHAPE_P4, 5, 1, {1, 2, 3, 4, 5}),
              (std::vector<uint8_t>{0x21, 0x43, 0x05, 0x00}));
    // Pixels 0 and 7 set bits 7 and 0 of the first byte, giving 0x81. Pixel 8 opens a second byte
    // at bit 7, giving 0x80.
    EXPECT_EQ(packshapepixels(SHAPE_1, 9, 1, {1, 0, 0, 0, 0, 0, 0, 1, 1}),
              (std::vector<uint8_t>{0x81, 0x80}));
    EXPECT_EQ(packshapepixels(SHAPE_24, 1, 1, {0x112233}),
              (std::vector<uint8_t>{0x33, 0x22, 0x11}));
    EXPECT_EQ(packshapepixels(SHAPE_16, 1, 2, {0xF800, 0x001F}),
              (std::vector<uint8_t>{0x00, 0xF8, 0x1F, 0x00}));
}

// ---- loading from files ------------------------------------------------------------------------

namespace {

// Gives each test a directory of its own, removed with everything in it afterwards, so files made
// by one test cannot satisfy a load in another.
class ShapeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes running side by side apart, and the test name
        // separates the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("gfxshp" + std::to_string(std::random_device{}()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string &name) { return (dir / name).string(); }
    void writebytes(const std::string &name, const std::vector<uint8_t> &bytes) {
        // Binary mode matters: a text stream on Windows would expand each 0x0A byte and change the
        // bank's size and offsets.
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir;
};

} // namespace

// The extension is added only when the last part of the name has no dot, and an extension already
// there is kept whatever it is.
TEST(ShapeNames, ExtensionRules) {
    struct Case {
        const char *name;
        const char *file;
    } cases[] = {
        {"pict", "pict.fsh"},
        {"art\\pict", "art\\pict.fsh"},
        {"art.d\\pict", "art.d\\pict.fsh"}, // the last backslash comes after the dot
        {"art/pict.psh", "art/pict.psh"},
        {"c:pict", "c:pict.fsh"},
        {"pict.fsh", "pict.fsh"},
    };
    char out[128];
    for (const Case &c : cases) {
        ASSERT_EQ(shapefilename(c.name, out), 1) << c.name;
        EXPECT_STREQ(out, c.file);
    }
    // The buffer holds 128 bytes with the terminator. 124 letters plus ".fsh" and the terminator
    // need 129, and so does the same name with ".psh" already on it; 120 letters plus ".psh" need
    // 125 and fit.
    std::string longname(124, 'a');
    EXPECT_EQ(shapefilename(longname.c_str(), out), 0); // no room for ".fsh"
    EXPECT_EQ(shapefilename((longname + ".psh").c_str(), out), 0);
    EXPECT_EQ(shapefilename((std::string(120, 'a') + ".psh").c_str(), out), 1);
    EXPECT_EQ(shapefilename("", out), 0);
}

TEST_F(ShapeFiles, WriterToLoaderRoundTrip) {
    std::vector<ShapeEntry> shapes{
        {"pic4",
         {makeshapeimage(SHAPE_4, 5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 1, 30, 40),
          makeclutrecord(CLUT_VGA, std::vector<uint32_t>(16, 0xFFFC0080))}},
        {"p565", {makeshapeimage(SHAPE_16, 2, 2, {0xF800, 0x07E0, 0x001F, 0xFFFF})}},
        {"argb", {makeshapeimage(SHAPE_32, 1, 1, {0x80123456}), makecomment("note")}},
    };
    ASSERT_TRUE(saveshapebank(path("bank.fsh"), shapes));
    // A picture whose rows the writer was not given is not written.
    ShapeRecord hollow = makeshapeimage(SHAPE_8, 4, 4, std::vector<uint32_t>(16, 1));
    // The record still claims 4 x 4 pixels, which need 16 bytes, but now carries 3. The writer has
    // to compare the two and return false.
    hollow.data.resize(3);
    EXPECT_FALSE(saveshapebank(path("hollow.fsh"), {{"bad ", {hollow}}}));
    // The name is given without its extension, so the load also exercises the rule that adds
    // ".fsh".
    memblock *block = loadshapereport(path("bank").c_str(), MB_RAM);
    ASSERT_NE(block, nullptr);
    const void *bank = memblockaddr(block);
    EXPECT_EQ(shapebankcount(bank), 3);
    shape *four = locateshape(bank, "pic4");
    EXPECT_EQ(shapetype(four), SHAPE_4);
    EXPECT_EQ(shapecentrex(four), 2);
    EXPECT_EQ(shapeposy(four), 40);
    EXPECT_EQ(shapepixels(four)[0], 0x21);
    // The first row packs 1 to 5 into 0x21, 0x43, 0x05. The second starts on a new byte with 6 in
    // the low nibble and 7 in the high one, giving 0x76.
    EXPECT_EQ(shapepixels(four)[3], 0x76); // second row starts at 3 bytes
    EXPECT_EQ(shapetype(getshapeclut(four)), CLUT_VGA);
    // VGA tables keep 6 bits a channel, so red 0xFC is stored as 0xFC / 4 = 63.
    EXPECT_EQ(shapepixels(getshapeclut(four))[0], 63);
    EXPECT_EQ(getle16(shapepixels(locateshape(bank, "p565")) + 6), 0xFFFF);
    EXPECT_EQ(getle32(shapepixels(locateshape(bank, "argb"))), 0x80123456u);
    EXPECT_STREQ(reinterpret_cast<const char *>(getshapecomment(locateshape(bank, "argb"))),
                 "note");
    safepurgememblock(block);
    // The ".psh" name is used as it stands; the "SHPF" signature is accepted.
    ASSERT_TRUE(saveshapebank(path("other.psh"), shapes, true));
    // This loader returns the bank's address instead of a memory block, so the bank is read
    // without memblockaddr and released by address with purgemem.
    void *other = loadshapeptr(path("other.psh").c_str(), MB_RAM);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(shapebankcount(other), 3);
    purgemem(other);
}

TEST_F(ShapeFiles, PackedBankIsUnpackedOnLoad) {
    // Each row holds one repeated value, its row number modulo 7. Long runs pack well, and the
    // value still shows which row a pixel came from.
    std::vector<uint32_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i / 64 % 7);
    std::vector<uint8_t> bank =
        writeshapebank({{"big ", {makeshapeimage(SHAPE_8, 64, 64, pixels)}}});
    std::vector<uint8_t> packed = packlz(bank);
    // Makes sure the packed form is really smaller, so the size check after loading proves that
    // the bank was unpacked.
    ASSERT_LT(packed.size(), bank.size());
    writebytes("packed.fsh", packed);
    memblock *block = loadshape(path("packed").c_str(), MB_RAM, 1);
    ASSERT_NE(block, nullptr);
    // The block's size is that of the unpacked bank, with no slack, so it can be given to the
    // validator as the bank's length.
    ASSERT_EQ(block->size, int32_t(bank.size()));
    EXPECT_EQ(0, std::memcmp(block->address, bank.data(), bank.size()));
    EXPECT_EQ(shapepixels(locateshape(block->address, "big "))[64 * 20], 20 % 7);
    safepurgememblock(block);
}

TEST_F(ShapeFiles, CachedBankIsTakenByName) {
    ASSERT_TRUE(
        saveshapebank(path("cache.fsh"), {{"one ", {makeshapeimage(SHAPE_8, 1, 1, {42})}}}));
    // MB_CACHED is asked for on the first load only. The later loads pass plain MB_RAM and still
    // look in the cache.
    memblock *first = loadshape(path("cache").c_str(), MB_RAM | MB_CACHED, 1);
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(path("cache.fsh"));
    memblock *again = loadshape(path("cache").c_str(), MB_RAM, 0);
    ASSERT_NE(again, nullptr); // the file is gone: this came from the cache
    EXPECT_EQ(shapepixels(findshape(memblockaddr(again), "one "))[0], 42);
    // Purging the block taken from the cache also drops the cached bank, so the load after it
    // looks for the deleted file and returns null.
    safepurgememblock(again);
    EXPECT_EQ(loadshape(path("cache").c_str(), MB_RAM, 0), nullptr);
}

TEST_F(ShapeFiles, GarbageAndTruncatedBanksAreRefusedQuietly) {
    std::vector<uint8_t> good =
        writeshapebank({{"pict", {makeshapeimage(SHAPE_8, 8, 8, std::vector<uint32_t>(64, 3))}}});
    // The signature, count and offsets stay intact and only the end of the pixels is lost, so the
    // refusal has to come from checking the shape's size against the bank's.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> garbage(200);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    // The count is the largest positive 32-bit value: it passes a test for negatives, and
    // multiplying it by the 8-byte entry size would overflow 32 bits.
    std::vector<uint8_t> badcount = good;
    putle32(badcount.data() + 8, 0x7FFFFFFF);
    // The head of packed data with a code that is none of the six.
    std::vector<uint8_t> unknowncode = {0x20, 0xFB, 0x00, 0x00, 0x40};
    unknowncode.resize(64, 0x11);
    const std::pair<const char *, std::vector<uint8_t> *> files[] = {{"trunc.fsh", &truncated},
                                                                     {"garbage.fsh", &garbage},
                                                                     {"count.fsh", &badcount},
                                                                     {"code.fsh", &unknowncode}};
    // Taken before the first load and compared after the last, so memory kept by a refused load
    // would show as a difference.
    int32_t blocksbefore = ordinarymemtotal();
    for (auto &[name, bytes] : files) {
        writebytes(name, *bytes);
        // With the last argument 0 a refusal returns null and the process carries on, which is
        // what lets the loop go through all four files.
        EXPECT_EQ(loadshape(path(name).c_str(), MB_RAM, 0), nullptr) << name;
        EXPECT_EQ(findnamedmem(name), nullptr) << name; // nothing left behind
    }
    EXPECT_EQ(ordinarymemtotal(), blocksbefore);
    EXPECT_EQ(loadshape(path("missing").c_str(), MB_RAM, 0), nullptr);
}

// With reporting on, the same kinds of refusal end the process. The message quotes the four bytes
// found, here 'xxxx', next to the signature required.
TEST_F(ShapeFiles, RefusalsWithReportAreFatal) {
    std::vector<uint8_t> bytes(64, 'x');
    writebytes("bad.fsh", bytes);
    EXPECT_EXIT(loadshape(path("bad").c_str(), MB_RAM, 1), ::testing::ExitedWithCode(3),
                "loadshape - '.*bad.fsh' UNRECOGNIZED SHAPEFILE SIGNITURE.\nFOUND 'xxxx'. "
                "REQUIRES 'SHPI'.");
    std::vector<uint8_t> good =
        writeshapebank({{"pict", {makeshapeimage(SHAPE_8, 8, 8, std::vector<uint32_t>(64, 3))}}});
    // One missing byte is enough for a refusal. The signature is still right, so the load passes
    // that check and the message comes from validateshapebank.
    good.resize(good.size() - 1);
    writebytes("short.fsh", good);
    EXPECT_EXIT(loadshape(path("short").c_str(), MB_RAM, 1), ::testing::ExitedWithCode(3),
                "validateshapebank - BAD SHAPE");
}
