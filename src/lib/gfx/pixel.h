// Pixel formats: single-pixel conversions between 0xAARRGGBB words and the packed forms.
// 5-5-5: red bits 10-14, green 5-9, blue 0-4. 5-6-5: red 11-15, green 5-10, blue 0-4.
// 4-4-4-4: alpha 12-15, red 8-11, green 4-7, blue 0-3. A 16-bit word of 0 is the colour key.
#pragma once

#include <cstdint>

// 5-6-5 and 5-5-5 to ARGB: channels moved to the top of their bytes, alpha 0xFF; 0 stays 0.
inline uint32_t pix565toargb(uint32_t w) {
    w &= 0xffff;
    if (!w) return 0;
    return 0xFF000000u | ((w >> 11) << 19) | (((w >> 5) & 0x3f) << 10) | ((w & 0x1f) << 3);
}
inline uint32_t pix555toargb(uint32_t w) {
    w &= 0xffff;
    if (!w) return 0;
    return 0xFF000000u | (((w >> 10) & 0x1f) << 19) | (((w >> 5) & 0x1f) << 11) | ((w & 0x1f) << 3);
}

// ARGB to 5-6-5 / 5-5-5, plain: truncated channels, alpha ignored.
inline uint16_t pixargbto565(uint32_t c) {
    return uint16_t(((c >> 8) & 0xf800) | ((c >> 5) & 0x07e0) | ((c >> 3) & 0x001f));
}
inline uint16_t pixargbto555(uint32_t c) {
    return uint16_t(((c >> 9) & 0x7c00) | ((c >> 6) & 0x03e0) | ((c >> 3) & 0x001f));
}
// Keyed: alpha below 0x40 is the key (0); an opaque colour that would be 0 becomes 1.
inline uint16_t pixargbto565keyed(uint32_t c) {
    if ((c >> 24) < 0x40) return 0;
    uint16_t w = pixargbto565(c);
    return w ? w : 1;
}
inline uint16_t pixargbto555keyed(uint32_t c) {
    if ((c >> 24) < 0x40) return 0;
    uint16_t w = pixargbto555(c);
    return w ? w : 1;
}

inline uint16_t pix555to565(uint32_t w) {
    return uint16_t(((w & 0x7fe0) << 1) | (w & 0x1f));
}
inline uint16_t pix565to555(uint32_t w) {
    return uint16_t(((w & 0xffc0) >> 1) | (w & 0x1f));
}
// Exchanges the fields at bits 0-4 and 10-14 (5-5-5 and its red/blue-swapped twin).
inline uint16_t pix555swap(uint32_t w) {
    return uint16_t((w & 0x83e0) | ((w & 0x1f) << 10) | ((w >> 10) & 0x1f));
}

inline uint16_t pixargbto4444(uint32_t c) {
    return uint16_t(((c >> 16) & 0xf000) | ((c >> 12) & 0x0f00) | ((c >> 8) & 0x00f0) |
                    ((c >> 4) & 0x000f));
}
inline uint32_t pix4444toargb(uint32_t w) {
    uint32_t a = (w >> 12) & 15, r = (w >> 8) & 15, g = (w >> 4) & 15, b = w & 15;
    return ((a << 4 | a) << 24) | ((r << 4 | r) << 16) | ((g << 4 | g) << 8) | (b << 4 | b);
}

// 5-6-5 to 0xRRGGBB (the colour rgbtopixel takes) and to the 15-bit inverse-table index.
inline uint32_t pix565torgb(uint32_t w) {
    return ((w >> 11) << 19) | (((w >> 5) & 0x3f) << 10) | ((w & 0x1f) << 3);
}
inline uint32_t pix565toinverse(uint32_t w) {
    return ((w >> 11) << 10) | (((w >> 6) & 0x1f) << 5) | (w & 0x1f);
}
