/*
 * Packs byte data with btreepack, unpacks it with unpackpair and compares the result with the
 * input. The helper packed feeds roundtrip, and sentences supplies repetitive text that shrinks
 * well. The first header byte depends on the total size passed in: 0x46 when it equals the data
 * size, 0x47 for the differing total used here.
 */
#include "lib/sys/pack.h"
#include "lib/sys/unpack.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes packed(const Bytes &data, size_t totalsize) {
    // btreepack returns the number of bytes it wrote, or 0 when it refuses, so the buffer starts
    // at the bound and is then cut to the result.
    Bytes out(btreepackbound(data.size()));
    out.resize(btreepack(data.data(), data.size(), out.data(), out.size(), totalsize));
    return out;
}

Bytes roundtrip(const Bytes &p, size_t size) {
    Bytes out(size);
    EXPECT_EQ(unpackpair(p.data(), p.size(), out.data(), out.size()), size);
    return out;
}

Bytes sentences(int count) {
    std::string s;
    for (int i = 0; i < count; i++)
        s += "Line drive into the gap in left centre, he will cruise into second. ";
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(BtreePack, RoundTripsAndShrinks) {
    std::mt19937 rng(3);
    Bytes noise(5000), zeros(4000, 0), twovalues(3000), every;
    for (uint8_t &b : noise)
        b = uint8_t(rng());
    for (size_t i = 0; i < twovalues.size(); i++)
        twovalues[i] = (rng() & 1) ? 0 : 0xFF;
    for (int v = 0; v < 256; v++)
        every.insert(every.end(), 20, uint8_t(v));
    const Bytes text = sentences(200);
    struct Case {
        const char *what;
        Bytes data;
        bool shrinks;
    } cases[] = {
        {"empty", {}, false},
        {"text", text, true},
        {"noise", noise, false},
        {"zeros", zeros, true},
        {"two values", twovalues, true},
        {"every value often", every, false},
    };
    for (const Case &c : cases) {
        const Bytes p = packed(c.data, c.data.size());
        ASSERT_GE(p.size(), 9u) << c.what;
        EXPECT_EQ(p[0], 0x46) << c.what;
        EXPECT_EQ(p[1], 0xFB) << c.what;
        EXPECT_EQ(roundtrip(p, c.data.size()), c.data) << c.what;
        // A false flag demands nothing about the size. The last case holds all 256 values 20 times
        // each, 5120 bytes with no byte value left unused.
        if (c.shrinks) {
            EXPECT_LT(p.size(), c.data.size() / 2) << c.what;
        }
    }
}

TEST(BtreePack, TotalSizeHeadAndControlValues) {
    const Bytes text = sentences(50);
    const Bytes p = packed(text, 123456);
    EXPECT_EQ(p[0], 0x47);
    EXPECT_EQ(unpacksize(p.data(), p.size()), text.size());
    EXPECT_EQ(roundtrip(p, text.size()), text);

    // Control-safe packing never defines a code below 32.
    btreecontrolsafe = true;
    // The flag is global, so it is on for this one call and off again before an ASSERT can leave
    // the test.
    const Bytes safe = packed(text, text.size());
    btreecontrolsafe = false;
    // Here the pair count is byte 6 and three-byte definitions start at byte 7, code first:
    // definition 2 has its code at 7 + 3 * 2 = 13.
    const size_t pairs = safe[6];
    ASSERT_GT(pairs, 0u);
    for (size_t i = 0; i < pairs; i++)
        EXPECT_GE(safe[7 + 3 * i], 32) << "definition " << i;
    EXPECT_EQ(roundtrip(safe, text.size()), text);
}

TEST(BtreePack, RefusesWhatDoesNotFit) {
    const Bytes text = sentences(10);
    Bytes small(20);
    EXPECT_EQ(btreepack(text.data(), text.size(), small.data(), small.size(), text.size()), 0u);
    Bytes out(64);
    // The size given is larger than text itself, so the refusal must come before the input is read
    // to that length.
    EXPECT_EQ(btreepack(text.data(), PACKMAXSIZE + 1, out.data(), out.size(), 0), 0u);
}
