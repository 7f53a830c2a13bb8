// CRC-16 throughput over a buffer the size of a typical data file.
#include "lib/sys/crc16.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_Crc16(benchmark::State &state) {
    std::vector<uint8_t> data(size_t(state.range(0)));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(4096)->Arg(1 << 20);

} // namespace
