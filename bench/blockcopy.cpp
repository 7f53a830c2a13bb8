// The library's copies and fills against the C library's, 16 bytes to 1 MiB, with both ends off
// the 8-byte grid (source at +1, destination at +5, length + 3).
#include "lib/sys/blockcopy.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each benchmark hands a small lambda to one of two shared loops, one for copies and one for
// fills, so the library's routine and its C counterpart run on the same sizes and offsets. The
// buffers are made before the timing, with 16 spare bytes so that an offset of 5 plus the length
// still fits. Source and destination are separate vectors and never overlap.
struct Buffers {
    std::vector<uint8_t> src, dst;
    explicit Buffers(size_t n) : src(n + 16, 0x5A), dst(n + 16, 0) {}
};

template <typename Copy> void copybench(benchmark::State &state, Copy copy) {
    const size_t n = size_t(state.range(0)) + 3;
    Buffers b(n);
    for (auto _ : state) {
        copy(b.src.data() + 1, b.dst.data() + 5, n);
        // Makes the compiler treat the written bytes as seen by others, so it can't drop the copy
        // as unused work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

template <typename Fill> void fillbench(benchmark::State &state, Fill fill) {
    const size_t n = size_t(state.range(0)) + 3;
    Buffers b(n);
    for (auto _ : state) {
        fill(b.dst.data() + 5, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// The library's copies take the source first and the C functions the destination first, so the C
// lambdas swap the two.
void BM_blockmove(benchmark::State &s) {
    copybench(s, [](const void *a, void *b, size_t n) { blockmove(a, b, n); });
}
void BM_libc_memmove(benchmark::State &s) {
    copybench(s, [](const void *a, void *b, size_t n) { std::memmove(b, a, n); });
}
void BM_fastcopy(benchmark::State &s) {
    copybench(s, [](const void *a, void *b, size_t n) { fastcopy(a, b, n); });
}
void BM_libc_memcpy(benchmark::State &s) {
    copybench(s, [](const void *a, void *b, size_t n) { std::memcpy(b, a, n); });
}
void BM_blockfill8(benchmark::State &s) {
    fillbench(s, [](void *d, size_t n) { blockfill8(d, n, 0x3C); });
}
// The length is rounded down to whole 16-bit units: 19 bytes become 18.
void BM_blockfill16(benchmark::State &s) {
    fillbench(s, [](void *d, size_t n) { blockfill16(d, n & ~size_t(1), 0xF81F); });
}
// The count here is in dwords, so 19 bytes give 4 of them.
void BM_memsetdwords(benchmark::State &s) {
    fillbench(s, [](void *d, size_t n) { memsetdwords(d, 0x11223344, n / 4); });
}
void BM_libc_memset(benchmark::State &s) {
    fillbench(s, [](void *d, size_t n) { std::memset(d, 0x3C, n); });
}

// Nine sizes, from 16 by factors of 4 to 1,048,576; the loops add 3 to each.
#define SIZES ->RangeMultiplier(4)->Range(16, 1 << 20)
BENCHMARK(BM_blockmove) SIZES;
BENCHMARK(BM_libc_memmove) SIZES;
BENCHMARK(BM_fastcopy) SIZES;
BENCHMARK(BM_libc_memcpy) SIZES;
BENCHMARK(BM_blockfill8) SIZES;
BENCHMARK(BM_blockfill16) SIZES;
BENCHMARK(BM_memsetdwords) SIZES;
BENCHMARK(BM_libc_memset) SIZES;

} // namespace
