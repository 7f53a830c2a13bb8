// Whole computer-against-computer games without display, from the pre-game to the end: each one
// finishes, ends by the rules, and no state holds it; a watchdog stops a game whose state has not
// changed for 20,000 steps and names the state, what it waits for and the figures it waits on.
// Each test in a process of its own, a CTest test apiece, so that they run side by side.
// OwnProcess: WholeGames
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "game/flow/statehash.h"
#include "game/ingame/comment.h"
#include "game/ingame/overlay.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/league/stats.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/present/crowd.h"
#include "game/present/crowdnoise.h"
#include "game/present/drawlists.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/gameview.h"
#include "game/present/insets.h"
#include "game/present/parkart.h"
#include "game/present/pose.h"
#include "game/present/replay.h"
#include "game/present/stadiumassets.h"
#include "game/screens/boxscore.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/display.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"
#include "lib/sys/window.h"
#include "mkdata/artpalette.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/xvfbrun.h"

namespace {

constexpr int kGames = 20;
constexpr int kSoakGames = 200;
constexpr uint32_t kStuckSteps = 20000;
// A computer pitcher throws over a few times a game at most, and never many times running.
constexpr int kMostPickoffsAGame = 8;
constexpr int kMostPickoffsRunning = 3;

// What a state waits for before it moves on.
const char *WaitsFor(int phase) {
    switch (phase) {
    case PHASE_PREGAME: return "the pre-game count and the opening speech";
    case PHASE_BEGINPLAY1: return "a pitcher on the mound of a pad-played fielding side";
    case PHASE_BEGINPLAY2: return "overlay 3 gone";
    case PHASE_NEWBATTER1: return "overlay 14 gone";
    case PHASE_NEWBATTER2: return "overlay 3 gone";
    case PHASE_SAMEBATTERUP2: return "the batter in his box and overlay 2 gone";
    case PHASE_DEFENSEREADY: return "overlays 3 and 9 gone, pitcher and catcher on their spots";
    case PHASE_BEGINLEADOFFS: return "the runners' leads, everybody standing still";
    case PHASE_PITCHSETUP: return "the pitch released or a pick-off throw";
    case PHASE_PICKOFF: return "the pick-off throw made live";
    case PHASE_SWINGAWAY: return "the pitch at the plate: swing, contact, take";
    case PHASE_STEALING: return "the runners settled or a stealing runner's play";
    case PHASE_BALLISLOOSE: return "the batted ball held, dead, foul or out of the park";
    case PHASE_HOMERUN2: return "the runners round the bases";
    case PHASE_BATTERWALKED: return "the plate umpire and the batter to first";
    case PHASE_BATTERWALKED2: return "the runners settled, the ball to the catcher";
    case PHASE_GOTBALL: return "the play over: throws, tags, runners";
    case PHASE_ENDPLAY1: return "runners back on their bases";
    case PHASE_ENDPLAY2: return "injury notices, runners and the base coach";
    case PHASE_ENDPLAY5: return "overlay 9 gone";
    case PHASE_CELEBRATE3: return "2,400 step units of celebration or a pad";
    case PHASE_ENDOFGAME: return "the series-winner celebration";
    default: return "nothing (a state of one step)";
    }
}

std::string Figure(const char *name, const FieldPlayer *f) {
    if (!f) return std::string(name) + "=none ";
    char text[224];
    strprintf(text,
              "%s=side %d slot %d at (%d,%d,%d) base %d mode %d moving %d seq %d flags %x "
              "id %x%s\n    ",
              name, f >= &gMatch.players[kSideSlots] ? 1 : 0, f->slot, f->posX, f->posY, f->posZ,
              f->curBase, f->moveMode, f->moving, f->animSeq, f->figFlags, f->idWord,
              f->stepFn ? " stepping" : "");
    return text;
}

// The state, what it waits for, and the figures it waits on.
std::string Describe(uint32_t heldSteps) {
    const MatchState &m = gMatch;
    char text[512];
    std::string s;
    strprintf(text,
              "state %s (%d) unchanged for %u steps; it waits for: %s\n"
              "  inning %d %s, outs %d, balls %d, strikes %d, runs %d-%d (visitors-home)\n"
              "  overlays active:",
              FLOW_PhaseName(m.phaseNumber), m.phaseNumber, heldSteps, WaitsFor(m.phaseNumber),
              m.inning, m.battingSideNo ? "top" : "bottom", m.outs, m.balls, m.strikes,
              m.tally[1][TALLY_RUNS], m.tally[0][TALLY_RUNS]);
    s += text;
    bool any = false;
    for (int id : {0, 2, 3, 4, 9, 13, 14})
        if (OVERLAY_IsActive(id)) {
            s += " " + std::to_string(id);
            any = true;
        }
    if (!any) s += " none";
    const BallState &b = m.ball;
    strprintf(text,
              "\n  ball at (%d,%d,%d), moving %d, in flight %d, flight ticks %d, kind %d, "
              "foul %d, over the wall %d\n  pitch frames %d, pre-game steps %d, "
              "celebration clock %d, end-of-play timer %d, hold %d, idle %d\n  ",
              b.ballPos.x, b.ballPos.y, b.ballPos.z, b.moving, b.inFlight, b.flightTicks,
              b.flightKind, b.foul, b.overWall, m.pitch.countedFrames, m.pregameSteps,
              m.celebrationClock, m.endPlayTimer, m.holdCounter, m.idleCounter);
    s += text;
    s += Figure("holder", m.ballHolder) + Figure("thrower", m.thrower) +
         Figure("receiver", m.throwReceiver) + Figure("pitcher", m.figPitcher) +
         Figure("catcher", m.figCatcher) + Figure("batter", m.figBatter);
    for (int r = 0; r < kRunnerSlots; ++r)
        s += Figure(("runner" + std::to_string(r)).c_str(), m.runners[r]);
    strprintf(text, "\n  plate umpire %s, active %d\n", m.plateUmpire ? "set" : "none",
              m.plateUmpire ? m.plateUmpire->umpActive : 0);
    s += text;
    return s;
}

// What one game showed, step by step.
struct Watch {
    uint32_t steps = 0, held = 0;
    int phase = -1;
    std::string stuck;
    int lastOuts = 0;
    int outsMade[2] = {};    // by the side at bat, 0 home
    std::vector<int> halves; // outs of each half-inning at its change of sides
    int stretches = 0, stretchBadly = 0;
    int pickoffs[2] = {}, pickoffsRunning = 0, mostRunning = 0; // by the fielding side
    int pitches[2] = {};
    int plateAppearances[2] = {};            // settled by the end of play, by the side at bat
    int overTheFence = 0, groundDoubles = 0; // balls out of the park in play, on the fly or not
    int32_t wallSegments = 0;                // the park's fence, as the play saw it
};
Watch gWatch;

void WatchStep() {
    Watch &w = gWatch;
    // A frame's steps after the end are not the game's.
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    ++w.steps;
    if (const int32_t walls = WALL_SegmentCount(); walls > w.wallSegments) w.wallSegments = walls;
    const int bat = gMatch.battingSideNo ? 1 : 0;
    if (gMatch.outs > w.lastOuts) w.outsMade[bat] += gMatch.outs - w.lastOuts;
    w.lastOuts = gMatch.outs;
    const int phase = gMatch.phaseNumber;
    if (phase == w.phase) {
        if (++w.held >= kStuckSteps) {
            w.stuck = Describe(w.held);
            gMatch.endCode = ENDCODE_ABANDONED;
        }
        return;
    }
    w.phase = phase;
    w.held = 0;
    switch (phase) {
    case PHASE_CHANGESIDES: w.halves.push_back(gMatch.outs); break;
    case PHASE_TAKEMEOUT:
        ++w.stretches;
        // Between the top and the bottom of the seventh: the sides have changed already.
        if (gMatch.inning != 7 || gMatch.battingSideNo != 0) ++w.stretchBadly;
        break;
    case PHASE_PICKOFF:
        ++w.pickoffs[bat ^ 1];
        if (++w.pickoffsRunning > w.mostRunning) w.mostRunning = w.pickoffsRunning;
        break;
    case PHASE_SWINGAWAY:
        ++w.pitches[bat ^ 1];
        w.pickoffsRunning = 0;
        break;
    case PHASE_HOMERUN: ++w.overTheFence; break;
    case PHASE_GROUNDDOUBLE: ++w.groundDoubles; break;
    case PHASE_ENDPLAY4: // the step after the crediting
        if (gMatch.plateAppearance) ++w.plateAppearances[bat];
        break;
    default: break;
    }
}

int Sum(const uint8_t *v, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += v[i];
    return s;
}

// One side's box records of the game, summed: its batters' and its pitchers'.
struct BoxSums {
    int runs = 0, hits = 0, plateAppearances = 0, doubles = 0, triples = 0, homeRuns = 0;
    int outs = 0, runsAllowed = 0, hitsAllowed = 0, battersFaced = 0;
};
BoxSums SumBox(int side) {
    BoxSums s;
    for (const BoxBatter &b : gMatch.stats.batters[side]) {
        const BattingStatRecord &r = b.rec[0];
        s.runs += int(STATS_BattingField(r, BAT_RUNS));
        s.hits += int(STATS_BattingField(r, BAT_SINGLES) + STATS_BattingField(r, BAT_DOUBLES) +
                      STATS_BattingField(r, BAT_TRIPLES) + STATS_BattingField(r, BAT_HOMERUNS));
        s.doubles += int(STATS_BattingField(r, BAT_DOUBLES));
        s.triples += int(STATS_BattingField(r, BAT_TRIPLES));
        s.homeRuns += int(STATS_BattingField(r, BAT_HOMERUNS));
        s.plateAppearances +=
            int(STATS_BattingField(r, BAT_ATBATS) + STATS_BattingField(r, BAT_WALKS) +
                STATS_BattingField(r, BAT_HITBYPITCH) + STATS_BattingField(r, BAT_SACFLIES) +
                STATS_BattingField(r, BAT_SACBUNTS));
    }
    for (const BoxPitcher &p : gMatch.stats.pitchers[side]) {
        const PitchingStatRecord &r = p.rec[0];
        s.outs += int(STATS_PitchingField(r, PIT_OUTS));
        s.runsAllowed += int(STATS_PitchingField(r, PIT_RUNS));
        s.hitsAllowed += int(STATS_PitchingField(r, PIT_HITS));
        s.battersFaced += int(STATS_PitchingField(r, PIT_BATTERSFACED));
    }
    return s;
}

// Games that ended in the top of an inning (0) and in the bottom (1).
int gEndings[2] = {};

// Games of the league's clubs, set up by the front end's game set-up.
class WholeGames : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
};

// Plays club game g to its end and checks it by the rules.
void PlayClubGame(int game) {
    const int scheduled = 2 * gGameOptions.innings + 1;
    // A game left unfinished is kept to be resumed by the next: each game here starts anew.
    SAVE_FreeMatchSnapshot();
    SetUpClubGame(game);
    gWatch = Watch{};
    gStepObserver = WatchStep;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    const Watch &w = gWatch;
    const std::string at = "game " + std::to_string(game) + ": ";
    ASSERT_TRUE(w.stuck.empty()) << at << w.stuck;
    ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED) << at << Describe(w.held);
    EXPECT_EQ(w.phase, PHASE_ENDOFGAME) << at;
    const int home = gMatch.tally[0][TALLY_RUNS], visitors = gMatch.tally[1][TALLY_RUNS];
    const BoxSums box[2] = {SumBox(0), SumBox(1)};
    std::printf("game %2d: %2d-%-2d in %2d innings, %6u steps, pitches %3d/%3d, "
                "pick-offs %d/%d, 2B %d/%d, 3B %d/%d, HR %d/%d (over the fence %d), "
                "ground-rule 2B %d, %d wall segments\n",
                game, visitors, home, gMatch.inning, w.steps, w.pitches[1], w.pitches[0],
                w.pickoffs[1], w.pickoffs[0], box[1].doubles, box[0].doubles, box[1].triples,
                box[0].triples, box[1].homeRuns, box[0].homeRuns, w.overTheFence, w.groundDoubles,
                w.wallSegments);
    // The park has its fence: balls can leave it.
    EXPECT_GT(w.wallSegments, 0) << at << "a park without walls";
    // The line score holds every run of each side (of its first 25 innings in a longer
    // game).
    for (int side = 0; side < 2; ++side) {
        const int lined = Sum(gMatch.lineScore[side], kLineScoreInnings);
        if (gMatch.inning <= kLineScoreInnings)
            EXPECT_EQ(lined, gMatch.tally[side][TALLY_RUNS]) << at << "side " << side;
        else
            EXPECT_LE(lined, gMatch.tally[side][TALLY_RUNS]) << at << "side " << side;
    }

    // Every half-inning but the last has three outs; the game ends by the rules.
    ASSERT_FALSE(w.halves.empty()) << at;
    const int lastHalfOuts = w.halves.back();
    for (size_t h = 0; h + 1 < w.halves.size(); ++h)
        EXPECT_EQ(w.halves[h], 3) << at << "half-inning " << h;
    EXPECT_LE(lastHalfOuts, 3) << at;
    EXPECT_NE(home, visitors) << at << "a tie";
    EXPECT_GE(gMatch.inning, scheduled) << at;
    const bool endedInTheTop = gMatch.battingSideNo == 1;
    if (endedInTheTop) {
        // Without a bottom half: only with the home side ahead after the top.
        EXPECT_EQ(w.halves.size() % 2, 1u) << at;
        EXPECT_GT(home, visitors) << at;
        EXPECT_EQ(lastHalfOuts, 3) << at;
    } else if (lastHalfOuts < 3) {
        // A walk-off: the home side ahead, at once.
        EXPECT_GT(home, visitors) << at;
    }
    // The box score's line score: the home side's last cell is an "X" for a bottom half it
    // did not need, else the runs it scored in it.
    ++gEndings[endedInTheTop ? 0 : 1];
    BoxLineScore ls;
    RESULTS_LineScore(&ls);
    const int lastInning = std::min<int>(gMatch.inning, kLineScoreInnings);
    EXPECT_EQ(ls.last, lastInning) << at;
    EXPECT_STREQ(ls.cells[0][ls.last - ls.first],
                 endedInTheTop ? "X" : std::to_string(gMatch.lineScore[0][lastInning - 1]).c_str())
        << at;
    // Each side made the outs of its own half-innings.
    int outs[2] = {};
    for (size_t h = 0; h < w.halves.size(); ++h)
        outs[h % 2 == 0 ? 1 : 0] += w.halves[h];
    EXPECT_EQ(w.outsMade[1], outs[1]) << at;
    EXPECT_EQ(w.outsMade[0], outs[0]) << at;

    // The box balances: a side's runs and hits in its batters' records are its tallies (and so
    // the line score) and what the other side's pitchers allowed; its plate appearances (at-bats,
    // walks, hit batsmen and sacrifices) are those the end of play settled and the batters the
    // other side's pitchers faced; the other side's pitchers record the outs it made.
    for (int side = 0; side < 2; ++side) {
        const BoxSums bat = SumBox(side), field = SumBox(side ^ 1);
        const std::string of = at + "side " + std::to_string(side) + ": ";
        EXPECT_EQ(bat.runs, gMatch.tally[side][TALLY_RUNS]) << of << "runs";
        EXPECT_EQ(field.runsAllowed, gMatch.tally[side][TALLY_RUNS]) << of << "runs allowed";
        EXPECT_EQ(bat.hits, gMatch.tally[side][TALLY_HITS]) << of << "hits";
        EXPECT_EQ(field.hitsAllowed, gMatch.tally[side][TALLY_HITS]) << of << "hits allowed";
        EXPECT_EQ(bat.plateAppearances, w.plateAppearances[side]) << of << "plate appearances";
        EXPECT_EQ(field.battersFaced, w.plateAppearances[side]) << of << "batters faced";
        EXPECT_EQ(field.outs, outs[side]) << of << "outs";
    }

    // The stretch: once, between the halves of the seventh.
    EXPECT_EQ(w.stretchBadly, 0) << at;
    EXPECT_EQ(w.stretches, 1) << at;

    // Computer pitchers pitch: throws over are few, and a pitch always follows.
    for (int side = 0; side < 2; ++side) {
        EXPECT_LE(w.pickoffs[side], kMostPickoffsAGame) << at << "side " << side;
        EXPECT_GT(w.pitches[side], 0) << at << "side " << side;
    }
    EXPECT_LE(w.mostRunning, kMostPickoffsRunning) << at;
}

TEST_F(WholeGames, ComputerGamesRunToTheirEndByTheRules) {
    gEndings[0] = gEndings[1] = 0;
    for (int game = 0; game < kGames && !HasFatalFailure(); ++game)
        PlayClubGame(game);
    // The box score's last cell was read after both kinds of ending.
    EXPECT_GT(gEndings[0], 0);
    EXPECT_GT(gEndings[1], 0);
}

// Many more club games: under the soak (GAME_SOAK=1) games 20 to 219, each reported; in the
// test suite every twentieth of them (the sanitizer build's time is the suite's to keep), which
// with the twenty above and the game runner's ten makes forty played games in every build.
// GAME_SOAK_GAME=n plays game n alone, to look into one, and GAME_SOAK_GAME=n-m games n to m
// (the soak command plays 20 to 1,019).
TEST_F(WholeGames, ManyMoreComputerGamesEndAndBalance) {
    if (const char *some = std::getenv("GAME_SOAK_GAME")) {
        const int first = std::atoi(some);
        const char *dash = std::strchr(some, '-');
        const int last = dash ? std::atoi(dash + 1) : first;
        for (int game = first; game <= last; ++game)
            PlayClubGame(game);
        return;
    }
    const int every = std::getenv("GAME_SOAK") ? 1 : 20;
    for (int game = kGames; game < kGames + kSoakGames; game += every)
        PlayClubGame(game);
}

// The pitch comment's remark on the batter's game so far: each of its eight cases is drawn and
// says its phrase in played games, the four on an earlier result (case 1 its kind, 3 the score
// then, 5 the runners' advance, 7 the base he was left on) among them, with the inning of that
// result: never a later inning than the one being played, and more than one inning heard.
struct FollowUps {
    int drawn[8] = {}, spoke[8] = {};
    std::set<int32_t> innings; // PBYP_LastResultInning of the earlier-result remarks that spoke
    int laterInnings = 0;
};
FollowUps gFollowUps;

void NoteFollowUp(int32_t which, bool spoke) {
    ASSERT_TRUE(which >= 0 && which < 8) << which;
    ++gFollowUps.drawn[which];
    if (!spoke) return;
    ++gFollowUps.spoke[which];
    if (which % 2 == 1) {
        const int32_t i = PBYP_LastResultInning();
        gFollowUps.innings.insert(i);
        // 9 is the inning before this one, 10 one after the ninth; 0..8 the first to the ninth.
        if (i < 0 || i > 10 || (i <= 8 && i + 1 > int32_t(gMatch.inning)))
            ++gFollowUps.laterInnings;
    }
}

TEST_F(WholeGames, EveryFollowUpRemarkOfThePitchCommentSpeaksInPlayedGames) {
    constexpr int kMostGames = 24;
    gFollowUps = FollowUps{};
    gFollowUpObserver = NoteFollowUp;
    int games = 0;
    const auto all = [] {
        return std::all_of(std::begin(gFollowUps.spoke), std::end(gFollowUps.spoke),
                           [](int n) { return n > 0; });
    };
    for (int game = 40; game < 40 + kMostGames && !all() && !HasFatalFailure(); ++game, ++games)
        PlayClubGame(game);
    gFollowUpObserver = nullptr;
    std::printf("follow-up remarks in %d games (drawn/spoke):", games);
    for (int c = 0; c < 8; ++c)
        std::printf(" %d: %d/%d", c, gFollowUps.drawn[c], gFollowUps.spoke[c]);
    std::printf("; earlier results' innings:");
    for (int32_t i : gFollowUps.innings)
        std::printf(" %d", i);
    std::printf("\n");
    for (int c = 0; c < 8; ++c)
        EXPECT_GT(gFollowUps.spoke[c], 0)
            << "case " << c << " never spoke in " << games << " games";
    EXPECT_EQ(gFollowUps.laterInnings, 0);
    EXPECT_GE(gFollowUps.innings.size(), 3u);
}

// A displayed game: the states that wait on overlays see each one gone after its step, and the
// end-of-game banner goes, so the game ends as one without display does.
TEST_F(WholeGames, ADisplayedComputerGameEndsThroughItsOverlayWaits) {
    SetUpClubGame(3);
    gMatch.simulatedGame = 0;
    gWatch = Watch{};
    gStepObserver = WatchStep;
    const uint32_t frames = INGAME_Record().framesUpdated;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    ASSERT_TRUE(gWatch.stuck.empty()) << gWatch.stuck;
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_EQ(gWatch.phase, PHASE_ENDOFGAME);
    // It was drawn and announced frame by frame.
    EXPECT_GT(INGAME_Record().framesUpdated, frames);
}

// The presentation only reads the game: a shown game is the same game, with its view on a
// memory display (the data set's park loaded and drawn) as with no display at all (the whole
// state compared every 50 steps and at the end: a difference, once made, stays in the state).
// Outside a season (weekday 7) the uniforms' chances are drawn too. ./test plays the game's first
// 6,000 steps (the whole drawn game costs minutes in the sanitizer build); scripts/soak plays it
// to its end.
constexpr uint32_t kShownSampleSteps = 6000;
std::vector<uint64_t> *gHashes = nullptr;
uint32_t gHashSteps = 0;
bool gParkLoaded = false;

// The data set's park on a 640 x 480 memory display.
void OpenMemoryDisplay() {
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = "shown game";
    displayoptions = 0x14;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen());
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);
}

// Back to no display. The inverse table the park's palette made lives in this test's memory
// manager, which ends with the test: it goes first.
void CloseMemoryDisplay() {
    STADIUM_SetFolders(nullptr, nullptr, nullptr);
    freeinversetable();
    restoregraphics();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
}

// Club game 5 from fresh seeds, shown at the lowest detail (every other ground row, the quad
// rasteriser, a plain sky, the background kept while the camera stands), which keeps the drawn
// game's time down.
void SetUpShownGame() {
    SetUpFreshClubGame(5);
    gMatch.simulatedGame = 0;
    gMatch.weekday = 7;
    gGameOptions.fieldQuality = 1;
    gGameOptions.stadiumQuality = 1;
    gGameOptions.skyQuality = 1;
    gGameOptions.crowdQuality = 1;
}

TEST_F(WholeGames, AShownGameIsTheSameWithAMemoryDisplayAndWithout) {
    std::vector<uint64_t> hashes[2];
    for (int display = 0; display < 2; ++display) {
        SCOPED_TRACE(display ? "memory display" : "no display");
        if (display) {
            ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
        }
        SetUpShownGame();
        gHashes = &hashes[display];
        gHashSteps = 0;
        gParkLoaded = false;
        gStepObserver = [] {
            gParkLoaded = gParkLoaded || gStadiumAssets.stadiumObject != nullptr;
            if (++gHashSteps % 50 == 0) gHashes->push_back(GAME_StateHash());
            if (!std::getenv("GAME_SOAK") && gHashSteps == kShownSampleSteps)
                gMatch.endCode = ENDCODE_ABANDONED;
        };
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        EXPECT_EQ(gParkLoaded, display == 1);
        hashes[display].push_back(GAME_StateHash());
        EXPECT_EQ(gMatch.endCode, std::getenv("GAME_SOAK") ? ENDCODE_FINISHED : ENDCODE_ABANDONED);
        if (display) {
            EXPECT_EQ(GAME3D_Active(), 0);
            EXPECT_EQ(plat::displaycurrentmode().bits, 16) << "the front end's mode is back";
            CloseMemoryDisplay();
        }
    }
    ASSERT_GT(hashes[0].size(), 100u);
    EXPECT_EQ(hashes[0].size(), hashes[1].size());
    EXPECT_TRUE(hashes[0] == hashes[1]);
}

// How many frames show the steps does not change the game: on the real clock a frame that finds
// no step due is drawn all the same, and two machines of a network game draw different numbers
// of them. The same shown game is played at the loop's own pace and with two more frames after
// every step (no step in them, the stands due in each). Each extra frame must leave the state
// and both generators' words as they were (the game's flow draws from the library's generator
// too), and after every step the two games agree.
constexpr uint32_t kFrameSampleSteps = 1200;
bool gExtraFrames = false;
std::vector<uint64_t> *gStepHashes = nullptr;
int32_t gCrowdSections = 0;
uint32_t gFrameChangedAt = 0; // the first step after which an extra frame changed the game

uint64_t StateAndLibraryHash() {
    uint8_t words[sizeof randomstate];
    std::memcpy(words, randomstate, sizeof words);
    return GAME_HashBytes(GAME_StateHash(), words, sizeof words);
}

// The frame loop's tail for a frame with no step in it.
void ExtraFrame() {
    const uint32_t steps = gMatch.steps;
    gMatch.steps = 0;
    // The stands are repainted every few ticks of the clock, which stands still between steps
    // here: they are made due, as a slower machine would find them.
    CROWD_State().lastTick = timerticks() + 1;
    const uint64_t before = StateAndLibraryHash();
    DISPLAY_GameFrame();
    PBYP_Update(0);
    CROWD_UpdateNoise(0);
    if (StateAndLibraryHash() != before && !gFrameChangedAt) gFrameChangedAt = gHashSteps;
    gMatch.steps = steps;
}

TEST_F(WholeGames, AShownGameIsTheSameWhateverFramesShowIt) {
    std::vector<uint64_t> hashes[2];
    ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
    for (int extra = 0; extra < 2; ++extra) {
        SCOPED_TRACE(extra ? "three frames a step" : "the loop's own pace");
        SetUpShownGame();
        gExtraFrames = extra == 1;
        gStepHashes = &hashes[extra];
        gHashSteps = 0;
        gParkLoaded = false;
        gCrowdSections = 0;
        gFrameChangedAt = 0;
        gStepObserver = [] {
            gParkLoaded = gParkLoaded || gStadiumAssets.stadiumObject != nullptr;
            if (CROWD_State().loaded)
                gCrowdSections = std::max(gCrowdSections, CROWD_State().sectionCount);
            gStepHashes->push_back(GAME_StateHash());
            if (++gHashSteps == kFrameSampleSteps) gMatch.endCode = ENDCODE_ABANDONED;
            if (!gExtraFrames || gMatch.endCode != ENDCODE_RUNNING || !GAME3D_Active()) return;
            ExtraFrame();
            ExtraFrame();
        };
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        EXPECT_TRUE(gParkLoaded);
        EXPECT_GT(gCrowdSections, 0) << "the park's stands hold no fans";
        EXPECT_EQ(gFrameChangedAt, 0u) << "a frame changed the game after step " << gFrameChangedAt;
    }
    CloseMemoryDisplay();
    ASSERT_EQ(hashes[0].size(), size_t(kFrameSampleSteps));
    ASSERT_EQ(hashes[1].size(), hashes[0].size());
    size_t first = 0;
    while (first < hashes[0].size() && hashes[0][first] == hashes[1][first])
        ++first;
    EXPECT_EQ(first, hashes[0].size()) << "the games part at step " << first + 1;
}

// A replay watched mid-game leaves the game as it found it: its frames are put into the figures'
// records and posed (joint angles, root words, the decoded frame), so on leaving, the next step
// would start from the replay's last frame, and two machines of a network game that did not both
// watch would part. The same shown game is played twice: once with a replay opened from the pause
// menu after the first ball in play, played for a while and left, and once with the pause menu
// held open as long instead (so the clock words agree). From the close of the menu on, the two
// games agree after every step, and so do the figures' joint angles that the picture is posed
// from.
constexpr uint32_t kReplaySteps = 100;
constexpr uint32_t kAfterReplaySteps = 300;
struct ReplayWatch {
    bool replay = false; // this run watches the replay
    bool sawBallInPlay = false;
    uint32_t openedAt = 0;  // the step the menu opened after (0: not yet)
    uint32_t heldSteps = 0; // steps under the menu or the replay
    uint64_t liveHash = 0;  // the state when the menu opened
    bool replayShowedOther = false;
    uint32_t stepsAfter = 0;
    std::vector<uint64_t> hashes, poses;
};
ReplayWatch gReplayWatch;

// The joint angles of every figure, as the picture is posed from them.
uint64_t PoseHash() {
    uint64_t h = kStateHashStart;
    const auto add = [&h](const FigureHead &f) {
        if (!f.boneAngles || !f.skeleton) return;
        h = GAME_HashBytes(h, reinterpret_cast<const uint8_t *>(f.boneAngles),
                           uint32_t(f.skeleton->joints) * uint32_t(sizeof(JointAngles)));
    };
    for (const FieldPlayer &p : gMatch.players)
        add(p);
    for (const FigureRecord &u : gMatch.umpires)
        add(u);
    for (const FigureRecord &c : gMatch.coaches)
        add(c);
    return h;
}

void ReplayWatchStep() {
    ReplayWatch &w = gReplayWatch;
    ++gHashSteps;
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    if (!w.openedAt) {
        // After the first ball in play, once the play is over.
        const uint8_t phase = gMatch.phaseNumber;
        w.sawBallInPlay = w.sawBallInPlay || phase == PHASE_BALLISLOOSE || phase == PHASE_GOTBALL;
        if (!w.sawBallInPlay || phase < PHASE_ENDPLAY1 || phase > PHASE_ENDPLAY5 ||
            gMatch.replayState || PAUSE_IsOpen() || REPLAY_GetEndIndex() == 0 || !GAME3D_Active())
            return;
        w.openedAt = gHashSteps;
        w.liveHash = GAME_StateHash();
        PAUSE_Open(0);
        if (w.replay) {
            PAUSE_StartReplay();
            // Played as the Play button plays it.
            REPLAY_Buffer()->playing = 1;
        }
        return;
    }
    if (w.heldSteps < kReplaySteps) {
        if (w.replay && GAME_StateHash() != w.liveHash) w.replayShowedOther = true;
        if (++w.heldSteps < kReplaySteps) return;
        // Leaving: the menu opens (which leaves a replay) and closes.
        if (w.replay) PAUSE_Open(0);
        PAUSE_Close();
        return;
    }
    w.hashes.push_back(GAME_StateHash());
    w.poses.push_back(PoseHash());
    if (++w.stepsAfter == kAfterReplaySteps) gMatch.endCode = ENDCODE_ABANDONED;
}

TEST_F(WholeGames, AReplayWatchedMidGameLeavesTheGameAsItWas) {
    ReplayWatch runs[2];
    ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE(replay ? "a replay watched" : "the menu held open");
        SetUpShownGame();
        gReplayWatch = ReplayWatch{};
        gReplayWatch.replay = replay == 1;
        gHashSteps = 0;
        gStepObserver = ReplayWatchStep;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        runs[replay] = gReplayWatch;
        ASSERT_GT(runs[replay].openedAt, 0u) << "no ball in play";
        EXPECT_EQ(runs[replay].heldSteps, kReplaySteps);
    }
    CloseMemoryDisplay();
    EXPECT_EQ(runs[0].openedAt, runs[1].openedAt);
    EXPECT_TRUE(runs[1].replayShowedOther) << "the replay showed nothing but the live scene";
    ASSERT_EQ(runs[0].hashes.size(), size_t(kAfterReplaySteps));
    ASSERT_EQ(runs[1].hashes.size(), runs[0].hashes.size());
    size_t first = 0;
    while (first < runs[0].hashes.size() && runs[0].hashes[first] == runs[1].hashes[first])
        ++first;
    EXPECT_EQ(first, runs[0].hashes.size()) << "the games part " << first + 1 << " steps after";
    first = 0;
    while (first < runs[0].poses.size() && runs[0].poses[first] == runs[1].poses[first])
        ++first;
    EXPECT_EQ(first, runs[0].poses.size()) << "the poses part " << first + 1 << " steps after";
}

// A runner leading off first, in his base's inset: the shown game is played until a runner on
// first has taken a lead of two steps or more with the runners' overlay up, and that step's frame
// is drawn. The inset, read by palette class, is framed in black and shows the runner's uniform
// (the batting side's colour range) over the base's picture. Kept as
// artifacts/inset_runner_first.tga.
constexpr uint32_t kInsetMostSteps = 20000;
struct InsetWatch {
    uint32_t steps = 0;
    bool drawn = false;
    int32_t batting = 0, uniform = 0, frame = 0, area = 0;
    std::string kept;
};
InsetWatch gInsetWatch;

// Read at the end of the frame, before it is shown: the inset as it was drawn.
void (*gMeters)() = nullptr;
void KeepInsetFrame() {
    gMeters();
    InsetWatch &w = gInsetWatch;
    setwindow(gGameDrawWindow);
    const RunnerInset &r = INSET_Record(0);
    const int32_t x0 = r.cornerX, y0 = r.cornerY, iw = gInsetEnv.width, ih = gInsetEnv.height;
    w.batting = gMatch.battingSideNo;
    const PaletteRange team = w.batting ? kAwayRange : kHomeRange;
    for (int32_t y = y0 + 1; y < y0 + ih; ++y)
        for (int32_t x = x0 + 1; x < x0 + iw; ++x) {
            const int32_t p = readpixel(x, y);
            ++w.area;
            w.uniform += p >= team.first && p <= team.last && p != kChalkWhite;
        }
    // The frame's sides, 4 pixels thick left and right, 2 above and below.
    for (int32_t y = y0; y < y0 + ih; y += 4)
        for (int32_t x : {x0 - 4, x0 - 1, x0 + iw + 1, x0 + iw + 4})
            w.frame += readpixel(x, y) != 0;
    for (int32_t x = x0; x < x0 + iw; x += 4)
        for (int32_t y : {y0 - 2, y0 - 1, y0 + ih + 1, y0 + ih + 2})
            w.frame += readpixel(x, y) != 0;
    std::filesystem::create_directories(w.kept);
    w.kept += "/inset_runner_first.tga";
    w.drawn = grabclipshape(w.kept.c_str()) != 0;
}

void InsetWatchStep() {
    InsetWatch &w = gInsetWatch;
    if (++w.steps >= kInsetMostSteps) gMatch.endCode = ENDCODE_ABANDONED;
    if (gMatch.endCode != ENDCODE_RUNNING || !GAME3D_Active() || gMatch.replayState) return;
    const FieldPlayer *runner = gMatch.runners[1];
    if (!runner || !OVERLAY_IsActive(OVL_RUNNERS)) return;
    if (((runner->idWord & ID_LEADMASK) >> ID_LEADSHIFT) < 2) return;
    gMeters = gFramePainters.drawMeters;
    gFramePainters.drawMeters = KeepInsetFrame;
    DISPLAY_GameFrame();
    gFramePainters.drawMeters = gMeters;
    gMatch.endCode = ENDCODE_ABANDONED;
}

TEST_F(WholeGames, ARunnerLeadingOffFirstIsShownInHisInset) {
    const std::string folder = (std::filesystem::current_path() / "artifacts").string();
    ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
    SetUpShownGame();
    gGameOptions.runnerWindows = 1;
    gInsetWatch = InsetWatch{};
    gInsetWatch.kept = folder;
    gStepObserver = InsetWatchStep;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    CloseMemoryDisplay();
    const InsetWatch &w = gInsetWatch;
    ASSERT_TRUE(w.drawn) << "no runner led off first in " << w.steps << " steps";
    EXPECT_EQ(w.frame, 0) << "pixels of the frame not black";
    EXPECT_GT(w.uniform, 20) << "the runner's uniform in the inset";
    EXPECT_LT(w.uniform, w.area / 2) << "the base's picture around him";
    std::printf(
        "after %u steps: %d of the inset's %d pixels the batting side's uniform (side %d)\n",
        w.steps, w.uniform, w.area, w.batting);
}

// The same shown game in the program's real window (SDL under Xvfb, in a child of this test)
// and on the memory display: every 50 steps' state hash, folded into one, and the last agree. A
// window that ran the game's generator or wrote the state (its events, its pictures put on the
// screen, its waits) would part them. ./test plays the first 900 steps (15 s of play: the opening
// and the first batter); scripts/soak plays the whole game.
constexpr uint32_t kWindowSampleSteps = 900;

// Plays the shown game on the display that is open and prints "shown game steps=N fold=F
// last=L".
void PlayShownGameAndPrintHashes() {
    SetUpShownGame();
    static std::vector<uint64_t> hashes;
    hashes.clear();
    gHashes = &hashes;
    gHashSteps = 0;
    gStepObserver = [] {
        if (++gHashSteps % 50 == 0) gHashes->push_back(GAME_StateHash());
        if (!std::getenv("GAME_SOAK") && gHashSteps == kWindowSampleSteps)
            gMatch.endCode = ENDCODE_ABANDONED;
    };
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    STADIUM_SetFolders(nullptr, nullptr, nullptr);
    uint64_t fold = 0;
    for (uint64_t h : hashes) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = uint8_t(h >> (8 * i));
        fold = GAME_HashBytes(fold, bytes, 8);
    }
    std::printf("shown game steps=%u fold=%016llx last=%016llx\n", gHashSteps,
                static_cast<unsigned long long>(fold),
                static_cast<unsigned long long>(GAME_StateHash()));
}

// Run by the test below inside Xvfb: the game in a real window.
TEST_F(WholeGames, DISABLED_ShownInAWindow) {
    setbuf(stdout, nullptr);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    windowtitle = "shown game";
    displayoptions = 0x14;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen());
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);
    PlayShownGameAndPrintHashes();
    std::printf("window shown=%llu\n", static_cast<unsigned long long>(plat::displayshown()));
    CloseMemoryDisplay();
    // Ended at once, as the other children in Xvfb end, its status its checks': the display
    // library's and the message bus's own allocations stay to the end of a process.
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST_F(WholeGames, AShownGameIsTheSameInAWindowAndOnAMemoryDisplay) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
    testing::internal::CaptureStdout();
    PlayShownGameAndPrintHashes();
    const std::string memory = testing::internal::GetCapturedStdout();
    CloseMemoryDisplay();
    const std::string window = testsupport::runselfinxvfb("WholeGames.DISABLED_ShownInAWindow",
                                                          std::getenv("GAME_SOAK") ? 3600 : 900);
    const size_t at = memory.find("shown game steps=");
    ASSERT_NE(at, std::string::npos) << memory;
    const std::string line = memory.substr(at, memory.find('\n', at) - at);
    EXPECT_NE(line.find(std::getenv("GAME_SOAK") ? " fold=" : "steps=900 "), std::string::npos)
        << line;
    EXPECT_NE(window.find(line), std::string::npos) << "memory display: " << line << "\n" << window;
    // The window really put the game's pictures on the X server's screen.
    unsigned long long shown = 0;
    const size_t counted = window.find("window shown=");
    ASSERT_NE(counted, std::string::npos) << window;
    std::sscanf(window.c_str() + counted, "window shown=%llu", &shown);
    EXPECT_GT(shown, 100u) << window;
    EXPECT_TRUE(testsupport::childpassed(window)) << window;
}

// The watchdog itself: a state held for ever stops the game and is named with its wait.
void HoldInSwingAway() {
    FLOW_SetPhase(PHASE_SWINGAWAY);
}

TEST_F(WholeGames, AStateThatNeverMovesOnIsStoppedAndNamed) {
    SetUpClubGame(0);
    gWatch = Watch{};
    gStepObserver = [] {
        WatchStep();
        // Once the game pitches, hold it in the pitch for ever.
        if (gMatch.phaseNumber == PHASE_SWINGAWAY) gMatch.phaseHandler = HoldInSwingAway;
    };
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    std::printf("%s", gWatch.stuck.c_str());
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(gWatch.held, kStuckSteps);
    EXPECT_NE(gWatch.stuck.find("state PHASE_SWINGAWAY (12) unchanged for 20000 steps"),
              std::string::npos)
        << gWatch.stuck;
    EXPECT_NE(gWatch.stuck.find("the pitch at the plate"), std::string::npos) << gWatch.stuck;
    EXPECT_NE(gWatch.stuck.find("ball at ("), std::string::npos) << gWatch.stuck;
}

} // namespace

// The figures at the game's first pitch. A figure that has played no sequence yet must still be
// drawn standing: the pitcher plays none from taking the mound until his first delivery, whose
// first frame is decoded only in the step after it starts. The shown game is watched from the
// pitcher's arrival on the field to 60 steps into the first pitch: every step the pitcher is
// posed and his head must stand well above his feet. The frame of the first pitch's first step is
// drawn, kept as artifacts/first_pitch.tga, and the battery and the plate umpire are looked at in
// it too: the batter is up, so the camera takes the batting view, from behind the plate.
struct Upright {
    int32_t rise = 0;    // head above the higher foot, four times world scale
    bool listed = false; // given a slot in the main view: in the frame
};
Upright Look(FigureHead *f, int32_t figure) {
    Upright u;
    if (!f || !f->boneAngles2) return u;
    if (figure >= 0) u.listed = SCENE_FigureSlot(figure, 0) != nullptr;
    SCENE_PoseFigure(ModelRend{}, nullptr, f, FieldPoint{f->posX, f->posY, f->posZ},
                     f->figPlayer && (f->figFlags & FIGFLAG_LEFT) ? 1 : 0);
    u.rise = f->boneAngles2[3].y - std::max(f->boneAngles2[15].y, f->boneAngles2[19].y);
    return u;
}

struct FirstPitchWatch {
    uint32_t steps = 0, watched = 0, pitchStep = 0;
    int32_t lowestRise = 1 << 30, lowestPhase = -1, lowestSeq = 0;
    bool drawn = false;
    Upright at[4]; // pitcher, catcher, batter, plate umpire at the first pitch's frame
    std::string kept;
};
FirstPitchWatch gFirstPitch;

int32_t FigureNumber(const FieldPlayer *p) {
    return p ? int32_t(p - gMatch.players) : -1;
}

void KeepFirstPitchFrame() {
    gMeters();
    FirstPitchWatch &w = gFirstPitch;
    setwindow(gGameDrawWindow);
    std::filesystem::create_directories(w.kept);
    w.kept += "/first_pitch.tga";
    w.drawn = grabclipshape(w.kept.c_str()) != 0;
    const MatchState &m = gMatch;
    const int32_t umpire = m.plateUmpire ? kFieldPlayers + int32_t(m.plateUmpire - m.umpires) : -1;
    w.at[0] = Look(m.figPitcher, FigureNumber(m.figPitcher));
    w.at[1] = Look(m.figCatcher, FigureNumber(m.figCatcher));
    w.at[2] = Look(m.figBatter, FigureNumber(m.figBatter));
    w.at[3] = Look(m.plateUmpire, umpire);
}

void FirstPitchStep() {
    FirstPitchWatch &w = gFirstPitch;
    if (++w.steps >= 20000) gMatch.endCode = ENDCODE_ABANDONED;
    FieldPlayer *pitcher = gMatch.figPitcher;
    if (gMatch.endCode != ENDCODE_RUNNING || !GAME3D_Active() || !pitcher ||
        !(pitcher->idWord & ID_ACTIVE))
        return;
    ++w.watched;
    const int32_t rise = Look(pitcher, -1).rise;
    if (rise < w.lowestRise) {
        w.lowestRise = rise;
        w.lowestPhase = gMatch.phaseNumber;
        w.lowestSeq = pitcher->animSeq;
    }
    if (!w.pitchStep && gMatch.phaseNumber == PHASE_SWINGAWAY) {
        w.pitchStep = w.steps;
        gMeters = gFramePainters.drawMeters;
        gFramePainters.drawMeters = KeepFirstPitchFrame;
        DISPLAY_GameFrame();
        gFramePainters.drawMeters = gMeters;
    }
    if (w.pitchStep && w.steps >= w.pitchStep + 60) gMatch.endCode = ENDCODE_ABANDONED;
}

TEST_F(WholeGames, ThePitcherStandsOnTheMoundToHisFirstPitch) {
    ASSERT_NO_FATAL_FAILURE(OpenMemoryDisplay());
    SetUpShownGame();
    gFirstPitch = FirstPitchWatch{};
    gFirstPitch.kept = (std::filesystem::current_path() / "artifacts").string();
    gStepObserver = FirstPitchStep;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    CloseMemoryDisplay();
    const FirstPitchWatch &w = gFirstPitch;
    ASSERT_NE(w.pitchStep, 0u) << "no pitch in " << w.steps << " steps";
    ASSERT_TRUE(w.drawn);
    // A standing man's head is some 290 above his ankles (four times world scale), some 200
    // in the deepest crouch of the delivery; lying on his side, about 0.
    EXPECT_GT(w.lowestRise, 120) << "in " << FLOW_PhaseName(w.lowestPhase) << ", sequence "
                                 << w.lowestSeq;
    // The batting view shows the pitch: the pitcher, and at the plate the catcher and the plate
    // umpire (the batter is always listed while he is up).
    EXPECT_TRUE(w.at[0].listed) << "the pitcher is not in the first pitch's frame";
    EXPECT_TRUE(w.at[1].listed) << "the catcher is not in the first pitch's frame";
    EXPECT_TRUE(w.at[3].listed) << "the plate umpire is not in the first pitch's frame";
    const char *const names[4] = {"pitcher", "catcher", "batter", "plate umpire"};
    for (int k = 0; k < 4; ++k) {
        if (w.at[k].listed) {
            EXPECT_GT(w.at[k].rise, 120) << names[k];
        }
        std::printf("first pitch (step %u): %s %s the frame, head %d above his feet\n", w.pitchStep,
                    names[k], w.at[k].listed ? "in" : "not in", w.at[k].rise);
    }
    std::printf("pitcher watched over %u steps, lowest head %d above his feet\n", w.watched,
                w.lowestRise);
}
