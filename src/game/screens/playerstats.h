// The lineup card and player statistics screen (slot 16): the managed club's batting order with
// the fielding positions, the bench, the rotation and the staff, each row with two statistic
// columns; the order, positions and rotation changed; default and saved cards loaded; this
// season's or last season's stock figures. Changes go into the club's lineup card.
// Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t LINEUPSCR_ORDER = 10;
constexpr int32_t LINEUPSCR_LIST = 25;
constexpr int32_t LINEUPSCR_VISIBLE = 10; // rows of the bench and staff lists
constexpr int32_t LINEUPSCR_BATCOLUMNS = 20, LINEUPSCR_PITCHCOLUMNS = 14;

enum : int32_t { LINEUPSCR_BATTING = 0, LINEUPSCR_POSITIONS = 1, LINEUPSCR_PITCHING = 2 };
enum : int32_t { LINEUPSCR_FOCUSORDER = 0, LINEUPSCR_FOCUSBENCH = 1 };
enum : int32_t { LINEUPSCR_FOCUSROTATION = 0, LINEUPSCR_FOCUSSTAFF = 1 };

struct LineupSlider {
    int32_t enabled;
    int32_t range;
    int32_t fraction; // 0..65535
};

struct LineupScreen {
    int32_t club, side, players;
    int32_t count;                     // 9, or 10 with the designated hitter (the pitcher tenth)
    int32_t slot[LINEUPSCR_ORDER];     // roster slot, -1 none
    int32_t position[LINEUPSCR_ORDER]; // position code (9 the designated hitter)
    int32_t selected, marked, changed;
    int32_t page, focus;
    int32_t bench[LINEUPSCR_LIST], benchCount, benchTop, benchRow;
    LineupSlider benchSlider;
    int32_t rotation[4], rotationCount;
    int32_t staff[LINEUPSCR_LIST], staffCount, staffTop, staffRow;
    LineupSlider staffSlider;
    int32_t pitchFocus, rotationRow, rotationMarked;
    int32_t column; // statistic column index
    int32_t stock;
};

extern const int32_t gLineupBattingStats[LINEUPSCR_BATCOLUMNS];
extern const char *const gLineupBattingHeads[LINEUPSCR_BATCOLUMNS];
extern const int32_t gLineupPitchingStats[LINEUPSCR_PITCHCOLUMNS]; // -1: "RST"
extern const char *const gLineupPitchingHeads[LINEUPSCR_PITCHCOLUMNS];

// Prepares the record of a club playing as a side (figures: 1 outside a season).
void LINEUPSCR_Begin(LineupScreen *r, int32_t club, int32_t side);
// The order of the side's game-day lineup when the club plays as that side
// (LINEUP_GetBattingOrder), else from the club's card with the rotation's current starter pitching:
// nine entries, or ten with the designated hitter, who takes the pitcher's batting place, the
// pitcher tenth.
void LINEUPSCR_LoadOrder(LineupScreen *r, int32_t side);
// Writes the order into the club's card, and into the side's game-day lineup when the club plays
// as that side.
void LINEUPSCR_StoreOrder(const LineupScreen *r);
void LINEUPSCR_FillBenchList(LineupScreen *r);
void PLAYERSTATS_FillPitcherList(LineupScreen *r);
// One button word on the current page.
void LINEUPSCR_Button(LineupScreen *r, int32_t word);
// A click at (x, y) (half-resolution) on the page drawn from y0: a row of a list takes the
// cursor and is confirmed, as the keys would.
void LINEUPSCR_Click(LineupScreen *r, int32_t x, int32_t y, int32_t y0);
// The roster slot of the player the cursor is on (-1 none): the scouting view's.
int32_t LINEUPSCR_CursorSlot(const LineupScreen *r);
// Loads the default card against left-handed (vsLeft) or right-handed starters from the data
// folder into the club's card, keeping the rotation's order. 0 (nothing changed) when the file is
// not exactly 1,820 bytes or the club's row is unsound.
int32_t LINEUPSCR_LoadDefault(LineupScreen *r, int32_t vsLeft);
// A statistic column's text of a roster slot (batting or pitching page).
void LINEUPSCR_ColumnText(const LineupScreen *r, int32_t slot, int32_t column, int32_t pitching,
                          char out[12]);

void PLAYERSTATS_Screen(int32_t slot);
// The record of the screen's current or last visit.
const LineupScreen &PLAYERSTATS_Visit();
// The rendered-text cache the pitching page makes (freed when the screen leaves).
struct TextCache;
const TextCache &PLAYERSTATS_TextCache();
