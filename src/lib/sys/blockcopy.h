// Block copies and fills, and the conversion of a 0xRRGGBB colour into a pixel value.
//
// Every copy and fill is the C library's routine: on this machine it is already the fastest
// form (vector moves chosen at load time), so the processor-specific names all route to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- copies (source, destination, bytes) ---------------------------------------------------

// Overlap-safe move.
inline void blockmove(const void *source, void *destination, size_t length) {
    std::memmove(destination, source, length);
}
// Forward copies of areas that do not overlap; the graphics library uses them as row routines.
inline void mmxcopy(const void *source, void *destination, size_t length) {
    std::memcpy(destination, source, length);
}
inline void fpucopy(const void *source, void *destination, size_t length) {
    std::memcpy(destination, source, length);
}
inline void dwordcopy(const void *source, void *destination, size_t length) {
    std::memcpy(destination, source, length);
}
inline void fastcopy(const void *source, void *destination, size_t length) {
    std::memcpy(destination, source, length);
}
// Copies of pixel counts: 4-bit (count / 2 bytes), 16-bit, 24-bit and 32-bit.
inline void copypixels4(const void *source, void *destination, size_t count) {
    std::memcpy(destination, source, count / 2);
}
inline void copypixels16(const void *source, void *destination, size_t count) {
    std::memcpy(destination, source, count * 2);
}
inline void copypixels24(const void *source, void *destination, size_t count) {
    std::memcpy(destination, source, count * 3);
}
inline void copypixels32(const void *source, void *destination, size_t count) {
    std::memcpy(destination, source, count * 4);
}

// ---- fills ---------------------------------------------------------------------------------

// The 32-bit pattern repeated from the destination on: byte k of the fill is byte k mod 4 of
// the pattern as stored in memory (least significant first).
void blockfill(void *destination, size_t length, uint32_t pattern);
inline void blockfill8(void *destination, size_t length, uint8_t value) {
    std::memset(destination, value, length);
}
inline void blockfill16(void *destination, size_t length, uint16_t pixel) {
    blockfill(destination, length, uint32_t(pixel) * 0x10001u);
}
inline void blockclear(void *destination, size_t length) {
    std::memset(destination, 0, length);
}
// count 32-bit words.
inline void memsetdwords(void *destination, uint32_t value, size_t count) {
    blockfill(destination, count * 4, value);
}
inline void memsetbytes(void *destination, uint8_t value, size_t length) {
    std::memset(destination, value, length);
}

// ---- colour conversion ---------------------------------------------------------------------

// The drawing state the conversion reads. The graphics library sets these as windows and
// palettes change; until it does, the depth is 8 and there is no palette.
//   colourdepthhook   the current window's depth in bits (null: 8)
//   colourpalette     the current 256-entry palette, 0xAARRGGBB words (null: none)
//   colourcandidates  256 flags, non-zero where the entry may be chosen (null: every entry)
//   inversetable      the 32,768-entry 5:5:5 inverse colour map (null: none, search instead)
extern int32_t (*colourdepthhook)();
extern const uint32_t *colourpalette;
extern const uint8_t *colourcandidates;
extern const uint8_t *inversetable;

// The pixel value of 0xRRGGBB in the current depth: up to 8 bits a palette index, 15 bits
// 5:5:5, 16 bits 5:6:5, 24 and 32 bits the colour unchanged, any other depth 0.
uint32_t rgbtopixel(uint32_t colour);
// The candidate entry of a 256-entry palette nearest to the colour (squared distance), the
// first one on a tie; 0 when there is no palette or no candidate.
int32_t nearestcolour(const uint32_t *palette, uint32_t colour);
