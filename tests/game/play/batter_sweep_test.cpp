// The ball off the bat over 100,000 seeded contacts per case: the kinds by aim and contact
// rating, speeds and elevations against each kind's range, the timing and lateral factors, the
// spray by timing and side, and the share of contacts that go foul (for the whole-game
// calibration). A sample of the contacts is flown with the ball's own flight to see where they
// come down; GAME_SOAK=1 flies them all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "batfixture.h"
#include "game/play/ball.h"
#include "game/play/manager.h"

namespace {

constexpr int kContacts = 100000;
constexpr int kSpeedRange[6][2] = {{0, 0}, {25, 55}, {20, 50}, {15, 45}, {15, 45}, {0, 100}};
constexpr int kElevationRange[6][2] = {{0, 0},     {2730, 10012},  {0, 2730},
                                       {-9102, 0}, {10012, 18204}, {-2730, 0}};
const char *const kKindName[6] = {"none", "fly", "line", "ground", "pop-up", "bunt"};

bool FoulHeading(int32_t heading) {
    return heading > 16384;
}

class BatSweep : public Bat {
protected:
    std::mt19937 rng{20240917};
    int32_t Uniform(int32_t lo, int32_t hi) { // lo..hi inclusive, 16.16 values
        return lo + int32_t(rng() % uint32_t(hi - lo + 1));
    }
    // A computer batter's contact: the ball's place in the box stretched by 1.4 and held. His
    // swing starts on his reading of the pitch, so the place lies near the box's middle: in
    // played games (100, release) its tenths were -0.33 and +0.27 about a middle of -0.09,
    // which two even draws of +-0.275 summed give (-0.55..+0.55, tenths -0.30 and +0.30).
    int32_t CpuTiming() {
        const int32_t place = Uniform(-18022, 18022) + Uniform(-18022, 18022);
        return std::clamp(FX_Mul(place, 91750), -FX_ONE, FX_ONE);
    }
};

TEST_F(BatSweep, KindsSpeedsAndElevationsByAimAndContact) {
    gMatch.pitch.mph = 90;
    struct Aim {
        const char *name;
        uint8_t low, high;
        int aimed; // the kind the aim asks for
    } aims[] = {{"none", 0, 0, HIT_LINE}, {"low", 1, 0, HIT_GROUND}, {"high", 0, 1, HIT_FLY}};
    std::printf("  %d contacts per row (normal swing, timing and lateral miss uniform)\n",
                kContacts);
    std::printf("  aim   C  %% fly   line  ground pop-up   mean speed by kind\n");
    for (const Aim &aim : aims) {
        double lastAimed = -1;
        for (uint32_t contact : {0u, 3u, 7u}) {
            Ratings(4, contact, 4);
            int count[6] = {}, bad = 0;
            double speedSum[6] = {};
            int thirds[6][3] = {};
            for (int i = 0; i < kContacts; ++i) {
                S().aimLow = aim.low;
                S().aimHigh = aim.high;
                S().spray = 4;
                const HitSolution h = Solve(uint32_t(i), SWING_NORMAL, Uniform(-FX_ONE, FX_ONE),
                                            Uniform(-FX_ONE, FX_ONE));
                ++count[h.kind];
                speedSum[h.kind] += h.speed;
                const int *sr = kSpeedRange[h.kind], *er = kElevationRange[h.kind];
                if (h.speed < sr[0] || h.speed > sr[1] || h.elevation < er[0] ||
                    h.elevation > er[1])
                    ++bad;
                const int third = std::min(2, (h.elevation - er[0]) * 3 / (er[1] - er[0] + 1));
                ++thirds[h.kind][third];
            }
            EXPECT_EQ(bad, 0) << aim.name << " C " << contact + 1;
            EXPECT_EQ(count[HIT_NONE] + count[HIT_BUNT], 0);
            auto pct = [&](int k) { return 100.0 * count[k] / kContacts; };
            std::printf("  %-5s %u  %5.1f  %5.1f  %5.1f  %5.1f    %4.1f %4.1f %4.1f %4.1f\n",
                        aim.name, contact + 1, pct(1), pct(2), pct(3), pct(4),
                        speedSum[1] / std::max(1, count[1]), speedSum[2] / std::max(1, count[2]),
                        speedSum[3] / std::max(1, count[3]), speedSum[4] / std::max(1, count[4]));
            // A better contact hitter gets more of what he aims for.
            EXPECT_GT(pct(aim.aimed), lastAimed) << aim.name << " C " << contact + 1;
            lastAimed = pct(aim.aimed);
            // The elevation is bell-shaped: its middle third holds more than either end.
            for (int k = 1; k <= 4; ++k) {
                if (count[k] < 1000) continue;
                EXPECT_GT(thirds[k][1], thirds[k][0] + thirds[k][2]) << kKindName[k];
                EXPECT_NEAR(thirds[k][0], thirds[k][2], count[k] / 20) << kKindName[k];
            }
        }
    }
}

TEST_F(BatSweep, TheTimingAndLateralFactors) {
    // A strong batter against 85 mph, aiming nothing: no line drive is held at its range's
    // ends, so each factor shows whole. On the seeds where both contacts take the first draw's
    // line drive, the draws after it are the same and only the factor differs.
    gMatch.pitch.mph = 85;
    Ratings(7, 7, 4);
    struct Case {
        const char *what;
        uint8_t swing;
        int32_t timing, lateral;
        double factor;
    } cases[] = {
        {"timing 0.5, normal swing (t squared)", SWING_NORMAL, kHalf, 0, 0.9},
        {"timing -0.5, normal swing", SWING_NORMAL, -kHalf, 0, 0.9},
        {"timing 0.5, power swing (|t|)", SWING_POWER, kHalf, 0, 0.8},
        {"timing 1.0, normal swing", SWING_NORMAL, FX_ONE, 0, 0.6},
        {"lateral 0.5", SWING_NORMAL, 0, kHalf, 0.9},
        {"lateral -1.0", SWING_POWER, 0, -FX_ONE, 0.6},
    };
    for (const Case &c : cases) {
        int compared = 0, off = 0;
        double worst = 0;
        for (int i = 0; i < kContacts; ++i) {
            S().aimLow = S().aimHigh = 0;
            const HitSolution base = Solve(uint32_t(i), c.swing, 0, 0);
            SeedGame(uint32_t(i));
            const Draws d;
            const HitSolution other = Solve(uint32_t(i), c.swing, c.timing, c.lateral);
            // The first draw chose a line drive for both (the on-line contact always does).
            const double q = 1.0 - std::abs(c.timing / 65536.0);
            const double chance = (0.2 + 0.8 * (c.swing == SWING_POWER ? q * q : q)) * 32767;
            if (base.kind != HIT_LINE || other.kind != HIT_LINE || d.v[0] >= chance - 1) continue;
            ++compared;
            const double gap = std::abs(other.speed - base.speed * c.factor);
            worst = std::max(worst, gap);
            off += gap > 1.0;
        }
        std::printf("  %-40s %6d compared, worst %.2f units a tick\n", c.what, compared, worst);
        EXPECT_GT(compared, kContacts / 10) << c.what;
        EXPECT_EQ(off, 0) << c.what;
    }
}

TEST_F(BatSweep, TheSprayFollowsTheTimingAndTheSide) {
    Ratings(4, 3, 4);
    GivePad(B(), 0, 2);
    std::printf("  mean heading (degrees from the first-base line, 45 centre) by timing\n");
    double early[2] = {}, late[2] = {};
    for (uint8_t side : {0, 1}) {
        S().side = side;
        double sum[3] = {};
        int count[3] = {};
        for (int i = 0; i < kContacts; ++i) {
            S().spray = 4;
            S().aimLow = S().aimHigh = 0;
            const int32_t timing = Uniform(-FX_ONE, FX_ONE);
            const HitSolution h = Solve(uint32_t(i), SWING_NORMAL, timing);
            const int band = timing < -kHalf ? 0 : timing > kHalf ? 2 : 1;
            // Taken about centre field, so a ball pulled far foul, back past the plate, counts
            // as pulled rather than wrapping round to the other field.
            sum[band] += 45.0 + int16_t(uint16_t(h.heading - 8192)) * 360.0 / 65536;
            ++count[band];
        }
        late[side] = sum[0] / count[0];
        early[side] = sum[2] / count[2];
        std::printf("  side %u: late %5.1f  on time %5.1f  early %5.1f\n", side, late[side],
                    sum[1] / count[1], early[side]);
    }
    // A batter on side 0 pulls toward the third-base line (headings above 45 degrees); early
    // swings pull, late ones go the other way; the other side mirrors it about centre field.
    EXPECT_GT(early[0], 60);
    EXPECT_LT(late[0], 30);
    EXPECT_LT(early[1], 30);
    EXPECT_GT(late[1], 60);
    EXPECT_NEAR(early[0] + early[1], 90, 3);
    EXPECT_NEAR(late[0] + late[1], 90, 3);
}

// Flies the ball from the contact point until the ball's own flight decides it: foul when it
// lands foul or crosses a line before it is fair for good; a ball that stops first is fair.
bool FliesFoul() {
    BallState &b = gMatch.ball;
    for (int t = 0; t < 2000 && b.inFlight && !b.foul && !b.fairForGood && !b.overWall; ++t)
        BALL_FlightEvents();
    return b.foul != 0;
}

TEST_F(BatSweep, TheShareOfContactsThatGoFoul) {
    const bool soak = std::getenv("GAME_SOAK") != nullptr;
    const int flown = soak ? kContacts : 3000;
    gMatch.pitch.mph = 88;
    struct Case {
        const char *who;
        int padKind; // -1 the computer
    } cases[] = {{"computer batter", -1}, {"pad kind 0", 0}, {"pad kind 1", 1}, {"pad kind 2", 2}};
    std::printf("  foul share of contacts: by the heading off the bat over %d contacts; by the "
                "flight over %d of them\n",
                kContacts, flown);
    for (const Case &c : cases) {
        SetUp();
        gMatch.pitch.mph = 88;
        if (c.padKind >= 0) GivePad(B(), 0, uint8_t(c.padKind));
        int foulHeading = 0, foulFlown = 0;
        for (int i = 0; i < kContacts; ++i) {
            SetRating(Entry(), kLineupPower, rng() % 8);
            SetRating(Entry(), kLineupContact, rng() % 8);
            SetRating(Entry(), kLineupSwingQuality, rng() % 8);
            S().side = uint8_t(rng() % 2);
            SeedGame(uint32_t(i) + 7);
            if (c.padKind < 0) {
                S().planCode = PLAN_NONE;
                CPU_PlanAtBat(); // the computer's aim and spray for the pitch
            } else {
                S().aimLow = S().aimHigh = 0;
                S().spray = 4;
            }
            const int32_t timing = c.padKind < 0 ? CpuTiming() : Uniform(-FX_ONE, FX_ONE);
            S().swingKind =
                c.padKind < 0 && S().planSwing == INTENT_SHORT ? SWING_NORMAL : SWING_POWER;
            S().swingTiming = timing;
            S().lateralContact = Uniform(-FX_ONE, FX_ONE);
            S().contactStrength = Uniform(0, FX_ONE);
            if (S().planSwing == INTENT_BUNT) S().planSwing = INTENT_FULL;
            uint32_t state[6];
            GAME_GetRandState(state);
            BAT_SetHitSpin();
            const HitSolution h = BAT_HitSolution(kBatterFacing);
            foulHeading += FoulHeading(h.heading);
            if (i < flown) {
                GAME_SetRandState(state);
                BAT_LaunchHit(FieldPoint{-10, 88, 10}, kBatterFacing);
                foulFlown += FliesFoul();
            }
        }
        const double byHeading = 100.0 * foulHeading / kContacts;
        const double byFlight = 100.0 * foulFlown / flown;
        std::printf("  %-16s %5.1f%% off the bat   %5.1f%% flown\n", c.who, byHeading, byFlight);
        // Fouls happen, and most of a computer batter's contacts stay fair. A pad's timings here
        // lie evenly over the whole box, whose outer half sends the ball foul: still some fair.
        EXPECT_GT(byHeading, 5.0) << c.who;
        EXPECT_LT(byHeading, c.padKind < 0 ? 50.0 : 75.0) << c.who;
        EXPECT_GE(byFlight, byHeading * 0.8 - 3) << c.who;
    }
}

} // namespace
