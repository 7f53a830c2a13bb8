/*
 * Edits a club's batting order, fielding positions and pitching rotation on three pages that share
 * one LineupScreen. LINEUPSCR_Begin fills it from the game-day lineup or the club's card; clicks
 * move the cursor and then act as button presses, and the button handlers set changed, which
 * triggers a repaint. Rotation edits go to the league at once, while order edits wait for
 * LINEUPSCR_StoreOrder. Order, bench and staff hold roster slots but the rotation holds player
 * ids, with slotof to convert. Bench and staff are derived lists, to be filled again when a player
 * enters or leaves the order or the rotation.
 */
#include "game/screens/playerstats.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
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
#include "game/league/gameday.h"
#include "game/league/league.h"
#include "game/league/leaguecheck.h"
#include "game/league/lineup.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/screens/scoutview.h"
#include "game/screens/textcache.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Statistic numbers for STATS_FormatStat, column by column. The table of heads below runs
// parallel, so an entry moved in one must move in the other.
const int32_t gLineupBattingStats[LINEUPSCR_BATCOLUMNS] = {0,  3,  4, 2,  9, 6,  7,  19, 20, 21,
                                                           13, 14, 8, 16, 1, 10, 11, 12, 18, 15};
const char *const gLineupBattingHeads[LINEUPSCR_BATCOLUMNS] = {
    "BA",  "HR",   "RBI", "AB",  "HITS", "2B", "3B", "BALHP", "BARHP", "BARSP",
    "OBP", "SLG%", "R",   "BoB", "G",    "SB", "CS", "SB%",   "SO",    "TB"};
// The first column's -1 is no statistic: LINEUPSCR_ColumnText shows the pitcher's tired level
// there instead.
const int32_t gLineupPitchingStats[LINEUPSCR_PITCHCOLUMNS] = {-1, 31, 32, 37, 38, 34, 44,
                                                              36, 35, 39, 41, 50, 49, 53};
const char *const gLineupPitchingHeads[LINEUPSCR_PITCHCOLUMNS] = {
    "RST", "W", "L", "SV", "BSV", "ERA", "OPPBA", "IP", "GP", "K", "PBoB", "SHUT", "CG", "HRA"};

namespace {

constexpr int32_t kPitcherPlace = 9; // the pitcher's place in a ten-entry order

int32_t slotof(int32_t club, int32_t id) {
    // Empty roster slots also read as negative ids, so without this test a missing player would be
    // found in the first empty slot.
    if (id < 0) return -1;
    for (int32_t s = 0; s < kRosterSlots; ++s)
        if (ROSTER_GetSlotPlayerId(club, s) == id) return s;
    return -1;
}

// Returns the position code of the player in a slot, or -1 for an empty or negative slot; callers
// use the -1 to skip empty places.
int32_t positionof(int32_t club, int32_t slot) {
    if (slot < 0 || ROSTER_GetSlotPlayerId(club, slot) < 0) return -1;
    PlayerInfo info;
    ROSTER_GetPlayerInfo(club, slot, &info);
    return INFO_Position(info);
}

bool inorder(const LineupScreen *r, int32_t slot) {
    for (int32_t i = 0; i < r->count; ++i)
        if (r->slot[i] == slot) return true;
    return false;
}

// Returns the id, not the slot, of the starter whose turn it is, or -1 when the rotation is empty.
int32_t currentstarter(int32_t club) {
    const LineupCard &c = gLeague.cards[club];
    int32_t ids[4], count = 0;
    LINEUP_GetRotation(club, ids, &count);
    if (count <= 0) return -1;
    // The card's turn counter may lie beyond a rotation that has become shorter, so it is held to
    // the last starter.
    const int32_t index = std::clamp<int32_t>(c.entries[kCardStarter], 0, count - 1);
    return ids[index];
}

// Describes the cursor's place in a list for the scroll bar, as a fraction of 65535: row 5 of 20
// gives 16383. Lists of nine or fewer are disabled with zero fields, which also avoids dividing by
// a length of 0.
void setslider(LineupSlider *s, int32_t length, int32_t row) {
    s->enabled = length > 9;
    s->range = s->enabled ? length : 0;
    s->fraction = s->enabled ? row * 65535 / length : 0;
}

// Moves a list's cursor one row, scrolling the ten visible rows.
void steplist(int32_t count, int32_t step, int32_t *top, int32_t *row) {
    if (count <= 0) return;
    // The move is made on the absolute index and stops at both ends without wrapping. With ten
    // rows in view, top 0, row 9 and a step down, the index becomes 10, top becomes 1 and the row
    // stays 9.
    const int32_t at = std::clamp(*top + *row + step, 0, count - 1);
    if (at < *top) *top = at;
    if (at >= *top + LINEUPSCR_VISIBLE) *top = at - LINEUPSCR_VISIBLE + 1;
    *row = at - *top;
}

bool pitcherentry(const LineupScreen *r, int32_t entry) {
    return entry >= 0 && entry < r->count && r->position[entry] == POS_PITCHER;
}

// The rotation's first starter takes the order's pitcher entry unless he already stands in it.
void startertoorder(LineupScreen *r) {
    if (r->rotationCount <= 0) return;
    const int32_t slot = slotof(r->club, r->rotation[0]);
    // A starter already in the order is left where he is, since a second entry would put the same
    // player in twice.
    if (slot < 0 || inorder(r, slot)) return;
    for (int32_t i = 0; i < r->count; ++i)
        if (r->position[i] == POS_PITCHER) r->slot[i] = slot;
}

// The club plays as that side of the coming game and the side's game-day lineup is the club's
// (its roster, player by player: not one left from a game of other clubs).
bool sideofclub(int32_t club, int32_t side) {
    if (side < 0 || side > 1 || GAME_GetSideTeam(side) != club) return false;
    const MatchLineupArea &a = *LINEUP_Area();
    const int32_t n = ROSTER_CountPlayers(club);
    // An empty roster is no match either, or two empty lineups would pass as the same club.
    if (n <= 0 || a.lineupCount[side] != n) return false;
    // Compares slot with slot, so the same players in another order also count as a different
    // lineup. The area keeps 16-bit codes, hence the cast before comparing.
    for (int32_t s = 0; s < n && s < kLineupSlots; ++s)
        if (a.playerIds[side][s] != int16_t(ROSTER_GetPlayerCode(club, s))) return false;
    return true;
}

void storerotation(LineupScreen *r) {
    LINEUP_SetRotation(r->club, r->rotation, r->rotationCount);
}

} // namespace

// Resets the record and loads the pages. The order has to come before the bench list, which leaves
// out the players in the order and depends on the selected entry.
void LINEUPSCR_Begin(LineupScreen *r, int32_t club, int32_t side) {
    std::memset(r, 0, sizeof *r);
    r->club = club;
    r->side = side;
    r->players = ROSTER_CountPlayers(club);
    // Entry 0 is a valid mark, so the zeroed record needs -1 here to mean that nothing is marked.
    r->marked = -1;
    r->rotationMarked = -1;
    // League kind 1 starts on its own statistics and can switch to the stock ones; other kinds
    // stay on the stock ones.
    r->stock = gGameOptions.leagueKind == 1 ? 0 : 1;
    LINEUPSCR_LoadOrder(r, side);
    LINEUPSCR_FillBenchList(r);
    PLAYERSTATS_FillPitcherList(r);
    r->changed = 1;
}

void LINEUPSCR_LoadOrder(LineupScreen *r, int32_t side) {
    const bool dh = gGameOptions.dhThisGame != 0;
    // With a designated hitter there are nine batters plus the pitcher, who does not bat, as a
    // tenth entry.
    r->count = dh ? 10 : 9;
    if (sideofclub(r->club, side)) {
        // The game-day lineup of the side the club plays as: who really takes the field (a
        // rested pitcher in place of a tired starter, a sound player for an injured one).
        LINEUP_GetBattingOrder(side, r->slot, r->position);
        // With the designated hitter the pitcher's entry goes tenth and the hitter takes his
        // batting place.
        if (dh) {
            for (int32_t i = 0; i < 9; ++i) {
                if (r->position[i] != POS_PITCHER) continue;
                std::swap(r->slot[i], r->slot[kPitcherPlace]);
                std::swap(r->position[i], r->position[kPitcherPlace]);
                // There is one pitcher to move; going on after the swap would serve no purpose.
                break;
            }
        }
        // The cursor stays where it was on a reload, unless the order shrank from ten entries to
        // nine beneath it.
        if (r->selected >= r->count) r->selected = 0;
        return;
    }
    // A club that plays as no side of the coming game: the order its card gives.
    const LineupCard &c = gLeague.cards[r->club];
    const int32_t pitcher = slotof(r->club, currentstarter(r->club));
    // The card's order as the game bats it (the pitcher ninth in the first league without the
    // designated hitter, the hitter fourth at the latest in the second league with him).
    uint8_t codes[10];
    LINEUP_GetGameBattingOrder(r->club, codes);
    for (int32_t i = 0; i < 9; ++i) {
        // Held to 9 because the code indexes the card's ten entries.
        const int32_t code = std::min<int32_t>(codes[i], 9);
        if (code == POS_PITCHER) {
            // The pitcher's batting place: the designated hitter's when he bats for him.
            r->slot[i] = dh ? slotof(r->club, c.entries[9]) : pitcher;
            r->position[i] = dh ? 9 : POS_PITCHER;
        } else {
            // The card lists players by position and the codes give the batting sequence: a first
            // code of 5 makes the player in entry 5 the leadoff man at position 5.
            r->slot[i] = slotof(r->club, c.entries[code]);
            r->position[i] = code;
        }
    }
    if (dh) {
        r->slot[kPitcherPlace] = pitcher;
        r->position[kPitcherPlace] = POS_PITCHER;
    }
    if (r->selected >= r->count) r->selected = 0;
}

// Turns the screen's order back into the card's form: players by position, and a batting sequence
// of position codes. It undoes what LINEUPSCR_LoadOrder did, so a change to one needs its
// counterpart in the other.
void LINEUPSCR_StoreOrder(const LineupScreen *r) {
    int32_t ids[10];
    uint8_t codes[9];
    const LineupCard &c = gLeague.cards[r->club];
    // Starting from the card keeps the entries that the screen does not show, such as the
    // designated hitter in a game without one.
    for (int32_t i = 0; i < 10; ++i)
        ids[i] = c.entries[i];
    for (int32_t i = 0; i < 9; ++i) {
        const int32_t code = r->position[i];
        // The hitter's code 9 goes back to the pitcher's code, because the sequence marks that
        // batting place by the pitcher. If the fourth batter has position 9, codes[3] becomes
        // POS_PITCHER and ids[9] gets his id.
        codes[i] = uint8_t(code == 9 ? POS_PITCHER : code);
        const int32_t id = r->slot[i] >= 0 ? ROSTER_GetSlotPlayerId(r->club, r->slot[i]) : -1;
        // The pitcher's own entry stays as the card had it; who pitches is settled by the
        // rotation.
        if (code != POS_PITCHER && code >= 0 && code <= 9) ids[code] = id;
    }
    LINEUP_SetBattingOrder(r->club, ids, codes);
    // The game-day lineup of the side the club plays as follows the screen.
    if (sideofclub(r->club, r->side))
        LINEUP_PutBattingOrder(r->side, r->slot, r->position, r->count);
}

// Lists the players outside the order who could replace the selected entry: pitchers for the
// pitcher's entry, the others for the rest. It must run again when the selection moves or a
// substitution is made.
void LINEUPSCR_FillBenchList(LineupScreen *r) {
    const bool pitcher = pitcherentry(r, r->selected);
    r->benchCount = 0;
    for (int32_t s = 0; s < kRosterSlots; ++s) {
        const int32_t pos = positionof(r->club, s);
        if (pos < 0 || inorder(r, s)) continue;
        if ((pos == POS_PITCHER) != pitcher) continue;
        r->bench[r->benchCount++] = s;
    }
    // A refill can leave the cursor past the end of a shorter list, and LINEUPSCR_CursorSlot
    // indexes with it unchecked, so it returns to the top.
    if (r->benchTop + r->benchRow >= r->benchCount) r->benchTop = r->benchRow = 0;
    setslider(&r->benchSlider, r->benchCount, r->benchTop + r->benchRow);
}

// Reads the rotation from the league and puts the club's remaining pitchers in the staff list.
// Rotation edits not yet stored are overwritten, so callers store them first.
void PLAYERSTATS_FillPitcherList(LineupScreen *r) {
    int32_t ids[4] = {-1, -1, -1, -1};
    r->rotationCount = 0;
    LINEUP_GetRotation(r->club, ids, &r->rotationCount);
    // The rotation array has four places, and later loops trust this count.
    r->rotationCount = std::clamp<int32_t>(r->rotationCount, 0, 4);
    for (int32_t i = 0; i < 4; ++i)
        r->rotation[i] = i < r->rotationCount ? ids[i] : -1;
    r->staffCount = 0;
    for (int32_t s = 0; s < kRosterSlots; ++s) {
        const int32_t id = ROSTER_GetSlotPlayerId(r->club, s);
        if (id < 0 || positionof(r->club, s) != POS_PITCHER) continue;
        // The rotation holds ids, so the comparison is by id although the staff list keeps slots.
        if (std::find(r->rotation, r->rotation + r->rotationCount, id) !=
            r->rotation + r->rotationCount)
            continue;
        r->staff[r->staffCount++] = s;
    }
    if (r->staffTop + r->staffRow >= r->staffCount) r->staffTop = r->staffRow = 0;
    setslider(&r->staffSlider, r->staffCount, r->staffTop + r->staffRow);
}

// Gives the roster slot under the cursor of the focused list, or -1 where there is no player;
// callers test for that before opening the player's view.
int32_t LINEUPSCR_CursorSlot(const LineupScreen *r) {
    if (r->page == LINEUPSCR_PITCHING) {
        if (r->pitchFocus == LINEUPSCR_FOCUSSTAFF)
            return r->staffCount ? r->staff[r->staffTop + r->staffRow] : -1;
        return r->rotationRow < r->rotationCount ? slotof(r->club, r->rotation[r->rotationRow])
                                                 : -1;
    }
    if (r->focus == LINEUPSCR_FOCUSBENCH)
        return r->benchCount ? r->bench[r->benchTop + r->benchRow] : -1;
    return r->slot[r->selected];
}

namespace {

void battingbutton(LineupScreen *r, int32_t word) {
    if (r->focus == LINEUPSCR_FOCUSBENCH) {
        switch (word) {
        case FEBTN_UP:
        case FEBTN_DOWN:
            steplist(r->benchCount, word == FEBTN_DOWN ? 1 : -1, &r->benchTop, &r->benchRow);
            setslider(&r->benchSlider, r->benchCount, r->benchTop + r->benchRow);
            break;
        case FEBTN_ACCEPT:
            if (r->benchCount > 0) {
                // The substitute takes over the batting place and the position of the man he
                // replaces, since the slot alone changes.
                r->slot[r->selected] = r->bench[r->benchTop + r->benchRow];
                FE_Sound(FESOUND_ACCEPT);
            }
            r->focus = LINEUPSCR_FOCUSORDER;
            // The replaced player belongs on the bench now and the substitute no longer does, so
            // the list is built again.
            LINEUPSCR_FillBenchList(r);
            break;
        case FEBTN_BACK: r->focus = LINEUPSCR_FOCUSORDER; break;
        default: return;
        }
        r->changed = 1;
        return;
    }
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        // Adding the count less one steps up without a negative remainder, so the cursor wraps
        // from the first entry to the last.
        r->selected = (r->selected + (word == FEBTN_DOWN ? 1 : r->count - 1)) % r->count;
        r->benchTop = r->benchRow = 0;
        // The bench depends on the selected entry: moving on to or off the pitcher changes which
        // players it lists.
        LINEUPSCR_FillBenchList(r);
        FE_Sound(FESOUND_ROW);
        break;
    case FEBTN_RIGHT:
    case FEBTN_LEFT:
        r->column = (r->column + (word == FEBTN_RIGHT ? 1 : LINEUPSCR_BATCOLUMNS - 1)) %
                    LINEUPSCR_BATCOLUMNS;
        FE_Sound(FESOUND_STEP);
        break;
    case FEBTN_ACCEPT: {
        const int32_t e = r->selected;
        if (r->page == LINEUPSCR_POSITIONS) {
            // Two entries exchange their fielding positions; the pitcher takes no part.
            if (pitcherentry(r, e)) break;
            // The first press marks an entry, a second on the same entry clears the mark, and a
            // press on another makes the exchange.
            if (r->marked < 0) {
                r->marked = e;
            } else if (r->marked == e) {
                r->marked = -1;
            } else {
                // Positions alone are swapped, so both men keep their batting places.
                std::swap(r->position[e], r->position[r->marked]);
                r->marked = -1;
            }
            break;
        }
        if (r->count == 10 && e == kPitcherPlace && r->marked < 0) break;
        if (r->marked < 0) {
            r->marked = e;
        } else if (r->marked == e) {
            r->marked = -1;
        } else {
            // Player and position move together: the two trade batting places while each keeps his
            // fielding position.
            std::swap(r->slot[e], r->slot[r->marked]);
            std::swap(r->position[e], r->position[r->marked]);
            r->marked = -1;
        }
        break;
    }
    case FEBTN_ACCEPT2:
        // The substitute button: the bench takes the focus.
        if (r->page == LINEUPSCR_BATTING && !pitcherentry(r, r->selected) && r->benchCount > 0) {
            // The selected entry stays marked out as the one to be replaced; accept on the bench
            // writes into it.
            r->focus = LINEUPSCR_FOCUSBENCH;
            r->benchTop = r->benchRow = 0;
        }
        break;
    // Other buttons change nothing and return before the repaint is asked for.
    default: return;
    }
    r->changed = 1;
}

void pitchingbutton(LineupScreen *r, int32_t word) {
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        if (r->pitchFocus == LINEUPSCR_FOCUSROTATION) {
            // An empty rotation counts as one row, so that the remainder below is not taken by
            // zero.
            const int32_t n = std::max<int32_t>(r->rotationCount, 1);
            r->rotationRow = (r->rotationRow + (word == FEBTN_DOWN ? 1 : n - 1)) % n;
        } else {
            steplist(r->staffCount, word == FEBTN_DOWN ? 1 : -1, &r->staffTop, &r->staffRow);
            setslider(&r->staffSlider, r->staffCount, r->staffTop + r->staffRow);
        }
        break;
    case FEBTN_RIGHT:
    case FEBTN_LEFT:
        r->column = (r->column + (word == FEBTN_RIGHT ? 1 : LINEUPSCR_PITCHCOLUMNS - 1)) %
                    LINEUPSCR_PITCHCOLUMNS;
        break;
    // On this page the second accept button moves the focus between the rotation and the staff. A
    // mark in the rotation survives the move, which is what makes a replacement from the staff
    // possible.
    case FEBTN_ACCEPT2:
        r->pitchFocus = r->pitchFocus == LINEUPSCR_FOCUSROTATION ? LINEUPSCR_FOCUSSTAFF
                                                                 : LINEUPSCR_FOCUSROTATION;
        break;
    case FEBTN_ACCEPT:
        if (r->pitchFocus == LINEUPSCR_FOCUSROTATION) {
            // Rows beyond the rotation are drawn but hold no pitcher, so they cannot be marked.
            if (r->rotationRow >= r->rotationCount) break;
            if (r->rotationMarked < 0) {
                r->rotationMarked = r->rotationRow;
            } else if (r->rotationMarked == r->rotationRow) {
                r->rotationMarked = -1;
            } else {
                std::swap(r->rotation[r->rotationRow], r->rotation[r->rotationMarked]);
                r->rotationMarked = -1;
                // The swap may have brought a new man to the front of the rotation, and
                // startertoorder then puts him in the order's pitcher entry. The staff list needs
                // no refill, as the same pitchers remain in the rotation.
                storerotation(r);
                startertoorder(r);
            }
        } else if (r->rotationMarked >= 0 && r->staffCount > 0) {
            // The staff pitcher takes the marked rotation pitcher's place.
            const int32_t slot = r->staff[r->staffTop + r->staffRow];
            r->rotation[r->rotationMarked] = ROSTER_GetSlotPlayerId(r->club, slot);
            r->rotationMarked = -1;
            // Stored before the refill, because PLAYERSTATS_FillPitcherList reads the rotation
            // back from the league and would undo the replacement. The refill also returns the
            // replaced pitcher to the staff list.
            storerotation(r);
            PLAYERSTATS_FillPitcherList(r);
            startertoorder(r);
        }
        break;
    default: return;
    }
    r->changed = 1;
}

} // namespace

void LINEUPSCR_Button(LineupScreen *r, int32_t word) {
    if (word == FEBTN_PAGERIGHT || word == FEBTN_PAGELEFT) {
        // Adding 2 modulo 3 is one page back: page 0 goes to 2.
        r->page = (r->page + (word == FEBTN_PAGERIGHT ? 1 : 2)) % 3;
        r->focus = LINEUPSCR_FOCUSORDER;
        // Marks refer to entries of the page being left, so an exchange begun there must not be
        // finished on another page.
        r->marked = r->rotationMarked = -1;
        r->column = 0;
        r->changed = 1;
        return;
    }
    if (r->page == LINEUPSCR_PITCHING)
        pitchingbutton(r, word);
    else
        battingbutton(r, word);
}

// Maps a click, in layout units, to a list row and then presses accept for it. y0 is the page's
// top as used by draw, and both take the first row at y0 + 28.
void LINEUPSCR_Click(LineupScreen *r, int32_t x, int32_t y, int32_t y0) {
    const int32_t rows = y0 + 28;
    // A row's bar starts two units above its text and is 12 high, with a one-unit gap that takes
    // no click. With y0 at 20 the rows start at 48, and y 75 gives 29: row 2, three units into the
    // bar.
    if (y < rows - 2 || (y - rows + 2) % 13 >= 12) return;
    const int32_t row = (y - rows + 2) / 13;
    const bool left = x >= 4 && x < 158, right = x >= 162 && x < 304;
    if (r->page == LINEUPSCR_PITCHING) {
        if (left && row < r->rotationCount) {
            r->pitchFocus = LINEUPSCR_FOCUSROTATION;
            // The cursor moves first, as accept works on the row under it; a click on one row and
            // then on another therefore exchanges them.
            r->rotationRow = row;
        } else if (right && row < LINEUPSCR_VISIBLE && r->staffTop + row < r->staffCount) {
            r->pitchFocus = LINEUPSCR_FOCUSSTAFF;
            // The row is relative to the scrolled view; the list index is staffTop plus the row.
            r->staffRow = row;
        } else {
            return;
        }
        LINEUPSCR_Button(r, FEBTN_ACCEPT);
        return;
    }
    if (left && row < r->count) {
        if (r->selected != row) {
            r->selected = row;
            r->focus = LINEUPSCR_FOCUSORDER;
            r->benchTop = r->benchRow = 0;
            // The selected entry changed, so the bench may have to switch between pitchers and
            // other players before accept runs.
            LINEUPSCR_FillBenchList(r);
        }
        LINEUPSCR_Button(r, FEBTN_ACCEPT);
    } else if (right && r->page == LINEUPSCR_BATTING && !pitcherentry(r, r->selected) &&
               row < LINEUPSCR_VISIBLE && r->benchTop + row < r->benchCount) {
        // A click on the bench needs no substitute button first: focus and row are set here, and
        // accept then makes the substitution.
        r->focus = LINEUPSCR_FOCUSBENCH;
        r->benchRow = row;
        LINEUPSCR_Button(r, FEBTN_ACCEPT);
    }
}

// Replaces the club's card with the one from the default file against left- or right-handed
// pitching. Returns 1 on success; on a refused file or card it returns 0 and leaves the league and
// the screen as they were.
int32_t LINEUPSCR_LoadDefault(LineupScreen *r, int32_t vsLeft) {
    static LineupCard table[kCardTeams];
    const char *path = LEAGUE_DataPath(vsLeft ? kCardsVsLeftFile : kCardsVsRightFile);
    char why[96] = "";
    // 0 means that the file could not be used at all, a negative result that it was refused with a
    // reason in why.
    const int32_t loaded = LINEUP_LoadCardFile(path, table, why, sizeof why);
    if (loaded <= 0) {
        debugprintf("LINEUPSCR_LoadDefault - CARD FILE REFUSED\n'%s' %s\n", path,
                    loaded == 0 ? "is missing or not 1,820 bytes" : why);
        return 0;
    }
    LineupCard row = table[r->club];
    // Clubs 0 to 14 and the first all-star team belong to the league whose cards may name a hitter
    // in the pitcher's entry.
    const bool leagueZero = (r->club >= 0 && r->club <= 14) || r->club == kAllStarTeam0;
    // Entry 1 is the pitcher's and holds no one in a sound card: it names the designated hitter
    // only when it is a non-pitcher of the club.
    const int32_t dh = row.entries[POS_PITCHER];
    const int32_t dhSlot = slotof(r->club, dh);
    if (leagueZero && dhSlot >= 0 && positionof(r->club, dhSlot) != POS_PITCHER)
        row.entries[9] = int16_t(dh);
    // Checked against the league before anything is written, with the hitter already in place, so
    // the card is judged in its final form.
    if (!LINEUP_CheckCard(gLeague, row, why, sizeof why)) {
        debugprintf("LINEUPSCR_LoadDefault - CARD REFUSED\n'%s' club %d: %s\n", path, int(r->club),
                    why);
        return 0;
    }
    int32_t kept[4] = {-1, -1, -1, -1}, count = 0;
    // The rotation is read before the card is replaced and handed back after it, so that loading a
    // default order does not lose the player's own rotation.
    LINEUP_GetRotation(r->club, kept, &count);
    gLeague.cards[r->club] = row;
    LINEUP_OrderRotation(kept, r->club);
    // The game-day lineups are prepared again before LINEUPSCR_LoadOrder, which prefers them to
    // the card and would otherwise show the old order.
    LINEUP_PrepareSides(2);
    LINEUPSCR_LoadOrder(r, r->side);
    LINEUPSCR_FillBenchList(r);
    PLAYERSTATS_FillPitcherList(r);
    r->changed = 1;
    return 1;
}

// Writes one statistic of a slot's player as short text; an empty slot gives an empty string, so
// blank rows can be drawn without a special case.
void LINEUPSCR_ColumnText(const LineupScreen *r, int32_t slot, int32_t column, int32_t pitching,
                          char out[12]) {
    out[0] = 0;
    if (slot < 0 || ROSTER_GetSlotPlayerId(r->club, slot) < 0) return;
    // The menu's page commands do not reset the column, so it may come from the longer batting
    // table: 17 becomes 17 % 14 = 3 among the pitching columns.
    const int32_t stat = pitching ? gLineupPitchingStats[column % LINEUPSCR_PITCHCOLUMNS]
                                  : gLineupBattingStats[column % LINEUPSCR_BATCOLUMNS];
    if (stat < 0) {
        // A negative level is shown as 0.
        std::snprintf(out, 12, "%i", std::max(0, LINEUP_PitcherTiredLevel(r->side, slot)));
        return;
    }
    PlayerInfo info;
    BattingStatRecord batting;
    PitchingStatRecord p;
    ROSTER_GetPlayerInfo(r->club, slot, &info);
    ROSTER_GetBattingStats(r->club, slot, &batting, r->stock);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    // For other players p is not filled, and the formatter gets a null pointer in its place.
    if (pitcher) ROSTER_GetPitchingStats(r->club, slot, &p, r->stock);
    char text[32];
    int32_t value;
    STATS_FormatStat(text, stat, &batting, pitcher ? &p : nullptr, &info, &value, SPLIT_ALL);
    // Ten characters and the ending zero fit the caller's 12 bytes, whatever the formatter wrote.
    std::snprintf(out, 12, "%.10s", text);
}

// ---- the screen ------------------------------------------------------------------------------

namespace {

constexpr uint32_t kWhite = 0xFFFF, kGrey = 0xD69A, kYellow = 0xFFE0, kPanel = 0x1A83,
                   kStripe = 0x2B25, kHead = 0x0010, kMark = 0xF800;
constexpr int32_t kArchive = 6; // zslineup.big

void playername(const LineupScreen &r, int32_t slot, char out[32]) {
    out[0] = 0;
    if (slot < 0) return;
    char raw[32];
    ROSTER_GetPlayerName(r.club, slot, raw);
    // Ends the text before the next two calls run along it, in case the name filled the whole
    // buffer.
    raw[31] = 0;
    TEXT_UpperInPlace(raw);
    TEXT_FitName(out, raw, 32);
}

void drawrow(const LineupScreen &r, int32_t x, int32_t y, int32_t width, int32_t slot,
             const char *position, bool focus, bool marked, int32_t pitching, int32_t stripe) {
    // The bar is painted first because the mark and the texts lie on it; the focus colour wins
    // over the alternating stripe.
    FEDRAW_FillRect(x, y - 2, width, 12, focus ? kHead : stripe ? kStripe : kPanel);
    if (marked) FEDRAW_FillRect(x, y - 2, 3, 12, kMark);
    if (position) FETEXT_PrintColour(x + 4, y, position, kGrey);
    char name[32];
    playername(r, slot, name);
    FETEXT_PrintColour(x + 22, y, name, focus ? kYellow : kWhite);
    const int32_t columns = pitching ? LINEUPSCR_PITCHCOLUMNS : LINEUPSCR_BATCOLUMNS;
    for (int32_t k = 0; k < 2; ++k) {
        char text[12];
        // Two neighbouring columns are shown and wrap at the end of the table, so the last one
        // appears beside the first.
        LINEUPSCR_ColumnText(&r, slot, (r.column + k) % columns, pitching, text);
        FETEXT_PrintColour(x + width - 62 + 30 * k, y, text, kWhite);
    }
}

void heads(const LineupScreen &r, int32_t x, int32_t y, int32_t width, int32_t pitching,
           const char *title) {
    const int32_t columns = pitching ? LINEUPSCR_PITCHCOLUMNS : LINEUPSCR_BATCOLUMNS;
    FETEXT_PrintColour(x + 4, y, title, kYellow);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t c = (r.column + k) % columns;
        FETEXT_PrintColour(x + width - 62 + 30 * k, y,
                           pitching ? gLineupPitchingHeads[c] : gLineupBattingHeads[c], kWhite);
    }
}

// The page into the middle window, where it stays until it changes.
// The right-hand list's scroll bar (the bench, or the staff on the pitching page): shown while
// the list is longer than its ten rows.
constexpr int32_t kBarX = 306;

// Brings the scroll bar in line with the list of the current page. The draw handler runs it before
// a repaint, so that a change of page or list length reaches the bar.
void placebar(const LineupScreen &r, Slider *bar) {
    const bool pitching = r.page == LINEUPSCR_PITCHING;
    const LineupSlider &state = pitching ? r.staffSlider : r.benchSlider;
    const int32_t count = pitching ? r.staffCount : r.benchCount;
    const int32_t top = pitching ? r.staffTop : r.benchTop;
    if (!state.enabled) {
        FEWIDGET_Disable(bar);
        return;
    }
    FEWIDGET_Enable(bar);
    // The bar counts possible top rows, not players: 15 players in ten rows leave tops 0 to 5.
    FESLIDER_SetRange(bar, std::max(0, count - LINEUPSCR_VISIBLE));
    if (bar->value != top) FESLIDER_SetPos(bar, top);
}

void draw(const LineupScreen &r) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, 0);
    // The same 28 units as in LINEUPSCR_Click; if one changes alone, clicks hit the wrong rows.
    const int32_t y0 = top + 2, rows = y0 + 28;
    char title[64];
    std::snprintf(title, sizeof title, "%s  %s", FE_ClubName(r.club), r.stock ? "'96" : "STATS");
    FETEXT_PrintColour(6, y0 + 2, title, kWhite);
    if (r.page == LINEUPSCR_PITCHING) {
        heads(r, 4, y0 + 16, 154, 1, "ROTATION LIST");
        // All four places are drawn, and those beyond the rotation get slot -1, which leaves an
        // empty bar.
        for (int32_t i = 0; i < 4; ++i)
            drawrow(r, 4, rows + 13 * i, 154,
                    i < r.rotationCount ? slotof(r.club, r.rotation[i]) : -1, nullptr,
                    r.pitchFocus == LINEUPSCR_FOCUSROTATION && i == r.rotationRow,
                    i == r.rotationMarked, 1, i & 1);
        heads(r, 162, y0 + 16, 154, 1, "PITCHERS");
        // Unlike the rotation, the staff list stops at its last pitcher.
        for (int32_t i = 0; i < LINEUPSCR_VISIBLE && r.staffTop + i < r.staffCount; ++i)
            drawrow(r, 162, rows + 13 * i, 142, r.staff[r.staffTop + i], nullptr,
                    r.pitchFocus == LINEUPSCR_FOCUSSTAFF && i == r.staffRow, false, 1, i & 1);
    } else {
        heads(r, 4, y0 + 16, 154, 0,
              r.page == LINEUPSCR_POSITIONS ? "CHANGE POS" : "STARTING LINEUP");
        for (int32_t i = 0; i < r.count; ++i)
            drawrow(r, 4, rows + 13 * i, 154, r.slot[i], FE_PositionName(r.position[i]),
                    i == r.selected && r.focus == LINEUPSCR_FOCUSORDER, i == r.marked, 0, i & 1);
        heads(r, 162, y0 + 16, 154, 0, "BENCH");
        for (int32_t i = 0; i < LINEUPSCR_VISIBLE && r.benchTop + i < r.benchCount; ++i) {
            const int32_t slot = r.bench[r.benchTop + i];
            drawrow(r, 162, rows + 13 * i, 142, slot, FE_PositionName(positionof(r.club, slot)),
                    r.focus == LINEUPSCR_FOCUSBENCH && i == r.benchRow, false, 0, i & 1);
        }
    }
    FEMENU_EndDraw();
}

// The statistic columns' arrows on the title row, at its right end: a click steps the two
// columns shown on both lists, as left and right do.
constexpr int32_t kColumnArrowX[2] = {282, 298};

void stepcolumn(LineupScreen *r, int32_t by) {
    const int32_t columns =
        r->page == LINEUPSCR_PITCHING ? LINEUPSCR_PITCHCOLUMNS : LINEUPSCR_BATCOLUMNS;
    // by is 1 or -1; adding the count keeps the sum from going negative before the remainder.
    r->column = (r->column + by + columns) % columns;
    FE_Sound(FESOUND_STEP);
    r->changed = 1;
}

// Picks the menu for the page. In league kind 1 it depends on which statistics are shown, so the
// screen compares it with the last key and sets the menu up again after a switch.
int32_t menukey(const LineupScreen &r) {
    if (gGameOptions.leagueKind == 1) return r.stock ? 215 : 214;
    return FESLOT_PLAYERSTATS;
}

void reload(LineupScreen *r) {
    LINEUP_PrepareSides(2);
    LINEUPSCR_LoadOrder(r, r->side);
    LINEUPSCR_FillBenchList(r);
    PLAYERSTATS_FillPitcherList(r);
    r->changed = 1;
}

} // namespace

namespace {
// Kept after the screen closes, so PLAYERSTATS_Visit still shows the last visit; LINEUPSCR_Begin
// clears it on the next entry.
LineupScreen gVisit;
TextCache gTextCache; // made by the pitching page, freed when the screen leaves
} // namespace

const LineupScreen &PLAYERSTATS_Visit() {
    return gVisit;
}

const TextCache &PLAYERSTATS_TextCache() {
    return gTextCache;
}

void PLAYERSTATS_Screen(int32_t) {
    LineupScreen &r = gVisit;
    // Read before FEMENU_ClearActive spends the item, since the command tells which side's club to
    // show: 82 is side 1, anything else side 0.
    const int32_t pending = FEMENU_PendingCommand();
    const int32_t side = pending == 82 ? 1 : 0;
    FEMENU_ClearActive(); // the item that led here is spent
    int32_t club = GAME_GetSideTeam(side);
    // The club indexes the league's cards, so a side without a valid club falls back to club 0.
    if (club < 0 || club >= kCardTeams) club = 0;
    if (FESCREEN_GetPrevious() == FESLOT_EMPTY) LINEUP_PrepareSides(2);
    LINEUPSCR_Begin(&r, club, side);
    FEART_OpenScreenArchive(kArchive);
    FESCREEN_Enter(FEART_ScreenArchive());
    int32_t key = menukey(r);
    FEMENU_Setup(key, 1);
    FE_Sound(FESOUND_ENTER);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    Slider bar;
    // The bar starts two units above the first row's text, level with the row bars, and is ten
    // rows of 13 units high.
    FESLIDER_Init(&bar, kBarX, FESCREEN_BandRows() / 2 + 2 + 26, 13 * LINEUPSCR_VISIBLE, kHead,
                  kYellow, 0, 0);
    {
        // The common up and down arrows step the list a row.
        const shape *sets[6];
        for (int32_t i = 0; i < 6; ++i)
            sets[i] = gFEArrowShapes[6 + i].s;
        FESLIDER_InitArrows(&bar, sets, 0, 1);
    }
    placebar(r, &bar);
    ShapeButton columnArrows[2];
    ButtonGroup columnGroup;
    FEGROUP_Init(&columnGroup);
    // The button ids follow the loop, and the input handler reads 0 as a step back and 1 as a step
    // forward.
    for (int32_t a = 0; a < 2; ++a) {
        FEBUTTON_InitArrow(&columnArrows[a], a, kColumnArrowX[a], FESCREEN_BandRows() / 2 + 3, a,
                           a);
        FEGROUP_Add(&columnGroup, &columnArrows[a]);
    }
    FEGROUP_EnableClicks(&columnGroup);

    FEModal m{input};
    FEModalHandlers h;
    h.beforeRead = [&](FEModal &) {
        // With the hidden option no card is loaded or saved: the first column opens nothing.
        if (gGameOptions.hiddenOption && gFEMenu.columnCount > 0)
            gFEMenu.columns[0].def.hasItems = 0;
    };
    h.input = [&](FEModal &m) {
        // Handled before the menu's commands, so that a command in the same frame works on the
        // loaded order and not on the old one.
        if (gFELineupFileFlag) {
            gFELineupFileFlag = 0;
            reload(&r);
        }
        switch (m.result) {
        case 13:
            r.page = LINEUPSCR_BATTING;
            r.changed = 1;
            break;
        case 14:
            r.page = LINEUPSCR_POSITIONS;
            r.changed = 1;
            break;
        case 27:
            r.page = LINEUPSCR_PITCHING;
            r.changed = 1;
            break;
        case 49:
        case 50:
            // The switch between statistics exists in league kind 1 alone; elsewhere these
            // commands do nothing.
            if (gGameOptions.leagueKind == 1) {
                r.stock = r.stock ? 0 : 1;
                FE_Sound(FESOUND_ACCEPT);
                r.changed = 1;
            }
            break;
        case 86:
        case 87:
            if (!gGameOptions.hiddenOption) LINEUPSCR_LoadDefault(&r, m.result == 86);
            break;
        case 41:
            if (LINEUPSCR_CursorSlot(&r) >= 0) {
                // The order is stored before the player's view opens, so the league already holds
                // the edits while that view is up. The repaint afterwards restores the page.
                LINEUPSCR_StoreOrder(&r);
                SCOUT_Open(r.club, LINEUPSCR_CursorSlot(&r), r.stock, 1);
                r.changed = 1;
            }
            break;
        default: break;
        }
        if (m.result == 28 || m.result == 89) {
            // A saved card is the order as it stands; a loaded one comes back through the
            // box's lineup-file flag.
            if (!gGameOptions.hiddenOption) {
                // Saving works from the league's card, so the edits have to be stored before the
                // command runs.
                if (m.result == 28) LINEUPSCR_StoreOrder(&r);
                gFELoadSave.team = r.club;
                FEMENU_RunPendingCommand(m.result);
            }
            FEMENU_ClearActive();
            FEMENU_SetState(0);
        }
        if (FEMODAL_TakesInput(m)) {
            FEGROUP_Hover(&columnGroup, input);
            if (const int32_t id = FEGROUP_Click(&columnGroup, input); id == 0 || id == 1) {
                FEGROUP_SetButtonHighlight(&columnGroup, id, 2);
                stepcolumn(&r, id ? 1 : -1);
            }
            const int32_t word = FEPAD_GetButtons(input);
            // With the bench in focus, back is passed on to LINEUPSCR_Button, which returns the
            // focus to the order; otherwise it closes the screen.
            if (word == FEBTN_BACK && r.focus != LINEUPSCR_FOCUSBENCH) {
                FE_Sound(FESOUND_BACK);
                FESCREEN_Back();
                m.exitCounter = FE_EXITSTEPS;
            } else if (int32_t top; FESLIDER_Update(&bar, input, &top)) {
                // The bar scrolls the list; the cursor stays on its row of the view.
                const bool pitching = r.page == LINEUPSCR_PITCHING;
                int32_t &first = pitching ? r.staffTop : r.benchTop;
                int32_t &row = pitching ? r.staffRow : r.benchRow;
                const int32_t count = pitching ? r.staffCount : r.benchCount;
                first = std::clamp(top, 0, std::max(0, count - LINEUPSCR_VISIBLE));
                // Keeps the cursor on an existing entry: with 12 in the list and a top of 2, the
                // last allowed row is 12 - 2 - 1 = 9. For an empty list it is 0.
                row = std::min(row, std::max(0, count - first - 1));
                r.changed = 1;
            } else if (input->clickFlag) {
                int32_t x, y;
                FEPAD_TakeClick(input, &x, &y);
                // Clicks come in at twice the layout's resolution; the last argument is the same
                // page top that draw uses.
                LINEUPSCR_Click(&r, x / 2, y / 2, FESCREEN_BandRows() / 2 + 2);
            } else if (word == FEBTN_EXTRA1 && LINEUPSCR_CursorSlot(&r) >= 0) {
                LINEUPSCR_StoreOrder(&r);
                SCOUT_Open(r.club, LINEUPSCR_CursorSlot(&r), r.stock, 1);
                r.changed = 1;
            } else if (word == FEBTN_EXTRA2) {
                if (gGameOptions.leagueKind == 1) {
                    r.stock = r.stock ? 0 : 1;
                    FE_Sound(FESOUND_ACCEPT);
                    r.changed = 1;
                }
            } else if (word) {
                LINEUPSCR_Button(&r, word);
            }
        }
        // Compared after the input, because both the menu and a button can switch the statistics.
        if (menukey(r) != key) {
            key = menukey(r);
            FEMENU_Setup(key, 1);
        }
    };
    h.draw = [&](FEModal &) {
        // The cache is built when the pitching page first comes up; the ready test prevents a
        // second one when the player returns to the page.
        if (r.page == LINEUPSCR_PITCHING && !TEXTCACHE_Ready(gTextCache))
            TEXTCACHE_Create(&gTextCache, 0);
        if (r.changed) {
            placebar(r, &bar);
            draw(r);
            r.changed = 0;
        }
    };
    h.overlay = [&](FEModal &) {
        FESLIDER_Draw(&bar);
        FEGROUP_Draw(&columnGroup);
    };
    FESCREEN_RunModal(m, h);
    TEXTCACHE_Free(&gTextCache);
    // Leaving keeps the edits, as there is no way to cancel them; without this call, order changes
    // since the last store would be lost.
    LINEUPSCR_StoreOrder(&r);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
