// The trade screen (slot 26): two team panels side by side, each a team's roster (or the free
// agents with the players the expansion draft left over) and the highlighted player's figures.
// The highlighted players of the two panels are exchanged one for one while both teams keep a
// playable roster; "CLEAR ALL TRADES?" puts every roster back to the stock rosters.
//
// The panel logic (TRADE_Enter .. TRADE_ClearAll) works on a TradeState and the league's
// rosters alone, so the tests drive it without a display; TRADE_Screen runs it in the front
// end's frame. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t TRADE_LISTMAX = 75; // teams 35, 33 and 34 together
constexpr int32_t TRADE_ROWS = 6;     // rows a panel shows
constexpr int32_t TRADE_PAGES = 6;
constexpr int32_t TRADE_FREEAGENTS = 35;

struct TradeEntry {
    int32_t team;
    int32_t slot;
};
struct TradeList {
    int32_t count;
    TradeEntry entries[TRADE_LISTMAX];
};

struct TradePanel {
    int32_t team;
    int32_t index; // in the selectable list
    int32_t cursor;
    int32_t top;
    int32_t range; // the slider's: count - 1, at least 1
    int32_t arrow; // 0 none, 1 the previous-team arrow shows pressed, 2 the next-team arrow
    TradeList list;
};

struct TradeState {
    TradePanel panels[2];
    int32_t focus; // 0 left, 1 right
    int32_t page;  // 0 .. 5
    int32_t redraw;
    int32_t lastSound; // the interface sound of the last call, 0 for none
};

// What TRADE_Button asks of the screen.
enum : int32_t {
    TRADE_NONE = 0,
    TRADE_LEAVE = 1,    // accept or back: to the previous screen
    TRADE_BADTRADE = 2, // the "BAD TRADE" message
};

// A league team's filled slots in slot order; team 35 lists its players, then team 33's, then
// team 34's.
void TRADE_BuildTeamList(TradeList *list, int32_t team);
// The teams the panel arrows step through: 31 entries, 32 while options byte 96 is set.
int32_t TRADE_SelectableCount();
int32_t TRADE_SelectableTeam(int32_t index);

// Left panel on the free agents, right on team 0, both cursors 0, focus left, page 0.
void TRADE_Enter(TradeState *s);
// Steps a panel to the previous (-1) or next (+1) selectable team, never onto the other
// panel's team.
void TRADE_StepTeam(TradeState *s, int32_t panel, int32_t direction);
// One frame's button word.
int32_t TRADE_Button(TradeState *s, int32_t word);
// A panel's scroll bar moved to v (0 .. its range): the panel takes the focus and its cursor
// goes onto entry v (held to the list), the top following; sound 1004.
void TRADE_Slide(TradeState *s, int32_t panel, int32_t v);
// A click on a panel's logo: the panel takes the focus; answers the team arrow's button, 512
// (the previous team) for the first mouse button, 1024 (the next) for the second.
int32_t TRADE_ClickLogo(TradeState *s, int32_t panel, int32_t secondButton);
// Exchanges the two highlighted players: 0 done (both cursors on the traded players), 1 an
// empty panel, 2 refused by the roster rules.
int32_t TRADE_MakeTrade(TradeState *s);
// Every roster back to stock, both lists rebuilt, cursors and tops 0.
void TRADE_ClearAll(TradeState *s);
// The entry under a panel's cursor, null for an empty panel.
const TradeEntry *TRADE_Current(const TradeState &s, int32_t panel);
// The five statistics of a page: label and statistic number.
struct TradeStat {
    const char *label;
    int32_t number;
};
const TradeStat *TRADE_PageStats(int32_t page);

// The screen's drawing, into the frame's middle window (half-resolution coordinates). A panel
// (0 left, 1 right): its frame (the panel's fill, a yellow border while it has the focus), then
// the club's logo and name, the six rows from its top row and the stat page (the screen draws
// the arrows and the scroll bars over it).
struct ShapeRef;
void TRADE_DrawTeamPanel(const TradeState &s, int32_t panel, const ShapeRef *logos);
void TRADE_DrawListFrame(const TradeState &s, int32_t panel);
// Row `row` of the panel at x: the player's name fitted in capitals, his position and uniform
// number; the cursor's row on a bar (the highlight while the panel has the focus).
void TRADE_DrawPlayerRow(const TradePanel &p, int32_t x, int32_t row, bool focused);
// The stat page's five labels and the cursor player's values (dashes for a non-pitcher on the
// pitching pages).
void TRADE_DrawStatPanel(const TradeState &s, const TradePanel &p, int32_t x);

void TRADE_Screen(int32_t slot);
