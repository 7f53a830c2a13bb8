/*
 * Tests the stream writer against its reader: chunk lists become bytes in memory, sizes and
 * offsets are checked, and the bytes are walked back into chunks. Damaged copies must be refused
 * by both the walk and the save.
 */
#include "mkdata/streamwriter.h"

#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

TEST(StreamWriter, ChunksCarryTagLengthWithHeadAndPayload) {
    const std::vector<uint8_t> file = writestreamfile({{"SCHl", {1, 2, 3}}, {"SCDl", {}}});
    // Two 8-byte heads and three payload bytes, with no padding after the odd length.
    ASSERT_EQ(file.size(), 8u + 3u + 8u);
    EXPECT_EQ(getbe32(file.data()), 0x5343486Cu) << "the tag reads big-endian as its characters";
    EXPECT_EQ(getle32(file.data() + 4), 11u);
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[10], 3);
    // The second chunk starts at 11, so its length lies at 11 + 4.
    EXPECT_EQ(getle32(file.data() + 15), 8u) << "an empty chunk is its head";

    std::vector<StreamChunk> back;
    ASSERT_TRUE(readstreamchunks(file, &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tag, "SCHl");
    EXPECT_EQ(back[0].payload, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(back[1].tag, "SCDl");
}

TEST(StreamWriter, BankEntriesEndWithTheAudioEndAndTheirOffsets) {
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> file =
        writestreambank({{{"SCDl", {9, 9}}}, {{"SCDl", {7}}, {"SCEl", {}}}}, &offsets);
    // The first entry takes 8 + 2 bytes plus 8 for the added end chunk, so the second starts at
    // 18.
    ASSERT_EQ(offsets, (std::vector<uint32_t>{0, 18}));
    std::vector<StreamChunk> back;
    ASSERT_TRUE(readstreamchunks(file, &back));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[1].tag, "SCEl") << "added to the first entry";
    EXPECT_EQ(back[3].tag, "SCEl") << "the second had its own";
}

TEST(StreamWriter, TheWalkRefusesBadLengths) {
    std::vector<uint8_t> file = writestreamfile({{"SCDl", {1, 2, 3, 4}}});
    const struct {
        const char *what;
        uint32_t length;
        size_t size;
    } cases[] = {
        {"below the head", 7, 12},
        {"past the end", 13, 12},
        {"a head cut short", 12, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = file;
        putle32(bad.data() + 4, c.length);
        // Cut only after the length is written: the 4-byte case no longer holds bytes 4 to 7.
        bad.resize(c.size);
        EXPECT_FALSE(readstreamchunks(bad, nullptr));
        EXPECT_FALSE(savestreamfile(::testing::TempDir() + "bad.str", bad));
    }
    EXPECT_TRUE(readstreamchunks(file, nullptr));
}
