// Practice set-up: the kind screen (slot 35: pitching, batting or fielding) and the set-up
// screen (slot 36: club, the player who practises, the options, then his controller). The two
// share one block, made by the first and freed by the second. The rules work on plain state;
// the screens drive them.
#pragma once

#include "game/frontend/feart.h"
#include "game/screens/playerstats.h"

#include <cstdint>

struct PracticeBlock;

enum PracKind : int32_t { PRACKIND_PITCHING = 0, PRACKIND_BATTING = 1, PRACKIND_FIELDING = 2 };
constexpr int32_t PRAC_LISTROWS = 9; // rows of the player list in view
constexpr int32_t PRAC_MAXROWS = 5;  // option rows of a kind, shown or not
constexpr int32_t PRAC_CLUBS = 30;
constexpr int32_t PRAC_BENCHY = 44;    // the bench's heading; its rows follow, 8 apart
constexpr int32_t PRAC_BENCHSHOWN = 6; // bench players in view

constexpr int32_t PRAC_PADPICTURES = 20;

// The block the two screens share.
struct PracticeInfo {
    ShapeRef pictures[3]; // pitcher, batter, fielder
    ShapeRef title;
    ShapeRef pads[PRAC_PADPICTURES]; // the controllers' pictures, device rows 0..3
    uint32_t kind;
};

// Both screens' art into the block: the kinds' pictures, the title of the practice code (2 or 3
// pitching, 5 batting, 6 fielding; any other, the -1 of the kind screen included, the plain
// title) and the twenty controller pictures. The screen archive must be open.
void PRACSCR_LoadArt(PracticeInfo *info, int32_t code);

struct PracOptionRow {
    const char *label; // null: never shown
    int32_t count;
    const char *const *labels;
    const int32_t *values;
};
// The kind's option rows and how many are shown.
const PracOptionRow *PRACSCR_Options(int32_t kind, int32_t *rows, int32_t *shown);

// The club's lists: position players then pitchers, each in roster order; the fielders (no
// pitcher, catcher or designated hitter); the pitchers, the starting rotation first.
int32_t PRACSCR_ListBatters(int32_t team, int32_t out[25]);
int32_t PRACSCR_ListFielders(int32_t team, int32_t out[25]);
int32_t PRACSCR_ListPitchers(int32_t team, int32_t out[25]);

enum PracResult : int32_t { PRAC_NONE = 0, PRAC_NEXT = 1, PRAC_BACK = 2, PRAC_START = 3 };

// The kind screen: left and right step the kind, start or accept go on, back goes back.
int32_t PRACSCR_InfoButton(int32_t *kind, int32_t word, int32_t *sound);

enum PracFocus : int32_t { PRACFOCUS_LIST = 0, PRACFOCUS_OPTIONS = 1 };

struct PracSetupState {
    int32_t kind = PRACKIND_PITCHING;
    int32_t club = 0;
    int32_t list[25] = {};
    int32_t count = 0;
    int32_t cursor = 0, top = 0;
    int32_t focus = PRACFOCUS_OPTIONS;
    int32_t optionRow = 0; // 0..shown - 1 the option rows, shown the club row
    int32_t value[PRAC_MAXROWS] = {};
    int32_t page = 0; // the statistics page
    int32_t lastSound = 0;
    int32_t redraw = 1;
    // The club's card as the lineup screen keeps it: its second list is the bench beside the
    // practice list (the reserves of the kind of the player under the cursor), with its slider.
    LineupScreen lineup{};
};

// Entry: the kind's rows at their first values, the focus on the last shown option row, the
// club (0 for one above 29) and its list.
void PRACSCR_Enter(PracSetupState *s, int32_t kind, int32_t club);
void PRACSCR_LoadList(PracSetupState *s);
// The bench beside the list, rebuilt whenever the cursor's row changes: the order entry of the
// player under the cursor (or the first of his kind, pitcher or not, when he is not in the
// order) is the card's selected entry, and the bench is the players outside the order of that
// kind.
void PRACSCR_FillBench(PracSetupState *s);
// One button word: the list, the options, the club, the statistics pages; start answers
// PRAC_START only with a player under the cursor (an empty list is refused). PRACSCR_Keys runs
// the handler of the state's kind (its option rows and statistics pages).
int32_t PRACSCR_PitcherKeys(PracSetupState *s, int32_t word);
int32_t PRACSCR_BatterKeys(PracSetupState *s, int32_t word);
int32_t PRACSCR_FielderKeys(PracSetupState *s, int32_t word);
int32_t PRACSCR_Keys(PracSetupState *s, int32_t word);
// The set-up screen's middle window for each kind: its title, the list with the page's two
// statistic columns, the club row and the kind's options (drawn into the middle window).
void PRACSCR_DrawPitcherPanel(const PracSetupState &s);
void PRACSCR_DrawBatterPanel(const PracSetupState &s);
void PRACSCR_DrawFielderPanel(const PracSetupState &s);
// A click on list row r of the view (beyond the list: nothing).
void PRACSCR_ClickRow(PracSetupState *s, int32_t r);
// A click at half-resolution (x, y): a list row, an option row's arrows (the first acts as
// right, the second as left, on that row), an option row's label or value, the club row.
void PRACSCR_Click(PracSetupState *s, int32_t x, int32_t y);
// The three sliders: the club (0..29: the list rebuilt, the cursor, its window and the option
// focus back at the start), the list's first row in view (the cursor kept inside it) and the
// focused option row (the club row after the shown ones).
void PRACSCR_SetClub(PracSetupState *s, int32_t club);
void PRACSCR_SetListTop(PracSetupState *s, int32_t top);
void PRACSCR_SetOptionRow(PracSetupState *s, int32_t row);
// The chosen player's roster slot (-1 for an empty list).
int32_t PRACSCR_ChosenSlot(const PracSetupState &s);
// The value of option row r.
int32_t PRACSCR_Value(const PracSetupState &s, int32_t r);
// The practice parameters of the game: kind (2 or 3, 5, 6), club, slot, count, then the kind's
// further options in order; the practising device.
void PRACSCR_WriteParameters(const PracSetupState &s, int32_t slot, int32_t device,
                             PracticeBlock *out);
// The statistic beside the list in column 0 or 1 of a page (page p shows categories p and
// p + 1): its number (STATS_FormatStat's) and its heading; -1 past the kind's table.
int32_t PRACSCR_StatColumn(int32_t kind, int32_t page, int32_t column, const char **label);
// The kind's last statistics page.
int32_t PRACSCR_LastPage(int32_t kind);
// The x of each option row's second arrow (the first stands at 71).
int32_t PRACSCR_SecondArrowX(int32_t kind);
// The park a club practises in: 11 or 23.
int32_t PRACSCR_Stadium(int32_t club);

void PRACSCR_Info(int32_t slot);
void PRACSCR_Setup(int32_t slot);
