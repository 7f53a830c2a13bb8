// The field's landmarks, the geometry queries the play code shares, and the umpires' calls.
//
// The landmark table (36 points in the in-game state block) is filled once a game by
// FIELD_InitGeometry and partly rewritten by the defensive alignment (entries 2-5) and the
// pitching flow (entry 32). Every landmark lies on the ground.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;

// Landmark entries.
enum : int {
    LM_SPOTS = 0,   // 0..8: each fielding slot's default spot
    LM_TENTH = 9,   // the tenth slot's spot
    LM_DUGOUT = 10, // 10, 11: the dugouts of side 0 (third-base side) and side 1
    LM_WALKUP = 12, // 12, 13: walk-up points by hand at 160 units; 14, 15 at 240
    LM_WALKUPFAR = 14,
    LM_BOX = 16,       // 16, 17: the batter's boxes by hand
    LM_BASES = 18,     // 18..22: home, first, second, third, home again
    LM_OVERRUN = 23,   // 23..27: each base moved 96 units outward
    LM_UMPIRES = 28,   // 28..31: plate, first-base, second-base, third-base umpire
    LM_PITCHLAND = 32, // the pitcher's landing point, written before each pitch
    LM_COVER = 32,     // 33..35: covering spots of first, second, third (indexed by base)
    kLandmarks = 36,
};

// Fills entries 0..31 and 33..35; entry 32 is left alone.
void FIELD_InitGeometry();
// The point of a base 0..4 (home, first, second, third, home again) in the landmark table.
const FieldPoint &FIELD_BasePoint(int base);
// Heading from one point to another in 1024ths of a turn (0 along +z, growing toward -x).
int32_t FIELD_HeadingTo(const FieldPoint &from, const FieldPoint &to);
// The first of bases 1, 2, 3, 4 whose point lies within 40 units of the figure in both x and
// z; 15 for none or a null figure. Home is reported as 4, never 0.
int32_t FIELD_BaseAt(const FigureHead *figure);
// The same square test for one base 0..4; false for any other number.
bool FIELD_OnBase(const FigureHead *figure, int32_t base);
// The fielding side's fielder nearest to the point (2D length), skipping pad-controlled ones
// when asked; the fielding side's slot 0 when none is nearer than 15,984.
FieldPlayer *PLAY_NearestFielder(const FieldPoint &point, int32_t skipPadControlled);
// out += vector turned about the vertical by the 10-bit angle (x negated first when
// mirrored), plus the ground height at out.
void PLAY_RotateAdd(FieldPoint &out, const FieldPoint &vector, int32_t angle, int32_t mirror);

void PLAY_ResetUmpires();
void PLAY_PlateUmpireSet();
void PLAY_PlateUmpireRelease();
// The umpire at a base (4 is home) signals safe or out when the ball is near enough.
void UMP_BaseCall(FieldPlayer *runner, int32_t base, int32_t safe);
void UMP_OutStep(FigureHead *umpire);
void UMP_SafeStep(FigureHead *umpire);
// "Out" for a retired runner, once.
void PLAY_ShowOut(FieldPlayer *runner);
