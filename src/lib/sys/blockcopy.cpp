#include "lib/sys/blockcopy.h"

#include <algorithm>

int32_t (*colourdepthhook)() = nullptr;
const uint32_t *colourpalette = nullptr;
const uint8_t *colourcandidates = nullptr;
const uint8_t *inversetable = nullptr;

void blockfill(void *destination, size_t length, uint32_t pattern) {
    auto *out = static_cast<uint8_t *>(destination);
    const uint8_t b0 = uint8_t(pattern), b1 = uint8_t(pattern >> 8), b2 = uint8_t(pattern >> 16),
                  b3 = uint8_t(pattern >> 24);
    if (b0 == b1 && b0 == b2 && b0 == b3) {
        std::memset(out, b0, length);
        return;
    }
    // Lay the pattern down once in a run that fits the first-level cache, then copy that run
    // forward; the copies move whole vectors, as fast as the byte fill.
    constexpr size_t kRun = 1024;
    uint8_t run[kRun];
    const size_t first = std::min(length, kRun);
    for (size_t i = 0; i < first; i += 4) {
        const uint8_t bytes[4] = {b0, b1, b2, b3};
        std::memcpy(run + i, bytes, 4);
    }
    std::memcpy(out, run, first);
    for (size_t done = first; done < length; done += kRun)
        std::memcpy(out + done, run, std::min(kRun, length - done));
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
