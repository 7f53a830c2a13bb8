/*
 * Checks the unpackers against blocks made by the packers, blocks written out byte by byte, and
 * damaged or random ones. A normal block begins with a code byte, a marker byte and a 24-bit
 * big-endian size, and the codes select the LZ, Huffman, pair or run decoder. Most tests take the
 * size from unpacksize, allocate exactly that much and call unpackq, which gives back the full
 * size or 0 on failure. Exact allocations matter throughout, because they let a sanitizer catch a
 * single byte read or written out of bounds.
 */
#include "lib/sys/unpack.h"

#include "mkdata/packwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// Unpacks into a buffer of exactly the claimed size, so that the sanitizer sees any write past it.
Bytes unpacked(const Bytes &packed, uint32_t *result = nullptr) {
    // A block that is not recognised has size 0, which leaves an empty buffer and nothing to write
    // to.
    const uint32_t size = unpacksize(packed.data(), packed.size());
    Bytes out(size);
    const uint32_t r = unpackq(packed.data(), packed.size(), out.data(), out.size());
    if (result) *result = r;
    return out;
}

// Inputs that exercise literals, runs, long matches and every byte value.
std::vector<std::pair<std::string, Bytes>> samples() {
    // Tests pick samples by position, such as 3 for the prose, 4 for the runs and 7 for the smooth
    // wave, so a new sample belongs at the end.
    std::vector<std::pair<std::string, Bytes>> s;
    s.push_back({"empty", {}});
    s.push_back({"one byte", {0x41}});
    s.push_back({"escape-like bytes", {0x00, 0xFB, 0x32, 0xFF, 0x00, 0x00}});
    std::string prose;
    for (int i = 0; i < 60; i++)
        prose += "The batter steps in, the pitcher looks in for the sign. Ball " +
                 std::to_string(i % 4) + ", strike " + std::to_string(i % 3) + ".\n";
    s.push_back({"prose", text(prose)});
    // Lengths go from 1 to 70 and neighbouring runs differ in value, so they never merge. The
    // total is 106200 bytes, more than a 16-bit size could hold.
    Bytes runs;
    for (int i = 0; i < 3000; i++)
        runs.insert(runs.end(), size_t(1 + i % 70), uint8_t(i % 7));
    s.push_back({"runs", runs});
    Bytes all;
    for (int r = 0; r < 4; r++)
        for (int v = 0; v < 256; v++)
            all.push_back(uint8_t(v));
    s.push_back({"every value", all});
    // The seed is fixed and the generator's output is set by the C++ standard, so each run packs
    // the same bytes. Noise like this barely compresses, which exercises the packers where they
    // have nothing to gain.
    std::mt19937 rng(7);
    Bytes noise(20000);
    for (uint8_t &b : noise)
        b = uint8_t(rng());
    s.push_back({"noise", noise});
    // Values stay between 28 and 228, and the wave moves by at most 2.5 a byte, so neighbouring
    // bytes differ by 3 or less.
    Bytes smooth(50000);
    for (size_t i = 0; i < smooth.size(); i++)
        smooth[i] = uint8_t(128 + 100 * std::sin(double(i) / 40.0));
    s.push_back({"smooth wave", smooth});
    // The byte depends on i * 7919 modulo 2^17, and 7919 is odd, so the pattern repeats exactly
    // after 131072 bytes. The last 68928 bytes therefore have an exact match that far back.
    Bytes far(200000, 0);
    for (size_t i = 0; i < far.size(); i++)
        far[i] = uint8_t((i * 7919) >> 9);
    s.push_back({"long repeats", far});
    return s;
}

// 0x10 is LZ, 0x30, 0x32 and 0x34 are Huffman, 0x46 is pairs and 0x4A is runs. These are the codes
// that packdata is asked to write; 0x11 and 0x4B appear below only in blocks built by hand or at
// random.
const uint8_t kCodes[] = {0x10, 0x30, 0x32, 0x34, 0x46, 0x4A};

} // namespace

TEST(Unpack, EveryCodeRoundTripsEverySample) {
    for (uint8_t code : kCodes)
        for (const auto &[name, data] : samples()) {
            Bytes packed;
            std::string error;
            ASSERT_TRUE(packdata(code, data, packed, error)) << name << ": " << error;
            EXPECT_EQ(packed[0], code);
            EXPECT_EQ(packed[1], PACKMARKER);
            EXPECT_EQ(unpacksize(packed.data(), packed.size()), data.size());
            uint32_t result = 0;
            EXPECT_EQ(unpacked(packed, &result), data) << std::hex << int(code) << " " << name;
            // For the empty sample the right result is 0, the same value that means failure, so a
            // caller cannot tell the two apart by the result alone.
            EXPECT_EQ(result, data.size());
        }
}

// The bounds are loose on purpose of each method: a packer that fell back to storing its input, or
// missed most of its matches, would break them.
TEST(Unpack, PackersShrinkWhatTheyAreMeantFor) {
    const auto s = samples();
    const Bytes &prose = s[3].second, &runs = s[4].second, &wave = s[7].second;
    EXPECT_LT(packlz(prose).size(), prose.size() / 3);
    EXPECT_LT(packpair(prose).size(), prose.size() / 2);
    EXPECT_LT(packhuff(prose).size(), prose.size() * 2 / 3);
    EXPECT_LT(packrun(runs).size(), runs.size() / 4);
    // Differences suit a smooth wave far better than the bytes themselves.
    EXPECT_LT(packhuff(wave, 0x34).size(), packhuff(wave, 0x30).size() / 2);
}

// In the LZ case of period 3, 0xE0 copies "abcd". Then 0x05 0x02 takes one literal, 'e', and
// copies 4 bytes from 3 back. The source starts at 'c' and runs into bytes just written, giving
// "cdec", so the copy must go forward a byte at a time.
TEST(Unpack, HandMadeBlocks) {
    // In the run cases, 0x02 copies two bytes, 0x43 fills three with the byte after it and 0x83
    // fills three more with the same byte: 2 + 3 + 3 = 8. 0xC4 0xA3 0x12 0x3F writes A3, then
    // joins the high nibble A to 1, 2 and 3; the last nibble, F, is left over because four bytes
    // are done.
    struct Case {
        const char *what;
        Bytes packed;
        // In the pair case 0xFF is the escape and two entries follow: 1 stands for 'a' 'b', and 2
        // for 1 1. The stream's 2 thus opens into "abab", 'c' is itself, 0xFF 0x01 is a literal 1,
        // and 0xFF 0 ends the data.
        Bytes expected;
    } cases[] = {
        {"lz end command carrying three bytes",
         {0x10, 0xFB, 0, 0, 3, 0xFF, 'a', 'b', 'c'},
         text("abc")},
        {"lz distance 1 repeats the last byte",
         {0x10, 0xFB, 0, 0, 6, 0x09, 0x00, 'x', 0xFC},
         text("xxxxxx")},
        {"lz skipped field when bit 0 is set",
         {0x11, 0xFB, 9, 9, 9, 0, 0, 2, 0xFE, 'h', 'i'},
         text("hi")},
        {"lz overlapping copy of period 3",
         {0x10, 0xFB, 0, 0, 9, 0xE0, 'a', 'b', 'c', 'd', 0x05, 0x02, 'e', 0xFC},
         text("abcdecdec")},
        {"run copy, fill, repeat fill",
         {0x4A, 0xFB, 0, 0, 8, 0x02, 'o', 'k', 0x43, '-', 0x83},
         text("ok------")},
        {"run 0xC1 writes only its own byte", {0x4A, 0xFB, 0, 0, 1, 0xC1, 0x5A}, {0x5A}},
        {"run nibbles share the high nibble",
         {0x4A, 0xFB, 0, 0, 4, 0xC4, 0xA3, 0x12, 0x3F},
         {0xA3, 0xA1, 0xA2, 0xA3}},
        {"pairs nest and escape",
         {0x46, 0xFB, 0, 0, 6, 0xFF, 2, 1, 'a', 'b', 2, 1, 1, 2, 'c', 0xFF, 0x01, 0xFF, 0},
         text("ababc\x01")},
    };
    for (const Case &c : cases) {
        Bytes out(c.expected.size());
        EXPECT_EQ(unpackq(c.packed.data(), c.packed.size(), out.data(), out.size()),
                  c.expected.size())
            << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// The size 3 sits at offsets 2 and 3, so the commands start at offset 4, one byte earlier than in
// a normal block: 0x43 'z' fills three bytes.
TEST(Unpack, RunDecoderTakesTheShortHead) {
    // 0x4B 0x31 is not a packed head for unpack, but the run decoder reads a 16-bit size there.
    const Bytes packed = {0x4B, 0x31, 0, 3, 0x43, 'z'};
    Bytes out(3);
    EXPECT_EQ(unpacksize(packed.data(), packed.size()), 0u);
    EXPECT_EQ(unpackrun(packed.data(), packed.size(), out.data(), out.size()), 3u);
    EXPECT_EQ(out, text("zzz"));
}

TEST(Unpack, NotPackedAndUnknownCodes) {
    Bytes out(16);
    const Bytes plain = text("plain text");
    EXPECT_EQ(unpacksize(plain.data(), plain.size()), 0u);
    EXPECT_EQ(unpackq(plain.data(), plain.size(), out.data(), out.size()), 0u);
    const Bytes unit = {0xC0, 0xFB, 0, 2, 0, 0}; // an archive, not packed data
    EXPECT_EQ(unpacksize(unit.data(), unit.size()), 0u);
    // unpackq answers 0 for this block, but unpacksize ends the process on the same bytes, as the
    // death test below shows, so it is not called here.
    const Bytes unknown = {0x20, 0xFB, 0, 0, 1, 0};
    EXPECT_EQ(unpackq(unknown.data(), unknown.size(), out.data(), out.size()), 0u);
    const Bytes altmarker = {0x20, 0x32, 0, 0, 1, 0}; // unknown, but not under 0xFB: quiet
    EXPECT_EQ(unpacksize(altmarker.data(), altmarker.size()), 0u);
    // The size field ends at offset 4, so three bytes cannot hold a whole head.
    const Bytes tooshort = {0x10, 0xFB, 0};
    EXPECT_EQ(unpacksize(tooshort.data(), tooshort.size()), 0u);
}

TEST(UnpackDeathTest, UnknownCodesUnderTheMarkerAreFatalWhenReported) {
    const Bytes unknown = {0x20, 0xFB, 0, 0, 1, 0};
    Bytes out(4);
    EXPECT_EXIT(unpacksize(unknown.data(), unknown.size()), ::testing::ExitedWithCode(3),
                "unpacksize - INVALID PACK CODE \\(20fb\\)");
    EXPECT_EXIT(unpackr(unknown.data(), unknown.size(), out.data(), out.size()),
                ::testing::ExitedWithCode(3), "unpack - INVALID PACK CODE \\(20fb\\)");
    // The first command asks for a copy before any byte has been written. unpackq returns 0 for
    // these same bytes in the hostile cases below, while unpackr makes the failure fatal.
    const Bytes corrupt = {0x10, 0xFB, 0, 0, 3, 0x00, 0x05, 0xFC};
    EXPECT_EXIT(unpackr(corrupt.data(), corrupt.size(), out.data(), out.size()),
                ::testing::ExitedWithCode(3), "unpack - CORRUPT PACKED DATA");
}

// The packer stores 10, then the steps 2, 3, 0 and 5. Changing the marker alone, with the stream
// untouched, makes the decoder hand those out as they are instead of adding them back up to 12,
// 15, 15 and 20.
TEST(Unpack, MarkerAltLeavesDifferencesUnsummed) {
    const Bytes data = {10, 12, 15, 15, 20};
    Bytes packed = packhuff(data, 0x32);
    packed[1] = PACKMARKERALT;
    EXPECT_EQ(unpacked(packed), (Bytes{10, 2, 3, 0, 5}));
}

// Reaching the declared size is not enough and neither is reaching an end mark: the LZ case with
// 0xE0 fills all four bytes but has no end command, and the one with 0xFD ends after 1 byte of 9.
// In the cyclic table 1 opens into 2 and 2 into 1, so expansion has to be bounded.
TEST(Unpack, HostileBlocksFailCleanly) {
    struct Case {
        const char *what;
        Bytes packed;
    } cases[] = {
        {"lz copy from before the start", {0x10, 0xFB, 0, 0, 3, 0x00, 0x05, 0xFC}},
        {"lz output beyond the size", {0x10, 0xFB, 0, 0, 2, 0xFF, 'a', 'b', 'c'}},
        {"lz stream ends early", {0x10, 0xFB, 0, 0, 9, 0xFD, 'a'}},
        {"lz no end command", {0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd'}},
        // 17 lengths of no codes: the code space never fills within 16 bits.
        {"huffman codes longer than 16 bits",
         {0x30, 0xFB, 0, 0, 1, 0x00, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24, 0x92}},
        {"cyclic pair table", {0x46, 0xFB, 0, 0, 2, 0xFF, 2, 1, 2, 'a', 2, 1, 'b', 1, 0xFF, 0}},
        {"self-referencing pair", {0x46, 0xFB, 0, 0, 2, 0xFF, 1, 1, 1, 1, 1, 0xFF, 0}},
        {"pair stream without an end mark", {0x46, 0xFB, 0, 0, 2, 0xFF, 0, 'a', 'b'}},
        {"pair table cut short", {0x46, 0xFB, 0, 0, 2, 0xFF, 5, 1, 'a'}},
        {"run count beyond the size", {0x4A, 0xFB, 0, 0, 2, 0x45, 'x'}},
        {"run copy beyond the input", {0x4A, 0xFB, 0, 0, 5, 0x05, 'x'}},
        {"run nibbles beyond the input", {0x4A, 0xFB, 0, 0, 6, 0xC6, 0x10, 0x23}},
    };
    for (const Case &c : cases) {
        Bytes out(unpacksize(c.packed.data(), c.packed.size()));
        EXPECT_EQ(unpackq(c.packed.data(), c.packed.size(), out.data(), out.size()), 0u) << c.what;
    }
    // A destination smaller than the size field is refused before anything is written.
    const Bytes ok = packlz(text("a destination too small"));
    // The head declares 23 bytes and the buffer holds 5.
    Bytes small(5);
    EXPECT_EQ(unpackq(ok.data(), ok.size(), small.data(), small.size()), 0u);
}

// Every prefix of every packed sample, copied to a buffer of exactly its length, fails cleanly.
TEST(Unpack, TruncatedBlocksNeverReadOrWriteOutOfBounds) {
    const auto all = samples();
    for (uint8_t code : kCodes)
        for (size_t k : {3, 4, 7}) { // prose, every value, smooth wave
            const Bytes &data = all[k].second;
            const Bytes packed = [&] {
                Bytes p;
                std::string error;
                packdata(code, data, p, error);
                return p;
            }();
            Bytes out(data.size());
            // Packed data over 600 bytes is sampled to keep the time down: 1500 bytes give a step
            // of 5 and 300 cuts. Shorter data is cut at each length.
            const size_t step = packed.size() > 600 ? packed.size() / 300 : 1;
            for (size_t cut = 0; cut < packed.size(); cut += step) {
                // A copy, not a shorter length over the same buffer, so that a read past the cut
                // leaves the allocation and is caught. A cut of 0 gives an empty vector, whose
                // pointer may be null, so the length must be checked before the first read.
                Bytes head(packed.begin(), packed.begin() + cut);
                const uint32_t r = unpackq(head.data(), head.size(), out.data(), out.size());
                EXPECT_EQ(r, 0u) << std::hex << int(code) << " cut at " << std::dec << cut;
            }
        }
}

// Random bodies behind a valid head, and random damage to real blocks: no decoder may step
// outside its buffers (the sanitizers watch), and a result is never larger than the output.
// Each output is a block of exactly the size its head declares, left unfilled: a damaged size
// field declares up to megabytes, and filling them with zeros took most of the test's time.
TEST(Unpack, RandomAndDamagedInputsStayInBounds) {
    std::mt19937 rng(20261212);
    for (uint8_t code : {0x10, 0x11, 0x30, 0x32, 0x34, 0x46, 0x4A, 0x4B})
        for (int trial = 0; trial < 400; trial++) {
            // At least 5 bytes, so that the code, marker and size written below fit, and at most
            // 304.
            Bytes packed(5 + rng() % 300);
            for (uint8_t &b : packed)
                b = uint8_t(rng());
            packed[0] = code;
            packed[1] = PACKMARKER;
            const uint32_t want = rng() % 2000;
            packed[2] = 0;
            packed[3] = uint8_t(want >> 8);
            packed[4] = uint8_t(want);
            // The size is asked for, not taken from want: code 0x11 skips a field and reads its
            // size from offset 5, where the bytes are random.
            const size_t size = unpacksize(packed.data(), packed.size());
            const std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
            const uint32_t r = unpackq(packed.data(), packed.size(), out.get(), size);
            // A partial count would be a failure too: the decoders report the whole declared size
            // or 0.
            EXPECT_TRUE(r == 0 || r == size);
        }
    const auto all = samples();
    const Bytes &prose = all[3].second;
    for (uint8_t code : kCodes) {
        Bytes good;
        std::string error;
        packdata(code, prose, good, error);
        for (int trial = 0; trial < 300; trial++) {
            Bytes bad = good;
            // One to four bytes are changed. Offsets start at 2 so that the code and marker still
            // lead to the same decoder, and the XOR value is 1 to 255, never 0, so each step
            // alters its byte.
            for (int flips = 1 + trial % 4; flips; flips--)
                bad[2 + rng() % (bad.size() - 2)] ^= uint8_t(1 + rng() % 255);
            const size_t size = unpacksize(bad.data(), bad.size());
            const std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
            const uint32_t r = unpackq(bad.data(), bad.size(), out.get(), size);
            EXPECT_TRUE(r == 0 || r == size);
        }
    }
}

TEST(Unpack, SizeOnlyCallsTouchNothing) {
    const Bytes data = text("size only, please");
    for (uint8_t code : {0x10, 0x30}) {
        Bytes packed;
        std::string error;
        ASSERT_TRUE(packdata(code, data, packed, error));
        // With a null destination of length 0 the decoders return the declared size and must not
        // write.
        const uint32_t size = code == 0x10
                                  ? unpacklz(packed.data(), packed.size(), nullptr, 0, 0)
                                  : unpackhuff(packed.data(), packed.size(), nullptr, 0, 0);
        EXPECT_EQ(size, data.size());
    }
    // With the skipped field (bit 0 of the code) the size comes from offset 5.
    const Bytes skipped = {0x11, 0xFB, 0xAA, 0xBB, 0xCC, 0, 1, 0, 0xFC};
    // Bytes 5 to 7 are 0, 1, 0, which is 256. The stream is a bare end command that yields
    // nothing, so the answer can come only from the head.
    EXPECT_EQ(unpacklz(skipped.data(), skipped.size(), nullptr, 0, 0), 256u);
    EXPECT_EQ(unpacksize(skipped.data(), skipped.size()), 256u);
}
