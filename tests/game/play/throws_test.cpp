// Throws, tags and force outs; the catcher's return throw.
#include <gtest/gtest.h>

#include "fieldfixture.h"
#include "game/play/fieldbits.h"

namespace {

int32_t Distance(const FieldPoint &a, const FieldPoint &b) {
    return int32_t(vectorlength2d(a.x - b.x, a.z - b.z));
}

class Throws : public ::testing::Test {
protected:
    void SetUp() override { SetUpField(); }
    void TearDown() override { StopPlayFixture(); }

    // The fielder of the slot holds the ball where he stands (the ball at rest in his glove).
    static FieldPlayer &Holder(int slot, const FieldPoint &at) {
        FieldPlayer &h = Fielder(slot);
        Stand(h, at);
        BALL_SetHolder(&h);
        PlaceBall(FieldPoint{at.x, 48, at.z}, FixPoint{}, 0, 0);
        gMatch.ball.moving = 0;
        return h;
    }
    // A batting-side figure running in slot `slot` from his base toward `to`.
    static FieldPlayer &Runner(int slot, int from, int to, bool forced) {
        FieldPlayer &r = PutOnBase(slot, from);
        r.moveMode = uint8_t(to);
        if (forced) r.idWord |= ID_FORCED;
        gMatch.runners[slot] = &r;
        return r;
    }
};

// ---- the throw base's rule ----------------------------------------------------------------

ThrowRunner Forced(int32_t curBase, int32_t to) {
    ThrowRunner r{};
    r.present = r.active = r.forced = true;
    r.curBase = curBase;
    r.moveMode = to;
    for (int32_t &t : r.run)
        t = 500;
    return r;
}

ThrowSituation Base() {
    ThrowSituation s{};
    s.holderBase = BASE_NONE;
    const int32_t ticks[5] = {50, 40, 30, 35, 50};
    for (int b = 0; b < 5; ++b)
        s.throwTicks[b] = ticks[b];
    return s;
}

TEST(ThrowChoiceRule, DoublePlayMargin) {
    // Runner from first and the batter forced; the margin is the batter's run to first less
    // the throw to second and the pivot's throw to first (30 + 30).
    for (int32_t run : {67, 68}) {
        ThrowSituation s = Base();
        s.secondCover = true;
        s.coverToFirst = 30;
        s.runners[0] = Forced(0, 1);
        s.runners[0].run[1] = run;
        s.runners[1] = Forced(1, 2);
        s.runners[1].run[2] = 25; // the throw to second would not beat him
        const ThrowChoice c = FIELD_ThrowChoice(s);
        if (run == 67) {
            EXPECT_EQ(c.base, 1); // margin 7: the sure out at first
            EXPECT_EQ(c.value, 27);
        } else {
            EXPECT_EQ(c.base, 2); // margin 8: the lead runner, the turn after
            EXPECT_EQ(c.value, 30);
        }
    }
}

TEST(ThrowChoiceRule, TwoOutsWeighEveryForcedRunner) {
    // Margins: third 5, second 8, first 3 (the batter's lead L = 3), or with the batter slow
    // (L = 12) the runners ahead count double.
    struct Case {
        int32_t outs, batterRun, base, value;
    };
    const Case cases[] = {
        {1, 43, 3, 5}, // the first positive margin from third down
        {0, 43, 3, 5},
        {2, 43, 2, 8},  // the biggest margin
        {2, 52, 2, 16}, // doubled: 16 beats the batter's 12
    };
    for (const Case &c : cases) {
        ThrowSituation s = Base();
        s.outs = c.outs;
        s.runners[0] = Forced(0, 1);
        s.runners[0].run[1] = c.batterRun;
        s.runners[1] = Forced(1, 2);
        s.runners[1].run[2] = 38;
        s.runners[2] = Forced(2, 3);
        s.runners[2].run[3] = 40;
        const ThrowChoice t = FIELD_ThrowChoice(s);
        EXPECT_EQ(t.base, c.base) << c.outs << " " << c.batterRun;
        EXPECT_EQ(t.value, c.value) << c.outs << " " << c.batterRun;
    }
}

TEST(ThrowChoiceRule, CloseValuesAskForAHardThrow) {
    struct Case {
        int32_t margin;
        int32_t base;
        bool hard;
    };
    const Case cases[] = {{9, 1, true}, {10, 1, false}, {-9, 1, true}, {-10, BASE_NONE, false}};
    for (const Case &c : cases) {
        ThrowSituation s = Base();
        s.outs = 2;
        s.runners[0] = Forced(0, 1);
        s.runners[0].run[1] = 40 + c.margin;
        const ThrowChoice t = FIELD_ThrowChoice(s);
        EXPECT_EQ(t.base, c.base) << c.margin;
        EXPECT_EQ(t.hard, c.hard) << c.margin;
    }
}

TEST(ThrowChoiceRule, TheBaseAfterCarriesItsThrowTime) {
    // A forced runner beats the throw to third while the holder stands on home: the forced
    // proposal is home, valued at the throw to third plus 20, so a closer choice still wins.
    for (int32_t run : {20, 30}) {
        ThrowSituation s = Base();
        s.holderBase = 4;
        s.runners[2] = Forced(2, 3);
        s.runners[2].run[3] = run;
        const ThrowChoice t = FIELD_ThrowChoice(s);
        if (run == 20) {
            EXPECT_EQ(t.base, 4); // his margin -15 is passed over
            EXPECT_EQ(t.value, 55);
            EXPECT_FALSE(t.hard);
        } else {
            EXPECT_EQ(t.base, 3); // margin -5 against 55
            EXPECT_EQ(t.value, -5);
            EXPECT_TRUE(t.hard);
        }
    }
}

TEST(ThrowChoiceRule, NothingToPlayGoesToARelayOnlyWhenDeep) {
    for (bool deep : {false, true}) {
        ThrowSituation s = Base();
        s.relayDistance = deep;
        ThrowRunner r{};
        r.present = r.active = r.safe = true; // a runner standing on second
        r.curBase = r.moveMode = 2;
        for (int32_t &t : r.run)
            t = 300;
        s.runners[2] = r;
        const ThrowChoice t = FIELD_ThrowChoice(s);
        EXPECT_EQ(t.base, deep ? 10 : BASE_NONE);
    }
}

// ---- the meeting of a throw and a moving target ---------------------------------------------

TEST(Intercept, ClosedForms) {
    struct Case {
        const char *name;
        FieldPoint target, velocity, chaser;
        int32_t speed;
        int32_t ticks; // 16.16, -1 none
        FieldPoint meet;
    };
    const Case cases[] = {
        {"away", {100, 0, 0}, {2, 0, 0}, {0, 0, 0}, 4, 50 << 16, {200, 0, 0}},
        {"toward", {100, 0, 0}, {-2, 0, 0}, {0, 0, 0}, 4, 1092267, {67, 0, 0}},
        {"across", {0, 0, 100}, {3, 0, 0}, {0, 0, 0}, 5, 25 << 16, {75, 0, 100}},
        {"chaser elsewhere", {300, 0, 200}, {3, 0, 0}, {300, 0, 100}, 5, 25 << 16, {375, 0, 200}},
        {"as fast, toward", {100, 0, 0}, {-4, 0, 0}, {0, 0, 0}, 4, 819200, {50, 0, 0}},
        {"as fast, away", {100, 0, 0}, {4, 0, 0}, {0, 0, 0}, 4, -1, {}},
        {"faster, away", {100, 0, 0}, {5, 0, 0}, {0, 0, 0}, 4, -1, {}},
        {"faster, across", {0, 0, 100}, {10, 0, 0}, {0, 0, 0}, 4, -1, {}},
        {"on him", {40, 0, 40}, {5, 0, 5}, {40, 0, 40}, 4, 0, {40, 0, 40}},
    };
    auto fix = [](const FieldPoint &p) { return FixPoint{p.x << 16, p.y << 16, p.z << 16}; };
    for (const Case &c : cases) {
        FieldPoint meet{-1, -1, -1};
        const int32_t t =
            FIELD_Intercept(fix(c.target), fix(c.velocity), fix(c.chaser), c.speed << 16, &meet);
        EXPECT_EQ(t, c.ticks) << c.name;
        if (c.ticks >= 0) {
            EXPECT_EQ(meet, c.meet) << c.name;
        }
    }
}

// ---- the throw decision ---------------------------------------------------------------------

TEST_F(Throws, HandOffAt80ThrowAt81) {
    const FieldPoint &spot = gMatch.landmarks[SLOT_PITCHER];
    for (int32_t d : {80, 81}) {
        SetUp();
        FieldPlayer &ss = Holder(SLOT_SHORT, FieldPoint{spot.x, 0, spot.z + d});
        FIELD_MakeThrow(); // nothing on: the ball goes to the pitcher
        if (d == 80) {
            EXPECT_EQ(gMatch.ballHolder, gMatch.figPitcher);
            EXPECT_EQ(gMatch.prevHolder, &ss);
            EXPECT_EQ(gMatch.thrower, nullptr);
        } else {
            EXPECT_EQ(gMatch.ballHolder, &ss);
            EXPECT_EQ(gMatch.thrower, &ss);
            EXPECT_EQ(gMatch.throwReceiver, gMatch.figPitcher);
            EXPECT_EQ(ss.animSeq, SEQ_THROW_SHORT);
            EXPECT_EQ(ss.stepArg, SEQ_ReleaseFrame(SEQ_THROW_SHORT));
            FIELD_MakeThrow(); // wound up: no second throw
            EXPECT_EQ(ss.animSeq, SEQ_THROW_SHORT);
            ss.stepFn(&ss); // the release frame
            EXPECT_EQ(gMatch.ballHolder, nullptr);
            EXPECT_EQ(gMatch.ball.moving, 1);
            EXPECT_EQ(gMatch.ball.landingPos.x, spot.x);
            EXPECT_EQ(gMatch.ball.landingPos.y, 64);
            EXPECT_EQ(gMatch.prevHolder, &ss);
        }
    }
}

TEST_F(Throws, AThrowerKnockedDownBeforeHisReleaseThrowsAgainOnceUp) {
    // Two chasers collide as one of them winds up with the ball: the fall takes his release
    // step, so that throw is never made; once the fall has played out he throws anew.
    const FieldPoint &spot = gMatch.landmarks[SLOT_PITCHER];
    FieldPlayer &cf = Holder(SLOT_CENTER, FieldPoint{spot.x - 500, 0, spot.z + 1000});
    FIELD_MakeThrow();
    ASSERT_EQ(gMatch.thrower, &cf);
    ASSERT_EQ(cf.stepFn, FIELD_ReleaseThrow);
    FIELD_Fall(&cf);
    ASSERT_EQ(cf.stepFn, nullptr);
    FIELD_MakeThrow(); // down: no throw
    EXPECT_EQ(cf.stepFn, nullptr);
    cf.figFlags = (cf.figFlags | FIGFLAG_ENDED) & ~FIGFLAG_HELD; // the fall has played out
    FIELD_MakeThrow();
    EXPECT_EQ(gMatch.thrower, &cf);
    EXPECT_EQ(gMatch.throwReceiver, gMatch.figPitcher);
    ASSERT_EQ(cf.stepFn, FIELD_ReleaseThrow);
    cf.stepFn(&cf);
    EXPECT_EQ(gMatch.ballHolder, nullptr);
    EXPECT_EQ(gMatch.ball.moving, 1);
}

TEST_F(Throws, AHardThrowIsNeverWildWithErrorsOff) {
    gMatch.runners[0] = gMatch.figBatter;
    gMatch.figBatter->idWord |= ID_ACTIVE;
    gMatch.figBatter->moveMode = 1;
    for (uint8_t errors : {0, 1}) {
        gGameOptions.errors = errors;
        int wild = 0;
        for (int n = 0; n < 300; ++n) {
            FieldPlayer &lf = Holder(SLOT_LEFT, FieldPoint{-2500, 0, 800});
            SetRating(lf, kLineupCondition, 20);
            gMatch.thrower = gMatch.throwReceiver = nullptr;
            gMatch.play.hardThrow = 1;
            FIELD_MakeThrow();
            ASSERT_EQ(gMatch.thrower, &lf);
            EXPECT_NE(gMatch.play.badThrow, 2);
            if (gMatch.play.badThrow == 1) ++wild;
        }
        if (!errors)
            EXPECT_EQ(wild, 0);
        else
            EXPECT_GT(wild, 10); // about one in nine
    }
}

TEST_F(Throws, ADeepBallWithNoBaseGoesToARelayMan) {
    const FieldPoint &spot = gMatch.landmarks[SLOT_PITCHER];
    for (int32_t d : {1920, 1921}) {
        SetUp();
        const FieldPoint at = PointAtDistance(spot, 0x2C00, d); // toward left-centre
        FieldPlayer &lf = Holder(SLOT_LEFT, FieldPoint{at.x, 0, at.z});
        FIELD_MakeThrow();
        ASSERT_EQ(gMatch.thrower, &lf) << d;
        if (d == 1920)
            EXPECT_EQ(gMatch.throwReceiver, gMatch.figPitcher);
        else
            EXPECT_EQ(gMatch.throwReceiver, gMatch.fig2B); // near enough to second
    }
    // Nobody near second base: the pitcher takes it.
    SetUp();
    const FieldPoint at = PointAtDistance(spot, 0x2C00, 1921);
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        Stand(Fielder(slot), FieldPoint{200, 0, -200});
    FieldPlayer &lf = Holder(SLOT_LEFT, FieldPoint{at.x, 0, at.z});
    FIELD_MakeThrow();
    EXPECT_EQ(gMatch.thrower, &lf);
    EXPECT_EQ(gMatch.throwReceiver, gMatch.figPitcher);
}

TEST_F(Throws, APitcherHoldingADeepBallKeepsIt) {
    // The ball's place is with the pitcher: out in the field he makes no relay (the relay man
    // would only throw it back to him, and so on for ever); the got-ball state sends him to
    // the mound and ends the play. So with nothing to play, and so when the throw choice itself
    // names the relay (a live runner safe on second, the ball far from the mound and home).
    const FieldPoint &spot = gMatch.landmarks[SLOT_PITCHER];
    struct Case {
        int32_t distance;
        bool runner;
    };
    for (const Case c : {Case{1971, false}, Case{3160, true}}) {
        SetUp();
        const FieldPoint at = PointAtDistance(spot, 0x2C00, c.distance);
        if (c.runner) Runner(2, 2, 2, false);
        FieldPlayer &p = Holder(SLOT_PITCHER, FieldPoint{at.x, 0, at.z});
        if (c.runner) {
            FIELD_ChooseThrowTarget();
            ASSERT_EQ(gMatch.play.throwBase, 10); // the choice is the relay
        }
        FIELD_MakeThrow();
        EXPECT_EQ(gMatch.thrower, nullptr) << c.distance;
        EXPECT_EQ(gMatch.ballHolder, &p);
        EXPECT_EQ(p.stepFn, nullptr);
    }
}

TEST_F(Throws, RelayWhenLiveRunnersAndTheBallIsDeep) {
    // A runner standing on second who cannot take third; nothing to throw at. The ball goes to
    // the relay when it lies more than 2,400 units from the mound and more than 3,200 from
    // home: one distance exact, the other well beyond.
    const FieldPoint &mound = gMatch.landmarks[SLOT_PITCHER];
    const FieldPoint &home = FIELD_BasePoint(0);
    struct Case {
        bool fromMound; // the exact distance is the mound's (toward centre), else home's (along
                        // the third-base line)
        int32_t d, base;
    };
    const Case cases[] = {
        {true, 2401, 10}, {true, 2400, BASE_NONE}, {false, 3201, 10}, {false, 3200, BASE_NONE}};
    for (const Case &c : cases) {
        SetUp();
        const FieldPoint at =
            c.fromMound ? PointAtDistance(mound, 0x2000, c.d) : PointAtDistance(home, 0x4000, c.d);
        ASSERT_GT(c.fromMound ? Distance(at, home) : Distance(at, mound),
                  c.fromMound ? 3200 : 2400);
        Runner(2, 2, 2, false);
        Holder(SLOT_LEFT, at);
        FIELD_ChooseThrowTarget();
        EXPECT_EQ(gMatch.play.throwBase, c.base) << c.fromMound << " " << c.d;
    }
}

TEST_F(Throws, TheHolderRunsItToTheBagWhenThatIsQuicker) {
    // The first baseman fields the ball 100 units from the bag; his cover would take longer.
    FieldPlayer &batter = Runner(0, 0, 1, true);
    Stand(batter, FieldPoint{-10, 0, 500});
    gMatch.covers[1] = gMatch.figPitcher; // the pitcher, still on the mound
    FieldPlayer &first = Holder(SLOT_FIRST, FieldPoint{-20, 0, 1320});
    gMatch.batter.hitKind = 3;
    FIELD_MakeThrow();
    EXPECT_EQ(gMatch.thrower, nullptr);
    EXPECT_EQ(first.moving, 1);
    EXPECT_EQ(first.targetZ, FIELD_BasePoint(1).z);
}

// The throw decision asks the situation who covers: a runner coming home sends the catcher to
// the plate, whoever the record held from before; with no runner live it leaves the record be.
TEST_F(Throws, TheDecisionTakesTheCoverTheSituationSends) {
    for (const bool runnerHome : {true, false}) {
        SetUp();
        SCOPED_TRACE(runnerHome ? "a runner coming home" : "no runner");
        Stand(*gMatch.figCatcher, FIELD_BasePoint(0));
        if (runnerHome) {
            FieldPlayer &r3 = Runner(3, 3, 4, false);
            Stand(r3, FieldPoint{FIELD_BasePoint(3).x / 2, 0, FIELD_BasePoint(3).z / 2});
        }
        gMatch.covers[0] = gMatch.figPitcher; // an old record
        Holder(SLOT_THIRD, FieldPoint{FIELD_BasePoint(3).x + 200, 0, FIELD_BasePoint(3).z});
        gMatch.batter.hitKind = 3;
        FIELD_MakeThrow();
        EXPECT_EQ(gMatch.covers[0], runnerHome ? gMatch.figCatcher : gMatch.figPitcher);
        if (runnerHome) {
            ASSERT_EQ(gMatch.thrower, gMatch.fig3B);
            EXPECT_EQ(gMatch.throwReceiver, gMatch.figCatcher);
        }
    }
}

// ---- tags and force outs --------------------------------------------------------------------

TEST_F(Throws, ForceOutOnTheBag) {
    FieldPlayer &batter = Runner(0, 0, 1, true);
    FieldPlayer &r1 = Runner(1, 1, 2, true);
    Stand(r1, FieldPoint{-700, 0, 1430}); // half way
    Holder(SLOT_SECOND, FIELD_BasePoint(2));
    gMatch.prevHolder = gMatch.figSS; // the shortstop fed him
    PLAY_HolderOnBase();
    EXPECT_TRUE(r1.idWord & ID_RETIRED);
    EXPECT_FALSE(batter.idWord & ID_RETIRED);
    EXPECT_EQ(gMatch.outs, 1);
    EXPECT_EQ(gMatch.touchChain[0], uint16_t(SLOT_SECOND | 0x200 | 0x1000));
    EXPECT_STREQ(gPlayRecord.caption, "TagPlayByPlay");
    // A runner already safe on the base is not out.
    Stand(batter, FIELD_BasePoint(1));
    Holder(SLOT_FIRST, FIELD_BasePoint(1));
    batter.curBase = 1; // he has reached it
    batter.idWord &= ~ID_FORCED;
    PLAY_HolderOnBase();
    EXPECT_FALSE(batter.idWord & ID_RETIRED);
}

// The batter on his way while the defence puts out a runner his ball forced: he reaches on the
// fielder's choice. A runner not forced, the batter himself, or a runner doubled off after a
// caught fly makes no fielder's choice.
TEST_F(Throws, AForcedRunnerPutOutAheadOfTheBatterIsAFieldersChoice) {
    enum How { kForceOnBag, kTag };
    struct Case {
        const char *what;
        int slot, from, to;
        bool forced, back, batterOut;
        How how;
        bool choice;
    };
    const Case cases[] = {
        {"runner from first forced at second", 1, 1, 2, true, false, false, kForceOnBag, true},
        {"runner from first tagged short of second", 1, 1, 2, true, false, false, kTag, true},
        {"runner from second not forced, tagged", 2, 2, 3, false, false, false, kTag, false},
        {"the batter forced at first", 0, 0, 1, true, false, false, kForceOnBag, false},
        {"doubled off after a caught fly", 1, 2, 1, true, true, true, kTag, false},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.batter.hitKind = 3;
        FieldPlayer &batter = Runner(0, 0, 1, true);
        Stand(batter, FieldPoint{-10, 0, 500});
        if (c.batterOut) {
            batter.idWord |= ID_RETIRED;
            gMatch.caughtFly = 1;
        }
        FieldPlayer &r = c.slot ? Runner(c.slot, c.from, c.to, c.forced) : batter;
        if (c.back) r.idWord |= ID_RUNNINGBACK;
        if (c.how == kForceOnBag) {
            // The fielder takes the throw on the bag, the runner half way there.
            const FieldPoint bag = FIELD_BasePoint(c.to), from = FIELD_BasePoint(c.from);
            Holder(c.to == 1 ? SLOT_FIRST : SLOT_SECOND, bag);
            Stand(r, FieldPoint{(from.x + bag.x) / 2, 0, (from.z + bag.z) / 2});
            PLAY_HolderOnBase();
        } else {
            // The shortstop with the ball runs into him between the bases.
            FieldPlayer &ss = Holder(SLOT_SHORT, FieldPoint{-1900, 0, 700});
            Stand(r, FieldPoint{ss.posX + 30, 0, ss.posZ});
            PLAY_TagAttempts();
        }
        EXPECT_TRUE(r.idWord & ID_RETIRED) << c.what;
        EXPECT_EQ(gMatch.fieldersChoice, c.choice ? 1 : 0) << c.what;
    }
}

// A computer fielder who could beat the batter to first but plays on the runner ahead of him
// gives the batter a fielder's choice before the throw is made, whether or not that runner is
// then put out; with the batter about to reach first, with no batted ball, or with the throw
// going to first the flag stays clear.
TEST_F(Throws, PlayingOnARunnerAheadOfABeatableBatterIsAFieldersChoice) {
    struct Case {
        const char *what;
        int32_t batterTicks; // his ticks left to first
        uint8_t hitKind;
        bool runnerOnFirst;
        int32_t base;
        bool choice;
    };
    const Case cases[] = {
        {"grounder, batter far from first, throw to second", 300, 3, true, 2, true},
        {"batter a step from first", 4, 3, true, 2, false},
        {"no batted ball (a steal)", 300, 0, true, 2, false},
        {"nobody ahead of him: the throw goes to first", 300, 3, false, 1, false},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.batter.hitKind = c.hitKind;
        FieldPlayer &batter = Runner(0, 0, 1, true);
        Stand(batter, FieldPoint{-10, 0, 200});
        batter.moving = int16_t(c.batterTicks);
        if (c.runnerOnFirst) {
            FieldPlayer &r1 = Runner(1, 1, 2, true);
            Stand(r1, FieldPoint{-500, 0, 1430}); // a third of the way to second
        }
        Holder(SLOT_SHORT, FieldPoint{-1300, 0, 500});
        FIELD_ChooseThrowTarget();
        EXPECT_EQ(gMatch.play.throwBase, c.base) << c.what;
        EXPECT_EQ(gMatch.fieldersChoice, c.choice ? 1 : 0) << c.what;
    }
}

TEST_F(Throws, NoOutAfterTheThird) {
    // A fielder with the ball on second after the third out, a forced runner short of the bag
    // and another within the tag's reach: neither is out, and the outs stay three.
    for (int32_t outs : {2, 3}) {
        SetUp();
        gMatch.outs = uint8_t(outs);
        FieldPlayer &r1 = Runner(1, 1, 2, true);
        Stand(r1, FieldPoint{-700, 0, 1430});
        FieldPlayer &r2 = Runner(2, 2, 3, false);
        FieldPlayer &second = Holder(SLOT_SECOND, FIELD_BasePoint(2));
        Stand(r2, FieldPoint{second.posX + 30, 0, second.posZ - 30});
        PLAY_HolderOnBase();
        PLAY_TagAttempts();
        EXPECT_EQ((r1.idWord & ID_RETIRED) != 0, outs == 2) << outs;
        EXPECT_FALSE(r2.idWord & ID_RETIRED) << outs; // the third out ended it, or none
        EXPECT_EQ(gMatch.outs, 3) << outs;
    }
}

TEST_F(Throws, NoTagOnASlidingRunner) {
    FieldPlayer &r1 = Runner(1, 1, 2, false);
    FieldPlayer &second = Holder(SLOT_SECOND, FIELD_BasePoint(2));
    Stand(r1, FieldPoint{second.posX + 30, 0, second.posZ - 30});
    r1.animSeq = SEQ_SLIDE;
    for (int32_t frame : {0, 12}) {
        r1.animFrame = frame;
        PLAY_TagAttempts();
        EXPECT_FALSE(r1.idWord & ID_RETIRED) << frame;
        EXPECT_EQ(second.animSeq, SEQ_TAG); // he reaches for him
    }
    r1.animFrame = 13; // down: he is tagged like anyone
    PLAY_TagAttempts();
    EXPECT_TRUE(r1.idWord & ID_RETIRED);
}

TEST_F(Throws, TagWithin48Units) {
    for (int32_t d : {48, 49}) {
        SetUp();
        FieldPlayer &r2 = Runner(2, 2, 3, false);
        FieldPlayer &ss = Holder(SLOT_SHORT, FieldPoint{-1900, 0, 700});
        Stand(r2, FieldPoint{ss.posX + d, 0, ss.posZ});
        PLAY_TagAttempts();
        EXPECT_EQ((r2.idWord & ID_RETIRED) != 0, d == 48) << d;
    }
}

// ---- collisions and between pitches ---------------------------------------------------------

TEST_F(Throws, ChasersCollide) {
    FieldPlayer &lf = Fielder(SLOT_LEFT), &cf = Fielder(SLOT_CENTER);
    Stand(lf, FieldPoint{-3500, 0, 2500});
    Stand(cf, FieldPoint{-3480, 0, 2520});
    lf.moving = cf.moving = 9;
    gMatch.chasers[0] = &cf;
    gMatch.chasers[1] = &lf;
    FIELD_Collision();
    for (FieldPlayer *f : {&lf, &cf}) {
        EXPECT_EQ(f->moving, 0);
        EXPECT_TRUE(f->animSeq == SEQ_FALL_BACK || f->animSeq == SEQ_FALL_FORWARD);
        EXPECT_TRUE(f->figFlags & FIGFLAG_HELD); // down until the fall ends
    }
    EXPECT_STREQ(gPlayRecord.caption, "PlayCollisionComment");
    const int32_t comments = gPlayRecord.comments;
    FIELD_Collision(); // on the ground: not again
    EXPECT_EQ(gPlayRecord.comments, comments);
    // Near a base nobody collides.
    SetUp();
    Stand(lf, FieldPoint{-1400, 0, 1400});
    Stand(cf, FieldPoint{-1410, 0, 1410});
    gMatch.chasers[0] = &cf;
    gMatch.chasers[1] = &lf;
    FIELD_Collision();
    EXPECT_NE(lf.animSeq, SEQ_FALL_BACK);
    EXPECT_NE(lf.animSeq, SEQ_FALL_FORWARD);
}

TEST_F(Throws, TheCatcherReturnsTheBallToThePitcher) {
    FieldPlayer &p = Fielder(SLOT_PITCHER), &c = Fielder(SLOT_CATCHER);
    Stand(p, gMatch.landmarks[SLOT_PITCHER]);
    EXPECT_EQ(PLAY_BallToPitcher(), 1); // nobody has it: the pitcher does at once
    EXPECT_EQ(gMatch.ballHolder, &p);
    EXPECT_EQ(gMatch.play.state, 6);

    Holder(SLOT_CATCHER, gMatch.landmarks[SLOT_CATCHER]);
    EXPECT_EQ(PLAY_BallToPitcher(), 0);
    EXPECT_EQ(c.animSeq, SEQ_CATCHER_THROW_BACK);
    EXPECT_EQ(c.stepArg, kCatcherReturnFrame);
    c.stepFn(&c); // frame 15
    EXPECT_EQ(gMatch.ballHolder, nullptr);
    EXPECT_EQ(gMatch.thrower, &c);
    EXPECT_EQ(gMatch.throwReceiver, &p);
    EXPECT_NEAR(gMatch.ball.ticksLeft, 20, 3);
    EXPECT_EQ(PLAY_BallToPitcher(), 0); // in the air: the pitcher reaches for it
    EXPECT_EQ(p.animSeq, SEQ_PITCHER_TAKE_RETURN);
    gMatch.ball.ticksLeft = 0; // it has come
    EXPECT_EQ(PLAY_BallToPitcher(), 1);
    EXPECT_EQ(gMatch.ballHolder, &p);
    EXPECT_EQ(gMatch.thrower, nullptr);
    EXPECT_EQ(PLAY_BallToPitcher(), 1);
    EXPECT_EQ(gMatch.play.state, 13);
}

} // namespace
