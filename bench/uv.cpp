// The movie decoder: coded and DC macroblocks a second, and whole 320 x 240 frames of a fly-in
// as the data set carries them.
#include "lib/gfx/uv.h"
#include "lib/gfx/uvframe.h"
#include "mkdata/moviescene.h"
#include "mkdata/moviewriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Coded macroblocks of the last fly-in frame at a quality: real content, every size.
std::vector<std::vector<uint8_t>> parkblocks(int32_t quality) {
    // The same park number, 5, is used for the whole fly-in in BM_FlyInFrame.
    const BallparkLook park = ballparklook(5);
    const MovieImage image = drawballpark(park, flyincamera(park, 1.0), MOVIE_WIDTH, MOVIE_HEIGHT);
    std::vector<std::vector<uint8_t>> blocks;
    // Blocks are kept row by row, 20 across and 15 down for a 320 x 240 picture.
    for (int32_t y = 0; y < MOVIE_HEIGHT; y += 16)
        for (int32_t x = 0; x < MOVIE_WIDTH; x += 16)
            blocks.push_back(encodemacroblock(image, x, y, quality));
    return blocks;
}

void BM_CodedMacroblock(benchmark::State &state) {
    const int32_t quality = int32_t(state.range(0));
    const std::vector<std::vector<uint8_t>> blocks = parkblocks(quality);
    uvinitvideodecoder(16, 255);
    // The decoder gets the quality the blocks were coded with; the two must change together.
    uvsetquality(quality);
    // One block of 16 rows, 64 bytes to a row: 16 pixels of 4 bytes, with no gap between rows.
    std::vector<uint8_t> out(16 * 64);
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> &b = blocks[i];
        bytes += b.size();
        uvdecodemacroblock(b.data(), b.size(), out.data(), 64);
        benchmark::DoNotOptimize(out.data());
        // The blocks are taken in turn and then from the first again, so the time is a mean over
        // flat and detailed parts of the picture.
        i = i + 1 == blocks.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // Coded bytes a block, averaged over the blocks decoded, to set beside the time at each
    // quality.
    state.counters["bytes/block"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_CodedMacroblock)->Arg(100)->Arg(60)->Arg(0);

void BM_DcMacroblock(benchmark::State &state) {
    uvinitvideodecoder(16, 255);
    uvsetquality(60);
    std::vector<uint8_t> out(16 * 64);
    int32_t v = 0;
    for (auto _ : state) {
        uvdecodedcblock(v, v + 1, v + 2, v + 3, -v, v, out.data(), 64);
        benchmark::DoNotOptimize(out.data());
        // The step of 7 shares no factor with 128, so v passes through all 128 values before one
        // repeats: 0, 7, and so on to 126, then 133 & 127 = 5.
        v = (v + 7) & 127;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DcMacroblock);

// A whole fly-in, frame after frame into the player's two buffers (300 blocks a frame).
void BM_FlyInFrame(benchmark::State &state) {
    std::vector<StreamChunk> chunks;
    // The film is made and split before the clock runs. Each chunk is then wrapped again as a
    // stream of its own, so that one call decodes one chunk.
    readstreamchunks(makeflyin(5, MOVIE_FLYINFRAMES, nullptr), &chunks);
    std::vector<std::vector<uint8_t>> frames;
    for (const StreamChunk &c : chunks)
        frames.push_back(writestreamfile({c}));
    // Both pictures start as zeros, so the first decode has a defined picture beside it.
    std::vector<uint32_t> buffer[2];
    for (std::vector<uint32_t> &b : buffer)
        b.assign(size_t(MOVIE_WIDTH * MOVIE_HEIGHT), 0);
    // The row pitch is in bytes, four to a pixel, while width and height are in pixels.
    const auto view = [&](int i) {
        return uvpicture{reinterpret_cast<uint8_t *>(buffer[i].data()), MOVIE_WIDTH * 4,
                         MOVIE_WIDTH, MOVIE_HEIGHT};
    };
    uvinitvideodecoder(16, 255);
    size_t i = 0;
    int latest = 0;
    for (auto _ : state) {
        // The buffers change places each time: the first pass writes buffer 1 and hands over
        // buffer 0, the second writes 0 and hands over 1, the picture just made.
        latest = 1 - latest;
        uvdecodepicture(frames[i].data(), frames[i].size(), view(latest), view(1 - latest));
        benchmark::DoNotOptimize(buffer[latest].data());
        // After the last frame the film starts over, with its closing picture as the other buffer.
        i = i + 1 == frames.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FlyInFrame)->Unit(benchmark::kMicrosecond);

} // namespace
