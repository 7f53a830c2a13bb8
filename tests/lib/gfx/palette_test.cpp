/*
 * Checks how palettes are stored, converted, loaded from a picture's colour table and searched for
 * the nearest colour, and how the graphics calls refuse bad requests. Colour table tests build a
 * small bank in memory, find its picture, and pass the table to setclut, which fills
 * paletteshadow, or the picture to getshapepalette, which fills the caller's buffer. The shadow
 * and the candidate and remap masks are globals, so the fixture resets them before its tests.
 * Calls that end in a fatal report run in a child process, and what they change there is lost with
 * it.
 */
#include "gfxtest.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/heldreport.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A bank holding one picture with the given colour table; the picture's address.
struct WithClut {
    // pict() points into this buffer, so the struct must outlive the shapes and colour tables
    // taken from it.
    std::vector<uint8_t> bank;
    shape *pict() { return findshape(bank.data(), "pict"); }
};

// A table that claims 100 entries but holds 10 must pass this validation too, so keeping to the
// entries present is left to the code that loads the table.
WithClut withclut(const ShapeRecord &clut) {
    WithClut w;
    w.bank = writeshapebank({{"pict", {makeshapeimage(SHAPE_8, 2, 1, {0, 1}), clut}}});
    EXPECT_TRUE(validateshapebank(w.bank.data(), w.bank.size(), 0));
    return w;
}

class PaletteTest : public ::testing::Test {
protected:
    // In both masks 1 means the index takes part. 254 and 255 are kept out of the candidates, so a
    // nearest-colour search must not return them.
    void SetUp() override {
        std::memset(paletteshadow, 0, sizeof paletteshadow);
        std::memset(candidatemask, 1, 256);
        candidatemask[254] = candidatemask[255] = 0;
        std::memset(remapmask, 1, 256);
    }
    // Runs after tests that never built the inverse table as well.
    void TearDown() override { freeinversetable(); }
};

} // namespace

TEST_F(PaletteTest, SettersAndEntryConverters) {
    // Six-bit values widen by repeating their top bits: 63 becomes 255, and 32 becomes (32 << 2) |
    // (32 >> 4) = 130, which is 0x82. A plain shift would give 252 and 128.
    const uint8_t vga[] = {63, 0, 32};
    vgapalette(5, 1, vga);
    EXPECT_EQ(paletteshadow[5], 0xFFFF0082u);
    uint32_t argb[256];
    std::vector<uint8_t> vgatable(256 * 3, 0);
    std::memcpy(vgatable.data() + 3 * 7, vga, 3);
    std::memcpy(vgatable.data() + 3 * 255, vga, 3);
    vgapaltorgb(256, vgatable.data(), argb);
    EXPECT_EQ(argb[7], 0xFFFF0082u);
    EXPECT_EQ(argb[255], 0x00FF0082u); // the key entry is transparent
    const uint8_t rgb[] = {255, 2, 128, 1, 2, 3};
    uint8_t six[6];
    rgbtovgapal(2, rgb, six);
    EXPECT_EQ(six[0], 63);
    EXPECT_EQ(six[1], 0);
    EXPECT_EQ(six[2], 32);
    // Writing the shadow makes entry 255 opaque like its neighbours; it is the whole-table
    // converters above and below that give it alpha 0.
    rgbpalette(254, 2, rgb);
    EXPECT_EQ(paletteshadow[254], 0xFFFF0280u);
    EXPECT_EQ(paletteshadow[255], 0xFF010203u);
    std::vector<uint8_t> rgbtable(256 * 3, 9);
    rgbtoargbpal(256, rgbtable.data(), argb);
    EXPECT_EQ(argb[0], 0xFF090909u);
    EXPECT_EQ(argb[255], 0x00090909u);
    uint8_t back[6];
    EXPECT_EQ(getrgbpalette(254, 2, back), back + 6);
    EXPECT_EQ(0, std::memcmp(back, rgb, 6));
    const uint32_t two[] = {0x80FF8040, 0x12345678};
    uint8_t vgaout[6];
    argbtovgapal(2, two, vgaout);
    EXPECT_EQ(vgaout[0], 63);
    EXPECT_EQ(vgaout[1], 32);
    EXPECT_EQ(vgaout[2], 16);
    setpalette(10, 2, two);
    uint32_t out[2];
    getpalette(10, 2, out);
    EXPECT_EQ(out[1], 0x12345678u);
    // Ranges past the palette are cut at 256.
    setpalette(255, 2, two);
    EXPECT_EQ(paletteshadow[255], 0x80FF8040u);
}

TEST_F(PaletteTest, SetClutLoadsEachTableType) {
    // The 5-6-5 and 5-5-5 colours use only bits those formats keep (0xF8 is 31 << 3, 0x04 is 1 <<
    // 2), so they come back unchanged. They are also not widened as VGA values are: 31 gives 0xF8,
    // not 0xFF.
    struct Case {
        uint8_t type;
        uint32_t colour;
        uint32_t want;
    } cases[] = {
        {CLUT_VGA, 0xFFFC0080, 0xFFFF0082}, // 63, 0, 32 in six bits
        {CLUT_RGB, 0xFF123456, 0xFF123456}, {CLUT_ARGB, 0x12345678, 0x12345678},
        {CLUT_565, 0xFFF80408, 0xFFF80408}, {CLUT_555X, 0xFF0808F8, 0xFF0808F8},
    };
    for (const Case &c : cases) {
        std::memset(paletteshadow, 0, sizeof paletteshadow);
        // The record holds two colours but declares one, so entry 41 must stay 0.
        WithClut w = withclut(makeclutrecord(c.type, {c.colour, 0xFFFFFFFF}, 1, 40));
        shape *clut = getshapeclut(w.pict());
        setclut(clut);
        EXPECT_EQ(paletteshadow[40], c.want) << std::hex << int(c.type);
        EXPECT_EQ(paletteshadow[41], 0u);
    }
}

TEST_F(PaletteTest, SetClutClampsRangesFromTheFile) {
    std::vector<uint32_t> colours(10);
    for (int i = 0; i < 10; ++i)
        colours[size_t(i)] = 0xFF000000u | uint32_t(i + 1);
    // Asks for 100 entries at 250: only 6 fit in the palette, and only 10 are present anyway.
    WithClut w = withclut(makeclutrecord(CLUT_ARGB, colours, 100, 250));
    setclut(getshapeclut(w.pict()));
    // Entry i takes colour i - 250, whose value is i - 249: entry 250 gets 1 and entry 255 gets 6.
    for (int i = 250; i < 256; ++i)
        EXPECT_EQ(paletteshadow[i], 0xFF000000u | uint32_t(i - 249));
    EXPECT_EQ(paletteshadow[249], 0u);
    // Asks for 100 entries at 0 from a table of 10: the entries present, no more.
    std::memset(paletteshadow, 0, sizeof paletteshadow);
    WithClut v = withclut(makeclutrecord(CLUT_RGB, colours, 100, 0));
    setclut(getshapeclut(v.pict()));
    EXPECT_EQ(paletteshadow[9], 0xFF00000Au);
    EXPECT_EQ(paletteshadow[10], 0u);
    // A first index below 0 skips the entries that would land there.
    std::memset(paletteshadow, 0, sizeof paletteshadow);
    // Colours 0 to 2 would land at -3 to -1 and are dropped. Colour 3, value 4, lands at 0 and
    // colour 9, value 10, at 6.
    WithClut n = withclut(makeclutrecord(CLUT_ARGB, colours, 10, -3));
    setclut(getshapeclut(n.pict()));
    EXPECT_EQ(paletteshadow[0], 0xFF000004u);
    EXPECT_EQ(paletteshadow[6], 0xFF00000Au);
    EXPECT_EQ(paletteshadow[7], 0u);
}

TEST(PaletteDeathTest, SetClutRefusals) {
    EXPECT_EXIT(setclut(nullptr), ::testing::ExitedWithCode(3),
                "setclut - NULL SHAPE POINTER ILLEGAL");
    // setclut refuses this type, though getshapepalette reads it. The pattern is a regular
    // expression, hence the escaped dollar and brackets.
    WithClut w = withclut(makeclutrecord(CLUT_565A, {0xFF000000}));
    EXPECT_EXIT(setclut(getshapeclut(w.pict())), ::testing::ExitedWithCode(3),
                "setclut - INVALID CLUT TYPE \\(\\$2c\\)");
}

TEST_F(PaletteTest, ShapePaletteFromTableOrShadow) {
    // A short RGB table: the key entry stays transparent.
    WithClut w = withclut(makeclutrecord(CLUT_RGB, {0xFF102030, 0xFF405060}));
    uint32_t buffer[256];
    // The fill proves that the 0 expected in entry 255 comes from the call, as the table has just
    // two entries.
    std::fill(buffer, buffer + 256, 0xDEADBEEF);
    const uint32_t *pal = getshapepalette(w.pict(), buffer);
    EXPECT_EQ(pal[1], 0xFF405060u);
    EXPECT_EQ(pal[255], 0u);
    uint16_t sixteen[256];
    getshapepalette16(w.pict(), sixteen);
    EXPECT_EQ(sixteen[1], ((0x40 >> 3) << 11) | ((0x50 >> 2) << 5) | (0x60 >> 3));
    EXPECT_EQ(sixteen[255], 0);
    // 5-6-5 tables pass through; an opaque black entry is not the key.
    WithClut k = withclut(makeclutraw(CLUT_565, 2, {0x34, 0x12, 0x00, 0x00}, 2, 0));
    getshapepalette16(k.pict(), sixteen);
    EXPECT_EQ(sixteen[0], 0x1234);
    EXPECT_EQ(sixteen[1], 0);
    // The 5-6-5-with-alpha table keeps its alpha.
    WithClut a = withclut(makeclutraw(CLUT_565A, 1, {0x1F, 0x00, 0x00, 0x80}, 1, 0));
    // The first two bytes, low one first, are the colour 0x001F: blue 31, or 0xF8 once shifted.
    // The last byte is the alpha, 0x80.
    EXPECT_EQ(getshapepalette(a.pict(), buffer)[0], 0x800000F8u);
    // Without a table: the shadow.
    paletteshadow[3] = 0xFF00FF00;
    std::vector<uint8_t> lone = writeshapebank({{"pict", {makeshapeimage(SHAPE_8, 1, 1, {3})}}});
    EXPECT_EQ(getshapepalette(findshape(lone.data(), "pict"), buffer)[3], 0xFF00FF00u);
    getshapepalette16(findshape(lone.data(), "pict"), sixteen);
    EXPECT_EQ(sixteen[3], 0x07E0);
}

TEST_F(PaletteTest, InverseTableFindsNearestCandidates) {
    std::fill(paletteshadow, paletteshadow + 256, 0xFF808080u);
    std::memset(candidatemask, 0, 256);
    candidatemask[17] = 1;
    ASSERT_EQ(updateinversetable(), 1);
    for (int cell = 0; cell < INVERSETABLEBYTES; cell += 97)
        ASSERT_EQ(inversetable[cell], 17);
    // Pure primaries go to the nearest of three candidates.
    paletteshadow[1] = 0xFFFF0000;
    paletteshadow[2] = 0xFF00FF00;
    paletteshadow[3] = 0xFF0000FF;
    std::memset(candidatemask, 0, 256);
    candidatemask[1] = candidatemask[2] = candidatemask[3] = 1;
    // The palette and mask have changed since the first build, so this call must rebuild;
    // otherwise the cells would still hold 17.
    ASSERT_EQ(updateinversetable(), 1);
    // A cell's index packs five bits each of red, green and blue, red highest. The colours are
    // slightly off pure, so the match has to be by distance.
    EXPECT_EQ(inversetable[(31 << 10) | (2 << 5) | 1], 1);
    EXPECT_EQ(inversetable[(3 << 10) | (30 << 5) | 0], 2);
    EXPECT_EQ(inversetable[(0 << 10) | (4 << 5) | 29], 3);
}

TEST_F(PaletteTest, TintShadeAndClosestIndex) {
    // Each channel depends on i modulo 64, so entries 64 apart hold the same colour. That is why
    // the checks below compare colours and not indices.
    std::vector<uint8_t> vga(256 * 3);
    for (int i = 0; i < 256; ++i) {
        vga[size_t(3 * i)] = uint8_t(i & 63);
        vga[size_t(3 * i + 1)] = uint8_t((i * 7) & 63);
        vga[size_t(3 * i + 2)] = uint8_t((i * 13) & 63);
    }
    tintred = tintgreen = tintblue = 0x10000;
    tintgrey = 0;
    for (int i : {0, 5, 100, 200}) {
        int found = closestvgaindex(i, vga.data());
        EXPECT_EQ(0, std::memcmp(&vga[size_t(3 * found)], &vga[size_t(3 * i)], 3)) << i;
    }
    // Half brightness of entry 40 (40, 24, 8): (20, 12, 4); the table must hold its nearest.
    uint8_t table[256] = {};
    makeshadetable(0x8000, vga.data(), table);
    const uint8_t *e = &vga[size_t(3 * table[40])];
    // Squared distance with red weighted 2, green 3 and blue 1. Ties are allowed, and the loop
    // stops at 254 because the last two entries are no candidates.
    int d = 2 * (e[0] - 20) * (e[0] - 20) + 3 * (e[1] - 12) * (e[1] - 12) + (e[2] - 4) * (e[2] - 4);
    for (int i = 0; i < 254; ++i) {
        const uint8_t *c = &vga[size_t(3 * i)];
        EXPECT_LE(d, 2 * (c[0] - 20) * (c[0] - 20) + 3 * (c[1] - 12) * (c[1] - 12) +
                         (c[2] - 4) * (c[2] - 4));
    }
    // Entries without the remap flag stay; with no candidates every flagged entry becomes 0.
    std::memset(candidatemask, 0, 256);
    uint8_t mask[256];
    std::memset(mask, 1, 256);
    mask[9] = 0;
    setremapmasks(mask, nullptr);
    std::memset(table, 0x55, 256);
    maketinttable(0x10000, 0x8000, 0x20000, vga.data(), table);
    EXPECT_EQ(table[8], 0);
    EXPECT_EQ(table[9], 0x55);
    EXPECT_EQ(table[10], 0);
}

TEST(RemapTables, InitialContentAndSetters) {
    uint8_t table[256];
    // This reads the built-in content, so nothing may have set the table earlier in the process.
    // Both tables are put back before the test ends.
    getremaptable(table);
    EXPECT_EQ(table[0x01], 0x9e);
    EXPECT_EQ(table[0x5f], 0x1f);
    EXPECT_EQ(table[0xe7], 0xbc);
    EXPECT_EQ(table[0xff], 0x18);
    const uint8_t three[] = {1, 2, 3};
    setremapentries(254, 3, three); // cut at the end
    EXPECT_EQ(remaptable[255], 2);
    setremaptable(table);
    EXPECT_EQ(remaptable[255], 0x18);
    uint8_t map[256];
    getpalettemap(map);
    EXPECT_EQ(map[77], 77);
    setpalettemapentries(77, 1, three);
    EXPECT_EQ(palettemap[77], 1);
    setpalettemap(map);
    EXPECT_EQ(palettemap[77], 77);
}

// While one report is showing, a second returns at once: the graphics calls that report must then
// refuse the request rather than go on with it. Each case runs in a process of its own.
TEST(GfxDeathTest, ReportingSitesFailCleanlyWhileAnotherReportIsShowing) {
    // A bare shape head of a type and size, with room for a few pixel bytes.
    struct Head {
        // A plain byte array may start at any address; the alignment makes it fit to be used as a
        // shape.
        alignas(16) uint8_t bytes[SHAPEHEADBYTES + 64] = {};
        shape *get() { return reinterpret_cast<shape *>(bytes); }
    };
    // Only the head is filled in. The size it declares can be far larger than the bytes behind it,
    // so a call has to refuse before it touches pixels.
    const auto head = [](uint8_t type, int width, int height) {
        Head h;
        setshapehead(h.get(), type, 0, width, height, 0, 0, 0, 0);
        return h;
    };
    // The row table in an area of the test's own, so a write past its end shows.
    const auto rows = [] {
        // Static, because the row table goes on using this memory after the lambda returns. The
        // final comparison makes a case fail if the table ended up elsewhere, where a stray write
        // would go unseen.
        static std::vector<int32_t> area(ROWTABLEDEFAULT);
        freerowtable();
        setrowtable(area.data(), int32_t(area.size()));
        initrow();
        return rowtbl == area.data();
    };
    const std::vector<HeldReportCase> cases = {
        {"setclut without a table",
         [] {
             paletteshadow[0] = 0x123456;
             setclut(nullptr);
             return paletteshadow[0] == 0x123456;
         }},
        {"convertshapedepth of an unknown type",
         [=] {
             Head h = head(0x70, 2, 2);
             return convertshapedepth(h.get(), SHAPE_16, 0, 0) == nullptr;
         }},
        {"initshaperowtbl of a shape taller than the table",
         [=] {
             Head h = head(SHAPE_8, 4, SHAPEROWTBLSIZE + 500);
             initshaperowtbl(h.get());
             return shaperowtblrows <= SHAPEROWTBLSIZE;
         }},
        {"removewindow of values the row table never gave",
         [=] {
             if (!rows()) return false;
             const int32_t before = rowtbl[1];
             int32_t stray[8] = {};
             removewindow(stray);
             return rowtbl[1] == before;
         }},
        {"createshapewindow over a colour table",
         [=] {
             Head h = head(CLUT_VGA, 4, 4);
             return rows() && createshapewindow(h.get(), 0) == nullptr;
         }},
        {"getargb of an index beyond the palette",
         [] {
             currentwindow.bpp = 8;
             return getargb(300) == 0;
         }},
    };
    // A case returns true when its call refused and left the state alone. The child must then exit
    // with 3, the code of a fatal report, and have printed the case's name as clean.
    for (const HeldReportCase &c : cases)
        EXPECT_EXIT(runwhileareportisheld({c}), ::testing::ExitedWithCode(3),
                    std::string(c.name) + ": clean");
}
