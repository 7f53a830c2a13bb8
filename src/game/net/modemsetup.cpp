/*
 * Lets the player pick a modem, its line options, the init string and the phone number, then opens
 * a link by dialling or waiting. All choices live in gModemSettings, which the screen edits and
 * MODEM_Plan turns into the arguments of the open call. The screen is one loop whose text state
 * decides who gets the input: a text field, the waiting box or the screen itself. A link that
 * comes up switches to the network screen list; a failed one is closed and reported in a dialog.
 */
#include "game/net/modemsetup.h"

#include "game/net/netlink.h"

#include <algorithm>
#include <cstring>

ModemSettings gModemSettings;

namespace {

const char *const kPorts[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
const char *const kSpeeds[3] = {"9600", "19200", "57600"};
// Runs parallel to kSpeeds, so option value 1 shows 19200 and opens with code 11. The two tables
// and the count in kCounts must change together.
constexpr int32_t kSpeedCodes[3] = {9, 11, 13};
const char *const kWaiting[4] = {"NONE", "70*", "71*", "70#"};
// Same order as kWaiting, but entry 0 is empty, so that NONE is shown and nothing is put before
// the number.
const char *const kPrefixes[4] = {"", "70*", "71*", "70#"};
const char *const kPhones[2] = {"TONE", "PULSE"};
constexpr int32_t kCounts[MODEM_OPTIONS] = {8, 3, 4, 2};
constexpr int32_t kSerialPort = 0, kSerialSpeed = 11;

// A value out of range falls back to entry 0, not to the nearest one: speed value 3 reads as 9600.
// The option itself is not checked and must be 0 to 3.
uint32_t clampoption(int32_t option, uint32_t value) {
    return value < uint32_t(kCounts[option]) ? value : 0;
}

} // namespace

int32_t MODEM_OptionCount(int32_t option) {
    return option >= 0 && option < MODEM_OPTIONS ? kCounts[option] : 0;
}

const char *MODEM_OptionText(int32_t option, uint32_t value) {
    switch (option) {
    case 0: return kPorts[clampoption(0, value)];
    case 1: return kSpeeds[clampoption(1, value)];
    case 2: return kWaiting[clampoption(2, value)];
    case 3: return kPhones[clampoption(3, value)];
    default: return "";
    }
}

// Puts the selected row at the top unless that would leave blank rows at the end. With five rows
// more than fit, row 3 gives top 3 and row 20 gives top 5; a list that fits whole stays at 0.
int32_t MODEM_TopRow(int32_t selected, int32_t rows) {
    return selected > 0 ? std::min(selected, std::max(rows - MODEM_SHOWN, 0)) : 0;
}

// Scrolls by the least needed: a row above the view becomes its first line, a row below it becomes
// its last, and a row already in view moves nothing.
int32_t MODEM_KeepInView(int32_t top, int32_t row) {
    if (row < top) return row;
    if (row > top + MODEM_SHOWN - 1) return row - (MODEM_SHOWN - 1);
    return top;
}

// Choosing a modem replaces the init string with that modem's own, so text typed there before is
// lost. A row outside the list changes nothing.
void MODEM_Select(ModemSettings *s, int32_t row) {
    if (row < 0 || row >= NET_ModemCount()) return;
    s->selected = row;
    std::strncpy(s->init, NET_ModemEntry(row).init, MODEM_TEXT - 1);
    // strncpy writes no terminator when the source fills the whole length.
    s->init[MODEM_TEXT - 1] = 0;
}

// Packs the kept characters towards the front of the same buffer. The write position never passes
// the read position, so no second buffer is needed. Lower-case letters are dropped: "555w12"
// becomes "55512".
void MODEM_FilterNumber(char *number) {
    static const char kDialling[] = "0123456789*#,W@!PT -()";
    char *out = number;
    for (const char *in = number; *in; ++in)
        if (std::strchr(kDialling, *in)) *out++ = *in;
    *out = 0;
}

// Row 0 needs neither init string nor number. Other rows need an init string, and a number too
// when dialling. When something is lacking, the plan goes back with its kind as ModemPlan sets it
// up, and the caller opens a link only for the two kinds set here.
ModemPlan MODEM_Plan(const ModemSettings &s, int32_t dial) {
    ModemPlan p;
    p.originate = dial ? 1 : 0;
    if (s.selected == 0) {
        // The null modem: a cable, whatever port and speed are shown.
        p.kind = MODEM_OPENSERIAL;
        p.port = kSerialPort;
        p.speed = kSerialSpeed;
        return p;
    }
    if (s.selected < 0 || !s.init[0] || (dial && !s.number[0])) return p;
    p.kind = MODEM_OPENMODEM;
    p.port = int32_t(clampoption(0, s.options[0]));
    p.speed = kSpeedCodes[clampoption(1, s.options[1])];
    p.prefix = kPrefixes[clampoption(2, s.options[2])];
    p.number = dial ? s.number : "";
    // Option value 0 is TONE, so the flag is the reverse of the stored value.
    p.tone = clampoption(3, s.options[3]) == 0 ? 1 : 0;
    return p;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 35;
constexpr uint32_t kWhite = 0xFFFF;
constexpr int32_t kMenuWait = 94, kMenuDial = 95;
enum : int32_t { kBoxWaiting = 13, kBoxDialFailed = 26, kBoxTimeout = 27 };
// What the loop is busy with. Any state but kTextNone keeps the arrows, clicks and menu commands
// of the screen from being handled.
enum : int32_t { kTextNone = 0, kTextInit = 1, kTextNumber = 2, kTextWaiting = 4 };

// Starts with no hooks set, so each one is tested before it is called.
ModemHooks gHooks{};

// Paints everything but the contents of the two text fields, and only when something has changed.
// The option cells and modem rows use the same coordinates as the click tests in MODEM_Screen, so
// both places must move together.
void draw(int32_t top, int32_t text) {
    const FEColourTriplet &c = gFEScreenColours;
    FEMENU_BeginDraw();
    FEDRAW_FillRect(19, 63, 132, 99, 0);
    FEDRAW_FillRect(172, 102, 118, 51, 0);
    FETEXT_SelectCommonFont(1);
    FEDRAW_FillRect(170, 90, 127, 78, 0);
    static const char *const kLabels[MODEM_OPTIONS] = {"COM PORT", "BAUD RATE", "CALL WAITING",
                                                       "PHONE TYPE"};
    for (int32_t r = 0; r < MODEM_OPTIONS; ++r) {
        const int32_t y = 95 + 18 * r;
        const uint32_t cell = r % 2 ? c.background : c.foreground;
        FEDRAW_FillRect(175, y, 63, 14, cell);
        FEDRAW_FillRect(242, y, 49, 14, cell);
        FETEXT_PrintColour(176, y + 1, kLabels[r], kWhite);
        FETEXT_PrintColour(243, y + 1, MODEM_OptionText(r, gModemSettings.options[r]), kWhite);
    }
    FEDRAW_FillRect(18, 62, 134, 105, 0);
    FEDRAW_FillRect(23, 67, 124, 20, c.background);
    FETEXT_PrintColour(23 + (124 - FETEXT_Width("SELECT MODEM")) / 2, 75, "SELECT MODEM", kWhite);
    for (int32_t k = 0; k < MODEM_SHOWN && top + k < NET_ModemCount(); ++k) {
        const int32_t row = top + k, y = 89 + 14 * k;
        const bool selected = row == gModemSettings.selected;
        // The stripes follow the row number in the list, not the line on screen, so a row keeps
        // its colour while the list scrolls.
        FEDRAW_FillRect(23, y, 113, 14,
                        selected  ? c.highlight
                        : row % 2 ? c.background
                                  : c.foreground);
        FETEXT_PrintColour(24, y + 1, NET_ModemEntry(row).name, selected ? 0 : kWhite);
    }
    FETEXT_PrintColour(206, 52, "PHONE NUMBER", text == kTextNumber ? c.highlight : kWhite);
    const char *label = "INIT STRING";
    FETEXT_PrintColour(160 - FETEXT_Width(label) / 2, 184 - 8, label,
                       text == kTextInit ? c.highlight : kWhite);
    // Black backing for the two fields, two pixels larger on each side than the boxes drawfields
    // paints over it. This is why draw must come first.
    FEDRAW_FillRect(170, 65, 132, 22, 0);
    FEDRAW_FillRect(19, 182, 282, 17, 0);
    FEMENU_EndDraw();
}

// Runs on every pass of the loop, so typed characters show without a full redraw.
void drawfields(int32_t text) {
    const FEColourTriplet &c = gFEScreenColours;
    FEMENU_BeginDraw();
    FEDRAW_FillRect(172, 67, 128, 18, c.background);
    const char *number = gModemSettings.number;
    FETEXT_PrintColour(172 + (128 - FETEXT_Width(number)) / 2, 69, number,
                       text == kTextNumber ? c.highlight : kWhite);
    FEDRAW_FillRect(21, 184, 278, 13, c.background);
    FETEXT_PrintColour(22, 185, gModemSettings.init, text == kTextInit ? c.highlight : kWhite);
    FEMENU_EndDraw();
}

} // namespace

void MODEM_SetHooks(const ModemHooks &hooks) {
    gHooks = hooks;
}

void MODEM_Screen(int32_t) {
    FEART_OpenScreenArchive(kArchive);
    // The small common font the screen draws in, with the screen's own spacing words.
    FETEXT_SetFont(gFEFonts[1], 832, 330);
    FESCREEN_Enter(FEART_ScreenArchive());
    gFEModemEntered = 1;
    TextEntryBox initBox, numberBox;
    FEDIALOG_OpenNameEntry(&initBox, 21, 184, 180);
    FEDIALOG_OpenNameEntry(&numberBox, 172, 67, 110);
    const int32_t rows = NET_ModemCount();
    int32_t top = MODEM_TopRow(gModemSettings.selected, rows);
    Slider slider;
    FESLIDER_Build(&slider, 138, 99, 43, rows - 1, 0, 0, 1, 0);
    if (gModemSettings.selected >= 0) FESLIDER_SetPos(&slider, gModemSettings.selected);
    FEWIDGET_Enable(&slider);
    // The strip's labels in the network set-up's light colour: the dark green they had did not
    // read on the strip's dark blue.
    FEMENU_Setup(FESLOT_MODEM, 0x8F7C);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FEPAD_Accelerate(input, 0);

    // An exitCounter of -1 means the screen is not leaving; setting it to FE_EXITSTEPS starts the
    // way out. The role is 1 for dialling and 0 for waiting.
    int32_t done = 0, exitCounter = -1, result = 0, text = kTextNone, role = 0, waitShown = 0;
    int32_t openingPress = 0;
    bool redraw = true;
    // The one way to change the modem from slider, buttons or mouse, so that settings, scroll
    // position and slider stay in step.
    auto select = [&](int32_t row) {
        MODEM_Select(&gModemSettings, row);
        top = MODEM_KeepInView(top, row);
        FESLIDER_SetPos(&slider, row);
        redraw = true;
    };
    while (!done) {
        bool flush = false;
        if (text == kTextInit || text == kTextNumber) {
            TextEntryBox &box = text == kTextInit ? initBox : numberBox;
            const int32_t closed = FEDIALOG_UpdateNameEntry(&box, input);
            // Filtering on every pass removes a character that cannot be dialled as soon as it is
            // typed.
            if (text == kTextNumber) MODEM_FilterNumber(gModemSettings.number);
            // A button held on clicks again after a while: the press that opened the field
            // does not also end it.
            int32_t buttons = 0, x = 0, y = 0;
            getmouse(&buttons, &x, &y);
            if (!(buttons & 1)) openingPress = 0;
            if (closed || (FEPAD_ClickPending(input) && !openingPress)) {
                // An entry that was ended by a click is still open here, so its panel is closed
                // and the keyboard given back by hand.
                if (!box.closed) {
                    // A click ends the entry; the text typed so far stays.
                    box.closed = 1;
                    FEPANEL_Close(&box.panel);
                    FE_Services().keyboardOn();
                }
                text = kTextNone;
                redraw = true;
                // The flush waits until after the next FEPAD_Read, so the press that ended the
                // entry is not also taken as a choice on the screen.
                flush = true;
            }
        } else if (text == kTextWaiting) {
            // The first pass leaves the box open so that it gets drawn; the second closes it, and
            // its selection then starts the connection below. Without that delay the blocking open
            // could begin before the player sees the box.
            if (waitShown++) {
                gFEDialog.panel.closed = 1;
                gFEDialog.panel.keepDrawn = 1;
            }
        }
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        if (flush) FEPAD_FlushPending(input);
        if (FEMENU_TakeSelection()) {
            FEPAD_FlushPending(input);
            if (FEMENU_GetChoice2() == kBoxWaiting) {
                // Making the connection (the open blocks until it is up, fails or Escape).
                if (gHooks.setInputFlag) gHooks.setInputFlag(role);
                text = kTextNone;
                const ModemPlan plan = MODEM_Plan(gModemSettings, role);
                int32_t opened = 0;
                if (plan.kind == MODEM_OPENMODEM)
                    opened =
                        NET_OpenModemLink(plan.originate, plan.port, plan.speed,
                                          gModemSettings.init, plan.prefix, plan.number, plan.tone);
                else if (plan.kind == MODEM_OPENSERIAL)
                    opened = NET_OpenSerialLink(uint32_t(role), plan.port, plan.speed);
                if (opened) {
                    gGameOptions.networkLink = 1;
                    if (gHooks.resetInputTables) gHooks.resetInputTables();
                    redraw = true;
                }
                // On success the network screens take over from their first entry. Otherwise the
                // link is closed and the flag cleared before the dialog opens, so the game does
                // not go on as if linked.
                if (!NET_LinkFailed() && gGameOptions.networkLink) {
                    gScreenList = FELIST_NETWORK;
                    gScreenListIndex = 0;
                    FESCREEN_Next();
                    exitCounter = FE_EXITSTEPS;
                } else {
                    NET_Close();
                    gGameOptions.networkLink = 0;
                    FEMENU_OpenDialog(role ? kBoxDialFailed : kBoxTimeout);
                }
            }
        }
        FEMENU_Update(input, &result, &exitCounter);
        // The screen takes input only when no dialog or menu is busy, no field is open and it is
        // not already leaving.
        if (!FEMENU_IsBusy() && text == kTextNone && exitCounter == -1 && !done) {
            int32_t value = 0;
            if (FESLIDER_Update(&slider, input, &value)) select(value);
            const int32_t word = FEPAD_GetButtons(input);
            switch (word) {
            case FEBTN_UP:
            case FEBTN_DOWN: {
                // With no modem selected (-1) the step starts from row 0, so down picks row 1 and
                // up picks row 0. The ends do not wrap.
                const int32_t from = gModemSettings.selected < 0 ? 0 : gModemSettings.selected;
                const int32_t row = std::clamp(from + (word == FEBTN_UP ? -1 : 1), 0, rows - 1);
                select(row);
                if (slider.hasArrows)
                    FEBUTTON_SetHighlight(&slider.arrows[word == FEBTN_UP ? 0 : 1], 2);
                FE_Sound(FESOUND_VSTEP);
                break;
            }
            case FEBTN_SELECT: FE_Sound(FESOUND_STEP); break;
            case FEBTN_ACCEPT:
            case FEBTN_ACCEPT2:
            case FEBTN_BACK:
                if (FESCREEN_Prev()) {
                    exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                }
                break;
            default: break;
            }
            if (FEPAD_ClickPending(input)) {
                for (int32_t r = 0; r < MODEM_OPTIONS; ++r)
                    if (FEPAD_PressInRect(input, 242, 95 + 18 * r, 49, 14)) {
                        // Each press steps to the next value and wraps: with eight ports, value 7
                        // goes back to 0.
                        gModemSettings.options[r] =
                            (gModemSettings.options[r] + 1) % uint32_t(MODEM_OptionCount(r));
                        redraw = true;
                    }
                for (int32_t k = 0; k < MODEM_SHOWN; ++k)
                    if (top + k < rows && FEPAD_ClickInRect(input, 23, 89 + 14 * k, 113, 14))
                        select(top + k);
                if (FEPAD_ClickInRect(input, 172, 67, 128, 18)) {
                    FEPAD_ClearClick(input);
                    FEDIALOG_ShowNameEntry(&numberBox, nullptr, gModemSettings.number);
                    text = kTextNumber;
                    // Marks the button as still down from this click; the entry code clears it
                    // once the button is let go, and only then can a click close the field.
                    openingPress = 1;
                    redraw = true;
                } else if (FEPAD_ClickInRect(input, 21, 184, 278, 13)) {
                    FEPAD_ClearClick(input);
                    FEDIALOG_ShowNameEntry(&initBox, nullptr, gModemSettings.init);
                    text = kTextInit;
                    openingPress = 1;
                    redraw = true;
                }
            }
            const int32_t command = FEMENU_PendingCommand();
            if (command == kMenuDial || command == kMenuWait) {
                FEMENU_ClearActive();
                FEMENU_OpenDialog(kBoxWaiting);
                text = kTextWaiting;
                waitShown = 0;
                // The role is kept here because the connection is made some passes later, when the
                // waiting box closes.
                role = command == kMenuDial ? 1 : 0;
                NET_ResetState();
            }
            if (word) redraw = true;
        }
        if (redraw) {
            draw(top, text);
            // For a watcher outside: the row now lit (-1 for none), at every drawing.
            if (plat::frontendtrace() > 0) {
                std::printf("front end: modem row %d\n", int(gModemSettings.selected));
                std::fflush(stdout);
            }
        }
        redraw = false;
        drawfields(text);
        FESCREEN_BeginFrame(input);
        FESLIDER_Draw(&slider);
        FESCREEN_EndFrame(input);
        // Waits a tick on each pass, which paces the loop.
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
