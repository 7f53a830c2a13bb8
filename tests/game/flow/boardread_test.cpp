// The whole-game test's board reader on a board made here: the data set's digit glyphs stamped
// into a board picture for a known line score, then read back; a wrong digit in a cell and a
// wrong picture on the screen are found.
#include "boardread.h"

#include <gtest/gtest.h>

#include "game/present/markings.h"
#include "lib/gfx/shape.h"
#include "mkdata/teamart.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint8_t kBoardBlack = 99;

class BoardRead : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> bank = ingamebank();
        for (int32_t d = 0; d < 10; ++d) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "%04d", int(d));
            const shape *g = findshape(bank.data(), tag);
            ASSERT_NE(g, nullptr) << tag;
            Glyph glyph;
            for (int32_t y = 0; y < shapeheight(g); ++y)
                for (int32_t x = 0; x < shapewidth(g); ++x)
                    glyph.push_back(shapepixels(g)[y * shaperowbytes(g) + x]);
            glyphs.push_back(glyph);
            note.digitWidth = shapewidth(g);
            note.digitHeight = shapeheight(g);
        }
        note.width = 192;
        note.height = 120;
        const uint8_t *layout = DISPLAY_BoardLayout(0);
        for (int i = 0; i < 7; ++i)
            note.layout[i] = layout[i];
        note.pixels.assign(size_t(note.width) * size_t(note.height), kBoardBlack);
        // A finished game the visitors (row 1) won 12-3 in nine innings: the home side did
        // not bat in the ninth.
        note.inning = 9;
        note.battingSide = 1;
        const int32_t home[9] = {1, 0, 2, 0, 0, 0, 0, 0, 0}, away[9] = {0, 3, 0, 1, 0, 0, 7, 0, 1};
        for (int32_t i = 0; i < 9; ++i) {
            note.runs[0][i] = home[i];
            note.runs[1][i] = away[i];
        }
        const int32_t totals[2][3] = {{3, 6, 2}, {12, 15, 0}};
        std::memcpy(note.totals, totals, sizeof totals);
        Stamp(ExpectedBoardCells(note));
    }
    // Draws the cells' glyphs into the picture, as the game does.
    void Stamp(const std::vector<int32_t> &cells) {
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t c = 0; c < kBoardCells; ++c)
                if (const int32_t d = cells[size_t(row * kBoardCells + c)]; d >= 0)
                    StampCell(row, c, d);
    }
    void StampCell(int32_t row, int32_t cell, int32_t digit) {
        int32_t x = 0, y = 0;
        BoardCellAt(note, row, cell, x, y);
        for (int32_t j = 0; j < note.digitHeight; ++j)
            for (int32_t i = 0; i < note.digitWidth; ++i)
                note.pixels[size_t(y + j) * size_t(note.width) + size_t(x + i)] =
                    glyphs[size_t(digit)][size_t(j * note.digitWidth + i)];
    }
    // The picture as a screen would show it inside the corners (nearest texel), over a
    // background of another colour; the palette gives every index its own colour.
    std::vector<uint32_t> Screen(int32_t w, int32_t h) {
        palette.assign(768, 0);
        for (int32_t i = 0; i < 256; ++i) {
            palette[size_t(3 * i)] = uint8_t(i);
            palette[size_t(3 * i + 1)] = uint8_t(255 - i);
            palette[size_t(3 * i + 2)] = uint8_t(i * 7);
        }
        std::vector<uint32_t> screen(size_t(w) * size_t(h), 0x123456);
        const double *c = note.corners;
        for (int32_t ty = 0; ty < 4 * note.height; ++ty)
            for (int32_t tx = 0; tx < 4 * note.width; ++tx) {
                const double u = (tx + 0.5) / (4 * note.width), v = (ty + 0.5) / (4 * note.height);
                const double x = (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[2] + u * v * c[4] +
                                 (1 - u) * v * c[6];
                const double y = (1 - u) * (1 - v) * c[1] + u * (1 - v) * c[3] + u * v * c[5] +
                                 (1 - u) * v * c[7];
                const uint8_t p = note.pixels[size_t(ty / 4) * size_t(note.width) + size_t(tx / 4)];
                screen[size_t(int32_t(y)) * size_t(w) + size_t(int32_t(x))] =
                    uint32_t(palette[3 * p]) << 16 | uint32_t(palette[3 * p + 1]) << 8 |
                    palette[3 * p + 2];
            }
        return screen;
    }
    std::vector<Glyph> glyphs;
    BoardNote note;
    std::vector<uint8_t> palette;
};

TEST_F(BoardRead, TheLineScoreReadsBackAndAWrongDigitIsFound) {
    const std::vector<int32_t> expected = ExpectedBoardCells(note);
    // Scoreless and unplayed innings dark; the totals units then tens, the tens only from 10.
    EXPECT_EQ(BoardCellsText(expected), "1.2......|3.6.2. .3.1..7.1|21510.");
    EXPECT_EQ(ReadBoardCells(note, glyphs), expected);
    // A 7 drawn where the visitors' ninth has its 1: the reading no longer matches.
    StampCell(1, 8, 7);
    const std::vector<int32_t> wrong = ReadBoardCells(note, glyphs);
    EXPECT_NE(wrong, expected);
    EXPECT_EQ(wrong[size_t(kBoardCells + 8)], 7);
    // A cell whose ink is no glyph (a digit cut by something over it) is unreadable.
    note.pixels[size_t(note.layout[5]) * size_t(note.width) + size_t(note.layout[0])] = kBoardBlack;
    note.pixels[size_t(note.layout[5] + 1) * size_t(note.width) + size_t(note.layout[0])] = 96;
    EXPECT_EQ(ReadBoardCells(note, glyphs)[0], kCellUnreadable);
    // A game record that differs from the board (the home side's third inning a 3) is found.
    StampCell(1, 8, 1);
    ++note.runs[0][2];
    EXPECT_NE(ReadBoardCells(note, glyphs), ExpectedBoardCells(note));
}

TEST_F(BoardRead, TheScreenInsideTheCornersShowsThePictureOrNot) {
    const double corners[8] = {210, 60, 470, 80, 460, 230, 220, 200};
    note.placed = true;
    std::memcpy(note.corners, corners, sizeof corners);
    std::vector<uint32_t> screen = Screen(640, 480);
    const BoardOnScreen seen = CompareBoardOnScreen(note, screen, 640, 480, palette);
    EXPECT_GT(seen.inside, 30000u);
    EXPECT_EQ(seen.seen, seen.inside);
    EXPECT_GE(double(seen.shown), 0.97 * double(seen.seen));
    EXPECT_GT(seen.ink, 100u);
    EXPECT_EQ(seen.stray, 0u);
    // A pole in front of the board's middle hides part of it, not what is seen around it.
    std::vector<uint32_t> hidden = screen;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 300; x < 360; ++x)
            hidden[size_t(y) * 640 + size_t(x)] = 0x808080;
    const BoardOnScreen behind = CompareBoardOnScreen(note, hidden, 640, 480, palette);
    EXPECT_LT(behind.seen, seen.seen * 4 / 5);
    EXPECT_GE(double(behind.shown), 0.97 * double(behind.seen));
    EXPECT_EQ(behind.stray, 0u);
    // Another board on the screen (the digits moved down 20 rows) is not this one: its
    // digits stand where this board has none.
    const std::vector<uint8_t> drawn = note.pixels;
    for (size_t i = note.pixels.size(); i-- > size_t(20 * note.width);)
        note.pixels[i] = note.pixels[i - size_t(20 * note.width)];
    screen = Screen(640, 480);
    note.pixels = drawn;
    const BoardOnScreen other = CompareBoardOnScreen(note, screen, 640, 480, palette);
    EXPECT_GT(other.stray, seen.ink / 2);
}

} // namespace
