#include "game/flow/derbychain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../play/sidesfixture.h"
#include "game/flow/atbat.h"
#include "game/ingame/comment.h"
#include "game/ingame/overlay.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/ingame/statboxes.h"
#include "game/league/options.h"
#include "game/play/field.h"
#include "game/play/play.h"
#include "lib/sys/fixmath.h"

namespace {

// One settled ball of a scripted derby: a home run of that many feet (0: no home run), and
// whether it counted as an out.
struct Ball {
    int feet;
    bool out;
};

// Plays the balls through the tallies and gives the state each one leads to.
std::vector<int32_t> Play(DerbyBlock &d, const std::vector<Ball> &balls) {
    std::vector<int32_t> next;
    for (const Ball &b : balls) {
        d.homeRun = b.feet > 0;
        d.hitDistance = int16_t(b.feet);
        d.countedOut = b.out;
        next.push_back(DERBY_CountBall(d));
    }
    return next;
}

TEST(DerbyTallies, AScriptedDerby) {
    DerbyBlock d{};
    d.count = 2;
    d.outs = 2;
    // Batter 0: two home runs in a row, an out, three in a row, a taken pitch (no out), an out.
    // Batter 1: nothing but outs.
    const std::vector<Ball> balls = {{410, false}, {388, false}, {0, true},  {402, false},
                                     {455, false}, {371, false}, {0, false}, {0, true},
                                     {0, true},    {0, true}};
    const std::vector<int32_t> next = Play(d, balls);
    const std::vector<int32_t> expected = {40, 40, 40, 40, 40, 40, 40, 39, 40, 49};
    EXPECT_EQ(next, expected);
    EXPECT_EQ(d.homeRuns[0], 5);
    EXPECT_EQ(d.longest[0], 455);
    EXPECT_EQ(d.totalDistance[0], 410u + 388 + 402 + 455 + 371);
    EXPECT_EQ(d.longestStreak[0], 3);
    // The batter without a home run keeps zero for his longest and his total.
    EXPECT_EQ(d.homeRuns[1], 0);
    EXPECT_EQ(d.longest[1], 0);
    EXPECT_EQ(d.totalDistance[1], 0u);
    EXPECT_EQ(d.longestStreak[1], 0);
    EXPECT_EQ(d.current, 1);
    EXPECT_EQ(d.batterOuts, 2);
    // A new batter starts without the last one's streak.
    EXPECT_EQ(d.streak, 0);
}

TEST(DerbyTallies, TheDerbyEndsAfterTheLastBattersLastOut) {
    struct Case {
        const char *what;
        uint8_t count, outs;
        std::vector<Ball> balls;
        std::vector<int32_t> next;
    } cases[] = {
        {"one batter, one out", 1, 1, {{0, true}}, {49}},
        {"one batter, three outs",
         1,
         3,
         {{0, true}, {390, false}, {0, true}, {0, true}},
         {40, 40, 40, 49}},
        {"a streak across batters is not carried",
         2,
         1,
         {{400, false}, {0, true}, {401, false}},
         {40, 39, 40}},
        {"ten batters, the tenth ends it",
         10,
         1,
         {{0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true},
          {0, true}},
         {39, 39, 39, 39, 39, 39, 39, 39, 39, 49}},
    };
    for (const Case &c : cases) {
        DerbyBlock d{};
        d.count = c.count;
        d.outs = c.outs;
        EXPECT_EQ(Play(d, c.balls), c.next) << c.what;
    }
    DerbyBlock d{};
    d.count = 2;
    d.outs = 1;
    Play(d, {{400, false}, {0, true}, {401, false}});
    EXPECT_EQ(d.longestStreak[0], 1);
    EXPECT_EQ(d.longestStreak[1], 1);
    EXPECT_EQ(d.streak, 1);
}

class DerbyStart : public Sides {};

TEST_F(DerbyStart, ClearsTheTalliesAndTakesTheSettingsFromTheOptions) {
    gGameOptions.derbyPitchSpeed = 3;
    gGameOptions.derbyPitchKind = kDerbyKindRandom;
    gGameOptions.derbyHand = 1;
    for (uint8_t count : {0, 1, 5, 10, 11, 255}) {
        DerbyBlock &d = gMatch.derby;
        d.count = count;
        d.current = 4;
        d.homeRuns[9] = d.longest[2] = d.longestStreak[0] = 7;
        d.totalDistance[5] = 1234;
        d.streak = d.batterOuts = 2;
        gMatch.runners[2] = &gMatch.players[3];
        gMatch.endCode = ENDCODE_NONE;
        DERBY_Start();
        EXPECT_EQ(d.count, count < 1 ? 1 : count > 10 ? 10 : count) << int(count);
        EXPECT_EQ(d.current, 0);
        EXPECT_EQ(d.homeRuns[9] + d.longest[2] + d.longestStreak[0] + d.streak + d.batterOuts, 0);
        EXPECT_EQ(d.totalDistance[5], 0u);
        EXPECT_EQ(gMatch.runners[2], nullptr);
        EXPECT_EQ(gMatch.phaseNumber, 38);
        EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
        EXPECT_EQ(d.pitchSpeed, 3);
        EXPECT_EQ(d.pitchKind, kDerbyKindRandom);
        EXPECT_EQ(d.pitchHand, 1);
    }
    // What the derby changed goes back to the options at its end.
    gMatch.derby.pitchSpeed = 1;
    gMatch.derby.pitchKind = 6;
    gMatch.derby.pitchHand = kDerbyHandRandom;
    DERBY_RestoreOptions();
    EXPECT_EQ(gGameOptions.derbyPitchSpeed, 1);
    EXPECT_EQ(gGameOptions.derbyPitchKind, 6);
    EXPECT_EQ(gGameOptions.derbyHand, kDerbyHandRandom);
}

TEST_F(DerbyStart, TheCurrentBattersTallies) {
    DerbyBlock &d = gMatch.derby;
    d.current = 3;
    d.outs = 4;
    d.batterOuts = 2;
    d.homeRuns[3] = 6;
    d.longest[3] = 467;
    d.totalDistance[3] = 2500;
    EXPECT_EQ(DERBY_CurrentBatter(), 3);
    EXPECT_EQ(DERBY_GetStateWord(), 2);
    EXPECT_EQ(DERBY_OutsPerBatter(), 4);
    EXPECT_EQ(DERBY_BatterTally(), 6);
    uint16_t longest = 0;
    EXPECT_EQ(DERBY_BatterTallies(&longest), 2500u);
    EXPECT_EQ(longest, 467);
}

TEST_F(DerbyStart, RandomPitchesComeFromTheGamesGenerator) {
    for (uint32_t seed : {1u, 2u, 77u}) {
        SeedGame(seed);
        const Draws ahead;
        const DerbyPitchChoice p = DERBY_DrawPitch(kDerbySpeedRandom, kDerbyKindRandom);
        EXPECT_EQ(p.kind, ahead.v[0] % 9) << seed;
        EXPECT_EQ(p.speed, ahead.v[1] % 3) << seed;
    }
    uint32_t before[6];
    GAME_GetRandState(before);
    const DerbyPitchChoice fixed = DERBY_DrawPitch(4, 6);
    EXPECT_EQ(fixed.kind, 6);
    EXPECT_EQ(fixed.speed, 4);
    EXPECT_EQ(DERBY_DrawPitch(0, kDerbyKindOwn).kind, -1); // the pitcher's own choice
    EXPECT_EQ(DrawsTaken(before), 0);                      // settings draw nothing
}

// What a pitch counts for, through the derby's own states: from the miss (44) or the hit (46)
// to the count (48), with the ball as the play code leaves it.
TEST_F(DerbyStart, WhatEachPitchCountsFor) {
    struct Case {
        const char *what;
        int32_t from;     // 44 after the pitch went by, 46 after contact
        uint8_t swung;    // the batter swung at it
        uint8_t overWall; // the ball's state at the first look after the hit
        uint8_t foul;
        uint8_t notLanded;
        uint8_t moving;
        int steps; // steps in the distance state before the count
        bool out, homeRun;
    } cases[] = {
        {"a swing and a miss", 44, 1, 0, 0, 0, 0, 0, true, false},
        {"a pitch taken", 44, 0, 0, 0, 0, 0, 0, false, false},
        {"a ball caught in the field", 46, 1, 0, 0, 0, 0, 1, true, false},
        {"a foul over the stands", 46, 1, 1, 1, 1, 1, 60, true, false},
        {"a foul on the ground", 46, 1, 0, 1, 0, 1, 60, true, false},
        {"a ball in the gap still rolling", 46, 1, 0, 0, 0, 1, 60, true, false},
        {"a fair ball over the fence", 46, 1, 1, 0, 1, 1, 60, false, true},
    };
    for (const Case &c : cases) {
        DerbyBlock &d = gMatch.derby;
        d.homeRun = d.countedOut = 0;
        d.hitDistance = 0;
        d.distanceFrames = 0;
        gMatch.swingMade = c.swung;
        BallState &b = gMatch.ball;
        b.flightKind = FLIGHT_BATTED;
        b.launchPos = FieldPoint{0, 88, 0};
        b.ballPos = FieldPoint{-4000, 200, 4000};
        b.overWall = c.overWall;
        b.foul = c.foul;
        b.notLanded = c.notLanded;
        b.moving = c.moving;
        FLOW_SetPhase(c.from);
        int steps = 0;
        for (; steps < 200 && gMatch.phaseNumber != 48; ++steps) {
            gMatch.phaseHandler();
        }
        ASSERT_EQ(gMatch.phaseNumber, 48) << c.what;
        EXPECT_EQ(d.countedOut != 0, c.out) << c.what;
        EXPECT_EQ(d.homeRun != 0, c.homeRun) << c.what;
        if (c.from == 46) {
            // The hit state, then the distance shows its time (or until the ball stops).
            EXPECT_EQ(steps, 1 + c.steps) << c.what;
            if (c.homeRun) {
                EXPECT_EQ(d.hitDistance, vectorlength2d(4000, 4000) / 16) << c.what;
            }
        }
    }
}

// The announcer before each pitch and as a home run leaves the park, through the derby's own
// states: the batter's figures (home runs of the balls that counted) when they changed, and how
// far the home run will land against the derby's longest. Draws are scripted.
TEST_F(DerbyStart, TheAnnouncerSpeaksOfTheFiguresAndTheLengthOfAHomeRun) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    const auto has = [](int32_t p) { return std::find(said.begin(), said.end(), p) != said.end(); };
    DerbyBlock &d = gMatch.derby;
    d.current = 0;
    const auto inTheBox = [&](uint16_t homeRuns, uint16_t outs) {
        d.homeRuns[0] = homeRuns;
        d.batterOuts = outs;
        said.clear();
        FLOW_SetPhase(41);
        gMatch.phaseHandler();
    };
    inTheBox(0, 0); // a new batter: nothing to say of him yet
    for (int32_t p : said)
        EXPECT_TRUE(p == 0 || p == -1) << p;
    const int32_t draws[] = {1};
    COMMENT_ScriptDraws(draws, 1);
    inTheBox(3, 2);
    EXPECT_TRUE(has(PBYP_HitsForAtBatsPhrase(1, 3, 5))) << "three for five";
    COMMENT_ScriptDraws(draws, 1);
    inTheBox(3, 2); // a pitch taken: the same figures are not said again
    EXPECT_FALSE(has(PBYP_HitsForAtBatsPhrase(1, 3, 5)));

    BallState &b = gMatch.ball;
    b.flightKind = FLIGHT_BATTED;
    b.overWall = b.notLanded = b.moving = 1;
    b.foul = 0;
    b.landingDist = 615 * 16;
    d.homeRun = 0;
    d.longest[2] = 700; // another batter's, the derby's longest
    const int32_t far[] = {1, 3};
    COMMENT_ScriptDraws(far, 2);
    said.clear();
    FLOW_SetPhase(47);
    gMatch.phaseHandler();
    COMMENT_ScriptDraws(nullptr, 0);
    EXPECT_TRUE(has(PHRASE_Number(PG_DR_DIST, 1))) << "608 feet and more";
    EXPECT_TRUE(has(PHRASE_Number(PG_DR_LONG, 3))) << "590 feet and more";
    EXPECT_FALSE(has(PHRASE_Number(PG_DR_BEST, 0))) << "short of the longest";
    gSpeechTap = nullptr;
}

TEST_F(DerbyStart, ThePitchersHandAndTheSwitchHittersBox) {
    FIELD_InitGeometry();
    FieldPlayer *batter = gMatch.figBatter;
    SetBats(*batter->lineup, 2); // a switch hitter bats opposite the pitcher's hand
    LineupEntry &pitcher = *gMatch.figPitcher->lineup;
    SetThrows(pitcher, 0);
    struct Step {
        uint8_t setting;
        uint32_t left;
    } steps[] = {{1, 1}, {0, 0}, {3, 1}, {0, 0}};
    for (const Step &s : steps) {
        batter->posX = batter->posZ = 9999;
        gMatch.derby.pitchHand = s.setting;
        DERBY_UpdatePitcherHand();
        EXPECT_EQ(PLAYERINFO_Throws(pitcher), s.left) << int(s.setting);
        // The hand changed: he crossed to the box of the other side.
        const uint8_t side = s.left ? 0 : 1;
        EXPECT_EQ(gMatch.batter.side, side);
        EXPECT_EQ(batter->posX, gMatch.landmarks[LM_BOX + side].x);
        EXPECT_EQ(batter->posZ, gMatch.landmarks[LM_BOX + side].z);
    }
    // An unchanged hand leaves him where he stands.
    batter->posX = 1234;
    DERBY_UpdatePitcherHand();
    EXPECT_EQ(batter->posX, 1234);
    // The random hand is one bit of the game's generator.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SeedGame(seed);
        const Draws ahead;
        gMatch.derby.pitchHand = kDerbyHandRandom;
        DERBY_UpdatePitcherHand();
        EXPECT_EQ(PLAYERINFO_Throws(pitcher), uint32_t(ahead.v[0] & 1)) << seed;
    }
}

// The derby's box comes up as the batter steps in and shows his tally as each ball is counted,
// through the derby's own states; the last out of the last batter takes it down.
TEST_F(DerbyStart, TheBoxShowsTheTallyFromTheFirstPitchToTheEnd) {
    gMatch.simulatedGame = 0;
    gMatch.endCode = ENDCODE_RUNNING;
    OVERLAY_Init();
    DerbyBlock &d = gMatch.derby;
    d.count = 1;
    d.outs = 2;
    auto shown = [] {
        char values[4][24];
        OVERLAY_DerbyValues(values);
        return std::string(values[0]) + " " + values[1];
    };
    EXPECT_FALSE(OVERLAY_IsActive(OVL_DERBY)) << "no box before the batter steps in";
    FLOW_SetPhase(41);
    gMatch.phaseHandler();
    OVERLAY_Update();
    EXPECT_TRUE(OVERLAY_IsActive(OVL_DERBY));
    EXPECT_EQ(shown(), "0 0");
    // A home run, then an out: each counted as the count state runs.
    const struct {
        bool homeRun, out;
        const char *shows;
        bool up;
    } balls[] = {
        {true, false, "1 0", true}, {false, true, "1 1", true}, {false, true, "1 2", false}};
    for (const auto &b : balls) {
        d.homeRun = b.homeRun;
        d.hitDistance = 420;
        d.countedOut = b.out;
        FLOW_SetPhase(48);
        gMatch.phaseHandler();
        OVERLAY_Update();
        EXPECT_EQ(shown(), b.shows);
        EXPECT_EQ(OVERLAY_IsActive(OVL_DERBY) != 0, b.up) << b.shows;
        if (gMatch.phaseNumber == 40) { // the next pitch: the box is posted again, still one
            FLOW_SetPhase(41);
            gMatch.phaseHandler();
            OVERLAY_Update();
        }
    }
    EXPECT_EQ(gMatch.phaseNumber, 49);
    int boxes = 0;
    for (int i = 0; i < OVERLAY_Queue().count; ++i)
        boxes += OVERLAY_Queue().events[i].id == OVL_DERBY;
    EXPECT_EQ(boxes, 0) << "taken down at the end";
}

} // namespace
