// mkdata OUTDIR: writes the complete data set the program reads into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "mkdata/leaguewriter.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata OUTDIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "mkdata: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    SeasonTotals season;
    std::string league = WriteLeagueData(argv[1], &season);
    if (!league.empty()) {
        std::fprintf(stderr, "mkdata: league data: %s\n", league.c_str());
        return 1;
    }
    std::printf(
        "mkdata: league of 825 players; last season %.3f AVG, %.3f OBP, %.3f SLG, %.2f ERA, "
        "%.2f runs and %.2f home runs a team game, %.1f%% strikeouts, %.1f%% walks, %.2f errors\n",
        season.Average(), season.OnBase(), season.Slugging(), season.Era(),
        season.RunsPerTeamGame(), season.HomeRunsPerTeamGame(),
        100.0 * double(season.so) / double(season.pa),
        100.0 * double(season.bb) / double(season.pa),
        double(season.errors) / (2.0 * season.games));
    std::printf("mkdata: data set in %s\n", argv[1]);
    return 0;
}
