// The pause menu's lineup page: a side's lineup (by position or in batting order) or its whole
// roster with three columns of figures per player, through which the managing pad swaps two
// fielders' positions and brings in substitutes. Game flow opens it on the pitcher's slot when
// a pinch hitter batted for the pitcher and the side must send a pitcher out ("forced").
//
// A page without items: its input, update and draw hooks do all the work. Main thread only.
#pragma once

#include <cstdint>

#include "game/present/pausepage.h"

enum : uint8_t {
    LINEUPMODE_VIEW = 0,       // the lineup
    LINEUPMODE_SWAP = 1,       // choosing the player to swap with
    LINEUPMODE_SUBSTITUTE = 2, // choosing the substitute
    LINEUPMODE_ROSTER = 3,     // the whole roster
};
enum : uint8_t { LINEUPMSG_NONE = 0, LINEUPMSG_NOPITCHERS = 1, LINEUPMSG_NOFIELDERS = 2 };
constexpr int32_t kLineupStatPages = 19; // 12..18 are the pitching pages
constexpr int32_t kLineupFirstPitchingPage = 12;
constexpr int32_t kLineupMessageSteps = 120;

struct LineupPageState {
    uint8_t mode;
    uint8_t side;
    int32_t cursor;
    int32_t mark;
    int32_t top;
    int32_t statPage;
    uint32_t todayStats;
    uint8_t byBattingOrder = 1; // kept between openings
    uint8_t forced;
    uint8_t allowAny;
    uint8_t message;
    int32_t messageTimer;
    uint8_t blink;
};
LineupPageState &LINEUPPG_State();
PausePage &LINEUPPG_Page();

// The lineup rows (9, or 10 with the designated hitter) and the figure slot a row shows.
int32_t LINEUPPG_LineupRows();
int32_t LINEUPPG_SlotOfRow(int32_t row);
// Whether a row may take the cursor in the current mode; the first candidate row from row on
// (mode 2's list), -1 none.
bool LINEUPPG_Selectable(int32_t row);
int32_t LINEUPPG_FirstCandidate(int32_t from);

void LINEUPPG_StartReplacement(int32_t side);
void LINEUPPG_SetMode(uint8_t mode);
int32_t LINEUPPG_Input(int32_t pressed);
void LINEUPPG_Update(int32_t changed);
void LINEUPPG_Draw();
const char *LINEUPPG_Title();
// What the page shows for a player (roster slot of the side shown) in stat column column (0..2)
// of its stat page, a page of the player-info table, for the season or today as the page is
// switched; text holds kInfoTextSize bytes (empty for no player).
void LINEUPPG_StatText(int32_t rosterSlot, int32_t column, char *text);
// The top of the list's n-th shown line on the screen (the mouse's rows).
int32_t LINEUPPG_RowTop(int32_t shown);
const PauseLegend &LINEUPPG_Legend();
