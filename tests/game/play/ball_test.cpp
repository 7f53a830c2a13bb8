#include "game/play/ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <cstring>

#include "game/league/options.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/pitch.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "lib/sys/fixmath.h"
#include "mkdata/parkwriter.h"
#include "playfixture.h"

namespace {

// ---- an independent model of the same flight in double precision ------------------------------
//
// It follows the equations of the flight (wind, drag, spin, wobble, gravity, ground bounces and
// the mound) with the constants the flight names, in doubles and its own code, so a slip of a
// shift, a sign or a rounding in the fixed-point flight shows as a drift between the two.

constexpr double kUnit = 65536.0;
constexpr double kPi = 3.14159265358979323846;

double Turn(int32_t angle) {
    return double(angle & 0xFFFF) / 65536.0 * 2.0 * kPi;
}

struct Model {
    double p[3], v[3];
    double spin, axis[3];
    bool wobble = false;
    double angle = 0, amplitude = 0; // angle in turns
    int countdown = 0, index = 0;
    int32_t words[16] = {};
    double drag, restitution, bounceFriction, rollFriction;
    double windX = 0, windZ = 0;
};

Model ModelOf(const BallState &b, const BallTuning &t, uint16_t windHeading, int32_t windSpeed) {
    Model m{};
    const int32_t *p = &b.posFx.x, *v = &b.velFx.x, *a = &b.spinAxis.x;
    for (int i = 0; i < 3; ++i) {
        m.p[i] = p[i] / kUnit;
        m.v[i] = v[i] / kUnit;
        m.axis[i] = a[i] / kUnit;
    }
    m.spin = b.spin / kUnit;
    m.drag = t.drag / kUnit;
    m.restitution = t.restitution / kUnit;
    m.bounceFriction = t.bounceFriction / kUnit;
    m.rollFriction = t.rollFriction / kUnit;
    const double w = windSpeed / kUnit * (5898 / kUnit);
    m.windX = -std::sin(Turn(windHeading)) * w;
    m.windZ = std::cos(Turn(windHeading)) * w;
    return m;
}

double MoundModel(double x, double z) {
    const double d = std::hypot(x + 685, z - 685);
    if (d < 48) return 22;
    if (d < 144) return (144 - d) * 22 / 96;
    return 0;
}

// One tick; true on ground contact.
bool StepModel(Model &m, bool air) {
    const double old[3] = {m.p[0], m.p[1], m.p[2]};
    for (int i = 0; i < 3; ++i)
        m.p[i] += m.v[i];
    bool ground = false;
    const double g = MoundModel(std::floor(m.p[0]), std::floor(m.p[2]));
    if (m.p[1] <= g) {
        ground = true;
        m.p[1] = g;
        m.spin = 0;
        const double d = std::hypot(std::floor(m.p[0]) + 685, std::floor(m.p[2]) - 685);
        if (d >= 48 && d < 144) {
            const double h = std::atan2(-(std::floor(m.p[0]) + 685), std::floor(m.p[2]) - 685);
            const double n[3] = {-std::sin(h) * 0.2227, 0.974, std::cos(h) * 0.2227};
            const double dot = m.v[0] * n[0] + m.v[1] * n[1] + m.v[2] * n[2];
            for (int i = 0; i < 3; ++i)
                m.v[i] -= 2 * dot * n[i];
            m.v[1] *= m.restitution;
            for (int i = 0; i < 3; ++i)
                m.p[i] = old[i];
        } else {
            m.v[1] = -m.v[1] * m.restitution;
        }
        const double keep = std::fabs(m.v[1]) > 1.0 / 16 ? m.bounceFriction : m.rollFriction;
        m.v[0] *= keep;
        m.v[2] *= keep;
    }
    if (std::fabs(m.v[0]) < 0.25 && std::fabs(m.v[2]) < 0.25) m.v[0] = m.v[2] = 0;
    if (air) {
        m.v[0] += (m.windX - m.v[0]) * m.drag;
        m.v[1] += (0 - m.v[1]) * m.drag;
        m.v[2] += (m.windZ - m.v[2]) * m.drag;
        const double *a = m.axis;
        if (a[0] != 0 || a[1] != 0 || a[2] != 0) {
            const double c[3] = {a[1] * m.v[2] - a[2] * m.v[1], a[2] * m.v[0] - a[0] * m.v[2],
                                 a[0] * m.v[1] - a[1] * m.v[0]};
            const double k = m.spin * (10000 / kUnit);
            for (int i = 0; i < 3; ++i)
                m.v[i] += c[i] * k;
        } else if (m.wobble) {
            if (--m.countdown <= 0) {
                m.index = (m.index + 1) % 16;
                const int32_t r = m.words[m.index];
                m.angle += r / kUnit * (7281 / kUnit) + 0.5 - 3640 / kUnit;
                m.countdown = 6 + (r & 255) * 12 / 256;
            }
            const double push = (11000 / kUnit) * m.amplitude;
            const double turn = m.angle * 2 * kPi;
            m.v[0] += std::cos(turn) * push;
            m.v[1] += std::sin(turn) * push;
            m.v[2] += std::cos(turn) * push;
        }
        m.spin *= 63963 / kUnit;
    }
    m.v[1] += -9320 / kUnit; // -512 units/s² over 3,600 ticks², as the flight truncates it
    return ground;
}

double Distance(const Model &m, const FixPoint &p) {
    return std::hypot(std::hypot(m.p[0] - p.x / kUnit, m.p[1] - p.y / kUnit), m.p[2] - p.z / kUnit);
}

// ---- the fixture
// ----------------------------------------------------------------------------------

constexpr int32_t kDeg = 65536 / 360;

class Ball : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        WALL_Clear();
        gGameOptions = GameOptions{};
        gGameOptions.dhThisGame = 2; // the plain drag
        GAME_SetStadium(2);
        BALL_LoadTuning();
        static constexpr int8_t kSwingBox[6] = {96, 30, -24, 24, 64, -64};
        std::memcpy(gMatch.plate.batBox, kSwingBox, sizeof kSwingBox);
        const uint32_t seeds[6] = {0x1234, 0x5678, 0x9abc, 0xdef0, 0x1357, 0x2468};
        GAME_SetRandState(seeds);
    }
    void TearDown() override { StopPlayFixture(); }

    // A pitcher on side 0 whose every pitch is rated `rating`, rested.
    static void Pitcher(uint32_t rating, uint32_t brk = 0) {
        std::array<uint32_t, 9> all;
        all.fill(rating);
        SetUpPitcher(all, brk);
    }

    static void RunFlight(int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i)
            BALL_FlightEvents();
    }
};

// ---- golden flights against the model
// -------------------------------------------------------------

TEST_F(Ball, BattedBallsFlyAsTheModelUntilTheyLand) {
    struct Case {
        int32_t speed, heading, elevation, spin, axisY;
        uint16_t windHeading;
        int32_t windSpeed;
    } cases[] = {
        {39, 8192, 30 * kDeg, 0, 0, 0, 0},                      // a fly to centre, still air
        {55, 4000, 35 * kDeg, 2400, FX_ONE, 0, 0},              // topspin toward right centre
        {45, 12000, 25 * kDeg, 2000, -FX_ONE, 0, 0},            // backspin the other way
        {50, 8192, 28 * kDeg, 0, 0, 16384, 20 * FX_ONE},        // wind across
        {30, 8192, 60 * kDeg, 800, FX_ONE, 40000, 12 * FX_ONE}, // a high fly into the wind
        {25, 2000, 5 * kDeg, 0, 0, 0, 0},                       // a liner down the line
    };
    for (const Case &c : cases) {
        gMatch.windHeading = c.windHeading;
        gMatch.windSpeed = c.windSpeed;
        gMatch.ball.spin = c.spin;
        gMatch.ball.spinAxis = FixPoint{0, c.axisY, 0};
        BALL_Launch(FieldPoint{0, 40, 0}, c.speed, c.heading, c.elevation);
        Model m = ModelOf(gMatch.ball, gMatch.tuning, c.windHeading, c.windSpeed);
        double worst = 0, path = 0;
        int32_t ticks = 0;
        while (gMatch.ball.notLanded && ticks < 1000) {
            BALL_FlightEvents();
            const double before[3] = {m.p[0], m.p[1], m.p[2]};
            StepModel(m, true);
            path +=
                std::hypot(std::hypot(m.p[0] - before[0], m.p[1] - before[1]), m.p[2] - before[2]);
            worst = std::max(worst, Distance(m, gMatch.ball.posFx));
            ++ticks;
        }
        // 16.16 keeps a spin of a few thousandths to a part in a few thousand: the two drift
        // apart by a unit and a few thousandths of the path at most. A slipped sign, shift or
        // factor puts them hundreds of units apart.
        EXPECT_LT(worst, 1.0 + 0.003 * path) << "speed " << c.speed << " elevation " << c.elevation;
        EXPECT_GT(ticks, 10);
        // The prediction made at the launch names the landing tick and point.
        EXPECT_NEAR(ticks, gMatch.ball.ticksTotal, 1);
        EXPECT_LE(std::abs(gMatch.ball.ballPos.x - gMatch.ball.landingPos.x), 2);
        EXPECT_LE(std::abs(gMatch.ball.ballPos.z - gMatch.ball.landingPos.z), 2);
    }
}

TEST_F(Ball, ThrowsFlyAsTheModelAndArrive) {
    struct Case {
        FieldPoint from, to;
        int32_t speed;
    } cases[] = {
        {{-2080, 60, 1024}, {-20, 48, 1420}, 40}, // short to first
        {{-4400, 60, 1024}, {-10, 30, 10}, 45},   // from left field to the plate
        {{144, 60, -144}, {-1440, 60, 1440}, 35}, // the catcher to second
        {{-1440, 60, 1440}, {-1420, 20, 20}, 30}, // to third, lower
    };
    for (const Case &c : cases) {
        BALL_Throw(c.from, c.to, c.speed, 0);
        Model m = ModelOf(gMatch.ball, gMatch.tuning, 0, 0);
        const int32_t ticks = gMatch.ball.ticksTotal;
        double worst = 0;
        for (int32_t i = 0; i < ticks; ++i) {
            BALL_FlightEvents();
            StepModel(m, false);
            worst = std::max(worst, Distance(m, gMatch.ball.posFx));
        }
        EXPECT_LT(worst, 0.5);
        // At its last tick the throw is at its target, within the rounding of its solution.
        EXPECT_LE(std::abs(gMatch.ball.ballPos.x - c.to.x), 40) << c.to.x;
        EXPECT_LE(std::abs(gMatch.ball.ballPos.z - c.to.z), 40) << c.to.z;
        EXPECT_LE(std::abs(gMatch.ball.ballPos.y - c.to.y), 12) << c.to.y;
    }
}

TEST_F(Ball, PitchesOfEveryKindFlyAsTheModelToTheirTarget) {
    Pitcher(7, 2);
    const FieldPoint release{-620, 90, 640};
    const FieldPoint target{0, 40, 0};
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13}) {
        gMatch.pitch.kind = uint8_t(kind);
        gMatch.pitch.units = 24;
        BALL_ReleasePitch(release, target);
        const BallState &b = gMatch.ball;
        EXPECT_EQ(gMatch.plate.pitchMode, 1);
        EXPECT_EQ(b.flightKind, FLIGHT_PITCHED);
        EXPECT_GT(b.ticksTotal, 35);
        EXPECT_LT(b.ticksTotal, 60);
        Model m = ModelOf(b, gMatch.tuning, 0, 0);
        if (kind == 4) {
            m.wobble = true;
            m.amplitude = b.wobble.amplitude / kUnit;
            std::memcpy(m.words, b.wobble.words, sizeof m.words);
            EXPECT_EQ(b.spinAxis, FixPoint{});
        } else {
            // A unit axis.
            const double len = std::hypot(std::hypot(m.axis[0], m.axis[1]), m.axis[2]);
            EXPECT_NEAR(len, 1.0, 0.01) << kind;
        }
        double worst = 0;
        bool crossed = false;
        while (b.ticksLeft > 0) {
            BALL_Update();
            StepModel(m, true);
            worst = std::max(worst, Distance(m, b.posFx));
            const int32_t v = FX_Mul(b.ballPos.z, 46340) - FX_Mul(b.ballPos.x, 46340);
            if (!crossed && v <= 0) {
                crossed = true;
                // Over the plate, on the line of the target, whatever the spin.
                const int32_t u = FX_Mul(b.ballPos.x, 46340) + FX_Mul(b.ballPos.z, 46340);
                EXPECT_LE(std::abs(u), 12) << kind;
            }
        }
        EXPECT_TRUE(crossed) << kind;
        EXPECT_LT(worst, 0.5) << kind;
        // The trial flight corrects the aim for gravity and spin: when the ticks run out the
        // pitch is at the aim point beyond the plate, T - 0.1885 of the release point.
        const FieldPoint aim{target.x - FX_Mul(release.x, 12356),
                             target.y - FX_Mul(release.y, 12356),
                             target.z - FX_Mul(release.z, 12356)};
        EXPECT_LE(std::abs(b.ballPos.x - aim.x), 12) << kind;
        EXPECT_LE(std::abs(b.ballPos.y - aim.y), 12) << kind;
        EXPECT_LE(std::abs(b.ballPos.z - aim.z), 12) << kind;
    }
}

TEST_F(Ball, PitchSpinByKindAndRating) {
    Pitcher(7);
    const FieldPoint release{-620, 90, 640}, target{0, 40, 0};
    struct Case {
        int32_t kind, rating, spin;
    } cases[] = {
        {0, 7, 1000}, {0, 0, 600},  {1, 7, 600},  {2, 7, 200},  {2, 0, 600},  {3, 7, 1000},
        {5, 7, 2000}, {5, 3, 1085}, {6, 7, 1800}, {8, 7, 1500}, {9, 7, 1000}, {13, 7, 600},
    };
    for (const Case &c : cases) {
        Pitcher(uint32_t(c.rating));
        gMatch.pitch.kind = uint8_t(c.kind);
        gMatch.pitch.units = 24;
        BALL_ReleasePitch(release, target);
        // A rested pitcher (energy 255 of 255) wears off nothing.
        EXPECT_EQ(gMatch.ball.spin, c.spin) << c.kind << " " << c.rating;
    }
    // The stock player 821 spins every pitch double.
    Pitcher(7);
    gMatch.lineups.playerIds[0][1] = 821;
    gMatch.pitch.kind = 5;
    BALL_ReleasePitch(release, target);
    EXPECT_EQ(gMatch.ball.spin, 4000);
}

TEST_F(Ball, SeededKnuckleballWobblesAlikeEveryTime) {
    Pitcher(7);
    gMatch.pitch.kind = 4;
    gMatch.pitch.units = 20;
    const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
    FixPoint first[60];
    for (int run = 0; run < 2; ++run) {
        GAME_SetRandState(seeds);
        BALL_ReleasePitch(FieldPoint{-620, 90, 640}, FieldPoint{0, 40, 0});
        EXPECT_EQ(gMatch.ball.wobble.amplitude, FX_ONE);
        for (int i = 0; i < 60; ++i) {
            BALL_Update();
            if (run == 0)
                first[i] = gMatch.ball.posFx;
            else
                EXPECT_EQ(gMatch.ball.posFx, first[i]) << i;
        }
    }
    // The words are twice a game draw, so even and at most 65,534.
    for (int32_t w : gMatch.ball.wobble.words) {
        EXPECT_EQ(w & 1, 0);
        EXPECT_LE(w, 65534);
    }
}

// ---- the per-tick fixture
// -------------------------------------------------------------------------

uint64_t Fnv(uint64_t h, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= uint8_t(v >> (8 * i));
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t HashBall(uint64_t h) {
    const BallState &b = gMatch.ball;
    for (int32_t v : {b.posFx.x, b.posFx.y, b.posFx.z, b.velFx.x, b.velFx.y, b.velFx.z, b.spin,
                      int32_t(b.ticksLeft), int32_t(b.bounces), gMatch.plate.contactTiming})
        h = Fnv(h, v);
    return h;
}

TEST_F(Ball, EveryTickOfAStandardSetHashesAsRecorded) {
    Pitcher(5, 1);
    uint64_t h = 0xcbf29ce484222325ull;
    for (int32_t kind = 0; kind <= 8; ++kind) {
        gMatch.pitch.kind = uint8_t(kind);
        gMatch.pitch.units = 18 + kind;
        BALL_ReleasePitch(FieldPoint{-620, 90, 640}, FieldPoint{kind - 4, 36 + kind, 4 - kind});
        for (int i = 0; i < 50; ++i) {
            BALL_Update();
            h = HashBall(h);
        }
    }
    gMatch.windHeading = 9000;
    gMatch.windSpeed = 15 * FX_ONE;
    gMatch.ball.spin = 1900;
    gMatch.ball.spinAxis = FixPoint{0, FX_ONE, 0};
    BALL_Launch(FieldPoint{-20, 36, 20}, 47, 7000, 27 * kDeg);
    for (int i = 0; i < 600; ++i) {
        BALL_FlightEvents();
        h = HashBall(h);
    }
    BALL_Throw(FieldPoint{-3000, 60, 3000}, FieldPoint{-1440, 48, 1440}, 38, 0);
    for (int i = 0; i < 200; ++i) {
        BALL_FlightEvents();
        h = HashBall(h);
    }
    // Recorded from this build; any change to the arithmetic of a flight changes it.
    EXPECT_EQ(h, 0x4e20c41b9a453767ull);
}

// ---- throws
// -----------------------------------------------------------------------------------------

TEST_F(Ball, ThrowEdges) {
    // Thrown to the spot it is thrown from: speed 1 and one tick of flight.
    BALL_Throw(FieldPoint{-100, 50, 300}, FieldPoint{-100, 50, 300}, 30, 0);
    EXPECT_EQ(gMatch.ball.speedWord, 1);
    EXPECT_EQ(gMatch.ball.ticksTotal, 1);
    EXPECT_EQ(gMatch.ball.landingDist, 0);
    // Speed 0 throws at 5.
    BALL_Throw(FieldPoint{0, 50, 0}, FieldPoint{0, 50, 200}, 0, 0);
    EXPECT_EQ(gMatch.ball.speedWord, 5);
    EXPECT_GT(gMatch.ball.velFx.z, 0);
    // A target whose low arc rises steeper than 25 degrees, and one beyond any arc at that
    // speed, are thrown at 25 degrees (30 units a tick carry 4,848 units at 25 degrees and
    // 6,328 at 45).
    for (int32_t d : {5500, 6500}) {
        BALL_Throw(FieldPoint{0, 50, 0}, FieldPoint{0, 50, d}, 30, 0);
        EXPECT_EQ(gMatch.ball.velFx.z, FX_Mul(30 * FX_ONE, icos(4551))) << d;
        EXPECT_EQ(gMatch.ball.velFx.y, FX_Mul(30 * FX_ONE, isin(4551))) << d;
    }
    // A near one flies flatter than 25 degrees.
    BALL_Throw(FieldPoint{0, 50, 0}, FieldPoint{0, 50, 600}, 30, 0);
    EXPECT_LT(gMatch.ball.velFx.y, FX_Mul(30 * FX_ONE, isin(4551)));
    EXPECT_GT(gMatch.ball.velFx.y, 0);
    // A height difference: the ball reaches the target's height at the arrival tick.
    for (int32_t dy : {-40, 60}) {
        BALL_Throw(FieldPoint{0, 50, 0}, FieldPoint{-800, 50 + dy, 800}, 30, 0);
        RunFlight(gMatch.ball.ticksTotal);
        EXPECT_NEAR(gMatch.ball.ballPos.y, 50 + dy, 2) << dy;
        EXPECT_NEAR(gMatch.ball.ballPos.z, 800, 30) << dy;
    }
}

TEST_F(Ball, ThrowRangeAtTwentyFiveDegrees) {
    // vx * 2 vy / g with g = 9,320 / 65,536: 30 units a tick carry 30² sin 50° / g.
    const double g = 9320.0 / 65536.0;
    for (int32_t s : {10, 30, 45}) {
        const double expected = s * s * std::sin(50 * kPi / 180) / g;
        EXPECT_NEAR(BALL_ThrowRange(s), expected, expected * 0.002 + 1) << s;
    }
}

TEST_F(Ball, QueuedThrowWaitsItsDelay) {
    BALL_Place(FieldPoint{-1440, 48, 1440}, 0);
    BALL_QueueThrow(FieldPoint{-1440, 48, 1440}, FieldPoint{-20, 48, 1420}, 40, 0, 3);
    RunFlight(2);
    EXPECT_EQ(gMatch.ball.inFlight, 0);
    EXPECT_EQ(gMatch.ball.ballPos, (FieldPoint{-1440, 48, 1440}));
    RunFlight(1);
    EXPECT_EQ(gMatch.ball.inFlight, 1);
    EXPECT_EQ(gMatch.ball.throwDelay, 0);
    EXPECT_EQ(gMatch.ball.landingPos, (FieldPoint{-20, 48, 1420}));
}

// ---- batted balls on the ground
// --------------------------------------------------------------------

TEST_F(Ball, FairAndFoulByWhereTheBallLandsAndRolls) {
    struct Case {
        const char *what;
        int32_t speed, heading, elevation;
        bool fairForGood, foul;
    } cases[] = {
        {"lands fair, rolls past the bases", 30, 8192, 20 * kDeg, true, false},
        {"lands fair near the line, spins foul", 12, 100, 30 * kDeg, false, true},
        {"lands foul", 25, 65536 - 1500, 40 * kDeg, false, true},
        {"a grounder that stays fair", 28, 4000, -3 * kDeg, true, false},
    };
    for (const Case &c : cases) {
        gMatch.ball.spin = 0;
        gMatch.ball.spinAxis = FixPoint{};
        BALL_Launch(FieldPoint{0, 40, 0}, c.speed, c.heading, c.elevation);
        if (c.heading == 100) {
            // A ball that lands fair and then breaks across the line before the bag.
            RunFlight(1);
            gMatch.ball.velFx.x = 6 * FX_ONE;
        }
        RunFlight(600);
        EXPECT_EQ(gMatch.ball.fairForGood != 0, c.fairForGood) << c.what;
        EXPECT_EQ(gMatch.ball.foul != 0, c.foul) << c.what;
        EXPECT_FALSE(gMatch.ball.fairForGood && gMatch.ball.foul) << c.what;
    }
}

TEST_F(Ball, AFairBallBeyondTheBasesStaysFairAsItRollsFoul) {
    BALL_Launch(FieldPoint{0, 40, 0}, 30, 600, 10 * kDeg); // just inside the first-base line
    while (!gMatch.ball.fairForGood)
        BALL_FlightEvents();
    gMatch.ball.velFx = FixPoint{10 * FX_ONE, 0, 0}; // now it spins across the line
    RunFlight(300);
    EXPECT_TRUE(gMatch.ball.ballPos.x > 0 || gMatch.ball.ballPos.z < 0);
    EXPECT_EQ(gMatch.ball.foul, 0);
}

TEST_F(Ball, WallsOfAParkDecideOverAndInto) {
    // Park 2 of the data set: 322 feet down the left-field line, 394 to centre, 325 down the
    // right-field line, a 14-foot fence; 4-foot walls along the stands.
    const std::vector<uint8_t> park = parkobject(parkdimensions(2));
    ASSERT_EQ(OBJ3D_BuildObject(park.data(), park.size(), "park", nullptr), 1);
    struct Case {
        const char *what;
        int32_t speed, heading, elevation;
        bool over, struck, foul;
        const char *caption;
        int32_t argument;
    } cases[] = {
        {"a drive over the centre-field fence", 50, 8192, 30 * kDeg, true, false, false, "", 0},
        {"a drive over the stands in foul ground", 50, 16384 + 900, 30 * kDeg, true, false, true,
         "NoHomerun", 3},
        {"a liner off the centre-field fence", 52, 8192, 14 * kDeg, false, true, false, "NoHomerun",
         2},
    };
    for (const Case &c : cases) {
        gPlayRecord = PlayRecord{};
        gMatch.play.homeRunPossible = 1;
        gMatch.play.flyBall = 1; // the batter's launch of a ball in the air sets it
        BALL_Launch(FieldPoint{0, 40, 0}, c.speed, c.heading, c.elevation);
        for (int t = 0; t < 700; ++t) {
            BALL_FlightEvents();
            // A fair ball over the fence is a home run: the at-bat states take the chance of
            // a "no home run" away at once.
            if (gMatch.ball.overWall && !gMatch.ball.foul) gMatch.play.homeRunPossible = 0;
        }
        const BallState &b = gMatch.ball;
        EXPECT_EQ(b.overWall != 0, c.over) << c.what;
        EXPECT_EQ(b.struckWall != 0, c.struck) << c.what;
        EXPECT_EQ(b.foul != 0, c.foul) << c.what;
        EXPECT_STREQ(gPlayRecord.caption, c.caption) << c.what;
        if (*c.caption) {
            EXPECT_EQ(gPlayRecord.commentArgument, c.argument) << c.what;
        }
        if (c.over) {
            EXPECT_GT(b.overHeight, 14 * 16) << c.what;
            EXPECT_EQ(b.inFlight, 0) << c.what; // its landing beyond the wall ends the flight
            EXPECT_GT(std::hypot(b.ballPos.x, b.ballPos.z), 322 * 16) << c.what;
        }
        if (c.struck) {
            // Back off the wall and down into the park: fair, past the bases, still in play.
            EXPECT_EQ(b.inFlight, 1) << c.what;
            EXPECT_EQ(b.fairForGood, 1) << c.what;
            EXPECT_LT(std::hypot(b.ballPos.x, b.ballPos.z), 394 * 16) << c.what;
            EXPECT_EQ(b.notLanded, 0) << c.what;
            // Off the wall it is no catch for an out: the runners no longer tag up.
            EXPECT_EQ(gMatch.play.flyBall, 0) << c.what;
        }
    }
    WALL_Clear();
}

TEST_F(Ball, PathTableFollowsABallOffTheWallToWhereItStops) {
    // A liner off park 2's centre-field fence before it lands: off the wall the air no longer
    // acts on the ball, and the path table (where the fielders go for it) must say the same, or
    // it comes to rest short of the ball and the chaser waits there while the ball lies loose.
    const std::vector<uint8_t> park = parkobject(parkdimensions(2));
    ASSERT_EQ(OBJ3D_BuildObject(park.data(), park.size(), "park", nullptr), 1);
    BALL_Launch(FieldPoint{0, 40, 0}, 52, 8192, 14 * kDeg);
    int compared = 0;
    for (int t = 0; t < 900; ++t) {
        BALL_FlightEvents();
        const BallState &b = gMatch.ball;
        const int32_t index = int32_t(b.flightTicks) - b.pathBase;
        if (!b.struckWall || !b.bounces || index < 0 || index >= kBallPathTicks) continue;
        ASSERT_EQ(b.pathTable[index], b.posFx) << "tick " << b.flightTicks;
        ++compared;
    }
    const BallState &b = gMatch.ball;
    EXPECT_EQ(b.struckWall, 1);
    EXPECT_GT(compared, 300);
    // At rest, and the table's last entry is where it lies.
    EXPECT_EQ(b.velFx.x, 0);
    EXPECT_EQ(b.velFx.z, 0);
    EXPECT_EQ(b.pathTable[kBallPathTicks - 1].x, b.posFx.x);
    EXPECT_EQ(b.pathTable[kBallPathTicks - 1].z, b.posFx.z);
    WALL_Clear();
}

TEST_F(Ball, BounceSoundsStopAfterThree) {
    BALL_Launch(FieldPoint{0, 40, 0}, 35, 8192, 45 * kDeg);
    int32_t sounds = 0, lastBounces = 0;
    for (int i = 0; i < 1500; ++i) {
        const int32_t before = gPlayRecord.sounds;
        BALL_FlightEvents();
        if (gPlayRecord.sounds > before && gPlayRecord.lastSound == 119) ++sounds;
        EXPECT_GE(gMatch.ball.bounces, lastBounces);
        lastBounces = gMatch.ball.bounces;
    }
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(gMatch.ball.bounces, 3);
}

TEST_F(Ball, AFirstLandingRaisesItsComments) {
    gMatch.play.dropComment = 1;
    gMatch.play.homeRunPossible = 1;
    gMatch.play.flyBall = 1;
    BALL_Launch(FieldPoint{0, 40, 0}, 35, 8192, 40 * kDeg);
    while (gMatch.ball.notLanded)
        BALL_FlightEvents();
    EXPECT_STREQ(gPlayRecord.caption, "NoHomeRun");
    EXPECT_EQ(gPlayRecord.commentArgument, 1);
    EXPECT_EQ(gMatch.play.homeRunPossible, 0);
    EXPECT_EQ(gMatch.play.flyBall, 0);
    EXPECT_EQ(gPlayRecord.comments, 2); // the drop comment first
    // A foul landing names the foul ball.
    gPlayRecord = PlayRecord{};
    BALL_Launch(FieldPoint{0, 40, 0}, 25, 65536 - 2000, 40 * kDeg);
    while (gMatch.ball.notLanded)
        BALL_FlightEvents();
    EXPECT_STREQ(gPlayRecord.caption, "FoulBall");
    EXPECT_EQ(gPlayRecord.commentArgument, 0);
    // Without a classified hit location the foul is not announced.
    gPlayRecord = PlayRecord{};
    gPlayRecord.classification = -1;
    gMatch.play.dropComment = 0;
    BALL_Launch(FieldPoint{0, 40, 0}, 25, 65536 - 2000, 40 * kDeg);
    while (gMatch.ball.notLanded)
        BALL_FlightEvents();
    EXPECT_EQ(gPlayRecord.comments, 0);
    EXPECT_EQ(gMatch.ball.foul, 1);
}

TEST_F(Ball, ABallHitStraightUpKeepsOnlyItsVerticalMotion) {
    // Nearly vertical: 0.2 units a tick across in each of x and z, stopped after its first
    // tick's move.
    BALL_Launch(FieldPoint{-10, 40, 10}, 30, 8192, 16384 - 100);
    BALL_FlightEvents();
    const FieldPoint first = gMatch.ball.ballPos;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(gMatch.ball.velFx.x, 0);
        EXPECT_EQ(gMatch.ball.velFx.z, 0);
        EXPECT_EQ(gMatch.ball.ballPos.x, first.x);
        EXPECT_EQ(gMatch.ball.ballPos.z, first.z);
        BALL_FlightEvents();
    }
    EXPECT_EQ(gMatch.ball.notLanded, 0);
}

TEST_F(Ball, TheMoundRaisesAndSlopes) {
    struct Case {
        int32_t x, z, height;
        bool slope;
    } cases[] = {
        {-685, 685, 22, false},      {-685 + 47, 685, 22, false},
        {-685 + 48, 685, 22, true},  {-685 + 96, 685, 11, true},
        {-685, 685 - 143, 0, true},  {-685 + 144, 685, 0, false},
        {-685 - 200, 685, 0, false}, {0, 0, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BALL_MoundHeight(c.x, c.z), c.height) << c.x << "," << c.z;
        FixPoint n;
        EXPECT_EQ(BALL_ZoneDeflect(FieldPoint{c.x, 0, c.z}, n) != 0, c.slope) << c.x << "," << c.z;
        if (c.slope) {
            // The normal leans away from the rubber.
            EXPECT_EQ(n.y, 63821);
            const int64_t away = int64_t(n.x) * (c.x + 685) + int64_t(n.z) * (c.z - 685);
            EXPECT_GT(away, 0);
        }
    }
    // A ball dropped onto the slope on the home side of the rubber bounces toward home.
    BALL_Place(FieldPoint{-685 + 70, 60, 685 - 70}, 1);
    gMatch.ball.inFlight = 1;
    gMatch.ball.flightKind = FLIGHT_LOOSE;
    gMatch.ball.velFx = FixPoint{0, -3 * FX_ONE, 0};
    BALL_ResetPath();
    while (!gMatch.ball.bounces)
        BALL_FlightEvents();
    EXPECT_GT(gMatch.ball.velFx.x, 0);
    EXPECT_LT(gMatch.ball.velFx.z, 0);
    EXPECT_GT(gMatch.ball.velFx.y, 0);
}

TEST_F(Ball, CarryOfADrivenBall) {
    // 39 units a tick (about 100 mph off the bat) at 30 degrees in still air.
    BALL_Launch(FieldPoint{0, 40, 0}, 39, 8192, 30 * kDeg);
    const int32_t feet = gMatch.ball.landingDist / 16;
    EXPECT_GE(feet, 330);
    EXPECT_LE(feet, 400);
    // Four seconds or so in the air.
    EXPECT_GT(gMatch.ball.ticksTotal, 200);
    EXPECT_LT(gMatch.ball.ticksTotal, 300);
    // A wind blowing out carries it further, one blowing in shorter.
    // A wind word of 40 drifts the air 3.6 units a tick (9 mph).
    gMatch.windSpeed = 40 * FX_ONE;
    gMatch.windHeading = 8192;
    BALL_Launch(FieldPoint{0, 40, 0}, 39, 8192, 30 * kDeg);
    EXPECT_GT(gMatch.ball.landingDist / 16, feet + 8);
    gMatch.windHeading = 8192 + 32768;
    BALL_Launch(FieldPoint{0, 40, 0}, 39, 8192, 30 * kDeg);
    EXPECT_LT(gMatch.ball.landingDist / 16, feet - 8);
}

// ---- the plate test
// ---------------------------------------------------------------------------------

// A pitch passes the point (lateral u, depth v, height y) of the plate coordinates.
FieldPoint PlatePoint(int32_t u, int32_t v, int32_t y) {
    // x = (u - v) / sqrt 2, z = (u + v) / sqrt 2, rounded.
    const double r = std::sqrt(0.5);
    return FieldPoint{int32_t(std::lround((u - v) * r)), y, int32_t(std::lround((u + v) * r))};
}

TEST_F(Ball, PlateTestLocationCodesAndContactTiming) {
    struct Case {
        int32_t u, v, y;
        uint8_t strike, location;
        int32_t timing;
    } cases[] = {
        {0, 0, 40, 1, 10, 0},                  // the middle of the zone: a strike
        {0, 60, 40, 0, 0, 60 * FX_ONE / 64},   // early in the bat box, not yet at the plate
        {0, -30, 40, 0, 0, -30 * FX_ONE / 64}, // past the plate, late in the box
        {0, 100, 40, 0, 0, 4 * FX_ONE},        // before the bat box
        {0, -100, 40, 0, 0, -4 * FX_ONE},      // past it
        {40, 0, 40, 0, 8 + 3, 2 * FX_ONE},     // beside the box: outside, at middle height
        {-18, 0, 40, 0, 0x20 + 8 + 1, 0},      // just off the zone inside: the edge mark
        {16, 5, 70, 0, 0x20 + 0x10 + 3, 5 * FX_ONE / 64},
        {-70, 0, 20, 0, 0, 2 * FX_ONE}, // far outside and low
        {70, -10, 64, 0, 0x10 + 4, 2 * FX_ONE},
    };
    for (const Case &c : cases) {
        gMatch.plate.pitchStrike = 0;
        gMatch.plate.pitchLocation = 0;
        const FieldPoint p = PlatePoint(c.u, c.v, c.y);
        BALL_Place(FieldPoint{p.x - 1, p.y, p.z + 1}, 1);
        gMatch.ball.velFx = FixPoint{FX_ONE, 0, -FX_ONE}; // one tick onto the point
        gMatch.ball.posFx.y = p.y * FX_ONE + 9320;        // gravity takes its tick's share
        gMatch.ball.ticksLeft = 5;
        BALL_Update();
        ASSERT_EQ(gMatch.ball.ballPos, p) << c.u << "," << c.v;
        EXPECT_EQ(gMatch.plate.pitchStrike, c.strike) << c.u << "," << c.v << "," << c.y;
        EXPECT_EQ(gMatch.plate.pitchLocation, c.location) << c.u << "," << c.v << "," << c.y;
        EXPECT_NEAR(gMatch.plate.contactTiming, c.timing, 2) << c.u << "," << c.v << "," << c.y;
    }
    // A ball at rest: no pitch, timing 2.0.
    BALL_Stop();
    gMatch.plate.contactTiming = 0;
    BALL_Update();
    EXPECT_EQ(gMatch.plate.contactTiming, 2 * FX_ONE);
}

TEST_F(Ball, PlateCrossingPrediction) {
    // A pitch on its way: the crossing lies on the plate's plane, near the plate.
    Pitcher(6);
    gMatch.pitch.kind = 1;
    gMatch.pitch.units = 25;
    BALL_ReleasePitch(FieldPoint{-620, 90, 640}, FieldPoint{0, 40, 0});
    BALL_Update();
    const FieldPoint early = gMatch.ball.plateCross;
    EXPECT_LE(std::abs(early.z - early.x), 2 * 25);
    EXPECT_NEAR(early.y, 40, 12);
    // Moving along the plate (vx = vz) or nearly so: no crossing, the last one stays.
    BALL_Place(FieldPoint{-300, 50, 300}, 1);
    gMatch.ball.plateCross = FieldPoint{7, 7, 7};
    gMatch.ball.velFx = FixPoint{2 * FX_ONE, 0, 2 * FX_ONE};
    gMatch.ball.ticksLeft = 9;
    BALL_Update();
    EXPECT_EQ(gMatch.ball.plateCross, (FieldPoint{7, 7, 7}));
    gMatch.ball.velFx = FixPoint{2 * FX_ONE, 0, 2 * FX_ONE - 1}; // t far beyond 600 ticks
    BALL_Update();
    EXPECT_EQ(gMatch.ball.plateCross, (FieldPoint{7, 7, 7}));
}

// Where the pitch in flight crosses the plate's plane (depth 0): lateral and height, from the
// two ticks either side of it.
struct Crossing {
    double u = 0, y = 0;
    bool crossed = false;
};
Crossing FlyToThePlate() {
    BallState &b = gMatch.ball;
    auto depth = [](const FixPoint &p) { return (double(p.z) - double(p.x)) * std::sqrt(0.5); };
    auto lateral = [](const FixPoint &p) { return (double(p.x) + double(p.z)) * std::sqrt(0.5); };
    Crossing c;
    while (b.moving && b.ticksLeft > 0 && !c.crossed) {
        const FixPoint was = b.posFx;
        BALL_Update();
        const double v0 = depth(was), v1 = depth(b.posFx);
        if (v0 > 0 && v1 <= 0) {
            const double f = v0 / (v0 - v1);
            c.u = (lateral(was) + f * (lateral(b.posFx) - lateral(was))) / kUnit;
            c.y = (was.y + f * (double(b.posFx.y) - was.y)) / kUnit;
            c.crossed = true;
        }
    }
    return c;
}

TEST_F(Ball, EachPitchIsJudgedOnItsOwnFlight) {
    Pitcher(5);
    gMatch.pitch.kind = 1;
    gMatch.pitch.units = 24;
    const FieldPoint release{-640, 90, 640};
    // Through the middle of the zone: a strike.
    BALL_PitchThrough(release, PlatePoint(0, 0, 40));
    ASSERT_TRUE(FlyToThePlate().crossed);
    EXPECT_EQ(gMatch.plate.pitchStrike, 1);
    // The next pitch, high over the plate, starts unjudged and stays a ball to its end.
    BALL_PitchThrough(release, PlatePoint(0, 0, 80));
    EXPECT_EQ(gMatch.plate.pitchStrike, 0);
    const Crossing high = FlyToThePlate();
    ASSERT_TRUE(high.crossed);
    EXPECT_GT(high.y, 70);
    while (gMatch.ball.ticksLeft > 0)
        BALL_Update();
    EXPECT_EQ(gMatch.plate.pitchStrike, 0);
}

TEST_F(Ball, APitchCrossesThePlateWhereItIsAimed) {
    Pitcher(5, 2);
    const FieldPoint release{-640, 90, 640};
    struct Point {
        int32_t u, y;
    } points[] = {{0, 40}, {-13, 24}, {13, 56}, {0, 70}, {-30, 30}};
    // Every kind but the knuckleball (its wobble is drawn anew at each release), from a slow
    // curve (16 units a tick) to the fastest pitch.
    for (int32_t kind : {0, 1, 2, 3, 5, 6, 7, 8}) {
        gMatch.pitch.kind = uint8_t(kind);
        for (int32_t units : {16, 20, 24, 30}) {
            gMatch.pitch.units = units;
            for (const Point &p : points) {
                BALL_PitchThrough(release, PlatePoint(p.u, 0, p.y));
                const Crossing c = FlyToThePlate();
                ASSERT_TRUE(c.crossed) << kind << " " << units << ": " << p.u << "," << p.y;
                EXPECT_NEAR(c.u, p.u, 2.5) << kind << " at " << units << ": " << p.u << "," << p.y;
                EXPECT_NEAR(c.y, p.y, 2.5) << kind << " at " << units << ": " << p.u << "," << p.y;
            }
        }
    }
    // Handed the point itself, the release flies through its aim beyond the plate, and gravity
    // lifts the chord between: the crossing is well above the point.
    gMatch.pitch.kind = 1;
    gMatch.pitch.units = 18;
    BALL_ReleasePitch(release, PlatePoint(0, 0, 40));
    EXPECT_GT(FlyToThePlate().y, 50);
}

// ---- predictions and the path table -------------------------------------------------------------

TEST_F(Ball, PredictionsAndStepsSurviveOddData) {
    // Balls in any state at all (positions, speeds, spins and axes across the whole word):
    // every prediction ends within its 2,000 ticks and every step is defined (the sanitizers
    // watch the arithmetic).
    uint32_t r = 12345;
    auto next = [&r] {
        r = r * 1103515245u + 12345u;
        return int32_t(r ^ (r >> 13) * 2654435761u);
    };
    for (int i = 0; i < 300; ++i) {
        BallState &b = gMatch.ball;
        b.posFx = FixPoint{next(), next(), next()};
        b.velFx = FixPoint{next(), next(), next()};
        b.spin = next();
        b.spinAxis = FixPoint{next() >> (i % 16), next() >> (i % 16), next() >> (i % 16)};
        b.wobble.amplitude = next();
        for (int32_t &w : b.wobble.words)
            w = next();
        b.notLanded = uint8_t(i & 1);
        b.launchPos = FieldPoint{next() >> 16, 0, next() >> 16};
        const int32_t n = BALL_PredictLanding();
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 2000);
        FixPoint out;
        const int32_t m = BALL_TicksToDistance(FieldPoint{next() >> 16, 0, next() >> 16}, out);
        EXPECT_GE(m, 1);
        EXPECT_LE(m, 2000);
        b.moving = b.inFlight = 1;
        b.ticksLeft = 3;
        BALL_Update();
        b.flightKind = FLIGHT_BATTED;
        BALL_FlightEvents();
    }
}

TEST_F(Ball, PathTableFollowsTheFlight) {
    // A throw: the table starts at tick 0 and holds the flight one entry a tick.
    BALL_Throw(FieldPoint{-2000, 60, 1000}, FieldPoint{-20, 48, 1420}, 40, 0);
    EXPECT_EQ(gMatch.ball.pathBase, 0);
    FixPoint predicted[40];
    BALL_ExtendPath(); // the first tick's extension comes from the flight itself; fill now
    for (int k = 0; k < 40; ++k)
        predicted[k] = gMatch.ball.pathTable[k];
    for (int k = 1; k < 40; ++k) {
        BALL_FlightEvents();
        const int32_t index = gMatch.ball.flightTicks - gMatch.ball.pathBase;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kBallPathTicks);
        EXPECT_EQ(gMatch.ball.pathTable[index], gMatch.ball.posFx) << k;
        EXPECT_EQ(predicted[k], gMatch.ball.posFx) << k;
    }
    EXPECT_GE(gMatch.ball.pathBase, 16); // the table has moved on with the flight
    // A batted fly: held back at the landing point until the simulated ball comes down.
    BALL_Launch(FieldPoint{0, 40, 0}, 39, 8192, 30 * kDeg);
    const FixPoint landing{gMatch.ball.landingPos.x * FX_ONE, gMatch.ball.landingPos.y * FX_ONE,
                           gMatch.ball.landingPos.z * FX_ONE};
    EXPECT_EQ(gMatch.ball.pathBase, gMatch.ball.ticksLeft);
    EXPECT_EQ(gMatch.ball.pathTable[0], landing);
    EXPECT_EQ(gMatch.ball.pathTable[179], landing);
    const int32_t total = gMatch.ball.ticksTotal;
    for (int t = 0; t < total + 20; ++t) {
        BALL_FlightEvents();
        const int32_t index = gMatch.ball.flightTicks - gMatch.ball.pathBase;
        if (index >= 0 && index < kBallPathTicks && t > total) {
            EXPECT_EQ(gMatch.ball.pathTable[index], gMatch.ball.posFx) << t;
        }
    }
    EXPECT_NEAR(gMatch.ball.pathBase, total, 20);
}

TEST_F(Ball, EveryEntryOfThePathTableHoldsItsTickAsTheTableMovesOn) {
    // A long throw that lands and rolls on: the table moves down every 16 ticks, and each
    // entry, however often it has been moved, is the ball at its own tick.
    for (const int32_t at : {30, 100}) {
        BALL_Throw(FieldPoint{-4400, 60, 1024}, FieldPoint{-10, 30, 10}, 45, 0);
        while (gMatch.ball.flightTicks < at)
            BALL_FlightEvents();
        FixPoint table[kBallPathTicks];
        std::copy(std::begin(gMatch.ball.pathTable), std::end(gMatch.ball.pathTable), table);
        const int32_t base = gMatch.ball.pathBase;
        // Still rolling: the entries differ tick to tick.
        EXPECT_NE(gMatch.ball.velFx.x, 0) << at;
        int compared = 0;
        for (int t = 0; t < 2 * kBallPathTicks; ++t) {
            BALL_FlightEvents();
            const int32_t k = gMatch.ball.flightTicks - base;
            if (k < 0 || k >= kBallPathTicks) continue;
            EXPECT_EQ(table[k], gMatch.ball.posFx) << "table of tick " << at << ", entry " << k;
            ++compared;
        }
        EXPECT_GT(compared, 150);
    }
}

TEST_F(Ball, PathTableStaysInItsBoundsOnOddData) {
    // A table whose base lies far ahead of the flight, and one far behind it.
    BALL_Throw(FieldPoint{0, 60, 0}, FieldPoint{-500, 60, 500}, 20, 0);
    gMatch.ball.pathBase = 30000;
    BALL_ExtendPath();
    gMatch.ball.pathBase = -30000;
    BALL_ExtendPath();
    EXPECT_EQ(gMatch.ball.pathBase, gMatch.ball.flightTicks);
    // A held-back table that starts storing at its very last entry still extrapolates only
    // from two entries it has.
    BALL_Launch(FieldPoint{0, 0, 0}, 1, 8192, 0);
    for (int i = 0; i < 5; ++i)
        BALL_FlightEvents();
    for (const FixPoint &e : gMatch.ball.pathTable)
        EXPECT_LE(std::abs(e.x >> 16), 2000);
}

TEST_F(Ball, ReboundsOffAPlayer) {
    BALL_Throw(FieldPoint{-1000, 48, 1000}, FieldPoint{-20, 48, 1420}, 40, 0);
    RunFlight(5);
    const FixPoint v = gMatch.ball.velFx;
    BALL_ReverseVelocity();
    EXPECT_EQ(gMatch.ball.velFx, (FixPoint{-(v.x >> 3), v.y >> 1, -(v.z >> 3)}));
    EXPECT_EQ(gMatch.ball.flightTicks, 0);
    EXPECT_EQ(gMatch.ball.flightKind, FLIGHT_LOOSE);
    // Knocked away: a whole-unit horizontal speed of at most 0.9 of the old one.
    RunFlight(1);
    const int32_t before =
        int32_t(vectorlength2d(gMatch.ball.velFx.x >> 16, gMatch.ball.velFx.z >> 16));
    for (int i = 0; i < 20; ++i) {
        gMatch.ball.velFx = FixPoint{30 * FX_ONE, 4 * FX_ONE, 10 * FX_ONE};
        BALL_Deflect();
        EXPECT_EQ(gMatch.ball.velFx.x & 0xFFFF, 0);
        EXPECT_EQ(gMatch.ball.velFx.z & 0xFFFF, 0);
        EXPECT_EQ(gMatch.ball.velFx.y, 2 * FX_ONE);
        EXPECT_LE(vectorlength2d(gMatch.ball.velFx.x >> 16, gMatch.ball.velFx.z >> 16), 29u);
    }
    (void)before;
}

TEST_F(Ball, FlyBallFlagFollowsTheHitKind) {
    gGameOptions.fieldingAid = 1;
    gMatch.batter.hitKind = 1;
    BALL_Launch(FieldPoint{0, 40, 0}, 35, 8192, 40 * kDeg);
    BALL_FlightEvents();
    EXPECT_EQ(gEnvWords.flags[2], 1);
    gMatch.batter.hitKind = 3;
    BALL_FlightEvents();
    EXPECT_EQ(gEnvWords.flags[2], 0);
    gMatch.batter.hitKind = 4;
    gGameOptions.fieldingAid = 0;
    BALL_FlightEvents();
    EXPECT_EQ(gEnvWords.flags[2], 0);
}

TEST_F(Ball, TuningRowsBySurfaceAndDrag) {
    struct Case {
        int32_t stadium;
        BallTuning row;
    } cases[] = {
        {0, {19660, 63242, 63897, 189, 198}},  {1, {19660, 63242, 63897, 180, 194}},
        {7, {22937, 64749, 64225, 203, 203}},  {9, {19660, 63242, 63897, 163, 176}},
        {16, {22937, 64749, 64225, 180, 180}}, {29, {22937, 64749, 64225, 203, 203}},
        {35, {19660, 63242, 63897, 203, 203}}, {36, {19660, 63242, 63897, 189, 198}},
    };
    for (const Case &c : cases) {
        const BallTuning &t = BALL_TuningFor(c.stadium);
        EXPECT_EQ(t.restitution, c.row.restitution) << c.stadium;
        EXPECT_EQ(t.bounceFriction, c.row.bounceFriction) << c.stadium;
        EXPECT_EQ(t.rollFriction, c.row.rollFriction) << c.stadium;
        EXPECT_EQ(t.drag, c.row.drag) << c.stadium;
        EXPECT_EQ(t.dragAlt, c.row.dragAlt) << c.stadium;
    }
    GAME_SetStadium(0);
    gGameOptions.dhThisGame = 1;
    BALL_LoadTuning();
    EXPECT_EQ(gMatch.tuning.drag, 198);
    gGameOptions.dhThisGame = 2;
    BALL_LoadTuning();
    EXPECT_EQ(gMatch.tuning.drag, 189);
}

} // namespace
