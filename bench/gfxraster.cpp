// The rasterisers on a 640 x 480 x 16 window: textured triangles by area, linearly textured
// polygons by point count, lines, and a synthetic in-game frame.
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/polyfill.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Scene {
    std::vector<uint8_t> bank;
    window *target = nullptr;
    const shape *get(const char *tag) const { return findshape(bank.data(), tag); }
};

std::vector<uint32_t> texels(int w, int h, uint32_t mask, uint32_t seed) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = ((uint32_t(i * 2654435761u) ^ seed) & mask) | 1;
    return p;
}

// Textures: a 64 x 64 and a 32 x 32 16-bit texture, an 8 x 12 8-bit glyph with a colour table.
Scene makescene() {
    if (!lowmemadr) initmemmansize(400, 1 << 24);
    if (!rowtbl) initrow();
    std::vector<uint32_t> glyph = texels(8, 12, 0xff, 3);
    for (size_t i = 0; i < glyph.size(); i += 3)
        glyph[i] = 255; // a third transparent, as letters are
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | (i * 0x010101u);
    Scene s;
    s.bank = writeshapebank(
        {{"tx64", {makeshapeimage(SHAPE_16, 64, 64, texels(64, 64, 0xffff, 1))}},
         {"tx32", {makeshapeimage(SHAPE_16, 32, 32, texels(32, 32, 0xffff, 2))}},
         {"glyf", {makeshapeimage(SHAPE_8, 8, 12, glyph), makeclutrecord(CLUT_ARGB, colours)}}});
    s.target = createwindowptr(640, 480, 16, 0);
    setwindow(s.target);
    fillrect(0, 0, 640, 480, 0x8410);
    return s;
}

void finish(Scene &s) {
    resetwindow();
    freewindow(s.target);
}

// A right triangle of about the given area, placed across the window so rows and columns
// vary.
void BM_TexturedTriangle(benchmark::State &state) {
    Scene s = makescene();
    const int leg = int(std::lround(std::sqrt(2.0 * double(state.range(0)))));
    const shape *t = s.get("tx64");
    const int32_t tex[6] = {1, 1, 62, 1, 1, 62};
    int i = 0;
    for (auto _ : state) {
        const int32_t x = (i * 37) % (640 - leg), y = (i * 53) % (480 - leg);
        const int32_t screen[6] = {x, y, x + leg, y, x, y + leg};
        drawtextri(t, tex, screen);
        ++i;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * leg * leg / 2e6,
                                                    benchmark::Counter::kIsRate);
    finish(s);
}

// A regular polygon of n points, radius 40, textured with the 64 x 64 texture.
void BM_LinPoly(benchmark::State &state) {
    Scene s = makescene();
    const int n = int(state.range(0));
    std::vector<polypoint> screen(static_cast<size_t>(n)), tex(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        screen[size_t(k)] = {int32_t(std::lround(300 + 40 * std::cos(a))),
                             int32_t(std::lround(200 + 40 * std::sin(a)))};
        tex[size_t(k)] = {int32_t((32 + 30 * std::cos(a)) * 65536),
                          int32_t((32 + 30 * std::sin(a)) * 65536)};
    }
    const shape *t = s.get("tx64");
    for (auto _ : state)
        benchmark::DoNotOptimize(linpoly(t, n, tex.data(), screen.data(), 0, 0));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(state.iterations()) * 3.14159 * 1600 / 1e6, benchmark::Counter::kIsRate);
    finish(s);
}

// Lines of 100 pixels in every direction.
void BM_Line(benchmark::State &state) {
    Scene s = makescene();
    int i = 0;
    for (auto _ : state) {
        const double a = 0.1 * i++;
        drawline(320, 240, 320 + int32_t(100 * std::cos(a)), 240 + int32_t(100 * std::sin(a)),
                 0xFFFF);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    finish(s);
}

// One synthetic in-game frame: sky (eight flat polygons over the upper half), 200 textured
// quads of about 24 x 24 pixels (stadium faces, crowd), 3,000 textured triangles of about 40
// pixels (figures), 300 glyphs of 8 x 12 put through their colour table.
void BM_SyntheticFrame(benchmark::State &state) {
    Scene s = makescene();
    const shape *tx64 = s.get("tx64"), *tx32 = s.get("tx32"), *glyph = s.get("glyf");
    const int32_t tex[6] = {1, 1, 62, 1, 1, 62};
    for (auto _ : state) {
        for (int band = 0; band < 8; ++band) {
            const polypoint sky[4] = {
                {0, band * 30}, {640, band * 30}, {640, band * 30 + 30}, {0, band * 30 + 30}};
            fillpoly(0x5D1F - uint32_t(band), 4, sky, 0, 0);
        }
        for (int q = 0; q < 200; ++q) {
            const int32_t x = (q * 97) % 600, y = 200 + (q * 61) % 250;
            const polypoint quad[4] = {{x, y}, {x + 24, y + 2}, {x + 23, y + 25}, {x - 1, y + 23}};
            linpolyshape(tx32, quad, 0, 0);
        }
        for (int t = 0; t < 3000; ++t) {
            const int32_t x = 20 + (t * 37) % 600, y = 150 + (t * 53) % 300;
            const int32_t screen[6] = {x, y, x + 9, y + 1, x + 2, y + 9};
            drawtextri(tx64, tex, screen);
        }
        for (int g = 0; g < 300; ++g)
            putshape(glyph, 10 + (g % 75) * 8, 10 + (g / 75) * 14);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    finish(s);
}

BENCHMARK(BM_TexturedTriangle)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_LinPoly)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_Line);
BENCHMARK(BM_SyntheticFrame)->Unit(benchmark::kMillisecond);

} // namespace
