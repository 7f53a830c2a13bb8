// Whole games without display, on the league and schedules the data-set builder writes: the
// simulated season against real leagues' figures, the rules every finished game keeps, and the
// same game for the same seeds (simulated: the same box scores; played: the same state after
// every step, in this process and in another).
#include "gamerun/gamerun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "game/flow/environment.h"
#include "game/flow/frameloop.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/flow/simgame.h"
#include "game/frontend/fegame.h"
#include "game/ingame/announcer.h"
#include "game/ingame/overlaydraw.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/speech.h"
#include "game/league/gamelineup.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/present/gameview.h"
#include "game/present/parkart.h"
#include "game/present/scene.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/display.h"
#include "lib/sys/heldreport.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/window.h"
#include "mkdata/camwriter.h"
#include "mkdata/install.h"
#include "mkdata/motiondata.h"
#include "mkdata/parkwriter.h"
#include "mkdata/schedulewriter.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

// The builder's league, schedules, motion file, install file and parks, laid out as in the data
// set, written once for the program.
const std::string &Folder() {
    static const std::string folder = [] {
        EXPECT_GT(initmemmansize(400, 8 << 20), 0);
        const std::string dir = LeagueFixtureDir();
        std::string error = WriteSchedules(dir);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(writemotion(dir, error)) << error; // played games pose their figures
        EXPECT_TRUE(writeinstall(dir, error)) << error;
        EXPECT_TRUE(writecameras(dir, error)) << error; // a shown game's camera
        EXPECT_TRUE(writeparks(installfolder(dir, "STADIUMPATH:"), error)) << error;
        STOCK_Free(); // the writer's check loaded the players
        restorememman();
        return dir;
    }();
    return folder;
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override { Start(1998); }
    void TearDown() override { RUN_Stop(); }
    // A fresh start: the league loaded, the generator seeded, the 162-game season dealt.
    static void Start(uint32_t seed) {
        ASSERT_EQ(RUN_Start(Folder()), "");
        RUN_Seed(seed);
        ASSERT_EQ(RUN_DealSeason(4), "");
    }
    // One played game of the season's first day through the frame loop: the hashes of
    // the whole state after every step (joints: every figure's joint angles decoded, as a game on
    // screen does).
    static std::vector<uint64_t> PlayedGameHashes(uint32_t seed, bool joints = false) {
        StepLog &log = RUN_StepLog();
        RUN_Stop();
        Start(seed);
        ANIM_DecodeJointsAlways(joints);
        log.keepHashes = true;
        EXPECT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), 5);
        log.keepHashes = false;
        ANIM_DecodeJointsAlways(false);
        EXPECT_EQ(log.hashes.size(), log.steps);
        return log.hashes;
    }
    static std::string Join(const std::vector<std::string> &lines) {
        std::string text;
        for (size_t i = 0; i < lines.size() && i < 20; ++i)
            text += lines[i] + "\n";
        return text;
    }
};

TEST_F(GameRun, SimulatedSeasonsLookLikeRealBaseball) {
    for (uint32_t seed : {1998u, 7u, 20261212u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RUN_Stop();
        Start(seed);
        const SeasonReport r = RUN_PlaySeason(PlayKind::Simulated, true, CHECK_ALL);
        const LeagueTotals &t = r.regular;
        RUN_PrintTotals(stdout, ("seed " + std::to_string(seed)).c_str(), t);
        EXPECT_TRUE(r.faults.empty()) << Join(r.faults);
        EXPECT_GE(t.games, 2430); // tie-breaks come on top
        EXPECT_LE(t.games, 2440);
        EXPECT_GE(t.Average(), 0.250);
        EXPECT_LE(t.Average(), 0.280);
        EXPECT_GE(t.Era(), 3.5);
        EXPECT_LE(t.Era(), 5.0);
        EXPECT_GE(t.PerTeamGame(t.runs), 4.0);
        EXPECT_LE(t.PerTeamGame(t.runs), 5.5);
        EXPECT_GE(t.PerTeamGame(t.hr), 0.8);
        EXPECT_LE(t.PerTeamGame(t.hr), 1.3);
        // Every club played its schedule, and the playoffs, simulated through the league's
        // services, crowned a league club.
        for (int team = 0; team < kLeagueTeams; ++team)
            EXPECT_GE(SEASON_GetData()->standings[team].games, 162) << "club " << team;
        EXPECT_GE(r.champion, 0);
        EXPECT_LT(r.champion, kLeagueTeams);
    }
}

TEST_F(GameRun, TenThousandSimulatedGamesKeepTheRules) {
    const CheckReport r = RUN_CheckGames(PlayKind::Simulated, 10000, CHECK_ALL);
    EXPECT_EQ(r.games, 10000);
    EXPECT_TRUE(r.faults.empty()) << r.faults.size() << " faults\n" << Join(r.faults);
}

// Each broken record of a finished game is found.
TEST_F(GameRun, TheChecksFindABrokenGame) {
    struct Case {
        const char *what;
        uint32_t checks;
        void (*breakIt)();
    } cases[] = {
        {"a run the box does not hold", CHECK_BOXES,
         [] {
             ++gMatch.tally[1][TALLY_RUNS];
             ++gMatch.lineScore[1][0];
         }},
        {"a batter's extra single", CHECK_BOXES,
         [] {
             BattingStatRecord &b = gMatch.stats.batters[0][0].rec[0];
             STATS_SetBattingField(b, BAT_SINGLES, STATS_BattingField(b, BAT_SINGLES) + 1);
         }},
        {"an out too many for a pitcher", CHECK_BOXES,
         [] {
             PitchingStatRecord &p = gMatch.stats.pitchers[1][0].rec[0];
             STATS_SetPitchingField(p, PIT_OUTS, STATS_PitchingField(p, PIT_OUTS) + 1);
         }},
        {"a walk nobody faced", CHECK_BOXES,
         [] {
             BattingStatRecord &b = gMatch.stats.batters[1][2].rec[0];
             STATS_SetBattingField(b, BAT_WALKS, STATS_BattingField(b, BAT_WALKS) + 1);
         }},
        {"a second win", CHECK_BOXES,
         [] {
             for (int side = 0; side < 2; ++side)
                 for (BoxPitcher &p : gMatch.stats.pitchers[side])
                     if (!STATS_PitchingField(p.rec[0], PIT_WINS) &&
                         STATS_PitchingField(p.rec[0], PIT_BATTERSFACED)) {
                         STATS_SetPitchingField(p.rec[0], PIT_WINS, 1);
                         return;
                     }
         }},
        {"a line score off by a run", CHECK_FLOW, [] { ++gMatch.lineScore[0][2]; }},
        {"an inning counter past the last half", CHECK_FLOW, [] { ++gMatch.inning; }},
        {"a tie", CHECK_FLOW, [] { gMatch.tally[0][TALLY_RUNS] = gMatch.tally[1][TALLY_RUNS]; }},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Simulated, false), 5);
        ASSERT_TRUE(RUN_CheckGame(CHECK_ALL).empty()) << Join(RUN_CheckGame(CHECK_ALL));
        c.breakIt();
        EXPECT_FALSE(RUN_CheckGame(c.checks).empty()) << c.what;
    }
}

// Every batter of a played game who came to the plate scored, was put out or was left on base.
// A walk credited to a batter and to a pitcher as faced and walked keeps every other sum of the
// box whole: a batter who came up and then went nowhere, as a runner forced home by a walk once
// did when the play ended before he crossed the plate. The check finds him.
TEST_F(GameRun, EveryBatterOfAPlayedGameScoresIsPutOutOrIsLeftOnBase) {
    ASSERT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), 5);
    ASSERT_TRUE(RUN_CheckGame(CHECK_ALL).empty()) << Join(RUN_CheckGame(CHECK_ALL));
    BattingStatRecord &b = gMatch.stats.batters[1][2].rec[0];
    STATS_SetBattingField(b, BAT_WALKS, STATS_BattingField(b, BAT_WALKS) + 1);
    PitchingStatRecord &p = gMatch.stats.pitchers[0][0].rec[0];
    STATS_SetPitchingField(p, PIT_BATTERSFACED, STATS_PitchingField(p, PIT_BATTERSFACED) + 1);
    STATS_SetPitchingField(p, PIT_WALKS, STATS_PitchingField(p, PIT_WALKS) + 1);
    const std::vector<std::string> faults = RUN_CheckGame(CHECK_BOXES);
    ASSERT_EQ(faults.size(), 1u) << Join(faults);
    EXPECT_NE(faults[0].find("left on base"), std::string::npos) << faults[0];
}

// The plays a played game's watch counts agree with its box and its pitches: every contact not
// foul is a ball in play of one kind, every hit was one, a double play takes two of the outs,
// and the outfielders' assists are among the assists the box credits.
TEST_F(GameRun, APlayedGamesPlaysAgreeWithItsBoxAndPitches) {
    for (int slot : {0, 1, 2}) {
        ASSERT_EQ(RUN_PlaySeasonGame(0, slot, PlayKind::Real, false), 5);
        LeagueTotals t;
        RUN_AddGameTotals(t);
        int64_t assists = 0;
        for (int side = 0; side < 2; ++side)
            for (int s = 0; s < kBoxSlots; ++s)
                assists += STATS_BattingField(gMatch.stats.batters[side][s].rec[0], BAT_ASSISTS);
        EXPECT_GT(t.InPlay(), 0) << "slot " << slot;
        EXPECT_EQ(t.InPlay(), t.contacts - t.fouls) << "slot " << slot;
        EXPECT_LE(t.hits, t.InPlay()) << "slot " << slot;
        EXPECT_LE(2 * t.doublePlays, t.outs) << "slot " << slot;
        EXPECT_LE(t.outfieldAssists, assists) << "slot " << slot;
    }
}

TEST_F(GameRun, TheSameSeedsGiveTheSameBoxScores) {
    // The box records and the line score, as bytes.
    auto play = [](uint32_t seed) {
        RUN_Stop();
        Start(seed);
        EXPECT_EQ(RUN_PlaySeasonGame(0, 3, PlayKind::Simulated, false), 5);
        const auto *boxes = reinterpret_cast<const uint8_t *>(&gMatch.stats);
        const auto *line = &gMatch.lineScore[0][0];
        std::vector<uint8_t> bytes(boxes, boxes + sizeof gMatch.stats);
        bytes.insert(bytes.end(), line, line + sizeof gMatch.lineScore);
        return bytes;
    };
    const std::vector<uint8_t> a = play(45);
    EXPECT_EQ(play(45), a);
    EXPECT_NE(play(46), a);
}

#if defined(GAME_GAMERUN) || defined(GAME_GAMERUN_BARE)
// A runner program's hashes of one played game, one a step, as it prints them.
std::vector<uint64_t> ProgramHashes(const char *program, uint32_t seed) {
    const fs::path out =
        fs::temp_directory_path() / ("gamerun_hashes_" + std::to_string(std::random_device{}()));
    const std::string command = std::string("'") + program + "' '" + Folder() +
                                "' game --real --hashes --seed " + std::to_string(seed) + " > '" +
                                out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::string line;
    std::vector<uint64_t> hashes;
    while (std::getline(in, line)) {
        unsigned long long step = 0, hash = 0;
        if (std::sscanf(line.c_str(), "step %llu %llx", &step, &hash) == 2) {
            EXPECT_EQ(step, hashes.size() + 1);
            hashes.push_back(hash);
        }
    }
    std::error_code ignored;
    fs::remove(out, ignored);
    return hashes;
}
#endif

// Where two games' step hashes part: "" when they are the same game.
std::string Parting(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b) {
    size_t step = 0;
    while (step < a.size() && step < b.size() && a[step] == b[step])
        ++step;
    if (step == a.size() && step == b.size()) return "";
    return "the games part at step " + std::to_string(step + 1) + " of " +
           std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The game played through the frame loop, then again in this process decoding every figure's
// joint angles: the pose feeds nothing but the drawing, so the game passes through the same
// states. The presentation's modules this program links are reached (the announcer is told the
// plays, the crowd cheers, the replay records) and change nothing. The runner in its own process
// plays the same game too, and so does the runner linked with the presentation's least bodies in
// place of its modules (the presentation serves screen and speakers only): the two programs run
// while this process plays its first copy.
TEST_F(GameRun, APlayedGameIsTheSameGameStepByStepHereAndInTheRunnerPrograms) {
    std::vector<uint64_t> full, bare;
    std::vector<std::thread> programs;
#ifdef GAME_GAMERUN
    programs.emplace_back([&full] { full = ProgramHashes(GAME_GAMERUN, 1998); });
#endif
#ifdef GAME_GAMERUN_BARE
    programs.emplace_back([&bare] { bare = ProgramHashes(GAME_GAMERUN_BARE, 1998); });
#endif
    const std::vector<uint64_t> first = PlayedGameHashes(1998);
    for (std::thread &t : programs)
        t.join();
    ASSERT_GT(first.size(), 1000u);
#ifdef GAME_GAMERUN
    EXPECT_EQ(Parting(full, first), "") << "the runner program";
#endif
#ifdef GAME_GAMERUN_BARE
    EXPECT_EQ(Parting(bare, first), "") << "the runner with the presentation's least bodies";
#endif
    const uint32_t excitements = SCENE_Record().excitements;
    EXPECT_EQ(Parting(PlayedGameHashes(1998, true), first), "") << "decoding the joints";
    EXPECT_GT(PBYP_Events().size(), 100u);
    EXPECT_GT(SCENE_Record().excitements, excitements);
    EXPECT_GT(REPLAY_TicksRecorded(), 1000u);
}

// A played game heard: every event the game raises closes what it says, every phrase is in the
// catalogue, and each kind of event raised says something at least once.
TEST_F(GameRun, APlayedGamesEventsSayClosedUtterancesOfTheCatalogue) {
    static std::vector<std::pair<std::string, std::vector<int32_t>>> heard;
    heard.clear();
    gAnnouncerObserver = [](const PbypEvent &e) { heard.push_back({e.entry, {}}); };
    gSpeechTap = [](int32_t p) {
        if (!heard.empty()) heard.back().second.push_back(p);
    };
    PlayedGameHashes(1998);
    gAnnouncerObserver = nullptr;
    gSpeechTap = nullptr;
    ASSERT_GT(heard.size(), 100u);
    std::map<std::string, int> said, raised;
    for (const auto &[entry, phrases] : heard) {
        if (!PBYP_FindEvent(entry.c_str())) continue; // the remark questions say nothing
        ++raised[entry];
        if (phrases.empty()) continue;
        EXPECT_EQ(phrases.back(), -1) << entry;
        bool words = false;
        for (int32_t p : phrases) {
            if (p == -1) continue;
            EXPECT_GE(PHRASE_GroupOf(p), 0) << entry << " " << p;
            // A throw is called by the base it goes to ("He throws to first.").
            if (entry == "ThrowPlayByPlay" && p != 0) {
                EXPECT_EQ(PHRASE_GroupOf(p), PG_THROW) << p;
            }
            words = words || p != 0;
        }
        if (words) ++said[entry];
    }
    for (const char *entry : {"AnnounceBatter", "NonhitPlay", "StartGame", "PostGame"})
        EXPECT_GT(raised[entry], 0) << entry;
    // Events raised more than a handful of times say something at least once; the throw's call
    // (which names the base thrown to) among them.
    EXPECT_GE(raised["ThrowPlayByPlay"], 12);
    for (const auto &[entry, n] : raised) {
        if (n >= 12) {
            EXPECT_GT(said[entry], 0) << entry << " raised " << n << " times";
        }
    }
}

// Another seed plays another game: the first 3,000 steps of each tell (the watchdog ends both
// there).
TEST_F(GameRun, AnotherSeedPlaysAnotherGame) {
    StepLog &log = RUN_StepLog();
    auto opening = [&](uint32_t seed) {
        RUN_Stop();
        Start(seed);
        log.keepHashes = true;
        log.stallSteps = 3000;
        EXPECT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), ENDCODE_ABANDONED);
        log.keepHashes = false;
        log.stallSteps = kStallSteps;
        return log.hashes;
    };
    const std::vector<uint64_t> a = opening(1998), b = opening(1999);
    ASSERT_GT(a.size(), 3000u);
    ASSERT_GT(b.size(), 3000u);
    const size_t n = std::min(a.size(), b.size());
    EXPECT_NE(std::vector<uint64_t>(a.begin(), a.begin() + long(n)),
              std::vector<uint64_t>(b.begin(), b.begin() + long(n)));
}

// A game the watchdog ends is reported, not kept for resuming (the next game of the run would
// take it up, and a new start would find it in memory given back): the same game again plays
// from its own start.
TEST_F(GameRun, AStalledGameIsNotTakenUpByTheNext) {
    StepLog &log = RUN_StepLog();
    auto play = [&] {
        RUN_Stop();
        Start(1998);
        log.keepHashes = true;
        log.stallSteps = 300;
        EXPECT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), ENDCODE_ABANDONED);
        log.keepHashes = false;
        log.stallSteps = kStallSteps;
        EXPECT_FALSE(SAVE_HasMatchSnapshot());
        return log.hashes;
    };
    const std::vector<uint64_t> first = play();
    EXPECT_GT(first.size(), 300u);
    EXPECT_LT(first.size(), 400u);
    EXPECT_EQ(play(), first);
}

constexpr int kEnter = 28; // the key-down table's Enter

// The pads' held buttons read once with Enter down, in a game without display with every pad on
// device 0, the keyboard (the match is left as the read leaves it).
int32_t HeldWithEnterDown() {
    keydowntable[kEnter].store(1);
    gMatch = MatchState{};
    gMatch.simulatedGame = 1;
    gMatch.endCode = ENDCODE_RUNNING;
    CTRL_ReadPads();
    keydowntable[kEnter].store(0);
    return int32_t(CTRL_GameHeld());
}

// The runner has no keyboard: its games leave the key-down table alone (a held Enter, button
// 0x10, would end a game without display at its first step), and a stop gives the keyboard back
// to the game's pads.
TEST_F(GameRun, TheRunnersGamesReadNoKeyboardAndAStopGivesItBack) {
    StepLog &log = RUN_StepLog();
    keydowntable[kEnter].store(1);
    log.stallSteps = 300;
    EXPECT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), ENDCODE_ABANDONED);
    EXPECT_GT(log.steps, 300u); // ended by the watchdog, not by the key
    log.stallSteps = kStallSteps;
    RUN_Stop();
    EXPECT_EQ(HeldWithEnterDown(), 0x10);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
}

// A start that fails before it has started anything gives the devices back at once: no stop
// follows it that would. Its memory fails only when its fatal report returns, as it does while
// another report is showing; the case runs in a process of its own.
using GameRunDeathTest = GameRun;

TEST_F(GameRunDeathTest, AStartWithNoMemoryLeavesTheDevicesAsTheyWere) {
    const HeldReportCase start = {
        "a start with its memory taken", [] {
            RUN_Stop();
            if (initmemmansize(16, 1 << 20) <= 0) return false; // taken: the runner's own fails
            const bool refused = RUN_Start(Folder()) == "no memory for the league";
            restorememman();
            RUN_Stop(); // not started: does nothing
            return refused && !plat::virtualclock() && HeldWithEnterDown() == 0x10;
        }};
    EXPECT_EXIT(runwhileareportisheld({start}), ::testing::ExitedWithCode(3),
                std::string(start.name) + ": clean");
}

// Played games are in the data set's parks, found through its install file as the game finds
// them: the park's wall ring is there from the first step. The stadium path is given back.
TEST_F(GameRun, PlayedGamesAreInTheDataSetsParks) {
    RUN_Stop();
    std::snprintf(gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES, "before");
    Start(1998);
    EXPECT_EQ(std::string(gInstallPaths.path[PATH_STADIUM]),
              installfolder(Folder(), "STADIUMPATH:"));
    StepLog &log = RUN_StepLog();
    log.stallSteps = 20; // the set-up built the walls before the first step
    EXPECT_EQ(RUN_PlaySeasonGame(0, 0, PlayKind::Real, false), ENDCODE_ABANDONED);
    log.stallSteps = kStallSteps;
    EXPECT_GE(log.wallVertices, 8);
    RUN_Stop();
    EXPECT_STREQ(gInstallPaths.path[PATH_STADIUM], "before");
    gInstallPaths.path[PATH_STADIUM][0] = 0;
}

// Played games keep the rules, and the figures the goal check holds (batting average, ERA, runs,
// home runs, strike-outs, walks, ...) lie in the ranges of real play, widened by two standard
// errors of the sample (from the spread between its games): 100 games here (about 55 s in the
// sanitizer build), 300 under GAME_SOAK=1 (scripts/soak).
TEST_F(GameRun, PlayedGamesKeepTheRulesAndLookLikeRealBaseball) {
    const int count = std::getenv("GAME_SOAK") ? 300 : 100;
    const CheckReport r = RUN_CheckGames(PlayKind::Real, count, CHECK_ALL);
    EXPECT_EQ(r.games, count);
    EXPECT_TRUE(r.faults.empty()) << Join(r.faults);
    ASSERT_EQ(int(r.perGame.size()), count);
    const std::vector<GoalStatistic> goal = RUN_GoalCheck(r.perGame, 2.0);
    RUN_PrintGoalCheck(stdout, goal);
    for (const GoalStatistic &g : goal) {
        EXPECT_GT(g.error, 0) << g.name;
        if (g.held) {
            EXPECT_TRUE(g.passed) << g.name << " " << g.value << " (standard error " << g.error
                                  << ") against " << g.low << "-" << g.high;
        }
    }
}

// The goal's figures against games whose totals are known: the pooled ratios and means, their
// standard errors from the games' spread, and the range widened by them.
TEST_F(GameRun, TheGoalCheckTakesItsErrorFromTheSpreadBetweenGames) {
    std::vector<LeagueTotals> games(4);
    const int hits[4] = {8, 10, 12, 10}, runs[4] = {6, 8, 10, 8}, hr[4] = {2, 2, 2, 2};
    for (int i = 0; i < 4; ++i) {
        games[i].ab = 36;
        games[i].hits = hits[i];
        games[i].runs = runs[i];
        games[i].earnedRuns = runs[i];
        games[i].outs = 54;
        games[i].hr = hr[i];
    }
    std::vector<GoalStatistic> g = RUN_GoalCheck(games, 2.0);
    ASSERT_GE(g.size(), 4u);
    g.resize(4); // the first four, which these totals fill
    // Average 40 / 144; each game's hits against 10 expected: residuals -2, 0, 2, 0.
    EXPECT_NEAR(g[0].value, 40.0 / 144, 1e-12);
    EXPECT_NEAR(g[0].error, std::sqrt(8.0 * 4 / 3) / 144, 1e-12);
    // ERA 27 x 32 / 216 = 4.0, residuals -2, 0, 2, 0 runs against 8.
    EXPECT_NEAR(g[1].value, 4.0, 1e-12);
    EXPECT_NEAR(g[1].error, 27 * std::sqrt(8.0 * 4 / 3) / 216, 1e-12);
    // Runs a team game 3, 4, 5, 4: mean 4, sample deviation sqrt(2/3), error over sqrt(4).
    EXPECT_NEAR(g[2].value, 4.0, 1e-12);
    EXPECT_NEAR(g[2].error, std::sqrt(2.0 / 3) / 2, 1e-12);
    // The same home runs every game: no spread, so the plain range decides (1.0 is in it).
    EXPECT_NEAR(g[3].value, 1.0, 1e-12);
    EXPECT_EQ(g[3].error, 0);
    for (const GoalStatistic &s : g)
        EXPECT_TRUE(s.passed) << s.name;
    // Three hits fewer a game: .194, more than two errors (.023) under .250, fails, as do no home
    // runs at all; enough errors passes it.
    for (LeagueTotals &t : games)
        t.hits -= 3, t.hr = 0;
    g = RUN_GoalCheck(games, 2.0);
    EXPECT_NEAR(g[0].value, 28.0 / 144, 1e-12);
    EXPECT_FALSE(g[0].passed) << g[0].value << " " << g[0].error;
    EXPECT_FALSE(g[3].passed);
    EXPECT_TRUE(RUN_GoalCheck(games, 1000.0)[0].passed);
    // One game has no spread to measure: nothing passes.
    games.resize(1);
    for (const GoalStatistic &s : RUN_GoalCheck(games, 2.0))
        EXPECT_FALSE(s.passed) << s.name;
}

// The shares and counts beside them, each from its own fields: hits split by kind, plate
// appearances and pitches, balls in play by kind (bunts with the grounders), a team game's
// double plays, outfield assists and steals, and the steals' success.
TEST_F(GameRun, TheGoalCheckTakesEachFigureFromItsOwnFields) {
    std::vector<LeagueTotals> games(2);
    for (LeagueTotals &t : games) {
        t.ab = 34, t.hits = 10, t.doubles = 2, t.triples = 1, t.hr = 1, t.pa = 40, t.so = 7;
        t.bb = 3, t.pitches = 144, t.fouls = 24, t.grounders = 8, t.bunts = 1, t.lineDrives = 4;
        t.flies = 5, t.popUps = 2, t.errors = 1, t.doublePlays = 2, t.outfieldAssists = 1;
        t.sb = 3, t.cs = 1;
    }
    games[1].sb = 1, games[1].cs = 3; // the only figure that differs between the games
    struct Expect {
        const char *name;
        double value;
    };
    const Expect expect[] = {{"singles, % of hits", 60},
                             {"doubles, % of hits", 20},
                             {"triples, % of hits", 10},
                             {"home runs, % of hits", 10},
                             {"extra-base hits a team game", 2},
                             {"strikeouts, % of PA", 17.5},
                             {"walks, % of PA", 7.5},
                             {"pitches a PA", 3.6},
                             {"fouls, % of pitches", 100.0 * 24 / 144},
                             {"grounders, % in play", 45},
                             {"line drives, % in play", 20},
                             {"fly balls, % in play", 25},
                             {"pop-ups, % in play", 10},
                             {"errors a team game", 0.5},
                             {"double plays a team game", 1},
                             {"outfield assists a team game", 0.5},
                             {"stolen bases a team game", 1},
                             {"steals, % safe", 50}};
    const std::vector<GoalStatistic> g = RUN_GoalCheck(games, 2.0);
    for (const Expect &e : expect) {
        const GoalStatistic *found = nullptr;
        for (const GoalStatistic &s : g)
            if (std::string(s.name) == e.name) found = &s;
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_NEAR(found->value, e.value, 1e-9) << e.name;
        const bool spread = std::string(e.name) == "steals, % safe" ||
                            std::string(e.name) == "stolen bases a team game";
        if (spread) {
            EXPECT_GT(found->error, 0) << e.name;
        } else {
            EXPECT_EQ(found->error, 0) << e.name;
        }
    }
}

TEST_F(GameRun, GamesArePlayedInTheDataSetsParksWithTheirFences) {
    for (int32_t park : {0, 17, 35}) {
        GAME_SetStadium(park);
        ENV_BuildWalls();
        EXPECT_GT(WALL_SegmentCount(), 0) << "park " << park;
    }
    WALL_Clear();
}

// A season played with the real play code is the same season whether its days' games are
// played in worker processes or one after another in this process: the same games (the stored
// form of each game's block at its end), the same standings, totals and league records. So a
// game leaves nothing behind in the process that the league needs or the next game reads.
TEST_F(GameRun, ARealPlaySeasonIsTheSameOverWorkersAsInThisProcess) {
    struct Season {
        std::vector<uint8_t> league;
        LeagueTotals totals;
        std::vector<std::string> faults;
        int days = 0;
    };
    auto play = [](int jobs) {
        RUN_Stop();
        Start(77);
        EXPECT_EQ(RUN_DealSeasonFile(kSeasonLengthTable[0].file), "");
        const SeasonReport r = RUN_PlaySeason(PlayKind::Real, false, CHECK_ALL, jobs, 2);
        const auto *league = reinterpret_cast<const uint8_t *>(&gLeague);
        return Season{std::vector<uint8_t>(league, league + sizeof gLeague), r.regular, r.faults,
                      r.days};
    };
    const Season here = play(0), workers = play(3);
    EXPECT_TRUE(here.faults.empty()) << Join(here.faults);
    EXPECT_TRUE(workers.faults.empty()) << Join(workers.faults);
    EXPECT_EQ(here.days, 2);
    EXPECT_EQ(workers.days, 2);
    EXPECT_EQ(here.totals.games, 30); // the fifteen games of each day
    int played = 0;
    for (int team = 0; team < kLeagueTeams; ++team)
        played += SEASON_GetData()->standings[team].games;
    EXPECT_EQ(played, 60);
    for (auto field : {&LeagueTotals::games, &LeagueTotals::runs, &LeagueTotals::hits,
                       &LeagueTotals::pitches, &LeagueTotals::steps, &LeagueTotals::outs})
        EXPECT_EQ(workers.totals.*field, here.totals.*field);
    ASSERT_EQ(workers.league.size(), here.league.size());
    const auto parted =
        std::mismatch(here.league.begin(), here.league.end(), workers.league.begin());
    EXPECT_TRUE(parted.first == here.league.end())
        << "the league's records differ from byte " << (parted.first - here.league.begin());
}

TEST_F(GameRun, ASeasonIsDealtFromAScheduleFileOfASeasonsSize) {
    const fs::path copy =
        fs::temp_directory_path() / ("gamerun_schedule_" + std::to_string(std::random_device{}()));
    fs::copy_file(fs::path(Folder()) / kSeasonLengthTable[0].file, copy);
    EXPECT_EQ(RUN_DealSeasonFile(copy.string()), "");
    EXPECT_EQ(SEASON_GetGamesPerTeam(), kSeasonLengthTable[0].gamesPerTeam);
    EXPECT_EQ(RUN_DealSeasonFile(kSeasonLengthTable[2].file), "");
    EXPECT_EQ(SEASON_GetGamesPerTeam(), kSeasonLengthTable[2].gamesPerTeam);
    fs::resize_file(copy, 1000);
    EXPECT_NE(RUN_DealSeasonFile(copy.string()), "");
    EXPECT_EQ(SEASON_GetGamesPerTeam(), kSeasonLengthTable[2].gamesPerTeam) << "unchanged";
    std::error_code ignored;
    fs::remove(copy, ignored);
    EXPECT_NE(RUN_DealSeasonFile(copy.string()), "");
}

// ---- a season walked day by day -------------------------------------------------------------

// What the regular season showed game by game, walked through the season's own walk with its
// games simulated: every club's starter each day, the energy each pitcher was set up with
// against what the league held for him, and the injuries from the game they began in to the
// game the player came back. Each rule broken is a line of faults.
struct WalkLog {
    std::vector<std::string> faults;
    std::map<int, std::map<int, int>> starts; // club -> pitcher id -> starts
    int injuries = 0;                         // injuries that outlast the day they began
    int gamesMissed = 0; // games of an injured player's club before his return day
    int returned = 0;    // injured players healed on their return day
    std::vector<std::string> twoDaysRunning; // starts the day after a start
    int sides = 0;                           // league clubs' sides set up
    int variedSides = 0;                // sides with a healthy card player replaced at his position
    int passedOver = 0;                 // turns of a rotation's due starter taken by a stand-in
    int longestWait = 0;                // most games in a row a due starter was passed over
    std::vector<std::string> outOfTurn; // rotation starters who started another's turn
    std::map<int, std::vector<int>> rotation; // each club's rotation as dealt
};

struct Walk {
    WalkLog log;
    LineupCard cards[2][kCardTeams]; // the default cards against left- and right-handed starters
    int day = 0;
    std::map<int, int> lastStart;                   // pitcher id -> day
    std::map<int, uint32_t> injuredUntil;           // player id -> return day
    std::vector<std::pair<int, int>> startersToday; // club, roster slot
    // Each club's index of the starter due in its rotation and his games passed over.
    std::map<int, size_t> due;
    std::map<int, int> waited;
    void Fault(const std::string &what) {
        if (log.faults.size() < 40)
            log.faults.push_back("day " + std::to_string(day) + ": " + what);
    }
};
Walk *gWalk = nullptr;

int Capacity(const GameRatings &r) {
    return 32 * int(RATINGS_Stamina(r)) + 31;
}
// A pitcher's energy after days of rest, as the game-day set-up rests him.
int Rested(int energy, int capacity, int days) {
    for (int d = 0; d < days && d < 8; ++d)
        energy = capacity > energy + 64  ? energy + 64
                 : energy < capacity - 1 ? capacity - 1
                                         : capacity;
    return energy;
}
bool InLineup(int side, int slot) {
    for (int p = 0; p < 9; ++p)
        if (gMatch.lineups.positionSlots[side][p] == slot) return true;
    return gGameOptions.dhThisGame && gMatch.lineups.positionSlots[side][9] == slot;
}

// A side's lineup against the club's default cards: ten different players, and where a healthy
// player of both cards is left out, the day's variation put in another of the position's group
// (catchers for the catcher, infielders for the infield, outfielders and designated hitters for the
// outfield).
void CheckLineup(Walk &w, int side, int team) {
    const MatchLineupArea &a = gMatch.lineups;
    ++w.log.sides;
    bool seen[kLineupSlots] = {};
    bool varied = false;
    for (int p = 0; p <= POS_DH; ++p) {
        const int slot = a.positionSlots[side][p];
        if (slot >= a.lineupCount[side]) {
            w.Fault("no player at position " + std::to_string(p));
            continue;
        }
        if (seen[slot]) w.Fault("a player at two positions");
        seen[slot] = true;
        if (p == POS_PITCHER || p == POS_DH) continue;
        const int id = ROSTER_GetSlotPlayerId(team, slot);
        bool healthyCardPlayer = true;
        for (const auto &set : w.cards) {
            const int card = set[team].entries[p];
            int cardSlot = -1;
            for (int s = 0; s < a.lineupCount[side]; ++s)
                if (ROSTER_GetSlotPlayerId(team, s) == card) cardSlot = s;
            // Not replaced: he plays there, is not on the roster, is hurt, or the set-up took
            // him for the position of a hurt player.
            if (card == id || cardSlot < 0 ||
                LINEUP_Condition(a.entries[side][cardSlot]) >= kFirstInjury ||
                std::count(a.positionSlots[side], a.positionSlots[side] + POS_DH + 1, cardSlot))
                healthyCardPlayer = false;
        }
        if (!healthyCardPlayer) continue;
        varied = true;
        const int code = int(PLAYERINFO_PositionCode(a.entries[side][slot]));
        const bool inGroup = p == 0 ? code == 0 : p <= 5 ? code >= 2 && code <= 5 : code >= 6;
        if (!inGroup)
            w.Fault("position " + std::to_string(p) + " taken by a player of position " +
                    std::to_string(code));
    }
    if (varied) ++w.log.variedSides;
}

void WalkSetUp(Walk &w) {
    const uint32_t today = gMatch.lineups.seasonDay;
    for (int side = 0; side < 2; ++side) {
        const int team = gMatch.stats.sideTeam[side];
        if (team >= kLeagueTeams) continue;
        const MatchLineupArea &a = gMatch.lineups;
        for (int slot = 0; slot < a.lineupCount[side]; ++slot) {
            const LineupEntry &e = a.entries[side][slot];
            const int id = ROSTER_GetSlotPlayerId(team, slot);
            const uint8_t k = gMatch.stats.pitcherIndex[side][slot];
            if (PLAYERINFO_PositionCode(e) == POS_PITCHER && k < kRatingEntries) {
                const GameRatings &r = a.ratings[side][k];
                const int want = Rested(ROSTER_GetPitcherEnergy(team, slot), Capacity(r),
                                        SEASON_DaysOfRest(team));
                if (int(RATINGS_Energy(r)) != want)
                    w.Fault("pitcher " + std::to_string(id) + " set up with energy " +
                            std::to_string(RATINGS_Energy(r)) + ", rested from the league's " +
                            std::to_string(want));
            }
            const auto injured = w.injuredUntil.find(id);
            if (injured == w.injuredUntil.end()) continue;
            if (today < injured->second) {
                if (LINEUP_Condition(e) < kFirstInjury) w.Fault("an injury forgotten");
                if (InLineup(side, slot)) w.Fault("an injured player in the lineup");
                ++w.log.gamesMissed;
            } else {
                if (LINEUP_Condition(e) >= kFirstInjury && LINEUP_ReturnDay(e) == injured->second)
                    w.Fault("an injury not healed on its day");
                ++w.log.returned;
                w.injuredUntil.erase(injured);
            }
        }
        CheckLineup(w, side, team);
        const int slot = a.positionSlots[side][POS_PITCHER];
        const int id = ROSTER_GetSlotPlayerId(team, slot);
        const auto last = w.lastStart.find(id);
        if (last != w.lastStart.end() && last->second == w.day - 1)
            w.log.twoDaysRunning.push_back("day " + std::to_string(w.day) + ": pitcher " +
                                           std::to_string(id) + " of club " + std::to_string(team));
        w.lastStart[id] = w.day;
        // The rotation goes on from its due starter when he starts, and waits for him when a
        // pitcher from outside it stands in.
        const std::vector<int> &turns = w.log.rotation[team];
        size_t &due = w.due[team];
        if (!turns.empty() && id == turns[due]) {
            due = (due + 1) % turns.size();
            w.waited[team] = 0;
        } else if (std::count(turns.begin(), turns.end(), id)) {
            w.log.outOfTurn.push_back("day " + std::to_string(w.day) + ": pitcher " +
                                      std::to_string(id) + " of club " + std::to_string(team));
        } else if (!turns.empty()) {
            ++w.log.passedOver;
            w.log.longestWait = std::max(w.log.longestWait, ++w.waited[team]);
        }
        ++w.log.starts[team][id];
        w.startersToday.emplace_back(team, slot);
    }
}

void WalkGameOver(Walk &w) {
    const uint32_t today = gMatch.lineups.seasonDay;
    for (int side = 0; side < 2; ++side) {
        const int team = gMatch.stats.sideTeam[side];
        if (team >= kLeagueTeams) continue;
        for (int slot = 0; slot < gMatch.lineups.lineupCount[side]; ++slot) {
            const LineupEntry &e = gMatch.lineups.entries[side][slot];
            const int id = ROSTER_GetSlotPlayerId(team, slot);
            if (LINEUP_Condition(e) < kFirstInjury || LINEUP_ReturnDay(e) <= today + 1) continue;
            if (w.injuredUntil[id] != LINEUP_ReturnDay(e)) ++w.log.injuries;
            w.injuredUntil[id] = LINEUP_ReturnDay(e);
        }
    }
}

void WalkHook(int32_t code) {
    if (code == FLOWEVENT_FIRSTCALL) WalkSetUp(*gWalk);
    if (code == FLOWEVENT_GAMEOVER) WalkGameOver(*gWalk);
}

// The regular season of the 162-game schedule walked day by day. Before day forceDay's games,
// when not -1, every club's due starter is left with no energy.
WalkLog WalkSeason(int forceDay) {
    Walk w;
    gWalk = &w;
    for (int hand = 0; hand < 2; ++hand) {
        const char *file = hand ? kCardsVsRightFile : kCardsVsLeftFile;
        EXPECT_EQ(LINEUP_LoadCardFile((fs::path(Folder()) / file).string().c_str(), w.cards[hand]),
                  1);
    }
    for (int team = 0; team < kLeagueTeams; ++team) {
        const LineupCard &c = gLeague.cards[team];
        const int count = std::clamp<int>(c.entries[24], 0, 4);
        w.log.rotation[team].assign(c.entries + 20, c.entries + 20 + count);
        w.due[team] = size_t(std::clamp<int>(c.entries[25], 0, std::max(count - 1, 0)));
    }
    for (int answer = 0; answer == 0;) {
        w.day = SEASON_GetDayIndex();
        w.startersToday.clear();
        if (w.day == forceDay)
            for (int team = 0; team < kLeagueTeams; ++team) {
                if (w.log.rotation[team].empty()) continue;
                const int due = w.log.rotation[team][w.due[team]];
                for (int slot = 0; slot < kRosterSlots; ++slot)
                    if (ROSTER_GetSlotPlayerId(team, slot) == due)
                        ROSTER_PutPitcherEnergy(team, slot, 0);
            }
        if (SIM_PlayComputerGamesOfDay(w.day, WalkHook)) {
            w.Fault("a game was abandoned");
            break;
        }
        // The starters' energy the day after: spent, not back at capacity.
        for (const auto &[team, slot] : w.startersToday) {
            GameRatings r{};
            ROSTER_GetPlayerRatings(team, slot, &r);
            if (ROSTER_GetPitcherEnergy(team, slot) >= Capacity(r) - 1)
                w.Fault("a starter's energy back at capacity after his start");
        }
        // The all-star game.
        for (int slot = 0; slot < kDayGames; ++slot) {
            const uint32_t word = SEASON_GetData()->days[w.day][slot];
            if (GW_TeamA(word) >= 0 && !(word & GW_PLAYED))
                RUN_PlaySeasonGame(w.day, slot, PlayKind::Simulated, true);
        }
        answer = SEASON_AdvanceDay();
    }
    gWalk = nullptr;
    return w.log;
}

// One season walked for the tests below: the clubs' due starters spent on day 10.
const WalkLog &WalkedSeason() {
    static const WalkLog log = [] {
        RUN_Stop();
        EXPECT_EQ(RUN_Start(Folder()), "");
        RUN_Seed(1998);
        EXPECT_EQ(RUN_DealSeason(4), "");
        return WalkSeason(10);
    }();
    return log;
}

// What a game does to its players is there at their next game: a starter is spent the day
// after and regains energy only by the days of rest; an injury keeps its player out of his
// club's games until its return day and he comes back on it.
TEST_F(GameRun, ASeasonCarriesEnergyAndInjuriesFromGameToGame) {
    const WalkLog &log = WalkedSeason();
    EXPECT_TRUE(log.faults.empty()) << Join(log.faults);
    EXPECT_GE(log.injuries, 3);
    EXPECT_GT(log.gamesMissed, log.injuries) << "injuries outlast their game";
    EXPECT_GT(log.returned, 0);
}

// The clubs nobody manages take the field with the day's variation of their cards, and every
// lineup keeps to the cards' rules.
TEST_F(GameRun, ASeasonsLineupsVaryByTheDayWithinTheCardsRules) {
    const WalkLog &log = WalkedSeason();
    EXPECT_TRUE(log.faults.empty()) << Join(log.faults);
    EXPECT_GT(log.variedSides, log.sides / 10);
}

const std::vector<int> &RotationOf(int team) {
    return WalkedSeason().rotation.at(team);
}

// A due starter who is not rested keeps his turn for the next game he is rested for, a pitcher
// from outside the rotation standing in, and the rotation goes on from him: with every club's
// due starter spent on day 10, each is back within one turn and no rotation pitcher takes
// another's turn. Nobody starts two days running.
TEST_F(GameRun, ASeasonsRotationsKeepInStepPastATiredStarter) {
    const WalkLog &log = WalkedSeason();
    EXPECT_GE(log.passedOver, kLeagueTeams) << "every club's spent starter passed over";
    EXPECT_LE(log.longestWait, 4);
    EXPECT_TRUE(log.outOfTurn.empty()) << log.outOfTurn.size() << "\n" << Join(log.outOfTurn);
    EXPECT_TRUE(log.twoDaysRunning.empty()) << log.twoDaysRunning.size() << "\n"
                                            << Join(log.twoDaysRunning);
    // Each rotation pitcher of a club takes his quarter of its 162 starts, give or take the
    // turns he waited.
    for (const auto &[team, starts] : log.starts)
        for (int id : RotationOf(team)) {
            const auto n = starts.find(id);
            EXPECT_TRUE(n != starts.end() && n->second >= 37 && n->second <= 43)
                << "club " << team << " pitcher " << id << ": "
                << (n == starts.end() ? 0 : n->second) << " starts";
        }
}

// A start after a stop finds nothing of the run before it: a game shown on the headless display
// (its fonts, colour tables and glyph painter made in the run's memory), a stop, a start and a
// second shown game.
int gShownSteps = 0;
bool gShownDrawn = false;

TEST_F(GameRun, AShownGameAfterAStopAndAStart) {
    ParkArt &art = ParkArt::Get();
    ASSERT_TRUE(art.written) << art.error;
    const plat::DisplayMode modes[] = {{640, 480, 16}, {640, 480, 8}};
    plat::setdisplaymodes(modes, 2);
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = "restart test";
    displayoptions = 0x14;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RUN_Stop();
        Start(1998);
        selectdisplaymode(640, 480, 16);
        FEGAME_Setup(3, 17, -1, -1, -1, -1, -1);
        std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
        gMatch.simulatedGame = 0;
        gShownSteps = 0;
        gShownDrawn = false;
        OverlayLineHeight = 0; // set again by this game's fonts
        // 600 steps, each frame drawn with its overlays.
        gStepObserver = [] {
            gShownDrawn = gShownDrawn || (GAME3D_Active() && OverlayLineHeight > 0);
            if (++gShownSteps >= 600) gMatch.endCode = ENDCODE_ABANDONED;
        };
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        SAVE_FreeMatchSnapshot();
        EXPECT_TRUE(gShownDrawn);
        restoregraphics();
    }
    STADIUM_SetFolders(nullptr, nullptr, nullptr);
    plat::setdisplaymodes(nullptr, -1);
}

} // namespace
