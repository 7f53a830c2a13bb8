#include "lib/gfx/uv.h"

#include "lib/sys/fatal.h"

#include <algorithm>
#include <bit>
#include <cstring>

static const char kModule[] = "lib/gfx/uv";

uvdecoderstate uvstate;

// clang-format off
const uint8_t uvzigzag[64] = {
     0,  8,  1,  2,  9, 16, 24, 17, 10,  3,  4, 11, 18, 25, 32, 40,
    33, 26, 19, 12,  5,  6, 13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
    28, 21, 14,  7, 15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
    23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63,
};

const int32_t uvbasequant[64] = {
     8192,   5906,   6270,   6967,   8192,  10426,  15137,  29692,
     5906,   4258,   4520,   5023,   5906,   7517,  10913,  21407,
     6270,   4520,   4799,   5332,   6270,   7980,  11585,  22725,
     6967,   5023,   5332,   5925,   6967,   8867,  12873,  25251,
     8192,   5906,   6270,   6967,   8192,  10426,  15137,  29692,
    10426,   7517,   7980,   8867,  10426,  13270,  19266,  37791,
    15137,  10913,  11585,  12873,  15137,  19266,  27969,  54864,
    29692,  21407,  22725,  25251,  29692,  37791,  54864, 107619,
};
// clang-format on

namespace {

// ---- colour tables ---------------------------------------------------------------------------

int32_t truncdiv(int32_t v, int32_t d) {
    return v / d;
}
int32_t rounddiv(int32_t v, int32_t d) {
    return v >= 0 ? (v + d / 2) / d : (v - d / 2) / d;
}

// A 16.16 product rounded to nearest (the highest dropped bit rounds up).
int32_t mul1616(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * b + 0x8000) >> 16);
}

// ---- arithmetic that wraps like the machine's 32-bit registers --------------------------------
//
// Coefficients of a damaged stream can be anything; the transform must then give some pixels,
// never undefined behaviour. Good streams never wrap, so they decode the same either way.

inline int32_t wadd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
inline int32_t wsub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
inline int32_t wmul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
// High 32 bits of v * 0x5A82799A (about v * 0.353553).
inline int32_t highmul(int32_t v) {
    return int32_t((int64_t(v) * 0x5A82799A) >> 32);
}
// Rounds to the nearest integer (ties to even, as the processor's store does) and keeps the low
// 32 bits. Adding 1.5 * 2^52 puts the integer part in the low mantissa bits; the values here stay
// far below 2^51.
inline int32_t roundtoint(double x) {
    const double shifted = x + 6755399441055744.0;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return int32_t(uint32_t(bits));
}

// The 1-D transform. The two odd-part products are floating point with single-precision
// constants, rounded to integers; the rest is integer.
inline void transform8(int32_t x0, int32_t x1, int32_t x2, int32_t x3, int32_t x4, int32_t x5,
                       int32_t x6, int32_t x7, int32_t *y, int step) {
    constexpr double kZ = double(0.38268343f);
    constexpr double kA = double(1.30656302f);
    constexpr double kB = double(0.54119611f);
    const int32_t s35 = wadd(x3, x5), d53 = wsub(x5, x3);
    const int32_t s17 = wadd(x1, x7), d17 = wsub(x1, x7);
    const double z = double(wadd(d17, d53)) * kZ;
    const int32_t a = roundtoint(double(d17) * kA - z);
    const int32_t b = roundtoint(double(d53) * kB + z);
    const int32_t m = wmul(2, highmul(wsub(s17, s35)));
    const int32_t s = wadd(wadd(a, s35), s17);
    const int32_t a2 = wadd(a, m), b2 = wadd(b, m);

    const int32_t n = wmul(2, highmul(wsub(x2, x6)));
    const int32_t t = wadd(wadd(x2, x6), n);
    const int32_t d04 = wsub(x0, x4), s04 = wadd(x0, x4);
    const int32_t p = wadd(d04, n), u = wsub(d04, n);
    const int32_t e0 = wadd(s04, t), e3 = wsub(s04, t);

    y[0 * step] = wadd(e0, s);
    y[1 * step] = wadd(p, a2);
    y[2 * step] = wadd(u, b2);
    y[3 * step] = wadd(e3, b);
    y[4 * step] = wsub(e3, b);
    y[5 * step] = wsub(u, b2);
    y[6 * step] = wsub(p, a2);
    y[7 * step] = wsub(e0, s);
}

// ---- bit reader ------------------------------------------------------------------------------

// Least significant bit first, byte after byte. Bits past the end read as zeros and mark the
// reader as overrun; it never touches a byte outside [next, end).
struct bitreader {
    const uint8_t *next, *end;
    uint64_t buffer = 0;
    int32_t bits = 0;
    size_t consumed = 0; // bits skipped, those past the end included
    bool overrun = false;

    bitreader(const uint8_t *data, size_t size) : next(data), end(data + size) {}

    // Makes at least 16 bits available (zeros past the end).
    inline void fill() {
        if (bits >= 16) return;
        if constexpr (std::endian::native == std::endian::little) {
            if (end - next >= 8) {
                uint64_t word;
                std::memcpy(&word, next, 8);
                buffer |= word << bits;
                next += (63 - bits) >> 3;
                bits |= 56;
                return;
            }
        }
        while (bits <= 56 && next < end) {
            buffer |= uint64_t(*next++) << bits;
            bits += 8;
        }
    }
    inline uint32_t peek() const { return uint32_t(buffer); }
    inline void skip(int32_t n) {
        consumed += size_t(n);
        buffer >>= n;
        bits -= n;
        if (bits < 0) {
            overrun = true;
            bits = 0;
        }
    }
};

// Reads one block. Runs stop at the last position, whatever the stream says.
inline void readblock(bitreader &r, const int32_t *quant, int32_t *coefficients) {
    std::memset(coefficients, 0, 64 * sizeof(int32_t));
    r.fill();
    coefficients[0] = int32_t(int8_t(r.peek())) * quant[0];
    r.skip(8);
    int32_t k = 1;
    while (k < 64) {
        r.fill();
        const uint32_t code = r.peek();
        switch (code & 7) {
        case 0:
            k += 1;
            r.skip(3);
            break;
        case 4:
            k += 2;
            r.skip(3);
            break;
        case 2: {
            const int32_t at = uvzigzag[k++];
            coefficients[at] = quant[at];
            r.skip(3);
            break;
        }
        case 6: {
            const int32_t at = uvzigzag[k++];
            coefficients[at] = -quant[at];
            r.skip(3);
            break;
        }
        case 1:
            k += 2 * int32_t((code >> 3) & 31);
            r.skip(8);
            break;
        case 5:
            k += 2 * int32_t((code >> 3) & 31) + 1;
            r.skip(8);
            break;
        default: { // 3 and 7: a 6-bit value, or the escape byte 0xFF and an 8-bit value
            const int32_t at = uvzigzag[k++];
            if ((code & 0xFF) == 0xFF) {
                coefficients[at] = int32_t(int8_t(code >> 8)) * quant[at];
                r.skip(16);
            } else {
                coefficients[at] = (int32_t(int8_t(code)) >> 2) * quant[at];
                r.skip(8);
            }
            break;
        }
        }
    }
}

inline int32_t sampleindex(int32_t v) {
    return (v >> 17) & 127;
}

inline void storeword(uint8_t *at, uint32_t word) {
    std::memcpy(at, &word, sizeof word);
}

} // namespace

// ---- public ----------------------------------------------------------------------------------

uint32_t uvcolourentry(int32_t depth, int32_t red, int32_t green, int32_t blue, int32_t top) {
    // Each field keeps its signed value and lends to the next when negative; adding the signed
    // fields at their shifts (modulo 2^32) gives exactly those borrows, since every field here
    // stays within its width.
    const auto at = [](int32_t value, int shift) { return uint32_t(value) << shift; };
    if (depth == 15 || depth == 16) {
        const int32_t gd = depth == 16 ? 4 : 8; // green in quarter steps at 16 bits
        const int32_t gmax = depth == 16 ? 63 : 31;
        const int32_t gbits = depth == 16 ? 6 : 5; // low green width
        const int32_t lowblue = std::clamp(rounddiv(blue, 8), -31, 31);
        const int32_t lowgreen = std::clamp(rounddiv(green, gd), -gmax, gmax);
        const int32_t lowred = std::clamp(rounddiv(red, 8), -31, 31);
        const int32_t highblue = truncdiv(blue, 8);
        const int32_t highgreen = truncdiv(green, gd);
        const int32_t highred = truncdiv(red, 8);
        return at(lowblue, 0) + at(lowgreen, 5) + at(lowred, 5 + gbits) + at(highblue, 16) +
               at(highgreen, 21) + at(highred, 21 + gbits);
    }
    return at(blue, 0) + at(green, 8) + at(red, 16) + at(top, 24);
}

void uvinitvideodecoder(int32_t depth, int32_t top) {
    for (int32_t i = 0; i < 128; ++i) {
        const int32_t s = int8_t(uint8_t(2 * i + 1));
        uvstate.ytable[i] = uvcolourentry(depth, s + 128, s + 128, s + 128, top);
        uvstate.cbtable[i] = uvcolourentry(depth, 0, mul1616(s, -22550), mul1616(s, 116129), 0);
        uvstate.crtable[i] = uvcolourentry(depth, mul1616(s, 91881), mul1616(s, -46799), 0, 0);
    }
    uvstate.depth = depth;
    uvstate.top = top;
    uvstate.initialised = 1;
}

void uvquanttable(int32_t quality, int32_t quant[64]) {
    // Out-of-range qualities (a damaged picture byte) would only scale the table further; they are
    // held to the range so that every product stays inside 32 bits.
    quality = std::clamp(quality, 0, 100);
    const int32_t a = (100 - quality) * 22 / 100 + 8;
    const int32_t b = (100 - quality) * 50 / 100 + 10;
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c)
            quant[r * 8 + c] = uvbasequant[r * 8 + c] * (a + ((r + c) * (b - a)) / 14);
}

void uvsetquality(int32_t quality) {
    if (!uvstate.initialised) {
        FATAL(kModule, "uvdecodedcblock - MUST CALL uvinitvideodecoder FIRST\n");
        return;
    }
    quality = std::clamp(quality, 0, 100);
    if (quality == uvstate.quality) return;
    uvquanttable(quality, uvstate.quant);
    uvstate.quality = quality;
}

int uvreadblock(const uint8_t *data, size_t size, size_t *bit, const int32_t quant[64],
                int32_t coefficients[64]) {
    const size_t start = std::min(*bit / 8, size);
    bitreader r(data + start, size - start);
    r.fill();
    if (start < size) r.skip(int32_t(*bit % 8));
    readblock(r, quant, coefficients);
    *bit = start < size ? start * 8 + r.consumed : *bit + r.consumed;
    return r.overrun ? 0 : 1;
}

void uvinversetransform(const int32_t coefficients[64], int32_t samples[64]) {
    int32_t middle[64];
    // First pass: row r of the coefficients becomes column r of the middle block.
    for (int32_t r = 0; r < 8; ++r) {
        const int32_t *x = coefficients + r * 8;
        if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
            for (int32_t j = 0; j < 8; ++j)
                middle[j * 8 + r] = x[0];
            continue;
        }
        transform8(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], middle + r, 8);
    }
    // Second pass: row by row into the output rows.
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t *x = middle + i * 8;
        transform8(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], samples + i * 8, 1);
    }
}

int uvdecodemacroblock(const uint8_t *data, size_t size, uint8_t *destination, int32_t pitch) {
    int32_t coefficients[64];
    int32_t luma[4][64], cb[64], cr[64];
    bitreader r(data, data ? size : 0);
    int32_t *const planes[6] = {luma[0], luma[1], luma[2], luma[3], cb, cr};
    for (int32_t *plane : planes) {
        readblock(r, uvstate.quant, coefficients);
        uvinversetransform(coefficients, plane);
    }
    const uint32_t *ytable = uvstate.ytable;
    for (int32_t row = 0; row < 16; ++row) {
        uint32_t words[16];
        const int32_t *lumarow = luma[(row >> 3) * 2] + (row & 7) * 8;
        const int32_t *lumaright = luma[(row >> 3) * 2 + 1] + (row & 7) * 8;
        const int32_t *cbrow = cb + (row >> 1) * 8;
        const int32_t *crrow = cr + (row >> 1) * 8;
        for (int32_t i = 0; i < 8; ++i) {
            const uint32_t c =
                uvstate.cbtable[sampleindex(cbrow[i])] + uvstate.crtable[sampleindex(crrow[i])];
            const int32_t *l = i < 4 ? lumarow + 2 * i : lumaright + 2 * (i - 4);
            words[2 * i] = ytable[sampleindex(l[0])] + c;
            words[2 * i + 1] = ytable[sampleindex(l[1])] + c;
        }
        std::memcpy(destination + ptrdiff_t(row) * pitch, words, sizeof words);
    }
    return r.overrun ? 0 : 1;
}

void uvdecodedcblock(int32_t y0, int32_t y1, int32_t y2, int32_t y3, int32_t cb, int32_t cr,
                     uint8_t *destination, int32_t pitch) {
    if (!uvstate.initialised) {
        FATAL(kModule, "uvdecodedcblock - MUST CALL uvinitvideodecoder FIRST\n");
        return;
    }
    const int32_t q0 = uvstate.quant[0];
    const auto index = [q0](int32_t v) { return (mul1616(int8_t(v), q0) >> 1) & 127; };
    const uint32_t c = uvstate.cbtable[index(cb)] + uvstate.crtable[index(cr)];
    const int32_t quadrant[4] = {y0, y1, y2, y3};
    pitch &= ~3;
    for (int32_t k = 0; k < 4; ++k) {
        const uint32_t word = uvstate.ytable[index(quadrant[k])] + c;
        uint8_t *at = destination + ptrdiff_t(k >> 1) * 8 * pitch + (k & 1) * 32;
        for (int32_t row = 0; row < 8; ++row, at += pitch)
            for (int32_t i = 0; i < 8; ++i)
                storeword(at + 4 * i, word);
    }
}
