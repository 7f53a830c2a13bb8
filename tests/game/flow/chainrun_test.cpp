// The derby and the practices run whole through the frame loop without display: the keyboard's
// slot swings or fields by a script that watches the pitch, each run ends finished, and the
// same seeds give the same tallies and the same state after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/chains.h"
#include "game/flow/frameloop.h"
#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/flow/pads.h"
#include "game/flow/statehash.h"
#include "game/frontend/fepad.h"
#include "game/ingame/overlay.h"
#include "game/ingame/pausepages.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "game/screens/practice.h"
#include "gameground.h"
#include "lib/sys/file.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "motionfixture.h"
#include "parkfolder.h"
#include "platform/clock.h"
#include "platform/joystick.h"

namespace {

constexpr int kCtrl = 29; // the keyboard's 0x800: the normal swing
constexpr uint32_t kStepCap = 100000;

// What a run showed, step by step.
struct Settled { // a derby ball as COUNTABALL counts it
    int batter;
    bool homeRun, out;
    int feet;
};
struct RunLog {
    int endCode = 0;
    int phase = 0; // the state it ended in
    std::vector<uint64_t> hashes;
    std::vector<Settled> settled;
    std::vector<std::pair<int, std::string>> calls; // pitching practice: plate test, call
    std::vector<std::string> shown;                 // batting practice: the distances shown
    std::vector<int> hitKinds;                      // fielding practice
    std::vector<int> fungoFigures; // fielding practice: pad 0's figure's slot as each ball goes
    std::vector<std::pair<int, int>> pitches; // batting practice: each pitch's kind and hand
    std::vector<PbypEvent> said;              // the commentary events to the end
    // The at-bat flag (the camera's batting view) as each pitch flies and as each hit ball
    // is followed.
    std::vector<int> pitchFlags, hitFlags;
    std::vector<int> zones; // the practice's zone-shown word as each pitch flies
    DerbyBlock derby{};
    PracticeBlock practice{};
    GameOptions options{};
};

struct Script {
    int pitches = 0;     // pitches seen
    int pressedFor = -1; // the pitch the key went down for
    uint8_t lastPhase = 0;
    int zoneOffAt = -1; // the pitch before which the pause menu's strike-zone option goes off
    RunLog *run = nullptr;
};
Script gScript;

void Keys(int held) {
    for (auto &k : keydowntable)
        k.store(0);
    if (held >= 0) keydowntable[held].store(1);
}

// After each step: the swing key goes down a few ticks before the pitch reaches the plate (a
// different lead for each pitch, so swings come early, late, on time or not at all) and comes
// up once the pitch is over; what each chain counts is noted as it counts it, and the state's
// hash kept.
void Observe() {
    Script &s = gScript;
    RunLog &run = *s.run;
    const BallState &b = gMatch.ball;
    if (b.flightKind == FLIGHT_PITCHED && b.moving) {
        if (s.pressedFor != s.pitches && b.ticksLeft <= 6 + (s.pitches * 5) % 9) {
            Keys(kCtrl);
            s.pressedFor = s.pitches;
        }
    } else if (s.pressedFor == s.pitches) {
        Keys(-1);
        ++s.pitches;
    }
    const uint8_t n = gMatch.phaseNumber;
    if (n != s.lastPhase) {
        const DerbyBlock &d = gMatch.derby;
        if (n == 48)
            run.settled.push_back({d.current, d.homeRun != 0, d.countedOut != 0, d.hitDistance});
        if (n == 54) run.calls.emplace_back(gMatch.plate.pitchStrike, INGAME_Record().callText);
        if (n == 66) run.shown.emplace_back(INGAME_Record().callText);
        if (n == 77) {
            run.hitKinds.push_back(gMatch.batter.hitKind);
            const FieldPlayer *f = gMatch.pads[0].figure;
            run.fungoFigures.push_back(f && FIG_Side(f) == 1 ? f->slot : -1);
        }
        if (n == 61) {
            const FieldPlayer *p = gMatch.figPitcher;
            run.pitches.emplace_back(gMatch.pitch.kind,
                                     p && p->lineup ? int(PLAYERINFO_Throws(*p->lineup)) : -1);
        }
        if (n == 43 || n == 53 || n == 61) {
            run.pitchFlags.push_back(gMatch.atBatFlag);
            run.zones.push_back(gMatch.practice.zoneShown);
        }
        if (s.zoneOffAt >= 0 && int(run.zones.size()) == s.zoneOffAt)
            gMatch.practice.pauseOptions[PRACTICEOPT_STRIKEZONE] = 0;
        if (n == 47 || n == 65) run.hitFlags.push_back(gMatch.atBatFlag);
    }
    s.lastPhase = n;
    // Something else writes the derby's options while it runs: the end puts them back.
    if (gMatch.playMode == PLAYMODE_DERBY && run.hashes.size() == 100) {
        gGameOptions.derbyPitchSpeed = 1;
        gGameOptions.derbyPitchKind = 1;
        gGameOptions.derbyHand = 1;
    }
    if (gMatch.endCode == ENDCODE_FINISHED && run.said.empty()) run.said = PBYP_Events();
    run.hashes.push_back(GAME_StateHash());
    if (gMatch.stepCounter >= kStepCap) gMatch.endCode = ENDCODE_ABANDONED;
}

// The runs play in the data set's parks, written by the data-set builder, without display;
// the keyboard is slot 0.
class ChainRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(parks.Write("chainparks-")); }
    static void TearDownTestSuite() { parks.Remove(); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ground.Enter());
        parks.PointStadiumPath();
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        Keys(-1);
        SAVE_FreeMatchSnapshot();
        gStepObserver = Observe;
    }
    void TearDown() override {
        gStepObserver = nullptr;
        Keys(-1);
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        SAVE_FreeMatchSnapshot();
        ANIM_FreeMotion();
        WALL_Clear();
        closefilehandles();
        parks.RestoreStadiumPath();
        ground.Leave();
    }

    // One run of a play mode from the seed, the block set up by setUp after it is cleared.
    template <class F>
    static RunLog Play(int32_t mode, uint32_t seed, F setUp, int zoneOffAt = -1) {
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        for (int k = 0; k < 6; ++k)
            gGameOptions.seeds[k] = seed * 7919u + uint32_t(k) * 104729u + 1;
        CTRL_ResetPads();
        gMatch.simulatedGame = 1;
        // Hitters who can reach the fences.
        for (int i = 0; i < kSideSlots; ++i) {
            STATS_WriteField(gMatch.lineups.entries[0][i].words, kLineupPower, 7);
            STATS_WriteField(gMatch.lineups.entries[0][i].words, kLineupContact, 7);
        }
        setUp();
        RunLog run;
        gScript = Script{};
        gScript.run = &run;
        gScript.zoneOffAt = zoneOffAt;
        Keys(-1);
        GAME_FrameLoop(mode);
        Keys(-1);
        run.endCode = gMatch.endCode;
        run.phase = gMatch.phaseNumber;
        run.derby = gMatch.derby;
        run.practice = gMatch.practice;
        run.options = gGameOptions;
        return run;
    }

    // The same seeds play the same run: the same state after every step.
    static void ExpectSameRun(const RunLog &a, const RunLog &b) {
        ASSERT_EQ(a.hashes.size(), b.hashes.size());
        for (size_t i = 0; i < a.hashes.size(); ++i)
            ASSERT_EQ(a.hashes[i], b.hashes[i]) << "step " << i;
        EXPECT_EQ(std::memcmp(&a.derby, &b.derby, sizeof a.derby), 0);
        EXPECT_EQ(a.practice.done, b.practice.done);
    }

    static inline ParkFolder parks;
    GameGround ground;
};

void SetUpDerby() {
    gMatch.derby.count = 3;
    gMatch.derby.outs = 10;
    for (uint8_t &c : gMatch.derby.controller)
        c = 0;                        // every entrant bats with the keyboard
    gGameOptions.derbyPitchSpeed = 5; // random speed, kind and hand
    gGameOptions.derbyPitchKind = 14;
    gGameOptions.derbyHand = 2;
}

TEST_F(ChainRun, AThreeBatterDerbyTalliesEveryBallAndPlaysAlikeFromTheSameSeeds) {
    const RunLog run = Play(PLAYMODE_DERBY, 3, SetUpDerby);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    // The tallies are what the balls counted: home runs, distances, streaks and outs of each
    // batter, in batting order; each batter used all his outs.
    struct Tally {
        int homeRuns = 0, longest = 0, streak = 0, longestStreak = 0, outs = 0;
        uint32_t total = 0;
    } t[3];
    int last = 0, outs = 0, homeRuns = 0;
    for (const Settled &s : run.settled) {
        ASSERT_GE(s.batter, last);
        ASSERT_LT(s.batter, 3);
        last = s.batter;
        Tally &x = t[s.batter];
        EXPECT_FALSE(s.homeRun && s.out);
        if (s.homeRun) {
            ++x.homeRuns;
            x.total += uint32_t(s.feet);
            x.longest = std::max(x.longest, s.feet);
            x.longestStreak = std::max(x.longestStreak, ++x.streak);
            EXPECT_GT(s.feet, 300);
        } else {
            x.streak = 0;
        }
        x.outs += s.out;
        outs += s.out;
        homeRuns += s.homeRun;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.derby.homeRuns[i], t[i].homeRuns) << i;
        EXPECT_EQ(run.derby.longest[i], t[i].longest) << i;
        EXPECT_EQ(run.derby.totalDistance[i], t[i].total) << i;
        EXPECT_EQ(run.derby.longestStreak[i], t[i].longestStreak) << i;
        EXPECT_EQ(t[i].outs, 10) << i;
    }
    EXPECT_EQ(outs, 30);
    // The announcer heard the derby: the introduction, each batter, his home runs and outs
    // before every pitch, each home run.
    std::vector<std::pair<int, int>> stats, expected;
    int batters = 0, homeRunComments = 0;
    for (const PbypEvent &e : run.said) {
        const std::string caption = e.caption;
        batters += caption == "AnnounceDerbyBatter";
        homeRunComments += caption == "HomeRunDerbyComment";
        if (caption == "DerbyStats") stats.emplace_back(e.args[0], e.args[1]);
    }
    ASSERT_FALSE(run.said.empty());
    EXPECT_STREQ(run.said.front().caption, "DerbyIntroPlay");
    EXPECT_EQ(batters, 3);
    EXPECT_EQ(homeRunComments, homeRuns);
    int hr = 0, out = 0, batter = 0;
    for (const Settled &s : run.settled) {
        if (s.batter != batter) hr = out = 0;
        batter = s.batter;
        expected.emplace_back(hr, out);
        hr += s.homeRun;
        out += s.out;
    }
    EXPECT_EQ(stats, expected);
    EXPECT_GT(homeRuns, 0) << "the script's swings hit none out";
    // Every pitch is seen from the batting view and every ball hit from the fielding views.
    EXPECT_EQ(std::count(run.pitchFlags.begin(), run.pitchFlags.end(), 1),
              std::ptrdiff_t(run.pitchFlags.size()));
    EXPECT_GE(run.pitchFlags.size(), run.settled.size());
    EXPECT_FALSE(run.hitFlags.empty());
    EXPECT_EQ(std::count(run.hitFlags.begin(), run.hitFlags.end(), 0),
              std::ptrdiff_t(run.hitFlags.size()));
    EXPECT_LT(run.settled.size(), run.hashes.size());
    // The settings went back to the options.
    EXPECT_EQ(run.options.derbyPitchSpeed, 5);
    EXPECT_EQ(run.options.derbyPitchKind, 14);
    EXPECT_EQ(run.options.derbyHand, 2);

    ExpectSameRun(run, Play(PLAYMODE_DERBY, 3, SetUpDerby));
    // Other seeds, another derby.
    const RunLog other = Play(PLAYMODE_DERBY, 4, SetUpDerby);
    EXPECT_EQ(other.endCode, ENDCODE_FINISHED);
    EXPECT_NE(other.hashes, run.hashes);
}

TEST_F(ChainRun, TwentyPitchesOfBattingPracticeEachMeasured) {
    const auto setUp = [] {
        gMatch.practice.limit = 20;
        gMatch.practice.pad = 0;
        gMatch.practice.settings[0] = 5; // random speed, kind and hand
        gMatch.practice.settings[1] = 14;
        gMatch.practice.settings[2] = 2;
    };
    const RunLog run = Play(PLAYMODE_PITCHBATTER, 5, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.done, 20);
    ASSERT_EQ(run.shown.size(), 20u);
    // Each ball put in play showed its distance, at least three digits.
    int measured = 0;
    for (const std::string &text : run.shown) {
        if (text.size() < 4 || text.substr(text.size() - 3) != " ft") continue;
        ++measured;
        EXPECT_GE(text.size(), 6u) << text;
    }
    EXPECT_GT(measured, 0);
    // Each of the twenty pitches from the batting view, each hit ball followed outside it.
    EXPECT_EQ(std::count(run.pitchFlags.begin(), run.pitchFlags.end(), 1), 20);
    EXPECT_EQ(run.pitchFlags.size(), 20u);
    EXPECT_FALSE(run.hitFlags.empty());
    EXPECT_EQ(std::count(run.hitFlags.begin(), run.hitFlags.end(), 0),
              std::ptrdiff_t(run.hitFlags.size()));
    ExpectSameRun(run, Play(PLAYMODE_PITCHBATTER, 5, setUp));
}

TEST_F(ChainRun, TwentyFungoesToTheShortstopWhenTheChosenPlayerIsOffTheList) {
    const auto setUp = [] {
        gMatch.practice.limit = 20;
        gMatch.practice.pad = 0;
        gMatch.practice.fielderIndex = 200; // no list player: the shortstop fields
        gMatch.practice.spread = 1;
    };
    const RunLog run = Play(PLAYMODE_FIELDING, 6, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.done, 20);
    EXPECT_EQ(run.practice.target, SLOT_SHORT);
    ASSERT_EQ(run.hitKinds.size(), 20u);
    for (int kind : run.hitKinds)
        EXPECT_TRUE(kind == 2 || kind == 3 || kind == 4) << kind;
    ExpectSameRun(run, Play(PLAYMODE_FIELDING, 6, setUp));
}

TEST_F(ChainRun, PitchingPracticeCallsEveryPitchByThePlateTest) {
    const auto setUp = [] {
        gMatch.practice.limit = 12;
        gMatch.practice.pad = -1; // the computer chooses the pitches
    };
    const RunLog run = Play(PLAYMODE_PITCHING, 7, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.done, 12);
    ASSERT_EQ(run.calls.size(), 12u);
    int strikes = 0;
    for (const auto &[strike, call] : run.calls) {
        EXPECT_EQ(call, strike ? "Strike" : "Ball");
        strikes += strike;
    }
    EXPECT_GT(strikes, 0);
    EXPECT_EQ(std::count(run.pitchFlags.begin(), run.pitchFlags.end(), 1), 12);
    EXPECT_EQ(run.pitchFlags.size(), 12u);
    ExpectSameRun(run, Play(PLAYMODE_PITCHING, 7, setUp));
}

// A pitching practice with a batter and the strike zone chosen on the set-up screen: the
// screen's parameters, the practice's start and each pitch's set-up carry the choice to the
// zone-shown word the overlay draws by, from the first pitch on; the pause menu's option turned
// off takes it away from the next pitch.
TEST_F(ChainRun, TheSetUpScreensStrikeZoneShowsFromTheFirstPitchUntilThePauseMenuTurnsItOff) {
    const auto setUp = [] {
        // From the last option row (RADAR GUN), as the screen opens: STRIKE ZONE and BATTER
        // stepped to YES by the keys.
        PracSetupState s;
        s.optionRow = 3;
        for (int32_t key : {FEBTN_UP, FEBTN_RIGHT, FEBTN_UP, FEBTN_RIGHT})
            PRACSCR_Keys(&s, key);
        PRACSCR_WriteParameters(s, 0, 0, &gMatch.practice);
        gMatch.practice.limit = 6;
    };
    const RunLog run = Play(PLAYMODE_PITCHBATTER, 8, setUp, 3);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.kind, uint32_t(PLAYMODE_PITCHBATTER));
    EXPECT_EQ(run.zones, (std::vector<int>{1, 1, 1, 0, 0, 0}));
}

// The clubs' lineups as the game's set-up leaves them: each side's figures bound to the list
// entries of their positions, by the game's own binder.
void BindLineups(int centerFielder = SLOT_CENTER) {
    for (int side = 0; side < 2; ++side) {
        gMatch.lineups.lineupCount[side] = 20;
        for (int k = 0; k < kSideSlots; ++k)
            gMatch.lineups.positionSlots[side][k] = uint8_t(k);
    }
    gMatch.lineups.positionSlots[1][SLOT_CENTER] = uint8_t(centerFielder);
    GAME_BindFieldPlayers();
}

// Batting practice as the set-up screen writes it: THROWS stepped to LEFT and TYPE OF PITCH to
// CURVEBALL; the computer throws every pitch of that kind, left-handed.
TEST_F(ChainRun, BattingPracticePitchesTheKindAndHandChosenOnTheSetUpScreen) {
    const auto setUp = [] {
        BindLineups();
        PracSetupState s;
        s.kind = PRACKIND_BATTING;
        s.focus = PRACFOCUS_OPTIONS;
        s.optionRow = 2;
        PRACSCR_Keys(&s, FEBTN_RIGHT); // RIGHT to LEFT
        s.optionRow = 3;
        for (int k = 0; k < 5; ++k) // FASTBALL on to CURVEBALL
            PRACSCR_Keys(&s, FEBTN_RIGHT);
        PRACSCR_WriteParameters(s, 0, 0, &gMatch.practice);
        gMatch.practice.limit = 6;
    };
    const RunLog run = Play(PLAYMODE_BATTING, 9, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.kind, uint32_t(PLAYMODE_BATTING));
    ASSERT_EQ(run.pitches.size(), 6u);
    for (const auto &[kind, hand] : run.pitches) {
        EXPECT_EQ(kind, 6) << "the curveball";
        EXPECT_EQ(hand, 1) << "thrown left";
    }
}

// Fielding practice as the set-up screen writes it for the player of list entry 12, who plays
// center field: every ball goes to the center fielder, whom the keyboard's pad runs.
TEST_F(ChainRun, FungoesGoToTheFielderChosenOnTheSetUpScreen) {
    const auto setUp = [] {
        BindLineups(12);
        PracSetupState s;
        s.kind = PRACKIND_FIELDING;
        PRACSCR_WriteParameters(s, 12, 0, &gMatch.practice);
        gMatch.practice.limit = 6;
    };
    const RunLog run = Play(PLAYMODE_FIELDING, 10, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    EXPECT_EQ(run.practice.target, SLOT_CENTER);
    EXPECT_EQ(run.fungoFigures, std::vector<int>(6, SLOT_CENTER));
}

// Fielding practice with the keyboard's Right held for a few steps after each ball is hit and
// then let go: the fielder runs while it is held and stops where he is once it is let go (the
// run the stick starts aims a long step ahead, and he ran on to its end).
TEST_F(ChainRun, TheFielderStopsWhenTheStickIsLetGo) {
    struct Steer {
        int steps = 0;          // steps since the ball was hit, -1 before
        int x = 0, z = 0;       // where he stood as the stick was let go
        std::vector<int> runOn; // how far he went on after it, once the ball is dead
        std::vector<int> ran;   // how far he ran while it was held
        int fromX = 0, fromZ = 0;
        int ball = 0; // the balls hit so far
    };
    static Steer steer;
    steer = Steer{};
    steer.steps = -1;
    const auto setUp = [] {
        BindLineups();
        PracSetupState s;
        s.kind = PRACKIND_FIELDING;
        PRACSCR_WriteParameters(s, SLOT_SHORT, 0, &gMatch.practice);
        gMatch.practice.limit = 4;
        gStepObserver = [] {
            Observe();
            const FieldPlayer *t = MATCH_Player(1, gMatch.practice.target);
            if (gMatch.phaseNumber == 77 && gMatch.practice.done != steer.ball) {
                steer.ball = gMatch.practice.done;
                steer.steps = 0;
                steer.fromX = t->posX;
                steer.fromZ = t->posZ;
            }
            if (steer.steps < 0) return;
            ++steer.steps;
            if (steer.steps == 1) Keys(77); // Right
            if (steer.steps == 13) {
                Keys(-1);
                steer.x = t->posX;
                steer.z = t->posZ;
                steer.ran.push_back(
                    int(std::hypot(double(t->posX - steer.fromX), double(t->posZ - steer.fromZ))));
            }
            if (steer.steps == 60) {
                steer.runOn.push_back(
                    int(std::hypot(double(t->posX - steer.x), double(t->posZ - steer.z))));
                steer.steps = -1;
            }
        };
    };
    const RunLog run = Play(PLAYMODE_FIELDING, 12, setUp);
    ASSERT_EQ(run.endCode, ENDCODE_FINISHED)
        << FLOW_PhaseName(run.phase) << " " << run.practice.done;
    ASSERT_GE(steer.runOn.size(), 3u);
    for (size_t i = 0; i < steer.runOn.size(); ++i) {
        EXPECT_GT(steer.ran[i], 30) << "ball " << i << ": he ran while the arrow was held";
        EXPECT_LT(steer.runOn[i], 40) << "ball " << i << ": he ran on after it was let go";
    }
}

} // namespace
