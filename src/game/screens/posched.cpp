/*
 * Lets the user seed a postseason by hand: clubs go from a grid of six divisions into four places
 * per league, can be reordered or taken out, and the series options are then set in a panel over
 * the grid. Button words and clicks change a PoschedState and the PlayoffRecord it points to, and
 * come back as a sound and an action, which POSCHED_Run plays and turns into the next screen. A
 * club seeded by hand stands in the record's seedTeams and userTeams and in the state's seeded
 * marks, so these have to change together. POSCHED_Enter must run before the other state handlers,
 * because it links the record and builds the marks. Handlers only set redraw; the draw step moves
 * the slide, draws if asked and clears the flag.
 */
#include "game/screens/posched.h"

#include <algorithm>
#include <cstdio>

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/stock.h"
#include "game/screens/fittext.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

// Club numbers in grid order, five to a column and three columns to a league. The first fifteen
// entries are clubs 0 to 14 and the rest 15 to 29; POSCHED_FillEmptySeeds relies on the same split
// when it draws from base 0 or 15.
const int8_t POSCHED_TEAMORDER[kLeagueTeams] = {0,  1,  4,  2,  3,  8,  6,  7,  9,  5,
                                                14, 10, 11, 12, 13, 19, 16, 18, 17, 15,
                                                22, 24, 21, 23, 20, 25, 27, 26, 28, 29};
// Number of choices in each panel row. The counts have to match the usable entries of
// kOptionLabels, since a choice indexes that table directly.
const int32_t POSCHED_OPTCOUNTS[POSCHED_OPTGROUPS] = {4, 5, 3, 5};

namespace {

constexpr int32_t kArchive = 17; // zplayoff.big
constexpr uint32_t kWhite = 0xFFFF, kBlack = 0;

// Points into the record itself, so writes through it change the seeds at once. League 1 starts at
// place 4.
int8_t *leagueseeds(PoschedState *s, int32_t league) {
    return s->record->seedTeams + 4 * league;
}

bool leaguevalid(const PlayoffRecord *r, int32_t league) {
    return PLAYOFF_CheckLeagueSeeds(r->seedTeams, league) != 0;
}

// While the panel is open it takes every button word. Rows stop at the ends, but choices wrap
// round.
PoschedResult panelbutton(PoschedState *s, int32_t word) {
    // The reference and the count belong to the row the cursor is on now; up and down change
    // panelRow only after both are taken.
    int32_t &choice = s->choices[s->panelRow];
    const int32_t count = POSCHED_OPTCOUNTS[s->panelRow];
    s->redraw = 1;
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        s->panelRow =
            std::clamp(s->panelRow + (word == FEBTN_UP ? -1 : 1), 0, POSCHED_OPTGROUPS - 1);
        return {FESOUND_ROW, POSCHED_STAY};
    // Adding count before the subtraction keeps the remainder from going negative: with four
    // choices, 0 becomes (0 + 4 - 1) % 4 = 3.
    case FEBTN_LEFT: choice = (choice + count - 1) % count; return {FESOUND_STEP, POSCHED_STAY};
    case FEBTN_RIGHT: choice = (choice + 1) % count; return {FESOUND_STEP, POSCHED_STAY};
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        s->panelOpen = 0;
        // The choices live only in the state until here, so they must reach the record's flags
        // before the format is selected from it. Back skips this step, and the next
        // POSCHED_OpenPanel reads the old settings again.
        POSCHED_StoreChoices(s->record, s->choices);
        PLAYOFF_SelectFormat(s->record);
        return {FESOUND_LEAVE, POSCHED_BRACKET};
    case FEBTN_BACK: s->panelOpen = 0; return {FESOUND_CANCEL, POSCHED_STAY};
    default: s->redraw = 0; return {};
    }
}

// Moves across the divisions of one league, and past the inner edge starts the slide to the other
// league. The league index does not change here but in POSCHED_Slide, when the movement ends.
PoschedResult sideways(PoschedState *s, int32_t word) {
    if (s->slideTo != 0) return {};
    // A held club can only move within its own league's places, so leaving them is refused until
    // it is put down.
    if (s->holding) return {FESOUND_CANCEL, POSCHED_STAY};
    s->onSeeds = 0;
    int32_t &division = s->division[s->league];
    s->redraw = 1;
    if (word == FEBTN_RIGHT) {
        if (division < 2) return ++division, PoschedResult{FESOUND_STEP, POSCHED_STAY};
        // Division 2 of league 0 borders on league 1. Each league keeps its own division and row,
        // so the cursor comes back to where it was left there.
        if (s->league == 0) return s->slideTo = 1, PoschedResult{FESOUND_STEP, POSCHED_STAY};
    } else {
        if (division > 0) return --division, PoschedResult{FESOUND_STEP, POSCHED_STAY};
        if (s->league == 1) return s->slideTo = -1, PoschedResult{FESOUND_STEP, POSCHED_STAY};
    }
    return {FESOUND_CANCEL, POSCHED_STAY};
}

// Moves the grid row or the seed place, stopping at the ends. With a club held, the move also
// swaps it with its neighbour, so a held club travels along with the cursor.
PoschedResult vertical(PoschedState *s, int32_t word) {
    const int32_t step = word == FEBTN_UP ? -1 : 1;
    const int32_t L = s->league;
    s->redraw = 1;
    if (!s->onSeeds) {
        s->row[L] = std::clamp(s->row[L] + step, 0, 4);
        return {FESOUND_ROW, POSCHED_STAY};
    }
    const int32_t from = s->place[L], to = std::clamp(from + step, 0, 3);
    // At the first or last place the clamp gives to == from and nothing is swapped. The user
    // entries move along with the seeds, so that each place still says whether its club is a
    // user's. The order is not checked until the club is put down.
    if (s->holding && to != from) {
        int8_t *seeds = leagueseeds(s, L), *users = s->record->userTeams + 4 * L;
        std::swap(seeds[from], seeds[to]);
        std::swap(users[from], users[to]);
    }
    s->place[L] = to;
    return {FESOUND_ROW, POSCHED_STAY};
}

// Puts the club under the grid cursor into the first empty place of its league and makes it a user
// club. A club already seeded, a full league or a failed league check is refused.
PoschedResult addteam(PoschedState *s) {
    const int32_t L = s->league;
    const int32_t team = POSCHED_GridTeam(L, s->division[L], s->row[L]);
    if (s->seeded[team]) return {FESOUND_CANCEL, POSCHED_STAY};
    int8_t *seeds = leagueseeds(s, L);
    for (int32_t p = 0; p < 4; ++p) {
        if (seeds[p] >= 0) continue;
        // The check reads the record, so the club is written first and taken out again if the
        // league does not pass. Only the first empty place is tried.
        seeds[p] = int8_t(team);
        s->redraw = 1;
        if (!leaguevalid(s->record, L)) {
            seeds[p] = -1;
            return {FESOUND_CANCEL, POSCHED_STAY};
        }
        s->record->userTeams[4 * L + p] = int8_t(team);
        // Marks are tested for nonzero only; removeseed sets this back to 0 so the club can be
        // picked again.
        s->seeded[team] = -1;
        return {FESOUND_ACCEPT, POSCHED_STAY};
    }
    return {FESOUND_CANCEL, POSCHED_STAY};
}

// One button with three uses: from the grid it moves the focus to the seeds, on a seed it picks
// the club up, and with a club held it puts it down.
PoschedResult select(PoschedState *s) {
    const int32_t L = s->league;
    s->redraw = 1;
    if (!s->onSeeds) {
        s->onSeeds = 1;
        return {FESOUND_ROW, POSCHED_STAY};
    }
    if (s->holding) {
        // The swaps made while holding are already in the record. If they left an order that fails
        // the check, the club stays held until it is moved to a place that passes.
        if (!leaguevalid(s->record, L)) return {FESOUND_CANCEL, POSCHED_STAY};
        s->holding = 0;
        return {FESOUND_ACCEPT, POSCHED_STAY};
    }
    if (leagueseeds(s, L)[s->place[L]] < 0) {
        // An empty place has nothing to pick up: the focus goes back to the grid.
        s->onSeeds = 0;
        return {FESOUND_ROW, POSCHED_STAY};
    }
    s->holding = 1;
    return {FESOUND_ACCEPT, POSCHED_STAY};
}

// Empties the focused place in both seed arrays and frees the club for the grid. It works on a
// held club too, which is why holding is cleared.
PoschedResult removeseed(PoschedState *s) {
    const int32_t L = s->league, p = 4 * L + s->place[L];
    const int32_t team = s->record->seedTeams[p];
    if (!s->onSeeds || team < 0) return {FESOUND_CANCEL, POSCHED_STAY};
    s->record->seedTeams[p] = -1;
    s->record->userTeams[p] = -1;
    if (team < kLeagueTeams) s->seeded[team] = 0;
    s->holding = 0;
    s->redraw = 1;
    return {FESOUND_ACCEPT, POSCHED_STAY};
}

// Leaves the seeding step. With the game file flag set it asks for a reload of this screen and
// skips the checks below; otherwise it needs at least one user club and two leagues that pass,
// then opens the panel.
PoschedResult carryon(PoschedState *s, int32_t gameFileFlag) {
    if (s->holding && !leaguevalid(s->record, s->league)) return {FESOUND_CANCEL, POSCHED_STAY};
    s->holding = 0;
    if (gameFileFlag) {
        PLAYOFF_SelectFormat(s->record);
        return {FESOUND_LEAVE, POSCHED_RELOAD};
    }
    if (POSCHED_UserTeamCount(s->record) == 0) return {FESOUND_CANCEL, POSCHED_STAY};
    if (!leaguevalid(s->record, 0) || !leaguevalid(s->record, 1))
        return {FESOUND_CANCEL, POSCHED_STAY};
    POSCHED_OpenPanel(s);
    return {FESOUND_ACCEPT, POSCHED_PANEL};
}

} // namespace

int32_t POSCHED_GridTeam(int32_t league, int32_t division, int32_t row) {
    // Example: league 1, division 0, row 2 gives column 3 and index 17, which is club 18. The
    // clamps keep the index within 0 to 29.
    const int32_t column = std::clamp(3 * league + division, 0, 5);
    return POSCHED_TEAMORDER[5 * column + std::clamp(row, 0, 4)];
}

// Starts from a fresh state but keeps the record's seeds, whose marks are rebuilt from it. The
// record is only pointed to, so it must outlive the state.
void POSCHED_Enter(PoschedState *s, PlayoffRecord *record) {
    *s = PoschedState{};
    s->record = record;
    PLAYOFF_MarkSeededTeams(record, s->seeded);
    s->redraw = 1;
}

PoschedResult POSCHED_Button(PoschedState *s, int32_t word, int32_t gameFileFlag) {
    // The panel comes first, so no word can reach the grid or the seeds beneath it.
    if (s->panelOpen) return panelbutton(s, word);
    switch (word) {
    case FEBTN_LEFT:
    case FEBTN_RIGHT: return sideways(s, word);
    case FEBTN_UP:
    case FEBTN_DOWN: return vertical(s, word);
    case FEBTN_ACCEPT2:
        // Seeding works only from the grid; with the focus on the seeds the word is ignored
        // without a sound.
        if (s->onSeeds) return {};
        return addteam(s);
    case FEBTN_SELECT: return select(s);
    case FEBTN_ACTION: return removeseed(s);
    case FEBTN_ACCEPT: return carryon(s, gameFileFlag);
    case FEBTN_BACK: return {FESOUND_LEAVE, POSCHED_BACK};
    default: return {};
    }
}

void POSCHED_Slide(PoschedState *s, int32_t elapsed) {
    // A zero step has to be skipped: a slide that has just begun still sits at its starting end,
    // and the test below would take that for its finish and cancel it.
    if (s->slideTo == 0 || elapsed <= 0) return;
    s->slidePos += s->slideTo * POSCHED_SLIDESTEP * elapsed;
    if (s->slidePos >= POSCHED_SLIDEEND || s->slidePos <= 0) {
        s->slidePos = std::clamp(s->slidePos, 0, POSCHED_SLIDEEND);
        // The league switches only on arrival, so during the slide up and down still act on the
        // league being left. Clamping first makes the resting position exactly 0 or
        // POSCHED_SLIDEEND, which the click offsets count on.
        s->league = s->slidePos ? 1 : 0;
        s->slideTo = 0;
    }
    s->redraw = 1;
}

void POSCHED_OpenPanel(PoschedState *s) {
    const PlayoffRecord &r = *s->record;
    s->panelOpen = 1;
    s->panelRow = 0;
    s->choices[POSCHED_OPTLENGTH] = PLAYOFF_FormatOf(&r);
    // The four-bit field can hold up to 15, but the row has five labels, so larger values show as
    // the last one. Injuries are capped in the same way.
    s->choices[POSCHED_OPTINNINGS] = std::min(int32_t(BITS(r.flags, 23, 26)), 4);
    // The buttons read "ON", "OFF" and league 0 only.
    const DhSetting dh = OPTIONS_DhSetting();
    // Button 0 stands for both leagues, 2 for league 0 only, and any other setting shows as OFF.
    // This row starts from the game options, while the other three start from the record.
    s->choices[POSCHED_OPTDH] = dh == DhSetting::Both ? 0 : dh == DhSetting::League0Only ? 2 : 1;
    s->choices[POSCHED_OPTINJURIES] = std::min(int32_t(BITS(r.flags, 20, 22)), 4);
    s->redraw = 1;
}

void POSCHED_StoreChoices(PlayoffRecord *r, const int32_t choices[POSCHED_OPTGROUPS]) {
    // Turns button order into the stored code: ON (0) is stored as 1, OFF (1) as 0, and the third
    // button stays 2.
    static const int32_t kDhStored[3] = {1, 0, 2};
    const int32_t dh = kDhStored[std::clamp(choices[POSCHED_OPTDH], 0, 2)];
    r->flags = SETBITS(r->flags, 17, 19, uint32_t(std::clamp(choices[POSCHED_OPTLENGTH], 0, 3)));
    r->flags = SETBITS(r->flags, 23, 26, uint32_t(std::clamp(choices[POSCHED_OPTINNINGS], 0, 4)));
    r->flags = SETBITS(r->flags, 27, 29, uint32_t(dh));
    r->flags = SETBITS(r->flags, 20, 22, uint32_t(std::clamp(choices[POSCHED_OPTINJURIES], 0, 4)));
}

// Fills the empty places with random clubs of the right league, in place order, so each club drawn
// counts in the checks for later places. The drawn clubs are not entered in userTeams, so they do
// not become user clubs. The first round is written last, from the completed seeds.
void POSCHED_FillEmptySeeds(PlayoffRecord *r, uint32_t (*next)()) {
    int32_t seeded[kLeagueTeams];
    PLAYOFF_MarkSeededTeams(r, seeded);
    for (int32_t place = 0; place < kPlayoffSeeds; ++place) {
        if (r->seedTeams[place] >= 0) continue;
        // Place 5, for example, belongs to league 1 and draws from clubs 15 to 29.
        const int32_t league = place / 4, base = place < 4 ? 0 : 15;
        // Tries a club in the place and always empties it again, so testing leaves the record as
        // it was; the caller writes the club that is kept.
        auto fits = [&](int32_t team) {
            if (seeded[team]) return false;
            r->seedTeams[place] = int8_t(team);
            const bool ok = leaguevalid(r, league);
            r->seedTeams[place] = -1;
            return ok;
        };
        // The draw is repeated until a club fits; a place no club can fill stays empty rather
        // than drawing for ever.
        bool any = false;
        for (int32_t t = base; t < base + 15 && !any; ++t)
            any = fits(t);
        if (!any) continue;
        int32_t team;
        do
            team = base + int32_t(next() % 15);
        while (!fits(team));
        r->seedTeams[place] = int8_t(team);
        seeded[team] = -1;
    }
    PLAYOFF_WriteFirstRound(r);
}

// A negative entry means no user club at that place.
int32_t POSCHED_UserTeamCount(const PlayoffRecord *r) {
    int32_t n = 0;
    for (int8_t u : r->userTeams)
        n += u >= 0;
    return n;
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

// Left edges of the six division columns on a strip wider than the view. League 1's half is seen
// by subtracting 320, so column 3 at 382 is drawn at 62.
constexpr int32_t kColumnX[6] = {11, 96, 181, 382, 467, 552};
// A name in a grid cell or a seed place (65 wide, the name 2 in): what the cell holds, room
// for the longest nickname in the smaller face.
constexpr int32_t kNameWidth = 62;
// The fourteen boxes of the bracket: 0 to 3 are league 0's seeds, 10 to 13 league 1's, and the six
// between are drawn empty. POSCHED_Click uses the same numbers, so moving a box moves its click
// area too.
constexpr int32_t kPlaceX[14] = {60, 60, 60, 60, 174, 174, 288, 288, 405, 405, 515, 515, 515, 515};
constexpr int32_t kPlaceY[14] = {152, 164, 180, 192, 166, 178, 166,
                                 178, 166, 178, 152, 164, 180, 192};
// The bracket's lines as left, top, right and bottom; the drawing code turns them into widths and
// heights.
constexpr int32_t kBars[8][4] = {{125, 163, 135, 165}, {125, 191, 135, 193}, {135, 163, 137, 193},
                                 {505, 163, 515, 165}, {505, 191, 515, 193}, {503, 163, 505, 193},
                                 {137, 177, 288, 179}, {353, 177, 503, 179}};
constexpr const char *kOptionTitles[POSCHED_OPTGROUPS] = {"PLAYOFF LENGTH", "NUMBER OF INNINGS",
                                                          "DH RULE", "INJURIES"};
constexpr const char *kOptionLabels[POSCHED_OPTGROUPS][5] = {
    {"1-1-1", "1-1-3", "3-3-5", "5-7-7", ""},
    {"1", "3", "5", "7", "9"},
    {"ON", "OFF", nullptr, "", ""}, // the third: league 0 alone (FE_LeagueZeroChoice)
    {"NORMAL", "OFF", "7 DAYS", "3 DAYS", "1 DAY"},
};

ShapeRef gArt[7];

void nickname(int32_t team, char *out, size_t size) {
    char upper[64];
    TEXT_CopyUpper(FE_Club(team).nickname, upper);
    std::snprintf(out, size, "%s", upper);
}

void drawpanel(const PoschedState &s) {
    const int32_t x = 60, y = 60;
    FEDRAW_FillRect(x - 2, y - 2, 204, 4 * 28 + 4, kBlack);
    for (int32_t g = 0; g < POSCHED_OPTGROUPS; ++g) {
        const int32_t rowY = y + 28 * g;
        FEDRAW_FillRect(x, rowY, 200, 26,
                        g == s.panelRow
                            ? gFEInterfaceColours.highlight
                            : (g & 1 ? gFEBarColours.foreground : gFEBarColours.background));
        FETEXT_PrintColour(x + 4, rowY + 2, kOptionTitles[g], g == s.panelRow ? kBlack : kWhite);
        char line[32];
        // A null label marks the choice whose text is fetched when drawn; the choices must already
        // be in range, as the index is not checked here.
        const char *choice = kOptionLabels[g][s.choices[g]];
        std::snprintf(line, sizeof line, "< %s >", choice ? choice : FE_LeagueZeroChoice());
        FETEXT_PrintColour(x + 4, rowY + 14, line, g == s.panelRow ? kBlack : kWhite);
    }
}

// The point arrives halved and is doubled again, so an odd coordinate loses one: 151 becomes 75,
// then 150. The widened rectangles of neighbouring cells overlap, and the first one tested wins.
bool hit(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t w, int32_t h) {
    // A cell's border belongs to it: the cells touch, and a click between two is on one.
    return FEPAD_PointInRect(2 * x, 2 * y, rx - 1, ry - 1, w + 2, h + 2) != 0;
}

} // namespace

// The first click on a cell or place moves the cursor there, and a second click acts as the button
// would. An empty result means nothing was hit, and POSCHED_Run then reads the buttons instead.
PoschedResult POSCHED_Click(PoschedState *s, int32_t x, int32_t y) {
    if (s->panelOpen || s->slideTo != 0) return {};
    // Valid only at rest, when the drawn offset is exactly 0 or 320; that is why clicks during a
    // slide are dropped above.
    const int32_t L = s->league, offset = L ? 320 : 0;
    for (int32_t d = 0; d < 3; ++d)
        for (int32_t i = 0; i < 5; ++i) {
            if (!hit(x, y, kColumnX[3 * L + d] - offset + 15, 63 + 14 * i, 65, 14)) continue;
            if (s->holding) return {FESOUND_CANCEL, POSCHED_STAY};
            if (!s->onSeeds && s->division[L] == d && s->row[L] == i) return addteam(s);
            s->onSeeds = 0;
            s->division[L] = d;
            s->row[L] = i;
            s->redraw = 1;
            return {FESOUND_ROW, POSCHED_STAY};
        }
    for (int32_t p = 0; p < 4; ++p) {
        const int32_t at = p + (L ? 10 : 0);
        if (!hit(x, y, kPlaceX[at] - offset, kPlaceY[at], 65, 12)) continue;
        // This test must precede the refusal below: clicking the held club's own place is how the
        // mouse puts it down.
        if (s->onSeeds && s->place[L] == p) return select(s);
        if (s->holding) return {FESOUND_CANCEL, POSCHED_STAY};
        s->onSeeds = 1;
        s->place[L] = p;
        s->redraw = 1;
        return {FESOUND_ROW, POSCHED_STAY};
    }
    return {};
}

void POSCHED_DrawGrid(const PoschedState &s) {
    // Scales the slide to 0 to 320 pixels, so half of POSCHED_SLIDEEND gives 160. The 64-bit
    // product keeps the multiplication from overflowing.
    const int32_t offset = int32_t(int64_t(s.slidePos) * 320 / POSCHED_SLIDEEND);
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 180, kBlack);
    if (gArt[0].s) FEDRAW_Shape(gArt[0].s, 0 - offset, 46);
    if (gArt[4].s) FEDRAW_Shape(gArt[4].s, 283 - offset, 47);
    char text[64];
    for (int32_t league = 0; league < 2; ++league) {
        const int32_t x = (league ? 443 : 71) - offset;
        FEDRAW_FillRect(x - 2, 45, 133, 18, kBlack);
        FEDRAW_FillRect(x, 47, 129, 14, gFEBarColours.background);
        TEXT_CopyUpper(FE_LeagueName(league), text);
        FETEXT_PrintColour(x + (129 - FETEXT_Width(text)) / 2, 49, text, kWhite);
        FEDRAW_FillRect((league ? 380 : 9) - offset, 61, 254, 74, kBlack);
    }
    for (int32_t c = 0; c < 6; ++c) {
        const int32_t league = c / 3, x = kColumnX[c] - offset;
        if (gArt[1 + c % 3].s) FEDRAW_Shape(gArt[1 + c % 3].s, x, 63);
        for (int32_t i = 0; i < 5; ++i) {
            const bool cursor = !s.onSeeds && s.division[league] == c % 3 && s.row[league] == i;
            const uint32_t fill = cursor    ? gFEInterfaceColours.highlight
                                  : (i & 1) ? gFEBarColours.foreground
                                            : gFEBarColours.background;
            FEDRAW_FillRect(x + 15, 63 + 14 * i, 65, 14, fill);
            nickname(POSCHED_TEAMORDER[5 * c + i], text, sizeof text);
            FITTEXT_Print(x + 17, 65 + 14 * i, text, cursor ? kBlack : kWhite, kNameWidth);
        }
    }
    bool odd = false;
    for (int32_t p = 0; p < 14; ++p) {
        const int32_t league = p < 4 ? 0 : p >= 10 ? 1 : -1;
        // Boxes 10 to 13 map to record places 4 to 7; -1 marks a box that shows no seed.
        const int32_t seed = p < 4 ? p : p >= 10 ? p - 6 : -1;
        const bool cursor = league >= 0 && s.onSeeds && s.place[league] == p - (league ? 10 : 0);
        const uint32_t fill = cursor ? gFEInterfaceColours.highlight
                              : odd  ? gFEBarColours.foreground
                                     : gFEBarColours.background;
        const int32_t x = kPlaceX[p] - offset;
        FEDRAW_FillRect(x, kPlaceY[p], 65, 12, fill);
        if (seed >= 0 && s.record->seedTeams[seed] >= 0) {
            nickname(s.record->seedTeams[seed], text, sizeof text);
            FITTEXT_Print(x + 2, kPlaceY[p] + 1, text, cursor ? kBlack : kWhite, kNameWidth);
        }
        // The colours alternate within each pair of the drawn bracket.
        if (p != 3 && p != 5 && p != 7) odd = !odd;
    }
    for (const auto &b : kBars)
        FEDRAW_FillRect(b[0] - offset, b[1], b[2] - b[0], b[3] - b[1], kWhite);
    if (s.panelOpen) drawpanel(s);
    FEMENU_EndDraw();
}

namespace {

// The schedule screen's pictures: its backdrop and column shapes from posched.psh and the
// overlay's arrow.
void POSCHED_LoadArt() {
    FEART_OpenScreenArchive(kArchive);
    void *archive = FEART_ScreenArchive();
    for (ShapeRef &r : gArt)
        r = {};
    // The name string is read four characters at a time, giving six pictures for entries 0 to 5;
    // the arrow goes into entry 6. The archive has to be open before its files can be loaded.
    FEART_LocateShapes(FEART_LoadFile(archive, "posched.psh"), "6PIC3PIC4PIC5PIC7PIC11PI", gArt);
    FEART_LocateShapes(FEART_LoadFile(archive, "soverlay.psh"), "arow", gArt + 6);
}

} // namespace

void POSCHED_Run(int32_t) {
    PlayoffRecord *record = PLAYOFF_GetData();
    // A record a save game brought in (this screen named itself again after the load) stays.
    if (!gFEGameFileFlag) PLAYOFF_InitRecord(record);
    gGameOptions.playoffsBegun = 0;
    // Cleared once it has been read, so if it is set later in this visit, it means a new load.
    // Accept then reloads this screen, and the next run keeps that record.
    gFEGameFileFlag = 0;
    PoschedState s;
    POSCHED_Enter(&s, record);
    POSCHED_LoadArt();
    // The keyboard's accept-2 (Ctrl, 0x800) seeds a club: it is beyond the six keys the button
    // limit of team select leaves.
    FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_PLAYOFFSCHEDULE, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    // The destination until an action chooses another one.
    FESCREEN_Goto(FESLOT_BRACKET1);

    int32_t action = POSCHED_STAY;
    FEModal m{input};
    FEModalHandlers h;
    // The handlers hold references to this function's locals, so they may run only while this call
    // is active.
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            PoschedResult r{};
            // A click that produced a sound is used up and the buttons are not read in that pass,
            // so one input cannot act twice.
            if (input->clickFlag) r = POSCHED_Click(&s, input->clickx / 2, input->clicky / 2);
            if (r.sound)
                FEPAD_ClearClick(input);
            else
                r = POSCHED_Button(&s, FEPAD_GetButtons(input), gFEGameFileFlag);
            if (FEMENU_BackRequested() && action == POSCHED_STAY)
                action = POSCHED_BACK, FE_Sound(FESOUND_LEAVE);
            if (r.sound) FE_Sound(r.sound);
            // Opening the panel is not among these actions, so the screen stays up for it.
            if (r.action == POSCHED_RELOAD || r.action == POSCHED_BRACKET ||
                r.action == POSCHED_BACK)
                action = r.action;
            if (action != POSCHED_STAY) {
                FESCREEN_Goto(action == POSCHED_RELOAD    ? FESLOT_PLAYOFFSCHEDULE
                              : action == POSCHED_BRACKET ? FESLOT_BRACKET1
                                                          : FESLOT_TEAMSELECT);
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        // Runs before the redraw test, since a moving slide asks for a redraw of its own.
        POSCHED_Slide(&s, input->elapsed);
        if (s.redraw) {
            POSCHED_DrawGrid(s);
            // What outside tools read to follow the screen: the seeds, the user clubs, and
            // whether the options panel is open with its length choice.
            if (plat::frontendtrace() > 0) {
                const PlayoffRecord &p = *s.record;
                std::printf("front end: playoff seeds %d %d %d %d %d %d %d %d users %d panel %d "
                            "length %d\n",
                            p.seedTeams[0], p.seedTeams[1], p.seedTeams[2], p.seedTeams[3],
                            p.seedTeams[4], p.seedTeams[5], p.seedTeams[6], p.seedTeams[7],
                            int(POSCHED_UserTeamCount(&p)), int(s.panelOpen),
                            int(s.choices[POSCHED_OPTLENGTH]));
                std::fflush(stdout);
            }
        }
        s.redraw = 0;
    };
    FESCREEN_RunModal(m, h);
    // The pictures go with the screen's archive: none is left pointing into it.
    for (ShapeRef &r : gArt)
        r = {};
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
    // Runs on Back as well as after the panel, so the empty places are drawn either way. With a
    // newly loaded game the record is left as it came.
    if (!gFEGameFileFlag) POSCHED_FillEmptySeeds(record, randomnum);
    PLAYOFF_SelectFormat(record);
}
