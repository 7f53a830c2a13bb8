#include "mkdata/fontbuilder.h"
#include "mkdata/fontwriter.h"
#include "mkdata/install.h"

#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The writer's layout, byte by byte: head fields, records sorted by code, glyphs at even x in
// the image with the first pixel of a byte in the high nibble.
TEST(FontWriter, LaysOutHeadRecordsAndImage) {
    std::vector<FontGlyph> glyphs = {
        {66, 3, 2, {1, 2, 3, 4, 5, 6}, 4, 1, 2},
        {32, 0, 0, {}, 3, 0, 0},
        {65, 1, 1, {15}, 2, 0, 1},
    };
    FontHead head;
    head.lineheight1 = 9;
    head.lineheight2 = 2;
    const std::vector<uint8_t> f = writefont(head, glyphs, 16);
    ASSERT_GE(f.size(), 36u + 3 * 11 + 16);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "FNT1");
    EXPECT_EQ(getle16(f.data() + 10), 3);
    EXPECT_EQ(f[18], 9);
    EXPECT_EQ(f[19], 2);
    EXPECT_EQ(getle32(f.data() + 20), 36u);
    EXPECT_EQ(getle16(f.data() + 32), 66) << "the code limit is the highest code";
    const uint8_t *r = f.data() + 36;
    EXPECT_EQ(getle16(r), 32);
    EXPECT_EQ(getle16(r + 11), 65);
    EXPECT_EQ(getle16(r + 22), 66);
    // 'A' at (0, 0), 'B' after a blank column at an even x.
    EXPECT_EQ(getle16(r + 11 + 4), 0);
    EXPECT_EQ(getle16(r + 22 + 4), 2);
    EXPECT_EQ(r[22 + 2], 3);
    EXPECT_EQ(r[22 + 3], 2);
    EXPECT_EQ(int8_t(r[22 + 8]), 4);
    EXPECT_EQ(int8_t(r[22 + 9]), 1);
    EXPECT_EQ(int8_t(r[22 + 10]), 2);
    const uint8_t *image = f.data() + getle32(f.data() + 28);
    EXPECT_EQ(image[0], 0x7a);
    EXPECT_EQ(getle16(image + 4), 5); // widest: 'B' from 2 to 4
    EXPECT_EQ(getle16(image + 6), 2);
    const uint8_t *pixels = image + 16; // rows of 3 bytes
    EXPECT_EQ(pixels[0], 0xF0) << "'A' in the high nibble of the first byte";
    EXPECT_EQ(pixels[1], 0x12);
    EXPECT_EQ(pixels[2], 0x30);
    EXPECT_EQ(pixels[3 + 1], 0x45);
    EXPECT_EQ(pixels[3 + 2], 0x60);
    EXPECT_EQ(validatefont(reinterpret_cast<const font *>(f.data()), f.size(), 0), 1);
}

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace(const std::string &file, int pixels) {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, (std::string(DEJAVUFOLDER) + file).c_str(), 0, &face), 0);
        if (face) FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The unhinted advance in pixels.
    double advance(uint32_t unicode) {
        if (!face || FT_Load_Char(face, unicode, FT_LOAD_NO_HINTING)) return -100;
        return double(face->glyph->linearHoriAdvance) / 65536.0;
    }
};

// Every font of the data set loads through the program's check and measures as FreeType says:
// each character's advance within a pixel of the face's own, every character where the program
// looks for it, the line a little taller than the size.
TEST(FontBuilder, ProgramFontsMeasureAsFreeTypeSays) {
    ASSERT_GT(PROGRAMFONTCOUNT, 10u);
    // setfont takes its glyph buffer from the memory manager.
    const bool ownmemory = !lowmemadr;
    if (ownmemory) {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    }
    for (size_t i = 0; i < PROGRAMFONTCOUNT; ++i) {
        const ProgramFont &p = PROGRAMFONTS[i];
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(buildfont(p.face, p.pixels, &bytes, error)) << error;
        const font *f = reinterpret_cast<const font *>(bytes.data());
        ASSERT_EQ(validatefont(f, bytes.size(), 0), 1);
        setfont(f, bytes.size());
        EXPECT_GE(textheight(), p.pixels);
        EXPECT_LE(textheight(), p.pixels * 3 / 2 + 2);
        FreeTypeFace face(p.face, p.pixels);
        double total = 0;
        for (const FontCharacter &c : fontcharacters()) {
            const uint8_t *r = findglyph(c.code);
            ASSERT_NE(r, nullptr) << c.code;
            if (c.code <= 126) {
                EXPECT_EQ(r, textstate.records + (c.code - 32) * 11);
            }
            const double expected = face.advance(c.unicode);
            EXPECT_NEAR(int8_t(r[CHARREC_ADVANCE]), expected, 1.0) << c.code;
            if (c.code >= 'A' && c.code <= 'Z') total += expected;
            const int ink = r[CHARREC_WIDTH] * r[CHARREC_HEIGHT];
            EXPECT_EQ(ink > 0, c.code != 32) << c.code;
        }
        // A line of capitals stays within a pixel a character of the face's width.
        EXPECT_NEAR(textpixels("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), total, 26.0);
    }
    freeglyphpainter();
    textstate = textstaterecord{};
    if (ownmemory) restorememman();
}

TEST(FontBuilder, WritesEveryFontWhereTheProgramLoadsIt) {
    const std::string root = ::testing::TempDir() + "fontset";
    std::filesystem::remove_all(root);
    std::string error;
    ASSERT_TRUE(writeinstall(root, error)) << error;
    ASSERT_TRUE(writefonts(root, error)) << error;
    for (size_t i = 0; i < PROGRAMFONTCOUNT; ++i) {
        const std::string path =
            installfolder(root, PROGRAMFONTS[i].folder) + "/" + PROGRAMFONTS[i].name;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(validatefont(reinterpret_cast<const font *>(bytes.data()), bytes.size(), 0), 1)
            << path;
    }
    EXPECT_FALSE(buildfont("NoSuchFace.ttf", 12, nullptr, error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
    std::filesystem::remove_all(root);
}

// The menus' labels carry '$' as a mark ("ALL-STAR$"): the front end's fonts draw a star there,
// the in-game fonts a dollar. Read from the written files' glyph records (11 bytes a code from
// 32, at the head's record offset; width and height at 2 and 3, advance at 8).
TEST(FontBuilder, TheFrontEndsFontsDrawAStarForTheMenusMark) {
    const std::string root = ::testing::TempDir() + "fontmark";
    std::filesystem::remove_all(root);
    std::string error;
    ASSERT_TRUE(writeinstall(root, error)) << error;
    ASSERT_TRUE(writefonts(root, error)) << error;
    int frontend = 0;
    for (size_t i = 0; i < PROGRAMFONTCOUNT; ++i) {
        const ProgramFont &p = PROGRAMFONTS[i];
        SCOPED_TRACE(p.name);
        std::ifstream in(installfolder(root, p.folder) + "/" + p.name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(bytes.size(), 36u);
        const size_t record = getle32(bytes.data() + 20) + size_t('$' - 32) * 11;
        ASSERT_LE(record + 11, bytes.size());
        ASSERT_EQ(getle16(bytes.data() + record), '$');
        FreeTypeFace face(p.face, p.pixels);
        auto drawn = [&](uint32_t unicode) {
            EXPECT_EQ(FT_Load_Char(face.face, unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
            return std::pair<int, int>(int(face.face->glyph->bitmap.width),
                                       int(face.face->glyph->bitmap.rows));
        };
        const auto star = drawn(0x2605), dollar = drawn('$');
        ASSERT_NE(star, dollar) << "the two cannot be told apart at this size";
        const std::pair<int, int> found(bytes[record + 2], bytes[record + 3]);
        const bool mark = std::string(p.folder) == "FRONTENDPATH:";
        frontend += mark;
        EXPECT_EQ(found, mark ? star : dollar);
    }
    EXPECT_GT(frontend, 5);
    std::filesystem::remove_all(root);
}

} // namespace
