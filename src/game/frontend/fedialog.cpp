#include "game/frontend/fedialog.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/savegame.h"
#include "game/play/matchstate.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/sys/keyboard.h"
#include "platform/system.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

int32_t gFELineupFileFlag = 0;

namespace {

constexpr uint32_t kWhite = 0xFFFF;
constexpr uint32_t kGrey = 0xB5B6; // slot names while a name is being typed
constexpr int32_t kLine = 15;
// The least room a message line leaves each side of the box (half-resolution units).
constexpr int32_t kDialogMargin = 4;

struct Pair {
    const char *left, *right;
};
constexpr Pair kPairs[7] = {
    {"OK", "CANCEL"}, {"NEW", "JOIN"},    {"YES", "NO"},       {nullptr, "CANCEL"},
    {nullptr, "OK"},  {nullptr, nullptr}, {"CLEAR", "CANCEL"},
};

struct Entry {
    const char *a, *b, *c;
    int pair;
};
constexpr Entry kEntries[FEDIALOG_MESSAGES] = {
    {"", "", "", 0},
    {"SAVED GAMES LIST IS FULL.", "YOU MUST DELETE OR OVERWRITE", "AN EXISTING SAVED GAME.", 0},
    {"SAVE PLAYOFF SERIES?", "", "", 0},
    {"ARE YOU SURE YOU WANT TO", "DELETE THIS FILE?", "", 0},
    {"SAVE SEASON GAME?", "", "", 0},
    {"SAVE CURRENT SERIES?", "", "", 0},
    {"SAVE EXHIBITION GAME?", "", "", 0},
    {"SAVE LINEUP CARD?", "", "", 0},
    {"FILENAME ALREADY EXISTS.", "OVERWRITE EXISTING FILE?", "", 0},
    {"CLEAR ALL TRADES?", "", "", 2},
    {"LINK ERROR:", "REMOTE SYSTEM DISCONNECTED.", "", 4},
    {"NO MODEM DETECTED.", "PLEASE CHECK CONNECTIONS.", "", 4},
    {"NETWORK SETUP:", "", "", 1},
    {"PLEASE WAIT FOR", "CONNECTION...", "PRESS ESC TO CANCEL", 5},
    {"WAITING FOR", "REMOTE SYSTEM...", "", 3},
    {"CLOSE CONNECTION?", "", "", 2},
    {"ARE YOU SURE YOU", "WANT TO QUIT?", "", 2},
    {"BAD TRADE", "", "", 4},
    {"DO YOU WANT TO CONTINUE", "AND OVERWRITE", "EXISTING ROSTERS?", 2},
    {"ABORT SIMULATION?", "", "", 2},
    {"PLAY AGAIN?", "", "", 2},
    {"FAILED TO LOAD GAME.", "", "", 4},
    {"FAILED TO SAVE GAME.", "", "", 4},
    {"ARE YOU SURE?", "", "", 2},
    {"YOU HAVE AN UNFINISHED GAME.", "DO YOU WANT TO SAVE IT?", "", 2},
    {"YOU HAVE A PREVIOUSLY", "UNFINISHED GAME.", "DO YOU WANT TO CONTINUE IT?", 2},
    {"CONNECT: DIAL FAILED.", "CHECK DIAL AND MODEM SETTINGS", "", 4},
    {"CONNECTION TIMEOUT.", "CHECK DIAL AND MODEM SETTINGS", "", 4},
    {"YOU HAVE AN UNFINISHED GAME.", "TO CHANGE THE SCHEDULE", "YOU MUST CLEAR THE GAME.", 6},
    {"LINK ERROR:", "THE TWO GAMES FELL OUT OF STEP.", "", 4},
};

DialogMessage gMessages[FEDIALOG_MESSAGES];
bool gMessagesBuilt = false;

void buildMessages() {
    if (gMessagesBuilt) return;
    for (int32_t i = 0; i < FEDIALOG_MESSAGES; ++i) {
        const Entry &e = kEntries[i];
        gMessages[i] = {{e.a, e.b, e.c}, kPairs[e.pair].left, kPairs[e.pair].right};
    }
    gMessagesBuilt = true;
}

void printCentred(int32_t x, int32_t width, int32_t y, const char *text, uint32_t colour) {
    FETEXT_PrintColour(x + (width - FETEXT_Width(text)) / 2, y, text, colour);
}

void setButton(ShapeButton *b, const char *label) {
    const int32_t centre = b->x + b->width / 2;
    FEBUTTON_SetLabel(b, label ? label : "");
    b->width = label ? FETEXT_Width(label) : 0;
    b->x = centre - b->width / 2;
    b->disabled = label ? 0 : 1;
}

// The pad scan on again after typing. The closing key may still be held: the pad, which did not
// see it go down while the scan was off, must take it as held, not as a fresh press that would
// answer whatever opens next.
void scanOn(FEInput *input) {
    const FEServices &services = FE_Services();
    services.keyboardOn();
    if (input && services.readDevice) input->lastRaw = services.readDevice(0);
}

} // namespace

// ---- message dialog ----------------------------------------------------------------------------

const DialogMessage &FEDIALOG_Message(int32_t message) {
    buildMessages();
    return gMessages[message >= 0 && message < FEDIALOG_MESSAGES ? message : 0];
}

void FEDIALOG_Open(MessageDialog *d, int32_t x, int32_t y, int32_t message) {
    if (!d) return;
    FEPANEL_Init(&d->panel, x, y, FEDIALOG_WIDTH, FEDIALOG_HEIGHT, gFEInterfaceColours.frame,
                 gFEInterfaceColours.frame2, 0);
    // The pair stands below the text, at the panel's foot.
    FEGROUP_Move(&d->panel.okCancel, 0, FEDIALOG_HEIGHT - kLine);
    const DialogMessage &m = FEDIALOG_Message(message);
    setButton(&d->panel.okButton, m.left);
    setButton(&d->panel.cancelButton, m.right);
    d->x = x;
    d->y = y;
    d->message = message;
    d->cancel = 0;
    d->panel.accepted = 0;
    d->panel.lastGroup = message;
    // Quitting is answered "NO" unless the player moves to "YES".
    FEGROUP_MoveFocus(&d->panel.okCancel, message == 16 || !m.left ? 1 : 0);
}

void FEDIALOG_Show(MessageDialog *d, int32_t message) {
    if (!d) return;
    FEDIALOG_Open(d, d->x, d->y, message);
    FEPANEL_Refresh(&d->panel);
}

void FEDIALOG_Refresh(MessageDialog *d) {
    if (d && d->message) d->panel.redraw = 1;
}

int32_t FEDIALOG_Update(MessageDialog *d, FEInput *input) {
    if (!d) return 1;
    const int32_t word = FEPAD_GetButtons(input);
    if (word == FEBTN_BACK) d->cancel = 1;
    const DialogMessage &m = FEDIALOG_Message(d->message);
    // A dialog without buttons (waiting for the link) is answered by back alone; accept cannot
    // choose a disabled button.
    if ((word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) &&
        ((d->panel.okCancel.focus == 0 && !m.left) || (d->panel.okCancel.focus == 1 && !m.right)))
        FEPAD_SetButtons(input, 0);
    if ((word == FEBTN_LEFT || word == FEBTN_RIGHT) && !(m.left && m.right))
        FEPAD_SetButtons(input, 0);
    const int32_t focus = d->panel.okCancel.focus;
    FEPANEL_Update(&d->panel, input);
    // What outside tools read to follow the box's keys: the button in focus as it moves.
    if (d->panel.okCancel.focus != focus && plat::frontendtrace() > 0) {
        std::printf("front end: box focus %d\n", int(d->panel.okCancel.focus));
        std::fflush(stdout);
    }
    return d->panel.closed ? 1 : 0;
}

void FEDIALOG_Draw(MessageDialog *d) {
    if (!d || (d->panel.closed && !d->panel.keepDrawn)) return;
    SelectionPanel &p = d->panel;
    // The button row stands below the text's 45 units, on the panel too.
    const int32_t height = p.height + kLine;
    FEDRAW_FillRect(p.x - 3, p.y - 3, p.width + 6, height + 6, 0);
    for (int32_t y = 0, stripe = 0; y < height; y += kLine, stripe ^= 1)
        FEDRAW_FillRect(p.x, p.y + y, p.width, kLine, stripe ? p.colourB : p.colourA);
    const DialogMessage &m = FEDIALOG_Message(d->message);
    // The lines take the screen's font while the widest keeps a margin inside the box, else the
    // boxes' smaller font: a screen's large font runs the longest lines onto the box's edges.
    const font *screenFont = reinterpret_cast<const font *>(textstate.font);
    const size_t screenFontSize = textstate.fontsize;
    int32_t widest = 0;
    for (const char *line : m.lines)
        widest = std::max(widest, FETEXT_Width(line));
    const bool smaller = widest > FEDIALOG_WIDTH - 2 * kDialogMargin && gFEBoxFont.data;
    if (smaller) FETEXT_SelectFont(gFEBoxFont);
    int32_t y = d->y + (m.lines[1][0] ? 1 : 16);
    for (const char *line : m.lines) {
        if (line[0]) printCentred(d->x, FEDIALOG_WIDTH, y, line, kWhite);
        y += kLine;
    }
    if (smaller && screenFont) setfont(screenFont, screenFontSize);
    FEGROUP_Draw(&p.okCancel);
}

// ---- text and name entry -----------------------------------------------------------------------

int32_t FEDIALOG_EditText(char *text, const TextEntryBox *box) {
    const uint16_t key = callidlehook();
    if (!key || !text) return 0;
    const size_t n = std::strlen(text);
    switch (key) {
    case 8:
        if (n) text[n - 1] = 0;
        return key;
    case 9:
    case 13:
    case 27: return key;
    default: break;
    }
    if (key < 32 || key > 126) return key;
    const int32_t width = box ? box->width : 160;
    if (FETEXT_Width(text) < width - 20 && n < size_t(FEDIALOG_TEXTMAX)) {
        text[n] = char(key);
        text[n + 1] = 0;
        // A character that takes the text past the box is no character at all.
        if (FETEXT_Width(text) > width - 20) text[n] = 0;
    }
    return key;
}

void FEDIALOG_OpenTextEntry(TextEntryBox *box, int32_t x, int32_t y) {
    if (!box) return;
    std::memset(static_cast<void *>(box), 0, sizeof *box);
    FEPANEL_Init(&box->panel, x, y, 160, 45, gFEInterfaceColours.frame, gFEInterfaceColours.frame2,
                 0);
    FEGROUP_Move(&box->panel.okCancel, 0, 49 - kLine);
    box->x = x;
    box->y = y;
    box->width = 160;
    box->closed = 1;
}

void FEDIALOG_ShowTextEntry(TextEntryBox *box, const char *caption, char *text) {
    if (!box) return;
    // The keys that led here (the Enter that chose SAVE) are no part of the text; while it is
    // typed the pad scan leaves the keys to the entry.
    flushkeys();
    FE_Services().keyboardOff();
    box->caption = caption;
    box->text = text;
    box->closed = 0;
    box->accepted = 0;
    FEPANEL_Refresh(&box->panel);
}

int32_t FEDIALOG_UpdateTextEntry(TextEntryBox *box, FEInput *input) {
    if (!box || box->closed) return 1;
    const int32_t key = FEDIALOG_EditText(box->text, box);
    if (key == 9 || key == 13 || key == 27) {
        box->closed = 1;
        box->accepted = key != 27 ? 1 : 0;
        FEPANEL_Close(&box->panel);
        scanOn(input);
        FEPAD_Flush(input);
        return 1;
    }
    return 0;
}

void FEDIALOG_DrawTextEntry(const TextEntryBox *box) {
    if (!box || box->closed) return;
    if (!box->nameEntry) {
        FEDRAW_FillRect(box->x - 3, box->y - 3, box->width + 6, 45 + 6, 0);
        FEDRAW_FillRect(box->x, box->y, box->width, 45, gFEInterfaceColours.frame);
    }
    if (box->caption)
        FETEXT_PrintColour(box->x + 5, box->y + 3, box->caption, gFEInterfaceColours.highlight);
    FEDIALOG_DrawLabelBox(box->x, box->y + kLine, box->text ? box->text : "", box->width);
}

void FEDIALOG_OpenNameEntry(TextEntryBox *box, int32_t x, int32_t y, int32_t width) {
    FEDIALOG_OpenTextEntry(box, x, y);
    if (!box) return;
    box->width = width;
    box->nameEntry = 1;
    FEGROUP_DisableButton(&box->panel.okCancel, 0);
    FEGROUP_DisableButton(&box->panel.okCancel, 1);
}

void FEDIALOG_ShowNameEntry(TextEntryBox *box, const char *caption, char *text) {
    FEDIALOG_ShowTextEntry(box, caption, text);
}

int32_t FEDIALOG_UpdateNameEntry(TextEntryBox *box, FEInput *input) {
    if (!box || box->closed) return 1;
    const int32_t key = FEDIALOG_EditText(box->text, box);
    if (key == 9 || key == 13 || key == 27) {
        box->closed = 1;
        box->accepted = 0;
        FEPANEL_Close(&box->panel);
        // The pad scan back, the key that ended the entry counted as seen: it is still down and
        // would otherwise press the screen's button too (Enter leaving the screen).
        scanOn(input);
        FEPAD_Flush(input);
        return 1;
    }
    return 0;
}

void FEDIALOG_DrawLabelBox(int32_t x, int32_t y, const char *text, int32_t width, bool cursor) {
    const int32_t h = textstate.lineheight / 2;
    FEDRAW_FillRect(x - 2, y - 2, width + 4, h + 20, 0);
    FEDRAW_FillRect(x, y, width, h + 16, gFEInterfaceColours.frame2);
    FEDRAW_FrameRect(x + 3, y + 5, x + width - 3, y + h + 11, gFEInterfaceColours.frame);
    FETEXT_PrintColour(x + 5, y + 8, text, kWhite);
    if (cursor) FEDRAW_FillRect(x + 5 + FETEXT_Width(text) + 2, y + 6 + h, 6, 2, kWhite);
}

// ---- load/save box -----------------------------------------------------------------------------

namespace {

const char *const kButtonLabels[4] = {"LOAD", "SAVE", "DELETE", "CANCEL"};

void readNames(LoadSaveBox *box) {
    char names[FELOADSAVE_SLOTS * 31] = {};
    if (box->kind < 0)
        SAVE_ReadLineupDirectory(names);
    else
        SAVE_ReadDirectory(box->kind, names);
    std::memcpy(box->names, names, sizeof box->names);
    for (auto &name : box->names)
        name[30] = 0;
    // What outside tools read to follow the box: the names its list shows.
    if (plat::frontendtrace() > 0) {
        const plat::TraceLine line;
        std::printf("front end: saves");
        for (const auto &name : box->names)
            std::printf(" [%s]", name);
        std::printf("\n");
        std::fflush(stdout);
    }
}

// The buttons of the mode, stacked down from y + 60 at the right edge x + 190.
void layoutButtons(LoadSaveBox *box) {
    FEGROUP_Init(&box->group);
    int32_t row = 0;
    for (int32_t i = 0; i < 4; ++i) {
        ShapeButton *b = &box->buttons[i];
        FEBUTTON_InitText(b, 0, 0, i, kButtonLabels[i], kWhite, gFEInterfaceColours.highlight);
        b->x = box->x + 190 - b->width;
        // Loading alone: SAVE is no choice and the buttons below it move up.
        if (i == FELOADSAVE_SAVE && box->mode == 1) {
            b->disabled = 1;
            continue;
        }
        b->y = box->y + 60 + kLine * row++;
        FEGROUP_Add(&box->group, b);
    }
    FEGROUP_MoveFocus(&box->group, 0);
}

int32_t chosenButton(const LoadSaveBox *box, int32_t index) {
    return index >= 0 && index < box->group.count ? box->group.buttons[index]->id : -1;
}

void openDialog(LoadSaveBox *box, int32_t message) {
    FEDIALOG_Open(&box->dialog, 85, 90, message);
    FEPANEL_Refresh(&box->dialog.panel);
    box->sub = FELOADSAVE_ASKING;
}

int32_t close(LoadSaveBox *box, FEInput *input, int32_t result) {
    box->open = 0;
    FEPAD_Flush(input);
    FEPAD_ClearClick(input);
    FEPAD_SetButtons(input, result == 1 ? FEBTN_ACCEPT : result == 2 ? FELOADSAVE_CLOSEDWORD : 0);
    return result;
}

int32_t confirmation(int32_t kind) {
    switch (kind) {
    case -1: return 7;
    case 0: return 4;
    case 1: return 2;
    case 2: return 5;
    default: return 6;
    }
}

// A save needs a save folder: without one the files would land wherever the process stands.
bool haveFolder() {
    return SAVE_HasFolder() != 0;
}

int32_t answered(LoadSaveBox *box, FEInput *input) {
    const int32_t message = box->dialog.message;
    const int32_t accepted = box->dialog.panel.accepted && !box->dialog.cancel;
    const int32_t slot = box->selected;
    char *name = box->names[slot];
    box->sub = FELOADSAVE_LIST;
    switch (message) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
        if (accepted && name[0]) {
            const int32_t r = !haveFolder()  ? SAVE_WRITEFAILED
                              : message == 7 ? SAVE_WriteLineupCard(slot, box->team, name)
                                             : SAVE_WriteGame(box->kind, slot, name);
            if (r < 0) {
                openDialog(box, 22);
                return 0;
            }
            gFEGameFileFlag = 1;
            box->done = 1;
            return close(box, input, 2);
        }
        readNames(box); // the typed name goes
        break;
    case 3:
        if (accepted) {
            const int32_t r = !haveFolder()   ? SAVE_DELETEFAILED
                              : box->kind < 0 ? SAVE_DeleteLineupCard(slot)
                                              : SAVE_DeleteGame(box->kind, slot);
            if (r < 0) {
                readNames(box);
                openDialog(box, 22);
                return 0;
            }
            name[0] = 0;
        }
        break;
    case 8:
        if (accepted) {
            FEDIALOG_ShowNameEntry(&box->entry, nullptr, name);
            box->sub = FELOADSAVE_NAMING;
        }
        break;
    default:
        // A failed save or load: the list as the directory holds it.
        readNames(box);
        break;
    }
    return 0;
}

} // namespace

void FELOADSAVE_Init(LoadSaveBox *box) {
    if (!box) return;
    std::memset(static_cast<void *>(box), 0, sizeof *box);
    box->x = FELOADSAVE_X;
    box->y = FELOADSAVE_Y;
    box->kind = 2;
    FEDIALOG_OpenNameEntry(&box->entry, box->x + 3, box->y + 15, 160);
    FEDIALOG_Open(&box->dialog, 85, 90, 0);
    FEGROUP_Init(&box->markerGroup);
    FEBUTTON_InitArrow(&box->marker, 0, box->x + 2, box->y + 60, 0, 0);
    FEGROUP_Add(&box->markerGroup, &box->marker);
    layoutButtons(box);
}

void FELOADSAVE_SetKind(LoadSaveBox *box, int32_t code) {
    if (!box) return;
    if (box->x == 0 && box->y == 0) FELOADSAVE_Init(box);
    switch (code) {
    case -1: box->kind = -1; break;
    case 0: box->kind = 3; break;
    case 1:
    case 4: box->kind = 0; break;
    case 2: box->kind = 1; break;
    default: box->kind = 2; break;
    }
    readNames(box);
    box->selected = 0;
    box->sub = FELOADSAVE_LIST;
    box->entry.closed = 1;
    box->open = 1;
}

void FELOADSAVE_SaveMode(LoadSaveBox *box) {
    if (!box) return;
    box->mode = 0;
    layoutButtons(box);
}

void FELOADSAVE_LoadMode(LoadSaveBox *box) {
    if (!box) return;
    box->mode = 1;
    layoutButtons(box);
}

int32_t FELOADSAVE_Update(LoadSaveBox *box, FEInput *input) {
    if (!box || !box->open) return 0;
    const int32_t x = box->x, y = box->y;
    int32_t result = 0;
    if (box->sub == FELOADSAVE_ASKING) {
        if (FEPAD_GetButtons(input) == FEBTN_BACK) box->dialog.cancel = 1;
        if (FEDIALOG_Update(&box->dialog, input)) {
            result = answered(box, input);
            if (!box->open) return result;
        }
    } else if (box->sub == FELOADSAVE_NAMING) {
        if (FEDIALOG_UpdateNameEntry(&box->entry, input)) {
            scanOn(input);
            FEPAD_Flush(input);
            FEPAD_ClearClick(input);
            box->sub = FELOADSAVE_LIST;
            // Escape too leads to the question: the name typed is not thrown away unasked.
            if (box->names[box->selected][0] && box->mode == 0)
                openDialog(box, confirmation(box->kind));
            else
                readNames(box);
        }
    } else {
        for (int32_t i = 0; i < FELOADSAVE_SLOTS; ++i)
            if (FEPAD_ClickInRect(input, x + 3, y + 15 + kLine * i, 150, kLine)) box->selected = i;
        FEGROUP_Hover(&box->group, input);
        int32_t id = FEGROUP_Click(&box->group, input);
        const int32_t word = FEPAD_GetButtons(input);
        if (id == FE_NOCHOICE && (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2))
            id = chosenButton(box, box->group.focus);
        const int32_t slot = box->selected;
        const bool named = box->names[slot][0] != 0;
        switch (id) {
        case FELOADSAVE_LOAD:
            if (!named) break;
            if (!haveFolder() || (box->kind < 0 ? SAVE_ReadLineupCard(slot, box->team)
                                                : SAVE_ReadGame(box->kind, slot)) < 0) {
                openDialog(box, 21);
                break;
            }
            if (box->kind < 0) {
                gFELineupFileFlag = 1;
                return close(box, input, 2);
            }
            gFEGameFileFlag = 1;
            gFESeasonRefresh = 1;
            box->done = 1;
            return close(box, input, box->mode == 1 ? 1 : 0);
        case FELOADSAVE_SAVE:
            if (box->mode != 0) break;
            if (named) {
                openDialog(box, 8);
            } else {
                FEDIALOG_ShowNameEntry(&box->entry, nullptr, box->names[slot]);
                box->sub = FELOADSAVE_NAMING;
            }
            break;
        case FELOADSAVE_DELETE:
            if (named) openDialog(box, 3);
            break;
        case FELOADSAVE_CANCEL: return close(box, input, 2);
        default: break;
        }
        if (box->sub == FELOADSAVE_LIST) {
            switch (FEPAD_GetButtons(input)) {
            case FEBTN_BACK: return close(box, input, 2);
            case FEBTN_UP:
                if (box->selected > 0) --box->selected;
                FE_Sound(FESOUND_VSTEP);
                break;
            case FEBTN_DOWN:
                if (box->selected < FELOADSAVE_SLOTS - 1) ++box->selected;
                FE_Sound(FESOUND_VSTEP);
                break;
            // The keyboard reaches the buttons as the pointer does: left and right step along
            // them, as they step between a panel's OKAY and CANCEL.
            case FEBTN_LEFT:
                FEGROUP_MoveFocus(&box->group,
                                  (box->group.focus + box->group.count - 1) % box->group.count);
                FE_Sound(FESOUND_STEP);
                break;
            case FEBTN_RIGHT:
                FEGROUP_MoveFocus(&box->group, (box->group.focus + 1) % box->group.count);
                FE_Sound(FESOUND_STEP);
                break;
            default: break;
            }
        }
    }
    FEBUTTON_SetPos(&box->marker, x + 2, y + kLine * (4 + box->group.focus));
    // While a name is typed the key queue holds its characters: only the button word goes.
    if (box->sub == FELOADSAVE_NAMING)
        FEPAD_SetButtons(input, 0);
    else
        FEPAD_Flush(input);
    return result;
}

namespace {

// The slot names stand right of the arrow that marks the focused button (it stands at the rows'
// left, at x + 2) and end before the buttons' column: a longer name is set in the boxes' smaller
// face, then cut. The screen's font comes back after.
void printSlotName(int32_t x, int32_t y, const char *name, uint32_t colour, int32_t width) {
    if (FETEXT_Width(name) <= width) {
        FETEXT_PrintColour(x, y, name, colour);
        return;
    }
    const font *saved = reinterpret_cast<const font *>(textstate.font);
    const size_t savedSize = textstate.fontsize;
    FETEXT_SelectFont(gFEBoxFont);
    char cut[sizeof LoadSaveBox::names[0]];
    std::snprintf(cut, sizeof cut, "%s", name);
    for (size_t n = std::strlen(cut); n > 0 && FETEXT_Width(cut) > width; --n)
        cut[n - 1] = '\0';
    FETEXT_PrintColour(x, y, cut, colour);
    if (saved) setfont(saved, savedSize);
}

} // namespace

void FELOADSAVE_Draw(LoadSaveBox *box) {
    if (!box || !box->open) return;
    const int32_t x = box->x, y = box->y;
    const int32_t n = box->mode == 0 ? 4 : 3;
    static const char *const kSuffix[5] = {" LINEUP CARD", " SEASON GAME", " PLAYOFF GAME",
                                           " SERIES GAME", " EXHIBITION GAME"};
    FEDRAW_FillRect(x - 3, y - 3, 209, 171, 0);
    for (int32_t row = 0, stripe = 0; row < 11; ++row, stripe ^= 1)
        FEDRAW_FillRect(x, y + kLine * row, 150, kLine,
                        stripe ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
    char title[40] = "LOAD";
    if (box->mode == 0) std::strcat(title, "/SAVE");
    std::strcat(title, kSuffix[box->kind + 1 >= 0 && box->kind + 1 < 5 ? box->kind + 1 : 3]);
    printCentred(x, 150, y + 3, title, kWhite);
    for (int32_t i = 0; i < FELOADSAVE_SLOTS; ++i) {
        const uint32_t colour = box->sub == FELOADSAVE_NAMING ? kGrey
                                : i == box->selected          ? gFEInterfaceColours.highlight
                                                              : kWhite;
        const char *name = box->names[i][0] ? box->names[i] : "EMPTY";
        const int32_t indent = 3 + std::max(box->marker.width, 8) + 2;
        printSlotName(x + indent, y + 18 + kLine * i, name, colour, 150 - indent - 2);
    }
    FEDRAW_FillRect(x + 153, y + 57, 53, kLine * n + 6, 0);
    FEDRAW_FillRect(x + 194, y + 57, 9, kLine * n + 6, gFEInterfaceColours.frame2);
    for (int32_t i = 0; i < n; ++i)
        FEDRAW_FillRect(x + 153, y + 60 + kLine * i, 38, kLine,
                        i & 1 ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
    FEGROUP_Draw(&box->group);
    FEGROUP_Draw(&box->markerGroup);
    if (box->sub == FELOADSAVE_NAMING) FEDIALOG_DrawTextEntry(&box->entry);
    if (box->sub == FELOADSAVE_ASKING) FEDIALOG_Draw(&box->dialog);
}

// ---- quick options -----------------------------------------------------------------------------

namespace {

struct OptionRow {
    const char *label;
    const char *choices[3];
    int32_t count;
    int32_t rightEdge; // from the box's x
};
constexpr OptionRow kOptionRows[FEOPTIONS_ROWS] = {
    {"FIELDING AID", {"ON", "OFF"}, 2, 187},
    {"ERRORS", {"ON", "OFF"}, 2, 187},
    {"RADAR GUN", {"ON", "OFF"}, 2, 187},
    {"WIND", {"ON", "OFF"}, 2, 187},
    {"WEATHER", {"CLEAR", "OVERCAST", "RANDOM"}, 3, 187},
    {"TIME OF DAY", {"AFTERNOON", "NIGHT", "RANDOM"}, 3, 187},
    {"DH", {nullptr, "ON", "OFF"}, 3, 187}, // the first: league 0 alone (FE_LeagueZeroChoice)
    {"BASERUNNER WINDOW", {"ON", "OFF"}, 2, 187},
    {"MENU MUSIC VOLUME", {}, 0, 98},
    {"SFX VOLUME", {}, 0, 93},
    {"CROWD VOLUME", {}, 0, 94},
    {"ANNOUNCER VOLUME", {}, 0, 98},
    {"CREDITS", {}, 0, 115},
};
constexpr int32_t kCreditsRow = 12, kFirstVolumeRow = 8, kDHRow = 6;

const char *choiceText(int32_t row, int32_t choice) {
    if (row == kDHRow && choice == 0) return FE_LeagueZeroChoice();
    return kOptionRows[row].choices[choice];
}

// The box's rows are set in the boxes' smaller face, measured and drawn alike (at the common
// fonts' size a row's label and choices ran out of the box on the left, and the volume labels
// into their tracks); the screen's font comes back after.
struct BoxFont {
    const font *saved;
    size_t size;
    BoxFont() : saved(reinterpret_cast<const font *>(textstate.font)), size(textstate.fontsize) {
        FETEXT_SelectFont(gFEBoxFont);
    }
    ~BoxFont() {
        if (saved) setfont(saved, size);
    }
    BoxFont(const BoxFont &) = delete;
    BoxFont &operator=(const BoxFont &) = delete;
};

uint32_t *volumeField(int32_t k) {
    switch (k) {
    case 0: return &gGameOptions.musicVolume;
    case 1: return &gGameOptions.effectsVolume;
    case 2: return &gGameOptions.crowdVolume;
    default: return &gGameOptions.speechVolume;
    }
}

// The choice (0 = first from the left) the options hold for a row.
int32_t optionChoice(int32_t row) {
    const GameOptions &o = gGameOptions;
    auto onOff = [](uint8_t v) { return v ? 0 : 1; };
    switch (row) {
    case 0: return onOff(o.fieldingAid);
    case 1: return onOff(o.errors);
    case 2: return onOff(o.radarGun);
    case 3: return onOff(o.wind);
    case 4: return o.skySetting <= 2 ? o.skySetting : 0;
    case 5: return o.timeOfDay <= 2 ? o.timeOfDay : 0;
    case 6: return OPTIONS_DhRow();
    case 7: return onOff(o.runnerWindows);
    default: return 0;
    }
}

void storeChoice(int32_t row, int32_t choice) {
    GameOptions &o = gGameOptions;
    const uint8_t on = choice == 0 ? 1 : 0;
    switch (row) {
    case 0: o.fieldingAid = on; break;
    case 1: o.errors = on; break;
    case 2: o.radarGun = on; break;
    case 3: o.wind = on; break;
    case 4: o.skySetting = uint8_t(choice); break;
    case 5: o.timeOfDay = uint8_t(choice); break;
    case 6: OPTIONS_SetDhRow(choice); break;
    case 7: o.runnerWindows = on; break;
    default: break;
    }
}

void placeRows(QuickOptionsBox *box) {
    for (int32_t row = 0; row < FEOPTIONS_ROWS; ++row) {
        const int32_t place = row - box->first + 1;
        const int32_t y = FEOPTIONS_Y + 2 + kLine * place;
        for (int32_t i = 0; i <= box->choiceCount[row]; ++i)
            box->rowButtons[row][i].y = y;
    }
}

bool rowShown(const QuickOptionsBox *box, int32_t row) {
    return row >= box->first && row < box->first + FEOPTIONS_SHOWN;
}

int32_t trackWidth() {
    return gFESliderMarks[0].width / 2;
}

} // namespace

int32_t FEOPTIONS_RowChoice(const QuickOptionsBox *box, int32_t row) {
    if (!box || row < 0 || row >= kFirstVolumeRow) return 0;
    return box->choiceCount[row] - 1 - box->rows[row].focus;
}

uint32_t FEOPTIONS_VolumeAt(int32_t d, int32_t width) {
    if (d <= 2) return 0;
    if (d >= width - 1) return 65535;
    return uint32_t((int64_t(d) * 65536 - 1) / 90);
}

int32_t FEOPTIONS_FillEnd(uint32_t volume) {
    return int32_t((uint64_t(volume) * 90 + 1) >> 16);
}

void FEOPTIONS_Build(QuickOptionsBox *box) {
    if (!box) return;
    std::memset(static_cast<void *>(box), 0, sizeof *box);
    const BoxFont face;
    const int32_t x = FEOPTIONS_X;
    FEPANEL_Init(&box->panel, x, FEOPTIONS_Y, 190, 150, gFEInterfaceColours.frame,
                 gFEInterfaceColours.frame2, 0);
    FEGROUP_DisableButton(&box->panel.okCancel, 0);
    FEGROUP_DisableButton(&box->panel.okCancel, 1);
    for (int32_t row = 0; row < FEOPTIONS_ROWS; ++row) {
        const OptionRow &r = kOptionRows[row];
        box->choiceCount[row] = r.count;
        FEGROUP_Init(&box->rows[row]);
        FEGROUP_DisablePointerFocus(&box->rows[row]);
        const uint32_t labelColour =
            row < kFirstVolumeRow ? gFEFurtherColour : gFEInterfaceColours.highlight;
        // Laid out leftwards from the row's right edge: the choices last to first, then the
        // label, each ending 3 units left of the one placed before it.
        int32_t right = x + r.rightEdge;
        for (int32_t i = r.count; i >= 0; --i) {
            ShapeButton *b = &box->rowButtons[row][i];
            const char *text = i == 0 ? r.label : choiceText(row, i - 1);
            FEBUTTON_InitText(b, 0, 0, 4 * row + i, text, i == 0 ? labelColour : kWhite,
                              gFEInterfaceColours.highlight);
            b->x = right - b->width;
            right = b->x - 3;
            if (i > 0 || row == kCreditsRow) FEGROUP_Add(&box->rows[row], b);
        }
    }
    FEGROUP_Init(&box->doneGroup);
    FEBUTTON_InitText(&box->done, 0, FEOPTIONS_Y + 137, 0, "DONE", kWhite,
                      gFEInterfaceColours.highlight);
    box->done.x = x + (190 - box->done.width) / 2;
    FEGROUP_Add(&box->doneGroup, &box->done);
    FESLIDER_Build(&box->slider, x + 194, FEOPTIONS_Y + 15, 120, FEOPTIONS_ROWS - FEOPTIONS_SHOWN,
                   0, 0, 1, 0);
    FEWIDGET_Enable(&box->slider);
    box->built = 1;
}

void FEOPTIONS_Open(QuickOptionsBox *box) {
    if (!box) return;
    if (!box->built) FEOPTIONS_Build(box);
    FEPANEL_Refresh(&box->panel);
    box->first = 0;
    FESLIDER_SetPos(&box->slider, 0);
    placeRows(box);
    for (int32_t k = 0; k < 4; ++k)
        box->volumes[k] = *volumeField(k);
    for (int32_t row = 0; row < kFirstVolumeRow; ++row) {
        // The display's depth may have changed since the box was built.
        box->rowButtons[row][0].colour = gFEFurtherColour;
        const int32_t focus = box->choiceCount[row] - 1 - optionChoice(row);
        FEGROUP_SetFocus(&box->rows[row], focus);
    }
    box->open = 1;
}

int32_t FEOPTIONS_Update(QuickOptionsBox *box, FEInput *input) {
    if (!box || !box->open) return 1;
    int32_t value = 0;
    if (FESLIDER_Update(&box->slider, input, &value) && value != box->first) {
        box->first = value < 0 ? 0 : value > 5 ? 5 : value;
        placeRows(box);
    }
    for (int32_t row = box->first; row < box->first + FEOPTIONS_SHOWN; ++row) {
        FEGROUP_Hover(&box->rows[row], input);
        const int32_t id = FEGROUP_Click(&box->rows[row], input);
        if (row == kCreditsRow && id == 4 * kCreditsRow) {
            box->open = 0;
            FEPANEL_Close(&box->panel);
            FESCREEN_Goto(FEOPTIONS_CREDITSSLOT);
            FE_Sound(FESOUND_ACCEPT);
            FEPAD_ClearClick(input);
            gFESkipScreen = 1;
            FEPAD_Flush(input);
            return 1;
        }
    }
    FEGROUP_Hover(&box->doneGroup, input);
    const bool done = FEGROUP_Click(&box->doneGroup, input) != FE_NOCHOICE;
    if (done || FEPAD_GetButtons(input) == FEBTN_BACK) {
        // Back keeps the changes as DONE does: the box has no way to drop them.
        for (int32_t row = 0; row < kFirstVolumeRow; ++row)
            storeChoice(row, FEOPTIONS_RowChoice(box, row));
        for (int32_t k = 0; k < 4; ++k)
            *volumeField(k) = box->volumes[k];
        FE_Sound(FESOUND_MUSICVOLUME);
        box->open = 0;
        FEPANEL_Close(&box->panel);
        FEPAD_ClearClick(input);
        FEPAD_Flush(input);
        return 1;
    }
    const int32_t half = trackWidth();
    for (int32_t k = 0; k < 4; ++k) {
        if (!rowShown(box, kFirstVolumeRow + k)) continue;
        const int32_t tx = FEOPTIONS_X + 95;
        const int32_t ty = FEOPTIONS_Y + 3 + kLine * (kFirstVolumeRow + 1 + k - box->first);
        if (!FEPAD_PressInRect(input, tx, ty, half, gFESliderMarks[0].height / 2)) continue;
        box->volumes[k] = FEOPTIONS_VolumeAt(input->x / 2 - tx, half);
        // The menu music follows at once; the others wait for the box to close.
        if (k == 0) {
            gGameOptions.musicVolume = box->volumes[0];
            FE_Sound(FESOUND_MUSICVOLUME);
        }
    }
    FEPAD_Flush(input);
    return 0;
}

void FEOPTIONS_Draw(QuickOptionsBox *box) {
    if (!box || !box->open) return;
    const BoxFont face;
    const int32_t x = FEOPTIONS_X, y = FEOPTIONS_Y;
    FEDRAW_FillRect(x - 3, y - 3, 208, 156, 0);
    for (int32_t i = 0; i < 10; ++i)
        FEDRAW_FillRect(x, y + kLine * i, 190, kLine,
                        i & 1 ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
    FEDRAW_FillRect(x + 190, y, 12, 150, 0);
    printCentred(x, 190, y + 3, "OPTIONS ", kWhite);
    for (int32_t row = box->first; row < box->first + FEOPTIONS_SHOWN; ++row) {
        const int32_t chosen = row < kFirstVolumeRow ? box->rows[row].focus : -1;
        for (int32_t i = 0; i <= box->choiceCount[row]; ++i) {
            ShapeButton *b = &box->rowButtons[row][i];
            if (i > 0) {
                const int32_t focusIndex = box->choiceCount[row] - i;
                b->colour = focusIndex == chosen ? gFEInterfaceColours.highlight : kWhite;
            }
            FEBUTTON_Draw(b, 0);
        }
        if (row >= kFirstVolumeRow && row < kCreditsRow) {
            const int32_t k = row - kFirstVolumeRow;
            const int32_t tx = x + 95, ty = y + 3 + kLine * (row - box->first + 1);
            // The transparent form: the track's margin lies under the longer labels' ends.
            FEDRAW_ShapeAlt(gFESliderMarks[0].s, tx, ty);
            const window saved = currentwindow;
            FEDRAW_SetClip(tx, ty, tx + FEOPTIONS_FillEnd(box->volumes[k]),
                           ty + gFESliderMarks[0].height / 4);
            FEDRAW_ShapeAlt(gFESliderMarks[1].s, tx, ty);
            setclip(saved.minx, saved.miny, saved.maxx, saved.maxy);
        }
    }
    FEGROUP_Draw(&box->doneGroup);
    FESLIDER_Draw(&box->slider);
}

// ---- set-up screens over the game link ---------------------------------------------------------

namespace {

FENetLink gLink{};
bool gSent = false;
// The ready flag of the 40-byte block sent last: the answer to it says both are ready only when
// that block carried the flag (the caller's buffer may have it set since, unsent).
bool gSentReady = false;
// The block in flight belongs to the screen before (FENET_ResetSync came while it waited for its
// answer): that answer is dropped when it comes, and only then does the new screen's block go.
bool gStale = false;

bool linkUp() {
    return gLink.send && gLink.receive && gLink.peek && gLink.nextLength && gLink.dropMessage &&
           gLink.failed && gLink.inputFlag && !gLink.failed();
}

uint16_t kindOf(const uint8_t *m) {
    return uint16_t(m[0] | m[1] << 8);
}
void putKind(uint8_t *m, uint16_t kind) {
    m[0] = uint8_t(kind);
    m[1] = uint8_t(kind >> 8);
}
uint32_t word(const uint8_t *m, int32_t at) {
    return uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 |
           uint32_t(m[at + 3]) << 24;
}
bool sameWords(const uint8_t *a, const uint8_t *b, int32_t from, int32_t to) {
    for (int32_t at = from; at <= to; at += 4)
        if (word(a, at) != word(b, at)) return false;
    return true;
}

void setChanged(int32_t *changed) {
    if (changed) *changed = 1;
}

// What waits next: its kind, or -1 for nothing; length its length.
int32_t nextKind(int32_t *length) {
    *length = gLink.nextLength();
    if (*length <= 0) return -1;
    uint8_t head[2] = {};
    if (*length < 2 || gLink.peek(head, 2) < 2) return 0; // no kind at all: dropped below
    return kindOf(head);
}

// Takes the waiting message of exactly n bytes into out; a message of another length is
// dropped (false).
bool take(uint8_t *out, int32_t n, int32_t length) {
    if (length != n) {
        gLink.dropMessage();
        return false;
    }
    return gLink.receive(out, n) == n;
}

void takeChat(char *chat, int32_t length, int32_t *changed) {
    uint8_t line[FENET_CHATBYTES] = {};
    if (!take(line, FENET_CHATBYTES, length)) return;
    line[FENET_CHATBYTES - 1] = 0; // the line ends inside its 32 bytes whatever came
    if (chat) std::memcpy(chat, line, sizeof line);
    setChanged(changed);
}

// A block of the other exchange means the two machines are not on the same screen: nothing
// that follows can be trusted.
void failLink() {
    if (gLink.fail) gLink.fail();
}

} // namespace

void FENET_SetLink(const FENetLink &link) {
    gLink = link;
    gSent = gStale = false;
}

void FENET_ResetSync() {
    // Sending at once while the last block waits for its answer would put two blocks in flight
    // for good: every answer is taken as the one awaited and sends the next block, so the last
    // screen leaves an answer behind for the next, whose exchange then fails the link.
    gStale = gSent;
    gSentReady = false;
}

namespace {

// The answer to the screen before's last block, of whichever exchange: dropped.
bool dropStale() {
    if (!gStale) return false;
    gLink.dropMessage();
    gStale = gSent = false;
    return true;
}

} // namespace

int32_t FENET_SyncBlock56(uint8_t *block, uint8_t *reply, char *chat, int32_t *changed) {
    if (!linkUp() || !block || !reply) return 0;
    int32_t length = 0;
    if (gLink.inputFlag()) {
        if (!gSent) {
            putKind(block, FENET_BLOCK56KIND);
            gSent = gLink.send(block, 56) == 56;
        }
        const int32_t kind = nextKind(&length);
        switch (kind) {
        case -1: return -1;
        case FENET_CHATKIND: takeChat(chat, length, changed); return -1;
        case FENET_REPLYKIND: {
            if (dropStale()) return -1;
            uint8_t in[12];
            if (!take(in, 12, length)) return -1;
            if (word(in, 4) != word(reply, 4)) setChanged(changed);
            std::memcpy(reply, in, sizeof in);
            gSent = false;
            return word(block, 48) && word(reply, 8) ? 1 : 0;
        }
        case FENET_BLOCK40KIND:
            if (dropStale()) return -1;
            failLink();
            return 0;
        default: gLink.dropMessage(); return -1;
        }
    }
    switch (nextKind(&length)) {
    case -1: return 0;
    case FENET_CHATKIND: takeChat(chat, length, changed); return 0;
    case FENET_BLOCK56KIND: {
        uint8_t in[56];
        if (!take(in, 56, length)) return 0;
        if (!sameWords(in, block, 4, 44)) setChanged(changed);
        std::memcpy(block, in, sizeof in);
        if (!word(block, 48)) std::memset(reply + 8, 0, 4);
        putKind(reply, FENET_REPLYKIND);
        gLink.send(reply, 12);
        return word(block, 48) && word(reply, 8) ? 1 : 0;
    }
    case FENET_BLOCK40KIND: failLink(); return 0;
    default: gLink.dropMessage(); return 0;
    }
}

int32_t FENET_SyncBlock40(uint8_t *block, uint8_t *peer, char *chat, int32_t *changed) {
    if (!linkUp() || !block || !peer) return 0;
    int32_t length = 0;
    const bool sending = gLink.inputFlag() != 0;
    if (sending && !gSent) {
        putKind(block, FENET_BLOCK40KIND);
        gSent = gLink.send(block, 40) == 40;
        gSentReady = gSent && word(block, 36) != 0;
    }
    const int32_t none = sending ? -1 : 0;
    switch (nextKind(&length)) {
    case -1: return none;
    case FENET_CHATKIND: takeChat(chat, length, changed); return none;
    case FENET_BLOCK40KIND: {
        if (sending && dropStale()) return none;
        uint8_t in[40];
        if (!take(in, 40, length)) return none;
        if (!sameWords(in, peer, 4, 32)) setChanged(changed);
        std::memcpy(peer, in, sizeof in);
        if (sending) {
            gSent = false;
            return gSentReady && word(peer, 36) ? 1 : 0;
        }
        putKind(block, FENET_BLOCK40KIND);
        gLink.send(block, 40);
        return word(block, 36) && word(peer, 36) ? 1 : 0;
    }
    case FENET_REPLYKIND:
        if (sending && dropStale()) return none;
        failLink();
        return 0;
    case FENET_BLOCK56KIND: failLink(); return 0;
    default: gLink.dropMessage(); return none;
    }
}

// ---- join game ---------------------------------------------------------------------------------

namespace {

// The names come from the other machines of the network: each ends inside its 32 bytes.
void endNames(char (*names)[32]) {
    for (int32_t i = 0; names && i < FEJOIN_GAMES; ++i)
        names[i][31] = 0;
}

// Row i of the list holds a game.
bool listed(const JoinGameBox *box, int32_t i) {
    return box->names && i >= 0 && i < FEJOIN_GAMES && box->names[i][0];
}

} // namespace

void FEDIALOG_OpenJoin(JoinGameBox *box, char (*names)[32]) {
    if (!box) return;
    std::memset(static_cast<void *>(box), 0, sizeof *box);
    box->x = 80;
    box->y = 75;
    box->names = names;
    box->selection = -1;
    FEPANEL_Init(&box->panel, box->x, box->y, 160, 90, gFEInterfaceColours.frame,
                 gFEInterfaceColours.frame2, 0);
    FEGROUP_Move(&box->panel.okCancel, 0, 90 - kLine);
    FEGROUP_Init(&box->refreshGroup);
    FEBUTTON_InitText(&box->refresh, 0, box->y + 92, 0, "REFRESH", kWhite,
                      gFEInterfaceColours.highlight);
    box->refresh.x = box->x + (160 - box->refresh.width) / 2;
    FEGROUP_Add(&box->refreshGroup, &box->refresh);
    endNames(names);
    FEPANEL_Refresh(&box->panel);
}

int32_t FEDIALOG_UpdateJoin(JoinGameBox *box, FEInput *input) {
    if (!box || box->panel.closed) return box ? box->selection : -1;
    const int32_t was = box->selection;
    // Up and Down step among the games listed: a repeated Down went on past the last game,
    // marked nothing, and OKAY then joined an empty row and failed. While nothing is listed
    // Down still takes the first row, as before: the link can learn of a game after the box
    // took its list, and OKAY then joins it.
    const int32_t word = FEPAD_GetButtons(input);
    if (word == FEBTN_UP || word == FEBTN_DOWN) {
        const int32_t step = word == FEBTN_DOWN ? 1 : -1;
        int32_t to = box->selection;
        for (int32_t i = box->selection + step; i >= 0 && i < FEJOIN_GAMES; i += step)
            if (listed(box, i)) {
                to = i;
                break;
            }
        if (to < 0 && step > 0) to = 0;
        box->selection = to;
        FE_Sound(FESOUND_VSTEP);
    }
    for (int32_t i = 0; i < FEJOIN_GAMES && box->names; ++i)
        if (box->names[i][0] &&
            FEPAD_ClickInRect(input, box->x, box->y + 15 + kLine * i, 160, kLine))
            box->selection = i;
    FEGROUP_Hover(&box->refreshGroup, input);
    if (FEGROUP_Click(&box->refreshGroup, input) != FE_NOCHOICE && box->names && gLink.listGames) {
        gLink.listGames(box->names);
        endNames(box->names);
    }
    FEPANEL_Update(&box->panel, input);
    // A game must be chosen before OKAY counts.
    if (box->panel.closed && box->panel.accepted && box->selection < 0) {
        box->panel.accepted = 0;
        FEPANEL_Refresh(&box->panel);
    }
    // What outside tools read to follow the list's keys: the row marked as it changes.
    if (box->selection != was && plat::frontendtrace() > 0) {
        std::printf("front end: join row %d\n", int(box->selection));
        std::fflush(stdout);
    }
    return box->selection;
}

void FEDIALOG_DrawJoin(JoinGameBox *box) {
    if (!box || box->panel.closed) return;
    // What outside tools read to follow the list: the names it shows, as they change.
    if (plat::frontendtrace() > 0 && box->names) {
        static char traced[FEJOIN_GAMES][32] = {};
        static bool any = false;
        if (!any || std::memcmp(traced, box->names, sizeof traced)) {
            any = true;
            std::memcpy(traced, box->names, sizeof traced);
            std::printf("front end: games");
            for (const auto &name : traced)
                std::printf(" [%.31s]", name);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    FEDRAW_FillRect(box->x - 3, box->y - 3, 166, 96 + kLine, 0);
    for (int32_t row = 0, stripe = 0; row < 7; ++row, stripe ^= 1)
        FEDRAW_FillRect(box->x, box->y + kLine * row, 160, kLine,
                        stripe ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
    printCentred(box->x, 160, box->y + 3, "JOIN GAME", gFEInterfaceColours.highlight);
    for (int32_t i = 0; i < FEJOIN_GAMES && box->names; ++i)
        if (box->names[i][0])
            FETEXT_PrintColour(box->x + 5, box->y + 18 + kLine * i, box->names[i],
                               i == box->selection ? gFEInterfaceColours.highlight : kWhite);
    FEGROUP_Draw(&box->refreshGroup);
    FEGROUP_Draw(&box->panel.okCancel);
}

void FEDIALOG_CloseJoin(JoinGameBox *box) {
    if (box) FEPANEL_Close(&box->panel);
}

// ---- choose controller -------------------------------------------------------------------------

void FEDIALOG_OpenController(ControllerBox *box, int32_t x, int32_t y) {
    if (!box) return;
    std::memset(static_cast<void *>(box), 0, sizeof *box);
    box->x = x;
    box->y = y;
    box->chosen = -1;
    FEPANEL_Init(&box->panel, x, y, 170, 94, gFEInterfaceColours.frame, gFEInterfaceColours.frame2,
                 0);
    FEGROUP_Move(&box->panel.okCancel, 0, 94 - kLine);
}

void FEDIALOG_FillController(ControllerBox *box, int32_t team, int32_t player) {
    if (!box) return;
    const FEServices &services = FE_Services();
    for (int32_t d = 0; d < FECONTROLLER_DEVICES; ++d) {
        box->enabled[d] = services.deviceAvailable && services.deviceAvailable(d) ? 1 : 0;
        box->buttons[d] = box->enabled[d] && services.readDevice ? services.readDevice(d) : 0;
    }
    box->chosen = -1;
    // Each opening starts on OKAY, whatever the last one was closed with.
    FEGROUP_MoveFocus(&box->panel.okCancel, 0);
    char name[32] = {};
    ROSTER_GetPlayerName(team, player, name);
    for (char &c : name)
        c = char(std::toupper(uint8_t(c)));
    TEXT_FitName(box->player, name, 71);
    FEPANEL_Refresh(&box->panel);
}

int32_t FEDIALOG_UpdateController(ControllerBox *box, FEInput *input) {
    if (!box || box->panel.closed) return 1;
    const FEServices &services = FE_Services();
    for (int32_t d = 0; d < FECONTROLLER_DEVICES; ++d) {
        if (!box->enabled[d]) continue;
        box->buttons[d] = services.readDevice ? services.readDevice(d) : 0;
        if (box->buttons[d] & 8) box->chosen = d;
        if (box->buttons[d] & 4) box->chosen = -1;
    }
    // Left and Right belong to the devices here (read from each above), so they do not toggle
    // the OKAY/CANCEL pair as in other panels: the Left that chooses the keyboard would then
    // leave CANCEL focused and the Enter that follows would cancel. Left, a choice, takes the
    // focus to OKAY; Right, which only clears the choice, leaves it; Up, Down and Tab step it.
    ButtonGroup &pair = box->panel.okCancel;
    const int32_t word = FEPAD_GetButtons(input);
    int32_t focus = -1;
    if (word == FEBTN_LEFT) focus = 0;
    if (word == FEBTN_UP || word == FEBTN_DOWN || word == FEBTN_SELECT) focus = 1 - pair.focus;
    if (focus >= 0 && focus != pair.focus) {
        FEGROUP_MoveFocus(&pair, focus);
        FE_Sound(FESOUND_STEP);
        box->panel.redraw = 1;
    }
    if (word == FEBTN_LEFT || word == FEBTN_RIGHT || focus >= 0) FEPAD_SetButtons(input, 0);
    // A pointer resting on CANCEL would take the focus back each frame from the keys that moved
    // it: here the pointer takes the focus only as it moves (or presses).
    const int32_t pointerFocus = pair.pointerFocus;
    if (!FEPAD_PointerMoved(input)) pair.pointerFocus = 0;
    FEPANEL_Update(&box->panel, input);
    pair.pointerFocus = pointerFocus;
    if (!box->panel.closed) return 0;
    if (box->panel.accepted) {
        if (box->chosen < 0) {
            box->panel.accepted = 0;
            FEPANEL_Refresh(&box->panel);
            return 0;
        }
        for (PadRecord &pad : gMatch.pads)
            pad.controlKind = 2;
    }
    return 1;
}

int32_t FEDIALOG_ControllerPicture(int32_t layout, int32_t mode, int32_t remote) {
    int32_t row = remote ? 4 : (layout == 4 ? 2 : layout);
    if (row < 0 || row > 4) row = 0;
    return row * 5 + (mode >= 0 && mode < 5 ? mode : 0);
}

void FEDIALOG_SetControllerPictures(ControllerBox *box, const ShapeRef *pictures, int32_t count) {
    if (!box) return;
    box->pictures = pictures;
    box->pictureCount = pictures ? count : 0;
}

namespace {

// The devices stand in two rows of four cells under the player's name: the device's picture,
// and beside it its live lamps (the stick, then buttons 0x10, 0x20 and 0x40).
constexpr int32_t kCellWidth = 42, kCellHeight = 23, kCellsTop = 31;
constexpr uint32_t kLampOff = 0x2104, kLampOn = 0x07E0;

const shape *devicepicture(const ControllerBox *box, int32_t d) {
    if (!box->pictures) return nullptr;
    const PadRecord &pad = gMatch.pads[d];
    const int32_t i = FEDIALOG_ControllerPicture(
        pad.configuration, int32_t((pad.deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT), 0);
    return i < box->pictureCount ? box->pictures[i].s : nullptr;
}

} // namespace

void FEDIALOG_DrawController(ControllerBox *box) {
    if (!box || box->panel.closed) return;
    FEDRAW_FillRect(box->x - 3, box->y - 3, 176, 100 + kLine, 0);
    for (int32_t row = 0, stripe = 0; row < 7; ++row, stripe ^= 1)
        FEDRAW_FillRect(box->x, box->y + kLine * row, 170, kLine,
                        stripe ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
    printCentred(box->x, 170, box->y + 3, "CHOOSE CONTROLLER", gFEInterfaceColours.highlight);
    FETEXT_PrintColour(box->x + 5, box->y + 18, box->player, kWhite);
    for (int32_t d = 0; d < FECONTROLLER_DEVICES; ++d) {
        const int32_t cx = box->x + 1 + kCellWidth * (d % 4),
                      cy = box->y + kCellsTop + kCellHeight * (d / 4);
        FEDRAW_FillRect(cx, cy, kCellWidth - 2, kCellHeight - 2, 0);
        if (d == box->chosen)
            FEDRAW_FrameRect(cx, cy, cx + kCellWidth - 3, cy + kCellHeight - 3,
                             gFEInterfaceColours.highlight);
        const shape *picture = devicepicture(box, d);
        const char number[2] = {char('1' + d), 0};
        if (!box->enabled[d]) {
            // An absent device: its picture dimmed, or its number in grey.
            if (picture)
                FEDRAW_ShapeFaded(picture, cx + 2, cy + 2, 72);
            else
                FETEXT_PrintColour(cx + 16, cy + 6, number, kGrey);
            continue;
        }
        if (picture)
            FEDRAW_ShapeAlt(picture, cx + 2, cy + 2);
        else
            FETEXT_PrintColour(cx + 16, cy + 6, number,
                               d == box->chosen ? gFEInterfaceColours.highlight : kWhite);
        static const uint16_t kLamps[4] = {0x000F, 0x0010, 0x0020, 0x0040};
        for (int32_t k = 0; k < 4; ++k)
            FEDRAW_FillRect(cx + 36, cy + 2 + 5 * k, 3, 3,
                            box->buttons[d] & kLamps[k] ? kLampOn : kLampOff);
    }
    FEGROUP_Draw(&box->panel.okCancel);
}
