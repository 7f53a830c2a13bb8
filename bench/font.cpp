// Text: glyphs a second through the blend painter at 8 and 16 bits, whole (the fast paths) and
// cut by the clip box (pixel by pixel), in a 16-pixel font of the data set.
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/memory.h"
#include "mkdata/fontbuilder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char kLine[] = "Baseball 1998: R. Castellano .342, 41 HR, 118 RBI; ERA 2.87 (W-L 19-6)";

void run(benchmark::State &state, int bpp, bool clipped) {
    if (!lowmemadr) initmemmansize(400, 16 << 20);
    if (!rowtbl) initrow();
    // A grey palette with its inverse table, as the display keeps one.
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = uint32_t(i) * 0x010101u;
    if (!inversetable) updateinversetable();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!buildfont("DejaVuSans-Bold.ttf", 16, &bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    window *w = createwindowptr(640, 480, bpp, 0);
    setwindow(w);
    setfont(reinterpret_cast<const font *>(bytes.data()), bytes.size());
    textcolour(bpp == 8 ? 255 : rgbtopixel(0xFFFFFF), 0);
    // Cut every glyph: the clip box starts inside the line's letters.
    if (clipped) setclip(0, 105, 640, 480);
    int32_t glyphs = 0;
    for (const char *c = kLine; *c; ++c)
        glyphs += *c != ' ';
    for (auto _ : state) {
        fortextat(kLine, 4, 100);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * glyphs);
    freewindow(w);
    currentwindow = {};
}

void BM_Glyphs8(benchmark::State &state) {
    run(state, 8, false);
}
void BM_Glyphs8Clipped(benchmark::State &state) {
    run(state, 8, true);
}
void BM_Glyphs16(benchmark::State &state) {
    run(state, 16, false);
}
void BM_Glyphs16Clipped(benchmark::State &state) {
    run(state, 16, true);
}
BENCHMARK(BM_Glyphs8);
BENCHMARK(BM_Glyphs8Clipped);
BENCHMARK(BM_Glyphs16);
BENCHMARK(BM_Glyphs16Clipped);

} // namespace
