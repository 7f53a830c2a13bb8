// Save games and lineup-card files.
//
// The league is saved in four kinds of save game (season, playoff, series, exhibition), ten
// slots each; one team's lineup card in five lineup-card slots. Each kind keeps a directory file
// of the names the player gave its slots: ten names of 31 bytes, each ending inside its field,
// an empty name for an empty slot (the lineup directory uses its first five). All files live in
// the save folder (SAVE_SetFolder: the install path "SAVEPATH:"), named "folder\SEAS01.SAV" and
// so on; the platform translates the names.
//
// Save game (123,468 bytes, little-endian):
//   0        "VB98PC GAME", NUL-padded to 16 bytes
//   16       u32 version 2
//   20       u32 kind 0..3
//   24       LeagueData (96,816 bytes) with the current options in its backup
//   96,840   u32 0x12345678 when a game in progress follows, else 0
//   96,844   the kept game snapshot (26,588 bytes), or zeros
//   123,432  the slot's name: 31 bytes ending inside them, and a zero byte
//   123,464  u32 the sum of bytes 0..123,463, each taken unsigned
// Lineup-card file (1,876 bytes): "VB98PC LINEUP" NUL-padded to 16, u32 version 2, the whole
// lineup-card table (35 rows of 52 bytes), the slot's name (32 bytes as above), u32 the sum of
// bytes 0..1,871. Writing a card into an existing file changes only the saving team's row;
// reading takes only the loading team's.
//
// A slot's name lives in its own file, so the one rename that puts a save in place puts its name
// there with it: a write cut short leaves the slot's former save and former name, never one
// without the other. Files of version 1 (the same layouts without the name: 123,436 and 1,844
// bytes, the sum at the end) still load, and their names come from the kind's directory file
// ("SEASON.DIR" and so on: ten names of 31 bytes, each ending inside its field), which the
// program reads but no longer writes. An empty file is a deleted slot and has no name.
//
// Every file is written whole under a new name and then renamed over the old one, so a failed
// write leaves the previous save as it was. A new file a write cut short left behind is cleared
// by the next save or load of its kind. Whatever a file holds is outside input: a save's
// league block and options pass LEAGUE_CheckData or the load is refused (-8, nothing changed);
// a game in progress passes the game's stored-form check (the league's game services) or the
// load is refused as well; a card row passes LINEUP_CheckCard.
//
// The lineup cards' names read last stay in memory (SAVE_CopyLineupNames) and follow the
// writes and deletes made since.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

enum SaveKind : int32_t {
    SAVEKIND_SEASON = 0,
    SAVEKIND_PLAYOFF = 1,
    SAVEKIND_SERIES = 2,
    SAVEKIND_EXHIBITION = 3,
};

// Result codes.
enum : int32_t {
    SAVE_DONE = 1,
    SAVE_READFAILED = -1,   // reading failed, or a directory file whose size is not 310
    SAVE_WRITEFAILED = -3,  // writing a save file failed
    SAVE_BADSLOT = -4,      // slot (or lineup team) out of range
    SAVE_NOMEMORY = -6,     // no memory for a working block
    SAVE_MISSING = -7,      // the file to load does not exist
    SAVE_BADFILE = -8,      // wrong size, kind, signature, version or checksum; a bad league
    SAVE_DELETEFAILED = -9, // writing failed while deleting
    SAVE_BADKIND = -10,     // kind out of range
};

constexpr int32_t kSaveSlots = 10;
constexpr int32_t kLineupCardSlots = 5;
constexpr size_t kSaveNameBytes = 31;                              // 30 characters and the NUL
constexpr size_t kSaveDirectorySize = kSaveSlots * kSaveNameBytes; // 310
constexpr size_t kSaveGameSize = 123468;
constexpr size_t kLineupFileSize = 1876;
// The files of version 1, whose names are in the directory file.
constexpr size_t kSaveGameSizeUnnamed = 123436;
constexpr size_t kLineupFileSizeUnnamed = 1844;
constexpr uint32_t kSaveGameMarker = 0x12345678;
constexpr size_t kSaveSnapshotSize = 26588; // the game snapshot's block
// Offsets of the save-game file.
constexpr size_t kSaveKindAt = 20;
constexpr size_t kSaveLeagueAt = 24;
constexpr size_t kSaveMarkerAt = 96840;
constexpr size_t kSaveSnapshotAt = 96844;
constexpr size_t kSaveNameAt = 123432;
constexpr size_t kSaveChecksumAt = 123464;

// The folder every save file lives in (copied; at most 1,023 characters: the install folder and
// a folder below it). Empty: the current one.
void SAVE_SetFolder(const char *folder);
// 1 when a save folder was given. The load and save box refuses to save or load without one.
int32_t SAVE_HasFolder();

// Clears both directory buffers; makes the save folder when it does not exist.
void SAVE_InitDirectory();
// Called as a screen closes; nothing is left to do there.
void SAVE_EmptyStub();
// The kind's ten names into out (310 bytes): each slot's own, or for a file of version 1 the
// directory file's (a missing directory gives empty names; one of another size answers -1 and
// leaves those names empty).
int32_t SAVE_ReadDirectory(int32_t kind, char *out);
// Leaves the slot's save file empty, which takes its name with it.
int32_t SAVE_DeleteGame(int32_t kind, int32_t slot);
// Saves the league (the options backed up into it) and the kept game in progress under name.
int32_t SAVE_WriteGame(int32_t kind, int32_t slot, const char *name);
// Loads a save game: the league, the options and the game in progress it carries (which
// replaces any kept one). On any failure nothing changes.
int32_t SAVE_ReadGame(int32_t kind, int32_t slot);
// 0 for a bad kind or slot; 1 when the slot's file does not exist or has a save game's size.
int32_t SAVE_IsGameSlotUsable(int32_t kind, int32_t slot);

int32_t SAVE_ReadLineupDirectory(char *out);
void SAVE_CopyLineupNames(char *out); // the buffer's ten names (310 bytes)
int32_t SAVE_DeleteLineupCard(int32_t slot);
int32_t SAVE_WriteLineupCard(int32_t slot, int32_t team, const char *name);
int32_t SAVE_ReadLineupCard(int32_t slot, int32_t team);
int32_t SAVE_IsLineupSlotUsable(int32_t slot);
