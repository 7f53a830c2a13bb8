// The league leaders screen (slot 25): the 30 best players of one league, or of both, in one of
// 20 categories, four categories side by side; this season's figures or last season's stock
// figures. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t LEADERS_ROWS = 30;
constexpr int32_t LEADERS_CATEGORIES = 20;
constexpr int32_t LEADERS_SHOWN = 4; // categories side by side
constexpr int32_t LEADERS_ROWSSHOWN = 8;

struct LeaderCategory {
    int32_t stat;
    const char *label;
};
extern const LeaderCategory gLeaderCategories[LEADERS_CATEGORIES];

// The list of the category last collected (team and slot -1 for an empty place).
extern int32_t gLeaderTeams[LEADERS_ROWS];
extern int32_t gLeaderSlots[LEADERS_ROWS];

// Fills the leader list of one statistic over a scope (0 the first league, 1 the second, 2
// both): every qualified player in division, club place and roster order, kept in descending
// value order (ERA as 10000 less the value). values may be null.
void LEADERS_CollectTop(int32_t teams[LEADERS_ROWS], int32_t slots[LEADERS_ROWS], int32_t stat,
                        int32_t scope, int32_t stock, int32_t values[LEADERS_ROWS] = nullptr);
// 1 and the place where a value enters a descending list of 30 (the first strictly smaller
// entry), 0 when it does not enter.
int32_t LEADERS_FindSlot(const int32_t values[LEADERS_ROWS], int32_t value, int32_t *place);

struct LeadersState {
    int32_t first;  // first visible category, 0..16
    int32_t column; // selected column, 0..3
    int32_t scope;  // 0, 1 or 2
    int32_t stock;
    int32_t top; // top visible row, 0..22
    int32_t redraw;
};
// The figures a visit starts with: this season's in a season not entered from season set-up.
int32_t LEADERS_StartStock(int32_t leagueKind, int32_t previousSlot);
// One button word: 1 when the list must be collected again.
int32_t LEADERS_Button(LeadersState *s, int32_t word);
// A menu code (43, 44, 45 the scopes, 49 and 50 the figures): 1 when the list must be collected.
int32_t LEADERS_MenuCode(LeadersState *s, int32_t code);
// A click at (x, y) (half-resolution) on the page drawn from y0: a category head selects its
// column; 1 when the list must be collected.
int32_t LEADERS_Click(LeadersState *s, int32_t x, int32_t y, int32_t y0);
// One row's texts: name, club and the four visible categories' figures ("-" for an empty place).
struct LeaderRow {
    char name[32];
    char club[32];
    char figures[LEADERS_SHOWN][12];
};
void LEADERS_BuildRow(const LeadersState &s, int32_t row, LeaderRow *out);

void LEADERS_Screen(int32_t slot);
// The state of the screen's current or last visit.
const LeadersState &LEADERS_Visit();
