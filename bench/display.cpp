// Presenting a display frame: the primary converted into the presented frame (the main
// thread's share of showing a picture; the window thread then uploads it).
#include "platform/display.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

plat::Surface *primary(int32_t bits) {
    plat::Surface *s = plat::surfacecreate(640, 480, bits, 0, plat::SURF_PRIMARY);
    uint8_t *m = nullptr;
    int32_t pitch = 0;
    if (s && plat::surfacelock(s, m, pitch) == plat::SurfaceResult::Ok) {
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < pitch; ++x)
                m[y * pitch + x] = uint8_t(x * 7 + y * 13);
        plat::surfaceunlock(s);
    }
    return s;
}

// An unlock of the primary: the whole picture converted.
void BM_Present(benchmark::State &state) {
    const int32_t bits = int32_t(state.range(0));
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010203u;
    plat::displaysetpalette(0, 256, palette);
    plat::Surface *s = primary(bits);
    uint8_t *m = nullptr;
    int32_t pitch = 0;
    for (auto _ : state) {
        plat::surfacelock(s, m, pitch);
        plat::surfaceunlock(s);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    plat::surfacerelease(s);
}
BENCHMARK(BM_Present)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The game's page flip: the back surface blitted to the primary, which presents it.
void BM_BlitAndPresent(benchmark::State &state) {
    const int32_t bits = int32_t(state.range(0));
    plat::Surface *s = primary(bits);
    plat::Surface *back = plat::surfacecreate(640, 480, bits, 0, plat::SURF_SYSTEMMEMORY);
    for (auto _ : state)
        plat::surfaceblit(back, {0, 0, 640, 480}, s, {0, 0, 640, 480}, 0);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    plat::surfacerelease(back);
    plat::surfacerelease(s);
}
BENCHMARK(BM_BlitAndPresent)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
