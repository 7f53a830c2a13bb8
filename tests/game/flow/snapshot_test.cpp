// The game snapshot through save games: a game stopped in a state is kept, saved, loaded by
// another process (another address layout) and played to its end; the same snapshot resumed
// twice plays alike; damaged snapshots are never resumed.
#include "game/flow/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchimage.h"
#include "game/league/options.h"
#include "game/league/savegame.h"
#include "game/league/snapshotkeep.h"
#include "game/play/ball.h"
#include "game/play/field.h"
#include "game/play/figure.h"
#include "game/play/manager.h"
#include "game/play/runner.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

namespace {

// A fresh block for a game the computer plays on both sides: no pad takes part (a side played
// from a pad would wait for its pitcher's buttons).
// A block of two sides without ratings, who may not score at all: a tie ends their game from
// the twelfth inning, as a tied game does at the options' inning limit.
constexpr uint8_t kUnratedInningLimit = 12;
void ComputerGameBlock() {
    gMatch = MatchState{};
    gMatch.inningLimit = kUnratedInningLimit;
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
}

namespace fs = std::filesystem;

// A save file's checksum made to hold again after its bytes were changed.
void Reseal(std::vector<uint8_t> &file) {
    uint32_t sum = 0;
    for (size_t i = 0; i < kSaveChecksumAt; ++i)
        sum += file[i];
    for (int k = 0; k < 4; ++k)
        file[kSaveChecksumAt + size_t(k)] = uint8_t(sum >> (8 * k));
}

bool Soak() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

const char *Setting(const char *name, const char *otherwise = "") {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

uint64_t Fnv(const uint8_t *bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The stored form of the block, with the fields a restore sets on purpose (the end code, each
// figure's decoding marks) taken out.
std::vector<uint8_t> ComparableImage() {
    struct Marks {
        int32_t link1, link2;
        uint32_t visible;
    };
    std::vector<FigureHead *> figures;
    for (FigureRecord &u : gMatch.umpires)
        figures.push_back(&u);
    for (FigureRecord &c : gMatch.coaches)
        figures.push_back(&c);
    for (FieldPlayer &p : gMatch.players)
        figures.push_back(&p);
    std::vector<Marks> kept;
    for (FigureHead *f : figures) {
        kept.push_back({f->animLink1, f->animLink2, f->animVisible});
        f->animLink1 = f->animLink2 = 0;
        f->animVisible = 0;
    }
    const uint8_t endCode = gMatch.endCode;
    gMatch.endCode = 0;
    std::vector<uint8_t> image(kMatchImageSize);
    MATCH_WriteImage(gMatch, image.data());
    gMatch.endCode = endCode;
    for (size_t i = 0; i < figures.size(); ++i) {
        figures[i]->animLink1 = kept[i].link1;
        figures[i]->animLink2 = kept[i].link2;
        figures[i]->animVisible = kept[i].visible;
    }
    return image;
}

uint64_t ImageHash() {
    const std::vector<uint8_t> image = ComparableImage();
    return Fnv(image.data(), image.size());
}

// A process's league: the data-set builder's, loaded as at start-up; saves in folder.
class SnapshotGames : public LeagueGames {};

// The games the tests play: game g of a process (seeds of its own) on a fresh block, with the
// library generator restarted, so a game plays alike whatever the process played before it: a
// stage process plays only its game, alone, where the first process played all of them in turn,
// and must meet the same states. The first games set up no clubs; the last is a club game (the
// league's rosters and lineups), whose runners reach base.
constexpr int kGames = 5;
constexpr int kClubGame = kGames - 1;

// Steering: what these games rarely or never show by themselves is made to happen in them,
// alike in every process that plays them (a stage process plays its game through the same
// observer).
// - Home runs: in the first game the batters' first contacts are long flies (the batter's
//   forced-hit word), which clear the fence. The word is set before the swing; the contact
//   uses it and clears it.
// - A pick-off: the computer pitcher throws over only at a lead his throw would about beat,
//   and the computer runners seldom take one that long. In the club game, at the pitch set-up,
//   a runner standing on his base is placed half way to the next base with the longest lead.
// - A ground-rule double: a batted ball of the club game is sent high toward the wall in
//   left-centre, to come down short of it, with the fielders held until it lands, so that it
//   bounds over.
// - A walk: walks are rare in these games; in the club game the computer manager's
//   intentional-walk order is given at the first pitches, until a batter walks.
// - One base on a ball thrown out of play: a throw of the club game from the first-base side
//   of the field is sent over the stands' wall beside first base.
// Each is tried until the game has met its state, a few times at most.
constexpr int kLongFlyGame = 0;
constexpr int kLongFlies = 3;
constexpr int kTries = 4;
constexpr int kWalkPitches = 12;
constexpr int32_t kDeepFlyHeading = 6000, kDeepFlyElevation = 14000; // 16-bit angles
constexpr int32_t kDeepFlySpeeds[kTries] = {80, 79, 81, 78};         // units a tick
// The club game's park: its outfield wall is 128 high, some 6,300 out in left-centre; the
// stands' wall beside first base runs at x = 928 from z = 679 out to the right-field corner.
constexpr int32_t kFirstBaseWall = 928, kFirstBaseWallFrom = 679;
constexpr int32_t kWildThrowSpeed = 60;
struct Steering {
    int game = 0;
    int longFlies = 0;
    int walkPitches = 0, leads = 0, deepFlies = 0, wildThrows = 0;
    bool holdFielders = false;
};
Steering gSteer;
// The states the game has met so far (the observer's counts, kept across its steps).
bool Met(int state);

void PlaceLongLead() {
    for (int base = 1; base <= 3; ++base) {
        FieldPlayer *r = RUNNER_FindOnBase(base);
        if (!r || r->moving) continue;
        const FieldPoint &from = FIELD_BasePoint(base), &to = FIELD_BasePoint(base + 1);
        r->posX = from.x + (to.x - from.x) / 2;
        r->posZ = from.z + (to.z - from.z) / 2;
        r->idWord = (r->idWord & ~ID_LEADMASK) | (6u << ID_LEADSHIFT);
        ++gSteer.leads;
        return;
    }
}

void SteerGame() {
    BallState &ball = gMatch.ball;
    if (gSteer.game == kLongFlyGame && gSteer.longFlies < kLongFlies &&
        gMatch.phaseNumber == PHASE_SWINGAWAY && gMatch.batter.forcedHit == 0) {
        gMatch.batter.forcedHit = 3;
        ++gSteer.longFlies;
    }
    if (gSteer.game != kClubGame) return;
    if (gMatch.phaseNumber == PHASE_PITCHSETUP && !Met(PHASE_BATTERWALKED) &&
        gSteer.walkPitches < kWalkPitches) {
        gMatch.managerCall = ORDER_WALK;
        ++gSteer.walkPitches;
    }
    if (gMatch.phaseNumber == PHASE_PITCHSETUP && !Met(PHASE_PICKOFF) && gSteer.leads < kTries)
        PlaceLongLead();
    // The contact's first step: the batted ball has just left the bat.
    if (gMatch.phaseNumber == PHASE_BALLISLOOSE && ball.flightKind == FLIGHT_BATTED &&
        ball.notLanded && ball.flightTicks == 0 && !Met(PHASE_GROUNDDOUBLE) &&
        gSteer.deepFlies < kTries) {
        BALL_Launch(ball.launchPos, kDeepFlySpeeds[gSteer.deepFlies++], kDeepFlyHeading,
                    kDeepFlyElevation);
        gSteer.holdFielders = true;
    }
    if (gSteer.holdFielders) {
        gSteer.holdFielders = ball.notLanded && ball.flightKind == FLIGHT_BATTED;
        if (gSteer.holdFielders)
            for (int i = 0; i < 9; ++i)
                gMatch.fieldingSide[i].delayTicks =
                    std::max<uint8_t>(gMatch.fieldingSide[i].delayTicks, 2);
    }
    // A throw's first step: the fielder has just let it go.
    if ((gMatch.phaseNumber == PHASE_GOTBALL || gMatch.phaseNumber == PHASE_BALLISLOOSE) &&
        ball.flightKind == FLIGHT_LOOSE && ball.inFlight && ball.flightTicks == 0 &&
        !gMatch.ballHolder && gMatch.thrower && ball.ballPos.z > kFirstBaseWallFrom &&
        !Met(PHASE_TAKEONEBASE) && gSteer.wildThrows < kTries) {
        BALL_Throw(ball.ballPos, FieldPoint{kFirstBaseWall + 1500, 0, ball.ballPos.z},
                   kWildThrowSpeed, FLIGHT_LOOSE);
        ++gSteer.wildThrows;
    }
}

void SetUpGame(int game) {
    gSteer = Steering{};
    gSteer.game = game;
    // The library generator (the club game's lineups draw on it) starts alike in every
    // process, whatever ran before.
    seedrandom(0);
    gMatch = MatchState{};
    if (game == kClubGame) {
        SetUpClubGame(0);
    } else {
        ComputerGameWithoutDisplay(game);
        gMatch.inningLimit = kUnratedInningLimit;
    }
}

// Stops the game the n-th time it is in the wanted state. At a frame's end (four steps without
// display) the frame loop keeps the game itself. A state a game passes only inside a frame is
// stopped at its step (a displayed game's frame may end after any step): the snapshot is built
// there, and replaces the one the loop keeps after the frame's last step.
//
// The block as it stood when stopped: after the frame's last step nothing changes it before the
// snapshot is built but the frame's step count, which the loop puts back (four without display).
int32_t gStopState = -1;
int32_t gStopAt = 1;
bool gStopInsideFrame = false;
uint32_t gHookSteps = 0;
// The steps that ended in each state, at frames' ends and inside frames.
std::map<int, int> gSeen, gSeenInside;
std::vector<uint8_t> gStoppedImage;
uint8_t *gStepSnapshot = nullptr;
bool Met(int state) {
    return gSeen.count(state) || gSeenInside.count(state);
}
void StopInState() {
    const bool frameEnd = ++gHookSteps % 4 == 0;
    // The steps a frame runs past the game's end are not the game's.
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    SteerGame();
    const int met = ++(frameEnd ? gSeen : gSeenInside)[gMatch.phaseNumber];
    if (gMatch.phaseNumber != gStopState || met != gStopAt) return;
    if (frameEnd) {
        gMatch.endCode = ENDCODE_ABANDONED;
        const uint32_t steps = gMatch.steps;
        gMatch.steps = 4;
        gStoppedImage = ComparableImage();
        gMatch.steps = steps;
    } else if (gStopInsideFrame) {
        gStepSnapshot = GAME_BuildSnapshot("vuv");
        gStoppedImage = ComparableImage();
        gMatch.endCode = ENDCODE_ABANDONED;
    }
}

// Plays a game, stopping it the at-th time in the state (-1: to its end), counting the states
// it passes.
void PlayAndStopIn(int32_t state, bool insideFrame = false, int32_t at = 1) {
    gStopState = state;
    gStopAt = at;
    gSeen.clear();
    gSeenInside.clear();
    gStopInsideFrame = insideFrame;
    gHookSteps = 0;
    gStepSnapshot = nullptr;
    gStoppedImage.clear();
    gStepObserver = StopInState;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    if (gStepSnapshot) {
        SAVE_FreeMatchSnapshot();
        SAVE_SetMatchSnapshot(gStepSnapshot);
        gStepSnapshot = nullptr;
    }
}

// One stage, run by the test below in a process of its own.
TEST_F(SnapshotGames, DISABLED_Stage) {
    const std::string stage = Setting("SNAPSHOT_STAGE");
    SAVE_SetFolder(Setting("SNAPSHOT_DIR"));
    SAVE_InitDirectory();
    const int game = std::atoi(Setting("SNAPSHOT_GAME", "0"));
    SetUpGame(game); // alone: the first process played the games before it
    if (stage == "save") {
        const bool inside = std::atoi(Setting("SNAPSHOT_INSIDE", "0")) != 0;
        PlayAndStopIn(std::atoi(Setting("SNAPSHOT_STATE", "-1")), inside,
                      std::atoi(Setting("SNAPSHOT_AT", "1")));
        // Stopped inside a frame, the frame's further steps may still end the game: the
        // snapshot of the step stands for a frame that ended there.
        if (!inside) {
            ASSERT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
        }
        ASSERT_FALSE(gStoppedImage.empty());
        ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
        std::printf("stopped phase=%d image=%016llx\n",
                    static_cast<const uint8_t *>(SAVE_GetMatchSnapshot())[kSnapshotImage],
                    (unsigned long long)Fnv(gStoppedImage.data(), gStoppedImage.size()));
        ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "stopped"), SAVE_DONE);
    } else {
        ASSERT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 0), SAVE_DONE);
        ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
        gMatch = MatchState{};
        ASSERT_EQ(GAME_RestoreSnapshot(static_cast<const uint8_t *>(SAVE_GetMatchSnapshot())), 1);
        std::printf("restored phase=%d image=%016llx\n", gMatch.phaseNumber,
                    (unsigned long long)ImageHash());
        GAME_FrameLoop(0);
        std::printf("finished end=%d inning=%d image=%016llx\n", gMatch.endCode, gMatch.inning,
                    (unsigned long long)ImageHash());
    }
    std::fflush(stdout);
}

// Where a state is stopped: the game, whether only inside frames, and which of the game's steps
// in it (the middle one, so the block carries what the game gathered by then).
struct StateAt {
    int game;
    bool inside;
    int at;
};

std::string RunStage(const std::string &stage, const fs::path &dir, int state, StateAt at) {
    const fs::path log = dir / (stage + ".log");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command =
        "SNAPSHOT_STAGE=" + stage + " SNAPSHOT_STATE=" + std::to_string(state) +
        " SNAPSHOT_GAME=" + std::to_string(at.game) +
        " SNAPSHOT_INSIDE=" + std::to_string(at.inside ? 1 : 0) +
        " SNAPSHOT_AT=" + std::to_string(at.at) + " SNAPSHOT_DIR='" + dir.string() + "' '" + self +
        "' --gtest_also_run_disabled_tests "
        "--gtest_filter=SnapshotGames.DISABLED_Stage > '" +
        log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
    return text.str();
}

std::string Field(const std::string &text, const std::string &line, const char *key) {
    const size_t at = text.find(line);
    if (at == std::string::npos) return "";
    const size_t k = text.find(std::string(key) + "=", at);
    if (k == std::string::npos) return "";
    const size_t from = k + std::strlen(key) + 1;
    return text.substr(from, text.find_first_of(" \n", from) - from);
}

TEST_F(SnapshotGames, StoppedKeptSavedAndPlayedToTheEndInAnotherProcess) {
    // Where the games meet each state: in the first game that shows it at a frame's end (the
    // loop keeps the game itself), else in the first that passes it inside a frame; there at
    // the middle of its steps in the state. The end state is left out: a game there is
    // finished, not kept.
    std::map<int, StateAt> where;
    for (int game = 0; game < kGames; ++game) {
        SetUpGame(game);
        PlayAndStopIn(-1);
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED);
        for (const auto &[state, steps] : gSeen)
            if (!where.count(state) || where[state].inside)
                where[state] = {game, false, (steps + 1) / 2};
        for (const auto &[state, steps] : gSeenInside)
            if (!where.count(state)) where[state] = {game, true, (steps + 1) / 2};
    }
    where.erase(PHASE_ENDOFGAME);
    ASSERT_GT(where.size(), 10u);
    std::string unmet;
    for (int state = PHASE_PREGAME; state < PHASE_ENDOFGAME; ++state)
        if (!where.count(state)) unmet += std::string(" ") + FLOW_PhaseName(state);
    std::printf("%zu states met in %d games; none met:%s\n", where.size(), kGames,
                unmet.empty() ? " (none)" : unmet.c_str());
    // Every state is met: with the steering, the long flies leave the park (its walls are
    // there), the long lead draws the throw over, the deep fly bounds over the wall, the wild
    // throw leaves the field.
    EXPECT_EQ(unmet, "");

    std::vector<int> states;
    for (const auto &[state, at] : where)
        states.push_back(state);
    if (!Soak()) {
        // A sample: the first, the last, a few between, the first met only inside a frame and
        // the first met only in the club game.
        std::set<int> sample;
        for (size_t i = 0; i < states.size(); i += states.size() / 4)
            sample.insert(states[i]);
        sample.insert(states.back());
        for (int state : states)
            if (where[state].inside) {
                sample.insert(state);
                break;
            }
        for (int state : states)
            if (where[state].game == kClubGame) {
                sample.insert(state);
                break;
            }
        states.assign(sample.begin(), sample.end());
    }

    for (int state : states) {
        const StateAt at = where[state];
        const fs::path dir =
            fs::temp_directory_path() / ("snapshot_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        const std::string saved = RunStage("save", dir, state, at);
        const std::string first = RunStage("resume", dir, state, at);
        const std::string second = RunStage("resume", dir, state, at);
        fs::remove_all(dir);

        const std::string phase = Field(saved, "stopped", "phase");
        ASSERT_FALSE(phase.empty()) << "state " << state << " in game " << at.game << " step "
                                    << at.at << (at.inside ? " inside a frame\n" : "\n") << saved;
        EXPECT_EQ(std::atoi(phase.c_str()), state) << saved;
        // Restored in another process: the stored form is the one the first process stopped.
        EXPECT_EQ(Field(first, "restored", "image"), Field(saved, "stopped", "image")) << first;
        EXPECT_EQ(Field(first, "restored", "phase"), phase);
        // Played to its end, alike both times.
        EXPECT_EQ(Field(first, "finished", "end"), "5") << first;
        EXPECT_EQ(Field(first, "finished", "image"), Field(second, "finished", "image"))
            << first << second;
        std::printf("state %2d %-22s game %d step %4d%s resumed to the end: %s\n", state,
                    FLOW_PhaseName(state), at.game, at.at, at.inside ? " (inside a frame)" : "",
                    Field(first, "finished", "image").c_str());
    }
}

// Build then restore in one run gives the block back except the fields the restore sets.
TEST_F(SnapshotGames, ARestoredBlockEqualsTheStoredOne) {
    PlayAndStopIn(PHASE_PITCHSETUP);
    ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
    const std::vector<uint8_t> before = gStoppedImage;
    const uint8_t *kept = static_cast<const uint8_t *>(SAVE_GetMatchSnapshot());
    EXPECT_EQ(std::memcmp(kept, "\xEB\xFE\xAD\xDEvuv\0\0\0\0\0", 12), 0);
    EXPECT_EQ(kept[12], kSnapshotVersion);
    EXPECT_EQ(GAME_CheckSnapshot(kept, kSnapshotSize), 1);

    gMatch = MatchState{};
    gMatch.flowEventHook = [](int32_t) {};
    ASSERT_EQ(GAME_RestoreSnapshot(kept), 1);
    EXPECT_EQ(ComparableImage(), before);
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
    EXPECT_EQ(gMatch.flowEventHook, nullptr);
    for (const FieldPlayer &p : gMatch.players) {
        EXPECT_EQ(p.animLink1, -1);
        EXPECT_EQ(p.animLink2, -1);
        EXPECT_EQ(p.animVisible, 1u);
    }
}

// Snapshots that do not hold: never resumed, a save carrying one is refused, and a kept one is
// let go by the frame loop, which starts the game new.
TEST_F(SnapshotGames, DamagedSnapshotsLeaveNoSnapshot) {
    const fs::path dir =
        fs::temp_directory_path() / ("snapshot_" + std::to_string(std::random_device{}()));
    SAVE_SetFolder(dir.string().c_str());
    SAVE_InitDirectory();
    PlayAndStopIn(PHASE_SWINGAWAY);
    ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
    std::vector<uint8_t> good(kSnapshotSize);
    std::memcpy(good.data(), SAVE_GetMatchSnapshot(), good.size());

    // Damage made by the snapshot's own writer, one field at a time.
    auto damaged = [&](void (*damage)(MatchState &)) {
        EXPECT_EQ(GAME_RestoreSnapshot(good.data()), 1);
        damage(gMatch);
        uint8_t *s = GAME_BuildSnapshot("vuv");
        std::vector<uint8_t> out(s, s + kSnapshotSize);
        purgemem(s);
        return out;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> snapshot;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> magic = good;
    magic[0] ^= 1;
    cases.push_back({"a bad magic", magic});
    std::vector<uint8_t> phase = good;
    phase[kSnapshotImage] = 200; // the phase handler's number comes first
    cases.push_back({"phase 200", phase});
    std::vector<uint8_t> index = good;
    index[kSnapshotImage + 1] = 20; // the fielding side's figure: 0..19
    cases.push_back({"a figure index out of range", index});
    cases.push_back(
        {"a lineup count of 99", damaged([](MatchState &m) { m.lineups.lineupCount[0] = 99; })});
    cases.push_back({"a derby count of 11", damaged([](MatchState &m) { m.derby.count = 11; })});
    cases.push_back({"stadium 40", damaged([](MatchState &m) { m.stats.stadium = 40; })});
    cases.push_back({"phase 99", damaged([](MatchState &m) { m.phaseNumber = 99; })});
    std::vector<uint8_t> version = good;
    version[12] = uint8_t(kSnapshotVersion + 1);
    cases.push_back({"another version of the stored form", version});
    std::vector<uint8_t> options = good;
    options[kSnapshotOptions + 39] = 9; // game mode 9
    cases.push_back({"options with game mode 9", options});
    // Positions past the field's reach (32,767 units from home plate on any axis).
    const std::pair<const char *, void (*)(MatchState &)> far[] = {
        {"a landmark", [](MatchState &m) { m.landmarks[LM_SPOTS + 3].x = 0x0C000000; }},
        {"a landmark's height", [](MatchState &m) { m.landmarks[0].y = -32768; }},
        {"the gathering point", [](MatchState &m) { m.gatherPoint.z = 32768; }},
        {"a fielder", [](MatchState &m) { m.players[4].posX = 40000; }},
        {"an umpire's height", [](MatchState &m) { m.umpires[1].posY = -40000; }},
        {"a coach", [](MatchState &m) { m.coaches[0].posZ = INT32_MIN; }},
        {"a runner's target", [](MatchState &m) { m.players[12].targetZ = 32768; }},
        {"the ball", [](MatchState &m) { m.ball.ballPos.y = 99999; }},
        {"the ball's landing", [](MatchState &m) { m.ball.landingPos.x = -32768; }},
        {"a throw's target", [](MatchState &m) { m.ball.throwTo.z = 1 << 20; }},
        {"the plate crossing", [](MatchState &m) { m.ball.plateCross.x = 40000; }},
    };
    for (const auto &[what, damage] : far)
        cases.push_back({what, damaged(damage)});

    // The league as it stood before each refused load.
    auto league = [] {
        const auto *b = reinterpret_cast<const uint8_t *>(&gLeague);
        return std::vector<uint8_t>(b, b + sizeof gLeague);
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GAME_CheckSnapshot(c.snapshot.data(), c.snapshot.size()), 0) << c.what;
        // Carried by a save game: the save is refused and nothing changes.
        auto *block = static_cast<uint8_t *>(safereservemem0("savegame", 26588, MB_VMM));
        std::memcpy(block, c.snapshot.data(), kSnapshotSize);
        SAVE_SetMatchSnapshot(block);
        ASSERT_EQ(SAVE_WriteGame(SAVEKIND_PLAYOFF, 4, c.what), SAVE_DONE);
        SAVE_FreeMatchSnapshot();
        ++gLeague.pitcherEnergy[0];
        const std::vector<uint8_t> before = league();
        EXPECT_EQ(SAVE_ReadGame(SAVEKIND_PLAYOFF, 4), SAVE_BADFILE) << c.what;
        EXPECT_TRUE(league() == before) << c.what;
        EXPECT_EQ(SAVE_HasMatchSnapshot(), 0) << c.what;

        // Kept in memory: the next frame loop starts a new game and lets it go.
        block = static_cast<uint8_t *>(safereservemem0("savegame", 26588, MB_VMM));
        std::memcpy(block, c.snapshot.data(), kSnapshotSize);
        SAVE_SetMatchSnapshot(block);
        ComputerGameBlock();
        gMatch.simulatedGame = 1;
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        GAME_FrameLoop(0);
        gGameOptions.gameMode = uint8_t(GameMode::Season);
        EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED) << c.what;
        EXPECT_EQ(SAVE_HasMatchSnapshot(), 0) << c.what;
    }
    // The good one still loads with its game.
    SAVE_SetMatchSnapshot(safereservemem0("savegame", 26588, MB_VMM));
    std::memcpy(SAVE_GetMatchSnapshot(), good.data(), kSnapshotSize);
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_PLAYOFF, 4, "good"), SAVE_DONE);
    SAVE_FreeMatchSnapshot();
    ASSERT_EQ(SAVE_ReadGame(SAVEKIND_PLAYOFF, 4), SAVE_DONE);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 1);
    // One byte of a landmark's coordinate changed in the file and its checksum fixed up.
    const fs::path file = dir / "PLAY05.SAV";
    std::vector<uint8_t> bytes(kSaveGameSize);
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    bytes[96941] = 0x0C;
    Reseal(bytes);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    SAVE_FreeMatchSnapshot();
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_PLAYOFF, 4), SAVE_BADFILE);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 0);
    fs::remove_all(dir);
}

// Saves whose game holds positions drawn at random, near and far: those within the field's
// reach load and their games play on (under the sanitizers in the test build), the others are
// refused.
constexpr uint32_t kFuzzSteps = 3000;
TEST_F(SnapshotGames, SavesWithPositionsAnywhereAreRefusedOrPlayOn) {
    const fs::path dir =
        fs::temp_directory_path() / ("snapfuzz_" + std::to_string(std::random_device{}()));
    SAVE_SetFolder(dir.string().c_str());
    SAVE_InitDirectory();
    PlayAndStopIn(PHASE_SWINGAWAY);
    ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
    std::vector<uint8_t> good(kSnapshotSize);
    std::memcpy(good.data(), SAVE_GetMatchSnapshot(), good.size());
    struct Field {
        const char *what;
        int32_t &(*at)(MatchState &, int);
    };
    static const Field fields[] = {
        {"landmark",
         [](MatchState &m, int i) -> int32_t & { return m.landmarks[i % kLandmarks].x; }},
        {"landmark height",
         [](MatchState &m, int i) -> int32_t & { return m.landmarks[i % kLandmarks].y; }},
        {"gathering point", [](MatchState &m, int) -> int32_t & { return m.gatherPoint.z; }},
        {"player",
         [](MatchState &m, int i) -> int32_t & { return m.players[i % kFieldPlayers].posZ; }},
        {"player target",
         [](MatchState &m, int i) -> int32_t & { return m.players[i % kFieldPlayers].targetX; }},
        {"umpire", [](MatchState &m, int i) -> int32_t & { return m.umpires[i % kUmpires].posX; }},
        {"ball", [](MatchState &m, int) -> int32_t & { return m.ball.ballPos.x; }},
        {"ball landing", [](MatchState &m, int) -> int32_t & { return m.ball.landingPos.z; }},
        {"throw source", [](MatchState &m, int) -> int32_t & { return m.ball.throwFrom.y; }},
    };
    std::mt19937 draw(62);
    int played = 0, refused = 0;
    for (int round = 0; round < 48; ++round) {
        const Field &f = fields[draw() % std::size(fields)];
        const int index = int(draw() % 64);
        const bool near = round % 2 == 0;
        // Within the reach, or past it, near its edge or far out, either way.
        int32_t value = near ? int32_t(draw() % 65535) - 32767 : int32_t(32768 + draw() % 32768);
        if (!near && draw() % 2) value = int32_t((draw() & 0x3FFFFFFFu) | 0x40000000u);
        if (!near && draw() % 2) value = -value;
        ASSERT_EQ(GAME_RestoreSnapshot(good.data()), 1);
        f.at(gMatch, index) = value;
        SAVE_SetMatchSnapshot(GAME_BuildSnapshot("fuzz"));
        ASSERT_EQ(SAVE_WriteGame(SAVEKIND_EXHIBITION, 2, f.what), SAVE_DONE);
        SAVE_FreeMatchSnapshot();
        const int32_t loaded = SAVE_ReadGame(SAVEKIND_EXHIBITION, 2);
        SCOPED_TRACE(std::string(f.what) + " " + std::to_string(index) + " = " +
                     std::to_string(value));
        if (!near) {
            EXPECT_EQ(loaded, SAVE_BADFILE);
            ++refused;
            continue;
        }
        ASSERT_EQ(loaded, SAVE_DONE);
        ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
        // The kept game resumes and plays on for a few thousand steps (a fielder sent far off
        // may take the rest of the game to come back).
        gHookSteps = 0;
        gStepObserver = [] {
            if (++gHookSteps == kFuzzSteps && gMatch.endCode == ENDCODE_RUNNING)
                gMatch.endCode = ENDCODE_ABANDONED;
        };
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        EXPECT_GE(gHookSteps, std::min<uint32_t>(kFuzzSteps, 100));
        EXPECT_NE(gMatch.endCode, ENDCODE_RUNNING);
        ++played;
    }
    EXPECT_EQ(played, 24);
    EXPECT_EQ(refused, 24);
    SAVE_SetFolder(nullptr);
    fs::remove_all(dir);
}

} // namespace
