#include "fonttest.h"
#include "lib/gfx/capture.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/shutdown.h"
#include "mkdata/fontbuilder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Glyph image 8 x 4: 'A' 3 x 4 at (0, 0), 'B' 2 x 4 at (4, 0); the space has no ink.
const std::vector<uint8_t> kImage = {
    15, 8,  15, 0, 1, 2, 0, 0, //
    15, 0,  15, 0, 3, 4, 0, 0, //
    15, 15, 15, 0, 5, 6, 0, 0, //
    15, 0,  15, 0, 7, 9, 0, 0, //
};
const std::vector<GoldenRecord> kRecords = {
    {32, 0, 0, 0, 0, 4, 0, 0},
    {65, 3, 4, 0, 0, 5, 1, 2},
    {66, 2, 4, 4, 0, 6, 0, 1},
};

struct Call {
    int32_t x, y, glyphx, glyphy, width, height;
    bool operator==(const Call &) const = default;
};
std::vector<Call> calls;
void recorder(int32_t x, int32_t y, const shape *, int32_t gx, int32_t gy, int32_t w, int32_t h,
              int32_t) {
    calls.push_back({x, y, gx, gy, w, h});
}

class Text : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        calls.clear();
        canvas(64, 48, 16, 0);
    }
    // Selects the font and records what would be painted.
    void use(const HeldFont &f) {
        f.select();
        textstate.painter = recorder;
    }
};

TEST_F(Text, LineFeedStartsBelowAtTheFirstCharactersX) {
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    use(f);
    EXPECT_EQ(textheight(), 13);
    fortextat("A\nB", 20, 30);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Call{21, 32, 0, 0, 3, 4}));
    EXPECT_EQ(calls[1], (Call{20, 44, 4, 0, 2, 4}));
    EXPECT_EQ(textstate.x, 26);
    EXPECT_EQ(textstate.y, 43);
    // The position carries on from there.
    fortext("A");
    EXPECT_EQ(calls.back(), (Call{27, 45, 0, 0, 3, 4}));
}

TEST_F(Text, TheFontsOffsetsMoveThePenNotThePosition) {
    std::vector<uint8_t> bytes = goldenfont(kRecords, 8, 4, kImage);
    bytes[16] = 2;                   // x offset
    bytes[17] = uint8_t(int8_t(-1)); // y offset
    const HeldFont f(bytes);
    use(f);
    fortextat("BA", 10, 10);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Call{12, 10, 4, 0, 2, 4}));
    EXPECT_EQ(calls[1], (Call{19, 11, 0, 0, 3, 4}));
    EXPECT_EQ(textstate.x, 21);
    EXPECT_EQ(textstate.y, 10);
}

TEST_F(Text, SpacesAndControlCodesAdvanceBySpaceAndDrawNothing) {
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    use(f);
    fortextat("   ", 5, 5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(textstate.x, 5 + 3 * 4);
    fortextat("\t\x01 ", 0, 0);
    EXPECT_EQ(textstate.x, 12);
    // A code without a record neither draws nor moves.
    fortextat("Z~", 0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(textstate.x, 0);
}

TEST_F(Text, MeasuresAdvancesAndInkBoxes) {
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    use(f);
    EXPECT_EQ(textpixels("AB A"), 5 + 6 + 4 + 5);
    EXPECT_EQ(textnpixels("AB A", 2), 11);
    EXPECT_EQ(textnpixels("AB", 9), 11) << "stops at the end";
    EXPECT_EQ(textpixels("AZ"), 5) << "a code without a record adds nothing";

    int32_t x, y, w, h;
    textextent("", &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 0, 0}));
    settextpos(7, 9);
    textextent("AB", &x, &y, &w, &h);
    // A at (1, 2) 3 x 4, B at (5 + 0, 1) 2 x 4: ink from (0, 0) (the box holds the origin) to
    // (7, 6); the width is the position reached (11) when that is larger.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 11, 6}));
    EXPECT_EQ(textstate.x, 7) << "the position is kept";
    EXPECT_EQ(textstate.y, 9);
    EXPECT_TRUE(calls.empty()) << "nothing is painted";
    textnextent("A\nB", 1, &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 5, 6}));
    // Only the first 256 bytes count.
    const std::string spaces(300, ' ');
    textextent(spaces.c_str(), &x, &y, &w, &h);
    EXPECT_EQ(w, 256 * 4);
}

// The tests' recorder of printed texts: told the ink box of what is painted, before it is
// painted and after; measuring, and a text without ink, tell it nothing.
struct RecorderTold {
    std::string text;
    int32_t phase, minx, miny, maxx, maxy;
    size_t painted; // glyphs painted when it was told
};
std::vector<RecorderTold> gRecorderTold;
const std::vector<Call> *gRecorderPainted = nullptr;

TEST_F(Text, TheRecorderIsToldTheInkBoxOfEveryTextPrinted) {
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    use(f);
    gRecorderTold.clear();
    gRecorderPainted = &calls;
    textdrawrecorder = [](const char *text, int32_t phase, int32_t minx, int32_t miny, int32_t maxx,
                          int32_t maxy) {
        gRecorderTold.push_back({text, phase, minx, miny, maxx, maxy, gRecorderPainted->size()});
    };
    fortextat("AB", 20, 30);
    int32_t x, y, w, h;
    textextent("AB", &x, &y, &w, &h);
    EXPECT_EQ(textpixels("AB"), 11);
    fortextat("  ", 0, 0);
    textdrawrecorder = nullptr;
    // A at (21, 32) 3 x 4, B at (25, 31) 2 x 4, as the painter got them.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Call{21, 32, 0, 0, 3, 4}));
    EXPECT_EQ(calls[1], (Call{25, 31, 4, 0, 2, 4}));
    ASSERT_EQ(gRecorderTold.size(), 2u) << "measuring and a text without ink tell nothing";
    for (int phase = 0; phase < 2; ++phase) {
        const RecorderTold &t = gRecorderTold[size_t(phase)];
        EXPECT_EQ(t.text, "AB");
        EXPECT_EQ(t.phase, phase);
        EXPECT_EQ(t.painted, phase ? 2u : 0u) << "told before the painting and after";
        EXPECT_EQ((std::vector<int32_t>{t.minx, t.miny, t.maxx, t.maxy}),
                  (std::vector<int32_t>{21, 31, 27, 36}));
    }
    EXPECT_EQ(textstate.x, 2 * 4) << "the print moves the position as without a recorder";
}

TEST_F(Text, DirectLookUpAndBisectionFindTheSameRecords) {
    // Codes 32..40 at index code - 32: the direct path; a font with gaps needs the bisection.
    std::vector<GoldenRecord> dense, sparse;
    for (uint16_t c = 32; c <= 40; ++c)
        dense.push_back({c, 1, 1, 0, 0, int8_t(c - 30), 0, 0});
    for (uint16_t c : {32, 37, 48, 65, 90, 200, 300})
        sparse.push_back({c, 1, 1, 0, 0, 1, 0, 0});
    for (const auto *table : {&dense, &sparse}) {
        const HeldFont f(goldenfont(*table, 2, 1, {15, 0}));
        f.select();
        for (const GoldenRecord &r : *table) {
            const uint8_t *found = findglyph(r.code);
            ASSERT_NE(found, nullptr) << r.code;
            EXPECT_EQ(getle16(found), r.code);
            EXPECT_EQ(found, findcharrecord(r.code, textstate.records, 11, textstate.recordcount));
        }
        for (int32_t missing : {0, 10, 33 + 100, 201, 65535})
            if (table == &sparse || missing > 40 || missing < 32) {
                EXPECT_EQ(findglyph(missing), nullptr);
            }
    }
    // A record at index code - 32 is found directly even where the bisection would not look.
    // setfont refuses such a table, so it is put in place of a font's own by hand.
    const HeldFont unsorted(goldenfont(
        {{32, 0, 0, 0, 0, 3, 0, 0}, {90, 1, 1, 0, 0, 1, 0, 0}, {34, 1, 1, 0, 0, 7, 0, 0}}, 2, 1,
        {15, 0}));
    EXPECT_EQ(validatefont(unsorted.get(), unsorted.size, 0), 0);
    const HeldFont sorted(goldenfont(dense, 2, 1, {15, 0}));
    sorted.select();
    textstate.records = unsorted.bytes.get() + getle32(unsorted.bytes.get() + 20);
    textstate.recordcount = 3;
    EXPECT_EQ(findcharrecord(34, textstate.records, 11, 3), nullptr);
    ASSERT_NE(findglyph(34), nullptr);
    EXPECT_EQ(int8_t(findglyph(34)[8]), 7);
}

// The direct path is taken only for a record the table has: a code far past the count reads
// nothing outside the font (the font sits in a block of exactly its size).
TEST_F(Text, CodesPastTheTableAreNotReadDirectly) {
    const HeldFont f(
        goldenfont({{32, 0, 0, 0, 0, 3, 0, 0}, {65, 1, 1, 0, 0, 1, 0, 0}}, 2, 1, {15, 0}));
    f.select();
    for (int32_t code : {66, 100, 255, 5000, 65535, 31, 0})
        EXPECT_EQ(findglyph(code), nullptr) << code;
}

TEST_F(Text, TwoByteFontsMapSingleBytesToFullWidthCodes) {
    const std::vector<GoldenRecord> records = {
        {0x8140, 0, 0, 0, 0, 8, 0, 0}, // full-width space
        {0x8260, 3, 4, 0, 0, 9, 0, 0}, // full-width A
        {0x889f, 2, 4, 4, 0, 12, 0, 0},
    };
    for (auto [flags, limit] : {std::pair<uint16_t, uint16_t>{2, 0}, {0, 0x8900}}) {
        const HeldFont f(goldenfont(records, 8, 4, kImage, flags, limit));
        use(f);
        EXPECT_EQ(textstate.twobyte, 1);
        calls.clear();
        fortextat("A\x88\x9f", 0, 0);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].glyphx, 0) << "0x41 prints 0x8260";
        EXPECT_EQ(calls[1].glyphx, 4) << "a lead byte and its second byte";
        EXPECT_EQ(textstate.x, 21);
        EXPECT_EQ(textpixels("AA"), 18);
        // A lead byte right before the end does not take the end with it; the text (in a block
        // of exactly its size) is not read past its terminator.
        const std::unique_ptr<char[]> cut(new char[3]{'A', '\x88', 0});
        calls.clear();
        fortextat(cut.get(), 0, 0);
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(textnpixels(cut.get(), 10), 9);
        int32_t x, y, w, h;
        textextent(cut.get(), &x, &y, &w, &h);
        EXPECT_EQ(w, 9);
    }
    // A one-byte font reads every byte as its own code.
    const HeldFont one(goldenfont(kRecords, 8, 4, kImage));
    use(one);
    EXPECT_EQ(textstate.twobyte, 0);
    EXPECT_EQ(textpixels("A"), 5);
}

TEST_F(Text, TheSameColoursTwiceDoNotRebuildTheTables) {
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    f.select();
    textcolour(0xFFFF, 0);
    ASSERT_NE(glyphbuffer, nullptr);
    const uint32_t level15 = getle32(glyphbuffer + 60);
    EXPECT_EQ(level15, 0xFFF8FCF8u) << "opaque foreground, channels widened from 5-6-5";
    putle32(glyphbuffer + 60, 0x12345678);
    textcolour(0xFFFF, 0);
    EXPECT_EQ(getle32(glyphbuffer + 60), 0x12345678u) << "not rebuilt";
    textcolour(0xFFFF, 1);
    EXPECT_EQ(getle32(glyphbuffer + 60), level15) << "a new pair rebuilds";
    // The opaque level colours run from 15/16 of the background to 15/16 of the foreground.
    textcolour(0xF800, 0x001F);
    EXPECT_EQ(textstate.levelcolours[0], uint32_t(15 * 0xF8 / 16) >> 3);
    EXPECT_EQ(textstate.levelcolours[15], (uint32_t(15 * 0xF8 / 16) >> 3) << 11);
    EXPECT_EQ(textstate.levelcolours[8],
              ((uint32_t(8 * 0xF8 / 16) >> 3) << 11) | (uint32_t(7 * 0xF8 / 16) >> 3));
}

TEST_F(Text, FontsAreCheckedBeforeTheyAreTaken) {
    const std::vector<uint8_t> good = goldenfont(kRecords, 8, 4, kImage);
    EXPECT_EQ(validatefont(HeldFont(good).get(), good.size(), 0), 1);
    const struct {
        const char *what;
        size_t at; // byte to change (or the size to cut to when cut is set)
        uint32_t value;
        int width; // 1, 2 or 4 bytes; 0 cuts the font
    } cases[] = {
        {"signature", 0, 'X', 1},
        {"record table past the end", 20, 0xFFFFFF00u, 4},
        {"record count past the end", 10, 500, 2},
        {"glyph image past the end", 28, 0x10000, 4},
        {"glyph image type", 36 + 33, 0x7b, 1},
        {"glyph image height", 36 + 33 + 6, 100, 2},
        {"glyph image width negative", 36 + 33 + 4, 0xFFFF, 2},
        {"a record wider than the image", 36 + 11 + 2, 9, 1},
        {"a record below the image", 36 + 22 + 6, 1, 2},
        {"a code above the next one's", 36 + 11, 67, 2},
        {"a code repeated", 36 + 22, 65, 2},
        {"a code below the one before", 36 + 11, 31, 2},
        {"cut inside the image", 36 + 33 + 17, 0, 0},
        {"cut inside the head", 20, 0, 0},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.width == 0)
            bad.resize(c.at);
        else if (c.width == 1)
            bad[c.at] = uint8_t(c.value);
        else if (c.width == 2)
            putle16(bad.data() + c.at, uint16_t(c.value));
        else
            putle32(bad.data() + c.at, c.value);
        const HeldFont held(bad);
        EXPECT_EQ(validatefont(held.get(), held.size, 0), 0) << c.what;
    }
    EXPECT_EQ(validatefont(nullptr, 100, 0), 0);
}

TEST_F(Text, BadFontsAndPrintsWithoutAFontAreFatal) {
    std::vector<uint8_t> bad = goldenfont(kRecords, 8, 4, kImage);
    bad[0] = 'X';
    const HeldFont held(bad);
    EXPECT_EXIT(held.select(), ::testing::ExitedWithCode(3),
                "setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND XNT1");
    bad[0] = 'F';
    bad[36 + 11 + 2] = 9;
    const HeldFont wide(bad);
    EXPECT_EXIT(wide.select(), ::testing::ExitedWithCode(3),
                "setfont - CHARACTER OUTSIDE THE GLYPH IMAGE");
    EXPECT_EXIT(fortext("A"), ::testing::ExitedWithCode(3),
                "fortext - font not set or font version incorrect");
    EXPECT_EXIT(textpixels("A"), ::testing::ExitedWithCode(3),
                "fortext - font not set or font version incorrect");
    const HeldFont f(goldenfont(kRecords, 8, 4, kImage));
    f.select();
    EXPECT_EXIT(fortext(nullptr), ::testing::ExitedWithCode(3), "fortext - STRING IS NULL");
    EXPECT_EXIT(textpixels(nullptr), ::testing::ExitedWithCode(3), "textnpixels - STRING IS NULL");
    canvas(8, 8, 8, 0);
    EXPECT_EXIT(textcolour(256, 0), ::testing::ExitedWithCode(3),
                "textcolour - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP 8. "
                "REQUESTED TEXTCOLOUR\\(0x100,0x0\\)");
}

TEST_F(Text, TheBuiltInFontHoldsEveryCharacter) {
    ASSERT_EQ(validatefont(defaultfont, defaultfontsize, 0), 1);
    setfont(defaultfont, defaultfontsize);
    for (int32_t code = 32; code <= 126; ++code) {
        const uint8_t *r = findglyph(code);
        ASSERT_NE(r, nullptr) << code;
        EXPECT_EQ(r, textstate.records + (code - 32) * 11) << "at code - 32";
        EXPECT_GT(int8_t(r[8]), 0) << code;
    }
    for (int32_t arrow = 0x86; arrow <= 0x89; ++arrow)
        EXPECT_NE(findglyph(arrow), nullptr);
    EXPECT_GE(textheight(), 12);
    EXPECT_GT(textpixels("W"), textpixels("i"));
}

TEST_F(Text, StartUpStateAndShutdown) {
    initfontstate();
    EXPECT_EQ(textstate.valid, 0);
    setfont(defaultfont, defaultfontsize);
    textcolour(0xFFFF, 0);
    EXPECT_EQ(gettextblend(), 1);
    EXPECT_EQ(textstate.painter, paintglyphblend);
    settextblend(0);
    EXPECT_EQ(textstate.painter, paintglyphlevels);
    EXPECT_NE(glyphbuffer, nullptr);
    SYS_RunShutdownList(); // the font state's handler frees the buffer and clears the state
    EXPECT_EQ(glyphbuffer, nullptr);
    EXPECT_EQ(textstate.valid, 0);
    EXPECT_EQ(chartoupper('q'), 'Q');
    EXPECT_EQ(chartoupper('Q'), 'Q');
    EXPECT_EQ(chartoupper('{'), '{');
}

// A page of text in the data set's fonts on a 640 x 480 16-bit window, saved as a screenshot
// (textpage.tga in the test's folder; any image viewer that reads TGA shows it).
TEST_F(Text, APageOfTextGoesToAScreenshot) {
    window *w = canvas(640, 480, 16, rgbtopixel(0x102048));
    const auto build = [](const char *face, int pixels) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(buildfont(face, pixels, &bytes, error)) << error;
        return HeldFont(bytes);
    };
    const HeldFont title = build("DejaVuSans.ttf", 24), body = build("DejaVuSans-Bold.ttf", 16),
                   overlay = build("DejaVuSans-Bold.ttf", 12);
    title.select();
    textcolour(rgbtopixel(0xFFFF50), 0);
    fortextat("League Leaders - Batting Average", 40, 24);
    body.select();
    textcolour(rgbtopixel(0xFFFFFF), 0);
    fortextat("1. R. Castellano  TOR  .342\n2. J. Whitfield   BOS  .336\n"
              "3. M. Okafor      SEA  .331\n4. D. Brannigan   CHI  .327",
              60, 80);
    overlay.select();
    textcolour(rgbtopixel(0x80FF80), 0);
    fortextat("\x86 \x87 move   \x89 \x88 camera   Pause: Esc", 60, 220);
    setfont(defaultfont, defaultfontsize);
    textcolour(rgbtopixel(0xC0C0C0), 0);
    fortextat("The built-in font: ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789",
              20, 300);
    // A line across the clip box's edge.
    setclip(0, 0, 400, 480);
    body.select();
    textcolour(rgbtopixel(0xFF8040), 0);
    fortextat("This line runs past the clip box and stops at x = 400 exactly", 20, 360);
    resetclip();

    int32_t ink = 0;
    for (int y = 350; y < 400; ++y)
        for (int x = 400; x < 640; ++x)
            ink += getle16(w->pixels + w->rowtable[y] + w->columntable[x]) != rgbtopixel(0x102048);
    EXPECT_EQ(ink, 0) << "the clipped line has nothing right of x = 400";
    ASSERT_NE(grabclipshape("textpage.tga"), 0);
    std::ifstream in("textpage.tga", std::ios::binary);
    const std::vector<uint8_t> tga{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(tga.size(), 614418u);
    // The file's rows, top first (the head's descriptor says so), are the window's in 5-5-5.
    int32_t inked = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t p = getle16(w->pixels + w->rowtable[y] + w->columntable[x]);
            const uint32_t f = getle16(tga.data() + 18 + (y * 640 + x) * 2);
            ASSERT_EQ(f, ((p & 0xFFC0) >> 1) | (p & 0x1F)) << x << "," << y;
            inked += p != rgbtopixel(0x102048);
        }
    EXPECT_GT(inked, 5000);
}

} // namespace
