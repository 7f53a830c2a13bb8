// The blend rule of the library's fades and blended spans: a premultiplied ARGB colour over a
// pixel, channel = colour + destination x (255 - alpha) / 256, held at 255 (colours that are not
// premultiplied would otherwise carry into the next channel).
#pragma once

#include "lib/sys/bytes.h"

#include <cstdint>

inline uint32_t blendchannel(uint32_t colour, uint32_t destination, uint32_t alpha) {
    const uint32_t v = colour + destination * (255 - alpha) / 256;
    return v > 255 ? 255 : v;
}

// The 0xRRGGBB of colour over destination (both 0xAARRGGBB; the colour's alpha counts).
inline uint32_t blendrgb(uint32_t colour, uint32_t destination) {
    const uint32_t a = colour >> 24;
    return blendchannel((colour >> 16) & 255, (destination >> 16) & 255, a) << 16 |
           blendchannel((colour >> 8) & 255, (destination >> 8) & 255, a) << 8 |
           blendchannel(colour & 255, destination & 255, a);
}

// A colour over a 5-6-5 (GreenBits 6) or 5-5-5 (5) word: alpha below 16 leaves it, 240 or more
// replaces it, between the two blends with the word's channels widened to 8 bits.
template <int GreenBits> inline void blend16(uint32_t colour, uint8_t *pixel) {
    constexpr int redshift = 5 + GreenBits;
    constexpr uint32_t greenmask = (1u << GreenBits) - 1;
    const uint32_t a = colour >> 24;
    if (a < 16) return;
    uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
    if (a < 240) {
        const uint32_t w = getle16(pixel);
        r = blendchannel(r, ((w >> redshift) & 31) << 3, a);
        g = blendchannel(g, ((w >> 5) & greenmask) << (8 - GreenBits), a);
        b = blendchannel(b, (w & 31) << 3, a);
    }
    putle16(pixel, uint16_t((r >> 3) << redshift | (g >> (8 - GreenBits)) << 5 | b >> 3));
}
