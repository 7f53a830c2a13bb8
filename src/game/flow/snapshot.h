// The snapshot of a game in progress: the block's stored form and the options under a magic
// word, in one 26,588-byte memory block "savegame" that the save-game module keeps and save
// games carry unchanged.
//
//   0       u32 magic 0xDEADFEEB
//   4       name, up to 8 characters, NUL-padded
//   12, 16  two u32 words written 0 (the block and builder addresses of the old layout are
//           not needed: pointers are stored as indexes and numbers)
//   20      the in-game state block's stored form (26,432 bytes)
//   26,452  the GameOptions block (136 bytes)
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kSnapshotMagic = 0xDEADFEEB;
constexpr size_t kSnapshotSize = 26588;
constexpr size_t kSnapshotImage = 20;
constexpr size_t kSnapshotOptions = 26452;

// A new snapshot block of the game, or null when the memory manager cannot give one.
uint8_t *GAME_BuildSnapshot(const char *name);
// Restores a snapshot: 1 when restored; 0 for null, a wrong magic or a stored block that does
// not check out (the game then starts new). The end code becomes 1, the event hook is cleared,
// the ball's flight table and the live replay buffer stay, and each figure's decoding marks
// are reset so its animation is decoded afresh. A stored network game resumes off-line.
int32_t GAME_RestoreSnapshot(const uint8_t *snapshot);
