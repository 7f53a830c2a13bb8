/*
 * Shows a club's statistics as a scrolling table of 25 roster slots by 45 columns, reached from a
 * grid of clubs or directly for a club already set. STATINFO_Start picks the first page, and
 * STATINFO_BuildTable formats every cell once and can sort the rows, so that scrolling only moves
 * a window over finished text. Buttons and clicks change one StatInfoState and return an action;
 * STATINFO_Screen carries out that action, keeps the menu strip and the scroll bars in step with
 * the state, and repaints when redraw is set. Hit tests and drawing share the same y0 and cell
 * sizes and have to change together.
 */
#include "game/screens/statinfo.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/screens/fittext.h"
#include "game/screens/scoutview.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Each entry pairs the number given to STATS_FormatStat with the column's head. A row's value and
// text arrays are indexed by position in this table, not by that number, so reordering entries
// moves whole columns together.
const StatInfoColumn gStatInfoColumns[STATINFO_COLUMNS] = {
    {61, "Pos"},   {66, "Bats:"}, {67, "Throw:"}, {1, "G"},   {0, "BA"},     {19, "BALHP"},
    {20, "BARHP"}, {13, "OBP"},   {14, "SLG"},    {8, "R"},   {9, "H"},      {6, "2B"},
    {7, "3B"},     {3, "HR"},     {15, "TB"},     {4, "RBI"}, {2, "AB"},     {26, "Sac F"},
    {27, "Sac B"}, {16, "BoB"},   {25, "WALKS"},  {18, "SO"}, {10, "SB"},    {11, "CS"},
    {12, "SB%"},   {57, "E"},     {22, "PO"},     {58, "A"},  {21, "BARSP"}, {48, "GPIT"},
    {49, "CG"},    {50, "SHUT"},  {41, "PBoB"},   {31, "W"},  {32, "L"},     {37, "SV"},
    {38, "BSV"},   {51, "QS"},    {33, "PCT"},    {36, "IP"}, {45, "H/9"},   {53, "HR VS"},
    {54, "HBP"},   {39, "K"},     {34, "ERA"},
};

namespace {
constexpr int32_t kFirstX = 86, kColumnStep = 32;
// A column's text ends a few units before the next column's head and text begin ("Throw:" beside
// "G", "SWITCH" beside "RIGHT"): wider texts take the smaller face, then are cut.
constexpr int32_t kColumnText = kColumnStep - 5;
constexpr int32_t kLastTop = STATINFO_ROWS - STATINFO_ROWSSHOWN;               // 17
constexpr int32_t kLastFirstColumn = STATINFO_COLUMNS - STATINFO_COLUMNSSHOWN; // 38
// MENU_MapChoice's answer for a place that holds no club. It has to be tested before the result is
// used as a club number.
constexpr int32_t kNoTeam = 1000;
constexpr int32_t kArchive = 28; // zstats.big
} // namespace

void STATINFO_BuildRow(int32_t team, int32_t slot, int32_t stock, StatInfoRow *out) {
    // Clearing first leaves an empty slot with empty strings for its name, uniform and cells, so
    // the drawing code needs no special case.
    std::memset(out, 0, sizeof *out);
    out->slot = slot;
    if (ROSTER_GetSlotPlayerId(team, slot) < 0) {
        out->slot = -1;
        // The values still need filling for an empty slot, because the sort reads a value from all
        // 25 rows.
        for (int32_t c = 0; c < STATINFO_COLUMNS; ++c)
            out->value[c] = STATINFO_EMPTYVALUE;
        return;
    }
    char raw[32];
    ROSTER_GetPlayerName(team, slot, raw);
    // The terminator is forced before the name is treated as a string. Capitals come before the
    // fitting, so the width is judged on the letters that are shown.
    raw[31] = 0;
    TEXT_UpperInPlace(raw);
    TEXT_FitName(out->name, raw, 30);
    PlayerInfo info;
    BattingStatRecord batting;
    PitchingStatRecord pitching;
    ROSTER_GetPlayerInfo(team, slot, &info);
    ROSTER_GetBattingStats(team, slot, &batting, stock);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    // The pitching record is filled for pitchers only; everyone else passes a null pointer below,
    // so the unset record is not read.
    if (pitcher) ROSTER_GetPitchingStats(team, slot, &pitching, stock);
    std::snprintf(out->uniform, sizeof out->uniform, "%i", int(INFO_Uniform(info)));
    for (int32_t c = 0; c < STATINFO_COLUMNS; ++c) {
        char text[32];
        STATS_FormatStat(text, gStatInfoColumns[c].stat, &batting, pitcher ? &pitching : nullptr,
                         &info, &out->value[c], SPLIT_ALL);
        // Text for the screen and value for the sort come from the same call, so they describe the
        // same figure. The text is cut to 10 characters.
        std::snprintf(out->text[c], STATINFO_TEXT, "%.10s", text);
    }
}

void STATINFO_BuildTable(StatInfoState *s, int32_t sort) {
    StatInfoTable &t = s->table;
    std::snprintf(t.club, sizeof t.club, "%s", s->club >= 0 ? FE_ClubName(s->club) : "");
    // Always rebuilt in slot order first, so a sort starts from the roster's order and not from
    // the previous sort's.
    for (int32_t slot = 0; slot < STATINFO_ROWS; ++slot)
        STATINFO_BuildRow(s->club, slot, s->stock, &t.rows[slot]);
    // Remembered so that STATINFO_ToggleFigures can rebuild the table the same way.
    s->sorted = sort;
    if (!sort) return;
    // The marked column counts from the left of the window: firstColumn 10 and column 3 mean table
    // column 13.
    const int32_t column = s->firstColumn + s->column;
    int32_t values[STATINFO_ROWS], places[STATINFO_ROWS];
    for (int32_t i = 0; i < STATINFO_ROWS; ++i) {
        // A value of 250 becomes 9750 and 400 becomes 9600, so the lower average gets the higher
        // sort value.
        int32_t v = t.rows[i].value[column];
        // Lower is better: an ERA above 0 turns round; a non-pitcher's -1 stays last.
        if (gStatInfoColumns[column].stat == STAT_ERA && v > 0) v = 10000 - v;
        values[i] = v;
        places[i] = i;
    }
    STATS_SortIndex(STATINFO_ROWS, values, places);
    // The rows in their places (a work copy of the table's 25 rows).
    static StatInfoRow sorted[STATINFO_ROWS];
    for (int32_t i = 0; i < STATINFO_ROWS; ++i)
        sorted[places[i]] = t.rows[i];
    std::memcpy(t.rows, sorted, sizeof sorted);
}

void STATINFO_Start(StatInfoState *s, int32_t pendingCode) {
    std::memset(s, 0, sizeof *s);
    // Club -1 marks that none is chosen; the table is built only once a club has been set.
    s->club = -1;
    s->page = STATINFO_GRID;
    s->startedOnGrid = 1;
    s->mode = STATINFO_ROWMODE;
    if (pendingCode == 69 || pendingCode == 70) {
        // Code 69 takes the club from the first set-up word, 70 from the second. A number outside
        // the clubs is ignored and the visit starts on the grid.
        const int32_t club = gFrontSetup.words[pendingCode == 69 ? 0 : 1];
        if (club >= 0 && club < FE_CLUBS) {
            s->club = club;
            s->page = STATINFO_TABLE;
            // Decides what back does in the table: return to the grid, or leave the screen.
            s->startedOnGrid = 0;
        }
    }
    s->stock = gFrontSetup.words[2] == 0 ? 1 : 0;
    s->redraw = 1;
}

void STATINFO_ToggleFigures(StatInfoState *s) {
    s->stock = s->stock ? 0 : 1;
    // The other set of figures needs new cells throughout. If the table was sorted it is sorted
    // again, by the column marked now.
    STATINFO_BuildTable(s, s->sorted);
    s->redraw = 1;
}

namespace {

int32_t gridbutton(StatInfoState *s, int32_t word) {
    // The cursor is division x 5 + place, 0..29: cursor 13 is division 2, place 3.
    int32_t division = s->gridCursor / 5, place = s->gridCursor % 5;
    switch (word) {
    // Adding 5 steps back by one modulo 6 without going negative: division 0 goes to 5. Places
    // within a division stop at the ends instead.
    case FEBTN_LEFT: division = (division + 5) % 6; break;
    case FEBTN_RIGHT: division = (division + 1) % 6; break;
    case FEBTN_UP: place = std::max(place - 1, 0); break;
    case FEBTN_DOWN: place = std::min(place + 1, 4); break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2: {
        const int32_t club = MENU_MapChoice(division, place);
        // A place without a club (the expansion clubs' in a season) cannot be chosen.
        if (club == kNoTeam) {
            FE_Sound(FESOUND_CANCEL);
            return STATINFO_NONE;
        }
        s->club = club;
        s->page = STATINFO_TABLE;
        // A new club starts at the top left; the row or column mode is left as it was.
        s->top = s->row = s->firstColumn = s->column = 0;
        STATINFO_BuildTable(s, 0);
        s->redraw = 1;
        return STATINFO_NONE;
    }
    case FEBTN_BACK:
        s->club = -1;
        s->page = STATINFO_LEAVE;
        return STATINFO_EXIT;
    default: return STATINFO_NONE;
    }
    s->gridCursor = division * 5 + place;
    s->redraw = 1;
    return STATINFO_NONE;
}

} // namespace

int32_t STATINFO_Button(StatInfoState *s, int32_t word) {
    if (s->page == STATINFO_GRID) return gridbutton(s, word);
    if (s->page != STATINFO_TABLE) return STATINFO_NONE;
    // Set in advance for all the table's keys; the default case clears it for words that mean
    // nothing here.
    s->redraw = 1;
    switch (word) {
    case FEBTN_RIGHT:
        // Left and right act in column mode only, up and down in row mode only; STATINFO_Button's
        // FEBTN_ACCEPT2 case switches between them.
        if (s->mode != STATINFO_COLUMNMODE) return STATINFO_NONE;
        if (s->column < STATINFO_COLUMNSSHOWN - 1)
            ++s->column;
        else if (s->firstColumn < kLastFirstColumn)
            ++s->firstColumn;
        return STATINFO_NONE;
    case FEBTN_LEFT:
        if (s->mode != STATINFO_COLUMNMODE) return STATINFO_NONE;
        if (s->column > 0)
            --s->column;
        else if (s->firstColumn > 0)
            --s->firstColumn;
        return STATINFO_NONE;
    case FEBTN_DOWN:
        if (s->mode != STATINFO_ROWMODE) return STATINFO_NONE;
        // The mark moves down the window first, then the window moves over the table. At top 17
        // with the mark on the last of 8 lines it stands on row 24, the last one.
        if (s->row < STATINFO_ROWSSHOWN - 1)
            ++s->row;
        else if (s->top < kLastTop)
            ++s->top;
        return STATINFO_NONE;
    case FEBTN_UP:
        if (s->mode != STATINFO_ROWMODE) return STATINFO_NONE;
        if (s->row > 0)
            --s->row;
        else if (s->top > 0)
            --s->top;
        return STATINFO_NONE;
    case FEBTN_ACCEPT:
        // Accept depends on the mode: it sorts by the marked column, or asks for the marked
        // player's scouting view. An empty slot gives no action.
        if (s->mode == STATINFO_COLUMNMODE) {
            STATINFO_BuildTable(s, 1);
            return STATINFO_NONE;
        }
        return s->table.rows[s->top + s->row].slot >= 0 ? STATINFO_SCOUT : STATINFO_NONE;
    case FEBTN_ACCEPT2:
        s->mode = s->mode == STATINFO_ROWMODE ? STATINFO_COLUMNMODE : STATINFO_ROWMODE;
        return STATINFO_NONE;
    case FEBTN_EXTRA2: STATINFO_ToggleFigures(s); return STATINFO_NONE;
    case FEBTN_BACK:
        s->page = s->startedOnGrid ? STATINFO_GRID : STATINFO_LEAVE;
        return s->startedOnGrid ? STATINFO_NONE : STATINFO_EXIT;
    default: s->redraw = 0; return STATINFO_NONE;
    }
}

int32_t STATINFO_Click(StatInfoState *s, int32_t x, int32_t y, int32_t y0) {
    if (s->page == STATINFO_GRID) {
        for (int32_t division = 0; division < 6; ++division) {
            // These offsets repeat drawgrid's: 23 units below the division's corner begin five
            // lines of 11 units each.
            const int32_t left = 8 + (division % 3) * 104, top = y0 + 2 + (division / 3) * 80 + 23;
            if (x < left || x >= left + 100 || y < top || y >= top + 55) continue;
            // Each line is 10 units of box and 1 of gap. At 23 units down, 23 / 11 gives place 2;
            // at 21 the remainder is 10, the gap, and nothing happens.
            if ((y - top) % 11 >= 10) return STATINFO_NONE;
            s->gridCursor = division * 5 + (y - top) / 11;
            // Goes through the accept button, so a place without a club is refused for clicks just
            // as for keys.
            return STATINFO_Button(s, FEBTN_ACCEPT);
        }
        return STATINFO_NONE;
    }
    if (s->page != STATINFO_TABLE) return STATINFO_NONE;
    if (y >= y0 + 16 && y < y0 + 29) {
        for (int32_t c = 0; c < STATINFO_COLUMNSSHOWN; ++c) {
            // The heads are 30 wide at a step of 32: x 150 falls in 149..178, which is column 2. A
            // click marks the column and sorts by it at once.
            const int32_t left = kFirstX + kColumnStep * c - 1;
            if (x < left || x >= left + kColumnStep - 2) continue;
            s->mode = STATINFO_COLUMNMODE;
            s->column = c;
            STATINFO_BuildTable(s, 1);
            s->redraw = 1;
        }
        return STATINFO_NONE;
    }
    for (int32_t r = 0; r < STATINFO_ROWSSHOWN; ++r) {
        const int32_t top = y0 + 34 + 16 * r - 2;
        // Only marks the line; r counts within the window, so top is not involved. Opening the
        // player takes accept or the menu's item.
        if (x >= 4 && x < 316 && y >= top && y < top + 14) {
            s->mode = STATINFO_ROWMODE;
            s->row = r;
            s->redraw = 1;
        }
    }
    return STATINFO_NONE;
}

namespace {

constexpr uint32_t kWhite = 0xFFFF, kGrey = 0x94B2, kYellow = 0xFFE0, kPanel = 0x1A83,
                   kStripe = 0x2B25, kHead = 0x0010, kDisabled = 0x4208;

// Both pages go into the middle window, where they stay until they change.
int32_t beginpage() {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, 0);
    // This value has to match y0 in STATINFO_Screen, which the clicks and the scroll bars are
    // placed by.
    return top + 2;
}

void drawgrid(const StatInfoState &s) {
    const int32_t y0 = beginpage();
    for (int32_t division = 0; division < 6; ++division) {
        const int32_t x = 8 + (division % 3) * 104, y = y0 + 2 + (division / 3) * 80;
        // The division's name without the league's: the league heads each row of three.
        const char *name = FE_DivisionName(division);
        // The last word is kept; a name without a space is printed whole.
        const char *space = std::strrchr(name, ' ');
        if (division % 3 == 0) FETEXT_PrintColour(x, y, FE_LeagueName(division / 3), kWhite);
        FETEXT_PrintColour(x, y + 11, space ? space + 1 : name, kYellow);
        for (int32_t place = 0; place < 5; ++place) {
            const int32_t club = MENU_MapChoice(division, place);
            const bool focus = s.gridCursor == division * 5 + place;
            FEDRAW_FillRect(x, y + 23 + 11 * place, 100, 10, focus ? kYellow : kPanel);
            // The test for an empty place comes before FE_Club, so the 1000 is not looked up as a
            // club.
            const char *nickname = club == kNoTeam ? "" : FE_Club(club).nickname;
            FETEXT_PrintColour(x + 2, y + 23 + 11 * place, nickname,
                               focus             ? 0
                               : club == kNoTeam ? kDisabled
                                                 : kWhite);
        }
    }
    FEMENU_EndDraw();
}

// The two scroll bars: the rows' right of the rows, the columns' right of the title.
constexpr int32_t kRowBarX = 306, kRowsTop = 32, kColumnBarX = 180, kColumnBarY = 3;

void drawtable(const StatInfoState &s, const Slider &rows, const Slider &columns) {
    const int32_t y0 = beginpage();
    STATINFO_DrawColumns(s, y0);
    // The bars are painted into the same window as the table, so a bar that moves shows only after
    // a redraw of the page.
    FESLIDER_Draw(&rows);
    FESLIDER_Draw(&columns);
    FEMENU_EndDraw();
}

// What outside tools read to check the table against the league: the club, the figures, and
// the chosen row's player with every column's label and text.
void tracetable(const StatInfoState &s) {
    if (plat::frontendtrace() <= 0) return;
    const plat::TraceLine line;
    const StatInfoRow &row = s.table.rows[s.top + s.row];
    std::printf("front end: statistics club %d stock %d mode %d slot %d id %d ", int(s.club),
                int(s.stock), int(s.mode), int(row.slot),
                int(row.slot >= 0 ? ROSTER_GetSlotPlayerId(s.club, row.slot) : -1));
    for (int32_t c = 0; c < STATINFO_COLUMNS; ++c)
        std::printf("|%s=%s", gStatInfoColumns[c].label, row.text[c]);
    std::printf("|\n");
    std::fflush(stdout);
}

int32_t menukey(const StatInfoState &s) {
    // The strip depends on the page and, in the table, on the figures in use; STATINFO_Screen
    // compares this key to notice a change.
    return s.page == STATINFO_TABLE ? (s.stock ? 213 : 212) : 211;
}

} // namespace

namespace {
// Lives outside the screen function so that STATINFO_Visit can hand it out; each entry wipes it
// through STATINFO_Start.
StatInfoState gVisit;
} // namespace

const StatInfoState &STATINFO_Visit() {
    return gVisit;
}

void STATINFO_Screen(int32_t) {
    StatInfoState &s = gVisit;
    // The pending command is read before FEMENU_ClearActive, because its code decides the club and
    // the first page.
    STATINFO_Start(&s, FEMENU_PendingCommand());
    FEMENU_ClearActive(); // the item that led here is spent
    if (s.page == STATINFO_TABLE) STATINFO_BuildTable(&s, 0);
    FEART_OpenScreenArchive(kArchive);
    FESCREEN_Enter(FEART_ScreenArchive());
    int32_t key = menukey(s);
    FEMENU_Setup(key, 1);
    FE_Sound(FESOUND_ENTER);
    const int32_t y0 = FESCREEN_BandRows() / 2 + 2;
    Slider rows, columns;
    FESLIDER_Init(&rows, kRowBarX, y0 + kRowsTop, 16 * STATINFO_ROWSSHOWN, kHead, kYellow, kLastTop,
                  0);
    FESLIDER_Init(&columns, kColumnBarX, y0 + kColumnBarY, 120, kHead, kYellow, kLastFirstColumn,
                  1);
    FEWIDGET_Enable(&rows);
    FEWIDGET_Enable(&columns);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);

    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        int32_t action = STATINFO_NONE;
        // Both codes flip the figures, and neither names a particular set. These menu results are
        // handled before the test for page input, so they do not depend on it.
        if (s.page == STATINFO_TABLE && (m.result == 49 || m.result == 50))
            STATINFO_ToggleFigures(&s);
        if (s.page == STATINFO_TABLE && m.result == 41 && s.table.rows[s.top + s.row].slot >= 0)
            action = STATINFO_SCOUT;
        if (FEMODAL_TakesInput(m)) {
            const int32_t word = FEPAD_GetButtons(input);
            int32_t value;
            // One source per pass, the bars first: the rows' hit area reaches x 315 and covers the
            // bar at 306, so a click there must not also mark a row.
            if (s.page == STATINFO_TABLE && FESLIDER_Update(&rows, input, &value)) {
                // The mark keeps its line in the window, so scrolling by the bar changes which
                // player is marked. At most this is row 17 + 7 = 24.
                s.top = std::clamp(value, 0, kLastTop);
                s.redraw = 1;
            } else if (s.page == STATINFO_TABLE && FESLIDER_Update(&columns, input, &value)) {
                s.firstColumn = std::clamp(value, 0, kLastFirstColumn);
                s.redraw = 1;
            } else if (input->clickFlag) {
                int32_t x, y;
                FEPAD_TakeClick(input, &x, &y);
                action = STATINFO_Click(&s, x / 2, y / 2, y0);
            } else if (word) {
                action = STATINFO_Button(&s, word);
            }
        }
        if (action == STATINFO_SCOUT) {
            // Passes the slot stored in the row and not the row's index, since a sort moves the
            // rows away from slot order.
            SCOUT_Open(s.club, s.table.rows[s.top + s.row].slot, s.stock, 1);
            s.redraw = 1;
        } else if (action == STATINFO_EXIT) {
            FE_Sound(FESOUND_BACK);
            FESCREEN_Back();
            m.exitCounter = FE_EXITSTEPS;
        }
        // Checked after the actions, so a change of page or figures made in this pass gets its
        // strip at once.
        if (menukey(s) != key) {
            key = menukey(s);
            FEMENU_Setup(key, 1);
        }
    };
    h.draw = [&](FEModal &) {
        if (s.redraw) {
            // Keys, or a new club, may have moved the window without the bars; they are brought
            // level before the page is drawn.
            if (rows.value != s.top) FESLIDER_SetPos(&rows, s.top);
            if (columns.value != s.firstColumn) FESLIDER_SetPos(&columns, s.firstColumn);
            if (s.page == STATINFO_GRID)
                drawgrid(s);
            else if (s.page == STATINFO_TABLE) {
                drawtable(s, rows, columns);
                tracetable(s);
            }
            s.redraw = 0;
        }
    };
    FESCREEN_RunModal(m, h);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}

void STATINFO_DrawColumns(const StatInfoState &s, int32_t y0) {
    // The table's own face, whatever the strip or the page before it chose.
    FETEXT_SelectCommonFont(1);
    char title[64];
    std::snprintf(title, sizeof title, "%s  %s", s.table.club, s.stock ? "'96" : "STATS");
    FETEXT_PrintColour(6, y0 + 2, title, kWhite);
    for (int32_t c = 0; c < STATINFO_COLUMNSSHOWN; ++c) {
        const int32_t x = kFirstX + kColumnStep * c;
        const bool chosen = c == s.column && s.mode == STATINFO_COLUMNMODE;
        // Leaves 2 of the 32 units as a gap between heads. The mark appears only in column mode,
        // as the row's does only in row mode, so one of the two is lit.
        FEDRAW_FillRect(x - 1, y0 + 16, kColumnStep - 2, 13, chosen ? kYellow : kHead);
        FITTEXT_Print(x, y0 + 18, gStatInfoColumns[s.firstColumn + c].label, chosen ? 0 : kWhite,
                      kColumnText);
    }
    for (int32_t r = 0; r < STATINFO_ROWSSHOWN; ++r) {
        const StatInfoRow &row = s.table.rows[s.top + r];
        const int32_t y = y0 + 34 + 16 * r;
        const bool chosen = r == s.row && s.mode == STATINFO_ROWMODE;
        // The line ends at x 304, just short of the row bar at 306. Unmarked lines alternate
        // between two shades by their place in the window, so the stripes stand still while the
        // table scrolls.
        FEDRAW_FillRect(4, y - 2, 300, 14, chosen ? kHead : (r & 1) ? kStripe : kPanel);
        FETEXT_PrintColour(6, y, row.uniform, kGrey);
        FETEXT_PrintColour(22, y, row.name, chosen ? kYellow : kWhite);
        for (int32_t c = 0; c < STATINFO_COLUMNSSHOWN; ++c)
            FITTEXT_Print(kFirstX + kColumnStep * c, y, row.text[s.firstColumn + c], kWhite,
                          kColumnText);
    }
}
