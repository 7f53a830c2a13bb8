#include "game/flow/simgame.h"

#include <gtest/gtest.h>

#include "game/flow/flowsupport.h"
#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/league/gameservices.h"
#include "game/league/options.h"
#include "game/league/seasonday.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyinput.h"
#include "platform/joystick.h"

namespace {

// Rating fields of a lineup entry by their bits.
constexpr StatField kBats{1, 10, 2}, kPosition{1, 13, 4}, kThrows{1, 20, 1}, kSwing{1, 27, 3};
constexpr StatField kContact{2, 0, 3}, kPower{2, 3, 3}, kArm{2, 7, 3}, kControl{2, 10, 3};
constexpr StatField kFielding{2, 13, 3}, kSpeed{2, 16, 3}, kEye{2, 19, 3};

constexpr int kRelief = 10; // roster slots 10 and 11 are relievers

// Two hand-made sides of twelve: roster slot p plays position p (slot 1 the pitcher, slot 9 the
// designated hitter), every rating 4; the pitcher bats ninth. No league behind them.
class SimGame : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallLeagueServices();
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4; // nine innings
        gGameOptions.dhThisGame = 0;
        MatchLineupArea &l = gMatch.lineups;
        static const uint8_t kOrder[10] = {7, 3, 6, 2, 5, 8, 0, 4, 1, 9};
        for (int side = 0; side < 2; ++side) {
            l.lineupCount[side] = 12;
            for (int slot = 0; slot < 12; ++slot) {
                LineupEntry &e = l.entries[side][slot];
                e = LineupEntry{};
                const int position = slot >= kRelief ? 1 : slot;
                STATS_WriteField(e.words, kPosition, uint32_t(position));
                for (StatField f :
                     {kSwing, kContact, kPower, kArm, kControl, kFielding, kSpeed, kEye})
                    STATS_WriteField(e.words, f, 4);
                l.playerIds[side][slot] = int16_t(100 * side + slot);
            }
            for (int index = 0; index < 3; ++index) {
                GameRatings &r = l.ratings[side][index];
                r = GameRatings{};
                STATS_WriteField(r.words, kRatingsEnergy, 200);
                for (StatField f : kRatingsPitch)
                    STATS_WriteField(r.words, f, 3);
            }
            for (int p = 0; p < 10; ++p) {
                l.positionSlots[side][p] = uint8_t(p);
                l.battingOrder[side][p] = kOrder[p];
            }
        }
        ClearBoxes();
        GAME_BindFieldPlayers();
        seedrandom(45);
    }
    // Empty box records; the pitchers' slots 1, 10 and 11 hold records 0, 1 and 2.
    static void ClearBoxes() {
        STATS_ClearBoxes();
        for (int side = 0; side < 2; ++side) {
            gMatch.stats.pitcherIndex[side][1] = 0;
            gMatch.stats.pitcherIndex[side][kRelief] = 1;
            gMatch.stats.pitcherIndex[side][kRelief + 1] = 2;
        }
    }
    void TearDown() override {
        for (auto &k : keydowntable)
            k.store(0);
        LEAGUE_SetGameServices({});
        plat::usescriptedjoysticks(false);
        JOY_Reset();
    }
    static LineupEntry &Entry(int side, int slot) { return gMatch.lineups.entries[side][slot]; }
    static const BattingStatRecord &Box(int side, int slot) {
        return gMatch.stats.batters[side][slot].rec[0];
    }
    static uint32_t Bat(int side, int slot, int stat) {
        return STATS_BattingField(Box(side, slot), stat);
    }
    static uint32_t Pit(int side, int slot, int stat) {
        const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
        return STATS_PitchingField(gMatch.stats.pitchers[side][index].rec[0], stat);
    }
    static uint32_t SideBat(int side, int stat) {
        uint32_t sum = 0;
        for (int slot = 0; slot < kBoxSlots; ++slot)
            sum += Bat(side, slot, stat);
        return sum;
    }
    // The visitors bat in the first inning: a plate appearance's start as the game makes it.
    static FieldPlayer *StartBatter() {
        FieldPlayer *batter = SIM_NextBatter(1, 0);
        gMatch.runners[0] = batter;
        gSim.earned[0] = 1;
        STATS_CreditBatting(FIG_StatsId(batter), nullptr, BAT_ATBATS, 0);
        return batter;
    }
    static void StartHalf() {
        SEASON_ResetGameScore();
        gSim = SimState{};
        for (int side = 0; side < 2; ++side)
            gSim.starter[side] = gSim.pitcher[side] = gSim.pitcherOfRecord[side] = 1;
        gMatch.battingSideNo = 1;
        FLOW_SetSides();
    }
};

TEST_F(SimGame, TheRollDecidesByTheThousandAndTheRatingsTestByControlAndEye) {
    FieldPlayer *batter = &gMatch.players[kSideSlots + 3], *pitcher = &gMatch.players[1];
    struct Case {
        int32_t roll, control, eye;
        SimOutcome want;
    } cases[] = {
        {-80, 4, 4, SimOutcome::Strikeout},
        {175, 4, 4, SimOutcome::Strikeout},
        {176, 4, 4, SimOutcome::FieldOutB},
        {185, 4, 4, SimOutcome::FieldOutB},
        {186, 4, 4, SimOutcome::FieldOutA},
        {202, 4, 4, SimOutcome::FieldOutA},
        {203, 4, 4, SimOutcome::Walk},
        {220, 4, 4, SimOutcome::Walk},
        {221, 4, 4, SimOutcome::HitByPitch},
        {230, 4, 4, SimOutcome::HitByPitch},
        {401, 0, 4, SimOutcome::BallInPlay},
        {1200, 0, 0, SimOutcome::BallInPlay},
        // The ratings test's lines that draw nothing: control 0 hits him, 1 and 2 by the eye.
        {231, 0, 7, SimOutcome::HitByPitch},
        {400, 0, 0, SimOutcome::HitByPitch},
        {300, 1, 1, SimOutcome::Strikeout},
        {300, 2, 2, SimOutcome::Walk},
        {300, 1, 7, SimOutcome::Walk},
    };
    for (const Case &c : cases) {
        STATS_WriteField(pitcher->lineup->words, kControl, uint32_t(c.control));
        STATS_WriteField(batter->lineup->words, kEye, uint32_t(c.eye));
        EXPECT_EQ(SIM_RollOutcome(c.roll, batter, pitcher), c.want)
            << "roll " << c.roll << " control " << c.control << " eye " << c.eye;
    }
}

TEST_F(SimGame, RatingsReadTheEntryAndThePitchersInGameRecord) {
    const FieldPlayer *batter = &gMatch.players[kSideSlots + 3], *pitcher = &gMatch.players[1];
    // 4 x power + 2 x swing + 2 x contact + eye, all 4.
    EXPECT_EQ(SIM_BatterRating(batter), 16 + 8 + 8 + 4);
    // 4 x arm + 8 x control - 32 + the fielding's top two bits (4 -> 2), then 2 x the plain
    // pitch and the other seven pitches, all 3.
    EXPECT_EQ(SIM_PitcherRating(pitcher), 16 + 32 - 32 + 2 + 6 + 7 * 3);
    // Without his in-game record only the entry counts, and never below 0.
    gMatch.stats.pitcherIndex[0][1] = kNoPitcherIndex;
    EXPECT_EQ(SIM_PitcherRating(pitcher), 16 + 32 - 32 + 2);
    STATS_WriteField(Entry(0, 1).words, kControl, 0);
    EXPECT_EQ(SIM_PitcherRating(pitcher), 0);
}

TEST_F(SimGame, AWalkTakesTheAtBatBackAndAStrikeoutKeepsItWithAnOut) {
    StartHalf();
    FieldPlayer *first = StartBatter();
    const int firstSlot = FIG_RosterSlot(first);
    SIM_Walk(first);
    EXPECT_EQ(Bat(1, firstSlot, BAT_ATBATS), 0u);
    EXPECT_EQ(Bat(1, firstSlot, BAT_WALKS), 1u);
    EXPECT_EQ(gMatch.runners[1], first);
    EXPECT_EQ(Pit(0, 1, PIT_WALKS), 1u);
    gMatch.orderPos[1] = 1;
    FieldPlayer *second = StartBatter();
    SIM_Strikeout(second);
    EXPECT_EQ(Bat(1, FIG_RosterSlot(second), BAT_ATBATS), 1u);
    EXPECT_EQ(Bat(1, FIG_RosterSlot(second), BAT_STRIKEOUTS), 1u);
    EXPECT_EQ(gMatch.outs, 1);
    EXPECT_EQ(Pit(0, 1, PIT_OUTS), 1u);
    EXPECT_EQ(gMatch.runners[0], nullptr);
    EXPECT_EQ(gMatch.runners[1], first);
}

TEST_F(SimGame, ForcedRunsAreChargedAndRunnersWhoReachedOnAnErrorAreNot) {
    StartHalf();
    FieldPlayer *r[3];
    for (int base = 1; base <= 3; ++base) {
        r[base - 1] = &gMatch.players[kSideSlots + base + 3];
        gMatch.runners[base] = r[base - 1];
        gSim.earned[base] = 1;
    }
    gSim.earned[3] = 0; // he reached on an error
    gMatch.orderPos[1] = 0;
    FieldPlayer *batter = StartBatter();
    SIM_Walk(batter); // bases loaded: the runner from third is forced home
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 1);
    EXPECT_EQ(gMatch.lineScore[1][0], 1);
    EXPECT_EQ(Bat(1, FIG_RosterSlot(batter), BAT_RBI), 1u);
    EXPECT_EQ(Bat(1, FIG_RosterSlot(r[2]), BAT_RUNS), 1u);
    EXPECT_EQ(Pit(0, 1, PIT_RUNS), 0u);
    EXPECT_EQ(gSim.unearnedRuns[1], 1);
    EXPECT_EQ(gMatch.runners[3], r[1]);
    EXPECT_EQ(gMatch.runners[1], batter);
    // A home run: four runs, every runner earned now.
    gMatch.orderPos[1] = 1;
    FieldPlayer *slugger = StartBatter();
    SIM_HomeRun(slugger);
    EXPECT_EQ(gMatch.tally[1][TALLY_RUNS], 5);
    EXPECT_EQ(gMatch.tally[1][TALLY_HITS], 1);
    EXPECT_EQ(gMatch.tally[1][TALLY_HOMERUNS], 1);
    EXPECT_EQ(Bat(1, FIG_RosterSlot(slugger), BAT_RBI), 4u);
    EXPECT_EQ(Pit(0, 1, PIT_RUNS), 4u);
    EXPECT_EQ(Pit(0, 1, PIT_HOMERUNS), 1u);
    // Its chart cell is credited: the chart's nine cells hold one hit.
    uint32_t chart = 0;
    for (int cell = BAT_CHART; cell < BAT_CHART + 9; ++cell)
        chart += Bat(1, FIG_RosterSlot(slugger), cell);
    EXPECT_EQ(chart, 1u);
    for (int slot = 1; slot < kRunnerSlots; ++slot)
        EXPECT_EQ(gMatch.runners[slot], nullptr);
}

// A fielded ball's play from a given state, played with many seeds: the visitors bat with the
// runners on the bases of the mask (bit b - 1 for base b) and outs out; runner b is the figure
// of roster slot b + 3.
struct PlayFrom {
    int bases, outs;
};
FieldPlayer *Visitor(int slot) {
    return &gMatch.players[kSideSlots + slot];
}

class SimPlays : public SimGame {
protected:
    FieldPlayer *SetUpPlay(const PlayFrom &from, uint32_t seed) {
        StartHalf();
        ClearBoxes();
        gMatch.outs = uint8_t(from.outs);
        for (int base = 1; base <= 3; ++base) {
            gMatch.runners[base] = from.bases & (1 << (base - 1)) ? Visitor(base + 3) : nullptr;
            gSim.earned[base] = 1;
        }
        seedrandom(seed);
        gMatch.orderPos[1] = 0; // slot 7, nobody on base
        return StartBatter();
    }
    static bool Clean() { return gMatch.tally[0][TALLY_ERRORS] == 0; }
    static int Runs() { return gMatch.tally[1][TALLY_RUNS]; }
};

// The double play: the batter's ball fielded, then the relay that puts out the runner on the
// highest base, two outs in all; none is sought once the inning is over. Any runner on base
// makes a ball of the double play's draw one.
TEST_F(SimPlays, ADoublePlayPutsOutTheBatterAndTheLeadRunner) {
    const PlayFrom cases[] = {{1, 0}, {1, 1}, {2, 0}, {4, 1}, {3, 0},
                              {5, 0}, {6, 1}, {7, 0}, {7, 2}};
    for (const PlayFrom &c : cases) {
        int clean = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            FieldPlayer *batter = SetUpPlay(c, seed);
            SIM_DoublePlay(batter);
            SCOPED_TRACE("bases " + std::to_string(c.bases) + ", " + std::to_string(c.outs) +
                         " out, seed " + std::to_string(seed));
            if (!Clean()) continue;
            ++clean;
            // The batter is out; the runner from third may score on the catch (a sacrifice
            // fly); then the relay, while the inning goes on and a runner is left.
            const int scored = Runs();
            EXPECT_LE(scored, c.bases & 4 && c.outs < 2 ? 1 : 0);
            int left = scored ? c.bases & ~4 : c.bases, outs = c.outs + 1;
            const bool relay = outs < 3 && left;
            if (relay) {
                left &= ~(left & 4 ? 4 : left & 2 ? 2 : 1);
                ++outs;
            }
            EXPECT_EQ(gMatch.outs, outs);
            for (int base = 1; base <= 3; ++base)
                EXPECT_EQ(gMatch.runners[base],
                          left & (1 << (base - 1)) ? Visitor(base + 3) : nullptr)
                    << "base " << base;
            EXPECT_EQ(SideBat(0, BAT_PUTOUTS), uint32_t(outs - c.outs));
            EXPECT_EQ(SideBat(0, BAT_ASSISTS), relay ? 1u : 0u);
        }
        EXPECT_GT(clean, 30) << "bases " << c.bases;
    }
    // Through the ball in play: with only a runner on third some balls make two outs.
    bool two = false;
    for (uint32_t seed = 1; seed <= 400 && !two; ++seed) {
        SIM_BallInPlay(SetUpPlay({4, 0}, seed));
        two = gMatch.outs == 2;
    }
    EXPECT_TRUE(two);
}

// A caught fly with a runner on third is now and then a sacrifice fly, which brings him home
// (a sacrifice without the run would take an at-bat back for nothing); never on the third out.
// A ground out with a runner on first and fewer than two out after it is now and then a
// sacrifice bunt, which moves the runners up.
TEST_F(SimPlays, SacrificesMoveTheirRunners) {
    struct Case {
        const char *what;
        int32_t (*play)(FieldPlayer *);
        int stat;
        PlayFrom from;
        bool sometimes; // whether the sacrifice can happen from there
    } cases[] = {
        {"fly, none out", SIM_FieldOutA, BAT_SACFLIES, {4, 0}, true},
        {"fly, two out", SIM_FieldOutA, BAT_SACFLIES, {5, 2}, false},
        {"ground ball, none out", SIM_FieldOutB, BAT_SACBUNTS, {3, 0}, true},
        {"ground ball, one out", SIM_FieldOutB, BAT_SACBUNTS, {3, 1}, false},
    };
    for (const Case &c : cases) {
        int sacrifices = 0;
        for (uint32_t seed = 1; seed <= 80; ++seed) {
            FieldPlayer *batter = SetUpPlay(c.from, seed);
            const int slot = FIG_RosterSlot(batter);
            if (!c.play(batter) || !Clean()) continue;
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            EXPECT_EQ(gMatch.outs, c.from.outs + 1);
            const bool sacrifice = Bat(1, slot, c.stat) == 1;
            sacrifices += sacrifice;
            EXPECT_EQ(Bat(1, slot, BAT_ATBATS), sacrifice ? 0u : 1u);
            if (c.stat == BAT_SACFLIES) {
                EXPECT_EQ(Runs(), sacrifice ? 1 : 0);
                EXPECT_EQ(Bat(1, slot, BAT_RBI), sacrifice ? 1u : 0u);
                EXPECT_EQ(gMatch.runners[3], sacrifice ? nullptr : Visitor(6));
            } else {
                // From first and second: both move up a base.
                EXPECT_EQ(gMatch.runners[1], sacrifice ? nullptr : Visitor(4));
                EXPECT_EQ(gMatch.runners[2], sacrifice ? Visitor(4) : Visitor(5));
                EXPECT_EQ(gMatch.runners[3], sacrifice ? Visitor(5) : nullptr);
            }
        }
        if (c.sometimes)
            EXPECT_GT(sacrifices, 5) << c.what;
        else
            EXPECT_EQ(sacrifices, 0) << c.what;
    }
}

TEST_F(SimGame, TheDesignatedHitterBatsInThePitchersPlace) {
    for (uint8_t dh : {0, 1}) {
        gGameOptions.dhThisGame = dh;
        ClearBoxes();
        SIM_PlayGame();
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED);
        for (int side = 0; side < 2; ++side) {
            const uint32_t pitcherPa = Bat(side, 1, BAT_ATBATS) + Bat(side, 1, BAT_WALKS) +
                                       Bat(side, 1, BAT_HITBYPITCH) + Bat(side, 1, BAT_SACBUNTS) +
                                       Bat(side, 1, BAT_SACFLIES);
            const uint32_t hitterPa = Bat(side, 9, BAT_ATBATS) + Bat(side, 9, BAT_WALKS) +
                                      Bat(side, 9, BAT_HITBYPITCH) + Bat(side, 9, BAT_SACBUNTS) +
                                      Bat(side, 9, BAT_SACFLIES);
            EXPECT_EQ(pitcherPa == 0, dh == 1) << "side " << side;
            EXPECT_EQ(hitterPa == 0, dh == 0) << "side " << side;
            EXPECT_EQ(Bat(side, 9, BAT_GAMES), dh) << "side " << side;
        }
    }
}

TEST_F(SimGame, AHomeSideAheadInTheLastInningDoesNotBat) {
    StartHalf();
    gMatch.inning = 9;
    gMatch.battingSideNo = 0;
    gMatch.tally[0][TALLY_RUNS] = 3;
    gMatch.tally[1][TALLY_RUNS] = 2;
    SIM_PlayHalfInning();
    EXPECT_EQ(Pit(1, 1, PIT_BATTERSFACED), 0u);
    // Behind, it bats until it leads or makes three outs.
    gMatch.tally[0][TALLY_RUNS] = 0;
    SIM_PlayHalfInning();
    EXPECT_GT(Pit(1, 1, PIT_BATTERSFACED), 0u);
    EXPECT_TRUE(gMatch.outs == 3 || gMatch.tally[0][TALLY_RUNS] > 2);
}

TEST_F(SimGame, TiesGoOnUntilTheInningLimitAndALimitedTieDecidesNothing) {
    bool sawExtra = false, sawLimitedTie = false;
    for (uint32_t seed = 1; seed < 400 && !(sawExtra && sawLimitedTie); ++seed) {
        seedrandom(seed);
        ClearBoxes();
        gMatch.inningLimit = sawExtra ? 9 : kNoInningLimit;
        SIM_PlayGame();
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED);
        const int home = gMatch.tally[0][TALLY_RUNS], visitors = gMatch.tally[1][TALLY_RUNS];
        uint32_t wins = 0, losses = 0;
        for (int side = 0; side < 2; ++side)
            for (int slot : {1, kRelief, kRelief + 1}) {
                wins += Pit(side, slot, PIT_WINS);
                losses += Pit(side, slot, PIT_LOSSES);
            }
        if (gMatch.inningLimit == kNoInningLimit) {
            ASSERT_NE(home, visitors) << "seed " << seed;
            if (gMatch.inning > 9) sawExtra = true;
        } else if (home == visitors) {
            EXPECT_EQ(gMatch.inning, 9);
            EXPECT_EQ(wins + losses, 0u);
            sawLimitedTie = true;
            continue;
        }
        EXPECT_EQ(wins, 1u);
        EXPECT_EQ(losses, 1u);
    }
    EXPECT_TRUE(sawExtra);
    EXPECT_TRUE(sawLimitedTie);
}

TEST_F(SimGame, TheFinisherOfAWinSavesItOnlyInASaveSituation) {
    struct Case {
        const char *what;
        int situation;
        uint32_t outs; // the finisher's own outs
        bool finisherIsRecord;
        uint32_t saves;
    } cases[] = {
        {"situation 0", 0, 3, false, 1},
        {"situation 2 with nine outs", 2, 9, false, 1},
        {"situation 2 with eight outs: he kept the lead, nothing more", 2, 8, false, 0},
        {"no save situation", -1, 3, false, 0},
        {"the pitcher of record finished", 0, 27, true, 0},
    };
    for (const Case &c : cases) {
        ClearBoxes();
        gSim = SimState{};
        gMatch.tally[0][TALLY_RUNS] = 4; // the home side wins 4-3
        gMatch.tally[1][TALLY_RUNS] = 3;
        for (int side = 0; side < 2; ++side) {
            gSim.starter[side] = 1;
            gSim.pitcherOfRecord[side] = 1;
            gSim.pitcher[side] = 1;
        }
        gSim.pitcher[0] = c.finisherIsRecord ? 1 : kRelief;
        gSim.saveSituation[0] = c.situation;
        STATS_SetPitchingField(gMatch.stats.pitchers[0][c.finisherIsRecord ? 0 : 1].rec[0],
                               PIT_OUTS, c.outs);
        SIM_CreditDecisions();
        EXPECT_EQ(Pit(0, 1, PIT_WINS), 1u) << c.what;
        EXPECT_EQ(Pit(1, 1, PIT_LOSSES), 1u) << c.what;
        EXPECT_EQ(Pit(0, kRelief, PIT_SAVES), c.finisherIsRecord ? 0u : c.saves) << c.what;
        EXPECT_EQ(Pit(0, kRelief, PIT_BLOWNSAVES) + Pit(0, 1, PIT_BLOWNSAVES), 0u) << c.what;
        EXPECT_EQ(Pit(0, 1, PIT_COMPLETEGAMES), c.finisherIsRecord ? 1u : 0u) << c.what;
        EXPECT_EQ(Pit(1, 1, PIT_COMPLETEGAMES), 1u) << c.what;
    }
}

TEST_F(SimGame, APitchersEnergyStopsAtZeroAndASlotWithoutARecordIsSkipped) {
    StartHalf();
    GameRatings &home = gMatch.lineups.ratings[0][0];
    STATS_WriteField(home.words, kRatingsEnergy, 3);
    gSim.energyCost[0] = 6;
    SIM_PlateAppearance();
    EXPECT_EQ(RATINGS_Energy(home), 0u);
    EXPECT_EQ(Pit(0, 1, PIT_BATTERSFACED), 1u);
    // A pitcher whose slot has no in-game record (the map's 0xFF) and one past the roster
    // (slot 31 of an empty position) pitch on without one.
    const uint32_t otherEnergy = RATINGS_Energy(gMatch.lineups.ratings[0][1]);
    gMatch.stats.pitcherIndex[0][1] = kNoPitcherIndex;
    for (int i = 0; i < 3 && gMatch.outs < 3; ++i)
        SIM_PlateAppearance();
    gMatch.players[1].idWord |= ID_SLOTMASK;
    gMatch.players[1].lineup = nullptr;
    for (int i = 0; i < 3 && gMatch.outs < 3; ++i)
        SIM_PlateAppearance();
    EXPECT_EQ(RATINGS_Energy(gMatch.lineups.ratings[0][1]), otherEnergy);
}

TEST_F(SimGame, AButtonBetweenInningsAbandonsTheGameAndKeepsWhatWasCredited) {
    keydowntable[28].store(1); // Enter: button 0x10 of the keyboard in a game
    SIM_PlayGame();
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(gMatch.inning, 1);
    EXPECT_GT(Pit(0, 1, PIT_BATTERSFACED), 0u);
    EXPECT_EQ(Pit(0, 1, PIT_WINS) + Pit(1, 1, PIT_WINS), 0u);
}

} // namespace
