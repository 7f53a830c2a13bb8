#include "game/play/bullpen.h"

#include <gtest/gtest.h>

#include "game/league/statget.h"
#include "sidesfixture.h"

namespace {

// A pitcher's game line: games, wins, losses, saves, blown saves, complete games, shutouts,
// quality starts.
struct Line {
    uint32_t g, w, l, sv, bs, cg, sho, qs;
    bool operator==(const Line &) const = default;
};

// A game driven the way the game flow drives the bullpen: outs and runs credited to the
// pitcher on the mound, the lead followed after every run, pitchers changed through the figure
// in the pitcher's slot, the decisions made at the end.
class Bullpen : public Sides {
protected:
    void SetUp() override {
        Sides::SetUp();
        gGameOptions.simulation = 1;
        gMatch.battingSideNo = 1;
        gMatch.inning = 1;
        gMatch.innings = 9;
        PITCH_InitBullpen();
    }
    static int Fielding() { return gMatch.battingSideNo ^ 1; }
    static FieldPlayer *Mound(int side) { return MATCH_Player(side, SLOT_PITCHER); }
    // n outs by the fielding side's pitcher; the third out of a half changes sides.
    static void Outs(int n, int strikeouts = 0) {
        for (int k = 0; k < n; ++k) {
            STATS_CreditPitching(FIG_StatsId(Mound(Fielding())), nullptr, PIT_OUTS);
            if (k < strikeouts)
                STATS_CreditPitching(FIG_StatsId(Mound(Fielding())), nullptr, PIT_STRIKEOUTS);
            if (++gMatch.outs == 3) {
                gMatch.outs = 0;
                gMatch.halfInningRuns = 0;
                if (gMatch.battingSideNo == 0) ++gMatch.inning;
                gMatch.battingSideNo ^= 1;
                gMatch.figPitcher = Mound(Fielding());
            }
        }
    }
    static void Innings(int n) { Outs(6 * n); }
    static void Run() {
        const int bat = gMatch.battingSideNo, field = bat ^ 1;
        ++gMatch.tally[bat][TALLY_RUNS];
        ++gMatch.halfInningRuns;
        STATS_CreditRunAllowed(field, FIG_RosterSlot(Mound(field)));
        PITCH_TrackLead(gMatch.bullpen.current[field]);
    }
    static void Bring(int side, int slot) {
        FieldPlayer *f = Mound(side);
        f->idWord = (f->idWord & ~ID_SLOTMASK) | uint32_t(slot);
        f->lineup = &gMatch.lineups.entries[side][slot];
        PITCH_NewPitcher(f);
    }
    static void End() {
        const int home = gMatch.tally[0][TALLY_RUNS], visitors = gMatch.tally[1][TALLY_RUNS];
        PITCH_EndOfGame(home > visitors ? 0 : 1);
    }
    static Line LineOf(int side, int slot) {
        auto f = [&](int stat) { return Pitching(side, slot, stat); };
        return Line{f(PIT_GAMES),      f(PIT_WINS),          f(PIT_LOSSES),   f(PIT_SAVES),
                    f(PIT_BLOWNSAVES), f(PIT_COMPLETEGAMES), f(PIT_SHUTOUTS), f(PIT_QUALITYSTARTS)};
    }
};

void PrintTo(const Line &l, std::ostream *os) {
    *os << "G" << l.g << " W" << l.w << " L" << l.l << " SV" << l.sv << " BS" << l.bs << " CG"
        << l.cg << " SHO" << l.sho << " QS" << l.qs;
}

TEST_F(Bullpen, SetUpMakesTheStartersReady) {
    EXPECT_EQ(gMatch.bullpen.starter[0], 1);
    EXPECT_EQ(gMatch.bullpen.current[1], 1);
    EXPECT_EQ(gMatch.bullpen.winCandidate[0], kNoPitcherOfRecord);
    EXPECT_EQ(gMatch.bullpen.saveCandidate, kNoPitcherOfRecord);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 1)), kReadyReadiness);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 10)), 0u);
    EXPECT_EQ(LineOf(1, 1).g, 1u);
    // A side whose pitcher's slot holds no pitcher has no starter.
    SetPosition(gMatch.lineups.entries[1][1], 6);
    PITCH_InitBullpen();
    EXPECT_EQ(gMatch.bullpen.starter[1], kNoPitcherOfRecord);
    EXPECT_EQ(gMatch.bullpen.starter[0], 1);
}

// The scorer's boxes of four scripted games.

TEST_F(Bullpen, ShutoutCompleteGameAndQualityStart) {
    Outs(3); // top 1
    Run();   // bottom 1: 1-0, the home starter in line for the win
    Run();   // 2-0
    Outs(3);
    Innings(7); // through the eighth
    Outs(3);    // top 9: the home side need not bat
    End();
    EXPECT_EQ(LineOf(0, 1), (Line{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(LineOf(1, 1), (Line{1, 0, 1, 0, 0, 1, 0, 0})); // eight innings, complete, the loss
    EXPECT_EQ(gMatch.bullpen.results[0], 1);
    EXPECT_EQ(gMatch.bullpen.results[1], 0);
    EXPECT_EQ(gMatch.bullpen.results[2], 1);
    EXPECT_EQ(gMatch.bullpen.results[3], 1);
}

TEST_F(Bullpen, EarlyHookGivesTheWinToTheBestReliever) {
    Outs(3); // top 1
    for (int k = 0; k < 5; ++k)
        Run(); // 5-0 after one: the starter in line for the win
    Outs(3);
    Innings(3);   // the starter's twelve outs, through the fourth
    Bring(0, 10); // top 5, five runs up with three innings to come after this one
    EXPECT_EQ(gMatch.bullpen.saveStatus[0], SAVE_SITUATION);
    Outs(3, 2); // top 5
    Outs(3);
    Outs(3, 2); // top 6
    Outs(3);
    Outs(3, 1); // top 7: nine outs and five strikeouts, a score of 14
    Outs(3);
    Bring(0, 11); // top 8: five up is no save situation now
    EXPECT_EQ(gMatch.bullpen.saveStatus[0], SAVE_NONE);
    Run();      // 5-1: six outs, a strikeout and a run, a score of 3
    Outs(3, 1); // top 8
    Outs(3);
    Outs(3); // top 9
    End();
    EXPECT_EQ(LineOf(0, 1), (Line{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(0, 10), (Line{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(0, 11), (Line{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(1, 1), (Line{1, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(*PITCH_ConditionOf(0, 1) & PCOND_LOSTDECISION);
    EXPECT_TRUE(*PITCH_ConditionOf(0, 11) & PCOND_LOSTDECISION); // the save candidate passed over
}

TEST_F(Bullpen, BlownSaveAndAWalkOff) {
    Outs(3);
    Outs(3);
    Run();
    Run();
    Run(); // top 2: visitors 3-0, their starter in line for the win
    Outs(3);
    Run();
    Run(); // bottom 2: 3-2
    Outs(3);
    Innings(6); // through the eighth
    Bring(0, 10);
    Outs(3);      // top 9
    Bring(1, 12); // bottom 9, a one-run lead: a save situation
    EXPECT_EQ(gMatch.bullpen.saveStatus[1], SAVE_SITUATION);
    Run(); // 3-3: blown
    EXPECT_EQ(gMatch.bullpen.saveStatus[1], SAVE_BLOWN);
    Run(); // 4-3, a walk-off
    End();
    EXPECT_EQ(LineOf(0, 10), (Line{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(1, 12), (Line{1, 0, 1, 0, 1, 0, 0, 0}));
    // Both starters left after eight innings: a quality start each.
    EXPECT_EQ(LineOf(1, 1), (Line{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(LineOf(0, 1), (Line{1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(Bullpen, APinchHitterForThePitcherLeavesHimThePitcherOfRecord) {
    Innings(8);
    Outs(3); // top 9, no score
    // Bottom 9: a position player bats in the home pitcher's slot, and the run scores.
    FieldPlayer *mound = Mound(0);
    mound->idWord = (mound->idWord & ~ID_SLOTMASK) | 7u;
    mound->lineup = &gMatch.lineups.entries[0][7];
    Run();
    EXPECT_EQ(gMatch.bullpen.winCandidate[0], 1);
    End();
    EXPECT_EQ(LineOf(0, 1), (Line{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(LineOf(1, 1), (Line{1, 0, 1, 0, 0, 1, 0, 0}));
}

// With nobody left to bring in, a position player pitches from a box entry of his own (dealt as
// he takes the mound); the winning run he gives up is his loss.
TEST_F(Bullpen, APositionPlayerOnTheMoundTakesTheLossHeGaveUp) {
    Innings(4);
    Bring(1, 10);
    Innings(4);
    Outs(3); // top 9, no score; the visitors' last pitcher was pinch-hit for
    FieldPlayer *mound = Mound(1);
    mound->idWord = (mound->idWord & ~ID_SLOTMASK) | 7u;
    mound->lineup = &gMatch.lineups.entries[1][7];
    gMatch.stats.pitcherIndex[1][7] = 6; // the entry after the six pitchers'
    ++gMatch.tally[0][TALLY_RUNS];       // bottom 9: the runner he put on scores
    STATS_CreditRunAllowed(1, 7);
    PITCH_TrackLead(7);
    End();
    EXPECT_EQ(LineOf(1, 7), (Line{0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(1, 10), (Line{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(0, 1), (Line{1, 1, 0, 0, 0, 1, 1, 1}));
}

TEST_F(Bullpen, SaveAfterAQualityStart) {
    Run(); // top 1: 1-0 visitors
    Outs(3);
    Outs(3);
    Run();
    Run();
    Run(); // 4-0
    Outs(3);
    Run(); // bottom 2: 4-1
    Outs(3);
    Innings(6);
    Outs(3); // top 9
    Bring(1, 12);
    EXPECT_EQ(gMatch.bullpen.saveStatus[1], SAVE_SITUATION);
    Outs(3, 2);
    End();
    EXPECT_EQ(LineOf(1, 1), (Line{1, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(LineOf(1, 12), (Line{1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(LineOf(0, 1), (Line{1, 0, 1, 0, 0, 1, 0, 0}));
}

TEST_F(Bullpen, SaveSituationOnEntry) {
    struct Case {
        int inning, outs, ours, theirs, onBase;
        uint8_t status;
    } cases[] = {
        {8, 0, 4, 0, 0, SAVE_NONE},      // 8 + 3 > 9, 4 > 3, 4 > 0 + 2: no save
        {8, 0, 3, 0, 0, SAVE_SITUATION}, // three runs
        {8, 0, 4, 0, 2, SAVE_SITUATION}, // the tying run on deck
        {6, 0, 8, 0, 0, SAVE_SITUATION}, // three innings to go
        {6, 1, 8, 0, 0, SAVE_NONE},      // with an out, not quite
        {5, 2, 8, 0, 0, SAVE_SITUATION},
        {9, 1, 3, 0, 0, SAVE_NONE}, // the last inning with an out: 3 up is not enough
        {9, 1, 2, 0, 0, SAVE_SITUATION},
        {9, 0, 0, 0, 0, SAVE_NONE}, // not ahead
        // Put in at the third out, for the next half: the two left on base are none of his.
        {8, 3, 4, 0, 2, SAVE_NONE},
        {8, 3, 2, 0, 2, SAVE_SITUATION},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inning * 100 + c.ours * 10 + c.onBase);
        PITCH_InitBullpen();
        gMatch.battingSideNo = 1;
        gMatch.inning = uint8_t(c.inning);
        gMatch.outs = uint8_t(c.outs);
        Score(c.ours, c.theirs);
        for (int b = 1; b <= 3; ++b)
            gMatch.runners[b] = b <= c.onBase ? PutRunner(b) : nullptr;
        Bring(0, 10);
        EXPECT_EQ(gMatch.bullpen.saveStatus[0], c.status);
        EXPECT_EQ(gMatch.bullpen.current[0], 10);
        EXPECT_EQ(gMatch.bullpen.pitcherChanged, 1);
        Bring(0, 1);
    }
}

TEST_F(Bullpen, StarterWithThirteenOrFourteenOuts) {
    for (uint32_t outs : {13u, 14u}) {
        PITCH_InitBullpen();
        gMatch.inning = 9;
        Score(3, 0);
        gMatch.bullpen.winCandidate[0] = 1;
        SetPitching(0, 1, PIT_OUTS, outs);
        SetPitching(0, 1, PIT_WINS, 0);
        *PITCH_ConditionOf(0, 10) = PCOND_AHEAD;
        SetPitching(0, 10, PIT_OUTS, 6);
        SetPitching(0, 10, PIT_WINS, 0);
        gMatch.bullpen.current[0] = 11; // the last man is someone else
        PITCH_EndOfGame(0);
        EXPECT_EQ(gMatch.bullpen.results[0], outs == 13 ? 10 : 1) << outs;
    }
}

TEST_F(Bullpen, BestRelieverByScoreTiesKeepTheEarlier) {
    // Scores: slot 10: 6 outs, 2 strikeouts, 1 run: 4; slot 11: 6 outs, 0 strikeouts: 6;
    // slot 12: 6 outs (a tie with 11, later); slot 13: no save mark, 20 outs.
    for (int slot : {10, 11, 12})
        *PITCH_ConditionOf(0, slot) = PCOND_AHEAD;
    for (int slot : {10, 11, 12, 13})
        SetPitching(0, slot, PIT_OUTS, slot == 13 ? 20 : 6);
    SetPitching(0, 10, PIT_STRIKEOUTS, 2);
    SetPitching(0, 10, PIT_RUNS, 1);
    EXPECT_EQ(PITCH_BestReliever(0), 11);
    SetPitching(0, 12, PIT_WALKS, 1);
    SetPitching(0, 12, PIT_STRIKEOUTS, 3); // 6 + 3 - 2 = 7
    EXPECT_EQ(PITCH_BestReliever(0), 12);
    // Nobody above 0: the starter.
    for (int slot : {10, 11, 12})
        SetPitching(0, slot, PIT_RUNS, 9);
    EXPECT_EQ(PITCH_BestReliever(0), 1);
}

TEST_F(Bullpen, SaveMarksWhenAPitcherLeaves) {
    struct Case {
        uint32_t marks, outs, runs;
        bool keeps;
    } cases[] = {
        {PCOND_AHEAD, 0, 0, false},
        {PCOND_AHEAD, 1, 0, true},
        {PCOND_AHEAD | PCOND_CLOSE, 2, 0, false},
        {PCOND_AHEAD | PCOND_CLOSE, 3, 5, true},
        {PCOND_AHEAD | PCOND_TYING, 8, 0, false},
        {PCOND_AHEAD | PCOND_TYING, 9, 0, true},
        {PCOND_AHEAD | PCOND_TYING, 54, 5, true}, // exactly 2.5 runs a game
        {PCOND_AHEAD | PCOND_TYING, 54, 6, false},
        {PCOND_AHEAD | PCOND_TYING, 0, 3, false}, // no out: no average worked out
        {0, 10, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outs * 100 + c.runs);
        gMatch.bullpen.saveCandidate = kNoPitcherOfRecord;
        *PITCH_ConditionOf(0, 10) = c.marks;
        SetPitching(0, 10, PIT_OUTS, c.outs);
        SetPitching(0, 10, PIT_RUNS, c.runs);
        PITCH_CheckSave(0, 10);
        EXPECT_EQ((*PITCH_ConditionOf(0, 10) & PCOND_AHEAD) != 0, c.keeps);
        EXPECT_EQ(gMatch.bullpen.saveCandidate, c.keeps ? 10 : kNoPitcherOfRecord);
    }
}

TEST_F(Bullpen, TiesAndNonesDecideNothing) {
    Score(2, 2);
    gMatch.bullpen.winCandidate[0] = 1;
    gMatch.bullpen.lossCandidate[1] = 1;
    gMatch.bullpen.saveStatus[1] = SAVE_BLOWN;
    PITCH_EndOfGame(0); // stopped at the inning limit
    EXPECT_EQ(LineOf(0, 1), (Line{1, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(LineOf(1, 1), (Line{1, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(gMatch.bullpen.results[0], kNoPitcherOfRecord);
    // Nobody in line: nothing credited, and a side out of range changes nothing.
    Score(3, 2);
    gMatch.bullpen.winCandidate[0] = kNoPitcherOfRecord;
    gMatch.bullpen.lossCandidate[1] = kNoPitcherOfRecord;
    PITCH_EndOfGame(0);
    PITCH_EndOfGame(5);
    EXPECT_EQ(LineOf(0, 1).w, 0u);
    EXPECT_EQ(LineOf(1, 1).l, 0u);
    // Slots out of range from an identity word: no pitcher of record.
    gMatch.battingSideNo = 0;
    Score(1, 0);
    PITCH_TrackLead(29);
    EXPECT_EQ(gMatch.bullpen.lossCandidate[1], kNoPitcherOfRecord);
    EXPECT_EQ(gMatch.bullpen.winCandidate[0], 1);
    EXPECT_EQ(PITCH_RatingsOf(0, 31), nullptr);
    EXPECT_EQ(PITCH_ConditionOf(1, 25), nullptr);
    EXPECT_EQ(PITCH_IsPitcher(0, 2), 0);
    PITCH_CheckSave(0, 40);
    PITCH_MakeReady(1, 30);
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 63), 0);
    // 63 resets every candidate and save mark.
    *PITCH_ConditionOf(0, 10) = PCOND_AHEAD | PCOND_LOSTDECISION | PCOND_TYING;
    PITCH_TrackLead(kNoPitcherOfRecord);
    EXPECT_EQ(gMatch.bullpen.winCandidate[0], kNoPitcherOfRecord);
    EXPECT_EQ(*PITCH_ConditionOf(0, 10), uint32_t(PCOND_LOSTDECISION));
}

TEST_F(Bullpen, WarmingUp) {
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 10), 1);
    EXPECT_EQ(PITCH_SetWarmUp(2, 0, 11), 1); // toggled on
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 12), 0); // a third is refused
    EXPECT_EQ(PITCH_SetWarmUp(1, 1, 12), 1); // the other side has its own two
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 11), 1); // one already warming may be asked again
    EXPECT_EQ(PITCH_SetWarmUp(2, 0, 11), 1); // toggled off
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 12), 1);
    EXPECT_EQ(PITCH_SetWarmUp(1, 0, 1), 0); // the pitcher on the mound
    gGameOptions.simulation = 0;
    EXPECT_EQ(PITCH_SetWarmUp(0, 0, 12), 0); // conditions off
    gGameOptions.simulation = 1;
    EXPECT_EQ(PITCH_SetWarmUp(0, 0, 12), 1);
    EXPECT_EQ(RATINGS_WarmingUp(Ratings(0, 12)), 0u);
    EXPECT_EQ(RATINGS_WarmingUp(Ratings(0, 10)), 1u);

    // The tick: side 0 fields. Its pitcher climbs to ready; 10 warms: 30 ticks to fully warm,
    // each tick beyond 7 costing strength; 13 cools.
    STATS_WriteField(Ratings(0, 1).words, kRatingsReadiness, 4);
    STATS_WriteField(Ratings(0, 13).words, kRatingsReadiness, 2);
    STATS_WriteField(Ratings(0, 10).words, kRatingsEnergy, 100);
    gMatch.figPitcher = MATCH_Player(0, SLOT_PITCHER);
    for (int tick = 0; tick < 31; ++tick)
        PITCH_BullpenTick();
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 1)), kReadyReadiness);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 13)), 0u);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 10)), kFullReadiness);
    EXPECT_EQ(RATINGS_WarmingUp(Ratings(0, 10)), 1u);
    EXPECT_EQ(RATINGS_Energy(Ratings(0, 10)), 100u - 23u); // each step from 8 up to 31 costs one
    PITCH_BullpenTick();                                   // fully warm: he stops
    EXPECT_EQ(RATINGS_WarmingUp(Ratings(0, 10)), 0u);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 10)), kFullReadiness);
    PITCH_BullpenTick(); // and cools
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 10)), kFullReadiness - 1);
    // The batting side's pitchers: the one on the mound and the warming ones are ready.
    STATS_WriteField(Ratings(1, 12).words, kRatingsReadiness, 2);
    PITCH_BullpenTick();
    EXPECT_EQ(RATINGS_Readiness(Ratings(1, 12)), kReadyReadiness);
    EXPECT_EQ(RATINGS_WarmingUp(Ratings(1, 12)), 1u);
    EXPECT_EQ(RATINGS_Readiness(Ratings(1, 1)), kReadyReadiness);
    // Practice modes leave the bullpen alone.
    gMatch.playMode = PLAYMODE_BATTING;
    STATS_WriteField(Ratings(0, 13).words, kRatingsReadiness, 5);
    PITCH_BullpenTick();
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 13)), 5u);
    PITCH_MakeReady(0, 13);
    EXPECT_EQ(RATINGS_Readiness(Ratings(0, 13)), kReadyReadiness);
}

} // namespace
