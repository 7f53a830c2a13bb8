// The stadium grid's rules: 3 rows by 12 columns of parks (stadium = 12 x row + column), four
// columns in view, the view sliding 2 units a tick to a new offset, the hidden columns 10 and 11
// closed until the hidden sequence opens them, and in a network game the joining machine
// following the host's choice. The screen (slot 3) drives this state with the front end's
// buttons; nothing here draws.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t STADSEL_ROWS = 3, STADSEL_COLUMNS = 12, STADSEL_VIEW = 4;
constexpr int32_t STADSEL_LOCKEDLIMIT = 6;               // offsets 0..6 show columns 0..9
constexpr int32_t STADSEL_UNLOCKEDLIMIT = 8;             // offset 8 shows columns 8..11
constexpr int32_t STADSEL_SLIDESTEP = 2;                 // units a tick
constexpr int32_t STADSEL_GRIDX = 6, STADSEL_GRIDY = 45; // the first cell, before the shift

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
    int32_t keyCursor = 0; // the keys moved the cursor since the last choice: confirm takes it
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
// The pointer at (x, y), half-resolution units: on an open park's picture in the view the
// cursor moves there (true); nowhere else, nor while the grid slides, nor on the joiner's grid.
// cellHeight as the grid's.
bool STADSEL_PointAt(StadSelState *s, int32_t x, int32_t y, int32_t cellHeight);
// The pointer resting at the grid's left edge (x below 3) or right edge (316 and up), within the
// grid's rows, scrolls as left or right: the button word, or 0.
int32_t STADSEL_EdgeButton(int32_t x, int32_t y, int32_t cellHeight);
// The joining machine takes the host's stadium from every block (a number outside 0..35 is
// ignored), its cursor on that park and the view moved to show it. The joiner's own arrows and
// pointer move nothing; its choice is refused.
void STADSEL_FollowHost(StadSelState *s, int32_t hostStadium);
// The stadium the game is set to on leaving with this result: back off-line keeps the stadium
// of the entry; in a network game the choice stands either way (the joiner's is the host's).
int32_t STADSEL_Leave(const StadSelState &s, int32_t result, int32_t network);

// The grid's frame shape drawn round the cells of rows 0..2 and columns -1..4 of a view at
// originX (half-resolution; column c at originX + 6 + c x (w + 6), row r at 45 + r x (h + 3)),
// all but the selected cell's. The screen draws the glow marks instead.
struct shape;
void STADSEL_DrawGridFrame(const shape *frame, int32_t column, int32_t row, int32_t w, int32_t h,
                           int32_t originX);

// ---- the screen (slot 3) ---------------------------------------------------------------------

// The screen's 56-byte block in a network game (the front end's block exchange): the host's
// stadium at byte 40, the ready flag (always 0) at 48 and the marker 1 at 52, the mark of a
// block that carries the stadium alone.
constexpr int32_t STADSEL_BLOCKMARKER = 1;
void STADSEL_FillBlock(uint8_t block[56], int32_t stadium);
// The stadium a received block carries, or -1 when it carries none (no marker yet).
int32_t STADSEL_BlockStadium(const uint8_t block[56]);

// What the screen needs from the layers above it: the hidden sequence's matcher (fed every
// nonzero button word with the tick; 1 when complete) and, in a network game, whether this
// machine hosts and the link's send for a chat line. Until installed: no sequence, the machine
// hosts, chat lines go nowhere.
struct StadSelHooks {
    int32_t (*feedSequence)(int32_t word, uint32_t tick);
    void (*resetSequence)();
    int32_t (*hosting)();
    int32_t (*send)(const void *data, int32_t n);
};
void STADSEL_SetHooks(const StadSelHooks &hooks);
// The tag of a park's picture in stadpict.psh ("" out of range); parks may share a picture.
std::string STADSEL_PictureTag(int32_t stadium);
// The unlock, kept across a trip to the stadium information.
extern int32_t gHiddenStadiums;
void STADSEL_Screen(int32_t slot);
