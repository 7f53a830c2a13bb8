/*
 * Lets up to eight pads pick a side and a control mode on one pause page, and which fielding
 * positions they play or avoid on a second. Side moves are held in gState until Apply hands them
 * to the game, while mode changes and position flags are written to gMatch at once.
 * ControllerPageUpdate takes the snapshot that Apply later compares against, so it has to run
 * before the input is handled. Enter on the first page applies the sides, hands out cursors and
 * opens the second, which stays open while at least one pad holds a cursor.
 */
#include "game/ingame/controllerpages.h"

#include "game/ingame/overlaydraw.h"
#include "game/ingame/pausemenu.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kPads = 8;
constexpr int32_t kPositions = 9;
// Has to stay the index of "Manager" in kModes. A pad in this mode is kept off the position page.
constexpr uint8_t kManager = 3;

ControllerPageState gState{};

const char kUpDown[] = "\x88\x89";
const char kLeftRight[] = "\x86\x87";
const PauseLegendRow kControllerRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Teams"},
    {kUpDown, kUpDown, kUpDown, "Manager/Rookie/Pro/All-Star"},
    {"Shift", "Shift", "Square", "Choose Positions"},
    {"Tab", "Tab", "Triangle", "Help"},
};
const PauseLegendRow kPositionRows[] = {
    {"Esc", "Esc", "Start", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Position"},
    {"Shift", "Shift", "Red", "Toggle Play Position"},
    {"Alt", "Alt", "Green", "Toggle Never Play Position"},
    {"Tab", "Tab", "Blue", "Help"},
};
// The leading counts have to match the row arrays; a row added above needs its count raised here
// too.
const PauseLegend kControllerLegend{6, kControllerRows};
const PauseLegend kPositionLegend{5, kPositionRows};

PausePage gControllerPage{0,
                          0,
                          nullptr,
                          PAUSE_ControllerPageInput,
                          PAUSE_ControllerPageUpdate,
                          PAUSE_ControllerPageDraw,
                          nullptr,
                          0,
                          0,
                          nullptr,
                          &kControllerLegend};
// The update slot is null because the controller page's input sets the cursors and choosingSide
// just before it opens this page.
PausePage gPositionPage{
    0, 0, nullptr, PAUSE_PositionPageInput, nullptr, PAUSE_PositionPageDraw, nullptr,
    0, 0, nullptr, &kPositionLegend};

const char *const kModes[4] = {"Rookie", "Pro", "All-Star", "Manager"};
// A position's index here is also its cursor value and, plus one, its word in padPositionMask: "C"
// is cursor 0 and word 1, "RF" cursor 8 and word 9.
const char *const kPositionNames[kPositions] = {"C", "P", "1B", "2B", "SS", "3B", "LF", "CF", "RF"};

// The mask keeps the result within 0..3, so it can index kModes directly.
uint8_t Kind(int32_t k) {
    return uint8_t(gMatch.pads[k].controlKind & 3);
}

// With no hook installed every pad counts as available.
bool Available(int32_t k) {
    return !gPauseCalls.deviceAvailable || gPauseCalls.deviceAvailable(k);
}

// The flags live in the pads' position words: word k + 1 of the side, two bits per pad.
uint16_t &Word(int32_t s, int32_t k) {
    return gMatch.padPositionMask[s & 1][k + 1];
}
// Pad c owns bits 2c (flag 1, plays) and 2c + 1 (flag 2, never plays). Pad 3 with flag 2 gives bit
// 7, 0x80; pad 7 with flag 2 gives bit 15, so eight pads exactly fill the 16-bit word.
uint16_t Bit(int32_t c, int32_t flag) {
    return uint16_t(1u << (2 * c + (flag == 2 ? 1 : 0)));
}
void SetFlag(int32_t s, int32_t c, int32_t k, int32_t flag, bool on) {
    uint16_t &w = Word(s, k);
    w = on ? uint16_t(w | Bit(c, flag)) : uint16_t(w & ~Bit(c, flag));
}
// Run when a pad leaves a side, since its flags are stored under that side and would otherwise
// stay there as claims of a pad that has gone.
void ClearPadFlags(int32_t s, int32_t c) {
    for (int32_t k = 0; k < kPositions; ++k) {
        SetFlag(s, c, k, 1, false);
        SetFlag(s, c, k, 2, false);
    }
}

// In a network game Escape and Delete count from the owner's pad alone; the other keys of the
// other pads still work.
bool NetworkIgnores(int32_t k, int32_t pressed) {
    return gMatch.networkGame && k != PAUSE_GetOwnerPad() &&
           (pressed == PAUSEKEY_ESCAPE || pressed == PAUSEKEY_DELETE);
}

// The page's sides become the pads' side bytes; the pads of a changed side let go of their
// figures and take free ones again.
void Apply() {
    bool changed[2] = {false, false};
    for (int32_t k = 0; k < kPads; ++k) {
        const int32_t before = GAME_GetPadSide(k), after = gState.side[k];
        if (before != after) {
            if (before < 2) changed[before] = true;
            if (after < 2) changed[after] = true;
        }
        // A pad that stayed put still marks its side when its positions were edited or its mode
        // differs from the snapshot, because either calls for figures to be handed out afresh.
        if (after < 2 &&
            (gState.savedMode[k] & kPositionsChanged || (gState.savedMode[k] & 3) != Kind(k)))
            changed[after] = true;
    }
    // Without a change nothing is released, so the pads keep the figures they have.
    if (!changed[0] && !changed[1]) return;
    // The release comes before any side is set, because this loop still needs the old sides from
    // GAME_GetPadSide. If pad 2 goes from no side to side 1, the pads already on side 1 let go as
    // well, though they did not move.
    for (int32_t k = 0; k < kPads; ++k) {
        const int32_t before = GAME_GetPadSide(k), after = gState.side[k];
        if (((before < 2 && changed[before]) || (after < 2 && changed[after])) &&
            gPauseCalls.releaseFigure)
            gPauseCalls.releaseFigure(k);
    }
    for (int32_t k = 0; k < kPads; ++k)
        GAME_SetPadSide(k, gState.side[k]);
    // A second pass, so that each side is settled and the old figures are let go before the first
    // pad takes a new one. Pads of an unchanged side still have a figure and are skipped.
    for (int32_t k = 0; k < kPads; ++k)
        if (gState.side[k] < 2 && !gMatch.pads[k].figure && gPauseCalls.linkFreeFigure)
            gPauseCalls.linkFreeFigure(k);
    if (gPauseCalls.findFirstOfEachSide) gPauseCalls.findFirstOfEachSide();
}

// Every pad leaves the position page: the next step finds none taking part, and it closes.
void EndPositionPage() {
    PAUSE_Sound(PAUSESOUND_ACCEPT);
    for (int32_t &c : gState.cursor)
        c = kNoPositionCursor;
}

// Scales with the screen, 18 pixels at a height of 480, but leaves room for a line of text plus 4
// pixels.
int32_t RowHeight() {
    return std::max(int32_t(18 * gScreenHeight / 480), textheight() + 4);
}

} // namespace

ControllerPageState &CTRLPG_State() {
    return gState;
}
PausePage &PAUSE_ControllerPage() {
    return gControllerPage;
}
PausePage &PAUSE_PositionPage() {
    return gPositionPage;
}

bool CTRLPG_Flag(int32_t s, int32_t c, int32_t k, int32_t flag) {
    return (Word(s, k) & Bit(c, flag)) != 0;
}

// Saves the sides and modes as they stand, which also drops any kPositionsChanged mark left in
// savedMode.
void PAUSE_ControllerPageUpdate(int32_t changed) {
    if (!changed || PAUSE_CurrentPage() != &gControllerPage) return;
    for (int32_t k = 0; k < kPads; ++k) {
        gState.side[k] = GAME_GetPadSide(k);
        gState.savedMode[k] = Kind(k);
        gState.cursor[k] = kNoPositionCursor;
    }
}

// Returns 0 to leave the page and -1 to stay. The first pad that confirms, leaves or opens the
// position page ends the call, so the keys of later pads are not looked at in that step.
int32_t PAUSE_ControllerPageInput(int32_t) {
    for (int32_t k = 0; k < kPads; ++k) {
        if (!Available(k)) {
            gState.side[k] = PADSIDE_NONE;
            continue;
        }
        const int32_t pressed = PAUSE_PadPressed(k);
        if (!pressed || NetworkIgnores(k, pressed)) continue;
        int32_t &side = gState.side[k];
        if (pressed == PAUSEKEY_UP && side < 2) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            // Adding 3 modulo 4 steps back one mode without going negative: Rookie (0) wraps to
            // Manager (3).
            gMatch.pads[k].controlKind = uint8_t((Kind(k) + 3) % 4);
        } else if (pressed == PAUSEKEY_DOWN && side < 2) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            gMatch.pads[k].controlKind = uint8_t((Kind(k) + 1) % 4);
        } else if (pressed == PAUSEKEY_RIGHT && side != 0) {
            // Left and right step through away (1), none, home (0), in the order the columns are
            // drawn, so changing sides takes two presses with no side in between.
            PAUSE_Sound(PAUSESOUND_MOVE);
            if (side == 1) ClearPadFlags(1, k);
            side = side == 1 ? PADSIDE_NONE : 0;
        } else if (pressed == PAUSEKEY_LEFT && side != 1) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            if (side == 0) ClearPadFlags(0, k);
            side = side == 0 ? PADSIDE_NONE : 1;
        }
        // Reads side after the moves above. A pad without a side, or a Manager's, has no positions
        // to choose, so its Enter does nothing.
        const bool choose = pressed == PAUSEKEY_ENTER && side < 2 && Kind(k) != kManager;
        if (pressed != PAUSEKEY_ESCAPE && pressed != PAUSEKEY_DELETE && !choose) continue;
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        if (choose) gState.choosingSide = side;
        // Must come before the position page opens, as that page draws pads by GAME_GetPadSide and
        // not by gState.side.
        Apply();
        if (pressed == PAUSEKEY_ESCAPE) {
            PAUSE_Close();
            return 0;
        }
        if (pressed == PAUSEKEY_DELETE) return 0;
        // Cursors start on successive rows so that they don't cover each other: if pads 0, 2 and 5
        // take part they get 0, 1 and 2. Eight pads at most fit within the nine positions.
        int32_t next = 0;
        for (int32_t p = 0; p < kPads; ++p)
            gState.cursor[p] = gState.side[p] == gState.choosingSide && Kind(p) != kManager
                                   ? next++
                                   : kNoPositionCursor;
        PAUSE_OpenPage(&gPositionPage);
        return -1;
    }
    return -1;
}

// Returns -1 while a pad takes part and 0 once none does. When the owner ends the page from
// outside, the cursors are gone before the loop and 0 comes back in the same call; when a pad in
// the loop ends it, 0 comes on the next call.
int32_t PAUSE_PositionPageInput(int32_t) {
    int32_t taking = 0;
    const int32_t s = gState.choosingSide;
    // In a network game only the menu's owner leaves by Escape or Delete; an owner who takes no
    // part here (his pad moved off the side, or a Manager's) leaves the page all the same: the
    // pads taking part would otherwise be held on it with no key of the legend that leaves.
    const int32_t owner = PAUSE_GetOwnerPad();
    if (gMatch.networkGame && owner >= 0 && owner < kPads &&
        (gState.cursor[owner] == kNoPositionCursor || Kind(owner) == kManager)) {
        const int32_t pressed = PAUSE_PadPressed(owner);
        if (pressed == PAUSEKEY_ESCAPE || pressed == PAUSEKEY_DELETE) EndPositionPage();
    }
    for (int32_t k = 0; k < kPads; ++k) {
        if (gState.cursor[k] == kNoPositionCursor || Kind(k) == kManager) continue;
        ++taking;
        const int32_t pressed = PAUSE_PadPressed(k);
        if (!pressed || NetworkIgnores(k, pressed)) continue;
        int32_t &cursor = gState.cursor[k];
        if (pressed == PAUSEKEY_UP || pressed == PAUSEKEY_DOWN) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            // Up adds 8 modulo 9, so it wraps from "C" (0) to "RF" (8) without a negative value.
            cursor = (cursor + (pressed == PAUSEKEY_UP ? kPositions - 1 : 1)) % kPositions;
        } else if (pressed == PAUSEKEY_ENTER) {
            // Marks the pad for Apply, which otherwise sees no difference when just the flags have
            // changed.
            gState.savedMode[k] |= kPositionsChanged;
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            // Enter cycles a position from unset to plays to never and back to unset. Each step
            // clears one flag before setting the other, so the two are not left set together.
            if (CTRLPG_Flag(s, k, cursor, 1)) {
                SetFlag(s, k, cursor, 1, false);
                SetFlag(s, k, cursor, 2, true);
            } else if (CTRLPG_Flag(s, k, cursor, 2)) {
                SetFlag(s, k, cursor, 2, false);
            } else {
                // A "plays" claim is the pad's alone.
                for (int32_t p = 0; p < kPads; ++p)
                    SetFlag(s, p, cursor, 1, false);
                // Other pads keep their "never" flags here; the loop above takes away just their
                // "plays" claims.
                SetFlag(s, k, cursor, 2, false);
                SetFlag(s, k, cursor, 1, true);
            }
        } else if (pressed == PAUSEKEY_ALT) {
            gState.savedMode[k] |= kPositionsChanged;
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            // Alt switches "never" directly, and a "plays" claim on the position is dropped when
            // it goes on.
            if (CTRLPG_Flag(s, k, cursor, 2)) {
                SetFlag(s, k, cursor, 2, false);
            } else {
                SetFlag(s, k, cursor, 1, false);
                SetFlag(s, k, cursor, 2, true);
            }
        } else if (pressed == PAUSEKEY_ESCAPE || pressed == PAUSEKEY_DELETE ||
                   pressed == PAUSEKEY_CTRL ||
                   (pressed == PAUSEKEY_TAB && gPauseCalls.deviceLayout &&
                    gPauseCalls.deviceLayout(k) == 3)) {
            EndPositionPage();
            break;
        }
    }
    return taking ? -1 : 0;
}

int32_t PAUSE_PadIconArt(int32_t k) {
    // By device layout 0..4: the plug, the pad with its cross, the pad, the stick, the pad (a
    // layout beyond them is drawn as the keyboard's); each in five colours by the pad's icon
    // code, bits 4-7 of its device word (a code beyond the five takes the first colour).
    constexpr int32_t kFirst[5] = {75, 95, 90, 85, 90};
    const int32_t layout = gPauseCalls.deviceLayout ? gPauseCalls.deviceLayout(k) : 0;
    const uint32_t code =
        k >= 0 && k < kPads ? (gMatch.pads[k].deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT : 0;
    // Layout 3 with colour code 2 gives 85 + 2 = 87. Layout 0 with code 7 falls back to the first
    // colour, 75.
    return kFirst[layout >= 0 && layout <= 4 ? layout : 0] + (code <= 4 ? int32_t(code) : 0);
}

const shape *PAUSE_PadIcon(int32_t k) {
    return OVERLAY_GetShape(PAUSE_PadIconArt(k));
}

void PAUSE_ControllerPageDraw() {
    const int32_t h = RowHeight();
    const int32_t sx125 = int32_t(125 * gScreenWidth / 640);
    const int32_t mid = int32_t(gScreenWidth) / 2;
    const int32_t width = 2 * sx125 + int32_t(200 * gScreenWidth / 640);
    // Ten rows: the headings, eight pads and a spare one. At 640 by 480 with 18-pixel rows the box
    // is 450 by 184 with its corner at 95, 148.
    const int32_t height = (kPads + 2) * h + 4;
    const int32_t x = mid - width / 2, y = (int32_t(gScreenHeight) - height) / 2;
    PAUSE_Fill(x, y, width, height, 0x000000);
    PAUSE_TextColour(0xFFD040, 0x000000);
    const int32_t columns[3] = {mid + sx125, mid - sx125, mid}; // side 0, side 1, none
    DISPLAY_TextCentred("HOME", columns[0], y + 2);
    DISPLAY_TextCentred("AWAY", columns[1], y + 2);
    // Heading and modes are centred on one point, set so that "ALL-STAR" ends 8 pixels inside the
    // box.
    DISPLAY_TextCentred("MODE", x + width - DISPLAY_TextWidth("ALL-STAR") / 2 - 8, y + 2);
    for (int32_t k = 0; k < kPads; ++k) {
        const int32_t ry = y + 2 + (k + 1) * h;
        const uint32_t back = k & 1 ? 0x2F46BE : 0x0C1E7E;
        PAUSE_Fill(x + 2, ry, width - 4, h, back);
        if (!Available(k)) continue;
        PAUSE_TextColour(0xFFFFFF, back);
        // Uses the page's own side, so a move shows before Apply has passed it to the game.
        const int32_t column = columns[std::clamp(gState.side[k], 0, 2)];
        if (const shape *icon = PAUSE_PadIcon(k)) {
            putshape(icon, column - shapewidth(icon) / 2,
                     ry + std::max(0, (h - shapeheight(icon)) / 2));
        } else {
            // Without the in-game art the pad's number stands in.
            char text[16];
            std::snprintf(text, sizeof text, "%d", k + 1);
            DISPLAY_TextCentred(text, column, ry + 2);
        }
        if (gState.side[k] < 2)
            DISPLAY_TextCentred(kModes[Kind(k)], x + width - DISPLAY_TextWidth("ALL-STAR") / 2 - 8,
                                ry + 2);
    }
    DISPLAY_DirtyRectAdd(x, y, width, height);
}

void PAUSE_PositionPageDraw() {
    const int32_t rowHeight = (int32_t(gScreenHeight) - 10) / kPositions;
    const int32_t width = int32_t(gScreenWidth) / 2;
    const int32_t x = (int32_t(gScreenWidth) - width) / 2, y = 5;
    PAUSE_Fill(x, y, width, kPositions * rowHeight, 0x000000);
    const int32_t s = gState.choosingSide;
    for (int32_t pos = 0; pos < kPositions; ++pos) {
        const int32_t ry = y + pos * rowHeight;
        const uint32_t back = pos & 1 ? 0x2F46BE : 0x0C1E7E;
        PAUSE_Fill(x + 2, ry + 1, width - 4, rowHeight - 2, back);
        PAUSE_TextColour(0xFFD040, back);
        if (pos == 0) DISPLAY_Text("Choose Position", x + width / 2, ry + 2);
        DISPLAY_Text(kPositionNames[pos], x + 10, ry + rowHeight / 2 - textheight() / 2);
        for (int32_t k = 0; k < kPads; ++k) {
            if (GAME_GetPadSide(k) != s || Kind(k) == kManager) continue;
            const bool plays = CTRLPG_Flag(s, k, pos, 1), never = CTRLPG_Flag(s, k, pos, 2);
            const bool here = gState.cursor[k] == pos;
            if (!plays && !never && !here) continue;
            // Each pad has a fixed slot, 36 pixels from the next, so its icon keeps to one column
            // from row to row.
            const int32_t cx = x + 60 + k * 36, cy = ry + rowHeight / 2;
            const shape *icon = PAUSE_PadIcon(k);
            if (!icon) {
                // Without the in-game art the pad's number stands in.
                char text[16];
                // The text shows one state at a time: the cursor hides the flags, so pad 3 reads
                // "[3]" under the cursor, otherwise "3-" for never or "3+" for plays.
                std::snprintf(text, sizeof text, here ? "[%d]" : never ? "%d-" : "%d+", k + 1);
                PAUSE_TextColour(0xFFFFFF, back);
                DISPLAY_Text(text, cx, cy - textheight() / 2);
                continue;
            }
            const int32_t iw = shapewidth(icon), ih = shapeheight(icon);
            const int32_t ix = cx, iy = cy - ih / 2;
            // The cursor: a white frame round the pad's icon.
            if (here) {
                // Paint order matters: frame, then its inside, then the green plate of the same
                // size as that inside, then icon and red bar. The white edge thus stays visible on
                // a position that is also claimed.
                PAUSE_Fill(ix - 3, iy - 3, iw + 6, ih + 6, 0xFFFFFF);
                PAUSE_Fill(ix - 1, iy - 1, iw + 2, ih + 2, back);
            }
            // A position the pad plays: its icon on a green plate; one it never plays: its icon
            // struck through in red.
            if (plays) PAUSE_Fill(ix - 1, iy - 1, iw + 2, ih + 2, 0x2E7D32);
            putshape(icon, ix, iy);
            if (never) PAUSE_Fill(ix - 2, cy - 1, iw + 4, 3, 0xE53935);
        }
    }
    DISPLAY_DirtyRectAdd(x, y, width, kPositions * rowHeight);
}
