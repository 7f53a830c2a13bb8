// Reserving and purging named blocks: 1,000 blocks taken, then given back.
#include "lib/sys/memory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBlocks = 1000;

struct Heap {
    Heap() { initmemmansize(kBlocks + 100, 16 << 20); }
    ~Heap() { restorememman(); }
};

std::vector<std::array<char, 16>> names() {
    std::vector<std::array<char, 16>> out(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
        std::snprintf(out[i].data(), out[i].size(), "block%04d", i);
    return out;
}

// Mixed sizes, all from the low end: every request runs the compaction pass and a first fit.
void BM_ReservePurge1000(benchmark::State &state) {
    Heap heap;
    const auto blocknames = names();
    std::vector<void *> blocks(kBlocks);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            blocks[i] = safereservemem(blocknames[i].data(), 64 + (i * 37) % 2000, MB_RAM);
        for (int i = 0; i < kBlocks; ++i)
            purgemem(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_ReservePurge1000)->Unit(benchmark::kMicrosecond);

// The same, purged newest first: each purge finds its block at the end of the address list.
void BM_ReservePurge1000Reverse(benchmark::State &state) {
    Heap heap;
    const auto blocknames = names();
    std::vector<void *> blocks(kBlocks);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            blocks[i] = safereservemem(blocknames[i].data(), 64 + (i * 37) % 2000, MB_RAM);
        for (int i = kBlocks - 1; i >= 0; --i)
            purgemem(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_ReservePurge1000Reverse)->Unit(benchmark::kMicrosecond);

} // namespace
