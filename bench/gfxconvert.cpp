// Row conversions of the pixel-format converter, in pixels a second.
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times pixel-format conversion on made-up pictures held in memory. The row benchmarks hand runrow
// a generated row; it wraps the row in a shape bank, picks the converter once and times that
// converter alone. The whole-picture benchmark times allocation and release along with the
// conversion.
constexpr int kWidth = 640;

// The multiplier is odd, so the low byte runs through all 256 values before repeating: with seed 7
// and mask 0xff, pixels 0 and 1 are 7 and 0xB6.
std::vector<uint32_t> ramp(uint32_t seed, uint32_t mask) {
    std::vector<uint32_t> p(kWidth);
    for (int i = 0; i < kWidth; ++i)
        p[size_t(i)] = ((uint32_t(i) * 2654435761u) ^ seed) & mask;
    return p;
}

// One 640-pixel row of the type (with a 256-entry colour table for 8 bits) in a bank.
std::vector<uint8_t> rowbank(uint8_t type, const std::vector<uint32_t> &pixels) {
    std::vector<ShapeRecord> records{makeshapeimage(type, kWidth, 1, pixels)};
    if (type == SHAPE_8) {
        std::vector<uint32_t> colours(256);
        // The product passes 24 bits for the last two entries, but the OR holds alpha at 0xFF:
        // entry 255 becomes 0xFF0203F9.
        for (uint32_t i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | (i * 0x010307u);
        records.push_back(makeclutrecord(CLUT_RGB, colours));
    }
    return writeshapebank({{"row ", records}});
}

void runrow(benchmark::State &state, uint8_t from, uint8_t to, int keyed,
            const std::vector<uint32_t> &pixels) {
    std::vector<uint8_t> bank = rowbank(from, pixels);
    const shape *s = findshape(bank.data(), "row ");
    rowconverter convert = getrowconverter(s, to, keyed);
    // Sized for the widest output, four bytes a pixel.
    std::vector<uint8_t> out(kWidth * 4 + 8);
    for (auto _ : state) {
        convert(shapepixels(s), out.data(), kWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
}

void BM_Row8to565(benchmark::State &state) {
    runrow(state, SHAPE_8, SHAPE_16, 1, ramp(7, 0xff));
}
void BM_RowArgbTo565Keyed(benchmark::State &state) {
    runrow(state, SHAPE_32, SHAPE_16, 1, ramp(0x9e3779b9, 0xffffffff));
}
// Same row as the keyed run, so the two rates differ only by the keyed argument.
void BM_RowArgbTo565Plain(benchmark::State &state) {
    runrow(state, SHAPE_32, SHAPE_16, 0, ramp(0x9e3779b9, 0xffffffff));
}
void BM_Row8toArgb(benchmark::State &state) {
    runrow(state, SHAPE_8, SHAPE_32, 1, ramp(7, 0xff));
}
void BM_Row565to8Inverse(benchmark::State &state) {
    if (!lowmemadr) initmemmansize(100, 1 << 20);
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = 0xFF000000u | uint32_t(i * 0x010307);
    // Must follow the palette fill above and precede the conversion to 8 bits.
    updateinversetable();
    runrow(state, SHAPE_16, SHAPE_8, 1, ramp(3, 0xffff));
    freeinversetable();
}

// A whole 640 x 480 picture, 8-bit to 5-6-5: the new shape's block, its head and every row.
void BM_Shape8to565(benchmark::State &state) {
    // Skipped if an earlier benchmark already started the memory manager.
    if (!lowmemadr) initmemmansize(100, 1 << 24);
    std::vector<uint32_t> pixels(size_t(kWidth) * 480);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) >> 24;
    std::vector<uint8_t> bank =
        writeshapebank({{"pict",
                         {makeshapeimage(SHAPE_8, kWidth, 480, pixels),
                          makeclutrecord(CLUT_RGB, std::vector<uint32_t>(256, 0xFF336699))}}});
    const shape *s = findshape(bank.data(), "pict");
    for (auto _ : state) {
        shape *made = convertshapetotype(s, SHAPE_16);
        benchmark::DoNotOptimize(made);
        // Freed inside the timed loop; otherwise each pass would leave another 614,400 bytes of
        // pixels allocated.
        purgemem(made);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * 480);
}

BENCHMARK(BM_Row8to565);
BENCHMARK(BM_Shape8to565);
BENCHMARK(BM_RowArgbTo565Keyed);
BENCHMARK(BM_RowArgbTo565Plain);
BENCHMARK(BM_Row8toArgb);
BENCHMARK(BM_Row565to8Inverse);

} // namespace
