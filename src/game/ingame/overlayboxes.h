// The texts and tables the overlay boxes show, worked out from the game state apart from the
// drawing: the inning's ordinal and the line score's rows.
#pragma once

#include <cstddef>
#include <cstdint>

// "1ST", "2ND", "3RD", "4th", "11th", "21ST": the tens digit 1 always takes "th".
void OVERLAY_OrdinalText(char *out, size_t size, int32_t n);

// The pause menu's line score: nine innings ending at the current one (or the first nine),
// then runs, hits and errors. -1 where a side has not batted in that inning yet.
constexpr int kLineScoreColumns = 12;
struct OverlayLineScore {
    char labels[kLineScoreColumns][4];
    int32_t values[2][kLineScoreColumns]; // side 0 the home team
};
// Filled when the pause menu opens.
void OVERLAY_PrepareLineScore();
const OverlayLineScore &OVERLAY_LineScore();

// ---- the boxes over the view (640 x 480 layout, scaled) ----

// The framed text box centred on the screen at two thirds of its height.
void OVERLAY_FlashText(const char *text);
// "%03d ft": the ball's ground distance from home plate (not in the home run derby).
void OVERLAY_DrawDistance(int32_t state);
// Top left: the half and inning, both clubs' runs, the count and the outs.
void OVERLAY_DrawScoreBox();
// Bottom right: the wind's speed and an arrow turned by the camera (practice box first in the
// practice modes); only while the wind option is on and no batter box hides it.
void OVERLAY_DrawWind();
void OVERLAY_DrawPractice();
// The practice's strike zone outline, while the game shows it: the zone's front face in the
// camera's view, yellow while the ball is inside the zone, else white.
void OVERLAY_DrawStrikeZone();
// A point of the ground turned by 45 degrees (a, b) turned back: x = (a - b) x 0.7071 and
// z = (a + b) x 0.7071, rounded to nearest.
int32_t OVERLAY_Rotate45Minus(int32_t a, int32_t b);
int32_t OVERLAY_Rotate45Plus(int32_t a, int32_t b);
void OVERLAY_DrawPitchSpeed(int32_t speed, int32_t state);
void OVERLAY_DrawHitDistance();
void OVERLAY_DrawSubstitution(int32_t state);
void OVERLAY_DrawInjury(int32_t state);
void OVERLAY_DrawStartingLineups();
// The pause menu's line score (from OVERLAY_PrepareLineScore's rows), normal games only.
void OVERLAY_DrawLineScore();

// The position a side's roster slot plays now ("PH" for a pitcher batting without the
// pitcher's place), "-" off the field.
void OVERLAY_PositionText(char *out, size_t size, int32_t side, int32_t rosterSlot);
// Position abbreviations by code 0..10 ("C" .. "DH", "PH"); "-" outside.
const char *LINEUPPG_PositionText(int32_t code);
// The club's code through the overlay hooks ("" without).
const char *OVERLAY_TeamCode(int32_t side);
// A side's roster slot's name, fitted to width pixels.
void OVERLAY_FitName(char *out, size_t size, int32_t side, int32_t rosterSlot, int32_t width);
// The order position's figure of a side (slots 1 and 9 exchanged under the designated hitter).
int32_t OVERLAY_LineupSlot(int32_t side, int32_t orderPosition);
