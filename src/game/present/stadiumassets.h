// A game's park and both teams' art: the park's archive (its models, texture lists, field and
// stands pictures), the sky backdrop, the shared in-game art, each team's uniform (an
// alternate one on some days), the named in-game shapes, the lettering, and the game palette
// put together from the pieces: field 70..95, stadium 0..69, home art 100..182, away art
// 183..227, the shared "VB98" table 96..99 and 228..255.
//
// Files are found through the folder builders the game sets (each joins a folder and a name;
// without them names are taken as they stand). Missing files, entries and tags are fatal,
// except the alternate uniforms, which fall back to the regular ones without a word.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/present/objects3d.h"
#include "game/present/r3d.h"

struct shape;

using AssetPathFunc = const char *(*)(const char *name);
// The builders for the stadium, team and data folders (null: the name as it stands).
void STADIUM_SetFolders(AssetPathFunc stadium, AssetPathFunc team, AssetPathFunc data);
// A file of the data folder (the crowd's sprites and layout, the overlays' fonts live there).
std::string STADIUM_DataPath(const char *name);

constexpr int32_t kInGameShapes = 187;
enum : uint32_t { ART_INGAME = 0, ART_STADIUM = 1, ART_HOME = 2, ART_AWAY = 3 };
struct InGameShape {
    uint32_t source; // ART_*
    char tag[8];     // four characters, NUL-padded
    const shape *image;
};
extern InGameShape InGameShapeTable[kInGameShapes];
// A shape bank of the data folder, checked (null when it is missing or damaged).
void *STADIUM_LoadDataBank(const char *name);
// The entry of a tag in a source's part of the table, or null.
const InGameShape *STADIUM_FindInGameShape(uint32_t source, const char *tag);

// Each team's lettering: digits "N%02i " and "N%02if", letters "%c%c%c " and "%c%c%cf".
struct TeamLettering {
    const shape *digits[10], *digitsF[10];
    const shape *letters[26], *lettersF[26];
};
extern TeamLettering gTeamLettering[2]; // home, away

struct StadiumAssets {
    int32_t stadium; // 0..35
    void *archive;
    size_t archiveSize;
    void *backdrop;
    void *art[4]; // ART_*
    TextureEntry *textures;
    int32_t stadiumTextures, moundTextures;
    R3dObject *stadiumObject, *moundObject;
    R3dPoint *circle;
    int32_t homeTeam, awayTeam;
    bool homeAlternate, awayAlternate; // the art loaded is the alternate uniform
    uint8_t rgbPalette[768];
    uint8_t shadowTable[256], spotTable[256];
    uint8_t remapFlags[2][256];
};
extern StadiumAssets gStadiumAssets;

// The file of a park's art bank in the parks' folder ("zstad07.fsh").
std::string STADIUM_BankName(int32_t stadium);
// Loads the park of gStadiumIndex (wrapped mod 36) and the art of the game's teams.
void STADIUM_LoadAssets();
// The screen corners of the park's line-score board as the park was last drawn (the face that
// carries the board's picture, its corners in the picture's order: top left, then clockwise);
// false for a park without a board.
bool STADIUM_BoardCorners(int32_t corners[8]);
// count entries from the .3tx columns at entries (bytes bytes of them, after the count) against
// bank into out; fatal naming name when the columns run past the entry, a link index is out of
// range or a tag is not in the bank.
void STADIUM_BuildTextureList(int32_t count, const uint8_t *entries, size_t bytes, const void *bank,
                              TextureEntry *out, const char *name);
void TEAMART_Load();
// The uniform wishes of a game (home, away) before the teams' own limits, drawing from the
// game's generator where the day leaves it to chance.
void TEAMART_Wishes(int32_t weekday, bool derbyOrPractice, bool *home, bool *away);
// The wishes of the game being set up, drawn once by TEAMART_DrawWishes at the view's set-up of
// every game, shown or not (its draws belong to the game's random stream, so a game with a
// display and one without draw alike); the loader only reads them.
struct UniformWishes {
    bool home, away;
};
extern UniformWishes gUniformWishes;
void TEAMART_DrawWishes();
void STADIUM_FreeAssets();

// The tags of the table, by source: 130 of the shared art, 5 of the stadium art, 26 of each
// team's art.
constexpr int32_t kInGameArtTags = 130, kStadiumArtTags = 5, kTeamArtTags = 26;
extern const char *const kInGameTags[kInGameArtTags];
extern const char *const kStadiumTags[kStadiumArtTags];
extern const char *const kTeamTags[kTeamArtTags];
// The teams whose home (alternate "i") and road (alternate "b") art may be worn.
bool TEAMART_HomeAlternateTeam(int32_t team);
bool TEAMART_AwayAlternateTeam(int32_t team);
