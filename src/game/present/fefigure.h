// The front end's player figure: the turning 3D model beside the create-player form, dressed
// as the form's choices say and switched between four poses.
//
// Its data: FEMot.mot (data folder; four sequences and four models: 0 the catcher's body, 1 the
// batter's, 2 the bat, 3 the fielder's), the two lettering fonts ynum.ffn and yname.ffn and
// the head parts head.psh from the create-player screen's archive, and the 31 part pictures
// the screen hands over (femdl.psh, tags in FEMODEL_PARTTAGS order). A missing file or picture
// is reported, as every front-end art file is; the figure then keeps its choices and is not
// drawn.
//
// Looks: the five jerseys are 8-bit pictures of at least 164 x 76 whose back (the 44 x 52
// patch at (120, 24)) carries the number and the name; the head is a 64 x 55 picture built
// from the skin, hair, facial hair and the cap's or helmet's brim. The setters take the form's
// value indexes (skin 0 light, 1 dark, 2 medium; hair 0 bald .. 5; facial hair 0 full beard ..
// 4 none; hands 0 right, 1 left; batting side 2 both).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/present/motion.h"

struct shape;

constexpr int32_t FEMODEL_PARTS = 31;
extern const char *const FEMODEL_PARTTAGS[FEMODEL_PARTS];

enum : int32_t {
    FEMODEL_POSEIDLE = 0,
    FEMODEL_POSEBATTING = 1,
    FEMODEL_POSETHROWWIDE = 2,
    FEMODEL_POSETHROWCLOSE = 3,
};
// Layout modes: the body record drawn and the pictures it wears.
enum : int32_t {
    FEMODEL_LAYOUTALT = 0, // the catcher's body and gear
    FEMODEL_LAYOUTBAT = 1,
    FEMODEL_LAYOUTNORMAL = 3,
};
// Body-part slots (the models' material numbers).
enum : int32_t {
    FEPART_HEAD,
    FEPART_JERSEY,
    FEPART_HAND1,
    FEPART_ARMS,
    FEPART_HAND2,
    FEPART_LEGS,
    FEPART_SHOES,
    FEPART_HIPS,
    FEPART_CAP,
    FEPART_BAT,
    FEPART_SLOTS
};
// Part picture indexes used by name.
enum : int32_t {
    FETEX_SJER = 7,
    FETEX_FJER = 8,
    FETEX_CJER = 9,
    FETEX_F2JE = 10,
    FETEX_C2JE = 11,
};

constexpr int32_t FEMODEL_PATCHW = 44, FEMODEL_PATCHH = 52;
constexpr int32_t FEMODEL_PATCHX = 120, FEMODEL_PATCHY = 24;
constexpr int32_t FEMODEL_NAMESIZE = 50; // 49 characters and the NUL
constexpr int32_t FEMODEL_NAMEFIT = 45;  // a name this wide or wider is not lettered
constexpr int32_t FEMODEL_HEADW = 64, FEMODEL_HEADH = 55;
constexpr uint32_t FEMODEL_ONE = 0x10000; // 1.0 in 16.16

// Camera words: x, y, z, three angles and two field-of-view half-angles (65,536 a turn).
struct FECamera {
    int32_t w[8];
};
extern const FECamera FEMODEL_STANDARDCAMERA;

struct FEModelDef {
    int32_t loaded; // the motion file and fonts are in
    void *motionImage;
    MotionFile motion;
    const uint8_t *numberFont, *nameFont;
    size_t numberFontSize, nameFontSize;
    const void *headBank;

    const shape *bodyTexture[FEPART_SLOTS];
    shape *parts[FEMODEL_PARTS]; // at the display depth; 7..11 the lettered jerseys
    const shape *jerseys[5];     // the given jerseys 7..11, 8-bit
    shape *head;

    // Animation.
    int32_t sequence, previousSequence, frame, previousFrame;
    uint32_t position; // 16.16 frames
    int32_t loop;

    // Choices.
    int32_t positionCode, bat, batGlove, fieldGlove, skin, facialHair, hair, throws, bats, number;
    char name[FEMODEL_NAMESIZE], letteredName[FEMODEL_NAMESIZE];
    uint8_t patch[2][FEMODEL_PATCHW * FEMODEL_PATCHH]; // plain, mirrored

    int32_t pose, screenWords[2];
    FECamera camera, cameraFrom, cameraTo;
    int32_t cameraBlend;
    int32_t turn, turnStart, turnTarget, turnBlend; // 1,024 a turn
    int32_t layout, activeHand;
    int32_t poseWords[3];
    int32_t heightScale, widthScale; // 16.16

    // The built pose: the sequence and frame it holds, the joint angles (1,024 a turn) and the
    // root step (1/32 units).
    int32_t builtSequence, builtFrame;
    int16_t angles[kMotionMaxJoints][3];
    int32_t root[3];
};
const FEModelDef &FEMODEL_Def();

// Where the figure finds its front-end art (the create-player screen's archive, which the screen
// opens): an entry by name and its size, null when missing. Set before FEMODEL_Load.
using FEModelArtLookup = const uint8_t *(*)(const char *name, size_t *size);
void FEMODEL_SetArtLookup(FEModelArtLookup lookup);

void FEMODEL_Load();
void FEMODEL_LoadParts(const shape *const parts[FEMODEL_PARTS]);
void FEMODEL_Free();
// The head of the current skin, hair and facial hair with the cap's brim (variant 0) or the
// helmet's (1 and 2), at the display depth; the caller owns it.
shape *FEMODEL_BuildHead(int32_t variant);
// Letters number and name into the two patches and rebuilds the three lettered jerseys.
void FEMODEL_LetterJerseys();

void FEMODEL_SetNumber(int32_t number);
void FEMODEL_SetName(const char *name);
void FEMODEL_SetSkinTone(int32_t tone);
void FEMODEL_SetHairColour(int32_t colour);
void FEMODEL_SetFacialHair(int32_t kind);
void FEMODEL_SetFieldGlove(int32_t colour);
void FEMODEL_SetBatGlove(int32_t colour);
void FEMODEL_SetThrows(int32_t hand);
void FEMODEL_SetBats(int32_t side);
void FEMODEL_SetPosition(int32_t code);
void FEMODEL_SetBuild(int32_t weightPounds, int32_t heightInches);
void FEMODEL_SetTurn(int32_t a, int32_t b);

void FEMODEL_PoseIdle();
void FEMODEL_PoseBatting();
void FEMODEL_PoseThrowWide();
void FEMODEL_PoseThrowClose();

// Advances animation, camera and turn by ticks (100 a second); 1 while the camera still moves.
int32_t FEMODEL_Step(int32_t ticks);
// Draws the figure into the current window: a 640 x 480 screen whose view axis meets it at
// (490, 240), the screen's top-left at (originX, originY) of the window (a window inside the
// screen passes the screen's place relative to itself).
void FEMODEL_Draw(int32_t originX = 0, int32_t originY = 0);
