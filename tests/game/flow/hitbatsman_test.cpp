// Pitches that reach the batter in a club game: each batter hit is a hit batsman, credited as
// one, and takes first base, pushing on the runner he forces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "game/ingame/announcer.h"
#include "game/league/stats.h"
#include "game/play/play.h"

namespace {

constexpr uint32_t kMostSteps = 400000;
constexpr int kBatters = 2; // two batters running: the second forces the first on

uint32_t Box(const FieldPlayer *f, int stat) {
    return STATS_ReadField(gMatch.stats.batters[FIG_Side(f)][FIG_RosterSlot(f)].rec[0].words,
                           kBattingFields[stat]);
}

// One batter hit by a pitch: what the game showed from the pitch to the end of his turn.
struct Turn {
    FieldPlayer *batter = nullptr;
    FieldPlayer *onFirst = nullptr; // at the pitch
    uint32_t hitByPitchBefore = 0, atBatsBefore = 0, hitByPitch = 0, atBats = 0;
    std::vector<int> path; // the states after the pitch reached him
    bool settled = false, retired = true;
    int base = -1, onFirstBase = -1;
};

struct Watch {
    uint32_t steps = 0;
    int turn = 0; // the turn being watched; kBatters when done
    bool pitched = false;
    Turn turns[kBatters];
};
Watch gWatch;

void WatchStep() {
    Watch &w = gWatch;
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    if (++w.steps > kMostSteps || w.turn == kBatters) {
        gMatch.endCode = ENDCODE_ABANDONED;
        return;
    }
    Turn &t = w.turns[w.turn];
    const int phase = gMatch.phaseNumber;
    FieldPlayer *batter = gMatch.figBatter;
    if (!w.pitched) {
        // The first pitch of a plate appearance (the second batter's with the first on first),
        // once it is on its way, comes in at the batter's feet.
        if (phase != PHASE_SWINGAWAY || !gMatch.ball.moving || !batter || gMatch.balls ||
            gMatch.strikes)
            return;
        if (w.turn > 0 && gMatch.runners[1] != w.turns[0].batter) return;
        w.pitched = true;
        t.batter = batter;
        t.onFirst = gMatch.runners[1];
        t.hitByPitchBefore = Box(batter, BAT_HITBYPITCH);
        t.atBatsBefore = Box(batter, BAT_ATBATS);
        BALL_Place(FieldPoint{batter->posX + 4, 16, batter->posZ}, 1);
        return;
    }
    if (t.path.empty() || t.path.back() != phase) t.path.push_back(phase);
    if (phase == PHASE_ENDPLAY4) {
        t.settled = true;
        t.hitByPitch = Box(t.batter, BAT_HITBYPITCH);
        t.atBats = Box(t.batter, BAT_ATBATS);
        t.base = t.batter->curBase;
        t.retired = (t.batter->idWord & ID_RETIRED) != 0;
        if (t.onFirst) t.onFirstBase = t.onFirst->curBase;
        w.pitched = false;
        ++w.turn;
    }
}

class HitBatsman : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
};

TEST_F(HitBatsman, APitchAtHisFeetPutsHimOnFirstAndIsCreditedAsSuch) {
    SetUpClubGame(0);
    gWatch = Watch{};
    gStepObserver = WatchStep;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    ASSERT_EQ(gWatch.turn, kBatters) << "only " << gWatch.turn << " batters hit";
    // Straight from the pitch to the end of the walk, then the end of play.
    const std::vector<int> path = {PHASE_BATTERWALKED2, PHASE_ENDPLAY1, PHASE_ENDPLAY2,
                                   PHASE_ENDPLAY3, PHASE_ENDPLAY4};
    for (int k = 0; k < kBatters; ++k) {
        const Turn &t = gWatch.turns[k];
        EXPECT_EQ(t.path, path) << k;
        EXPECT_EQ(t.hitByPitch, t.hitByPitchBefore + 1) << k;
        EXPECT_EQ(t.atBats, t.atBatsBefore) << k; // no at-bat
        EXPECT_FALSE(t.retired) << k;
        EXPECT_EQ(t.base, 1) << k;
    }
    // The second batter hit forced the first on to second.
    const Turn &second = gWatch.turns[1];
    EXPECT_EQ(second.onFirst, gWatch.turns[0].batter);
    EXPECT_EQ(second.onFirstBase, 2);
}

// The first pitch of the game, thrown again through a point at the plate's plane, not steered
// and not swung at: which state follows it, where the batter stood and how the pitch was taken
// (a hit batsman's reaction only for a pitch that hit him).
struct Placed {
    FieldPoint (*through)(const FieldPlayer &batter);
    bool thrown = false;
    int after = -1; // the state the pitch led to
    FieldPoint batter{}, box{};
    uint32_t hitByPitchBefore = 0, hitByPitch = 0;
    FieldPlayer *hit = nullptr;
    std::vector<std::string> said; // the announcer's events after the pitch ("NonhitPlay" with R)
    bool closeAbove = false; // his contact mark set while the ball was at or above height 32
};
Placed gPlaced;
uint32_t gPlacedSteps = 0;

void PlacedStep() {
    Placed &p = gPlaced;
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    if (++gPlacedSteps > kMostSteps) {
        gMatch.endCode = ENDCODE_ABANDONED;
        return;
    }
    const int phase = gMatch.phaseNumber;
    FieldPlayer *batter = gMatch.figBatter;
    if (!p.thrown) {
        if (phase != PHASE_SWINGAWAY || !gMatch.ball.moving || !batter) return;
        p.thrown = true;
        p.hit = batter;
        p.batter = FIG_Position(batter);
        p.box = gMatch.landmarks[gMatch.batterSpot];
        p.hitByPitchBefore = Box(batter, BAT_HITBYPITCH);
        BALL_PitchThrough(gMatch.ball.launchPos, p.through(*batter));
        gMatch.pitch.cpuSteerDirection = 8; // no steering
        gMatch.batter.planCode = PLAN_NOSWING;
        return;
    }
    if (p.after < 0 && phase != PHASE_SWINGAWAY) p.after = phase;
    if (p.after < 0 && gMatch.batter.contactMark && gMatch.ball.ballPos.y >= 32)
        p.closeAbove = true;
    if (phase != PHASE_ENDPLAY4) return; // the play credited
    p.hitByPitch = Box(p.hit, BAT_HITBYPITCH);
    gMatch.endCode = ENDCODE_ABANDONED;
}

TEST_F(HitBatsman, APitchOverThePlateIsCalledAndOnlyAPitchAtHisBodyHitsHim) {
    struct Case {
        const char *what;
        FieldPoint (*through)(const FieldPlayer &batter);
        int after;
        uint32_t hitByPitch;
        bool closeAbove; // passed him above the hit height
        std::vector<std::string> said;
    } cases[] = {
        {"high over the plate",
         [](const FieldPlayer &) {
             return FieldPoint{0, 80, 0};
         },
         PHASE_BALL, 0, false, {"NonhitPlay R=0"}},
        {"low over the plate",
         [](const FieldPlayer &) {
             return FieldPoint{0, 12, 0};
         },
         PHASE_BALL, 0, false, {"NonhitPlay R=0"}},
        {"a foot off the plate inside, belt high",
         [](const FieldPlayer &b) {
             return FieldPoint{b.posX / 3, 40, b.posZ / 3};
         },
         PHASE_BALL, 0, false, {"NonhitPlay R=0"}},
        {"at his body",
         [](const FieldPlayer &b) {
             return FieldPoint{b.posX, 40, b.posZ};
         },
         PHASE_BATTERWALKED2, 1, true, {"RandomScoreComment"}},
        {"over his head",
         [](const FieldPlayer &b) {
             return FieldPoint{b.posX, 70, b.posZ};
         },
         PHASE_BALL, 0, true, {"NonhitPlay R=0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&gLeague, 0, sizeof gLeague); // each case from the same league
        ROSTER_Init();
        SetUpClubGame(4);
        gPlaced = Placed{};
        gPlaced.through = c.through;
        gPlacedSteps = 0;
        gStepObserver = PlacedStep;
        gAnnouncerObserver = [](const PbypEvent &e) {
            if (!gPlaced.thrown) return;
            std::string said = e.caption;
            if (said == "NonhitPlay") said += " R=" + std::to_string(e.args[6]);
            gPlaced.said.push_back(said);
        };
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        gAnnouncerObserver = nullptr;
        ASSERT_TRUE(gPlaced.thrown);
        // He stands in his box, beside the plate, not on it.
        EXPECT_EQ(gPlaced.batter.x, gPlaced.box.x);
        EXPECT_EQ(gPlaced.batter.z, gPlaced.box.z);
        EXPECT_GE(std::abs(gPlaced.batter.x) + std::abs(gPlaced.batter.z), 80);
        EXPECT_EQ(gPlaced.after, c.after);
        EXPECT_EQ(gPlaced.hitByPitch, gPlaced.hitByPitchBefore + c.hitByPitch);
        EXPECT_EQ(gPlaced.said, c.said);
        EXPECT_EQ(gPlaced.closeAbove, c.closeAbove);
    }
}

} // namespace
