/*
 * Checks how the front end finds its art and fades its pictures. The archive tests build a small
 * BIGF image in memory, look entries up by name and pick shapes out of a bank by four-letter tags,
 * reading captured standard output for the reported failures. The colour and fade tests compare
 * results with fixed values or with plain reference arithmetic written here. Both fixtures start
 * the memory manager before reserving anything from it and restore it last, after their own blocks
 * are gone. The fade tests also run on a virtual clock, which lets them count ticks exactly.
 */
#include "game/frontend/feart.h"

#include "game/frontend/fegfx.h"
#include "game/frontend/fetext.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "mkdata/archivewriter.h"
#include "mkdata/shapewriter.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The name is cut at its first dot, so "a.b.psh" loses ".b" as well and gives "a.fsh". A name
// without a mapped extension comes back unchanged. The two long names sit on either side of the
// limit: 255 characters are accepted and 256 refused.
TEST(FrontEndArtNames, ExtensionsAreMappedFromTheFirstDot) {
    struct Case {
        std::string name;
        const char *entry; // null: refused
    } cases[] = {
        {"misc.psh", "misc.fsh"},
        {"trdgot16.pfn", "trdgot16.ffn"},
        {"zlc_vlhp.dat", "zlc_vlhp.dat"},
        {"logo.fsh", "logo.fsh"},
        {"noextension", "noextension"},
        {"a.b.psh", "a.fsh"}, // everything after the first dot becomes .fsh
        {"x.y.pfn", "x.ffn"},
        {"MISC.PSH", "MISC.PSH"}, // the lookup is case-blind, the mapping is not
        {std::string(255, 'a'), ""},
        {std::string(256, 'a'), nullptr},
    };
    // The expected result is the long name itself, so its pointer can be taken once the array
    // holds the string. It stays valid because no case is changed afterwards.
    cases[8].entry = cases[8].name.c_str();
    for (const Case &c : cases) {
        char out[FEART_NAMEMAX + 1];
        const int32_t ok = FEART_EntryName(c.name.c_str(), out);
        EXPECT_EQ(ok, c.entry ? 1 : 0) << c.name.size();
        if (c.entry) {
            EXPECT_STREQ(out, c.entry);
        }
    }
    char out[FEART_NAMEMAX + 1];
    EXPECT_EQ(FEART_EntryName(nullptr, out), 0);
}

// A small archive built with the data set's own writers.
class FrontEndArtFiles : public ::testing::Test {
protected:
    // The bank holds three 4 x 3 shapes and deliberately no "bbbb", the tag that later tests ask
    // for to provoke a miss. The archive gets one sound bank, one damaged copy and one entry that
    // is no bank at all.
    void SetUp() override {
        ASSERT_GT(initmemmansize(200, 16 << 20), 0);
        std::vector<ShapeEntry> shapes;
        for (const char *tag : {"aaaa", "cccc", "dddd"})
            shapes.push_back({tag, {makeshapeimage(SHAPE_16, 4, 3, std::vector<uint32_t>(12, 7))}});
        std::vector<uint8_t> bank = writeshapebank(shapes);
        std::vector<uint8_t> damaged = bank;
        damaged[8] = 200; // a count far beyond the directory
        std::string error;
        std::vector<uint8_t> image;
        ASSERT_TRUE(buildarchive(ArchiveForm::bigf,
                                 {{"misc.fsh", bank, DataKind::raw},
                                  {"bad.fsh", damaged, DataKind::raw},
                                  {"notes.dat", {1, 2, 3, 4}, DataKind::raw}},
                                 image, error))
            << error;
        // The image is copied into a block of the memory manager because the vector ends with this
        // function, while the tests need the archive until TearDown purges it.
        archive = safereservemem("test archive", int32_t(image.size()), 0);
        std::memcpy(archive, image.data(), image.size());
    }
    void TearDown() override {
        purgemem(archive);
        restorememman();
    }
    void *archive = nullptr;
};

TEST_F(FrontEndArtFiles, EntriesAndBanks) {
    const uint8_t *bank = FEART_LoadFile(archive, "misc.psh");
    ASSERT_NE(bank, nullptr);
    // Both spellings map to "misc.fsh", and a second load gives the same address, so callers may
    // compare banks by pointer.
    EXPECT_EQ(FEART_LoadFile(archive, "misc.fsh"), bank);
    // Four arbitrary bytes are no shape bank, yet a .dat entry is handed back; the refusal of a
    // damaged bank below concerns an .fsh entry.
    EXPECT_NE(FEART_LoadFile(archive, "notes.dat"), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FEART_LoadFile(archive, "bad.psh"), nullptr) << "a damaged bank is refused";
    EXPECT_EQ(FEART_LoadFile(archive, "missing.psh"), nullptr);
    EXPECT_EQ(FEART_LoadFile(nullptr, "misc.psh"), nullptr);
    EXPECT_EQ(FEART_LoadFile(archive, std::string(300, 'a').c_str()), nullptr);
    // The messages quote the mapped name, not the one asked for: "bad.psh" is reported as
    // 'bad.fsh'. The null archive's message also says 'misc.fsh', so the name is mapped before the
    // archive is found to be absent.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("BAD SHAPE BANK\n'bad.fsh'"), std::string::npos) << said;
    EXPECT_NE(said.find("ENTRY NOT FOUND\n'missing.fsh'"), std::string::npos) << said;
    EXPECT_NE(said.find("NO ARCHIVE\n'misc.fsh'"), std::string::npos) << said;
    EXPECT_NE(said.find("NAME REFUSED"), std::string::npos) << said;
}

TEST_F(FrontEndArtFiles, LocateShapesClearsEveryOutputAndNamesTheMiss) {
    const uint8_t *bank = FEART_LoadFile(archive, "misc.psh");
    ShapeRef refs[4];
    // A non-null marker to tell a cleared pointer from one left alone; it is compared but not read
    // as a shape. The width and height of 9 serve the same purpose, as the shapes are 4 x 3.
    const auto *stale = reinterpret_cast<const shape *>(bank);
    for (ShapeRef &r : refs)
        r = {stale, stale, 9, 9};
    testing::internal::CaptureStdout();
    // The result counts the shapes found before the first miss. "cccc" is in the bank, but it
    // follows the missing "bbbb", so the count is 1 and its reference is left cleared like that of
    // the miss.
    EXPECT_EQ(FEART_LocateShapes(bank, "aaaabbbbcccc", refs), 1);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("'bbbb' SHAPE NOT FOUND\nbank 'misc.fsh'"), std::string::npos) << said;
    EXPECT_NE(refs[0].s, nullptr);
    EXPECT_EQ(refs[0].second, nullptr);
    EXPECT_EQ(refs[0].width, 4);
    EXPECT_EQ(refs[0].height, 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(refs[i].s, nullptr) << i;
        EXPECT_EQ(refs[i].width, 0) << i;
        EXPECT_EQ(refs[i].height, 0) << i;
    }
    EXPECT_EQ(refs[3].width, 9) << "only the tags' own outputs are touched";
    // Twelve and thirteen characters both name three shapes.
    EXPECT_EQ(FEART_LocateShapes(bank, "aaaaccccdddd", refs), 3);
    EXPECT_EQ(FEART_LocateShapes(bank, "aaaaccccddddx", refs), 3);
    EXPECT_EQ(FEART_LocateShapes(bank, "", refs), 0);
}

TEST_F(FrontEndArtFiles, TheSecondModeFillsTheSecondWordsUpToTheFirstMiss) {
    const uint8_t *bank = FEART_LoadFile(archive, "misc.psh");
    const auto *stale = reinterpret_cast<const shape *>(bank);
    ShapeRef refs[3];
    for (ShapeRef &r : refs)
        r = {stale, stale, 9, 9};
    testing::internal::CaptureStdout();
    EXPECT_EQ(FEART_LocateShapesSecond(bank, "ccccbbbbaaaa", refs), 1);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("'bbbb' SHAPE NOT FOUND\nbank 'misc.fsh'"), std::string::npos) << said;
    ShapeRef full[3];
    // The order here is "cccc", then "aaaa", so full[0] is the shape for "cccc". The later call
    // asks for "aaaacccc", which is why its two results are compared crosswise.
    ASSERT_EQ(FEART_LocateShapes(bank, "ccccaaaa", full), 2);
    EXPECT_EQ(refs[0].second, full[0].s) << "the picture in the second word";
    EXPECT_EQ(refs[0].s, stale) << "and nothing else of the reference";
    EXPECT_EQ(refs[0].width, 9);
    EXPECT_EQ(refs[0].height, 9);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(refs[i].second, stale) << "nothing past the miss: " << i;
    // Every tag found: all filled; a trailing remainder names no tag.
    EXPECT_EQ(FEART_LocateShapesSecond(bank, "aaaaccccx", refs), 2);
    EXPECT_EQ(refs[0].second, full[1].s);
    EXPECT_EQ(refs[1].second, full[0].s);
    // This reference has kept its marker since the start of the test: the first call stopped
    // before it and the second named two tags.
    EXPECT_EQ(refs[2].second, stale);
}

TEST_F(FrontEndArtFiles, ScreenArchivesOutsideTheTableLeaveNone) {
    // These ids lie outside 1 to 36, both ends of which have archive names below. Each must leave
    // no current archive.
    for (int32_t id : {0, 37, -1}) {
        FEART_OpenScreenArchive(id);
        EXPECT_EQ(FEART_ScreenArchive(), nullptr) << id;
    }
    int32_t support = 0;
    EXPECT_STREQ(FEART_ArchiveName(1, &support), "zteamsel.big");
    EXPECT_EQ(support, 0);
    EXPECT_STREQ(FEART_ArchiveName(24, &support), "zlegal.big");
    EXPECT_EQ(support, 1);
    EXPECT_STREQ(FEART_ArchiveName(36, &support), "zovaduz.edo");
    EXPECT_EQ(support, 1);
    // A file that is not there is reported and leaves no archive.
    testing::internal::CaptureStdout();
    FEART_OpenScreenArchive(2);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(FEART_ScreenArchive(), nullptr);
    EXPECT_NE(said.find("CANNOT LOAD 'zcontsel.big'"), std::string::npos) << said;
}

// The depth is a global that other code reads, so it is saved and put back. The highlight shows
// the change of format: 0xF5C0 in 5-6-5 is red 30, green 46, blue 0, and 0x7AE0 in 5-5-5 is red
// 30, green 23, blue 0, the green halved to fit five bits.
TEST(FrontEndArtColours, InterfaceColoursByDepthAndThePercentWord) {
    const int32_t saved = screendepthbits;
    screendepthbits = 15;
    FE_InitColours();
    EXPECT_EQ(gFEInterfaceColours.frame, 0x1585u);
    EXPECT_EQ(gFEInterfaceColours.frame2, 0x0D43u);
    EXPECT_EQ(gFEInterfaceColours.highlight, 0x7AE0u);
    screendepthbits = 16;
    FE_InitColours();
    EXPECT_EQ(gFEInterfaceColours.highlight, 0xF5C0u);
    EXPECT_EQ(gFEInterfaceColours.frame, FE_INTERFACECOLOURS16.frame);
    screendepthbits = 8;
    FE_InitColours();
    EXPECT_EQ(gFEInterfaceColours.highlight, 0u);
    screendepthbits = saved;

    struct Case {
        int32_t fraction, percent;
    } cases[] = {{0, 0}, {65535, 100}, {32767, 49}, {-5, 0}, {70000, 100}, {655, 0}, {656, 1}};
    // The expected values follow fraction * 100 / 65535, rounded down, with the fraction held to
    // 0..65535. So 32767 gives 49.999 and reads 49, 655 gives 0.9995 and reads 0, and 656 is the
    // first to reach 1.
    for (const Case &c : cases) {
        FE_SetPercentLevel(c.fraction);
        EXPECT_EQ(FE_PercentLevel(), c.percent) << c.fraction;
    }
}

// ---- the picture fade ----------------------------------------------------------------------

// Each channel at level/16: the sum of the channel shifted right by k for every set bit 4 - k
// of the level.
uint32_t ReferencePixel(uint32_t p, int32_t level, bool five) {
    const int gbits = five ? 5 : 6;
    // Red takes whatever lies above green without a mask, so a 5-5-5 pixel must come with its top
    // bit clear.
    const uint32_t r = p >> (5 + gbits), g = (p >> 5) & ((1u << gbits) - 1), b = p & 31;
    auto scaled = [&](uint32_t c) {
        // Level 16 has none of the bits 8, 4, 2 and 1, so the loop would turn a full picture black
        // without this case.
        if (level >= 16) return c;
        uint32_t s = 0;
        // Each shift drops its own remainder, so the sum can fall below a single multiplication.
        // At level 9 a channel of 31 gives (31 >> 1) + (31 >> 4) = 15 + 1 = 16, where 31 * 9 / 16
        // would be 17.
        for (int k = 1; k <= 4; ++k)
            if (level & (16 >> k)) s += c >> k;
        return s;
    };
    return scaled(r) << (5 + gbits) | scaled(g) << 5 | scaled(b);
}

TEST(FrontEndFade, BlendIsBitExactAgainstTheChannelSums) {
    // A fixed seed repeats the same pixels on every run, so a failing level and pixel can be
    // reproduced.
    seedrandom(99);
    for (int five = 0; five < 2; ++five)
        for (int32_t level = 0; level <= 16; ++level)
            for (int i = 0; i < 2000; ++i) {
                uint32_t lo = randomnum() & 0xFFFF, hi = randomnum() & 0xFFFF;
                if (five) lo &= 0x7FFF, hi &= 0x7FFF;
                if (i == 0) lo = hi = five ? 0x7FFF : 0xFFFF; // every bit set
                // Two pixels travel in one word, the second in the upper half. Comparing both
                // halves shows whether bits spill from one channel or pixel into the next, for
                // which the pair with every bit set is the hardest trial.
                const uint32_t got = FEGFX_BlendPair(hi << 16 | lo, level, five);
                ASSERT_EQ(got & 0xFFFF, ReferencePixel(lo, level, five))
                    << "level " << level << " pixel " << lo << (five ? " 5-5-5" : " 5-6-5");
                ASSERT_EQ(got >> 16, ReferencePixel(hi, level, five)) << "level " << level;
            }
    EXPECT_EQ(FEGFX_BlendPair(0xFFFFFFFF, 0, 0), 0u) << "level 0 is black";
    EXPECT_EQ(FEGFX_BlendPair(0x12345678, 16, 0), 0x12345678u) << "level 16 a plain copy";
}

class FrontEndFadePage : public ::testing::Test {
protected:
    // The virtual clock is switched on before the timer starts. The row table is freed, sized and
    // set up again before the page is created, so nothing depends on what an earlier test left.
    void SetUp() override {
        plat::usevirtualclock(true);
        ASSERT_GT(initmemmansize(200, 32 << 20), 0);
        inittimer(100);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        zoneinit(nullptr, 8);
        page = createwindowptr(640, 480, 16, 0);
        ASSERT_NE(page, nullptr);
        std::vector<uint32_t> pixels(640 * 480);
        // The odd multiplier gives any 65536 consecutive pixels different values, so a copy that
        // is off by a row or a column shows up in the comparison.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(i * 2654435761u) & 0xFFFF;
        std::vector<ShapeEntry> shapes = {{"pict", {makeshapeimage(SHAPE_16, 640, 480, pixels)}}};
        bank = writeshapebank(shapes);
        picture = findshape(bank.data(), "pict");
        ASSERT_NE(picture, nullptr);
    }
    // The page is deselected before it is freed, and the memory manager is restored after the
    // things set up on top of it.
    void TearDown() override {
        resetwindow();
        freewindow(page);
        zonefree();
        freerowtable();
        deinittimer();
        restorememman();
        plat::usevirtualclock(false);
    }
    uint32_t PagePixel(int32_t x, int32_t y) {
        const uint8_t *p = page->pixels + page->rowtable[y] + page->columntable[x];
        return uint32_t(p[0] | p[1] << 8);
    }
    uint32_t PicturePixel(int32_t x, int32_t y) {
        // A row is 640 pixels of two bytes, 1280 in all, with the low byte first.
        const uint8_t *p = shapepixels(picture) + size_t(y) * 1280 + size_t(2 * x);
        return uint32_t(p[0] | p[1] << 8);
    }
    window *page = nullptr;
    // picture points into this bank's bytes, so the bank must live as long as the fixture and must
    // not be resized.
    std::vector<uint8_t> bank;
    shape *picture = nullptr;
};

TEST_F(FrontEndFadePage, LevelsAcrossTheWholePageOneTickEach) {
    // Level -1 prepares the work window that the blends need, and -2 gives it up again; the last
    // call of this test shows a blend refused after that.
    ASSERT_EQ(FEGFX_FadePicture(picture, -1), 1);
    ASSERT_TRUE(setwindow(page));
    for (int32_t level : {20, 16, 9, 0}) {
        const uint32_t before = timerticks();
        ASSERT_EQ(FEGFX_FadePicture(picture, level), 1);
        EXPECT_EQ(timerticks(), before + 1) << "one step a tick";
        // Levels above 16 count as 16, so 20 must give a plain copy.
        const int32_t want = level > 16 ? 16 : level;
        for (int32_t y : {0, 123, 479})
            for (int32_t x : {0, 1, 320, 639})
                EXPECT_EQ(PagePixel(x, y), ReferencePixel(PicturePixel(x, y), want, false))
                    << level << " at " << x << "," << y;
    }
    ASSERT_EQ(FEGFX_FadePicture(picture, -2), 1);
    EXPECT_EQ(PagePixel(320, 240), 0u);
    // Without the work window the blend is refused.
    EXPECT_EQ(FEGFX_FadePicture(picture, 8), 0);
}

TEST_F(FrontEndFadePage, MaskedPictureKeepsOnlyTheMasksMarkedPixels) {
    // A 10 x 4 picture of distinct pixels; a 6 x 3 mask marking some of its pixels with 0x0020
    // and the others with near values.
    std::vector<uint32_t> pixels(40), marks(18);
    // No pixel is zero, so a zero in the result means that the pixel was dropped; the count of
    // kept pixels relies on this.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x0100 + uint32_t(i);
    const uint32_t kinds[4] = {0x0020, 0x0021, 0x0000, 0x2000};
    // The index runs 0, 2, 0, 1, 3 and repeats, so two marks in every five are 0x0020. The others
    // test that the whole value must match: 0x0021 has the same bit set and still does not count.
    for (size_t i = 0; i < marks.size(); ++i)
        marks[i] = kinds[(i * 7) % 5 % 4];
    const std::vector<uint8_t> shapes =
        writeshapebank({{"pict", {makeshapeimage(SHAPE_16, 10, 4, pixels)}},
                        {"mask", {makeshapeimage(SHAPE_16, 6, 3, marks)}}});
    const shape *small = findshape(shapes.data(), "pict");
    const shape *mask = findshape(shapes.data(), "mask");
    ASSERT_TRUE(small && mask);
    ASSERT_TRUE(setwindow(page));
    struct Case {
        int32_t x, a, b, offset, minimumWidth;
        int32_t width; // of the result
    };
    const Case cases[] = {
        {5, 1, 1, 3, 8, 8}, // the picture 2 right and 1 up, the mask 2 left; 8 wide, past the mask
        {3, 3, 0, 3, 4, 6}, // both at 0; a smaller minimum keeps the mask's width
        {0, 9, 2, 0, 0, 6}, // the mask 9 right: past the window, so nothing is kept
    };
    for (const Case &c : cases) {
        window *out = nullptr;
        ASSERT_EQ(
            FEGFX_BuildMaskedPicture(small, c.x, mask, &out, c.a, c.b, c.offset, c.minimumWidth),
            1);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->width, c.width);
        EXPECT_EQ(out->height, 3);
        EXPECT_EQ(currentwindow.pixels, page->pixels) << "the page stays selected";
        int32_t kept = 0;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // The same placement worked out backwards, from a result pixel to its sources. In
                // the first case (3, 0) comes from picture pixel (1, 1), value 0x010B, and from
                // mask pixel (5, 0), which is marked, so it is kept. At (0, 0) the mask is marked
                // too, but the picture column is -2, so the result is 0.
                const int32_t px = x - (c.x - c.offset), py = y + c.b;
                const int32_t mx = x - (c.a - c.offset);
                const bool marked = mx >= 0 && mx < 6 && marks[size_t(y * 6 + mx)] == 0x0020;
                const bool inside = px >= 0 && px < 10 && py >= 0 && py < 4;
                const uint32_t want = marked && inside ? pixels[size_t(py * 10 + px)] : 0;
                const uint8_t *p = out->pixels + out->rowtable[y] + out->columntable[x];
                EXPECT_EQ(uint32_t(p[0] | p[1] << 8), want) << x << "," << y;
                kept += want != 0;
            }
        // With the mask 9 to the right, a result 6 wide meets none of its columns, so the last
        // case rightly keeps nothing.
        if (c.a < 6) {
            EXPECT_GT(kept, 0) << "some pixels are marked";
        }
        // The built window belongs to the caller, which frees it for each case.
        freewindow(out);
    }
    // No mask: nothing built.
    window *out = page;
    // out starts as the page, so the null check proves that a refused build clears it.
    EXPECT_EQ(FEGFX_BuildMaskedPicture(small, 0, nullptr, &out, 0, 0, 0, 8), 0);
    EXPECT_EQ(out, nullptr);
}

#ifndef NDEBUG
TEST_F(FrontEndFadePage, AnEightBitPageIsRefused) {
    window *eight = createwindowptr(640, 480, 8, 0);
    ASSERT_NE(eight, nullptr);
    // The work window is made first, so the refusal below comes from the page's depth and not from
    // a missing work window.
    ASSERT_EQ(FEGFX_FadePicture(picture, -1), 1);
    ASSERT_TRUE(setwindow(eight));
    // The exit happens in a child process; this one still has the eight-bit page selected and must
    // deselect and free it.
    EXPECT_EXIT(FEGFX_FadePicture(picture, 8), ::testing::ExitedWithCode(3),
                "FEGFX_FadePicture - NEEDS A 15 OR 16 BIT PAGE\ndepth 8");
    resetwindow();
    freewindow(eight);
    FEGFX_FadePicture(picture, -2);
}
#endif

} // namespace
