// The textures of the player model: which picture goes on each of a figure's twelve body parts
// (ModelTextureTable and the choice by side, cap or helmet, catcher's gear, hand, skin and
// distance), and the binding of those pictures for a frame.
//
// Entries 0..39 are the home side's and 40..79 the away side's, each block: +0 "cap ", +1
// "cap2", +2..+4 the arms by skin, +5..+7 the bare hands, +8 the fielding glove, +9 the batting
// glove, +10 hips, +11 short hips, +12 legs, +13 short legs, +14 shoes, +15 the catcher's head,
// +16 and +17 his legs, +18 and +19 the plain jerseys, +20..+29 the players' jerseys and
// +30..+39 their heads by figure slot. 80..99 are shared: hands, gloves, the umpires' art.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct shape;
struct FieldPlayer;

constexpr int32_t kModelTextures = 100;
constexpr int32_t kModelParts = 12;
constexpr int32_t kTextureJersey = -1;       // source of a player's own jersey
constexpr int32_t kTextureHead = 0x7fffffff; // source of a player's own head

struct ModelTexture {
    int32_t source; // index into InGameShapeTable once bound, or kTextureJersey / kTextureHead
    uint8_t width, height;
    uint8_t spare[2];
    const shape *image;
};
extern ModelTexture ModelTextureTable[kModelTextures];

// A player's looks (each already reduced to its range) as the textures use them.
struct PlayerLooks {
    int32_t skin;          // 0..2
    int32_t hair;          // 0..5
    int32_t facial;        // 0..4
    int32_t number;        // 0..127
    int32_t battingGlove;  // 0..2
    int32_t fieldingGlove; // 0..3
};
// The looks from the figure's lineup entry; stock players 813 and 821 follow their own rules
// (813's by the game step counter).
PlayerLooks FIGURE_Looks(const FieldPlayer *player);

// The ModelTextureTable entry for each of the 12 parts (parts 9..11 always -1). Without a
// player: the umpires' and other figures' shared art; umpire picks the umpire's head.
void FIGURE_PartTextureIds(const FieldPlayer *player, int32_t distance, int32_t umpire,
                           int32_t ids[kModelParts]);
// Fills the pictures and sizes of those entries; a picture the loaded art lacks stays null
// (its faces are not painted).
void FIGURE_BindPartTextures(const int32_t ids[kModelParts], const FieldPlayer *player);

// ---- jerseys ----------------------------------------------------------------------------------
// Each side's team jersey, and for each of the twenty players a lettering patch (59 x 69, the
// area at (112, 6) of a jersey) and his own jersey: the side's plain, catcher's or mirrored
// jersey with his patch mapped onto it when his textures are bound. A patch is lettered with
// his number and his name, and lettered again only when his number or his mirror changes.

constexpr int32_t kPatchX = 112, kPatchY = 6, kPatchWidth = 59, kPatchHeight = 69;

// Lays out the jerseys and patches for a game from the sides' "jers" pictures (each at least
// 171 x 75: the patch must lie inside it; a smaller one is fatal) and, until the heads are built
// from their parts, leaves the players' heads to the shared one.
void HEADJERSEY_Build(const shape *homeJersey, const shape *awayJersey);
void HEADJERSEY_Free();
// Letters a player's patch: mirror 1 plain, -1 mirrored (for a figure drawn mirrored, so that
// the lettering reads the right way once drawn).
void JERSEY_Letter(const FieldPlayer *player, int32_t mirror);
// Once a frame: letters again the patches whose number or mirror changed.
void JERSEY_UpdateAll();
// A player's patch and own jersey (null before HEADJERSEY_Build).
const shape *JERSEY_Patch(int32_t side, int32_t slot);
const shape *JERSEY_PlayerJersey(int32_t side, int32_t slot);
// The digits a number is lettered with: "%02i" of n below 100 (one digit below 10), 127 the
// uniform "00", others of 100 or more their last two digits. Answers the count (1 or 2).
int32_t JERSEY_NumberDigits(int32_t number, int32_t digits[2]);
// The name lettered on a player's back (upper case, a final " JR." cut, fitted into the
// patch's width), plain.
void JERSEY_BackName(const FieldPlayer *player, char *out, size_t size);

// ---- heads ----------------------------------------------------------------------------------
// Each player's two heads (cap and helmet) built from head.fsh by his skin, hair and facial
// hair, the team's "hat " or "helm" drawn over them. A missing head.fsh or picture is fatal.
void HEAD_BuildInGame();
// Builds again the one head the player shows now (his looks may have changed).
void HEAD_Rebuild(const FieldPlayer *player);
// A player's cap or helmet head (null before HEAD_BuildInGame).
const shape *HEAD_Picture(int32_t side, int32_t slot, bool helmet);
// The colour number of a head's facial hair: the hair's own (1..5), or for a bald head its
// skin's (3, 5, 2).
int32_t HEAD_HairColour(int32_t hair, int32_t skin);

// The width of a text in the jersey lettering: 4 a blank, each letter A..Z its own width,
// nothing for any other character.
int32_t JERSEY_NameWidth(const char *text);

// ---- helpers of the lettering and the textures --------------------------------------------
// Copies a shape's 16-byte head and its pixels (its rows as the library lays them out) to dst,
// without the records attached after the pixels; the type byte stays and the rest of the first
// word (the offset of the next record) is cleared, so the copy stands alone. Answers dst, which
// must hold the head and the pixels.
shape *SHAPE_CopyPlain(const shape *src, void *dst);
// Reverse a text in place; change a..z to A..Z in place. Each keeps its last text and works on
// it again when given none (null), so that text must still be there; with none ever given,
// nothing happens.
void STR_ReverseInPlace(char *text);
void STR_UpperInPlace(char *text);
