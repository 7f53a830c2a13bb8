#include "lib/sys/fixmath.h"
#include "platform/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Angle difference on a circle of `turn` steps, in -turn/2..turn/2.
double circlediff(double a, double b, double turn) {
    double d = std::fmod(a - b, turn);
    if (d > turn / 2) d -= turn;
    if (d < -turn / 2) d += turn;
    return d;
}

// Test vectors over the whole 32-bit range: every direction at many magnitudes, the axes and
// diagonals, extreme values, and random pairs.
std::vector<std::pair<int32_t, int32_t>> vectors2d() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (double r : {1.0, 3.0, 17.0, 255.0, 1000.0, 65535.0, 1e6, 3e8, 2.1e9})
        for (int k = 0; k < 4096; ++k) {
            const double t = 2 * kPi * k / 4096;
            out.emplace_back(int32_t(std::lround(r * std::sin(t))),
                             int32_t(std::lround(r * std::cos(t))));
        }
    const int32_t edge[] = {0, 1, -1, 2, -2, 255, 256, -256, 65535, 65536, INT32_MAX, INT32_MIN};
    for (int32_t x : edge)
        for (int32_t y : edge)
            out.emplace_back(x, y);
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const int bits = 1 + int(rng() % 32);
        const auto pick = [&] {
            return int32_t(uint32_t(rng() >> (32 - bits)) - (1u << (bits - 1)));
        };
        out.emplace_back(pick(), pick());
    }
    return out;
}

} // namespace

TEST(FixMathTables, MatchTheirFormulas) {
    for (int i = 0; i <= 256; ++i) {
        EXPECT_EQ(sintable[i], std::lround(65536 * std::sin(i * kPi / 512))) << i;
        EXPECT_EQ(atantable[i], std::lround(std::atan(i / 256.0) * 512 / kPi)) << i;
        EXPECT_EQ(atanwtable[i], std::lround(std::atan(i / 256.0) * 32768 / kPi)) << i;
    }
    EXPECT_EQ(atanwtable[257], atanwtable[256]);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(sqrttable[i], int(std::floor(16 * std::sqrt(double(i))))) << i;
}

TEST(FixMath, EdgeCases) {
    struct Case {
        const char *what;
        int64_t got, want;
    };
    const Case cases[] = {
        {"isin(16384)", isin(16384), 65536},
        {"icos(16384)", icos(16384), 0},
        {"isin(32768)", isin(32768), 0},
        {"isin(49152)", isin(49152), -65536},
        {"icos(0)", icos(0), 65536},
        {"isin(65536 + 16384)", isin(65536 + 16384), 65536},
        {"iatan2(1, 0)", iatan2(1, 0), 256},
        {"iatan2(0, -5)", iatan2(0, -5), 512},
        {"iatan2(-3, -3)", iatan2(-3, -3), -384},
        {"iatan2(0, 0)", iatan2(0, 0), 128},
        {"iatan2(0, 7)", iatan2(0, 7), 0},
        {"iatan2(-1, 0)", iatan2(-1, 0), -256},
        {"iatan2w(1, 1)", iatan2w(1, 1), 8192},
        {"iatan2w(-1, 0)", iatan2w(-1, 0), -16384},
        {"iatan2w(0, -1)", iatan2w(0, -1), 32768},
        {"iatan2w(0, 0)", iatan2w(0, 0), 8192},
        {"isqrt(4294967295)", isqrt(4294967295u), 65535},
        {"isqrt(255)", isqrt(255), 15},
        {"isqrt(256)", isqrt(256), 16},
        {"isqrt(65535)", isqrt(65535), 255},
        {"isqrt(65536)", isqrt(65536), 256},
        {"vectorlength2d(3, 4)", vectorlength2d(3, 4), 5},
        {"vectorlength2d(-4, 3)", vectorlength2d(-4, 3), 5},
        {"vectorlength2d(0, 0)", vectorlength2d(0, 0), 0},
        {"vectorlength2d(0, -9)", vectorlength2d(0, -9), 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    int32_t s = 0, c = 0;
    EXPECT_EQ(isincos(256 + 1024 * 3, s, c), 256);
    EXPECT_EQ(s, 65536);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(isincos(-1, s, c), 1) << "angle -1 is 1023: quadrant 3, mirrored to 1";
    EXPECT_EQ(s, -sintable[1]);
    EXPECT_EQ(c, sintable[255]);
}

// Table lookups are the rounded true values at every angle (the quarter-wave folding is exact).
TEST(FixMath, SinCosLookupEveryAngle) {
    for (int32_t a = -2048; a < 2048; ++a) {
        ASSERT_EQ(sinlookup(a), std::lround(65536 * std::sin(a * kPi / 512))) << a;
        ASSERT_EQ(coslookup(a), std::lround(65536 * std::cos(a * kPi / 512))) << a;
    }
}

// Interpolation over 1/1,024 turn: table rounding 0.5, second-order remainder 65536 d^2 / 2
// = 1.2 with d = 63/65536 of a turn, the final shift's floor below 1: within 3 units.
TEST(FixMath, IsinIcosEveryAngleWithinThreeUnits) {
    double worst = 0;
    for (int32_t a = 0; a < 65536; ++a) {
        const double t = 2 * kPi * a / 65536;
        worst = std::max(worst, std::fabs(isin(a) - 65536 * std::sin(t)));
        worst = std::max(worst, std::fabs(icos(a) - 65536 * std::cos(t)));
    }
    EXPECT_LE(worst, 3.0);
    // Only the low 16 bits of the angle count.
    for (int32_t a : {-1, -65536, 123456789, INT32_MIN, INT32_MAX})
        EXPECT_EQ(isin(a), isin(a & 0xFFFF)) << a;
}

// Bit for bit what the header states (two machines of a network game must agree): the quarter
// wave folded to the angle's 1,024th of a turn, and isin/icos interpolated from there, worked out
// here from the table with a folding of the test's own.
TEST(FixMath, SinesAreTheQuarterWaveFoldedAndInterpolated) {
    const auto wave = [](int32_t a) {
        const int32_t i = a & 1023, quadrant = i / 256, r = i % 256;
        const int32_t v = sintable[quadrant % 2 ? 256 - r : r];
        return quadrant >= 2 ? -v : v;
    };
    for (int32_t a = -2048; a < 2048; ++a) {
        int32_t s = 0, c = 0;
        const int32_t r = (a & 1023) % 256;
        ASSERT_EQ(isincos(a, s, c), ((a & 1023) / 256) % 2 ? 256 - r : r) << a;
        ASSERT_EQ(s, wave(a)) << a;
        ASSERT_EQ(c, wave(a + 256)) << a;
    }
    for (int32_t a = 0; a < 65536; ++a) {
        const int32_t i = a >> 6, d = int32_t(((uint32_t(a) & 63) * 411774u) >> 9);
        ASSERT_EQ(isin(a), wave(i) + (((wave(i + 256) >> 2) * d) >> 21)) << a;
        ASSERT_EQ(icos(a), wave(i + 256) - (((wave(i) >> 2) * d) >> 21)) << a;
    }
}

// The ratio rounded to 1/256 moves the angle by at most 0.5/256 rad = 0.318 steps; the table
// entry is rounded by 0.5: within 0.82 steps of the true angle.
TEST(FixMath, Iatan2WithinItsBoundOverTheWholeRange) {
    double worst = 0;
    for (auto [x, y] : vectors2d()) {
        if (x == 0 && y == 0) continue;
        const int32_t got = iatan2(x, y);
        ASSERT_GE(got, -512);
        ASSERT_LE(got, 512);
        worst = std::max(
            worst, std::fabs(circlediff(got, std::atan2(double(x), double(y)) * 512 / kPi, 1024)));
    }
    EXPECT_LE(worst, 0.82);
}

// Table rounding 0.5, linear interpolation error below 0.02, the interpolation's floor below 1.
TEST(FixMath, Iatan2wWithinItsBoundOverTheWholeRange) {
    double worst = 0;
    for (auto [x, y] : vectors2d()) {
        if (x == 0 && y == 0) continue;
        const int32_t got = iatan2w(x, y);
        ASSERT_GE(got, -32768);
        ASSERT_LE(got, 32768);
        worst = std::max(worst, std::fabs(circlediff(
                                    got, std::atan2(double(x), double(y)) * 32768 / kPi, 65536)));
    }
    EXPECT_LE(worst, 1.52);
}

// The two arctangents from one division are the two functions' answers.
TEST(FixMath, Iatan2BothIsIatan2wAndIatan2) {
    for (auto [x, y] : vectors2d()) {
        int32_t coarse = -9999;
        ASSERT_EQ(iatan2both(x, y, &coarse), iatan2w(x, y)) << x << ", " << y;
        ASSERT_EQ(coarse, iatan2(x, y)) << x << ", " << y;
    }
}

// Every one of the 2^32 inputs, split over one thread a processor this process may use (more
// would only queue for the same processors beside the other tests).
TEST(FixMath, IsqrtExactForEveryInput) {
    const unsigned threads = plat::usableprocessors();
    std::vector<uint64_t> bad(threads, UINT64_MAX);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            const uint64_t begin = (1ull << 32) * t / threads,
                           end = (1ull << 32) * (t + 1) / threads;
            // Walk the roots alongside: r = floor(sqrt(v)) for v in [r^2, (r+1)^2).
            uint64_t r = uint64_t(std::sqrt(double(begin)));
            while (r * r > begin)
                --r;
            while ((r + 1) * (r + 1) <= begin)
                ++r;
            for (uint64_t v = begin; v < end; ++v) {
                if ((r + 1) * (r + 1) == v) ++r;
                if (isqrt(uint32_t(v)) != r) {
                    bad[t] = v;
                    return;
                }
            }
        });
    for (auto &th : pool)
        th.join();
    for (uint64_t v : bad)
        EXPECT_EQ(v, UINT64_MAX) << "isqrt wrong at " << v;
}

// The angle is within 0.82 steps (0.00503 rad); dividing by the cosine (angles up to 45
// degrees) or the sine (above) of that angle errs by at most tan(45.3 deg) x 0.00503, about
// 0.51 percent, and the division's floor by one unit.
TEST(FixMath, VectorLengthsWithinTheirBound) {
    for (auto [a, b] : vectors2d()) {
        const double want = std::hypot(double(a), double(b));
        if (want >= 4294967295.0) continue;
        ASSERT_LE(std::fabs(vectorlength2d(a, b) - want), 0.0052 * want + 1) << a << ", " << b;
    }
    std::mt19937 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const int bits = 1 + int(rng() % 30);
        int32_t v[3];
        for (int32_t &c : v)
            c = int32_t(uint32_t(rng() >> (32 - bits)) - (1u << (bits - 1)));
        const double want =
            std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        // Two stages: the errors compound.
        ASSERT_LE(std::fabs(vectorlength3d(v) - want), 0.0105 * want + 2.1)
            << v[0] << ", " << v[1] << ", " << v[2];
    }
}

// The lengths are exactly the tables' answer worked out with plain divisions: the angle's table
// index from the 32-bit fraction rounded by bit 23, then the component over the cosine (up to
// 128) or the sine. Vectors round the circle at many scales, the extremes, random ones, and
// fractions on either side of every index's rounding boundary.
TEST(FixMath, VectorLengthsAreTheTablesDividedOut) {
    const auto byDivision = [](uint32_t a, uint32_t b) -> uint32_t {
        int32_t angle = 128;
        if (a != b) {
            const uint32_t s = std::min(a, b), l = std::max(a, b);
            const uint64_t fraction = (uint64_t(s) << 32) / l;
            const int32_t t = atantable[(fraction + 0x800000) >> 24];
            angle = b < a ? t : 256 - t;
        }
        const uint64_t len = angle <= 128 ? (uint64_t(a) << 16) / uint32_t(coslookup(angle))
                                          : (uint64_t(b) << 16) / uint32_t(sinlookup(angle));
        return len > UINT32_MAX ? UINT32_MAX : uint32_t(len);
    };
    const auto magnitude = [](int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); };
    std::vector<std::pair<int32_t, int32_t>> cases = vectors2d();
    for (const int32_t l : {3, 255, 256, 4097, 65536, 1000003, 2147483647})
        for (int64_t k = 0; k < 256; ++k) {
            // s / l just below, at and just above (k + 1/2) / 256.
            const int64_t s = ((2 * k + 1) * int64_t(l)) / 512;
            for (int64_t d = -1; d <= 1; ++d)
                if (s + d >= 0 && s + d <= l) cases.emplace_back(int32_t(s + d), l);
        }
    for (const auto &[x, y] : cases) {
        ASSERT_EQ(vectorlength2d(x, y), byDivision(magnitude(x), magnitude(y))) << x << ", " << y;
        ASSERT_EQ(vectorlength2d(y, x), byDivision(magnitude(y), magnitude(x))) << y << ", " << x;
    }
}

// Callers bound a length from below by its larger component without working it out. Near the
// diagonal the length is taken of the smaller magnitude, so those are tried closely too.
TEST(FixMath, VectorLengthNeverBelowTheLargerMagnitude) {
    const auto magnitude = [](int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); };
    std::vector<std::pair<int32_t, int32_t>> cases = vectors2d();
    for (const int32_t l : {1, 2, 255, 256, 4097, 65536, 1000003, 2147483647})
        for (int32_t d = 0; d <= 16 && d <= l; ++d)
            cases.emplace_back(l - d, l);
    for (const auto &[x, y] : cases) {
        const uint32_t floor = std::max(magnitude(x), magnitude(y));
        ASSERT_GE(vectorlength2d(x, y), floor) << x << ", " << y;
        ASSERT_GE(vectorlength2d(y, x), floor) << y << ", " << x;
    }
}

TEST(FixMath, NormalizeGivesUnitVectorsAtEveryScale) {
    int32_t out[3] = {};
    const int32_t zero[3] = {0, 0, 0};
    normalizevector3d(zero, out);
    EXPECT_EQ(out[0], 65536);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);

    std::mt19937 rng(5);
    for (int i = 0; i < 200000; ++i) {
        const int bits = 1 + int(rng() % 32);
        int32_t v[3];
        for (int32_t &c : v)
            c = int32_t(uint32_t(rng() >> (32 - bits)) - (1u << (bits - 1)));
        if (!v[0] && !v[1] && !v[2]) continue;
        normalizevector3d(v, out);
        const double len =
            std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        // The length's error (1.05 percent plus 2.1 units of the vector it is taken of) sets
        // the bound; vectors with a component above 32,768 are first cut to between 8,192 and
        // 32,768, which bends them by up to 2.2e-4.
        double m = 0;
        for (int32_t c : v)
            m = std::max(m, std::fabs(double(c)));
        const double e = m > 32768 ? 0.0105 + 2.1 / 8192 + 2.2e-4 : 0.0105 + 2.1 / m;
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::fabs(out[k] - 65536.0 * v[k] / len), 65536 * e * 1.03 + 1)
                << v[0] << ", " << v[1] << ", " << v[2];
    }
}

TEST(FixMath, WordHelpersMatchNativeArithmetic) {
    std::mt19937 rng(3);
    std::vector<uint32_t> samples = {0,          1,          2,          0x7FFFFFFF,
                                     0x80000000, 0x80000001, 0xFFFFFFFF, 12345};
    for (int i = 0; i < 300; ++i)
        samples.push_back(rng() >> (rng() % 32));
    for (uint32_t a : samples)
        for (uint32_t b : samples) {
            Words64 out;
            umul64(a, b, out);
            ASSERT_EQ(uint64_t(out[0]) | (uint64_t(out[1]) << 32), uint64_t(a) * b);
            smul64(int32_t(a), int32_t(b), out);
            ASSERT_EQ(int64_t(uint64_t(out[0]) | (uint64_t(out[1]) << 32)),
                      int64_t(int32_t(a)) * int32_t(b));

            // Division: build dividends whose quotient fits in 32 bits.
            if (b != 0) {
                const uint64_t n = uint64_t(a) * b + (rng() % b);
                ASSERT_EQ(udiv64(uint32_t(n), uint32_t(n >> 32), b), a);
                ASSERT_EQ(umod64(uint32_t(n), uint32_t(n >> 32), b), n % b);
            }
            // Signed: quotient q = a, remainder with the dividend's sign and below |d|.
            const int32_t sd = int32_t(b), q = int32_t(a);
            if (sd != 0) {
                const uint32_t dmag = sd < 0 ? 0u - uint32_t(sd) : uint32_t(sd);
                const int64_t product = int64_t(q) * sd;
                const int64_t r = int64_t(rng() % dmag) * (product < 0 ? -1 : 1);
                const int64_t n = product + r;
                ASSERT_EQ(sdiv64(uint32_t(uint64_t(n)), uint32_t(uint64_t(n) >> 32), sd), q)
                    << n << " / " << sd;
                ASSERT_EQ(smod64(uint32_t(uint64_t(n)), uint32_t(uint64_t(n) >> 32), sd), r)
                    << n << " % " << sd;
            }
        }
    const Words64 v = {0x89ABCDEF, 0x81234567};
    const uint64_t whole = 0x8123456789ABCDEFull;
    for (int n = 0; n < 64; ++n) {
        Words64 out;
        shl64(v, n, out);
        ASSERT_EQ(out[0] | (uint64_t(out[1]) << 32), whole << n) << n;
        shr64(v, n, out);
        ASSERT_EQ(out[0] | (uint64_t(out[1]) << 32), whole >> n) << n;
        sar64(v, n, out);
        ASSERT_EQ(out[0] | (uint64_t(out[1]) << 32), uint64_t(int64_t(whole) >> n)) << n;
        widen64(-5, n, out);
        ASSERT_EQ(out[0] | (uint64_t(out[1]) << 32), uint64_t(int64_t(-5)) << n) << n;
    }
    Words64 out;
    const Words64 one = {0xFFFFFFFF, 0}, two = {1, 7};
    add64(one, two, out);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 8u) << "carry into the high word";
    neg64(two, out);
    EXPECT_EQ(out[0] | (uint64_t(out[1]) << 32), 0 - 0x700000001ull);
}

namespace {

// The generator written a second way: carries found by comparison, and the final count-up done
// on the state as a 192-bit number (a 128-bit low part and a 64-bit high part).
struct ReferenceGenerator {
    uint32_t s[6] = {0xF22D0E56, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64};
    uint32_t next() {
        const uint32_t old4 = s[4];
        s[4] += s[5];
        uint32_t carry = s[4] < old4;
        for (int i = 3; i >= 0; --i) {
            const uint32_t partial = s[i] + s[i + 1];
            const uint32_t c1 = partial < s[i];
            const uint32_t total = partial + carry;
            carry = c1 | (total < partial);
            s[i] = total;
        }
        unsigned __int128 low = (unsigned __int128)s[2] << 96 | (unsigned __int128)s[3] << 64 |
                                uint64_t(s[4]) << 32 | s[5];
        uint64_t high = uint64_t(s[0]) << 32 | s[1];
        if (++low == 0) ++high;
        s[0] = uint32_t(high >> 32), s[1] = uint32_t(high);
        s[2] = uint32_t(low >> 96), s[3] = uint32_t(low >> 64);
        s[4] = uint32_t(low >> 32), s[5] = uint32_t(low);
        return s[0];
    }
};

} // namespace

TEST(Random, SeedZeroIsTheStartStateAndSeedsChain) {
    const uint32_t start[6] = {0xF22D0E56, 0x883126E9, 0xC624DD2F,
                               0x0702C49C, 0x9E353F7D, 0x6FDF3B64};
    randomnum();
    seedrandom(0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(randomstate[i], start[i]) << i;
    seedrandom(0x12345678);
    EXPECT_EQ(randomstate[0], 0x12345678u + 0xF22D0E56u);
    EXPECT_EQ(randomstate[5], randomstate[4] + 0xD1A9FBE7u);
}

TEST(Random, MatchesAnIndependentlyWrittenGenerator) {
    std::mt19937 rng(99);
    for (int round = 0; round < 50; ++round) {
        ReferenceGenerator ref;
        if (round == 1) { // every word at its largest: carries ripple all the way
            std::fill(std::begin(ref.s), std::end(ref.s), 0xFFFFFFFF);
        } else if (round == 2) { // the count-up wraps s5 and s4
            ref.s[5] = ref.s[4] = 0xFFFFFFFF, ref.s[3] = 0;
        } else if (round > 2) {
            for (uint32_t &w : ref.s)
                w = rng();
        }
        std::copy(std::begin(ref.s), std::end(ref.s), randomstate);
        for (int i = 0; i < 20000; ++i) {
            const uint32_t want = ref.next();
            ASSERT_EQ(randomnum(), want) << "round " << round << " draw " << i;
        }
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(randomstate[k], ref.s[k]);
    }
}

TEST(ShellSortPairs, PartCaseAndSmallSortsAreStable) {
    int32_t keys[] = {3, 9, 3, 7};
    int32_t values[] = {'A', 'B', 'C', 'D'};
    shellsortpairs(4, keys, values);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + 4), (std::vector<int32_t>{9, 7, 3, 3}));
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{'B', 'D', 'A', 'C'}));

    // Up to four entries only gap 1 runs: a stable insertion sort.
    std::mt19937 rng(1);
    for (int trial = 0; trial < 2000; ++trial) {
        const int n = int(rng() % 5);
        std::vector<int32_t> k(n), v(n);
        std::vector<std::pair<int32_t, int32_t>> want;
        for (int i = 0; i < n; ++i)
            k[i] = int32_t(rng() % 3) - 1, v[i] = i, want.emplace_back(k[i], i);
        std::stable_sort(want.begin(), want.end(),
                         [](auto a, auto b) { return a.first > b.first; });
        shellsortpairs(n, k.data(), v.data());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(std::make_pair(k[i], v[i]), want[i]);
    }
    int32_t one = 5, onev = 6;
    shellsortpairs(1, &one, &onev);
    shellsortpairs(0, nullptr, nullptr);
    EXPECT_EQ(one, 5);
}

// Five entries take gap 4 then gap 1. Gap 4 moves E (key 1) past A (key 0) to the front; gap 1
// never passes an equal key, so E stays ahead of B, C and D: the order callers rely on.
TEST(ShellSortPairs, GapPassesReorderEqualKeysAsStated) {
    int32_t keys[] = {0, 1, 1, 1, 1};
    int32_t values[] = {'A', 'B', 'C', 'D', 'E'};
    shellsortpairs(5, keys, values);
    EXPECT_EQ(std::vector<int32_t>(values, values + 5),
              (std::vector<int32_t>{'E', 'B', 'C', 'D', 'A'}));

    // All keys equal: nothing moves in any pass.
    std::vector<int32_t> same(1000, 42), order(1000);
    for (int i = 0; i < 1000; ++i)
        order[i] = i;
    shellsortpairs(1000, same.data(), order.data());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(order[i], i);
}

// Many equal keys at every length up to 80 and a few beyond: the order equal keys end in is the
// gap passes', worked here as plain insertion passes over the two arrays.
TEST(ShellSortPairs, EqualKeysEndAsThePlainGapPassesLeaveThem) {
    const auto reference = [](std::vector<int32_t> &k, std::vector<int32_t> &v) {
        const int32_t n = int32_t(k.size());
        std::vector<int32_t> gaps{1};
        while (gaps.back() * 3 + 1 < n)
            gaps.push_back(gaps.back() * 3 + 1);
        for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap)
            for (int32_t i = *gap; i < n; ++i)
                for (int32_t j = i; j >= *gap && k[j - *gap] < k[j]; j -= *gap) {
                    std::swap(k[j], k[j - *gap]);
                    std::swap(v[j], v[j - *gap]);
                }
    };
    std::mt19937 rng(3);
    std::vector<int> lengths;
    for (int n = 0; n <= 80; ++n)
        lengths.push_back(n);
    for (int n : {121, 122, 500, 3000})
        lengths.push_back(n);
    for (int n : lengths)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<int32_t> k(n), v(n);
            for (int i = 0; i < n; ++i) {
                // Few distinct keys, the extremes among them; values of every sign.
                const int32_t pick[] = {INT32_MIN, -1, 0, 7, INT32_MAX};
                k[i] = pick[rng() % 5];
                v[i] = int32_t(rng());
            }
            std::vector<int32_t> wantk = k, wantv = v;
            reference(wantk, wantv);
            shellsortpairs(n, k.data(), v.data());
            ASSERT_EQ(k, wantk) << n;
            ASSERT_EQ(v, wantv) << n;
        }
}

TEST(ShellSortPairs, LargeInputsSortDescendingAndKeepPairs) {
    std::mt19937 rng(2);
    for (int n : {5, 13, 14, 41, 1000, 30000}) {
        std::vector<int32_t> k(n), v(n);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int i = 0; i < n; ++i) {
            k[i] = int32_t(rng()) >> (rng() % 31);
            v[i] = i;
            pairs.emplace_back(k[i], i);
        }
        shellsortpairs(n, k.data(), v.data());
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int i = 0; i < n; ++i) {
            if (i) {
                ASSERT_GE(k[i - 1], k[i]);
            }
            got.emplace_back(k[i], v[i]);
        }
        std::sort(got.begin(), got.end());
        std::sort(pairs.begin(), pairs.end());
        ASSERT_EQ(got, pairs) << n;
    }
}
