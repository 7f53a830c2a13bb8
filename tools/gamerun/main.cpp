// gamerun: whole games without display, from the league of a data set.
//
//   gamerun FOLDER game   [--seed N] [--day D] [--slot S] [--real] [--hashes]
//   gamerun FOLDER season [--seed N] [--schedule FILE] [--real [--jobs N]] [--no-playoffs]
//   gamerun FOLDER check  [--seed N] [--games N] [--real]
//
// FOLDER is the data set mkdata wrote (build/data after ./play). A season is dealt from the
// schedule file (the 162-game one unless --schedule names another) with no managed club; its
// games are set up as the season sets them up. "game" plays one game of the first day and
// prints its line score and box totals; "season" plays the whole season and its playoffs and
// prints the standings and the league's totals; "check" plays games and checks each against
// the rules every finished game keeps, and ends with status 1 when one broke them.
//
// --real plays through the frame loop and the play code instead of simulating; --hashes prints
// the hash of the game's state after every step of a real-play game (and the steps' chain).
// A real-play season plays each day's games in worker processes, --jobs at a time (as many as
// the machine has processors unless given; 0 plays them in this process); the season is the
// same for any number of workers.
#include "gamerun/gamerun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: gamerun FOLDER game   [--seed N] [--day D] [--slot S] [--real] "
                         "[--hashes]\n"
                         "       gamerun FOLDER season [--seed N] [--schedule FILE] "
                         "[--real [--jobs N]] [--no-playoffs]\n"
                         "       gamerun FOLDER check  [--seed N] [--games N] [--real]\n");
    return 2;
}

// A whole decimal number in [low, high]; false for anything else.
bool Number(const char *text, long low, long high, long &out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) return Usage();
    const std::string folder = argv[1], command = argv[2];
    long seed = 1998, day = 0, slot = 0, games = 1000;
    long jobs = long(std::thread::hardware_concurrency());
    bool real = false, hashes = false, playoffs = true;
    std::string schedule;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--real") {
            real = true;
        } else if (a == "--hashes") {
            hashes = true;
        } else if (a == "--no-playoffs") {
            playoffs = false;
        } else if (a == "--seed" && more) {
            if (!Number(argv[++i], 0, 0xFFFFFFFFl, seed)) return Usage();
        } else if (a == "--day" && more) {
            if (!Number(argv[++i], 0, 209, day)) return Usage();
        } else if (a == "--slot" && more) {
            if (!Number(argv[++i], 0, 14, slot)) return Usage();
        } else if (a == "--games" && more) {
            if (!Number(argv[++i], 1, 10000000, games)) return Usage();
        } else if (a == "--jobs" && more) {
            if (!Number(argv[++i], 0, 256, jobs)) return Usage();
        } else if (a == "--schedule" && more) {
            schedule = argv[++i];
        } else {
            return Usage();
        }
    }
    if (command != "game" && command != "season" && command != "check") return Usage();

    std::string error = RUN_Start(folder);
    if (error.empty()) {
        RUN_Seed(uint32_t(seed));
        error = schedule.empty() ? RUN_DealSeason(4) : RUN_DealSeasonFile(schedule);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "gamerun: %s\n", error.c_str());
        RUN_Stop();
        return 1;
    }
    const PlayKind kind = real ? PlayKind::Real : PlayKind::Simulated;
    int status = 0;
    if (command == "game") {
        RUN_StepLog().keepHashes = hashes;
        const int end = RUN_PlaySeasonGame(int(day), int(slot), kind, false);
        RUN_PrintLineScore(stdout);
        RUN_PrintBoxTotals(stdout);
        if (real) {
            const StepLog &log = RUN_StepLog();
            std::printf("%llu steps\n", (unsigned long long)log.steps);
            std::printf("the park's wall ring: %d vertices\n", log.wallVertices);
            if (hashes) {
                for (size_t i = 0; i < log.hashes.size(); ++i)
                    std::printf("step %zu %016llx\n", i + 1, (unsigned long long)log.hashes[i]);
                std::printf("chain %016llx\n", (unsigned long long)log.chain);
            }
        }
        if (end != 5) {
            std::printf("the game was not finished (end code %d)\n", end);
            status = 1;
        }
    } else if (command == "season") {
        const SeasonReport r = RUN_PlaySeason(kind, playoffs, CHECK_ALL, int(jobs));
        RUN_PrintStandings(stdout);
        if (r.champion >= 0) std::printf("champion: club %d\n", r.champion);
        std::printf("%d days\n", r.days);
        RUN_PrintTotals(stdout, "the regular season", r.regular);
        RUN_PrintPitches(stdout, r.regular);
        for (const std::string &f : r.faults)
            std::printf("fault: %s\n", f.c_str());
        status = r.faults.empty() ? 0 : 1;
    } else {
        const CheckReport r = RUN_CheckGames(kind, int(games), CHECK_ALL);
        for (const std::string &f : r.faults)
            std::printf("fault: %s\n", f.c_str());
        RUN_PrintTotals(stdout, "the games between league clubs", r.totals);
        RUN_PrintPitches(stdout, r.totals);
        if (real && r.perGame.size() >= 2) {
            std::printf("  against real play (the range widened by two standard errors):\n");
            RUN_PrintGoalCheck(stdout, RUN_GoalCheck(r.perGame, 2.0));
        }
        std::printf("%d games checked, %zu faults\n", r.games, r.faults.size());
        status = r.faults.empty() ? 0 : 1;
    }
    RUN_Stop();
    return status;
}
