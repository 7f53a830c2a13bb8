// Loading a save game with every check (size, kind, checksum, head, the league block and the
// options it carries), the file in the page cache.
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "game/league/league.h"
#include "game/league/leaguecheck.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/savegame.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "mkdata/leaguewriter.h"

namespace {

namespace fs = std::filesystem;

// Builds a league in gLeague and saves it once before the loop, so the timing covers SAVE_ReadGame
// alone, reading the same file each round.
void BM_ReadGame(benchmark::State &state) {
    initmemmansize(100, 8 << 20);
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    std::memset(&gLeague, 0, sizeof gLeague);
    // Has to follow the zeroing, which would wipe it: the entries start with all bits set, not as
    // id 0.
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    ROSTER_ResetToStock();
    OPTIONS_SetDefaults();
    std::memcpy(gLeague.cards, files.cardsVsRight.data(), sizeof gLeague.cards);
    char why[120] = {};
    // A league that fails the check ends the run with the reason in why, before a save is written.
    if (!LEAGUE_CheckData(gLeague, why, sizeof why)) {
        state.SkipWithError(why);
        return;
    }
    // The random number keeps runs at the same time out of each other's folder, which is deleted
    // whole below.
    const fs::path folder =
        fs::temp_directory_path() / ("bench_save_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    SAVE_SetFolder(folder.string().c_str());
    SAVE_InitDirectory();
    if (SAVE_WriteGame(SAVEKIND_SEASON, 0, "bench") != SAVE_DONE) {
        state.SkipWithError("the save was not written");
        return;
    }
    for (auto _ : state) {
        const int32_t result = SAVE_ReadGame(SAVEKIND_SEASON, 0);
        if (result != SAVE_DONE) {
            state.SkipWithError(("the save did not load: " + std::to_string(result)).c_str());
            // SkipWithError does not leave the loop itself; break, unlike return, still reaches
            // the clean-up.
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    SAVE_FreeMatchSnapshot();
    SAVE_SetFolder(nullptr);
    std::error_code ignored;
    // With an error_code, a failed delete is reported there instead of thrown, so it cannot end
    // the run.
    fs::remove_all(folder, ignored);
    restorememman();
}
BENCHMARK(BM_ReadGame)->Unit(benchmark::kMillisecond);

} // namespace
