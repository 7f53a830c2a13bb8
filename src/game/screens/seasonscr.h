// The season's standings (slot 22): one division at a time, its clubs ordered by games behind
// the leader, then winning rate, then runs scored, in a table of 17 columns of which six show,
// over a strip of six division tabs. Also the player statistic formatter the awards screens
// use.
//
// The table is computed whole from the season block (SEASONSCR_Compute); the screen only
// chooses the division, the columns and draws.
#pragma once

#include "game/frontend/feart.h"
#include "game/frontend/feslider.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t SEASONSCR_COLUMNS = 17;
constexpr int32_t SEASONSCR_VISIBLE = 6;
constexpr int32_t SEASONSCR_CLUBS = 30;

struct StandingsPlace {
    int32_t club;
    int32_t gamesBehind; // hundredths of a game
    int32_t rate;        // thousandths, -1 for an expansion club
    int32_t runs;
};

struct SeasonTable {
    StandingsPlace divisions[6][5]; // each division in standings order
    int32_t values[SEASONSCR_CLUBS][SEASONSCR_COLUMNS];
    int32_t controlled[SEASONSCR_CLUBS]; // a club people manage
};

// Orders a division's five places: fewer games behind first, then the higher rate, then more
// runs scored; places level on all three keep their order.
void SEASONSCR_SortDivision(StandingsPlace places[5]);
// The whole table from the season's standings and played games.
void SEASONSCR_Compute(SeasonTable *t);
// The games-behind cell of a place: "-" for the leader, "1", "2.5".
void SEASONSCR_FormatGamesBehind(int32_t place, int32_t gamesBehind, char *out, size_t size);
// Column labels of a division's row: "W", "L", ..., then "Wv" and "Lv" with the short name of
// the divisions played against.
const char *SEASONSCR_ColumnLabel(int32_t division, int32_t column, char *buffer, size_t size);
// A division's short name ("CE" .. "UW").
const char *SEASONSCR_DivisionCode(int32_t division);

// The division a tab code shows: (tab + 3) mod 6, so code 0 is division 3.
inline int32_t SEASONSCR_TabDivision(int32_t tab) {
    return (tab + 3) % 6;
}

// The screen's view over the table: the tab code, the left/right mode (0 the division, 1 the
// column cursor), the cursor and the first visible column.
struct SeasonView {
    int32_t tab, mode, cursor, offset;
    int32_t lastSound;
};
// One button word. 1 when the view changed.
int32_t SEASONSCR_Button(SeasonView *v, int32_t word);
// What confirm does to the list: at the end of a season whose post-season is set up without a
// playoff place filled, the season-with-playoffs list becomes the awards list (position 1).
// Nothing on a visit from the calendar's standings item.
void SEASONSCR_ConfirmList(int32_t standingsVisit);

// Statistic n of the player in a roster slot (season figures; a pitcher's pitching too) into
// text (kStatTextSize bytes).
void SEASONSCR_FormatPlayerStat(int32_t team, int32_t slot, int32_t statNumber, char *text);

// The screen's pictures: the season archive's arrows (left "lnor", "lfoc", "ldow", right "rnor",
// "rfoc", "rdow"; missing ones null) and the column heads' small face (trdgot11), which the heads
// take while the archive is open. Opens the archive and enters the screen with it.
struct SeasonArt {
    ShapeRef arrows[6];
};
void SEASONSCR_LoadArt(SeasonArt *art);
// Forgets the heads' face: before the season archive is freed.
void SEASONSCR_FreeArt();
// The column slider (124, 60, 176 units, the offsets 0..11) with the season's arrows, or the
// common ones when the archive lacks any of them.
void SEASONSCR_BuildSlider(Slider *slider, const SeasonArt &art);

// The table's frame: the five rows' bands and the visible columns' heads (the cursor's lit in
// the column mode). A head wider than its box is set in the heads' small face (the boxes' face
// while the season archive's is not loaded).
void SEASONSCR_DrawHeader(const SeasonView &v, int32_t division);
// The strip of six division tabs; the shown division's lit in the division mode (mode 0).
void SEASONSCR_DrawTitle(int32_t division, int32_t mode);

void SEASONSCR_Screen(int32_t slot);
