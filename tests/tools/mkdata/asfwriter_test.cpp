#include "mkdata/asfwriter.h"

#include "lib/sys/bytes.h"
#include "mkdata/streamwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The stream layout: a header, the count, the data chunks of 1/15 s each, the end; a looping
// stream puts its loop chunk (back to the count) before the end.
TEST(AsfWriter, ChunkLayout) {
    std::vector<int16_t> frames(2 * 4000, 100);
    for (bool loop : {false, true}) {
        AsfOptions o;
        o.loop = loop;
        const std::vector<uint8_t> file = writeasf(frames.data(), 4000, o);
        std::vector<StreamChunk> chunks;
        ASSERT_TRUE(readstreamchunks(file, &chunks));
        std::vector<std::string> tags;
        for (const StreamChunk &c : chunks)
            tags.push_back(c.tag);
        std::vector<std::string> want = {"SCHl", "SCCl", "SCDl", "SCDl", "SCDl"};
        if (loop) want.push_back("SCLl");
        want.push_back("SCEl");
        EXPECT_EQ(tags, want);
        EXPECT_EQ(getle32(chunks[1].payload.data()), 3u);
        EXPECT_EQ(getle32(chunks[2].payload.data()), 1470u);
        EXPECT_EQ(getle32(chunks[4].payload.data()), 4000u - 2 * 1470u);
        EXPECT_EQ(chunks[2].payload.size(), 4u + 8u + 1470u) << "head and a byte a stereo frame";
        if (loop) {
            EXPECT_EQ(getle32(chunks[5].payload.data()), uint32_t(8 + chunks[0].payload.size()));
        }
    }
    AsfOptions block;
    block.compression = 7;
    EXPECT_EQ(asfchunkframes(block), 1456) << "whole blocks of 28";
}

// The music is music: menu tracks adding up to minutes, at a listening level without clipping,
// in stereo; the clubs' tunes are their own.
TEST(AsfWriter, MusicAtAListeningLevel) {
    EXPECT_EQ(menutracknames().size(), 5u);
    EXPECT_GE(double(menutracknames().size()) * 48.0, 180.0) << "several minutes in all";
    for (uint32_t seed : {1u, 2u}) {
        const std::vector<int16_t> m = composemusic(seed, 10.0, false);
        ASSERT_EQ(m.size(), size_t(2 * 220500));
        double e = 0, diff = 0;
        int peak = 0;
        for (size_t i = 0; i < m.size(); i += 2) {
            e += double(m[i]) * m[i] + double(m[i + 1]) * m[i + 1];
            diff += std::abs(m[i] - m[i + 1]);
            peak = std::max({peak, std::abs(int(m[i])), std::abs(int(m[i + 1]))});
        }
        const double rmsdb = 10 * std::log10(e / double(m.size()) / (32768.0 * 32768.0));
        EXPECT_LT(peak, 32767) << "no clipping";
        EXPECT_GT(rmsdb, -24.0);
        EXPECT_LT(rmsdb, -8.0);
        EXPECT_GT(diff, 0.0) << "stereo";
    }
    EXPECT_NE(composemusic(5, 2.0, true), composemusic(6, 2.0, true));
}
