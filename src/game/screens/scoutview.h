// The scouting view: a full-screen view a statistics screen opens over itself to look through
// one club's players one at a time: picture, personal data, statistics by split, a hit chart on
// a field picture, match-ups and the written report from zsreport.txt.
//
// The caller reserves a ScoutView (by sizeof) and hands it over; the view keeps its state, the
// report lines of all 25 roster slots (cut once per opening) and a cache of 25 pictures in it.
//
// zsreport.txt: texts separated by NUL bytes; report n (1..875) is the text after the n-th NUL,
// up to the next NUL or the file's end. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct shape;

constexpr int32_t SCOUT_SLOTS = 25;
constexpr int32_t SCOUT_LINES = 9;      // lines kept per player
constexpr int32_t SCOUT_LINESHOWN = 7;  // lines drawn
constexpr int32_t SCOUT_LINEBYTES = 97; // one stored line
constexpr int32_t SCOUT_LINECHARS = 45; // characters on a line
constexpr int32_t SCOUT_REPORTS = 875;
constexpr int32_t SCOUT_BATTERROWS = 25, SCOUT_PITCHERROWS = 40;
constexpr const char SCOUT_FILE[] = "zsreport.txt";
constexpr const char SCOUT_NOREPORT[] = "No Scouting Report Available.";
constexpr const char SCOUT_NORECORD[] = "Record not available.";

// Tabs, in the order of their menu items (41 report, 46 match-ups, 47 statistics, 48 chart).
enum : int32_t {
    SCOUT_TABSTATS = 0,
    SCOUT_TABCHART = 1,
    SCOUT_TABMATCHUPS = 2,
    SCOUT_TABREPORT = 3
};
// Batted-ball kinds of the hit chart.
enum : int32_t { SCOUT_ALL = 0, SCOUT_FLY = 1, SCOUT_GROUND = 2, SCOUT_LINE = 3 };

struct ScoutView {
    int32_t colourSet, panelWidth, callerValues[2], later[3];
    int32_t layout[9];
    void *fieldBank;
    const shape *field;
    int32_t fieldWidth, fieldHeight; // display pixels
    int32_t kind, rowSet;            // from the game mode
    int32_t team, slot, firstRow, flagWord, browsing, rows, split, chartKind, position;
    int32_t stock; // last season's stock figures
    int32_t tab;
    void *pictures[SCOUT_SLOTS];
    const shape *pictureShapes[SCOUT_SLOTS];
    char lines[SCOUT_SLOTS][SCOUT_LINES][SCOUT_LINEBYTES];
    int32_t lineCount[SCOUT_SLOTS];
    char percent[3][8];
    int32_t count; // the team's players
    // What the header shows of the current player.
    char name[32];
    char personal[6][32];
    // The match-ups: names of the opponents he did best (0) and worst (1) against.
    char matchUps[2][5][32];
    int32_t matchUpCount[2];
    int32_t changed;
};

// Clears the view and stores the caller's layout words.
void SCOUT_Init(ScoutView *v, int32_t colourSet, int32_t panelWidth, int32_t value0,
                int32_t value1);
void SCOUT_SetLayout(ScoutView *v, const int32_t words[9]);
// The club and its first player; browsing enables next, previous and the player slider.
void SCOUT_SetPlayer(ScoutView *v, int32_t slot, int32_t team, int32_t stock, int32_t browsing);
// Runs the view until the player leaves it; the caller's menu and header picture come back.
void SCOUT_ShowReport(ScoutView *v);

// The text of report n in a file image: 1 and the text and its length, else 0 (n outside
// 1..875, or fewer than n NUL bytes in the file). The search never passes the file's end.
int32_t SCOUT_FindReportText(const uint8_t *file, size_t size, int32_t n, const char **text,
                             size_t *length);
// Where a line of text (length bytes) ends: the whole rest when shorter than 45 characters, else
// after the last space within the first 45, else (one word of 45 or more) at 45.
size_t SCOUT_WrapPoint(const char *text, size_t length);
// Cuts a text into at most nine lines of the slot.
void SCOUT_CutLines(ScoutView *v, int32_t slot, const char *text, size_t length);
// The report of a player code in a file image (null: no file): the text to cut.
void SCOUT_ReportFor(int32_t code, int32_t created, const uint8_t *file, size_t size,
                     const char **text, size_t *length);
// Reads zsreport.txt and cuts the reports of the team's 25 roster slots.
void SCOUT_LoadReports(ScoutView *v);
// Loads the picture of a roster slot; when memory runs short, frees the cached picture farthest
// round the ring and tries once more. 1 when the slot has a picture.
int32_t SCOUT_LoadPicture(ScoutView *v, int32_t slot);
void SCOUT_FreePictures(ScoutView *v);
// The loader the cache calls (PICT_LoadPlayer's form); tests put their own in.
using ScoutPictureLoader = int32_t (*)(void **bank, const shape **picture, int32_t team,
                                       int32_t slot, int32_t *kind);
using ScoutPictureFree = void (*)(void **bank);
// Null for either puts the picture module's own back.
void SCOUT_SetPictureLoader(ScoutPictureLoader loader, ScoutPictureFree release);

// The three counts (left, centre, right) of a batted-ball kind in a split from the record's
// chart counters; the split less the copy never goes below 0.
struct BattingStatRecord;
void SCOUT_HitDirections(const BattingStatRecord &record, int32_t kind, int32_t split,
                         int32_t counts[3]);
// Percentages of three counts: count x 100 / total, the remainder to the largest (the earlier on
// a tie); all 0 without a total.
void SCOUT_HitPercentages(const int32_t counts[3], int32_t out[3]);
// Name, personal data, rows and percentages of the current player.
void SCOUT_PreparePlayer(ScoutView *v);
// The current player's match-up lists from his stock record: each nonzero opponent code that
// the league finds gives its player's name; a created player has none.
void SCOUT_PrepareMatchUps(ScoutView *v);
// Steps to the next (+1) or previous (-1) player, wrapping round the count.
void SCOUT_Step(ScoutView *v, int32_t step);
// A click at (x, y) (half-resolution) on the view drawn from y0 (below the header panel): a
// split's or a batted-ball kind's label chooses it. 1 when something changed.
int32_t SCOUT_Click(ScoutView *v, int32_t x, int32_t y, int32_t y0);
// The statistic number of a grid row for a pitcher or a batter (-1 past the rows).
int32_t SCOUT_RowStat(int32_t pitcher, int32_t row);
const char *SCOUT_RowLabel(int32_t pitcher, int32_t row);

// What a screen calls: reserves the view, shows the club from a roster slot and releases it.
// The view's drawing, into the middle window (half-resolution coordinates), from top (just
// below the header band): the backdrop, the header panel (the player's picture, name, club,
// personal lines) and the shown tab's name; the split tabs (TOTAL, VSLHP, VSRHP, and MORE on a
// pitcher's statistics); the page from y0: the statistics grid (sixteen rows on stripes), the hit
// chart (the field, the three directions' shares, the four kinds), the two match-up lists, the
// report's lines on count stripes.
void SCOUT_DrawTabFrames(const ScoutView &v, int32_t top);
void SCOUT_DrawHeader(const ScoutView &v, int32_t y0);
void SCOUT_DrawSplitTabs(const ScoutView &v, int32_t y);
void SCOUT_DrawStatGrid(const ScoutView &v, int32_t y0);
void SCOUT_DrawHitChart(const ScoutView &v, int32_t y0);
void SCOUT_DrawStripes(int32_t y, int32_t count);
// The two match-up lists from y0: twelve rows of SCOUT_MATCHUPROW units (a heading and five
// names each), in the boxes' smaller face.
constexpr int32_t SCOUT_MATCHUPROW = 9;
void SCOUT_DrawMatchUps(const ScoutView &v, int32_t y0);
void SCOUT_DrawReportText(const ScoutView &v, int32_t y0);

// Shows the scouting view of a club's player in the caller's ScoutView (cleared first): stock
// chooses last season's stock figures, browsing lets the player step through the club.
void SCOUT_OpenIn(ScoutView *v, int32_t team, int32_t slot, int32_t stock, int32_t browsing);
// The same in a ScoutView of its own, reserved while it shows (nothing without memory).
void SCOUT_Open(int32_t team, int32_t slot, int32_t stock, int32_t browsing);
