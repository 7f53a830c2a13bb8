// Cell packing: the two areas' columns, the 64-row boundaries, identical neighbours and cells
// that fit nowhere.
#include <gtest/gtest.h>

#include "game/present/cellpack.h"

#include <vector>

namespace {

PackCell Cell(int16_t length, int16_t width, int32_t format) {
    return PackCell{-1, -1, length, width, format};
}

TEST(CellPack, TheNarrowAreaHasFifteenColumnsAndTheWideOne255) {
    // Sixteen one-column cells as deep as the grid: fifteen fill columns 240..254, the
    // sixteenth starts the wide area at 256.
    std::vector<PackCell> cells;
    for (int i = 0; i < 16; ++i)
        cells.push_back(Cell(1024, 1, 2));
    // Cells alike are taken one a pass; each pass places one.
    ASSERT_EQ(PACK_Cells(cells.data(), int32_t(cells.size())), 1);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(cells[size_t(i)].column, 240 + i);
        EXPECT_EQ(cells[size_t(i)].row, 0);
    }
    EXPECT_EQ(cells[15].column, 256);
    // The wide area's last start column is 510.
    std::vector<PackCell> wide(1, Cell(1024, 255, 2));
    ASSERT_EQ(PACK_PlaceCells(wide.data(), 1, 0, 256, 1024, 255), 1);
    EXPECT_EQ(wide[0].column, 256);
    std::vector<PackCell> tooWide(1, Cell(10, 256, 2));
    EXPECT_EQ(PACK_PlaceCells(tooWide.data(), 1, 0, 256, 1024, 255), 0);
}

TEST(CellPack, FormatOneCellsSitSideBySideRatherThanRoundUp) {
    PackCell cells[2] = {Cell(10, 1, 1), Cell(10, 1, 1)};
    ASSERT_EQ(PACK_PlaceCells(cells, 2, 0, 0, 1024, 15), 2);
    EXPECT_EQ(cells[0].row, 0);
    EXPECT_EQ(cells[0].column, 0);
    EXPECT_EQ(cells[1].row, 0);
    EXPECT_EQ(cells[1].column, 1);
}

TEST(CellPack, ACellCrossingA64RowBoundaryStartsOnIt) {
    struct Case {
        int16_t length;
        int16_t row;
    };
    for (Case c : {Case{40, 64}, Case{20, 30}}) {
        PackCell cell = Cell(c.length, 4, 4);
        EXPECT_EQ(PACK_PlaceCells(&cell, 1, 30, 0, 1024, 15), 1);
        EXPECT_EQ(cell.row, c.row) << c.length;
    }
}

TEST(CellPack, IdenticalNeighboursAreConsideredOnceAPass) {
    // A larger cell comes after two identical small ones; the first pass weighs one small cell
    // and the large one, and the large one wins the tie at row 0, column 0.
    PackCell cells[3] = {Cell(8, 2, 2), Cell(8, 2, 2), Cell(32, 2, 2)};
    ASSERT_EQ(PACK_PlaceCells(cells, 3, 0, 0, 1024, 15), 3);
    EXPECT_EQ(cells[2].row, 0);
    EXPECT_EQ(cells[2].column, 0);
    EXPECT_EQ(cells[0].column, 2);
    EXPECT_EQ(cells[1].column, 4);
}

TEST(CellPack, CellsThatFitNowhereEndAtTheOrigin) {
    PackCell cells[2] = {Cell(10, 1, 2), Cell(2000, 1, 2)};
    EXPECT_EQ(PACK_Cells(cells, 2), 0);
    EXPECT_EQ(cells[0].column, 240);
    EXPECT_EQ(cells[1].row, 0);
    EXPECT_EQ(cells[1].column, 0);
}

} // namespace
