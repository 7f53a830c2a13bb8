// The front end's player figure: the model that turns beside the create-player form and shows
// each choice at once. The setters take the form's value indexes (skin tone 0 light, 1 dark,
// 2 medium; hair 0 bald .. 5 black; facial hair 0 beard .. 4 none; glove colours 0..2).
//
// This body keeps every choice and draws the part pictures flat, one above the other, in the
// figure window; the turning 3D figure takes its place. Main thread only.
#pragma once

#include <cstdint>

struct shape;

// The figure's part pictures, in the order of their tags ("head", "helm", ... "hand").
constexpr int32_t FEMODEL_PARTS = 31;
// "head" is a sheet of heads, cells of this size: six columns by hair colour, fifteen rows by
// skin tone (five rows each) and facial hair.
constexpr int32_t FEMODEL_HEADCELL = 32;

enum : int32_t {
    FEMODEL_POSEIDLE = 0,
    FEMODEL_POSEBATTING = 1,
    FEMODEL_POSETHROWCLOSE = 2,
    FEMODEL_POSETHROWWIDE = 3,
};

// Every choice the figure shows, for the screens' tests.
struct FEModelLooks {
    int32_t loaded;
    int32_t turn;
    int32_t number;
    char name[24];
    int32_t weight, height;
    int32_t position, throws, bats;
    int32_t batGlove, fieldGlove;
    int32_t skinTone, hairColour, facialHair;
    int32_t pose;
    int32_t ticks; // animation time stepped
};
const FEModelLooks &FEMODEL_Looks();

void FEMODEL_Load();
void FEMODEL_LoadParts(const shape *const parts[FEMODEL_PARTS]);
void FEMODEL_Free();
void FEMODEL_Step(int32_t ticks);
// Draws the figure with its top-left corner at (x, y), display pixels, into the current window.
void FEMODEL_Draw(int32_t x, int32_t y);
void FEMODEL_SetTurn(int32_t angle);
void FEMODEL_SetNumber(int32_t number);
void FEMODEL_SetName(const char *surname);
void FEMODEL_SetBuild(int32_t weight, int32_t height);
void FEMODEL_SetPosition(int32_t code);
void FEMODEL_SetThrows(int32_t hand);
void FEMODEL_SetBats(int32_t side);
void FEMODEL_SetBatGlove(int32_t colour);
void FEMODEL_SetFieldGlove(int32_t colour);
void FEMODEL_SetSkinTone(int32_t tone);
void FEMODEL_SetHairColour(int32_t colour);
void FEMODEL_SetFacialHair(int32_t kind);
void FEMODEL_PoseIdle();
void FEMODEL_PoseBatting();
void FEMODEL_PoseThrowClose();
void FEMODEL_PoseThrowWide();
