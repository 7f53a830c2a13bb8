// Speech decoding: samples a second through the speech codec's one-shot reader (integer set)
// and the float decoder, on frames with busy coefficients, pitch and dense pulses.
#include "lib/mix/voxlet.h"
#include "lib/mix/mixcodec.h"
#include "lib/mix/smixer.h"
#include "mkdata/voxletwriter.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <random>
#include <vector>

namespace {

constexpr int32_t kFrames = 200; // 3.9 s at 22,050 Hz

// Built at the first call and kept, so the integer and float runs decode the same bytes.
const std::vector<uint8_t> &speech() {
    static const std::vector<uint8_t> data = [] {
        // The standard fixes this generator's output for a given seed, and plain remainders are
        // used instead of a library distribution, so the frames are the same on every platform.
        std::mt19937 random(4);
        std::vector<VoxFrame> frames(kFrames);
        for (VoxFrame &f : frames) {
            // The first four codes are drawn from 0 to 63, the other eight from 0 to 31; the first
            // is then drawn again below, within 0 to 27.
            for (int i = 0; i < 12; ++i)
                f.codes[i] = int32_t(random() % (i < 4 ? 64 : 32));
            f.codes[0] = int32_t(random() % 28); // the variable-length pulse code
            for (VoxSubframe &s : f.sub) {
                s.lag = int32_t(random() % 120);
                s.gain = int32_t(random() % 12);
                s.amp = int32_t(random() % 20);
                s.pulses.resize(108);
                // The cast to signed comes before the subtraction, so the pulses run from -4 to 4
                // instead of wrapping.
                for (int32_t &p : s.pulses)
                    p = int32_t(random() % 9) - 4;
            }
        }
        return packvoxlet(VoxHeader{false, 4, 5, 20}, frames);
    }();
    return data;
}

void BM_SpeechDecode(benchmark::State &state) {
    const bool integerset = state.range(0) != 0;
    // Emptied first, so nothing installed by the run before is left in the table when this run's
    // decoder goes in.
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallvoxlet(integerset);
    // The opening call and the reads after it share this state; each pass opens the stream again
    // in the same memory.
    alignas(16) static uint8_t instance[SNDVOXLETSTATESIZE];
    std::vector<float> out(1024);
    const int32_t samples = kFrames * SNDVOXFRAME;
    int64_t done = 0;
    for (auto _ : state) {
        SNDcodecread read;
        SNDcodecpos pos;
        sndcodectable[SNDCODEC_VOXLET](instance, speech().data(), samples, 0, 0,
                                       uint32_t(speech().size()), &read, &pos);
        for (int32_t n = 0; n < samples; n += 1024) {
            // The read gets the address of p and may change it, so p is pointed at the buffer
            // again before each call.
            const void *p = out.data();
            read(instance, 1024, &p);
            benchmark::DoNotOptimize(p);
        }
        // Counts the samples coded, not the blocks of 1024 asked for, which can come to slightly
        // more.
        done += samples;
    }
    state.SetItemsProcessed(done);
    // Seconds of speech decoded in a second: 220,500 samples in one second give 10.
    state.counters["x_realtime"] =
        benchmark::Counter(double(done) / 22050, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechDecode)->Arg(1)->Arg(0)->ArgName("integer")->MinTime(benchmintime(1.0));

} // namespace
