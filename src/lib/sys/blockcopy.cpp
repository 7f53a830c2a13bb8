#include "lib/sys/blockcopy.h"

#include <algorithm>

int32_t (*colourdepthhook)() = nullptr;
const uint32_t *colourpalette = nullptr;
const uint8_t *colourcandidates = nullptr;
const uint8_t *inversetable = nullptr;

namespace {

// Built twice where the processor may have wide vector stores, and picked when the program
// loads: the plain build stores 16 bytes at a time, the wide one 32. Not under ThreadSanitizer:
// the load-time chooser would run before the sanitizer's runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define FILL_VARIANTS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FILL_VARIANTS
#endif

using Lanes = uint64_t __attribute__((vector_size(32)));

// Eight bytes of the pattern beginning with its byte k mod 4 (the fill's byte k is byte k mod 4
// of the pattern).
inline uint64_t phased(uint32_t pattern, size_t k) {
    const unsigned shift = unsigned(8 * (k & 3));
    const uint32_t rotated = shift ? (pattern >> shift) | (pattern << (32 - shift)) : pattern;
    return rotated * 0x100000001ull;
}

// length >= 32. One store at the front, then stores on the 32-byte grid (a store across two
// cache lines costs two), then one flush with the end; the first and last may overlap their
// neighbours.
FILL_VARIANTS void fillrun(uint8_t *out, size_t length, uint32_t pattern) {
    const size_t first = (32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31;
    const uint64_t f = phased(pattern, 0), m = phased(pattern, first), b = phased(pattern, length);
    const Lanes front = {f, f, f, f}, middle = {m, m, m, m}, back = {b, b, b, b};
    std::memcpy(out, &front, 32);
    size_t i = first;
    for (; i + 128 <= length; i += 128) {
        std::memcpy(out + i, &middle, 32);
        std::memcpy(out + i + 32, &middle, 32);
        std::memcpy(out + i + 64, &middle, 32);
        std::memcpy(out + i + 96, &middle, 32);
    }
    for (; i + 32 <= length; i += 32)
        std::memcpy(out + i, &middle, 32);
    std::memcpy(out + length - 32, &back, 32);
}

// width bytes at the front and width at the back (length between width and twice width).
template <size_t Width> void fillends(uint8_t *out, size_t length, uint32_t pattern) {
    const uint64_t f = phased(pattern, 0), b = phased(pattern, length - Width);
    const uint64_t front[4] = {f, f, f, f}, back[4] = {b, b, b, b};
    std::memcpy(out, front, Width);
    std::memcpy(out + length - Width, back, Width);
}

} // namespace

void blockfill(void *destination, size_t length, uint32_t pattern) {
    auto *out = static_cast<uint8_t *>(destination);
    const uint8_t b0 = uint8_t(pattern);
    if (pattern == b0 * 0x01010101u)
        std::memset(out, b0, length);
    else if (length > 64)
        fillrun(out, length, pattern);
    else if (length >= 32)
        fillends<32>(out, length, pattern);
    else if (length >= 16)
        fillends<16>(out, length, pattern);
    else if (length >= 8)
        fillends<8>(out, length, pattern);
    else if (length >= 4)
        fillends<4>(out, length, pattern);
    else
        for (size_t i = 0; i < length; ++i)
            out[i] = uint8_t(pattern >> (8 * i));
}

int32_t nearestcolour(const uint32_t *palette, uint32_t colour) {
    if (!palette) return 0;
    const int32_t red = int32_t((colour >> 16) & 255), green = int32_t((colour >> 8) & 255),
                  blue = int32_t(colour & 255);
    int32_t best = 0;
    int64_t bestdistance = INT64_MAX;
    for (int32_t i = 0; i < 256; ++i) {
        if (colourcandidates && !colourcandidates[i]) continue;
        const int32_t dr = int32_t((palette[i] >> 16) & 255) - red;
        const int32_t dg = int32_t((palette[i] >> 8) & 255) - green;
        const int32_t db = int32_t(palette[i] & 255) - blue;
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestdistance) bestdistance = distance, best = i;
    }
    return best;
}

uint32_t rgbtopixel(uint32_t colour) {
    const int32_t depth = colourdepthhook ? colourdepthhook() : 8;
    const uint32_t red = (colour >> 16) & 255, green = (colour >> 8) & 255, blue = colour & 255;
    if (depth >= 1 && depth <= 8) {
        if (inversetable) return inversetable[(red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3)];
        return uint32_t(nearestcolour(colourpalette, colour));
    }
    if (depth == 15) return (red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3);
    if (depth == 16) return (red >> 3) * 2048 + (green >> 2) * 32 + (blue >> 3);
    if (depth >= 24) return colour;
    return 0;
}
