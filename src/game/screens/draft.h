// The expansion draft (slot 37): the two expansion clubs, teams 4 and 19, fill their 25-man
// rosters by alternate picks from a pool of every player of teams 4, 19, 33 and 34. A person
// may draft for one club while the computer drafts for the other, or the computer fills both.
// Nothing is stored until the draft ends: then teams 4 and 19 get their picks and teams 33 and
// 34 the players left in the pool, at once. An abandoned draft leaves every roster as it was.
//
// The draft's logic (DRAFT_Enter .. DRAFT_Commit) works on a DraftState and the league's
// rosters alone, so the tests drive it without a display; DRAFT_Screen runs it in the front
// end's frame. Main thread only.
#pragma once

#include "game/league/roster.h"

#include <cstdint>

struct shape;

constexpr int32_t DRAFT_PICKS = 25;
constexpr int32_t DRAFT_ROWS = 6;
constexpr int32_t DRAFT_SLIDEEND = 200;
// A computer search draws this many random position codes before it takes the first code the
// pool still holds.
constexpr int32_t DRAFT_MAXDRAWS = 64;

struct DraftSide {
    int32_t buttons;
    int32_t mode;  // 0 not started, 1 manual draft, 2 the computer fills both rosters
    int32_t focus; // 0 the side's drafted list, 1 the pool
    int32_t draftedCursor, draftedTop;
    int32_t count;
    int32_t poolCursor, poolTop;
    int32_t computer; // the computer drafts for this side in a manual draft
    int32_t full;
    int32_t aborted;
    int32_t team;
    const shape *logo;
    int32_t lastCode; // position code of the last pick, -1 before the first
    int32_t teams[DRAFT_PICKS];
    int32_t slots[DRAFT_PICKS]; // a team number 0 marks an empty row
};

// Draft box states (0 none).
enum : int32_t {
    DRAFTBOX_NONE = 0,
    DRAFTBOX_MANUAL = 1, // "DO YOU WISH TO PARTICIPATE" / "IN MANUAL DRAFT?"
    DRAFTBOX_MANUALWAIT = 2,
    DRAFTBOX_TEAM = 3, // "SELECT TEAM:"
    DRAFTBOX_TEAMWAIT = 4,
    DRAFTBOX_CLEAR = 5, // "CLEAR ALL DRAFT PICKS?"
    DRAFTBOX_CLEARWAIT = 6,
    DRAFTBOX_ABORT = 7, // "ABORT DRAFT?"
    DRAFTBOX_ABORTWAIT = 8,
    DRAFTBOX_CPU = 9, // "CPU DRAFTS PLAYER!"
    DRAFTBOX_CPUWAIT = 10,
    DRAFTBOX_BAD = 11, // "BAD PLAYER DRAFT!" / "YOU MUST FILL ALL POSITIONS!"
    DRAFTBOX_BADWAIT = 12,
    DRAFTBOX_SMALLPOOL = 13, // the pool cannot fill two rosters: the draft is refused
    DRAFTBOX_SMALLPOOLWAIT = 14,
};

struct DraftBox {
    const char *line1, *line2;
    const char *button1, *button2; // null: no button
    int32_t highlight;             // 1 the first button, 0 the second
    int32_t answer;                // the stored answer (1 the first button)
    int32_t answered;
    int32_t closed;
};

struct DraftState {
    DraftSide sides[2];
    int32_t current; // the side whose turn it is
    PairList pool;
    int32_t boxState;
    DraftBox box;
    int32_t slideState, slidePosition;
    int32_t page;
    int32_t leave;   // set once the draft has ended (both full or aborted)
    int32_t refused; // the pool could not fill both rosters
    int32_t redraw;
    int32_t lastSound;
    // The pool player whose scouting report the menu asked for (team -1: none); the screen
    // shows it and clears the request.
    int32_t scoutTeam, scoutSlot;
    // The box last answered (its waiting state, 0 none) and the answer (1 the first button).
    int32_t answeredState, answer;
};

// The minimum of a position code 0..9 (C 1, P 4, the other fielders 1, DH 0).
int32_t DRAFT_Minimum(int32_t code);
int32_t DRAFT_PositionOf(int32_t team, int32_t slot);

void DRAFT_ResetSide(DraftSide *side);
// Both sides cleared, the pool filled, the first question asked; a pool that cannot fill both
// rosters refuses the draft (refused set, a message box instead of the question).
void DRAFT_Enter(DraftState *s);
int32_t DRAFT_PoolCanFill(const PairList &pool);
int32_t DRAFT_PickKeepsPositionsFillable(const DraftSide &side, const PairList &pool,
                                         int32_t entry);
// 0 taken, 2 refused.
int32_t DRAFT_TakePlayer(DraftSide *side, PairList *pool, int32_t entry);
int32_t DRAFT_FindPoolPosition(const PairList &pool, int32_t code, int32_t *found, int32_t noRetry);
int32_t DRAFT_ChooseCpuPosition(const DraftSide &side, const DraftSide &other,
                                const PairList &pool);
// 0 a player taken.
int32_t DRAFT_CpuPick(DraftSide *side, const DraftSide &other, PairList *pool);
void DRAFT_CpuPickAndPass(DraftState *s);
void DRAFT_HandleInput(DraftState *s, int32_t word);
// A click on row 0..5 of the current side's drafted list (0) or pool (1); answers 2048 when the
// click drafts (a second click on the pool's cursor row), else 0.
int32_t DRAFT_ClickRow(DraftState *s, int32_t list, int32_t row);
// The scroll bars. The drafted list's runs 0 .. the current side's drafted count (the row after
// the last pick), the pool's 0 .. pool count - 1 (at least 0).
int32_t DRAFT_DraftedRange(const DraftState &s);
int32_t DRAFT_PoolRange(const DraftState &s);
// The drafted list's bar moved to v: above the top, v becomes the top with the cursor on row 0;
// among the six rows shown, the cursor goes to its row; below them, the cursor on row 5 and the
// top v - 5. v is held to the range and to the 25 rows.
void DRAFT_SlideDrafted(DraftState *s, int32_t v);
// The pool's bar moved to v: the top follows (v - 5 when v lies below the rows shown, v when
// above) and the cursor goes onto v.
void DRAFT_SlidePool(DraftState *s, int32_t v);
// A stat-page arrow clicked: 0 and 1 the drafted list's (back, forward), 2 and 3 the pool's.
// The arrow's list takes the focus; answers the button word it stands for (512 back, 1024
// forward), or 0 while a box is open.
int32_t DRAFT_ClickArrow(DraftState *s, int32_t arrow);
// Clears every pick and rebuilds the pool.
void DRAFT_ClearPicks(DraftState *s);
void DRAFT_OpenBox(DraftState *s, int32_t state);
void DRAFT_CloseBox(DraftState *s);
// Where the box stands (half-resolution), centred on the screen: as wide as its lines and its
// two buttons need, each button centred in its half (one button in the middle).
struct DraftBoxPlace {
    int32_t x, y, width, height;
    int32_t buttonX[2], buttonWidth[2]; // a button's centre and its label's width
    int32_t buttonY;                    // the top of the buttons' lit bar, 14 tall
};
DraftBoxPlace DRAFT_PlaceBox(const DraftBox &b);
// The button of the box under a point of the display (pixels): 1 the first, 0 the second, -1
// none.
int32_t DRAFT_BoxButtonAt(const DraftBox &b, int32_t x, int32_t y);
// One frame: the button word, the menu's command (0 none; 39 clear, 40 abort, 42 draft) and
// the ticks elapsed. Sets leave when the draft has ended. An open box is answered by accept
// (Return) or accept-2 (Ctrl) on its lit button.
void DRAFT_Frame(DraftState *s, int32_t word, int32_t command, int32_t elapsed);
// The rosters rewritten from a finished draft (nothing for an aborted one).
void DRAFT_Commit(const DraftState &s);

void DRAFT_Screen(int32_t slot);
