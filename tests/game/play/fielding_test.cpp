// Catches, fielding errors and received throws.
#include "game/play/fielding.h"

#include <gtest/gtest.h>

#include "fieldfixture.h"
#include "sidesfixture.h"

namespace {

constexpr int32_t kFast = 30 * FX_ONE; // a ball hit hard: the chances apply in full

class Catches : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpField();
        gMatch.runners[0] = gMatch.figBatter;
        gMatch.figBatter->idWord |= ID_ACTIVE;
        gMatch.figBatter->moveMode = 1; // off to first: a runner is moving
        gMatch.batter.hitKind = 1;
    }
    void TearDown() override { StopPlayFixture(); }

    // The shortstop stands at (-2000, 1000) with a batted fly at the offset, falling slowly.
    static FieldPlayer &ShortstopUnder(int32_t dx, int32_t dz, int32_t height) {
        FieldPlayer &ss = Fielder(SLOT_SHORT);
        Stand(ss, FieldPoint{-2000, 0, 1000});
        PlaceBall(FieldPoint{-2000 + dx, height, 1000 + dz}, FixPoint{0, -FX_ONE, 0}, 1, 1);
        return ss;
    }
};

TEST_F(Catches, FieldingRatingByNaturalPosition) {
    struct Case {
        int slot;
        uint32_t natural, rating;
        int32_t expected;
    };
    const Case cases[] = {
        {SLOT_SHORT, POS_SHORT, 5, 5},
        {SLOT_SHORT, POS_SECOND, 5, 5}, // middle infielders trade
        {SLOT_SHORT, POS_THIRD, 5, 2},
        {SLOT_FIRST, POS_THIRD, 5, 5}, // corners trade
        {SLOT_FIRST, POS_LEFT, 5, 4},
        {SLOT_CENTER, POS_RIGHT, 5, 5}, // outfielders trade
        {SLOT_RIGHT, POS_SHORT, 5, 4},
        {SLOT_PITCHER, POS_CATCHER, 5, 3},
        {SLOT_CATCHER, POS_SHORT, 3, 0}, // never below 0
        {SLOT_CATCHER, POS_CATCHER, 7, 7},
    };
    for (const Case &c : cases) {
        FieldPlayer &f = Fielder(c.slot);
        SetPositionCode(f, c.natural);
        SetRating(f, kLineupFielding, c.rating);
        EXPECT_EQ(FIELD_FieldingRating(&f), c.expected) << c.slot << " " << c.natural;
    }
}

TEST_F(Catches, ReachInHeightAndDistance) {
    gGameOptions.errors = 0; // every attempt in reach is a catch
    struct Case {
        int32_t dx, dz, height;
        bool caught;
    };
    const Case cases[] = {{63, 63, 127, true}, {63, 0, 128, false}, {64, 0, 10, false},
                          {0, 64, 10, false},  {-63, -63, 0, true}, {0, 0, -1, false}};
    for (const Case &c : cases) {
        SetUp();
        gGameOptions.errors = 0;
        FieldPlayer &ss = ShortstopUnder(c.dx, c.dz, c.height);
        FIELD_FielderCatch(&ss);
        EXPECT_EQ(gMatch.ballHolder == &ss, c.caught) << c.dx << "," << c.dz << "," << c.height;
    }
}

TEST_F(Catches, OnePlayerReachesFurther) {
    // Player 808 reaches 240 units to a side, 0.8 of it (192) as a kind-1 pad fielder.
    struct Case {
        int32_t dx, dz;
        uint8_t kind; // 0: no pad
        bool caught;
    };
    const Case cases[] = {{239, 0, 0, true},    {240, 0, 0, false},  {-239, 239, 0, true},
                          {0, -240, 0, false},  {191, 191, 1, true}, {192, 0, 1, false},
                          {239, 240, 0, false}, {64, 0, 0, true}};
    for (const Case &c : cases) {
        SetUp();
        gGameOptions.errors = 0;
        FieldPlayer &ss = ShortstopUnder(c.dx, c.dz, 50);
        gMatch.lineups.playerIds[FIG_Side(&ss)][FIG_RosterSlot(&ss)] = 808;
        if (c.kind) {
            gMatch.pads[0].controlKind = c.kind;
            ss.pad = &gMatch.pads[0];
        }
        FIELD_FielderCatch(&ss);
        EXPECT_EQ(gMatch.ballHolder == &ss, c.caught)
            << c.dx << "," << c.dz << " kind " << int(c.kind);
    }
}

TEST_F(Catches, PadKindsNarrowTheReach) {
    // Kinds 1 and 2 reach 0.8 and 0.7 of 64 (51 and 45 units), kind 3 the whole 64.
    const struct {
        uint8_t kind;
        int32_t reach;
    } kinds[] = {{1, 51}, {2, 45}, {3, 64}};
    for (const auto &k : kinds) {
        for (int32_t dx : {k.reach - 1, k.reach}) {
            SetUp();
            gGameOptions.errors = 0;
            gMatch.pads[0].controlKind = k.kind;
            FieldPlayer &ss = ShortstopUnder(dx, 0, 50);
            ss.pad = &gMatch.pads[0];
            FIELD_FielderCatch(&ss);
            EXPECT_EQ(gMatch.ballHolder == &ss, dx < k.reach) << int(k.kind) << " at " << dx;
        }
    }
}

TEST_F(Catches, ChancesByRatingAtFullSpeedFactor) {
    FieldPlayer &ss = ShortstopUnder(0, 0, 50);
    gMatch.ball.velFx = FixPoint{0, -kFast, 0};
    gMatch.ball.flightTicks = 200;
    struct Case {
        uint8_t kind;
        uint32_t rating;
        int32_t catchP, keepP;
    };
    const Case cases[] = {
        {1, 0, 62914, 64225},
        {1, 7, 65142, 65536}, // batted: 0.96 .. 0.994
        {0, 0, 65470, 64225},
        {0, 7, 65535, 65536}, // thrown: 0.999 .. 1.0
    };
    for (const Case &c : cases) {
        gMatch.ball.flightKind = c.kind;
        SetRating(ss, kLineupFielding, c.rating);
        const CatchChances ch = FIELD_CatchChances(&ss);
        EXPECT_EQ(ch.catchP, c.catchP) << int(c.kind) << " " << c.rating;
        EXPECT_EQ(ch.keepP, c.keepP) << int(c.kind) << " " << c.rating;
    }
    // Tired (condition 11 and up): 0.95 and 0.99 of them.
    gMatch.ball.flightKind = 1;
    SetRating(ss, kLineupCondition, 11);
    const CatchChances tired = FIELD_CatchChances(&ss);
    EXPECT_EQ(tired.catchP, FX_Mul(65142, 62259));
    EXPECT_EQ(tired.keepP, FX_Mul(65536, 64880));
}

TEST_F(Catches, FastBallRampAndSlowBalls) {
    // Rating 7 ramps over 45 ticks; 9 ticks since the launch gives a fifth of the chances, and
    // the ramp's factor once more with the fast-ball factor (0.99 at 20 down to 0.5 at 50).
    FieldPlayer &ss = ShortstopUnder(0, 0, 50);
    SetRating(ss, kLineupFielding, 7);
    gMatch.ball.flightTicks = 9;
    const int32_t sf = (9 << 16) / 45;
    struct Case {
        int32_t speed, fastFactor;
    };
    const Case cases[] = {
        {20 * FX_ONE + 256, 64876}, // 0.99 less 32,112 x 256 / 1,966,080
        {35 * FX_ONE, 64880 - (64880 - 32768) / 2},
        {50 * FX_ONE, 32768},
        {60 * FX_ONE, 32768},
    };
    for (const Case &c : cases) {
        gMatch.ball.velFx = FixPoint{0, -c.speed, 0};
        const CatchChances ch = FIELD_CatchChances(&ss);
        const int32_t m = FX_Mul(sf, c.fastFactor);
        EXPECT_NEAR(ch.catchP, FX_Mul(FX_Mul(65142, sf), m), 1) << c.speed;
        EXPECT_NEAR(ch.keepP, FX_Mul(FX_Mul(65536, sf), m), 1) << c.speed;
    }
    // A slow ball (below 20 units a tick) is always caught and kept, whatever the rating and
    // the ramp: the slow grounder to a rating-7 natural gives 1.0, not 0.994.
    SetRating(ss, kLineupFielding, 0);
    gMatch.ball.velFx = FixPoint{5 * FX_ONE, 0, 0};
    const CatchChances slow = FIELD_CatchChances(&ss);
    EXPECT_EQ(slow.catchP, FX_ONE);
    EXPECT_EQ(slow.keepP, FX_ONE);
}

TEST_F(Catches, LungingDivingAndRunningFielders) {
    FieldPlayer &ss = ShortstopUnder(0, 0, 50);
    SetRating(ss, kLineupFielding, 7);
    gMatch.ball.velFx = FixPoint{0, -kFast, 0};
    gMatch.ball.flightTicks = 200;
    for (int32_t lunge : {27, 10, 7}) {
        ss.animSeq = lunge;
        const CatchChances c = FIELD_CatchChances(&ss);
        EXPECT_EQ(c.catchP, 0) << lunge;
        EXPECT_EQ(c.keepP, FX_Mul(65536, 655)) << lunge;
    }
    ss.animSeq = 14;
    ss.playFlags |= PF_DIVING;
    ss.heading = FIELD_HeadingTo(FIG_Position(&ss), FieldPoint{-2000, 0, 0}); // ball below him
    gMatch.ball.velFx = FixPoint{0, 0, kFast};                                // coming from -z
    const CatchChances diving = FIELD_CatchChances(&ss);
    EXPECT_EQ(diving.catchP, FX_Mul(65142, 55705)); // facing it: no facing loss
    ss.heading = (ss.heading + 512) & 1023;         // his back to it: 0.97 more
    const CatchChances away = FIELD_CatchChances(&ss);
    EXPECT_EQ(away.catchP, FX_Mul(FX_Mul(65142, 55705), 63569));
    ss.playFlags &= ~PF_DIVING;
    ss.moving = 5;
    ss.heading = (ss.heading + 512) & 1023;
    EXPECT_EQ(FIELD_CatchChances(&ss).catchP, FX_Mul(65142, 63569)); // running, facing it
}

TEST_F(Catches, OutcomeBandsAndTheForcedWord) {
    const CatchChances c{FX_ONE / 2, FX_ONE * 3 / 4};
    const int32_t catchEdge = FX_Mul(c.catchP, 32767), keepEdge = FX_Mul(c.keepP, 32767);
    struct Case {
        int32_t r, forced, outcome;
    };
    const Case cases[] = {
        {0, 0, CATCH_CAUGHT},
        {catchEdge, 0, CATCH_CAUGHT},
        {catchEdge + 1, 0, CATCH_KNOCKED_BACK},
        {keepEdge, 0, CATCH_KNOCKED_BACK},
        {keepEdge + 1, 0, CATCH_DEFLECTED}, // r x 0.8 within the keep chance
        {keepEdge * 5 / 4, 0, CATCH_DEFLECTED},
        {keepEdge * 5 / 4 + 2, 0, CATCH_THROUGH},
        {32767, 0, CATCH_THROUGH},
        {0, CATCH_FORCE_KNOCK, CATCH_KNOCKED_BACK},
        {0, CATCH_FORCE_DEFLECT, CATCH_DEFLECTED},
    };
    for (const Case &k : cases)
        EXPECT_EQ(FIELD_CatchOutcome(c, k.r, k.forced), k.outcome) << k.r << " " << k.forced;
}

TEST_F(Catches, AMissCountsAsACatchWithErrorsOff) {
    for (uint8_t errors : {0, 1}) {
        SetUp();
        gGameOptions.errors = errors;
        gMatch.batter.hitKind = 3;
        FieldPlayer &ss = ShortstopUnder(0, 0, 0);
        gMatch.ball.notLanded = 0;
        gMatch.ball.velFx = FixPoint{kFast, 0, 0};
        gMatch.play.forcedOutcome = CATCH_FORCE_DEFLECT;
        FIELD_FielderCatch(&ss);
        EXPECT_EQ(gMatch.play.forcedOutcome, 0);
        if (!errors) {
            EXPECT_EQ(gMatch.ballHolder, &ss);
            EXPECT_EQ(gMatch.ball.moving, 0);
        } else {
            EXPECT_EQ(gMatch.ballHolder, nullptr);
            EXPECT_EQ(gMatch.ball.flightKind, FLIGHT_LOOSE); // knocked away
            EXPECT_GT(ss.delayTicks, 0);                     // he must gather himself
            EXPECT_EQ(gMatch.play.errorKind, 0); // a bobbled grounder is no error by itself
        }
    }
}

TEST_F(Catches, AStandingMissSetsItsErrorKind) {
    struct Case {
        uint8_t hit, notLanded, kind;
        int32_t forced, errorKind;
    };
    const Case cases[] = {
        {1, 1, 1, CATCH_FORCE_KNOCK, 1},   // a fly dropped
        {2, 1, 1, CATCH_FORCE_DEFLECT, 2}, // a line drive knocked away
        {3, 0, 1, CATCH_FORCE_DEFLECT, 3}, // a ground ball knocked away
        {1, 0, 0, CATCH_FORCE_KNOCK, 4},   // a throw
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.batter.hitKind = c.hit;
        FieldPlayer &ss = ShortstopUnder(0, 0, 40);
        gMatch.ball.notLanded = c.notLanded;
        gMatch.ball.flightKind = c.kind;
        gMatch.ball.velFx = FixPoint{kFast, 0, 0};
        gMatch.play.forcedOutcome = c.forced;
        EXPECT_EQ(FIELD_CatchOrDrop(&ss), 0);
        EXPECT_EQ(gMatch.play.errorKind, c.errorKind) << int(c.hit) << " " << int(c.kind);
    }
}

// The end of play credits the error by the play's error mark: the first miss that stands with
// an error kind names its fielder by his roster slot (not his place on the field).
void GiveRosterSlot(FieldPlayer &f, uint32_t slot) {
    f.idWord = (f.idWord & ~uint32_t(ID_SLOTMASK)) | slot;
}

TEST_F(Catches, AMissThatStandsAsAnErrorMarksTheErringFielder) {
    constexpr uint32_t kShortstopRoster = 17;
    struct Case {
        const char *what;
        uint8_t hit, notLanded, errors;
        int32_t forced;
        bool error;
    };
    const Case cases[] = {
        {"a fly dropped", 1, 1, 1, CATCH_FORCE_KNOCK, true},
        {"a line drive knocked away in the air", 2, 1, 1, CATCH_FORCE_DEFLECT, true},
        {"a line drive knocked back in the air", 2, 1, 1, CATCH_FORCE_KNOCK, false},
        {"a ground ball bobbled", 3, 0, 1, CATCH_FORCE_DEFLECT, false},
        {"a fly dropped with errors off", 1, 1, 0, CATCH_FORCE_KNOCK, false},
        {"a fly caught", 1, 1, 1, 0, false},
    };
    for (const Case &c : cases) {
        SetUp();
        gGameOptions.errors = c.errors;
        gMatch.batter.hitKind = c.hit;
        FieldPlayer &ss = ShortstopUnder(0, 0, 40);
        GiveRosterSlot(ss, kShortstopRoster);
        gMatch.ball.notLanded = c.notLanded;
        gMatch.ball.velFx = FixPoint{kFast, 0, 0};
        gMatch.play.forcedOutcome = c.forced;
        if (!c.forced) gGameOptions.errors = 0; // the draw cannot miss
        FIELD_FielderCatch(&ss);
        EXPECT_EQ(gMatch.errorFlag, c.error ? 1 : 0) << c.what;
        EXPECT_EQ(gMatch.errorFielder, c.error ? kShortstopRoster : 0u) << c.what;
    }

    // A second misplay on the same play leaves the first fielder charged.
    SetUp();
    FieldPlayer &ss = ShortstopUnder(0, 0, 40);
    GiveRosterSlot(ss, kShortstopRoster);
    gMatch.play.forcedOutcome = CATCH_FORCE_KNOCK;
    gMatch.ball.velFx = FixPoint{kFast, 0, 0};
    FIELD_FielderCatch(&ss);
    FieldPlayer &lf = Fielder(SLOT_LEFT);
    GiveRosterSlot(lf, 9);
    Stand(lf, FieldPoint{gMatch.ball.ballPos.x, 0, gMatch.ball.ballPos.z});
    lf.delayTicks = 0;
    gMatch.ball.notLanded = 1;
    gMatch.play.forcedOutcome = CATCH_FORCE_KNOCK;
    FIELD_FielderCatch(&lf);
    EXPECT_NE(gMatch.play.errorKind, 0); // his miss stands too
    EXPECT_EQ(gMatch.errorFielder, kShortstopRoster);
}

TEST_F(Catches, AThrowNotHeldIsTheThrowersErrorWhenWildElseTheReceivers) {
    constexpr uint32_t kThrowerRoster = 12, kReceiverRoster = 20;
    struct Case {
        const char *what;
        uint8_t badThrow;
        int32_t forced; // the receiver's attempt
        bool error;
        uint32_t fielder;
    };
    const Case cases[] = {
        {"a good throw dropped", 0, CATCH_FORCE_KNOCK, true, kReceiverRoster},
        {"a wild throw not held", 1, CATCH_FORCE_DEFLECT, true, kThrowerRoster},
        {"a wild throw held all the same", 1, 0, false, 0},
        {"a good throw held", 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer &first = Fielder(SLOT_FIRST);
        FieldPlayer &ss = Fielder(SLOT_SHORT);
        GiveRosterSlot(first, kReceiverRoster);
        GiveRosterSlot(ss, kThrowerRoster);
        Stand(first, FIELD_BasePoint(1));
        gMatch.thrower = &ss;
        gMatch.throwReceiver = &first;
        PlaceBall(FieldPoint{-100, 60, 1400}, FixPoint{10 * FX_ONE, 0, 0}, 0, 0);
        gMatch.ball.ticksLeft = 6;
        gMatch.play.badThrow = c.badThrow;
        FIELD_ReceiveThrow(); // the catch begins
        first.animFrame = 3;
        gMatch.play.forcedOutcome = c.forced;
        FIELD_ReceiveThrow(); // the glove is up: caught or not
        EXPECT_EQ(gMatch.ballHolder == &first, !c.error) << c.what;
        EXPECT_EQ(gMatch.errorFlag, c.error ? 1 : 0) << c.what;
        EXPECT_EQ(gMatch.errorFielder, c.fielder) << c.what;
    }
}

TEST_F(Catches, TheDelayAfterAMissDrawsOnlyWhenItHasAHalf) {
    // Reaction 7: 21 ticks, or 1 on a bunt (half of it 0: no draw, and no division by it).
    for (uint8_t hit : {3, 5}) {
        SetUp();
        gMatch.batter.hitKind = hit;
        FieldPlayer &ss = ShortstopUnder(0, 0, 0);
        SetRating(ss, kLineupReaction, 7);
        gMatch.ball.notLanded = 0;
        gMatch.ball.velFx = FixPoint{kFast, 0, 0};
        gMatch.play.forcedOutcome = CATCH_FORCE_KNOCK;
        uint32_t before[6];
        GAME_GetRandState(before);
        EXPECT_EQ(FIELD_CatchOrDrop(&ss), 0);
        if (hit == 5) {
            EXPECT_EQ(DrawsTaken(before), 1); // the attempt's own draw
            EXPECT_EQ(ss.delayTicks, 0);
        } else {
            EXPECT_EQ(DrawsTaken(before), 2);
            EXPECT_GE(ss.delayTicks, 10);
            EXPECT_LE(ss.delayTicks, 19);
        }
    }
}

TEST_F(Catches, AFlyCaughtRetiresTheBatterAndCredits) {
    gGameOptions.errors = 0;
    FieldPlayer &cf = Fielder(SLOT_CENTER);
    Stand(cf, FieldPoint{-3300, 0, 3300});
    PlaceBall(FieldPoint{-3300, 60, 3300}, FixPoint{0, -FX_ONE, 0}, 1, 1);
    gMatch.play.flyBall = 1;
    FIELD_FielderCatch(&cf);
    EXPECT_EQ(gMatch.ballHolder, &cf);
    EXPECT_EQ(gMatch.play.flyBall, 0); // out of the air: the runners who tagged may go
    EXPECT_EQ(gMatch.outs, 1);
    EXPECT_TRUE(gMatch.figBatter->idWord & ID_RETIRED);
    EXPECT_EQ(gMatch.caughtFly & 1, 1);
    EXPECT_TRUE(cf.idWord & ID_CAUGHTSAFE);
    EXPECT_EQ(gMatch.ball.notLanded, 0);
    // The chain: the centre fielder, with the batter's base bit (home) from the out.
    EXPECT_EQ(gMatch.touchChain[0], uint16_t(SLOT_CENTER | 0x800));
    EXPECT_EQ(gMatch.touchChain[1], 0xFFFF);
    EXPECT_EQ(gMatch.play.throwBase, BASE_NONE); // nobody to throw out
}

TEST_F(Catches, TheTenthTouchDropsTheFirst) {
    for (int k = 0; k < 10; ++k)
        PLAY_NoteFielderTouch(&Fielder(k % 2 ? SLOT_SECOND : SLOT_SHORT), nullptr,
                              k == 0 ? 0x200 : 0);
    // Entries alternate 4 and 3; the first (4 | 0x200) went when the tenth came.
    EXPECT_EQ(gMatch.touchChain[0], SLOT_SECOND);
    for (int i = 0; i < kTouchChain; ++i)
        EXPECT_EQ(gMatch.touchChain[i], i % 2 ? SLOT_SHORT : SLOT_SECOND) << i;
    // The same fielder again only adds his bits to his entry.
    PLAY_NoteFielderTouch(&Fielder(SLOT_SECOND), &Batting(1), 0x400);
    EXPECT_EQ(gMatch.touchChain[8], SLOT_SECOND | 0x400 | 0x800);
}

TEST_F(Catches, ReceivedThrowStartsTheCatchAndTakesIt) {
    FieldPlayer &first = Fielder(SLOT_FIRST);
    FieldPlayer &ss = Fielder(SLOT_SHORT);
    Stand(first, FIELD_BasePoint(1));
    gMatch.thrower = &ss;
    gMatch.throwReceiver = &first;
    PlaceBall(FieldPoint{-100, 60, 1400}, FixPoint{10 * FX_ONE, 0, 0}, 0, 0);
    gMatch.ball.ticksLeft = 7;
    gMatch.play.badThrow = 1;
    FIELD_ReceiveThrow();
    EXPECT_EQ(gMatch.play.catchStarted, 0); // not yet
    gMatch.ball.ticksLeft = 6;
    FIELD_ReceiveThrow();
    EXPECT_EQ(gMatch.play.catchStarted, 1);
    EXPECT_EQ(first.animSeq, SEQ_RECEIVE);
    EXPECT_EQ(gMatch.play.errorKind, 4); // the wild throw is the thrower's error
    EXPECT_EQ(gMatch.play.badThrow, 0);
    FIELD_ReceiveThrow(); // the glove is not up before frame 3
    EXPECT_EQ(gMatch.ballHolder, nullptr);
    first.animFrame = 3;
    FIELD_ReceiveThrow();
    EXPECT_EQ(gMatch.ballHolder, &first);
    EXPECT_EQ(gMatch.thrower, nullptr);
    EXPECT_EQ(gMatch.throwReceiver, nullptr);
    EXPECT_EQ(gMatch.play.catchStarted, 0);
}

TEST_F(Catches, TheSpecialBatterGlancesOffThePitcher) {
    gMatch.lineups.playerIds[1][0] = 802; // the batter (batting side, roster slot 0)
    FieldPlayer &p = Fielder(SLOT_PITCHER);
    Stand(p, FieldPoint{-672, 0, 672});
    PlaceBall(FieldPoint{-672, 40, 672}, FixPoint{-kFast, 0, kFast}, 1, 1);
    EXPECT_EQ(FIELD_CatchOrDrop(&p), 0);
    EXPECT_EQ(p.delayTicks, 200);
    EXPECT_EQ(gMatch.ball.fairForGood, 1);
    EXPECT_EQ(gMatch.ball.flightKind, FLIGHT_LOOSE);
    EXPECT_EQ(gMatch.play.errorKind, 2);
}

} // namespace
