// Unpack throughput of each decoder on game-like data of 1 and 4 MB (output bytes per second).
#include "lib/sys/unpack.h"
#include "mkdata/packwriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A mix of what data files hold: text, sampled sound, picture rows with runs, and tables. The
// byte-pair form needs byte values the data leaves free, so its mix is text and picture rows.
std::vector<uint8_t> gamedata(size_t size, bool pairfriendly) {
    std::vector<uint8_t> out;
    out.reserve(size);
    // The seed is fixed, so each call with the same arguments builds the same bytes and runs can
    // be compared.
    uint32_t seed = 1998;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the draw is taken from the
        // upper half.
        return seed >> 16;
    };
    const char *words[] = {"pitch", "swing",  "strike", "ball", "runner", "second", "base", "fly",
                           "out",   "inning", "the",    "and",  "to",     "deep",   "left"};
    while (out.size() < size) {
        // The pair-friendly draw gives 0 or 2, text or picture rows; the other gives 0 to 3, so
        // tables come from the default.
        switch (pairfriendly ? (rnd() % 2) * 2 : rnd() % 4) {
        case 0:
            for (int i = 0; i < 400; i++) {
                const std::string w = std::string(words[rnd() % 15]) + " ";
                out.insert(out.end(), w.begin(), w.end());
            }
            break;
        case 1:
            // The wave stays between 38 and 222 with its noise of 0 to 4 added, so the cast to a
            // byte never wraps.
            for (int i = 0; i < 4000; i++)
                out.push_back(uint8_t(128 + 90 * std::sin(i / 23.0) + int(rnd() % 5)));
            break;
        case 2:
            for (int row = 0; row < 16; row++)
                for (int x = 0; x < 256;) {
                    // The last run may pass the row's 256: one of 24 begun at 255 makes the row
                    // 279 bytes long.
                    const int run = 1 + int(rnd() % 24);
                    out.insert(out.end(), size_t(run), uint8_t(rnd() % 32));
                    x += run;
                }
            break;
        default:
            for (int i = 0; i < 1000; i++) {
                // Values from 1000 to 1299 go out low byte first, so every second byte is 3, 4 or
                // 5.
                const uint32_t v = 1000 + rnd() % 300;
                out.push_back(uint8_t(v));
                out.push_back(uint8_t(v >> 8));
            }
            break;
        }
    }
    // Pieces are added whole and overshoot the size; the surplus is cut here.
    out.resize(size);
    return out;
}

void BM_Unpack(benchmark::State &state) {
    const uint8_t code = uint8_t(state.range(0));
    const std::vector<uint8_t> data = gamedata(size_t(state.range(1)) << 20, code == 0x46);
    std::vector<uint8_t> packed;
    std::string error;
    // Packing is done once, before the clock runs; a failure skips this run with the packer's own
    // message.
    if (!packdata(code, data, packed, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpack(packed.data(), packed.size(), out.data(), out.size(), 0));
        benchmark::ClobberMemory();
    }
    // The rate counts unpacked bytes, so codes that pack to different sizes compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    // Packed size as a share of the original: 25 means a quarter, and lower is tighter.
    state.counters["ratio%"] = 100.0 * double(packed.size()) / double(data.size());
}
BENCHMARK(BM_Unpack)
    ->ArgNames({"code", "MB"})
    ->ArgsProduct({{0x10, 0x30, 0x32, 0x34, 0x46, 0x4A}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

} // namespace
