// The stat boxes over the view: who bats and pitches and how the game stands. The batter box
// (today's line and season figures), the pitcher box (batter against pitcher, the stamina bar),
// the home run derby box, the due-up box with its inning box, and the runner diagram.
//
// Main thread only.
#pragma once

#include <cstdint>

void OVERLAY_DrawBatterBox();
void OVERLAY_DrawPitcherBox();
void OVERLAY_DrawDerbyBox();
void OVERLAY_DrawInningBox(int32_t x, int32_t y, int32_t width);
void OVERLAY_DrawDueUpBox();
void OVERLAY_DrawRunnerDiagram();

// The derby box's four values for the batter up: home runs, outs, the average and the longest
// home run's distance ("%d ft", "-" without one).
void OVERLAY_DerbyValues(char out[4][24]);
// The stamina bar's filled length: energy kept within 1..full (full = 32 x class + 31).
int32_t OVERLAY_StaminaFill(int32_t barWidth, int32_t energy, int32_t staminaClass);
// The marker art of a runner: hollow (35) or, within 48 units of a base, solid (41); one up
// and past the controller mode with a pad (mode -1 none).
int32_t OVERLAY_RunnerMarker(bool nearBase, int32_t mode);
// The due-up box's order positions' fielding slots for a side, wrapping past the ninth.
void OVERLAY_DueUpSlots(int32_t side, int32_t out[3]);
