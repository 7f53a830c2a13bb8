/*
 * Pins down the byte order of the fixed-width reads, then checks that the writer and the reader
 * agree on it. The writer appends to a vector the test owns, and the reader walks those bytes in
 * the same order. A read past the end puts the reader into a failed state that lasts.
 */
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

TEST(Bytes, ExactWidthReadsInBothOrders) {
    const uint8_t b[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(getle16(b), 0x3412);
    EXPECT_EQ(getle24(b), 0x563412u);
    EXPECT_EQ(getle32(b), 0x78563412u);
    EXPECT_EQ(getbe16(b), 0x1234);
    EXPECT_EQ(getbe24(b), 0x123456u);
    EXPECT_EQ(getbe32(b), 0x12345678u);
}

TEST(Bytes, WriterRoundTripsThroughReader) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u8(0xAB);
    w.u16le(0xBEEF);
    w.u24be(0x010203);
    w.u32le(0xDEADBEEF);
    w.u32be(0xCAFEF00D);
    w.bytes("BIGF", 4);
    ASSERT_EQ(out.size(), 1u + 2 + 3 + 4 + 4 + 4);

    ByteReader r(out.data(), out.size());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16le(), 0xBEEF);
    EXPECT_EQ(r.u24be(), 0x010203u);
    EXPECT_EQ(r.u32le(), 0xDEADBEEFu);
    EXPECT_EQ(r.u32be(), 0xCAFEF00Du);
    char tag[4];
    EXPECT_TRUE(r.bytes(tag, 4));
    EXPECT_EQ(std::string(tag, 4), "BIGF");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Bytes, ReadingPastTheEndFailsForGood) {
    const uint8_t b[] = {1, 2, 3};
    ByteReader r(b, sizeof b);
    EXPECT_EQ(r.u16le(), 0x0201);
    EXPECT_EQ(r.u16le(), 0) << "only one byte left";
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0) << "a failed reader stays failed";
    // The failed 16-bit read consumed nothing, so the position stays at 2 although byte 2 was
    // there for the u8.
    EXPECT_EQ(r.pos(), 2u);

    ByteReader s(b, sizeof b);
    // A fresh reader for each check, since a failure sticks and would hide the cause of the next
    // one.
    EXPECT_FALSE(s.seek(4));
    ByteReader t(b, sizeof b);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(t.bytes(out, 4));
    EXPECT_EQ(out[0], 0) << "failed copies leave zeros, not stale data";
}

TEST(Bytes, PatchingEarlierFields) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u32le(0);
    w.u32be(0);
    // The fields must already have been written, here as zeros; the offset counts bytes from the
    // start of the vector.
    w.patchle32(0, 0x11223344);
    w.patchbe32(4, 0x11223344);
    EXPECT_EQ(getle32(out.data()), 0x11223344u);
    EXPECT_EQ(getbe32(out.data() + 4), 0x11223344u);
}
