#include "lib/sys/fixmath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

// clang-format off
// sintable[i] = round(65536 * sin(i * pi / 512)), a quarter wave.
constexpr int32_t sintable[257] = {
    0, 402, 804, 1206, 1608, 2010, 2412, 2814, 3216, 3617,
    4019, 4420, 4821, 5222, 5623, 6023, 6424, 6824, 7224, 7623,
    8022, 8421, 8820, 9218, 9616, 10014, 10411, 10808, 11204, 11600,
    11996, 12391, 12785, 13180, 13573, 13966, 14359, 14751, 15143, 15534,
    15924, 16314, 16703, 17091, 17479, 17867, 18253, 18639, 19024, 19409,
    19792, 20175, 20557, 20939, 21320, 21699, 22078, 22457, 22834, 23210,
    23586, 23961, 24335, 24708, 25080, 25451, 25821, 26190, 26558, 26925,
    27291, 27656, 28020, 28383, 28745, 29106, 29466, 29824, 30182, 30538,
    30893, 31248, 31600, 31952, 32303, 32652, 33000, 33347, 33692, 34037,
    34380, 34721, 35062, 35401, 35738, 36075, 36410, 36744, 37076, 37407,
    37736, 38064, 38391, 38716, 39040, 39362, 39683, 40002, 40320, 40636,
    40951, 41264, 41576, 41886, 42194, 42501, 42806, 43110, 43412, 43713,
    44011, 44308, 44604, 44898, 45190, 45480, 45769, 46056, 46341, 46624,
    46906, 47186, 47464, 47741, 48015, 48288, 48559, 48828, 49095, 49361,
    49624, 49886, 50146, 50404, 50660, 50914, 51166, 51417, 51665, 51911,
    52156, 52398, 52639, 52878, 53114, 53349, 53581, 53812, 54040, 54267,
    54491, 54714, 54934, 55152, 55368, 55582, 55794, 56004, 56212, 56418,
    56621, 56823, 57022, 57219, 57414, 57607, 57798, 57986, 58172, 58356,
    58538, 58718, 58896, 59071, 59244, 59415, 59583, 59750, 59914, 60075,
    60235, 60392, 60547, 60700, 60851, 60999, 61145, 61288, 61429, 61568,
    61705, 61839, 61971, 62101, 62228, 62353, 62476, 62596, 62714, 62830,
    62943, 63054, 63162, 63268, 63372, 63473, 63572, 63668, 63763, 63854,
    63944, 64031, 64115, 64197, 64277, 64354, 64429, 64501, 64571, 64639,
    64704, 64766, 64827, 64884, 64940, 64993, 65043, 65091, 65137, 65180,
    65220, 65259, 65294, 65328, 65358, 65387, 65413, 65436, 65457, 65476,
    65492, 65505, 65516, 65525, 65531, 65535, 65536,
};

// atantable[i] = round(atan(i / 256) * 512 / pi), on the 1,024-step circle.
constexpr uint8_t atantable[257] = {
    0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9, 10,
    10, 11, 11, 12, 13, 13, 14, 15, 15, 16, 16, 17, 18, 18, 19, 20,
    20, 21, 22, 22, 23, 23, 24, 25, 25, 26, 27, 27, 28, 28, 29, 30,
    30, 31, 31, 32, 33, 33, 34, 34, 35, 36, 36, 37, 38, 38, 39, 39,
    40, 41, 41, 42, 42, 43, 44, 44, 45, 45, 46, 46, 47, 48, 48, 49,
    49, 50, 51, 51, 52, 52, 53, 53, 54, 55, 55, 56, 56, 57, 57, 58,
    58, 59, 60, 60, 61, 61, 62, 62, 63, 63, 64, 65, 65, 66, 66, 67,
    67, 68, 68, 69, 69, 70, 70, 71, 71, 72, 72, 73, 74, 74, 75, 75,
    76, 76, 77, 77, 78, 78, 79, 79, 80, 80, 81, 81, 82, 82, 83, 83,
    84, 84, 84, 85, 85, 86, 86, 87, 87, 88, 88, 89, 89, 90, 90, 91,
    91, 91, 92, 92, 93, 93, 94, 94, 95, 95, 96, 96, 96, 97, 97, 98,
    98, 99, 99, 99, 100, 100, 101, 101, 102, 102, 102, 103, 103, 104, 104, 104,
    105, 105, 106, 106, 106, 107, 107, 108, 108, 108, 109, 109, 110, 110, 110, 111,
    111, 112, 112, 112, 113, 113, 113, 114, 114, 115, 115, 115, 116, 116, 116, 117,
    117, 118, 118, 118, 119, 119, 119, 120, 120, 120, 121, 121, 121, 122, 122, 122,
    123, 123, 123, 124, 124, 124, 125, 125, 125, 126, 126, 126, 127, 127, 127, 128,
    128,
};

// atanwtable[i] = round(atan(i / 256) * 32768 / pi), on the 65,536-step circle; the last entry
// is repeated so that interpolation may read one past the top index.
const int32_t atanwtable[258] = {
    0, 41, 81, 122, 163, 204, 244, 285, 326, 367,
    407, 448, 489, 529, 570, 610, 651, 692, 732, 773,
    813, 854, 894, 935, 975, 1015, 1056, 1096, 1136, 1177,
    1217, 1257, 1297, 1337, 1377, 1417, 1457, 1497, 1537, 1577,
    1617, 1656, 1696, 1736, 1775, 1815, 1854, 1894, 1933, 1973,
    2012, 2051, 2090, 2129, 2168, 2207, 2246, 2285, 2324, 2363,
    2401, 2440, 2478, 2517, 2555, 2594, 2632, 2670, 2708, 2746,
    2784, 2822, 2860, 2897, 2935, 2973, 3010, 3047, 3085, 3122,
    3159, 3196, 3233, 3270, 3307, 3344, 3380, 3417, 3453, 3490,
    3526, 3562, 3599, 3635, 3670, 3706, 3742, 3778, 3813, 3849,
    3884, 3920, 3955, 3990, 4025, 4060, 4095, 4129, 4164, 4199,
    4233, 4267, 4302, 4336, 4370, 4404, 4438, 4471, 4505, 4539,
    4572, 4605, 4639, 4672, 4705, 4738, 4771, 4803, 4836, 4869,
    4901, 4933, 4966, 4998, 5030, 5062, 5094, 5125, 5157, 5188,
    5220, 5251, 5282, 5313, 5344, 5375, 5406, 5437, 5467, 5498,
    5528, 5559, 5589, 5619, 5649, 5679, 5708, 5738, 5768, 5797,
    5826, 5856, 5885, 5914, 5943, 5972, 6000, 6029, 6058, 6086,
    6114, 6142, 6171, 6199, 6227, 6254, 6282, 6310, 6337, 6365,
    6392, 6419, 6446, 6473, 6500, 6527, 6554, 6580, 6607, 6633,
    6660, 6686, 6712, 6738, 6764, 6790, 6815, 6841, 6867, 6892,
    6917, 6943, 6968, 6993, 7018, 7043, 7068, 7092, 7117, 7141,
    7166, 7190, 7214, 7238, 7262, 7286, 7310, 7334, 7358, 7381,
    7405, 7428, 7451, 7475, 7498, 7521, 7544, 7566, 7589, 7612,
    7635, 7657, 7679, 7702, 7724, 7746, 7768, 7790, 7812, 7834,
    7856, 7877, 7899, 7920, 7942, 7963, 7984, 8005, 8026, 8047,
    8068, 8089, 8110, 8131, 8151, 8172, 8192, 8192,
};

// sqrttable[i] = floor(16 * sqrt(i)).
const uint8_t sqrttable[256] = {
    0, 16, 22, 27, 32, 35, 39, 42, 45, 48, 50, 53, 55, 57, 59, 61,
    64, 65, 67, 69, 71, 73, 75, 76, 78, 80, 81, 83, 84, 86, 87, 89,
    90, 91, 93, 94, 96, 97, 98, 99, 101, 102, 103, 104, 106, 107, 108, 109,
    110, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
    128, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142,
    143, 144, 144, 145, 146, 147, 148, 149, 150, 150, 151, 152, 153, 154, 155, 155,
    156, 157, 158, 159, 160, 160, 161, 162, 163, 163, 164, 165, 166, 167, 167, 168,
    169, 170, 170, 171, 172, 173, 173, 174, 175, 176, 176, 177, 178, 178, 179, 180,
    181, 181, 182, 183, 183, 184, 185, 185, 186, 187, 187, 188, 189, 189, 190, 191,
    192, 192, 193, 193, 194, 195, 195, 196, 197, 197, 198, 199, 199, 200, 201, 201,
    202, 203, 203, 204, 204, 205, 206, 206, 207, 208, 208, 209, 209, 210, 211, 211,
    212, 212, 213, 214, 214, 215, 215, 216, 217, 217, 218, 218, 219, 219, 220, 221,
    221, 222, 222, 223, 224, 224, 225, 225, 226, 226, 227, 227, 228, 229, 229, 230,
    230, 231, 231, 232, 232, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238, 238,
    239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247,
    247, 248, 248, 249, 249, 250, 250, 251, 251, 252, 252, 253, 253, 254, 254, 255,
};
// clang-format on

namespace {

uint32_t magnitude(int32_t v) {
    return v < 0 ? 0u - uint32_t(v) : uint32_t(v);
}

// The quarter-wave table index of a 1,024-step angle's sine.
constexpr uint32_t quarterindex(uint32_t angle) {
    const uint32_t i = angle & 1023;
    return i & 256 ? 256 - (i & 255) : i & 255;
}

// The sine over a turn and a quarter (1,280 steps), unfolded from the quarter wave at compile
// time: the sine of angle a is wave[a & 1023], its cosine wave[(a & 1023) + 256].
constexpr std::array<int32_t, 1280> kWave = [] {
    std::array<int32_t, 1280> out{};
    for (uint32_t i = 0; i < 1280; ++i)
        out[i] = (i >> 9) & 1 ? -sintable[quarterindex(i)] : sintable[quarterindex(i)];
    return out;
}();

// The 32-bit fraction small / large (small < large).
uint32_t ratio32(uint32_t small, uint32_t large) {
    return uint32_t((uint64_t(small) << 32) / large);
}

// Places a first-octant angle a (of the smaller component over the larger) on the circle by the
// signs of x and y and which one is larger. quarter and half are the circle's 1/4 and 1/2.
int32_t placeangle(int32_t a, int32_t x, int32_t y, bool xsmaller, int32_t quarter, int32_t half) {
    if (xsmaller) {
        if (y >= 0) return x >= 0 ? a : -a;
        return x >= 0 ? half - a : a - half;
    }
    if (y >= 0) return x >= 0 ? quarter - a : a - quarter;
    return x >= 0 ? a + quarter : -a - quarter;
}

// The table index that the 32-bit fraction small / large (small < large) rounded by its bit 23
// gives: (ratio32 + 2^23) >> 24 = floor(256 small / large + 1/2) = floor((512 small + large) /
// (2 large)), one 64-bit integer division.
uint32_t nearestindex(uint32_t small, uint32_t large) {
    return uint32_t((uint64_t(small) * 512 + large) / (uint64_t(large) * 2));
}

// For each index i of atantable, m = floor(2^64 / d) + 1 for the cosine d of the angle
// atantable[i] (0..128; d is 46,341..65,536). For n below 2^48, floor(n / d) = floor(n m / 2^64):
// m d = 2^64 + r with 0 < r <= d <= 2^16, so n m / 2^64 exceeds n / d by less than
// 2^48 2^16 / (d 2^64) = 1 / d, which never reaches the next whole number.
constexpr std::array<uint64_t, 257> kLengthReciprocals = [] {
    std::array<uint64_t, 257> out{};
    for (std::size_t i = 0; i <= 256; ++i) {
        const uint64_t d = uint64_t(kWave[std::size_t(atantable[i]) + 256]);
        // (2^64 - 1) / d: the same floor for every d but 65,536, where 2^48 is exact too.
        out[i] = ~uint64_t(0) / d + 1;
    }
    return out;
}();

// Length of a vector of magnitudes, saturated to 32 bits: the larger magnitude << 16 over the
// cosine of the angle t = atantable[nearest 256 x smaller / larger]. The vector's angle from the
// a axis toward b is t when b < a and 256 - t when b > a, whose sine is the same cosine; only at
// 256 - t = 128 (b > a, t = 128) the length is taken of a, the smaller. With a = b the index is
// 256 and t = 128, the vector's own angle. So at t = 128 (indices 255 and 256) it is always taken
// of a, which is the larger when b <= a.
static_assert(atantable[254] < 128 && atantable[255] == 128 && atantable[256] == 128);
uint32_t lengthmag(uint32_t a, uint32_t b) {
    const uint32_t large = a > b ? a : b, small = a > b ? b : a;
    if (large == 0) return 0;
    const uint32_t i = nearestindex(small, large);
    const uint32_t m = i >= 255 ? a : large;
    const uint64_t len =
        uint64_t((static_cast<unsigned __int128>(uint64_t(m) << 16) * kLengthReciprocals[i]) >> 64);
    return len > UINT32_MAX ? UINT32_MAX : uint32_t(len);
}

uint64_t join(const Words64 &v) {
    return uint64_t(v[0]) | (uint64_t(v[1]) << 32);
}
void split(uint64_t v, Words64 &out) {
    out[0] = uint32_t(v);
    out[1] = uint32_t(v >> 32);
}

} // namespace

// ---- 1,024-step circle ---------------------------------------------------------------------

int32_t sinlookup(int32_t angle) {
    return kWave[uint32_t(angle) & 1023];
}
int32_t coslookup(int32_t angle) {
    return kWave[(uint32_t(angle) & 1023) + 256];
}

int32_t isincos(int32_t angle, int32_t &sine, int32_t &cosine) {
    sine = kWave[uint32_t(angle) & 1023];
    cosine = kWave[(uint32_t(angle) & 1023) + 256];
    return int32_t(quarterindex(uint32_t(angle)));
}

int32_t iatan2(int32_t x, int32_t y) {
    const uint32_t ax = magnitude(x), ay = magnitude(y);
    if (ax == ay) return placeangle(128, x, y, true, 256, 512);
    const bool xsmaller = ax < ay;
    const uint32_t q = xsmaller ? ratio32(ax, ay) : ratio32(ay, ax);
    const int32_t a = atantable[(uint64_t(q) + 0x800000) >> 24];
    return placeangle(a, x, y, xsmaller, 256, 512);
}

// ---- 65,536-step circle --------------------------------------------------------------------

int32_t isin(int32_t angle) {
    const uint32_t i = (uint32_t(angle) & 0xFFFF) >> 6;
    const int32_t d = int32_t(((uint32_t(angle) & 63) * 411774u) >> 9);
    return kWave[i] + (((kWave[i + 256] >> 2) * d) >> 21);
}

int32_t icos(int32_t angle) {
    const uint32_t i = (uint32_t(angle) & 0xFFFF) >> 6;
    const int32_t d = int32_t(((uint32_t(angle) & 63) * 411774u) >> 9);
    return kWave[i + 256] - (((kWave[i] >> 2) * d) >> 21);
}

namespace {

// The fine angle of the smaller side's ratio q to the larger, placed in its octant.
int32_t fineangle(uint32_t q, int32_t x, int32_t y, bool xsmaller) {
    const uint32_t index = q >> 24, fraction = (q >> 8) & 0xFFFF;
    const int32_t step = atanwtable[index + 1] - atanwtable[index];
    const int32_t a = atanwtable[index] + ((step * int32_t(fraction)) >> 16);
    return placeangle(a, x, y, xsmaller, 16384, 32768);
}

} // namespace

int32_t iatan2w(int32_t x, int32_t y) {
    const uint32_t ax = magnitude(x), ay = magnitude(y);
    if (ax == ay) return placeangle(8192, x, y, true, 16384, 32768);
    const bool xsmaller = ax < ay;
    return fineangle(xsmaller ? ratio32(ax, ay) : ratio32(ay, ax), x, y, xsmaller);
}

int32_t iatan2both(int32_t x, int32_t y, int32_t *coarse) {
    const uint32_t ax = magnitude(x), ay = magnitude(y);
    if (ax == ay) {
        *coarse = placeangle(128, x, y, true, 256, 512);
        return placeangle(8192, x, y, true, 16384, 32768);
    }
    const bool xsmaller = ax < ay;
    const uint32_t q = xsmaller ? ratio32(ax, ay) : ratio32(ay, ax);
    *coarse = placeangle(atantable[(uint64_t(q) + 0x800000) >> 24], x, y, xsmaller, 256, 512);
    return fineangle(q, x, y, xsmaller);
}

// ---- lengths -------------------------------------------------------------------------------

uint32_t isqrt(uint32_t v) {
    if (v < 256) return sqrttable[v] >> 4;
    // The square root in double precision is correctly rounded (and the same on every machine
    // with IEEE arithmetic); 53 bits keep it within one of the answer, and the integer checks
    // settle it exactly. The whole input range is checked by the tests.
    uint32_t r = uint32_t(std::sqrt(double(v)));
    if (uint64_t(r) * r > v)
        --r;
    else if (uint64_t(r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

uint32_t vectorlength2d(int32_t a, int32_t b) {
    return lengthmag(magnitude(a), magnitude(b));
}

uint32_t vectorlength3d(std::span<const int32_t, 3> v) {
    return lengthmag(lengthmag(magnitude(v[0]), magnitude(v[1])), magnitude(v[2]));
}

void normalizevector3d(std::span<const int32_t, 3> v, std::span<int32_t, 3> out) {
    uint32_t m = std::max(magnitude(v[0]), std::max(magnitude(v[1]), magnitude(v[2])));
    if (m == 0) {
        out[0] = 65536, out[1] = 0, out[2] = 0;
        return;
    }
    int shift = 0;
    if (m > 8388608) shift += 8, m >>= 8;
    if (m > 2097152) shift += 4, m >>= 4;
    if (m > 1048576) shift += 2, m >>= 2;
    if (m > 32768) shift += 2;
    const int32_t s[3] = {v[0] >> shift, v[1] >> shift, v[2] >> shift};
    const uint32_t length = vectorlength3d(s);
    if (length == 0) {
        out[0] = 65536, out[1] = 0, out[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = int32_t(int64_t(s[i]) * 65536 / int64_t(length));
}

// ---- 64-bit words --------------------------------------------------------------------------

void umul64(uint32_t a, uint32_t b, Words64 &out) {
    split(uint64_t(a) * b, out);
}

void smul64(int32_t a, int32_t b, Words64 &out) {
    uint64_t product = uint64_t(magnitude(a)) * magnitude(b);
    if ((a < 0) != (b < 0)) product = 0 - product;
    split(product, out);
}

uint32_t udiv64(uint32_t low, uint32_t high, uint32_t d) {
    uint32_t remainder = high, quotient = 0;
    for (int step = 0; step < 32; ++step) {
        const bool carry = remainder >> 31;
        remainder = (remainder << 1) | (low >> 31);
        low <<= 1;
        quotient <<= 1;
        if (carry || remainder >= d) {
            remainder -= d;
            quotient |= 1;
        }
    }
    return quotient;
}

int32_t sdiv64(uint32_t low, uint32_t high, int32_t d) {
    const bool negative = int32_t(high) < 0;
    uint64_t dividend = uint64_t(low) | (uint64_t(high) << 32);
    if (negative) dividend = 0 - dividend;
    uint32_t q = udiv64(uint32_t(dividend), uint32_t(dividend >> 32), magnitude(d));
    if (negative != (d < 0)) q = 0 - q;
    return int32_t(q);
}

uint32_t umod64(uint32_t low, uint32_t high, uint32_t d) {
    return low - udiv64(low, high, d) * d;
}

int32_t smod64(uint32_t low, uint32_t high, int32_t d) {
    return int32_t(low - uint32_t(sdiv64(low, high, d)) * uint32_t(d));
}

void add64(const Words64 &a, const Words64 &b, Words64 &out) {
    split(join(a) + join(b), out);
}
void shl64(const Words64 &v, int32_t n, Words64 &out) {
    split(join(v) << (n & 63), out);
}
void shr64(const Words64 &v, int32_t n, Words64 &out) {
    split(join(v) >> (n & 63), out);
}
void sar64(const Words64 &v, int32_t n, Words64 &out) {
    split(uint64_t(int64_t(join(v)) >> (n & 63)), out);
}
void neg64(const Words64 &v, Words64 &out) {
    split(0 - join(v), out);
}
void widen64(int32_t a, int32_t n, Words64 &out) {
    split(uint64_t(int64_t(a)) << (n & 63), out);
}

// ---- random generator ----------------------------------------------------------------------

uint32_t randomstate[6] = {0xF22D0E56, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64};

uint32_t randomnum() {
    return randomnext(randomstate);
}

uint32_t randomnext(uint32_t state[6]) {
    uint32_t *s = state;
    // Each word adds the one below it (already updated) and the carry of that addition.
    uint64_t sum = uint64_t(s[4]) + s[5];
    s[4] = uint32_t(sum);
    for (int i = 3; i >= 0; --i) {
        sum = uint64_t(s[i]) + s[i + 1] + (sum >> 32);
        s[i] = uint32_t(sum);
    }
    // Then the six words as one number, s5 lowest, count up by one.
    for (int i = 5; i >= 0; --i)
        if (++s[i] != 0) break;
    return s[0];
}

void seedrandom(uint32_t seed) {
    seedrandomwords(randomstate, seed);
}

void seedrandomwords(uint32_t state[6], uint32_t seed) {
    static const uint32_t steps[6] = {0xF22D0E56, 0x96041893, 0x3DF3B646,
                                      0x40DDE76D, 0x97327AE1, 0xD1A9FBE7};
    uint32_t value = seed;
    for (int i = 0; i < 6; ++i)
        state[i] = value += steps[i];
}

// ---- sorting -------------------------------------------------------------------------------

void shellsortpairs(int32_t n, int32_t *keys, int32_t *values) {
    static const int32_t gaps[] = {1,    4,    13,    40,    121,    364,    1093,
                                   3280, 9841, 29524, 88573, 265720, 797161, 2147483647};
    if (n <= 1) return;
    // Each key travels with its value as one word, the key in the high half: a word is below
    // key << 32 exactly when its key is below key, so the passes compare and move words alone.
    constexpr int32_t kOnStack = 64;
    int64_t onStack[kOnStack];
    std::vector<int64_t> onHeap(n > kOnStack ? size_t(n) : 0);
    int64_t *items = n > kOnStack ? onHeap.data() : onStack;
    for (int32_t i = 0; i < n; ++i)
        items[i] = int64_t(uint64_t(int64_t(keys[i])) << 32 | uint32_t(values[i]));
    int g = 0;
    while (gaps[g + 1] < n)
        ++g;
    for (; g >= 0; --g) {
        const int32_t gap = gaps[g];
        for (int32_t i = gap; i < n; ++i) {
            const int64_t item = items[i];
            const int64_t below = item & ~int64_t(0xFFFFFFFF); // the key << 32
            int32_t j = i;
            for (; j >= gap && items[j - gap] < below; j -= gap)
                items[j] = items[j - gap];
            items[j] = item;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        keys[i] = int32_t(items[i] >> 32);
        values[i] = int32_t(uint32_t(items[i]));
    }
}
