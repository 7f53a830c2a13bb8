/*
 * Checks the conversion of pictures between pixel formats against colours worked out beforehand.
 * Sample pixels go into an in-memory bank through the shape writer, the picture found there is
 * converted, and the result is compared by header fields, raw bytes or ARGB values. The fixture
 * gives the display palette the same sixteen colours as the pictures' own tables, which lets
 * direct-colour pixels turn back into the indices they came from. Other tests hold the window's
 * pixel reads to the converters' results and pin the refusals, which end the process with code 3.
 */
#include "gfxtest.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/pixel.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// These are the targets of the four-step test and the sources of the colour test, so a format
// added here also needs sample values from samplepixels.
const uint8_t kFormats[] = {0x7a, 0x7b, 0x7e, 0x78, 0x7f, 0x7d, 0x6d, 0x42};

// A bank with one picture (tag "pict") of the type, with an ARGB colour table for indexed
// types.
struct Pict {
    // get() finds the picture inside this memory, so the Pict must outlive the pointer it hands
    // out.
    std::vector<uint8_t> bank;
    const shape *get() const { return findshape(bank.data(), "pict"); }
};

std::vector<uint32_t> testcolours() {
    // Sixteen colours exact in 5-5-5 and 5-6-5, distinct in 5-5-5, none black.
    std::vector<uint32_t> c;
    // Each channel ends in 8, so its low three bits are zero and cutting it to five bits loses
    // nothing. Colour 3 is 0xFF38C8C8: red 3 * 16 + 8 = 0x38, green 12 * 16 + 8 = 0xC8, blue 3 *
    // 64 + 8 = 0xC8.
    for (uint32_t i = 0; i < 16; ++i)
        c.push_back(0xFF000000u | ((i * 16 + 8) << 16) | (((15 - i) * 16 + 8) << 8) |
                    ((i % 4) * 64 + 8));
    return c;
}

// The centre (3, 4) and position (5, 6) are four different numbers, so a header field that is
// dropped or swapped in conversion shows up.
Pict makepict(uint8_t type, int width, int height, const std::vector<uint32_t> &pixels) {
    std::vector<ShapeRecord> records{makeshapeimage(type, width, height, pixels, 3, 4, 5, 6)};
    // Indexed pixels mean nothing without a table; the deeper types hold their colours themselves.
    if (shapetypebits(type) <= 8) records.push_back(makeclutrecord(CLUT_ARGB, testcolours()));
    return {writeshapebank({{"pict", records}})};
}

// Pixels valid for a type: indices for indexed types, nonzero words or colours otherwise.
std::vector<uint32_t> samplepixels(uint8_t type, int count) {
    std::vector<uint32_t> p;
    std::vector<uint32_t> colours = testcolours();
    for (int i = 0; i < count; ++i) {
        uint32_t c = colours[size_t(i) % 16];
        // The choice goes by table index, not by type byte, so types that share an index get the
        // same values. An index without a case would leave the list short of count.
        switch (shapetypeindex(type)) {
        case 0:
        case 1: p.push_back(uint32_t(i % 16)); break;
        case 2: p.push_back(pixargbto555(c)); break;
        case 3: p.push_back(pixargbto565(c)); break;
        case 4: p.push_back(c & 0xFFFFFF); break;
        case 5: p.push_back(c); break;
        case 6: p.push_back(pixargbto4444(c)); break;
        case 7: p.push_back(pix555swap(pixargbto555(c))); break;
        }
    }
    return p;
}

// Follows nextsteptable from one format to the other and counts the moves. The target is tested
// after each move, so a type to itself counts at least 1. A path that has not arrived gives 10,
// which the test's limit of 4 rejects.
int pathsteps(uint8_t from, uint8_t to) {
    int steps = 0;
    uint8_t type = from;
    while (steps < 10) {
        type = nextsteptable[shapetypeindex(type)][shapetypeindex(to)];
        ++steps;
        if (type == to) return steps;
    }
    return steps;
}

// Takes whole rows, row bytes times height, so any padding at the row ends is compared too.
std::vector<uint8_t> pixelbytes(const shape *s) {
    const uint8_t *p = shapepixels(s);
    return {p, p + size_t(shaperowbytes(s)) * size_t(shapeheight(s))};
}

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint32_t> colours = testcolours();
        // Entries from 16 up are cleared and barred as candidates, so a colour can only match
        // indices 0 to 15. Palette and mask must be in place before the inverse table is made from
        // them.
        std::memset(paletteshadow, 0, sizeof paletteshadow);
        std::memcpy(paletteshadow, colours.data(), 16 * 4);
        std::memset(candidatemask, 0, 256);
        std::memset(candidatemask, 1, 16);
        ASSERT_EQ(updateinversetable(), 1);
    }
    void TearDown() override { freeinversetable(); }
};

} // namespace

TEST_F(ConvertTest, EveryPairReachesItsTargetInFourSteps) {
    const uint8_t sources[] = {0x7a, 0x7b, 0x7e, 0x78, 0x7f, 0x7d, 0x6d, 0x42, 0x40, 0x41, 0x43};
    for (uint8_t from : sources) {
        Pict p = makepict(from, 5, 3, samplepixels(from, 15));
        for (uint8_t to : kFormats) {
            EXPECT_LE(pathsteps(from, to), 4) << std::hex << int(from) << "->" << int(to);
            shape *made = convertshapetotype(p.get(), to);
            EXPECT_EQ(shapetype(made), to) << std::hex << int(from) << "->" << int(to);
            EXPECT_EQ(shapewidth(made), 5);
            EXPECT_EQ(shapeheight(made), 3);
            EXPECT_EQ(shapecentrex(made), 3);
            EXPECT_EQ(shapeposy(made), 6);
            // The result stands alone, with no following record, even when the source was written
            // with a colour table. The caller frees it.
            EXPECT_EQ(shapenext(made), 0u);
            purgemem(made);
        }
    }
    EXPECT_EQ(pathsteps(0x7f, 0x7a), 4); // 24 -> ARGB -> 5-6-5 -> 8 -> 4
}

TEST_F(ConvertTest, LosslessPairsRoundTrip) {
    const std::pair<uint8_t, uint8_t> pairs[] = {
        {0x7a, 0x7b}, {0x7b, 0x7a}, {0x7b, 0x78}, {0x7b, 0x7e}, {0x7b, 0x7f}, {0x7b, 0x7d},
        {0x7a, 0x78}, {0x7e, 0x78}, {0x7e, 0x42}, {0x42, 0x7e}, {0x7e, 0x7d}, {0x78, 0x7d},
        {0x78, 0x7f}, {0x7f, 0x7d}, {0x6d, 0x7d}, {0x78, 0x7e}, {0x7e, 0x7f},
    };
    for (auto [a, b] : pairs) {
        // Seven pixels make a 4-bit row end in mid-byte. Coming back to indices works because the
        // palette equals the picture's table, and 5-6-5 to 5-5-5 loses nothing because the
        // samples' lowest green bit is 0.
        Pict p = makepict(a, 7, 2, samplepixels(a, 14));
        shape *there = convertshapetotype(p.get(), b);
        shape *back = convertshapetotype(there, a);
        EXPECT_EQ(pixelbytes(back), pixelbytes(p.get())) << std::hex << int(a) << "<->" << int(b);
        purgemem(there);
        purgemem(back);
    }
}

TEST_F(ConvertTest, ConvertedPixelsHaveTheRightColours) {
    // Every format to ARGB: the colours of the sample, whatever the path.
    std::vector<uint32_t> colours = testcolours();
    for (uint8_t from : kFormats) {
        Pict p = makepict(from, 16, 1, samplepixels(from, 16));
        shape *argb = convertshapetotype(p.get(), SHAPE_32);
        for (int i = 0; i < 16; ++i) {
            uint32_t got = getle32(shapepixels(argb) + 4 * i);
            uint32_t want = colours[size_t(i)];
            // 4-4-4-4 keeps four bits a channel, the others at least five: colour 3, 0xFF38C8C8,
            // is compared as 0xF030C0C0 for the former.
            uint32_t mask = shapetypeindex(from) == 6 ? 0xF0F0F0F0u : 0xFFF8F8F8u;
            EXPECT_EQ(got & mask, want & mask) << std::hex << int(from) << " pixel " << i;
        }
        purgemem(argb);
    }
}

TEST_F(ConvertTest, KeyedAndPlainDifferOnlyInTheKey) {
    Pict p = makepict(SHAPE_32, 3, 1, {0x3FFFFFFF, 0xFF000000, 0x40000008});
    // The last argument turns the transparent key on. Keyed, alpha 0x3F becomes word 0 while alpha
    // 0x40 still counts as opaque; plain, alpha is ignored and the first pixel stays white.
    shape *keyed = convertshapedepth(p.get(), SHAPE_15, 0, 1);
    shape *plain = convertshapedepth(p.get(), SHAPE_15, 0, 0);
    EXPECT_EQ(getle16(shapepixels(keyed)), 0);
    EXPECT_EQ(getle16(shapepixels(plain)), 0x7FFF);
    // Opaque black moves to 1 because 0 would read as transparent. The third pixel's 1 is its true
    // value, blue 8 >> 3.
    EXPECT_EQ(getle16(shapepixels(keyed) + 2), 1);
    EXPECT_EQ(getle16(shapepixels(plain) + 2), 0);
    EXPECT_EQ(getle16(shapepixels(keyed) + 4), 1);
    purgemem(keyed);
    purgemem(plain);
    // The way back: word 0 becomes fully transparent, and 1 becomes opaque blue 1 << 3 = 8. Black
    // moved off the key therefore does not return as black.
    Pict w = makepict(SHAPE_16, 2, 1, {0x0000, 0x0001});
    shape *argb = convertshapetotype(w.get(), SHAPE_32);
    EXPECT_EQ(getle32(shapepixels(argb)), 0u);
    EXPECT_EQ(getle32(shapepixels(argb) + 4), 0xFF000008u);
    purgemem(argb);
}

TEST_F(ConvertTest, ShortColourTableLeavesTheKeyTransparent) {
    std::vector<ShapeRecord> records{makeshapeimage(SHAPE_8, 2, 1, {255, 1}),
                                     makeclutrecord(CLUT_RGB, {0xFF102030, 0xFF405060})};
    std::vector<uint8_t> bank = writeshapebank({{"pict", records}});
    // Index 255 is the transparent key even though this table has only two entries; index 1 takes
    // its colour from the table.
    shape *argb = convertshapetotype(findshape(bank.data(), "pict"), SHAPE_32);
    EXPECT_EQ(getle32(shapepixels(argb)), 0u);
    EXPECT_EQ(getle32(shapepixels(argb) + 4), 0xFF405060u);
    purgemem(argb);
}

TEST_F(ConvertTest, SameTypeIsAFreshCopyAndPaddedTargetsStopAtTheirDepth) {
    Pict p = makepict(SHAPE_24, 3, 2, samplepixels(SHAPE_24, 6));
    shape *copy = convertshapetotype(p.get(), SHAPE_24);
    EXPECT_NE(copy, p.get());
    EXPECT_EQ(pixelbytes(copy), pixelbytes(p.get()));
    purgemem(copy);
    // The result's type can differ from the one asked for, so read it from the shape.
    shape *padded = convertshapetotype(p.get(), SHAPE_P24);
    EXPECT_EQ(shapetype(padded), SHAPE_24);
    purgemem(padded);
}

TEST_F(ConvertTest, DisplayPaletteOptionUsesTheIndexMap) {
    Pict p = makepict(SHAPE_8, 2, 1, {0, 1});
    uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i);
    // With the third argument 1, colours come from paletteshadow through this map, not from the
    // picture's table: pixel 0 goes to map[0] = 5, then to palette entry 5.
    map[0] = 5;
    setpalettemap(map);
    shape *argb = convertshapedepth(p.get(), SHAPE_32, 1, 1);
    EXPECT_EQ(getle32(shapepixels(argb)), paletteshadow[5]);
    EXPECT_EQ(getle32(shapepixels(argb) + 4), paletteshadow[1]);
    purgemem(argb);
    // SetUp does not reset the map, so the identity is put back for later tests that convert with
    // the display palette.
    map[0] = 0;
    setpalettemap(map);
}

TEST_F(ConvertTest, RowConverterOnlyForOneStep) {
    Pict p = makepict(SHAPE_8, 4, 1, {0, 1, 2, 3});
    rowconverter c = getrowconverter(p.get(), SHAPE_16, 1);
    ASSERT_NE(c, nullptr);
    uint16_t row[4];
    // The count is in pixels: four source bytes fill four 16-bit words.
    c(shapepixels(p.get()), reinterpret_cast<uint8_t *>(row), 4);
    EXPECT_EQ(row[2], pixargbto565(testcolours()[2]));
    EXPECT_EQ(getrowconverter(p.get(), SHAPE_4444, 1), nullptr); // goes through ARGB
    EXPECT_NE(getrowconverter(p.get(), SHAPE_32, 1), nullptr);
    uint32_t lookup[256];
    makeputlookup(p.get(), lookup);
    EXPECT_EQ(lookup[3], pixargbto565(testcolours()[3]));
    // The transparent index becomes the transparent word 0.
    EXPECT_EQ(lookup[255], 0u);
}

TEST_F(ConvertTest, SixteenToEightWithoutInverseTableSearchesThePalette) {
    // Drops the table SetUp made; each colour must still come back as its own index.
    freeinversetable();
    Pict p = makepict(SHAPE_16, 16, 1, samplepixels(SHAPE_16, 16));
    shape *indexed = convertshapetotype(p.get(), SHAPE_8);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shapepixels(indexed)[i], i);
    purgemem(indexed);
}

TEST(ConvertDeathTest, InvalidTypesAreFatal) {
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // message gives the refused type in hex.
    Pict p = makepict(SHAPE_1, 8, 1, std::vector<uint32_t>(8, 1));
    EXPECT_EXIT(convertshapetotype(p.get(), SHAPE_8), ::testing::ExitedWithCode(3),
                "convertshapedepth - INVALID SOURCE SHAPE TYPE \\(\\$79\\)");
    Pict q = makepict(SHAPE_8, 8, 1, std::vector<uint32_t>(8, 1));
    EXPECT_EXIT(convertshapetotype(q.get(), CLUT_RGB), ::testing::ExitedWithCode(3),
                "convertshapedepth - INVALID DESTINATION SHAPE TYPE SPECIFIED \\(\\$24\\)");
}

TEST_F(ConvertTest, ReadPixelAndGetArgbAgreeWithTheConverters) {
    freerowtable();
    initrow();
    const int depths[] = {4, 8, 15, 16, 24, 32};
    for (int bpp : depths) {
        uint8_t type = shapetypeforbpp(bpp);
        window *w = createwindowptr(16, 2, bpp, 0);
        setwindow(w);
        std::vector<uint32_t> values = samplepixels(type, 16);
        for (int x = 0; x < 16; ++x)
            writepixel(x, 1, values[size_t(x)]);
        // The window's pixels are a shape; convert them to ARGB with the display palette.
        shape *argb = convertshapedepth(reinterpret_cast<shape *>(w->pixels), SHAPE_32, 1, 1);
        for (int x = 0; x < 16; ++x) {
            uint32_t value = readpixel(x, 1);
            EXPECT_EQ(value, values[size_t(x)]) << bpp;
            // Skips row 0, since the values were written to row 1.
            uint32_t converted = getle32(shapepixels(argb) + size_t(shaperowbytes(argb)) + 4 * x);
            // getargb gives the 15-, 16- and 24-bit forms no alpha.
            uint32_t mask = (bpp == 15 || bpp == 16 || bpp == 24) ? 0x00FFFFFFu : 0xFFFFFFFFu;
            EXPECT_EQ(getargb(value), converted & mask) << bpp << " x " << x;
        }
        EXPECT_EQ(readpixel(16, 1), 0u); // x = maxx
        EXPECT_EQ(readpixel(0, 2), 0u);
        purgemem(argb);
        freewindow(w);
    }
    freerowtable();
}

TEST(ConvertDeathTest, PixelRoutineRefusals) {
    // 0x10000 is the first value that does not fit in 16 bits, as 256 below is the first past an
    // 8-bit index. The window is current only in the child process.
    EXPECT_EXIT(
        {
            initrow();
            setwindow(createwindowptr(8, 8, 16, 0));
            getargb(0x10000);
        },
        ::testing::ExitedWithCode(3), "getargb - INVALID 16 BIT COLOUR.\nCURRENT WINDOW BPP 16");
    EXPECT_EXIT(
        {
            initrow();
            setwindow(createwindowptr(8, 8, 8, 0));
            getargb(256);
        },
        ::testing::ExitedWithCode(3), "getargb - INVALID COLOUR INDEX");
    // A 1-bit window can be created and made current, but reading a pixel from it is fatal.
    EXPECT_EXIT(
        {
            initrow();
            setwindow(createwindowptr(8, 8, 1, 0));
            readpixel(0, 0);
        },
        ::testing::ExitedWithCode(3), "readpixel - INVALID CURRENTWINDOW. BPP 1");
}

TEST(PixelFormats, DepthIndex) {
    const int depths[] = {4, 8, 15, 16, 24, 32, 1};
    // Depth 1 gives 0 just as depth 4 does, so an index of 0 alone does not prove a 4-bit depth.
    const int want[] = {0, 1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(depthindex(depths[i]), want[i]);
}
