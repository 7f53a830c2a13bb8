/*
 * Runs the block moves, copies and fills on small buffers and compares whole buffers, so a byte
 * written outside the target shows up as well as a wrong one inside it. The colour tests then turn
 * RGB values into pixels, steering the conversion through global pointers: a depth hook, a palette
 * with its table of usable entries, and an inverse map. A test sets the pointers it needs and
 * chooses a depth before converting. The fixture clears them afterwards, because they point into
 * arrays local to the test body.
 */
#include "lib/sys/blockcopy.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Restores the colour state after each test.
class Colour : public ::testing::Test {
protected:
    void TearDown() override {
        colourdepthhook = nullptr;
        colourpalette = nullptr;
        colourcandidates = nullptr;
        inversetable = nullptr;
    }
    // Static, like the function that reads it, so that the hook can be set to a function that
    // needs no fixture object. A later change of depth is seen without setting the hook again.
    static int32_t depth;
    static int32_t currentdepth() { return depth; }
    void usedepth(int32_t d) {
        depth = d;
        colourdepthhook = currentdepth;
    }
};
int32_t Colour::depth = 8;

} // namespace

TEST(BlockMove, OverlapEitherWayKeepsTheBytes) {
    uint8_t buf[20];
    std::iota(buf, buf + 20, 1);
    // Source first, then destination. Copied from the front, buf[3] would become 1 before it was
    // read, and buf[6] would end as 1 instead of 4.
    blockmove(buf, buf + 3, 10); // destination inside the source: copied from the end
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buf[3 + i], i + 1);
    std::iota(buf, buf + 20, 1);
    // The opposite overlap needs the opposite direction: copied from the end, buf[9] would become
    // 13 before it was read, and buf[6] would end as 13 instead of 10.
    blockmove(buf + 3, buf, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buf[i], i + 4);

    // Every shift and length over a small buffer against a copy through a spare buffer.
    for (int from = 0; from < 24; ++from)
        for (int to = 0; to < 24; ++to)
            for (int len = 0; len + std::max(from, to) <= 40; len += 3) {
                std::vector<uint8_t> b(40), want;
                std::iota(b.begin(), b.end(), 0);
                want = b;
                // Taken before anything is written, so the expected result is right however the
                // two ranges overlap. A length of 0 is among the cases and must change nothing.
                std::vector<uint8_t> spare(b.begin() + from, b.begin() + from + len);
                std::copy(spare.begin(), spare.end(), want.begin() + to);
                blockmove(b.data() + from, b.data() + to, size_t(len));
                ASSERT_EQ(b, want) << from << " -> " << to << " x " << len;
            }
}

TEST(BlockCopies, PixelCountsBecomeByteCounts) {
    struct Case {
        void (*copy)(const void *, void *, size_t);
        size_t count, bytes;
    };
    // The count is in pixels for the pixel copies and in bytes for the last two. Nine 4-bit pixels
    // give 9 / 2 = 4 bytes, the odd pixel being dropped; five 24-bit pixels give 15.
    const Case cases[] = {{copypixels4, 9, 4},   {copypixels16, 5, 10}, {copypixels24, 5, 15},
                          {copypixels32, 5, 20}, {fastcopy, 7, 7},      {dwordcopy, 7, 7}};
    for (const Case &c : cases) {
        // The source holds 1 to 32 and the target zeros, so a copied byte can't be mistaken for an
        // untouched one.
        std::array<uint8_t, 32> src, dst{};
        std::iota(src.begin(), src.end(), 1);
        c.copy(src.data(), dst.data(), c.count);
        for (size_t i = 0; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], i < c.bytes ? src[i] : 0) << c.count << " at " << i;
    }
}

// Every fill at every start alignment and many lengths writes exactly its bytes.
TEST(BlockFills, PatternRepeatsFromTheDestinationAndStaysInside) {
    // Larger than the furthest fill, 39 + 4000 bytes, so an overrun still lands in the buffer and
    // is seen as a changed 0xEE.
    std::vector<uint8_t> buf(5000);
    const size_t lengths[] = {0,  1,  2,  3,  4,  5,   7,   8,   9,    15,   16,   17,   31,
                              32, 33, 63, 64, 65, 127, 128, 129, 1023, 1024, 1025, 2049, 4000};
    for (size_t start = 0; start < 40; start += 3)
        for (size_t len : lengths) {
            std::fill(buf.begin(), buf.end(), 0xEE);
            // The value is laid down low byte first from the destination, not from an aligned
            // address: at offset 5 the expected byte is 0x11 * (5 % 4 + 1) = 0x22, whatever the
            // start.
            blockfill(buf.data() + start, len, 0x44332211);
            for (size_t i = 0; i < buf.size(); ++i) {
                const bool inside = i >= start && i < start + len;
                ASSERT_EQ(buf[i], inside ? 0x11 * ((i - start) % 4 + 1) : 0xEE)
                    << start << "+" << len;
            }
        }
    std::fill(buf.begin(), buf.end(), 0xEE);
    // The length is in bytes: 6 gives three 16-bit pixels, each stored as 1F F8.
    blockfill16(buf.data() + 2, 6, 0xF81F);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 10),
              (std::vector<uint8_t>{0xEE, 0xEE, 0x1F, 0xF8, 0x1F, 0xF8, 0x1F, 0xF8, 0xEE, 0xEE}));
    std::fill(buf.begin(), buf.end(), 0xEE);
    // Here the value comes before the count, and the count is in dwords: 2 writes 8 bytes,
    // starting at an odd offset.
    memsetdwords(buf.data() + 1, 0xAABBCCDD, 2);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 10),
              (std::vector<uint8_t>{0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0xDD, 0xCC, 0xBB, 0xAA, 0xEE}));
    std::fill(buf.begin(), buf.end(), 0xEE);
    // The argument order differs between these calls: blockfill8 takes length then value,
    // memsetbytes value then count. The last fill has length 0, so byte 6 must keep its 0xEE.
    blockfill8(buf.data(), 3, 7);
    blockclear(buf.data() + 3, 2);
    memsetbytes(buf.data() + 5, 9, 1);
    blockfill8(buf.data() + 6, 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 7),
              (std::vector<uint8_t>{7, 7, 7, 0, 0, 9, 0xEE}));
}

TEST_F(Colour, DirectDepthsPackTheTopBits) {
    struct Case {
        int32_t depth;
        uint32_t colour, want;
    };
    // For 0x80 per channel, 16 bits keep 5, 6 and 5 bits: 0x80 >> 3 = 16 for red and blue, 0x80 >>
    // 2 = 32 for green. At 15 bits green is 16 too. Depths 24 and 32 pass the colour through, and
    // the unsupported 12 and 0 give 0.
    const Case cases[] = {
        {16, 0xFFFFFF, 0xFFFF},
        {16, 0x808080, (16u << 11) | (32u << 5) | 16u},
        {15, 0x808080, (16u << 10) | (16u << 5) | 16u},
        {15, 0xFFFFFF, 0x7FFF},
        {16, 0xFF0000, 0xF800},
        {24, 0x123456, 0x123456},
        {32, 0xFF123456, 0xFF123456},
        {12, 0x123456, 0},
        {0, 0x123456, 0},
    };
    for (const Case &c : cases) {
        usedepth(c.depth);
        EXPECT_EQ(rgbtopixel(c.colour), c.want) << c.depth << " bits, " << std::hex << c.colour;
    }
}

TEST_F(Colour, PaletteDepthsSearchOrUseTheInverseMap) {
    std::array<uint32_t, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = uint32_t(i) * 0x010101; // grey ramp
    std::array<uint8_t, 256> candidates{};
    // A non-zero byte marks the palette entry of the same index as usable. White lies 3 * 250 *
    // 250 = 187,500 from entry 5, so the search must not start from a smaller limit and miss it.
    candidates[5] = 1;
    colourpalette = palette.data();
    colourcandidates = candidates.data();
    usedepth(8);
    // Only entry 5 usable: every colour gives 5, also those farther than 99,999 from it.
    for (uint32_t c : {0x000000u, 0x050505u, 0xFFFFFFu, 0xFF00FFu})
        EXPECT_EQ(rgbtopixel(c), 5u) << std::hex << c;

    candidates.fill(1);
    EXPECT_EQ(rgbtopixel(0x7F7F7F), 0x7Fu);
    EXPECT_EQ(rgbtopixel(0x7F8081), 0x80u) << "distances 1+0+1 beat 4+1+0";
    // A colour equally far from two entries takes the first.
    palette[10] = 0x000000, palette[11] = 0x000004;
    candidates.fill(0);
    candidates[10] = candidates[11] = 1;
    // Blue 2 is 2 away from both 0 and 4, a squared distance of 4 each time, so a later entry must
    // be strictly nearer to win.
    EXPECT_EQ(nearestcolour(palette.data(), 0x000002), 10);
    candidates.fill(0);
    // Index 0 is also a valid match, so the result alone doesn't tell a caller that nothing was
    // usable.
    EXPECT_EQ(nearestcolour(palette.data(), 0x000002), 0) << "no candidate";
    EXPECT_EQ(nearestcolour(nullptr, 0x000002), 0);

    // With an inverse map the 5:5:5 cell decides.
    std::vector<uint8_t> map(32768);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = uint8_t(i * 7);
    // The candidates are still all zero, so a palette search would give 0 here; another result
    // shows that the map was used instead.
    inversetable = map.data();
    // The cell is 2 * 1024 + 6 * 32 + 10 = 2250, and 2250 * 7 = 15,750 leaves 134 in a byte.
    const uint32_t cell = (0x12u >> 3) * 1024 + (0x34u >> 3) * 32 + (0x56u >> 3);
    EXPECT_EQ(rgbtopixel(0x123456), uint32_t(uint8_t(cell * 7)));
}
