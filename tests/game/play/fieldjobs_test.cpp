// The computer fielders' jobs and positions, and the defence's times for the runners.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <vector>

#include "fieldfixture.h"

namespace {

class Jobs : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpField();
        gMatch.runners[0] = gMatch.figBatter;
        gMatch.figBatter->idWord |= ID_ACTIVE;
        gMatch.batter.hitKind = 3;
    }
    void TearDown() override { StopPlayFixture(); }

    static std::vector<int32_t> Served(int n) {
        int32_t values[kJobRequests], order[kJobRequests];
        FIELD_JobRequests(values, order);
        return std::vector<int32_t>(order, order + n);
    }
    // The batter-runner on his way to first, well off home.
    static void BatterRunning() {
        FieldPlayer *b = gMatch.figBatter;
        Stand(*b, FieldPoint{-10, 0, 300});
        b->moveMode = 1;
    }
};

TEST_F(Jobs, RequestOrdersThroughTheSort) {
    BatterRunning();
    // Bases empty: chase, cover first, back up the chaser, right fielder behind first, then
    // the quiet covers of home, second and third.
    EXPECT_EQ(Served(7), (std::vector<int32_t>{0, 3, 1, 7, 2, 4, 5}));
    // Bases loaded: the four covers at 80, third base first; the back-ups at 30.
    PutOnBase(1, 1);
    PutOnBase(2, 2);
    PutOnBase(3, 3);
    EXPECT_EQ(Served(10), (std::vector<int32_t>{0, 5, 2, 3, 4, 1, 6, 7, 8, 9}));
    // A runner on second only.
    SetUp();
    BatterRunning();
    PutOnBase(2, 2);
    EXPECT_EQ(Served(9), (std::vector<int32_t>{0, 5, 3, 4, 1, 7, 9, 2, 8}));
}

// The back-ups are asked for where a runner is off his base, the runner of a base being the first
// runner slot's with it as his base: of two with second as their base, only the first one's place
// counts.
TEST_F(Jobs, TheRunnerOfABaseIsTheFirstSlotsWithIt) {
    for (const bool firstOff : {false, true}) {
        SetUp();
        gMatch.batter.hitKind = 0; // the batter not a runner yet
        FieldPlayer &first = PutOnBase(2, 2);
        FieldPlayer &other = PutOnBase(3, 3);
        other.curBase = 2;
        (firstOff ? first : other).posX += 300;
        int32_t values[kJobRequests], order[kJobRequests];
        FIELD_JobRequests(values, order);
        for (int k = 0; k < kJobRequests; ++k) {
            if (order[k] == JOB_BACKUP_HOME + 3) {
                EXPECT_EQ(values[k], firstOff ? 30 : 0) << firstOff;
            }
        }
    }
}

TEST_F(Jobs, NoChaseOnceTheBallIsHeldAndNoCoverWithoutRunners) {
    BatterRunning();
    int32_t values[kJobRequests], order[kJobRequests];
    gMatch.phaseNumber = 24;
    EXPECT_EQ(FIELD_JobRequests(values, order), 0);
    for (int k = 0; k < kJobRequests; ++k) {
        if (order[k] == JOB_CHASE || order[k] == JOB_BACKUP) {
            EXPECT_EQ(values[k], 0);
        }
    }
    gMatch.play.homeRunTrot = 1;
    gMatch.phaseNumber = 17;
    EXPECT_EQ(FIELD_JobRequests(values, order), 1);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], 55);
    EXPECT_EQ(values[2], 0);
}

TEST_F(Jobs, ThePitcherCoversFirstWhenTheFirstBasemanIsFarBehind) {
    const FieldPoint &bag = FIELD_BasePoint(1);
    struct Case {
        int32_t behind;
        FieldPoint ball;
        uint8_t notLanded;
        int16_t landingDist;
        bool covers;
    };
    const Case cases[] = {
        {61, {0, 0, 600}, 0, 0, true},
        {60, {0, 0, 600}, 0, 0, false},
        {61, {-600, 0, 600}, 0, 0, false},   // on the third-base side of the line (x + z = 0)
        {61, {0, 60, 600}, 1, 2240, false},  // a deep ball still up
        {61, {0, 60, 600}, 1, 2239, true},
    };
    for (const Case &c : cases) {
        SetUp();
        StandAtTicks(*gMatch.figPitcher, bag, 40);
        StandAtTicks(*gMatch.fig1B, bag, 40 + c.behind);
        PlaceBall(c.ball, FixPoint{}, 1, c.notLanded);
        gMatch.ball.landingDist = c.landingDist;
        int32_t values[kJobRequests] = {}, order[kJobRequests], jobs[9];
        for (int k = 0; k < kJobRequests; ++k)
            order[k] = k;
        FieldPoint chase{}, backup{};
        FIELD_AllocateJobs(values, order, jobs, &chase, &backup, 0);
        EXPECT_EQ(jobs[SLOT_PITCHER] == JOB_BACKUP_FIRST, c.covers) << c.behind;
    }
}

TEST_F(Jobs, CoverClaimsAndTheirTies) {
    // First base: the pitcher's 12 points against the second baseman's -4.
    const FieldPoint &bag = FIELD_BasePoint(1);
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        StandAtTicks(Fielder(slot), bag, 400);
    for (int32_t nearer : {15, 16}) {
        StandAtTicks(*gMatch.figPitcher, bag, 60);
        StandAtTicks(*gMatch.fig2B, bag, 60 - nearer);
        int32_t slots[9], ticks[9];
        FIELD_CoverCandidates(1, slots, ticks);
        EXPECT_EQ(slots[0], SLOT_PITCHER) << nearer;
        EXPECT_EQ(slots[1], SLOT_SECOND) << nearer;
        EXPECT_EQ(ticks[0], 60);
        EXPECT_EQ(ticks[1], 60 - nearer);
    }
    // The cover already there keeps 6 points more; a pad fielder gives up 30.
    StandAtTicks(*gMatch.fig2B, bag, 49);
    gMatch.covers[1] = gMatch.fig2B;
    int32_t slots[9], ticks[9];
    FIELD_CoverCandidates(1, slots, ticks);
    EXPECT_EQ(slots[0], SLOT_SECOND); // -4 - 49 + 6 = -47 against 12 - 60 = -48
    gMatch.pads[0].controlKind = 0;
    gMatch.fig2B->pad = &gMatch.pads[0];
    FIELD_CoverCandidates(1, slots, ticks);
    EXPECT_EQ(slots[0], SLOT_PITCHER);
}

// A fielding pass's covers go by each fielder's own run speed (in a pass that takes the candidate
// list, the one asked there): with a runner on first, the quicker of the second baseman and the
// shortstop, as far as each other from second, covers it.
TEST_F(Jobs, TheQuickerOfTwoEquallyFarCoversSecond) {
    for (const bool shortstopQuicker : {true, false}) {
        SetUp();
        PutOnBase(1, 1);
        for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
            StandAtTicks(Fielder(slot), FIELD_BasePoint(2), 400);
        const FieldPoint &bag = FIELD_BasePoint(2);
        Stand(*gMatch.fig2B, FieldPoint{bag.x + 700, 0, bag.z});
        Stand(*gMatch.figSS, FieldPoint{bag.x, 0, bag.z + 700});
        SetRating(*gMatch.figSS, kLineupSpeed, shortstopQuicker ? 7 : 0);
        SetRating(*gMatch.fig2B, kLineupSpeed, shortstopQuicker ? 0 : 7);
        gMatch.phaseNumber = 24;
        gMatch.ballHolder = gMatch.figRF;
        FIELD_InvalidateCandidates();
        int32_t values[kJobRequests], order[kJobRequests], jobs[9];
        FieldPoint chase{}, backup{};
        FIELD_JobRequests(values, order);
        FIELD_AllocateJobs(values, order, jobs, &chase, &backup, 0);
        EXPECT_EQ(jobs[shortstopQuicker ? SLOT_SHORT : SLOT_SECOND], JOB_COVER_HOME + 2)
            << shortstopQuicker;
    }
}

TEST_F(Jobs, EquallyQuickChasersInTheSortsOrder) {
    // The shortstop and the third baseman as near as each other to a resting ball, the others
    // far: the sort leaves the shortstop first.
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        Stand(Fielder(slot), FieldPoint{3000, 0, -3000});
    Stand(*gMatch.figSS, FieldPoint{-2000, 0, 800});
    Stand(*gMatch.fig3B, FieldPoint{-1800, 0, 1000});
    PlaceBall(FieldPoint{-1900, 0, 900}, FixPoint{}, 0, 0);
    FIELD_RankChasers();
    EXPECT_EQ(gMatch.chasers[0], gMatch.figSS);
    EXPECT_EQ(gMatch.chasers[1], gMatch.fig3B);
    EXPECT_EQ(gMatch.chaserTicks[0], gMatch.chaserTicks[1]);
}

TEST_F(Jobs, TheCandidateListIsKeptUntilStaleAndANewGameStartsWithoutIt) {
    // A ball resting at the point, its predicted path with it.
    auto rest = [](const FieldPoint &at) {
        PlaceBall(at, FixPoint{}, 0, 0);
        for (FixPoint &e : gMatch.ball.pathTable)
            e = FixPoint{at.x << 16, 0, at.z << 16};
        gMatch.ball.flightTicks = 0;
        gMatch.ball.pathBase = 0;
    };
    auto first = [] {
        int32_t slots[9];
        FIELD_CandidateList(slots, nullptr, nullptr);
        return slots[0];
    };
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        Stand(Fielder(slot), FieldPoint{3000, 0, -3000});
    const FieldPoint shortstop{-2000, 0, 800}, right{1900, 0, 1900};
    Stand(*gMatch.figSS, shortstop);
    Stand(*gMatch.figRF, right);
    rest(shortstop);
    EXPECT_EQ(first(), SLOT_SHORT);
    // The ball moves on: the list stays as it was until a fielding pass marks it stale...
    rest(right);
    EXPECT_EQ(first(), SLOT_SHORT);
    gMatch.phaseNumber = 17;
    gMatch.jobChaser = nullptr;
    FIELD_DefenceTicksToBase(2, 1);
    EXPECT_EQ(gMatch.jobChaser, gMatch.figSS);
    EXPECT_EQ(FIELD_DefenceCase(), 1);
    // ...but the next game's set-up forgets it, and the last estimate with it.
    FIELD_ResetJobs();
    EXPECT_EQ(FIELD_DefenceCase(), 0);
    gMatch.jobChaser = nullptr;
    FIELD_DefenceTicksToBase(2, 1);
    EXPECT_EQ(gMatch.jobChaser, gMatch.figRF);
    EXPECT_EQ(first(), SLOT_RIGHT);
}

TEST_F(Jobs, SpotsByMode) {
    // Everyone 100 units off his spot; runner on first only (mode 1 and 3) or none (2).
    auto offSpots = []() {
        for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
            const FieldPoint &s = gMatch.landmarks[slot];
            Stand(Fielder(slot), FieldPoint{s.x + 100, 0, s.z});
        }
    };
    auto goesTo = [](int slot, const FieldPoint &p, int job) {
        const FieldPlayer &f = Fielder(slot);
        EXPECT_EQ(f.moving, 1) << slot;
        EXPECT_EQ(f.targetX, p.x) << slot;
        EXPECT_EQ(f.targetZ, p.z) << slot;
        EXPECT_EQ(f.moveMode, job) << slot;
    };
    offSpots();
    PutOnBase(1, 1);
    FIELD_AssignFielders(1);
    goesTo(SLOT_FIRST, FIELD_BasePoint(1), 9);
    for (int slot : {SLOT_SECOND, SLOT_THIRD, SLOT_LEFT, SLOT_CATCHER})
        goesTo(slot, gMatch.landmarks[slot], 7);

    offSpots();
    FIELD_AssignFielders(3);
    goesTo(SLOT_FIRST, FIELD_BasePoint(1), 1);
    goesTo(SLOT_SECOND, FIELD_BasePoint(2), 2); // a play can come at second
    goesTo(SLOT_THIRD, gMatch.landmarks[SLOT_THIRD], 7);
    goesTo(SLOT_CATCHER, gMatch.landmarks[SLOT_CATCHER], 7);

    SetUp();
    offSpots();
    FIELD_AssignFielders(2);
    goesTo(SLOT_CATCHER, FIELD_BasePoint(0), 0);
    goesTo(SLOT_THIRD, FIELD_BasePoint(3), 3);
    EXPECT_EQ(Fielder(SLOT_SHORT).moving, 0); // everyone else stays
    EXPECT_EQ(Fielder(SLOT_LEFT).moving, 0);

    // Still reacting, or the throw's receiver: left alone.
    SetUp();
    offSpots();
    Fielder(SLOT_SHORT).delayTicks = 3;
    gMatch.throwReceiver = &Fielder(SLOT_LEFT);
    FIELD_AssignFielders(0);
    EXPECT_EQ(Fielder(SLOT_SHORT).moving, 0);
    EXPECT_EQ(Fielder(SLOT_LEFT).moving, 0);
    goesTo(SLOT_CENTER, gMatch.landmarks[SLOT_CENTER], 7);
}

TEST_F(Jobs, ADeepFlyGetsAChaserAndABackUpBehindHim) {
    BatterRunning();
    BALL_Launch(FieldPoint{0, 64, 0}, 40, 0x2000, 0x1C00); // to deep centre
    ASSERT_GT(gMatch.ball.landingDist, 2240);
    int32_t values[kJobRequests], order[kJobRequests], jobs[9];
    FieldPoint chase{}, backup{};
    FIELD_JobRequests(values, order);
    FIELD_AllocateJobs(values, order, jobs, &chase, &backup, 0);
    EXPECT_EQ(jobs[SLOT_CENTER], JOB_CHASE);
    EXPECT_EQ(gMatch.jobChaser, gMatch.figCF);
    EXPECT_EQ(chase, gMatch.ball.landingPos); // he meets it where it lands
    const int backupSlot = jobs[SLOT_LEFT] == JOB_BACKUP ? SLOT_LEFT : SLOT_RIGHT;
    EXPECT_EQ(jobs[backupSlot], JOB_BACKUP);
    const int64_t d = vectorlength2d(chase.x, chase.z);
    EXPECT_EQ(backup.x, int32_t(chase.x * (d + 480) / d));
    EXPECT_EQ(backup.z, int32_t(chase.z * (d + 480) / d));
    EXPECT_EQ(jobs[SLOT_FIRST], JOB_COVER_HOME + 1); // first base covered for the batter
}

TEST_F(Jobs, DefenceTimesEveryCase) {
    const FieldPoint &second = FIELD_BasePoint(2);
    FieldPlayer &ss = *gMatch.figSS, &cf = *gMatch.figCF, &p = *gMatch.figPitcher;
    auto estimate = [](int base, int reach, int expectedCase) {
        const int32_t t = FIELD_DefenceTicksToBase(base, reach);
        EXPECT_EQ(FIELD_DefenceCase(), expectedCase) << "base " << base;
        return t;
    };
    auto runOrThrow = [](FieldPlayer &f, const FieldPoint &b) {
        const int32_t run = PLAY_TicksToReach(&f, b);
        const int32_t thrown = PLAY_ThrowTicks(&f, FIG_Position(&f), b);
        return run < thrown ? run : thrown;
    };

    // 1: the ball loose, the chaser's throw from where he meets it, and his time to get there.
    BALL_Launch(FieldPoint{0, 64, 0}, 40, 0x2000, 0x1C00);
    gMatch.phaseNumber = 17;
    gMatch.jobChaser = &cf;
    FieldPoint meet{};
    const int32_t reach = FIELD_InterceptPoint(&cf, 0, &meet, 0);
    const int32_t thrown = PLAY_ThrowTicksFrom(&cf, meet, second);
    EXPECT_EQ(estimate(2, 0, 1), thrown);
    EXPECT_EQ(estimate(2, 1, 1), thrown + reach);
    gMatch.jobChaser = nullptr; // none chosen yet: the quickest is taken
    estimate(2, 0, 1);
    EXPECT_EQ(gMatch.jobChaser, &cf);

    // 3 and 4: a holder in the got-ball state, alone or with a cover at the base.
    gMatch.phaseNumber = 24;
    Stand(ss, FieldPoint{-2000, 0, 1100});
    BALL_SetHolder(&ss);
    EXPECT_EQ(estimate(2, 0, 3), PLAY_TicksToReach(&ss, second));
    gMatch.covers[2] = gMatch.fig2B;
    Stand(*gMatch.fig2B, FieldPoint{-1200, 0, 1600});
    const int32_t throwThere = PLAY_ThrowTicks(&ss, FIG_Position(&ss), second);
    const int32_t coverThere = PLAY_TicksToReach(gMatch.fig2B, second);
    EXPECT_EQ(estimate(2, 0, 4), throwThere > coverThere ? throwThere : coverThere);

    // 2 and 8: a throw on its way to a receiver, who runs to the bag or elsewhere.
    gMatch.ballHolder = nullptr;
    gMatch.throwReceiver = gMatch.fig2B;
    gMatch.ball.ticksLeft = 30;
    PLAY_RunToPoint(gMatch.fig2B, FIG_Position(gMatch.fig2B), second, 8);
    gMatch.fig2B->moving = 20;
    EXPECT_EQ(estimate(2, 0, 8), 30);
    EXPECT_EQ(estimate(1, 0, 2), 30 + runOrThrow(*gMatch.fig2B, FIELD_BasePoint(1)));
    // 4 counts as home.
    EXPECT_EQ(estimate(4, 0, 2), estimate(0, 0, 2));

    // 9: a loose ball with nobody on it: the best of the candidates from where they meet it.
    gMatch.throwReceiver = nullptr;
    FIELD_InvalidateCandidates();
    const int32_t best = estimate(2, 1, 9);
    EXPECT_GT(best, 0);
    EXPECT_LT(best, 1000000);

    // 5: the pitcher before the pitch is thrown, holding the ball or with it in the air.
    gMatch.phaseNumber = 12;
    Stand(p, gMatch.landmarks[SLOT_PITCHER]);
    BALL_SetHolder(&p);
    gMatch.ball.moving = 0;
    gMatch.play.pitchHold = 50;
    const int32_t toSecond = PLAY_ThrowTicks(&p, FIG_Position(&p), second);
    EXPECT_EQ(estimate(2, 0, 5), toSecond + 30 + 30);
    gMatch.play.pitchHold = 100;
    EXPECT_EQ(estimate(2, 0, 5), toSecond + 30);
    gMatch.ballHolder = nullptr;
    gMatch.ball.moving = 1;
    gMatch.ball.ticksLeft = 25;
    EXPECT_EQ(estimate(2, 0, 5), toSecond + 25);

    // 6, 7, 10, 11: any other state.
    gMatch.phaseNumber = 10;
    gMatch.play.homeRunTrot = 1;
    EXPECT_EQ(estimate(2, 0, 6), 5000);
    gMatch.play.homeRunTrot = 0;
    EXPECT_EQ(estimate(2, 0, 7), 0);
    gMatch.throwReceiver = &ss;
    gMatch.ball.ticksLeft = 12;
    EXPECT_EQ(estimate(2, 0, 11), 12 + runOrThrow(ss, second));
    BALL_SetHolder(&p);
    EXPECT_EQ(estimate(2, 0, 10), runOrThrow(p, second));
}

// FIELD_DefenceTicksAll's four bases against FIELD_DefenceTicksBoth's answer for each, asked
// after the four (so what the four kept is what each base finds); with `afresh` the kept answers
// and the candidate list are forgotten in between. Returns the case that answered the four.
int32_t ExpectFourAreEachBasesOwn(const std::string &what, bool afresh = false) {
    int32_t ticks[5] = {}, reach[5] = {};
    FIELD_DefenceTicksAll(ticks, reach);
    const int32_t kase = FIELD_DefenceCase();
    if (afresh) FIELD_ResetJobs();
    for (int base = 1; base <= 4; ++base) {
        int32_t t = 0, r = 0;
        FIELD_DefenceTicksBoth(base, &t, &r);
        EXPECT_EQ(ticks[base], t) << what << ", base " << base;
        EXPECT_EQ(reach[base], r) << what << ", base " << base;
    }
    return kase;
}

// What a test changes from one step to the next.
struct Change {
    const char *what;
    void (*apply)();
};

// Each change in turn in each of the phases, the four bases checked after each, and the case
// that answered them the one a base's own reckoning names.
template <size_t N>
void ChangesInPhases(const Change (&changes)[N], std::initializer_list<uint8_t> phases) {
    for (const uint8_t phase : phases) {
        gMatch.phaseNumber = phase;
        for (const Change &change : changes) {
            change.apply();
            const std::string what = std::to_string(phase) + ", " + change.what;
            const int32_t kase = ExpectFourAreEachBasesOwn(what);
            EXPECT_EQ(kase, FIELD_DefenceCase()) << what;
        }
    }
}

// The four bases reckoned at once (a fielder's run speed kept over them) give each base's own
// estimate: covers of different speeds far from their bases, then the holder alone.
TEST_F(Jobs, DefenceTimesOfAllTheBasesAtOnceAreEachBasesOwn) {
    gMatch.phaseNumber = 24;
    FieldPlayer &ss = *gMatch.figSS;
    Stand(ss, FieldPoint{-700, 0, 700});
    BALL_SetHolder(&ss);
    FieldPlayer *covers[4] = {gMatch.figCatcher, gMatch.fig1B, gMatch.fig2B, gMatch.fig3B};
    const uint32_t speeds[4] = {1, 7, 3, 5};
    for (int b = 0; b < 4; ++b) {
        SetRating(*covers[b], kLineupSpeed, speeds[b]);
        Stand(*covers[b], FieldPoint{-3000 + 400 * b, 0, 3000 - 300 * b});
    }
    auto compare = [](const char *what) { ExpectFourAreEachBasesOwn(what); };
    for (int b = 0; b < 4; ++b)
        gMatch.covers[b] = covers[b];
    compare("covers");
    // With the covers on their bags the holder's throws decide, kept from step to step: each
    // change of what they come from shows.
    for (int b = 0; b < 4; ++b)
        Stand(*covers[b], FIELD_BasePoint(b));
    compare("covers on their bags");
    ss.posX += 300;
    compare("covers, the holder moved");
    SetRating(ss, kLineupArm, 7);
    compare("covers, the holder's arm stronger");
    gMatch.landmarks[LM_BASES + 3].z -= 150;
    compare("covers, third base moved");
    PLAY_RunToPoint(gMatch.fig2B, FIG_Position(gMatch.fig2B), FIELD_BasePoint(2), 8);
    gMatch.fig2B->moving = 9;
    compare("covers, second's on his way to the bag");
    gMatch.covers[3] = &ss;
    compare("covers, the holder covering third");
    for (FieldPlayer *&c : gMatch.covers)
        c = nullptr;
    compare("the holder alone");
    // Nobody holds the ball and nobody is to receive it: every fielder is weighed for each base,
    // from where he will have it. With weak arms the fastest fielder (three times the run speed:
    // player 811) runs it in sooner than he throws it; slow to start, he is the last candidate.
    for (int slot = 0; slot < 9; ++slot)
        SetRating(gMatch.fieldingSide[slot], kLineupArm, 0);
    gMatch.lineups.playerIds[FIG_Side(&ss)][FIG_RosterSlot(&ss)] = 811;
    SetRating(ss, kLineupSpeed, 7);
    ss.delayTicks = 250;
    gMatch.ballHolder = nullptr;
    gMatch.throwReceiver = nullptr;
    gMatch.ball.ballPos = FieldPoint{-1500, 0, 1900};
    FIELD_InvalidateCandidates();
    compare("the ball loose");
    EXPECT_EQ(FIELD_DefenceCase(), 9);
}

// Between pitches the four bases are worked out from one standing figure (the holder's run or
// throw; in the swing-away state the pitcher's throw) and kept from step to step: after each
// change of what they come from, the four at once stay each base's own.
TEST_F(Jobs, OneFiguresTimesToTheBasesFollowEachChangeFromStepToStep) {
    Stand(*gMatch.figPitcher, FieldPoint{0, 0, 605});
    BALL_SetHolder(gMatch.figPitcher);
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"pitcher a unit aside", [] { gMatch.figPitcher->posX += 1; }},
        {"pitcher on first base", [] { Stand(*gMatch.figPitcher, FIELD_BasePoint(1)); }},
        {"pitcher a unit above it", [] { gMatch.figPitcher->posY = 1; }},
        {"pitcher's arm stronger", [] { SetRating(*gMatch.figPitcher, kLineupArm, 7); }},
        {"pitcher with three times the run speed (player 811)", [] {
             const FieldPlayer *p = gMatch.figPitcher;
             gMatch.lineups.playerIds[FIG_Side(p)][FIG_RosterSlot(p)] = 811;
         }},
        {"holder's boost: running beats throwing", [] { gMatch.ballHolder->boostTicks = 12; }},
        {"pitch held longer", [] { gMatch.play.pitchHold = 20; }},
        {"ball on its way", [] {
             gMatch.ball.moving = 1;
             gMatch.ball.ticksLeft = 17;
         }},
        {"second base moved", [] { gMatch.landmarks[LM_BASES + 2].z += 200; }},
        {"the catcher holds on the pitcher's spot", [] {
             Stand(*gMatch.figCatcher, FIG_Position(gMatch.figPitcher));
             BALL_SetHolder(gMatch.figCatcher);
         }},
        {"holder starts a move", [] {
             FieldPlayer &h = *gMatch.ballHolder;
             h.targetX = h.posX + 300;
             h.moving = 40;
         }},
        {"holder stops", [] { gMatch.ballHolder->moving = 0; }},
    };
    ChangesInPhases(changes, {10, 12});
}

void HolderSpeedKind(uint32_t kind) {
    FieldPlayer &f = *gMatch.ballHolder;
    f.playFlags = (f.playFlags & ~PF_SPEEDKINDMASK) | (kind << 1);
}

void HolderIs(int32_t playerId) {
    const FieldPlayer *f = gMatch.ballHolder;
    gMatch.lineups.playerIds[FIG_Side(f)][FIG_RosterSlot(f)] = playerId;
}

// A standing holder's four between pitches are his throws where no speed of his up to the ceiling
// of his ratings would run it in sooner, else his run or throw at his speed: after each change of
// what his speed comes from (a weak arm, so that a faster run beats the throw), the four stay each
// base's own, and his speed-kind bits are left as asking his run speed leaves them.
TEST_F(Jobs, AStandingHoldersFourFollowEachInputOfHisRunSpeed) {
    gMatch.phaseNumber = 10;
    FieldPlayer &h = *gMatch.figSS;
    Stand(h, FieldPoint{-700, 0, 1300});
    SetRating(h, kLineupArm, 0);
    BALL_SetHolder(&h);
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"speed kind 2 (his ratings' speed)", [] { HolderSpeedKind(2); }},
        {"speed kind 3 (a fixed speed)", [] { HolderSpeedKind(3); }},
        {"speed kind 4 (a fixed speed)", [] { HolderSpeedKind(4); }},
        {"speed kind 1", [] { HolderSpeedKind(1); }},
        {"sliding", [] { gMatch.ballHolder->idWord |= 1u << ID_SLIDESHIFT; }},
        {"up again", [] { gMatch.ballHolder->idWord &= ~ID_SLIDEMASK; }},
        {"fastest rating", [] { SetRating(*gMatch.ballHolder, kLineupSpeed, 7); }},
        {"player 813 (half again as fast)", [] { HolderIs(813); }},
        {"player 811 (three times as fast)", [] { HolderIs(811); }},
        {"boost", [] { gMatch.ballHolder->boostTicks = 12; }},
        {"player 0 again", [] { HolderIs(0); }},
        {"exhausted", [] { SetRating(*gMatch.ballHolder, kLineupCondition, 31); }},
        {"a strong arm", [] { SetRating(*gMatch.ballHolder, kLineupArm, 7); }},
        {"on second base", [] { Stand(*gMatch.ballHolder, FIELD_BasePoint(2)); }},
    };
    for (const Change &change : changes) {
        change.apply();
        const uint32_t before = h.playFlags;
        int32_t ticks[5] = {}, reach[5] = {};
        FIELD_DefenceTicksAll(ticks, reach);
        EXPECT_EQ(FIELD_DefenceCase(), 10) << change.what;
        const uint32_t after = h.playFlags;
        h.playFlags = before;
        PLAY_RunSpeed(&h);
        EXPECT_EQ(after, h.playFlags) << change.what;
        h.playFlags = before;
        ExpectFourAreEachBasesOwn(change.what);
    }
}

// A throw on its way to a receiver who stands: the four bases at once are each base's own after
// each change of what they come from, with a base he is to take the throw at in the got-ball
// state and in any other state.
TEST_F(Jobs, AReceiversTimesToTheBasesFollowEachChangeFromStepToStep) {
    FieldPlayer &r = *gMatch.fig2B;
    Stand(r, FieldPoint{-1200, 0, 1600});
    gMatch.ballHolder = nullptr;
    gMatch.throwReceiver = &r;
    gMatch.ball.ticksLeft = 30;
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"the ball nearer", [] { gMatch.ball.ticksLeft = 12; }},
        {"to take it at second",
         [] {
             const FieldPoint &second = FIELD_BasePoint(2);
             gMatch.fig2B->targetX = second.x + 40;
             gMatch.fig2B->targetZ = second.z - 40;
         }},
        {"to take it at home",
         [] {
             gMatch.fig2B->targetX = FIELD_BasePoint(0).x;
             gMatch.fig2B->targetZ = FIELD_BasePoint(0).z;
         }},
        {"the ball there", [] { gMatch.ball.ticksLeft = 0; }},
        {"the ball on its way again", [] { gMatch.ball.ticksLeft = 25; }},
        {"receiver's arm stronger", [] { SetRating(*gMatch.fig2B, kLineupArm, 7); }},
        {"receiver faster", [] { SetRating(*gMatch.fig2B, kLineupSpeed, 7); }},
        {"receiver a unit aside", [] { gMatch.fig2B->posX += 1; }},
        {"receiver on first base", [] { Stand(*gMatch.fig2B, FIELD_BasePoint(1)); }},
        {"third base moved", [] { gMatch.landmarks[LM_BASES + 3].x -= 200; }},
        {"receiver starts a move", [] { gMatch.fig2B->moving = 40; }},
        {"receiver stops", [] { gMatch.fig2B->moving = 0; }},
    };
    ChangesInPhases(changes, {24, 10});
}

// The ball loose in the got-ball state: every candidate is weighed for each base from where he
// will have it, his times kept from step to step; after each change of what they come from, the
// four at once stay each base's own as worked out afresh (the kept list and times forgotten).
TEST_F(Jobs, TheCandidatesTimesToTheBasesFollowEachChangeFromStepToStep) {
    gMatch.phaseNumber = 24;
    gMatch.ballHolder = nullptr;
    gMatch.throwReceiver = nullptr;
    gMatch.ball.ballPos = FieldPoint{-1500, 0, 1900};
    FIELD_InvalidateCandidates();
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"every arm weak",
         [] {
             for (int slot = 0; slot < 9; ++slot)
                 SetRating(gMatch.fieldingSide[slot], kLineupArm, 0);
         }},
        {"shortstop's arm strong", [] { SetRating(*gMatch.figSS, kLineupArm, 7); }},
        {"shortstop three times as fast (player 811)",
         [] {
             const FieldPlayer *ss = gMatch.figSS;
             gMatch.lineups.playerIds[FIG_Side(ss)][FIG_RosterSlot(ss)] = 811;
         }},
        {"left fielder slower", [] { SetRating(*gMatch.figLF, kLineupSpeed, 0); }},
        {"second base moved", [] { gMatch.landmarks[LM_BASES + 2].z += 200; }},
        {"home moved", [] { gMatch.landmarks[LM_BASES].x -= 60; }},
        {"the list made again for the ball elsewhere",
         [] {
             gMatch.ball.ballPos = FieldPoint{900, 0, 300};
             FIELD_InvalidateCandidates();
         }},
    };
    for (const Change &change : changes) {
        change.apply();
        EXPECT_EQ(ExpectFourAreEachBasesOwn(change.what, true), 9) << change.what;
    }
}

// With the ball loose the four bases are the chaser's throws from where he meets it, kept from
// step to step: after each change of what they come from, the four at once stay each base's own.
TEST_F(Jobs, TheChasersThrowsToTheBasesFollowEachChangeFromStepToStep) {
    BALL_Launch(FieldPoint{0, 64, 0}, 40, 0x2000, 0x1C00); // to deep centre
    gMatch.phaseNumber = 17;
    gMatch.jobChaser = gMatch.figCF;
    const Change changes[] = {
        {"first reckoning", [] {}},
        {"the same again", [] {}},
        {"chaser's arm stronger", [] { SetRating(*gMatch.figCF, kLineupArm, 7); }},
        {"chaser's arm weaker", [] { SetRating(*gMatch.figCF, kLineupArm, 0); }},
        {"second base moved", [] { gMatch.landmarks[LM_BASES + 2].z += 200; }},
        {"home moved", [] { gMatch.landmarks[LM_BASES].x -= 50; }},
        {"chaser aside",
         [] {
             Stand(*gMatch.figCF, FieldPoint{-2500, 0, 400});
         }},
        {"another chaser", [] { gMatch.jobChaser = gMatch.figLF; }},
        {"the ball further on", [] { gMatch.ball.flightTicks += 20; }},
    };
    for (const Change &change : changes) {
        change.apply();
        EXPECT_EQ(ExpectFourAreEachBasesOwn(change.what), 1) << change.what;
    }
}

// A fielding pass that asks for no chase (the ball held) only takes what the candidate list comes
// from, and the list read later is the one of that moment: after each change of what a meeting is
// worked out from (one that moves the meetings now), every entry is still that fielder's meeting
// as FIELD_InterceptPoint gave it at the pass, quickest first.
TEST_F(Jobs, TheCandidateListTakenAtAPassIsThatMomentsAfterEachChange) {
    struct Meeting {
        int32_t ticks;
        FieldPoint point;
        bool operator==(const Meeting &) const = default;
    };
    using Meetings = std::vector<Meeting>; // by slot
    auto plain = [] {
        Meetings m(9);
        for (int slot = 0; slot < 9; ++slot)
            m[slot].ticks = FIELD_InterceptPoint(&Fielder(slot), 0, &m[slot].point, 0);
        return m;
    };
    const Change changes[] = {
        {"every fielder 300 further right",
         [] {
             for (int slot = 0; slot < 9; ++slot)
                 Fielder(slot).posX += 300;
         }},
        {"every fielder 2 ticks from the path's point 31",
         [] {
             for (int slot = 0; slot < 9; ++slot) {
                 const FixPoint &e = gMatch.ball.pathTable[31];
                 FieldPlayer &f = Fielder(slot);
                 f.moving = 2;
                 f.targetX = e.x >> 16;
                 f.targetZ = e.z >> 16;
             }
         }},
        {"every fielder held back",
         [] {
             for (int slot = 0; slot < 9; ++slot)
                 Fielder(slot).delayTicks = 30;
         }},
        {"every fielder slower",
         [] {
             for (int slot = 0; slot < 9; ++slot)
                 SetRating(Fielder(slot), kLineupSpeed, 0);
         }},
        {"the ball further on", [] { gMatch.ball.flightTicks += 20; }},
        {"the path table moved down", [] { gMatch.ball.pathBase += 16; }},
        {"the path elsewhere",
         [] {
             for (FixPoint &e : gMatch.ball.pathTable)
                 e.x += 700 << 16;
         }},
    };
    for (const Change &change : changes) {
        SetUp();
        // A ball rolling out toward centre field along its predicted path, 30 units a tick each
        // way.
        BallState &b = gMatch.ball;
        PlaceBall(FieldPoint{-300, 0, 300}, FixPoint{-30 << 16, 0, 30 << 16}, FLIGHT_BATTED, 0);
        for (int k = 0; k < kBallPathTicks; ++k)
            b.pathTable[k] = FixPoint{(-300 - 30 * k) << 16, 0, (300 + 30 * k) << 16};
        b.flightTicks = 0;
        b.pathBase = 0;
        // Each fielder a little aside of the path, further along it slot by slot.
        for (int slot = 0; slot < 9; ++slot) {
            const FixPoint &e = gMatch.ball.pathTable[15 + 8 * slot];
            Stand(Fielder(slot), FieldPoint{(e.x >> 16) + 90, 0, (e.z >> 16) + 60});
        }
        gMatch.phaseNumber = 24;
        gMatch.ballHolder = gMatch.figSS;
        const Meetings atThePass = plain();
        FIELD_InvalidateCandidates();
        int32_t values[kJobRequests], order[kJobRequests], jobs[9];
        FieldPoint chaserPoint{}, backupPoint{};
        FIELD_JobRequests(values, order);
        FIELD_AllocateJobs(values, order, jobs, &chaserPoint, &backupPoint, 0);
        change.apply();
        EXPECT_NE(plain(), atThePass) << change.what << ": the meetings now are other";
        int32_t slots[9], ticks[9];
        FieldPoint points[9];
        FIELD_CandidateList(slots, ticks, points);
        bool listed[9] = {};
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(slots[i] >= 0 && slots[i] < 9 && !listed[slots[i]]) << change.what;
            listed[slots[i]] = true;
            EXPECT_EQ((Meeting{ticks[i], points[i]}), atThePass[slots[i]])
                << change.what << ", entry " << i;
            if (i > 0) {
                EXPECT_LE(ticks[i - 1], ticks[i]) << change.what << ", entry " << i;
            }
        }
    }
}

} // namespace
