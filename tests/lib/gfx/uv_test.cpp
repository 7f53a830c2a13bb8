#include "lib/gfx/uv.h"
#include "lib/gfx/uvframe.h"
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bits least significant first, as the code table lays them out.
struct Bits {
    std::vector<uint8_t> bytes;
    size_t count = 0;
    Bits &put(uint32_t value, int n) {
        for (int i = 0; i < n; ++i, ++count) {
            if (count % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= uint8_t(1 << (count % 8));
        }
        return *this;
    }
    Bits &zero() { return put(0, 3); }                                 // 000: one zero
    Bits &two() { return put(4, 3); }                                  // 100: two zeros
    Bits &plus() { return put(2, 3); }                                 // 010: +q
    Bits &minus() { return put(6, 3); }                                // 110: -q
    Bits &evenrun(int n) { return put(1 | uint32_t(n) << 3, 8); }      // 2n zeros
    Bits &oddrun(int n) { return put(5 | uint32_t(n) << 3, 8); }       // 2n + 1 zeros
    Bits &small(int v) { return put(3 | (uint32_t(v) & 63) << 2, 8); } // 6-bit value
    Bits &escape(int v) { return put(0xFF, 8).put(uint32_t(v) & 0xFF, 8); }
    Bits &dc(int v) { return put(uint32_t(v) & 0xFF, 8); }
};

double scale(int k) {
    return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * kPi / 16.0);
}

// The data in a heap block of exactly its size, so that a read past it is caught.
std::unique_ptr<uint8_t[]> exactcopy(const std::vector<uint8_t> &data) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size() ? data.size() : 1]);
    if (!data.empty()) std::memcpy(copy.get(), data.data(), data.size());
    return copy;
}

class Uv : public ::testing::Test {
protected:
    void SetUp() override { uvinitvideodecoder(16, 255); }
};

// ---- tables ----------------------------------------------------------------------------------

TEST(UvTables, BaseTableIsTheScaledDivisionAndZigZagVisitsEveryPositionOnce) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(uvbasequant[r * 8 + c], std::lround(8192.0 / (scale(r) * scale(c))))
                << r << "," << c;
    EXPECT_EQ(uvbasequant[0], 8192);
    EXPECT_EQ(uvbasequant[63], 107619);

    bool seen[64] = {};
    for (uint8_t p : uvzigzag) {
        ASSERT_LT(p, 64);
        EXPECT_FALSE(seen[p]);
        seen[p] = true;
    }
    // Down the first column first: the zig-zag with rows and columns exchanged.
    EXPECT_EQ(uvzigzag[1], 8);
    EXPECT_EQ(uvzigzag[2], 1);
    EXPECT_EQ(uvzigzag[63], 63);
}

TEST(UvTables, QualityFactorsRunFromTopLeftToBottomRight) {
    struct Case {
        int quality, r, c, factor;
    };
    const Case cases[] = {
        {100, 0, 0, 8}, {100, 3, 4, 9}, {100, 7, 7, 10}, {0, 0, 0, 30},
        {0, 0, 1, 32},  {0, 3, 4, 45},  {0, 7, 7, 60},   {50, 0, 0, 19},
        {50, 1, 2, 22}, {50, 7, 7, 35}, {150, 7, 7, 10}, {-5, 0, 0, 30}, // held to 0..100
    };
    for (const Case &k : cases) {
        int32_t q[64];
        uvquanttable(k.quality, q);
        EXPECT_EQ(q[k.r * 8 + k.c], uvbasequant[k.r * 8 + k.c] * k.factor)
            << "quality " << k.quality << " at " << k.r << "," << k.c;
    }
}

// The packing as the rule states it: fields masked to their widths, each negative field
// borrowing one from the next.
uint32_t packbyborrows(int depth, int r, int g, int b, int top) {
    const auto t = [](int v, int d) { return v / d; };
    const auto n = [](int v, int d) { return v >= 0 ? (v + d / 2) / d : (v - d / 2) / d; };
    const auto cl = [](int v, int m) { return v < -m ? -m : v > m ? m : v; };
    std::vector<int> f, widths;
    if (depth == 15 || depth == 16) {
        const int gd = depth == 16 ? 4 : 8, gm = depth == 16 ? 63 : 31;
        f = {cl(n(b, 8), 31), cl(n(g, gd), gm), cl(n(r, 8), 31), t(b, 8), t(g, gd), t(r, 8)};
        widths = depth == 16 ? std::vector<int>{5, 6, 5, 5, 6} : std::vector<int>{5, 5, 6, 5, 5};
    } else {
        f = {b, g, r, top};
        widths = {8, 8, 8};
    }
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] < 0) f[i + 1] -= 1;
    uint32_t word = 0;
    int shift = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (i < widths.size()) {
            word |= (uint32_t(f[i]) & ((1u << widths[i]) - 1)) << shift;
            shift += widths[i];
        } else {
            word += uint32_t(f[i]) << shift;
        }
    }
    return word;
}

TEST(UvTables, ColourEntriesPackWithBorrows) {
    // Worked by hand from the rule.
    EXPECT_EQ(uvcolourentry(16, 129, 129, 129, 255), 0x84108410u);
    EXPECT_EQ(uvcolourentry(16, 0, 44, -225, 0), 0x01440144u);
    EXPECT_EQ(uvcolourentry(32, 129, 129, 129, 255), 0xFF818181u);
    EXPECT_EQ(uvcolourentry(15, -178, 91, 0, 0), 0xA95FA960u);
    // Every entry of every table at every depth.
    for (int depth : {15, 16, 32}) {
        uvinitvideodecoder(depth, 255);
        for (int i = 0; i < 128; ++i) {
            const int s = int8_t(uint8_t(2 * i + 1));
            const auto m = [](int a, int b) { return int((int64_t(a) * b + 0x8000) >> 16); };
            EXPECT_EQ(uvstate.ytable[i], packbyborrows(depth, s + 128, s + 128, s + 128, 255));
            EXPECT_EQ(uvstate.cbtable[i], packbyborrows(depth, 0, m(s, -22550), m(s, 116129), 0));
            EXPECT_EQ(uvstate.crtable[i], packbyborrows(depth, m(s, 91881), m(s, -46799), 0, 0));
        }
    }
}

// One entry of each table adds up to the pixel pair: the left pixel rounded, the right one
// truncated, both close to the colour the three samples mean.
TEST(UvTables, TableSumsAreThePixelPair) {
    uvinitvideodecoder(16, 255);
    int checked = 0;
    for (int iy = 0; iy < 128; iy += 3)
        for (int ib = 0; ib < 128; ib += 5)
            for (int ir = 0; ir < 128; ir += 7) {
                const auto sv = [](int i) { return int8_t(uint8_t(2 * i + 1)); };
                const double y = sv(iy) + 128, cb = sv(ib), cr = sv(ir);
                const double red = y + 1.40199 * cr, green = y - 0.34409 * cb - 0.71410 * cr,
                             blue = y + 1.77199 * cb;
                if (std::min({red, green, blue}) < 8 || std::max({red, green, blue}) > 247)
                    continue;
                const uint32_t word =
                    uvstate.ytable[iy] + uvstate.cbtable[ib] + uvstate.crtable[ir];
                for (int half = 0; half < 2; ++half) {
                    const uint32_t p = (word >> (16 * half)) & 0xFFFF;
                    // Three rounded (or truncated) terms: within two steps of the colour.
                    EXPECT_NEAR(((p >> 11) & 31) * 8.0, red, 2 * 8.0 + (half ? 8 : 0));
                    EXPECT_NEAR(((p >> 5) & 63) * 4.0, green, 2 * 4.0 + (half ? 4 : 0));
                    EXPECT_NEAR((p & 31) * 8.0, blue, 2 * 8.0 + (half ? 8 : 0));
                }
                ++checked;
            }
    EXPECT_GT(checked, 1000);
}

// ---- the code table --------------------------------------------------------------------------

TEST(UvCodes, EachCodeFillsItsPositions) {
    int32_t q[64];
    for (int i = 0; i < 64; ++i)
        q[i] = i + 1; // position p dequantises to value * (p + 1)
    struct Case {
        const char *name;
        Bits bits;
        std::vector<std::pair<int, int>> values; // scan index, code value
    };
    const auto block = [](Bits b) { return b; };
    const Case cases[] = {
        {"one zero, then +q", block(Bits().dc(5).zero().plus().oddrun(30)), {{0, 5}, {2, 1}}},
        {"two zeros, then -q", block(Bits().dc(-3).two().minus().evenrun(30)), {{0, -3}, {3, -1}}},
        {"2n zeros", block(Bits().dc(0).evenrun(5).plus().evenrun(26)), {{11, 1}}},
        {"2n + 1 zeros", block(Bits().dc(0).oddrun(5).plus().oddrun(25)), {{12, 1}}},
        {"6-bit values",
         block(Bits().dc(1).small(2).small(31).small(-32).small(-2).oddrun(29)),
         {{0, 1}, {1, 2}, {2, 31}, {3, -32}, {4, -2}}},
        {"escapes",
         block(
             Bits().dc(-128).escape(-128).escape(127).escape(100).escape(-1).put(0, 3).evenrun(29)),
         {{0, -128}, {1, -128}, {2, 127}, {3, 100}, {4, -1}}},
        {"last position", block(Bits().dc(7).oddrun(30).zero().small(-9)), {{0, 7}, {63, -9}}},
    };
    for (const Case &c : cases) {
        int32_t coefficients[64];
        size_t bit = 0;
        EXPECT_EQ(uvreadblock(c.bits.bytes.data(), c.bits.bytes.size(), &bit, q, coefficients), 1)
            << c.name;
        EXPECT_EQ(bit, c.bits.count) << c.name;
        int32_t expected[64] = {};
        for (auto [k, v] : c.values)
            expected[uvzigzag[k]] = v * q[uvzigzag[k]];
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(coefficients[i], expected[i]) << c.name << " at position " << i;
    }
}

TEST(UvCodes, SixtyThreeSingleZerosEqualOneRunToTheEnd) {
    int32_t q[64];
    uvquanttable(60, q);
    Bits singles;
    singles.dc(-40);
    for (int i = 0; i < 63; ++i)
        singles.zero();
    const Bits run = Bits().dc(-40).oddrun(31);
    int32_t a[64], b[64], pa[64], pb[64];
    size_t bita = 0, bitb = 0;
    ASSERT_EQ(uvreadblock(singles.bytes.data(), singles.bytes.size(), &bita, q, a), 1);
    ASSERT_EQ(uvreadblock(run.bytes.data(), run.bytes.size(), &bitb, q, b), 1);
    EXPECT_EQ(bita, 8u + 63u * 3u);
    EXPECT_EQ(bitb, 16u);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    uvinversetransform(a, pa);
    uvinversetransform(b, pb);
    EXPECT_EQ(std::memcmp(pa, pb, sizeof pa), 0);
}

// A run that passes the last position ends the block there; the next block's codes follow the
// run's code.
TEST(UvCodes, RunsStopAtTheLastPosition) {
    int32_t q[64];
    for (int i = 0; i < 64; ++i)
        q[i] = 1;
    const Bits bits = Bits()
                          .dc(3)
                          .evenrun(20)
                          .plus()
                          .evenrun(31) // 62 zeros from scan 42
                          .dc(9)
                          .two()
                          .oddrun(31); // 2 + 63 zeros from scan 1
    int32_t coefficients[64];
    size_t bit = 0;
    ASSERT_EQ(uvreadblock(bits.bytes.data(), bits.bytes.size(), &bit, q, coefficients), 1);
    EXPECT_EQ(bit, 8u + 8u + 3u + 8u);
    EXPECT_EQ(coefficients[0], 3);
    EXPECT_EQ(coefficients[uvzigzag[41]], 1);
    ASSERT_EQ(uvreadblock(bits.bytes.data(), bits.bytes.size(), &bit, q, coefficients), 1);
    EXPECT_EQ(coefficients[0], 9);
    EXPECT_EQ(bit, bits.count);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(coefficients[i], 0);
}

// ---- the transform ---------------------------------------------------------------------------

TEST(UvTransform, MatchesTheScaledInverseDct) {
    // T[n][u] = s(u) w(u) cos((2n + 1) u pi / 16): the decoder's 1-D transform; rows of the
    // coefficients pair with the output's columns.
    double t[8][8];
    for (int n = 0; n < 8; ++n)
        for (int u = 0; u < 8; ++u)
            t[n][u] = scale(u) * (u ? std::sqrt(2.0) : 1.0) * std::cos((2 * n + 1) * u * kPi / 16);
    std::mt19937 random(7);
    int32_t q[64];
    uvquanttable(50, q);
    for (int trial = 0; trial < 200; ++trial) {
        int32_t coefficients[64] = {};
        const int terms = 1 + trial % 20;
        for (int i = 0; i < terms; ++i) {
            const int at = int(random() % (trial < 100 ? 64 : 16));
            coefficients[at] = int32_t(int(random() % 41) - 20) * q[at];
        }
        int32_t samples[64];
        uvinversetransform(coefficients, samples);
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 8; ++k) {
                double sum = 0;
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c)
                        sum += coefficients[r * 8 + c] * t[i][c] * t[k][r];
                // Integer steps round a few units of 16.16; an index step is 131,072.
                EXPECT_NEAR(samples[i * 8 + k], sum, 64.0) << "trial " << trial;
            }
    }
}

// ---- macroblocks -----------------------------------------------------------------------------

// Six blocks of DC values only, coded with runs to the end.
Bits dconly(const int (&dc)[6]) {
    Bits b;
    for (int v : dc)
        b.dc(v).oddrun(31);
    return b;
}

TEST_F(Uv, DcMacroblockAgreesWithTheDcPathWithinOneStep) {
    const int sets[][6] = {
        {0, 0, 0, 0, 0, 0},   {127, -128, 64, -64, 100, -100},
        {1, 3, 5, 7, -1, -3}, {-33, 45, 90, -7, 12, 55},
        {2, 2, 2, 2, 2, 2},   {-1, -2, -3, -4, -5, -6},
    };
    int differing = 0;
    for (int quality : {0, 10, 33, 50, 67, 90, 100}) {
        uvsetquality(quality);
        const int32_t q0 = uvstate.quant[0];
        for (const auto &dc : sets) {
            const Bits bits = dconly(dc);
            uint8_t coded[16 * 64], flat[16 * 64];
            ASSERT_EQ(uvdecodemacroblock(bits.bytes.data(), bits.bytes.size(), coded, 64), 1);
            uvdecodedcblock(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5], flat, 64);
            const auto index = [q0](int v) {
                return int((((int64_t(v) * q0 + 0x8000) >> 16) >> 1) & 127);
            };
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 16; ++col) {
                    const int quadrant = (row / 8) * 2 + col / 8;
                    const int iy = index(dc[quadrant]), ib = index(dc[4]), ir = index(dc[5]);
                    const uint32_t a = getle32(coded + row * 64 + col * 4);
                    const uint32_t b = getle32(flat + row * 64 + col * 4);
                    EXPECT_EQ(b, uvstate.ytable[iy] + uvstate.cbtable[ib] + uvstate.crtable[ir]);
                    bool near = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int db = -1; db <= 1; ++db)
                            for (int dr = -1; dr <= 1; ++dr)
                                near |= a == uvstate.ytable[(iy + dy) & 127] +
                                                 uvstate.cbtable[(ib + db) & 127] +
                                                 uvstate.crtable[(ir + dr) & 127];
                    EXPECT_TRUE(near) << "quality " << quality << " row " << row << " col " << col;
                    if (quality == 100) {
                        EXPECT_EQ(a, b);
                    }
                    differing += a != b;
                }
        }
    }
    EXPECT_GT(differing, 0); // the two paths do round differently somewhere
}

TEST_F(Uv, MacroblockLaysOutQuadrantsAndHalfResolutionChroma) {
    uvsetquality(100);
    // Luma quadrants 10, 20, 30, 40 (in DC units, one index step per 2); a single AC value in
    // Cb's first row against position 1 makes chroma change along the rows only.
    Bits bits;
    for (int v : {10, 20, 30, 40})
        bits.dc(v).oddrun(31);
    bits.dc(0).small(8).oddrun(31); // scan 1 = position 8: row 1 of the coefficient block
    bits.dc(0).oddrun(31);
    uint8_t out[16 * 64];
    ASSERT_EQ(uvdecodemacroblock(bits.bytes.data(), bits.bytes.size(), out, 64), 1);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const uint32_t w = getle32(out + row * 64 + col * 4);
            const uint32_t y = uvstate.ytable[((row / 8) * 2 + col / 8 + 1) * 10 / 2];
            const uint32_t rest = w - y;
            // Chroma is the same for both words of a pair and for both rows of a pair.
            EXPECT_EQ(rest,
                      getle32(out + (row ^ 1) * 64 + (col ^ 1) * 4) -
                          uvstate.ytable[((((row ^ 1) / 8) * 2 + (col ^ 1) / 8) + 1) * 10 / 2]);
        }
    // The Cb wave runs across the columns (a row of coefficients is a column frequency): the
    // left and right pairs differ, rows do not.
    const auto chroma = [&](int row, int col) {
        return getle32(out + row * 64 + col * 4) -
               uvstate.ytable[((row / 8) * 2 + col / 8 + 1) * 10 / 2];
    };
    EXPECT_NE(chroma(0, 0), chroma(0, 14));
    EXPECT_EQ(chroma(0, 0), chroma(15, 0));
}

TEST_F(Uv, CallsBeforeTheTablesAreFatal) {
    EXPECT_EXIT(
        {
            uvstate.initialised = 0;
            uvsetquality(50);
        },
        ::testing::ExitedWithCode(3), "uvdecodedcblock - MUST CALL uvinitvideodecoder FIRST");
    EXPECT_EXIT(
        {
            uvstate.initialised = 0;
            uint8_t out[16 * 64];
            uvdecodedcblock(0, 0, 0, 0, 0, 0, out, 64);
        },
        ::testing::ExitedWithCode(3), "uvdecodedcblock - MUST CALL uvinitvideodecoder FIRST");
}

// Every prefix of a macroblock, and random bytes, decode inside their buffers; a prefix that
// lacks bits says so.
TEST_F(Uv, ShortAndRandomDataStayInsideTheirBuffers) {
    uvsetquality(80);
    Bits bits;
    for (int b = 0; b < 6; ++b)
        bits.dc(b * 9 - 20)
            .small(5)
            .minus()
            .two()
            .escape(-70)
            .plus()
            .evenrun(3)
            .small(-11)
            .oddrun(27);
    std::vector<uint8_t> full = bits.bytes;
    for (size_t size = 0; size <= full.size(); ++size) {
        std::vector<uint8_t> prefix(full.begin(), full.begin() + long(size));
        auto data = exactcopy(prefix);
        std::vector<uint8_t> out(16 * 64);
        const int whole = uvdecodemacroblock(data.get(), size, out.data(), 64);
        EXPECT_EQ(whole, size == full.size() ? 1 : 0) << size;
    }
    std::mt19937 random(11);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<uint8_t> noise(random() % 300);
        for (uint8_t &b : noise)
            b = uint8_t(random());
        auto data = exactcopy(noise);
        // The macroblock's 16 rows of 64 bytes, inside a guard band that must stay as it was.
        constexpr uint8_t kGuard = 0xA5;
        std::vector<uint8_t> out(64 + 16 * 64 + 64, kGuard);
        const int whole = uvdecodemacroblock(data.get(), noise.size(), out.data() + 64, 64);
        EXPECT_TRUE(whole == 0 || whole == 1) << trial;
        if (noise.empty()) {
            EXPECT_EQ(whole, 0) << "no data cannot hold six blocks";
        }
        for (size_t i = 0; i < 64; ++i) {
            ASSERT_EQ(out[i], kGuard) << trial << " wrote before the macroblock";
            ASSERT_EQ(out[64 + 16 * 64 + i], kGuard) << trial << " wrote after the macroblock";
        }
        uvsetquality(int32_t(random() % 256));
    }
}

// ---- frames ----------------------------------------------------------------------------------

// A video chunk written byte by byte: the head, then the records.
std::vector<uint8_t> framechunk(const char *tag, int width, int height, int quality,
                                const std::vector<uint8_t> &records) {
    std::vector<uint8_t> c(16, 0);
    std::memcpy(c.data(), tag, 4);
    putle32(c.data() + 4, uint32_t(16 + records.size()));
    putle16(c.data() + 8, uint16_t(width));
    putle16(c.data() + 10, uint16_t(height));
    c[12] = uint8_t(quality);
    c.insert(c.end(), records.begin(), records.end());
    return c;
}

struct Picture {
    std::vector<uint32_t> words;
    uvpicture view;
    Picture(int w, int h) : words(size_t(w) * size_t(h), 0) {
        view = {reinterpret_cast<uint8_t *>(words.data()), w * 4, w, h};
    }
    uint32_t at(int x, int y) const { return words[size_t(y) * size_t(view.words) + size_t(x)]; }
};

// A frame buffer with a guard row above and below and guard words at the end of each row, all
// holding a pattern the decoder never writes by chance in every place.
struct GuardedPicture {
    static constexpr uint32_t kGuard = 0xA5C3E1F7u;
    static constexpr int kPad = 3;
    int w, h;
    std::vector<uint32_t> words;
    uvpicture view;
    GuardedPicture(int width, int height)
        : w(width), h(height), words(size_t(width + kPad) * size_t(height + 2), kGuard) {
        view = {reinterpret_cast<uint8_t *>(words.data() + (w + kPad)), (w + kPad) * 4, w, h};
    }
    bool guardsintact() const {
        for (int row = 0; row < h + 2; ++row)
            for (int x = 0; x < w + kPad; ++x) {
                const bool inside = row >= 1 && row <= h && x < w;
                if (!inside && words[size_t(row) * size_t(w + kPad) + size_t(x)] != kGuard)
                    return false;
            }
        return true;
    }
};

TEST_F(Uv, FrameRecordsDecodeKeepCopyAndDcBlocks) {
    Picture a(32, 16), b(32, 16);
    // Frame 1 into a: block 0 six DC values, block 1 three.
    const std::vector<uint8_t> first =
        framechunk("MUVf", 32, 16, 100, {6, 10, 20, 30, 40, 0xF0, 8, 3, 0xEC, 5, 0xFB});
    ASSERT_EQ(uvdecodepicture(first.data(), first.size(), a.view, b.view), 1);
    const auto dcword = [](int y, int cb, int cr) {
        const auto index = [](int v) { return (int8_t(v) >> 1) & 127; }; // quality 100
        return uvstate.ytable[index(y)] + uvstate.cbtable[index(cb)] + uvstate.crtable[index(cr)];
    };
    EXPECT_EQ(a.at(0, 0), dcword(10, -16, 8));
    EXPECT_EQ(a.at(8, 0), dcword(20, -16, 8));
    EXPECT_EQ(a.at(0, 8), dcword(30, -16, 8));
    EXPECT_EQ(a.at(15, 15), dcword(40, -16, 8));
    EXPECT_EQ(a.at(16, 0), dcword(-20, 5, -5));
    EXPECT_EQ(a.at(31, 15), dcword(-20, 5, -5));

    // Frame 2 into b (the player swapped): block 0 copies a one word to the right (dx = -1)
    // and three rows down (dy = 3); block 1 keeps what b holds (op 2 with two ignored bytes).
    const std::vector<uint8_t> second = framechunk("pQGT", 32, 16, 100, {1, 0xF3, 2, 0x55, 0x66});
    ASSERT_EQ(uvdecodepicture(second.data(), second.size(), b.view, a.view), 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(b.at(x, y), y < 3 ? 0u : a.at(x + 1, y - 3)) << x << "," << y;
    EXPECT_EQ(b.at(16, 0), 0u);
    EXPECT_EQ(b.at(31, 15), 0u);

    // Not frames, or cut short: 0, and the blocks before the cut are decoded.
    Picture c(32, 16);
    std::vector<uint8_t> cut = first;
    cut.resize(cut.size() - 1);
    EXPECT_EQ(uvdecodepicture(cut.data(), cut.size(), c.view, a.view), 0);
    EXPECT_EQ(c.at(0, 0), dcword(10, -16, 8));
    EXPECT_EQ(c.at(16, 0), 0u);
    std::vector<uint8_t> audio = first;
    std::memcpy(audio.data(), "SCDl", 4);
    EXPECT_EQ(uvdecodepicture(audio.data(), audio.size(), c.view, a.view), 0);
    std::vector<uint8_t> shortlength = first;
    putle32(shortlength.data() + 4, 20); // the length word ends the records early
    EXPECT_EQ(uvdecodepicture(shortlength.data(), shortlength.size(), c.view, a.view), 0);
}

// A frame larger than the buffers, or not a multiple of 16, writes only inside them, and what it
// writes there equals a decode into buffers of the frame's size. Copies whose source lies
// outside the previous buffer leave their words alone.
TEST_F(Uv, FramesAreClippedToTheirBuffers) {
    std::vector<uint8_t> records;
    std::vector<std::pair<int, int>> vectors(6);
    std::mt19937 random(5);
    for (int block = 0; block < 6; ++block) {
        switch (block % 3) {
        case 0: records.insert(records.end(), {6, 1, 2, 3, 4, 5, 6}); break;
        case 1: {
            const uint8_t v = uint8_t(random());
            vectors[size_t(block)] = {(v >> 4) >= 8 ? (v >> 4) - 16 : v >> 4,
                                      (v & 15) >= 8 ? (v & 15) - 16 : v & 15};
            records.insert(records.end(), {1, v});
            break;
        }
        default: {
            Bits bits;
            for (int b = 0; b < 6; ++b)
                bits.dc(int(random() % 200) - 100).small(int(random() % 20) + 2).evenrun(31);
            bits.bytes.resize(std::max<size_t>(bits.bytes.size(), 13));
            records.push_back(uint8_t(bits.bytes.size()));
            records.insert(records.end(), bits.bytes.begin(), bits.bytes.end());
        }
        }
    }
    const std::vector<uint8_t> chunk = framechunk("MUVf", 40, 32, 70, records); // 3 x 2 blocks
    Picture fullprev(48, 32), full(48, 32);
    for (size_t i = 0; i < fullprev.words.size(); ++i)
        fullprev.words[i] = uint32_t(i * 2654435761u);
    ASSERT_EQ(uvdecodepicture(chunk.data(), chunk.size(), full.view, fullprev.view), 1);
    for (auto [w, h] : {std::pair{40, 32}, std::pair{20, 10}, std::pair{33, 17}, std::pair{1, 1}}) {
        std::vector<uint32_t> cur(size_t(w * h)), prev(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                prev[size_t(y * w + x)] = fullprev.at(x, y);
        const uvpicture cv{reinterpret_cast<uint8_t *>(cur.data()), w * 4, w, h};
        const uvpicture pv{reinterpret_cast<uint8_t *>(prev.data()), w * 4, w, h};
        ASSERT_EQ(uvdecodepicture(chunk.data(), chunk.size(), cv, pv), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int block = x / 16 + (y / 16) * 3;
                uint32_t expected = full.at(x, y);
                if (block % 3 == 1) {
                    const int sx = x - vectors[size_t(block)].first;
                    const int sy = y - vectors[size_t(block)].second;
                    expected = sx >= 0 && sx < w && sy >= 0 && sy < h ? fullprev.at(sx, sy) : 0;
                }
                EXPECT_EQ(cur[size_t(y * w + x)], expected)
                    << w << "x" << h << " " << x << "," << y;
            }
    }
}

TEST_F(Uv, DamagedFramesStayInsideTheirBuffers) {
    std::vector<uint8_t> records;
    for (int block = 0; block < 4; ++block) {
        Bits bits;
        for (int b = 0; b < 6; ++b)
            bits.dc(block * 30 - b).small(block + 2).two().plus().oddrun(29);
        bits.bytes.resize(std::max<size_t>(bits.bytes.size(), 13));
        records.push_back(uint8_t(bits.bytes.size()));
        records.insert(records.end(), bits.bytes.begin(), bits.bytes.end());
    }
    const std::vector<uint8_t> good = framechunk("MUVf", 32, 32, 60, records);
    std::mt19937 random(3);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> bad = good;
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e)
            bad[random() % bad.size()] = uint8_t(random());
        if (trial % 3 == 0) bad.resize(random() % bad.size());
        auto data = exactcopy(bad);
        GuardedPicture cur(int(1 + random() % 40), int(1 + random() % 40));
        GuardedPicture prev(int(1 + random() % 40), int(1 + random() % 40));
        const std::vector<uint32_t> before = prev.words;
        const int whole = uvdecodepicture(data.get(), bad.size(), cur.view, prev.view);
        if (!uvisframe(bad.data(), bad.size())) {
            EXPECT_EQ(whole, 0) << trial;
        }
        EXPECT_TRUE(whole == 0 || whole == 1) << trial;
        EXPECT_EQ(prev.words, before) << trial << ": the previous frame is only read";
        EXPECT_TRUE(cur.guardsintact()) << trial << ": a write outside the current frame";
    }
    // A chunk cut inside its records is reported as ending early.
    for (size_t size = 16; size < good.size(); size += 7) {
        auto data = exactcopy(std::vector<uint8_t>(good.begin(), good.begin() + long(size)));
        GuardedPicture cur(32, 32), prev(32, 32);
        EXPECT_EQ(uvdecodepicture(data.get(), size, cur.view, prev.view), 0) << size;
        EXPECT_TRUE(cur.guardsintact()) << size;
    }
}

} // namespace
