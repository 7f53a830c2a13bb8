// Decoding the compressed sample types: samples (per channel) decoded a second through the
// codecs' one-shot readers, in 1,024-frame requests, stereo music at 22,050 Hz.
#include "lib/mix/adpcm.h"
#include "lib/mix/mixcodec.h"
#include "mkdata/adpcmwriter.h"
#include "mkdata/asfwriter.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <vector>

namespace {

// Ten seconds of stereo music are encoded before the timing starts, and the timed loop then opens
// the codec and reads the data through. The second argument decides both the encoder and the table
// slot, which must agree: 2 takes IMA, 7 block ADPCM. The composed samples are kept in a static,
// so later runs encode the same music.
constexpr int32_t kFrames = 22050 * 10;

const std::vector<int16_t> &music() {
    static const std::vector<int16_t> m = composemusic(3, 10.0, false);
    return m;
}

void BM_Decode(benchmark::State &state) {
    const bool integerset = state.range(0) != 0;
    const int32_t compression = int32_t(state.range(1));
    std::vector<uint8_t> data;
    if (compression == 2) {
        SNDimachannel st[2] = {};
        data = encodeima(music().data(), kFrames, 2, st);
    } else {
        int16_t h[4] = {};
        data = encodeblockadpcm(music().data(), kFrames, 2, h);
    }
    // Cleared first, so that the slot opened below holds what the installers put there for this
    // flag and nothing from an earlier run.
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallimaadpcm(integerset);
    iSNDinstallblockadpcm(integerset);
    const int32_t slot = compression == 2 ? SNDCODEC_IMA_S16 : SNDCODEC_BLOCK_S16;
    alignas(16) uint8_t codec[SNDCODECSTATESIZE];
    std::vector<float> out(1024 * 2 + 64);
    int64_t frames = 0;
    for (auto _ : state) {
        SNDcodecread read;
        SNDcodecpos pos;
        // Opening inside the loop starts each pass at frame 0 again; 220,500 frames then take 216
        // requests, as 215 of them reach only 220,160.
        sndcodectable[slot](codec, data.data(), kFrames, 0, 0, uint32_t(data.size()), &read, &pos);
        for (int32_t done = 0; done < kFrames; done += 1024) {
            const void *p = out.data();
            read(codec, 1024, &p);
            benchmark::DoNotOptimize(p);
        }
        frames += kFrames;
    }
    state.SetItemsProcessed(frames * 2);
    state.counters["x_realtime"] =
        benchmark::Counter(double(frames) / 22050, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Decode)
    ->ArgsProduct({{1, 0}, {2, 7}})
    ->ArgNames({"integer", "compression"})
    ->MinTime(benchmintime(1.0));

} // namespace
