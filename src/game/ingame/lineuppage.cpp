/*
 * Runs the in-game lineup and roster page: it shows a side's players with a page of statistics and
 * lets the owner substitute or swap them. One static state holds the mode, side, cursor and marked
 * row, and the mode decides whether a row means a lineup place or a roster slot. Input turns mouse
 * clicks into key codes, moves the cursor over selectable rows and hands finished changes to the
 * gPauseCalls hooks. Game flow can also open the page to force a replacement for the pitcher's
 * slot. Drawing and mouse share one layout, so a click lands on the row that is seen.
 */
#include "game/ingame/lineuppage.h"

#include "game/ingame/infopages.h"
#include "game/ingame/overlay.h"
#include "game/ingame/pausemenu.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/statget.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/condition.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "lib/font/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// The cursor and top count roster slots in the two roster modes and lineup rows otherwise, so a
// change between the two kinds has to set the cursor anew.
LineupPageState gState{};

// ---- legends ----------------------------------------------------------------------------------

const char kUpDown[] = "\x88\x89";
const char kLeftRight[] = "\x86\x87";

// Three rows shared by the lineup legends. The expansion ends without a comma, which the user
// adds, and the three must be included in the row counts given below.
#define LINEUP_COMMON_TAIL                                                                         \
    {"1", "1", "L1", "Position/Batting Order"}, {"2", "2", "R1", "Season/Game Stats"}, {           \
        "4/3", "4/3", "R2 / L2", "Swap Teams"                                                      \
    }

// Shown for the other team's lineup, where neither substituting nor swapping is accepted.
const PauseLegendRow kViewRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Stats"},
    LINEUP_COMMON_TAIL,
    {"Shift", "Shift", "Red", "Show Full Roster"},
    {"Tab", "Tab", "Blue", "Help"},
};
// Has no swap row, because Alt is refused while the side is batting.
const PauseLegendRow kBattingRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Stats"},
    LINEUP_COMMON_TAIL,
    {"Ctrl", "Ctrl", "Yellow", "Substitute Player"},
    {"Shift", "Shift", "Red", "Show Full Roster"},
    {"Tab", "Tab", "Blue", "Help"},
};
const PauseLegendRow kFieldingRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Stats"},
    LINEUP_COMMON_TAIL,
    {"Alt", "Alt", "Green", "Swap Player"},
    {"Ctrl", "Ctrl", "Yellow", "Substitute Player"},
    {"Shift", "Shift", "Red", "Show Full Roster"},
    {"Tab", "Tab", "Blue", "Help"},
};
// The swap is made with Alt (0x0040), so the first row names Alt and the green button.
const PauseLegendRow kSwapRows[] = {
    {"Alt", "Alt", "Green", "Swap Player"},
    {"Esc/Del", "Esc/Del", "Start / Select", "Cancel"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Stats"},
    {"2", "2", "R1", "Season/Game Stats"},
    {"Tab", "Tab", "Blue", "Help"},
};
const PauseLegendRow kSubstituteRows[] = {
    {"Ctrl", "Ctrl", "Yellow", "Substitute Player"},
    {"Esc/Del", "Esc/Del", "Start / Select", "Cancel"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Stats"},
    {"2", "2", "R1", "Season/Game Stats"},
    {"Tab", "Tab", "Blue", "Help"},
};
#undef LINEUP_COMMON_TAIL

// The counts are written by hand and must match the arrays: here 4 rows, 3 from the macro and 2
// more make 9.
const PauseLegend kViewLegend{9, kViewRows};
const PauseLegend kBattingLegend{10, kBattingRows};
const PauseLegend kFieldingLegend{11, kFieldingRows};
const PauseLegend kSwapLegend{6, kSwapRows};
const PauseLegend kSubstituteLegend{6, kSubstituteRows};

// The legend set here is only the first one; LINEUPPG_SetMode replaces it with each mode.
PausePage gPage{0,       0, nullptr, LINEUPPG_Input, LINEUPPG_Update, LINEUPPG_Draw,
                nullptr, 0, 1,       nullptr,        &kViewLegend};

// Indexed by fielding slot in the lineup and by position code in the roster lists, so both
// numberings have to agree with this order.
const char *const kPositions[11] = {"C", "P", "1B", "2B", "SS", "3B", "LF", "CF", "RF", "DH", "PH"};

// The stat pages are the player-info pages.
static_assert(kLineupStatPages == kInfoPages);

// ---- rows
// ----------------------------------------------------------------------------------------

int32_t RosterCount(int32_t side) {
    // Capped at the array size, so loops up to this count stay inside the roster arrays.
    return std::min<int32_t>(gMatch.lineups.lineupCount[side & 1], kLineupSlots);
}

// Any mark in today's record means he has already been in the game, which bars him from coming in.
bool Appeared(int32_t side, int32_t n) {
    return STATS_ReadField(gMatch.stats.batters[side & 1][n].rec[0].words, kGamePlayedMarker) != 0;
}

bool IsPitcher(int32_t side, int32_t n) {
    const LineupEntry *e = LINEUP_Entry(side, n);
    return e && PLAYERINFO_PositionCode(*e) == 1;
}

// Finds who plays a slot now, after any changes made during the game; -1 when no figure stands
// there.
int32_t RosterSlotOfFigure(int32_t side, int32_t slot) {
    const FieldPlayer *f = MATCH_Player(side, slot);
    return f ? FIG_RosterSlot(f) : -1;
}

bool ListsRoster() {
    return gState.mode == LINEUPMODE_SUBSTITUTE || gState.mode == LINEUPMODE_ROSTER;
}

int32_t RowCount() {
    return ListsRoster() ? RosterCount(gState.side) : LINEUPPG_LineupRows();
}

// Nobody who has appeared may come in. A fielder's slot takes any non-pitcher; the pitcher's slot
// takes pitchers and, while the side bats with allowAny set, anyone else as a pinch hitter.
bool Candidate(int32_t r) {
    const int32_t side = gState.side;
    if (r < 0 || r >= RosterCount(side) || Appeared(side, r)) return false;
    const bool pitcher = IsPitcher(side, r);
    if (LINEUPPG_SlotOfRow(gState.mark) == SLOT_PITCHER)
        return pitcher || (gState.allowAny && side == gMatch.battingSideNo);
    return !pitcher;
}

int32_t OwnSide() {
    return PAUSE_OwnerSide();
}

// Steps past rows that cannot be chosen, at most one full round, so a list with no selectable row
// ends with the cursor unmoved. The lineup wraps, with 9 rows from -1 to 8 and from 9 to 0.
void Move(int32_t direction) {
    const int32_t n = RowCount();
    if (n <= 0) return;
    const bool wraps = !ListsRoster();
    int32_t r = gState.cursor;
    for (int32_t k = 0; k < n; ++k) {
        r += direction;
        if (r < 0 || r >= n) {
            // Roster lists stop at their ends, leaving the cursor and window as they were.
            if (!wraps) return;
            r = (r + n) % n;
        }
        if (LINEUPPG_Selectable(r)) {
            gState.cursor = r;
            break;
        }
    }
    if (ListsRoster()) {
        // About half a window of listed rows above the cursor, never above the first row.
        constexpr int32_t kHalfWindow = 5;
        // Cursor 8 puts the window's top at 3; cursor 3 keeps it at 0.
        gState.top = std::max(0, gState.cursor - kHalfWindow);
    }
}

// LINEUPPG_Input counts the timer down and ignores keys until the message has gone.
void ShowMessage(uint8_t message) {
    gState.message = message;
    gState.messageTimer = kLineupMessageSteps;
}

// The cursor must go back to 0 here: a roster slot left in it could lie past the lineup's last
// row.
void ToMode0() {
    gState.top = 0;
    gState.cursor = 0;
    LINEUPPG_SetMode(LINEUPMODE_VIEW);
}

// The substitute list on the mark's slot; false (with the message) when nobody can come in.
bool OpenSubstitutes() {
    // Off during the first search, so that the pitcher's slot opens on a real pitcher and the page
    // refuses when there is none. It is turned on afterwards to let a pinch hitter be picked as
    // well.
    gState.allowAny = 0;
    LINEUPPG_SetMode(LINEUPMODE_SUBSTITUTE);
    // Needs the mark already set, since Candidate judges players by the marked slot.
    const int32_t first = LINEUPPG_FirstCandidate(0);
    if (first < 0) {
        gState.cursor = gState.mark;
        ShowMessage(LINEUPPG_SlotOfRow(gState.mark) == SLOT_PITCHER ? LINEUPMSG_NOPITCHERS
                                                                    : LINEUPMSG_NOFIELDERS);
        // Does not use ToMode0, so the cursor stays on the row that was asked about.
        LINEUPPG_SetMode(LINEUPMODE_VIEW);
        return false;
    }
    gState.allowAny = 1;
    gState.cursor = first;
    gState.top = std::max(0, first - 5);
    return true;
}

// The page's box, shared by the drawing and the mouse.
struct Layout {
    // Here shown is the number of rows that fit in the window, not an index.
    int32_t x, y, width, height, rowHeight, shown;
    int32_t statX, colW;
    int32_t heading;  // the heading line's y
    int32_t firstRow; // the list's first line's y
};
Layout PageLayout() {
    Layout l{};
    l.width = int32_t(gScreenWidth) - 10;
    // Sixteen lines of a 480-line screen, scaled, but never less than the font needs.
    l.rowHeight = std::max(int32_t(16 * gScreenHeight / 480), textheight() + 2);
    l.shown = std::min<int32_t>(ListsRoster() ? 12 : 10, RowCount());
    // The three extra rows are the title, the heading and a spare line at the bottom where the
    // message goes.
    l.height = (l.shown + 3) * l.rowHeight + 4;
    l.x = 5;
    l.y = (int32_t(gScreenHeight) - l.height) / 2;
    // Three columns of 12 percent from 62 percent end at 98, inside the right edge. A width of 630
    // gives columns of 75 starting 390 from the left.
    l.statX = l.x + l.width * 62 / 100;
    l.colW = l.width * 12 / 100;
    l.heading = l.y + 2 + l.rowHeight;
    l.firstRow = l.heading + l.rowHeight;
    return l;
}

// Off-line, the mouse: the stat page's title steps the pages (its left half back, its right
// half on), the pointer moving over a row selects it, a left click in the list substitutes and
// a right one swaps; outside the box the left button goes back and the right one closes.
int32_t MouseInput() {
    // Answers with key codes, so clicks pass through the same checks as keys; 0 means nothing was
    // clicked and the pressed key stands.
    PauseMouse m{};
    if (gMatch.networkGame || !PAUSE_Mouse(&m)) return 0;
    const Layout l = PageLayout();
    const bool inside = m.x >= l.x && m.x < l.x + l.width && m.y >= l.y && m.y < l.y + l.height;
    if (!inside) return m.released & 1 ? PAUSEKEY_DELETE : m.released & 2 ? PAUSEKEY_ESCAPE : 0;
    // The strip above the statistics columns; its middle lies one and a half columns in.
    if (m.y >= l.y && m.y < l.heading && m.x >= l.statX && (m.released & 1))
        return m.x < l.statX + 3 * l.colW / 2 ? PAUSEKEY_LEFT : PAUSEKEY_RIGHT;
    // Rules out points above the list before the division below, which would round a small
    // negative offset to row 0.
    if (m.y < l.firstRow || l.rowHeight <= 0) return 0;
    const int32_t row = (ListsRoster() ? gState.top : 0) + (m.y - l.firstRow) / l.rowHeight;
    // Two limits: the click may fall on the spare line under the window, or on a window line past
    // the end of the roster.
    if ((m.y - l.firstRow) / l.rowHeight >= l.shown || row >= RowCount()) return 0;
    // Only a moving pointer takes the cursor, so one lying still over the list does not undo moves
    // made by key.
    if (m.moved && LINEUPPG_Selectable(row)) gState.cursor = row;
    if (m.released & 1) return PAUSEKEY_CTRL;
    if (m.released & 2) return PAUSEKEY_ALT;
    return 0;
}

} // namespace

LineupPageState &LINEUPPG_State() {
    return gState;
}
PausePage &LINEUPPG_Page() {
    return gPage;
}

// The designated hitter adds a tenth row, since the pitcher then fields without batting.
int32_t LINEUPPG_LineupRows() {
    return gGameOptions.dhThisGame ? 10 : 9;
}

// Translates a row on the screen into a fielding slot, which the hooks and figure lookups need. By
// position the row is the slot itself; by batting order it goes through the side's order. Rows
// outside the lineup give -1.
int32_t LINEUPPG_SlotOfRow(int32_t row) {
    if (row < 0 || row >= LINEUPPG_LineupRows()) return -1;
    if (!gState.byBattingOrder) return row;
    const int32_t entry = gMatch.lineups.battingOrder[gState.side & 1][row];
    if (!gGameOptions.dhThisGame) return entry;
    // With the designated hitter the pitcher bats nowhere. The game-day set-up writes the
    // designated hitter's slot into the pitcher's place of the order, and the batters are read
    // with a 1 there standing for him too (FLOW_LineupFigure): the nine places read so, and the
    // pitcher closes the list whatever the tenth entry holds.
    if (row == 9) return SLOT_PITCHER;
    // If the fourth place of the order holds SLOT_PITCHER, row 3 gives slot 9, the designated
    // hitter, and only row 9 gives the pitcher. Each slot is thus listed once.
    return entry == SLOT_PITCHER ? 9 : entry;
}

bool LINEUPPG_Selectable(int32_t row) {
    switch (gState.mode) {
    case LINEUPMODE_VIEW: return row >= 0 && row < LINEUPPG_LineupRows();
    case LINEUPMODE_SWAP: {
        const int32_t slot = LINEUPPG_SlotOfRow(row);
        // A fielder cannot swap with himself, and the pitcher and designated hitter take no part
        // in swaps.
        return slot >= 0 && row != gState.mark && slot != SLOT_PITCHER && slot != 9;
    }
    case LINEUPMODE_SUBSTITUTE: return Candidate(row);
    default: return row >= 0 && row < RosterCount(gState.side);
    }
}

// Returns -1 when nobody qualifies. It reads the marked slot and allowAny through Candidate, so
// both must be set first.
int32_t LINEUPPG_FirstCandidate(int32_t from) {
    for (int32_t r = std::max(0, from); r < RosterCount(gState.side); ++r)
        if (Candidate(r)) return r;
    return -1;
}

// Changes only the mode and its legend. The side has to be set beforehand, because the legend
// depends on whether it is the owner's and whether it is batting.
void LINEUPPG_SetMode(uint8_t mode) {
    gState.mode = mode;
    const bool own = gState.side == OwnSide();
    switch (mode) {
    case LINEUPMODE_SWAP: gPage.legend = &kSwapLegend; break;
    case LINEUPMODE_SUBSTITUTE: gPage.legend = &kSubstituteLegend; break;
    default:
        gPage.legend = !own                                  ? &kViewLegend
                       : gState.side == gMatch.battingSideNo ? &kBattingLegend
                                                             : &kFieldingLegend;
        break;
    }
}

// Sets up a choice the player is held to: the page opens straight on the substitute list for the
// pitcher's slot. Candidates are limited to pitchers, as allowAny stays off.
void LINEUPPG_StartReplacement(int32_t side) {
    gState.forced = 1;
    gState.allowAny = 0;
    // Must come before the mark is used: SLOT_PITCHER names the pitcher's row only when rows are
    // listed by position.
    gState.byBattingOrder = 0;
    gState.statPage = 0;
    gState.top = 0;
    gState.side = uint8_t(side & 1);
    gState.mark = SLOT_PITCHER; // by position: the pitcher's row
    LINEUPPG_SetMode(LINEUPMODE_SUBSTITUTE);
    const int32_t first = LINEUPPG_FirstCandidate(0);
    // With no candidate the cursor rests one past the last player, where no row is lit and Ctrl
    // finds nobody to bring in. Escape still leaves the page.
    gState.cursor = first >= 0 ? first : RosterCount(gState.side);
}

// Gives the page to the first pad playing for the side, or to pad 0 when none does. The
// replacement is set up after the opening, and LINEUPPG_Update leaves it alone while no page lies
// below.
void PAUSE_OpenLineupPage(int32_t side) {
    INGAME_Record().lineupPageSide = side;
    int32_t owner = 0;
    for (int32_t k = 0; k < 8; ++k)
        if (GAME_GetPadSide(k) == side) {
            owner = k;
            break;
        }
    PAUSE_OpenPageFor(&gPage, owner);
    LINEUPPG_StartReplacement(side);
}

void LINEUPPG_Update(int32_t changed) {
    // Opened from the main page (game flow's opening has no page below it).
    if (!changed || !gPage.previous) return;
    gState.cursor = 0;
    gState.top = 0;
    gState.statPage = 0;
    gState.forced = 0;
    // Set ahead of LINEUPPG_SetMode, which picks the legend from it. The listing order and the
    // choice of today's statistics are kept from the last visit.
    gState.side = uint8_t(OwnSide());
    LINEUPPG_SetMode(LINEUPMODE_VIEW);
}

// Called once a step, with or without a key, since it also runs the timers. Returns 0 when the
// page is being left and -1 while it stays.
int32_t LINEUPPG_Input(int32_t pressed) {
    LineupPageState &s = gState;
    s.blink = uint8_t((s.blink + 1) & 31);
    if (s.message) {
        // A message started at 30 is cleared on the 31st call, and keys pressed during those calls
        // are dropped.
        if (--s.messageTimer < 0) s.message = LINEUPMSG_NONE;
        return -1;
    }
    // A click takes the place of a key pressed in the same step.
    if (const int32_t clicked = MouseInput()) pressed = clicked;
    const int32_t side = s.side;
    const bool own = side == OwnSide();
    switch (pressed) {
    case PAUSEKEY_UP:
    case PAUSEKEY_DOWN:
        PAUSE_Sound(PAUSESOUND_MOVE);
        Move(pressed == PAUSEKEY_UP ? -1 : 1);
        break;
    case PAUSEKEY_LEFT:
    case PAUSEKEY_RIGHT:
        PAUSE_Sound(PAUSESOUND_MOVE);
        // Adding the page count keeps the remainder from going negative: left from page 0 gives (0
        // - 1 + 19) % 19 = 18.
        s.statPage = (s.statPage + (pressed == PAUSEKEY_RIGHT ? 1 : -1) + kLineupStatPages) %
                     kLineupStatPages;
        break;
    case PAUSEKEY_PAGE1:
    case PAUSEKEY_PAGE2:
        // Refused during a swap or substitution, because the mark belongs to the side on show. The
        // other team always comes up as its full roster.
        if (s.mode == LINEUPMODE_VIEW || s.mode == LINEUPMODE_ROSTER) {
            s.side = uint8_t(1 - s.side);
            s.cursor = 0;
            s.top = 0;
            LINEUPPG_SetMode(LINEUPMODE_ROSTER);
            PAUSE_Sound(PAUSESOUND_MOVE);
        }
        break;
    case PAUSEKEY_COARSE2:
        PAUSE_Sound(PAUSESOUND_MOVE);
        s.todayStats ^= 1;
        break;
    case PAUSEKEY_COARSE1:
        PAUSE_Sound(PAUSESOUND_MOVE);
        // Roster lists have no batting order to switch to, so the key changes the statistics
        // period there instead.
        if (ListsRoster()) {
            s.todayStats ^= 1;
        } else {
            // Both slots are read before the order is flipped, as the same row then means another
            // player. The loop finds their new rows, so the cursor stays with its man: slot 3
            // batting seventh moves from row 3 to row 6.
            const int32_t slot = LINEUPPG_SlotOfRow(s.cursor);
            const int32_t markSlot = LINEUPPG_SlotOfRow(s.mark);
            s.byBattingOrder ^= 1;
            for (int32_t r = 0; r < LINEUPPG_LineupRows(); ++r) {
                if (LINEUPPG_SlotOfRow(r) == slot) s.cursor = r;
                if (s.mode == LINEUPMODE_SWAP && LINEUPPG_SlotOfRow(r) == markSlot) s.mark = r;
            }
        }
        break;
    case PAUSEKEY_ESCAPE:
    case PAUSEKEY_DELETE:
        // A forced replacement cannot be backed out of with Delete; Escape closes it without a
        // choice.
        if (s.forced && pressed == PAUSEKEY_DELETE) break;
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        if (s.mode == LINEUPMODE_VIEW || s.mode == LINEUPMODE_ROSTER || s.forced) {
            s.forced = 0;
            // Escape closes the whole pause menu; Delete just reports that this page is done.
            if (pressed == PAUSEKEY_ESCAPE) {
                PAUSE_Close();
                return 0;
            }
            return 0;
        }
        // Cancelling a swap or substitution only goes back to the lineup.
        ToMode0();
        break;
    case PAUSEKEY_ENTER:
        if (s.mode == LINEUPMODE_VIEW) {
            s.cursor = 0;
            LINEUPPG_SetMode(LINEUPMODE_ROSTER);
        } else if (s.mode == LINEUPMODE_ROSTER) {
            ToMode0();
        }
        break;
    case PAUSEKEY_CTRL:
        // Substitution takes two presses: the first marks the row and opens the list, the second
        // brings in the player under the cursor.
        if (s.mode == LINEUPMODE_VIEW && own) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            // Turns to the pitching statistics for a pitcher's replacement, unless one of those
            // pages is already up.
            if (LINEUPPG_SlotOfRow(s.cursor) == SLOT_PITCHER &&
                s.statPage < kLineupFirstPitchingPage)
                s.statPage = kLineupFirstPitchingPage;
            s.mark = s.cursor;
            OpenSubstitutes();
        } else if (s.mode == LINEUPMODE_SUBSTITUTE && Candidate(s.cursor)) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            // The marked row is turned into a slot here, before ToMode0 or the listing order can
            // change. The hook gets a fielding slot for the man leaving and a roster slot for the
            // one coming in.
            if (gPauseCalls.substitute)
                gPauseCalls.substitute(side, LINEUPPG_SlotOfRow(s.mark), s.cursor);
            ToMode0();
            if (s.forced) {
                // Undoes the by-position listing that LINEUPPG_StartReplacement needed, so the
                // next visit opens by batting order.
                s.byBattingOrder = 1;
                s.forced = 0;
                PAUSE_Close();
                return 0;
            }
        }
        break;
    case PAUSEKEY_ALT:
        // Fielders can be swapped only while the owner's side is in the field.
        if (s.mode == LINEUPMODE_VIEW && own && side != gMatch.battingSideNo) {
            const int32_t slot = LINEUPPG_SlotOfRow(s.cursor);
            if (slot == SLOT_PITCHER || slot == 9) break;
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            s.mark = s.cursor;
            LINEUPPG_SetMode(LINEUPMODE_SWAP);
            // The marked row itself is not selectable in swap mode, so the cursor moves on to the
            // first partner that is.
            Move(1);
        } else if (s.mode == LINEUPMODE_SWAP && LINEUPPG_Selectable(s.cursor)) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            if (gPauseCalls.swapFielders)
                gPauseCalls.swapFielders(side, LINEUPPG_SlotOfRow(s.mark),
                                         LINEUPPG_SlotOfRow(s.cursor));
            // Keeps the cursor on the chosen row, which is still a lineup row.
            LINEUPPG_SetMode(LINEUPMODE_VIEW);
        } else if (s.mode == LINEUPMODE_SUBSTITUTE && LINEUPPG_SlotOfRow(s.mark) == SLOT_PITCHER) {
            // A reliever on the list is asked to warm up or sit down; the status page shows it.
            s.statPage = kLineupFirstPitchingPage;
            // The request may be turned down, so the sound is heard only when it is accepted. The
            // list stays open for another choice.
            if (PLAY_ConditionQuery(CONDITION_WARMUP, side, s.cursor))
                PAUSE_Sound(PAUSESOUND_ACCEPT);
        }
        break;
    default: break;
    }
    return -1;
}

const char *LINEUPPG_Title() {
    const bool own = gState.side == OwnSide();
    switch (gState.mode) {
    case LINEUPMODE_SWAP: return "Swap with";
    case LINEUPMODE_SUBSTITUTE:
        return gState.forced ? "Replace Pinch Hitter with" : "Substitute with";
    case LINEUPMODE_ROSTER: return own ? "Full Roster" : "Full Opponent Roster";
    default: return own ? "Current Lineup" : "Opponent Lineup";
    }
}

// Counts from the top of the window, not from the first player: with the window starting at roster
// slot 3, slot 5 is at shown 2.
int32_t LINEUPPG_RowTop(int32_t shown) {
    const Layout l = PageLayout();
    return l.firstRow + shown * l.rowHeight;
}

const PauseLegend &LINEUPPG_Legend() {
    return *gPage.legend;
}

void LINEUPPG_Draw() {
    const LineupPageState &s = gState;
    const Layout l = PageLayout();
    const int32_t width = l.width, rowHeight = l.rowHeight, shown = l.shown, height = l.height;
    const int32_t x = l.x, y = l.y;
    PAUSE_Fill(x, y, width, height, 0x000000);
    PAUSE_TextColour(0xFFD040, 0x000000);
    DISPLAY_Text(LINEUPPG_Title(), x + 12, y + 2);
    // Clamped because it indexes the page table directly.
    const InfoPage &page = gInfoPages[std::clamp(s.statPage, 0, kInfoPages - 1)];
    const int32_t nameX = x + 80, orderX = x + width * 45 / 100, statX = l.statX;
    const int32_t colW = l.colW;
    const int32_t hy = l.heading;
    PAUSE_TextColour(0xFFFFFF, 0x000000);
    DISPLAY_Text("Pos", x + 12, hy);
    DISPLAY_Text("No.", x + 44, hy);
    DISPLAY_Text(s.byBattingOrder ? "By Batting Order" : "By Position", orderX, hy);
    const char *period = s.todayStats                   ? "Today"
                         : gGameOptions.leagueKind == 1 ? "Season"
                                                        : "'96 Season";
    DISPLAY_Text(period, nameX, hy);
    DISPLAY_Text(page.title, statX, hy - rowHeight);
    // A page of one long value (injuries and streaks, the pitcher's status) writes its middle
    // column alone: it is drawn against the right edge, where it has the three columns' room.
    const bool wide = page.labels[0][0] == 0 && page.labels[2][0] == 0;
    for (int32_t c = 0; c < 3; ++c)
        DISPLAY_TextRight(page.labels[c], statX + (wide ? 3 : c + 1) * colW, hy);
    // The lineup is never scrolled: it has at most 10 rows and its window holds 10.
    const int32_t first = ListsRoster() ? s.top : 0;
    for (int32_t i = 0; i < shown; ++i) {
        const int32_t row = first + i;
        // The window can run past the roster's end: with 25 players and the cursor on the last, it
        // starts at 19 and only 6 of its lines are filled.
        if (row >= RowCount()) break;
        const int32_t ry = hy + (i + 1) * rowHeight;
        const uint32_t back = row == s.cursor ? 0x869DFF : (i & 1 ? 0x2F46BE : 0x0C1E7E);
        PAUSE_Fill(x + 2, ry, width - 4, rowHeight, back);
        // Players who may not come in stay listed but greyed, so a row number remains a roster
        // slot.
        const bool dim = s.mode == LINEUPMODE_SUBSTITUTE && !Candidate(row);
        // Black on the cursor's light blue, where white did not read.
        PAUSE_TextColour(dim ? 0x8090A0 : row == s.cursor ? 0x000000 : 0xFFFFFF, back);
        // The two lists start from opposite ends: a roster row gives the player and his usual
        // position is looked up, while a lineup row gives the position and the man playing it now
        // is looked up.
        int32_t rosterSlot, position;
        if (ListsRoster()) {
            rosterSlot = row;
            const LineupEntry *e = LINEUP_Entry(s.side, row);
            position = e ? int32_t(PLAYERINFO_PositionCode(*e)) : 0;
        } else {
            position = LINEUPPG_SlotOfRow(row);
            rosterSlot = RosterSlotOfFigure(s.side, position);
        }
        // Guards the name and statistics arrays; a place with no figure keeps its coloured bar
        // without text.
        if (rosterSlot < 0 || rosterSlot >= kLineupSlots) continue;
        DISPLAY_Text(kPositions[std::clamp(position, 0, 10)], x + 12, ry + 1);
        char text[32];
        LINEUP_FormatUniformNumber(s.side, rosterSlot, text);
        DISPLAY_Text(text, x + 44, ry + 1);
        DISPLAY_Text(gMatch.lineups.names[s.side][rosterSlot], nameX, ry + 1);
        for (int32_t c = 0; c < 3; ++c) {
            char value[kInfoTextSize];
            LINEUPPG_StatText(rosterSlot, c, value);
            DISPLAY_TextRight(value, statX + (wide ? 3 : c + 1) * colW, ry + 1);
        }
    }
    if (s.message) {
        PAUSE_TextColour(0xFF6040, 0x000000);
        DISPLAY_TextCentred(s.message == LINEUPMSG_NOPITCHERS ? "No pitchers available"
                                                              : "No fielders available",
                            x + width / 2, y + height - rowHeight);
    }
    // The box was filled over its full area, so the whole of it is reported as changed.
    DISPLAY_DirtyRectAdd(x, y, width, height);
}

// Empties the text first, so a slot or column out of range shows as a blank cell.
void LINEUPPG_StatText(int32_t rosterSlot, int32_t column, char *text) {
    text[0] = 0;
    if (rosterSlot < 0 || rosterSlot >= kLineupSlots || column < 0 || column > 2) return;
    const InfoPage &page = gInfoPages[std::clamp(gState.statPage, 0, kInfoPages - 1)];
    // The formatters take the period from this shared variable, so it is lent the page's own
    // choice for one call and then restored for other screens that use it.
    const int32_t keptPeriod = gInfoStatPeriod;
    gInfoStatPeriod = gState.todayStats ? 1 : 0;
    page.formatters[column](text, gState.side, rosterSlot);
    gInfoStatPeriod = keptPeriod;
}
