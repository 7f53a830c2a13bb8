// The boxes that show a human player which button does what before a pitch: the batting side's
// and the fielding side's strategy menus (shown while their buttons are held) and the pitch
// selection box (the pitcher's pitch types with the buttons that throw them).
//
// Main thread only.
#pragma once

#include <cstdint>

void OVERLAY_DrawOffenseMenu();
void OVERLAY_DrawDefenseMenu();
void OVERLAY_DrawPitchSelect();

// The menu a held-button word opens, -1 none: the batting side's (every bit of a mask held)
// and the fielding side's (any bit; menus 2 and 3 only for controller kind 3).
int32_t OVERLAY_OffenseMenuFor(uint16_t held);
int32_t OVERLAY_DefenseMenuFor(uint16_t held, int32_t controllerKind);
// A menu's entries, null-ended (up to 16).
const char *const *OVERLAY_OffenseMenu(int32_t menu);
const char *const *OVERLAY_DefenseMenu(int32_t menu);

// The pitch types the selection box shows, in column order: the pitcher's types (throws[t]
// nonzero), at most four, from the page offset when he has more than four, wrapping past the
// last type. Answers the count.
int32_t OVERLAY_PitchColumns(const uint8_t throws[9], int32_t pageOffset, int32_t out[4]);
extern const char *const kPitchAbbreviations[9];
// The button label of pitch type t for a control layout, mirrored or not. A left-handed
// pitcher's curve (6) and screwball (7) take each other's buttons, and so their labels.
const char *OVERLAY_PitchButtonLabel(int32_t layout, bool mirrored, int32_t type,
                                     bool lefty = false);
