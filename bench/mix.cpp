// The software mixer: 16 voices mixed to 16-bit stereo at 22,050 Hz in 1,024-frame calls, in
// seconds of audio per second of processor time, beside SDL2_mixer mixing the same 16 voices
// into a memory buffer.
//
// SDL2_mixer runs through the platform's yardstick (platform/bench/sdl2mixer.h).
#include "lib/mix/mixcodec.h"
#include "lib/mix/mixlevel.h"
#include "lib/mix/smixer.h"

#include <benchmark/benchmark.h>

#ifdef GAME_BENCH_SDL2_MIXER
#include "platform/bench/sdl2mixer.h"
#endif

#include "benchquick.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kRate = 22050;
constexpr int32_t kFrames = 1024;
constexpr int32_t kVoices = 16;
constexpr int32_t kSampleFrames = kRate * 2; // two seconds, looped

// Sixteen stereo 16-bit tones at the output rate, the form both mixers can take as it is.
const std::vector<std::vector<int16_t>> &samples() {
    // Built once, on the first call, and kept until the program ends, so the pointers handed to
    // either mixer stay valid.
    static const std::vector<std::vector<int16_t>> s = [] {
        std::vector<std::vector<int16_t>> all;
        for (int v = 0; v < kVoices; ++v) {
            std::vector<int16_t> d(size_t(kSampleFrames) * 2);
            for (int i = 0; i < kSampleFrames; ++i) {
                const double t = double(i) / kRate;
                // Frequencies are whole hertz, so two seconds hold whole cycles and the loop joins
                // without a jump. A peak of 2000 keeps the plain sum of sixteen voices within
                // 32000, inside 16 bits.
                d[2 * size_t(i)] = int16_t(2000 * std::sin(2 * M_PI * (110 + 40 * v) * t));
                d[2 * size_t(i) + 1] = int16_t(2000 * std::sin(2 * M_PI * (130 + 35 * v) * t));
            }
            all.push_back(std::move(d));
        }
        return all;
    }();
    return s;
}

// Left rises from 60 to 120 over the voices while right falls from 120 to 75. The two are not
// equal for any voice, so each one has its own left and right gain.
int32_t leftlevel(int v) {
    return 60 + 4 * v;
}
int32_t rightlevel(int v) {
    return 120 - 3 * v;
}

void noend(int32_t) {}

// Items are output frames. The counter divides seconds of audio by elapsed time: one 1024-frame
// call is about 46 ms of sound, so mixing it in 1 ms would show about 46.
void report(benchmark::State &state, int64_t frames) {
    state.SetItemsProcessed(frames);
    state.counters["x_realtime"] =
        benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
}

// kind 0: the voices above (stereo 16-bit, unit step). kind 1: every format, each voice at
// its own rate (steps 0.5 to 2.0), so every voice resamples.
void BM_Mixer(benchmark::State &state) {
    const bool integerset = state.range(0) != 0;
    const int kind = int(state.range(1));
    // The flag holds the requested value only across iSNDmixinit and is true again before the
    // voices start, so later runs do not inherit this choice.
    sndmixintegerset = integerset;
    if (iSNDmixinit(0x808, noend) != 0) {
        state.SkipWithError("mixer start failed");
        return;
    }
    sndmixintegerset = true;
    // Owns the 8-bit copies and must outlive the mixing loop, as the voices are given bare
    // pointers into it. Growing the outer vector moves the inner ones, which leaves their buffers
    // where they were.
    std::vector<std::vector<int8_t>> bytes;
    for (int v = 0; v < kVoices; ++v) {
        const std::vector<int16_t> &s = samples()[size_t(v)];
        int32_t r;
        if (kind == 0) {
            r = iSNDmixstart(v, SNDFMT_S16, 0, 1, s.data(), kSampleFrames, 0, kSampleFrames - 1,
                             leftlevel(v), rightlevel(v), 0x10000, 100, 0);
        } else {
            const uint32_t formats[4] = {SNDFMT_M8, SNDFMT_S8, SNDFMT_M16, SNDFMT_S16};
            const uint32_t format = formats[v % 4];
            const void *data = s.data();
            if (format == SNDFMT_M8 || format == SNDFMT_S8) {
                std::vector<int8_t> b(s.size());
                // Keeps the high byte of each sample, so the peaks of 2000 shrink to between -8
                // and 7.
                for (size_t i = 0; i < s.size(); ++i)
                    b[i] = int8_t(s[i] >> 8);
                bytes.push_back(std::move(b));
                data = bytes.back().data();
            }
            // Runs from 11025 for voice 0 to 42525 for voice 15. No voice lands on 22050 (voice 5
            // has 21525, voice 6 has 23625), so none gets a unit step.
            const int32_t samplerate = 11025 + 2100 * v;
            r = iSNDmixstart(v, format, 0, 1, data, kSampleFrames / 2, 0, kSampleFrames / 2 - 1,
                             leftlevel(v), rightlevel(v), iSNDmixstep(samplerate, kRate, 0), 100,
                             0);
        }
        if (r != 0) {
            state.SkipWithError("voice start failed");
            return;
        }
    }
    std::vector<int16_t> out(size_t(kFrames) * 2);
    for (auto _ : state) {
        iSNDmixbuf(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, int64_t(state.iterations()) * kFrames);
}
// The product gives four runs: each setting of the integer flag with unit-step voices and with
// resampled ones.
BENCHMARK(BM_Mixer)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"integer", "resampled"})
    ->MinTime(benchmintime(1.0));

#ifdef GAME_BENCH_SDL2_MIXER

// Uses the same tones, levels and block size as BM_Mixer, so its figures belong beside the runs
// with resampled at 0.
void BM_SDL2Mixer(benchmark::State &state) {
    if (!plat::refmixeropen(kRate, kFrames, kVoices)) {
        state.SkipWithError("SDL2_mixer could not start");
        return;
    }
    for (int v = 0; v < kVoices; ++v) {
        // These are the shared tones that BM_Mixer reads too, so nothing may write through this
        // pointer.
        std::vector<int16_t> &s = const_cast<std::vector<int16_t> &>(samples()[size_t(v)]);
        if (!plat::refmixerplay(v, s.data(), kSampleFrames, leftlevel(v), rightlevel(v),
                                state.range(0) != 0)) {
            state.SkipWithError("SDL2_mixer refused a voice");
            // The mixer is open by now, so this early exit has to close it; the one above leaves
            // before anything was opened.
            plat::refmixerclose();
            return;
        }
    }
    std::vector<int16_t> out(size_t(kFrames) * 2);
    for (auto _ : state) {
        plat::refmixermix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, int64_t(state.iterations()) * kFrames);
    plat::refmixerclose();
}
BENCHMARK(BM_SDL2Mixer)->Arg(1)->Arg(0)->ArgName("panned")->MinTime(benchmintime(1.0));

#endif

} // namespace
