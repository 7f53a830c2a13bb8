// A saved game's file as its layout gives it, read by the tests of the real program without the
// program's own reader: 123,468 bytes, little-endian; "VB98PC GAME" NUL-padded to 16 bytes,
// version 2, the kind (0 a season, 3 an exhibition), the league block from byte 24, at 96,840
// the marker of a game in progress (0x12345678) or 0, the snapshot, at 123,432 the slot's name
// (ending inside its 31 bytes, then a zero byte), and at 123,464 the sum of all the bytes
// before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline constexpr size_t kSavedGameSize = 123468;
inline constexpr size_t kSavedLeague = 24;       // the league block
inline constexpr size_t kSavedName = 123432;     // the slot's name, 32 bytes
inline constexpr size_t kSavedChecksum = 123464; // the byte sum of everything before it

inline uint32_t SavedLe32(const std::vector<uint8_t> &f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 |
           uint32_t(f[at + 3]) << 24;
}

// The whole file (empty when it cannot be read).
inline std::vector<uint8_t> ReadSavedFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// The slot's name as the file holds it (the file must be whole-sized).
inline std::string SavedGameName(const std::vector<uint8_t> &f) {
    const char *name = reinterpret_cast<const char *>(&f[kSavedName]);
    return std::string(name, strnlen(name, 32));
}

// Empty when the file is a whole saved game of that kind under that name, else what is wrong.
inline std::string SavedGameFault(const std::vector<uint8_t> &f, uint32_t kind,
                                  const std::string &name) {
    if (f.size() != kSavedGameSize) return "size " + std::to_string(f.size());
    const char signature[16] = "VB98PC GAME";
    if (std::memcmp(f.data(), signature, 16) != 0) return "signature";
    if (SavedLe32(f, 16) != 2) return "version " + std::to_string(SavedLe32(f, 16));
    if (SavedLe32(f, 20) != kind) return "kind " + std::to_string(SavedLe32(f, 20));
    if (SavedLe32(f, 96840) != 0 && SavedLe32(f, 96840) != 0x12345678) return "game marker";
    if (f[kSavedChecksum - 1] != 0 || std::memchr(&f[kSavedName], 0, 31) == nullptr)
        return "name unended";
    if (SavedGameName(f) != name) return "name " + SavedGameName(f);
    uint32_t sum = 0;
    for (size_t i = 0; i < kSavedChecksum; ++i)
        sum += f[i];
    if (SavedLe32(f, kSavedChecksum) != sum) return "checksum";
    return "";
}
