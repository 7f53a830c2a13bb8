// The painted crowd: small fan sprites drawn into the stands' own textures, so every view of the
// park shows them. Per park a layout record names up to four sections, each a rectangle of one
// stand texture; at set-up the rectangle becomes a grid of cells, the coloured cells seats and
// the grey columns aisles. Several times a second the textures are repainted: fans fidget faster
// as the excitement rises, cameras flash, the home crowd drifts out late when its team trails,
// and on cue the crowd does the wave.
//
// Main thread only. Without the fan sprites every call does nothing.
#pragma once

#include <cstdint>

struct shape;
struct TextureEntry;

constexpr int32_t kCrowdSections = 4;
constexpr int32_t kCrowdRows = 32, kCrowdColumns = 48;
constexpr int32_t kCrowdKinds = 12, kCrowdFrames = 7;
constexpr uint32_t kCrowdInfoRecordBytes = 116, kCrowdInfoRecords = 36;
constexpr uint32_t kCrowdInfoBytes = kCrowdInfoRecordBytes * kCrowdInfoRecords; // 4,176

// Cell states: 0x80 empty, else bits 0-3 the frame 0..9 (7..9 a camera flash) and the flags.
enum : uint8_t {
    CROWDCELL_EMPTY = 0x80,
    CROWDCELL_FRAME = 0x0f,
    CROWDCELL_MOVED = 0x10,
    CROWDCELL_DOWN = 0x20,
    CROWDCELL_UP = 0x40,
};
// Cell classes.
enum : uint8_t { CROWDCLASS_NONE = 0, CROWDCLASS_SEAT = 1, CROWDCLASS_AISLE = 2 };
// Visual states besides 1..16 (the excitement's): the wave's set-up and the wave itself.
enum : int32_t { CROWDSTATE_WAVESETUP = 20, CROWDSTATE_WAVE = 21 };

struct CrowdSection {
    uint32_t left, rightMargin, top, bottomMargin;
    char tag[9]; // up to 8 characters of the layout record, always ended
    uint8_t state[kCrowdRows][kCrowdColumns];
    uint8_t kind[kCrowdRows][kCrowdColumns];
    uint8_t cls[kCrowdRows][kCrowdColumns];
    uint8_t wave[kCrowdRows][kCrowdColumns]; // 0 idle, 1 sit, 2 rise, 3 sink
    TextureEntry *texture;
    shape *saved;          // the texture's picture as loaded
    int32_t right, bottom; // the area's ends, clipped to the texture
    int32_t rows, columns, cellWidth, cellHeight, spriteWidth, spriteHeight;
    int32_t placed, present, changed, index;
};

struct CrowdState {
    int32_t loaded;
    int32_t sectionCount;
    int32_t visual;
    uint16_t waveTimer;
    uint32_t lastTick;
    int32_t leaving;
    int32_t attendance;
    void *fanBank, *flashBank;
    const shape *fans[kCrowdKinds][kCrowdFrames];
    const shape *flashes[3];
    CrowdSection sections[kCrowdSections];
};
CrowdState &CROWD_State();

void CROWD_LoadSprites();
void CROWD_FreeSprites();
// The layout of a park (index mod 36) from crowdinf.dat: 1, or 0 when the file is missing or of
// the wrong size (the park then has no sections). 1 without doing anything when not loaded.
int32_t CROWD_LoadInfo(int32_t stadium);
// Every section still without a texture whose tag is the entry's takes it.
void CROWD_BindTexture(const char *tag, TextureEntry *entry);
void CROWD_SetupTextures();
// Once a frame: repaints the stands when due (every 15 ticks of the library clock).
void CROWD_Draw();
// The wave for n x 6 updates.
void CROWD_Stir(int32_t n);
// The visual state the excitement gives: 1 at the minimum to 16 at the maximum.
int32_t CROWD_StateFromLevels(int32_t minimum, int32_t maximum, int32_t target);
// The share of the placed fans that may leave (divisor), 0 when the home side stays.
int32_t CROWD_LeaveDivisor(int32_t inning, int32_t homeBats, int32_t deficit);
