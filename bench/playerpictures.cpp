// A club's 25 player pictures loaded from the picture archive as a screen that shows the roster
// loads them (the table form: each bank read, the player's shape found, then all freed), on the
// builder's data set written into a temporary folder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "game/frontend/pict.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "lib/sys/archive.h"
#include "lib/sys/memory.h"
#include "mkdata/feartwriter.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"

#include "benchquick.h"
#include "frontdata.h"

namespace {

bool ready() {
    static const bool done = benchfront::WriteFrontData("pictures_bench");
    return done;
}

void BM_ClubPictures(benchmark::State &state) {
    if (!ready()) {
        state.SkipWithError("no data set");
        return;
    }
    const int32_t team = int32_t(state.range(0));
    int32_t own = 0;
    for (auto _ : state) {
        void *table[PICT_TABLESLOTS] = {};
        own = 0;
        for (int32_t slot = 0; slot < PICT_TABLESLOTS; ++slot) {
            const shape *s = nullptr;
            if (PICT_LoadPlayer(&table[slot], &s, team, slot, nullptr) && !PICT_LastWasGeneric())
                ++own;
            benchmark::DoNotOptimize(s);
        }
        PICT_FreeAll(table);
    }
    // Every one of them the player's own face, none a role's picture.
    state.counters["own faces"] = own;
}
BENCHMARK(BM_ClubPictures)
    ->Arg(0)
    ->Arg(17)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchrepetitions(3));

} // namespace
