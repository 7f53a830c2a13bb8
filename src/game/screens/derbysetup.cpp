/*
 * Lets the player pick up to five batters for a home run derby, from club lists sorted by season
 * home runs or from each league's leaders. The rules change a plain state and entry list in answer
 * to a button word, a click or a slider, and report start, back or nothing; they ask for a sound
 * and a redraw through fields of the state. The screen function builds the leaders, loads the list
 * and art, then runs a loop that feeds input to the rules and repaints when asked. The entry list
 * is global and outlives the visit, as do the tab and club last shown. Going forward packs the
 * entries and hands them to the game set-up.
 */
#include "game/screens/derbysetup.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fescreen.h"
#include "game/league/gameday.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"
#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

DerbyEntryList gDerbyEntries{};

namespace {

constexpr int32_t kTeamsPerLeague = 15;
constexpr int32_t kClubs = 30;
constexpr int32_t kSlots = 25;
constexpr int32_t kNameWidth = 84;

int32_t seasonhomeruns(int32_t team, int32_t slot) {
    BattingStatRecord rec{};
    ROSTER_GetBattingStats(team, slot, &rec, 0);
    return int32_t(STATS_BattingField(rec, BAT_HOMERUNS));
}

// Reads the name afresh from the roster, so callers pass only a team and slot that hold a player.
// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char may have.
void fitname(char *out, int32_t team, int32_t slot, int32_t width) {
    char name[32] = {};
    ROSTER_GetPlayerName(team, slot, name);
    for (char &c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    TEXT_FitName(out, name, width);
}

// Maps a position to the scale 0 to 65535: position 5 in a range of 20 gives 16383. The
// multiplication comes first, since dividing first would lose the fraction.
int32_t fraction(int32_t value, int32_t range) {
    // A list of five or fewer players has no range: the slider stays at its top.
    return range > 0 ? value * 65535 / range : 0;
}

// Scrolls just far enough to show the cursor. With five rows shown, a cursor moved to 7 under top
// 0 gives top 3. The final clamp keeps the window inside the list, and a list shorter than the
// window stays at top 0.
void followcursor(DerbySetupState *s) {
    if (s->cursor < s->top) s->top = s->cursor;
    if (s->cursor >= s->top + DERBY_LISTROWS) s->top = s->cursor - DERBY_LISTROWS + 1;
    s->top = std::clamp(s->top, 0, std::max(0, s->players - DERBY_LISTROWS));
    s->listFraction = fraction(s->top, s->players - DERBY_LISTROWS);
}

// A club's filled slots by season home runs, most first; returns how many.
int32_t sortbatters(int32_t team, int32_t keys[kSlots], int32_t slots[kSlots]) {
    // The count stays 0 for a team that is not a club, such as the two all-star squads, so such a
    // team gives an empty list and no roster access.
    int32_t n = 0;
    if (team >= 0 && team < kClubs)
        for (int32_t slot = 0; slot < kSlots; ++slot)
            if (ROSTER_GetSlotPlayerId(team, slot) >= 0) {
                keys[n] = seasonhomeruns(team, slot);
                slots[n++] = slot;
            }
    // The slots are carried along with their keys, so that place i in both arrays still speaks of
    // the same batter.
    shellsortpairs(n, keys, slots);
    return n;
}

bool anyentrant(const DerbyEntryList &e) {
    return DERBYSCR_CountEntrants(e) > 0;
}

int32_t firstentrant(const DerbyEntryList &e) {
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
        if (e.present[i]) return i;
    return 0;
}

// The next present entrant from `from` on in direction step, or `from` when there is none.
int32_t stepentrant(const DerbyEntryList &e, int32_t from, int32_t step) {
    // The search stops at either end without wrapping, and places left empty by a removal are
    // jumped over: with 0 and 3 present, a step down from 0 lands on 3.
    for (int32_t i = from + step; i >= 0 && i < DERBY_ENTRANTS; i += step)
        if (e.present[i]) return i;
    return from;
}

void setclub(DerbySetupState *s, const DerbyLeagueLeaders &leaders, int32_t tab, int32_t position) {
    // Tabs wrap round, and adding the count first keeps the remainder from going negative: tab -1
    // becomes 7 and tab 8 becomes 0. The club within the tab is clamped instead. The list must be
    // loaded last, since it is chosen by the tab and position just stored.
    s->tab = (tab + DERBY_TABS) % DERBY_TABS;
    s->position = std::clamp(position, 0, 4);
    s->clubFraction = s->position * 65535 / 4;
    DERBYSCR_LoadList(s, leaders);
}

void enterplayer(DerbySetupState *s, DerbyEntryList *e) {
    // An empty list has no row under the cursor: nothing is entered.
    if (s->cursor < 0 || s->cursor >= s->players) return;
    // The first free place is taken, so a gap left by a removal is filled before later places.
    // With the five places taken the loop runs out and the state is unchanged.
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i) {
        if (e->present[i]) continue;
        e->team[i] = uint8_t(s->rowTeam[s->cursor]);
        e->slot[i] = uint8_t(s->rowSlot[s->cursor]);
        e->present[i] = 1;
        s->entrant = firstentrant(*e);
        s->redraw = 1;
        return;
    }
}

// Empties the place without moving the others up; the gap remains until it is filled again or the
// entries are packed on leaving.
void removeentrant(DerbySetupState *s, DerbyEntryList *e) {
    const int32_t i = s->entrant;
    if (i < 0 || i >= DERBY_ENTRANTS || !e->present[i]) return;
    e->team[i] = e->slot[i] = e->present[i] = 0;
    // The highlight goes to the nearest entrant below, else the nearest above, else place 0. With
    // 0, 2 and 4 present, removing 2 chooses 4, and removing 4 then chooses 0.
    int32_t next = -1;
    for (int32_t j = i; j < DERBY_ENTRANTS && next < 0; ++j)
        if (e->present[j]) next = j;
    for (int32_t j = i - 1; j >= 0 && next < 0; --j)
        if (e->present[j]) next = j;
    s->entrant = next < 0 ? 0 : next;
    s->redraw = 1;
}

// A derby needs at least one entrant: with none, the cancel sound is asked for and the screen
// stays.
int32_t start(DerbySetupState *s, DerbyEntryList *e) {
    e->count = uint8_t(DERBYSCR_CountEntrants(*e));
    if (e->count == 0) {
        s->lastSound = FESOUND_CANCEL;
        return DERBYSETUP_NONE;
    }
    s->lastSound = FESOUND_LEAVE;
    return DERBYSETUP_START;
}

// The edges themselves do not count, so a box at x 1 and 61 wide takes x from 2 to 61.
// Neighbouring boxes therefore leave a thin line between them that hits neither.
bool inrect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return x > rx && x < rx + rw && y > ry && y < ry + rh;
}

} // namespace

void DERBYSCR_ClearLeagueLeaders(DerbyLeagueLeaders *list) {
    std::memset(list, 0, sizeof *list);
}

// Keeps a league's table sorted, most home runs first, by inserting in place. The table must have
// been cleared before the first insertion, because unused rows are compared like used ones.
void DERBYSCR_InsertLeagueLeader(DerbyLeagueLeaders *list, int32_t league, int32_t team,
                                 int32_t slot, const char *name, int32_t homeRuns) {
    if (league < 0 || league > 1) return;
    DerbyLeaderRow *rows = list->rows[league];
    int32_t i = 0;
    // Equal totals are passed over, so the batter inserted first stays ahead. A batter without a
    // home run passes the cleared rows too, as they hold 0, and is not listed.
    while (i < DERBY_LEADERROWS && rows[i].homeRuns >= homeRuns)
        ++i;
    if (i == DERBY_LEADERROWS) return;
    // Rows from i on move down one and the last one drops out. When i is the last row the size is
    // 0 and nothing moves.
    std::memmove(&rows[i + 1], &rows[i], sizeof rows[0] * size_t(DERBY_LEADERROWS - 1 - i));
    rows[i] = DerbyLeaderRow{};
    rows[i].team = uint32_t(team);
    rows[i].slot = uint32_t(slot);
    std::snprintf(rows[i].name, sizeof rows[i].name, "%s", name ? name : "");
    rows[i].homeRuns = uint8_t(homeRuns);
    // The count stops at the table's size, since an insertion into a full table replaces a row
    // instead of adding one.
    if (list->count[league] < DERBY_LEADERROWS) ++list->count[league];
}

// Goes through the clubs and slots in rising order, which settles ties: of two equal batters in a
// league, the one from the lower team number, then the lower slot, comes first.
void DERBYSCR_BuildLeagueLeaders(DerbyLeagueLeaders *list) {
    DERBYSCR_ClearLeagueLeaders(list);
    for (int32_t team = 0; team < kClubs; ++team)
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            if (ROSTER_GetSlotPlayerId(team, slot) < 0) continue;
            char name[32] = {};
            ROSTER_GetPlayerName(team, slot, name);
            // Teams 0 to 14 go into table 0 and 15 to 29 into table 1. LoadList and the picture
            // loader rely on the same numbering.
            DERBYSCR_InsertLeagueLeader(list, team < kTeamsPerLeague ? 0 : 1, team, slot, name,
                                        seasonhomeruns(team, slot));
        }
}

// Tabs 0 to 2 hold the clubs of league 1 and tabs 4 to 6 those of league 0; tabs 3 and 7 give the
// squad 31 or 30 whatever the position. The lookup is a table because the order on screen is not
// quite numeric: tab 1 starts with 21, then 20. A tab out of range gives 32, which has no batters.
int32_t DERBYSCR_TabTeam(int32_t tab, int32_t position) {
    static const uint8_t kTabs[DERBY_TABS][5] = {
        {15, 16, 17, 18, 19}, {21, 20, 22, 23, 24}, {25, 26, 27, 28, 29}, {31, 31, 31, 31, 31},
        {0, 1, 2, 3, 4},      {5, 6, 7, 8, 9},      {10, 11, 12, 13, 14}, {30, 30, 30, 30, 30},
    };
    if (tab < 0 || tab >= DERBY_TABS) return 32;
    if (position < 0 || position > 4) return 0;
    return kTabs[tab][position];
}

bool DERBYSCR_AllStarTab(int32_t tab) {
    return tab == 3 || tab == 7;
}

// The old entrants survive only when the player comes back from one of the listed screens and the
// last exit asked to keep them. The count is reset either way, because it is worked out anew when
// the derby is started.
void DERBYSCR_EnterEntrants(DerbyEntryList *entries, int32_t previous, int32_t keep) {
    // The credits, reached from the quick-options box, are a visit: back from them the
    // entrants are as the screen left them.
    const bool back =
        previous == 23 || previous == 8 || previous == 34 || previous == FESLOT_CREDITS;
    if (!back || !keep)
        for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
            entries->team[i] = entries->slot[i] = entries->present[i] = 0;
    entries->count = 0;
    entries->outs = DERBY_OUTS;
}

// Fills the row arrays from the leaders or from one club, so the code that moves the cursor and
// enters batters need not know which. In a leaders' list the rows may belong to different clubs,
// so a row's team must be read from rowTeam, not from the tab.
void DERBYSCR_LoadList(DerbySetupState *s, const DerbyLeagueLeaders &leaders) {
    s->players = 0;
    if (DERBYSCR_AllStarTab(s->tab)) {
        // Tab 3 shows the leaders of league 1 and tab 7 those of league 0.
        const int32_t league = s->tab == 3 ? 1 : 0;
        const int32_t n = int32_t(std::min<uint32_t>(leaders.count[league], DERBY_LEADERROWS));
        for (int32_t i = 0; i < n; ++i) {
            const DerbyLeaderRow &r = leaders.rows[league][i];
            s->rowTeam[i] = int32_t(r.team);
            s->rowSlot[i] = int32_t(r.slot);
            s->rowHomeRuns[i] = r.homeRuns;
            PlayerInfo info{};
            ROSTER_GetPlayerInfo(s->rowTeam[i], s->rowSlot[i], &info);
            s->rowPosition[i] = INFO_Position(info);
            fitname(s->rowName[i], s->rowTeam[i], s->rowSlot[i], kNameWidth);
        }
        s->players = n;
    } else {
        const int32_t team = DERBYSCR_TabTeam(s->tab, s->position);
        int32_t keys[kSlots], slots[kSlots];
        const int32_t n = sortbatters(team, keys, slots);
        for (int32_t i = 0; i < n; ++i) {
            s->rowTeam[i] = team;
            s->rowSlot[i] = slots[i];
            s->rowHomeRuns[i] = keys[i];
            PlayerInfo info{};
            ROSTER_GetPlayerInfo(team, slots[i], &info);
            s->rowPosition[i] = INFO_Position(info);
            fitname(s->rowName[i], team, slots[i], kNameWidth);
        }
        s->players = n;
    }
    // A new list brings a new scroll range, taken here every time the club changes.
    s->cursor = s->top = 0;
    followcursor(s);
    s->redraw = 1;
}

// The club slider's way in. An unchanged position is ignored, because loading the list again would
// put the cursor back on the first row.
void DERBYSCR_SetClubPosition(DerbySetupState *s, const DerbyLeagueLeaders &leaders,
                              int32_t position) {
    position = std::clamp(position, 0, 4);
    if (position != s->position) setclub(s, leaders, s->tab, position);
}

// The list slider's way in: the window moves and the cursor is pulled along, the reverse of
// followcursor. With 25 players and top set to 10, a cursor at 3 goes to 10 and one at 20 goes to
// 14.
void DERBYSCR_SetListTop(DerbySetupState *s, int32_t top) {
    if (s->focus == DERBYFOCUS_CLUB) return;
    s->top = std::clamp(top, 0, std::max(0, s->players - DERBY_LISTROWS));
    // The outer maximum matters for an empty list: there the last visible row works out as -1, and
    // a clamp whose upper bound lies below its lower one is undefined.
    s->cursor = std::clamp(s->cursor, s->top,
                           std::max(s->top, std::min(s->players, s->top + DERBY_LISTROWS) - 1));
    s->listFraction = fraction(s->top, s->players - DERBY_LISTROWS);
    s->redraw = 1;
}

// Counts flags rather than trusting the stored count, so it is right while the places still have
// gaps.
int32_t DERBYSCR_CountEntrants(const DerbyEntryList &entries) {
    int32_t n = 0;
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
        n += entries.present[i] != 0;
    return n;
}

// What a button does depends on the focus, which is the club panel, the player list or the
// entrants. ACCEPT2 goes from club to list and then enters the batter; ACTION goes from list to
// club, or removes an entrant; SELECT switches between list and entrants. The sound is cleared
// first, so a word that asks for none leaves the screen silent.
int32_t DERBYSCR_Button(DerbySetupState *s, const DerbyLeagueLeaders &leaders, DerbyEntryList *e,
                        int32_t word) {
    s->lastSound = 0;
    switch (word) {
    case FEBTN_PAGELEFT: setclub(s, leaders, s->tab - 1, s->position); break;
    case FEBTN_PAGERIGHT: setclub(s, leaders, s->tab + 1, s->position); break;
    case FEBTN_LEFT:
    case FEBTN_RIGHT: {
        // Left and right stop at the first and last club of the tab, whereas the page buttons
        // wrap. At the stop nothing is loaded again, so the cursor keeps its row.
        const int32_t position = std::clamp(s->position + (word == FEBTN_LEFT ? -1 : 1), 0, 4);
        if (position != s->position) setclub(s, leaders, s->tab, position);
        break;
    }
    case FEBTN_UP:
    case FEBTN_DOWN:
        if (s->focus == DERBYFOCUS_PLAYERS) {
            // The inner maximum keeps the upper bound at 0 for an empty list.
            const int32_t cursor =
                std::clamp(s->cursor + (word == FEBTN_UP ? -1 : 1), 0, std::max(0, s->players - 1));
            if (cursor != s->cursor) {
                s->cursor = cursor;
                followcursor(s);
                s->redraw = 1;
            }
            // Asked for even when the cursor is already at the end and does not move.
            s->lastSound = FESOUND_ROW;
        } else if (s->focus == DERBYFOCUS_ENTRANTS) {
            s->entrant = stepentrant(*e, s->entrant, word == FEBTN_UP ? -1 : 1);
            s->redraw = 1;
        }
        break;
    case FEBTN_SELECT:
        // The entrants take the focus only when there is one to highlight.
        if (s->focus == DERBYFOCUS_PLAYERS && anyentrant(*e)) {
            s->focus = DERBYFOCUS_ENTRANTS;
            s->entrant = firstentrant(*e);
            s->redraw = 1;
        } else if (s->focus == DERBYFOCUS_ENTRANTS) {
            s->focus = DERBYFOCUS_PLAYERS;
            s->entrant = firstentrant(*e);
            s->redraw = 1;
        }
        break;
    case FEBTN_ACTION:
        if (s->focus == DERBYFOCUS_PLAYERS) {
            s->focus = DERBYFOCUS_CLUB;
            s->lastSound = FESOUND_ACCEPT;
            s->redraw = 1;
        } else if (s->focus == DERBYFOCUS_ENTRANTS) {
            removeentrant(s, e);
        }
        break;
    case FEBTN_ACCEPT2:
        if (s->focus == DERBYFOCUS_CLUB) {
            // Every club's list opens, the first of a division too (as a click on the panel).
            s->focus = DERBYFOCUS_PLAYERS;
            s->cursor = s->top = 0;
            followcursor(s);
            s->lastSound = FESOUND_ACCEPT;
            s->redraw = 1;
        } else if (s->focus == DERBYFOCUS_PLAYERS) {
            enterplayer(s, e);
        }
        break;
    case FEBTN_ACCEPT: return start(s, e);
    case FEBTN_BACK: s->lastSound = FESOUND_LEAVE; return DERBYSETUP_BACK;
    default: break;
    }
    return DERBYSETUP_NONE;
}

// Tests the regions in a fixed order, tabs first, and stops at the first hit. The rectangles
// repeat the numbers used by the drawing code, so a box moved there must be moved here as well.
int32_t DERBYSCR_Click(DerbySetupState *s, const DerbyLeagueLeaders &leaders, DerbyEntryList *e,
                       int32_t x, int32_t y) {
    s->lastSound = 0;
    // Two lines of four tabs, 63 apart: tab 5 is the second of the lower line, at x 64 and y 64.
    for (int32_t i = 0; i < DERBY_TABS; ++i)
        if (inrect(x, y, 1 + 63 * (i % 4), i < 4 ? 52 : 64, 61, 10)) {
            setclub(s, leaders, i, s->position);
            s->lastSound = FESOUND_ACCEPT;
            return DERBYSETUP_NONE;
        }
    if (inrect(x, y, 37, 194, 90, 10)) {
        s->focus = s->focus == DERBYFOCUS_CLUB ? DERBYFOCUS_PLAYERS : DERBYFOCUS_CLUB;
        s->lastSound = FESOUND_ACCEPT;
        s->redraw = 1;
        return DERBYSETUP_NONE;
    }
    if (s->focus == DERBYFOCUS_CLUB && inrect(x, y, 22, 77, 150, 100)) {
        s->focus = DERBYFOCUS_PLAYERS;
        s->lastSound = FESOUND_ACCEPT;
        s->redraw = 1;
        return DERBYSETUP_NONE;
    }
    // One loop serves both columns, the player list on the left and the entrants on the right. On
    // the right r is used directly as an entrant's place, so the number of list rows must not
    // exceed the number of entrants.
    for (int32_t r = 0; r < DERBY_LISTROWS; ++r) {
        if (s->focus != DERBYFOCUS_CLUB && inrect(x, y, 10, 102 + 10 * r, 137, 10)) {
            s->focus = DERBYFOCUS_PLAYERS;
            const int32_t row = s->top + r;
            // A row past the list's end chooses nothing.
            if (row >= s->players) return DERBYSETUP_NONE;
            // A first click moves the cursor to a row and a click on the cursor's own row enters
            // the batter. The focus was set to the players just above, so ACCEPT2 cannot be taken
            // as opening the list.
            if (row == s->cursor) return DERBYSCR_Button(s, leaders, e, FEBTN_ACCEPT2);
            s->cursor = row;
            followcursor(s);
            s->redraw = 1;
            return DERBYSETUP_NONE;
        }
        if (inrect(x, y, 185, 102 + 10 * r, 121, 10)) {
            if (!anyentrant(*e)) return DERBYSETUP_NONE;
            // A click on the entrant already highlighted removes him, by way of the same button
            // rule; a click on another one only highlights him.
            if (s->focus == DERBYFOCUS_ENTRANTS && r == s->entrant && e->present[r])
                return DERBYSCR_Button(s, leaders, e, FEBTN_ACTION);
            s->focus = DERBYFOCUS_ENTRANTS;
            if (e->present[r]) s->entrant = r;
            s->redraw = 1;
            return DERBYSETUP_NONE;
        }
    }
    return DERBYSETUP_NONE;
}

// Packs the entrants to the front, writes the count and outs to the game options and passes the
// list on. With places 1 and 3 taken, the batters move to 0 and 1 and the rest are cleared.
void DERBYSCR_LeaveForward(DerbyEntryList *e) {
    e->count = uint8_t(DERBYSCR_CountEntrants(*e));
    gGameOptions.derbyBatters = e->count;
    gGameOptions.derbyOuts = e->outs;
    int32_t n = 0;
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i) {
        if (!e->present[i]) continue;
        // n is never ahead of i, so packing in place does not overwrite an entrant still to be
        // read. The controller moves with its batter, or he would bat with someone else's device.
        e->team[n] = e->team[i];
        e->slot[n] = e->slot[i];
        e->controller[n] = e->controller[i];
        e->present[n] = 1;
        ++n;
    }
    for (int32_t i = n; i < DERBY_ENTRANTS; ++i)
        e->team[i] = e->slot[i] = e->present[i] = 0;
    // The set-up call is handed the list as raw bytes, so the layout of DerbyEntryList is part of
    // the agreement between them.
    uint8_t bytes[sizeof(DerbyEntryList)];
    std::memcpy(bytes, e, sizeof bytes);
    LINEUP_SetupDerbyGame(bytes);
    gMatch.showCamera = 0;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegfx.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/league/leaders.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 12;
constexpr uint32_t kWhite = 0xFFFF, kGrey = 0x8410;
const char *const kPositions[10] = {"C", "P", "1B", "2B", "SS", "3B", "LF", "CF", "RF", "DH"};
// The card of the batter under the cursor, under the entrants.
constexpr int32_t kCardX = 183, kCardY = 157;

// A tab's label: the league's short name (its all-star club's) and the division's own word
// ("UNI EAST"), "STARS" on the league leaders' tab.
void tablabel(int32_t tab, char (&out)[24]) {
    // Tabs 0 to 3 belong to league 1 and 4 to 7 to league 0. Division names are numbered three to
    // a league, so tab 1 asks for name 4.
    const int32_t league = tab < 4 ? 1 : 0, division = tab % 4;
    const char *name = division < 3 ? FE_DivisionName(3 * league + division) : "";
    // The part after the first space is used; a name without a space is shown whole.
    const char *word = std::strchr(name, ' ');
    std::snprintf(out, sizeof out, "%s %s",
                  FE_Club(DERBYSCR_TabTeam(4 * (1 - league) + 3, 0)).abbrev,
                  division < 3 ? (word ? word + 1 : name) : "STARS");
}

// Cut short, with a stop, until it fits width.
void shorten(char *text, int32_t width) {
    // Every pass drops one letter and rewrites the stop: RICHMOND becomes RICHMO. and then RICHM.
    // until it fits. It gives up at three characters, so a very narrow width may still be
    // exceeded.
    for (size_t n = std::strlen(text); n > 3 && FETEXT_Width(text) > width; --n) {
        text[n - 2] = '.';
        text[n - 1] = 0;
    }
}

void upper(char *text) {
    for (; *text; ++text)
        *text = char(std::toupper(static_cast<unsigned char>(*text)));
}

// One list row: position, name, season home runs; the cursor's row lit or greyed.
void drawrow(int32_t team, int32_t slot, int32_t row, int32_t top, int32_t cursor, int32_t lit) {
    if (row < top || row >= top + DERBY_LISTROWS) return;
    const int32_t y = 102 + 10 * (row - top);
    if (row == cursor)
        FEDRAW_FillRect(10, y, 137, 10, lit ? gFEInterfaceColours.highlight : kGrey);
    PlayerInfo info{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    const int32_t pos = INFO_Position(info);
    char name[kFitNameSize] = {}, hr[8];
    fitname(name, team, slot, kNameWidth);
    std::snprintf(hr, sizeof hr, "%d", seasonhomeruns(team, slot));
    FETEXT_PrintColour(13, y + 1, pos >= 0 && pos < 10 ? kPositions[pos] : "", kWhite);
    FETEXT_PrintColour(40, y + 1, name, kWhite);
    FETEXT_PrintColour(144 - FETEXT_Width(hr), y + 1, hr, kWhite);
}

// The shape last passed to the tracked drawing or drawn by the logo code. It does not own the
// shape, which goes away with its archive.
const shape *gTracked = nullptr;

// Kept across visits: the tab, the club in it and whether the last exit went forward.
int32_t gTab = 0, gPosition = 0, gKeepEntrants = 0;

} // namespace

// The screen archive must be open before its file can be looked up. The logos point into the
// second archive, which therefore stays loaded until the art is freed.
void DERBYSCR_LoadSetupArt(DerbySetupArt *art) {
    *art = DerbySetupArt{};
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "hrderby.psh"), "sbarsarw",
                       art->sliders);
    art->logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art->logoArchive, "logos.psh");
    for (int32_t team = 0; team <= 32; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art->logos[team]);
}

// Clearing the pointer keeps a second call from purging the same archive again. Nothing may be
// drawn from the art after this.
void DERBYSCR_FreeSetupArt(DerbySetupArt *art) {
    if (art->logoArchive) purgemem(art->logoArchive);
    art->logoArchive = nullptr;
    FEART_FreeScreenArchive();
}

// Paints the eight tabs and the title line under the header. The boxes use the same formula as the
// click test, and the label is held to 57 so that it stays inside the box of 61.
void DERBYSCR_DrawDivisionTabs(int32_t tab, int32_t position) {
    for (int32_t i = 0; i < DERBY_TABS; ++i) {
        const int32_t x = 1 + 63 * (i % 4), y = i < 4 ? 52 : 64;
        FEDRAW_FillRect(x, y, 61, 10,
                        i == tab ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame);
        char label[24];
        tablabel(i, label);
        shorten(label, 57);
        // The lit tab is amber, on which white does not read.
        FETEXT_PrintColour(x + 2, y + 1, label, i == tab ? 0 : kWhite);
    }
    // The title: "UNITED EAST: RICHMOND IRONCLADS", or the squad standing for its leaders.
    char title[96];
    const int32_t team = DERBYSCR_TabTeam(tab, position);
    const char *club = FE_ClubName(team);
    if (DERBYSCR_AllStarTab(tab)) {
        std::snprintf(title, sizeof title, "%s: HOME RUN LEADERS", club ? club : "");
    } else {
        const int32_t league = tab < 4 ? 1 : 0;
        const char *division = FE_DivisionName(3 * league + tab % 4);
        std::snprintf(title, sizeof title, "%s: %s", division ? division : "", club ? club : "");
    }
    upper(title);
    shorten(title, 228);
    // Its letters' tops clear of the header band, which ends at 42.
    FETEXT_PrintColour(4, 43, title, gFEInterfaceColours.highlight);
}

// The order is worked out again at every drawing with the same sort as LoadList, so row numbers
// and the cursor agree with the state. The caller's array receives up to 25 slots, so
// DERBY_LEADERROWS must not fall below that.
int32_t DERBYSCR_DrawTeamBatters(int32_t team, int32_t cursor, int32_t top,
                                 int32_t order[DERBY_LEADERROWS], int32_t lit) {
    int32_t keys[kSlots];
    const int32_t n = sortbatters(team, keys, order);
    for (int32_t row = top; row < n && row < top + DERBY_LISTROWS; ++row)
        drawrow(team, order[row], row, top, cursor, lit);
    return n;
}

void DERBYSCR_DrawLeaderRow(int32_t team, int32_t slot, int32_t row, int32_t top, int32_t cursor,
                            int32_t lit) {
    drawrow(team, slot, row, top, cursor, lit);
}

void DERBYSCR_DrawTrackedShape(const shape *s, int32_t x, int32_t y) {
    gTracked = s;
    if (s) FEDRAW_Shape(s, x, y);
}

const shape *DERBYSCR_TrackedShape() {
    return gTracked;
}

void DERBYSCR_DrawLogo(const DerbySetupArt &art, int32_t team, int32_t x, int32_t y, int32_t width,
                       int32_t height) {
    if (team > 35) team = 33;
    if (team < 0 || team >= DERBY_LOGOTEAMS || !art.logos[team].s) return;
    const ShapeRef &logo = art.logos[team];
    // Without a size, or when neither side is more than double that of its place, the logo is
    // drawn unscaled at the given corner.
    if (width <= 0 || height <= 0 || (logo.width <= 2 * width && logo.height <= 2 * height)) {
        DERBYSCR_DrawTrackedShape(logo.s, x, y);
        return;
    }
    // A logo larger than its place is shrunk into it, its proportions kept and centred.
    int32_t w = width, h = logo.height * width / logo.width;
    if (h > height) {
        h = height;
        w = logo.width * height / logo.height;
    }
    // Set by hand, since the scaled drawing does not go through DERBYSCR_DrawTrackedShape.
    gTracked = logo.s;
    FEDRAW_ShapeScaled(logo.s, x + (width - w) / 2, y + (height - h) / 2, w, h);
}

// The pictures belong to the banks, so the pointers are cleared with them. Team -1 stands for
// nothing loaded and makes the next drawing build the table anew.
void DERBYSCR_FreeBatterPictures(DerbyBatterPictures *t) {
    PICT_FreeAll(t->banks);
    t->team = -1;
    t->count = 0;
    for (int32_t i = 0; i < DERBY_LEADERROWS; ++i) {
        t->pictures[i] = nullptr;
        t->kinds[i] = 0;
    }
}

// Writes down only which batter belongs to which place; no picture is read here. A club gets all
// 25 slots, filled or not, and a team past 31 gets a count of 0.
void DERBYSCR_LoadBatterPictures(DerbyBatterPictures *t, int32_t team,
                                 const DerbyLeagueLeaders &leaders) {
    DERBYSCR_FreeBatterPictures(t);
    t->team = team;
    if (team < kClubs) {
        t->count = kSlots;
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            t->teams[slot] = team;
            t->slots[slot] = slot;
        }
    } else if (team == 30 || team == 31) {
        // The squads' leaders are every club's players: their pictures are their clubs'.
        const int32_t league = team == 31 ? 1 : 0;
        t->count = int32_t(std::min<uint32_t>(leaders.count[league], DERBY_LEADERROWS));
        for (int32_t i = 0; i < t->count; ++i) {
            t->teams[i] = int32_t(leaders.rows[league][i].team);
            t->slots[i] = int32_t(leaders.rows[league][i].slot);
        }
    }
}

// Loads a picture when it is first asked for and keeps it in the place found for that batter. A
// batter not in the table gives null, and so does an empty slot, as nothing was loaded for it.
const shape *DERBYSCR_BatterPicture(DerbyBatterPictures *t, int32_t team, int32_t slot) {
    for (int32_t i = 0; i < t->count; ++i) {
        if (t->teams[i] != team || t->slots[i] != slot) continue;
        if (!t->banks[i] && ROSTER_GetSlotPlayerId(team, slot) >= 0) {
            PICT_LoadPlayerFull(&t->banks[i], &t->pictures[i], team, slot, &t->kinds[i]);
            // Without a full-size picture of his own, the player's face before his role's.
            if (PICT_LastWasGeneric()) {
                // The first bank is released before the second load writes to the same pointer,
                // which would otherwise lose it. The question whether the picture was generic must
                // come straight after the load it refers to.
                PICT_Free(&t->banks[i]);
                PICT_LoadPlayer(&t->banks[i], &t->pictures[i], team, slot, &t->kinds[i]);
            }
        }
        return t->pictures[i];
    }
    return nullptr;
}

// Collects the three text lines and has the card drawn around them, returning the picture's kind.
// It may load the picture on the way, so the table passed in can change.
int32_t DERBYSCR_DrawPlayerCard(DerbyBatterPictures &t, int32_t team, int32_t slot, int32_t x,
                                int32_t y) {
    const shape *picture = DERBYSCR_BatterPicture(&t, team, slot);
    const int32_t kind = ROSTER_GetPictureKind(team, slot);
    char name[kFitNameSize] = {}, line1[32], line2[32];
    fitname(name, team, slot, 72);
    PlayerInfo info{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    const int32_t pos = INFO_Position(info);
    const char *club = FE_Club(team).abbrev;
    std::snprintf(line1, sizeof line1, "%s  %s", pos >= 0 && pos < 10 ? kPositions[pos] : "",
                  club ? club : "");
    std::snprintf(line2, sizeof line2, "HR %d", seasonhomeruns(team, slot));
    const char *const lines[3] = {name, line1, line2};
    // A picture of the first kind stands in the card as it is; the others (the special
    // players' own pictures) without the card's dark well, drawn over the backing.
    FEGFX_DrawPlayerCard(kind == 0 ? picture : nullptr, x, y, lines);
    if (kind != 0 && picture) FEDRAW_Shape(picture, x + 3, y + 3);
    FETEXT_SetColours(1, 0);
    return kind;
}

// Copies the shapes only when the league changes; the caller's league number serves as memory
// between calls. It must start as something other than 0 or 1, or the first call may find no
// change and leave the records unfilled.
void DERBYSCR_SetLeagueShapes(const ShapeRef tables[3][2], ShapeRef records[3], int32_t team,
                              int32_t *league) {
    // Teams 15 to 29 and squad 31 count as league 1; squad 30 is above 14 but belongs to league 0.
    const int32_t now = team > 14 && team != 30 ? 1 : 0;
    if (now == *league) return;
    *league = now;
    for (int32_t i = 0; i < 3; ++i)
        records[i] = tables[i][now];
}

// Runs its own loop until one of the two shapes is accepted and returns 1 for a, 0 for b. There is
// no way to cancel. Left chooses a and right chooses b, with a chosen at the start.
int32_t DERBYSCR_ChoosePrompt(const shape *a, const shape *b, int32_t ax, int32_t ay, int32_t bx,
                              int32_t by) {
    waitticks(20);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    int32_t chooseA = 1, level = 0, drawn = -1;
    for (;;) {
        FEPAD_Read(input);
        const int32_t word = FEPAD_GetButtons(input);
        if (word == FEBTN_LEFT || word == FEBTN_RIGHT) {
            const int32_t was = chooseA;
            chooseA = word == FEBTN_LEFT;
            FE_Sound(FESOUND_STEP);
            // Only a real change restarts the slide; pressing towards the shape already chosen
            // leaves it in place.
            if (chooseA != was) level = 0;
        } else if (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) {
            FE_Sound(FESOUND_ACCEPT);
            return chooseA;
        }
        // The chosen shape slides in from 160 units to its place as the level rises.
        const int32_t slide = (65536 - level) * 160 / 65536;
        if (slide != drawn || level == 0) {
            FEMENU_BeginDraw();
            const shape *s = chooseA ? a : b;
            if (s) FEDRAW_Shape(s, (chooseA ? ax : bx) + 104 + slide, (chooseA ? ay : by) + 79);
            FEMENU_EndDraw();
            drawn = slide;
        }
        level = std::min(65536, level + 8192);
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
}

namespace {

struct Sliders {
    Slider club, list;
};

// The club's logo in the top right corner: right of the tabs, above the entrants' box.
struct Place {
    int32_t x, y, w, h;
};
constexpr Place kCornerLogo = {254, 42, 64, 46};

// The club slider covers positions 0 to 4 for the five clubs of a tab. The list slider starts
// without a range, and syncsliders must give it one for the list loaded.
void makesliders(Sliders &sl) {
    FESLIDER_Init(&sl.club, 22, 180, 150, gFEInterfaceColours.frame, gFEInterfaceColours.highlight,
                  4, 1);
    FESLIDER_Init(&sl.list, 150, 102, 50, gFEInterfaceColours.frame, gFEInterfaceColours.highlight,
                  0, 0);
    FEWIDGET_Enable(&sl.club);
    FEWIDGET_Enable(&sl.list);
}

// The sliders follow what the keys and clicks did.
void syncsliders(Sliders &sl, const DerbySetupState &s) {
    FESLIDER_SetPos(&sl.club, s.position);
    FESLIDER_SetRange(&sl.list, std::max(0, s.players - DERBY_LISTROWS));
    FESLIDER_SetPos(&sl.list, s.top);
}

// Repaints everything below the header from the state alone, so a change shows up only if it also
// sets redraw. Entrants keep their place on screen, gaps included, which is what lets a clicked
// row stand for a place.
void draw(const DerbySetupState &s, const DerbyEntryList &e, const DerbySetupArt &art,
          DerbyBatterPictures &pictures, const DerbyLeagueLeaders &leaders, const Sliders &sl) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    const int32_t team = DERBYSCR_TabTeam(s.tab, s.position);
    DERBYSCR_DrawLogo(art, team, kCornerLogo.x, kCornerLogo.y, kCornerLogo.w, kCornerLogo.h);
    DERBYSCR_DrawDivisionTabs(s.tab, s.position);
    // The entrants.
    FEDRAW_FillRect(183, 90, 114, 64, gFEInterfaceColours.frame2);
    FETEXT_PrintColour(186, 91, "HR", kWhite);
    FETEXT_PrintColour(208, 91, "BATTER", kWhite);
    for (int32_t r = 0; r < DERBY_ENTRANTS; ++r) {
        const int32_t y = 102 + 10 * r;
        if (s.focus == DERBYFOCUS_ENTRANTS && r == s.entrant)
            FEDRAW_FillRect(185, y, 111, 10, gFEInterfaceColours.highlight);
        if (!e.present[r]) continue;
        char name[kFitNameSize] = {}, hr[8];
        fitname(name, e.team[r], e.slot[r], 80);
        std::snprintf(hr, sizeof hr, "%d", seasonhomeruns(e.team[r], e.slot[r]));
        FETEXT_PrintColour(200 - FETEXT_Width(hr), y + 1, hr, kWhite);
        FETEXT_PrintColour(208, y + 1, name, kWhite);
    }
    if (s.focus == DERBYFOCUS_CLUB) {
        FEDRAW_FillRect(22, 77, 150, 100, gFEInterfaceColours.frame);
        DERBYSCR_DrawLogo(art, team, 60, 90);
    } else {
        FETEXT_PrintColour(13, 91, "POS", kWhite);
        FETEXT_PrintColour(132, 91, "HR", kWhite);
        const int32_t lit = s.focus == DERBYFOCUS_PLAYERS;
        if (DERBYSCR_AllStarTab(s.tab)) {
            for (int32_t row = s.top; row < s.players && row < s.top + DERBY_LISTROWS; ++row)
                DERBYSCR_DrawLeaderRow(s.rowTeam[row], s.rowSlot[row], row, s.top, s.cursor, lit);
        } else {
            int32_t order[DERBY_LEADERROWS];
            DERBYSCR_DrawTeamBatters(team, s.cursor, s.top, order, lit);
        }
    }
    // The card of the batter under the cursor (the club's best hitter while the clubs are
    // browsed), its pictures loaded whenever the list's club changes.
    if (s.players > 0 && s.cursor >= 0 && s.cursor < s.players) {
        // A leaders' list mixes clubs, so its picture table is identified by the squad, 30 or 31,
        // and not by the club of its first row. Otherwise the table would be built for one club
        // and miss the others' batters.
        const int32_t listed = DERBYSCR_AllStarTab(s.tab) ? team : s.rowTeam[0];
        if (pictures.team != listed) DERBYSCR_LoadBatterPictures(&pictures, listed, leaders);
        const int32_t row = s.focus == DERBYFOCUS_CLUB ? 0 : s.cursor;
        DERBYSCR_DrawPlayerCard(pictures, s.rowTeam[row], s.rowSlot[row], kCardX, kCardY);
    }
    FEDRAW_FillRect(37, 194, 90, 10, gFEInterfaceColours.frame2);
    FETEXT_PrintColour(40, 195, s.focus == DERBYFOCUS_CLUB ? "PLAYERS" : "CLUBS", kWhite);
    FESLIDER_Draw(&sl.club);
    if (s.focus != DERBYFOCUS_CLUB) FESLIDER_Draw(&sl.list);
    FEMENU_EndDraw();
}

} // namespace

// Runs one visit to the screen. The entrants are settled first, then the leaders are built,
// because loading the list needs them; the sliders are set after the list, whose length gives
// their range.
void DERBYSCR_Setup(int32_t) {
    if (gScreenList == FELIST_DERBYRESULTS) {
        // Back from here reaches the records, not the results of the last derby.
        gScreenList = FELIST_DERBY;
        gScreenListIndex = 2;
    }
    DERBYSCR_EnterEntrants(&gDerbyEntries, FESCREEN_GetPrevious(), gKeepEntrants);
    static DerbyLeagueLeaders leaders;
    DERBYSCR_BuildLeagueLeaders(&leaders);
    DerbySetupState s;
    // The tab and club of the last visit must be in place before the list is loaded from them.
    s.tab = gTab;
    s.position = gPosition;
    s.clubFraction = s.position * 65535 / 4;
    DERBYSCR_LoadList(&s, leaders);
    s.entrant = firstentrant(gDerbyEntries);
    DerbySetupArt art;
    DERBYSCR_LoadSetupArt(&art);
    DerbyBatterPictures pictures;
    // The keyboard's accept (0x800) and page keys are beyond the six keys the button limit
    // leaves: without them it could open no club's list and enter no batter.
    if (FE_Services().unlimitButtons) FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    Sliders sliders{};
    makesliders(sliders);
    syncsliders(sliders, s);
    FEMENU_Setup(FESLOT_DERBYSETUP, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t leave = DERBYSETUP_NONE;
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            int32_t x = -1, y = -1, outcome = DERBYSETUP_NONE, value = 0;
            // The sliders see the input first and act through the same rules as the keys. The list
            // slider is left out while the club panel covers the list.
            if (FESLIDER_Update(&sliders.club, input, &value))
                DERBYSCR_SetClubPosition(&s, leaders, value);
            if (s.focus != DERBYFOCUS_CLUB && FESLIDER_Update(&sliders.list, input, &value))
                DERBYSCR_SetListTop(&s, value);
            // A click takes the place of the buttons for that frame. Pointer coordinates are
            // halved to match the 320-wide units used for drawing and hit tests.
            if (FEPAD_TakeClick(input, &x, &y))
                outcome = DERBYSCR_Click(&s, leaders, &gDerbyEntries, x / 2, y / 2);
            else
                outcome = DERBYSCR_Button(&s, leaders, &gDerbyEntries, FEPAD_GetButtons(input));
            if (s.lastSound) FE_Sound(s.lastSound);
            if (outcome == DERBYSETUP_START) {
                // The next screen is chosen at once, while this one still runs its exit steps and
                // may go on drawing.
                FESCREEN_Next();
                leave = outcome;
                m.exitCounter = FE_EXITSTEPS;
            } else if (outcome == DERBYSETUP_BACK) {
                // With no records the records screen before this one is stepped over.
                if (!DERBY_HasRecords() && gScreenListIndex > 0) --gScreenListIndex;
                FESCREEN_Prev();
                leave = outcome;
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        // Drawing happens only on request, and the sliders are brought up to date first so that
        // they show the same state as the list.
        if (s.redraw) {
            syncsliders(sliders, s);
            draw(s, gDerbyEntries, art, pictures, leaders, sliders);
            s.redraw = 0;
            // For a watcher outside: the tab shown and how many are entered, at every drawing.
            if (plat::frontendtrace() > 0) {
                std::printf("front end: derby tab %d entrants %d\n", int(s.tab),
                            int(DERBYSCR_CountEntrants(gDerbyEntries)));
                std::fflush(stdout);
            }
        }
    };
    FESCREEN_RunModal(m, h);
    gTab = s.tab;
    gPosition = s.position;
    // Packing waits until the loop is over, since the entrants are still on show during it. Going
    // forward or to the credits keeps them for a return, going back drops them, and another way
    // out leaves the flag as it was.
    if (leave == DERBYSETUP_START) {
        DERBYSCR_LeaveForward(&gDerbyEntries);
        gKeepEntrants = 1;
    } else if (leave == DERBYSETUP_BACK) {
        gKeepEntrants = 0;
    } else if (FESCREEN_GetNext() == FESLOT_CREDITS) {
        gKeepEntrants = 1;
    }
    // Pairs with the call that lifted the limit before the loop; without it the wider set of
    // buttons would stay in force on later screens.
    if (FE_Services().limitButtons) FE_Services().limitButtons();
    DERBYSCR_FreeBatterPictures(&pictures);
    DERBYSCR_FreeSetupArt(&art);
    FESCREEN_Leave();
}
