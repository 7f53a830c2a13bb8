/*
 * Checks the projection set-up and the colour lookup table built by buildinversetable. The
 * projection tests set an origin and a field of view, then read the results from globals, so they
 * put the origin back to 0, 0 around their work. The table tests compare each cell with
 * bruteforce, a slow search whose tie rule the fast builder has to match exactly.
 */
#include "lib/sys/projection.h"

#include "lib/sys/fixmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

TEST(Projection, StartUpCallGivesCentreAndFocalLengths) {
    setprojectionorigin(0, 0);
    setprojection(30, 20, 640, 480);
    EXPECT_EQ(projcentrex, 320);
    EXPECT_EQ(projcentrey, 240);
    EXPECT_EQ(projhangle, 85) << "30 * 1024 / 360, cut toward zero";
    // Angles are whole 1024ths of a turn: 20 * 1024 / 360 = 56.9 is cut to 56.
    EXPECT_EQ(projvangle, 56);
    // 30 degrees exactly would give 320 / tan 30 = 554.3; the angle is 85/1024 of a turn
    // (29.88 degrees), whose focal length is 557.0.
    const double focal = 320 / std::tan(85 * std::numbers::pi / 512);
    EXPECT_NEAR(projfocalx, focal, 1.0);
    EXPECT_EQ(projfocalx, 556) << "320 cos / sin from the rounded table, cut toward zero";
    EXPECT_EQ(projfocaly, -670) << "-(240 cos / sin) of 56/1024 of a turn";

    // The origin acts at once, without another setprojection: 320 + 10 = 330 and 240 - 4 = 236. It
    // also outlasts the next setprojection, where 641 / 2 is 320 again.
    setprojectionorigin(10, -4);
    EXPECT_EQ(projcentrex, 330);
    EXPECT_EQ(projcentrey, 236);
    setprojection(30, 20, 641, 481);
    EXPECT_EQ(projcentrex, 330) << "half sizes cut toward zero";
    setprojectionorigin(0, 0);
}

TEST(Projection, ZeroVerticalAngleFollowsTheHorizontal) {
    setprojectionorigin(0, 0);
    // With a vertical angle of 0 the vertical focal length is the horizontal one negated, and the
    // angle is worked back from it: atan(240 / 556) is about 66 parts of 1024.
    setprojection(30, 0, 640, 480);
    EXPECT_EQ(projfocaly, -556) << "aspect 1.0";
    EXPECT_EQ(projvangle, iatan2(240, 556));
    EXPECT_NEAR(projvangle, std::atan(240.0 / 556) * 512 / std::numbers::pi, 1.0);
}

namespace {

// Nearest candidate to each cell centre by exhaustive search, first index on a tie.
std::vector<uint8_t> bruteforce(const std::vector<uint32_t> &palette,
                                const std::vector<uint8_t> &cand, int bits) {
    // Each channel has n cells of width w. At 5 bits that is 32 cells of width 8, with centres at
    // 4, 12 and so on up to 252.
    const int n = 1 << bits, w = 1 << (8 - bits);
    std::vector<uint8_t> out(size_t(n) * n * n);
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                const int cr = r * w + w / 2, cg = g * w + w / 2, cb = b * w + w / 2;
                int64_t best = INT64_MAX;
                int index = 0;
                for (size_t i = 0; i < palette.size(); ++i) {
                    if (!cand[i]) continue;
                    const int dr = int((palette[i] >> 16) & 255) - cr;
                    const int dg = int((palette[i] >> 8) & 255) - cg;
                    const int db = int(palette[i] & 255) - cb;
                    const int64_t d = dr * dr + dg * dg + db * db;
                    // The strict comparison keeps the lowest index among equal distances. With <=
                    // the last one would win and the tables would differ on duplicate colours.
                    if (d < best) best = d, index = int(i);
                }
                // Red takes the high bits and blue the low ones: at 5 bits, cell 1, 2, 3 is 1024 +
                // 64 + 3 = 1091.
                out[(size_t(r) << (2 * bits)) | (size_t(g) << bits) | size_t(b)] = uint8_t(index);
            }
    return out;
}

} // namespace

TEST(InverseMap, OneColourFillsTheCube) {
    std::vector<uint32_t> palette(256, 0);
    std::vector<uint8_t> cand(256, 0);
    palette[77] = 0x10E040;
    // The other 255 entries are black but not candidates. If the builder ignored cand, they would
    // win the dark cells.
    cand[77] = 1;
    // The fill value 0xAA is 170, not 77, so a cell that was never written shows up.
    std::vector<uint8_t> table(32768, 0xAA);
    std::vector<uint32_t> work(32768);
    ASSERT_EQ(buildinversetable(256, 5, palette.data(), work.data(), table.data(), cand.data()), 1);
    for (uint8_t v : table)
        ASSERT_EQ(v, 77);
}

TEST(InverseMap, EqualsBruteForceOnRandomPalettes) {
    std::mt19937 rng(17);
    for (int trial = 0; trial < 28; ++trial) {
        // The first 16 trials use 5 bits; the other 12 go through 1 to 6 bits, twice each.
        const int bits = trial < 16 ? 5 : 1 + trial % 6;
        std::vector<uint32_t> palette(256);
        std::vector<uint8_t> cand(256, 1);
        // Kind 3 sets the top byte of each entry. bruteforce masks that byte off, so the builder
        // must ignore it too.
        const int kind = trial % 4;
        for (auto &p : palette) {
            if (kind == 0) // anywhere
                p = rng() & 0xFFFFFF;
            else if (kind == 1) // crowded into a corner: many ties and duplicates
                p = ((rng() % 12) << 16) | ((rng() % 12) << 8) | (rng() % 12);
            else if (kind == 2) // coarse grid values: exact ties between cells
                p = ((rng() % 5 * 64) << 16) | ((rng() % 5 * 64) << 8) | (rng() % 5 * 64);
            else
                p = 0xFF000000u | (rng() & 0xFFFFFF);
        }
        // Every third trial leaves about one entry in eight as a candidate. Since 3 and 4 share no
        // factor, each palette kind is met both with and without this thinning.
        if (trial % 3 == 1)
            for (auto &c : cand)
                c = (rng() % 8) == 0;
        const size_t cells = size_t(1) << (3 * bits);
        std::vector<uint8_t> table(cells);
        std::vector<uint32_t> work(cells);
        ASSERT_EQ(
            buildinversetable(256, bits, palette.data(), work.data(), table.data(), cand.data()),
            1);
        const std::vector<uint8_t> want = bruteforce(palette, cand, bits);
        for (size_t i = 0; i < cells; ++i)
            ASSERT_EQ(table[i], want[i]) << "trial " << trial << " bits " << bits << " cell " << i;
    }
}

TEST(InverseMap, RefusesBadArguments) {
    std::vector<uint32_t> palette(256), work(512);
    std::vector<uint8_t> table(512);
    EXPECT_EQ(buildinversetable(256, 0, palette.data(), work.data(), table.data(), nullptr), 0);
    EXPECT_EQ(buildinversetable(256, 9, palette.data(), work.data(), table.data(), nullptr), 0);
    EXPECT_EQ(buildinversetable(256, 3, nullptr, work.data(), table.data(), nullptr), 0);
    // The same buffers with valid arguments succeed, so the refusals above come from the bad bits
    // or the null palette. A null candidate list is accepted; 3 bits need 512 cells.
    EXPECT_EQ(buildinversetable(256, 3, palette.data(), work.data(), table.data(), nullptr), 1);
}
