// Shape drawing into a 16-bit window: the transparent put of an 8-bit picture (through its
// 5-6-5 lookup) and the faded draw of an ARGB and of an 8-bit picture, in pixels a second.
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scene {
    std::vector<uint8_t> bank;
    window *target = nullptr;
    const shape *picture() const { return findshape(bank.data(), "pict"); }
};

// A picture of the size (every 16th pixel transparent) and a 640 x 480 x 16 window.
Scene makescene(uint8_t type, int width, int height) {
    if (!lowmemadr) initmemmansize(400, 1 << 24);
    if (!rowtbl) initrow();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t v = uint32_t(i * 2654435761u);
        if (type == SHAPE_8)
            pixels[i] = i % 16 == 5 ? 255 : v >> 24;
        else // premultiplied ARGB with alphas across the whole range
            pixels[i] = i % 16 == 5 ? 0 : (v & 0xFF000000u) | ((v >> 8) & (v >> 24) * 0x010101u);
    }
    std::vector<ShapeRecord> records{makeshapeimage(type, width, height, pixels)};
    if (type == SHAPE_8) {
        std::vector<uint32_t> colours(256);
        for (uint32_t i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | (i * 0x010307u);
        records.push_back(makeclutrecord(CLUT_ARGB, colours));
    }
    Scene s;
    s.bank = writeshapebank({{"pict", records}});
    s.target = createwindowptr(640, 480, 16, 0);
    setwindow(s.target);
    fillrect(0, 0, 640, 480, 0x8410);
    return s;
}

void finish(benchmark::State &state, Scene &s, int width, int height) {
    state.SetItemsProcessed(int64_t(state.iterations()) * width * height);
    resetwindow();
    freewindow(s.target);
}

void BM_PutShape8to16(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    Scene s = makescene(SHAPE_8, width, height);
    for (auto _ : state) {
        putshape(s.picture(), 0, 0);
        benchmark::ClobberMemory();
    }
    finish(state, s, width, height);
}

void BM_DrawShapeFaded(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    Scene s = makescene(SHAPE_32, width, height);
    int level = 0;
    for (auto _ : state) {
        drawshapefaded(s.picture(), 0, 0, 64 + (level++ & 127));
        benchmark::ClobberMemory();
    }
    finish(state, s, width, height);
}

// The front end's fades: an 8-bit picture through its scaled colour table.
void BM_DrawShapeFaded8to16(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    Scene s = makescene(SHAPE_8, width, height);
    int level = 0;
    for (auto _ : state) {
        drawshapefaded(s.picture(), 0, 0, 64 + (level++ & 127));
        benchmark::ClobberMemory();
    }
    finish(state, s, width, height);
}

BENCHMARK(BM_PutShape8to16)->Args({64, 64})->Args({640, 480});
BENCHMARK(BM_DrawShapeFaded)->Args({64, 64})->Args({640, 480});
BENCHMARK(BM_DrawShapeFaded8to16)->Args({64, 64})->Args({640, 480});

} // namespace
