#include "mkdata/moviesound.h"

#include "mkdata/moviescene.h"
#include "mkdata/streamwriter.h"

#include "lib/gfx/uv.h"
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

namespace {

// What the player reads: one data chunk a frame, its header first, the end chunk last of all
// (the reader stops at it), and sound that is not silence.
TEST(MovieSound, IntroAndFlyInCarryTheirSoundWithTheEndLast) {
    uvinitvideodecoder(16, 255);
    uvsetquality(MOVIE_QUALITY);
    for (int32_t movie : {-1, 5}) {
        const int32_t frames = 6;
        const std::vector<uint8_t> file = movie < 0
                                              ? makeintro(frames, nullptr, moviesoundtrack)
                                              : makeflyin(movie, frames, nullptr, moviesoundtrack);
        std::vector<StreamChunk> chunks;
        ASSERT_TRUE(readstreamchunks(file, &chunks));
        int32_t video = 0, data = 0, header = -1;
        int64_t energy = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const StreamChunk &c = chunks[i];
            if (c.tag == "MUVf") ++video;
            if (c.tag == "SCHl" && header < 0) header = int32_t(i);
            if (c.tag == "SCDl") {
                ++data;
                for (size_t k = 12; k < c.payload.size(); ++k)
                    energy += c.payload[k] != 0;
            }
        }
        EXPECT_EQ(video, frames) << movie;
        EXPECT_EQ(data, frames) << movie;
        EXPECT_EQ(header, 0) << movie;
        EXPECT_EQ(chunks.back().tag, "SCEl") << movie;
        EXPECT_GT(energy, 1000) << movie;
    }
}

} // namespace
