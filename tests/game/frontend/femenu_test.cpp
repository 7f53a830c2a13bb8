#include "game/frontend/femenu.h"

#include "game/league/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrontEndMenuTables, ScreenKeysFindTheirRows) {
    struct Case {
        int32_t key;
        uint8_t mode;
        int32_t menuId;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {
        {2, 0, 0, {2, 6, 5, 77, 96}}, // team select has no row of its own: the main menu's
        {6, 0, 1, {1, 4, 36, 58}},
        {6, uint8_t(GameMode::Derby), 38, {}}, // choose controller in the derby
        {11, 0, 10, {94, 95}},
        {28, 0, 7, {}},
        {39, 0, 42, {}}, // the last row
        {215, 0, 14, {59, 13, 14, 27, 50, 41}},
        {208, 0, 32, {43, 44, 45}},
        {0, 0, 0, {2, 6, 5, 77, 96}}, // keys the table does not list
        {-1, 0, 0, {2, 6, 5, 77, 96}},
        {216, 0, 0, {2, 6, 5, 77, 96}},
    };
    const GameOptions saved = gGameOptions;
    for (const Case &c : cases) {
        gGameOptions.gameMode = c.mode;
        const int32_t id = FEMENU_MenuIdForKey(c.key);
        EXPECT_EQ(id, c.menuId) << c.key;
        const MenuRow &row = gFEMenuRows[FEMENU_FindRow(id)];
        EXPECT_EQ(row.menuId, c.menuId) << c.key;
        EXPECT_EQ(std::vector<int32_t>(row.columns, row.columns + row.columnCount), c.columns)
            << c.key;
    }
    gGameOptions = saved;
    // Every key the screens use has a row: none falls to the main menu's by a gap in the table.
    for (int32_t key = 1; key < 220; ++key)
        EXPECT_EQ(gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(key))].menuId,
                  FEMENU_MenuIdForKey(key))
            << key;
}

TEST(FrontEndMenuTables, AnIdWithoutARowGivesTheMainMenusRow) {
    // The scan stops at the table's 40 rows.
    for (int32_t id : {4, 5, 6, 43, 61, -1, 10001})
        EXPECT_EQ(FEMENU_FindRow(id), 0) << id;
    EXPECT_EQ(FEMENU_FindRow(42), FEMENU_ROWS - 1);
    // Each row's column count is the number of its codes before the first 0.
    for (const MenuRow &row : gFEMenuRows) {
        int32_t n = 0;
        while (n < FEMENU_COLUMNS && row.columns[n])
            ++n;
        EXPECT_EQ(row.columnCount, n) << row.menuId;
    }
}

} // namespace
