// The menu bar's tables: which columns each screen's menu bar has. A screen key (a screen slot
// 1..39, or 200..215 for the views screens open) names a menu id; the menu rows give each id's
// column codes in order. The bar itself (columns, pull-down lists, actions) is not built yet;
// these are the tables and the look-ups it stands on.
#pragma once

#include <cstdint>

constexpr int32_t FEMENU_ROWS = 40;
constexpr int32_t FEMENU_COLUMNS = 9;

struct MenuRow {
    int32_t columnCount;
    int32_t menuId;
    int32_t columns[FEMENU_COLUMNS]; // column codes; 0 ends the list early
};
extern const MenuRow gFEMenuRows[FEMENU_ROWS];

// The menu id of a screen key; 0 (the main menu's) for a key the table does not list. The
// choose-controller screen (6) uses id 38 in the home run derby.
int32_t FEMENU_MenuIdForKey(int32_t screenKey);
// The row of a menu id, the rows scanned in order; row 0, the main menu's, when no row has it.
int32_t FEMENU_FindRow(int32_t menuId);
