// Entry look-up by name in a 2,000-entry archive directory held in memory.
#include "lib/sys/archive.h"
#include "mkdata/archivewriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_ArchiveLookup(benchmark::State &state) {
    const bool unit = state.range(0) == 1;
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 2000; i++)
        entries.push_back(
            {"PLAYER" + std::to_string(i) + ".SHP", {uint8_t('e'), uint8_t('n'), uint8_t(i)}});
    std::vector<uint8_t> image;
    std::string error;
    if (!buildarchive(unit ? ArchiveForm::unit : ArchiveForm::bigf, entries, image, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Names spread over the directory, in lower case as callers often spell them.
    std::vector<std::string> names;
    for (int i = 0; i < 2000; i += 37)
        names.push_back("player" + std::to_string(i) + ".shp");
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bigentryptrq(image.data(), image.size(), names[k].c_str()));
        k = k + 1 == names.size() ? 0 : k + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ArchiveLookup)->ArgName("unitform")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
