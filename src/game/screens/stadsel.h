// The stadium grid's rules: 3 rows by 12 columns of parks (stadium = 12 x row + column), four
// columns in view, the view sliding 2 units a tick to a new offset, the hidden columns 10 and 11
// closed until the hidden sequence opens them, and in a network game the joining machine
// following the host's choice. The screen (slot 3) drives this state with the front end's
// buttons; nothing here draws.
#pragma once

#include <cstdint>

constexpr int32_t STADSEL_ROWS = 3, STADSEL_COLUMNS = 12, STADSEL_VIEW = 4;
constexpr int32_t STADSEL_LOCKEDLIMIT = 6;   // offsets 0..6 show columns 0..9
constexpr int32_t STADSEL_UNLOCKEDLIMIT = 8; // offset 8 shows columns 8..11
constexpr int32_t STADSEL_SLIDESTEP = 2;     // units a tick

enum StadSelResult : int32_t {
    STADSEL_NONE = 0,
    STADSEL_CONFIRM = 1, // leave, setting the choice
    STADSEL_BACK = 2,    // leave, dropping the choice (off-line)
};

struct StadSelState {
    int32_t choice = 0;                  // the current choice, 0..35
    int32_t entered = 0;                 // the stadium on entry (what back keeps)
    int32_t offset = 0;                  // first visible column
    int32_t limit = STADSEL_LOCKEDLIMIT; // the keys' and the slider's largest offset
    int32_t row = 0, column = 0;         // the cursor, column within the view
    int32_t unlocked = 0;
    int32_t cellWidth = 0;
    int32_t groupX = 0;    // the grid's shift: -offset x cell width once a slide ends
    int32_t slideLeft = 0; // units still to slide (signed: negative moves the grid left)
    int32_t joiner = 0;    // a network game's joining machine: the grid is read-only
    int32_t redraw = 1;
    int32_t lastSound = 0; // the interface sound of the last button (0 none)
};

// Entry: the view puts the stadium's column in sight, the cursor on it. cellWidth is the grid's
// cell width in half-resolution units.
void STADSEL_Enter(StadSelState *s, int32_t stadium, int32_t unlocked, int32_t cellWidth,
                   int32_t joiner);
// The hidden sequence completed: columns 10 and 11 open, the view may scroll to offset 8.
void STADSEL_Unlock(StadSelState *s);
// Whether the button of a stadium is enabled.
bool STADSEL_Enabled(const StadSelState &s, int32_t stadium);
// One front-end button word; the result says whether the screen ends.
int32_t STADSEL_Button(StadSelState *s, int32_t word);
// Moves a slide on by the frame's ticks.
void STADSEL_Slide(StadSelState *s, int32_t elapsed);
// The slider moved to an offset (clamped to the limit).
void STADSEL_SetOffset(StadSelState *s, int32_t offset);
// The menu's request for the stadium information: false (dropped) for a hidden park.
bool STADSEL_InfoAllowed(const StadSelState &s);
// The joining machine takes the host's stadium from every block (a number outside 0..35 is
// ignored).
void STADSEL_FollowHost(StadSelState *s, int32_t hostStadium);
// The stadium the game is set to on leaving with this result: back off-line keeps the stadium
// of the entry; in a network game the choice stands either way (the joiner's is the host's).
int32_t STADSEL_Leave(const StadSelState &s, int32_t result, int32_t network);

// ---- the screen (slot 3) ---------------------------------------------------------------------

// What the screen needs from the layers above it: the hidden sequence's matcher (fed every
// nonzero button word with the tick; 1 when complete) and, in a network game, whether this
// machine hosts and the exchange of the screen's block (the host's stadium as the joiner
// receives it, -1 when none came). Until installed: no sequence, off-line.
struct StadSelHooks {
    int32_t (*feedSequence)(int32_t word, uint32_t tick);
    void (*resetSequence)();
    int32_t (*hosting)();
    int32_t (*exchange)(int32_t ownStadium);
};
void STADSEL_SetHooks(const StadSelHooks &hooks);
// The unlock, kept across a trip to the stadium information.
extern int32_t gHiddenStadiums;
void STADSEL_Screen(int32_t slot);
