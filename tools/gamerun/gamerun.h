// The headless game runner's work: the generated league loaded from a data folder, games of a
// season set up as the season code sets them up and played without display (simulated, or
// through the frame loop with the play code), the invariants every finished game must keep,
// the league's totals, and the text the runner prints.
//
// The platform runs on its virtual clock: the set-up's and clean-up's waits cost no time and a
// game runs as fast as the processor allows. Nothing here reads a pad: every pad is on no side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class PlayKind : uint8_t {
    Simulated, // decided plate appearance by plate appearance
    Real,      // the frame loop and the play code, four steps a frame
};

// Starts what a headless game needs (memory, the timer on the virtual clock, the services) and
// loads the league of a data folder (the data set's root, where mkdata writes the league's
// files). Games play in the data set's parks: the stadium path is pointed where the folder's
// install file points it, as the game finds them (without an install file, the folder's
// "stadium" folder, where mkdata writes them). "" when loaded, else the reason. RUN_Stop undoes
// it.
std::string RUN_Start(const std::string &folder);
void RUN_Stop();

// Seeds the library's generator and, from it, the game's; every game's own seeds are drawn from
// the library's.
void RUN_Seed(uint32_t seed);

// Deals a new season with no managed club from a schedule file: a length index 0..4, or the
// name or path of a schedule file, whose length is found from its size. "" or the reason.
std::string RUN_DealSeason(int lengthIndex);
std::string RUN_DealSeasonFile(const std::string &file);

// The league's figures, summed over games.
struct LeagueTotals {
    int64_t games = 0; // each game counts once; per team game figures divide by 2 x games
    int64_t pa = 0, ab = 0, runs = 0, hits = 0, doubles = 0, triples = 0, hr = 0, bb = 0, hbp = 0,
            so = 0, sb = 0, cs = 0, sf = 0, sh = 0, errors = 0;
    int64_t outs = 0, earnedRuns = 0; // the pitchers'
    int64_t completeGames = 0, saves = 0, steps = 0;
    int64_t pitchersUsed = 0; // pitchers credited with a game pitched
    int64_t starterOuts = 0;  // outs recorded by the starting pitchers
    // The pitches of real-play games, by what became of them: every pitch thrown, those through
    // the strike zone, the swings (and those at pitches outside the zone), the pitches the bat
    // met (and the fouls of them), the strikes called and swung through, the balls, the pitches
    // that hit the batter.
    int64_t pitches = 0, inZone = 0, swings = 0, chases = 0, contacts = 0, fouls = 0,
            calledStrikes = 0, swingingStrikes = 0, balls = 0, hitPitches = 0;
    // The plays of real-play games: fair balls put in play by the batted ball's kind, plays of
    // a fair ball that put out two or more, and assists credited to the three outfielders.
    int64_t grounders = 0, lineDrives = 0, flies = 0, popUps = 0, bunts = 0, doublePlays = 0,
            outfieldAssists = 0;
    int64_t Singles() const { return hits - doubles - triples - hr; }
    int64_t ExtraBaseHits() const { return doubles + triples + hr; }
    int64_t InPlay() const { return grounders + lineDrives + flies + popUps + bunts; }
    int64_t StealAttempts() const { return sb + cs; }
    double Average() const;
    double OnBase() const;
    double Slugging() const;
    double Era() const;
    double PerTeamGame(int64_t count) const;
    double PerPlateAppearance(int64_t count) const;
    void Add(const LeagueTotals &other);
};
// The box records of the game just played, summed into totals (both sides).
void RUN_AddGameTotals(LeagueTotals &totals);

// What the checks of a finished game found: one line per fault, empty when it kept them all.
// Box checks compare the box records, the tallies, the line score and the pitchers' records;
// flow checks need only the outs, innings and score (the least game credits no box records).
enum : uint32_t { CHECK_FLOW = 1, CHECK_BOXES = 2, CHECK_ALL = 3 };
std::vector<std::string> RUN_CheckGame(uint32_t checks);

// Plays one game of the season: day's slot set up as the season sets it up, then played.
// record 1 records it (SEASON_AfterGame). Answers the end code (5 finished, 4 abandoned).
int RUN_PlaySeasonGame(int day, int slot, PlayKind kind, bool record);

struct SeasonReport {
    LeagueTotals regular; // the regular season's games between league clubs
    LeagueTotals all;     // every game, the all-star game, tie-breaks and playoffs included
    int days = 0;
    int regularGames = 0;
    int champion = -1; // the playoffs' champion, -1 when they were not played
    std::vector<std::string> faults;
};
// Plays the dealt season to its end (or its first days days, when not -1): every day's games
// (the computer games through the season code's own walk), the tie-breaks and, with playoffs
// set, the playoffs. Every game is checked. Real-play days are played jobs games at a time in
// worker processes (0: in this process), each game seeded from a number drawn for it, so the
// season is the same for any number of workers; the playoffs' games are simulated.
SeasonReport RUN_PlaySeason(PlayKind kind, bool playoffs, uint32_t checks, int jobs = 0,
                            int days = -1);

// Plays count games of seasons dealt one after another from the 162-game schedule, checking
// every one; the regular season's totals of them.
struct CheckReport {
    int games = 0;
    LeagueTotals totals;
    std::vector<LeagueTotals> perGame; // each finished game's own figures, in the order played
    std::vector<std::string> faults;
};
CheckReport RUN_CheckGames(PlayKind kind, int count, uint32_t checks);

// A statistic of the league's figures against the range real leagues keep: its value over a
// sample of games and the sample's standard error, taken from the spread between its games (a
// ratio's by the spread of each game's part about the whole's ratio). The sample passes when
// the value lies within the range widened by `spread` standard errors either way.
struct GoalStatistic {
    const char *name;
    double low, high; // the range of real play
    bool held = true; // the played game keeps it: the played games' test holds it to the range
    double value = 0, error = 0;
    bool passed = false;
};
// Batting average .250-.280, ERA 3.5-5.0, runs 4.0-5.5 and home runs 0.8-1.3 a team game come
// first, in that order; then the shares of the hits, of the pitches, of the plate appearances
// and of the balls in play, and further counts a team game (the names say which).
std::vector<GoalStatistic> RUN_GoalCheck(const std::vector<LeagueTotals> &games, double spread);
void RUN_PrintGoalCheck(std::FILE *out, const std::vector<GoalStatistic> &goal);

// A real-play game stalls when it runs past this many steps: it is ended as abandoned.
constexpr uint64_t kStallSteps = 2000000;
// Steps of the last real-play game and the hash of the state after each (when kept).
struct StepLog {
    bool keepHashes = false;
    uint64_t stallSteps = kStallSteps; // the watchdog's limit
    uint64_t steps = 0;
    int32_t wallVertices = 0; // the park's wall ring at the game's first step
    uint64_t chain = 0;       // every step's hash folded in turn
    std::vector<uint64_t> hashes;
};
StepLog &RUN_StepLog();

// Text the runner prints.
void RUN_PrintLineScore(std::FILE *out);
void RUN_PrintBoxTotals(std::FILE *out);
void RUN_PrintStandings(std::FILE *out);
void RUN_PrintTotals(std::FILE *out, const char *title, const LeagueTotals &t);
// The pitches' breakdown of real-play totals (nothing when no pitch was counted).
void RUN_PrintPitches(std::FILE *out, const LeagueTotals &t);
