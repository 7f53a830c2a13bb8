#include "game/flow/practicechain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../play/sidesfixture.h"
#include "game/flow/atbat.h"
#include "game/play/ball.h"
#include "game/play/field.h"
#include "lib/sys/fixmath.h"

namespace {

TEST(PracticeText, DistancesHaveAtLeastThreeDigits) {
    struct Case {
        int32_t feet;
        const char *text;
    } cases[] = {{7, "007 ft"}, {0, "000 ft"}, {42, "042 ft"}, {388, "388 ft"}, {1024, "1024 ft"}};
    for (const Case &c : cases) {
        char out[16];
        PRACTICE_DistanceText(out, c.feet);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(PracticeText, TheLimit) {
    struct Case {
        int32_t count, limit, reached;
    } cases[] = {{0, -1, 0}, {1000000, -1, 0}, {19, 20, 0}, {20, 20, 1}, {21, 20, 1}, {0, 0, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(PRACTICE_LimitReached(c.count, c.limit), c.reached) << c.count << " " << c.limit;
}

TEST(PracticeRatings, EveryThreeBitRatingAndTheRepertoire) {
    for (uint32_t background : {0u, 0xFFFFFFFFu}) {
        for (int32_t level : {0, 5, 7, 13}) {
            GameRatings r;
            for (uint32_t &w : r.words)
                w = background;
            PRACTICE_FillRatings(r, level);
            const uint32_t v = uint32_t(level) & 7;
            for (int kind = 0; kind <= 8; ++kind)
                EXPECT_EQ(RATINGS_PitchRating(r, kind), v) << kind;
            EXPECT_EQ(RATINGS_Delivery(r), v);
            EXPECT_EQ(RATINGS_Stamina(r), v);
            // Energy, the marks and readiness below bit 9, the role and what lies above the
            // ratings are left alone.
            EXPECT_EQ(r.words[0], background);
            EXPECT_EQ(r.words[1] & 0x1FFu, background & 0x1FFu);
            EXPECT_EQ(r.words[1] >> 30, background >> 30);
            EXPECT_EQ(r.words[2] >> 12, background >> 12);
            EXPECT_EQ(r.words[3], 0x9d3afdfu);
            EXPECT_EQ(r.words[4], 0x8912d5au);
            EXPECT_EQ(r.words[5], 0xa54ad5au);
            EXPECT_EQ(r.words[6], 0x972ead5u);
            EXPECT_EQ(r.words[7] & 0x3FFFu, 0x2e5cu);
            EXPECT_EQ(r.words[7] >> 14, background >> 14);
        }
    }
    // The patterns read as a pitcher's speeds: the fastball at 92 miles an hour, each kind's
    // least speed no more than its most.
    GameRatings r{};
    PRACTICE_FillRatings(r, 4);
    EXPECT_EQ(RATINGS_SpeedLeast(r, 1), 92u);
    EXPECT_EQ(RATINGS_SpeedMost(r, 1), 92u);
    for (int kind = 0; kind <= 8; ++kind) {
        EXPECT_GE(RATINGS_SpeedLeast(r, kind), 60u) << kind;
        EXPECT_LE(RATINGS_SpeedLeast(r, kind), RATINGS_SpeedMost(r, kind)) << kind;
        EXPECT_LE(RATINGS_SpeedMost(r, kind), 100u) << kind;
    }
}

class Practice : public Sides {};

TEST_F(Practice, SetPitcherRatingsWritesTheMoundPitchersRecord) {
    GameRatings &r = Ratings(0, SLOT_PITCHER);
    std::memset(&r, 0, sizeof r);
    PRACTICE_SetPitcherRatings(6);
    EXPECT_EQ(RATINGS_PitchRating(r, 3), 6u);
    EXPECT_EQ(r.words[3], 0x9d3afdfu);
    // The other pitchers keep theirs.
    EXPECT_EQ(RATINGS_PitchRating(Ratings(1, SLOT_PITCHER), 3), 0u);
    gMatch.figPitcher = nullptr;
    PRACTICE_SetPitcherRatings(6); // no pitcher: nothing to write
}

TEST_F(Practice, StartByMode) {
    struct Case {
        int32_t mode;
        int32_t phase; // -1 none started
    } cases[] = {{2, 50}, {3, 56}, {4, 56}, {5, 56}, {6, 68}, {0, -1}, {1, -1}, {7, -1}};
    for (const Case &c : cases) {
        PracticeBlock &p = gMatch.practice;
        p.done = 9;
        p.counters[0] = p.counters[1] = 3;
        p.settings[0] = 5;
        p.settings[1] = 14;
        p.settings[2] = 2;
        gMatch.derby.pitchSpeed = gMatch.derby.pitchKind = gMatch.derby.pitchHand = 0;
        gMatch.phaseNumber = 0;
        gMatch.phaseHandler = nullptr;
        gMatch.endCode = ENDCODE_NONE;
        gMatch.runners[1] = &gMatch.players[12];
        PRACTICE_Start(c.mode);
        EXPECT_EQ(p.done + p.counters[0] + p.counters[1], 0) << c.mode;
        EXPECT_EQ(gMatch.derby.pitchSpeed, 5);
        EXPECT_EQ(gMatch.derby.pitchKind, 14);
        EXPECT_EQ(gMatch.derby.pitchHand, 2);
        if (c.phase < 0) {
            EXPECT_EQ(gMatch.phaseHandler, nullptr) << c.mode;
            EXPECT_EQ(gMatch.endCode, ENDCODE_NONE) << c.mode;
            continue;
        }
        EXPECT_EQ(gMatch.phaseNumber, c.phase) << c.mode;
        EXPECT_NE(gMatch.phaseHandler, nullptr) << c.mode;
        EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING) << c.mode;
        EXPECT_EQ(gMatch.runners[1], nullptr) << c.mode;
    }
}

TEST_F(Practice, TheHandOfThePractisingPlayer) {
    SetThrows(*gMatch.figPitcher->lineup, 1);
    SetBats(*gMatch.figBatter->lineup, 2);
    gMatch.practice.target = SLOT_SHORT;
    SetThrows(*MATCH_Player(1, SLOT_SHORT)->lineup, 0);
    gMatch.playMode = PLAYMODE_PITCHING;
    EXPECT_EQ(PRACTICE_GetPlayerHand(), 1);
    gMatch.playMode = PLAYMODE_BATTING;
    EXPECT_EQ(PRACTICE_GetPlayerHand(), 2);
    gMatch.playMode = PLAYMODE_FIELDING;
    EXPECT_EQ(PRACTICE_GetPlayerHand(), 0);
    SetThrows(*MATCH_Player(1, SLOT_SHORT)->lineup, 1);
    EXPECT_EQ(PRACTICE_GetPlayerHand(), 1);
    gMatch.figBatter = nullptr;
    gMatch.playMode = PLAYMODE_BATTING;
    EXPECT_EQ(PRACTICE_GetPlayerHand(), 0);
}

// A fungo's draws in order: the kind (when random), the spread, its sign, the time and, for
// the other kinds, the height word.
TEST_F(Practice, FungoDrawsKindSpreadSignAndTime) {
    const FieldPoint start{0, 40, 0};
    const int32_t tx = -1100, tz = 1300; // the shortstop's side of the field
    const int64_t d = vectorlength2d(start.x - tx, start.z - tz);
    int signs[2] = {0, 0};
    int kinds[5] = {};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        for (int32_t spread = 0; spread < 3; ++spread) {
            SeedGame(seed);
            const Draws a;
            uint32_t before[6];
            GAME_GetRandState(before);
            const FungoResult f = PRACTICE_FungoTo(start, tx, tz, 0, spread);
            const int32_t kind = (int32_t[]){4, 2, 3}[a.v[0] % 3];
            ASSERT_EQ(f.kind, kind) << seed;
            ++kinds[kind];
            const int64_t s = (int64_t[]){80, 128, 176}[spread];
            int64_t o = s + a.v[1] % s;
            if (a.v[2] & 4) o = -o;
            ++signs[o < 0];
            int64_t t = kind == 4   ? std::min<int64_t>((a.v[3] % 120 + 180) * d / 2240, 300)
                        : kind == 3 ? (a.v[3] % 40 + 40) * d / 1600
                                    : (a.v[3] % 30 + 40) * d / 1280;
            EXPECT_EQ(f.ticks, t) << seed;
            // The ball is aimed at the target moved by the offset along both x and z.
            const int64_t u = kind == 3 ? o * t / 60 : o * t / 100;
            EXPECT_EQ(f.heading, iatan2w(int32_t(-(tx + u)), int32_t(tz + u))) << seed;
            EXPECT_EQ(DrawsTaken(before), kind == 2 ? 5 : 4) << seed;
        }
    }
    EXPECT_GT(signs[0], 0);
    EXPECT_GT(signs[1], 0);
    EXPECT_GT(kinds[2] * kinds[3] * kinds[4], 0);
}

TEST_F(Practice, TheTargetIsTheFigureOfTheChosenPlayerElseTheShortstop) {
    // Side 1's figures hold list players 0..9 in their own slots; list player 12 sits on the
    // bench.
    MATCH_Player(1, SLOT_CENTER)->lineup = &gMatch.lineups.entries[1][3];
    MATCH_Player(1, 3)->lineup = &gMatch.lineups.entries[1][SLOT_CENTER];
    const struct {
        int32_t index, slot;
    } cases[] = {{SLOT_LEFT, SLOT_LEFT},     {3, SLOT_CENTER},  {SLOT_CENTER, 3}, {12, SLOT_SHORT},
                 {kLineupSlots, SLOT_SHORT}, {200, SLOT_SHORT}, {-1, SLOT_SHORT}};
    for (const auto &c : cases)
        EXPECT_EQ(PRACTICE_TargetSlot(c.index), c.slot) << c.index;
}

TEST_F(Practice, FungoTimes) {
    const FieldPoint home{0, 40, 0};
    // A fly ball takes at most 300 ticks however far the fielder stands.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SeedGame(seed);
        const FungoResult far = PRACTICE_FungoTo(home, -30000, 30000, 4, 2);
        EXPECT_EQ(far.ticks, 300) << seed;
        EXPECT_GT(far.speed, 0);
    }
    // A fielder standing at the contact point: no time at all becomes one tick.
    for (int32_t kind : {2, 3, 4}) {
        SeedGame(3);
        const FungoResult f = PRACTICE_FungoTo(home, 0, 0, kind, 0);
        EXPECT_EQ(f.ticks, 1) << kind;
        EXPECT_EQ(f.kind, kind);
    }
    // A fixed kind draws no kind: one draw fewer than a random one.
    SeedGame(5);
    uint32_t before[6];
    GAME_GetRandState(before);
    PRACTICE_FungoTo(home, -900, 1400, 4, 1);
    EXPECT_EQ(DrawsTaken(before), 3);
}

TEST_F(Practice, AFungoFliesToTheFielderWithItsOffset) {
    FIELD_InitGeometry();
    BALL_SetFlightPointer();
    gMatch.tuning = BALL_TuningFor(0);
    const FieldPoint start{0, 40, 0};
    FieldPlayer *target = MATCH_Player(1, SLOT_CENTER);
    target->posX = -2600;
    target->posZ = 2600;
    gMatch.practice.target = SLOT_CENTER;
    gMatch.practice.hitKind = 4;
    gMatch.practice.spread = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SeedGame(seed);
        const FungoResult f = PRACTICE_FungoHit(start);
        EXPECT_EQ(gMatch.batter.hitKind, 4);
        BALL_Launch(start, f.speed, f.heading, f.elevation);
        int ticks = 0;
        while (gMatch.ball.notLanded && ticks < 1000) {
            BALL_FlightEvents();
            ++ticks;
        }
        // It comes down the fielder's distance and the offset away (d + u), towards the
        // fielder moved by the offset along both x and z, within 15% of the way (the speed only
        // estimates the drag), about
        // when it was aimed to.
        const double ax = target->posX + f.offset - start.x, az = target->posZ + f.offset - start.z;
        const double reach =
            std::hypot(double(target->posX - start.x), double(target->posZ - start.z)) + f.offset;
        const double scale = reach / std::hypot(ax, az);
        const double miss = std::hypot(gMatch.ball.ballPos.x - (start.x + ax * scale),
                                       gMatch.ball.ballPos.z - (start.z + az * scale));
        EXPECT_LT(miss, reach * 0.15) << seed;
        EXPECT_NEAR(ticks, f.ticks, f.ticks / 5) << seed;
        EXPECT_GT(std::abs(f.offset), 80 * 180 / 100) << seed;
    }
}

} // namespace
