// The byte-pair packer: output in the 0x46 form that unpackpair decodes.
//
// It replaces the most frequent pairs of adjacent bytes by byte values that are rare or absent
// in the data, pass after pass, and writes the pair table and the substituted bytes behind a
// packed-data head.
#pragma once

#include <cstddef>
#include <cstdint>

extern const char BTREEPACKERNAME[];    // "BTree"
extern const char BTREEPACKERVERSION[]; // "1.01"

// When set, the control values 0..31 are never turned into pair codes (text stays readable).
extern bool btreecontrolsafe;

// The most bytes btreepack can write for length input bytes.
size_t btreepackbound(size_t length);

// Packs length bytes (at most PACKMAXSIZE) from source into destination (capacity bytes) and
// returns the bytes written, 0 when the output does not fit or the input is too long. The head
// is 0x46 0xFB and the size; with a totalsize other than length it is 0x47 0xFB, the total size
// and then the size.
size_t btreepack(const void *source, size_t length, void *destination, size_t capacity,
                 size_t totalsize);
