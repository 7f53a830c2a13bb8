// The ball's flight as a game runs it: a batted ball from its launch to rest with the path
// table kept every tick, and the release of a pitch with its trial flight.
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"

#include <benchmark/benchmark.h>

namespace {

void SetUpGame() {
    gMatch = MatchState{};
    gGameOptions.dhThisGame = 2;
    GAME_SetStadium(2);
    BALL_LoadTuning();
}

// A deep fly to left centre with backspin and a cross wind, flown until it lies still.
void BM_BattedBallToRest(benchmark::State &state) {
    SetUpGame();
    gMatch.windHeading = 20000;
    gMatch.windSpeed = 30 << 16;
    int32_t ticks = 0;
    for (auto _ : state) {
        gMatch.ball.spin = 1800;
        gMatch.ball.spinAxis = FixPoint{0, 1 << 16, 0};
        BALL_Launch(FieldPoint{-20, 36, 20}, 42, 10000, 5000);
        ticks = 0;
        BallState &b = gMatch.ball;
        while (ticks < 3000 && (b.velFx.x || b.velFx.z || b.ballPos.y > 0 || b.notLanded)) {
            BALL_FlightEvents();
            ++ticks;
        }
    }
    state.counters["ticks"] = ticks;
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
