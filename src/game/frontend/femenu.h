// The menu bar of the bottom strip (half-resolution rows 212..239): a back arrow at the left, a
// forward arrow at the right and between them up to nine columns, each a one- or two-line label
// that either is a command by itself or opens a pull-down list of items above the strip.
//
// Three tables fix which columns a screen gets: screen key (a screen slot 1..39, or 200..215 for
// the views screens open) -> menu id -> the menu row's column codes -> each column's items. A
// chosen column or item goes to FEMENU_DoAction, which switches screens, starts a game mode,
// turns into a button press for the screen, or posts a pending command that the screen reads.
// Choices that would throw away a league run or changed rosters ask first in a confirmation box.
//
// The menu state is one record; FEMENU_SaveState and FEMENU_RestoreState copy it whole so that a
// modal view can run its own menu and give the screen its own back. Main thread only.
#pragma once

#include "game/frontend/fewidget.h"

#include <cstdint>

struct FEInput;

constexpr int32_t FEMENU_ROWS = 40;
constexpr int32_t FEMENU_COLUMNS = 9;
constexpr int32_t FEMENU_COLUMNDEFS = 57;
constexpr int32_t FEMENU_ITEMS = 34;
constexpr int32_t FEMENU_LISTITEMS = 20;
constexpr int32_t FEMENU_NOITEM = 62;         // an unused item place of a column definition
constexpr int32_t FEMENU_NOSELECTION = 10002; // no column selected
constexpr int32_t FEMENU_STRIPTOP = 212;      // half-resolution
constexpr int32_t FEMENU_LISTBOTTOM = 209;
constexpr int32_t FEMENU_LINEHEIGHT = 13;
constexpr int32_t FEMENU_SEPARATOR = 20; // the empty label: an item that is a separator line

// The label pool: 0..5 the game types in the label table's order, 20 the empty label.
const char *FEMENU_Label(int32_t index);

struct MenuRow {
    int32_t columnCount;
    int32_t menuId;
    int32_t columns[FEMENU_COLUMNS]; // column codes; 0 ends the list early
};
extern const MenuRow gFEMenuRows[FEMENU_ROWS];

struct MenuColumnDef {
    int32_t topLabel, bottomLabel; // label indexes
    int32_t lines;                 // 1 or 2
    int32_t code;
    int32_t hasItems;
    int32_t items[FEMENU_COLUMNS]; // item codes, FEMENU_NOITEM for none
};
extern const MenuColumnDef gFEMenuColumnDefs[FEMENU_COLUMNDEFS];

struct MenuItem {
    int32_t label; // label index; FEMENU_SEPARATOR for a separator line
    int32_t code;
    int32_t zero;
    int32_t x, y;     // while shown
    int32_t disabled; // 98 and 99 start disabled (the choose-controller screen sets them)
};
extern MenuItem gFEMenuItems[FEMENU_ITEMS];

// The menu id of a screen key; 0 (the main menu's) for a key the table does not list. The
// choose-controller screen (6) uses id 38 in the home run derby.
int32_t FEMENU_MenuIdForKey(int32_t screenKey);
// The row of a menu id, the 40 rows scanned in order; row 0, the main menu's, when no row has it.
int32_t FEMENU_FindRow(int32_t menuId);
// The column definition of a code, or null.
const MenuColumnDef *FEMENU_FindColumnDef(int32_t code);
// The item of a code, or null.
MenuItem *FEMENU_FindItem(int32_t code);

// A pull-down list: its items bottom-up from the list's bottom edge (x, y).
struct PullDownList {
    MenuItem *items[FEMENU_LISTITEMS];
    int32_t x, y; // y the bottom edge
    int32_t label;
    uint32_t textColour, schemeColour, highlight, dark;
    int32_t count;
    int32_t open; // 0 closed, 2 open
    int32_t lineHeight;
    int32_t current;
    int32_t width, height;
    int32_t fixedWidth; // 0: the widest label + 20
    int32_t chosen;
    int32_t result; // FE_NOCHOICE while nothing was chosen
};

// A column of the current menu: the definition's words, then where it lies.
struct MenuColumn {
    MenuColumnDef def; // screens may clear def.hasItems: the column then gives its own code
    int32_t x, y, width, height; // hit rectangle
    int32_t lineX[2], lineY[2];  // each label line's top-left (y relative to the strip's top)
    // A line that would run into its neighbour's (or an arrow) is set in the boxes' smaller
    // face (lineSmall), and cut to lineChars characters when even that is too wide (0: whole).
    int32_t lineSmall[2], lineChars[2];
};

struct ConfirmBox {
    int32_t answer; // 0 "YES", 1 "NO"
    int32_t state;  // 2 while it takes input
    int32_t kind;
    int32_t done;
    ShapeButton buttons[2];
    ButtonGroup group;
};

// Confirmation kinds.
enum : int32_t {
    FECONFIRM_EXHIBITION = 0,
    FECONFIRM_SEASON = 1,
    FECONFIRM_PLAYOFFS = 2,
    FECONFIRM_SERIES = 3,
    FECONFIRM_DRAFT = 5,
    FECONFIRM_DERBY = 6,
    FECONFIRM_PRACTICE = 7,
    FECONFIRM_BACK = 9,
    FECONFIRM_GAMEMODE = 10,
};

struct MenuState {
    int32_t columnCount;
    int32_t focus;
    int32_t selected; // FEMENU_NOSELECTION for none
    int32_t redraw;
    uint32_t textColour;
    uint32_t colour2, colour3;
    MenuColumn columns[FEMENU_COLUMNS];
    PullDownList lists[FEMENU_COLUMNS];
    int32_t pending;
    // Screen exits the pending command outlives: 0 for a command to the screen it was chosen on,
    // 1 for one handed to the next screen (which statistics, which player) with the switch.
    int32_t pendingExits;
    int32_t deferred;
    ShapeButton arrows[2];
    ButtonGroup arrowGroup;
    ConfirmBox confirm;
};
extern MenuState gFEMenu;
// Set by the menu's "SEASON"/"STANDINGS" action for the season screens.
extern int32_t gFEMenuSeasonFlag;

void FEMENU_Init();
// Builds a screen's menu bar: its columns, their lists and the layout.
void FEMENU_Setup(int32_t screenKey, uint32_t textColour);
// Per frame. result: FE_NOCHOICE, 0 (a list opened), a column or item code, or an arrow id.
// exitCounter becomes FE_EXITSTEPS when the choice switched the screen.
void FEMENU_Update(FEInput *input, int32_t *result, int32_t *exitCounter);
// 1 when it chose a new screen.
int32_t FEMENU_DoAction(int32_t code, FEInput *input);
int32_t FEMENU_FindOpenColumn();
int32_t FEMENU_PendingCommand();
void FEMENU_ClearActive();
// A screen left (FESCREEN_Leave): a command chosen on it and not taken there is dropped, so it
// cannot act on a later screen; one handed to the next screen lasts until that one leaves.
void FEMENU_ScreenLeft();
int32_t FEMENU_GetState();
void FEMENU_SetState(int32_t focus);
void FEMENU_ResetArrows();
void FEMENU_SaveState(MenuState *out);
void FEMENU_RestoreState(const MenuState &saved);
void FEMENU_NullHook();

// Opens the confirmation of a kind; 1 when the caller's screen must end now (no box opened and
// the choice was carried out), 0 when the box opened or nothing happened.
int32_t FEMENU_Confirm(int32_t kind);
int32_t FEMENU_ConfirmOpen();
// The box itself: opened on "NO" whatever the option bytes say; one frame of it (1 when it was
// answered this frame: answer 0 "YES", 1 "NO", and "YES" carried out); drawn while open.
void FEMENU_ConfirmBoxOpen(int32_t kind);
int32_t FEMENU_ConfirmBoxUpdate(FEInput *input);
void FEMENU_ConfirmBoxDraw();
// A box of a width and height centred on the screen: a two-unit border in the bar's highlight
// around a body in its background.
void FEMENU_DrawCentredBox(int32_t width, int32_t height);

// The strip: its labels' colour (the strip redrawn), a redraw asked for (the frame marks it
// dirty), whether a half-resolution point or the input's click lies in it (x 0..319, y
// 212..239), and whether a live pointer moved this frame.
void FEMENU_SetTextColour(uint32_t colour);
void FEMENU_MarkStripDirty();
int32_t FEMENU_InStrip(int32_t px, int32_t py);
int32_t FEMENU_ClickInStrip(const FEInput *input);
int32_t FEMENU_PointerMoved(const FEInput *input);

// The column centres' offsets from x 160 for n = 1..7 columns (n outside: all 0).
int32_t FEMENU_ColumnOffset(int32_t n, int32_t column);

// Pull-down lists.
void FEMENU_ListInit(PullDownList *l, int32_t x, int32_t y, uint32_t textColour,
                     uint32_t schemeColour);
void FEMENU_ListAdd(PullDownList *l, MenuItem *item);
void FEMENU_ListOpen(PullDownList *l);
// One frame of an open list; its result is FE_NOCHOICE until an item was chosen.
void FEMENU_ListUpdate(PullDownList *l, FEInput *input);
void FEMENU_ListDraw(const PullDownList *l);
// Closed, nothing chosen, the first item current.
void FEMENU_ListReset(PullDownList *l);
// The list's x and bottom edge.
void FEMENU_ListGetPos(const PullDownList *l, int32_t *x, int32_t *y);
int32_t FEMENU_ListIsOpen(const PullDownList *l);
// The next item from `from` a step (1 down the list, -1 up) at a time, wrapping and skipping
// separators; `from` when there is no other.
int32_t FEMENU_ListNextItem(const PullDownList *l, int32_t from, int32_t step);
// The index of the item of a code, or -1.
int32_t FEMENU_ListFindItem(const PullDownList *l, int32_t code);
// The current item, or null.
MenuItem *FEMENU_ListCurrentItem(const PullDownList *l);
// A fixed width (0 or less: the widest label + 20 again).
void FEMENU_ListSetWidth(PullDownList *l, int32_t width);
// count x 13 + 20.
int32_t FEMENU_ListHeight(const PullDownList *l);
// The point at 16.16 fractions of the list's width and height from its top-left corner.
void FEMENU_ListScalePos(const PullDownList *l, int32_t fx, int32_t fy, int32_t *x, int32_t *y);
// Closed with nothing chosen.
void FEMENU_ListClose(PullDownList *l);

// Drawing: the strip's labels (into the current window: the strip window), and what the frame's
// end draws over the screen: the arrows, the open list and the confirmation box.
void FEMENU_DrawStrip();
void FEMENU_DrawOverlays();
// 1 when the strip needs drawing again (taken and cleared).
int32_t FEMENU_TakeRedraw();
