// The two output drivers' latency: how far ahead of the play cursor the mixed sound stands,
// sampled after every service pass (100 a second) over a minute of playing into the capture
// device on the virtual clock. The streaming-buffer driver's figure is its write cursor less
// its play cursor (the adaptive mix-ahead at work); the wave driver's is the blocks queued on
// the device. Each also reports the underrun frames the device played.
#include "lib/mix/smixer.h"
#include "lib/snd/snddriver.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/soundbuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kRate = 22050;
constexpr int32_t kPasses = 6000; // a minute

void noend(int32_t) {}

struct Figures {
    double mean = 0;
    uint32_t least = UINT32_MAX, most = 0;
};

void report(benchmark::State &state, const Figures &f, uint64_t underrun, uint64_t late = 0) {
    state.counters["late_locks"] = double(late);
    state.counters["ahead_frames"] = f.mean;
    state.counters["ahead_ms"] = f.mean * 1000 / kRate;
    state.counters["least_frames"] = f.least;
    state.counters["most_frames"] = f.most;
    state.counters["underrun_frames"] = double(underrun);
}

void BM_DirectLatency(benchmark::State &state) {
    plat::usevirtualclock(true);
    plat::setaudiobackend(plat::AudioBackend::Capture);
    iSNDmixinit(0x808, noend);
    Figures f;
    uint64_t underrun = 0, late = 0;
    for (auto _ : state) {
        const uint64_t under = plat::captureunderrunframes();
        const uint64_t late0 = plat::soundlatelocks();
        iSNDdirectstart(0x808);
        double sum = 0;
        for (int i = 0; i < kPasses; ++i) {
            plat::advance(10);
            iSNDdirectserve();
            const SNDdirectstate s = iSNDdirectstate();
            uint32_t play = 0, write = 0;
            plat::sbposition(s.stream, &play, &write);
            const uint32_t playframe = play / uint32_t(s.framebytes);
            const uint32_t ahead = (s.writecursor + s.bufferframes - playframe) % s.bufferframes;
            sum += ahead;
            f.least = std::min(f.least, ahead);
            f.most = std::max(f.most, ahead);
            plat::capturetake();
        }
        f.mean = sum / kPasses;
        iSNDdirectstop();
        underrun = plat::captureunderrunframes() - under;
        late = plat::soundlatelocks() - late0;
    }
    report(state, f, underrun, late);
    plat::setaudiobackend(plat::AudioBackend::Sdl);
    plat::usevirtualclock(false);
}
BENCHMARK(BM_DirectLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WaveLatency(benchmark::State &state) {
    plat::usevirtualclock(true);
    plat::setaudiobackend(plat::AudioBackend::Capture);
    iSNDmixinit(0x808, noend);
    Figures f;
    uint64_t underrun = 0;
    for (auto _ : state) {
        const uint64_t under = plat::captureunderrunframes();
        iSNDwaveoutstart(0x808);
        double sum = 0;
        for (int i = 0; i < kPasses; ++i) {
            plat::advance(10);
            iSNDwaveoutserve();
            const SNDwaveoutstate s = iSNDwaveoutstate();
            // Blocks on the device: all but the ones returned and not yet written again.
            const uint32_t ahead = uint32_t(s.count - std::max(s.done, 0) - (s.done >= 0 ? 1 : 0)) *
                                   uint32_t(s.bufferframes);
            sum += ahead;
            f.least = std::min(f.least, ahead);
            f.most = std::max(f.most, ahead);
            plat::capturetake();
        }
        f.mean = sum / kPasses;
        state.counters["blocks"] = iSNDwaveoutstate().count;
        state.counters["block_frames"] = iSNDwaveoutstate().bufferframes;
        iSNDwaveoutstop();
        underrun = plat::captureunderrunframes() - under;
    }
    report(state, f, underrun);
    plat::setaudiobackend(plat::AudioBackend::Sdl);
    plat::usevirtualclock(false);
}
BENCHMARK(BM_WaveLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
