// The statistic information screen (slot 34): one club's 25 players as a table of 45 statistics,
// seven in view, sorted by any column; this season's or last season's stock figures; the
// scouting view of a player. A grid of the six divisions chooses the club. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t STATINFO_COLUMNS = 45;
constexpr int32_t STATINFO_ROWS = 25;
constexpr int32_t STATINFO_COLUMNSSHOWN = 7, STATINFO_ROWSSHOWN = 8;
constexpr int32_t STATINFO_TEXT = 11; // ten characters and the end
// The value of an empty roster slot's row: below every player's.
constexpr int32_t STATINFO_EMPTYVALUE = -9999;

struct StatInfoColumn {
    int32_t stat;
    const char *label;
};
extern const StatInfoColumn gStatInfoColumns[STATINFO_COLUMNS];

struct StatInfoRow {
    int32_t slot; // roster slot, -1 for an empty one
    char name[32];
    char uniform[8];
    char text[STATINFO_COLUMNS][STATINFO_TEXT];
    int32_t value[STATINFO_COLUMNS];
};
struct StatInfoTable {
    char club[40];
    StatInfoRow rows[STATINFO_ROWS];
};

enum : int32_t { STATINFO_GRID = 0, STATINFO_TABLE = 1, STATINFO_LEAVE = 2 };
enum : int32_t { STATINFO_ROWMODE = 0, STATINFO_COLUMNMODE = 1 };

struct StatInfoState {
    int32_t club; // -1 none
    int32_t page;
    int32_t stock;
    int32_t top, row;            // 0..17, 0..7
    int32_t firstColumn, column; // 0..38, 0..6
    int32_t mode;
    int32_t startedOnGrid;
    int32_t gridCursor; // division x 5 + place
    int32_t sorted;     // the table is sorted by the selected column
    int32_t redraw;
    StatInfoTable table;
};

// One player's 45 texts and values (split 0).
void STATINFO_BuildRow(int32_t team, int32_t slot, int32_t stock, StatInfoRow *out);
// The club's 25 rows in roster order, sorted by the selected column with the sort flag.
void STATINFO_BuildTable(StatInfoState *s, int32_t sort);
// The state a visit starts in: a club from the first or second club's menu item (69, 70) or
// none (the grid); the stock flag from the set-up record's third word.
void STATINFO_Start(StatInfoState *s, int32_t pendingCode);

// What a button asks of the screen.
enum : int32_t { STATINFO_NONE = 0, STATINFO_SCOUT = 1, STATINFO_EXIT = 2 };
int32_t STATINFO_Button(StatInfoState *s, int32_t word);
// A click at (x, y) (half-resolution) on the page drawn from y0: a club button of the grid, a
// column head (column mode, sorted by it) or a row (row mode) of the table.
int32_t STATINFO_Click(StatInfoState *s, int32_t x, int32_t y, int32_t y0);
// The statistics toggle: the other figures, scroll and selection kept.
void STATINFO_ToggleFigures(StatInfoState *s);

void STATINFO_Screen(int32_t slot);
// The table page's title, column heads and visible rows, the page's top at y0, in the front
// end's small face; each head and figure kept inside its column.
void STATINFO_DrawColumns(const StatInfoState &s, int32_t y0);
// The state of the screen's current or last visit.
const StatInfoState &STATINFO_Visit();
