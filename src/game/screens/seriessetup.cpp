/*
 * Runs the screen that picks two clubs and the rules of a stand-alone series. SERIESSETUP_Run
 * loads the art, lets SERIESSETUP_Enter fill a SeriesSetupState, and hands a set of handlers to
 * the modal loop. Pad words, arrow clicks and slider moves change that state through the
 * SERIESSETUP functions, which return a sound and an action for the input handler to carry out.
 * Changes raise redraw, and the draw handler then paints the whole picture again, while sliders
 * and arrows are drawn over it by the overlay handler. Accepted options start the series and are
 * kept for a later visit.
 */
#include "game/screens/seriessetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
#include "game/league/options.h"
#include "game/league/series.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"
#include "game/league/teamsel.h"
#include "game/screens/teamlogo.h"
#include "game/screens/teamsel.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

// Each count is the modulus when a choice wraps, so it must agree with the filled columns of
// kGroupLabels and the limits in SERIESSETUP_Values.
const int32_t SERIESSETUP_CHOICES[SERIESSETUP_GROUPS] = {3, 5, 3, 5};
const char *const SERIESSETUP_KEYLABELS[SERIESSETUP_KEYS] = {
    "PITCHING", "BATTING", "POWER", "FIELDING", "RUNNING", "OVERALL", "ALPHABETICAL"};

namespace {

constexpr int32_t kArchive = 7; // zssetupe.big
// Row 32 of the places table follows the 32 rows numbered 0 to 31, so the hidden team is also the
// last alphabetical place.
constexpr int32_t kDialogDraft = 18, kHiddenTeam = 32;
constexpr uint32_t kWhite = 0xFFFF, kBlack = 0;
// Indices into the choices, not values: SERIESSETUP_Values turns {2, 4, 0, 0} into 7 games, 9
// innings, designated hitter 1 and injuries 4.
const int32_t kFirstChoices[SERIESSETUP_GROUPS] = {2, 4, 0, 0};

// Under the alphabetical key 32 teams can be stepped through, or 33 with the hidden option; the
// other six keys stop at 30, which leaves teams 30 and 31 out.
int32_t teamcount(int32_t key, int32_t hidden) {
    return key == SERIESSETUP_ALPHABETICAL ? 32 + (hidden ? 1 : 0) : 30;
}

// The first club below the count whose place under the key is place.
int32_t teamat(const SeriesSetupState &s, int32_t place) {
    // The search ends at count rather than at the table's end, so a team outside the current key's
    // range is not found even if its row holds the place. With no match the callers get -1 and
    // leave the panel's club as it was.
    for (int32_t t = 0; t < s.count; ++t)
        if (s.places[t][s.key] == place) return t;
    return -1;
}

// Handles the buttons while the options list is open. Words are compared as whole values, so two
// buttons held together match no case. Closing the list by accept returns SERIESSETUP_START and by
// back SERIESSETUP_STAY; the choices made so far remain in the state either way.
SeriesSetupResult panelbutton(SeriesSetupState *s, int32_t word) {
    int32_t &choice = s->choices[s->panelRow];
    const int32_t count = SERIESSETUP_CHOICES[s->panelRow];
    s->redraw = 1;
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        // The row stops at the ends, 0 and 3, whereas the choices below wrap round.
        s->panelRow =
            std::clamp(s->panelRow + (word == FEBTN_UP ? -1 : 1), 0, SERIESSETUP_GROUPS - 1);
        return {FESOUND_ROW, SERIESSETUP_STAY};
    // Adding count before the modulo keeps the left step from going negative: with 3 choices, 0
    // becomes (0 + 3 - 1) % 3 = 2.
    case FEBTN_LEFT: choice = (choice + count - 1) % count; return {FESOUND_STEP, 0};
    case FEBTN_RIGHT: choice = (choice + 1) % count; return {FESOUND_STEP, 0};
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2: s->panelOpen = 0; return {FESOUND_ACCEPT, SERIESSETUP_START};
    case FEBTN_BACK: s->panelOpen = 0; return {FESOUND_CANCEL, SERIESSETUP_STAY};
    default: s->redraw = 0; return {};
    }
}

} // namespace

// Resets the whole state, so nothing survives from an earlier visit except what the caller passes
// in choices. Both panels start under the overall key with the focus on the left panel's club row.
void SERIESSETUP_Enter(SeriesSetupState *s, int32_t left, int32_t right, int32_t hidden,
                       const int32_t *choices) {
    *s = SeriesSetupState{};
    s->hidden = hidden ? 1 : 0;
    const int32_t top = 32 + s->hidden;
    // The limit is 32, or 33 with the hidden option, so team 32 falls back to club 0 when the
    // option is off, as does a negative number.
    s->team[0] = left >= 0 && left < top ? left : 0;
    s->team[1] = right >= 0 && right < top ? right : 0;
    // The alphabetical column from the clubs' full names, all-star teams included.
    const char *names[kTeamTableRows];
    // The table builder takes an array of pointers, so each name gets a slot of its own and the
    // pointers stay distinct whatever storage FE_ClubName uses. Names longer than 63 characters
    // are cut.
    static char nameStore[kTeamTableRows][64];
    for (int32_t t = 0; t < kTeamTableRows; ++t) {
        std::snprintf(nameStore[t], sizeof nameStore[t], "%s", FE_ClubName(t));
        names[t] = nameStore[t];
    }
    int32_t table[kTeamTableRows][kTeamTableColumns];
    TEAMSEL_BuildTeamTable(table, names);
    // Rows past the built table are filled with -1, the mark for no place, before the hidden team
    // gets its single entry.
    for (int32_t t = 0; t < SERIESSETUP_ROWS; ++t)
        for (int32_t k = 0; k < SERIESSETUP_KEYS; ++k)
            s->places[t][k] = t < kTeamTableRows ? table[t][k] : -1;
    // The hidden team comes last by name and has no place under the other keys.
    s->places[kHiddenTeam][SERIESSETUP_ALPHABETICAL] = kHiddenTeam;
    s->key = SERIESSETUP_OVERALL;
    // count follows from key and hidden, so it has to be worked out again after either one is set.
    s->count = teamcount(s->key, s->hidden);
    std::memcpy(s->choices, choices ? choices : kFirstChoices, sizeof s->choices);
    s->redraw = 1;
}

// Places count from 0. A team may be a valid row and still give -1, as the hidden team does under
// keys that don't rank it; callers have to test for that before showing or positioning by it.
int32_t SERIESSETUP_Place(const SeriesSetupState &s, int32_t team) {
    if (team < 0 || team >= SERIESSETUP_ROWS) return -1;
    return s.places[team][s.key];
}

// The choices are clamped before they index the tables, so a stray number gives the nearest end
// value instead of reading outside. For example {0, 1, 2, 3} gives 3 games, 3 innings, designated
// hitter -1 and injuries 2.
void SERIESSETUP_Values(const int32_t choices[SERIESSETUP_GROUPS], int32_t *games, int32_t *innings,
                        int32_t *designatedHitter, int32_t *injuries) {
    // The entries stand in the order of the on-screen labels, not by size: for injuries "NORMAL"
    // is 4, "OFF" is 0, and "7 DAYS", "3 DAYS" and "1 DAY" are 3, 2 and 1.
    static const int32_t kGames[3] = {3, 5, 7}, kDh[3] = {1, 0, -1}, kInjuries[5] = {4, 0, 3, 2, 1};
    *games = kGames[std::clamp(choices[0], 0, 2)];
    *innings = 2 * std::clamp(choices[1], 0, 4) + 1;
    *designatedHitter = kDh[std::clamp(choices[2], 0, 2)];
    *injuries = kInjuries[std::clamp(choices[3], 0, 4)];
}

// The slider's value is a place under the current key, which teamat turns back into a club. The
// focus moves to this panel even when no club holds the place.
void SERIESSETUP_SliderMoved(SeriesSetupState *s, int32_t panel, int32_t value) {
    panel &= 1;
    const int32_t team = teamat(*s, value);
    if (team >= 0) s->team[panel] = team;
    s->panel = panel;
    s->row = 0;
    s->redraw = 1;
}

int32_t SERIESSETUP_PointerFocus(SeriesSetupState *s, int32_t x, int32_t y) {
    // The band runs from y 95 to 423, and x 322 still belongs to the left panel. The focused row
    // is left alone, so moving across keeps the club or key row selected.
    if (y <= 94 || y >= 424) return 0;
    const int32_t panel = x > 322 ? 1 : 0;
    if (panel == s->panel) return 0;
    s->panel = panel;
    s->redraw = 1;
    return 1;
}

// Applies one pad word to the state and tells the caller what to play and do; it changes no screen
// itself. An open options list takes the word first, so the club and key rows cannot change behind
// it.
SeriesSetupResult SERIESSETUP_Button(SeriesSetupState *s, int32_t word, int32_t gameFileFlag) {
    if (s->panelOpen) return panelbutton(s, word);
    if (word) s->redraw = 1;
    switch (word) {
    case FEBTN_SELECT: s->panel = 1 - s->panel; return {FESOUND_STEP, SERIESSETUP_STAY};
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        // With the game file flag set the options are passed over, and the screen moves on without
        // a new series.
        if (gameFileFlag) return {FESOUND_LEAVE, SERIESSETUP_NEXT};
        {
            // The designated hitter's choice starts from the options: on in both leagues, in
            // league 0 only, or off.
            const DhSetting dh = OPTIONS_DhSetting();
            // This overwrites the third choice at each opening, so a designated hitter choice kept
            // from an earlier visit does not last; the other three choices do.
            s->choices[2] = dh == DhSetting::Both ? 0 : dh == DhSetting::League0Only ? 2 : 1;
        }
        s->panelOpen = 1;
        s->panelRow = 0;
        return {0, SERIESSETUP_PANEL};
    case FEBTN_BACK: return {FESOUND_LEAVE, SERIESSETUP_BACK};
    case FEBTN_LEFT:
    case FEBTN_PAGELEFT:
    case FEBTN_RIGHT:
    case FEBTN_PAGERIGHT: {
        const int32_t step = word == FEBTN_LEFT || word == FEBTN_PAGELEFT ? -1 : 1;
        // On the key row the step changes the comparison key for both panels. The clubs stay, and
        // only their places and the count differ. Stepping left from key 0 gives (0 - 1 + 7) % 7 =
        // 6, the alphabetical key.
        if (s->row == 1) {
            s->key = (s->key + step + SERIESSETUP_KEYS) % SERIESSETUP_KEYS;
            s->count = teamcount(s->key, s->hidden);
        } else {
            const int32_t n = s->count, place = SERIESSETUP_Place(*s, s->team[s->panel]);
            // Steps by place, not by club number, and wraps at both ends: with 30 clubs, left from
            // place 0 goes to 29 and right from 29 goes to 0. A club without a place (-1) steps
            // right to place 0.
            const int32_t want = step < 0 ? (place - 1 + n) % n : (place + 1) % n;
            const int32_t team = teamat(*s, want);
            // If no club holds the wanted place, the panel keeps the one it has.
            if (team >= 0) s->team[s->panel] = team;
        }
        return {FESOUND_STEP, SERIESSETUP_STAY};
    }
    case FEBTN_UP:
        if (s->row == 1) return s->row = 0, SeriesSetupResult{FESOUND_ROW, 0};
        return {};
    case FEBTN_DOWN:
        if (s->row == 0) return s->row = 1, SeriesSetupResult{FESOUND_ROW, 0};
        return {};
    default: return {};
    }
}

// ---- the screen ------------------------------------------------------------------------------

namespace {

// The choices of the last visit, kept while the menu's screens are visited (statistics,
// create player, leaders, options).
int32_t gKeptChoices[SERIESSETUP_GROUPS] = {2, 4, 0, 0};

// Decides whether SERIESSETUP_Run passes gKeptChoices or null to SERIESSETUP_Enter. The kept
// choices are written when the options are accepted, so changes that were cancelled are not
// brought back.
bool menuvisit(int32_t previous) {
    return previous == FESLOT_STATINFO || previous == FESLOT_CREATEPLAYER ||
           previous == FESLOT_LEADERS || previous == FESLOT_OPTIONS;
}

constexpr const char *kGroupTitles[SERIESSETUP_GROUPS] = {"NUMBER OF GAMES", "NUMBER OF INNINGS",
                                                          "DH RULE", "INJURIES"};
// The column is the choice index. Empty strings pad the groups of three and are not reached,
// because SERIESSETUP_CHOICES wraps the index before them; the null entry is replaced when drawn.
constexpr const char *kGroupLabels[SERIESSETUP_GROUPS][5] = {
    {"3", "5", "7", "", ""},
    {"1", "3", "5", "7", "9"},
    {"ON", "OFF", nullptr, "", ""}, // the third: league 0 alone (FE_LeagueZeroChoice)
    {"NORMAL", "OFF", "7 DAYS", "3 DAYS", "1 DAY"},
};

// The panels' arrows (left, right of each panel) and sliders, in half-resolution units.
constexpr int32_t kArrowX[2][2] = {{34, 115}, {194, 275}};
constexpr int32_t kArrowY = 188;
constexpr int32_t kSliderX[2] = {15, 180}, kSliderY = 172, kSliderLength = 125;
constexpr int32_t kDimLevel = 140;

// The shape references point into loaded archives, so both archives must stay loaded as long as
// the screen draws. The two windows are owned here and released by freewindows.
struct Art {
    ShapeRef emblems[2];
    ShapeRef arrow, bar, wipes[2], effects[2];
    FEFont font{};
    int32_t haveFont = 0;
    ShapeRef logos[32];
    void *logoArchive = nullptr;
    // The work windows: each logo is drawn through the logo window; the emblem window holds the
    // unfocused panel's emblem region while it is dimmed.
    window *logoWindow = nullptr;
    window *emblemWindow = nullptr;
};

// The set-up's pictures from its archive (the league emblems, the overlay's arrow, the bar,
// the arrows, the wipes and effects, its font) and all 32 clubs' logos from the logo archive,
// then the common screen entry.
void SERIESSETUP_LoadArt(Art *art) {
    FEART_OpenScreenArchive(kArchive);
    void *screen = FEART_ScreenArchive();
    // The tag string is read four characters at a time, one reference for each tag: "allg" fills
    // emblems[0] and "nllg" emblems[1].
    FEART_LocateShapes(FEART_LoadFile(screen, "back.psh"), "allgnllg", art->emblems);
    FEART_LocateShapes(FEART_LoadFile(screen, "soverlay.psh"), "arow", &art->arrow);
    FEART_LocateShapes(FEART_LoadFile(screen, "bar.psh"), "bbar", &art->bar);
    FEART_LoadFile(screen, "arrows.psh");
    FEART_LocateShapes(FEART_LoadFile(screen, "wipe.psh"), "1wip2wip", art->wipes);
    FEART_LocateShapes(FEART_LoadFile(screen, "effect1.psh"), "1efc", &art->effects[0]);
    FEART_LocateShapes(FEART_LoadFile(screen, "effect2.psh"), "2efc", &art->effects[1]);
    art->haveFont = FEART_LoadFont(screen, "hacht24.pfn", &art->font);
    // The logos lie in an archive separate from the screen's, so its pointer is kept for
    // SERIESSETUP_Run to release.
    art->logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art->logoArchive, "logos.psh");
    for (int32_t team = 0; team < 32; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art->logos[team]);
    FESCREEN_Enter(screen);
}

// Must run after the art is loaded, as the emblem window takes its size from the first emblem. If
// that emblem is missing or empty the window stays null, and dimpanel uses its fallback.
void createwindows(Art *art) {
    art->logoWindow = TEAMLOGO_CreateWindow();
    const ShapeRef &emblem = art->emblems[0];
    if (emblem.s && emblem.width > 0 && emblem.height > 0)
        art->emblemWindow = createwindowptr(emblem.width, emblem.height, 16, 0);
}

void freewindows(Art *art) {
    // Clearing each pointer after the release makes a second call do nothing.
    for (window **w : {&art->logoWindow, &art->emblemWindow}) {
        if (*w) freewindow(*w);
        *w = nullptr;
    }
}

// The panel without the focus dimmed: its emblem's region copied into the emblem window,
// filled black and the copy drawn back faded. Without the window (or on a page of another
// depth) the emblem alone is drawn faded over black.
void dimpanel(const Art &art, int32_t panel, const ShapeRef &emblem) {
    const int32_t x = panel ? 163 : 0, y = 47;
    shape *copy = art.emblemWindow ? reinterpret_cast<shape *>(art.emblemWindow->pixels) : nullptr;
    // The window's pixels are used as a shape, and the copy only works between equal pixel types;
    // otherwise the branch below fades the emblem alone, without the text and logo over it.
    if (copy && shapetype(copy) == currentwindow.type) {
        // Display pixels of the window drawn into (the middle window from the bar's top on).
        drawshapesetpos(copy, 2 * x, gFEBarTarget ? 2 * (y - gFEBarTop) : 2 * y);
        // The fill must follow the copy, or the copy would hold nothing but black. Window sizes
        // are in display pixels and the drawing units are half of that, hence the division by 2.
        FEDRAW_FillRect(x, y, art.emblemWindow->width / 2, art.emblemWindow->height / 2, kBlack);
        FEDRAW_ShapeFaded(copy, x, y, kDimLevel);
    } else if (emblem.s) {
        FEDRAW_FillRect(x, y, emblem.width / 2, emblem.height / 2, kBlack);
        FEDRAW_ShapeFaded(emblem.s, x, y, kDimLevel);
    }
}

// Paints from back to front: both panels in full, then the dimming of the unfocused one, then the
// options list. Dimming copies what is already drawn, so it has to come after the panels, and the
// list comes last so that it is not faded.
void draw(const SeriesSetupState &s, const Art &art) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 180, kBlack);
    char text[64];
    for (int32_t p = 0; p < 2; ++p) {
        const int32_t centre = p ? 240 : 80, team = s.team[p];
        const ShapeRef &emblem = art.emblems[TEAMLOGO_EmblemLeague(team)];
        if (emblem.s) FEDRAW_Shape(emblem.s, p ? 163 : 0, 47);
        const char *name = FE_ClubName(team);
        FETEXT_PrintColour(centre - FETEXT_Width(name) / 2, 50, name, kWhite);
        // The modulo keeps the hidden team inside the 32 logos: team 32 shows logo 0.
        TEAMLOGO_DrawThrough(art.logoWindow, art.logos[team % 32], centre, 60);
        const int32_t place = SERIESSETUP_Place(s, team);
        // Places start at 0 and are shown from 1.
        if (place >= 0)
            STATFMT_Ordinal(text, sizeof text, place + 1);
        else
            std::snprintf(text, sizeof text, "NA");
        const bool focused = p == s.panel;
        FETEXT_PrintColour(centre - FETEXT_Width(text) / 2, 158, text,
                           focused && s.row == 0 ? gFEInterfaceColours.highlight : kWhite);
        // These are the left arrows' positions from kArrowX; the box behind the key's label is
        // measured from them, so both must move together.
        const int32_t arrowX = p ? 194 : 34;
        if (focused) {
            // The black box is one unit larger on each side than the box drawn over it, which
            // leaves a thin border.
            FEDRAW_FillRect(arrowX + 11, 187, 73, 12, kBlack);
            FEDRAW_FillRect(arrowX + 12, 188, 71, 10, gFEScreenColours.background);
        }
        const char *label = SERIESSETUP_KEYLABELS[s.key];
        FETEXT_PrintColour(centre - FETEXT_Width(label) / 2, 188, label,
                           focused && s.row == 1 ? gFEInterfaceColours.highlight : kWhite);
    }
    const int32_t other = 1 - s.panel;
    dimpanel(art, other, art.emblems[TEAMLOGO_EmblemLeague(s.team[other])]);
    if (s.panelOpen) {
        FEDRAW_FillRect(58, 58, 204, 116, kBlack);
        for (int32_t g = 0; g < SERIESSETUP_GROUPS; ++g) {
            const bool on = g == s.panelRow;
            // Rows are 28 units apart and 26 high, so two units of the black backing show between
            // them; the last row starts at 60 + 3 * 28 = 144.
            FEDRAW_FillRect(60, 60 + 28 * g, 200, 26,
                            on ? gFEInterfaceColours.highlight : gFEBarColours.background);
            FETEXT_PrintColour(64, 62 + 28 * g, kGroupTitles[g], on ? kBlack : kWhite);
            const char *choice = kGroupLabels[g][s.choices[g]];
            // The null label is the third designated hitter choice, whose text comes from
            // FE_LeagueZeroChoice.
            std::snprintf(text, sizeof text, "< %s >", choice ? choice : FE_LeagueZeroChoice());
            FETEXT_PrintColour(64, 74 + 28 * g, text, on ? kBlack : kWhite);
        }
    }
    FEMENU_EndDraw();
}

} // namespace

// Owns the screen from entry to teardown. The handlers capture the local variables by reference,
// which works because FESCREEN_RunModal returns before those variables go out of scope.
void SERIESSETUP_Run(int32_t) {
    gGameOptions.gameMode = uint8_t(GameMode::Series);
    // Cleared on entry so that accept opens the options unless the flag is set again while the
    // screen is up.
    gFEGameFileFlag = 0;
    Art art{};
    SERIESSETUP_LoadArt(&art);
    createwindows(&art);

    SeriesSetupState s;
    const int32_t *kept = menuvisit(FESCREEN_GetPrevious()) ? gKeptChoices : nullptr;
    // The left panel takes side 1 and the right panel side 0. The same crossing is repeated when
    // the series is initialised.
    SERIESSETUP_Enter(&s, GAME_GetSideTeam(1), GAME_GetSideTeam(0), gGameOptions.hiddenOption,
                      kept);
    // The panels' logos relinked on entry and whenever a panel's club changes.
    const auto logo = [&art](int32_t team) {
        return team >= 0 ? art.logos[team % 32] : ShapeRef{};
    };
    // Remembers which clubs' logos are linked now, so the draw handler can tell when a panel's
    // club has changed and which old logos to replace.
    int32_t shown[2] = {s.team[0], s.team[1]};
    TEAMSEL_ClearLogoLinks(ShapeRef{}, ShapeRef{}, logo(shown[0]), logo(shown[1]));
    ShapeButton arrows[4];
    ButtonGroup arrowGroup;
    FEGROUP_Init(&arrowGroup);
    for (int32_t p = 0; p < 2; ++p)
        for (int32_t a = 0; a < 2; ++a) {
            // The id packs panel and direction as 2 * p + a: 0 and 1 are the left panel's arrows,
            // 2 and 3 the right panel's. The click code unpacks it with / 2 and % 2.
            FEBUTTON_InitArrow(&arrows[2 * p + a], a, kArrowX[p][a], kArrowY, 2 * p + a, 0);
            FEGROUP_Add(&arrowGroup, &arrows[2 * p + a]);
        }
    FEGROUP_EnableClicks(&arrowGroup);
    Slider sliders[2];
    auto placesliders = [&] {
        // A slider has no position for -1, so a club without a place puts it at 0.
        for (int32_t p = 0; p < 2; ++p)
            FESLIDER_SetPos(&sliders[p], std::max(SERIESSETUP_Place(s, s.team[p]), 0));
    };
    for (int32_t p = 0; p < 2; ++p) {
        FESLIDER_Build(&sliders[p], kSliderX[p], kSliderY, kSliderLength, s.count - 1, 1, -1, -1,
                       0);
        FEWIDGET_Enable(&sliders[p]);
    }
    placesliders();
    FEMENU_Setup(FESLOT_SERIESSETUP, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    int32_t toDraft = 0;
    FEModal m{input};
    FEModalHandlers h;
    h.answer = [&](FEModal &m) {
        if (FEMENU_TakeSelection()) {
            FEPAD_Flush(input);
            // The second choice names the dialog and the first is its answer. A zero answer leaves
            // the screen running with the options already closed.
            if (FEMENU_GetChoice2() == kDialogDraft && FEMENU_GetChoice()) {
                toDraft = 1;
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    // While a panel's list is open the menu strip is held back.
    h.menu = [&](FEModal &m) {
        if (!s.panelOpen)
            FEMENU_Update(input, &m.result, &m.exitCounter);
        else
            FEMENU_ResetArrows();
    };
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            if (!s.panelOpen) {
                // The pointer over a panel focuses it; its slider and arrows take clicks.
                if (FEPAD_PointerMoved(input)) SERIESSETUP_PointerFocus(&s, input->x, input->y);
                for (int32_t p = 0; p < 2; ++p) {
                    // The key may have changed since the last frame, and with it the count, so the
                    // sliders' upper end is renewed before they read the pointer.
                    FESLIDER_SetRange(&sliders[p], s.count - 1);
                    int32_t value = 0;
                    if (FESLIDER_Update(&sliders[p], input, &value))
                        SERIESSETUP_SliderMoved(&s, p, value);
                }
                FEGROUP_Hover(&arrowGroup, input);
                const int32_t id = FEGROUP_Click(&arrowGroup, input);
                if (id >= 0 && id < 4) {
                    s.panel = id / 2;
                    s.row = 1;
                    // A clicked arrow is turned into a left or right button on the key row, so it
                    // takes the same path as the pad. It must be set before the word is read
                    // below.
                    FEPAD_SetButtons(input, id % 2 ? FEBTN_RIGHT : FEBTN_LEFT);
                }
            }
            const int32_t word = FEPAD_GetButtons(input);
            const int32_t row = s.row;
            const SeriesSetupResult r = SERIESSETUP_Button(&s, word, gFEGameFileFlag);
            // Both a club step and a key change can alter the places, so the sliders are set again
            // after either; the arrow lights up only for a key change.
            if (!s.panelOpen && r.action == SERIESSETUP_STAY &&
                (word & (FEBTN_LEFT | FEBTN_RIGHT | FEBTN_PAGELEFT | FEBTN_PAGERIGHT))) {
                if (row == 1) {
                    const bool right = word & (FEBTN_RIGHT | FEBTN_PAGERIGHT);
                    FEGROUP_SetButtonHighlight(&arrowGroup, 2 * s.panel + (right ? 1 : 0), 2);
                }
                placesliders();
            }
            if (r.sound) FE_Sound(r.sound);
            if (r.action == SERIESSETUP_PANEL) {
                FEMENU_ClearActive();
                FEMENU_SetState(0);
            } else if (r.action == SERIESSETUP_BACK) {
                FESCREEN_Goto(FESLOT_TEAMSELECT);
                m.exitCounter = FE_EXITSTEPS;
            } else if (r.action == SERIESSETUP_NEXT) {
                FESCREEN_Next();
                m.exitCounter = FE_EXITSTEPS;
            } else if (r.action == SERIESSETUP_START) {
                std::memcpy(gKeptChoices, s.choices, sizeof gKeptChoices);
                if (!gFEGameFileFlag) {
                    int32_t games, innings, dh, injuries;
                    SERIESSETUP_Values(s.choices, &games, &innings, &dh, &injuries);
                    // The right panel's club goes first, matching side 0 at entry. The arguments
                    // run games, injuries, innings, designated hitter, which is not the order
                    // SERIESSETUP_Values returns them in.
                    SERIES_InitStandalone(s.team[1], s.team[0], games, injuries, innings, dh);
                    OPTIONS_Backup();
                }
                FESCREEN_Next();
                const bool expansion =
                    s.team[0] == 4 || s.team[0] == 19 || s.team[1] == 4 || s.team[1] == 19;
                // The next screen is asked for after FESCREEN_Next has moved on, so this tests the
                // screen about to open.
                if (!gGameOptions.expansionDone && FESCREEN_GetNext() == FESLOT_VERSUS &&
                    expansion) {
                    // The expansion clubs' rosters come from the draft: ask before going on.
                    FEMENU_OpenDialog(kDialogDraft);
                    // Takes back one step of the screen list, since this screen stays up while the
                    // dialog waits for its answer.
                    --gScreenListIndex;
                } else {
                    m.exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                }
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (s.team[0] != shown[0] || s.team[1] != shown[1]) {
            TEAMSEL_ClearLogoLinks(logo(shown[0]), logo(shown[1]), logo(s.team[0]),
                                   logo(s.team[1]));
            shown[0] = s.team[0];
            shown[1] = s.team[1];
            s.redraw = 1;
        }
        // Between changes nothing is painted again; a handler that alters what is shown has to
        // raise redraw.
        if (s.redraw) {
            draw(s, art);
            // What outside tools read to follow the screen: the panels' clubs and the focus.
            if (plat::frontendtrace() > 0) {
                std::printf("front end: series set-up clubs %d %d panel %d row %d key %d options "
                            "%d row %d choices %d %d %d %d\n",
                            int(s.team[0]), int(s.team[1]), int(s.panel), int(s.row), int(s.key),
                            int(s.panelOpen), int(s.panelRow), int(s.choices[0]), int(s.choices[1]),
                            int(s.choices[2]), int(s.choices[3]));
                // Flushed at once so that a reader on a pipe sees the line without waiting for the
                // buffer to fill.
                std::fflush(stdout);
            }
        }
        s.redraw = 0;
    };
    h.overlay = [&](FEModal &) {
        // Sliders and arrows are hidden while the options list is open, which fits the input
        // handler ignoring them then.
        if (!s.panelOpen) {
            for (const Slider &slider : sliders)
                FESLIDER_Draw(&slider);
            FEGROUP_Draw(&arrowGroup);
        }
    };
    FESCREEN_RunModal(m, h);
    // The archives are released only after the modal loop has ended, because the draw handler uses
    // shapes inside them.
    FEART_FreeScreenArchive();
    if (art.logoArchive) purgemem(art.logoArchive);
    FESCREEN_Leave();
    gFrontSetup.words[0] = s.team[0];
    gFrontSetup.words[1] = s.team[1];
    gFrontSetup.words[2] = 0;
    freewindows(&art);
    // The jump to the draft is made last, after the common leave, so it replaces the destination
    // chosen when the options were accepted.
    if (toDraft) FESCREEN_Goto(FESLOT_DRAFT);
}
