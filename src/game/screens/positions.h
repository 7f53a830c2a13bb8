// The positions screen (slot 5): when several controllers play one side, each picks the fielding
// positions it steers. Every position has at most one main controller and any number sharing
// it; the choice goes into the side's position-flag words of the in-game state (two bits a
// controller: 1 main, 2 sharing). The rules work on plain state; the screen feeds them each
// controller's own button word.
#pragma once

#include <cstdint>

constexpr int32_t POS_ROWS = 9;
constexpr int32_t POS_PADS = 8;
constexpr int32_t POS_MANAGER = 3; // a controller kind that steers no fielder

// Screen row k ("P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF") is held in matrix word
// POSITIONS_WORD[k] (the fielders' order: C, P, 1B, 2B, SS, 3B, LF, CF, RF).
extern const int32_t POSITIONS_WORD[POS_ROWS];

struct PositionsState {
    int32_t side = 0;
    int32_t cursor[POS_PADS] = {-1, -1, -1, -1, -1, -1, -1, -1}; // row, -1 none
    int32_t main[POS_ROWS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t share[POS_ROWS] = {}; // bit p: controller p shares the row
    int32_t present[POS_PADS] = {};
    int32_t lastSound = 0;
    int32_t redraw = 1;
};

// Who may have a cursor: a present controller playing the side that is no manager.
struct PositionsPads {
    int32_t side[POS_PADS];
    int32_t kind[POS_PADS];
    int32_t present[POS_PADS];
};

// Entry: cursors for the side's controllers on rows 0, 1, 2, ... in controller order; each
// row's main and sharing controllers read from the words (words[w] is matrix word w).
void POSITIONS_Enter(PositionsState *s, int32_t side, const PositionsPads &pads,
                     const uint16_t words[POS_ROWS]);
// Controller p's own word: up and down to the nearest free row (wrapping), its action button
// cycling the row: share, main, neither.
void POSITIONS_PadWord(PositionsState *s, int32_t pad, int32_t word);
// A controller gone leaves every row and loses its cursor; one come back (of the side, no
// manager) takes the first row no cursor holds.
void POSITIONS_Presence(PositionsState *s, const PositionsPads &pads);
// Leaving: for each row and each controller with a cursor, sharing becomes flag 2 alone, else
// both flags go; then the row's main controller alone holds flag 1.
void POSITIONS_Leave(const PositionsState &s, uint16_t words[POS_ROWS]);

void POSITIONS_Screen(int32_t slot);
