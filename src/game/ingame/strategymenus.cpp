/*
 * Turns held buttons into a strategy menu and the pitcher's pitch types into a row of labelled
 * columns. Both menu draws take a pad number from gMatch.strategyPage, match that pad's held word
 * against a mask table and pass the resulting null-ended list to one shared box painter. The pitch
 * box starts from the pitcher figure instead, gets its columns from PITCH_BoxKinds and looks each
 * type up in the name and label tables. Nothing is stored here between calls, so each draw reads
 * gMatch afresh.
 */
#include "game/ingame/strategymenus.h"

#include "game/ingame/overlaydraw.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/play/matchstate.h"
#include "game/play/padrecord.h"
#include "game/play/pitch.h"
#include "game/play/playhooks.h"
#include "game/present/camview.h"
#include "game/present/overlaytext.h"
#include "lib/gfx/shape.h"

// Indexed by pitch type, 0 to 8, like the throws array and both label tables, so a reordering has
// to be made in all of them. The label swap relies on CURV being 6 and SCRB being 7.
const char *const kPitchAbbreviations[9] = {"FAST", "MFST", "CHNG", "SINK", "KNCL",
                                            "SLDR", "CURV", "SCRB", "SPLT"};

namespace {

// Pad numbers 0 to 7 index gMatch.pads; from 8 up there is no pad, and PadOf answers null.
constexpr int32_t kNoPad = 8;

// Menu texts: a direction glyph (0x86 left, 0x87 right, 0x88 down, 0x89 up) and a blank, or a
// pad button's colour, number and letter and two blanks.
const char *const kSwingMenu[] = {"\x87 Normal Swing",
                                  "\x89 Power Swing",
                                  "\x86 Grounder Swing",
                                  "\x88 Sac Fly Swing",
                                  "Ctrl Take Pitch",
                                  "Shift Swing Through",
                                  nullptr};
const char *const kRunMenu[] = {"\x87 Double Steal",
                                "\x89 Steal 2nd",
                                "\x86 Steal 3rd",
                                "\x88 Steal Home",
                                "Yel/4/C  Aggressive Baserunning",
                                "Red/1/A  Cautious Baserunning",
                                nullptr};
const char *const kBuntMenu[] = {"\x87 Drag Bunt", "\x89 Push Bunt",     "\x86 Bunt for Hit",
                                 "\x88 Sac Bunt",  "Yel/4/C  Hit & Run", nullptr};
const char *const *const kOffenseMenus[3] = {kSwingMenu, kRunMenu, kBuntMenu};
// Parallel to kOffenseMenus. The first mask is the other two combined (0x0400 | 0x0200), so it has
// to stay first: tested later, it would never be reached, because one of the single bits would
// already have matched.
constexpr uint16_t kOffenseMasks[3] = {0x0600, 0x0400, 0x0200};

const char *const kOutfieldMenu[] = {"\x87 Outfield Right",      "\x89 Outfield Out",
                                     "\x86 Outfield Left",       "\x88 Outfield In",
                                     "Yel/4/C  Outfield Normal", nullptr};
const char *const kInfieldMenu[] = {
    "\x87 Infield Right",   "\x89 Infield Out",       "\x86 Infield Left",
    "\x88 Infield In",      "Yel/4/C  Infield Out",   "Blu/2/B  Double Play Depth",
    "Red/1/A  Guard Lines", "Grn/3/X  Prep for Bunt", nullptr};
const char *const kPickoffMenu[] = {"\x87 Pickoff 1st", "\x89 Pickoff 2nd", "\x86 Pickoff 3rd",
                                    nullptr};
const char *const kPitchMenu[] = {"\x87 Pitch Around", "\x89 Int Walk", "\x86 Pitchout",
                                  "\x88 Select Pitch", nullptr};
const char *const *const kDefenseMenus[4] = {kOutfieldMenu, kInfieldMenu, kPickoffMenu, kPitchMenu};
// Parallel to kDefenseMenus. Each mask is a single bit, and when several are held the earlier menu
// wins.
constexpr uint16_t kDefenseMasks[4] = {0x1000, 0x2000, 0x0200, 0x0400};

// The glyph stands in a literal of its own because a hex escape takes in every hex digit that
// follows it: written together, the C of Ctrl or the A of Alt would be read as part of the
// character code.
const char *const kKeyLabels[9] = {"Ctrl",
                                   "\x88"
                                   "Ctrl",
                                   "\x89"
                                   "Ctrl",
                                   "\x89"
                                   "Alt",
                                   "\x86"
                                   "Alt",
                                   "Alt",
                                   "\x87"
                                   "Ctrl",
                                   "\x86"
                                   "Ctrl",
                                   "\x88"
                                   "Alt"};
// Same order and directions as kKeyLabels, with YEL for Ctrl and GRN for Alt. Types 6 and 7 differ
// only in pointing right or left, so exchanging the two types is enough to exchange their buttons.
const char *const kPadLabels[9] = {"YEL",
                                   "\x88"
                                   "YEL",
                                   "\x89"
                                   "YEL",
                                   "\x89"
                                   "GRN",
                                   "\x86"
                                   "GRN",
                                   "GRN",
                                   "\x87"
                                   "YEL",
                                   "\x86"
                                   "YEL",
                                   "\x88"
                                   "GRN"};

const PadRecord *PadOf(uint8_t number) {
    return number < kNoPad ? &gMatch.pads[number] : nullptr;
}

// The width comes from templateText and not from the entries, so a side's box keeps one width
// whichever menu is open. An entry wider than the template plus its 10 pixels would run over the
// edge, since the entries are not measured.
void DrawMenu(const char *const *entries, const char *templateText, bool right) {
    const int32_t w = DISPLAY_TextWidth(templateText) + 10, h = OverlayLineHeight;
    int32_t n = 0;
    while (n < 16 && entries[n])
        ++n;
    // Two pixels of black stay visible above and below the rows: five entries make a box of 5 * h
    // + 4, with row i starting at y + 2 + i * h.
    const int32_t height = n * h + 4;
    const int32_t x = right ? OVERLAY_ScreenWidth() - 3 - (w + 4) : 3;
    const int32_t y = OVERLAY_ScreenHeight() / 2 - height / 2;
    OVERLAY_FillBox(x, y, w + 4, height, OVLCOL_BLACK);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t top = y + 2 + i * h;
        OVERLAY_FillRect(x + 2, top, w, h, i % 2 ? OVLCOL_DARK : OVLCOL_FACE);
        DISPLAY_TextCentred(entries[i], x + 2 + w / 2, top + 1);
    }
}

} // namespace

int32_t OVERLAY_OffenseMenuFor(uint16_t held) {
    // Every bit of a mask must be held. With 0x0400 alone the first test fails (0x0400 is not
    // 0x0600) and menu 1 opens; with 0x0600 menu 0 opens.
    for (int32_t k = 0; k < 3; ++k)
        if ((held & kOffenseMasks[k]) == kOffenseMasks[k]) return k;
    return -1;
}

int32_t OVERLAY_DefenseMenuFor(uint16_t held, int32_t controllerKind) {
    for (int32_t k = 0; k < 4; ++k) {
        // Both remaining menus need controller kind 3, so the search can stop here: 0x0400 held on
        // another kind answers -1.
        if (k >= 2 && controllerKind != 3) break;
        if (held & kDefenseMasks[k]) return k;
    }
    return -1;
}

const char *const *OVERLAY_OffenseMenu(int32_t menu) {
    // The -1 of "no menu" becomes null here, which lets the draw functions chain the two calls and
    // test only the pointer.
    return menu >= 0 && menu < 3 ? kOffenseMenus[menu] : nullptr;
}
const char *const *OVERLAY_DefenseMenu(int32_t menu) {
    return menu >= 0 && menu < 4 ? kDefenseMenus[menu] : nullptr;
}

void OVERLAY_DrawOffenseMenu() {
    // Entry 1 of strategyPage holds the batting side's pad number and entry 0 the fielding side's.
    const PadRecord *pad = PadOf(gMatch.strategyPage[1]);
    if (!pad) return;
    if (const char *const *menu = OVERLAY_OffenseMenu(OVERLAY_OffenseMenuFor(pad->held)))
        DrawMenu(menu, "Yel/4/C  Aggressive Baserunning", false);
}

void OVERLAY_DrawDefenseMenu() {
    const PadRecord *pad = PadOf(gMatch.strategyPage[0]);
    if (!pad) return;
    const int32_t menu = OVERLAY_DefenseMenuFor(pad->held, pad->controlKind);
    if (const char *const *entries = OVERLAY_DefenseMenu(menu))
        DrawMenu(entries, "Blu/2/B  Double Play Depth", true);
}

int32_t OVERLAY_PitchColumns(const uint8_t throws[9], int32_t pageOffset, int32_t out[4]) {
    return PITCH_BoxKinds(throws, pageOffset, out);
}

const char *OVERLAY_PitchButtonLabel(int32_t layout, bool mirrored, int32_t type, bool lefty) {
    if (type < 0 || type > 8) return "";
    // 13 - type exchanges 6 and 7 and is applied once for each reason, so a left-handed pitcher on
    // a mirrored pad gets the plain labels back.
    if (mirrored && (type == 6 || type == 7)) type = 13 - type;
    if (lefty && (type == 6 || type == 7)) type = 13 - type;
    return layout == 4 ? kPadLabels[type] : kKeyLabels[type];
}

void OVERLAY_DrawPitchSelect() {
    const FieldPlayer *pitcher = gMatch.figPitcher;
    if (!pitcher) return;
    const PadRecord *pad = pitcher->pad;
    const int32_t h = OverlayLineHeight;
    // The panel is always sized for four names, so with fewer pitches the columns grow wider and
    // the box stays the same.
    const int32_t inner = 4 * DISPLAY_TextWidth("FAST") + 46;
    const bool practice = OPTIONS_GameMode() == GameMode::Practice;
    // Any one of these four conditions adds the second row with the buttons. The pad is tested
    // first because there may be none, and the hook because it may not be set.
    const bool labels = (pad && gPlayHooks.padQuery && gPlayHooks.padQuery(pad, 4, 0x40)) ||
                        CTRL_FigureKindIs0(pitcher) ||
                        (gMatch.managerCall == 8 && gMatch.play.state == 13) || practice;
    const int32_t rows = labels ? 2 * h : h;
    const shape *piece = OVERLAY_GetShape(OVLART_STAMINAFULL);
    // Outside practice the box is moved down by the height of the stamina art plus a text line;
    // art that is not available counts as height 0.
    const int32_t top = practice ? 5 : (piece ? shapeheight(piece) : 0) + h + 9;
    const int32_t x = OVERLAY_ScreenWidth() / 2 - (inner + 4) / 2;
    OVERLAY_FillBox(x, top, inner + 4, rows + 2, OVLCOL_BLACK);
    OVERLAY_FillRect(x + 2, top + 1, inner, rows, OVLCOL_DARK);
    uint8_t throws[9];
    for (int32_t t = 0; t < 9; ++t)
        throws[t] = PLAY_HasRating(t) ? 1 : 0;
    int32_t types[4];
    const int32_t k = OVERLAY_PitchColumns(throws, gMatch.pitch.selection, types);
    // Leaving here also protects the column arithmetic below, which divides by k.
    if (k == 0) return;
    const int32_t layout = CTRL_GetDeviceLayout(pad);
    // A left-handed pitcher's curve and screwball buttons change places (as the pad reads them),
    // and so do their labels.
    const bool lefty = pitcher->lineup && PLAYERINFO_Throws(*pitcher->lineup);
    const bool mirrored = pad && CAM_ModeFor(pad) != 0;
    const int32_t span = inner - 12, left = x + 2 + 6;
    // The pitch chosen stands out until it is thrown or the choice undone: dark letters on a
    // yellow ground, where the others are white on the dark blue panel.
    const int32_t chosen = pad ? gMatch.pitch.kind : -1;
    for (int32_t c = 0; c < k; ++c) {
        // Column start plus half a column. With span 154 and four columns, column 1 starts at 38
        // and is centred at 38 + 19 = 57. Multiplying before dividing keeps rounding from adding
        // up: column 3 starts at 115, not at 3 * 38 = 114.
        const int32_t cx = left + span * c / k + span / (2 * k);
        const char *label =
            labels ? OVERLAY_PitchButtonLabel(layout, mirrored, types[c], lefty) : nullptr;
        if (types[c] == chosen) {
            OVERLAY_FillRect(left + span * c / k, top + 1, span / k, rows, OVLCOL_YELLOW);
            OVERLAY_SelectColorTable(OVLTABLE_DARK);
            DISPLAY_TextCentred(kPitchAbbreviations[types[c]], cx, top + 1);
            if (label) DISPLAY_TextCentred(label, cx, top + 1 + h);
            continue;
        }
        // Set again for each column, because a highlighted one before it leaves the dark table
        // selected.
        OVERLAY_SelectColorTable(OVLTABLE_WHITE);
        DISPLAY_TextCentredShadow(kPitchAbbreviations[types[c]], cx, top + 1);
        if (label) DISPLAY_TextCentredShadow(label, cx, top + 1 + h);
    }
    // If the last column was the chosen one, the dark table is still selected here and would carry
    // over into text drawn later.
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
}
