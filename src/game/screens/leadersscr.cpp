/*
 * Ranks the players of the chosen clubs by one statistic, keeps the best thirty and shows eight of
 * them beside four statistics. Keys, clicks and menu codes change a LeadersState; when a handler
 * answers 1 the screen refills gLeaderTeams and gLeaderSlots, and the redraw flag makes the draw
 * handler rebuild the visible rows from them. The list keeps only team and slot, so names and
 * figures are read from the rosters at each drawing. Stepping the column with the left and right
 * buttons does not sort: the order stays that of the category last collected.
 */
#include "game/screens/leadersscr.h"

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
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The order here is the order across the page. first + column indexes the table, so the last
// window, first 16, shows entries 16 to 19 (K, IP, CG, SHUT).
const LeaderCategory gLeaderCategories[LEADERS_CATEGORIES] = {
    {0, "BA"},  {3, "HR"},   {4, "RBI"}, {13, "OBP"}, {12, "SB%"}, {10, "SB"},   {6, "2B"},
    {7, "3B"},  {9, "H"},    {8, "R"},   {16, "BoB"}, {15, "TB"},  {34, "ERA"},  {31, "W"},
    {37, "SV"}, {33, "PCT"}, {39, "K"},  {36, "IP"},  {49, "CG"},  {50, "SHUT"},
};

int32_t gLeaderTeams[LEADERS_ROWS];
int32_t gLeaderSlots[LEADERS_ROWS];

namespace {
// The four figure columns start at 150, 192, 234 and 276; the heads, the figures and the click
// test share these values and must move together.
constexpr int32_t kFigureX = 150, kFigureStep = 42;
// The name column runs from kNameX to the club's column, less a gap: two players whose names
// begin alike still read apart.
constexpr int32_t kNameX = 26, kClubX = 100, kNameWidth = kClubX - kNameX - 2;
constexpr int32_t kNoTeam = 1000;
constexpr int32_t kLastFirst = LEADERS_CATEGORIES - LEADERS_SHOWN; // 16
constexpr int32_t kLastTop = LEADERS_ROWS - LEADERS_ROWSSHOWN;     // 22
constexpr int32_t kArchive = 33;
} // namespace

// On a tie the player already listed stays ahead, because only a strictly smaller entry gives way:
// in 40, 35, 35, 20 a new 35 enters at place 3, before the 20. A value equal to the last of a full
// list finds no smaller entry and stays out. place is written only when the answer is 1.
int32_t LEADERS_FindSlot(const int32_t values[LEADERS_ROWS], int32_t value, int32_t *place) {
    if (value < values[LEADERS_ROWS - 1]) return 0;
    for (int32_t i = 0; i < LEADERS_ROWS; ++i)
        if (values[i] < value) {
            *place = i;
            return 1;
        }
    return 0;
}

void LEADERS_CollectTop(int32_t teams[LEADERS_ROWS], int32_t slots[LEADERS_ROWS], int32_t stat,
                        int32_t scope, int32_t stock, int32_t valuesOut[LEADERS_ROWS]) {
    int32_t values[LEADERS_ROWS];
    // The -1 of an empty place also ranks below a figure of 0, so a qualified player with 0 still
    // enters while places are free.
    for (int32_t i = 0; i < LEADERS_ROWS; ++i)
        values[i] = teams[i] = slots[i] = -1;
    // Divisions 0 to 2 make the first league and 3 to 5 the second, so scope 0 walks 0..2, scope 1
    // walks 3..5 and scope 2 walks 0..5.
    const int32_t firstDivision = scope == 1 ? 3 : 0;
    const int32_t lastDivision = scope == 0 ? 2 : 5;
    for (int32_t division = firstDivision; division <= lastDivision; ++division)
        for (int32_t place = 0; place < 5; ++place) {
            const int32_t team = MENU_MapChoice(division, place);
            if (team == kNoTeam || team < 0 || team >= FE_CLUBS) continue;
            for (int32_t slot = 0; slot < kRosterSlots; ++slot) {
                if (ROSTER_GetSlotPlayerId(team, slot) < 0) continue;
                PlayerInfo info;
                BattingStatRecord batting;
                PitchingStatRecord pitching;
                ROSTER_GetPlayerInfo(team, slot, &info);
                ROSTER_GetBattingStats(team, slot, &batting, stock);
                const bool pitcher = INFO_Position(info) == POS_PITCHER;
                // The pitching record is filled for pitchers only; for the others p is null, so
                // the unfilled record is not passed on.
                if (pitcher) ROSTER_GetPitchingStats(team, slot, &pitching, stock);
                const PitchingStatRecord *p = pitcher ? &pitching : nullptr;
                int32_t value;
                char text[32];
                STATS_FormatStat(text, stat, &batting, p, &info, &value, SPLIT_ALL);
                // The list puts the largest value first but the lowest ERA is best, so the value
                // is turned round: 250 becomes 9750 and stands above 300, which becomes 9700.
                if (stat == STAT_ERA && pitcher) value = 10000 - value;
                if (!STATS_Qualifies(team, &info, &batting, p, stock, stat)) continue;
                int32_t at;
                if (!LEADERS_FindSlot(values, value, &at)) continue;
                // Shifting from the bottom up copies each entry before it is overwritten, and the
                // thirtieth drops out. The three arrays move together because one index names the
                // same player in all of them.
                for (int32_t i = LEADERS_ROWS - 1; i > at; --i) {
                    values[i] = values[i - 1];
                    teams[i] = teams[i - 1];
                    slots[i] = slots[i - 1];
                }
                values[at] = value;
                teams[at] = team;
                slots[at] = slot;
            }
        }
    if (valuesOut) std::memcpy(valuesOut, values, sizeof values);
}

int32_t LEADERS_StartStock(int32_t leagueKind, int32_t previousSlot) {
    // Both conditions are needed for this season's figures (0); any other league kind, or an entry
    // from season set-up, starts with the stock figures (1).
    return leagueKind == 1 && previousSlot != FESLOT_SEASONSETUP ? 0 : 1;
}

int32_t LEADERS_Button(LeadersState *s, int32_t word) {
    switch (word) {
    case FEBTN_RIGHT:
        // The selection moves within the four columns first, and the window scrolls only once it
        // stands at the edge: from first 0, column 3, a step right gives first 1, column 3, which
        // selects category 4.
        if (s->column < LEADERS_SHOWN - 1)
            ++s->column;
        else if (s->first < kLastFirst)
            ++s->first;
        s->redraw = 1;
        return 0;
    case FEBTN_LEFT:
        if (s->column > 0)
            --s->column;
        else if (s->first > 0)
            --s->first;
        s->redraw = 1;
        return 0;
    case FEBTN_DOWN:
        // The buttons move the window, not a selected row. At top 22 the page shows places 23 to
        // 30, so a larger top would read past the list.
        s->top = std::min(s->top + 1, kLastTop);
        s->redraw = 1;
        return 0;
    case FEBTN_UP:
        s->top = std::max(s->top - 1, 0);
        s->redraw = 1;
        return 0;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        // The selected head is clicked: collect its category.
        s->redraw = 1;
        return 1;
    // Steps to the next scope by way of the menu's own codes; from scope 2 the remainder is 0,
    // giving 43, the first league again.
    case FEBTN_EXTRA1: return LEADERS_MenuCode(s, 43 + (s->scope + 1) % 3);
    case FEBTN_EXTRA2: return LEADERS_MenuCode(s, 49);
    default: return 0;
    }
}

// Codes 43 to 45 set a scope outright, while 49 and 50 both flip the figures, whichever are shown.
// Any other code, 0 included, leaves the state alone and answers 0.
int32_t LEADERS_MenuCode(LeadersState *s, int32_t code) {
    switch (code) {
    case 43:
    case 44:
    case 45: s->scope = code - 43; break;
    case 49:
    case 50: s->stock = s->stock ? 0 : 1; break;
    default: return 0;
    }
    s->redraw = 1;
    return 1;
}

int32_t LEADERS_Click(LeadersState *s, int32_t x, int32_t y, int32_t y0) {
    // This band is the 14 units of the heads as draw paints them, from y0 + 18; a change to one
    // needs the same change to the other.
    if (y < y0 + 18 || y >= y0 + 32) return 0;
    for (int32_t c = 0; c < LEADERS_SHOWN; ++c) {
        // A head is 40 units wide in a step of 42: column 1 takes x 190 to 229, and a click in the
        // 2-unit gap after it selects nothing.
        const int32_t left = kFigureX + kFigureStep * c - 2;
        if (x >= left && x < left + kFigureStep - 2) {
            s->column = c;
            s->redraw = 1;
            return 1;
        }
    }
    return 0;
}

void LEADERS_BuildRow(const LeadersState &s, int32_t row, LeaderRow *out) {
    const int32_t team = gLeaderTeams[row], slot = gLeaderSlots[row];
    if (team < 0 || slot < 0) {
        std::snprintf(out->name, sizeof out->name, "-");
        std::snprintf(out->club, sizeof out->club, "-");
        for (auto &f : out->figures)
            std::snprintf(f, sizeof f, "-");
        return;
    }
    char raw[32];
    ROSTER_GetPlayerName(team, slot, raw);
    // Ends the name inside the buffer before the calls below read it as a string.
    raw[31] = 0;
    TEXT_UpperInPlace(raw);
    TEXT_FitName(out->name, raw, kNameWidth);
    std::snprintf(out->club, sizeof out->club, "%s", FE_Club(team).abbrev);
    PlayerInfo info;
    BattingStatRecord batting;
    PitchingStatRecord pitching;
    ROSTER_GetPlayerInfo(team, slot, &info);
    ROSTER_GetBattingStats(team, slot, &batting, s.stock);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    if (pitcher) ROSTER_GetPitchingStats(team, slot, &pitching, s.stock);
    for (int32_t c = 0; c < LEADERS_SHOWN; ++c) {
        char text[32];
        int32_t value;
        STATS_FormatStat(text, gLeaderCategories[s.first + c].stat, &batting,
                         pitcher ? &pitching : nullptr, &info, &value, SPLIT_ALL);
        // Ten characters and the terminator fit the 12 bytes of a figure; a longer text is cut.
        std::snprintf(out->figures[c], sizeof out->figures[c], "%.10s", text);
    }
}

namespace {

constexpr uint32_t kWhite = 0xFFFF, kGrey = 0xD69A, kYellow = 0xFFE0, kPanel = 0x1A83,
                   kStripe = 0x2B25, kHead = 0x0010;
// The category is the window's first plus the column: first 10 with column 2 gives entry 12, ERA.
void collect(const LeadersState &s) {
    LEADERS_CollectTop(gLeaderTeams, gLeaderSlots, gLeaderCategories[s.first + s.column].stat,
                       s.scope, s.stock);
}

// The page into the middle window, where it stays until it changes; rows from the band down.
// The rows' scroll bar, right of the rows.
constexpr int32_t kBarX = 306, kRowsTop = 34;

void draw(const LeadersState &s, const Slider &bar) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, 0);
    // LEADERS_Screen computes this same origin for its click test and its scroll bar, so the three
    // must agree.
    const int32_t y0 = top + 2;
    FEDRAW_FillRect(4, y0, 312, 36 + 16 * LEADERS_ROWSSHOWN, kPanel);
    char title[64];
    std::snprintf(title, sizeof title, "LEAGUE LEADERS  %s  %s",
                  s.scope < 2 ? FE_LeagueName(s.scope) : "BOTH LEAGUES", s.stock ? "'96" : "STATS");
    FETEXT_PrintColour(8, y0 + 4, title, kWhite);
    for (int32_t c = 0; c < LEADERS_SHOWN; ++c) {
        const int32_t x = kFigureX + kFigureStep * c;
        FEDRAW_FillRect(x - 2, y0 + 18, kFigureStep - 2, 14, c == s.column ? kYellow : kHead);
        FETEXT_PrintColour(x, y0 + 20, gLeaderCategories[s.first + c].label,
                           c == s.column ? 0 : kWhite);
    }
    for (int32_t r = 0; r < LEADERS_ROWSSHOWN; ++r) {
        const int32_t row = s.top + r, y = y0 + 36 + 16 * r;
        LeaderRow text;
        LEADERS_BuildRow(s, row, &text);
        FEDRAW_FillRect(6, y - 2, 298, 14, (r & 1) ? kStripe : kPanel);
        char number[16];
        std::snprintf(number, sizeof number, "%d.", int(row + 1));
        FETEXT_PrintColour(8, y, number, kGrey);
        FETEXT_PrintColour(kNameX, y, text.name, kWhite);
        FETEXT_PrintColour(kClubX, y, text.club, kGrey);
        for (int32_t c = 0; c < LEADERS_SHOWN; ++c)
            FETEXT_PrintColour(kFigureX + kFigureStep * c, y, text.figures[c],
                               c == s.column ? kYellow : kWhite);
    }
    FESLIDER_Draw(&bar);
    FEMENU_EndDraw();
}

// What outside tools read to check the page against the league: the category, the scope, the
// figures, and every place's player id and figure in the selected column ("-1=-" empty).
void trace(const LeadersState &s) {
    if (plat::frontendtrace() <= 0) return;
    const plat::TraceLine line;
    std::printf("front end: leaders stat %d scope %d stock %d top %d:",
                int(gLeaderCategories[s.first + s.column].stat), int(s.scope), int(s.stock),
                int(s.top));
    // All thirty places are written, not just the eight shown, each through LEADERS_BuildRow so
    // that the figures match the page's.
    for (int32_t row = 0; row < LEADERS_ROWS; ++row) {
        LeaderRow text;
        LEADERS_BuildRow(s, row, &text);
        const int32_t team = gLeaderTeams[row], slot = gLeaderSlots[row];
        std::printf(" %d=%s", int(team >= 0 && slot >= 0 ? ROSTER_GetSlotPlayerId(team, slot) : -1),
                    text.figures[s.column]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The menu depends on which figures are shown, so each change of stock must be followed by
// FEMENU_Setup with the new key.
int32_t menukey(const LeadersState &s) {
    return s.stock ? 210 : 209;
}

} // namespace

namespace {
// Kept outside LEADERS_Screen so that LEADERS_Visit can still read it after the screen has closed;
// each entry resets it.
LeadersState gVisit;
} // namespace

const LeadersState &LEADERS_Visit() {
    return gVisit;
}

void LEADERS_Screen(int32_t) {
    LeadersState &s = gVisit;
    s = LeadersState{};
    s.stock = LEADERS_StartStock(gGameOptions.leagueKind, FESCREEN_GetPrevious());
    FEART_OpenScreenArchive(kArchive);
    FESCREEN_Enter(FEART_ScreenArchive());
    // The league key ("3") and the figures' key ("4") are beyond the six keys that team
    // select's button limit leaves: the limit is lifted while the screen runs.
    FE_Services().unlimitButtons();
    FEMENU_Setup(menukey(s), 1);
    FE_Sound(FESOUND_ENTER);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    // The list arrays are global and may still hold an earlier visit's category, so they are
    // filled before the first drawing.
    collect(s);
    s.redraw = 1;
    Slider bar;
    FESLIDER_Init(&bar, kBarX, FESCREEN_BandRows() / 2 + 2 + kRowsTop, 16 * LEADERS_ROWSSHOWN,
                  kHead, kYellow, LEADERS_ROWS - LEADERS_ROWSSHOWN, 0);
    FEWIDGET_Enable(&bar);

    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        // Menu commands are handled ahead of the input test, so they take effect even in a frame
        // where FEMODAL_TakesInput refuses the buttons.
        if (LEADERS_MenuCode(&s, m.result)) {
            if (m.result == 49 || m.result == 50) FEMENU_Setup(menukey(s), 1);
            collect(s);
        }
        if (FEMODAL_TakesInput(m)) {
            const int32_t word = FEPAD_GetButtons(input);
            // At most one of these is acted on in a frame, in this order: back, the scroll bar, a
            // click, any other button.
            if (word == FEBTN_BACK) {
                FE_Sound(FESOUND_BACK);
                FESCREEN_Back();
                m.exitCounter = FE_EXITSTEPS;
            } else if (int32_t top; FESLIDER_Update(&bar, input, &top)) {
                s.top = std::clamp(top, 0, LEADERS_ROWS - LEADERS_ROWSSHOWN);
                s.redraw = 1;
            } else if (input->clickFlag) {
                int32_t x, y;
                FEPAD_TakeClick(input, &x, &y);
                // Clicks are halved because the page is laid out in half-resolution units.
                if (LEADERS_Click(&s, x / 2, y / 2, FESCREEN_BandRows() / 2 + 2)) collect(s);
            } else if (word) {
                if (word == FEBTN_LEFT || word == FEBTN_RIGHT) FE_Sound(FESOUND_STEP);
                // LEADERS_Button may flip the figures, so the old value is kept to tell whether
                // the menu must be set up again.
                const int32_t stock = s.stock;
                if (LEADERS_Button(&s, word)) collect(s);
                if (stock != s.stock) FEMENU_Setup(menukey(s), 1);
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (s.redraw) {
            // The up and down buttons change top without the bar, so the bar is brought into line
            // before draw paints it.
            if (bar.value != s.top) FESLIDER_SetPos(&bar, s.top);
            draw(s, bar);
            trace(s);
            s.redraw = 0;
        }
    };
    FESCREEN_RunModal(m, h);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
}
