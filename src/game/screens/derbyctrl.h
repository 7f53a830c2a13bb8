// The derby's controller assignment (slot 23): each entrant of the derby set-up gets the input
// device that will bat for him. One device may bat for several entrants; every entrant needs
// one before the derby can start, and a device unplugged is taken from its entrants at the next
// redraw. The rules work on plain state; the screen feeds them each device's own button word.
#pragma once

#include "game/screens/derbysetup.h"

#include <cstdint>

constexpr int32_t DERBYCTRL_DEVICES = 8;

enum DerbyCtrlResult : int32_t { DERBYCTRL_NONE = 0, DERBYCTRL_CONFIRM = 1, DERBYCTRL_BACK = 2 };

struct DerbyCtrlState {
    int32_t controller[DERBY_ENTRANTS] = {-1, -1, -1, -1, -1}; // -1 none
    int32_t cursor = 0;
    int32_t present[DERBYCTRL_DEVICES] = {};
    int32_t lastSound = 0;
    int32_t redraw = 1;
};

// Row colours (16-bit pixels) by the entrant's controller.
extern const uint16_t DERBYCTRL_ROWCOLOURS[DERBYCTRL_DEVICES];

// Entry: no entrant has a controller, the cursor on the first present entrant (0 when none).
void DERBYCTRL_Enter(DerbyCtrlState *s, const DerbyEntryList &entries);
// Device c's own word: 64 gives or takes, 8 gives, 4 takes its own, 2048 gives when none and
// moves on to the next entrant.
void DERBYCTRL_DeviceWord(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t device,
                          int32_t word);
// The screen's word: up and down between present entrants, confirm, back.
int32_t DERBYCTRL_Button(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t word);
// A click on entrant row `row` (device 0's pointer): its own row acts as 64, another present
// entrant's takes the cursor.
void DERBYCTRL_ClickRow(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t row);
// Before a redraw: a device not present is taken from its entrants.
void DERBYCTRL_DropAbsent(DerbyCtrlState *s);
// Leaving: bytes 12..16 cleared, then (unless backwards) each entrant's controller written;
// the derby tables of the game take the five bytes.
void DERBYCTRL_Leave(const DerbyCtrlState &s, DerbyEntryList *entries, bool backwards);

void DERBYCTRL_Screen(int32_t slot);
