// The game view's display modes: the list of 8-bit modes this machine really shows, found by a
// probe and kept in "grmodes.bin" in the data folder, the choice among them and the switch to
// it, and the pause menu's resolution pages.
//
// The file (372 bytes, little-endian): count, current entry, front-end entry (the first
// 640 x 480 entry, the target of F9), then 15 entries of 24 bytes: width, height, depth and a
// 12-byte NUL-terminated label ("%4ix%4i" for probed modes, "640x480" for the default).
// A file that does not hold a sound list (a count above 15, an entry index not below the count,
// a size outside 320 x 200 .. 1280 x 1024, a depth other than 8, a label without its NUL) is
// treated as a missing one: the game runs from the one-entry 640 x 480 default.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct PausePage;

constexpr int32_t kModeListBytes = 372;
constexpr int32_t kModeEntries = 15;
constexpr int32_t kModeEntryBytes = 24;
constexpr int32_t kModeLabelBytes = 12;

struct DisplayModeEntry {
    uint32_t width, height, depth;
    char label[kModeLabelBytes];
};
struct DisplayModeList {
    uint32_t count;
    uint32_t current;
    uint32_t frontEnd;
    std::array<DisplayModeEntry, kModeEntries> entries;
};
extern DisplayModeList gDisplayModes;

// The list from the file's bytes; false (the list untouched) for bytes that are not a sound
// list.
bool GFX_ReadModeList(std::span<const uint8_t> bytes, DisplayModeList &out);
void GFX_WriteModeList(const DisplayModeList &list, uint8_t out[kModeListBytes]);
// The one-entry 640 x 480 list.
DisplayModeList GFX_DefaultModeList();
// The first 640 x 480 entry, -1 none.
int32_t GFX_First640(const DisplayModeList &list);

// Switches the game view to entry index: 0 (and nothing done) for the entry in force or an
// index outside the list, else 1.
int32_t GFX_SetResolution(int32_t index);
void GFX_OpenResolutionMenu();
void GFX_CheckResolutions();
// 1 when a w x h view (two bytes a pixel) fits the free memory with extra bytes more.
int32_t GFX_ModeFitsMemory(int32_t width, int32_t height, int64_t extra);
// The list read at a game's start (the memory test and the fall-back to 640 x 480 included)
// and its mode selected.
void GFX_LoadModes();

// The pause menu's pages: the resolution menu (a title and 15 entries), the graphics page and
// the "Check Resolutions" confirmation.
PausePage &GFX_ResolutionPage();
PausePage &GFX_GraphicsPage();
PausePage &GFX_CheckPage();
// The name the list is kept under.
const char *GFX_ModeFileName();
