/*
 * Runs the two practice screens: the first picks pitching, batting or fielding, the second picks
 * club, player, options and controller. The second keeps everything in one setup state, which
 * keys, clicks and sliders change through the same small functions and which asks for a redraw by
 * a flag. Changing the club or the cursor also refreshes a lineup card, from which the bench
 * beside the list is drawn. The first screen hands its memory block and open archive to the
 * second, which frees both. Only a completed controller choice writes the practice parameters and
 * the game options.
 */
#include "game/screens/practice.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/gameday.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/play/matchstate.h"

#include <algorithm>
#include <iterator>

namespace {

// These are position codes as INFO_Position returns them, in the order of the kPositions names
// further down.
constexpr int32_t kPitcher = 1, kCatcher = 0, kDesignated = 9;

// ---- the option tables ----
const char *const kCountLabels[] = {"25", "50", "UNL"};
const char *const kCountLabelsLong[] = {"25", "50", "UNLIMITED"};
// The state stores an index into a row's choices, never the value itself; unlimited is index 2 and
// value -1.
const int32_t kCountValues[] = {25, 50, -1};
const char *const kNoYes[] = {"NO", "YES"};
const char *const kOffOn[] = {"OFF", "ON"};
const int32_t kZeroOne[] = {0, 1};
const char *const kDeliveries[] = {"OVERHAND", "3/4", "SIDEARM", "SUBMARINE", "TORNADO", "RANDOM"};
const int32_t kDeliveryValues[] = {0, 1, 2, 3, 4, 5};
const char *const kArms[] = {"RIGHT", "LEFT", "SWITCH"};
const int32_t kArmValues[] = {0, 1, 2};
const char *const kPitches[] = {"FASTBALL",  "CHANGE UP", "SINKER",       "KNUCKLEBALL", "SLIDER",
                                "CURVEBALL", "SCREWBALL", "SPLIT FINGER", "RANDOM"};
// The values have gaps, so index and value part after the first choice: index 1 is value 2 and
// index 8, RANDOM, is value 14.
const int32_t kPitchValues[] = {0, 2, 3, 4, 5, 6, 7, 8, 14};
const char *const kHits[] = {"FLY BALL", "LINE DRIVE", "GROUND BALL", "RANDOM"};
// Here the order differs as well: index 0 is value 4 and index 3, RANDOM, is value 0.
const int32_t kHitValues[] = {4, 2, 3, 0};
const char *const kLevels[] = {"ROOKIE", "PRO", "ALL-STAR"};
const int32_t kLevelValues[] = {0, 1, 2};

// PRACSCR_WriteParameters reads the rows by number, so moving a row in any of these three tables
// means changing it too. Row 0 has to stay the ball count in each, because it is read before the
// kind is looked at.
const PracOptionRow kPitching[] = {
    {"NO. OF PITCHES", 3, kCountLabels, kCountValues},
    {"BATTER", 2, kNoYes, kZeroOne},
    {"STRIKE ZONE", 2, kNoYes, kZeroOne},
    {"RADAR GUN", 2, kNoYes, kZeroOne},
};
const PracOptionRow kBatting[] = {
    {"NO. OF BALLS", 3, kCountLabelsLong, kCountValues},
    {"PITCHER TYPE", 6, kDeliveries, kDeliveryValues},
    {"THROWS", 3, kArms, kArmValues},
    {"TYPE OF PITCH", 9, kPitches, kPitchValues},
    {nullptr, 2, kOffOn, kZeroOne}, // never shown: stays off
};
const PracOptionRow kFielding[] = {
    {"BALLS", 3, kCountLabelsLong, kCountValues},
    {"HIT TYPE", 4, kHits, kHitValues},
    {"DIFFICULTY", 3, kLevels, kLevelValues},
};

// The statistic categories beside the lists, by kind: (statistic number, heading).
struct Category {
    int32_t stat;
    const char *label;
};
// Entries can be added or reordered freely as far as paging goes: the row count is taken from the
// array and sets the last page.
const Category kPitchingStats[] = {
    {STAT_GAMESASPITCHER, "GPIT"},
    {STAT_DL, "DL"},
    {STAT_WINS, "W"},
    {STAT_LOSSES, "L"},
    {STAT_WINPCT, "PCT"},
    {STAT_COMPLETEGAMES, "CG"},
    {STAT_SHUTOUTS, "SHUT"},
    {STAT_QUALITYSTARTS, "QS"},
    {STAT_SAVES, "SV"},
    {STAT_BLOWNSAVES, "BSV"},
    {STAT_INNINGS, "IP"},
    {STAT_HITSPER9, "H/9"},
    {STAT_WALKSALLOWED, "PBoB"},
    {STAT_SECONDWALKSALLOWED, "WALKS"},
    {STAT_HITBATSMEN2, "HBP"},
    {STAT_ERA, "ERA"},
};
const Category kBattingStats[] = {
    {STAT_AVERAGE, "AVG"},
    {STAT_ATBATS, "AB"},
    {STAT_ONBASE, "OBP"},
    {STAT_SLUGGING, "SLG"},
    {STAT_RUNS, "R"},
    {STAT_HOMERUNS, "HR"},
    {STAT_HITS, "H"},
    {STAT_DOUBLES, "2B"},
    {STAT_TRIPLES, "3B"},
    {STAT_TOTALBASES, "TB"},
    {STAT_RBI, "RBI"},
    {STAT_AVGSCORINGPOS, "BARSP"},
    {STAT_STRIKEOUTS, "SO"},
    {STAT_SACFLIES, "Sac F"},
    {STAT_SACBUNTS, "Sac B"},
    {STAT_WALKS, "BoB"},
    {STAT_SECONDWALKS, "WALKS"},
    {STAT_STOLENBASES, "SB"},
};
const Category kFieldingStats[] = {
    {STAT_PUTOUTS, "PO"}, {STAT_ASSISTS, "A"}, {STAT_ERRORS, "E"}, {STAT_FIELDINGPCT, "FLD%"}};

struct CategoryTable {
    const Category *rows;
    int32_t count;
};
// An unknown kind is treated as pitching, the same fallback the option tables and the key dispatch
// use.
CategoryTable categories(int32_t kind) {
    switch (kind) {
    case PRACKIND_BATTING: return {kBattingStats, int32_t(std::size(kBattingStats))};
    case PRACKIND_FIELDING: return {kFieldingStats, int32_t(std::size(kFieldingStats))};
    default: return {kPitchingStats, int32_t(std::size(kPitchingStats))};
    }
}

// Practice parks by club: flag 0 the park of stadium 11, flag 1 that of 23.
constexpr uint8_t kPracticeParkFlag[PRAC_CLUBS] = {0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
                                                   0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};

int32_t positionof(int32_t team, int32_t slot) {
    PlayerInfo info{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    return INFO_Position(info);
}

// A negative player id marks an empty roster slot; the list builders test this before they ask for
// a position.
bool filled(int32_t team, int32_t slot) {
    return ROSTER_GetSlotPlayerId(team, slot) >= 0;
}

// Scrolls just far enough to keep the cursor in the window. The last clamp keeps a list shorter
// than the window at top 0 and stops a long one from scrolling past its end.
void followcursor(PracSetupState *s) {
    if (s->cursor < s->top) s->top = s->cursor;
    if (s->cursor >= s->top + PRAC_LISTROWS) s->top = s->cursor - PRAC_LISTROWS + 1;
    s->top = std::clamp(s->top, 0, std::max(0, s->count - PRAC_LISTROWS));
}

} // namespace

// The count of rows covers all that have a value, the count shown those the player can reach. They
// differ only for batting, 5 against 4. The cursor code uses the row number equal to the shown
// count for the club row.
const PracOptionRow *PRACSCR_Options(int32_t kind, int32_t *rows, int32_t *shown) {
    switch (kind) {
    case PRACKIND_BATTING:
        *rows = 5;
        *shown = 4;
        return kBatting;
    case PRACKIND_FIELDING: *rows = *shown = 3; return kFielding;
    default: *rows = *shown = 4; return kPitching;
    }
}

int32_t PRACSCR_ListBatters(int32_t team, int32_t out[25]) {
    int32_t n = 0;
    // Pass 0 takes everyone but the pitchers and pass 1 the pitchers, each in roster order, so the
    // pitchers come last.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t slot = 0; slot < 25; ++slot)
            if (filled(team, slot) && (positionof(team, slot) == kPitcher) == (pass == 1))
                out[n++] = slot;
    return n;
}

int32_t PRACSCR_ListFielders(int32_t team, int32_t out[25]) {
    int32_t n = 0;
    for (int32_t slot = 0; slot < 25; ++slot) {
        if (!filled(team, slot)) continue;
        const int32_t p = positionof(team, slot);
        // Catchers and designated hitters are left out along with pitchers, so this list can be
        // much shorter than the roster.
        if (p != kPitcher && p != kCatcher && p != kDesignated) out[n++] = slot;
    }
    return n;
}

// Lists the rotation's starters in rotation order, then the club's other pitchers in roster order.
int32_t PRACSCR_ListPitchers(int32_t team, int32_t out[25]) {
    int32_t n = 0;
    int32_t ids[4] = {}, rotation = 0;
    LINEUP_GetRotation(team, ids, &rotation);
    // A slot is marked once listed, so a starter does not appear again among the other pitchers
    // and the output cannot outgrow its 25 places, even if the rotation repeats an id.
    bool taken[25] = {};
    // The second bound keeps the loop inside the four ids whatever count the rotation reports.
    for (int32_t r = 0; r < rotation && r < 4; ++r)
        for (int32_t slot = 0; slot < 25; ++slot)
            if (!taken[slot] && filled(team, slot) &&
                ROSTER_GetSlotPlayerId(team, slot) == ids[r]) {
                taken[slot] = true;
                out[n++] = slot;
                break;
            }
    // A starter is listed above whatever his position code is; this pass takes only players coded
    // as pitchers.
    for (int32_t slot = 0; slot < 25; ++slot)
        if (!taken[slot] && filled(team, slot) && positionof(team, slot) == kPitcher)
            out[n++] = slot;
    return n;
}

// Left adds 2 modulo 3, which is one step back without going negative: from kind 0 it gives 2.
// Only the kind and the sound are changed here; leaving is the caller's work, told by the return
// value.
int32_t PRACSCR_InfoButton(int32_t *kind, int32_t word, int32_t *sound) {
    *sound = 0;
    switch (word) {
    case FEBTN_RIGHT:
    case FEBTN_LEFT:
        *kind = (*kind + (word == FEBTN_RIGHT ? 1 : 2)) % 3;
        *sound = FESOUND_STEP;
        break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2: *sound = FESOUND_LEAVE; return PRAC_NEXT;
    case FEBTN_BACK: *sound = FESOUND_LEAVE; return PRAC_BACK;
    default: break;
    }
    return PRAC_NONE;
}

void PRACSCR_Enter(PracSetupState *s, int32_t kind, int32_t club) {
    *s = PracSetupState{};
    s->kind = std::clamp(kind, 0, 2);
    // A club number out of range becomes club 0 and is not pulled to the nearest end, unlike in
    // PRACSCR_SetClub.
    s->club = club >= 0 && club < PRAC_CLUBS ? club : 0;
    int32_t rows = 0, shown = 0;
    PRACSCR_Options(s->kind, &rows, &shown);
    s->focus = PRACFOCUS_OPTIONS;
    // The cursor opens on the last option shown, for instance row 3 for pitching.
    s->optionRow = shown - 1;
    // This comes last because the list depends on the kind and club set above.
    PRACSCR_LoadList(s);
}

namespace {

// The club's card as the lineup screen reads it. A card read without the designated hitter
// while it bats one has no pitcher's entry: the rotation's first starter takes the tenth, as
// with the hitter, so that a pitcher under the cursor has the staff for his bench.
void beginlineup(PracSetupState *s) {
    LineupScreen &r = s->lineup;
    LINEUPSCR_Begin(&r, s->club, 0);
    // A card that already has a pitcher is complete and stays as it was read.
    for (int32_t i = 0; i < r.count; ++i)
        if (r.position[i] == kPitcher) return;
    // With the card at its full size there is no room for another entry, and appending would write
    // past it.
    if (r.count >= LINEUPSCR_ORDER) return;
    int32_t staff[25];
    // The first pitcher listed is the rotation's first starter when there is one. With no pitcher
    // at all the entry is still added, with slot -1, so the card has a pitcher's position either
    // way.
    r.slot[r.count] = PRACSCR_ListPitchers(s->club, staff) > 0 ? staff[0] : -1;
    r.position[r.count++] = kPitcher;
}

} // namespace

// Rebuilds everything that depends on kind and club. The order matters: the bench is chosen for
// the player under the cursor, so the list, the cursor and the club's card must be in place first.
void PRACSCR_LoadList(PracSetupState *s) {
    if (s->kind == PRACKIND_PITCHING) {
        // The rotation is checked before the listing because PRACSCR_ListPitchers puts its
        // starters first.
        LINEUP_CheckRotation(s->club);
        s->count = PRACSCR_ListPitchers(s->club, s->list);
    } else if (s->kind == PRACKIND_BATTING) {
        s->count = PRACSCR_ListBatters(s->club, s->list);
    } else {
        s->count = PRACSCR_ListFielders(s->club, s->list);
    }
    s->cursor = s->top = 0;
    beginlineup(s);
    PRACSCR_FillBench(s);
    s->redraw = 1;
}

// Points the lineup card at the entry that stands for the player under the cursor, then has the
// lineup screen's own code build the bench for that entry.
void PRACSCR_FillBench(PracSetupState *s) {
    LineupScreen &r = s->lineup;
    // The card is read again only when it belongs to another club or is empty; moving the cursor
    // within a club reuses it.
    if (r.club != s->club || r.count <= 0) beginlineup(s);
    const int32_t slot = PRACSCR_ChosenSlot(*s);
    const bool pitcher = slot >= 0 && positionof(s->club, slot) == kPitcher;
    int32_t entry = -1;
    // The player's own entry is preferred. This loop finds none if he is not on the card or the
    // list is empty.
    for (int32_t i = 0; i < r.count && entry < 0; ++i)
        if (slot >= 0 && r.slot[i] == slot) entry = i;
    // For a player off the card, the first entry of his sort stands in: a pitcher's for a pitcher,
    // any other for the rest. An empty list counts as not a pitcher.
    for (int32_t i = 0; i < r.count && entry < 0; ++i)
        if ((r.position[i] == kPitcher) == pitcher) entry = i;
    // Entry 0 serves when nothing matched, so the selection is never negative.
    r.selected = std::max(entry, 0);
    r.benchTop = r.benchRow = 0;
    LINEUPSCR_FillBenchList(&r);
}

namespace {
// Declared ahead because the three handlers below call it before its body. The unnamed namespaces
// of one source file are the same namespace, so this and the later definition are one function.
int32_t kindkeys(PracSetupState *s, int32_t word);
} // namespace

int32_t PRACSCR_PitcherKeys(PracSetupState *s, int32_t word) {
    return kindkeys(s, word);
}

int32_t PRACSCR_BatterKeys(PracSetupState *s, int32_t word) {
    return kindkeys(s, word);
}

int32_t PRACSCR_FielderKeys(PracSetupState *s, int32_t word) {
    return kindkeys(s, word);
}

int32_t PRACSCR_Keys(PracSetupState *s, int32_t word) {
    switch (s->kind) {
    case PRACKIND_BATTING: return PRACSCR_BatterKeys(s, word);
    case PRACKIND_FIELDING: return PRACSCR_FielderKeys(s, word);
    default: return PRACSCR_PitcherKeys(s, word);
    }
}

namespace {

// What the three kinds' key handlers share; the kind's option rows and statistics pages differ.
int32_t kindkeys(PracSetupState *s, int32_t word) {
    // The sound is cleared on each call, so a caller that wants a click's sound has to play it
    // before passing on the next key.
    s->lastSound = 0;
    int32_t rows = 0, shown = 0;
    const PracOptionRow *options = PRACSCR_Options(s->kind, &rows, &shown);
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN: {
        const int32_t step = word == FEBTN_UP ? -1 : 1;
        if (s->focus == PRACFOCUS_LIST) {
            const int32_t was = s->cursor;
            // The list stops at its ends while the option rows below wrap; an empty list keeps the
            // cursor at 0.
            s->cursor = std::clamp(s->cursor + step, 0, std::max(0, s->count - 1));
            followcursor(s);
            // At an end of the list the cursor stays, and skipping the refill then keeps the
            // bench's scroll position.
            if (s->cursor != was) PRACSCR_FillBench(s);
        } else {
            // The cycle has one row more than the options, the club row. For pitching, up from row
            // 0 gives (0 - 1 + 4 + 1) % 5 = 4, which is the club.
            s->optionRow = (s->optionRow + step + shown + 1) % (shown + 1);
        }
        s->lastSound = FESOUND_ROW;
        s->redraw = 1;
        break;
    }
    case FEBTN_LEFT:
    case FEBTN_RIGHT: {
        // With the focus on the list these keys do nothing, without a sound or a redraw.
        if (s->focus != PRACFOCUS_OPTIONS) break;
        const int32_t step = word == FEBTN_LEFT ? -1 : 1;
        if (s->optionRow == shown) {
            // Clubs stop at both ends. At an end the list is not reloaded, so the player chosen
            // there stays chosen.
            const int32_t club = std::clamp(s->club + step, 0, PRAC_CLUBS - 1);
            if (club != s->club) {
                s->club = club;
                PRACSCR_LoadList(s);
            }
        } else {
            const int32_t n = options[s->optionRow].count;
            // Adding the count keeps the remainder from going negative: with nine pitches, left
            // from index 0 gives (0 - 1 + 9) % 9 = 8.
            s->value[s->optionRow] = (s->value[s->optionRow] + step + n) % n;
        }
        s->lastSound = FESOUND_STEP;
        s->redraw = 1;
        break;
    }
    case FEBTN_PAGELEFT:
    case FEBTN_PAGERIGHT:
        // A page moves the two columns by one category, not by two, and stops at the first and
        // last pair.
        s->page =
            std::clamp(s->page + (word == FEBTN_PAGELEFT ? -1 : 1), 0, PRACSCR_LastPage(s->kind));
        s->lastSound = FESOUND_STEP;
        s->redraw = 1;
        break;
    // Select goes round three stops: the list, option row 0 and the last shown option, then back
    // to the list. From the club row it also goes to the list, because that row lies past the last
    // option.
    case FEBTN_SELECT:
        if (s->focus == PRACFOCUS_LIST) {
            s->focus = PRACFOCUS_OPTIONS;
            s->optionRow = 0;
        } else if (s->optionRow < shown - 1) {
            s->optionRow = shown - 1;
        } else {
            s->focus = PRACFOCUS_LIST;
        }
        s->lastSound = FESOUND_STEP;
        s->redraw = 1;
        break;
    case FEBTN_ACCEPT:
        // With no player to choose, the start is refused and the screen stays.
        if (PRACSCR_ChosenSlot(*s) < 0) {
            s->lastSound = FESOUND_CANCEL;
            return PRAC_NONE;
        }
        return PRAC_START;
    case FEBTN_BACK: s->lastSound = FESOUND_LEAVE; return PRAC_BACK;
    default: break;
    }
    return PRAC_NONE;
}

} // namespace

void PRACSCR_ClickRow(PracSetupState *s, int32_t r) {
    const int32_t row = s->top + r;
    // A click below the last player of a short list is ignored, so the cursor stays on an existing
    // entry.
    if (r < 0 || r >= PRAC_LISTROWS || row >= s->count) return;
    // Clicking the row that already has the cursor is silent and keeps the bench, but it still
    // brings the focus to the list.
    s->lastSound = row != s->cursor ? FESOUND_ROW : 0;
    const bool moved = row != s->cursor;
    s->cursor = row;
    if (moved) PRACSCR_FillBench(s);
    s->focus = PRACFOCUS_LIST;
    s->redraw = 1;
}

void PRACSCR_Click(PracSetupState *s, int32_t x, int32_t y) {
    auto in = [x, y](int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
        // All four edges are excluded: a box at y 77 of height 13 takes y from 78 to 89.
        return x > rx && x < rx + rw && y > ry && y < ry + rh;
    };
    s->lastSound = 0;
    for (int32_t r = 0; r < PRAC_LISTROWS; ++r)
        if (in(156, 77 + 14 * r, 143, 13)) {
            PRACSCR_ClickRow(s, r);
            return;
        }
    int32_t rows = 0, shown = 0;
    PRACSCR_Options(s->kind, &rows, &shown);
    const int32_t secondArrow = PRACSCR_SecondArrowX(s->kind);
    // The arrows lie inside the option rows' boxes, so they have to be tested first; otherwise a
    // click on one would only select its row.
    for (int32_t r = 0; r < shown; ++r) {
        const int32_t arrowY = 149 + 14 * r;
        // The first arrow steps the value on and the second steps it back, as the pictures drawn
        // at these places point.
        const int32_t word = in(71, arrowY, 12, 12)            ? FEBTN_RIGHT
                             : in(secondArrow, arrowY, 12, 12) ? FEBTN_LEFT
                                                               : 0;
        if (word) {
            s->focus = PRACFOCUS_OPTIONS;
            s->optionRow = r;
            // The focus and row are set first because the key handler acts on the focused row. It
            // also sets the sound and the redraw flag, so nothing more is needed here.
            PRACSCR_Keys(s, word);
            return;
        }
    }
    for (int32_t r = 0; r < shown; ++r)
        if (in(8, 147 + 13 * r, 148, 13)) {
            s->focus = PRACFOCUS_OPTIONS;
            s->optionRow = r;
            s->lastSound = FESOUND_ROW;
            s->redraw = 1;
            return;
        }
    // Clicking the club box only focuses it; the club itself changes by left and right or by its
    // slider.
    if (in(38, 91, 80, 13)) {
        s->focus = PRACFOCUS_OPTIONS;
        s->optionRow = shown;
        s->lastSound = FESOUND_ROW;
        s->redraw = 1;
    }
}

// Used by the club slider. Reporting the club already shown has no effect, so the list cursor
// survives it.
void PRACSCR_SetClub(PracSetupState *s, int32_t club) {
    club = std::clamp(club, 0, PRAC_CLUBS - 1);
    if (club == s->club) return;
    s->club = club;
    // The option row goes back to the first one here, whereas changing the club with the keys
    // leaves the cursor on the club row.
    s->optionRow = 0;
    PRACSCR_LoadList(s);
}

void PRACSCR_SetListTop(PracSetupState *s, int32_t top) {
    const int32_t was = s->cursor;
    s->top = std::clamp(top, 0, std::max(0, s->count - PRAC_LISTROWS));
    // The cursor is pulled into the visible window after scrolling. The outer maximum covers an
    // empty list, where the upper bound would otherwise be -1, below the lower one.
    s->cursor = std::clamp(s->cursor, s->top,
                           std::max(s->top, std::min(s->count, s->top + PRAC_LISTROWS) - 1));
    if (s->cursor != was) PRACSCR_FillBench(s);
    s->redraw = 1;
}

void PRACSCR_SetOptionRow(PracSetupState *s, int32_t row) {
    int32_t rows = 0, shown = 0;
    PRACSCR_Options(s->kind, &rows, &shown);
    s->focus = PRACFOCUS_OPTIONS;
    // The upper bound includes the row past the options, which is the club row.
    s->optionRow = std::clamp(row, 0, shown);
    s->redraw = 1;
}

// Turns the cursor, an index into the list, into a roster slot; -1 means there is nobody to
// choose.
int32_t PRACSCR_ChosenSlot(const PracSetupState &s) {
    // The player shown under the cursor, whichever list it is (pitchers too).
    return s.cursor >= 0 && s.cursor < s.count ? s.list[s.cursor] : -1;
}

int32_t PRACSCR_Value(const PracSetupState &s, int32_t r) {
    int32_t rows = 0, shown = 0;
    const PracOptionRow *options = PRACSCR_Options(s.kind, &rows, &shown);
    // The test uses all rows and not just the shown ones, so the hidden fifth batting row can be
    // read and written out as 0.
    if (r < 0 || r >= rows) return 0;
    return options[r].values[std::clamp(s.value[r], 0, options[r].count - 1)];
}

void PRACSCR_WriteParameters(const PracSetupState &s, int32_t slot, int32_t device,
                             PracticeBlock *out) {
    *out = PracticeBlock{};
    out->club = uint32_t(s.club);
    out->slot = uint32_t(slot);
    // The limit is -1 for unlimited, so a reader must not take it as a plain count.
    out->limit = PRACSCR_Value(s, 0);
    // A device outside 0 to 7 is stored as -1.
    out->pad = int8_t(device >= 0 && device < 8 ? device : -1);
    switch (s.kind) {
    case PRACKIND_PITCHING:
        // Pitching has two codes: 3 with a batter and 2 without one.
        out->kind = PRACSCR_Value(s, 1) ? 3 : 2;
        out->parameters[0] = uint32_t(PRACSCR_Value(s, 2));
        out->parameters[1] = uint32_t(PRACSCR_Value(s, 3));
        out->zoneShown = uint8_t(PRACSCR_Value(s, 2));
        break;
    case PRACKIND_BATTING:
        out->kind = 5;
        // Rows 1 to 4 go to parameters 0 to 3, the hidden row included.
        for (int32_t r = 1; r <= 4; ++r)
            out->parameters[r - 1] = uint32_t(PRACSCR_Value(s, r));
        // The computer pitcher's three settings, in the derby's values: the delivery is the
        // speed setting (5 random), the pitch its kind (14 random), the arm the hand (2, switch,
        // random).
        out->settings[0] = uint8_t(PRACSCR_Value(s, 1));
        // The settings do not follow the row order: the pitch, row 3, goes before the arm, row 2.
        // A random pitch thus puts 14 into both parameter 2 and setting 1.
        out->settings[1] = uint8_t(PRACSCR_Value(s, 3));
        out->settings[2] = uint8_t(PRACSCR_Value(s, 2));
        break;
    default:
        out->kind = 6;
        out->parameters[0] = uint32_t(PRACSCR_Value(s, 1));
        out->parameters[1] = uint32_t(PRACSCR_Value(s, 2));
        // The hit type is written twice, as a parameter and as a field of its own, and so is the
        // difficulty; a change to one has to reach both.
        out->hitKind = uint8_t(PRACSCR_Value(s, 1));
        out->spread = uint8_t(PRACSCR_Value(s, 2));
        // Every ball goes to the chosen fielder (his list entry is his roster slot).
        out->fielderIndex = uint8_t(slot >= 0 && slot < 256 ? slot : 0xFF);
        break;
    }
}

// Neighbouring pages overlap by one category: column 1 of page 0 is column 0 of page 1.
int32_t PRACSCR_StatColumn(int32_t kind, int32_t page, int32_t column, const char **label) {
    const CategoryTable t = categories(kind);
    const int32_t i = page + column;
    // The label is set before the range test, so a caller gets a printable empty string along with
    // the -1.
    if (label) *label = "";
    if (page < 0 || column < 0 || column > 1 || i >= t.count) return -1;
    if (label) *label = t.rows[i].label;
    return t.rows[i].stat;
}

int32_t PRACSCR_LastPage(int32_t kind) {
    // The last page still fills both columns: fielding's four categories end at page 2, which
    // shows entries 2 and 3. A table with fewer than two entries would make this negative.
    return categories(kind).count - 2;
}

int32_t PRACSCR_SecondArrowX(int32_t kind) {
    // Both the click test and the drawing take the position from here, so the arrow is hit where
    // it is seen.
    return kind == PRACKIND_PITCHING ? 113 : 139;
}

int32_t PRACSCR_Stadium(int32_t club) {
    // A club out of range gets stadium 11, as do the clubs with flag 0; club 3, for example, has
    // flag 1 and plays in 23.
    return club >= 0 && club < PRAC_CLUBS && kPracticeParkFlag[club] ? 23 : 11;
}

// ---- the screens ---------------------------------------------------------------------------

#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "lib/font/text.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int32_t kArchive = 29;
constexpr uint32_t kWhite = 0xFFFF;
constexpr uint32_t kFaint = 0xBDF7; // the bench's position codes
const char *const kKindNames[3] = {"PITCHING", "BATTING", "FIELDING"};
const char *const kPanelTitles[3] = {"PITCHER", "BATTER", "FIELDER"};
const char *const kPositions[10] = {"C", "P", "1B", "2B", "SS", "3B", "LF", "CF", "RF", "DH"};

} // namespace

// The screen archive must be open and the block must exist before this is called. The shapes lie
// in the archive, so they are usable only as long as it is.
void PRACSCR_LoadArt(PracticeInfo *info, int32_t code) {
    void *archive = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(archive, "picts.psh"), "pitcbattfiel", info->pictures);
    // The codes are the practice kinds that PRACSCR_WriteParameters stores; anything else, such as
    // the -1 from the kind screen, gets the plain title.
    const char *title = code == 2 || code == 3 ? "pitreslt.psh"
                        : code == 5            ? "batreslt.psh"
                        : code == 6            ? "fldreslt.psh"
                                               : "title.psh";
    FEART_LocateShapes(FEART_LoadFile(archive, title), "0002", &info->title);
    FEART_LocateShapes(FEART_LoadFile(archive, "contrlrs.psh"),
                       "0000000100020003000400050006000700080009"
                       "0010001100120013001400150016001700180019",
                       info->pads);
}

namespace {

void freeinfo() {
    if (gFrontSetup.practiceInfo) purgemem(gFrontSetup.practiceInfo);
    // Clearing the pointer makes a second call harmless, and both screens do call this on more
    // than one path.
    gFrontSetup.practiceInfo = nullptr;
}

void drawinfo(const PracticeInfo &info, int32_t kind) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    for (int32_t k = 0; k < 3; ++k) {
        // The same 99-unit spacing and box size appear in the click test of PRACSCR_Info and have
        // to change together with these.
        const int32_t x = 16 + 99 * k;
        FEDRAW_FillRect(x, 50, 92, 137,
                        k == kind ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame);
        // White does not read on the chosen kind's amber: its name is black.
        FETEXT_PrintColour(x + (92 - FETEXT_Width(kKindNames[k])) / 2, 53, kKindNames[k],
                           k == kind ? 0 : kWhite);
        if (info.pictures[k].s) FEDRAW_ShapeFaded(info.pictures[k].s, x, 65, k == kind ? 255 : 150);
    }
    FEMENU_EndDraw();
}

// The option rows' face while it lives; the screen's font comes back after.
struct OptionFont {
    const font *saved;
    size_t size;
    // The current font and size are read in the initialisers, before the body selects the box
    // font; the other way round the box font would be saved.
    OptionFont() : saved(reinterpret_cast<const font *>(textstate.font)), size(textstate.fontsize) {
        FETEXT_SelectFont(gFEBoxFont);
    }
    ~OptionFont() {
        if (saved) setfont(saved, size);
    }
    // A copy would set the saved font a second time when it is destroyed, so copying is ruled out.
    OptionFont(const OptionFont &) = delete;
    OptionFont &operator=(const OptionFont &) = delete;
};

// A player's name in capitals, fitted to width units.
void capitalname(int32_t club, int32_t slot, int32_t width, char fitted[kFitNameSize]) {
    char name[32] = {};
    ROSTER_GetPlayerName(club, slot, name);
    // The whole buffer is converted, and the zero bytes stay zero. The cast is needed because
    // toupper is undefined for negative character values.
    for (char &c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    TEXT_FitName(fitted, name, width);
}

// The bench beside the list, above the club row: the reserves of the kind of the player under
// the cursor, two columns of three from the card's bench row, its slider (when the bench runs
// past the lineup screen's ten rows) at the right.
void drawbench(const PracSetupState &s) {
    const LineupScreen &r = s.lineup;
    FETEXT_PrintColour(8, PRAC_BENCHY, "BENCH", kWhite);
    for (int32_t i = 0; i < PRAC_BENCHSHOWN && r.benchTop + i < r.benchCount; ++i) {
        const int32_t slot = r.bench[r.benchTop + i];
        // The bench fills downwards first: entry 4 is column 1, row 1, at x 80 and 18 units below
        // the heading.
        const int32_t x = 8 + 72 * (i / 3), y = PRAC_BENCHY + 10 + 8 * (i % 3);
        const int32_t pos = positionof(s.club, slot);
        char fitted[kFitNameSize] = {};
        capitalname(s.club, slot, 50, fitted);
        FETEXT_PrintColour(x, y, pos >= 0 && pos < 10 ? kPositions[pos] : "", kFaint);
        FETEXT_PrintColour(x + 18, y, fitted, kWhite);
    }
    if (r.benchSlider.enabled) {
        FEDRAW_FillRect(150, PRAC_BENCHY + 10, 3, 24, gFEInterfaceColours.frame);
        // The thumb is 4 units high on a track of 24, so the fraction is scaled to 20: the full
        // 65535 puts its lower edge exactly at the track's end.
        FEDRAW_FillRect(150, PRAC_BENCHY + 10 + r.benchSlider.fraction * 20 / 65535, 3, 4,
                        gFEInterfaceColours.highlight);
    }
}

// What the three kinds' panels share: the list with its statistic columns, the club row and the
// options; each kind has its own title, option rows and statistic categories.
void drawpanel(const PracSetupState &s) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    FETEXT_PrintColour(156, 64, kPanelTitles[s.kind], kWhite);
    for (int32_t r = 0; r < PRAC_LISTROWS && s.top + r < s.count; ++r) {
        const int32_t row = s.top + r, y = 77 + 14 * r, slot = s.list[row];
        // The focused list's cursor is amber, on which the row is black.
        const bool lit = row == s.cursor && s.focus == PRACFOCUS_LIST;
        const uint32_t ink = lit ? 0 : kWhite;
        // The cursor's row stays marked when the focus is on the options, but in the frame colour
        // and not the highlight.
        if (row == s.cursor)
            FEDRAW_FillRect(156, y, 143, 13,
                            lit ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame);
        char fitted[kFitNameSize] = {};
        capitalname(s.club, slot, 50, fitted);
        const int32_t pos = positionof(s.club, slot);
        FETEXT_PrintColour(158, y + 2, pos >= 0 && pos < 10 ? kPositions[pos] : "", ink);
        FETEXT_PrintColour(178, y + 2, fitted, ink);
        BattingStatRecord batting{};
        PitchingStatRecord pitching{};
        PlayerInfo info{};
        const int32_t stock = gGameOptions.leagueKind == uint8_t(LeagueKind::Season) ? 0 : 1;
        ROSTER_GetBattingStats(s.club, slot, &batting, stock);
        ROSTER_GetPitchingStats(s.club, slot, &pitching, stock);
        ROSTER_GetPlayerInfo(s.club, slot, &info);
        for (int32_t column = 0; column < 2; ++column) {
            const int32_t stat = PRACSCR_StatColumn(s.kind, s.page, column, nullptr);
            if (stat < 0) continue;
            char text[32] = {};
            int32_t value = 0;
            // Pitching statistics are passed only for players coded as pitchers; for others the
            // formatter is given a null pointer.
            STATS_FormatStat(text, stat, &batting, pos == 1 ? &pitching : nullptr, &info, &value,
                             SPLIT_ALL);
            // Values are right-aligned at x 272 and 298, and the headings below use the same two
            // edges.
            FETEXT_PrintColour(272 + 26 * column - FETEXT_Width(text), y + 2, text, ink);
        }
    }
    for (int32_t column = 0; column < 2; ++column) {
        const char *label = "";
        PRACSCR_StatColumn(s.kind, s.page, column, &label);
        FETEXT_PrintColour(272 + 26 * column - FETEXT_Width(label), 64, label, kWhite);
    }
    drawbench(s);
    // The club row and the options.
    int32_t rows = 0, shown = 0;
    const PracOptionRow *options = PRACSCR_Options(s.kind, &rows, &shown);
    FETEXT_PrintColour(8, 80, "TEAMS", kWhite);
    const bool clubLit = s.focus == PRACFOCUS_OPTIONS && s.optionRow == shown;
    FEDRAW_FillRect(38, 91, 80, 13,
                    clubLit ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame);
    // The club's whole name where it fits its box, else its nickname ("LOUISVILLE
    // THOROUGHBREDS" ran across the list).
    const char *club = FE_ClubName(s.club);
    // The box is 80 units wide, and 4 of them are kept free around the name.
    if (FETEXT_Width(club) > 80 - 4) club = FE_Club(s.club).nickname;
    FETEXT_PrintColour(40, 93, club, clubLit ? 0 : kWhite);
    FETEXT_PrintColour(8, 134, "OPTIONS", kWhite);
    for (int32_t r = 0; r < shown; ++r) {
        const int32_t y = 147 + 13 * r;
        const bool focused = s.focus == PRACFOCUS_OPTIONS && s.optionRow == r;
        if (focused) FEDRAW_FillRect(6, y, 150, 13, gFEInterfaceColours.highlight);
        {
            // The rows in the boxes' smaller face: at the screen's size a label ran under its
            // row's first arrow and a value under the second.
            const OptionFont face;
            FETEXT_PrintColour(8, y + 2, options[r].label, focused ? 0 : kWhite);
            // The stored index is used without a clamp here, relying on the key handler to keep it
            // within the row's choices.
            FETEXT_PrintColour(86, y + 2, options[r].labels[s.value[r]], focused ? 0 : kWhite);
        }
        // The row's arrows act as their pictures point: the first steps the value on, the
        // second back.
        const int32_t arrowY = 149 + 14 * r;
        const ShapeRef &on = gFEArrowShapes[focused ? 4 : 3],
                       &back = gFEArrowShapes[focused ? 1 : 0];
        if (on.s) FEDRAW_Shape(on.s, 71, arrowY);
        if (back.s) FEDRAW_Shape(back.s, PRACSCR_SecondArrowX(s.kind), arrowY);
    }
    FEMENU_EndDraw();
}

} // namespace

void PRACSCR_DrawPitcherPanel(const PracSetupState &s) {
    drawpanel(s);
}
void PRACSCR_DrawBatterPanel(const PracSetupState &s) {
    drawpanel(s);
}
void PRACSCR_DrawFielderPanel(const PracSetupState &s) {
    drawpanel(s);
}

namespace {
void drawsetup(const PracSetupState &s) {
    switch (s.kind) {
    case PRACKIND_BATTING: PRACSCR_DrawBatterPanel(s); break;
    case PRACKIND_FIELDING: PRACSCR_DrawFielderPanel(s); break;
    default: PRACSCR_DrawPitcherPanel(s); break;
    }
    // For a watcher outside (the real-program walks): the player under the cursor (his roster
    // slot and position code), the focused option row (-1: the list) and every row's value.
    if (plat::frontendtrace() > 0) {
        const int32_t slot = PRACSCR_ChosenSlot(s);
        std::printf("front end: practice set-up %d %d %d %d %d %d %d\n", int(slot),
                    int(slot >= 0 ? positionof(s.club, slot) : -1),
                    int(s.focus == PRACFOCUS_OPTIONS ? s.optionRow : -1), int(PRACSCR_Value(s, 0)),
                    int(PRACSCR_Value(s, 1)), int(PRACSCR_Value(s, 2)), int(PRACSCR_Value(s, 3)));
        std::fflush(stdout);
    }
}
} // namespace

void PRACSCR_Info(int32_t slot) {
    // A block left in the front-end setup by an earlier visit is released before a new one is
    // reserved.
    freeinfo();
    auto *info = static_cast<PracticeInfo *>(
        safereservemem0("Practice Info", int32_t(sizeof(PracticeInfo)), 0));
    // The memory comes as the last block there left it (a practice's own, after one): cleared,
    // the screen opens on pitching.
    if (info) *info = PracticeInfo{};
    FEART_OpenScreenArchive(kArchive);
    if (info) PRACSCR_LoadArt(info, -1);
    int32_t kind = info ? int32_t(info->kind) % 3 : 0;
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(slot, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    int32_t leave = PRAC_NONE, redraw = 1;
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            int32_t word = FEPAD_GetButtons(input), sound = 0, x = -1, y = -1;
            if (FEPAD_TakeClick(input, &x, &y))
                for (int32_t k = 0; k < 3; ++k)
                    if (FEPAD_PointInRect(x, y, 16 + 99 * k, 50, 92, 137)) {
                        if (k == kind) {
                            // A click on the lit kind acts as accept; a click on another only
                            // lights it, so choosing with the pointer takes two clicks.
                            word = FEBTN_ACCEPT;
                        } else {
                            kind = k;
                            FE_Sound(FESOUND_STEP);
                            redraw = 1;
                        }
                    }
            // Taken after the click was handled, because a click that changes the kind has already
            // asked for its redraw and sound.
            const int32_t before = kind;
            const int32_t outcome = PRACSCR_InfoButton(&kind, word, &sound);
            if (kind != before) redraw = 1;
            if (sound) FE_Sound(sound);
            if (outcome == PRAC_NEXT) {
                // The kind travels to the set-up screen inside the block, and the pointer in the
                // front-end setup is how that screen finds it.
                if (info) info->kind = uint32_t(kind);
                gFrontSetup.practiceInfo = info;
                FESCREEN_Next();
                leave = outcome;
                m.exitCounter = FE_EXITSTEPS;
            } else if (outcome == PRAC_BACK) {
                FESCREEN_Prev();
                leave = outcome;
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw && info) {
            drawinfo(*info, kind);
            redraw = 0;
            // For a watcher outside: the kind now lit (drawn at every step, the first included).
            if (plat::frontendtrace() > 0) {
                std::printf("front end: practice kind %d\n", int(kind));
                std::fflush(stdout);
            }
        }
    };
    FESCREEN_RunModal(m, h);
    FESCREEN_Leave();
    // After next, the block and the open archive are left alive on purpose, and PRACSCR_Setup must
    // free them.
    if (leave != PRAC_NEXT) {
        // Only the set-up screen after this one takes the block and the art.
        if (info) purgemem(info);
        gFrontSetup.practiceInfo = nullptr;
        FEART_FreeScreenArchive();
    }
}

void PRACSCR_Setup(int32_t slot) {
    if (FESCREEN_GetPrevious() == FESLOT_CHOOSECONTROLLER) {
        // Back from the controller choice: on to the kind screen.
        FESCREEN_Prev();
        // Nothing has been set up yet on this path, so only the block and the archive need to be
        // released.
        freeinfo();
        FEART_FreeScreenArchive();
        return;
    }
    auto *info = static_cast<PracticeInfo *>(gFrontSetup.practiceInfo);
    // Without a block the screen falls back to pitching.
    const int32_t kind = info ? int32_t(info->kind) % 3 : 0;
    // The kind screen hands on its block with the archive its pictures lie in.
    const bool artKept = FEART_ScreenArchive() != nullptr;
    if (!artKept) FEART_OpenScreenArchive(kArchive);
    PracSetupState s;
    PRACSCR_Enter(&s, kind, GAME_GetSideTeam(0));
    ControllerBox box;
    FEDIALOG_OpenController(&box, 70, 60);
    // The pad pictures point into the archive the kind screen loaded. If the archive had to be
    // opened anew, the block's shapes are not used.
    if (info && artKept) FEDIALOG_SetControllerPictures(&box, info->pads, PRAC_PADPICTURES);
    int32_t rows = 0, shown = 0;
    PRACSCR_Options(s.kind, &rows, &shown);
    Slider listSlider{}, clubSlider{}, optionSlider{};
    // The range starts at 0 and is set at each redraw, because the list's length changes with the
    // club.
    FESLIDER_Init(&listSlider, 302, 77, 126, gFEInterfaceColours.frame,
                  gFEInterfaceColours.highlight, 0, 0);
    FESLIDER_Init(&clubSlider, 38, 106, 80, gFEInterfaceColours.frame,
                  gFEInterfaceColours.highlight, PRAC_CLUBS - 1, 1);
    // The range ends at the shown count and not one below it, so the last position is the club
    // row.
    FESLIDER_Init(&optionSlider, 0, 147, 13 * shown, gFEInterfaceColours.frame,
                  gFEInterfaceColours.highlight, shown, 0);
    for (Slider *slider : {&listSlider, &clubSlider, &optionSlider})
        FEWIDGET_Enable(slider);
    bool boxOpen = false, complete = false;
    // The keyboard's select (the focus between the list and the options) and page keys are
    // beyond the six keys the button limit leaves: without them the list takes no keys.
    if (FE_Services().unlimitButtons) FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(slot, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        // While the controller box is open it takes all the input, so keys and sliders cannot
        // change the player behind it.
        if (boxOpen && !m.done && m.exitCounter == -1) {
            if (FEDIALOG_UpdateController(&box, input)) {
                boxOpen = false;
                s.redraw = 1;
                // Closing the box without an accepted controller just returns to the set-up, with
                // the player and options as they were.
                if (box.panel.accepted && box.chosen >= 0) {
                    complete = true;
                    FESCREEN_Next();
                    FE_Sound(FESOUND_LEAVE);
                    m.exitCounter = FE_EXITSTEPS;
                }
            } else {
                // The box stands in the middle window, as every drawing of the screen does.
                FEMENU_BeginDraw();
                FEDIALOG_DrawController(&box);
                FEMENU_EndDraw();
            }
        } else if (FEMODAL_TakesInput(m)) {
            int32_t x = -1, y = -1;
            int32_t value = 0;
            if (FESLIDER_Update(&listSlider, input, &value)) PRACSCR_SetListTop(&s, value);
            if (FESLIDER_Update(&clubSlider, input, &value)) PRACSCR_SetClub(&s, value);
            if (FESLIDER_Update(&optionSlider, input, &value)) PRACSCR_SetOptionRow(&s, value);
            if (FEPAD_TakeClick(input, &x, &y)) {
                // The click position is halved because the hit boxes are in the half-size units
                // the panel is drawn in.
                PRACSCR_Click(&s, x / 2, y / 2);
                if (s.lastSound) FE_Sound(s.lastSound);
            }
            // The keys are handled even after a click. The click's sound was played just above,
            // since this call clears it.
            const int32_t outcome = PRACSCR_Keys(&s, FEPAD_GetButtons(input));
            if (s.lastSound) FE_Sound(s.lastSound);
            if (outcome == PRAC_START) {
                FEDIALOG_FillController(&box, s.club, PRACSCR_ChosenSlot(s));
                boxOpen = true;
                // The input is flushed between the accept that opens the box and the box's first
                // update, which reads the same input object.
                FEPAD_Flush(input);
            } else if (outcome == PRAC_BACK) {
                FESCREEN_Prev();
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        // A redraw would paint over the open box, so it waits; closing the box sets the flag
        // again.
        if (s.redraw && !boxOpen) {
            FESLIDER_SetRange(&listSlider, std::max(0, s.count - PRAC_LISTROWS));
            // The sliders follow the state at every redraw, so changes made by keys and clicks
            // move them too.
            FESLIDER_SetPos(&listSlider, s.top);
            FESLIDER_SetPos(&clubSlider, s.club);
            FESLIDER_SetPos(&optionSlider, s.focus == PRACFOCUS_OPTIONS ? s.optionRow : 0);
            drawsetup(s);
            FEMENU_BeginDraw();
            for (const Slider *slider : {&listSlider, &clubSlider, &optionSlider})
                FESLIDER_Draw(slider);
            FEMENU_EndDraw();
            s.redraw = 0;
        }
    };
    FESCREEN_RunModal(m, h);
    if (FE_Services().limitButtons) FE_Services().limitButtons();
    // Leaving by back skips this whole block, so the match and the game options keep their earlier
    // values.
    if (complete) {
        // The parameters have to be written first, because the practice lineup below is set up
        // from the kind and slot stored here.
        PRACSCR_WriteParameters(s, PRACSCR_ChosenSlot(s), box.chosen, &gMatch.practice);
        gGameOptions.skySetting = 0;
        gGameOptions.timeOfDay = 0;
        LINEUP_SetupPracticeGame(s.club, int(gMatch.practice.kind), int(gMatch.practice.slot));
        GAME_SetStadium(PRACSCR_Stadium(s.club));
        gGameOptions.networkLink = 0;
        gGameOptions.gameMode = uint8_t(GameMode::Practice);
    }
    // Freed on both ways out, and only after the loop has ended, since the controller box may
    // still use the block's pictures until then.
    freeinfo();
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
