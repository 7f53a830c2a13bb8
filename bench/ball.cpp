// The ball's flight as a game runs it: a batted ball from its launch to rest with the path
// table kept every tick, the release of a pitch with its trial flight, and the walls' ray test
// on a data-set park.
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "mkdata/parkwriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

void SetUpGame() {
    gMatch = MatchState{};
    gGameOptions.dhThisGame = 2;
    GAME_SetStadium(2);
    BALL_LoadTuning();
    const std::vector<uint8_t> park = parkobject(parkdimensions(2));
    OBJ3D_BuildObject(park.data(), park.size(), "park", nullptr);
}

// One tick's travel (up to 40 units) from points of the infield, or of the last 200 units
// before the fence; every data-set park in turn.
std::vector<std::pair<FieldPoint, FieldPoint>> Rays(bool nearFence) {
    std::vector<std::pair<FieldPoint, FieldPoint>> rays;
    uint32_t r = 12345;
    auto next = [&r](int32_t n) {
        r = r * 1664525u + 1013904223u;
        return int32_t((r >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 4096; ++i) {
        const double a = next(90000) / 1000.0 * 3.14159265358979 / 180;
        const double d = nearFence
                             ? (WALL_DistanceAt(int32_t(a * 32768 / 3.14159265358979)) - next(200))
                             : next(2000);
        const FieldPoint p{int32_t(-std::sin(a) * d), 60, int32_t(std::cos(a) * d)};
        rays.push_back({p, FieldPoint{p.x + next(57) - 28, 60, p.z + next(57) - 28}});
    }
    return rays;
}

void RayHit(benchmark::State &state, bool nearFence) {
    SetUpGame();
    const auto rays = Rays(nearFence);
    size_t i = 0;
    FixPoint n;
    FieldPoint hit;
    for (auto _ : state) {
        const auto &ray = rays[i++ & 4095];
        benchmark::DoNotOptimize(OBJ3D_RayHit(ray.first, ray.second, &n, &hit));
    }
}
void BM_RayHitInfield(benchmark::State &state) {
    RayHit(state, false);
}
void BM_RayHitNearTheFence(benchmark::State &state) {
    RayHit(state, true);
}
BENCHMARK(BM_RayHitInfield);
BENCHMARK(BM_RayHitNearTheFence);

// A deep fly to left centre with spin and a cross wind, flown until it lies still in park 2.
void BM_BattedBallToRest(benchmark::State &state) {
    SetUpGame();
    gMatch.windHeading = 20000;
    gMatch.windSpeed = 30 << 16;
    int32_t ticks = 0;
    for (auto _ : state) {
        gMatch.ball.spin = 1800;
        gMatch.ball.spinAxis = FixPoint{0, 1 << 16, 0};
        BALL_Launch(FieldPoint{-20, 36, 20}, 38, 10000, 5000);
        ticks = 0;
        BallState &b = gMatch.ball;
        while (ticks < 3000 && b.inFlight &&
               (b.velFx.x || b.velFx.z || b.ballPos.y > 0 || b.notLanded)) {
            BALL_FlightEvents();
            ++ticks;
        }
    }
    state.counters["ticks"] = ticks;
    state.counters["feet"] = int(std::hypot(gMatch.ball.ballPos.x, gMatch.ball.ballPos.z) / 16);
    state.counters["wall"] = gMatch.ball.struckWall + 2 * gMatch.ball.overWall;
}
BENCHMARK(BM_BattedBallToRest)->Unit(benchmark::kMicrosecond);

// A curveball from a rested pitcher rated 6, released toward the middle of the zone.
void BM_ReleasePitch(benchmark::State &state) {
    SetUpGame();
    FieldPlayer &p = gMatch.players[1];
    p.idWord = 1;
    gMatch.figPitcher = &p;
    gMatch.stats.pitcherIndex[0][1] = 0;
    GameRatings &r = gMatch.lineups.ratings[0][0];
    for (const StatField &f : kRatingsPitch)
        r.words[f.word] |= 6u << f.shift;
    r.words[0] |= 200;
    gMatch.pitch.kind = 6;
    gMatch.pitch.units = 22;
    for (auto _ : state) {
        BALL_ReleasePitch(FieldPoint{-620, 90, 640}, FieldPoint{0, 40, 0});
        benchmark::DoNotOptimize(gMatch.ball.ticksLeft);
    }
}
BENCHMARK(BM_ReleasePitch)->Unit(benchmark::kMicrosecond);

} // namespace
