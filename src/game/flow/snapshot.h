// The snapshot of a game in progress: the block's stored form and the options under a magic
// word, in one 26,588-byte memory block "savegame" that the save-game module keeps and save
// games carry unchanged.
//
//   0       u32 magic 0xDEADFEEB
//   4       name, up to 8 characters, NUL-padded
//   12      u32 the stored form's version (kSnapshotVersion); the old layout kept the block's
//           address here, which is not needed: pointers are stored as indexes and numbers
//   16      u32 the bytes the stored form's field lists fill (MATCH_ImageUsed): a program whose
//           lists differ drops the snapshot rather than misread it
//   20      the in-game state block's stored form (26,432 bytes)
//   26,452  the GameOptions block (136 bytes)
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kSnapshotMagic = 0xDEADFEEB;
constexpr size_t kSnapshotSize = 26588;
constexpr size_t kSnapshotImage = 20;
constexpr size_t kSnapshotOptions = 26452;
constexpr uint32_t kSnapshotVersion = 1;

// A new snapshot block of the game, or null when the memory manager cannot give one.
uint8_t *GAME_BuildSnapshot(const char *name);
// 1 when a snapshot of size bytes is one this program can resume: the magic, the version words,
// every field of the stored block and the options check out. Nothing changes.
int32_t GAME_CheckSnapshot(const uint8_t *snapshot, size_t size);
// Restores a snapshot: 1 when restored; 0 for null or a snapshot GAME_CheckSnapshot refuses (the
// game then starts new, the block unchanged). The end code becomes 1, the event hook is cleared,
// the ball's flight table and the live replay buffer stay, and each figure's decoding marks
// are reset so its animation is decoded afresh. A stored network game resumes off-line.
int32_t GAME_RestoreSnapshot(const uint8_t *snapshot);
