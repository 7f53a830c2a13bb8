#include "game/flow/ctrlassign.h"

#include <gtest/gtest.h>

#include <random>

#include "../play/sidesfixture.h"
#include "game/flow/pads.h"
#include "game/play/play.h"

namespace {

constexpr uint16_t kSwitch = 0x20;  // the keyboard map's word 0: action 1
constexpr uint16_t kRelease = 0xa0; // word 1: action 2

// The visitors (side 1) bat; the home side fields. Every figure is in play at its spot; the
// eight slots read the keyboard's map and play for nobody until a test seats them.
class Ctrl : public Sides {
protected:
    void SetUp() override {
        Sides::SetUp();
        FIELD_InitGeometry();
        gMatch.fieldingSide = MATCH_Player(0, 0);
        gMatch.battingSide = MATCH_Player(1, 0);
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            const FieldPoint &spot = gMatch.landmarks[LM_SPOTS + p.slot];
            p.posX = spot.x;
            p.posZ = spot.z;
            p.idWord |= ID_ACTIVE;
            p.moveMode = MOVE_NOJOB;
            p.curBase = i < kSideSlots ? BASE_NONE : 0;
        }
        for (int c = 0; c < PADCOUNT; ++c) {
            PadRecord &pad = gMatch.pads[c];
            pad = PadRecord{};
            pad.buttonMap = PAD_ButtonMapFor(0);
        }
        CTRL_ClearPosFlags();
    }
    static PadRecord *Pad(int c) { return &gMatch.pads[c]; }
    static FieldPlayer *Fielder(int slot) { return MATCH_Player(0, slot); }
    static FieldPlayer *Hitter(int slot) { return MATCH_Player(1, slot); }
    static void Seat(int c, int side) {
        gMatch.stats.padSide[c] = uint8_t(side);
        CTRL_FindFirstOfEachSide();
    }
    static void Press(int c, uint16_t bits) {
        Pad(c)->held = bits;
        Pad(c)->pressed = bits;
    }
    static void Runners(std::initializer_list<FieldPlayer *> list) {
        int i = 0;
        for (FieldPlayer *&r : gMatch.runners)
            r = nullptr;
        for (FieldPlayer *r : list)
            gMatch.runners[i++] = r;
    }
    // The link is two-sided: every slot's figure names the slot, every figure's slot names it.
    static ::testing::AssertionResult TwoSided() {
        for (int c = 0; c < PADCOUNT; ++c)
            if (FieldPlayer *f = gMatch.pads[c].figure; f && f->pad != &gMatch.pads[c])
                return ::testing::AssertionFailure() << "slot " << c;
        for (const FieldPlayer &f : gMatch.players)
            if (f.pad && f.pad->figure != &f)
                return ::testing::AssertionFailure() << "figure " << (&f - gMatch.players);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Ctrl, KindTestsByModeAndPad) {
    struct Case {
        uint8_t mode;
        int kind; // -2 no figure, -1 no pad
        int is0, is1, is2;
    } cases[] = {
        {PLAYMODE_GAME, -2, 0, 1, 0},    {PLAYMODE_GAME, -1, 0, 1, 0},
        {PLAYMODE_GAME, 0, 1, 0, 0},     {PLAYMODE_GAME, 1, 0, 1, 0},
        {PLAYMODE_GAME, 2, 0, 0, 1},     {PLAYMODE_GAME, 3, 0, 0, 0},
        {PLAYMODE_DERBY, -2, 1, 0, 0},   {PLAYMODE_DERBY, -1, 1, 0, 0},
        {PLAYMODE_DERBY, 2, 1, 0, 0},    {PLAYMODE_DERBY, 1, 1, 0, 0},
        {PLAYMODE_PITCHING, 2, 1, 0, 0}, {PLAYMODE_PITCHBATTER, -1, 1, 0, 0},
        {PLAYMODE_BATTING, 1, 1, 0, 0},  {PLAYMODE_FIELDING, -2, 1, 0, 0},
    };
    for (const Case &c : cases) {
        gMatch.playMode = c.mode;
        FieldPlayer *f = c.kind == -2 ? nullptr : Fielder(SLOT_SHORT);
        if (f) f->pad = nullptr;
        if (c.kind >= 0) {
            Pad(3)->controlKind = uint8_t(c.kind);
            f->pad = Pad(3);
        }
        EXPECT_EQ(CTRL_FigureKindIs0(f), c.is0) << int(c.mode) << " " << c.kind;
        EXPECT_EQ(CTRL_FigureKindIs1(f), c.is1) << int(c.mode) << " " << c.kind;
        EXPECT_EQ(CTRL_FigureKindIs2(f), c.is2) << int(c.mode) << " " << c.kind;
    }
}

TEST_F(Ctrl, LinkingKeepsBothSides) {
    Seat(2, 0);
    CTRL_LinkFigure(Fielder(SLOT_SHORT), Pad(2));
    EXPECT_EQ(Pad(2)->figure, Fielder(SLOT_SHORT));
    // The slot takes another: the first goes back to the computer.
    CTRL_LinkFigure(Fielder(SLOT_THIRD), Pad(2));
    EXPECT_EQ(Fielder(SLOT_SHORT)->pad, nullptr);
    // Another slot takes that figure: the old slot is left empty.
    CTRL_LinkFigure(Fielder(SLOT_THIRD), Pad(5));
    EXPECT_EQ(Pad(2)->figure, nullptr);
    EXPECT_TRUE(TwoSided());
    // Assigning asks the figure to be free and the flags to allow it.
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_THIRD), Pad(2)), 0);
    CTRL_SetPosFlag2(0, 2, SLOT_SHORT);
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_SHORT), Pad(2)), 0);
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_SHORT), nullptr), 0);
    EXPECT_EQ(CTRL_AssignToFigure(nullptr, Pad(2)), 0);
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_LEFT), Pad(2)), 1);
    Pad(6)->controlKind = 3;
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_RIGHT), Pad(6)), 0);
    // The slot that claims a position takes its fielder.
    CTRL_SetSolePosFlag1(0, 6, SLOT_CENTER);
    Pad(6)->controlKind = 1;
    CTRL_AssignBestCtrl(Fielder(SLOT_CENTER));
    EXPECT_EQ(Pad(6)->figure, Fielder(SLOT_CENTER));
    EXPECT_EQ(CTRL_AssignToFigure(Fielder(SLOT_CENTER), Pad(2)), 0);
    // Releasing.
    CTRL_ReleaseSlotFigure(6);
    EXPECT_EQ(Fielder(SLOT_CENTER)->pad, nullptr);
    EXPECT_EQ(Pad(6)->figure, nullptr);
    CTRL_ReleaseSlotFigure(9);
    CTRL_ReleaseFigure(nullptr);
    EXPECT_TRUE(TwoSided());
}

TEST_F(Ctrl, TheSwitchGoesToTheFielderNearestTheBall) {
    Seat(0, 0);
    CTRL_LinkFigure(Fielder(SLOT_PITCHER), Pad(0));
    BallState &b = gMatch.ball;
    // A tie keeps the fielder he has: first base stands 100 units one way, the pitcher
    // (-672, 672) 100 the other, the ball halfway.
    b.inFlight = 1;
    Fielder(SLOT_FIRST)->posX = -672 + 100;
    Fielder(SLOT_FIRST)->posZ = 672;
    b.ballPos = FieldPoint{-672 + 50, 40, 672};
    Press(0, kSwitch);
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_PITCHER));
    // A unit nearer the other and he switches.
    b.ballPos.x += 1;
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_FIRST));
    EXPECT_EQ(Fielder(SLOT_PITCHER)->pad, nullptr);
    EXPECT_TRUE(TwoSided());

    // High above the mound, the ball is looked for where it comes down: deep right field.
    const FieldPoint right = gMatch.landmarks[int(LM_SPOTS) + SLOT_RIGHT];
    b.ballPos = FieldPoint{-700, 97, 700};
    b.landingPos = FieldPoint{right.x + 40, 0, right.z - 30};
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_RIGHT));
    // At 96 units and below it is the ball itself.
    b.ballPos.y = 96;
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_PITCHER));
    // A ball that does not fly: the one who holds it; nobody holds it: nothing.
    b.inFlight = 0;
    gMatch.ballHolder = Fielder(SLOT_SECOND);
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_SECOND));
    gMatch.ballHolder = nullptr;
    Fielder(SLOT_THIRD)->posX = Fielder(SLOT_SECOND)->posX + 500;
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_SECOND));
    // Without the press nothing moves; the release button gives him back.
    b.inFlight = 1;
    b.ballPos = FieldPoint{right.x, 10, right.z};
    Press(0, 0);
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_SECOND));
    Press(0, kRelease);
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, nullptr);
    EXPECT_EQ(Fielder(SLOT_SECOND)->pad, nullptr);
    // A slot that plays for nobody, or steers a runner, is not a fielder's.
    CTRL_LinkFigure(Fielder(SLOT_SECOND), Pad(0));
    gMatch.stats.padSide[0] = PADSIDE_NONE;
    Press(0, kSwitch);
    CTRL_FielderSwitchStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_SECOND));
}

TEST_F(Ctrl, TheRotationHandsEachNewFielderToTheNextSlot) {
    // Three slots field (1, 4, 7), two bat (2, 5).
    for (int c : {1, 4, 7})
        gMatch.stats.padSide[c] = 0;
    for (int c : {2, 5})
        gMatch.stats.padSide[c] = 1;
    CTRL_FindFirstOfEachSide();
    EXPECT_EQ(gMatch.nextSlotOfSide[0], 1);
    const struct {
        int slot;
        int taker;
        int next;
    } turns[] = {{SLOT_SHORT, 1, 2},
                 {SLOT_LEFT, 4, 5},
                 {SLOT_CATCHER, 7, 0},
                 {SLOT_FIRST, 1, 2},
                 {SLOT_RIGHT, 4, 5}};
    for (const auto &t : turns) {
        CTRL_AssignNextCtrl(Fielder(t.slot));
        EXPECT_EQ(Fielder(t.slot)->pad, Pad(t.taker)) << t.slot;
        EXPECT_EQ(gMatch.nextSlotOfSide[0], t.next) << t.slot;
        EXPECT_TRUE(TwoSided());
    }
    // Each slot steers only its latest: the short stop went back to the computer.
    EXPECT_EQ(Fielder(SLOT_SHORT)->pad, nullptr);
    // A slot barred from the position is passed over; the claiming slot goes first.
    CTRL_SetPosFlag2(0, 7, SLOT_THIRD);
    CTRL_AssignNextCtrl(Fielder(SLOT_THIRD));
    EXPECT_EQ(Fielder(SLOT_THIRD)->pad, Pad(1));
    EXPECT_EQ(gMatch.nextSlotOfSide[0], 2);
    CTRL_SetSolePosFlag1(0, 7, SLOT_CENTER);
    CTRL_AssignNextCtrl(Fielder(SLOT_CENTER));
    EXPECT_EQ(Fielder(SLOT_CENTER)->pad, Pad(7));
    EXPECT_EQ(gMatch.nextSlotOfSide[0], 2);
    // Runners go round the batting side's slots, without flags.
    Runners({Hitter(3), Hitter(4)});
    CTRL_AssignNextRunnerCtrl(Hitter(3));
    CTRL_AssignNextRunnerCtrl(Hitter(4));
    EXPECT_EQ(Hitter(3)->pad, Pad(2));
    EXPECT_EQ(Hitter(4)->pad, Pad(5));
    EXPECT_EQ(gMatch.nextSlotOfSide[1], 6);
    // A side without a slot hands nothing out.
    gMatch.nextSlotOfSide[1] = -1;
    CTRL_AssignNextRunnerCtrl(Hitter(6));
    EXPECT_EQ(Hitter(6)->pad, nullptr);
    EXPECT_TRUE(TwoSided());
}

TEST_F(Ctrl, RunnerSwitching) {
    Seat(2, 1);
    // The batter-runner, and runners on first and third.
    FieldPlayer *batter = Hitter(3), *first = Hitter(5), *third = Hitter(7);
    first->curBase = 1;
    third->curBase = 3;
    Runners({batter, first, nullptr, third});
    CTRL_LinkFigure(batter, Pad(2));
    // From the batter-runner the switch looks from third down: third, then first.
    EXPECT_EQ(CTRL_NextRunner(batter), third);
    EXPECT_EQ(CTRL_NextRunner(third), first);
    EXPECT_EQ(CTRL_NextRunner(first), third); // the batter-runner has his slot already
    // A runner bound for the dugout is never offered; with nobody else he stays.
    third->moveMode = 5;
    EXPECT_EQ(CTRL_NextRunner(batter), first);
    first->idWord &= ~ID_ACTIVE;
    EXPECT_EQ(CTRL_NextRunner(batter), batter);
    EXPECT_EQ(CTRL_NextRunner(nullptr), nullptr);
    Press(2, kSwitch);
    CTRL_RunnerSwitchStep();
    EXPECT_EQ(Pad(2)->figure, batter);
    EXPECT_EQ(Pad(2)->pressed, 0); // the press is used
    first->idWord |= ID_ACTIVE;
    Press(2, kSwitch);
    CTRL_RunnerSwitchStep();
    EXPECT_EQ(Pad(2)->figure, first);
    EXPECT_EQ(batter->pad, nullptr);
    // The lock flag holds the switch; the release button lets him go.
    Press(2, kSwitch);
    Pad(2)->deviceWord |= PADDEV_LOCK;
    CTRL_RunnerSwitchStep();
    EXPECT_EQ(Pad(2)->figure, first);
    Pad(2)->deviceWord &= ~PADDEV_LOCK;
    Press(2, kRelease);
    CTRL_RunnerSwitchStep();
    EXPECT_EQ(first->pad, nullptr);
    EXPECT_TRUE(TwoSided());
}

TEST_F(Ctrl, FreeSlotsTakeFigures) {
    Seat(0, 0);
    Seat(3, 0);
    Seat(2, 1);
    Seat(6, 1);
    gMatch.pads[6].controlKind = 3;
    Runners({Hitter(9), Hitter(5)});
    Hitter(5)->curBase = 1;
    // The tenth man (the designated hitter's place) has no flags: a batting slot may have him.
    EXPECT_EQ(CTRL_FindFreeRunner(2), Hitter(9));
    EXPECT_EQ(CTRL_FindFreeRunner(6), nullptr); // kind 3 takes none
    // The fielders are offered the one holding the ball first, then from the pitcher on.
    gMatch.ballHolder = Fielder(SLOT_SHORT);
    EXPECT_EQ(CTRL_FindFreeFielder(0), Fielder(SLOT_SHORT));
    gMatch.ballHolder = nullptr;
    EXPECT_EQ(CTRL_FindFreeFielder(0), Fielder(SLOT_PITCHER));
    CTRL_SetPosFlag2(0, 0, SLOT_PITCHER);
    EXPECT_EQ(CTRL_FindFreeFielder(0), Fielder(SLOT_FIRST));
    // A slot takes one only when it presses; the press is used.
    CTRL_TakeFreeFigureStep();
    EXPECT_EQ(Pad(0)->figure, nullptr);
    Press(0, kSwitch);
    Press(6, kSwitch);
    CTRL_TakeFreeFigureStep();
    EXPECT_EQ(Pad(0)->figure, Fielder(SLOT_FIRST));
    EXPECT_EQ(Pad(0)->pressed, 0);
    EXPECT_EQ(Pad(6)->figure, nullptr);
    // At the start of a play every free slot takes one, kind 3 none.
    CTRL_AutoTakeFree();
    EXPECT_EQ(Pad(3)->figure, Fielder(SLOT_PITCHER));
    EXPECT_EQ(Pad(2)->figure, Hitter(9));
    EXPECT_EQ(Pad(6)->figure, nullptr);
    EXPECT_TRUE(TwoSided());
}

// A dead ball: the pitcher has the ball again without a throw that brings a pad to him (a foul
// ball out of play, a walk, a hit batter, a home run). Each side's slot goes back to the
// figure the side starts a pitch with, wherever the play left it.
TEST_F(Ctrl, ADeadBallGivesEachSlotBackItsPitcherAndBatter) {
    struct Case {
        const char *what;
        int fielderBefore; // the fielding slot's figure before (-1 none)
        int runnerBefore;  // the batting slot's runner slot before (-1 none)
        bool demo;
        int pitcherPad, batterPad; // the slots steering the pitcher and the batter after (-1)
    } cases[] = {
        {"a foul chased by the right fielder", SLOT_RIGHT, 0, false, 0, 1},
        {"a walk: the catcher took the pitch, the batter walks", SLOT_CATCHER, 0, false, 0, 1},
        {"the batting slot left on a runner", SLOT_SHORT, 1, false, 0, 1},
        {"slots without figures take them", -1, -1, false, 0, 1},
        {"a demonstration game: nothing moves", SLOT_RIGHT, -1, true, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gPlayHooks.assignToFigure = CTRL_AssignToFigure;
        gPlayHooks.returnPads = CTRL_ReturnPads;
        gMatch.figPitcher = Fielder(SLOT_PITCHER);
        gMatch.figCatcher = Fielder(SLOT_CATCHER);
        gMatch.demoGame = c.demo ? 1 : 0;
        Seat(0, 0);
        Seat(1, 1);
        Runners({Hitter(3), Hitter(6)});
        Hitter(6)->curBase = 2;
        if (c.fielderBefore >= 0) CTRL_LinkFigure(Fielder(c.fielderBefore), Pad(0));
        if (c.runnerBefore >= 0) CTRL_LinkFigure(gMatch.runners[c.runnerBefore], Pad(1));
        gMatch.ballHolder = nullptr; // the ball out of play
        gMatch.thrower = nullptr;
        EXPECT_EQ(PLAY_BallToPitcher(), 1);
        EXPECT_EQ(gMatch.ballHolder, Fielder(SLOT_PITCHER));
        const PadRecord *pitcherPad = Fielder(SLOT_PITCHER)->pad;
        const PadRecord *batterPad = Hitter(3)->pad;
        EXPECT_EQ(pitcherPad ? int(pitcherPad - Pad(0)) : -1, c.pitcherPad);
        EXPECT_EQ(batterPad ? int(batterPad - Pad(0)) : -1, c.batterPad);
        EXPECT_TRUE(TwoSided());
    }
}

TEST_F(Ctrl, TheLinkStaysTwoSidedOverRandomOperations) {
    std::mt19937 rng(77);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    int linked = 0;
    auto figure = [&]() -> FieldPlayer * {
        const int i = pick(kFieldPlayers + 1);
        return i == kFieldPlayers ? nullptr : &gMatch.players[i];
    };
    for (int round = 0; round < 20; ++round) {
        for (int c = 0; c < PADCOUNT; ++c) {
            gMatch.stats.padSide[c] = uint8_t(pick(3));
            gMatch.pads[c].controlKind = uint8_t(pick(4));
        }
        CTRL_FindFirstOfEachSide();
        Runners({Hitter(pick(10)), Hitter(pick(10)), nullptr, Hitter(pick(10))});
        for (int step = 0; step < 500; ++step) {
            PadRecord *pad = pick(9) == 8 ? nullptr : Pad(pick(PADCOUNT));
            switch (pick(12)) {
            case 0: CTRL_ReleaseFigure(figure()); break;
            case 1: CTRL_ReleaseSlotFigure(pick(10) - 1); break;
            case 2: CTRL_LinkFigure(figure(), pad); break;
            case 3: CTRL_AssignToFigure(figure(), pad); break;
            case 4: CTRL_AssignBestCtrl(figure()); break;
            case 5: CTRL_AssignNextCtrl(figure()); break;
            case 6: CTRL_AssignNextRunnerCtrl(figure()); break;
            case 7: CTRL_AutoTakeFree(); break;
            case 8:
                for (int c = 0; c < PADCOUNT; ++c)
                    Press(c, pick(3) == 0 ? kSwitch : pick(4) == 0 ? kRelease : 0);
                CTRL_RunnerSwitchStep();
                CTRL_FielderSwitchStep();
                CTRL_TakeFreeFigureStep();
                break;
            case 9: gMatch.ballHolder = figure(); break;
            case 10:
                gMatch.ball.inFlight = uint8_t(pick(2));
                gMatch.ball.ballPos = FieldPoint{-pick(4000), pick(300), pick(4000)};
                gMatch.ball.landingPos = FieldPoint{-pick(4000), 0, pick(4000)};
                break;
            default:
                if (FieldPlayer *f = figure()) {
                    f->idWord ^= pick(2) ? uint32_t(ID_ACTIVE) : 0u;
                    f->moveMode = uint8_t(pick(2) ? 5 : MOVE_NOJOB);
                    if (pick(2)) CTRL_SetSolePosFlag1(FIG_Side(f), pick(PADCOUNT), f->slot);
                }
                break;
            }
            ASSERT_TRUE(TwoSided()) << "round " << round << " step " << step;
            for (const PadRecord &p : gMatch.pads)
                linked += p.figure != nullptr;
        }
    }
    EXPECT_GT(linked, 20000); // the slots did steer figures most of the time
}

} // namespace
