// The reading contrast of two colours, as the tests of pictures judge text on its background:
// the ratio of their relative luminances (1 to 21; large letters read from 3 up).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// A colour 0xRRGGBB's relative luminance (sRGB).
inline double RelativeLuminance(uint32_t rgb) {
    auto linear = [&](int shift) {
        const double v = double((rgb >> shift) & 255) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

inline double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A 5-6-5 pixel as 0xRRGGBB (each channel's top bits repeated below it).
inline uint32_t Rgb565(uint32_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
