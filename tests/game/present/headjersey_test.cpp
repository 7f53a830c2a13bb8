/*
 * Letters shirt numbers and surnames onto per-player jersey patches and reads single pixels back
 * to see which glyph landed where. The fixture gives each digit and letter its own flat level, so
 * one pixel names the glyph. A test fills a player and his lineup entry, letters him directly or
 * through the update of all players, then looks at the patch or at the jersey bound to the model.
 * The later tests need no fixture: texture ids per body part, in-place text helpers, plain shape
 * copies and the fatal exit for an undersized jersey.
 */
#include "game/present/headjersey.h"

#include "figurefixture.h"

#include "game/league/gamelineup.h"
#include "lib/gfx/shape.h"
#include "mkdata/shapewriter.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The cloth levels, 20 at home and 21 away, lie below the lowest glyph level of 100, so a pixel is
// clearly either cloth or lettering.
constexpr uint8_t kCloth = 20;

class Jerseys : public FigureTest {
protected:
    void SetUp() override {
        FigureTest::SetUp();
        gMatch.lineups = MatchLineupArea{};
        Art(0, "jers", Picture(171, 75, kCloth), ART_HOME);
        Art(1, "jers", Picture(171, 75, kCloth + 1), ART_AWAY);
        // Digits 4 x 6 of level 100 + d, mirrored 150 + d; letters 3 x 5 of level 200 + k.
        for (int32_t side = 0; side < 2; ++side) {
            TeamLettering &l = gTeamLettering[side];
            for (int32_t d = 0; d < 10; ++d) {
                l.digits[d] = Picture(4, 6, uint8_t(100 + d));
                l.digitsF[d] = Picture(4, 6, uint8_t(150 + d));
            }
            for (int32_t k = 0; k < 26; ++k)
                l.letters[k] = l.lettersF[k] = Picture(3, 5, uint8_t(200 + k));
        }
        HEADJERSEY_Build(InGameShapeTable[0].image, InGameShapeTable[1].image);
    }
    void TearDown() override {
        HEADJERSEY_Free();
        // The lettering points into banks_, which belongs to the fixture, so the globals must not
        // keep those pointers.
        gTeamLettering[0] = gTeamLettering[1] = {};
        FigureTest::TearDown();
    }
    const shape *Picture(int32_t w, int32_t h, uint8_t level) {
        banks_.push_back(writeshapebank(
            {{"pict",
              {makeshapeimage(SHAPE_8, w, h, std::vector<uint32_t>(size_t(w * h), level))}}}));
        return findshape(banks_.back().data(), "pict");
    }
    // Fills the match record and the lineup entry together, so that p.lineup leads to the number.
    // Side 1, slot 4 is players[14]. strncpy pads a short name with zeros, but leaves one of
    // kNameChars bytes without a NUL.
    static FieldPlayer &Player(int32_t side, int32_t slot, int32_t number, const char *name) {
        FieldPlayer &p = gMatch.players[side * 10 + slot];
        p.figPlayer = &p;
        p.slot = uint8_t(slot);
        p.idWord = (side ? uint32_t(ID_SIDE) : 0u) | uint32_t(slot);
        LineupEntry &e = gMatch.lineups.entries[side][slot];
        STATS_WriteField(e.words, StatField{1, 3, 7}, uint32_t(number));
        p.lineup = &e;
        std::strncpy(gMatch.lineups.names[side][slot], name, kNameChars);
        return p;
    }
    // Rows of kPatchWidth bytes follow the shape head. x and y count from the patch's own corner,
    // not the jersey's; an x of kPatchWidth or more would read the next row.
    static uint8_t PatchAt(int32_t side, int32_t slot, int32_t x, int32_t y) {
        return shapebytes(JERSEY_Patch(side, slot))[SHAPEHEADBYTES + y * kPatchWidth + x];
    }
};

// One digit covers column 21 and leaves 13 and 29 as cloth; two digits cover 13 and 29 with a gap
// between. Number 10 therefore gives 101, cloth, 100.
TEST_F(Jerseys, NumbersAreLetteredByTheirDigitsPlainOrMirrored) {
    struct Case {
        int32_t number, mirror;
        uint8_t at13, at21, at29;
    } cases[] = {
        {7, 1, kCloth, 107, kCloth}, {10, 1, 101, kCloth, 100},
        {10, -1, 150, kCloth, 151}, // the mirrored zero first: reads 10 once drawn mirrored
        {127, 1, 100, kCloth, 100}, // the uniform "00"
        {105, 1, 100, kCloth, 105}, // its last two digits
        {100, -1, 150, kCloth, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number * c.mirror);
        // All cases letter the same patch, so the 107 left at column 21 by number 7 must be cloth
        // again for 10: lettering starts from a clean patch.
        const FieldPlayer &p = Player(0, 2, c.number, "");
        JERSEY_Letter(&p, c.mirror);
        EXPECT_EQ(PatchAt(0, 2, 13, 35), c.at13);
        EXPECT_EQ(PatchAt(0, 2, 21, 37), c.at21);
        EXPECT_EQ(PatchAt(0, 2, 29, 35), c.at29);
    }
}

TEST_F(Jerseys, TheNameOnTheBackIsTheSurnameInCapitalsFittedToThePatch) {
    struct Case {
        const char *stored, *back;
    } cases[] = {
        {"John Smith", "SMITH"},
        {"Ken Griffey Jr", "GRIFFEY JR"},                // a suffix stays with the surname
        {"Ken Griffey Jr.", "GRIFFEY"},                  // a final " JR." is cut first
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWW"}, // 32 bytes, no NUL; 7 x 8 < 59
    };
    for (const Case &c : cases) {
        // The empty name zeroes the whole field, so the bytes copied next end in a NUL unless they
        // fill all of it.
        const FieldPlayer &p = Player(1, 4, 5, "");
        std::memcpy(gMatch.lineups.names[1][4], c.stored,
                    std::min<size_t>(std::strlen(c.stored), kNameChars));
        // Larger than the 32-byte field, so the seven letters of the last case come from the width
        // limit and not from the buffer's size.
        char back[40];
        JERSEY_BackName(&p, back, sizeof back);
        EXPECT_STREQ(back, c.back) << c.stored;
    }
}

TEST_F(Jerseys, TheNameIsCentredOnThePatch) {
    const FieldPlayer &p = Player(0, 0, 5, "Al Ab");
    JERSEY_Letter(&p, 1);
    // "AB" is 10 wide: x = 26 - 5 = 21; A at 21..23, B from 26.
    EXPECT_EQ(PatchAt(0, 0, 20, 11), kCloth);
    EXPECT_EQ(PatchAt(0, 0, 21, 11), 200);
    EXPECT_EQ(PatchAt(0, 0, 26, 11), 201);
}

TEST_F(Jerseys, OnlyAChangedPatchIsLetteredAgainOnTheNextFrame) {
    for (int32_t slot = 0; slot < 10; ++slot)
        Player(0, slot, 3, "");
    for (int32_t slot = 0; slot < 10; ++slot)
        Player(1, slot, 3, "");
    JERSEY_UpdateAll();
    EXPECT_EQ(PatchAt(0, 4, 21, 37), 103);
    // Scribble on two patches: the one whose number changes is lettered again, the other not.
    uint8_t *four = const_cast<uint8_t *>(shapebytes(JERSEY_Patch(0, 4)));
    uint8_t *five = const_cast<uint8_t *>(shapebytes(JERSEY_Patch(0, 5)));
    // The first pixel lies outside the lettering, and 9 is neither cloth nor glyph, so it survives
    // only where the patch was not painted again.
    four[SHAPEHEADBYTES] = five[SHAPEHEADBYTES] = 9;
    STATS_WriteField(gMatch.lineups.entries[0][4].words, StatField{1, 3, 7}, 8);
    JERSEY_UpdateAll();
    EXPECT_EQ(PatchAt(0, 4, 21, 37), 108);
    EXPECT_EQ(four[SHAPEHEADBYTES], kCloth);
    EXPECT_EQ(five[SHAPEHEADBYTES], 9);
    // A mirror change is a change too.
    gMatch.players[5].figFlags = FIGFLAG_LEFT;
    JERSEY_UpdateAll();
    EXPECT_EQ(PatchAt(0, 5, 21, 37), 153);
}

TEST_F(Jerseys, APlayersJerseyCarriesHisPatch) {
    FieldPlayer &p = Player(0, 1, 7, "");
    JERSEY_Letter(&p, 1);
    int32_t ids[kModelParts];
    FIGURE_PartTextureIds(&p, 1000, 0, ids);
    // Part 4 is the jersey. At distance 1,000 he gets his own entry, 21 for home slot 1, where the
    // away slot 3 below gets 63.
    ASSERT_EQ(ids[4], 21);
    FIGURE_BindPartTextures(ids, &p);
    const shape *jersey = ModelTextureTable[21].image;
    ASSERT_EQ(jersey, JERSEY_PlayerJersey(0, 1));
    const uint8_t *px = shapebytes(jersey) + SHAPEHEADBYTES;
    int32_t digit = 0;
    for (int32_t y = kPatchY; y < kPatchY + kPatchHeight; ++y)
        for (int32_t x = kPatchX; x < kPatchX + kPatchWidth; ++x)
            digit += px[y * 171 + x] == 107;
    EXPECT_GT(digit, 10);
    EXPECT_EQ(px[0], kCloth);
}

TEST(PartTextures, EachPartTakesItsEntryBySideGearCapSkinAndDistance) {
    gMatch = MatchState{};
    LineupEntry e{};
    FieldPlayer &p = gMatch.players[13]; // away side, slot 3
    p.figPlayer = &p;
    p.slot = 3;
    p.idWord = ID_SIDE | 3;
    p.lineup = &e;
    struct Case {
        uint32_t flags, skin, battingGlove, fieldingGlove;
        // At 5,120 the legs and hips are already far (52 to 53, 50 to 51) while the numbered
        // jersey 63 stays; at 6,400 it becomes the plain 59.
        int32_t distance;
        int32_t ids[9];
    } cases[] = {
        // Fielding (cap), skin 0, the first fielding glove, near.
        {FIGFLAG_FIELDING, 0, 0, 0, 1000, {40, 44, 54, 52, 63, 73, 83, 50, 7}},
        // Far: legs and hips step to their far entries; beyond 6,400 the plain jersey.
        {FIGFLAG_FIELDING, 1, 0, 3, 5120, {40, 42, 54, 53, 63, 73, 48, 51, 5}},
        {FIGFLAG_FIELDING, 2, 0, 2, 6400, {40, 43, 54, 53, 59, 73, 84, 51, 6}},
        // The catcher: his legs, head and plain jersey.
        {FIGFLAG_FIELDING | FIGFLAG_CATCHER, 0, 0, 1, 6400, {40, 44, 54, 57, 58, 55, 85, 51, 7}},
        // Batting (helmet): both hands wear the batting glove.
        {0, 0, 1, 0, 100, {41, 44, 54, 52, 63, 73, 49, 50, 49}},
        {0, 0, 2, 0, 100, {41, 44, 54, 52, 63, 73, 87, 50, 87}},
    };
    for (const Case &c : cases) {
        p.figFlags = c.flags;
        // Skin picks ids[1]: 0, 1 and 2 give 44, 42 and 43. For a fielder it also picks ids[8]: 7,
        // 5 and 6.
        STATS_WriteField(e.words, StatField{1, 17, 3}, c.skin);
        // Without FIGFLAG_FIELDING this sets ids[6] and ids[8] alike: 1 gives 49 and 2 gives 87.
        STATS_WriteField(e.words, kLineupBattingGlove, c.battingGlove);
        STATS_WriteField(e.words, kLineupFieldingGlove, c.fieldingGlove);
        int32_t ids[kModelParts];
        FIGURE_PartTextureIds(&p, c.distance, 0, ids);
        for (int32_t k = 0; k < 9; ++k)
            EXPECT_EQ(ids[k], c.ids[k]) << "part " << k << " distance " << c.distance;
        EXPECT_EQ(ids[9], -1);
        EXPECT_EQ(ids[11], -1);
    }
    int32_t ids[kModelParts];
    // No player means the umpire; the argument before the array switches his ids[5], 89 with 1 and
    // 90 with 0.
    FIGURE_PartTextureIds(nullptr, 0, 1, ids);
    const int32_t umpire[9] = {91, 92, 96, 95, 93, 89, 82, 94, 82};
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(ids[k], umpire[k]);
    FIGURE_PartTextureIds(nullptr, 0, 0, ids);
    EXPECT_EQ(ids[5], 90);
}

// The lettering's text helpers: in place, and a call without a text works on the last one.
TEST(LetteringText, ReverseAndUpperInPlaceAndAgainOnTheLastText) {
    struct Case {
        const char *text, *upper, *reversed;
    };
    const Case cases[] = {{"Smith Jr.", "SMITH JR.", ".rJ htimS"},
                          {"o'Neil-2x", "O'NEIL-2X", "x2-lieN'o"},
                          {"", "", ""},
                          {"Z", "Z", "Z"},
                          {"ab", "AB", "ba"}};
    for (const Case &c : cases) {
        char up[16], back[16];
        std::snprintf(up, sizeof up, "%s", c.text);
        std::snprintf(back, sizeof back, "%s", c.text);
        STR_UpperInPlace(up);
        STR_ReverseInPlace(back);
        EXPECT_STREQ(up, c.upper) << c.text;
        EXPECT_STREQ(back, c.reversed) << c.text;
    }
    char name[] = "Abbott";
    STR_ReverseInPlace(name);
    EXPECT_STREQ(name, "ttobbA");
    // The pointer is remembered, not the characters, so name has to be alive still; the second
    // reversal undoes the first.
    STR_ReverseInPlace(nullptr); // the last text, back again
    EXPECT_STREQ(name, "Abbott");
    char other[] = "keep";
    STR_UpperInPlace(name);
    STR_UpperInPlace(nullptr);
    EXPECT_STREQ(name, "ABBOTT");
    EXPECT_STREQ(other, "keep");
}

// A copy stands alone: the head and the pixels, the records behind them left out and the next
// record's offset cleared; the bytes after the pixels are not touched.
TEST(ShapeCopyPlain, CopiesTheHeadAndPixelsAndCutsTheRecords) {
    for (const auto &[w, h] : {std::pair{5, 3}, std::pair{8, 8}, std::pair{1, 1}}) {
        std::vector<uint32_t> pixels(size_t(w * h));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(10 + i);
        const std::vector<uint8_t> bank = writeshapebank(
            {{"pict",
              {makeshapeimage(SHAPE_8, w, h, pixels),
               makeclutrecord(CLUT_ARGB, std::vector<uint32_t>(256, 0xFF808080u))}}});
        const shape *src = locateshape(bank.data(), "pict");
        ASSERT_NE(src, nullptr);
        const uint8_t *from = reinterpret_cast<const uint8_t *>(src);
        // Bytes 1 to 3 hold the offset to the next record. Were they zero here already, the zero
        // check on the copy would prove nothing.
        ASSERT_NE(from[1] | from[2] | from[3], 0) << "the picture carries its colour table";
        const size_t bytes = size_t(SHAPEHEADBYTES + shaperowbytes(src) * h);
        // Eight spare bytes of 0xEE stand behind the copy and would show a write past the pixels.
        std::vector<uint8_t> to(bytes + 8, 0xEE);
        shape *copy = SHAPE_CopyPlain(src, to.data());
        EXPECT_EQ(reinterpret_cast<uint8_t *>(copy), to.data());
        EXPECT_EQ(to[0], from[0]) << "the type byte";
        EXPECT_EQ(to[1] | to[2] | to[3], 0);
        EXPECT_TRUE(std::equal(from + 4, from + bytes, to.begin() + 4));
        EXPECT_EQ(shapewidth(copy), w);
        EXPECT_EQ(shapeheight(copy), h);
        for (size_t i = bytes; i < to.size(); ++i)
            EXPECT_EQ(to[i], 0xEE) << i;
    }
}

} // namespace

namespace {

TEST(JerseysDeathTest, AJerseyTooSmallForTheLetteringIsFatal) {
    // The threadsafe style runs the test binary again for the child process; the exit happens
    // there and this process goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<uint8_t> big = writeshapebank(
        {{"pict", {makeshapeimage(SHAPE_8, 171, 75, std::vector<uint32_t>(171 * 75, 1))}}});
    // One column short of 171. The home jersey passes, so the message has to name the away team.
    const std::vector<uint8_t> small = writeshapebank(
        {{"pict", {makeshapeimage(SHAPE_8, 170, 75, std::vector<uint32_t>(170 * 75, 1))}}});
    EXPECT_EXIT(HEADJERSEY_Build(findshape(big.data(), "pict"), findshape(small.data(), "pict")),
                ::testing::ExitedWithCode(3), "JERSEY TOO SMALL\naway team 'jers': 170 x 75");
}

} // namespace
