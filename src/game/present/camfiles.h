// Camera definitions and the phase table: the data every camera shot is made of.
//
// A definition (CameraDef) says where the eye goes, what it looks at, how wide it sees and how it
// moves, relative to the ball and the players; the phase table says which definition serves each
// view kind, level and point of view, which ones the show views draw at random and which make up
// the TV camera's shots. One pair of files per game kind: "zgamecam" for a normal game,
// "zderbcam" for the home run derby.
//
// Both files are checked before the camera may use them: every index of the phase table must
// name a loaded definition, the random and TV counts must fit their lists, and the definitions
// must hold every name the camera asks for by name. A pair that fails is refused with a fatal
// message naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct FieldPoint;

// One definition: 288 bytes, every word a signed 32-bit value, the same layout in the file
// (little-endian) and in memory. Angles are 16-bit turns in 32-bit words; "frac" fields 16.16.
struct CameraDef {
    int32_t eye[3];     // per-axis value (its meaning depends on the axis mode)
    int32_t eyeFrac[3]; // per-axis fraction (16.16)
    int32_t anchor[3];  // fixed anchor point
    int32_t anchorRef;  // reference code of the anchor, 0 the fixed point
    int32_t eyeMode[3]; // 0..8
    int32_t lookRefA, lookRefB;
    int32_t look[3];                  // fixed look point, offset or framing sizes
    int32_t headingValue, pitchValue; // value, offset or arc push factor by mode
    int32_t headingMode, pitchMode;   // 0..10
    int32_t eyeMove, angleMove;       // 1: a new shot moves there by a transition
    int32_t rate;                     // transition rate (16.16), -1 keeps the record's
    int32_t eyeSpring1[3], eyeSpring2[3];
    int32_t eyeVelLow[3], eyeVelHigh[3];
    int32_t eyeMinX, eyeMinY;
    int32_t boundOriginZ, boundOriginX;
    int32_t eyeMaxY, eyeMaxZ;
    int32_t angleSpring1[2], angleSpring2[2]; // heading, pitch
    int32_t angleVelLow[2], angleVelHigh[2];
    int32_t arcStart[2], arcEnd[2];
    int32_t boundRadius, boundDepth;
    uint8_t unused[24];
    int32_t zoom; // 16.16, scales the fixed half-angles
    char name[32];
};
static_assert(sizeof(CameraDef) == 288);

constexpr int32_t kCamDefBytes = 288;
constexpr int32_t kCamPhaseBytes = 432;
constexpr int32_t kCamDefSlots = 60; // the table's slots, the last one always null
constexpr int32_t kCamRandomMax = 32;
constexpr int32_t kCamTvMax = 30;

// The file's words in order: byte offset and count of each run of i32 words of a record (the
// 24 bytes at 228 are not read; the name at 256 is 32 bytes). The writer of the data set walks
// the same list.
struct CamDefField {
    uint16_t offset;
    uint8_t words;
};
extern const CamDefField kCamDefFields[];
extern const size_t kCamDefFieldCount;
constexpr size_t kCamDefNameOffset = 256;

// Reads one 288-byte record (and writes it back) through the field list.
void CAM_ReadDef(std::span<const uint8_t, 288> bytes, CameraDef &def);
void CAM_WriteDef(const CameraDef &def, std::span<uint8_t, 288> bytes);

// The phase table, as read from its 432-byte file.
struct CameraPhaseTable {
    int32_t grid[4][2][5]; // [view row 0..3][point of view 0 batter, 1 pitcher][level 0..4]
    int32_t randomCount;
    int32_t randomList[kCamRandomMax];
    int32_t tvCount;
    int32_t tvList[kCamTvMax];
};
void CAM_ReadPhase(std::span<const uint8_t, 432> bytes, CameraPhaseTable &table);
void CAM_WritePhase(const CameraPhaseTable &table, std::span<uint8_t, 432> bytes);

// The names the camera asks for by name; both files of a game kind must hold them.
extern const char *const kCamRequiredNames[16];

// The file names of a play mode (1 the derby, anything else a normal game).
const char *CAM_DefFileName(int32_t playMode);
const char *CAM_PhaseFileName(int32_t playMode);

// Checks a pair of file images: empty when they serve the camera, else why not (naming the file
// and what is wrong). Definitions are the records after record 0, at most 59.
std::string CAM_CheckFiles(std::span<const uint8_t> def, std::span<const uint8_t> phase,
                           const char *defName, const char *phaseName);

// Loads the pair of the current play mode when not yet loaded (the camera record's loaded byte).
// 1 when the camera has definitions, 0 when a file is missing or refused (after the fatal
// message); the definition table is then empty.
int32_t CAM_LoadFiles();
// Loads the .def file of the current play mode into the definition table (no checks).
void CAM_LoadDefs();
// Gives the definitions back and clears the loaded byte; the next game loads afresh.
void CAM_FreeDefs();
// The same pair loaded from images (tests, and the loaders above); 1 when they pass the check.
int32_t CAM_LoadImages(std::span<const uint8_t> def, std::span<const uint8_t> phase,
                       const char *defName, const char *phaseName);

// Index of the first definition whose name equals name (compared within its 32 bytes), -1 none.
int32_t CAM_FindDef(const char *name);
// The definition of an index, null for -1 or an index past the loaded ones.
CameraDef *CAM_DefAt(int32_t index);
int32_t CAM_DefCount();
// The loaded phase table.
const CameraPhaseTable &CAM_PhaseTable();

// Reference codes: the points a definition can follow.
enum : int32_t {
    CAMREF_NONE = 0, // for the anchor: the definition's fixed point
    CAMREF_BALL = 1,
    CAMREF_CATCHPOINT = 2, // where the predicted flight comes down through height 160
    CAMREF_AFTERLANDING = 3,
    CAMREF_HOLDER = 4,
    CAMREF_PITCHER = 5,
    CAMREF_BATTER = 6,
    CAMREF_CATCHER = 7,
    CAMREF_FIRSTBASE = 8,
    CAMREF_SECONDBASE = 9,
    CAMREF_THIRDBASE = 10,
    CAMREF_LEFTFIELD = 11,
    CAMREF_CENTERFIELD = 12,
    CAMREF_RIGHTFIELD = 13,
    CAMREF_THROWER = 14,
    CAMREF_RECEIVER = 15,
    CAMREF_NEWBATTER = 16,
    CAMREF_CHASER1 = 17,
    CAMREF_CHASER2 = 18,
    CAMREF_CHASER3 = 19,
    CAMREF_LAUNCHER = 20,
    CAMREF_GROUNDBALL = 21, // the ball's x and z on the ground
    CAMREF_LANDING = 22,
};

// The point a reference code names, or null for none (an empty figure word, an unused code).
const FieldPoint *CAM_ResolveRef(int32_t code);
