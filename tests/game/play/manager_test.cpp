#include "game/play/manager.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/runner.h"
#include "managertext.h"
#include "sidesfixture.h"

namespace {

// ---- the tables against their second copy ---------------------------------------------------

// The numbers of each text row (the profile number first), row by row.
std::vector<std::vector<int>> ParseRows(const char *text) {
    std::vector<std::vector<int>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<int> row;
        std::string cleaned;
        for (char c : line)
            cleaned += c == '|' ? ' ' : c;
        std::istringstream cells(cleaned);
        int v;
        while (cells >> v)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

uint32_t Fnv(uint32_t h, int v) {
    return (h ^ uint8_t(v)) * 16777619u;
}

template <class Row>
void CompareTable(const char *name, const Row (&table)[kProfiles], const char *text) {
    const auto rows = ParseRows(text);
    ASSERT_EQ(rows.size(), size_t(kProfiles)) << name;
    uint32_t ours = 2166136261u, theirs = 2166136261u;
    for (int p = 0; p < kProfiles; ++p) {
        const auto bytes = std::bit_cast<std::array<int8_t, sizeof(Row)>>(table[p]);
        ASSERT_EQ(rows[p].size(), bytes.size() + 1) << name << " row " << p;
        EXPECT_EQ(rows[p][0], p) << name;
        for (size_t k = 0; k < bytes.size(); ++k) {
            EXPECT_EQ(bytes[k], rows[p][k + 1]) << name << " profile " << p << " entry " << k;
            ours = Fnv(ours, bytes[k]);
            theirs = Fnv(theirs, rows[p][k + 1]);
        }
    }
    std::printf("  %-18s 30 rows x %2zu columns  checksum %08x (copy %08x)\n", name, sizeof(Row),
                ours, theirs);
}

TEST(ManagerTables, EveryTableMatchesItsSecondCopy) {
    CompareTable("steal", kStealRows, kStealText);
    CompareTable("hit-and-run", kHitAndRunRows, kHitAndRunText);
    CompareTable("sacrifice bunt", kSacBuntRows, kSacBuntText);
    CompareTable("intentional walk", kIntentionalWalkRows, kIntentionalWalkText);
    CompareTable("pitch-out", kPitchOutRows, kPitchOutText);
    CompareTable("relieve starter", kRelieveStarterRows, kRelieveStarterText);
    CompareTable("relieve reliever", kRelieveRelieverRows, kRelieveRelieverText);
    CompareTable("relieve other", kRelieveOtherRows, kRelieveOtherText);
    CompareTable("pinch hitter", kPinchHitRows, kPinchHitText);

    // The shared rows, in the order of the copy.
    std::vector<int> shared = {kStealFixed};
    for (int8_t v : kStealBaseOuts)
        shared.push_back(v);
    shared.push_back(kStealStrongBatter);
    for (int8_t v : kStealCatcherArm)
        shared.push_back(v);
    for (int8_t v : kStealRunnerSpeed)
        shared.push_back(v);
    for (int v : {kSacBuntFixed, kIntentionalWalkFixed, kPitchOutFixed, kPinchHitFixed})
        shared.push_back(v);
    std::vector<int> copy;
    std::istringstream lines(kSharedText);
    for (std::string line; std::getline(lines, line);)
        if (const size_t bar = line.find('|'); bar != std::string::npos)
            for (const auto &row : ParseRows(line.substr(bar + 1).c_str()))
                copy.insert(copy.end(), row.begin(), row.end());
    EXPECT_EQ(shared, copy);

    std::vector<int> map(std::begin(kProfileOfTeam), std::end(kProfileOfTeam));
    std::vector<int> mapCopy;
    for (const auto &row : ParseRows(kProfileMapText))
        mapCopy.insert(mapCopy.end(), row.begin(), row.end());
    EXPECT_EQ(map, mapCopy);
    // Each of the thirty clubs has a profile of its own.
    std::array<int, kProfiles> seen{};
    for (int t = 0; t < 30; ++t)
        ++seen[kProfileOfTeam[t]];
    for (int p = 0; p < kProfiles; ++p)
        EXPECT_EQ(seen[p], 1) << p;
}

TEST(ManagerTables, TeamsWithoutAProfileTakeTheDefault) {
    for (int team : {33, 34, 35, 36, -1})
        EXPECT_EQ(CPU_ProfileOf(team), kDefaultProfile) << team;
    EXPECT_EQ(CPU_ProfileOf(12), 0);
    EXPECT_EQ(CPU_ProfileOf(32), 5);
}

TEST(ManagerTables, ChanceRoundingAndThreshold) {
    struct Case {
        int32_t sum;
        CpuScale scale;
        int32_t chance;
    } cases[] = {
        {58, CPU_SCALE_SIX, 35},  // 34.8
        {25, CPU_SCALE_SIX, 15},  // 14.99994
        {5, CPU_SCALE_SIX, 3},    // 2.99997
        {1, CPU_SCALE_SIX, 1},    // 0.6
        {40, CPU_SCALE_FOUR, 16}, // 15.9995
        {1, CPU_SCALE_FOUR, 0},   // 0.4
        {2, CPU_SCALE_FOUR, 1},   // 0.8
        {-5, CPU_SCALE_SIX, -3},  {-72, CPU_SCALE_SIX, -43}, {37, CPU_SCALE_WHOLE, 37},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CPU_Chance(c.sum, c.scale), c.chance) << c.sum;
    EXPECT_EQ(CPU_Threshold(1), 327);
    EXPECT_EQ(CPU_Threshold(35), 11468);
    EXPECT_EQ(CPU_Threshold(100), 32767);
    EXPECT_EQ(CPU_Threshold(101), 33094); // above every draw: always yes
    EXPECT_EQ(CPU_Threshold(0), 0);
    EXPECT_EQ(CPU_Threshold(-10), 0);
}

TEST(ManagerTables, RatingClassesAndValues) {
    const int32_t classes[8] = {10, 8, 7, 5, 4, 2, 1, 0};
    for (uint32_t r = 0; r < 8; ++r)
        EXPECT_EQ(CPU_RatingClass(r), classes[r]);
    LineupEntry e{};
    EXPECT_EQ(CPU_EntryBattingValue(&e), 50);
    EXPECT_EQ(CPU_EntryPowerValue(&e), 0);
    SetRating(e, kLineupSwingQuality, 7);
    SetRating(e, kLineupContact, 7);
    SetRating(e, kLineupPower, 7);
    EXPECT_EQ(CPU_EntryBattingValue(&e), 350);
    EXPECT_EQ(CPU_EntryPowerValue(&e), 50);
    SetRating(e, kLineupSwingQuality, 5);
    SetRating(e, kLineupContact, 0);
    SetRating(e, kLineupPower, 2);
    EXPECT_EQ(CPU_EntryBattingValue(&e), 192); // (10 x 300) / 21 + 50
    EXPECT_EQ(CPU_EntryPowerValue(&e), 15);    // (11 x 50) / 35
}

// ---- the decisions --------------------------------------------------------------------------

class Manager : public Sides {};

TEST_F(Manager, StealSums) {
    // Profile 0. A fast runner on first against a weak arm, 0-1, nobody out:
    // 13 + 5 (fixed) + 0 (first, no out) + 20 (arm) + 20 (speed) = 58, 0.6 of it 35.
    FieldPlayer *runner = PutRunner(1);
    SetRating(runner, kLineupSpeed, 7);
    Count(0, 1, 0);
    CpuWeight w = CPU_WeighSteal(runner);
    EXPECT_EQ(w.considered, 1);
    EXPECT_EQ(w.sum, 58);
    EXPECT_EQ(w.chance, 35);

    // The runner on second alone steals third: 2-1 (5), one out (3), third (-5), fixed 5,
    // base and outs -15, a strong batter -5, a strong arm -30, a slow runner -30.
    gMatch.runners[1] = nullptr;
    runner = PutRunner(2);
    SetRating(runner, kLineupSpeed, 3);
    SetRating(gMatch.figCatcher, kLineupArm, 7);
    SetRating(Batter(), kLineupSwingQuality, 7);
    SetRating(Batter(), kLineupContact, 7);
    Count(2, 1, 1);
    w = CPU_WeighSteal(runner);
    EXPECT_EQ(w.sum, -72);
    EXPECT_EQ(w.chance, -43);

    // The runner on second of a double steal weighs as base 0: 0-0 (5), two outs (3), fixed 5,
    // -70, the strong batter -5, arm 0 (+20), speed 7 (+20).
    SetRating(gMatch.figCatcher, kLineupArm, 0);
    SetRating(runner, kLineupSpeed, 7);
    PutRunner(1);
    Count(0, 0, 2);
    EXPECT_EQ(CPU_WeighSteal(runner).sum, -22);
}

TEST_F(Manager, ThreeBallsNoStrikesNeverSteals) {
    // Whatever the tables say: every profile, every runner, no draw taken.
    FieldPlayer *first = PutRunner(1);
    SetRating(first, kLineupSpeed, 7);
    Count(3, 0, 0);
    for (int p = 0; p < kProfiles; ++p) {
        SetTeams(TeamOfProfile(p));
        uint32_t before[6];
        GAME_GetRandState(before);
        EXPECT_EQ(CPU_WeighSteal(first).considered, 0);
        EXPECT_EQ(CPU_RunnerShouldSteal(first), 0);
        EXPECT_EQ(DrawsTaken(before), 0);
    }
    // With second taken too, the go flag of the runner on second does not count at 3-0.
    PutRunner(2)->playFlags |= PF_MARKED;
    EXPECT_EQ(CPU_RunnerShouldSteal(first), 0);
    Count(3, 1, 0);
    EXPECT_EQ(CPU_RunnerShouldSteal(first), 1);
}

TEST_F(Manager, StealRunnersThatNeverGoAndTheFollower) {
    FieldPlayer *first = PutRunner(1), *second = PutRunner(2), *third = PutRunner(3);
    Count(1, 1, 0);
    EXPECT_EQ(CPU_WeighSteal(third).considered, 0);  // the runner on third
    EXPECT_EQ(CPU_WeighSteal(second).considered, 0); // third is taken
    EXPECT_EQ(CPU_WeighSteal(nullptr).considered, 0);
    gMatch.runners[3] = nullptr;
    // The runner on first follows the runner on second, without a draw.
    uint32_t before[6];
    GAME_GetRandState(before);
    second->playFlags |= PF_MARKED;
    EXPECT_EQ(CPU_RunnerShouldSteal(first), 1);
    second->playFlags &= ~PF_MARKED;
    EXPECT_EQ(CPU_RunnerShouldSteal(first), 0);
    EXPECT_EQ(DrawsTaken(before), 0);
    // A weighed decision draws once and answers by the draw.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        SeedGame(seed);
        const Draws d;
        const CpuWeight w = CPU_WeighSteal(second);
        ASSERT_EQ(w.considered, 1);
        EXPECT_EQ(CPU_RunnerShouldSteal(second), d.v[0] < CPU_Threshold(w.chance) ? 1 : 0);
    }
}

TEST_F(Manager, HitAndRunFullCountAndNegativeColumns) {
    FieldPlayer *first = PutRunner(1);
    SetRating(first, kLineupSpeed, 4);           // class 4: +15
    SetRating(Batter(), kLineupSwingQuality, 4); // class 4: 0
    SetRating(Batter(), kLineupContact, 4);      // class 4: -10
    // Each profile's sum worked from the managers' hit-and-run table: the full count's +100,
    // the two batter classes' and the runner's class-4 entries and the one-out entry (profile
    // 0: 100 + 0 - 10 + 15 + 0; profile 2: 100 + 0 - 10 + 25 + 0).
    static constexpr int32_t kFullCountSums[kProfiles] = {
        105, 105, 115, 95,  100, 95,  105, 95,  95,  110, 105, 95,  100, 100, 95,
        100, 115, 115, 110, 95,  115, 105, 110, 115, 110, 110, 95,  95,  110, 95};
    for (int p = 0; p < kProfiles; ++p) {
        SetTeams(TeamOfProfile(p));
        Count(3, 2, 1);
        const CpuWeight full = CPU_WeighHitAndRun();
        EXPECT_EQ(full.sum, kFullCountSums[p]) << "profile " << p;
        Count(0, 1, 1); // a negative column answers no at once
        EXPECT_EQ(CPU_WeighHitAndRun().considered, 0);
    }
    SetTeams(TeamOfProfile(0));
    Count(3, 2, 1);
    EXPECT_EQ(CPU_WeighHitAndRun().sum, 105);
    PutRunner(2); // second base taken
    EXPECT_EQ(CPU_WeighHitAndRun().considered, 0);
}

TEST_F(Manager, SacrificeBuntAndSacrificeFly) {
    // Inning 9 (9), one out (1), fixed -25, batting value 192 (30), a runner on first (10).
    SetRating(Batter(), kLineupSwingQuality, 5);
    PutRunner(1);
    gMatch.inning = 9;
    Count(0, 0, 1);
    CpuWeight w = CPU_WeighSacBunt();
    EXPECT_EQ(w.sum, 25);
    EXPECT_EQ(w.chance, 15);
    Count(1, 2, 1); // two strikes: -40
    EXPECT_EQ(CPU_WeighSacBunt().sum, -15);
    Count(0, 0, 2);
    EXPECT_EQ(CPU_WeighSacBunt().considered, 0);
    Count(0, 0, 0);
    PutRunner(2);
    PutRunner(3);
    EXPECT_EQ(CPU_WeighSacBunt().considered, 0); // three on base

    // The sacrifice fly: a lone runner on third below 0x2a3d, the bases loaded above 0x1fff.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        SeedGame(seed);
        const Draws d;
        EXPECT_EQ(CPU_ShouldSacFly(), d.v[0] > 0x1fff ? 1 : 0);
    }
    gMatch.runners[1] = gMatch.runners[2] = nullptr;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        SeedGame(seed);
        const Draws d;
        EXPECT_EQ(CPU_ShouldSacFly(), d.v[0] < 0x2a3d ? 1 : 0);
    }
    Count(0, 0, 2);
    EXPECT_EQ(CPU_ShouldSacFly(), 0);
}

TEST_F(Manager, IntentionalWalk) {
    SetRating(Batter(), kLineupSwingQuality, 7);
    SetRating(Batter(), kLineupContact, 7); // 350 against 50: gap class 0 (40)
    gMatch.inning = 7;
    Count(2, 2, 1);
    // 40, same hand -10, fixed -20, one out 20, the seventh 10.
    CpuWeight w = CPU_WeighIntentionalWalk(gMatch.onDeck);
    EXPECT_EQ(w.sum, 40);
    EXPECT_EQ(w.chance, 16);
    Count(1, 2, 1); // two strikes and fewer than two balls
    EXPECT_EQ(CPU_WeighIntentionalWalk(gMatch.onDeck).considered, 0);
    Count(2, 2, 1);
    // Bases loaded: never.
    PutRunner(1);
    PutRunner(2);
    PutRunner(3);
    EXPECT_EQ(CPU_WeighIntentionalWalk(gMatch.onDeck).considered, 0);
    for (int p = 0; p < kProfiles; ++p) {
        SetTeams(TeamOfProfile(p));
        uint32_t before[6];
        GAME_GetRandState(before);
        EXPECT_EQ(CPU_ShouldWalkIntentionally(gMatch.onDeck), 0);
        EXPECT_EQ(DrawsTaken(before), 0);
    }
    gMatch.runners[3] = nullptr;
    EXPECT_EQ(CPU_WeighIntentionalWalk(gMatch.onDeck).considered, 1);
    // A better batter on deck: no.
    SetRating(*gMatch.onDeck->lineup, kLineupSwingQuality, 7);
    SetRating(*gMatch.onDeck->lineup, kLineupContact, 7);
    SetRating(Batter(), kLineupContact, 6);
    EXPECT_EQ(CPU_WeighIntentionalWalk(gMatch.onDeck).considered, 0);
}

TEST_F(Manager, PitchOutAndWalkBothYesLeaveTheWalk) {
    // A profile with a keen pitch-out, a fast runner on first, a slugger at the plate.
    SetTeams(TeamOfProfile(16));
    PutRunner(1);
    SetRating(gMatch.runners[1], kLineupSpeed, 7);
    SetRating(Batter(), kLineupSwingQuality, 7);
    SetRating(Batter(), kLineupContact, 7);
    gMatch.inning = 9;
    Count(1, 1, 1);
    const int32_t out = CPU_Threshold(CPU_WeighPitchOut().chance);
    const int32_t walk = CPU_Threshold(CPU_WeighIntentionalWalk(gMatch.onDeck).chance);
    ASSERT_GT(out, 0);
    ASSERT_GT(walk, 0);
    int both = 0;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        SeedGame(seed);
        const Draws d;
        gMatch.managerCall = 0;
        CPU_PrePitchOrders(gMatch.onDeck);
        const bool pitchOut = d.v[0] < out, walks = d.v[1] < walk;
        both += pitchOut && walks;
        const uint8_t expected = walks ? ORDER_WALK : pitchOut ? ORDER_PITCHOUT : 0;
        EXPECT_EQ(gMatch.managerCall, expected) << seed;
    }
    EXPECT_GT(both, 0);
    // Pitch-out conditions: a runner on first, balls at most one and not above strikes.
    const int counts[][3] = {{1, 0, 0}, {2, 2, 0}, {0, 0, 1}, {1, 2, 1}, {0, 2, 1}};
    for (const auto &c : counts) {
        Count(c[0], c[1], 0);
        EXPECT_EQ(CPU_WeighPitchOut().considered, c[2]) << c[0] << "-" << c[1];
    }
}

TEST_F(Manager, PinchHitter) {
    SetTeams(TeamOfProfile(17));
    LineupEntry &c = gMatch.lineups.entries[1][15];
    SetRating(c, kLineupSwingQuality, 7);
    SetRating(c, kLineupContact, 7);
    SetRating(c, kLineupPower, 7);
    gMatch.inning = 8;
    // -50, eighth 20, gap 300 (capped 150: 40), power 50 (75), platoon 15.
    const CpuWeight w = CPU_WeighPinchHit(15);
    EXPECT_EQ(w.sum, 100);
    EXPECT_EQ(w.chance, 100);
    gMatch.inning = 6;
    EXPECT_EQ(CPU_WeighPinchHit(15).considered, 0);
    gMatch.inning = 8;
    SetRating(c, kLineupPower, 0);
    SetRating(Batter(), kLineupPower, 7); // the batter has more power: no
    EXPECT_EQ(CPU_WeighPinchHit(15).considered, 0);
    EXPECT_EQ(CPU_WeighPinchHit(30).considered, 0); // no such list player
}

TEST_F(Manager, StarterAndRelieversNeedAHit) {
    // A starter at 130 pitches after nine innings: 120 + 40, late -20 -10 -10 = 120: 101.
    GameRatings &r = Ratings(0, 1);
    STATS_WriteField(r.words, kRatingsRole, 1);
    SetPitching(0, 1, PIT_OUTS, 27);
    gMatch.pitchCount[0] = 130;
    gMatch.inning = 9;
    Count(1, 1, 1);
    EXPECT_EQ(CPU_WeighRelieve().considered, 0); // the batting side has no hit
    gMatch.tally[1][TALLY_HITS] = 1;
    const CpuWeight w = CPU_WeighRelieve();
    EXPECT_EQ(w.sum, 120);
    EXPECT_EQ(w.chance, 101);
    for (uint32_t seed = 0; seed < 100; ++seed) {
        SeedGame(seed);
        EXPECT_EQ(CPU_ShouldRelieve(), 1);
    }
    // Relievers and others: not before the pitcher has allowed a hit.
    for (uint32_t role : {2u, 3u, 0u}) {
        STATS_WriteField(r.words, kRatingsRole, role);
        gMatch.hitsAllowed[0] = 0;
        EXPECT_EQ(CPU_WeighRelieve().considered, 0) << role;
        gMatch.hitsAllowed[0] = 5;
        EXPECT_EQ(CPU_WeighRelieve().considered, 1) << role;
    }
}

TEST_F(Manager, ReliefStepsMarkedOnAnEmptyCount) {
    GameRatings &r = Ratings(0, 1);
    STATS_WriteField(r.words, kRatingsRole, 1);
    gMatch.tally[1][TALLY_HITS] = 1;
    SetPitching(0, 1, PIT_OUTS, 21); // seven innings: 50
    gMatch.pitchCount[0] = 40;       // 15
    gMatch.inning = 5;
    struct Case {
        int balls, strikes, outs;
        int32_t starter, other;
    } cases[] = {
        {0, 0, 0, 25, 50}, {0, 0, 1, 0, 50}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 2, 0, 50},
    };
    for (const Case &c : cases) {
        Count(c.balls, c.strikes, c.outs);
        STATS_WriteField(r.words, kRatingsRole, 1);
        EXPECT_EQ(CPU_WeighRelieve().sum, 65);
        EXPECT_EQ(CPU_WeighRelieve().chance, c.starter) << c.balls << c.strikes << c.outs;
        // Another pitcher with six outs (50), five hits (40), three runs ahead: 90, 50 %.
        STATS_WriteField(r.words, kRatingsRole, 3);
        SetPitching(0, 1, PIT_OUTS, 6);
        gMatch.hitsAllowed[0] = 5;
        Score(3, 0);
        EXPECT_EQ(CPU_WeighRelieve().sum, 90);
        EXPECT_EQ(CPU_WeighRelieve().chance, c.other) << c.balls << c.strikes << c.outs;
        SetPitching(0, 1, PIT_OUTS, 21);
        Score(0, 0);
    }
    // A sum below 40 gives nothing.
    Count(2, 1, 2);
    STATS_WriteField(r.words, kRatingsRole, 2);
    gMatch.hitsAllowed[0] = 1;
    EXPECT_EQ(CPU_WeighRelieve().chance, 0);
}

TEST_F(Manager, TheScoreMovesOnlyTheRelieversSecondEntry) {
    // A situation every decision weighs: runners on first and third, 1-1, one out, the eighth.
    FieldPlayer *first = PutRunner(1);
    PutRunner(3);
    Count(1, 1, 1);
    gMatch.inning = 8;
    gMatch.tally[1][TALLY_HITS] = 3;
    gMatch.hitsAllowed[0] = 3;
    gMatch.halfInningRuns = 1;
    SetPitching(0, 1, PIT_OUTS, 10);
    LineupEntry &c = gMatch.lineups.entries[1][15];
    SetRating(c, kLineupSwingQuality, 7);
    SetRating(c, kLineupContact, 7);
    GameRatings &r = Ratings(0, 1);
    auto sums = [&](int role) {
        STATS_WriteField(r.words, kRatingsRole, uint32_t(role));
        return std::array{CPU_WeighSteal(first).sum,
                          CPU_WeighSacBunt().sum,
                          CPU_WeighIntentionalWalk(gMatch.onDeck).sum,
                          CPU_WeighPitchOut().sum,
                          CPU_WeighPinchHit(15).sum,
                          CPU_WeighRelieve().sum};
    };
    for (int p = 0; p < kProfiles; ++p) {
        SetTeams(TeamOfProfile(p));
        // Leads of two or more either way (outside the one-run window of the relief terms).
        Score(2, 0);
        const auto starter = sums(1), reliever = sums(2), other = sums(3);
        for (int lead : {3, 7, -2, -3, -9}) {
            Score(lead > 0 ? lead : 0, lead > 0 ? 0 : -lead);
            EXPECT_EQ(sums(1), starter) << p << " " << lead;
            EXPECT_EQ(sums(3), other) << p << " " << lead;
            auto expected = reliever;
            if (lead < 0)
                expected[5] += kRelieveRelieverRows[p].score[0] - kRelieveRelieverRows[p].score[1];
            EXPECT_EQ(sums(2), expected) << p << " " << lead;
        }
    }
}

// ---- the plan -------------------------------------------------------------------------------

TEST_F(Manager, PlanEffectsOfACode) {
    gMatch.stats.padSide[0] = 1; // a human pad bats: the code stays as the pad set it
    struct Case {
        uint8_t code, side;
        uint32_t contact, swing;
        int strikes;
        uint8_t intent, low, high;
        int spray; // -1: the guess
    } cases[] = {
        {PLAN_HITRUN, 0, 3, 5, 0, INTENT_SHORT, 1, 0, 8},
        {PLAN_HITRUN, 1, 0, 5, 0, INTENT_SHORT, 1, 0, 5}, // contact 0 keeps 3..5
        {PLAN_BUNT4, 1, 3, 5, 0, INTENT_BUNT, 1, 0, 1},
        {PLAN_BUNT5, 0, 1, 5, 0, INTENT_BUNT, 1, 0, 6},   // 7, contact 1 keeps 2..6
        {PLAN_SACBUNT, 0, 5, 0, 2, INTENT_BUNT, 1, 0, 3}, // a bunt is no weak swing
        {PLAN_SACFLY, 0, 5, 5, 0, INTENT_SHORT, 0, 1, -1},
        {PLAN_TAKEALL, 0, 5, 5, 0, INTENT_SHORT, 0, 0, -1},
        {PLAN_UP, 0, 5, 0, 2, INTENT_FULL, 0, 1, -1}, // code 1 keeps the full swing
        {PLAN_DOWN, 0, 5, 3, 2, INTENT_SHORT, 1, 0, -1},
        {PLAN_DOWN, 0, 5, 1, 1, INTENT_SHORT, 1, 0, -1},
        {PLAN_DOWN, 0, 5, 2, 1, INTENT_FULL, 1, 0, -1},
        {PLAN_NONE, 1, 5, 4, 2, INTENT_FULL, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        SetRating(Batter(), kLineupContact, c.contact);
        SetRating(Batter(), kLineupSwingQuality, c.swing);
        gMatch.batter.side = c.side;
        gMatch.batter.planCode = c.code;
        Count(0, c.strikes, 0);
        const Draws d;
        CPU_PlanAtBat();
        const BatterState &b = gMatch.batter;
        EXPECT_EQ(b.planCode, c.code);
        EXPECT_EQ(b.planSwing, c.intent);
        EXPECT_EQ(b.aimLow, c.low);
        EXPECT_EQ(b.aimHigh, c.high);
        // The guess: pull (draw 0 below 0x547a), else the middle (draw 1 below 0x3fff) or away.
        int guess;
        if (c.side == 1)
            guess = d.v[0] < 0x547a   ? (c.contact > 4 ? 1 : 2)
                    : d.v[1] < 0x3fff ? 4
                                      : (c.contact > 5 ? 7 : 6);
        else
            guess = d.v[0] < 0x547a   ? (c.contact > 4 ? 7 : 6)
                    : d.v[1] < 0x3fff ? 4
                                      : (c.contact > 5 ? 1 : 2);
        const int spray = c.spray >= 0 ? c.spray : guess;
        EXPECT_EQ(b.spray, spray);
        EXPECT_EQ(b.planColumn, c.side == 1 ? 2 - spray / 3 : spray / 3);
        const int offsetDraw = d.v[0] < 0x547a ? 1 : 2;
        const int divisor = kPlanOffsetValue - (10 - int(c.swing)) / 2; // no draw at or below 0
        EXPECT_EQ(b.planOffset, divisor > 0 ? d.v[offsetDraw] % divisor : 0);
    }
}

TEST_F(Manager, PlanWithoutABatterAndTheOffset) {
    gMatch.figBatter = nullptr;
    gMatch.batter.planCode = PLAN_HITRUN;
    gMatch.batter.planSwing = INTENT_BUNT;
    gMatch.batter.aimLow = gMatch.batter.aimHigh = 1;
    uint32_t before[6];
    GAME_GetRandState(before);
    CPU_PlanAtBat();
    EXPECT_EQ(gMatch.batter.planSwing, INTENT_FULL);
    EXPECT_EQ(gMatch.batter.aimLow, 0);
    EXPECT_EQ(gMatch.batter.aimHigh, 0);
    EXPECT_EQ(gMatch.batter.planCode, PLAN_HITRUN);
    EXPECT_EQ(DrawsTaken(before), 0);

    // A divisor at or below 0 takes no modulo and no draw.
    for (int32_t value : {0, 1, 5, -3}) {
        GAME_GetRandState(before);
        EXPECT_EQ(CPU_PlanOffset(value, 0), 0) << value;
        EXPECT_EQ(DrawsTaken(before), 0);
    }
    for (uint32_t swing = 0; swing < 8; ++swing) {
        const int32_t divisor = kPlanOffsetValue - (10 - int32_t(swing)) / 2;
        for (int k = 0; k < 20; ++k) {
            const int32_t o = CPU_PlanOffset(kPlanOffsetValue, swing);
            EXPECT_GE(o, 0);
            EXPECT_LT(o, std::max(divisor, 1));
        }
    }
}

TEST_F(Manager, PowerThreeOrLessNeverSwingsForPower) {
    // With nobody on, only the power swing gives code 1.
    Count(0, 0, 0);
    int ups[8] = {};
    for (uint32_t power = 0; power < 8; ++power) {
        SetRating(Batter(), kLineupPower, power);
        for (uint32_t seed = 0; seed < 1500; ++seed) {
            SeedGame(seed);
            CPU_PlanAtBat();
            ups[power] += gMatch.batter.planCode == PLAN_UP;
        }
    }
    for (int p = 0; p <= 3; ++p)
        EXPECT_EQ(ups[p], 0) << p;
    EXPECT_GT(ups[7], ups[6]);
    EXPECT_GT(ups[6], ups[5]);
    EXPECT_GT(ups[7], 1500 * 30 / 100); // 40 % less the bunts and draws before it
    // A big lead halves it twice.
    SetRating(Batter(), kLineupPower, 7);
    Score(0, 8);
    int leadUps = 0;
    for (uint32_t seed = 0; seed < 1500; ++seed) {
        SeedGame(seed);
        CPU_PlanAtBat();
        leadUps += gMatch.batter.planCode == PLAN_UP;
    }
    EXPECT_LT(leadUps, ups[7] / 3);
}

TEST_F(Manager, HumanSideGetsNoPlanCodeButTheGuess) {
    gMatch.stats.padSide[3] = 1;
    SetRating(Batter(), kLineupPower, 7);
    PutRunner(1);
    gMatch.batter.side = 1;
    bool sawEach[9] = {};
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedGame(seed);
        gMatch.batter.planCode = PLAN_NONE;
        CPU_PlanAtBat();
        EXPECT_EQ(gMatch.batter.planCode, PLAN_NONE);
        sawEach[gMatch.batter.spray] = true;
    }
    // Contact 0 keeps the guess within 3..5: pulled, the middle and away.
    EXPECT_TRUE(sawEach[3] && sawEach[4] && sawEach[5]);
    // A computer side with a runner on first does get codes.
    gMatch.stats.padSide[3] = PADSIDE_NONE;
    int coded = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedGame(seed);
        gMatch.batter.planCode = PLAN_NONE;
        CPU_PlanAtBat();
        coded += gMatch.batter.planCode != PLAN_NONE;
    }
    EXPECT_GT(coded, 200);
}

TEST_F(Manager, ComputerPlanOrder) {
    // A runner on first, nobody out: the sacrifice bunt is asked first (draw 0), code 6.
    PutRunner(1);
    Count(0, 0, 0);
    gMatch.inning = 9;
    SetTeams(TeamOfProfile(16));
    const int32_t bunt = CPU_Threshold(CPU_WeighSacBunt().chance);
    ASSERT_GT(bunt, 0);
    int bunts = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedGame(seed);
        const Draws d;
        CPU_PlanAtBat();
        const bool yes = d.v[0] < bunt;
        bunts += yes;
        EXPECT_EQ(gMatch.batter.planCode == PLAN_SACBUNT, yes) << seed;
        // A lone runner on first gets code 1 when nothing before it says yes.
        EXPECT_NE(gMatch.batter.planCode, PLAN_NONE);
    }
    EXPECT_GT(bunts, 0);
}

} // namespace
