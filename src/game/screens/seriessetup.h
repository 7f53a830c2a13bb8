// The series set-up screen (slot 19): two club panels, each stepped through the clubs in the
// order of one of seven comparison keys, and the series' options (games, innings, designated
// hitter, injuries), before the first versus screen of a stand-alone series.
//
// The rules are functions on a SeriesSetupState, apart from the screen. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t SERIESSETUP_KEYS = 7;
constexpr int32_t SERIESSETUP_OVERALL = 5, SERIESSETUP_ALPHABETICAL = 6;
constexpr int32_t SERIESSETUP_ROWS = 33; // the 32 clubs and all-star teams, and the hidden team
constexpr int32_t SERIESSETUP_GROUPS = 4;
extern const int32_t SERIESSETUP_CHOICES[SERIESSETUP_GROUPS]; // 3, 5, 3, 5
extern const char *const SERIESSETUP_KEYLABELS[SERIESSETUP_KEYS];

struct SeriesSetupState {
    int32_t team[2]; // left (index 0) and right panel
    int32_t key;
    int32_t count; // clubs to step through under the key
    int32_t hidden;
    int32_t places[SERIESSETUP_ROWS][SERIESSETUP_KEYS];
    int32_t panel, row;
    int32_t panelOpen, panelRow;
    int32_t choices[SERIESSETUP_GROUPS];
    int32_t redraw;
};

enum : int32_t {
    SERIESSETUP_STAY = 0,
    SERIESSETUP_PANEL, // the options opened
    SERIESSETUP_START, // the options accepted: the series starts
    SERIESSETUP_NEXT,  // a game file was saved or loaded: on without a new series
    SERIESSETUP_BACK,  // team select
};
struct SeriesSetupResult {
    int32_t sound;
    int32_t action;
};

// Entry: left and right clubs, the hidden option, the options' choices to start from (null: the
// first choices, "7" games, "9" innings, "NORMAL" injuries; the designated hitter is set from
// the options when the panel opens). The comparison table is built here.
void SERIESSETUP_Enter(SeriesSetupState *s, int32_t left, int32_t right, int32_t hidden,
                       const int32_t *choices);
// The club's place under the current key, -1 when it has none.
int32_t SERIESSETUP_Place(const SeriesSetupState &s, int32_t team);
SeriesSetupResult SERIESSETUP_Button(SeriesSetupState *s, int32_t word, int32_t gameFileFlag);
// A panel's slider moved to value: the panel takes the first club placed there under the key
// (none: it keeps its club) and the focus, on the club's row.
void SERIESSETUP_SliderMoved(SeriesSetupState *s, int32_t panel, int32_t value);
// The pointer at (x, y) (display pixels) over the panels' band gives its panel the focus; 1 when
// the focus changed.
int32_t SERIESSETUP_PointerFocus(SeriesSetupState *s, int32_t x, int32_t y);
// The values the choices stand for: games 3/5/7, innings 2c + 1, designated hitter 1/0/-1,
// injuries 4/0/3/2/1.
void SERIESSETUP_Values(const int32_t choices[SERIESSETUP_GROUPS], int32_t *games, int32_t *innings,
                        int32_t *designatedHitter, int32_t *injuries);

void SERIESSETUP_Run(int32_t slot);
