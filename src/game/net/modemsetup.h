// Modem set-up, screen slot 11: a two-machine game over a serial cable or a modem. The player
// picks a modem model from the list (its initialisation string is copied into an editable field;
// the first row, the null modem, means a cable), types the phone number, sets the port, the line
// speed, a call-waiting code and the phone type, and then dials ("DIAL") or waits for the call
// ("WAIT") from the menu. Once the link is up the network list follows (network set-up, then
// choose controller).
//
// The rules (the list's view, what an open needs and what it is given, the admitted dialling
// characters) are plain functions the tests call directly; the screen owns the drawing and the
// boxes.
#pragma once

#include <cstdint>

constexpr int32_t MODEM_SHOWN = 5;
constexpr int32_t MODEM_OPTIONS = 4; // port, speed, call waiting, phone type
constexpr int32_t MODEM_TEXT = 30;

// Kept for the whole run.
struct ModemSettings {
    char init[MODEM_TEXT] = {};
    char number[MODEM_TEXT] = {};
    uint32_t options[MODEM_OPTIONS] = {0, 0, 0, 0};
    int32_t selected = -1; // the model row, -1 none chosen yet
};
extern ModemSettings gModemSettings;

// Each option's count of values and its value's text.
int32_t MODEM_OptionCount(int32_t option);
const char *MODEM_OptionText(int32_t option, uint32_t value);
// The list's first row on entry for the kept selection.
int32_t MODEM_TopRow(int32_t selected, int32_t rows);
// The first row that keeps row in view.
int32_t MODEM_KeepInView(int32_t top, int32_t row);
// Chooses a model row: the selection and its initialisation string.
void MODEM_Select(ModemSettings *s, int32_t row);
// Removes every character that is no dialling character (digits, "*#,W@!PT", space, "-()").
void MODEM_FilterNumber(char *number);

// What an open is given: the cable on port 0 at speed code 11 for the null modem; the modem
// link with the chosen port, speed code, prefix and number (an empty number when waiting) and
// the phone type's tone flag; nothing when the model is missing, its string is empty, or a dial
// has no number.
enum : int32_t { MODEM_OPENNONE = 0, MODEM_OPENMODEM = 1, MODEM_OPENSERIAL = 2 };
struct ModemPlan {
    int32_t kind = MODEM_OPENNONE;
    int32_t originate = 0;
    int32_t port = 0;
    int32_t speed = 0;
    const char *prefix = "";
    const char *number = "";
    int32_t tone = 1;
};
ModemPlan MODEM_Plan(const ModemSettings &s, int32_t dial);

// The controllers' input flag and input tables live above the game link: the program installs
// them.
struct ModemHooks {
    void (*setInputFlag)(int32_t flag);
    void (*resetInputTables)();
};
void MODEM_SetHooks(const ModemHooks &hooks);
void MODEM_Screen(int32_t slot);
