// The hash of a game's whole state: the in-game block's stored form and the game generator's
// six words. Two runs of a game are the same game when their hashes agree after every step.
//
// Main thread only.
#pragma once

#include <cstdint>

// 64-bit FNV-1a over the stored form of gMatch, then the generator's words (little-endian).
uint64_t GAME_StateHash();
// The hash two machines of a network game compare: the same, less what each machine keeps
// of its own (the step clock, counted from its own frames, and the pads' device words, each
// machine's view of which devices are its own).
uint64_t GAME_LockStepHash();
// What two machines of a network game send each other to find a parting: the game generator's
// words and the count, score and phase. Every decision of the game draws from the generator, so
// two games that part soon draw differently; the rest of the block also holds what each
// machine's presentation and set-up keep of their own (the cameras it shows, the menus' copies
// of its options), which two copies of the program fill differently from the first frame.
uint64_t GAME_LinkCheckHash();
// The same over any bytes, continuing from hash (start from kStateHashStart).
constexpr uint64_t kStateHashStart = 0xcbf29ce484222325ull;
uint64_t GAME_HashBytes(uint64_t hash, const uint8_t *bytes, uint32_t count);
